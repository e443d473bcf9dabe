// Page thumbnails and the page overview on a document built in memory: the zoom a thumbnail is
// drawn at, the sizes given pictures are scaled to, pages that never get one, the overview's size
// and corner, and the thumbnails the host is handed. The overview screen is written as a PNG.
#include "frame/drawing/page_thumbnails.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "base/engine_state.h"
#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_cache.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/turned_screen.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_overview.h"
#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "pageobj/model/page_model_builder.h"
#include "pageobj/model/page_object_page.h"

namespace kx {
namespace {

constexpr int kDpi = 144;

class PageThumbnailsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFrameContext();
        SetScreenSize(480, 800);
        EngineState& state = GetEngineState();
        state.thumbnailsEnabled = true;
        state.thumbnailOption1 = state.thumbnailOption2 = 0;
        state.thumbnailMode = 0;
        doc_ = std::make_unique<ViewerDocument>();
        doc_->dpiX = doc_->dpiY = kDpi;
        doc_->content = &builder_.Document();
        ASSERT_TRUE(doc_->resizePageTable(3));
        doc_->pageTableCount = 3;
        GetFrameContext().pageCount = 3;
        page_.header.width = 4800;
        page_.header.height = 6400;
        doc_->currentPage = 1;
        doc_->currentPageObject = &page_;
    }
    void TearDown() override {
        GetEngineState().thumbnailsEnabled = false;
        for (int page = 1; page <= 3; ++page)
            ReleasePageCacheEntry(*doc_, page, false);
        GetFrameContext().sourceKind = 0;
    }

    PageModelBuilder builder_;
    PageObjectPage page_;
    std::unique_ptr<ViewerDocument> doc_;
};

TEST_F(PageThumbnailsTest, ThumbnailZoomFitsTheBoxInsideTheMargin) {
    EXPECT_EQ(ThumbnailZoom(160, 120, 4, 800, 600), 18);
    EXPECT_EQ(ThumbnailZoom(0, 0, 4, 800, 600), 1) << "never 0";
    EXPECT_EQ(ThumbnailZoom(160, 120, 4, 0, 0), 1000);
}

TEST_F(PageThumbnailsTest, GivenPicturesAreScaledAndStored) {
    DibPtr picture = CreateDib(40, 300);
    ASSERT_TRUE(picture);
    FillDib(picture.get(), 0x0000FF, 255);
    StoreGivenPageThumbnail(*doc_, 2, picture.get());
    DibPtr stored = LoadCachedPageImage(*doc_, 2);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->width(), 10);
    EXPECT_EQ(stored->height(), 60);
    // The host's thumbnail keeps the picture's proportions when asked to.
    GetEngineState().thumbnailOption1 = 30;
    GetEngineState().thumbnailOption2 = 30;
    doc_->overview.settings.keepAspect = true;
    const PageThumbnail thumbnail = GetPageThumbnail(*doc_, 2);
    EXPECT_EQ(thumbnail.width, 5);
    EXPECT_EQ(thumbnail.height, 30);
    EXPECT_FALSE(GetPageThumbnail(*doc_, 0).dib);
    EXPECT_EQ(GetPageThumbnail(*doc_, 4).width, 0);
    // The page shown, not yet in the cache, gives the picture its overview was made from.
    EXPECT_FALSE(GetPageThumbnail(*doc_, 3).dib);
    doc_->currentPage = doc_->overview.page = 3;
    doc_->overview.source = std::move(picture);
    EXPECT_EQ(GetPageThumbnail(*doc_, 3).height, 30);
}

TEST_F(PageThumbnailsTest, RenderedPagesGetOneThumbnailAndGridPagesNone) {
    MakePageThumbnail(*doc_, &page_, 1);
    ASSERT_TRUE(doc_->pageTable[0].thumbnail);
    EXPECT_EQ(doc_->currentPageObject, &page_) << "the shown view is left alone";
    GetEngineState().thumbnailsEnabled = false;
    MakePageThumbnail(*doc_, &page_, 3);
    EXPECT_FALSE(doc_->pageTable[2].thumbnail);
    EXPECT_EQ(doc_->pageTable[2].thumbnailFailures, 0) << "disabled: nothing counted";
    GetEngineState().thumbnailsEnabled = true;
    GetFrameContext().sourceKind = 10;  // grid pages are laid out by their content
    MakePageThumbnail(*doc_, &page_, 3);
    EXPECT_FALSE(doc_->pageTable[2].thumbnail);
    EXPECT_EQ(doc_->pageTable[2].thumbnailFailures, 2);
}

// The page table keeps a page at its own size at the fit zoom, whatever size the host asked its
// thumbnails to be: the host's thumbnail is cut from it, with the page's proportions.
TEST_F(PageThumbnailsTest, RenderedThumbnailsKeepThePageSizeAtTheFitZoom) {
    GetFrameContext().fitMargin = 0;
    GetFrameContext().minZoom = 100;  // the view's fit zoom, at which the page is drawn
    EngineState& state = GetEngineState();
    state.thumbnailOption1 = 160;
    state.thumbnailOption2 = 120;
    const struct {
        uint16_t mode;
        int32_t width, height;
    } cases[] = {
        {0, 480, 640},  // the 480 x 640-pixel page fits the screen at 100 percent
        {6, 86, 115},   // fitted into 160 x 120: zoom 18
    };
    for (const auto& [mode, width, height] : cases) {
        state.thumbnailMode = mode;
        ReleasePageCacheEntry(*doc_, 1, false);
        MakePageThumbnail(*doc_, &page_, 1);
        DibPtr stored = LoadCachedPageImage(*doc_, 1);
        ASSERT_TRUE(stored) << mode;
        EXPECT_EQ(stored->width(), width) << mode;
        EXPECT_EQ(stored->height(), height) << mode;
    }
    state.thumbnailMode = 0;
}

TEST_F(PageThumbnailsTest, CachedPicturesAreBoundedByThePageAndTheLongestSide) {
    GetFrameContext().fitMargin = 0;
    const struct {
        int32_t thumbnailWidth, thumbnailHeight;  // with these the output fit is used
        int32_t pictureWidth, pictureHeight, width, height;
    } cases[] = {
        {0, 0, 960, 1280, 480, 640},           // larger than the page at the fit zoom
        {0, 0, 4, 3, 10, 10},                  // raised to the smallest side
        {4000, 4000, 4000, 4000, 2250, 3000},  // zoom 625: 3000 x 4000, the longer side cut to 3000
    };
    for (const auto& c : cases) {
        doc_->thumbnailWidth = c.thumbnailWidth;
        doc_->thumbnailHeight = c.thumbnailHeight;
        DibPtr picture = CreateDib(c.pictureWidth, c.pictureHeight);
        ASSERT_TRUE(picture);
        DibPtr kept = ScalePageImageForCache(*doc_, std::move(picture), c.thumbnailWidth != 0);
        ASSERT_TRUE(kept) << c.pictureWidth;
        EXPECT_EQ(kept->width(), c.width) << c.pictureWidth;
        EXPECT_EQ(kept->height(), c.height) << c.pictureWidth;
    }
    DibPtr exact = CreateDib(480, 640);
    ASSERT_TRUE(exact);
    const Dib* same = exact.get();
    EXPECT_EQ(ScalePageImageForCache(*doc_, std::move(exact), false).get(), same) << "kept as it is";
}

TEST_F(PageThumbnailsTest, OverviewSizeAndCorner) {
    doc_->basePageWidth = 480;
    doc_->basePageHeight = 640;
    doc_->overview.settings.percent = 25;
    const OverviewSize size = ComputeOverviewSize(*doc_);
    EXPECT_EQ(size.width, 120);
    EXPECT_EQ(size.height, 160);
    doc_->overview.settings.percent = 1;
    EXPECT_EQ(ComputeOverviewSize(*doc_).width, 4);
    doc_->basePageWidth = 100000;
    EXPECT_EQ(ComputeOverviewSize(*doc_).height, 3) << "never below 3 pixels";

    // Right and bottom, following the rotation: after a quarter turn the box stays in the same
    // physical corner.
    doc_->overview.settings.alignment = kOverviewRight | kOverviewBottom | kFollowRotation;
    doc_->overview.settings.marginX = doc_->overview.settings.marginY = 8;
    PlaceOverview(*doc_, 100, 50, 0);
    EXPECT_EQ(doc_->overview.box.left, 480 - 100 - 8);
    EXPECT_EQ(doc_->overview.box.top, 800 - 50 - 8);
    PlaceOverview(*doc_, 100, 50, 90);
    EXPECT_EQ(doc_->overview.box.left, 480 - 50 - 8) << "code 65 at 90 degrees, the sides exchanged";
    EXPECT_EQ(doc_->overview.box.top, 800 - 100 - 8);
}

TEST_F(PageThumbnailsTest, OverviewDrawsTheVisibleFrameOverTheScreen) {
    DibPtr source = CreateDib(480, 640);
    ASSERT_TRUE(source);
    FillDib(source.get(), 0x00FF00, 255);
    doc_->overview.page = 1;
    doc_->overview.source = std::move(source);
    doc_->basePageWidth = 480;
    doc_->basePageHeight = 640;
    doc_->viewFlags |= static_cast<uint16_t>(ViewFlag::PageOverview);
    doc_->zoom = 300;
    doc_->scrollOrigin = {0, 0};
    DibPtr screen = CreateDib(480, 800);
    ASSERT_TRUE(screen);
    FillDib(screen.get(), 0xFFFFFF, 255);
    ASSERT_TRUE(DrawPageOverview(*doc_, *screen));
    EXPECT_TRUE(SaveDibAsPng((std::filesystem::path(testing::TempDir()) / "page_overview.png").c_str(),
                             screen.get()));
    const Rect box = doc_->overview.box;
    EXPECT_EQ(DibRow16(*screen, box.top + 100)[box.left + 100], 0x07E0) << "the page inside the box";
    // The frame marks the top-left third at three times the fit size.
    const Rect view = doc_->overview.viewport;
    EXPECT_EQ(view.left, 0);
    EXPECT_EQ(view.top, 0);
    EXPECT_LT(view.right, RectWidth(box) / 2);
}

TEST_F(PageThumbnailsTest, PlainOverviewLetsThePageShowThroughItsFrame) {
    doc_->overview.page = 1;
    doc_->overview.settings.plain = true;
    doc_->basePageWidth = 480;
    doc_->basePageHeight = 640;
    doc_->viewFlags |= static_cast<uint16_t>(ViewFlag::PageOverview);
    doc_->zoom = 300;
    doc_->scrollOrigin = {0, 0};
    DibPtr image = CreateDib(120, 160);
    ASSERT_TRUE(image);
    doc_->overview.image = std::move(image);
    DibPtr screen = CreateDib(480, 800);
    ASSERT_TRUE(screen);
    FillDib(screen.get(), 0x0000FF, 255);
    ASSERT_TRUE(DrawPageOverview(*doc_, *screen));
    const Rect box = doc_->overview.box;
    const Rect view = doc_->overview.viewport;
    const uint16_t inside = DibRow16(*screen, box.top + view.bottom + 5)[box.left + view.right + 5];
    EXPECT_EQ(inside, 0xF800) << "the screen under the plain box is kept";
    EXPECT_NE(DibRow16(*screen, box.top - 1)[box.left + 10], 0xF800) << "the box's outline is drawn";
}

// The view is drawn upright and turned once for the host: on a turned screen the overview lands
// in the corner and the way round that its alignment gives it on the host's screen, its picture
// turned as the page is.
TEST_F(PageThumbnailsTest, OnATurnedScreenTheOverviewStaysInItsCornerTurnedWithThePage) {
    DibPtr source = CreateDib(480, 640);
    ASSERT_TRUE(source);
    FillDib(source.get(), 0x00FF00, 255);
    for (int y = 0; y < 320; ++y)  // the page's top half red
        std::fill_n(DibRow16(*source, y), 480, uint16_t{0xF800});
    doc_->overview.page = 1;
    doc_->overview.source = std::move(source);
    doc_->basePageWidth = 480;
    doc_->basePageHeight = 640;
    doc_->overview.settings.alignment = kOverviewRight | kOverviewBottom;
    doc_->overview.settings.marginX = doc_->overview.settings.marginY = 8;
    doc_->viewFlags |= static_cast<uint16_t>(ViewFlag::PageOverview);
    doc_->zoom = 300;
    doc_->rotation = 90;  // the view is 800 x 480
    Dib* view = GetScreenDib(*doc_);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->width(), 800);
    FillDib(view, 0xFFFFFF, 255);
    ASSERT_TRUE(DrawPageOverview(*doc_, *view));
    const Dib* screen = RotatePageBitmap(*doc_);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->width(), 480);
    // On the host's screen: the view's right runs down the screen and its bottom to the left.
    const Rect box = doc_->overview.box;
    EXPECT_EQ(box.left, 8);
    EXPECT_EQ(box.bottom, 800 - 8);
    // Turned a quarter clockwise, the page's top lies on the box's right.
    const int32_t middle = (box.top + box.bottom) / 2;
    EXPECT_EQ(DibRow16(*screen, middle)[box.right - 10], 0xF800);
    EXPECT_EQ(DibRow16(*screen, middle)[box.left + 10], 0x07E0);
}

}  // namespace
}  // namespace kx
