// The continuous layout on a turned screen: the host is sent the same picture whether the view is
// composed upright and turned as a whole, or composed straight into the turned screen from tiles
// turned once, with every overlay, at every quarter turn and across turns with the tiles kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/turned_screen.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_drawing.h"
#include "frame/drawing/page_overview.h"
#include "frame/view/page_view.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"
#include "support/qdx_builder.h"

namespace kx {
namespace {

constexpr int32_t kPageWidth = 2400, kPageHeight = 6400;  // twips: 240 x 640 pixels at 100 percent

enum class Overlay { Frames, ReflowLine, Overview, PlainOverview, TouchSelection };

std::vector<uint16_t> PixelsOf(const uint8_t* pixels, int32_t width, int32_t height) {
    const auto* first = reinterpret_cast<const uint16_t*>(pixels);
    return {first, first + size_t(width) * height};
}

std::vector<uint16_t> PixelsOf(const Dib& dib) {
    return PixelsOf(GetDibBits(dib), dib.width(), dib.height());
}

class TurnedCompositionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFrameContext();
        SetScreenSize(480, 800);
        doc_.reset();
        builder_ = std::make_unique<test::QdxBuilder>();
        for (int i = 0; i < 3; ++i)
            builder_->AddPage(kPageWidth, kPageHeight);
        doc_ = std::make_unique<ViewerDocument>();
        doc_->dpiX = doc_->dpiY = 144;
        doc_->content = &builder_->Document();
        doc_->currentPageObject = builder_->Document().GetFirstPage();
        doc_->currentPage = 2;
        doc_->zoom = 100;
        ASSERT_TRUE(doc_->resizePageTable(3));
        for (int i = 0; i < 3; ++i) {
            doc_->pageTable[i].pageWidth = kPageWidth;
            doc_->pageTable[i].pageHeight = kPageHeight;
        }
        GetFrameContext().pageCount = 3;
        GetFrameContext().view.pageShadowWidth = 4;
        doc_->layout = ViewLayout();
        ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::Continuous), LayoutSwitch::Switched);
        ASSERT_TRUE(AllocScreenBitmap(*doc_, true, 480, 800));
        View().ClearEntries();
        // Page 1 runs off the view's top, page 2 off its bottom; neither fills it across.
        AddPage(1, {30, -500, 269, 139});
        AddPage(2, {30, 150, 269, 789});
    }
    void TearDown() override { ResetFrameContext(); }

    PageView View() { return PageView(*doc_); }

    // A page whose tiles (100 x 150, cut at its edges) hold a pattern of the page's pixels.
    void AddPage(int32_t page, const Rect& rect) {
        PageViewEntry& entry = *View().InsertSorted(std::make_unique<PageViewEntry>(page, 100, rect));
        TileSet& set = entry.tiles;
        const Rect whole{0, 0, RectWidth(rect) - 1, RectHeight(rect) - 1};
        set.Layout(100, {100, 150}, whole, whole);
        for (int32_t row = 0; row < set.rows(); ++row)
            for (int32_t column = 0; column < set.columns(); ++column) {
                TileBuffer& tile = *set.MakeTileAt(column, row);
                Dib& dib = *tile.CreateBitmap(0);
                for (int32_t y = 0; y < tile.height(); ++y)
                    for (int32_t x = 0; x < tile.width(); ++x)
                        DibRow16(dib, y)[x] = static_cast<uint16_t>(
                            page * 4099 + (tile.rect().left + x) * 131 + (tile.rect().top + y) * 7);
                tile.setValid(true);
            }
    }

    void Show(Overlay overlay) {
        switch (overlay) {
            case Overlay::Frames:
                break;
            case Overlay::ReflowLine:
                doc_->viewFlags |= static_cast<uint16_t>(ViewFlag::Reflow);
                break;
            case Overlay::PlainOverview:
                doc_->overview.settings.plain = true;
                [[fallthrough]];
            case Overlay::Overview: {
                doc_->viewFlags |= static_cast<uint16_t>(ViewFlag::PageOverview);
                doc_->overview.settings.forced = true;
                doc_->overview.image = CreateDib(60, 160, 16);
                doc_->overview.source = CreateDib(240, 640, 16);
                ASSERT_TRUE(doc_->overview.image && doc_->overview.source);
                FillDib(doc_->overview.image.get(), 0x3366CC, 255);
                doc_->overview.page = doc_->currentPage;
                break;
            }
            case Overlay::TouchSelection:
                doc_->text.touch.touchStringPage = 2;
                doc_->text.touch.startMark = {300, 900, 1500, 1200};
                doc_->text.touch.endMark = {0, 1500, 900, 1800};
                break;
        }
    }

    // The view at a turn: the pages stand where they stood in the view, with the tiles they had.
    void TurnTo(int32_t angle) {
        doc_->rotation = angle;
        View().SetViewToRotatedScreen();
    }

    // What the host is sent on the route that composes the view upright and turns it whole.
    std::vector<uint16_t> UprightRoute() {
        EXPECT_NE(View().ComposeScreenAtZoom(false).pixels, nullptr);
        const Dib* host = RotatePageBitmap(*doc_);
        EXPECT_NE(host, nullptr);
        return host ? PixelsOf(*host) : std::vector<uint16_t>{};
    }

    std::vector<uint16_t> Sent() {
        const ComposedScreen screen = ComposeViewScreen(*doc_, false);
        EXPECT_NE(screen.pixels, nullptr);
        EXPECT_EQ(screen.width, 480);
        EXPECT_EQ(screen.height, 800);
        const Dib* last = LastComposedScreen(*doc_);
        EXPECT_TRUE(last && GetDibBits(*last) == screen.pixels) << "the capture finds what was sent";
        return screen.pixels ? PixelsOf(screen.pixels, screen.width, screen.height) : std::vector<uint16_t>{};
    }

    int32_t FirstTileTurn() { return View().FindViewEntryForPage(2)->tiles.madeTile(0)->rotation(); }

    std::unique_ptr<test::QdxBuilder> builder_;
    std::unique_ptr<ViewerDocument> doc_;  // borrows the builder's document
};

TEST_F(TurnedCompositionTest, TheHostIsSentThePictureOfTheUprightRouteAtEveryTurn) {
    for (const Overlay overlay :
         {Overlay::Frames, Overlay::ReflowLine, Overlay::Overview, Overlay::TouchSelection}) {
        SetUp();
        Show(overlay);
        // Each turn starts from the tiles the last left, turned for it or brought upright.
        for (const int32_t angle : {90, 180, 270, 0, 270, 90}) {
            TurnTo(angle);
            const std::vector<uint16_t> fromKept = Sent();
            EXPECT_EQ(FirstTileTurn(), angle) << int(overlay) << " at " << angle;
            const std::vector<uint16_t> expected = UprightRoute();
            ASSERT_EQ(expected.size(), 480u * 800u);
            EXPECT_TRUE(fromKept == expected)
                << int(overlay) << " at " << angle << ", tiles kept from the last turn";
            EXPECT_TRUE(Sent() == expected)
                << int(overlay) << " at " << angle << ", tiles turned from upright";
        }
        if (overlay == Overlay::Overview) {
            const std::vector<uint16_t> shown = Sent();
            EXPECT_NE(std::count(shown.begin(), shown.end(), ColorToRgb565(0x3366CC)), 0)
                << "the overview shows";
        }
    }
}

// The single-page view sends the same pictures: its tiles turned once where nothing is drawn
// over them upright, else brought upright for the whole view's turn.
TEST_F(TurnedCompositionTest, TheSinglePageViewIsSentThePictureOfTheUprightRouteAtEveryTurn) {
    std::vector<std::vector<uint16_t>> shown;  // the last frame of each overlay
    for (const Overlay overlay :
         {Overlay::Frames, Overlay::Overview, Overlay::PlainOverview, Overlay::TouchSelection}) {
        SetUp();
        ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::SinglePage), LayoutSwitch::Switched);
        ASSERT_EQ(doc_->currentPage, 2);
        ASSERT_TRUE(doc_->tiles.HasBitmap());
        Show(overlay);
        for (const int32_t angle : {90, 180, 270, 0, 270, 90}) {
            doc_->rotation = angle;
            const std::vector<uint16_t> fromKept = Sent();
            EXPECT_EQ(doc_->tiles.madeTile(0)->rotation(), angle) << int(overlay) << " at " << angle;
            ASSERT_NE(ComposeScreenFrame(*doc_, false).pixels, nullptr);
            const Dib* host = RotatePageBitmap(*doc_);
            ASSERT_NE(host, nullptr);
            const std::vector<uint16_t> expected = PixelsOf(*host);
            EXPECT_TRUE(fromKept == expected)
                << int(overlay) << " at " << angle << ", tiles kept from the last turn";
            EXPECT_TRUE(Sent() == expected)
                << int(overlay) << " at " << angle << ", tiles turned from upright";
        }
        shown.push_back(Sent());
    }
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_TRUE(shown[i] != shown[0]) << "overlay " << i << " shows on the page";
}

// A turn turns the kept tiles once: the frames after it copy them as they stand.
TEST_F(TurnedCompositionTest, ATurnTurnsTheKeptTilesOnceAndNotEveryFrame) {
    TurnTo(90);
    const std::vector<uint16_t> first = Sent();
    const TileBuffer& tile = *View().FindViewEntryForPage(2)->tiles.madeTile(0);
    ASSERT_EQ(tile.rotation(), 90);
    ASSERT_EQ(tile.bitmap()->width(), tile.height()) << "the bitmap itself is turned";
    const std::vector<uint16_t> turnedTile = PixelsOf(*tile.bitmap());
    for (int frame = 0; frame < 3; ++frame) {
        EXPECT_TRUE(Sent() == first) << frame;
        EXPECT_TRUE(PixelsOf(*tile.bitmap()) == turnedTile) << frame;
    }
    // The single-page view takes the current page's tiles upright.
    ASSERT_EQ(View().SwitchLayoutMode(LayoutMode::SinglePage), LayoutSwitch::Switched);
    ASSERT_TRUE(doc_->tiles.HasBitmap());
    EXPECT_FALSE(doc_->tiles.HasTurnedBitmap());
}

}  // namespace
}  // namespace kx
