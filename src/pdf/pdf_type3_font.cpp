/*
 * Turns a Type 3 font, whose glyphs are content streams, into a cairo user font. createType3Font
 * hangs a Type3FontInfo on the face, and cairo later calls RenderType3Glyph for a glyph, which
 * finds that record again and runs the glyph's stream through a temporary output device on cairo's
 * context. Glyph numbers are positions in the font's CharProcs dictionary, as CharProcTable
 * assigns them. A depth count shared by all fonts keeps one glyph from starting another.
 */
#include "pdf/pdf_type3_font.h"

// clang-format off
#include <Object.h>  // first: poppler's Dict needs it declared
// clang-format on
#include <Dict.h>
#include <Gfx.h>
#include <GfxFont.h>
#include <PDFDoc.h>
#include <Page.h>

#include <cmath>
#include <cstring>
#include <utility>

#include "pdf/output_device.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_font_engine.h"

namespace kx {
namespace {

// Owned by the cairo face, which may outlive the caller's use of the font: the shared pointer
// keeps the font alive, while the document and engine are plain pointers and must last as long as
// the face can still draw.
struct Type3FontInfo {
    std::shared_ptr<GfxFont> font;
    PDFDoc* doc;
    PdfCairoFontEngine* engine;
    bool printing;
};
// Cairo tells user data apart by the key's address, so its contents do not matter.
const cairo_user_data_key_t kType3InfoKey{};
int gGlyphDepth = 0;

void DestroyInfo(void* info) {
    delete static_cast<Type3FontInfo*>(info);
}

class GlyphDepth {
  public:
    GlyphDepth() { ++gGlyphDepth; }
    ~GlyphDepth() { --gGlyphDepth; }
    GlyphDepth(const GlyphDepth&) = delete;
    GlyphDepth& operator=(const GlyphDepth&) = delete;
};

// The extents are given in the font space that cairo hands the glyph callback, which the glyph's
// own space reaches through the font matrix alone; the context's full matrix also holds the
// font's size and the device scale, and a box taken through it would clip the glyph.
void SetExtents(const cairo_matrix_t& glyphToFont, const PdfOutputDevice::Type3Metrics& metrics,
                cairo_text_extents_t* extents) {
    double wx = metrics.wx, wy = metrics.wy;
    cairo_matrix_transform_distance(&glyphToFont, &wx, &wy);
    extents->x_advance = wx;
    extents->y_advance = wy;
    if (!metrics.hasBox) return;
    // All four corners: a font matrix may turn the box.
    double xMin = HUGE_VAL, yMin = HUGE_VAL, xMax = -HUGE_VAL, yMax = -HUGE_VAL;
    // The numbers index metrics.box: 0 and 2 are its x values, 1 and 3 its y values.
    for (const auto& [cx, cy] : {std::pair{0, 1}, {2, 1}, {0, 3}, {2, 3}}) {
        double x = metrics.box[cx], y = metrics.box[cy];
        cairo_matrix_transform_point(&glyphToFont, &x, &y);
        xMin = std::min(xMin, x), xMax = std::max(xMax, x);
        yMin = std::min(yMin, y), yMax = std::max(yMax, y);
    }
    extents->x_bearing = xMin;
    extents->y_bearing = yMin;
    extents->width = xMax - xMin;
    extents->height = yMax - yMin;
}

cairo_status_t RenderType3Glyph(cairo_scaled_font_t* scaled, unsigned long glyph, cairo_t* cr,
                                cairo_text_extents_t* extents) {
    auto* info = static_cast<Type3FontInfo*>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(scaled), &kType3InfoKey));
    // Reporting success with nothing drawn gives a blank glyph; an error status would put the
    // whole scaled font into cairo's error state.
    if (!info || gGlyphDepth > 0) return CAIRO_STATUS_SUCCESS;
    auto* font = static_cast<Gfx8BitFont*>(info->font.get());
    Dict* charProcs = font->getCharProcs();
    if (!charProcs || glyph >= static_cast<unsigned long>(charProcs->getLength()))
        return CAIRO_STATUS_SUCCESS;
    GlyphDepth depth;

    const double* fm = font->getFontMatrix();
    cairo_matrix_t matrix, flip;
    cairo_matrix_init(&matrix, fm[0], fm[1], fm[2], fm[3], fm[4], fm[5]);
    // PDF glyph space has y upwards, cairo's font space downwards. The font matrix applies first,
    // then the flip: with a scale of 0.001, the point (500, 700) becomes (0.5, -0.7).
    cairo_matrix_init_scale(&flip, 1, -1);
    cairo_matrix_multiply(&matrix, &matrix, &flip);
    cairo_transform(cr, &matrix);

    PdfOutputDevice device;
    device.setCairoContext(cr);
    device.setPrinting(info->printing);
    device.setType3Glyph(true);
    device.attachDocument(info->doc, info->engine);
    const double* bbox = font->getFontBBox();
    const PDFRectangle box(bbox[0], bbox[1], bbox[2], bbox[3]);
    {
        // The inner block ends the interpreter while the device still has its context. startPage
        // needs the state that gfx creates, so it comes between construction and display.
        Gfx gfx(info->doc, &device, font->getResources(), &box, nullptr);
        device.startPage(1, gfx.getState(), info->doc->getXRef());
        Object charProc = charProcs->getVal(static_cast<int>(glyph));
        gfx.display(&charProc);
    }
    // The metrics are read after the stream has run, since they come from what the device met
    // while drawing it.
    SetExtents(matrix, device.type3Metrics(), extents);
    device.setCairoContext(nullptr);
    return CAIRO_STATUS_SUCCESS;
}

std::vector<int> CharProcTable(Gfx8BitFont* font) {
    std::vector<int> table(256, kNoType3Glyph);
    Dict* charProcs = font->getCharProcs();
    char** encoding = font->getEncoding();
    if (!charProcs) return table;
    for (int code = 0; code < 256; ++code) {
        if (!encoding[code]) continue;
        // The position found here is the glyph number RenderType3Glyph receives. Codes without a
        // name or a matching procedure keep kNoType3Glyph.
        for (int i = 0; i < charProcs->getLength(); ++i)
            if (std::strcmp(charProcs->getKey(i), encoding[code]) == 0) table[code] = i;
    }
    return table;
}

}  // namespace

bool InsideType3Glyph() {
    return gGlyphDepth > 0;
}

std::unique_ptr<PdfFont> PdfFontEngine::createType3Font(const std::shared_ptr<GfxFont>& font, bool printing) {
    if (InsideType3Glyph()) return nullptr;
    PDFDoc* doc = doc_;
    PdfCairoFontEngine* engine = this;
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_user_font_face_set_render_glyph_func(face, RenderType3Glyph);
    auto* info = new Type3FontInfo{font, doc, engine, printing};
    // Once this succeeds the face owns `info` and frees it through DestroyInfo; on failure cairo
    // has not taken it, so both are released by hand.
    if (cairo_font_face_set_user_data(face, &kType3InfoKey, info, DestroyInfo) != CAIRO_STATUS_SUCCESS) {
        delete info;
        cairo_font_face_destroy(face);
        return nullptr;
    }
    return std::make_unique<PdfFont>(PdfFont::Parts{
        .ref = *font->getID(),
        .face = face,
        .ftFace = nullptr,
        .codeToGid = CharProcTable(static_cast<Gfx8BitFont*>(font.get())),
        .type3 = true,
        .printing = printing,
        .substitute = false,
        .baseFont = false,
    });
}

}  // namespace kx
