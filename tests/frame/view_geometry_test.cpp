// The view's geometry on a document built in memory: fit zooms, zoom requests, the scroll
// origin and its limits, the scroll possibilities and the master page list, over tables of
// page sizes, zooms, rotations and screens.
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "base/engine_state.h"
#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/requests/reading_views.h"
#include "frame/view/page_view.h"
#include "frame/view/shown_page.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/page_model_builder.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/text_objects.h"

namespace kx {
namespace {

// At 144 dpi and 100 percent a pixel is ten twips.
constexpr int kDpi = 144;
constexpr int kTwipsPerPixel = 10;

class ViewGeometryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFrameContext();
        GetEngineState().openFlags = 0;
        SetScreen(480, 800);
        doc_ = std::make_unique<ViewerDocument>();
        doc_->dpiX = doc_->dpiY = kDpi;
        doc_->content = &builder_.Document();
        doc_->layout = ViewLayout();
        doc_->currentPage = 1;
        GetFrameContext().pageCount = 3;
        GetFrameContext().fitMargin = 10;
        SetPage(1000, 1400);
    }
    void TearDown() override { GetFrameContext().sourceKind = 0; }

    static void SetScreen(int width, int height) { SetScreenSize(width, height); }
    // The current page, sized in pixels at 100 percent.
    void SetPage(int width, int height) {
        page_.header.width = width * kTwipsPerPixel;
        page_.header.height = height * kTwipsPerPixel;
        doc_->currentPageObject = &page_;
    }

    PageModelBuilder builder_;
    PageObjectPage page_;
    std::unique_ptr<ViewerDocument> doc_;
};

TEST_F(ViewGeometryTest, FitZoomsFollowPageScreenAndMode) {
    const struct {
        int pageW, pageH, screenW, screenH, rotation;
        uint16_t flags;
        int width, height, page;
    } cases[] = {
        {1000, 1400, 480, 800, 0, 0, 46, 55, 46},
        {1000, 1400, 480, 800, 0, uint16_t(ViewFlag::SlideShow), 43, 54, 43},
        {1000, 1400, 480, 800, 90, 0, 78, 32, 32},  // the screen turned
        {50, 40, 480, 800, 0, 0, 400, 400, 400},    // a tiny page stops at the maximum
        {1000, 1400, 480, 800, 0, uint16_t(ViewFlag::Reflow), 75, 75, 75},
        {1000, 1400, 20, 20, 0, 0, 1, 1, 1},  // no room left: never 0
        {4000000, 4000000, 480, 800, 0, 0, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SetScreen(c.screenW, c.screenH);
        SetPage(c.pageW, c.pageH);
        doc_->rotation = c.rotation;
        doc_->viewFlags = c.flags;
        EXPECT_EQ(ComputeFitZoom(*doc_, FitMode::Width), c.width) << c.pageW << "x" << c.pageH;
        EXPECT_EQ(ComputeFitZoom(*doc_, FitMode::Height), c.height) << c.pageW << "x" << c.pageH;
        EXPECT_EQ(ComputeFitZoom(*doc_, FitMode::Page), c.page) << c.pageW << "x" << c.pageH;
        EXPECT_GE(doc_->basePageWidth, 1);
    }
    // The output fit is the host's thumbnail, inside the fit margin (4 here).
    doc_->basePageWidth = 800;
    doc_->basePageHeight = 600;
    EXPECT_EQ(FitZoomForOutput(*doc_), 0) << "no thumbnail size";
    doc_->thumbnailWidth = 160;
    doc_->thumbnailHeight = 120;
    GetFrameContext().fitMargin = 4;
    EXPECT_EQ(FitZoomForOutput(*doc_), 18);
}

TEST_F(ViewGeometryTest, ZoomRequestsStayInTheRange) {
    const struct {
        bool reflow, freeZoom;
        int from, request, expected;
    } cases[] = {
        {false, false, 100, 50, 50},  {false, false, 100, 30, 46},    {false, false, 100, 900, 400},
        {false, true, 100, 900, 900}, {false, true, 100, 1500, 1000}, {true, false, 75, 300, 200},
        {true, false, 100, 60, 75},   {false, false, 100, 0, 46},     {false, false, 100, INT_MIN, 46},
    };
    for (const auto& c : cases) {
        doc_->viewFlags = c.reflow ? uint16_t(ViewFlag::Reflow) : 0;
        GetFrameContext().freeZoom = c.freeZoom;
        doc_->zoom = c.from;
        EXPECT_EQ(SetZoom(*doc_, c.request), 1);
        EXPECT_EQ(doc_->zoom, c.expected) << c.request;
        EXPECT_EQ(doc_->previousZoom, c.from);
    }
    // Bits 4 to 7 of the open flags set to 1 lift the limits, but a zoom is never 0.
    GetEngineState().openFlags = 0x10;
    doc_->viewFlags = 0;
    SetZoom(*doc_, 2000);
    EXPECT_EQ(doc_->zoom, 2000);
    SetZoom(*doc_, 0);
    EXPECT_EQ(doc_->zoom, 1);
    doc_->content = nullptr;
    EXPECT_EQ(SetZoom(*doc_, 100), -1);
}

TEST_F(ViewGeometryTest, ZoomingKeepsTheOriginOnThePage) {
    doc_->zoom = 46;
    for (int zoom : {100, 400, 47, 200, 46, 300}) {
        SetZoom(*doc_, zoom);
        const int pageW = GetPageWidthPixels(*doc_, doc_->zoom),
                  pageH = GetPageHeightPixels(*doc_, doc_->zoom);
        EXPECT_GE(doc_->scrollOrigin.x, 0) << zoom;
        EXPECT_GE(doc_->scrollOrigin.y, 0) << zoom;
        EXPECT_LE(doc_->scrollOrigin.x, std::max(0, pageW - 480)) << zoom;
        EXPECT_LE(doc_->scrollOrigin.y, std::max(0, pageH - 800)) << zoom;
    }
}

TEST_F(ViewGeometryTest, ScrollingStaysOnThePageWhateverTheDelta) {
    const struct {
        int pageW, dx, expectedX;
    } cases[] = {
        {200, -100, 0}, {200, 100, 0},        {1000, -300, 300},  {1000, -900, 520},
        {1000, 50, 0},  {1000, INT_MIN, 520}, {1000, INT_MAX, 0},
    };
    for (const auto& c : cases) {
        SetPage(c.pageW, 1400);
        doc_->scrollOrigin = {0, 0};
        ScrollBy(*doc_, c.dx, INT_MIN);
        EXPECT_EQ(doc_->scrollOrigin.x, c.expectedX) << c.pageW << " " << c.dx;
        EXPECT_EQ(doc_->scrollOrigin.y, 600);
    }
}

TEST_F(ViewGeometryTest, KeysScrollByStepScreenOrToTheEnd) {
    const struct {
        uint8_t unit;
        ScrollKey key;
        Point from;
        int moved;
        Point to;
    } cases[] = {
        {0, ScrollKey::Left, {15, 0}, 1, {0, 0}},  {0, ScrollKey::Left, {0, 0}, 0, {0, 0}},
        {0, ScrollKey::Right, {0, 0}, 1, {40, 0}}, {1, ScrollKey::Down, {0, 0}, 1, {0, 600}},
        {2, ScrollKey::Down, {0, 0}, 1, {0, 600}}, {2, ScrollKey::Up, {0, 600}, 1, {0, 0}},
        {0, ScrollKey(13), {5, 5}, 0, {5, 5}},
    };
    for (const auto& c : cases) {
        doc_->scrollUnit = c.unit;
        doc_->scrollOrigin = c.from;
        EXPECT_EQ(ScrollByKey(*doc_, c.key), c.moved) << int(c.key);
        EXPECT_EQ(doc_->scrollOrigin, c.to) << int(c.key);
    }
}

// A page picture that grows keeps its middle where it was, shifted by half the shadow towards
// the side the shadow falls on; one that shrinks on either axis leaves the origin alone.
TEST_F(ViewGeometryTest, AGrowingPageStaysCentredBesideItsShadow) {
    GetFrameContext().view.pageShadowWidth = 5;  // half of it is 2
    const PixelSize had{200, 300};
    const struct {
        uint8_t style;
        PixelSize grown;
        Point to;
    } cases[] = {
        {0, {200, 300}, {100, 100}},  // unchanged
        {0, {190, 500}, {100, 100}},  // narrower
        {0, {300, 290}, {100, 100}},  // lower
        {0, {300, 500}, {52, 2}},     // both ways, each style its own shift
        {1, {300, 500}, {52, -2}},    // half the shadow,
        {2, {300, 500}, {48, -2}},    // towards where it falls
        {3, {300, 500}, {48, 2}},     // on each side
        {1, {300, 300}, {52, 100}},   // wider only: the height keeps its place
        {3, {200, 401}, {100, 52}},   // taller only, by an odd count
        {2, {201, 300}, {98, 100}},   // a pixel wider: only the shadow moves it
    };
    for (const auto& c : cases) {
        GetFrameContext().view.pageShadowStyle = c.style;
        doc_->scrollOrigin = {100, 100};
        RecentreOriginAfterResize(*doc_, c.grown, had);
        EXPECT_EQ(doc_->scrollOrigin, c.to) << int(c.style) << " " << c.grown.width << "x" << c.grown.height;
    }
}

TEST_F(ViewGeometryTest, PageSizesAreEven) {
    for (int twips : {1010, 1000, 1, 0}) {
        page_.header.width = page_.header.height = twips;
        EXPECT_EQ(GetPageWidthPixels(*doc_, 100) % 2, 0) << twips;
        EXPECT_EQ(GetPageHeightPixels(*doc_, 100) % 2, 0) << twips;
    }
    page_.header.width = 1010;
    EXPECT_EQ(GetPageWidthPixels(*doc_, 100), 102);
}

TEST_F(ViewGeometryTest, ScrollPossibilitiesTurnWithTheView) {
    EXPECT_EQ(RotateScrollBits(kCanScrollLeft, 90), uint32_t{kCanScrollUp});
    EXPECT_EQ(RotateScrollBits(kCanScrollLeft, 180), uint32_t{kCanScrollRight});
    EXPECT_EQ(RotateScrollBits(kCanScrollDown, 90), uint32_t{kCanScrollLeft});
    const struct {
        int page;
        Point origin;
        int rotation;
        uint32_t bits;
    } cases[] = {
        {1, {0, 0}, 0, kCanScrollRight | kCanScrollDown},
        {2, {0, 0}, 0, kCanScrollRight | kCanScrollDown | kHasPreviousPage},
        {3, {520, 600}, 0, kCanScrollLeft | kCanScrollUp},
        {2, {520, 600}, 0, kCanScrollLeft | kCanScrollUp | kHasNextPage},
        {1, {10, 0}, 90, kCanScrollUp | kCanScrollDown | kCanScrollLeft},
    };
    for (const auto& c : cases) {
        doc_->currentPage = c.page;
        doc_->rotation = c.rotation;
        doc_->scrollOrigin = c.origin;
        EXPECT_EQ(GetScrollPossibilities(*doc_), c.bits) << c.page << " " << c.rotation;
    }
    doc_->currentPageObject = nullptr;
    EXPECT_EQ(GetScrollPossibilities(*doc_), 0u);
}

TEST_F(ViewGeometryTest, AnchorAndScreenPoints) {
    doc_->viewAnchor = {-1, 200};
    EXPECT_EQ(GetViewAnchorPoint(*doc_), (Point{240, 400}));
    doc_->viewAnchor = {10, 200};
    EXPECT_EQ(GetViewAnchorPoint(*doc_), (Point{10, 200}));
    // A 200 x 400 page is centred on the screen with its shadow (half of its 4 pixels to the
    // right and below): its top-left pixel at (138, 198) maps to (0, 0).
    SetPage(200, 400);
    const PagePoint hit = ScreenPointToPage(*doc_, 138, 198, true);
    EXPECT_EQ(hit.point, (Point{0, 0}));
    EXPECT_EQ(ScreenPointToPage(*doc_, 148, 208, false).point, (Point{100, 100}));
}

TEST_F(ViewGeometryTest, TileAreaCoversTheScreenAndStaysOnThePage) {
    for (int zoom : {46, 100, 400}) {
        doc_->zoom = zoom;
        doc_->scrollOrigin = {0, 0};
        ScrollBy(*doc_, -INT_MAX / 2, -INT_MAX / 2);
        const Rect area = ComputeTileArea(*doc_);
        EXPECT_LE(area.left, 0) << zoom;
        EXPECT_LE(area.top, 0) << zoom;
        EXPECT_GE(area.right, std::min(479, GetPageWidthPixels(*doc_, zoom) - 1)) << zoom;
        EXPECT_GE(area.bottom, std::min(799, GetPageHeightPixels(*doc_, zoom) - 1)) << zoom;
        EXPECT_GE(area.left, -doc_->scrollOrigin.x) << zoom;
    }
}

TEST_F(ViewGeometryTest, MasterPagesAreListedOncePerIdUpToTheLimit) {
    std::vector<std::unique_ptr<PageObjectPage>> masters;
    for (int id = 0; id <= kMaxMasterPages; ++id) {
        masters.push_back(std::make_unique<PageObjectPage>());
        masters.back()->header.masterId = id;
        AddMasterPage(*doc_, masters.back().get());
    }
    AddMasterPage(*doc_, masters[3].get());
    AddMasterPage(*doc_, nullptr);
    EXPECT_EQ(doc_->masterPages.size(), size_t(kMaxMasterPages));
    EXPECT_EQ(FindMasterPage(*doc_, 3), masters[3].get());
    EXPECT_EQ(FindMasterPage(*doc_, kMaxMasterPages), nullptr);
}

TEST_F(ViewGeometryTest, ScreenTurnsComeBackToTheirZoom) {
    // A landscape page at 120 turns away and back at 120; a portrait page comes back at no
    // less than its fit-width zoom.
    SetPage(1400, 1000);
    doc_->zoom = 120;
    UpdateBasePageSize(*doc_);
    GetFrameContext().orientation = 1;
    EXPECT_EQ(ComputeZoomAfterScreenChange(*doc_, 120, false, true), 120);
    doc_->zoom = 80;
    GetFrameContext().orientation = 0;
    EXPECT_EQ(ComputeZoomAfterScreenChange(*doc_, 80, false, true), 120);
    SetPage(100, 1400);
    UpdateBasePageSize(*doc_);
    doc_->zoom = 120;
    EXPECT_EQ(ComputeZoomAfterScreenChange(*doc_, 120, false, true), 400);
}

TEST_F(ViewGeometryTest, PagesOutsideTheDocumentAreRefusedWithoutAMove) {
    doc_->scrollOrigin = {20, 30};
    for (int32_t page : {0, 4, -1, INT_MAX - 1}) {
        GetEngineState().lastError = 1;
        EXPECT_EQ(GoToPage(*doc_, page, true), 0) << page;
        EXPECT_EQ(GetEngineState().lastError, 0) << page;
        EXPECT_EQ(doc_->currentPage, 1);
        EXPECT_EQ(doc_->scrollOrigin, (Point{20, 30}));
    }
    GetEngineState().lastError = 1;
}

TEST_F(ViewGeometryTest, ReflowAndTextOnlyReturnToTheViewTheyLeft) {
    doc_->viewFlags = kDefaultViewFlags;
    doc_->zoom = 150;
    doc_->scrollOrigin = {40, 60};
    ToggleReflowView(*doc_);
    EXPECT_EQ(doc_->viewFlags, uint16_t(ViewFlag::Reflow));
    EXPECT_EQ(doc_->zoom, 150);  // within the reflow range 75 to 200
    doc_->scrollOrigin = {0, 5};
    ToggleReflowView(*doc_);
    EXPECT_EQ(doc_->viewFlags, kDefaultViewFlags);
    EXPECT_EQ(doc_->scrollOrigin, (Point{40, 60}));
    // Text only over the page view, with the overview turned on meanwhile.
    ToggleTextOnlyView(*doc_);
    EXPECT_EQ(doc_->viewFlags, uint16_t(ViewFlag::Reflow) | uint16_t(ViewFlag::TextOnly));
    EXPECT_EQ(doc_->zoom, 100);
    doc_->viewFlags |= uint16_t(ViewFlag::PageOverview);
    ToggleTextOnlyView(*doc_);
    EXPECT_EQ(doc_->viewFlags, kDefaultViewFlags | uint16_t(ViewFlag::PageOverview));
    EXPECT_EQ(doc_->zoom, 150);
    EXPECT_EQ(doc_->scrollOrigin, (Point{40, 60}));
}

// The continuous layout's switch only brings the zoom down to the reflow view's largest, where
// the page view's switch also raises it to the reflow zoom; both come back to the view they left,
// with the overview as it is meanwhile.
TEST_F(ViewGeometryTest, TheContinuousReflowSwitchOnlyCapsTheZoom) {
    const struct {
        void (*toggle)(ViewerDocument&);
        int32_t zoom, inReflow;
    } cases[] = {
        {&ToggleReflowMode, 300, 200},
        {&ToggleReflowMode, 50, 50},
        {&ToggleReflowView, 300, 200},
        {&ToggleReflowView, 50, 75},  // the reflow zoom
    };
    for (const auto& c : cases) {
        doc_->viewFlags = kDefaultViewFlags;
        doc_->zoom = c.zoom;
        doc_->scrollOrigin = {40, 60};
        c.toggle(*doc_);
        EXPECT_EQ(doc_->viewFlags, uint16_t(ViewFlag::Reflow)) << c.zoom;
        EXPECT_EQ(doc_->zoom, c.inReflow) << c.zoom;
        doc_->viewFlags |= uint16_t(ViewFlag::PageOverview);
        doc_->scrollOrigin = {0, 5};
        c.toggle(*doc_);
        EXPECT_EQ(doc_->viewFlags, kDefaultViewFlags | uint16_t(ViewFlag::PageOverview)) << c.zoom;
        EXPECT_EQ(doc_->scrollOrigin, (Point{40, 60})) << c.zoom;
    }
}

TEST_F(ViewGeometryTest, ZoomLevelFlags) {
    // 1000 x 1000 on 480 x 480: the fit zoom fits width, height and page at once.
    SetScreen(480, 480);
    SetPage(1000, 1000);
    doc_->zoom = ComputeFitZoom(*doc_, FitMode::Page);
    EXPECT_EQ(GetZoomLevelFlags(*doc_), kZoomAtMin | kZoomFitWidth | kZoomFitHeight | kZoomFitPage);
    doc_->zoom = 400;
    EXPECT_EQ(GetZoomLevelFlags(*doc_), uint32_t{kZoomAtMax});
    doc_->zoom = 200;
    EXPECT_EQ(GetZoomLevelFlags(*doc_), uint32_t{kZoomBetween});
}

// Where a page's content starts is read from what it draws: a clip path at the page's corner,
// and a row box that the reflow view placed there, move it nowhere.
TEST_F(ViewGeometryTest, TheContentOriginIgnoresClipPathsAndReflowedBoxes) {
    auto add = [&](auto object, ObjectBounds bounds) {
        object->bounds = bounds;
        return page_.Append(std::move(object));
    };
    auto picture = std::make_unique<PagePicture>();
    add(std::move(picture), {2000, 3000, 1000, 1000});
    doc_->zoom = 100;
    const Point content = ComputeContentOrigin(*doc_);
    EXPECT_EQ(content, (Point{190, 290})) << "ten pixels above and before the picture";
    auto clip = std::make_unique<PagePathCommand>();
    clip->command = static_cast<uint8_t>(PathOperation::PushClip);
    add(std::move(clip), {0, 0, 10000, 14000});
    auto row = std::make_unique<PageTextBox>();
    row->linkKind = ReflowLink::Row;
    add(std::move(row), {0, 400, 10000, 300});
    EXPECT_EQ(ComputeContentOrigin(*doc_), content);
    auto paint = std::make_unique<PagePathCommand>();
    add(std::move(paint), {500, 600, 100, 100});
    EXPECT_EQ(ComputeContentOrigin(*doc_), (Point{40, 50})) << "a painted path is content";
}

}  // namespace
}  // namespace kx
