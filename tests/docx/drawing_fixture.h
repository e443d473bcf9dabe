// DrawingML drawings written by the tests: pictures inline and anchored, a locked canvas, a chart;
// small PNG pictures of one colour; and the first page of a package as the print event draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "docx_fixture.h"

namespace kx::test {

inline constexpr int64_t kEmuPerTwip = 635;
inline constexpr int64_t kEmuPerInch = 914400;

// A w:p holding one run with the drawing.
std::string DrawingParagraph(const std::string& drawing, const std::string& text = "");
// The pic:pic of a picture of that relationship, cx by cy EMU.
std::string PictureGraphic(const std::string& rId, int64_t cx, int64_t cy, const std::string& extra = "");
// wp:inline and wp:anchor around a graphic. `placement` holds the anchor's position and wrap
// elements; `attributes` its own attributes.
std::string InlineDrawing(int64_t cx, int64_t cy, const std::string& graphic);
std::string AnchorDrawing(int64_t cx, int64_t cy, const std::string& graphic, const std::string& placement,
                          const std::string& attributes = "");
// A picture's related part: a PNG of one colour, w by h pixels, 0xRRGGBB.
DocxRelatedPart PngPart(const std::string& id, const std::string& name, int width, int height, uint32_t rgb);

// A laid-out diagram of two steps in a row: the a:graphic that names its parts, and the four parts.
// Each step is a layout node of the shape `nodeShape` (a dgm:shape element) filled with `rgb`, as
// high as the drawing or, with `halfHigh`, half as high as it is wide; its text is 12 points.
extern const char* const kDiagramGraphic;
std::vector<DocxRelatedPart> DiagramParts(const std::string& nodeShape, uint32_t rgb, bool halfHigh = false);

// A page as RGB pixels.
struct PagePixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    uint32_t at(int x, int y) const;  // 0xRRGGBB
};

// Prints one page of the package at 72 dpi through the engine's events (20 twips a pixel).
PagePixels PrintPage(const DocxPackage& package, int page);
inline PagePixels PrintFirstPage(const DocxPackage& package) {
    return PrintPage(package, 1);
}

}  // namespace kx::test
