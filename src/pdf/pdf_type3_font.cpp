#include "pdf/pdf_type3_font.h"

#include <Dict.h>
#include <Gfx.h>
#include <GfxFont.h>
#include <PDFDoc.h>
#include <Page.h>

#include <cstring>

#include "pdf/output_device.h"
#include "pdf/pdf_font.h"

namespace kx {
namespace {

struct Type3FontInfo {
    GfxFont* font;
    PDFDoc* doc;
    PdfCairoFontEngine* engine;
    bool printing;
};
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

void SetExtents(cairo_t* cr, const PdfOutputDevice::Type3Metrics& metrics, cairo_text_extents_t* extents) {
    double wx = metrics.wx, wy = metrics.wy;
    cairo_user_to_device_distance(cr, &wx, &wy);
    extents->x_advance = wx;
    extents->y_advance = wy;
    if (!metrics.hasBox) return;
    double x1 = metrics.box[0], y1 = metrics.box[1], x2 = metrics.box[2], y2 = metrics.box[3];
    cairo_user_to_device(cr, &x1, &y1);
    cairo_user_to_device(cr, &x2, &y2);
    extents->x_bearing = std::min(x1, x2);
    extents->y_bearing = std::min(y1, y2);
    extents->width = std::abs(x2 - x1);
    extents->height = std::abs(y2 - y1);
}

cairo_status_t RenderType3Glyph(cairo_scaled_font_t* scaled, unsigned long glyph, cairo_t* cr,
                                cairo_text_extents_t* extents) {
    auto* info = static_cast<Type3FontInfo*>(
        cairo_font_face_get_user_data(cairo_scaled_font_get_font_face(scaled), &kType3InfoKey));
    if (!info || gGlyphDepth > 0) return CAIRO_STATUS_SUCCESS;
    auto* font = static_cast<Gfx8BitFont*>(info->font);
    Dict* charProcs = font->getCharProcs();
    if (!charProcs || glyph >= static_cast<unsigned long>(charProcs->getLength()))
        return CAIRO_STATUS_SUCCESS;
    GlyphDepth depth;

    const double* fm = font->getFontMatrix();
    cairo_matrix_t matrix, flip;
    cairo_matrix_init(&matrix, fm[0], fm[1], fm[2], fm[3], fm[4], fm[5]);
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
        Gfx gfx(info->doc, &device, font->getResources(), &box, nullptr);
        device.startPage(1, gfx.getState(), info->doc->getXRef());
        Object charProc = charProcs->getVal(static_cast<int>(glyph));
        gfx.display(&charProc);
    }
    SetExtents(cr, device.type3Metrics(), extents);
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
        for (int i = 0; i < charProcs->getLength(); ++i)
            if (std::strcmp(charProcs->getKey(i), encoding[code]) == 0) table[code] = i;
    }
    return table;
}

}  // namespace

bool InsideType3Glyph() {
    return gGlyphDepth > 0;
}

std::unique_ptr<PdfFont> MakeType3Font(GfxFont* font, PDFDoc* doc, PdfCairoFontEngine* engine,
                                       bool printing) {
    if (InsideType3Glyph()) return nullptr;
    cairo_font_face_t* face = cairo_user_font_face_create();
    cairo_user_font_face_set_render_glyph_func(face, RenderType3Glyph);
    auto* info = new Type3FontInfo{font, doc, engine, printing};
    if (cairo_font_face_set_user_data(face, &kType3InfoKey, info, DestroyInfo) != CAIRO_STATUS_SUCCESS) {
        delete info;
        cairo_font_face_destroy(face);
        return nullptr;
    }
    return std::make_unique<PdfFont>(PdfFont::Parts{
        .ref = *font->getID(),
        .face = face,
        .ftFace = nullptr,
        .codeToGid = CharProcTable(static_cast<Gfx8BitFont*>(font)),
        .type3 = true,
        .printing = printing,
        .substitute = false,
        .baseFont = false,
    });
}

}  // namespace kx
