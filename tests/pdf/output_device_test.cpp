/*
 * Draws small PDFs built in memory through the PDF output device and checks single pixels, counts
 * of pixels, error codes and progress. A test writes a content stream, a resource dictionary and
 * extra objects, which are numbered from 5 on; MakePdf joins them, and RenderedPage opens and
 * draws the result. RenderOptions lend the drawing an image cache, an ICC space store, fonts or
 * callbacks that the test owns, so these are declared before the page. Small helpers write the
 * object text of patterns, images and forms, and two toy classes supply glyphs from a system font.
 */
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "base/engine_state.h"
#include "base/heap.h"
#include "pdf/cairo_font.h"
#include "pdf/icc_space_store.h"
#include "pdf/image_cache.h"
#include "pdf/pdf_fixture.h"
#include "port/system_root.h"

namespace kx {
namespace {

using test::kBlack;
using test::kBlue;
using test::kGreen;
using test::kRed;
using test::kWhite;
using test::MakePdf;
using test::RenderedPage;

// Pages are 40 by 40 points drawn at 72 dpi; (x, y) here is in PDF space, y up.
uint32_t At(const RenderedPage& page, int x, int y) {
    // Row 0 of the picture is its top, so y is flipped: on a page 40 pixels high, y = 5 reads row
    // 34. The coordinates are not scaled, so this fits 72 dpi alone; tests that probe at another
    // resolution call pixel() themselves.
    return page.pixel(x, page.height() - 1 - y);
}

int Red(uint32_t p) {
    return (p >> 16) & 0xff;
}
int Green(uint32_t p) {
    return (p >> 8) & 0xff;
}
int Blue(uint32_t p) {
    return p & 0xff;
}

TEST(PdfOutputDevice, PaintsPathsWithTheirRules) {
    // Probes sit on both sides of an edge. The 4-point stroke along y = 20 covers 18 to 22, so y =
    // 23 is white; the square cap adds half the width to each end, from 10 and 30 to 8 and 32. The
    // two nested squares run in the same direction, so the winding number in the inner one is 2:
    // filled by the winding rule, a hole by the even-odd rule.
    const struct {
        const char* name;
        const char* content;
        struct {
            int x, y;
            uint32_t color;
        } probes[3];
    } cases[] = {
        {"fill", "1 0 0 rg 10 10 20 20 re f", {{15, 15, kRed}, {5, 5, kWhite}, {29, 29, kRed}}},
        {"even-odd hole",
         "0 0 1 rg 5 5 30 30 re 15 15 10 10 re f*",
         {{7, 7, kBlue}, {20, 20, kWhite}, {2, 2, kWhite}}},
        {"winding fills the hole",
         "0 0 1 rg 5 5 30 30 re 15 15 10 10 re f",
         {{20, 20, kBlue}, {7, 7, kBlue}, {2, 2, kWhite}}},
        {"stroke", "0 1 0 RG 4 w 10 20 m 30 20 l S", {{20, 20, kGreen}, {20, 23, kWhite}, {8, 20, kWhite}}},
        {"square cap",
         "0 1 0 RG 4 w 2 J 10 20 m 30 20 l S",
         {{9, 20, kGreen}, {31, 20, kGreen}, {33, 20, kWhite}}},
        {"clip",
         "10 10 10 10 re W n 1 0 0 rg 0 0 40 40 re f",
         {{15, 15, kRed}, {25, 25, kWhite}, {5, 15, kWhite}}},
        {"even-odd clip",
         "0 0 40 40 re 10 10 20 20 re W* n 1 0 0 rg 0 0 40 40 re f",
         {{5, 5, kRed}, {20, 20, kWhite}, {35, 35, kRed}}},
        {"q and Q restore the fill",
         "1 0 0 rg q 0 0 1 rg Q 10 10 20 20 re f",
         {{15, 15, kRed}, {5, 5, kWhite}, {25, 25, kRed}}},
        {"Q restores the opacity",
         "q /Half gs Q 0 0 1 rg 10 10 20 20 re f",
         {{15, 15, kBlue}, {5, 5, kWhite}, {25, 25, kBlue}}},
        {"Q restores the clip",
         "q 0 0 5 5 re W n Q 0 0 1 rg 10 10 20 20 re f",
         {{15, 15, kBlue}, {5, 5, kWhite}, {25, 25, kBlue}}},
        {"singular cm changes nothing",
         "0 0 0 0 0 0 cm 1 0 0 rg 10 10 20 20 re f",
         {{15, 15, kRed}, {5, 5, kWhite}, {25, 25, kRed}}},
        {"half opacity",
         "/Half gs 0 0 0 rg 0 0 40 40 re f",
         {{15, 15, 0xff808080}, {5, 5, 0xff808080}, {35, 35, 0xff808080}}},
    };
    for (const auto& c : cases) {
        const RenderedPage page(MakePdf(c.content, "<< /ExtGState << /Half << /ca 0.5 >> >> >>"));
        ASSERT_TRUE(page.opened()) << c.name;
        EXPECT_EQ(page.error(), 0) << c.name;
        for (const auto& probe : c.probes) {
            const uint32_t p = At(page, probe.x, probe.y);
            EXPECT_NEAR(Red(p), Red(probe.color), 2) << c.name << " at " << probe.x << "," << probe.y;
            EXPECT_NEAR(Green(p), Green(probe.color), 2) << c.name << " at " << probe.x << "," << probe.y;
            EXPECT_NEAR(Blue(p), Blue(probe.color), 2) << c.name << " at " << probe.x << "," << probe.y;
        }
    }
}

// A path of more subpaths than the free heap could hold is drawn up to that many, and the page's
// later paths are not drawn; without a heap limit every path is.
TEST(PdfOutputDevice, PathsPastWhatTheFreeHeapHoldsAreNotDrawn) {
    // The dots are 2,000 squares of one path: i % 40 runs along x and i / 40 % 10 folds 50 rows
    // into ten, so they cover y from 0 to 10 five times over. Dot 0 lies at (0, 0), the pixel
    // probed below, because a path cut short keeps its beginning.
    std::string dots = "0 0 1 rg";
    for (int i = 0; i < 2000; ++i)
        dots += " " + std::to_string(i % 40) + " " + std::to_string(i / 40 % 10) + " 1 1 re";
    const std::string pdf = MakePdf(dots + " f 1 0 0 rg 0 20 40 20 re f");
    // A heap of 0 stands for no engine heap; the other case has 4 MiB. The red rectangle is a
    // later path, so there its probe stays white.
    const struct {
        size_t heap;
        uint32_t below, above;
    } cases[] = {{0, kBlue, kRed}, {size_t{4} << 20, kBlue, kWhite}};
    for (const auto& [heap, below, above] : cases) {
        if (heap) {
            ASSERT_TRUE(CreateEngineHeap(heap));
        }
        {
            // The page lives in a block of its own so that it is destroyed before
            // DestroyEngineHeap takes away the heap it was drawn with.
            const RenderedPage page(pdf);
            EXPECT_EQ(At(page, 0, 0), below) << heap << ": the first dots are drawn";
            EXPECT_EQ(At(page, 20, 30), above) << heap;
        }
        if (heap) DestroyEngineHeap();
    }
}

TEST(PdfOutputDevice, DegenerateDashStrokesSolidAndKeepsDrawing) {
    // cairo rejects an all-zero dash by entering an error state that blanks the rest of the page.
    for (const char* dash : {"[0 0] 0 d", "[-1 2] 0 d", "[] 0 d"}) {
        // The dashes are all zero, negative and empty. The red square, drawn after the stroke,
        // shows that the context still paints.
        const RenderedPage page(
            MakePdf(std::string(dash) + " 0 0 1 RG 4 w 5 20 m 35 20 l S 1 0 0 rg 10 30 5 5 re f"));
        EXPECT_EQ(page.error(), 0) << dash;
        EXPECT_EQ(At(page, 20, 20), kBlue) << dash;
        EXPECT_EQ(At(page, 12, 32), kRed) << dash;
    }
}

TEST(PdfOutputDevice, ZeroWidthLineIsOneDevicePixelAtAnyZoom) {
    for (double dpi : {72.0, 288.0}) {
        test::RenderOptions options;
        options.dpi = dpi;
        // The middle column is scanned for pixels below half brightness. A width of one point
        // would darken four rows at 288 dpi, and nothing drawn would give 0.
        const RenderedPage page(MakePdf("0 w 0 0 0 RG 0 20.1 m 40 20.1 l S"), options);
        int dark = 0;
        for (int y = 0; y < page.height(); ++y)
            dark += Red(page.pixel(page.width() / 2, y)) < 128;
        EXPECT_EQ(dark, 1) << dpi;
    }
}

TEST(PdfOutputDevice, MultiplyKeepsWhatIsUnderAHighlight) {
    // Multiply works channel by channel: blue (0, 0, 1) times yellow (1, 1, 0) is black, and white
    // times yellow is yellow. Plain painting would leave yellow in both places.
    const RenderedPage page(MakePdf("0 0 1 rg 10 10 20 20 re f /Mul gs 1 1 0 rg 0 0 40 40 re f",
                                    "<< /ExtGState << /Mul << /BM /Multiply >> >> >>"));
    EXPECT_EQ(At(page, 20, 20), kBlack);     // blue under yellow
    EXPECT_EQ(At(page, 5, 5), 0xffffff00u);  // yellow over white
}

TEST(PdfOutputDevice, StrokeClipFollowsTheStrokeOutline) {
    // A stroke in a pattern colour is filled through a clip to the stroke's outline.
    const std::string pattern =
        "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 40 0] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [1 0 0] /N 1 >> >> >>";
    // Both end colours are red, so the probes see just the clip. The 6-point stroke along y = 20
    // covers 17 to 23, and its butt end is at x = 5.
    const RenderedPage page(
        MakePdf("/Pattern CS /P SCN 6 w 5 20 m 35 20 l S", "<< /Pattern << /P 5 0 R >> >>", {pattern}));
    EXPECT_EQ(At(page, 20, 20), kRed);
    EXPECT_EQ(At(page, 20, 22), kRed);
    EXPECT_EQ(At(page, 20, 25), kWhite);
    EXPECT_EQ(At(page, 3, 20), kWhite);
}

TEST(PdfOutputDevice, AxialShadingRunsBetweenItsColours) {
    const std::string shading =
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [10 0 30 0] /Extend [false true] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
    const RenderedPage page(MakePdf("/S sh", "<< /Shading << /S 5 0 R >> >>", {shading}));
    // Only the end is extended.
    EXPECT_EQ(At(page, 2, 20), kWhite);
    EXPECT_EQ(At(page, 38, 20), kBlue);
    // The axis runs from x = 10 to 30. The centre of pixel 20 is 20.5, a fraction of 0.525 along
    // it, so red is about 121 and blue about 134; the tolerance of 10 around 128 takes both.
    const uint32_t middle = At(page, 20, 20);
    EXPECT_NEAR(Red(middle), 128, 10);
    EXPECT_NEAR(Blue(middle), 128, 10);
}

// Gives the body of a tiling pattern object whose cells meet without gaps, as the box and both
// steps are equal. Paint type 1 cells set their own colours; type 2 cells take the colour named at
// the fill. PatternThatDrawsItselfEnds finds the empty /Resources entry by its exact text, so a
// change of its spelling must be made there too.
std::string TilingPattern(int paintType, double step, const char* cell) {
    const std::string s = std::to_string(step);
    const std::string content = cell;
    return "<< /PatternType 1 /PaintType " + std::to_string(paintType) + " /TilingType 1 /BBox [0 0 " + s +
           " " + s + "] /XStep " + s + " /YStep " + s + " /Resources << >> /Length " +
           std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

TEST(PdfOutputDevice, ShadingsDrawnInPiecesLeaveNoSeams) {
    // A function-based shading from black to red along x, which the interpreter fills as many
    // small rectangles: where two meet, nothing of the white page may show through.
    const std::string function = "{pop 40 div 0 0}";
    // The function gets x and y on its stack, drops y and returns x / 40, 0, 0 as the colour. The
    // shading, object 5, refers to it as object 6, so their order in the list matters.
    const RenderedPage page(
        MakePdf("/Sh sh", "<< /Shading << /Sh 5 0 R >> >>",
                {"<< /ShadingType 1 /ColorSpace /DeviceRGB /Domain [0 40 0 40] /Function 6 0 R >>",
                 "<< /FunctionType 4 /Domain [0 40 0 40] /Range [0 1 0 1 0 1] /Length " +
                     std::to_string(function.size()) + " >>\nstream\n" + function + "\nendstream"}));
    // Green and blue are 0 throughout the shading, so a pixel with some of either has let the
    // white page through. The outermost ring of pixels is left out of the count.
    int seams = 0;
    for (int y = 1; y < 39; ++y)
        for (int x = 1; x < 39; ++x)
            seams += Green(At(page, x, y)) != 0 || Blue(At(page, x, y)) != 0;
    EXPECT_EQ(seams, 0);
    EXPECT_GT(Red(At(page, 35, 20)), Red(At(page, 5, 20)) + 100);
}

TEST(PdfOutputDevice, TilingPatternsRepeatTheirCell) {
    const struct {
        const char* name;
        std::string pattern;
        const char* fill;
        uint32_t ink;
        double dpi;
    } cases[] = {
        {"coloured", TilingPattern(1, 10, "1 0 0 rg 0 0 5 5 re f"), "/Pattern cs /P scn", kRed, 72},
        {"coloured, magnified", TilingPattern(1, 10, "1 0 0 rg 0 0 5 5 re f"), "/Pattern cs /P scn", kRed,
         288},
        {"uncoloured", TilingPattern(2, 10, "0 0 5 5 re f"), "/PC cs 0 0 1 /P scn", kBlue, 72},
    };
    for (const auto& c : cases) {
        test::RenderOptions options;
        options.dpi = c.dpi;
        const RenderedPage page(
            MakePdf(std::string(c.fill) + " 0 0 40 40 re f",
                    "<< /Pattern << /P 5 0 R >> /ColorSpace << /PC [/Pattern /DeviceRGB] >> >>", {c.pattern}),
            options);
        // k is the number of pixels in a point, 1 or 4, and k / 2 moves the probe to the middle of
        // the point. For (2, 2) at 288 dpi this is column 10 and row 160 - 1 - 8 - 2 = 149.
        const int k = static_cast<int>(c.dpi / 72);
        for (const auto& [x, y] : {std::pair{2, 2}, {12, 22}, {32, 32}})
            EXPECT_EQ(page.pixel(x * k + k / 2, page.height() - 1 - y * k - k / 2), c.ink)
                << c.name << " " << x << "," << y;
        for (const auto& [x, y] : {std::pair{7, 7}, {17, 12}, {37, 37}})
            EXPECT_EQ(page.pixel(x * k + k / 2, page.height() - 1 - y * k - k / 2), kWhite)
                << c.name << " " << x << "," << y;
        // A magnified cell keeps sharp edges: the pixel next to the square's edge is white.
        if (c.dpi > 72) {
            EXPECT_EQ(page.pixel(5 * k, page.height() - 1 - 2 * k), kWhite) << c.name;
        }
    }
}

TEST(PdfOutputDevice, PatternThatDrawsItselfEnds) {
    const std::string pattern = TilingPattern(1, 10, "/Pattern cs /P scn 0 0 5 5 re f");
    std::string withResources = pattern;
    // The 16 characters replaced are exactly "/Resources << >>"; the new entry makes /P object 5,
    // the pattern's own object, so that drawing the cell asks for the cell again. Were the text
    // not found, replace would throw std::out_of_range.
    withResources.replace(withResources.find("/Resources << >>"), 16,
                          "/Resources << /Pattern << /P 5 0 R >> >>");
    const RenderedPage page(
        MakePdf("/Pattern cs /P scn 0 0 40 40 re f", "<< /Pattern << /P 5 0 R >> >>", {withResources}));
    // Reaching this line is the real check, since endless recursion would not return; no colour is
    // asserted.
    EXPECT_TRUE(page.opened());
}

// ASCIIHexDecode skips the spaces in `hex`, and the closing > is part of the data, hence the extra
// byte in /Length. `extra` goes into the dictionary as it stands, which is how a test attaches a
// mask: "/SMask 6 0 R" names the object listed after the image.
std::string RgbImage(int width, int height, const std::string& hex, const std::string& extra = "") {
    return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
           std::to_string(height) + " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /ASCIIHexDecode " +
           extra + " /Length " + std::to_string(hex.size() + 1) + " >>\nstream\n" + hex + ">\nendstream";
}

std::string GrayImage(int width, int height, const std::string& hex) {
    return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
           std::to_string(height) +
           " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /ASCIIHexDecode /Length " +
           std::to_string(hex.size() + 1) + " >>\nstream\n" + hex + ">\nendstream";
}

TEST(PdfOutputDevice, ImagesFillTheirSquareTopRowFirst) {
    // Top row red, green; bottom row blue, white.
    const std::string image = RgbImage(2, 2, "ff0000 00ff00 0000ff ffffff");
    const RenderedPage page(MakePdf("q 40 0 0 40 0 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>", {image}));
    EXPECT_EQ(At(page, 5, 35), kRed);
    EXPECT_EQ(At(page, 35, 35), kGreen);
    EXPECT_EQ(At(page, 5, 5), kBlue);
    EXPECT_EQ(At(page, 35, 5), kWhite);

    // A negative x scale with an offset of 40 maps x to 40 - 40x: the top row, red then green, now
    // starts at the right.
    const RenderedPage mirrored(
        MakePdf("q -40 0 0 40 40 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>", {image}));
    EXPECT_EQ(At(mirrored, 35, 35), kRed);
    EXPECT_EQ(At(mirrored, 5, 5), kWhite);
}

TEST(PdfOutputDevice, DecodingAnImageMovesTheProgress) {
    const std::string gray(4 * 40 * 2, '8');
    const std::string mask =
        "<< /Type /XObject /Subtype /Image /Width 4 /Height 40 /ColorSpace /DeviceGray "
        "/BitsPerComponent 8 /Filter /ASCIIHexDecode /Length " +
        std::to_string(gray.size() + 1) + " >>\nstream\n" + gray + ">\nendstream";
    // The gray data above is 320 digits, or 160 bytes of 0x88. As a soft mask that is an opacity
    // of about 0.53, so the red comes out pink, still not white.
    std::string rgb;
    for (int i = 0; i < 4 * 40; ++i)
        rgb += "ff0000 ";
    const struct {
        const char* what;
        std::vector<std::string> objects;
    } images[] = {
        {"gray", {GrayImage(4, 40, gray)}},
        {"soft-masked", {RgbImage(4, 40, rgb, "/SMask 6 0 R"), mask}},
    };
    // The renderer counts in this same engine state, so both counters are set anew before each
    // drawing. Decoding adds its own work to the total and advances the done count.
    EngineState& state = GetEngineState();
    for (const auto& [what, objects] : images) {
        state.progressTotal = 100;
        state.progressDone = 50;
        const RenderedPage page(
            MakePdf("q 40 0 0 40 0 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>", objects));
        EXPECT_NE(At(page, 20, 20), kWhite) << what;
        EXPECT_GT(state.progressTotal, 100) << what;
        EXPECT_GT(state.progressDone, 50) << what;
        EXPECT_LE(state.progressDone, state.progressTotal) << what;
    }

    // Masked images that the clip leaves out are not decoded at all.
    const std::string stencil =
        "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ImageMask true "
        "/Filter /ASCIIHexDecode /Length 3 >>\nstream\n00>\nendstream";
    for (const auto& [what, objects] :
         {std::pair{"masked", std::vector{RgbImage(4, 40, rgb, "/Mask 6 0 R"), stencil}},
          {"soft-masked", images[1].objects}}) {
        state.progressTotal = 100;
        state.progressDone = 50;
        const RenderedPage page(MakePdf("q 0 0 5 5 re W n q 20 0 0 20 20 20 cm /I Do Q Q",
                                        "<< /XObject << /I 5 0 R >> >>", objects));
        EXPECT_EQ(At(page, 30, 30), kWhite) << what;
        EXPECT_EQ(state.progressTotal, 100) << what;
    }
}

TEST(PdfOutputDevice, SoftMaskSmallerThanItsImageCoversItAll) {
    // A 4x4 red image under a 2x2 mask: left half opaque, right half clear.
    std::string red;
    for (int i = 0; i < 16; ++i)
        red += "ff0000 ";
    const std::string image = RgbImage(4, 4, red, "/SMask 6 0 R");
    // The mask is stretched over the unit square like the image, so one of its samples covers 2 x
    // 2 of the image's. Probing near the bottom and near the top catches a mask laid sample for
    // sample over one corner.
    const RenderedPage page(MakePdf("q 40 0 0 40 0 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>",
                                    {image, GrayImage(2, 2, "ff00 ff00")}));
    for (int y : {5, 35}) {
        EXPECT_EQ(At(page, 5, y), kRed) << y;
        EXPECT_EQ(At(page, 35, y), kWhite) << y;
    }
}

TEST(PdfOutputDevice, StencilMaskPaintsTheFill) {
    const std::string stencil =
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true /Filter /ASCIIHexDecode "
        "/Length 3 >>\n"
        "stream\n40>\nendstream";  // 01000000: left sample paints, right does not
    for (const auto& [cm, painted, clear] :
         {std::tuple{"40 0 0 40 0 0", 5, 35}, {"-40 0 0 40 40 0", 35, 5}}) {
        const RenderedPage page(MakePdf(std::string("0 0 1 rg q ") + cm + " cm /M Do Q",
                                        "<< /XObject << /M 5 0 R >> >>", {stencil}));
        EXPECT_EQ(At(page, painted, 20), kBlue) << cm;
        EXPECT_EQ(At(page, clear, 20), kWhite) << cm;
    }
}

TEST(PdfOutputDevice, ReducedStencilStaysOverItsSquareEvenMirrored) {
    // 80 x 80 samples, the left half painting, shown over 16 x 16 pixels (small enough to keep).
    std::string rows;
    // A row is 80 bits in 20 digits: ten 0 digits for 40 samples that paint, then ten f digits for
    // 40 that do not. No padding is needed, as 80 bits are ten whole bytes.
    for (int y = 0; y < 80; ++y)
        rows += "0000000000ffffffffff";
    const std::string stencil =
        "<< /Type /XObject /Subtype /Image /Width 80 /Height 80 /ImageMask true "
        "/Filter /ASCIIHexDecode /Length " +
        std::to_string(rows.size() + 1) + " >>\nstream\n" + rows + ">\nendstream";
    for (const auto& [cm, painted, clear] :
         {std::tuple{"16 0 0 16 0 0", 4, 12}, {"-16 0 0 16 40 0", 36, 28}}) {
        // Drawn twice: the second drawing comes from the reduced mask kept by the first.
        const RenderedPage page(
            MakePdf(std::string("0 0 1 rg q ") + cm + " cm /M Do Q q " + cm + " cm /M Do Q",
                    "<< /XObject << /M 5 0 R >> >>", {stencil}));
        // The square spans x from 0 to 16, or from 24 to 40 when mirrored, with the painted half
        // at 0 to 8 or 32 to 40. A kept mask put back at the wrong place would colour a pixel
        // expected white.
        EXPECT_EQ(At(page, painted, 10), kBlue) << cm;
        EXPECT_EQ(At(page, clear, 10), kWhite) << cm;
        EXPECT_EQ(At(page, painted, 24), kWhite) << cm << ": nothing above the square";
        EXPECT_EQ(At(page, 40 - painted, 10), kWhite) << cm << ": nothing on the other side";
    }
}

TEST(PdfOutputDevice, PatternFillsAStencilOnlyWhereItPaints) {
    // The stencil's left sample paints; a red pattern must not flood its whole square.
    const std::string stencil =
        "<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true /Filter /ASCIIHexDecode "
        "/Length 3 >>\nstream\n40>\nendstream";
    for (const auto& [name, fill] :
         {std::pair{"coloured", "/Pattern cs /P scn"}, {"uncoloured", "/PC cs 1 0 0 /P scn"}}) {
        const bool coloured = std::string(name) == "coloured";
        // The cell is filled to its edges, 10 by 10 with a step of 10, so the pattern has no gaps
        // of its own and white at x = 35 can come from the stencil alone. The pattern is object 5
        // here, the stencil object 6.
        const RenderedPage page(MakePdf(
            std::string(fill) + " q 40 0 0 40 0 0 cm /M Do Q",
            "<< /XObject << /M 6 0 R >> /Pattern << /P 5 0 R >> /ColorSpace << /PC [/Pattern /DeviceRGB] >> "
            ">>",
            {TilingPattern(coloured ? 1 : 2, 10, coloured ? "1 0 0 rg 0 0 10 10 re f" : "0 0 10 10 re f"),
             stencil}));
        EXPECT_EQ(At(page, 5, 20), kRed) << name;
        EXPECT_EQ(At(page, 35, 20), kWhite) << name;
    }
}

TEST(PdfOutputDevice, ExplicitMaskShowsTheImageWhereItsSampleIsTheInvertBit) {
    // A red 1x1 image under a 2x1 mask of samples 0 (left) and 1 (right).
    for (const auto& [decode, shown, hidden] : {std::tuple{"", 5, 35}, {"/Decode [1 0]", 35, 5}}) {
        // The byte 0x40 starts with the bits 0 and 1. A sample of 0 shows the image by default,
        // and /Decode [1 0] swaps the meaning, so the visible half changes sides. The image's one
        // sample is thus split by a mask finer than itself.
        const std::string mask =
            std::string("<< /Type /XObject /Subtype /Image /Width 2 /Height 1 /ImageMask true ") + decode +
            " /Filter /ASCIIHexDecode /Length 3 >>\nstream\n40>\nendstream";
        const RenderedPage page(MakePdf("q 40 0 0 40 0 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>",
                                        {RgbImage(1, 1, "ff0000", "/Mask 6 0 R"), mask}));
        EXPECT_EQ(At(page, shown, 20), kRed) << decode;
        EXPECT_EQ(At(page, hidden, 20), kWhite) << decode;
    }
}

// A JBIG2 image whose page information declares `side` x `side` pixels: its decoder would hold
// a bitmap of that size before the first row.
std::string Jbig2Image(int side, const std::string& extra) {
    std::string segment;
    const auto word = [&](uint32_t v) {
        for (int shift = 24; shift >= 0; shift -= 8)
            segment += char((v >> shift) & 0xff);
    };
    word(0);                                    // segment number
    // The length is passed because the literal holds a zero byte, at which a plain C string would
    // end.
    segment += std::string("\x30\x00\x01", 3);  // page information, no referred segments, page 1
    // The length of the segment's data: four words of 4 bytes, then the 3 bytes of flags and
    // striping, 16 + 3 = 19.
    word(19);
    word(uint32_t(side));
    word(uint32_t(side));
    word(0);
    word(0);
    segment += std::string(3, '\0');  // flags and striping
    return "<< /Type /XObject /Subtype /Image /Width " + std::to_string(side) + " /Height " +
           std::to_string(side) + " /Filter /JBIG2Decode " + extra + " /Length " +
           std::to_string(segment.size()) + " >>\nstream\n" + segment + "\nendstream";
}

TEST(PdfOutputDevice, ImagesLargerThanThePageCanShowAreRefusedBeforeDecoding) {
    // Each page draws over the square (10, 10)-(30, 30) an image, a stencil, a mask or a pattern's
    // image of 100,000 x 100,000 samples: a placeholder takes its place, unread.
    constexpr int kSide = 100'000;
    const std::string gray = "/ColorSpace /DeviceGray /BitsPerComponent 1";
    const std::string pattern =
        "<< /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 20 20] /XStep 20 /YStep 20 /Resources << "
        "/XObject << /I 6 0 R >> >> /Length 26 >>\nstream\nq 20 0 0 20 0 0 cm /I Do Q\nendstream";
    const struct {
        const char* name;
        const char* content;
        std::vector<std::string> objects;
    } cases[] = {
        {"image", "q 20 0 0 20 10 10 cm /I Do Q", {Jbig2Image(kSide, gray)}},
        {"stencil", "0 0 1 rg q 20 0 0 20 10 10 cm /I Do Q", {Jbig2Image(kSide, "/ImageMask true")}},
        {"soft mask",
         "q 20 0 0 20 10 10 cm /I Do Q",
         {RgbImage(1, 1, "ff0000", "/SMask 6 0 R"), Jbig2Image(kSide, gray)}},
        {"mask",
         "q 20 0 0 20 10 10 cm /I Do Q",
         {RgbImage(1, 1, "ff0000", "/Mask 6 0 R"), Jbig2Image(kSide, "/ImageMask true")}},
        {"pattern", "/Pattern cs /P scn 10 10 20 20 re f", {pattern, Jbig2Image(kSide, gray)}},
    };
    for (const auto& c : cases) {
        // /I and /P both name object 5, since a case uses one of them: four draw it as the image
        // /I, and the last fills with it as the pattern /P. The pattern finds its own image,
        // object 6, through the resources in its cell.
        const RenderedPage page(
            MakePdf(c.content, "<< /XObject << /I 5 0 R >> /Pattern << /P 5 0 R >> >>", c.objects));
        const uint32_t shown = At(page, 20, 20);
        EXPECT_TRUE(Red(shown) == Green(shown) && Green(shown) == Blue(shown) && Red(shown) > 200 &&
                    Red(shown) < 240)
            << c.name << ": " << std::hex << shown;
        EXPECT_EQ(At(page, 5, 5), kWhite) << c.name;
        EXPECT_EQ(page.error(), kPdfDrawError) << c.name;
    }
}

TEST(PdfOutputDevice, ImageXObjectsAreDecodedOnceAPage) {
    const std::string image = RgbImage(2, 2, "ff0000 00ff00 0000ff ffffff");
    const std::string pdf = MakePdf("q 20 0 0 20 0 0 cm /I Do Q q 20 0 0 20 20 20 cm /I Do Q",
                                    "<< /XObject << /I 5 0 R >> >>", {image});
    PdfImageCache cache;
    test::RenderOptions options;
    options.images = &cache;
    for (int pass = 0; pass < 2; ++pass) {
        const RenderedPage page(pdf, options);
        EXPECT_EQ(cache.count(), 1) << pass;
        EXPECT_EQ(At(page, 5, 15), kRed) << pass;
        EXPECT_EQ(At(page, 35, 25), kWhite) << pass;
    }
    // An entry decoded with its soft mask is another entry, and cut to nothing by no smaller mask.
    std::string red;
    for (int i = 0; i < 16; ++i)
        red += "ff0000 ";
    // This image is object 5 as well, but it carries a mask, so the entry made earlier without one
    // does not serve it. Red in the top right corner shows that the 2 x 2 mask reached the whole
    // image.
    const RenderedPage masked(MakePdf("q 40 0 0 40 0 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>",
                                      {RgbImage(4, 4, red, "/SMask 6 0 R"), GrayImage(2, 2, "ffff ffff")}),
                              options);
    EXPECT_EQ(cache.count(), 2);
    EXPECT_EQ(At(masked, 35, 35), kRed);
}

// A grey ICC profile of gamma 1 (a header, a white point and a tone curve), as an ICCBased
// colour space's stream object.
std::string GreyProfileStream() {
    // The layout adds up to 192 bytes: a 128-byte header, the tag count, two 12-byte entries at
    // 132 and 144, the white point at 156 with 20 bytes, and the curve at 176 with 14 bytes and 2
    // of padding. An entry holds signature, offset and size, so moving a block means changing its
    // entry too.
    std::string bytes(192, '\0');
    const auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char(v >> (24 - 8 * i));
    };
    const auto tag = [&](size_t at, const char* sig) { bytes.replace(at, 4, sig); };
    put32(0, 192);
    put32(8, 0x02100000);
    tag(12, "mntr"), tag(16, "GRAY"), tag(20, "XYZ "), tag(36, "acsp");
    const uint32_t d50[] = {0xF6D6, 0x10000, 0xD32D};
    for (size_t i = 0; i < 3; ++i)
        put32(68 + 4 * i, d50[i]);
    put32(128, 2);
    tag(132, "wtpt"), put32(136, 156), put32(140, 20);
    tag(144, "kTRC"), put32(148, 176), put32(152, 14);
    tag(156, "XYZ ");
    for (size_t i = 0; i < 3; ++i)
        put32(164 + 4 * i, d50[i]);
    // A count of 1 makes the curve a single gamma value rather than a table.
    tag(176, "curv"), put32(184, 1);
    bytes[188] = 1;  // gamma 1.0 in 8.8
    std::string hex;
    // Reading the bytes as unsigned keeps c >> 4 in 0 to 15; where char is signed, 0xF6 would be
    // negative and index before the digits.
    for (unsigned char c : bytes) {
        static constexpr char kDigits[] = "0123456789abcdef";
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return "<< /N 1 /Filter /ASCIIHexDecode /Length " + std::to_string(hex.size() + 1) + " >>\nstream\n" +
           hex + ">\nendstream";
}

// The ICC-based space a page sets is kept for the document, and a device lent the store finds it
// parsed, with its transforms, where poppler looks before it parses a space: no page after the
// first builds them again, and the pages draw as they would without the store.
TEST(PdfOutputDevice, IccSpacesAreParsedOnceForTheDocument) {
    const std::string pdf = MakePdf("/C cs 0.5 sc 0 0 40 40 re f",
                                    "<< /ColorSpace << /C [/ICCBased 5 0 R] >> >>", {GreyProfileStream()});
    const RenderedPage alone(pdf);
    IccSpaceStore store;
    test::RenderOptions options;
    options.iccSpaces = &store;
    for (int pass = 0; pass < 2; ++pass) {
        const RenderedPage page(pdf, options);
        EXPECT_EQ(store.size(), 1u) << pass;
        EXPECT_EQ(At(page, 20, 20), At(alone, 20, 20)) << pass;
        EXPECT_NE(At(page, 20, 20), kWhite) << pass;
    }
    // A new device has parsed nothing, so an entry for object 5, generation 0, can come from the
    // store alone; lending the store is enough for the lookup to find it.
    PdfOutputDevice device;
    device.setIccSpaces(&store);
    EXPECT_NE(device.getIccColorSpaceCache()->lookup({5, 0}), nullptr);
}

TEST(PdfOutputDevice, LargeJpegIsDecodedReduced) {
    // Black on its left half and white on its right.
    const std::string jpeg = test::HalvesJpeg(3400, 16, 1, 0, 255);
    const std::string image = test::JpegImageObject(jpeg, 3400, 16, "DeviceGray");
    PdfImageCache cache;
    test::RenderOptions options;
    options.images = &cache;
    const RenderedPage page(MakePdf("q 40 0 0 40 0 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>", {image}),
                            options);
    // Decoding is reduced in eighths: 4/8 of 3400 is 1700, while 3/8 would be 1275, short of 1600.
    // The 16 rows shrink alongside to 8. The decoded size can be read from the cache, which is why
    // one is lent here.
    const PdfCachedImage::Handle decoded = cache.lookup(5, 0);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width(), 1700);  // half size: the longer side stays near 1600
    EXPECT_EQ(decoded->height(), 8);
    EXPECT_EQ(At(page, 5, 20), kBlack);
    EXPECT_EQ(At(page, 35, 20), kWhite);

    // Under an explicit mask the reduced picture is painted at its own size.
    std::string masked = image;
    masked.insert(masked.find("/Filter"), "/Mask 6 0 R ");
    const std::string mask =
        "<< /Type /XObject /Subtype /Image /Width 1 /Height 1 /ImageMask true /Filter "
        "/ASCIIHexDecode /Length 3 >>\nstream\n00>\nendstream";
    // The mask's one sample is 0, which shows the whole picture, so the black and white halves
    // must lie where they did without a mask.
    const RenderedPage underMask(
        MakePdf("q 40 0 0 40 0 0 cm /I Do Q", "<< /XObject << /I 5 0 R >> >>", {masked, mask}));
    EXPECT_EQ(At(underMask, 5, 20), kBlack);
    EXPECT_EQ(At(underMask, 35, 20), kWhite);

    // Inline, at full size: the content after its data is still read.
    const RenderedPage inlined(MakePdf("q 40 0 0 20 0 20 cm BI /W 3400 /H 16 /CS /G /BPC 8 /F /DCT ID " +
                                       jpeg + "\nEI Q 0 0 1 rg 0 0 5 5 re f"));
    EXPECT_EQ(At(inlined, 5, 30), kBlack);
    EXPECT_EQ(At(inlined, 2, 2), kBlue);
}

TEST(PdfOutputDevice, ImageOutsideTheClipIsSkippedAndTheContentGoesOn) {
    // An inline image under a clip that it misses; the fill after it must still be read.
    const RenderedPage page(
        MakePdf("q 0 0 10 10 re W n q 20 0 0 20 20 20 cm BI /W 2 /H 1 /CS /RGB /BPC 8 "
                "/F /AHx ID ff0000 ff0000> EI Q Q 0 0 1 rg 0 0 5 5 re f"));
    EXPECT_EQ(At(page, 30, 30), kWhite);
    EXPECT_EQ(At(page, 2, 2), kBlue);
}

// An empty `group` makes a plain form; a /Group entry makes it a transparency group, composited as
// one. The box is the whole 40-point page.
std::string Form(const std::string& content, const std::string& group) {
    return "<< /Type /XObject /Subtype /Form /BBox [0 0 40 40] " + group + " /Length " +
           std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream";
}

TEST(PdfOutputDevice, LuminositySoftMaskTakesAlphaFromLightness) {
    // Mask: black page with a white, a red, a green and a blue square; the masked fill is black.
    const std::string mask = Form(
        "1 1 1 rg 0 0 10 40 re f 1 0 0 rg 10 0 10 40 re f "
        "0 1 0 rg 20 0 10 40 re f 0 0 1 rg 30 0 10 40 re f",
        "/Group << /S /Transparency /CS /DeviceRGB >>");
    const std::string noSpace = Form("1 1 1 rg 0 0 10 40 re f", "/Group << /S /Transparency >>");
    const std::string resources =
        "<< /ExtGState << /M << /SMask << /S /Luminosity /G 5 0 R >> >> "
        "/N << /SMask << /S /Luminosity /G 6 0 R /BC [0.5] >> >> >> >>";
    // The mask's brightness becomes the opacity, weighted 0.30 red, 0.59 green and 0.11 blue: 255
    // times these is about 77, 150 and 28. The fill is black on a white page, so 255 minus the red
    // channel reads the opacity back.
    const RenderedPage page(MakePdf("/M gs 0 0 0 rg 0 0 40 40 re f", resources, {mask, noSpace}));
    const struct { int x, alpha; } expected[] = {{5, 255}, {15, 77}, {25, 150}, {35, 28}};
    for (const auto& e : expected)
        EXPECT_NEAR(255 - Red(At(page, e.x, 20)), e.alpha, 2) << e.x;

    // A group without a colour space of its own still gives a mask.
    const RenderedPage plain(MakePdf("/N gs 0 0 0 rg 0 0 40 40 re f", resources, {mask, noSpace}));
    EXPECT_EQ(At(plain, 5, 20), kBlack);
    EXPECT_EQ(At(plain, 25, 20), kWhite);
}

TEST(PdfOutputDevice, TransparencyGroupIsPaintedWithTheFillOpacity) {
    const std::string group =
        Form("1 0 0 rg 0 0 20 40 re f 0 0 1 rg 10 0 20 40 re f", "/Group << /S /Transparency /K true >>");
    // The group is composed at full opacity and then painted once at 0.5, so over white the blue
    // part is (128, 128, 255). Were the opacity applied to each rectangle instead, blue over red
    // would end near (128, 64, 192), which the check on blue rejects.
    const RenderedPage page(MakePdf(
        "/Half gs /G Do", "<< /XObject << /G 5 0 R >> /ExtGState << /Half << /ca 0.5 >> >> >>", {group}));
    const uint32_t knockedOut = At(page, 15, 20);  // blue only, knocking out the red beneath it
    EXPECT_NEAR(Red(knockedOut), 128, 3);
    EXPECT_NEAR(Blue(knockedOut), 255, 3);
    EXPECT_NEAR(Green(At(page, 5, 20)), 128, 3);
    EXPECT_EQ(At(page, 35, 20), kWhite);
}

// A font engine over one of the system fonts, standing in for the real one.
constexpr const char* kTestFace = "/system/fonts/LiberationSans-Bold.ttf";

// Implements the font interface on a FreeType face and the cairo face made from it. The character
// code is looked up as if it were Unicode, which holds for the plain letters the tests draw. The
// missing character affects getGlyph but not glyphForUnicode.
class ToyFont final : public PdfCairoFont {
  public:
    // `missing` is a character the font has no glyph for.
    explicit ToyFont(CharCode missing = 0) : missing_(missing) {
        // Each step runs if the one before it succeeded, so a system without the font leaves
        // cairoFace_ null, and ok() tells the tests to skip.
        if (FT_Init_FreeType(&library_) == 0 &&
            FT_New_Face(library_, port::SystemPath(kTestFace).c_str(), 0, &face_) == 0)
            cairoFace_ = cairo_ft_font_face_create_for_ft_face(face_, 0);
    }
    // The cairo face goes first, as it refers to the FreeType face without owning it, and the
    // library that the face came from goes last.
    ~ToyFont() override {
        if (cairoFace_) cairo_font_face_destroy(cairoFace_);
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    bool ok() const { return cairoFace_ != nullptr; }
    cairo_font_face_t* getFontFace() const override { return cairoFace_; }
    // Glyph 0 means that the font has no such character; this is what sends the device to the
    // fallback font. With the default of 0 for missing_, the letters drawn are not affected.
    unsigned long getGlyph(CharCode code, const Unicode*, int) const override {
        return code == missing_ ? 0 : FT_Get_Char_Index(face_, code);
    }
    bool isType3() const override { return false; }
    bool isBaseFontSubstitute() const override { return false; }
    unsigned long glyphForUnicode(Unicode u) const override { return FT_Get_Char_Index(face_, u); }
    double getSubstitutionCorrection(GfxFont*) const override { return 1; }

  private:
    CharCode missing_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    cairo_font_face_t* cairoFace_ = nullptr;
};

// Hands out pointers to its two member fonts, so it must outlive the drawing that uses it. The
// fallback uses the same face and lacks no letter drawn here, so its glyphs look as if the first
// font had supplied them.
class ToyFontEngine final : public PdfCairoFontEngine {
  public:
    explicit ToyFontEngine(CharCode missing = 0) : font_(missing) {}
    bool ok() const { return font_.ok() && fallback_.ok(); }
    PdfCairoFont* getFont(const std::shared_ptr<GfxFont>&, XRef*, Catalog*, bool) override { return &font_; }
    PdfCairoFont* getStyleSubstitute(GfxFont*, PdfCairoFont*) override { return &fallback_; }

  private:
    ToyFont font_, fallback_;
};

int InkedPixels(const RenderedPage& page) {
    int count = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            count += page.pixel(x, y) != kWhite;
    return count;
}

// Walks the size of the first page, so both must be drawn at the same size.
int Differing(const RenderedPage& a, const RenderedPage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

TEST(PdfOutputDevice, TextRenderModes) {
    ToyFontEngine fonts;
    if (!fonts.ok()) GTEST_SKIP() << "no " << kTestFace;
    test::RenderOptions options{.fonts = &fonts};
    const std::string resources =
        "<< /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    const auto text = [&](const char* mode) {
        return RenderedPage(MakePdf(std::string("BT /F 30 Tf ") + mode + " Tr 2 8 Td (HI) Tj ET", resources),
                            options);
    };
    // The modes are 0 fill, 1 stroke, 3 invisible and 5 stroke plus clip. Mode 5 must look like
    // mode 1, since nothing is painted after it that the clip could limit.
    const RenderedPage filled = text("0"), stroked = text("1"), invisible = text("3"),
                       clipStroked = text("5");
    EXPECT_GT(InkedPixels(filled), 100);
    EXPECT_GT(Differing(stroked, filled), 50);  // an outline, not the filled glyphs, and not nothing
    EXPECT_GT(InkedPixels(stroked), 100);
    EXPECT_EQ(InkedPixels(invisible), 0);
    EXPECT_LT(Differing(clipStroked, stroked), 5);

    // Clip-only text limits a later fill to the glyphs.
    const RenderedPage clipped(
        MakePdf("BT /F 30 Tf 7 Tr 2 8 Td (HI) Tj ET 1 0 0 rg 0 0 40 40 re f", resources), options);
    // Red floods the page, so what remains visible is the clip from mode 7. Edge pixels may come
    // out differently through a clip than in a direct fill, hence the tolerance of an eighth.
    EXPECT_NEAR(InkedPixels(clipped), InkedPixels(filled), InkedPixels(filled) / 8);
    EXPECT_EQ(At(clipped, 1, 1), kWhite);

    // Text in a pattern colour is the pattern seen through the glyphs.
    const std::string shading =
        "<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 40 0] "
        "/Function << /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [1 0 0] /N 1 >> >> >>";
    const RenderedPage patterned(MakePdf("BT /F 30 Tf /Pattern cs /P scn 2 8 Td (HI) Tj ET",
                                         "<< /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica "
                                         ">> >> /Pattern << /P 5 0 R >> >>",
                                         {shading}),
                                 options);
    EXPECT_NEAR(InkedPixels(patterned), InkedPixels(filled), InkedPixels(filled) / 8);
    EXPECT_EQ(At(patterned, 1, 1), kWhite);
}

TEST(PdfOutputDevice, CharactersTheFontLacksAreDrawnWithTheFallbackInEveryVisibleMode) {
    // The second engine's main font has no I, so that letter must come from its fallback, the same
    // typeface. The page drawn with the whole font is therefore the expected picture.
    ToyFontEngine whole, lacking('I');
    if (!whole.ok()) GTEST_SKIP() << "no " << kTestFace;
    const std::string resources =
        "<< /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    // Modes 3 and 7 are left out, as they paint nothing themselves.
    for (const char* mode : {"0", "1", "2", "4", "5", "6"}) {
        const std::string content = std::string("BT /F 30 Tf ") + mode + " Tr 2 8 Td (HI) Tj ET";
        const RenderedPage expected(MakePdf(content, resources), {.fonts = &whole});
        const RenderedPage drawn(MakePdf(content, resources), {.fonts = &lacking});
        EXPECT_GT(InkedPixels(expected), 100) << mode;
        EXPECT_LT(Differing(drawn, expected), 5) << "mode " << mode << ": the I is drawn too";
    }
}

TEST(PdfOutputDevice, TextWithoutAFontIsReported) {
    // No font engine is lent, so the text has nothing to draw with: the page reports the error yet
    // goes on to the next operator.
    const RenderedPage page(
        MakePdf("BT /F 30 Tf 2 8 Td (HI) Tj ET 1 0 0 rg 0 0 5 5 re f",
                "<< /Font << /F << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>"));
    EXPECT_EQ(page.error(), kPdfDrawError);
    EXPECT_EQ(At(page, 2, 2), kRed);  // the rest of the page is still drawn
}

TEST(PdfOutputDevice, CancelStopsPaintingAndSkipsForms) {
    struct Counter {
        int ticks = 0;
        int allowed;
    } counter{.allowed = 1};
    test::RenderOptions options;
    options.tick = {.tick =
                        [](void* c) {
                            auto* counter = static_cast<Counter*>(c);
                            // False asks the drawing to stop. With one tick allowed, the first
                            // call gives 1 <= 1, true, and the second 2 <= 1, false.
                            return ++counter->ticks <= counter->allowed;
                        },
                    .context = &counter};
    std::string content = "1 0 0 rg 0 0 5 5 re f";
    for (int i = 0; i < 50; ++i)
        content += " /X Do";
    const RenderedPage page(
        MakePdf(content, "<< /XObject << /X 5 0 R >> >>", {Form("0 0 1 rg 10 10 5 5 re f", "")}), options);
    EXPECT_EQ(At(page, 2, 2), kRed);
    EXPECT_EQ(At(page, 12, 12), kWhite);
    EXPECT_LT(counter.ticks, 10);  // once cancelled, forms are no longer interpreted
}

TEST(PdfOutputDevice, ProgressSinkSeesThePage) {
    int copies = 0;
    test::RenderOptions options;
    options.progress = {.copy =
                            [](void* c, cairo_surface_t* surface) {
                                EXPECT_EQ(cairo_surface_get_type(surface), CAIRO_SURFACE_TYPE_IMAGE);
                                ++*static_cast<int*>(c);
                            },
                        .context = &copies};
    const RenderedPage page(MakePdf("1 0 0 rg 0 0 5 5 re f"), options);
    EXPECT_GE(copies, 1);

    // A cell long enough for the interpreter to report progress inside it: only the page is copied.
    std::string cell;
    for (int i = 0; i < 25000; ++i)
        cell += "0 0 5 5 re f\n";
    // Collects the width of the surface handed over at each copy. The page is 40 pixels wide and
    // the cell 10 points, so a copy of the cell's own drawing would stand out by its width.
    std::vector<int> widths;
    options.progress = {
        .copy =
            [](void* c, cairo_surface_t* surface) {
                static_cast<std::vector<int>*>(c)->push_back(cairo_image_surface_get_width(surface));
            },
        .context = &widths};
    const RenderedPage patterned(MakePdf("/Pattern cs /P scn 0 0 40 40 re f", "<< /Pattern << /P 5 0 R >> >>",
                                         {TilingPattern(1, 10, ("1 0 0 rg " + cell).c_str())}),
                                 options);
    EXPECT_EQ(At(patterned, 2, 2), kRed);
    for (int width : widths)
        EXPECT_EQ(width, 40);
}

}  // namespace
}  // namespace kx
