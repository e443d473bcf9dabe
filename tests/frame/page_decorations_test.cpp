// What the frame paints around pages: the shadow bands and frame lines by shadow style and
// by where the page stands in the view, and the highlight lines the host adds.
#include "frame/document/page_decorations.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/tile_set.h"
#include "frame/document/turned_screen.h"
#include "frame/document/viewer_document.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object_page.h"
#include "support/qdx_builder.h"

namespace kx {
namespace {

constexpr uint32_t kPaper = 0xFFFFFF;

uint16_t At(const Dib& dib, int x, int y) {
    return DibRow16(dib, y)[x];
}

TEST(PageBorder, BandsAndLinesFollowTheStyleAndTheRoomAroundThePage) {
    const uint16_t background = ColorToRgb565(0xDCDCDC), shadow = ColorToRgb565(0x787878);
    const uint16_t line = ColorToRgb565(0xBEBEBE), paper = ColorToRgb565(kPaper);
    enum Probe { Paper, Background, Shadow, Line };
    const uint16_t colours[] = {paper, background, shadow, line};
    const struct {
        const char* what;
        uint8_t style, width;
        PagePlacement page;
        int x, y;
        Probe expected;
    } cases[] = {
        // A 60 x 50 page at (10, 10) of a 100 x 100 view, shadow to the bottom right.
        {"right band", 0, 4, {100, 100, 60, 50, 10, 10}, 71, 30, Shadow},
        {"corner left clear", 0, 4, {100, 100, 60, 50, 10, 10}, 71, 11, Background},
        {"bottom band", 0, 4, {100, 100, 60, 50, 10, 10}, 30, 62, Shadow},
        {"bottom band starts a shadow in", 0, 4, {100, 100, 60, 50, 10, 10}, 11, 62, Background},
        {"right frame line", 0, 4, {100, 100, 60, 50, 10, 10}, 70, 30, Line},
        {"left frame line", 0, 4, {100, 100, 60, 50, 10, 10}, 10, 30, Line},
        {"top frame line", 0, 4, {100, 100, 60, 50, 10, 10}, 30, 11, Line},
        {"bottom frame line", 0, 4, {100, 100, 60, 50, 10, 10}, 30, 60, Line},
        {"no band without a width", 0, 0, {100, 100, 60, 50, 10, 10}, 71, 30, Paper},
        {"lines without a width", 0, 0, {100, 100, 60, 50, 10, 10}, 70, 30, Line},
        {"as wide as the view: no side band", 0, 4, {100, 100, 100, 50, 0, 10}, 99, 30, Paper},
        {"as wide as the view: a bottom band", 0, 4, {100, 100, 100, 50, 0, 10}, 30, 62, Shadow},
        {"at the top: no top line", 0, 4, {100, 100, 60, 50, 10, 0}, 30, 1, Paper},
        // Shadow to the top left.
        {"top-left: left band", 2, 4, {100, 100, 60, 50, 10, 10}, 7, 30, Shadow},
        {"top-left: its clear corner", 2, 4, {100, 100, 60, 50, 10, 10}, 7, 57, Background},
        {"top-left: top band", 2, 4, {100, 100, 60, 50, 10, 10}, 30, 7, Shadow},
        {"top-left: top band's clear corner", 2, 4, {100, 100, 60, 50, 10, 10}, 67, 7, Background},
        {"top-left: nothing right", 2, 4, {100, 100, 60, 50, 10, 10}, 72, 30, Paper},
    };
    for (const auto& c : cases) {
        ResetFrameContext();
        GetFrameContext().view.pageShadowStyle = c.style;
        GetFrameContext().view.pageShadowWidth = c.width;
        DibPtr dib = CreateDib(100, 100, 16);
        ASSERT_TRUE(dib);
        FillDib(dib.get(), kPaper, 255);
        DrawPageBorderAndShadow(*dib, c.page);
        EXPECT_EQ(At(*dib, c.x, c.y), colours[c.expected]) << c.what;
    }
    ResetFrameContext();
}

TEST(PageBorder, AColourWordWithFlagBitsFallsBackToItsDefault) {
    ResetFrameContext();
    GetFrameContext().view.colours[1] = 0x10000000;
    EXPECT_EQ(GetViewColour(ViewColour::Shadow), 0x787878u);
    GetFrameContext().view.colours[1] = 0x123456;
    EXPECT_EQ(GetViewColour(ViewColour::Shadow), 0x123456u);
    ResetFrameContext();
}

class HighlightTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFrameContext();
        SetScreenSize(480, 800);
        PageObjectPage& page = builder_.AddPage(6000, 8000);
        doc_ = std::make_unique<ViewerDocument>();
        doc_->dpiX = doc_->dpiY = 144;  // ten twips a pixel at 100 percent
        doc_->content = &builder_.Document();
        doc_->currentPageObject = &page;
        doc_->currentPage = 1;
        GetFrameContext().pageCount = 1;
    }
    // A page turn's two pages: the one being left as `leaving`, the one coming in as the view's
    // own tiles, each a 200 x 300 picture of one colour.
    static constexpr uint32_t kLeaving = 0xFF0000, kComing = 0x00FF00;
    TileSet TurningPages() {
        const auto pageOf = [](uint32_t colour) {
            DibPtr picture = CreateDib(200, 300, 16);
            FillDib(picture.get(), colour, 255);
            return picture;
        };
        doc_->tiles.TakeTiles(*std::make_unique<TileSet>(pageOf(kComing), 100, true));
        return TileSet(pageOf(kLeaving), 100, true);
    }
    HighlightRequest Line(uint32_t flags) const {
        return {.flags = flags,
                .xa = 3000,
                .y = 2000,
                .xb = 1000,
                .pen = {.style = 0, .widthMode = 1, .colour = 0xFF}};
    }
    test::QdxBuilder builder_;
    std::unique_ptr<ViewerDocument> doc_;
};

TEST_F(HighlightTest, TheSameLineIsStoredOnceAndDrawnWhereItsTwipsSay) {
    constexpr uint32_t kTwips = 0x10, kAnswerZero = 0x100;
    EXPECT_EQ(AddHighlightLine(*doc_, Line(kTwips), nullptr), 1);
    EXPECT_EQ(AddHighlightLine(*doc_, Line(kTwips), nullptr), 0);
    ASSERT_EQ(doc_->highlights.size(), 1u);
    EXPECT_EQ(doc_->highlights[0].x1, 1000);
    EXPECT_EQ(doc_->highlights[0].x2, 3000);
    HighlightRequest other = Line(kTwips | kAnswerZero);
    other.y = 4000;
    EXPECT_EQ(AddHighlightLine(*doc_, other, nullptr), 0);
    EXPECT_EQ(doc_->highlights.size(), 2u);

    // At 80 percent the page is as wide as the screen and centred down it with its shadow, two
    // pixels above the middle; the first line runs from x 80 to 240, 160 pixels down the page.
    doc_->zoom = 80;
    DibPtr screen = CreateDib(480, 800, 16);
    ASSERT_TRUE(screen);
    FillDib(screen.get(), kPaper, 255);
    DrawHighlightRects(*doc_, *screen);
    EXPECT_EQ(At(*screen, 160, 238), ColorToRgb565(0xFF));
    EXPECT_EQ(At(*screen, 60, 238), ColorToRgb565(kPaper));
    EXPECT_EQ(At(*screen, 160, 200), ColorToRgb565(kPaper));

    // Nothing while the view is turned.
    FillDib(screen.get(), kPaper, 255);
    doc_->rotation = 90;
    DrawHighlightRects(*doc_, *screen);
    EXPECT_EQ(At(*screen, 160, 238), ColorToRgb565(kPaper));
}

TEST_F(HighlightTest, APageTurnShowsBothPagesOnTheBackground) {
    ASSERT_TRUE(AllocScreenBitmap(*doc_, true, 480, 800));
    const TileSet leaving = TurningPages();
    // The page being left on the left, the one coming in on the right, a gap between them.
    const Rect left{20, 100, 219, 399}, right{240, 100, 439, 399};
    for (const bool swap : {false, true}) {
        const auto* pixels =
            reinterpret_cast<const uint16_t*>(ComposePageTurnBitmap(*doc_, swap, leaving, left, right));
        ASSERT_NE(pixels, nullptr);
        const auto at = [&](int x, int y) {
            const uint16_t pixel = pixels[y * 480 + x];
            return swap ? static_cast<uint16_t>(pixel << 8 | pixel >> 8) : pixel;
        };
        EXPECT_EQ(at(100, 200), ColorToRgb565(kLeaving)) << swap;
        EXPECT_EQ(at(300, 200), ColorToRgb565(kComing)) << swap;
        EXPECT_EQ(at(230, 50), ColorToRgb565(0xDCDCDC)) << "the view's background between them";
    }
}

// The pages are placed in the upright view; a turned screen is sent the picture turned with it,
// in the same bitmap from one send to the next.
TEST_F(HighlightTest, APageTurnOnATurnedScreenIsTurnedWithIt) {
    doc_->rotation = 90;  // the view is 800 x 480, the host's screen 480 x 800
    ASSERT_TRUE(AllocScreenBitmap(*doc_, true, 800, 480));
    const TileSet leaving = TurningPages();
    const Rect left{20, 100, 219, 399}, right{240, 100, 439, 399};
    const Dib* first = nullptr;
    for (const bool back : {false, true}) {
        const auto* pixels = reinterpret_cast<const uint16_t*>(
            ComposePageTurnBitmap(*doc_, false, leaving, back ? right : left, back ? left : right));
        ASSERT_NE(pixels, nullptr);
        const Dib* shown = LastComposedScreen(*doc_);
        ASSERT_NE(shown, nullptr);
        ASSERT_EQ(shown->width(), 480);
        ASSERT_EQ(shown->height(), 800);
        ASSERT_EQ(static_cast<const void*>(pixels), static_cast<const void*>(GetDibBits(*shown)));
        if (!first) first = shown;
        EXPECT_EQ(shown, first) << "the turned screen is kept";
        // A quarter turn clockwise takes the view's (x, y) to (479 - y, x) on the screen.
        const auto at = [&](int x, int y) { return pixels[x * 480 + (479 - y)]; };
        EXPECT_EQ(at(100, 200), ColorToRgb565(back ? kComing : kLeaving)) << back;
        EXPECT_EQ(at(300, 200), ColorToRgb565(back ? kLeaving : kComing)) << back;
        EXPECT_EQ(at(230, 50), ColorToRgb565(0xDCDCDC)) << back;
    }
    // The screen is turned back upright and not drawn yet: what the host was last sent is still
    // the turned picture, not the view whose pixels the turn used as its work memory.
    doc_->rotation = 0;
    const Dib* shown = LastComposedScreen(*doc_);
    ASSERT_EQ(shown, first);
    EXPECT_EQ(DibRow16(*shown, 100)[479 - 200], ColorToRgb565(kComing)) << "as the last turn placed it";
    // Once the view is drawn again, it is the picture the host is sent.
    ASSERT_NE(ComposePageTurnBitmap(*doc_, false, leaving, left, right), nullptr);
    EXPECT_EQ(LastComposedScreen(*doc_), GetScreenDib(*doc_));
}

TEST_F(HighlightTest, ALineNeedsAPage) {
    doc_->currentPageObject = nullptr;
    EXPECT_EQ(AddHighlightLine(*doc_, Line(0x10), nullptr), 0);
    EXPECT_TRUE(doc_->highlights.empty());
}

// A grid page of 100 rows of 20 pixels and 20 columns of 30 (ten twips a pixel): the grid layer
// starts its window at the cell under the clip's top-left, and only where the page has one.
TEST(GridLayer, StartsAtTheCellUnderTheClipOnMarkedGridPagesOfThePagedView) {
    constexpr uint8_t kGridSource = 10;
    ResetFrameContext();
    SetScreenSize(480, 255);
    PageObjectPage page;
    auto info = std::make_unique<PageGridInfo>();
    PageGridInfo& grid = *info;
    page.Append(std::move(info));
    page.header.height = 100;
    page.header.width = 20;
    grid.defaultColumnWidth = 300;
    grid.defaultRowHeight = 200;
    ViewerDocument doc;
    doc.dpiX = doc.dpiY = 144;
    doc.currentPage = 1;
    doc.currentPageObject = &page;
    doc.grid.rows = 100;
    doc.grid.columns = 20;
    doc.grid.firstRow = 7;
    doc.flowWidth = 6000;  // the grid's extent, larger than the screen
    doc.flowHeight = 20000;
    DibPtr output = CreateDib(480, 255, 16);
    FillDib(output.get(), kPaper, 255);
    const Rect clip{95, 45, 479, 254};
    const struct {
        const char* what;
        uint8_t source, mode, marked;
        bool reflow, drawn;
    } cases[] = {
        {"a marked grid page", kGridSource, 0, 1, false, true},
        {"an unmarked one", kGridSource, 0, 0, false, false},
        {"in the reflow view", kGridSource, 0, 1, true, false},
        {"in another document mode", kGridSource, 1, 1, false, false},
        {"a page of another kind", 0, 0, 1, false, false},
    };
    for (const auto& c : cases) {
        GetFrameContext().sourceKind = c.source;
        doc.mode = c.mode;
        grid.headerByte = c.marked;
        const auto reflow = static_cast<uint16_t>(ViewFlag::Reflow);
        doc.viewFlags = c.reflow ? doc.viewFlags | reflow : doc.viewFlags & ~reflow;
        const std::optional<GridLayerWindow> window = DrawGridLayer(doc, *output, clip);
        ASSERT_EQ(window.has_value(), c.drawn) << c.what;
        EXPECT_EQ(doc.grid.firstRow, 7) << "the document's own window stays: " << c.what;
        EXPECT_EQ(doc.scrollOrigin, (Point{0, 0})) << c.what;
        if (!window) continue;
        EXPECT_EQ(window->firstColumn, 3);
        EXPECT_EQ(window->cellOffsetX, 5);
        EXPECT_EQ(window->firstRow, 2);
        EXPECT_EQ(window->cellOffsetY, 5);
        EXPECT_EQ(At(*output, 100, 50), ColorToRgb565(kPaper)) << "the grid draws nothing of its own";
    }
    GetFrameContext().sourceKind = 0;
    ResetFrameContext();
}

}  // namespace
}  // namespace kx
