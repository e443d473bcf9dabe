// Page moves scripted through the events, in single-page and in continuous layout: each page of
// a container written here is one colour, so that the screens the host is sent name the pages
// they show and where. The screens are also written as PNG files beside the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/engine_state.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "kxengine/kxengine.h"
#include "pageobj/model/page_object_document.h"
#include "support/engine_session.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

constexpr int kScreenWidth = 480, kScreenHeight = 800;
constexpr int kDpi = 144;                                            // ten twips a pixel at 100 percent
constexpr int32_t kPageWidth = 4800, kPageHeight = 6400;             // 480 x 640 pixels at 100 percent
constexpr uint32_t kPageColours[] = {0x0000FF, 0x00FF00, 0xFF0000};  // red, green, blue
constexpr uint16_t kPagePixels[] = {0xF800, 0x07E0, 0x001F};
constexpr int kPages = 3;
constexpr uint16_t kBackground = 0xDEFB;  // 0xDCDCDC in RGB565

struct Heard {
    std::vector<int> kinds;
    std::vector<int> pages;  // of the page-move results
    std::vector<uint16_t> screen;
    int width = 0, height = 0;
    int drawReason = -1, screenState = 0, refresh = -1;
    int layoutAnswer = 0, layout = -1;
    bool timer = false;
};
Heard gHeard;

void Listener(const KxResultEvent* result) {
    if (result->nType == KX_RESULT_PROGRESS || result->nType == KX_RESULT_PROGRESS_START) return;
    gHeard.kinds.push_back(result->nType);
    if (test::TrackTimer(result, gHeard.timer)) return;
    switch (result->nType) {
        case KX_RESULT_PAGE_MOVE:
            gHeard.pages.push_back(static_cast<const KxPageMoveResult*>(result->payload)->page);
            break;
        case KX_RESULT_LAYOUT_MODE: {
            const auto* answer = static_cast<const int32_t*>(result->payload);
            gHeard.layoutAnswer = answer[0];
            gHeard.layout = answer[1];
            break;
        }
        case KX_RESULT_DRAW_BITMAP: {
            const auto* bitmap = static_cast<const _tagVELLBITMAPBUFFER*>(result->payload);
            gHeard.width = bitmap->width;
            gHeard.height = bitmap->height;
            gHeard.drawReason = result->detail;
            gHeard.screenState = bitmap->screenState;
            gHeard.refresh = bitmap->refresh;
            gHeard.screen.assign(bitmap->pixels, bitmap->pixels + size_t(bitmap->width) * bitmap->height);
            break;
        }
        default:
            break;
    }
}

class PageMovesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gHeard = Heard{};
        document_ = folder_ / "colours.qdx";
        {
            test::QdxBuilder builder;
            for (uint32_t colour : kPageColours) {
                PageObjectPage& page = builder.AddPage(kPageWidth, kPageHeight);
                builder.AddPrimitive(page, {0, 0, kPageWidth, kPageHeight}, PrimitiveType::Rectangle,
                                     static_cast<int32_t>(colour), static_cast<int32_t>(colour));
            }
            ASSERT_TRUE(builder.Write(document_));
        }
        ASSERT_EQ(test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener), KX_OK);
        ASSERT_EQ(test::OpenDocument(document_, &Listener), KX_OK);
        RunTimer();
        ASSERT_FALSE(gHeard.screen.empty()) << "the open draws the first page";
    }
    void TearDown() override { test::FinalizeEngine(&Listener); }

    static void RunTimer() { test::TickWhile(gHeard.timer, &Listener); }
    // Sends the event and runs the timer until the engine is done; the event's code.
    static int Send(uint16_t type, int32_t word = 0) {
        gHeard.kinds.clear();
        gHeard.pages.clear();
        KxWordEvent event{.type = type, .parameter = 0, .words = {word}};
        const int code = DvSetGUIEvent(&event, &Listener);
        RunTimer();
        return code;
    }
    static uint16_t Pixel(int x, int y) {
        return gHeard.screen[size_t(y) * size_t(gHeard.width) + size_t(x)];
    }
    // The page whose colour the pixel has, 0 for none.
    static int PageAt(int x, int y) {
        for (int page = 0; page < kPages; ++page)
            if (Pixel(x, y) == kPagePixels[page]) return page + 1;
        return 0;
    }
    void SaveScreen(const char* name) const {
        DibPtr dib = CreateDib(gHeard.width, gHeard.height, 16);
        ASSERT_TRUE(dib);
        for (int y = 0; y < gHeard.height; ++y)
            std::copy_n(&gHeard.screen[size_t(y) * size_t(gHeard.width)], gHeard.width, DibRow16(*dib, y));
        const auto path = std::filesystem::path(testing::TempDir()) / name;
        EXPECT_TRUE(SaveDibAsPng(path.c_str(), dib.get()));
    }

    test::ScratchFolder folder_;
    std::filesystem::path document_;
};

TEST_F(PageMovesTest, SinglePageMovesShowOnePageCentredOnTheScreen) {
    ASSERT_EQ(gHeard.width, kScreenWidth);
    ASSERT_EQ(gHeard.height, kScreenHeight);
    EXPECT_EQ(PageAt(240, 400), 1);
    // The page is fitted to the width and centred: the background above and below it.
    EXPECT_EQ(Pixel(240, 20), kBackground);
    EXPECT_EQ(Pixel(240, 780), kBackground);
    const struct {
        uint16_t event;
        int32_t page;  // of event 11
        int code;
        int shown;  // the page on the screen afterwards
    } moves[] = {
        {KX_EVENT_PAGE_FIRST + 3, 0, KX_OK, 2},    // next
        {KX_EVENT_PAGE_FIRST + 5, 0, KX_OK, 3},    // last
        {KX_EVENT_PAGE_FIRST + 3, 0, KX_BUSY, 3},  // next, on the last page
        {KX_EVENT_PAGE_FIRST + 1, 0, KX_OK, 2},    // previous
        {KX_EVENT_PAGE_FIRST, 0, KX_OK, 1},        // first
        {KX_EVENT_PAGE_FIRST + 1, 0, KX_BUSY, 1},  // previous, on the first page
        {KX_EVENT_GO_TO_PAGE, 3, KX_OK, 3},        // go to 3
        {KX_EVENT_GO_TO_PAGE, 3, KX_BUSY, 3},      // the page already shown
        {KX_EVENT_GO_TO_PAGE, 4, KX_BUSY, 3},      // past the end
    };
    for (const auto& move : moves) {
        EXPECT_EQ(Send(move.event, move.page), move.code) << move.event << " " << move.page;
        if (move.code == KX_OK) {
            EXPECT_EQ(gHeard.pages, std::vector<int>{move.shown}) << move.event;
            EXPECT_EQ(gHeard.kinds.back(), KX_RESULT_TIMER_STOP);
        }
        EXPECT_EQ(PageAt(240, 400), move.shown) << move.event << " " << move.page;
    }
    SaveScreen("single_page_moves.png");
}

TEST_F(PageMovesTest, APageMoveForgetsTheSelectionKeptForThePageShownBefore) {
    TextPosition& kept = GetCurrentDocument()->content->textPosition;
    kept = {.selectionFirst = 2, .selectionLast = 4, .firstHighlight = {1, 2, 3, 4}};
    ASSERT_EQ(Send(KX_EVENT_GO_TO_PAGE, 2), KX_OK);
    const TextPosition& now = GetCurrentDocument()->content->textPosition;
    EXPECT_EQ(now.selectionFirst, -1);
    EXPECT_EQ(now.selectionLast, -1);
    EXPECT_EQ(now.firstHighlight, (Rect{0, 0, 0, 0}));
}

// A page move is a job of its own: it ends done, with the words of the search and print before
// it back at rest; the page shown anew scrolls by the step again, and a move to the next page's
// start starts there even where the view kept its origin before.
TEST_F(PageMovesTest, APageMoveEndsAsAJobOfItsOwnAndStartsTheNewPageAfresh) {
    ViewerDocument& doc = *GetCurrentDocument();
    EngineState& state = GetEngineState();
    constexpr uint16_t kNextFromItsStart = KX_EVENT_PAGE_FIRST + 4;
    const struct {
        uint16_t event;
        int32_t page;
        bool keepsOrigin;
    } moves[] = {{KX_EVENT_GO_TO_PAGE, 2, true}, {kNextFromItsStart, 0, false}};
    for (const auto& move : moves) {
        state.searchJobState = SearchJobState::Ended;
        state.printJobState = PrintJobState::Finished;
        doc.scrollUnit = static_cast<uint8_t>(ScrollUnit::Screen);
        doc.keepOrigin = true;
        ASSERT_EQ(Send(move.event, move.page), KX_OK) << move.event;
        EXPECT_EQ(state.jobState, JobState::Done) << move.event;
        EXPECT_EQ(state.searchJobState, SearchJobState::Idle) << move.event;
        EXPECT_EQ(state.printJobState, PrintJobState::Idle) << move.event;
        EXPECT_EQ(state.loadResult, 1) << move.event;
        EXPECT_EQ(doc.scrollUnit, static_cast<uint8_t>(ScrollUnit::Step)) << move.event;
        EXPECT_EQ(doc.keepOrigin, move.keepsOrigin) << move.event;
    }
    doc.keepOrigin = false;
}

TEST_F(PageMovesTest, ContinuousLayoutStacksThePagesAndMovesToEachPagesTop) {
    // The open fits the page (98 percent); the layout below is read at 100.
    KxWordEvent actualSize{.type = 14, .parameter = 100, .words = {}};
    ASSERT_EQ(DvSetGUIEvent(&actualSize, &Listener), KX_OK);
    RunTimer();
    EXPECT_EQ(Send(56, 1), KX_OK);
    EXPECT_EQ(gHeard.layoutAnswer, 1);
    EXPECT_EQ(gHeard.layout, 1);
    SaveScreen("continuous_first.png");
    // At 100 percent, above the fit zoom, the 480 x 640 pages start at the view's top, with
    // twelve pixels of background between them.
    EXPECT_EQ(PageAt(240, 0), 1);
    EXPECT_EQ(PageAt(240, 300), 1);
    EXPECT_EQ(Pixel(240, 646), kBackground);
    EXPECT_EQ(PageAt(240, 700), 2);
    // Next page: page 2's top goes where page 1's was, page 3 shows below it.
    EXPECT_EQ(Send(KX_EVENT_PAGE_FIRST + 3), KX_OK);
    EXPECT_EQ(gHeard.pages, std::vector<int>{2});
    EXPECT_EQ(PageAt(240, 0), 2);
    EXPECT_EQ(PageAt(240, 630), 2);
    EXPECT_EQ(PageAt(240, 700), 3);
    SaveScreen("continuous_next.png");
    // The last page ends at the view's bottom, with page 2 above it.
    EXPECT_EQ(Send(KX_EVENT_PAGE_FIRST + 5), KX_OK);
    EXPECT_EQ(gHeard.pages, std::vector<int>{3});
    EXPECT_EQ(PageAt(240, 799), 3);
    EXPECT_EQ(PageAt(240, 160), 3);
    EXPECT_EQ(Pixel(240, 154), kBackground);
    EXPECT_EQ(PageAt(240, 100), 2);
    SaveScreen("continuous_last.png");
    // First page again, then back to single page on the page shown.
    EXPECT_EQ(Send(KX_EVENT_PAGE_FIRST), KX_OK);
    EXPECT_EQ(PageAt(240, 300), 1);
    EXPECT_EQ(Send(56, 0), KX_OK);
    EXPECT_EQ(gHeard.layoutAnswer, 1);
    EXPECT_EQ(gHeard.layout, 0);
    EXPECT_EQ(PageAt(240, 400), 1);
    EXPECT_EQ(Pixel(240, 20), kBackground);
}

// The screen's result says why it was drawn: a zoom names the kind of zoom; a page move names
// none. Without an error to hand out, the screen state is 1.
TEST_F(PageMovesTest, ScreensTellTheHostWhyTheyWereDrawn) {
    const struct {
        uint16_t type;
        int32_t word;
        int reason;
    } zooms[] = {
        {16, 0, 1}, {17, 0, 2}, {18, 0, 3}, {19, 0, 4}, {KX_EVENT_ZOOM_FIRST + 2, 150, 7}, {12, 0, 7},
    };
    for (const auto& [type, word, reason] : zooms) {
        gHeard.drawReason = -1;
        EXPECT_EQ(Send(type, word), KX_OK) << type;
        EXPECT_EQ(gHeard.drawReason, reason) << type;
        EXPECT_EQ(gHeard.screenState, 1) << type;
        EXPECT_EQ(gHeard.refresh, 0) << type << ": no overview is shown";
    }
    gHeard.drawReason = -1;
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 2), KX_OK);
    EXPECT_EQ(gHeard.drawReason, 0);
    EXPECT_EQ(gHeard.screenState, 1);
}

// The slide show is a view of single pages: asked for in the continuous layout, it does not
// start and the host hears so, and in the single-page layout it does.
TEST_F(PageMovesTest, TheSlideShowStartsOnlyOutsideTheContinuousLayout) {
    const auto inSlideShow = [] {
        KxConfigInfo config{};
        DvGetConfig(&config);
        return config.slideShowBits != -1;
    };
    const auto enter = [] {
        KxWordEvent show{.type = KX_EVENT_SLIDE_SHOW, .parameter = 0, .words = {0, 0}};
        const int code = DvSetGUIEvent(&show, &Listener);
        RunTimer();
        return code;
    };
    ASSERT_EQ(Send(56, 1), KX_OK);
    ASSERT_EQ(gHeard.layout, 1);
    EXPECT_EQ(enter(), KX_BUSY);
    EXPECT_FALSE(inSlideShow());
    ASSERT_EQ(Send(56, 0), KX_OK);
    ASSERT_EQ(gHeard.layout, 0);
    EXPECT_EQ(enter(), KX_OK);
    EXPECT_TRUE(inSlideShow());
}

// A new screen size resizes the view; the size it already has only draws it again.
TEST_F(PageMovesTest, AScreenOfTheSameSizeIsOnlyDrawnAgain) {
    const auto resize = [](int32_t width, int32_t height) {
        gHeard.kinds.clear();
        gHeard.screen.clear();
        KxWordEvent event{.type = KX_EVENT_SCREEN_SIZE, .parameter = 0, .words = {width, height}};
        EXPECT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        RunTimer();
    };
    const auto heard = [](int kind) {
        return std::find(gHeard.kinds.begin(), gHeard.kinds.end(), kind) != gHeard.kinds.end();
    };
    resize(kScreenWidth, kScreenHeight);
    EXPECT_FALSE(heard(KX_RESULT_SCREEN_SIZE));
    EXPECT_EQ(gHeard.width, kScreenWidth);
    EXPECT_FALSE(gHeard.screen.empty()) << "the view is drawn again";
    resize(kScreenHeight, kScreenWidth);
    EXPECT_TRUE(heard(KX_RESULT_SCREEN_SIZE));
    EXPECT_EQ(gHeard.width, kScreenHeight);
}

// With fixed zoom steps, a new screen's zoom range is divided into as many steps again.
TEST_F(PageMovesTest, ANewScreenDividesItsZoomRangeIntoTheFixedSteps) {
    constexpr int32_t kSteps = 4;
    FrameContext& frame = GetFrameContext();
    frame.zoomStepCount = kSteps;
    const int32_t minBefore = frame.minZoom;
    KxWordEvent event{
        .type = KX_EVENT_SCREEN_SIZE, .parameter = 0, .words = {kScreenWidth / 2, kScreenHeight}};
    ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
    RunTimer();
    ASSERT_NE(frame.minZoom, minBefore);
    ASSERT_NE(GetCurrentDocument(), nullptr);
    EXPECT_EQ(GetCurrentDocument()->zoomStep, (frame.maxZoom - frame.minZoom) / kSteps + 1);
}

// The first thumbnails hold most view events back; a redraw of the page ends them.
TEST_F(PageMovesTest, ARedrawEndsTheFirstThumbnails) {
    KxViewerProperties properties{};
    DvGetViewerProperties(&properties);
    properties.thumbnailsEnabled = 1;
    properties.maxThumbnails = 4;
    DvSetViewerProperties(&properties);
    KxThumbnailEvent thumbnails{};
    thumbnails.type = KX_EVENT_THUMBNAILS;
    thumbnails.mode = 2;
    thumbnails.count = 2;
    DvSetGUIEvent(&thumbnails, &Listener);
    RunTimer();
    EXPECT_EQ(Send(KX_EVENT_REDRAW), KX_BUSY) << "held back by the first thumbnails";
    ASSERT_EQ(DvShowMasterPage(1, &Listener), 1);
    RunTimer();
    EXPECT_EQ(Send(KX_EVENT_REDRAW), KX_OK);
}

}  // namespace
}  // namespace kx
