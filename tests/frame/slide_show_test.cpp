// The slide show driven through the events on a container written here: entering, the ticker
// playing through the page's texts tick by tick, the commands at their limits, turning pages,
// and leaving back to the view that was shown. The ticker's screen is written as a PNG.
#include "frame/document/slide_show.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/units.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "kxengine/kxengine.h"
#include "support/engine_session.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

constexpr int kScreenWidth = 480, kScreenHeight = 800, kDpi = 144;
constexpr int32_t kPageWidth = 4800, kPageHeight = 6400;

struct Heard {
    std::vector<int32_t> slideStates;
    std::vector<uint16_t> screen;
    int width = 0, height = 0;
    bool timer = false;
};
Heard gHeard;

void Listener(const KxResultEvent* result) {
    if (test::TrackTimer(result, gHeard.timer)) return;
    switch (result->nType) {
        case KX_RESULT_SLIDE_SHOW:
            gHeard.slideStates.push_back(*static_cast<const int32_t*>(result->payload));
            break;
        case KX_RESULT_DRAW_BITMAP: {
            const auto* bitmap = static_cast<const _tagVELLBITMAPBUFFER*>(result->payload);
            gHeard.width = bitmap->width;
            gHeard.height = bitmap->height;
            gHeard.screen.assign(bitmap->pixels, bitmap->pixels + size_t(bitmap->width) * bitmap->height);
            break;
        }
        default:
            break;
    }
}

class SlideShowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gHeard = Heard{};
        const auto path = folder_.path() / "deck.qdx";
        {
            test::QdxBuilder builder;
            PageObjectPage& first = builder.AddPage(kPageWidth, kPageHeight);
            builder.AddText(first, {600, 1200, 3000, 300}, u"  Hello ");
            builder.AddText(first, {600, 3000, 3000, 300}, u"World!");
            builder.AddText(first, {600, 4000, 3000, 300}, u"   ");  // dropped: only blanks
            builder.AddPage(kPageWidth, kPageHeight);
            ASSERT_TRUE(builder.Write(path));
        }
        ASSERT_EQ(test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener), KX_OK);
        ASSERT_EQ(test::OpenDocument(path, &Listener), KX_OK);
        RunTimer();
        doc_ = GetCurrentDocument();
        ASSERT_NE(doc_, nullptr);
    }
    void TearDown() override { test::FinalizeEngine(&Listener); }
    static void RunTimer(int limit = 10000) { test::TickWhile(gHeard.timer, &Listener, limit); }
    // A slide-show command (event 39), with the timer run until the redraw is sent.
    static int Command(int32_t command, int32_t play = 0) {
        KxWordEvent event{.type = KX_EVENT_SLIDE_SHOW, .parameter = 0, .words = {command, play}};
        const int code = DvSetGUIEvent(&event, &Listener);
        RunTimer(40);
        return code;
    }
    SlideShowState& State() { return *doc_->slideShow; }
    uint16_t Pixel(int x, int y) const { return gHeard.screen[size_t(y) * size_t(gHeard.width) + size_t(x)]; }
    void SaveScreen(const char* name) const {
        DibPtr dib = CreateDib(gHeard.width, gHeard.height, 16);
        ASSERT_TRUE(dib);
        for (int y = 0; y < gHeard.height; ++y)
            std::copy_n(&gHeard.screen[size_t(y) * size_t(gHeard.width)], gHeard.width, DibRow16(*dib, y));
        EXPECT_TRUE(SaveDibAsPng((std::filesystem::path(testing::TempDir()) / name).c_str(), dib.get()));
    }

    test::ScratchFolder folder_;
    ViewerDocument* doc_ = nullptr;
};

TEST_F(SlideShowTest, TickerPlaysEachTextThenFinishes) {
    ASSERT_EQ(Command(0, 1), KX_OK);
    ASSERT_TRUE(doc_->slideShow);
    EXPECT_EQ(gHeard.slideStates.front(), 1) << "playing";
    // Back to the first text, ticked here one tick at a time.
    ResetSlideShow(*doc_);
    SlideShowStep(*doc_);
    ASSERT_EQ(State().texts.size(), 2u);
    EXPECT_TRUE(State().texts[0] == WString::FromCStr("Hello")) << "trimmed";
    EXPECT_EQ(State().banner.height, 2 * 25);

    // Each text of n characters takes n + 1 character steps of ceil(width / step) ticks, and one
    // tick more starts the next text.
    const int32_t step = 6 - doc_->engineOptions.slideShowSpeed;
    const int32_t perChar = (State().banner.averageCharWidth + step - 1) / step;
    int ticks = 0;
    while (State().index == 0 && ticks < 10000) {
        ASSERT_NE(SlideShowTick(*doc_), SlideShowTickResult::Idle);
        ++ticks;
    }
    EXPECT_EQ(ticks, 6 * perChar + 1) << "Hello";
    while (SlideShowTick(*doc_) != SlideShowTickResult::Idle)
        ;
    EXPECT_EQ(State().mode, SlideShowMode::Finished);
    EXPECT_EQ(State().index, 0);
}

TEST_F(SlideShowTest, BannerAndPointerShowOnTheScreen) {
    ASSERT_EQ(Command(0, 0), KX_OK);
    SlideShowStep(*doc_);
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int i = 0; i < 3; ++i)
        DvSetGUIEvent(&tick, &Listener);
    ASSERT_EQ(gHeard.width, kScreenWidth);
    SaveScreen("slide_show_ticker.png");
    // The banner (twice the text size, plus one row): black across the bottom, its white rule one
    // row below its top.
    EXPECT_EQ(Pixel(kScreenWidth - 1, kScreenHeight - 5), 0x0000);
    EXPECT_EQ(Pixel(kScreenWidth - 1, kScreenHeight - (2 * 25 + 1) + 1), 0xFFFF);
    // The red dot at the first text's top-left, on the centred page.
    bool red = false;
    for (uint16_t pixel : gHeard.screen)
        red = red || pixel == 0xF800;
    EXPECT_TRUE(red);
}

TEST_F(SlideShowTest, CommandsStopAtTheirLimits) {
    ASSERT_EQ(Command(0, 0), KX_OK);
    EXPECT_EQ(State().mode, SlideShowMode::Ready);
    EXPECT_EQ(MoveSlideShowText(*doc_, 1), 0) << "nothing collected yet";
    SlideShowStep(*doc_);
    EXPECT_EQ(MoveSlideShowText(*doc_, -1), 0) << "on the first text";
    EXPECT_EQ(MoveSlideShowText(*doc_, 1), 1);
    EXPECT_EQ(State().index, 1);
    EXPECT_EQ(State().mode, SlideShowMode::Playing) << "a playing ticker goes on playing";
    EXPECT_EQ(MoveSlideShowText(*doc_, 1), 0) << "on the last text";
    for (int i = 0; i < 5; ++i)
        EnlargeSlideShowText(*doc_);
    EXPECT_EQ(doc_->engineOptions.slideShowTextSize, 30);
    EXPECT_EQ(State().banner.height, 60);
    for (int i = 0; i < 9; ++i)
        FasterSlideShow(*doc_);
    EXPECT_EQ(doc_->engineOptions.slideShowSpeed, 1);
    for (int i = 0; i < 9; ++i)
        SlowerSlideShow(*doc_);
    EXPECT_EQ(doc_->engineOptions.slideShowSpeed, 5);
    for (int i = 0; i < 9; ++i)
        ShrinkSlideShowText(*doc_);
    EXPECT_EQ(doc_->engineOptions.slideShowTextSize, 20);
}

// The configuration tells the host whether the show plays, how fast and how large its text is.
TEST_F(SlideShowTest, TheConfigurationReportsTheShow) {
    const auto bits = [] {
        KxConfigInfo config{};
        DvGetConfig(&config);
        return config.slideShowBits;
    };
    EXPECT_EQ(bits(), -1) << "outside the show";
    ASSERT_EQ(Command(0, 0), KX_OK);
    doc_->engineOptions.slideShowSpeed = 3;
    doc_->engineOptions.slideShowTextSize = 20;
    EXPECT_EQ(bits(), 16);
    SlideShowStep(*doc_);
    ASSERT_EQ(State().mode, SlideShowMode::Playing);
    EXPECT_EQ(bits(), 1 | 16);
    const struct {
        uint16_t speed, size;
        int32_t bits;
    } cases[] = {{1, 25, 1 | 32 | 256}, {5, 30, 1 | 512}, {4, 29, 1 | 16 | 256}};
    for (const auto& [speed, size, expected] : cases) {
        doc_->engineOptions.slideShowSpeed = speed;
        doc_->engineOptions.slideShowTextSize = size;
        EXPECT_EQ(bits(), expected) << speed << " " << size;
    }
}

TEST_F(SlideShowTest, SelectingByBandStartsAtTheTextMet) {
    ASSERT_EQ(Command(0, 1), KX_OK);
    // A band of two rows inside the second text's line, in screen rows of the centred page.
    const int32_t pageHeight = GetPageHeightPixels(*doc_, doc_->zoom);
    const int32_t offset = (kScreenHeight + 1 - pageHeight) / 2;
    const int32_t bottom = offset + TwipsToPixelsEx(3000, doc_->zoom, false, kDpi);
    ASSERT_TRUE(SelectSlideShowTextAt(*doc_, bottom - 3, bottom - 1));
    EXPECT_EQ(State().index, 1);
    EXPECT_EQ(State().mode, SlideShowMode::Paused);
}

TEST_F(SlideShowTest, TurningPagesRestartsAndLeavingRestoresTheView) {
    doc_->zoom = 150;
    doc_->scrollOrigin = {30, 40};
    const uint16_t flags = doc_->viewFlags;
    ASSERT_EQ(Command(0, 1), KX_OK);
    // The page fills the screen's narrower side, on entering as after a turn: the 480-pixel
    // screen holds the 480-pixel page at 100 percent.
    EXPECT_EQ(doc_->zoom, 100);
    KxWordEvent next{.type = KX_EVENT_PAGE_FIRST + 3, .parameter = 0, .words = {0}};
    ASSERT_EQ(DvSetGUIEvent(&next, &Listener), KX_OK);
    RunTimer(40);
    EXPECT_EQ(doc_->currentPage, 2);
    EXPECT_EQ(doc_->zoom, 100);
    EXPECT_EQ(State().mode, SlideShowMode::Ready);
    SlideShowStep(*doc_);
    EXPECT_EQ(SlideShowTick(*doc_), SlideShowTickResult::Idle) << "a page without text";
    ASSERT_EQ(Command(2), KX_OK);
    EXPECT_FALSE(doc_->slideShow);
    EXPECT_EQ(doc_->zoom, 150);
    EXPECT_EQ(doc_->scrollOrigin.x, 30);
    EXPECT_EQ(doc_->scrollOrigin.y, 40);
    EXPECT_EQ(doc_->viewFlags, flags);
}

// A page laid out for the reflow view is shown in the show as the page it is.
TEST_F(SlideShowTest, EnteringFromTheReflowViewShowsThePageItself) {
    ASSERT_EQ(Command(0, 0), KX_OK);
    const std::vector<uint16_t> shown = gHeard.screen;
    ASSERT_EQ(Command(2), KX_OK);
    KxWordEvent reflow{.type = KX_EVENT_REFLOW, .parameter = 0, .words = {}};
    ASSERT_EQ(DvSetGUIEvent(&reflow, &Listener), KX_OK);
    RunTimer();
    ASSERT_TRUE(doc_->currentPageObject && doc_->currentPageObject->reflowState.reflowed);
    ASSERT_EQ(Command(0, 0), KX_OK);
    ASSERT_TRUE(doc_->slideShow && doc_->currentPageObject);
    EXPECT_FALSE(doc_->currentPageObject->reflowState.reflowed);
    EXPECT_EQ(doc_->currentPageObject->GetObjectCount(), 3u) << "the page's own three text boxes";
    EXPECT_TRUE(gHeard.screen == shown) << "the same screen as entered from the page view";
}

// A page that can no longer be read starts no show, and the engine goes on answering.
TEST_F(SlideShowTest, APageThatCannotBeHadAgainStartsNoShow) {
    KxWordEvent reflow{.type = KX_EVENT_REFLOW, .parameter = 0, .words = {}};
    ASSERT_EQ(DvSetGUIEvent(&reflow, &Listener), KX_OK);
    RunTimer();
    std::filesystem::remove(folder_.path() / "deck.qdx");
    Command(0, 0);
    const ViewerDocument* doc = GetCurrentDocument();
    EXPECT_TRUE(!doc || !doc->slideShow);
    KxWordEvent next{.type = KX_EVENT_PAGE_FIRST + 3, .parameter = 0, .words = {0}};
    DvSetGUIEvent(&next, &Listener);
    RunTimer(40);
}

TEST_F(SlideShowTest, RandomCommandsTicksAndTurnsLeaveASoundEngine) {
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t n) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int i = 0; i < 2000; ++i) {
        switch (next(4)) {
            case 0:
            case 1: {
                KxWordEvent event{.type = KX_EVENT_SLIDE_SHOW,
                                  .parameter = 0,
                                  .words = {int32_t(next(11)), int32_t(next(2)), int32_t(next(900)) - 50,
                                            int32_t(next(900)) - 50}};
                DvSetGUIEvent(&event, &Listener);
                break;
            }
            case 2: {
                KxWordEvent turn{
                    .type = uint16_t(KX_EVENT_PAGE_FIRST + next(6)), .parameter = 0, .words = {0}};
                DvSetGUIEvent(&turn, &Listener);
                break;
            }
            default:
                DvSetGUIEvent(&tick, &Listener);
                break;
        }
    }
    RunTimer();
    if (doc_->slideShow) {
        ASSERT_EQ(Command(2), KX_OK);
    }
    EXPECT_FALSE(doc_->slideShow);
    EXPECT_EQ(doc_->viewFlags & uint16_t(ViewFlag::SlideShow), 0);
}

}  // namespace
}  // namespace kx
