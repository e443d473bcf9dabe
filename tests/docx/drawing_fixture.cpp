/*
 * Builds DrawingML snippets and related package parts as strings for test documents, and prints a
 * page of a package to pixels that a test can probe. The string builders nest: a graphic goes into
 * an inline or anchor element, which goes into a paragraph, and its relationship ids must match
 * those of the parts supplied with the package. Printing runs a whole engine session per call,
 * with a listener passing results back through one file-level object, so calls must not overlap.
 */
#include "drawing_fixture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <filesystem>

#include "kxengine/kxengine.h"
#include "support/engine_session.h"
#include "support/scratch_folder.h"

namespace kx::test {
namespace {

constexpr int kPaper72Dpi = 1;
constexpr int kPngFiles = 2;

struct Heard {
    std::vector<std::string> files;
    bool timer = false;
};
// Shared by PrintPage and Listener, which gets nothing but the event; PrintPage resets it before
// each session.
Heard gHeard;

// Timer events are consumed first, and the payload is cast only once the type says it is a print
// result.
void Listener(const KxResultEvent* result) {
    if (TrackTimer(result, gHeard.timer)) return;
    if (result->nType != KX_RESULT_PRINT) return;
    const auto* print = static_cast<const _tagVELLPRINTRESULT*>(result->payload);
    // The report flags sit in the upper 16 bits of the status: 0x00030000 gives 3. The unsigned
    // cast keeps a negative status from smearing its sign bit into them.
    const unsigned report = static_cast<uint32_t>(print->status) >> 16;
    if ((report & KX_PRINT_REPORTS_FILE) && print->name) gHeard.files.push_back(print->name);
}

// Any failure gives an empty PagePixels, whose width of 0 is what the tests check for.
PagePixels ReadPng(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    // Asking for plain RGB makes libpng convert whatever the file holds, so a pixel takes three
    // bytes and rows follow each other without padding, as PagePixels::at expects.
    image.format = PNG_FORMAT_RGB;
    PagePixels pixels{int(image.width), int(image.height), std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, pixels.rgb.data(), 0, nullptr)) return {};
    return pixels;
}

}  // namespace

// The text follows the drawing in a run of its own, and empty text adds no run. It is inserted
// unescaped, so it must already be valid XML.
std::string DrawingParagraph(const std::string& drawing, const std::string& text) {
    std::string runText = text.empty() ? "" : "<w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r>";
    return "<w:p><w:r><w:drawing>" + drawing + "</w:drawing></w:r>" + runText + "</w:p>";
}

// `extra` lands inside a:blip, the place for picture effects such as a:lum.
std::string PictureGraphic(const std::string& rId, int64_t cx, int64_t cy, const std::string& extra) {
    return "<a:graphic><a:graphicData><pic:pic><pic:nvPicPr><pic:cNvPr id=\"1\" name=\"p\"/><pic:cNvPicPr/>"
           "</pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" +
           rId + "\">" + extra +
           "</a:blip><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" "
           "y=\"0\"/><a:ext cx=\"" +
           std::to_string(cx) + "\" cy=\"" + std::to_string(cy) +
           "\"/></a:xfrm><a:prstGeom prst=\"rect\"/></pic:spPr></pic:pic></a:graphicData></a:graphic>";
}

std::string InlineDrawing(int64_t cx, int64_t cy, const std::string& graphic) {
    return "<wp:inline><wp:extent cx=\"" + std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/>" +
           graphic + "</wp:inline>";
}

std::string AnchorDrawing(int64_t cx, int64_t cy, const std::string& graphic, const std::string& placement,
                          const std::string& attributes) {
    return "<wp:anchor " + attributes + ">" + placement + "<wp:extent cx=\"" + std::to_string(cx) +
           "\" cy=\"" + std::to_string(cy) + "\"/>" + graphic + "</wp:anchor>";
}

DocxRelatedPart PngPart(const std::string& id, const std::string& name, int width, int height, uint32_t rgb) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = uint32_t(width);
    image.height = uint32_t(height);
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    // One pixel a step, red first: 0xFFC000 is stored as FF, C0, 00.
    for (size_t i = 0; i < pixels.size(); i += 3) {
        pixels[i] = uint8_t(rgb >> 16);
        pixels[i + 1] = uint8_t(rgb >> 8);
        pixels[i + 2] = uint8_t(rgb);
    }
    // With no buffer the first call only reports the size needed; the second writes the PNG and
    // sets the size to the bytes used, to which the string is then cut.
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string data(size, '\0');
    png_image_write_to_memory(&image, data.data(), &size, 0, pixels.data(), 0, nullptr);
    data.resize(size);
    return {.id = id, .type = "image", .target = "media/" + name, .data = data};
}

const char* const kDiagramGraphic =
    "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\">"
    "<dgm:relIds xmlns:dgm=\"d\" r:dm=\"rIdDm\" r:lo=\"rIdLo\" r:qs=\"rIdQs\" r:cs=\"rIdCs\"/>"
    "</a:graphicData></a:graphic>";

// The part ids must match those named in kDiagramGraphic, and the presentation points' presName
// values match the layout node names "diagram" and "node". With `halfHigh` a step 100 wide is 50
// high.
std::vector<DocxRelatedPart> DiagramParts(const std::string& nodeShape, uint32_t rgb, bool halfHigh) {
    char colour[7];
    // The mask keeps the value to six hex digits, which with the terminator fill the buffer
    // exactly.
    std::snprintf(colour, sizeof colour, "%06X", rgb & 0xFFFFFF);
    std::string points =
        "<dgm:pt modelId=\"root\" type=\"pres\"><dgm:prSet presName=\"diagram\" "
        "loCatId=\"process\"/></dgm:pt>";
    for (const char* n : {"0", "1"})
        points += std::string("<dgm:pt modelId=\"d") + n +
                  "\"><dgm:t><a:p><a:r><a:rPr sz=\"1200\"/><a:t>Step</a:t></a:r></a:p>" +
                  "</dgm:t></dgm:pt><dgm:pt modelId=\"p" + n + "\" type=\"pres\"><dgm:prSet presAssocID=\"d" +
                  n + "\" presName=\"node\" presStyleCnt=\"2\"/><dgm:spPr><a:solidFill><a:srgbClr val=\"" +
                  colour + "\"/></a:solidFill></dgm:spPr></dgm:pt>";
    const std::string data = "<dgm:dataModel xmlns:dgm=\"d\" xmlns:a=\"a\"><dgm:ptLst>" + points +
                             "</dgm:ptLst><dgm:cxnLst/></dgm:dataModel>";
    const std::string layout =
        "<dgm:layoutDef xmlns:dgm=\"d\"><dgm:catLst><dgm:cat type=\"process\" pri=\"1000\"/></dgm:catLst>"
        "<dgm:layoutNode name=\"diagram\"><dgm:alg type=\"lin\"/><dgm:constrLst><dgm:constr type=\"w\" "
        "for=\"ch\" forName=\"node\" refType=\"w\"/>" +
        std::string(halfHigh
                        ? "<dgm:constr type=\"h\" for=\"ch\" forName=\"node\" refType=\"w\" refFor=\"ch\" "
                          "refForName=\"node\" fact=\"0.5\"/>"
                        : "") +
        "</dgm:constrLst><dgm:layoutNode name=\"node\"><dgm:alg type=\"tx\"/>" + nodeShape +
        "</dgm:layoutNode></dgm:layoutNode></dgm:layoutDef>";
    // Callers replace the data and the layout by index, so these two must stay first and second.
    return {{.id = "rIdDm", .type = "diagramData", .target = "diagrams/data1.xml", .data = data},
            {.id = "rIdLo", .type = "diagramLayout", .target = "diagrams/layout1.xml", .data = layout},
            {.id = "rIdQs",
             .type = "diagramQuickStyle",
             .target = "diagrams/quickStyle1.xml",
             .data = "<dgm:styleDef xmlns:dgm=\"d\"/>"},
            {.id = "rIdCs",
             .type = "diagramColors",
             .target = "diagrams/colors1.xml",
             .data = "<dgm:colorsDef xmlns:dgm=\"d\"/>"}};
}

uint32_t PagePixels::at(int x, int y) const {
    // Outside the page the result has its top byte set, so it equals no 0xRRGGBB colour.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
    const uint8_t* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

PagePixels PrintPage(const DocxPackage& package, int page) {
    ScratchFolder folder, out;
    const std::string path = folder.Write("drawing.docx", package.build());
    // Without this reset, front() below could name a page from an earlier call.
    gHeard = Heard{};
    if (InitializeEngine({.width = 480, .height = 800}, &Listener) != KX_OK) return {};
    KxPrintEvent print{};
    print.type = KX_EVENT_PRINT;
    print.paperSize = kPaper72Dpi;
    print.printOptions = kPngFiles;
    print.firstPage = page;
    print.lastPage = page;
    // std::string::copy adds no terminator; the zeroed event and the byte held back supply it, and
    // a longer path is cut short.
    path.copy(print.filePath, sizeof print.filePath - 1);
    const std::string target = out.path().string();
    target.copy(print.outputFolder, sizeof print.outputFolder - 1);
    PagePixels pixels;
    if (DvSetGUIEvent(&print, &Listener) == KX_OK) {
        // The listener keeps the timer flag current while the engine ticks, so the file list is
        // read only after this wait.
        TickWhile(gHeard.timer, &Listener, 100000);
        if (!gHeard.files.empty()) pixels = ReadPng(gHeard.files.front());
    }
    FinalizeEngine(&Listener);
    return pixels;
}

}  // namespace kx::test
