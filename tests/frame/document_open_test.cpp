// Opening documents through the events, with a reader planted in the reader table: what
// the listener hears when a reader succeeds, refuses, or is cancelled while it reads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "base/allocator.h"
#include "base/fault_injection.h"
#include "base/yield.h"
#include "frame/document/document_reader.h"
#include "kxengine/kxengine.h"
#include "pageobj/model/page_model_builder.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/text_objects.h"
#include "support/engine_session.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

std::vector<int> gKinds;
std::vector<int> gProgress;  // the percentages of the progress results, in order
std::vector<int> gInfoCodes;
int gFailure = 0;
int gPageCount = 0;
std::optional<std::string> gRun;  // the last text run's text
std::vector<uint16_t> gScreen;    // the last screen's pixels

void Listener(const KxResultEvent* result) {
    if (result->nType == KX_RESULT_PROGRESS) {  // kept apart: how many is not the point elsewhere
        gProgress.push_back(static_cast<const KxProgressResult*>(result->payload)->percent);
        return;
    }
    gKinds.push_back(result->nType);
    if (result->nType == KX_RESULT_LOAD_FAIL)
        gFailure = static_cast<const _tagVELLOPENRESULT*>(result->payload)->status;
    if (result->nType == KX_RESULT_INFO)
        gInfoCodes.push_back(static_cast<const KxInfoResult*>(result->payload)->code);
    if (result->nType == KX_RESULT_TEXT_RUN) {
        const auto* run = static_cast<const KxTextRunResult*>(result->payload);
        gRun = run && run->text ? std::string(run->text, size_t(run->length)) : std::string();
    }
    if (result->nType == KX_RESULT_DRAW_BITMAP) {
        const auto* screen = static_cast<const _tagVELLBITMAPBUFFER*>(result->payload);
        gScreen.assign(screen->pixels, screen->pixels + size_t(screen->width) * size_t(screen->height));
    }
    if (result->nType == KX_RESULT_PAGE_MOVE)
        gPageCount = static_cast<const KxPageMoveResult*>(result->payload)->pageCount;
}

// How the planted reader behaves.
struct Script {
    int openAnswer = 1;
    int yieldsWhileOpening = 0;
    int32_t pages = 3;
    std::string passwordSeen;
    // The reader refuses page 2 alone and puts the words "page N" on the pages it gives.
    bool wordsAroundARefusedPage = false;
    // The words name format 0 and the reader stores no format at all.
    bool wordsWithoutAFormat = false;
};
Script gScript;

class ScriptedReader final : public DocumentReader, public HeapObject {
  public:
    ~ScriptedReader() override { ++destroyed; }
    static inline int destroyed = 0;
    int open(const ReaderOpenParameters& parameters) override {
        gScript.passwordSeen = parameters.password;
        for (int i = 0; i < gScript.yieldsWhileOpening; ++i)
            YieldPoint();
        return gScript.openAnswer;
    }
    PageObjectDocument* content() override { return &builder_.Document(); }
    int32_t pageCount() override { return gScript.pages; }
    int loadPage(PageLoadRequest& request) override {
        if (request.page != 1 && !(gScript.wordsAroundARefusedPage && request.page != 2)) return -1;
        request.pageObject = new PageObjectPage();
        request.pageObject->header.width = request.pageObject->header.height = 1440;
        if (gScript.wordsAroundARefusedPage || gScript.wordsWithoutAFormat)
            AddWords(*request.pageObject, request.page);
        return 1;
    }

  private:
    void AddWords(PageObjectPage& page, int32_t number) {
        auto* box = ObjectAs<PageTextBox>(builder_.AddObject(&page, uint32_t(ObjectKind::TextBox)));
        box->bounds = {100, 100, 1000, 200};
        PageTextLine& line = *builder_.AddTextLine(*box);
        if (!gScript.wordsWithoutAFormat)
            line.formatIndex = builder_.FindOrAddCharFormat({.size = 240, .faceName = u"Arial"}).value_or(0);
        for (char c : "page " + std::to_string(number))
            line.chars.push_back(char16_t(c));
        line.SyncArrays();
    }
    PageModelBuilder builder_;
};

std::unique_ptr<DocumentReader> MakeScriptedReader() {
    return std::unique_ptr<DocumentReader>(new ScriptedReader());
}

class DocumentOpenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gKinds.clear();
        gProgress.clear();
        gInfoCodes.clear();
        gScript = Script{};
        gFailure = gPageCount = 0;
        gScreen.clear();
        SetReaderFactoryForTesting(&MakeScriptedReader);
        KxInitializeEvent init{};
        init.type = KX_EVENT_INITIALIZE;
        init.screenWidth = 480;
        init.screenHeight = 800;
        ASSERT_EQ(DvSetGUIEvent(&init, &Listener), KX_OK);
        document_ = folder_.Write("doc.pdf", "%PDF-1.4\n");
        gKinds.clear();
    }
    void TearDown() override {
        test::FinalizeEngine(&Listener);
        SetReaderFactoryForTesting(nullptr);
    }
    void Open(const char* password = nullptr) {
        if (password) {
            static KxOpenExEvent event;
            event = KxOpenExEvent{};
            event.type = KX_EVENT_OPEN_EX;
            std::snprintf(event.path, sizeof event.path, "%s", document_.c_str());
            std::snprintf(event.password, sizeof event.password, "%s", password);
            ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        } else {
            static KxOpenEvent event;
            event = KxOpenEvent{};
            event.type = KX_EVENT_OPEN;
            std::snprintf(event.path, sizeof event.path, "%s", document_.c_str());
            ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        }
    }
    static void Tick(int times = 1000) {
        KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
        for (int i = 0; i < times && (gKinds.empty() || gKinds.back() != KX_RESULT_TIMER_STOP); ++i)
            DvSetGUIEvent(&tick, &Listener);
    }
    test::ScratchFolder folder_;
    std::string document_;
};

// A heap too full for the document's own record fails the open: the host hears that the
// document did not load, with the engine's error.
TEST_F(DocumentOpenTest, AnOpenWithNoRoomForTheDocumentIsAFailedLoad) {
    Open();
    FailAllocationAt(1);
    Tick();
    ClearFaults();
    EXPECT_TRUE(std::find(gKinds.begin(), gKinds.end(), KX_RESULT_LOAD_FAIL) != gKinds.end());
    EXPECT_EQ(gFailure, KX_ERROR);
    // The engine stays up for the next open.
    gKinds.clear();
    Open();
    Tick();
    EXPECT_TRUE(std::find(gKinds.begin(), gKinds.end(), KX_RESULT_LOAD_COMPLETE) != gKinds.end());
}

TEST_F(DocumentOpenTest, AScreenTheHeapCannotHoldIsReportedAsTheEnginesFailure) {
    KxFinalizeEvent finalize{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
    DvSetGUIEvent(&finalize, &Listener);
    constexpr int32_t kLargestScreenSide = 8192;  // 128 MB of pixels against the 60 MB heap
    KxInitializeEvent init{};
    init.type = KX_EVENT_INITIALIZE;
    init.screenWidth = init.screenHeight = kLargestScreenSide;
    ASSERT_EQ(DvSetGUIEvent(&init, &Listener), KX_OK);
    gKinds.clear();
    Open();
    Tick();
    // The document loads; the screen that should follow cannot be made, and the host must hear
    // that rather than wait for it.
    EXPECT_EQ(std::count(gKinds.begin(), gKinds.end(), KX_RESULT_LOAD_COMPLETE), 1);
    EXPECT_EQ(std::count(gKinds.begin(), gKinds.end(), KX_RESULT_DRAW_BITMAP), 0);
    EXPECT_EQ(std::count(gKinds.begin(), gKinds.end(), KX_RESULT_TERMINATE), 1);
}

TEST_F(DocumentOpenTest, ALoadedDocumentIsReportedWithItsPages) {
    Open();
    Tick();
    const std::vector<int> expected = {
        KX_RESULT_TIMER_START,         KX_RESULT_PROGRESS_START, KX_RESULT_LOAD_COMPLETE, KX_RESULT_PAGE_MOVE,
        KX_RESULT_TOTAL_LOAD_COMPLETE, KX_RESULT_DRAW_BITMAP,    KX_RESULT_TIMER_STOP};
    EXPECT_EQ(gKinds, expected);
    EXPECT_EQ(gPageCount, 3);
    KxConfigInfo config{};
    ASSERT_EQ(DvGetConfig(&config), 1);
    EXPECT_EQ(config.currentPage, 1);
    EXPECT_EQ(config.totalPages, 3);
    EXPECT_EQ(config.documentType, 6);
    // Events that need a ready document now pass the door.
    KxWordEvent redraw{};
    redraw.type = KX_EVENT_REDRAW;
    EXPECT_EQ(DvSetGUIEvent(&redraw, &Listener), KX_OK);
}

TEST_F(DocumentOpenTest, TheReadersRefusalIsTheHostsCode) {
    gScript.openAnswer = KX_PASSWORD_REQUIRED;
    Open();
    Tick();
    EXPECT_EQ(gFailure, KX_PASSWORD_REQUIRED);
    gKinds.clear();
    gScript.openAnswer = 1;
    Open("open sesame");
    Tick();
    EXPECT_EQ(gScript.passwordSeen, "open sesame");
    EXPECT_TRUE(std::find(gKinds.begin(), gKinds.end(), KX_RESULT_LOAD_COMPLETE) != gKinds.end());
}

TEST_F(DocumentOpenTest, CancelStopsAReaderMidLoad) {
    gScript.yieldsWhileOpening = 1'000'000'000;
    Open();
    Tick(5);
    const uint16_t cancel = KX_EVENT_CANCEL;
    EXPECT_EQ(DvSetGUIEvent(&cancel, &Listener), KX_OK);
    Tick();
    EXPECT_TRUE(std::find(gKinds.begin(), gKinds.end(), KX_RESULT_CANCEL) != gKinds.end());
    EXPECT_TRUE(std::none_of(gKinds.begin(), gKinds.end(), [](int kind) {
        return kind == KX_RESULT_LOAD_COMPLETE || kind == KX_RESULT_LOAD_FAIL;
    }));
    gKinds.clear();
    gScript.yieldsWhileOpening = 0;
    Open();
    Tick();
    EXPECT_TRUE(std::find(gKinds.begin(), gKinds.end(), KX_RESULT_LOAD_COMPLETE) != gKinds.end());
}

// The host hears the open's progress as it moves, and last that the open is done: a tick that
// finds it where the last one left it tells the host nothing.
TEST_F(DocumentOpenTest, ProgressIsToldOnlyWhenItMoves) {
    gScript.yieldsWhileOpening = 2000;
    Open();
    Tick();
    ASSERT_TRUE(std::find(gKinds.begin(), gKinds.end(), KX_RESULT_LOAD_COMPLETE) != gKinds.end());
    ASSERT_FALSE(gProgress.empty());
    EXPECT_EQ(gProgress.back(), 100);
    for (size_t i = 1; i < gProgress.size(); ++i)
        EXPECT_NE(gProgress[i], gProgress[i - 1]) << "progress result " << i << " of " << gProgress.size();
}

// A long request goes to the request task; what is posted while it runs is queued
// behind it and answered with -257. The search walks past the pages its reader refuses, answers
// that it started and that nothing was found, and its worker draws the screen; the queued
// redraw, taken once that worker is done, draws it again.
TEST_F(DocumentOpenTest, RequestsPostedWhileTheRequestTaskRunsAreQueued) {
    Open();
    Tick();
    gKinds.clear();
    KxSearchEvent search{};
    search.type = KX_EVENT_SEARCH;
    std::snprintf(search.text, sizeof search.text, "needle");
    EXPECT_EQ(DvSetGUIEvent(&search, &Listener), KX_OK);
    KxWordEvent redraw{};
    redraw.type = KX_EVENT_REDRAW;
    EXPECT_EQ(DvSetGUIEvent(&redraw, &Listener), KX_BUSY);
    Tick();
    EXPECT_EQ(gKinds, (std::vector<int>{KX_RESULT_TIMER_START, KX_RESULT_INFO, KX_RESULT_INFO,
                                        KX_RESULT_DRAW_BITMAP, KX_RESULT_DRAW_BITMAP, KX_RESULT_TIMER_STOP}));
    EXPECT_EQ(gInfoCodes, (std::vector<int>{3, 0}));
    // With the queue run, requests are taken inline again.
    gKinds.clear();
    EXPECT_EQ(DvSetGUIEvent(&redraw, &Listener), KX_OK);
}

// Text runs walk on past a page that the reader refuses, as the search does.
TEST_F(DocumentOpenTest, TextRunsPassOverARefusedPage) {
    gScript.wordsAroundARefusedPage = true;
    Open();
    Tick();
    std::vector<std::string> runs;
    for (int32_t mode : {KX_TEXT_RUN_FROM_START, KX_TEXT_RUN_NEXT, KX_TEXT_RUN_NEXT}) {
        gRun.reset();
        KxWordEvent event{
            .type = KX_EVENT_TOUCH_TEXT, .parameter = KX_TEXT_RUN_PARAGRAPHS, .words = {-1, mode, 0, 0}};
        gKinds.clear();
        ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        Tick();
        ASSERT_TRUE(gRun.has_value());
        runs.push_back(*gRun);
    }
    EXPECT_EQ(runs, (std::vector<std::string>{"page 1", "page 3", ""}));
}

// Text that names no format of its own is drawn in the document's default format, which the open
// gives every content.
TEST_F(DocumentOpenTest, WordsWithoutAFormatOfTheirOwnAreDrawnInTheDefaultOne) {
    Open();
    Tick();
    const std::vector<uint16_t> blank = gScreen;
    ASSERT_FALSE(blank.empty());
    gScript.wordsWithoutAFormat = true;
    Open();
    Tick();
    ASSERT_EQ(gScreen.size(), blank.size());
    EXPECT_NE(gScreen, blank);
}

// Finalising without the close still releases the reader, but reports no close.
TEST_F(DocumentOpenTest, FinalisingWithoutCloseReleasesTheReaderQuietly) {
    Open();
    Tick();
    ASSERT_TRUE(std::find(gKinds.begin(), gKinds.end(), KX_RESULT_LOAD_COMPLETE) != gKinds.end());
    gKinds.clear();
    const int destroyed = ScriptedReader::destroyed;
    KxFinalizeEvent finalize{.type = KX_EVENT_FINALIZE, .closeFirst = 0};
    EXPECT_EQ(DvSetGUIEvent(&finalize, &Listener), KX_OK);
    EXPECT_EQ(ScriptedReader::destroyed, destroyed + 1);
    EXPECT_EQ(gKinds, (std::vector<int>{KX_RESULT_TIMER_STOP, KX_RESULT_FINALIZE_COMPLETE}));
}

}  // namespace
}  // namespace kx
