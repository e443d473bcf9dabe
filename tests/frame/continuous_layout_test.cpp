// The continuous layout's placement, on pages whose sizes the page table knows: the margins at
// the fit zoom, pages of different widths on one centre line, the last page at the view's
// bottom, the current page by the share of it that shows, and the documents it refuses.
#include <gtest/gtest.h>

#include <memory>

#include "base/engine_state.h"
#include "base/units.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_geometry.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/tile_set.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/page_overview.h"
#include "frame/requests/gestures.h"
#include "frame/requests/view_navigation.h"
#include "frame/view/page_view.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"
#include "kxengine/events.h"
#include "pageobj/model/page_records.h"
#include "support/qdx_builder.h"

namespace kx {
namespace {

constexpr int32_t kWide = 4800, kNarrow = 2400, kHigh = 6400;  // twips; ten a pixel at 100 percent

class ContinuousLayoutTest : public ::testing::Test {
  protected:
    // Pages of the given widths, all kHigh high.
    void Open(std::initializer_list<int32_t> widths) {
        ResetFrameContext();
        SetScreenSize(480, 800);
        doc_.reset();
        builder_ = std::make_unique<test::QdxBuilder>();
        for (int32_t width : widths)
            builder_->AddPage(width, kHigh);
        doc_ = std::make_unique<ViewerDocument>();
        doc_->dpiX = doc_->dpiY = 144;
        doc_->content = &builder_->Document();
        doc_->currentPageObject = builder_->Document().GetFirstPage();
        doc_->currentPage = 1;
        const auto count = static_cast<int32_t>(widths.size());
        ASSERT_TRUE(doc_->resizePageTable(count));
        int32_t i = 0;
        for (int32_t width : widths) {
            doc_->pageTable[i].pageWidth = width;
            doc_->pageTable[i++].pageHeight = kHigh;
        }
        GetFrameContext().pageCount = count;
        GetFrameContext().sourceKind = 0;
        doc_->layout = ViewLayout();
    }
    PageView View() { return PageView(*doc_); }
    const Rect& RectOf(int32_t page) {
        const PageViewEntry* entry = View().FindViewEntryForPage(page);
        EXPECT_NE(entry, nullptr) << page;
        static const Rect none{};
        return entry ? entry->rect : none;
    }

    std::unique_ptr<test::QdxBuilder> builder_;
    std::unique_ptr<ViewerDocument> doc_;  // borrows the builder's document
};

TEST_F(ContinuousLayoutTest, AtTheFitZoomTheEndsKeepHalfAGapFromTheView) {
    Open({kWide, kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    doc_->zoom = GetZoomRange(*doc_).min;
    ASSERT_EQ(doc_->zoom, 98);  // (480 - 2 x 4) / 480
    const int32_t gap = View().GapAtZoom(doc_->zoom), half = View().HalfGapAt(doc_->zoom);
    EXPECT_EQ(gap, 12);
    EXPECT_EQ(half, 6);
    View().GoToPageSimple(1, 1);
    EXPECT_EQ(RectOf(1).top, half);
    EXPECT_EQ(RectOf(2).top, RectOf(1).bottom + 1 + gap);
    View().GoToPageSimple(3, 1);
    EXPECT_EQ(RectOf(3).bottom, 799 - half);
    EXPECT_EQ(RectOf(2).bottom + 1 + gap, RectOf(3).top);
    EXPECT_EQ(View().FindViewEntryForPage(1), nullptr) << "a page out of the view has no entry";
    // Above the fit zoom nothing is kept free at the ends.
    doc_->zoom = 150;
    EXPECT_EQ(View().HalfGapAt(doc_->zoom), 0);
    View().GoToPageSimple(3, 3);
    EXPECT_EQ(RectOf(3).bottom, 799);
}

// The fit zoom shows the largest page whole: on a landscape screen its height decides, and the
// slide show keeps its inset free; a smaller zoom is raised to it.
TEST_F(ContinuousLayoutTest, TheFitZoomShowsTheLargestPageWhole) {
    Open({kWide, kWide, kWide});  // 480 x 640 pixels at 100 percent
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    const struct {
        int32_t width, height;
        bool slideShow;
        int32_t fit;
    } cases[] = {
        {480, 800, false, 98},  // (480 - 2 x 4) / 480 across
        {800, 480, false, 73},  // (480 - 2 x 4) / 640 down
        {800, 480, true, 70},   // (480 - 2 x 4 - 23) / 640
    };
    for (const auto& c : cases) {
        SetScreenSize(c.width, c.height);
        doc_->viewFlags = c.slideShow ? uint16_t(ViewFlag::SlideShow) : 0;
        EXPECT_EQ(View().ComputeFitZoom(), c.fit) << c.width << "x" << c.height << " " << c.slideShow;
        doc_->viewFlags = 0;
        EXPECT_EQ(GetZoomRange(*doc_).min, c.slideShow ? 73 : c.fit);
    }
    doc_->zoom = 73;
    ASSERT_EQ(ZoomTo(*doc_, ZoomHow::Value, ZoomFit::None, 50), 1);
    EXPECT_EQ(doc_->zoom, 73);
    View().GoToPageSimple(1, 1);
    EXPECT_LE(RectHeight(RectOf(1)), 480) << "the whole page is in the view";
}

// The host's rectangle is on its own screen: the view is that screen turned back. Page 1 does not
// stay below the view's top when the rectangle's centre was pulled to the view's centre.
TEST_F(ContinuousLayoutTest, ZoomingToARectangleTurnsItBackAndKeepsTheEnds) {
    Open({kWide, kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    doc_->zoom = GetZoomRange(*doc_).min;
    View().GoToPageSimple(1, 1);
    ASSERT_EQ(RotateViewTo(*doc_, 90), 90);  // the view is 800 x 480
    const int32_t fit = GetZoomRange(*doc_).min;
    ASSERT_EQ(doc_->zoom, fit);
    // The host's top-left 240 x 400 is the view's 400 x 240 at its bottom left: twice the zoom.
    ASSERT_EQ(ZoomToRect(*doc_, {0, 0, 239, 399}), 1);
    EXPECT_EQ(doc_->zoom, 2 * fit);

    Open({kWide, kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    doc_->zoom = kMaxZoom;
    View().GoToPageSimple(1, 1);
    ASSERT_EQ(RectOf(1).top, 0);
    // At the largest zoom a corner keeps the zoom, and its centre would pull page 1 down.
    ZoomToRect(*doc_, {0, 0, 100, 100});
    EXPECT_EQ(doc_->zoom, kMaxZoom);
    EXPECT_EQ(RectOf(1).top, 0);
}

// The continuous layout reports the moves its own clamp allows: down from the top of the first
// page, up from the foot of the last, and never sideways for pages narrower than the view.
TEST_F(ContinuousLayoutTest, ScrollPossibilitiesFollowTheLayoutsClamp) {
    Open({kWide, kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    doc_->zoom = GetZoomRange(*doc_).min;
    View().GoToPageSimple(1, 1);
    EXPECT_EQ(GetScrollPossibilities(*doc_), uint32_t(kCanScrollDown));
    const Point toEnd = View().GetScrollFlags({0, 1000000});
    ASSERT_GT(toEnd.y, 0);
    View().ScrollBy(toEnd.x, toEnd.y);
    EXPECT_EQ(GetScrollPossibilities(*doc_), uint32_t(kCanScrollUp));
    doc_->rotation = 90;  // the same moves, turned with the screen
    EXPECT_EQ(GetScrollPossibilities(*doc_), RotateScrollBits(kCanScrollUp, 90));
}

// The picture the single-page view drew into is let go when the view turns continuous.
TEST_F(ContinuousLayoutTest, SwitchingToContinuousFreesTheSinglePagePicture) {
    Open({kWide, kWide});
    doc_->rotation = 90;  // the block holds no picture of the turned size: the view makes its own
    ASSERT_NE(GetScreenDib(*doc_), nullptr);
    ASSERT_NE(doc_->ownScreenDib, nullptr);
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    EXPECT_EQ(doc_->ownScreenDib, nullptr);
}

TEST_F(ContinuousLayoutTest, PagesOfDifferentWidthsShareOneCentreLine) {
    Open({kWide, kNarrow, kNarrow, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    doc_->zoom = 50;
    View().GoToPageSimple(1, 1);
    const Rect wide = RectOf(1), narrow = RectOf(2);
    EXPECT_EQ(RectWidth(wide), 240);
    EXPECT_EQ(RectWidth(narrow), 120);
    EXPECT_EQ(wide.left + RectWidth(wide) / 2, narrow.left + RectWidth(narrow) / 2);
    EXPECT_EQ(RectOf(3).left, narrow.left);
    EXPECT_EQ(RectOf(3).right, narrow.right);
}

TEST_F(ContinuousLayoutTest, TheCurrentPageShowsTheLargestShareATieKeepsTheEarlierUnlessLast) {
    const struct {
        int32_t pages;
        int32_t current;
    } cases[] = {{3, 1}, {2, 2}};
    for (const auto& c : cases) {
        if (c.pages == 3)
            Open({kWide, kWide, kWide});
        else
            Open({kWide, kWide});
        ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
        doc_->zoom = 125;  // 800 pixels high: half of each page shows
        View().ClearEntries();
        View().InsertSorted(std::make_unique<PageViewEntry>(1, 125, Rect{0, -400, 599, 399}));
        View().InsertSorted(std::make_unique<PageViewEntry>(2, 125, Rect{0, 400, 599, 1199}));
        doc_->currentPage = 3;
        EXPECT_TRUE(View().ChooseCurrentPage());
        EXPECT_EQ(doc_->currentPage, c.current) << c.pages << " pages";
    }
}

// A new current page brings the overview with it once the view has chosen it: built from that page's cached
// picture while the overview is on, dropped while it is off.
TEST_F(ContinuousLayoutTest, TheOverviewFollowsTheCurrentPage) {
    GetEngineState().thumbnailsEnabled = true;
    for (const bool on : {true, false}) {
        Open({kWide, kWide});
        ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
        DibPtr picture = CreateDib(480, 640, 16);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(StorePageImage(*doc_, 2, picture.get()));
        if (on) doc_->viewFlags |= static_cast<uint16_t>(ViewFlag::PageOverview);
        doc_->overview.image = CreateDib(10, 10, 16);  // page 1's
        doc_->zoom = 125;
        View().ClearEntries();
        View().InsertSorted(std::make_unique<PageViewEntry>(1, 125, Rect{0, -700, 599, 99}));
        View().InsertSorted(std::make_unique<PageViewEntry>(2, 125, Rect{0, 100, 599, 899}));
        ASSERT_TRUE(View().ChooseCurrentPage());
        ASSERT_EQ(doc_->currentPage, 2);
        FollowCurrentPage(*doc_);
        EXPECT_EQ(doc_->overview.source != nullptr, on);
        EXPECT_EQ(doc_->overview.page, on ? 2 : 0);
        ASSERT_EQ(doc_->overview.image != nullptr, on);
        if (on) {
            EXPECT_NE(doc_->overview.image->width(), 10) << "built again for page 2";
        }
    }
    GetEngineState().thumbnailsEnabled = false;
}

// A drag that makes another page current brings the overview along with it.
TEST_F(ContinuousLayoutTest, ADragOntoTheNextPageBringsTheOverviewWithIt) {
    GetEngineState().thumbnailsEnabled = true;
    Open({kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    DibPtr picture = CreateDib(480, 640, 16);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(StorePageImage(*doc_, 2, picture.get()));
    doc_->viewFlags |= static_cast<uint16_t>(ViewFlag::PageOverview);
    ASSERT_EQ(DragViewBy(*doc_, 0, -1'000'000), 1);
    ASSERT_EQ(doc_->currentPage, 2);
    EXPECT_TRUE(doc_->overview.source);
    EXPECT_EQ(doc_->overview.page, 2);
    EXPECT_FALSE(doc_->overview.behindPage);
    GetEngineState().thumbnailsEnabled = false;
}

TEST_F(ContinuousLayoutTest, SomeDocumentsStayOnOnePage) {
    Open({kWide});
    EXPECT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::OnePageDocument);
    EXPECT_EQ(View().SwitchLayoutMode(LayoutMode::SinglePage), LayoutSwitch::AlreadyInMode);
    Open({kWide, kWide});
    doc_->mode = 1;
    EXPECT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::DocumentMode);
    doc_->mode = 0;
    GetFrameContext().sourceKind = 10;
    EXPECT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::NotAllowed);
    EXPECT_FALSE(View().continuous());
}

TEST_F(ContinuousLayoutTest, AResizedPageMovesTheNeighboursOnTheSideThatIsNotRead) {
    const struct {
        int32_t direction;
        int32_t top;  // of page 2
        Rect one, two, three;
    } cases[] = {
        // Page 2 starts in the view: it grows downwards and pushes page 3.
        {1, 100, {0, -510, 479, 89}, {0, 100, 479, 749}, {0, 760, 479, 1359}},
        // Page 2 starts above the view: it grows upwards and pulls page 1 up.
        {1, -100, {0, -760, 479, -161}, {0, -150, 479, 499}, {0, 510, 479, 1109}},
        // Any other direction only moves page 2's bottom.
        {0, 100, {0, -510, 479, 89}, {0, 100, 479, 749}, {0, 710, 479, 1309}},
    };
    for (const auto& c : cases) {
        Open({kWide, kWide, kWide});
        ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
        View().ClearEntries();
        // Pages 600 high with 10 pixels between them; page 2 grows by 50.
        const int32_t top = c.top;
        View().InsertSorted(std::make_unique<PageViewEntry>(1, 100, Rect{0, top - 610, 479, top - 11}));
        View().InsertSorted(std::make_unique<PageViewEntry>(2, 100, Rect{0, top, 479, top + 599}));
        View().InsertSorted(std::make_unique<PageViewEntry>(3, 100, Rect{0, top + 610, 479, top + 1209}));
        View().ResizeEntry(c.direction, View().viewRect(), {480, 650}, 2);
        EXPECT_EQ(RectOf(1), c.one) << c.direction << " " << c.top;
        EXPECT_EQ(RectOf(2), c.two) << c.direction << " " << c.top;
        EXPECT_EQ(RectOf(3), c.three) << c.direction << " " << c.top;
    }
    // Nothing left in the view: the first page comes to the view's top.
    Open({kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    View().ClearEntries();
    View().InsertSorted(std::make_unique<PageViewEntry>(1, 100, Rect{0, 900, 479, 1499}));
    View().ResizeEntry(0, View().viewRect(), {480, 500}, 1);
    EXPECT_EQ(RectOf(1), (Rect{0, 0, 479, 499}));
}

TEST_F(ContinuousLayoutTest, ASearchHitRebuildsTheLayoutAroundThePageWithItsTiles) {
    Open({kWide, kWide, kWide});
    doc_->zoom = 100;
    doc_->currentPage = 2;
    doc_->scrollOrigin = {0, 300};
    doc_->tiles.Layout(100, {480, 640}, {0, 0, 479, 639}, {0, 0, 479, 639});
    ASSERT_NE(doc_->tiles.MakeTileAt(0, 0), nullptr);
    ASSERT_EQ(doc_->tiles.madeTileCount(), 1u);
    View().StartContinuousAt(View().CurrentPageAtOrigin(), 100);
    EXPECT_TRUE(View().continuous());
    EXPECT_EQ(RectOf(2).top, -300);
    EXPECT_EQ(View().FindViewEntryForPage(2)->tiles.madeTileCount(), 1u)
        << "the single-page tiles go with the page";
    EXPECT_EQ(doc_->tiles.madeTileCount(), 0u);
    EXPECT_EQ(RectOf(3).top, RectOf(2).bottom + 1 + View().GapAtZoom(100));
}

// Tiles a page brings along that were laid out for another size of it at the same zoom are laid
// out anew for the page's own size before it is drawn, not drawn in the old grid.
TEST_F(ContinuousLayoutTest, TilesOfAnotherPageSizeAreLaidOutForThePageAtTheSameZoom) {
    Open({kWide});  // the one page the document holds as loaded
    doc_->zoom = 100;
    doc_->tiles.Layout(100, {400, 640}, {0, 0, 399, 639}, {0, 0, 399, 639});
    TileBuffer* old = doc_->tiles.MakeTileAt(0, 0);
    ASSERT_NE(old->CreateBitmap(0), nullptr);
    old->setValid(true);
    View().StartContinuousAt(View().CurrentPageAtOrigin(), 100);
    ASSERT_EQ(View().FindViewEntryForPage(1)->tiles.pageWidth(), 400);
    ASSERT_TRUE(View().PrepareVisibleEntries());
    const PageViewEntry& page = *View().FindViewEntryForPage(1);
    EXPECT_EQ(page.tiles.pageWidth(), 480);
    EXPECT_EQ(page.tiles.pageHeight(), 640);
    Rect shown;
    ASSERT_TRUE(RectIntersect(shown, page.rect, View().viewRect()));
    RectOffset(shown, -page.rect.left, -page.rect.top);
    EXPECT_TRUE(page.tiles.CoversArea(shown));
}

// A page larger than the view holds only the tiles around the view: one drawn earlier far from
// it goes with its bitmap on the next draw, even when the view itself needs no drawing.
TEST_F(ContinuousLayoutTest, ATallPageKeepsOnlyTheTilesAroundTheView) {
    Open({kWide});
    doc_->zoom = 200;
    View().StartContinuousAt(View().CurrentPageAtOrigin(), 200);
    PageViewEntry& page = *View().FindViewEntryForPage(1);
    const int32_t width = RectWidth(page.rect), height = RectHeight(page.rect);
    Rect shown;
    ASSERT_TRUE(RectIntersect(shown, page.rect, View().viewRect()));
    RectOffset(shown, -page.rect.left, -page.rect.top);
    page.tiles.Layout(200, {RectWidth(View().viewRect()), RectHeight(View().viewRect())},
                      {0, 0, width - 1, height - 1}, shown);
    // The view's tiles are drawn already, and so is one in the far corner of the page.
    const TileRange inView = page.tiles.CoveringRect(shown);
    const TileRange corner = page.tiles.CoveringRect({width - 1, height - 1, width - 1, height - 1});
    ASSERT_GT(corner.lastRow, inView.lastRow);
    for (int32_t row = inView.firstRow; row <= corner.lastRow; ++row) {
        for (int32_t column = inView.firstColumn; column <= corner.lastColumn; ++column) {
            const bool far = column == corner.lastColumn && row == corner.lastRow;
            if (!far && (row > inView.lastRow || column > inView.lastColumn)) continue;
            TileBuffer* tile = page.tiles.MakeTileAt(column, row);
            ASSERT_NE(tile->CreateBitmap(0), nullptr);
            tile->setValid(true);
        }
    }

    ASSERT_TRUE(View().PrepareVisibleEntries());
    EXPECT_EQ(page.tiles.tileAt(corner.lastColumn, corner.lastRow), nullptr);
    EXPECT_TRUE(page.tiles.CoversArea(shown)) << "the tiles in view stay";
}

TEST_F(ContinuousLayoutTest, TheReflowViewTakesUpTheKeptReadingPosition) {
    const struct {
        bool reflow;
        float fraction;
        int32_t top;  // of the current page afterwards
    } cases[] = {{true, 0.25f, -160}, {true, -1.0f, 40}, {false, 0.25f, 40}};
    for (const auto& c : cases) {
        Open({kWide, kWide, kWide});
        ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
        doc_->zoom = 100;
        View().ClearEntries();
        View().InsertSorted(std::make_unique<PageViewEntry>(2, 100, Rect{0, 40, 479, 679}));
        doc_->currentPage = 2;
        if (c.reflow) doc_->viewFlags |= static_cast<uint16_t>(ViewFlag::Reflow);
        doc_->scrollFraction = c.fraction;
        View().RestoreReflowPosition();
        EXPECT_EQ(RectOf(2).top, c.top) << c.reflow << " " << c.fraction;
    }
}

TEST_F(ContinuousLayoutTest, APageNotDrawnYetShowsItsCachedPictureOfTheRightSize) {
    GetEngineState().thumbnailsEnabled = true;
    const struct {
        int32_t widthDelta;  // the cached picture against the page's size at the fit zoom
        bool thumbnail;      // the host asked for thumbnails of the picture's size
        bool taken, kept;
    } cases[] = {{0, false, true, true}, {-20, false, false, false}, {-20, true, false, true}};
    for (const auto& c : cases) {
        Open({kWide, kWide, kWide});
        ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
        doc_->zoom = GetZoomRange(*doc_).min;
        View().GoToPageSimple(1, 1);
        const Rect& two = RectOf(2);
        DibPtr picture = CreateDib(RectWidth(two) + c.widthDelta, RectHeight(two), 16);
        ASSERT_TRUE(picture);
        FillDib(picture.get(), 0x0000FF, 255);
        ASSERT_TRUE(StorePageImage(*doc_, 2, picture.get()));
        if (c.thumbnail) {
            doc_->thumbnailWidth = picture->width();
            doc_->thumbnailHeight = picture->height();
        }
        View().CheckCachedBitmaps(3);
        const TileSet& tiles = View().FindViewEntryForPage(2)->tiles;
        ASSERT_EQ(tiles.madeTileCount(), c.taken ? 1u : 0u) << c.widthDelta;
        int32_t width = 0, height = 0;
        EXPECT_EQ(GetCachedPageImageSize(*doc_, 2, width, height), c.kept)
            << "a picture of another size than the fit zoom's is dropped, unless it is a thumbnail";
        if (!c.taken) continue;
        EXPECT_TRUE(tiles.madeTile(0)->ready());
        EXPECT_EQ(DibRow16(*tiles.madeTile(0)->bitmap(), 0)[0], ResolveRgb565(0x0000FF));
    }
    GetEngineState().thumbnailsEnabled = false;
}

// A document whose layout ended short of the pages the view shows brings the view back to its
// last page, which becomes the current one. Giving the pages up draws every tile anew, and the
// page held with a search's marks is no longer taken as it stands.
TEST_F(ContinuousLayoutTest, ADocumentThatEndsShortOfTheViewBringsItBackToItsLastPage) {
    Open({kWide, kWide, kWide, kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    doc_->zoom = GetZoomRange(*doc_).min;
    View().GoToPageSimple(5, 1);
    doc_->currentPage = 5;
    EXPECT_FALSE(View().ReleaseEntries(false)) << "the view stands inside the document";
    GetFrameContext().pageCount = 3;
    EXPECT_TRUE(View().ReleaseEntries(false));
    EXPECT_EQ(doc_->currentPage, 3);
    EXPECT_EQ(GetFrameContext().currentPage, 3);
    EXPECT_EQ(View().FindViewEntryForPage(4), nullptr);
    EXPECT_EQ(View().FindViewEntryForPage(5), nullptr);
    EXPECT_EQ(RectOf(3).bottom, 799 - View().HalfGapAt(doc_->zoom))
        << "the last page ends at the view's bottom";
    EXPECT_TRUE(doc_->overview.behindPage) << "the overview follows the new current page";

    PageViewEntry& entry = *View().FindViewEntryForPage(3);
    DibPtr picture = CreateDib(RectWidth(entry.rect), RectHeight(entry.rect), 16);
    ASSERT_TRUE(picture);
    TileSet drawn(std::move(picture), doc_->zoom, true);
    entry.tiles.TakeTiles(drawn);
    ASSERT_TRUE(entry.tiles.madeTile(0)->ready());
    doc_->layout.markedPage = 3;
    EXPECT_TRUE(View().ReleaseEntries(true)) << "the worker draws the pages given up";
    EXPECT_FALSE(View().FindViewEntryForPage(3)->tiles.madeTile(0)->ready());
    EXPECT_EQ(doc_->layout.markedPage, 0);
    EXPECT_EQ(doc_->currentPage, 3) << "the view did not move again";
}

TEST_F(ContinuousLayoutTest, ATurnThatChangesTheFitZoomDropsThePicturesOfTheOldFit) {
    GetEngineState().thumbnailsEnabled = true;
    Open({kWide, kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    const int32_t oldFit = GetZoomRange(*doc_).min;
    doc_->zoom = GetFrameContext().minZoom = oldFit;
    View().GoToPageSimple(1, 1);
    auto store = [&](int32_t page, int32_t zoom) {
        const PixelSize size = GetPageSizePixels(*doc_, zoom, page);
        DibPtr picture = CreateDib(size.width, size.height, 16);
        ASSERT_TRUE(picture);
        ASSERT_TRUE(StorePageImage(*doc_, page, picture.get()));
    };
    auto cached = [&](int32_t page) {
        int32_t width = 0, height = 0;
        return GetCachedPageImageSize(*doc_, page, width, height);
    };
    store(3, oldFit);

    View().OnZoomStep(90, true);
    const int32_t newFit = GetZoomRange(*doc_).min;
    ASSERT_NE(newFit, oldFit) << "the turned screen fits the page at another zoom";
    EXPECT_EQ(doc_->zoom, newFit) << "a view at its fit stays at the fit";
    EXPECT_EQ(GetFrameContext().minZoom, newFit);
    EXPECT_FALSE(cached(3)) << "a picture of the old fit is never shown again";

    // Turned back: the pictures of the first fit are the right ones again.
    store(2, newFit);
    store(3, oldFit);
    View().OnZoomStep(270, true);
    EXPECT_EQ(GetFrameContext().minZoom, oldFit);
    EXPECT_FALSE(cached(2));
    EXPECT_TRUE(cached(3));
    GetEngineState().thumbnailsEnabled = false;
}

// The host's screen event in continuous layout: the view takes the new screen turned by the
// step, the zoom is at least the new fit, and the page read keeps its top-left where it was.
TEST_F(ContinuousLayoutTest, AScreenChangeTurnsTheViewAndKeepsThePageReadInPlace) {
    Open({kWide, kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    const struct {
        int32_t width, height, step, zoom;
        int32_t rotation;  // afterwards
    } cases[] = {
        {800, 480, 90, 150, 90},  // a zoom above the new fit is kept
        {480, 800, 180, 50, 270},
        {480, 800, 90, 98, 0},  // 270 + 90 wraps
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        doc_->zoom = c.zoom;
        doc_->currentPage = 2;
        View().GoToPageSimple(2, 2);
        View().ScrollBy(0, 40);
        const Rect before = RectOf(2);
        ASSERT_EQ(View().ChangeScreen(c.width, c.height, c.step), 1);
        EXPECT_EQ(doc_->rotation, c.rotation);
        const PixelSize turned = GetRotatedScreenSize(*doc_);
        EXPECT_EQ(View().viewRect(), (Rect{0, 0, turned.width - 1, turned.height - 1}));
        const int32_t fit = GetZoomRange(*doc_).min;
        EXPECT_EQ(doc_->zoom, std::max(c.zoom, fit));
        EXPECT_EQ(GetFrameContext().minZoom, fit);
        EXPECT_EQ(RectOf(2).top, before.top) << "the page read stays where it was";
        // The frame's own follow-up to the screen event keeps it there too.
        View().OnScreenResize(doc_->zoom);
        EXPECT_EQ(RectOf(2).top, before.top) << "and stays after the resize";
    }
    // The reduced frame never turns.
    GetFrameContext().frameMode = 1;
    ASSERT_EQ(View().ChangeScreen(480, 800, 90), 1);
    EXPECT_EQ(doc_->rotation, 0);
}

TEST_F(ContinuousLayoutTest, ANewScreenDropsThePicturesOfTheOldFitFarFromTheView) {
    GetEngineState().thumbnailsEnabled = true;
    Open({kWide, kWide, kWide, kWide, kWide, kWide, kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    const int32_t oldFit = GetZoomRange(*doc_).min;
    doc_->zoom = oldFit;
    View().GoToPageSimple(1, 1);
    View().UpdateFitZoom();
    const PixelSize size = GetPageSizePixels(*doc_, oldFit, 8);
    DibPtr picture = CreateDib(size.width, size.height, 16);
    ASSERT_TRUE(picture);
    ASSERT_TRUE(StorePageImage(*doc_, 8, picture.get()));

    SetScreenSize(800, 480);
    doc_->zoom = GetZoomRange(*doc_).min;
    ASSERT_NE(doc_->zoom, oldFit);
    View().OnScreenResize(oldFit);
    EXPECT_EQ(View().viewRect().right, 799);
    EXPECT_NE(View().FindViewEntryForPage(1), nullptr) << "laid out again about the current page";
    EXPECT_EQ(View().FindViewEntryForPage(8), nullptr);
    int32_t width = 0, height = 0;
    EXPECT_FALSE(GetCachedPageImageSize(*doc_, 8, width, height));
    GetEngineState().thumbnailsEnabled = false;
}

TEST_F(ContinuousLayoutTest, AScrollRequestMovesTheViewByItsStepUpToThePagesEdge) {
    Open({kWide, kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    ASSERT_EQ(ZoomTo(*doc_, ZoomHow::Value, ZoomFit::None, 200), 1);  // pages 960 wide, view 480
    View().GoToPageSimple(1, 1);
    GetFrameContext().scrollStep = 40;
    auto key = [](ScrollKey code, uint16_t pageWise) {
        return ScrollRequest{
            .mode = ScrollMode::Key, .keyCode = uint16_t(code), .pageWise = pageWise, .dx = 0, .dy = 0};
    };
    const Rect start = RectOf(1);
    const int32_t roomRight = start.right - View().viewRect().right;
    ASSERT_GT(roomRight, 0);

    EXPECT_EQ(View().OnScroll(key(ScrollKey::Down, 0)), 1);
    EXPECT_EQ(RectOf(1).top, start.top - 40) << "a key step is the frame's scroll step";
    EXPECT_EQ(View().OnScroll(key(ScrollKey::Right, 2)), 1);
    EXPECT_EQ(RectOf(1).right, View().viewRect().right) << "a whole view sideways stops at the page's edge";
    EXPECT_EQ(View().OnScroll(key(ScrollKey::Right, 2)), 0);
    // The host's drag moves the content: dragging it down shows what lies above.
    const ScrollRequest drag{.mode = ScrollMode::Delta, .keyCode = 0, .pageWise = 0, .dx = 0, .dy = 25};
    EXPECT_EQ(View().OnScroll(drag), 1);
    EXPECT_EQ(RectOf(1).top, start.top - 15);
    // Turned a quarter, the host's "down" key moves the view along the page's width.
    doc_->rotation = 90;
    EXPECT_EQ(View().ScrollDeltaForRequest(key(ScrollKey::Down, 0)).y, 0);
}

TEST_F(ContinuousLayoutTest, WhileAPdfIsDraggedAPageNotDrawnYetShowsItsCachedPictureStretched) {
    GetEngineState().thumbnailsEnabled = true;
    const struct {
        uint8_t sourceKind;
        bool previewed;
    } cases[] = {{uint8_t(SourceKind::Pdf), true}, {uint8_t(SourceKind::Unknown), false}};
    for (const auto& c : cases) {
        Open({kWide, kWide, kWide});
        GetFrameContext().sourceKind = c.sourceKind;
        ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
        doc_->zoom = GetZoomRange(*doc_).min;
        View().GoToPageSimple(1, 1);
        // A picture of page 2 made at another zoom than the view's.
        const Rect& two = RectOf(2);
        DibPtr picture = CreateDib(RectWidth(two) / 2, RectHeight(two) / 2, 16);
        ASSERT_TRUE(picture);
        FillDib(picture.get(), 0x0000FF, 255);
        ASSERT_TRUE(StorePageImage(*doc_, 2, picture.get()));
        GetGestureState() = GestureState{};
        GetGestureState().type = int32_t(GestureType::Drag);
        RequestBuilder<GestureScrollRequest> step(RequestKind::GestureScroll, KX_EVENT_FLING, nullptr);
        step.body = {.mode = GestureScrollMode::Delta,
                     .keyCode = 0,
                     .pageWise = 0,
                     .dx = 0,
                     .dy = -40,
                     .phase = GesturePhase::Step};
        ASSERT_TRUE(GestureScrollStep(*doc_, step.header)) << int(c.sourceKind);

        const TileSet& tiles = View().FindViewEntryForPage(2)->tiles;
        ASSERT_EQ(tiles.madeTileCount(), c.previewed ? 1u : 0u) << int(c.sourceKind);
        if (!c.previewed) continue;
        EXPECT_FALSE(tiles.madeTile(0)->ready()) << "a stretched picture is a preview, drawn over later";
        EXPECT_EQ(DibRow16(*tiles.madeTile(0)->bitmap(), 0)[0], ResolveRgb565(0x0000FF));
    }
    GetGestureState() = GestureState{};
    GetEngineState().thumbnailsEnabled = false;
}

TEST_F(ContinuousLayoutTest, InTheReflowViewALineBelowEachPageMarksTheNext) {
    Open({kWide, kWide});
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
    ASSERT_TRUE(AllocScreenBitmap(*doc_, true, 480, 800));
    doc_->zoom = 100;
    doc_->viewFlags |= static_cast<uint16_t>(ViewFlag::Reflow);
    View().ClearEntries();
    View().InsertSorted(std::make_unique<PageViewEntry>(1, 100, Rect{0, 0, 479, 299}));
    View().InsertSorted(std::make_unique<PageViewEntry>(2, 100, Rect{0, 320, 479, 919}));
    const ViewScreen screen = View().ComposeScreenAtZoom(false);
    ASSERT_NE(screen.pixels, nullptr);
    const auto at = [&](int x, int y) {
        return reinterpret_cast<const uint16_t*>(screen.pixels)[y * 480 + x];
    };
    const int32_t line = 299 + View().GapAtZoom(100);
    EXPECT_EQ(at(240, line), ColorToRgb565(0xBEBEBE));
    EXPECT_NE(at(240, line - 1), ColorToRgb565(0xBEBEBE));
    EXPECT_NE(at(479, 150), ColorToRgb565(0x787878)) << "no shadow in the reflow view";
}

}  // namespace
}  // namespace kx
