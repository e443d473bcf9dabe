// The slide show driven through the events on a container written here: entering, the ticker
// playing through the page's texts tick by tick, the commands at their limits, turning pages,
// and leaving back to the view that was shown; then, on a PDF and a deck, the continuous layout,
// which takes no show, and a turn during the show. The ticker's screens are written as PNGs.
#include "frame/document/slide_show.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "base/units.h"
#include "frame/document/page_geometry.h"
#include "frame/document/view_layout.h"
#include "frame/document/viewer_document.h"
#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "kxengine/events.h"
#include "kxengine/kxengine.h"
#include "present/pptx/deck_builder.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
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

// The last screen heard, written as a PNG.
void SaveScreen(const char* name) {
    DibPtr dib = CreateDib(gHeard.width, gHeard.height, 16);
    ASSERT_TRUE(dib);
    for (int y = 0; y < gHeard.height; ++y)
        std::copy_n(&gHeard.screen[size_t(y) * size_t(gHeard.width)], gHeard.width, DibRow16(*dib, y));
    EXPECT_TRUE(SaveDibAsPng((std::filesystem::path(testing::TempDir()) / name).c_str(), dib.get()));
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

// The continuous layout takes no slide show: a PDF shown so hears from every command that the
// show cannot run now, and the view stays as it was. In the single-page layout the show runs,
// turns pages and gives the view back, and the continuous layout can follow.
class SlideShowPdfTest : public SlideShowTest {
  protected:
    void SetUp() override {
        gHeard = Heard{};
        const auto path = folder_.path() / "rectangles.pdf";
        ASSERT_TRUE(test::WriteRectanglesPdf(path, 3));
        ASSERT_EQ(test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener), KX_OK);
        ASSERT_EQ(test::OpenDocument(path, &Listener), KX_OK);
        RunTimer();
        doc_ = GetCurrentDocument();
        ASSERT_NE(doc_, nullptr);
    }
    static int Layout(int32_t mode) {
        KxWordEvent event{.type = KX_EVENT_LAYOUT_MODE, .parameter = 0, .words = {mode}};
        const int code = DvSetGUIEvent(&event, &Listener);
        RunTimer();
        return code;
    }
};

TEST_F(SlideShowPdfTest, TheContinuousLayoutRefusesTheShowAndTheSinglePageLayoutRunsIt) {
    ASSERT_EQ(Layout(1), KX_OK);
    ASSERT_TRUE(doc_->layout.continuous());
    const uint16_t flags = doc_->viewFlags;
    for (int32_t command : {0, 1, 2, 8}) {
        EXPECT_EQ(Command(command, 1), KX_BUSY) << command;
        EXPECT_FALSE(doc_->slideShow) << command;
    }
    EXPECT_TRUE(gHeard.slideStates.empty()) << "no request was taken and dropped";
    EXPECT_EQ(doc_->viewFlags, flags);
    EXPECT_TRUE(doc_->layout.continuous());

    ASSERT_EQ(Layout(0), KX_OK);
    ASSERT_FALSE(doc_->layout.continuous());
    const int32_t singleZoom = doc_->zoom;
    ASSERT_EQ(Command(0, 1), KX_OK);
    ASSERT_TRUE(doc_->slideShow);
    EXPECT_EQ(doc_->viewFlags, 0x21);
    EXPECT_EQ(State().mode, SlideShowMode::Playing);
    KxWordEvent next{.type = KX_EVENT_PAGE_FIRST + 3, .parameter = 0, .words = {0}};
    ASSERT_EQ(DvSetGUIEvent(&next, &Listener), KX_OK);
    RunTimer(40);
    EXPECT_EQ(doc_->currentPage, 2);
    EXPECT_EQ(State().mode, SlideShowMode::Ready);
    ASSERT_EQ(gHeard.width, kScreenWidth);
    SaveScreen("slide_show_pdf.png");
    ASSERT_EQ(Command(2), KX_OK);
    EXPECT_FALSE(doc_->slideShow);
    EXPECT_EQ(doc_->viewFlags, flags);
    EXPECT_EQ(doc_->zoom, singleZoom);

    ASSERT_EQ(Layout(1), KX_OK);
    EXPECT_TRUE(doc_->layout.continuous());
    EXPECT_EQ(doc_->currentPage, 2);
}

// A deck on a turned device shows one slide at a time and so may start the show. Turned upright
// during the show, where the deck would be laid out one slide below the other, it stays in the
// show's layout, so that the show still turns slides and can be left; out of the show the turn
// takes the deck to its continuous layout again.
TEST(SlideShowDeckTest, ATurnDuringTheShowKeepsItsLayoutSoThatItCanBeLeft) {
    gHeard = Heard{};
    test::ScratchFolder folder;
    test::DeckSpec deck;
    const std::string box =
        R"(<a:xfrm><a:off x="914400" y="914400"/><a:ext cx="6400800" cy="914400"/></a:xfrm>)";
    for (int n = 1; n <= 3; ++n)
        deck.slides.push_back({.shapes = test::Shape(2, box, test::Para("Slide " + std::to_string(n)))});
    const std::string path = folder.Write("slides.pptx", test::BuildDeck(deck));
    ASSERT_EQ(test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener), KX_OK);
    ASSERT_EQ(test::OpenDocument(path, &Listener), KX_OK);
    const auto run = [] { test::TickWhile(gHeard.timer, &Listener, 40); };
    run();
    ViewerDocument* doc = GetCurrentDocument();
    ASSERT_NE(doc, nullptr);
    // The screen turns a quarter, whatever the show made of its size.
    const auto turn = [&](int32_t orientation) {
        KxWordEvent event{
            .type = KX_EVENT_SCREEN_SIZE, .parameter = 0, .words = {GetScreenHeight(), GetScreenWidth()}};
        event.words[5] = orientation;
        EXPECT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        run();
    };
    const auto command = [&](int32_t word) {
        KxWordEvent event{.type = KX_EVENT_SLIDE_SHOW, .parameter = 0, .words = {word, 1}};
        const int code = DvSetGUIEvent(&event, &Listener);
        run();
        return code;
    };
    turn(1);
    ASSERT_FALSE(doc->layout.continuous());
    ASSERT_EQ(command(0), KX_OK);
    ASSERT_TRUE(doc->slideShow);
    turn(0);
    EXPECT_FALSE(doc->layout.continuous());
    ASSERT_TRUE(doc->slideShow);
    KxWordEvent next{.type = KX_EVENT_PAGE_FIRST + 3, .parameter = 0, .words = {0}};
    ASSERT_EQ(DvSetGUIEvent(&next, &Listener), KX_OK);
    run();
    EXPECT_EQ(doc->currentPage, 2);
    SlideShowStep(*doc);
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int i = 0; i < 3; ++i)
        DvSetGUIEvent(&tick, &Listener);
    ASSERT_GT(gHeard.width, 0);
    SaveScreen("slide_show_deck_turned.png");
    EXPECT_EQ(command(2), KX_OK);
    EXPECT_FALSE(doc->slideShow);
    EXPECT_FALSE(doc->hasViewFlag(ViewFlag::SlideShow));
    turn(1);
    ASSERT_FALSE(doc->layout.continuous());
    turn(0);
    EXPECT_TRUE(doc->layout.continuous()) << "out of the show the turn lays the deck out again";
    test::FinalizeEngine(&Listener);
}

}  // namespace
}  // namespace kx
