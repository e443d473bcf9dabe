// Gestures and taps through the public events, and the image queries of native callers, on a
// PDF written here (pages of 300 x 400 points, which fit a 480 x 800 screen at 80 %): a held zoom
// key and a pinch to a value, a held scroll key, a fling, scrolling past a page's edge, page
// images, and a tap in the page overview's box.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <thread>
#include <vector>

#include "base/engine_state.h"
#include "frame/dispatcher.h"
#include "frame/document/engine_request.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "kxengine/kxengine.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

constexpr int kScreenWidth = 480, kScreenHeight = 800, kDpi = 144;
constexpr int32_t kStep = 1, kEnd = 2;  // the phase word of a gesture's events
constexpr uint16_t kPageImages = 3;     // the thumbnail mode that shows page images
constexpr int32_t kScrollStep = 40;     // pixels, the default

enum : uint16_t {
    kNextPage = 8,
    kZoomIn = 12,
    kZoomTo = 14,
    kZoomRect = 15,
    kFitPage = 19,
    kScrollUp = 23,
    kScrollDown = 24,
    kScrollToStart = 25,
    kDrag = 27,
    kTapOverview = 28,
    kViewOptions = 42,
    kFling = 61,
};

bool gTimer = false;
int gScreens = 0;
std::vector<int32_t> gImageAnswers;

// Whether the current page's tiles hold its drawing.
bool PageTilesReady() {
    const ViewerDocument* doc = GetCurrentDocument();
    if (!doc || doc->tiles.madeTileCount() == 0) return false;
    for (size_t i = 0; i < doc->tiles.madeTileCount(); ++i)
        if (!doc->tiles.madeTile(i)->ready()) return false;
    return true;
}
bool gDrawnWhenAnswered = false;

void Listener(const KxResultEvent* result) {
    if (result->nType == KX_RESULT_TIMER_START) gTimer = true;
    if (result->nType == KX_RESULT_TIMER_STOP) gTimer = false;
    if (result->nType == KX_RESULT_DRAW_BITMAP) ++gScreens;
    if (result->nType == KX_RESULT_IMAGE) {
        gImageAnswers.push_back(*static_cast<const int32_t*>(result->payload));
        gDrawnWhenAnswered = PageTilesReady();
    }
}

// Up to `limit` ticks, fewer when the timer stops; the number run.
int Ticks(int limit) {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    int run = 0;
    for (; run < limit && gTimer; ++run)
        DvSetGUIEvent(&tick, &Listener);
    return run;
}

// Ticks as a host's timer gives them, a few milliseconds apart; true when the timer stopped.
bool TimedTicksStop() {
    constexpr int kMostTicks = 1000;
    for (int i = 0; i < kMostTicks && gTimer; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Ticks(1);
    }
    return !gTimer;
}

int Send(uint16_t type, uint16_t parameter, std::initializer_list<int32_t> words) {
    KxWordEvent event{.type = type, .parameter = parameter, .words = {}};
    std::copy(words.begin(), words.end(), event.words);
    return DvSetGUIEvent(&event, &Listener);
}

KxConfigInfo Config() {
    KxConfigInfo config{};
    EXPECT_EQ(DvGetConfig(&config), 1);
    return config;
}

KxScreenPosRecord ScreenPos() {
    KxScreenPosRecord position{};
    EXPECT_EQ(DvGetScreenPos(&position), 1);
    return position;
}

class ViewGesturesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(test::WriteRectanglesPdf(document_, 3));
        ASSERT_EQ(test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener), KX_OK);
        ASSERT_EQ(test::OpenDocument(document_, &Listener), KX_OK);
        Ticks(10000);
        ASSERT_EQ(Config().totalPages, 3);
    }
    void TearDown() override { test::FinalizeEngine(&Listener); }
    test::ScratchFolder folder_;
    std::filesystem::path document_ = folder_ / "rectangles.pdf";
};

TEST_F(ViewGesturesTest, AHeldZoomKeyZoomsOnEachTickUntilLetGo) {
    const int32_t fit = Config().zoomRatio;
    ASSERT_EQ(Send(kZoomIn, 0, {0, 0, 0, kStep}), KX_OK);
    Ticks(3);
    const int32_t held = Config().zoomRatio;
    EXPECT_GT(held, fit);
    Ticks(3);
    EXPECT_GT(Config().zoomRatio, held) << "the tick goes on zooming while the key is held";
    EXPECT_TRUE(gTimer);
    ASSERT_EQ(Send(kZoomIn, 0, {0, 0, 0, kEnd}), KX_OK);
    const int32_t letGo = Config().zoomRatio;
    EXPECT_LT(Ticks(100), 100) << "the timer stops once the key is let go";
    EXPECT_EQ(Config().zoomRatio, letGo);
    // Held at the maximum, the zoom stays there.
    Send(kZoomTo, 400, {});
    Ticks(100);
    ASSERT_EQ(Config().zoomRatio, Config().maxZoom);
    Send(kZoomIn, 0, {0, 0, 0, kStep});
    Ticks(5);
    EXPECT_EQ(Config().zoomRatio, Config().maxZoom);
    Send(kZoomIn, 0, {0, 0, 0, kEnd});
    EXPECT_LT(Ticks(100), 100);
}

TEST_F(ViewGesturesTest, APinchToAValueApproachesItStepByStepAndEndsThere) {
    const int32_t fit = Config().zoomRatio;
    constexpr int32_t kTarget = 200;
    ASSERT_EQ(Send(kZoomTo, kTarget, {0, 0, 0, kStep}), KX_OK);
    int32_t last = Config().zoomRatio;
    int steps = 0;
    for (int tick = 0; tick < 5000 && gTimer; ++tick) {
        Ticks(1);
        const int32_t zoom = Config().zoomRatio;
        ASSERT_GE(zoom, last) << "a smooth zoom never turns back";
        ASSERT_LE(zoom, kTarget) << "nor passes its target";
        steps += zoom != last;
        last = zoom;
    }
    EXPECT_FALSE(gTimer) << "the gesture ends by itself at its target";
    EXPECT_EQ(last, kTarget);
    EXPECT_GT(steps, 1) << "from " << fit << " in more than one step";
    // A pinch to the zoom the view has is refused.
    EXPECT_EQ(Send(kZoomTo, kTarget, {0, 0, 0, kStep}), KX_BUSY);
}

TEST_F(ViewGesturesTest, AHeldScrollKeyScrollsAViewAtATime) {
    Send(kZoomTo, 300, {});
    Send(kScrollToStart, 0, {});
    Ticks(100);
    ASSERT_EQ(ScreenPos().y, 0);
    ASSERT_EQ(Send(kScrollDown, 0, {0, 0, 0, kStep}), KX_OK);
    // The host's press is one step; the ticks go on a whole view at a time, to the page's end.
    std::vector<int32_t> stops;
    for (int tick = 0; tick < 20; ++tick) {
        Ticks(1);
        if (const int32_t y = ScreenPos().y; y != 0 && (stops.empty() || stops.back() != y))
            stops.push_back(y);
    }
    const int32_t end = ScreenPos().height - kScreenHeight;
    EXPECT_EQ(stops, (std::vector<int32_t>{kScrollStep, kScrollStep + kScreenHeight, end}));
    ASSERT_EQ(Send(kScrollDown, 0, {0, 0, 0, kEnd}), KX_OK);
    const int32_t letGo = ScreenPos().y;
    EXPECT_LT(Ticks(100), 100);
    EXPECT_EQ(ScreenPos().y, letGo);
    EXPECT_EQ(Config().currentPage, 1) << "a held key does not turn the page";
    // Letting go of a key that was never held is refused.
    EXPECT_EQ(Send(kScrollUp, 0, {0, 0, 0, kEnd}), KX_BUSY);
}

// A fling moves the page with the finger and slows to a stop; at the page's top a fling upward
// scrolls down the page, and one downward has nowhere to go but the previous page.
TEST_F(ViewGesturesTest, AFlingScrollsWithTheFingerAndStops) {
    Send(kZoomTo, 300, {});
    Send(kScrollToStart, 0, {});
    Ticks(100);
    ASSERT_EQ(ScreenPos().y, 0);
    ASSERT_EQ(Send(kFling, 0, {0, 200}), KX_OK);
    EXPECT_TRUE(TimedTicksStop()) << "a fling ends by itself";
    EXPECT_EQ(ScreenPos().y, 0);
    ASSERT_EQ(Send(kFling, 0, {0, -200}), KX_OK);
    EXPECT_TRUE(TimedTicksStop());
    const int32_t flung = ScreenPos().y;
    EXPECT_GT(flung, 0);
    EXPECT_LE(flung, ScreenPos().height - kScreenHeight);
    // A page that fits has nowhere to fling to: a fling along it turns the page, one across it
    // does not.
    Send(kFitPage, 0, {});
    Ticks(100);
    Send(kFling, 0, {20, -300});
    EXPECT_TRUE(TimedTicksStop());
    EXPECT_EQ(Config().currentPage, 2);
    Send(kFling, 0, {300, -100});
    EXPECT_TRUE(TimedTicksStop());
    EXPECT_EQ(Config().currentPage, 2);
    Send(kFling, 0, {0, 300});
    EXPECT_TRUE(TimedTicksStop());
    EXPECT_EQ(Config().currentPage, 1);
}

// A fling keeps which way it took the view, which the drawing reads to draw first what comes
// into view.
TEST_F(ViewGesturesTest, AFlingNotesTheWayItTookTheView) {
    Send(kZoomTo, 300, {});
    Send(kScrollToStart, 0, {});
    Ticks(100);
    const ViewerDocument& doc = *GetCurrentDocument();
    ASSERT_EQ(doc.scrollDirection & kScrollingDown, 0);
    ASSERT_EQ(Send(kFling, 0, {0, -200}), KX_OK);
    EXPECT_TRUE(TimedTicksStop());
    ASSERT_GT(ScreenPos().y, 0);
    EXPECT_NE(doc.scrollDirection & kScrollingDown, 0) << "the view went down";
    ASSERT_EQ(Send(kFling, 0, {0, 200}), KX_OK);
    EXPECT_TRUE(TimedTicksStop());
    EXPECT_EQ(doc.scrollDirection & kScrollingDown, 0) << "then back up";
}

TEST_F(ViewGesturesTest, ScrollingPastAPagesEdgeTurnsThePage) {
    // At the fit zoom the page has nowhere to scroll: on past its end is the next page's start.
    ASSERT_EQ(Send(kScrollDown, 0, {}), KX_OK);
    Ticks(100);
    EXPECT_EQ(Config().currentPage, 2);
    // Back past its start is the previous page, shown from its end.
    Send(kZoomTo, 200, {});
    Ticks(100);
    Send(kNextPage, 0, {});
    Ticks(100);
    ASSERT_EQ(Config().currentPage, 3);
    ASSERT_EQ(Send(kScrollUp, 0, {}), KX_OK);
    Ticks(100);
    KxConfigInfo config = Config();
    EXPECT_EQ(config.currentPage, 2);
    EXPECT_FALSE(config.scrollFlags & KX_SCROLL_DOWN) << "the page is shown from its end";
    EXPECT_TRUE(config.scrollFlags & KX_SCROLL_UP);
    // A drag that goes mostly sideways scrolls, and turns nothing.
    Send(kFitPage, 0, {});
    Ticks(100);
    Send(kDrag, 0, {0, -200, -20});
    Ticks(100);
    EXPECT_EQ(Config().currentPage, 2);
    // Dragging the page up shows what follows it.
    Send(kDrag, 0, {0, 10, -200});
    Ticks(100);
    EXPECT_EQ(Config().currentPage, 3);
    // The last page has no page after it: the drag only scrolls.
    EXPECT_EQ(Send(kDrag, 0, {0, 0, -200}), KX_OK);
    Ticks(100);
    EXPECT_EQ(Config().currentPage, 3);
}

TEST_F(ViewGesturesTest, ATapInTheOverviewBoxCentresThePagePointItShows) {
    // The view options turn the overview on; at 300 % it shows in its corner.
    ASSERT_EQ(Send(kViewOptions, 0, {0, 65, 0, 1, 1}), KX_OK);
    Send(kZoomTo, 300, {});
    Ticks(100);
    const KxScreenPosRecord before = ScreenPos();
    ASSERT_GT(before.overviewWidth, 0) << "the overview is shown";
    // Its box's centre is the page's centre.
    const int tapX = before.overviewX + before.overviewWidth / 2,
              tapY = before.overviewY + before.overviewHeight / 2;
    ASSERT_EQ(Send(kTapOverview, 0, {0, tapX, tapY}), KX_OK);
    Ticks(100);
    const KxScreenPosRecord after = ScreenPos();
    EXPECT_NEAR(after.x + kScreenWidth / 2, after.width / 2, after.width / before.overviewWidth + 1);
    EXPECT_NEAR(after.y + kScreenHeight / 2, after.height / 2, after.height / before.overviewHeight + 1);
    // Its top-left corner is the page's: the view goes to the page's start.
    ASSERT_EQ(Send(kTapOverview, 0, {0, before.overviewX, before.overviewY}), KX_OK);
    Ticks(100);
    EXPECT_EQ(ScreenPos().x, 0);
    EXPECT_EQ(ScreenPos().y, 0);
    // A tap beside the box moves nothing.
    Send(kTapOverview, 0, {0, before.overviewX - 5, before.overviewY + 5});
    Ticks(100);
    EXPECT_EQ(ScreenPos().y, 0);
    // Turned off again, the box is gone.
    Send(kViewOptions, 0, {0, 65, 0, 0, 1});
    Ticks(100);
    EXPECT_EQ(ScreenPos().overviewWidth, 0);
}

// While page images are shown, page events step through the images: the next page is prepared
// in the background, and the page under them stays.
TEST_F(ViewGesturesTest, PageEventsStepThroughPageImages) {
    KxViewerProperties properties{};
    DvGetViewerProperties(&properties);
    properties.thumbnailsEnabled = 1;
    DvSetViewerProperties(&properties);
    KxThumbnailEvent images{};
    images.type = KX_EVENT_THUMBNAILS;
    images.mode = kPageImages;
    ASSERT_EQ(DvSetGUIEvent(&images, &Listener), KX_OK);
    Ticks(1000);
    ASSERT_EQ(GetEngineState().thumbnailPage, 1);
    ASSERT_EQ(Send(kNextPage, 0, {}), KX_OK);
    Ticks(1000);
    EXPECT_EQ(GetEngineState().thumbnailPage, 2);
    ASSERT_EQ(Send(kNextPage, 0, {}), KX_OK) << "from the image shown, not from the page";
    Ticks(1000);
    EXPECT_EQ(GetEngineState().thumbnailPage, 3);
    EXPECT_EQ(Config().currentPage, 1);
    EXPECT_EQ(Send(kNextPage, 0, {}), KX_BUSY) << "the last image has none after it";
    // Back to the pages, at the image chosen.
    images.mode = 0;
    images.page = 3;
    ASSERT_EQ(DvSetGUIEvent(&images, &Listener), KX_OK);
    Ticks(1000);
    EXPECT_EQ(Config().currentPage, 3);
}

// The host's words may hold any value: the extremes neither overflow nor leave the zoom's range.
TEST_F(ViewGesturesTest, ExtremeWordsStayInsideTheView) {
    constexpr int32_t kLow = INT32_MIN, kHigh = INT32_MAX;
    const struct {
        uint16_t type;
        int32_t words[4];
    } events[] = {
        {kZoomRect, {kLow, kLow, kHigh, kHigh}},
        {kZoomRect, {kHigh, kHigh, kLow, kLow}},
        {kDrag, {0, kLow, kLow}},
        {kDrag, {0, kHigh, kHigh}},
        {kTapOverview, {0, kLow, kHigh}},
        {kFling, {kLow, kHigh}},
    };
    for (const auto& event : events) {
        Send(event.type, 0, {event.words[0], event.words[1], event.words[2], event.words[3]});
        TimedTicksStop();
        const KxConfigInfo config = Config();
        EXPECT_GE(config.zoomRatio, config.minZoom) << event.type;
        EXPECT_LE(config.zoomRatio, config.maxZoom) << event.type;
    }
}

// The image queries that other native callers queue: each is answered with a kind-14 result, and
// only a reload draws the view, which it answers once the page is drawn again.
TEST_F(ViewGesturesTest, ImageQueriesAnswerAndOnlyAReloadDraws) {
    const struct {
        int32_t query, answer;
        bool draws;
    } cases[] = {{3, 1, true}, {6, 0, false}, {0, 0, false}, {1, 0, false}, {99, 0, false}};
    for (const auto& c : cases) {
        gImageAnswers.clear();
        gScreens = 0;
        RequestBuilder<WordsRequest> request(RequestKind::ImageQuery, kOriginNone, &Listener);
        request.body.words[0] = c.query;
        GetCurrentDocument()->tiles.InvalidateAll();
        DispatchEngineRequest(request.header);
        SetHostTimer(true, &Listener);
        Ticks(1000);
        EXPECT_EQ(gImageAnswers, std::vector<int32_t>{c.answer}) << c.query;
        EXPECT_EQ(gScreens > 0, c.draws) << c.query;
        if (c.draws) {
            EXPECT_TRUE(gDrawnWhenAnswered) << c.query;
        }
    }
}

}  // namespace
}  // namespace kx
