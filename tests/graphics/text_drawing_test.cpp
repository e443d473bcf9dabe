// The device context's text: coverage blended into RGB565, blits held inside the target and its
// clip passes, TextOut through the font engine, and the rectangle layout of DrawTextEx.
#include "graphics/text_drawing.h"

#include <gtest/gtest.h>

#include <vector>

#include "graphics/device_context.h"
#include "graphics/raster_ops.h"
#include "graphics/text/arabic_shaping.h"
#include "graphics/text/bidi_layout.h"
#include "graphics/text/complex_script.h"
#include "graphics/text/glyph_bitmap.h"
#include "graphics/text/text_style.h"
#include "sheet_writer.h"
#include "text/font_test_support.h"

namespace kx {
namespace {

constexpr uint16_t kWhite565 = 0xFFFF;

struct Canvas {
    DibPtr dib;
    DeviceContext dc;
    explicit Canvas(int w, int h, uint16_t fill = kWhite565) : dib(CreateDib(w, h)) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                DibRow16(*dib, y)[x] = fill;
        dc.SelectBitmap(dib);
    }
    uint16_t At(int x, int y) const { return DibRow16(*dib, y)[x]; }
    int Ink() const {
        int n = 0;
        for (int y = 0; y < dib->height(); ++y)
            for (int x = 0; x < dib->width(); ++x)
                n += At(x, y) != kWhite565;
        return n;
    }
};

struct TestGlyph {
    std::vector<uint8_t> bits;
    GlyphBitmap glyph;
    TestGlyph(int w, int h, uint8_t coverage, GlyphBitmap::Mode mode = GlyphBitmap::Mode::Gray) {
        const int pitch = mode == GlyphBitmap::Mode::Mono    ? (w + 7) / 8
                          : mode == GlyphBitmap::Mode::Gray4 ? (w * 4 + 7) / 8
                                                             : w;
        bits.assign(size_t(pitch) * h, coverage);
        glyph = {.width = w, .rows = h, .left = 0, .topOffset = 0, .pixelMode = mode, .bits = bits.data()};
    }
};

TEST(GlyphBlit, BlendsStoresOrFoldsByCoverage) {
    const struct {
        const char* what;
        GlyphBitmap::Mode mode;
        uint8_t coverage;
        int32_t rop2;
        uint32_t color;
        uint16_t expected;
    } cases[] = {
        {"half coverage of black over white", GlyphBitmap::Mode::Gray, 128, kRop2CopyPen, 0x000000, 0x7BEF},
        {"full coverage replaces", GlyphBitmap::Mode::Gray, 255, kRop2CopyPen, 0x0000FF, 0xF800},
        {"no coverage leaves the pixel", GlyphBitmap::Mode::Gray, 0, kRop2CopyPen, 0x000000, kWhite565},
        {"full coverage folds under XOR", GlyphBitmap::Mode::Gray, 255, kRop2Xor, 0x0000FF, 0x07FF},
        {"a full nibble stores", GlyphBitmap::Mode::Gray4, 0xFF, kRop2CopyPen, 0x000000, 0x0000},
        {"a half nibble blends", GlyphBitmap::Mode::Gray4, 0x88, kRop2CopyPen, 0x000000, 0x7BEF},
        {"a set bit stores", GlyphBitmap::Mode::Mono, 0xFF, kRop2CopyPen, 0x00FF00, 0x07E0},
    };
    for (const auto& c : cases) {
        Canvas canvas(4, 4);
        canvas.dc.SetRop2(c.rop2);
        TestGlyph g(2, 2, c.coverage, c.mode);
        GlyphBlit(canvas.dc, 1, 1, g.glyph, c.color);
        EXPECT_EQ(canvas.At(1, 1), c.expected) << c.what;
        EXPECT_EQ(canvas.At(0, 0), kWhite565) << c.what;
    }
    const uint16_t given = 0x001F;
    Canvas canvas(4, 4);
    TestGlyph g(1, 1, 255);
    GlyphBlit(canvas.dc, 0, 0, g.glyph, 0x000000, &given);
    EXPECT_EQ(canvas.At(0, 0), given);
}

// A clip rectangle set for a larger bitmap must not carry a blit past a smaller one selected later.
TEST(GlyphBlit, StaysInsideTheTargetWhateverTheClipSays) {
    DibPtr large = CreateDib(64, 64);
    Canvas canvas(8, 8);
    canvas.dc.SelectBitmap(large);
    const Rect wide{0, 0, 64, 64};
    canvas.dc.SelectClipRect(&wide);
    canvas.dc.SelectBitmap(canvas.dib);
    TestGlyph g(40, 40, 255);
    GlyphBlit(canvas.dc, -4, -4, g.glyph, 0x000000);
    EXPECT_EQ(canvas.Ink(), 64);
}

TEST(GlyphBlit, SecondaryClipRectanglesEachTakeAPass) {
    Canvas canvas(8, 8);
    const Rect a{0, 0, 2, 8}, b{6, 0, 8, 8};
    canvas.dc.SetClipRectA(&a);
    canvas.dc.SetClipRectB(&b);
    TestGlyph g(8, 8, 255);
    GlyphBlit(canvas.dc, 0, 0, g.glyph, 0x000000);
    EXPECT_EQ(canvas.Ink(), 32);
    EXPECT_EQ(canvas.At(1, 3), 0);
    EXPECT_EQ(canvas.At(4, 3), kWhite565);
    EXPECT_EQ(canvas.At(7, 3), 0);
}

class TextDrawingTest : public test::FontEngineTest {
  protected:
    void SetUp() override {
        test::FontEngineTest::SetUp();
        style.SetFaceName(u"Arial");
        style.SetFont(20, false, 0, 0, false, -1, 0, 0);
    }
    TextStyleState style;
};

TEST_F(TextDrawingTest, TextOutDrawsAndBlankGlyphsOnlyAdvance) {
    Canvas canvas(200, 40);
    canvas.dc.SelectTextStyle(&style);
    EXPECT_EQ(canvas.dc.TextOut(u"", 0, 0), 0);
    EXPECT_GT(canvas.dc.TextOut(u"\u2002\u200B\u2002", 5, 5), 0);
    EXPECT_EQ(canvas.Ink(), 0);
    const int32_t advance = canvas.dc.TextOut(u"Hg", 5, 5);
    EXPECT_GT(advance, 10);
    EXPECT_GT(canvas.Ink(), 20);
    canvas.dc.SelectTextStyle(nullptr);
}

struct LaidOut {
    TextCellsResult cells;
    TextSelectionMarkers markers;
};

LaidOut LayOut(Canvas& canvas, TextStyleState& style, const Rect& rect, uint32_t flags,
               std::u16string_view text, std::span<const TextRange> highlighted = {}) {
    LaidOut out;
    out.cells.cells.assign(text.size(), Rect{-1, -1, -1, -1});
    canvas.dc.SelectTextStyle(&style);
    canvas.dc.DrawTextEx(
        rect, flags, text, 24,
        {.selected = {}, .highlighted = highlighted, .fillSelected = true, .markers = &out.markers},
        &out.cells);
    return out;
}

TEST_F(TextDrawingTest, SingleLinesAlignToTheRectangle) {
    Canvas canvas(300, 60);
    const Rect rect{10, 5, 290, 50};
    const LaidOut right = LayOut(canvas, style, rect, TextLayout::AlignRight, u"Right");
    EXPECT_EQ(right.cells.bounds.right, rect.right);
    const LaidOut left = LayOut(canvas, style, rect, 0x401, u"Left");
    EXPECT_EQ(left.cells.bounds.left, rect.left);
    EXPECT_EQ(left.cells.bounds.top, rect.top);
}

// Every line that a wrap starts begins after a space, or for Thai at a cluster boundary: never with
// a mark that stacks on the character before it.
TEST_F(TextDrawingTest, WrappingBreaksAfterSpacesAndBetweenThaiClusters) {
    const std::u16string latin = u"alpha beta gamma delta epsilon zeta";
    const std::u16string thai =
        u"\u0E01\u0E34\u0E19\u0E02\u0E49\u0E32\u0E27\u0E41\u0E25\u0E49\u0E27\u0E22\u0E31\u0E07"
        u"\u0E44\u0E21\u0E48\u0E2D\u0E34\u0E48\u0E21\u0E40\u0E25\u0E22";
    for (const std::u16string& text : {latin, thai}) {
        Canvas canvas(400, 400);
        const LaidOut out = LayOut(canvas, style, {0, 0, 90, 400}, 0x2401, text);
        int lineStarts = 0;
        for (size_t i = 1; i < text.size(); ++i) {
            if (out.cells.cells[i].top == out.cells.cells[i - 1].top) continue;
            ++lineStarts;
            if (text == latin)
                EXPECT_EQ(text[i - 1], u' ') << "line starting at " << i;
            else
                EXPECT_FALSE(ThaiCanCombine(text[i - 1], text[i])) << "line starting at " << i;
        }
        EXPECT_GE(lineStarts, 2);
        for (const Rect& cell : out.cells.cells)
            EXPECT_LE(cell.right, 90 + 30);
    }
}

TEST_F(TextDrawingTest, HighlightedCharactersFillTheirCellsAndMarkTheSelection) {
    Canvas canvas(300, 60);
    const TextRange ranges[] = {{2, 3}};
    const LaidOut out = LayOut(canvas, style, {10, 5, 290, 50}, 0x401, u"select me", ranges);
    ASSERT_TRUE(out.markers.set);
    EXPECT_EQ(out.markers.first, out.cells.cells[2]);
    EXPECT_EQ(out.markers.last, out.cells.cells[3]);
    const Rect cell = out.cells.cells[2];
    EXPECT_NE(canvas.At(cell.left, cell.bottom - 1), kWhite565);
    EXPECT_EQ(canvas.dc.alpha, 255);
    EXPECT_EQ(style.GetColor(), 0u);
}

// A character in both lists is selected: filled only when the view fills selections, and never a
// selection marker.
TEST_F(TextDrawingTest, ACharacterInBothListsCountsAsSelected) {
    const TextRange both[] = {{0, 0}};
    for (const bool fillSelected : {false, true}) {
        Canvas canvas(200, 60);
        TextCellsResult cells;
        cells.cells.assign(1, Rect{-1, -1, -1, -1});
        TextSelectionMarkers markers;
        canvas.dc.SelectTextStyle(&style);
        canvas.dc.DrawTextEx(
            {10, 5, 190, 50}, 0x401, u"W", 24,
            {.selected = both, .highlighted = both, .fillSelected = fillSelected, .markers = &markers},
            &cells);
        EXPECT_FALSE(markers.set);
        const Rect cell = cells.cells[0];
        EXPECT_EQ(canvas.At(cell.left, cell.bottom - 1) != kWhite565, fillSelected);
        canvas.dc.SelectTextStyle(nullptr);
    }
}

// What a layout hands TextOut: Arabic in its contextual forms, right-to-left runs in display order.
std::u16string ForDisplay(std::u16string_view logical) {
    std::u16string shaped(logical);
    for (size_t i = 0; i < logical.size(); ++i) {
        const char32_t form = ShapeContextualChar(logical[i], i ? logical[i - 1] : 0,
                                                  i + 1 < logical.size() ? logical[i + 1] : 0);
        if (form && form <= 0xFFFF) shaped[i] = static_cast<char16_t>(form);
    }
    std::u16string out(shaped.size(), u'\0');
    out.resize(BidiReorderString(shaped, false, out));
    return out;
}

// A sheet of every script the engine draws, with bullets, bold, italic and rotation.
TEST_F(TextDrawingTest, ScriptSheet) {
    Canvas canvas(640, 420);
    canvas.dc.SelectTextStyle(&style);
    const struct {
        std::u16string_view text;
        bool bold, italic;
        uint16_t angle;
    } lines[] = {
        {u"\u2022 Latin: The quick brown fox", false, false, 0},
        {u"\u2022 \uD55C\uAD6D\uC5B4 \uD14D\uC2A4\uD2B8", true, false, 0},
        {u"\u2022 \u6F22\u5B57\u3068\u304B\u306A", false, true, 0},
        {u"\u2022 \u0E20\u0E32\u0E29\u0E32\u0E44\u0E17\u0E22 \u0E01\u0E34\u0E48\u0E19", false, false, 0},
        {u"\u2022 \u0627\u0644\u0639\u0631\u0628\u064A\u0629", false, false, 0},
        {u"\u2022 \u05E2\u05D1\u05E8\u05D9\u05EA", true, true, 0},
        {u"Rotated 30\u00B0 \uD55C\uAD6D\uC5B4", false, false, 30},
    };
    int32_t y = 10;
    for (const auto& line : lines) {
        style.SetFont(26, line.bold, 0, 0, line.italic, -1, line.angle, 0);
        canvas.dc.TextOut(ForDisplay(line.text), line.angle ? 380 : 20, line.angle ? 200 : y);
        y += 50;
    }
    canvas.dc.SelectTextStyle(nullptr);
    EXPECT_GT(canvas.Ink(), 3000);
    EXPECT_TRUE(test::WriteSheet(*canvas.dib, "text_scripts"));
}

}  // namespace
}  // namespace kx
