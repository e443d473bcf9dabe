// Events sent as a quick hand sends them: the next one arrives before the engine has run the
// last to its end, with no timer tick or only a few between them. Every sequence must end where
// it would have ended with the engine idle between the events: on the page asked for, at the
// zoom asked for, with one page-move result for each move, and with the same screen drawn. Run
// on a PDF, a .docx and a .pptx, each written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../ooxml/zip_builder.h"
#include "base/task.h"
#include "base/yield.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_overview.h"
#include "frame/requests/background_jobs.h"
#include "frame/requests/gestures.h"
#include "frame/view/page_view.h"
#include "frame/view/shown_page.h"
#include "graphics/bitmap/dib.h"
#include "kxengine/kxengine.h"
#include "long_docx.h"
#include "present/pptx/deck_builder.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
#include "support/scratch_folder.h"
#include "tile_mark.h"

namespace kx {
namespace {

constexpr int kScreenWidth = 480, kScreenHeight = 800, kDpi = 144;
constexpr int kPages = 5;              // at least, in every fixture
constexpr int kLast = 0;               // in a sequence: the document's last page
constexpr uint16_t kLayoutEvent = 56;  // word 1: the pages one below the other
// A gesture event's phase word, and the phases of a held gesture.
constexpr int kGesturePhase = 3, kGestureStep = 1, kGestureEnd = 2;

struct Heard {
    bool timer = false;
    bool loaded = false;
    bool totalKnown = false;
    int screensAfterTotal = 0;   // screens sent once the page count was final
    std::vector<int> pageMoves;  // the pages of the page-move results
    std::vector<uint16_t> screen;
    int screens = 0;
    int screensBesideAJob = 0;           // sent while a background job was under way
    std::vector<uint16_t> intermediate;  // the last intermediate view
    Rect intermediatePage;               // where the last intermediate view placed the page
    int32_t shrinkTo = 0;                // while set, the document shrinks to it as each screen is drawn
};
Heard gHeard;

// The page's rectangle on the screen: its scroll origin, or its centring when it is smaller.
Rect PagePlacement(const ViewerDocument& doc) {
    return ComputePageScreenRect(doc, GetPageSizePixels(doc, doc.zoom, doc.currentPage));
}

void Listener(const KxResultEvent* result) {
    if (test::TrackTimer(result, gHeard.timer)) return;
    switch (result->nType) {
        case KX_RESULT_LOAD_COMPLETE:
            gHeard.loaded = true;
            break;
        case KX_RESULT_TOTAL_LOAD_COMPLETE:
            gHeard.totalKnown = true;
            break;
        case KX_RESULT_PAGE_MOVE:
            gHeard.pageMoves.push_back(static_cast<const KxPageMoveResult*>(result->payload)->page);
            gHeard.shrinkTo = 0;
            break;
        case KX_RESULT_DRAW_BITMAP: {
            if (gHeard.shrinkTo) GetFrameContext().pageCount = gHeard.shrinkTo;
            const auto* bitmap = static_cast<const _tagVELLBITMAPBUFFER*>(result->payload);
            if (result->detail == 1) {
                if (const ViewerDocument* doc = GetCurrentDocument())
                    gHeard.intermediatePage = PagePlacement(*doc);
                gHeard.intermediate.assign(bitmap->pixels,
                                           bitmap->pixels + size_t(bitmap->width) * bitmap->height);
                break;
            }
            ++gHeard.screens;
            gHeard.screensAfterTotal += gHeard.totalKnown;
            if (GetTaskScheduler().isTaskActive(TaskId::Background)) ++gHeard.screensBesideAJob;
            gHeard.screen.assign(bitmap->pixels, bitmap->pixels + size_t(bitmap->width) * bitmap->height);
            break;
        }
        default:
            break;
    }
}

void Tick() {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    DvSetGUIEvent(&tick, &Listener);
}

void Drain() {
    test::TickWhile(gHeard.timer, &Listener, 100000);
}

// One step of a sequence: an event, or `ticks` timer ticks.
struct Step {
    uint16_t type = 0;  // 0: ticks only
    uint16_t parameter = 0;
    int32_t word = 0;
    int ticks = 0;
};

Step GoTo(int page) {
    return {.type = KX_EVENT_GO_TO_PAGE, .word = page};
}
constexpr Step kRedraw{.type = KX_EVENT_REDRAW};
constexpr Step kNext{.type = 8};
constexpr Step kPrevious{.type = 6};
constexpr Step kLastPage{.type = 10};
Step Zoom(uint16_t percent) {
    return {.type = 14, .parameter = percent};
}
Step Ticks(int n) {
    return {.ticks = n};
}

void Send(const Step& step) {
    if (step.type == 0) {
        for (int i = 0; i < step.ticks; ++i)
            Tick();
        return;
    }
    KxWordEvent event{.type = step.type, .parameter = step.parameter, .words = {step.word}};
    EXPECT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK) << "event " << step.type;
}

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    int page;
    int zoom;  // 0: the zoom the document opened at
    std::vector<int> pageMoves;
};

const std::vector<Sequence>& Sequences() {
    static const std::vector<Sequence> sequences = {
        {"page 3, redraw", {GoTo(3), kRedraw}, 3, 0, {3}},
        {"page 3, zoom 200", {GoTo(3), Zoom(200)}, 3, 200, {3}},
        {"page 3, a tick, zoom 200", {GoTo(3), Ticks(1), Zoom(200)}, 3, 200, {3}},
        {"page 3, two ticks, zoom 200", {GoTo(3), Ticks(2), Zoom(200)}, 3, 200, {3}},
        {"next three times", {kNext, kNext, kNext}, 4, 0, {2, 3, 4}},
        {"next, a tick, next, previous", {kNext, Ticks(1), kNext, kPrevious}, 2, 0, {2, 3, 2}},
        {"zoom 150, page 4, redraw", {Zoom(150), GoTo(4), kRedraw}, 4, 150, {4}},
        {"last page, then page 2", {kLastPage, GoTo(2)}, 2, 0, {kLast, 2}},
    };
    return sequences;
}

class OverlappingEvents : public ::testing::Test {
  protected:
    void TearDown() override { test::FinalizeEngine(&Listener); }

    // Opens a long document and ticks only until the host hears of it, while its layout goes on.
    void OpenLongDocumentUntilLoaded() {
        const std::string path = folder_.Write("long.docx", test::LongDocx(1500));
        gHeard = Heard{};
        ASSERT_EQ(test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener), KX_OK);
        ASSERT_EQ(test::OpenDocument(path, &Listener), KX_OK);
        for (int i = 0; i < 100000 && gHeard.timer && !gHeard.loaded; ++i)
            Tick();
        ASSERT_TRUE(gHeard.loaded);
    }

    // Opens the document, lets it load whole, and starts from its first page.
    void Open(const std::string& path) {
        gHeard = Heard{};
        ASSERT_EQ(test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener), KX_OK);
        ASSERT_EQ(test::OpenDocument(path, &Listener), KX_OK);
        Drain();
        ASSERT_TRUE(gHeard.loaded);
        KxConfigInfo config{};
        DvGetConfig(&config);
        ASSERT_GE(config.totalPages, kPages);
        openedZoom_ = config.zoomRatio;
        pages_ = config.totalPages;
    }

    // Opens a PDF of kPages pages of rectangles.
    void OpenPages() {
        const std::string path = folder_ / "pages.pdf";
        ASSERT_TRUE(test::WriteRectanglesPdf(path, kPages));
        ASSERT_NO_FATAL_FAILURE(Open(path));
    }

    // Shows the pages one below the other, as the host's layout switch does.
    static void ShowContinuous() {
        Send({.type = kLayoutEvent, .word = 1});
        Drain();
        const ViewerDocument* doc = GetCurrentDocument();
        ASSERT_TRUE(doc && doc->layout.continuous());
    }

    // Holds a gesture: its step phase, ticks until `done` holds (at most 200), then its end.
    static void HoldGesture(uint16_t type, int32_t firstWord, const std::function<bool()>& done) {
        KxWordEvent event{.type = type, .parameter = 0, .words = {firstWord}};
        event.words[kGesturePhase] = kGestureStep;
        ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        for (int i = 0; i < 200 && !done(); ++i)
            Tick();
        event.words[kGesturePhase] = kGestureEnd;
        DvSetGUIEvent(&event, &Listener);
        Drain();
    }

    void GoBackToTheFirstPage() {
        KxConfigInfo config{};
        DvGetConfig(&config);
        if (config.currentPage != 1) Send({.type = KX_EVENT_PAGE_FIRST});
        Drain();
        Send(Zoom(static_cast<uint16_t>(openedZoom_)));
        Drain();
        DvGetConfig(&config);
        ASSERT_EQ(config.currentPage, 1);
    }

    void RunSequences(const std::string& path, bool continuous = false) {
        ASSERT_NO_FATAL_FAILURE(Open(path));
        if (continuous) {
            ASSERT_NO_FATAL_FAILURE(ShowContinuous());
            KxConfigInfo config{};
            DvGetConfig(&config);
            ASSERT_EQ(config.continuousMode, 1);
        }
        for (const Sequence& sequence : Sequences()) {
            ASSERT_NO_FATAL_FAILURE(GoBackToTheFirstPage());
            gHeard.pageMoves.clear();
            gHeard.screen.clear();
            for (const Step& step : sequence.steps)
                Send(step);
            Drain();
            const std::vector<uint16_t> overlapped = gHeard.screen;
            KxConfigInfo config{};
            DvGetConfig(&config);
            EXPECT_EQ(config.currentPage, sequence.page) << sequence.name;
            EXPECT_EQ(config.continuousMode, continuous ? 1 : 0) << sequence.name;
            EXPECT_EQ(config.zoomRatio, sequence.zoom ? sequence.zoom : openedZoom_) << sequence.name;
            std::vector<int> moves = sequence.pageMoves;
            std::replace(moves.begin(), moves.end(), kLast, pages_);
            EXPECT_EQ(gHeard.pageMoves, moves) << sequence.name;
            // The last screen shows what the same events show with the engine idle between
            // them: a page move overtaken before its page was drawn still ends drawn.
            ASSERT_NO_FATAL_FAILURE(GoBackToTheFirstPage());
            gHeard.screen.clear();
            for (const Step& step : sequence.steps) {
                Send(step);
                Drain();
            }
            ASSERT_FALSE(overlapped.empty()) << sequence.name;
            EXPECT_TRUE(overlapped == gHeard.screen) << sequence.name << ": the screen differs";
        }
    }

    test::ScratchFolder folder_;
    int openedZoom_ = 0;
    int pages_ = 0;
};

TEST_F(OverlappingEvents, OnAPdf) {
    const std::string path = folder_ / "pages.pdf";
    ASSERT_TRUE(test::WriteRectanglesPdf(path, kPages));
    RunSequences(path);
}

TEST_F(OverlappingEvents, OnAPdfInContinuousLayout) {
    const std::string path = folder_ / "pages.pdf";
    ASSERT_TRUE(test::WriteRectanglesPdf(path, kPages));
    RunSequences(path, true);
}

TEST_F(OverlappingEvents, OnAWordDocument) {
    RunSequences(folder_.Write("pages.docx", test::LongDocx(kPages * 60)));
}

TEST_F(OverlappingEvents, OnASlideDeck) {
    test::DeckSpec deck;
    const std::string box =
        R"(<a:xfrm><a:off x="914400" y="914400"/><a:ext cx="6400800" cy="914400"/></a:xfrm>)";
    for (int n = 1; n <= kPages; ++n)
        deck.slides.push_back({.shapes = test::Shape(2, box, test::Para("Slide " + std::to_string(n)))});
    RunSequences(folder_.Write("slides.pptx", test::BuildDeck(deck)));
}

// On a turned device a deck shows one slide at a time; a zoom request takes the deck to the layout
// that what it leads to wants: the reflow view the slides one below the other, a fit one slide.
TEST_F(OverlappingEvents, AZoomOnATurnedDeviceSwitchesTheDecksLayout) {
    test::DeckSpec deck;
    for (int n = 1; n <= kPages; ++n)
        deck.slides.push_back({});
    ASSERT_NO_FATAL_FAILURE(Open(folder_.Write("slides.pptx", test::BuildDeck(deck))));
    constexpr uint16_t kScreenSizeEvent = 44, kFitPage = 19;
    KxWordEvent turned{.type = kScreenSizeEvent, .parameter = 0, .words = {kScreenHeight, kScreenWidth}};
    turned.words[5] = 1;  // the orientation
    ASSERT_EQ(DvSetGUIEvent(&turned, &Listener), KX_OK);
    Drain();
    const struct {
        Step step;
        int continuous;
    } steps[] = {
        {{.type = kLayoutEvent, .word = 1}, 1},
        {Zoom(150), 0},
        {{.type = KX_EVENT_REFLOW}, 1},
        {{.type = kFitPage}, 0},
    };
    for (const auto& [step, continuous] : steps) {
        Send(step);
        Drain();
        KxConfigInfo config{};
        DvGetConfig(&config);
        EXPECT_EQ(config.continuousMode, continuous) << "after event " << step.type;
    }
}

// A fit that overtakes a page move is worked out again on the page the worker loaded, whose size
// the page table did not hold yet: the same fit asked again with the engine idle finds nothing
// to change.
TEST_F(OverlappingEvents, AFitOvertakingAPageMoveFitsThePageMovedTo) {
    constexpr int kManyPages = 40;
    std::vector<int> widths;
    for (int page = 1; page <= kManyPages; ++page)
        widths.push_back(page % 2 ? 300 : 600);
    const std::string path = folder_ / "widths.pdf";
    ASSERT_TRUE(test::WriteRectanglesPdfOfWidths(path, widths));
    ASSERT_NO_FATAL_FAILURE(Open(path));
    ASSERT_EQ(GetCurrentDocument()->pageTable[kManyPages - 1].pageWidth, 0)
        << "the last page is not known yet";
    constexpr uint16_t kFitWidth = 16;
    Send(GoTo(kManyPages));
    Send({.type = kFitWidth});
    Drain();
    KxConfigInfo overlapped{};
    DvGetConfig(&overlapped);
    Send({.type = kFitWidth});
    Drain();
    KxConfigInfo idle{};
    DvGetConfig(&idle);
    EXPECT_EQ(overlapped.currentPage, kManyPages);
    EXPECT_EQ(overlapped.zoomRatio, idle.zoomRatio);
}

// Once the screen is sent, the worker draws the rest of the tiles around it, so that a scroll
// nearby finds them ready; a host that asked for it hears of the finished view a second time.
TEST_F(OverlappingEvents, TheWorkerCompletesTheTilesAndSendsTheScreenAgainWhenAsked) {
    ASSERT_NO_FATAL_FAILURE(OpenPages());
    for (const uint8_t once : {1, 0}) {
        GetCurrentDocument()->engineOptions.screenSentOnce = once;
        gHeard.screens = 0;
        Send(Zoom(once ? 300 : 200));
        Drain();
        EXPECT_EQ(gHeard.screens, once ? 1 : 2);
        const TileSet& tiles = GetCurrentDocument()->tiles;
        ASSERT_GT(tiles.columns() * tiles.rows(), 1) << "the page is larger than the screen";
        size_t ready = 0;
        for (size_t i = 0; i < tiles.madeTileCount(); ++i)
            ready += tiles.madeTile(i)->ready();
        EXPECT_EQ(ready, size_t(tiles.columns() * tiles.rows())) << "every tile of the page is drawn";
    }
}

// The current page's picture and the overview thumbnail are made when missing, and only then; in
// the continuous layout every page in view gets its picture in the page table, and the current
// one becomes the overview's source.
TEST_F(OverlappingEvents, TheCurrentPagePictureAndTheOverviewAreMadeWhenMissing) {
    ASSERT_NO_FATAL_FAILURE(OpenPages());
    GetEngineState().thumbnailsEnabled = true;
    ViewerDocument& doc = *GetCurrentDocument();
    SetOverviewFlag(doc, 1);
    doc.overview.source.reset();
    doc.overview.image.reset();
    EXPECT_TRUE(RenderCurrentPagePicture(doc));
    ASSERT_TRUE(doc.overview.source && doc.overview.image);
    EXPECT_EQ(doc.overview.page, 1);
    EXPECT_TRUE(doc.pageTable[0].thumbnail) << "the picture is kept for the page";
    EXPECT_FALSE(RenderCurrentPagePicture(doc)) << "nothing was missing";

    ASSERT_NO_FATAL_FAILURE(ShowContinuous());
    Send(GoTo(3));
    Drain();
    doc.overview.source.reset();
    doc.overview.image.reset();
    EXPECT_TRUE(RenderCurrentPagePicture(doc));
    EXPECT_EQ(doc.overview.page, 3);
    EXPECT_TRUE(doc.overview.image);
    for (size_t i = 0; i < doc.layout.entryCount(); ++i) {
        const PageViewEntry& entry = *doc.layout.entry(i);
        Rect shown;
        if (RectIntersectStrict(shown, entry.rect, PageView(doc).GetViewRect())) {
            EXPECT_TRUE(doc.pageTable[entry.page - 1].thumbnail) << "page " << entry.page;
        }
    }
}

// Every request the worker draws for leaves the current page's picture behind, with the
// overview shown or not: a page moved to is kept in the page table, in single-page and in
// continuous layout.
TEST_F(OverlappingEvents, TheWorkerMakesTheCurrentPagePictureAfterEveryRequest) {
    ASSERT_NO_FATAL_FAILURE(OpenPages());
    GetEngineState().thumbnailsEnabled = true;
    ViewerDocument& doc = *GetCurrentDocument();
    ASSERT_FALSE(doc.hasViewFlag(ViewFlag::PageOverview));
    Send(GoTo(2));
    Drain();
    EXPECT_TRUE(doc.pageTable[1].thumbnail) << "page 2's picture is kept";
    EXPECT_EQ(doc.overview.page, 2);
    EXPECT_TRUE(doc.overview.source);

    ASSERT_NO_FATAL_FAILURE(ShowContinuous());
    Send(GoTo(3));
    Drain();
    EXPECT_TRUE(doc.pageTable[2].thumbnail) << "page 3's picture is kept";
    EXPECT_EQ(doc.overview.page, 3);
}

// A host that keeps no page pictures still has its overview drawn from the page it reads, in
// either layout: the worker draws the current page for it.
TEST_F(OverlappingEvents, WithoutPagePicturesTheOverviewStillShowsThePage) {
    ASSERT_NO_FATAL_FAILURE(OpenPages());
    GetEngineState().thumbnailsEnabled = false;
    ViewerDocument& doc = *GetCurrentDocument();
    SetOverviewFlag(doc, 1);
    Send(GoTo(2));
    Drain();
    EXPECT_EQ(doc.overview.page, 2);
    EXPECT_TRUE(doc.overview.source && doc.overview.image) << "single page";

    ASSERT_NO_FATAL_FAILURE(ShowContinuous());
    Send(GoTo(3));
    Drain();
    EXPECT_FALSE(doc.pageTable[2].thumbnail);
    EXPECT_EQ(doc.overview.page, 3);
    EXPECT_TRUE(doc.overview.source && doc.overview.image) << "continuous";
}

// A page turned to while the overview is off keeps its picture, and its overview thumbnail waits
// until the overview is turned on: then the host finds the overview's box at once, before any
// screen is drawn, and the screen shows the overview as it shows with the overview on all along.
TEST_F(OverlappingEvents, TheOverviewThumbnailWaitsUntilTheOverviewIsOn) {
    const auto openAtZoom200 = [this] {
        ASSERT_NO_FATAL_FAILURE(OpenPages());
        GetEngineState().thumbnailsEnabled = true;
        Send(Zoom(200));  // above the fit zoom, where the overview shows
        Drain();
    };
    const auto turnOverviewOn = [] {
        constexpr int32_t kOverviewOn = 1;
        KxWordEvent on{.type = KX_EVENT_VIEW_OPTIONS, .parameter = 0, .words = {0, 0, 0, kOverviewOn, 1}};
        ASSERT_EQ(DvSetGUIEvent(&on, &Listener), KX_OK);
        Drain();
    };
    const auto boxOnScreen = [] {
        KxScreenPosRecord position{};
        DvGetScreenPos(&position);
        return Rect{position.overviewX, position.overviewY, position.overviewX + position.overviewWidth,
                    position.overviewY + position.overviewHeight};
    };
    // In the continuous layout, too, the page in view keeps its picture without a thumbnail.
    ASSERT_NO_FATAL_FAILURE(openAtZoom200());
    ASSERT_NO_FATAL_FAILURE(ShowContinuous());
    Send(GoTo(3));
    Drain();
    ViewerDocument* doc = GetCurrentDocument();
    ASSERT_EQ(doc->overview.page, 3);
    EXPECT_TRUE(doc->overview.source && doc->pageTable[2].thumbnail) << "continuous";
    EXPECT_FALSE(doc->overview.image) << "continuous";
    ASSERT_NO_FATAL_FAILURE(turnOverviewOn());
    EXPECT_TRUE(doc->overview.image) << "continuous";
    test::FinalizeEngine(&Listener);

    ASSERT_NO_FATAL_FAILURE(openAtZoom200());
    doc = GetCurrentDocument();
    Send(GoTo(2));
    Drain();
    ASSERT_EQ(doc->overview.page, 2);
    EXPECT_TRUE(doc->overview.source && doc->pageTable[1].thumbnail) << "the page's picture is made";
    EXPECT_FALSE(doc->overview.image) << "no thumbnail is made for an overview that does not show";
    ASSERT_NO_FATAL_FAILURE(turnOverviewOn());
    const Rect before = boxOnScreen();
    EXPECT_GT(RectWidth(before), 1) << "the box is placed when the overview is turned on";
    Send(kRedraw);
    Drain();
    const std::vector<uint16_t> turnedOn = gHeard.screen;
    EXPECT_EQ(boxOnScreen(), before) << "drawing it leaves the box where it was";

    test::FinalizeEngine(&Listener);
    ASSERT_NO_FATAL_FAILURE(openAtZoom200());
    ASSERT_NO_FATAL_FAILURE(turnOverviewOn());
    Send(GoTo(2));
    Drain();
    ASSERT_FALSE(turnedOn.empty());
    EXPECT_TRUE(gHeard.screen == turnedOn) << "the overview differs from the one made while it is on";
    EXPECT_EQ(boxOnScreen(), before);
}

// The view options asked with a first word of 0 are set at once, with nothing queued, even while
// a search waits for the request task: the host hears that they took. With a first word not 0
// they wait their turn behind the search.
TEST_F(OverlappingEvents, ViewOptionsWithAFirstWordOfZeroTakeAtOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenPages());
    const auto searchAndSetOverview = [](int32_t firstWord) {
        KxSearchEvent search{};
        search.type = KX_EVENT_SEARCH;
        std::snprintf(search.text, sizeof search.text, "absent");
        EXPECT_EQ(DvSetGUIEvent(&search, &Listener), KX_OK);
        EXPECT_TRUE(GetTaskScheduler().isTaskActive(TaskId::Request));
        constexpr int32_t kOverviewEnabled = 1;
        KxWordEvent options{
            .type = KX_EVENT_VIEW_OPTIONS, .parameter = 0, .words = {firstWord, 0, 0, 0, kOverviewEnabled}};
        return DvSetGUIEvent(&options, &Listener);
    };
    EXPECT_EQ(searchAndSetOverview(0), KX_OK);
    EXPECT_TRUE(GetFrameContext().overviewEnabled);
    Drain();
    GetFrameContext().overviewEnabled = false;
    EXPECT_EQ(searchAndSetOverview(1), KX_BUSY);
    EXPECT_FALSE(GetFrameContext().overviewEnabled);
    Drain();
    EXPECT_TRUE(GetFrameContext().overviewEnabled) << "the queued options run after the search";
}

// Asked for its last page while its layout goes on, a long document lays out one page further
// rather than all of it at once; the search's place on the page left is forgotten.
TEST_F(OverlappingEvents, TheLastPageOfADocumentStillLaidOutIsTheNextPageMade) {
    ASSERT_NO_FATAL_FAILURE(OpenLongDocumentUntilLoaded());
    ViewerDocument& doc = *GetCurrentDocument();
    ASSERT_TRUE(IsPageCountOpen()) << "the layout has not reached the end";
    const int32_t made = GetReportedPageCount();
    doc.text.search.position.hit = 3;
    ASSERT_EQ(GoToPage(doc, kx::kLastPage, true), 1);
    EXPECT_GT(doc.currentPage, 1);
    EXPECT_LE(doc.currentPage, made + 1);
    EXPECT_EQ(doc.text.search.position.hit, -1);
}

// When the background layout reaches the document's end, the host hears the page count and is
// sent the screen again, drawn by the worker that the layout step left the redraw for.
TEST_F(OverlappingEvents, TheScreenIsDrawnAgainWhenTheLayoutReachesTheEnd) {
    ASSERT_NO_FATAL_FAILURE(OpenLongDocumentUntilLoaded());
    ASSERT_FALSE(gHeard.totalKnown);
    Drain();
    EXPECT_TRUE(gHeard.totalKnown);
    EXPECT_GE(gHeard.screensAfterTotal, 1);
}

// In the continuous layout, the pages drawn while the layout went on are drawn anew once it has
// reached the end: what they show may have changed with it (the page count on a page, say).
TEST_F(OverlappingEvents, InContinuousLayoutTheEndOfTheLayoutDrawsThePagesAnew) {
    ASSERT_NO_FATAL_FAILURE(OpenLongDocumentUntilLoaded());
    TaskScheduler& scheduler = GetTaskScheduler();
    Send({.type = kLayoutEvent, .word = 1});
    for (int i = 0; i < 1000 && (scheduler.isTaskActive(TaskId::Worker) || gHeard.screens == 0); ++i)
        Tick();
    ASSERT_TRUE(IsPageCountOpen()) << "the layout goes on";
    ViewerDocument& doc = *GetCurrentDocument();
    ASSERT_TRUE(doc.layout.continuous());
    PageViewEntry* entry = doc.layout.FindViewEntryForPage(doc.currentPage);
    ASSERT_TRUE(entry);
    ASSERT_NE(test::MarkFirstTile(entry->tiles), nullptr);
    Drain();
    ASSERT_TRUE(gHeard.totalKnown);
    entry = doc.layout.FindViewEntryForPage(doc.currentPage);
    ASSERT_TRUE(entry && entry->tiles.madeTileCount() > 0);
    EXPECT_TRUE(entry->tiles.madeTile(0)->ready());
    EXPECT_NE(DibRow16(*entry->tiles.madeTile(0)->bitmap(), 0)[0], test::kUndrawnMark)
        << "the page was drawn again";
    EXPECT_NE(doc.currentPageObject, nullptr);
}

// A document that turns out shorter than the pages the continuous layout shows, as a flowing
// document's does when its layout ends short of what was foreseen while the worker draws, brings
// the view back to its last page once the worker has drawn: the host hears of the move, and the
// view is drawn again there.
TEST_F(OverlappingEvents, InContinuousLayoutAViewPastTheDocumentsEndComesBackToItsLastPage) {
    ASSERT_NO_FATAL_FAILURE(OpenPages());
    ASSERT_NO_FATAL_FAILURE(ShowContinuous());
    Send(kLastPage);
    Drain();
    ViewerDocument& doc = *GetCurrentDocument();
    ASSERT_EQ(doc.currentPage, GetFrameContext().pageCount);
    constexpr int32_t kShorter = 3;
    doc.engineOptions.screenSentOnce = 0;  // the finished view is sent once more, as a tick's
    gHeard.pageMoves.clear();
    gHeard.shrinkTo = kShorter;
    Send(Zoom(120));
    Drain();
    EXPECT_EQ(doc.currentPage, kShorter);
    EXPECT_EQ(gHeard.pageMoves, std::vector<int>{kShorter});
    const PageViewEntry* entry = doc.layout.FindViewEntryForPage(kShorter);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(doc.layout.FindViewEntryForPage(kShorter + 2), nullptr);
    ASSERT_GT(entry->tiles.madeTileCount(), 0u);
    EXPECT_TRUE(entry->tiles.madeTile(0)->ready()) << "the page come back to is drawn";
}

// A page moved to shows its cached picture at once: the tiles hold it before the worker ran.
TEST_F(OverlappingEvents, APageMovedToShowsItsCachedPictureAtOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenPages());
    GetEngineState().thumbnailsEnabled = true;
    Send(GoTo(2));
    Drain();
    ViewerDocument& doc = *GetCurrentDocument();
    RenderCurrentPagePicture(doc);
    ASSERT_TRUE(doc.pageTable[1].thumbnail);
    Send(GoTo(1));
    Drain();
    const std::vector<uint16_t> firstPage = gHeard.screen;
    gHeard.intermediate.clear();
    Send(GoTo(2));
    EXPECT_TRUE(doc.tiles.HasBitmap()) << "no tick yet";
    const std::vector<uint16_t> shownAtOnce = gHeard.intermediate;
    Drain();
    EXPECT_FALSE(shownAtOnce.empty()) << "the host was shown the cached picture before any tick";
    EXPECT_FALSE(shownAtOnce == firstPage) << "and it is the new page";
}

// The view sent as a page move is dispatched shows the new page where its worker's screen will:
// the page does not jump when the worker has drawn it, whether the page left was scrolled, the
// new one is centred on a screen larger than itself, or its content starts inside a margin.
TEST_F(OverlappingEvents, APageMovedToStaysWhereItsIntermediateViewShowedIt) {
    const std::string pdf = folder_ / "pages.pdf";
    ASSERT_TRUE(test::WriteRectanglesPdf(pdf, kPages));
    const std::string docx = folder_.Write("pages.docx", test::LongDocx(kPages * 60));
    constexpr int kScrollDown = 24;
    const struct {
        const std::string& path;
        int zoom;
        bool scrolled;  // the page left was scrolled away from its top
    } cases[] = {{pdf, 50, false}, {pdf, 200, true}, {docx, 100, false}};
    for (const auto& [path, zoom, scrolled] : cases) {
        SCOPED_TRACE(path + " at " + std::to_string(zoom));
        test::FinalizeEngine(&Listener);
        ASSERT_NO_FATAL_FAILURE(Open(path));
        GetEngineState().thumbnailsEnabled = true;
        Send(Zoom(static_cast<uint16_t>(zoom)));
        if (scrolled) Send({.type = kScrollDown});
        Drain();
        const ViewerDocument& doc = *GetCurrentDocument();
        ASSERT_EQ(doc.currentPage, 1);
        gHeard.pageMoves.clear();
        gHeard.intermediatePage = Rect{};
        Send(kNext);
        const Rect shownAtOnce = gHeard.intermediatePage;
        Drain();
        EXPECT_EQ(doc.currentPage, 2);
        EXPECT_EQ(gHeard.pageMoves, std::vector<int>{2});
        EXPECT_FALSE(shownAtOnce == Rect{}) << "an intermediate view was sent";
        EXPECT_EQ(shownAtOnce, PagePlacement(doc));
        if (!scrolled) {
            EXPECT_NE(shownAtOnce.left, 0) << "the page is centred or raised to its content";
        }
    }
}

// The reflow view lays the page out again for a new screen; the reader keeps their place on it,
// as a part of the page's height.
TEST_F(OverlappingEvents, TheReflowViewKeepsItsPlaceAcrossAScreenChange) {
    std::string body;
    for (int n = 1; n <= 40; ++n) {
        body += "<w:p><w:r><w:t>Paragraph " + std::to_string(n) + ":";
        for (int word = 0; word < 40; ++word)
            body += " words that wrap";
        body += "</w:t></w:r></w:p>";
    }
    const std::string document =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>" +
        body + "</w:body></w:document>";
    const std::string path = folder_.Write(
        "wrapping.docx",
        test::PackageFixture("word/document.xml", {{.name = "word/document.xml", .data = document}}).build());
    ASSERT_NO_FATAL_FAILURE(Open(path));
    Send({.type = KX_EVENT_REFLOW});
    Drain();
    constexpr uint16_t kDrag = 27;
    KxWordEvent drag{.type = kDrag, .parameter = 0, .words = {0, 0, -900}};
    DvSetGUIEvent(&drag, &Listener);
    Drain();
    const auto shareAbove = [] {
        const ViewerDocument& doc = *GetCurrentDocument();
        const int32_t height = GetPageSizePixels(doc, doc.zoom, doc.currentPage).height;
        return double(doc.scrollOrigin.y) / height;
    };
    const double before = shareAbove();
    const int32_t heightBefore =
        GetPageSizePixels(*GetCurrentDocument(), GetCurrentDocument()->zoom, 1).height;
    ASSERT_GT(before, 0.2);
    constexpr uint16_t kScreenEvent = 33;
    KxWordEvent screen{.type = kScreenEvent, .parameter = 0, .words = {kScreenHeight, kScreenWidth}};
    EXPECT_EQ(DvSetGUIEvent(&screen, &Listener), KX_OK);
    Drain();
    EXPECT_NE(GetPageSizePixels(*GetCurrentDocument(), GetCurrentDocument()->zoom, 1).height, heightBefore)
        << "the page is laid out again for the wider screen";
    EXPECT_NEAR(shareAbove(), before, 0.01);
}

// A landscape page of a wide table, which the reflow view cannot narrow to the screen: the
// screen shows the table's left part.
std::string WideTableDocx() {
    std::string rows;
    for (int n = 1; n <= 200; ++n) {
        rows += "<w:tr>";
        for (int c = 1; c <= 4; ++c)
            rows += "<w:tc><w:tcPr><w:tcW w:w=\"3500\" w:type=\"dxa\"/></w:tcPr><w:p><w:r><w:t>Row " +
                    std::to_string(n) + " cell " + std::to_string(c) + "</w:t></w:r></w:p></w:tc>";
        rows += "</w:tr>";
    }
    const std::string document =
        "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>"
        "<w:tbl><w:tblPr><w:tblW w:w=\"14000\" w:type=\"dxa\"/></w:tblPr><w:tblGrid><w:gridCol w:w=\"3500\"/>"
        "<w:gridCol w:w=\"3500\"/><w:gridCol w:w=\"3500\"/><w:gridCol w:w=\"3500\"/></w:tblGrid>" +
        rows +
        "</w:tbl><w:p/><w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\"/><w:pgMar w:top=\"1440\" "
        "w:right=\"1440\" w:bottom=\"1440\" w:left=\"1440\"/></w:sectPr></w:body></w:document>";
    return test::PackageFixture("word/document.xml", {{.name = "word/document.xml", .data = document}})
        .build();
}

// A page turned to in the reflow view starts at its top-left corner, as the same page does when
// the reflow view is switched on there: not at the margin of the page as laid out for print.
TEST_F(OverlappingEvents, APageTurnedToInTheReflowViewShowsWhatSwitchingTheViewThereShows) {
    const std::string path = folder_.Write("table.docx", WideTableDocx());
    constexpr Step kReflow{.type = KX_EVENT_REFLOW};
    std::vector<uint16_t> screens[2];
    const std::vector<Step> orders[2] = {{kReflow, GoTo(3)}, {GoTo(3), kReflow}};
    for (int i = 0; i < 2; ++i) {
        ASSERT_NO_FATAL_FAILURE(Open(path));
        for (const Step& step : orders[i]) {
            Send(step);
            Drain();
        }
        KxConfigInfo config{};
        DvGetConfig(&config);
        EXPECT_EQ(config.currentPage, 3);
        EXPECT_EQ(config.reflowState, 1);
        screens[i] = gHeard.screen;
        test::FinalizeEngine(&Listener);
    }
    ASSERT_FALSE(screens[0].empty());
    EXPECT_TRUE(screens[0] == screens[1]) << "reflow, page 3 against page 3, reflow";
}

// A redraw asked for while a layout step of a long document is half done waits for that step:
// the worker draws nothing before the layout has let go of the document.
TEST_F(OverlappingEvents, AWorkerWaitsForTheLayoutStepUnderWay) {
    ASSERT_NO_FATAL_FAILURE(OpenLongDocumentUntilLoaded());
    TaskScheduler& scheduler = GetTaskScheduler();
    // The open's worker goes on to its end after the host heard of the document.
    for (int i = 0; i < 1000 && scheduler.isTaskActive(TaskId::Worker); ++i)
        Tick();
    ASSERT_TRUE(GetCurrentDocument()->stateFlag) << "the layout goes on";
    // Ticks until a layout step has started and yielded.
    for (int i = 0; i < 1000 && !scheduler.isTaskActive(TaskId::Background); ++i)
        Tick();
    ASSERT_TRUE(scheduler.isTaskActive(TaskId::Background));
    const int before = gHeard.screens;
    gHeard.screensBesideAJob = 0;
    KxWordEvent redraw{.type = KX_EVENT_REDRAW, .parameter = 0, .words = {}};
    ASSERT_EQ(DvSetGUIEvent(&redraw, &Listener), KX_OK);
    // Short slices and no tick, so that no further layout step is posted.
    for (int i = 0; i < 100000 && scheduler.isTaskActive(TaskId::Worker); ++i)
        scheduler.runBackgroundTasks(0);
    EXPECT_EQ(gHeard.screensBesideAJob, 0);
    EXPECT_FALSE(scheduler.isTaskActive(TaskId::Worker));
    EXPECT_GT(gHeard.screens, before) << "the redraw was drawn once the step ended";
}

// A redraw asked for while the background job converts the page on the screen for the cache
// waits for that conversion, which it would otherwise cut short: the page's record and its
// thumbnail are stored, and the worker's screen is sent once the job has ended.
TEST_F(OverlappingEvents, AWorkerWaitsForTheCurrentPagesConversion) {
    ASSERT_NO_FATAL_FAILURE(Open(folder_.Write("pages.docx", test::LongDocx(kPages * 60))));
    // A host that shows thumbnails: the conversion draws one of the page, yielding as it goes.
    KxViewerProperties properties{};
    DvGetViewerProperties(&properties);
    properties.thumbnailsEnabled = 1;
    DvSetViewerProperties(&properties);
    Send(GoTo(2));
    Drain();
    ViewerDocument& doc = *GetCurrentDocument();
    ASSERT_EQ(doc.currentPage, 2);
    ReleasePageCacheEntry(doc, 2, false);
    ASSERT_FALSE(IsStoredRecord(doc.pageTable[1].pageRecord));
    TaskScheduler& scheduler = GetTaskScheduler();
    // The page job for the current page, run in short slices until its conversion has yielded.
    RequestBuilder<WordsRequest> job(RequestKind::BackgroundPages, 0, &Listener);
    job.body.words[0] = 2;
    StartBackgroundPageJob(job.header);
    // Each slice ends at the job's next yield point.
    for (int i = 0; i < 1000 && doc.convertingPage != 2 && scheduler.isTaskActive(TaskId::Background); ++i) {
        detail::ForceYieldCheck();
        scheduler.runBackgroundTasks(0);
    }
    ASSERT_EQ(doc.convertingPage, 2) << "the conversion is under way";
    const int before = gHeard.screens;
    gHeard.screensBesideAJob = 0;
    Send(kRedraw);
    for (int i = 0; i < 100000 && scheduler.isTaskActive(TaskId::Worker); ++i)
        scheduler.runBackgroundTasks(0);
    EXPECT_TRUE(IsStoredRecord(doc.pageTable[1].pageRecord));
    EXPECT_TRUE(doc.pageTable[1].thumbnail) << "the conversion was not cut short";
    EXPECT_EQ(gHeard.screensBesideAJob, 0);
    EXPECT_GT(gHeard.screens, before) << "the redraw was drawn once the conversion ended";
}

// When a scroll of the continuous layout ends, a view whose tiles are complete is sent as it
// stands at once, without a worker; one whose tiles are not is left to the worker, which draws
// them.
TEST_F(OverlappingEvents, TheEndOfAContinuousScrollSendsACompleteViewAtOnce) {
    ASSERT_NO_FATAL_FAILURE(OpenPages());
    ASSERT_NO_FATAL_FAILURE(ShowContinuous());
    ViewerDocument& doc = *GetCurrentDocument();
    RequestBuilder<GestureScrollRequest> end(RequestKind::GestureScroll, 24, &Listener);
    end.body.phase = GesturePhase::End;
    const int before = gHeard.screens;
    EXPECT_FALSE(GestureScrollStep(doc, end.header)) << "nothing is left to draw";
    EXPECT_EQ(gHeard.screens, before + 1);
    for (size_t i = 0; i < doc.layout.entryCount(); ++i)
        doc.layout.entry(i)->tiles.InvalidateAll();
    EXPECT_TRUE(GestureScrollStep(doc, end.header)) << "the worker draws the view";
    EXPECT_EQ(gHeard.screens, before + 1);
}

// In the continuous layout a held scroll key moves the view step by step. A step that makes
// another page the one shown most tells the host, as a page move does: the last page it hears
// of is the current one.
TEST_F(OverlappingEvents, GestureStepsInContinuousLayoutReportTheCurrentPage) {
    ASSERT_NO_FATAL_FAILURE(OpenPages());
    ASSERT_NO_FATAL_FAILURE(ShowContinuous());
    ViewerDocument& doc = *GetCurrentDocument();
    gHeard.pageMoves.clear();
    constexpr uint16_t kScrollDown = 24;
    constexpr int32_t kWholeViewAStep = -1;
    ASSERT_NO_FATAL_FAILURE(HoldGesture(kScrollDown, kWholeViewAStep, [&] { return doc.currentPage >= 3; }));
    ASSERT_GE(doc.currentPage, 3) << "the held key scrolled down the pages";
    ASSERT_FALSE(gHeard.pageMoves.empty());
    EXPECT_EQ(gHeard.pageMoves.back(), doc.currentPage);
}

// A zoom gesture in the continuous layout zooms about the view's centre. When a short first page
// stands whole above the centre and the next page holds it, zooming in pushes the first page off
// the top and makes the next the current page: the host hears of that too.
TEST_F(OverlappingEvents, AZoomGestureInContinuousLayoutReportsTheCurrentPage) {
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] >>"};
    for (int page = 2; page <= kPages; ++page)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 400] >>");
    ASSERT_NO_FATAL_FAILURE(Open(folder_.Write("short-first.pdf", test::AssemblePdf(objects))));
    ASSERT_NO_FATAL_FAILURE(ShowContinuous());
    ViewerDocument& doc = *GetCurrentDocument();
    ASSERT_EQ(doc.currentPage, 1) << "the whole first page shows most of itself";
    gHeard.pageMoves.clear();
    constexpr uint16_t kZoomIn = 12;
    const int32_t before = doc.zoom;
    ASSERT_NO_FATAL_FAILURE(HoldGesture(kZoomIn, 0, [&] { return doc.currentPage != 1; }));
    ASSERT_GT(doc.zoom, before);
    ASSERT_EQ(doc.currentPage, 2) << "the page at the centre grew over the view";
    ASSERT_FALSE(gHeard.pageMoves.empty());
    EXPECT_EQ(gHeard.pageMoves.back(), 2);
}

}  // namespace
}  // namespace kx
