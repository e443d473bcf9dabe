// The background page job: while the host's timer ticks with nothing else to do, the pages
// around the current one are converted into the page table, nearest first, and a page move
// starts the window again about the new page.
#include "frame/requests/background_jobs.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/engine_state.h"
#include "base/task.h"
#include "base/units.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_cache.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_overview.h"
#include "frame/drawing/page_thumbnails.h"
#include "frame/requests/gestures.h"
#include "kxengine/kxengine.h"
#include "long_docx.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
#include "support/scratch_folder.h"
#include "wordproc/engine_entry.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/wp_engine.h"

namespace kx {
namespace {

bool gTimer = false;
struct ThumbnailReport {
    int32_t mode, page;
    bool named;
};
std::vector<ThumbnailReport> gThumbnails;
bool gLoaded = false, gTotalKnown = false;
std::vector<int32_t> gPageCountsTold;

void Listener(const KxResultEvent* result) {
    if (result->nType == KX_RESULT_TIMER_START) gTimer = true;
    if (result->nType == KX_RESULT_TIMER_STOP) gTimer = false;
    if (result->nType == KX_RESULT_LOAD_COMPLETE) gLoaded = true;
    if (result->nType == KX_RESULT_TOTAL_LOAD_COMPLETE) gTotalKnown = true;
    if (result->nType == KX_RESULT_PAGE_MOVE)
        gPageCountsTold.push_back(static_cast<const KxPageMoveResult*>(result->payload)->pageCount);
    if (result->nType == KX_RESULT_THUMBNAIL) {
        const auto& thumbnail = *static_cast<const KxThumbnailResult*>(result->payload);
        gThumbnails.push_back({result->detail, thumbnail.page, thumbnail.name != nullptr});
    }
}

// Ticks until the engine stops the timer; the ticks it took.
int RunTimer() {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    int ticks = 0;
    for (; ticks < 100000 && gTimer; ++ticks)
        DvSetGUIEvent(&tick, &Listener);
    return ticks;
}

class BackgroundJobsTest : public ::testing::Test {
  protected:
    void Open(int pages) {
        ASSERT_TRUE(test::WriteRectanglesPdf(path_, pages));
        ASSERT_EQ(test::InitializeEngine({480, 800, 144}, &Listener), KX_OK);
        ASSERT_EQ(test::OpenDocument(path_, &Listener), KX_OK);
        RunTimer();
        ASSERT_NE(GetCurrentDocument(), nullptr);
    }
    void TearDown() override { test::FinalizeEngine(&Listener); }
    // The pages whose record is in the page table.
    static std::vector<int> StoredPages() {
        const ViewerDocument& doc = *GetCurrentDocument();
        std::vector<int> pages;
        for (int32_t i = 0; i < doc.pageTableCount; ++i)
            if (IsStoredRecord(doc.pageTable[i].pageRecord)) pages.push_back(i + 1);
        return pages;
    }
    static void GoTo(int page) {
        KxWordEvent event{.type = KX_EVENT_GO_TO_PAGE, .parameter = 0, .words = {page}};
        ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        RunTimer();
    }

    test::ScratchFolder folder_;
    std::filesystem::path path_ = folder_ / "pages.pdf";
};

TEST_F(BackgroundJobsTest, IdleTicksPrepareTheWindowAroundTheCurrentPage) {
    Open(20);
    // The open's idle ticks converted the window about page 1, and then let the timer stop.
    EXPECT_EQ(StoredPages(), (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(gTimer);
    GoTo(12);
    EXPECT_EQ(StoredPages(), (std::vector<int>{1, 2, 3, 11, 12, 13}));
    GoTo(20);  // the window stays inside the document
    EXPECT_EQ(StoredPages(), (std::vector<int>{1, 2, 3, 11, 12, 13, 18, 19, 20}));
}

TEST_F(BackgroundJobsTest, AWiderWindowPreparesTheNearestPagesFirst) {
    Open(20);
    ViewerDocument& doc = *GetCurrentDocument();
    GetEngineState().prefetchWindow = 5;
    doc.currentPage = 9;
    const struct {
        PageJobStep answer;
        std::vector<int> stored;
    } steps[] = {
        {PageJobStep::MoreToDo, {1, 2, 3, 9}},
        {PageJobStep::MoreToDo, {1, 2, 3, 9, 10}},
        {PageJobStep::MoreToDo, {1, 2, 3, 9, 10, 11}},
        {PageJobStep::MoreToDo, {1, 2, 3, 8, 9, 10, 11}},
        {PageJobStep::Complete, {1, 2, 3, 7, 8, 9, 10, 11}},
        {PageJobStep::Complete, {1, 2, 3, 7, 8, 9, 10, 11}},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(static_cast<PageJobStep>(PrefetchPageImages(doc)), step.answer);
        EXPECT_EQ(StoredPages(), step.stored);
    }
}

// A page is converted out of sight only while the heap keeps room for the screen.
TEST_F(BackgroundJobsTest, LowMemoryHoldsTheConversionOfPagesOutOfSight) {
    Open(20);
    ViewerDocument& doc = *GetCurrentDocument();
    constexpr int kHugeSide = 40000;  // a screen larger than the whole heap
    SetScreenSize(kHugeSide, kHugeSide);
    EXPECT_EQ(ConvertPageForCache(doc, 10), 0);
    SetScreenSize(480, 800);
    EXPECT_EQ(StoredPages(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(ConvertPageForCache(doc, 10), 1);
    EXPECT_EQ(StoredPages(), (std::vector<int>{1, 2, 3, 10}));
}

TEST_F(BackgroundJobsTest, ALayoutStepIsRefusedForAPaginatedDocument) {
    Open(2);
    EXPECT_EQ(BackgroundLayoutStep(1), 0);
    EXPECT_EQ(GetEngineState().lastError, KX_UNSUPPORTED_KIND);
}

// The host's thumbnail pass over one page of a range, written in the format given.
constexpr uint16_t kRangeFirst = 5, kPng = 1, kJpeg = 2, kNoFile = 3;
KxThumbnailEvent RangeThumbnailEvent(int32_t page, uint16_t format) {
    KxThumbnailEvent event{};
    event.type = KX_EVENT_THUMBNAILS;
    event.mode = kRangeFirst;
    event.count = 1;
    event.page = page;
    event.format = format;
    return event;
}

// A thumbnail pass over a range has each page converted by the background job, which writes
// the page's thumbnail and tells the host; a pass that writes no files names none. A gesture
// under way ends with the pass's start.
TEST_F(BackgroundJobsTest, ARangeThumbnailPassReportsThePageItConverts) {
    Open(4);
    GetEngineState().thumbnailsEnabled = true;
    gThumbnails.clear();
    GestureState& gesture = GetGestureState();
    gesture.type = static_cast<int32_t>(GestureType::Fling);
    gesture.velocity[1] = 3000;
    KxThumbnailEvent event = RangeThumbnailEvent(3, kNoFile);
    ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
    EXPECT_EQ(GetGestureState().type, static_cast<int32_t>(GestureType::None));
    RunTimer();
    ASSERT_EQ(gThumbnails.size(), 1u);
    EXPECT_EQ(gThumbnails[0].mode, kRangeFirst);
    EXPECT_EQ(gThumbnails[0].page, 3);
    EXPECT_FALSE(gThumbnails[0].named);
    EXPECT_EQ(GetEngineState().thumbnailMode, 0) << "a range pass ends with its pages";
    EXPECT_NE(GetCurrentDocument()->pageTable[2].thumbnail, nullptr);
}

// A range pass that asks for files writes each page's picture under its page number in the
// folder it names, and reports the file.
TEST_F(BackgroundJobsTest, ARangeThumbnailPassWritesItsFilesByPageNumber) {
    Open(4);
    GetEngineState().thumbnailsEnabled = true;
    const test::ScratchFolder folder;
    for (const auto& [format, file] :
         {std::pair{kPng, "thumb_img002.png"}, std::pair{kJpeg, "thumb_img002.jpg"}}) {
        gThumbnails.clear();
        KxThumbnailEvent event = RangeThumbnailEvent(2, format);
        folder.path().string().copy(event.folder, sizeof event.folder - 1);
        ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        RunTimer();
        ASSERT_EQ(gThumbnails.size(), 1u) << file;
        EXPECT_EQ(gThumbnails[0].page, 2) << file;
        EXPECT_TRUE(gThumbnails[0].named) << file;
        EXPECT_GT(std::filesystem::file_size(folder.path() / file), 0u) << file;
    }
}

// A range pass asked for while the background job is under way for another page is not
// dropped: that step gives way, and the pass's own page is converted and reported.
TEST_F(BackgroundJobsTest, ARangeThumbnailPassTakesOverABackgroundStepUnderWay) {
    Open(20);
    GetEngineState().thumbnailsEnabled = true;
    gThumbnails.clear();
    KxThumbnailEvent event = RangeThumbnailEvent(7, kNoFile);
    ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
    ASSERT_TRUE(GetTaskScheduler().isTaskActive(TaskId::Request)) << "the pass waits for the request task";
    RequestBuilder<WordsRequest> step(RequestKind::BackgroundPages, kOriginNone, &Listener);
    step.body.words[0] = 12;
    StartBackgroundPageJob(step.header);
    ASSERT_TRUE(GetTaskScheduler().isTaskActive(TaskId::Background));
    RunTimer();
    ASSERT_EQ(gThumbnails.size(), 1u);
    EXPECT_EQ(gThumbnails[0].page, 7);
    EXPECT_NE(GetCurrentDocument()->pageTable[6].thumbnail, nullptr);
    EXPECT_EQ(GetCurrentDocument()->pageTable[11].thumbnail, nullptr) << "the step it took over stopped";
}

// A page out of sight gets its thumbnail drawn in slices, between which the host looks at the
// view: it sees the page it is shown, at the zoom it is shown, all the while.
TEST_F(BackgroundJobsTest, TheHostSeesItsOwnViewWhileAThumbnailIsDrawn) {
    ASSERT_TRUE(test::WriteRectanglesPdf(path_, 6));
    KxInitializeEvent init{};
    init.type = KX_EVENT_INITIALIZE;
    init.screenWidth = 1080;
    init.screenHeight = 1920;
    init.screenDpi = 320;
    ASSERT_EQ(DvSetGUIEvent(&init, &Listener), KX_OK);
    GetEngineState().thumbnailsEnabled = true;
    KxOpenEvent open{};
    open.type = KX_EVENT_OPEN;
    path_.string().copy(open.path, sizeof open.path - 1);
    ASSERT_EQ(DvSetGUIEvent(&open, &Listener), KX_OK);
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    int shownZoom = 0, looks = 0;
    for (int ticks = 0; ticks < 100000 && gTimer; ++ticks) {
        DvSetGUIEvent(&tick, &Listener);
        // Short slices, so that the drawing is caught half done.
        for (int slice = 0; slice < 50; ++slice) {
            GetTaskScheduler().runBackgroundTasks(0);
            const ViewerDocument* doc = GetCurrentDocument();
            if (!doc || !doc->currentPageObject) continue;
            KxConfigInfo config{};
            DvGetConfig(&config);
            if (shownZoom == 0) shownZoom = config.zoomRatio;
            ASSERT_EQ(config.currentPage, 1) << "look " << looks;
            ASSERT_EQ(config.zoomRatio, shownZoom) << "look " << looks;
            ++looks;
        }
    }
    int thumbnails = 0;
    for (int32_t i = 0; i < GetCurrentDocument()->pageTableCount; ++i)
        thumbnails += GetCurrentDocument()->pageTable[i].thumbnail != nullptr;
    EXPECT_GE(thumbnails, 2) << "pages out of sight got theirs";
}

// While a flowing document is still laid out its total is unknown: the host is told of the pages
// made so far, which grow, and of the total once the layout has reached the end.
TEST_F(BackgroundJobsTest, AFlowingDocumentCountsItsPagesAsItsLayoutGoesOn) {
    const std::filesystem::path path = folder_ / "long.docx";
    ASSERT_TRUE(folder_.Write("long.docx", test::LongDocx(1500)).size());
    gLoaded = gTotalKnown = false;
    gPageCountsTold.clear();
    ASSERT_EQ(test::InitializeEngine({480, 800, 144}, &Listener), KX_OK);
    ASSERT_EQ(test::OpenDocument(path, &Listener), KX_OK);
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int ticks = 0; ticks < 100000 && gTimer && !gLoaded; ++ticks)
        DvSetGUIEvent(&tick, &Listener);
    ASSERT_TRUE(gLoaded);
    KxConfigInfo opened{};
    DvGetConfig(&opened);
    EXPECT_EQ(opened.backgroundLoad, 1);
    EXPECT_GE(opened.totalPages, 1);
    EXPECT_LT(opened.totalPages, 12) << "the first pages are shown before the rest is read";
    EXPECT_FALSE(gTotalKnown);
    RunTimer();
    KxConfigInfo finished{};
    DvGetConfig(&finished);
    EXPECT_EQ(finished.backgroundLoad, 0);
    ASSERT_NE(gWpEngine, nullptr);
    const int32_t pages = gWpEngine->document()->pages->count();
    EXPECT_GT(pages, 12);
    EXPECT_EQ(finished.totalPages, pages);
    EXPECT_TRUE(gTotalKnown);
    ASSERT_FALSE(gPageCountsTold.empty());
    EXPECT_EQ(gPageCountsTold.back(), pages);
    EXPECT_GT(gPageCountsTold.size(), 2u) << "each layout step that made pages was told";
    for (size_t i = 0; i < gPageCountsTold.size(); ++i) {
        EXPECT_LT(gPageCountsTold[i], INT32_MAX) << "report " << i;
        if (i) {
            EXPECT_GE(gPageCountsTold[i], gPageCountsTold[i - 1]) << "report " << i;
        }
    }
}

// Short of room for the screen, a layout step lays out nothing more: the layout is told to finish
// the document with what it holds, and the step reports the stop.
TEST_F(BackgroundJobsTest, ALayoutStepStopsWhenTheHeapHasNoRoomForTheScreen) {
    const std::filesystem::path path = folder_ / "long.docx";
    ASSERT_TRUE(folder_.Write("long.docx", test::LongDocx(1500)).size());
    gLoaded = false;
    ASSERT_EQ(test::InitializeEngine({480, 800, 144}, &Listener), KX_OK);
    ASSERT_EQ(test::OpenDocument(path, &Listener), KX_OK);
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int ticks = 0; ticks < 100000 && gTimer && !gLoaded; ++ticks)
        DvSetGUIEvent(&tick, &Listener);
    ASSERT_TRUE(gLoaded);
    ASSERT_FALSE(GetWpWholeDocumentMode());
    constexpr int kHugeSide = 40000;  // a screen larger than the whole heap
    SetScreenSize(kHugeSide, kHugeSide);
    const int32_t answer = BackgroundLayoutStep(GetCurrentDocument()->pageTableCount + 1);
    SetScreenSize(480, 800);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(GetEngineState().lastError, 32);
    EXPECT_TRUE(GetWpWholeDocumentMode());
}

}  // namespace
}  // namespace kx
