// The tile grid of a page, and which tiles a blit and a render take.
#include "frame/document/tile_set.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/heap.h"
#include "graphics/bitmap/dib.h"
#include "graphics/bitmap/rotate.h"
#include "support/heap_ballast.h"

namespace kx {
namespace {

std::vector<Rect> TileRects(const TileSet& set) {
    std::vector<Rect> rects;
    for (int32_t row = 0; row < set.rows(); ++row)
        for (int32_t column = 0; column < set.columns(); ++column)
            rects.push_back(set.TileRect(column, row));
    return rects;
}

TEST(TileSet, LaysOutTheGridFromTheAreasEdges) {
    const struct {
        const char* name;
        TileSize tile;
        Rect page, area;
        std::vector<Rect> tiles;
    } cases[] = {
        {"a page smaller than a tile is one tile",
         {480, 800},
         {0, 0, 299, 199},
         {0, 0, 479, 799},
         {{0, 0, 299, 199}}},
        {"a page 100 pixels left of the area starts with a 100-pixel column",
         {480, 800},
         {-100, 0, 899, 399},
         {0, 0, 479, 799},
         {{0, 0, 99, 399}, {100, 0, 579, 399}, {580, 0, 999, 399}}},
        {"the last row is cut at the page's end",
         {200, 150},
         {0, 0, 199, 299},
         {0, 0, 1000, 1000},
         {{0, 0, 199, 149}, {0, 150, 199, 299}}},
        {"a zero tile size makes no tile", {0, 100}, {0, 0, 99, 99}, {0, 0, 99, 99}, {}},
    };
    for (const auto& c : cases) {
        TileSet set;
        set.Layout(100, c.tile, c.page, c.area);
        EXPECT_EQ(TileRects(set), c.tiles) << c.name;
    }
}

TEST(TileSet, CoversOnlyWhenEveryMeetingTileIsReady) {
    TileSet set;
    set.Layout(100, {100, 100}, {0, 0, 299, 99}, {0, 0, 299, 99});
    ASSERT_EQ(set.columns(), 3);
    EXPECT_EQ(set.madeTileCount(), 0u) << "a tile is made when it is drawn into";
    EXPECT_EQ(set.CoveringRect({150, 10, 250, 20}), (TileRange{1, 0, 2, 0}));
    EXPECT_EQ(set.CoveringRect({500, 500, 600, 600}), TileRange{});
    ASSERT_TRUE(set.MakeTileAt(1, 0)->CreateBitmap(0xFFFFFF));
    set.tileAt(1, 0)->setValid(true);
    EXPECT_TRUE(set.CoversArea({110, 10, 190, 20}));
    EXPECT_FALSE(set.CoversArea({150, 10, 250, 20}));
    EXPECT_TRUE(set.CoversArea({500, 500, 600, 600})) << "an area off the page needs no tile";
    EXPECT_EQ(set.GetMemoryUse(true), 100u * 100u * 2u);
    set.ReleaseTilesOutside({0, 0, 50, 50});
    EXPECT_EQ(set.tileAt(1, 0), nullptr);
    EXPECT_FALSE(set.HasBitmap());
}

// Draws each tile as the colour of the column its origin lies in.
void DrawColumns(const ViewState& view, Dib& target, void*) {
    FillDib(&target, view.originX < 100 ? 0x0000FF : 0xFF0000, 255);
}

TEST(TileSet, RendersTheViewsTilesAndBlitsThemInPlace) {
    TileSet set;
    set.Layout(100, {100, 50}, {0, 0, 199, 49}, {0, 0, 199, 49});
    const RenderContext context{.previousView = {0, 0, 199, 49}, .currentView = {0, 0, 199, 49}};
    ASSERT_EQ(set.RenderTiles(context, ViewState{}, &DrawColumns, nullptr, 0xFFFFFF), 1);
    EXPECT_TRUE(set.CoversArea({0, 0, 199, 49}));
    DibPtr screen = CreateDib(240, 60, 16);
    FillDib(screen.get(), 0x00FF00, 255);
    set.BlitTo(*screen, {20, 5, 219, 54}, {0, 0, 239, 59}, 0xFFFFFF);
    EXPECT_EQ(DibRow16(*screen, 10)[25], ColorToRgb565(0x0000FF));
    EXPECT_EQ(DibRow16(*screen, 10)[150], ColorToRgb565(0xFF0000));
    EXPECT_EQ(DibRow16(*screen, 10)[5], ColorToRgb565(0x00FF00));  // outside the page
    EXPECT_EQ(DibRow16(*screen, 58)[25], ColorToRgb565(0x00FF00));
}

// A page of some 660,000 screens: the grid is counted, not made, and drawing the view at its far
// corner makes the four tiles that meet it.
TEST(TileSet, APageOfManyThousandTilesKeepsOnlyTheTilesItDraws) {
    TileSet set;
    const Rect page{0, 0, 582929, 437197};
    set.Layout(250, {480, 800}, page, {0, 0, 1439, 2399});
    EXPECT_EQ(set.columns(), 1215);
    EXPECT_EQ(set.rows(), 547);
    EXPECT_EQ(set.madeTileCount(), 0u);
    EXPECT_EQ(set.TileRect(1214, 546), (Rect{582720, 436800, 582929, 437197}));
    EXPECT_TRUE(RectIsEmpty(set.TileRect(1215, 0)));
    const Rect view{582450, 436398, 582929, 437197};
    EXPECT_EQ(set.CoveringRect(view), (TileRange{1213, 545, 1214, 546}));
    ASSERT_EQ(set.RenderTiles({.previousView = view, .currentView = view}, ViewState{}, &DrawColumns, nullptr,
                              0xFFFFFF),
              1);
    EXPECT_EQ(set.madeTileCount(), 4u);
    EXPECT_TRUE(set.CoversArea(view));
    EXPECT_FALSE(set.CoversArea(page));
    EXPECT_EQ(set.GetMemoryUse(true), 2u * (480 * 800 + 210 * 800 + 480 * 398 + 210 * 398));
    set.ReleaseTilesOutside({582720, 0, 582929, 437197});
    EXPECT_EQ(set.madeTileCount(), 2u) << "only the last column's tiles stay";
}

// A scroll needs room for eight screens of the view it leaves: short of it, the tiles it does not
// show and has not finished go, and when that is not enough the render stops before drawing.
TEST(TileSet, AScrollRenderUnderAHeapTooSmallForItDrawsNothing) {
    const Rect page{0, 0, 199, 99}, before{0, 0, 99, 99}, after{100, 0, 199, 99};
    const size_t renderBytes = 8u * 2u * 100u * 100u;
    TileSet set;
    set.Layout(100, {100, 100}, page, page);
    ASSERT_TRUE(set.MakeTileAt(0, 0)->CreateBitmap(0xFFFFFF)) << "a preview left of the new view";
    RenderContext scroll;
    ComputeScrollExposedRects(scroll, before, after, {100, 0});
    {
        const test::HeapBallast ballast(renderBytes / 2);
        ASSERT_LT(GetTotalFree(), renderBytes);
        EXPECT_EQ(set.RenderTiles(scroll, ViewState{}, &DrawColumns, nullptr, 0xFFFFFF), 0);
        EXPECT_EQ(set.tileAt(1, 0), nullptr) << "nothing drawn";
        EXPECT_EQ(set.tileAt(0, 0), nullptr) << "the unfinished tile outside the view went";
        const RenderContext still{.previousView = after, .currentView = after};
        EXPECT_EQ(set.RenderTiles(still, ViewState{}, &DrawColumns, nullptr, 0xFFFFFF), 1)
            << "a render that does not move the view draws what it can";
    }
    set.Layout(100, {100, 100}, page, page);
    EXPECT_EQ(set.RenderTiles(scroll, ViewState{}, &DrawColumns, nullptr, 0xFFFFFF), 1);
    EXPECT_TRUE(set.CoversArea(after));
}

TEST(TileSet, AZoomChangeStretchesTheOldTilesUntilTheNewOnesAreDrawn) {
    TileSet set;
    const Rect page{0, 0, 199, 49};
    set.Layout(100, {100, 50}, page, page);
    const RenderContext context{.previousView = page, .currentView = page};
    ASSERT_EQ(set.RenderTiles(context, ViewState{}, &DrawColumns, nullptr, 0xFFFFFF), 1);
    // Twice the zoom: the old left half now covers the first 200 pixels, as a preview only.
    set.Update(200, {100, 50}, {0, 0, 399, 99}, {0, 0, 399, 99}, nullptr, 0xFFFFFF);
    ASSERT_EQ(set.columns() * set.rows(), 8);
    EXPECT_FALSE(set.CoversArea({0, 0, 399, 99}));
    ASSERT_NE(set.tileAt(1, 1)->bitmap(), nullptr);
    // Resampling may blend a shade in; the colour is what counts.
    const auto red = [](uint16_t p) { return (p >> 11) > 28 && (p & 31) < 4; };
    const auto blue = [](uint16_t p) { return (p & 31) > 28 && (p >> 11) < 4; };
    EXPECT_TRUE(red(DibRow16(*set.tileAt(1, 1)->bitmap(), 10)[50]));
    EXPECT_TRUE(blue(DibRow16(*set.tileAt(2, 0)->bitmap(), 10)[50]));
    // Nothing changed: the tiles stay as they are.
    set.tileAt(0, 0)->setValid(true);
    set.Update(200, {100, 50}, {0, 0, 399, 99}, {0, 0, 399, 99}, nullptr, 0xFFFFFF);
    EXPECT_TRUE(set.tileAt(0, 0)->valid());
    // Another tile size at the same zoom copies 1:1, and a copy that fills a tile is finished.
    ASSERT_EQ(set.RenderTiles({.previousView = {0, 0, 399, 99}, .currentView = {0, 0, 399, 99}}, ViewState{},
                              &DrawColumns, nullptr, 0xFFFFFF),
              1);
    set.Update(200, {50, 50}, {0, 0, 399, 99}, {0, 0, 399, 99}, nullptr, 0xFFFFFF);
    EXPECT_TRUE(set.CoversArea({0, 0, 399, 99}));
}

// A scroll exposes the rows and the columns of the new view that the old one did not show; a move
// as large as the view exposes all of it.
TEST(TileSet, AScrollExposesTheStripsThatCameIntoView) {
    const Rect before{0, 0, 479, 799};
    const struct {
        Point delta;
        Rect horizontal, vertical;
    } cases[] = {
        {{0, 10}, {0, 790, 479, 799}, kEmptyRect},  // one strip 10 pixels high at the bottom
        {{0, -10}, {0, 0, 479, 9}, kEmptyRect},     // at the top
        {{-5, 0}, kEmptyRect, {0, 0, 4, 799}},      // five columns at the left
        {{7, 20}, {0, 780, 479, 799}, {473, 0, 479, 799}},
        {{0, 800}, {0, 0, 479, 799}, kEmptyRect},  // the whole view
        {{-480, 3}, {0, 0, 479, 799}, kEmptyRect},
        {{0, 0}, kEmptyRect, kEmptyRect},
    };
    for (const auto& c : cases) {
        Rect after = before;
        RectOffset(after, c.delta.x, c.delta.y);
        // The strips stand in the coordinates of the view they came into.
        Rect horizontal = c.horizontal, vertical = c.vertical;
        if (!RectIsEmpty(horizontal)) RectOffset(horizontal, c.delta.x, c.delta.y);
        if (!RectIsEmpty(vertical)) RectOffset(vertical, c.delta.x, c.delta.y);
        RenderContext context;
        ComputeScrollExposedRects(context, before, after, c.delta);
        EXPECT_EQ(context.previousView, before);
        EXPECT_EQ(context.currentView, after);
        EXPECT_EQ(context.horizontalStrip, horizontal) << c.delta.x << ", " << c.delta.y;
        EXPECT_EQ(context.verticalStrip, vertical) << c.delta.x << ", " << c.delta.y;
    }
}

std::vector<int32_t> gDrawnAt;  // the drawing origins' rows, in the order the tiles were drawn
void RecordRow(const ViewState& view, Dib&, void*) {
    gDrawnAt.push_back(view.originY);
}

// After a scroll the tiles that are ready are not drawn again, and of the others the tiles under
// the strip that came into view are drawn first.
TEST(TileSet, AfterAScrollTheTilesThatCameIntoViewAreDrawnFirst) {
    TileSet set;
    const Rect page{0, 0, 99, 399};
    set.Layout(100, {100, 100}, page, page);
    const Rect view{0, 100, 99, 199};
    ASSERT_EQ(set.RenderTiles({.previousView = view, .currentView = view}, ViewState{}, &RecordRow, nullptr,
                              0xFFFFFF),
              1);
    EXPECT_EQ(set.renderedView(), view);
    set.tileAt(0, 1)->setValid(false);  // a tile gone stale, as a redraw of the page leaves it
    gDrawnAt.clear();
    RenderContext context;
    const Rect moved{0, 150, 99, 249};
    ComputeScrollExposedRects(context, view, moved, {0, 50});
    ASSERT_EQ(set.RenderTiles(context, ViewState{}, &RecordRow, nullptr, 0xFFFFFF), 1);
    EXPECT_EQ(gDrawnAt, (std::vector<int32_t>{200, 100})) << "the tile that came in, then the stale one";
    EXPECT_EQ(set.renderedView(), moved);
}

// While the view moves, the tiles are drawn from the side it moves towards: scrolling down, the
// lowest row first, since that is where the page comes into view; scrolling up, the highest.
TEST(TileSet, AMovingViewIsDrawnFromTheSideItMovesTowards) {
    const struct {
        uint8_t direction;  // the document's scroll-direction bits
        std::vector<int32_t> rows;
    } cases[] = {{2, {200, 100}}, {0, {100, 200}}, {1, {100, 200}}};
    for (const auto& c : cases) {
        TileSet set;
        const Rect page{0, 0, 99, 399};
        set.Layout(100, {100, 100}, page, page);
        RenderContext context;
        context.scrollDirection = c.direction;
        ComputeScrollExposedRects(context, {0, 0, 99, 99}, {0, 150, 99, 249}, {0, 150});
        gDrawnAt.clear();
        ASSERT_EQ(set.RenderTiles(context, ViewState{}, &RecordRow, nullptr, 0xFFFFFF), 1);
        EXPECT_EQ(gDrawnAt, c.rows) << int(c.direction);
    }
}

// A page whose every pixel tells where on the page it lies, in tiles of 70 x 50 (the last
// column and row cut short), all ready.
void PatternPage(TileSet& set, int32_t width, int32_t height) {
    set.Layout(100, {70, 50}, {0, 0, width - 1, height - 1}, {0, 0, width - 1, height - 1});
    for (int32_t row = 0; row < set.rows(); ++row)
        for (int32_t column = 0; column < set.columns(); ++column) {
            TileBuffer& tile = *set.MakeTileAt(column, row);
            Dib& dib = *tile.CreateBitmap(0);
            for (int32_t y = 0; y < tile.height(); ++y)
                for (int32_t x = 0; x < tile.width(); ++x)
                    DibRow16(dib, y)[x] =
                        static_cast<uint16_t>((tile.rect().left + x) * 131 + (tile.rect().top + y) * 7);
            tile.setValid(true);
        }
}

std::vector<uint16_t> Pixels(const Dib& dib) {
    std::vector<uint16_t> pixels;
    for (int32_t y = 0; y < dib.height(); ++y)
        pixels.insert(pixels.end(), DibRow16(dib, y), DibRow16(dib, y) + dib.width());
    return pixels;
}

// Tiles turned once and blitted into a turned screen give the picture of the upright blit turned
// as a whole, wherever the page stands against the view's edges, and a tile turned round comes
// back as it was.
TEST(TileSet, TurnedTilesBlitIntoATurnedScreenAsTheUprightScreenTurned) {
    constexpr int32_t kViewWidth = 160, kViewHeight = 120;
    const Rect places[] = {{10, 5, 209, 134}, {-35, -20, 164, 109}, {30, 40, 229, 169}, {20, 10, 99, 79}};
    DibPtr work = CreateDib(kViewWidth, kViewHeight, 16);
    ASSERT_TRUE(work);
    for (const int32_t angle : {90, 180, 270}) {
        for (const Rect& page : places) {
            TileSet set;
            PatternPage(set, RectWidth(page), RectHeight(page));
            const std::vector<uint16_t> before = Pixels(*set.madeTile(0)->bitmap());
            DibPtr upright = CreateDib(kViewWidth, kViewHeight, 16);
            ASSERT_TRUE(upright);
            FillDib(upright.get(), 0x00FF00, 255);
            set.BlitTo(*upright, page, {0, 0, kViewWidth - 1, kViewHeight - 1}, 0x0000FF);
            DibPtr expected = RotateDib(*upright, angle);
            ASSERT_TRUE(expected);

            ASSERT_TRUE(
                set.RotateTiles({0, 0, set.pageWidth() - 1, set.pageHeight() - 1}, angle, work.get()));
            EXPECT_EQ(set.madeTile(0)->rotation(), angle);
            DibPtr turned = CreateDib(expected->width(), expected->height(), 16);
            ASSERT_TRUE(turned);
            FillDib(turned.get(), 0x00FF00, 255);
            set.BlitTo(*turned, page, {0, 0, kViewWidth - 1, kViewHeight - 1}, 0x0000FF, angle);
            EXPECT_EQ(Pixels(*turned), Pixels(*expected)) << angle << " at " << page.left << "," << page.top;

            // Upright readers of a tile still turned are given it upright.
            FillDib(upright.get(), 0x00FF00, 255);
            set.BlitTo(*upright, page, {0, 0, kViewWidth - 1, kViewHeight - 1}, 0x0000FF);
            EXPECT_EQ(Pixels(*upright), Pixels(*RotateDib(*expected, 360 - angle))) << angle;

            ASSERT_TRUE(set.RotateTiles({0, 0, set.pageWidth() - 1, set.pageHeight() - 1}, 0, nullptr));
            EXPECT_EQ(set.madeTile(0)->rotation(), 0);
            EXPECT_EQ(Pixels(*set.madeTile(0)->bitmap()), before) << "turned and back, through a copy";
        }
    }
    TileBuffer empty({0, 0, 9, 9});
    EXPECT_TRUE(empty.SetRotation(90, work.get()));
    EXPECT_EQ(empty.rotation(), 0) << "a tile without a bitmap records no turn";
}

// A kept bitmap drawn over again is drawn upright, and a transfer reads a turned tile upright.
TEST(TileSet, ATurnedTileIsUprightForARenderAndATransfer) {
    DibPtr work = CreateDib(200, 200, 16);
    ASSERT_TRUE(work);
    TileSet set;
    PatternPage(set, 70, 50);
    TileBuffer& tile = *set.madeTile(0);
    const std::vector<uint16_t> upright = Pixels(*tile.bitmap());
    ASSERT_TRUE(tile.SetRotation(90, work.get()));
    ASSERT_EQ(tile.bitmap()->width(), 50);

    TileSet larger;
    larger.TakeTiles(set);
    larger.Update(100, {100, 100}, {0, 0, 69, 49}, {0, 0, 69, 49}, nullptr, 0);  // the tile size changed
    ASSERT_EQ(larger.madeTileCount(), 1u);
    EXPECT_EQ(larger.madeTile(0)->rotation(), 0);
    EXPECT_TRUE(larger.madeTile(0)->valid()) << "a 1:1 copy of a finished tile";
    EXPECT_EQ(Pixels(*larger.madeTile(0)->bitmap()), upright);

    ASSERT_TRUE(larger.madeTile(0)->SetRotation(270, work.get()));
    larger.InvalidateAll();
    const RenderContext context{.previousView = {0, 0, 69, 49}, .currentView = {0, 0, 69, 49}};
    ASSERT_EQ(larger.RenderTiles(
                  context, ViewState{},
                  [](const ViewState&, Dib& target, void*) {
                      EXPECT_EQ(target.width(), 70);
                      EXPECT_EQ(target.height(), 50);
                  },
                  nullptr, 0xFFFFFF),
              1);
    EXPECT_EQ(larger.madeTile(0)->rotation(), 0);
}

}  // namespace
}  // namespace kx
