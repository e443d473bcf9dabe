// The engine driven through its one door, as a host drives it: the codes the entry
// answers and the results the listener hears, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/fault_injection.h"
#include "kxengine/kxengine.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

struct Heard {
    int kind;
    int value;  // the payload's first word, or 0
    friend bool operator==(const Heard&, const Heard&) = default;
};
std::vector<Heard> gHeard;

void Listener(const KxResultEvent* result) {
    const auto* words = static_cast<const int32_t*>(result->payload);
    const bool valued = result->nType == KX_RESULT_INIT_COMPLETE || result->nType == KX_RESULT_LOAD_FAIL ||
                        result->nType == KX_RESULT_CANCEL || result->nType == KX_RESULT_VALUE;
    gHeard.push_back({result->nType, valued && words ? words[0] : 0});
}

std::string Describe(const std::vector<Heard>& heard) {
    std::string text;
    for (const Heard& h : heard)
        text += "(" + std::to_string(h.kind) + "," + std::to_string(h.value) + ")";
    return text;
}

int Send(const void* event) {
    return DvSetGUIEvent(event, &Listener);
}

int Initialize(int width = 480, int height = 800) {
    KxInitializeEvent event{};
    event.type = KX_EVENT_INITIALIZE;
    event.screenWidth = width;
    event.screenHeight = height;
    return Send(&event);
}

int Finalize() {
    KxFinalizeEvent event{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
    return Send(&event);
}

int Open(const std::string& path) {
    KxOpenEvent event{};
    event.type = KX_EVENT_OPEN;
    std::snprintf(event.path, sizeof event.path, "%s", path.c_str());
    return Send(&event);
}

int SendType(uint16_t type) {
    KxWordEvent event{};
    event.type = type;
    return Send(&event);
}

// Ticks like the host's timer: back to back while the engine asks for it. What the engine does on
// a tick may wait for time to pass (a fling steps every few milliseconds), so the ticks go on for
// a time, not for a count.
void TickWhileAsked() {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    const auto start = std::chrono::steady_clock::now();
    int ticks = 0;
    while (ticks < 1000 || std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
        const bool stopped = !gHeard.empty() && gHeard.back().kind == KX_RESULT_TIMER_STOP;
        if (stopped) return;
        Send(&tick);
        ++ticks;
    }
    FAIL() << "the engine kept the timer running";
}

class EventEntryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gHeard.clear();
        ASSERT_EQ(Initialize(), KX_OK);
        ASSERT_EQ(gHeard, (std::vector<Heard>{{KX_RESULT_INIT_COMPLETE, 1}}));
        gHeard.clear();
    }
    void TearDown() override {
        ClearFaults();
        Finalize();
    }
    // Opens `path`, ticks until the engine is done, and returns what the listener heard.
    std::vector<Heard> OpenAndRun(const std::string& path) {
        gHeard.clear();
        EXPECT_EQ(Open(path), KX_OK);
        TickWhileAsked();
        return gHeard;
    }
    test::ScratchFolder folder_;
};

TEST(EventEntry, RefusesBeforeInitialisation) {
    EXPECT_EQ(DvSetGUIEvent(nullptr, &Listener), KX_BAD_EVENT);
    for (uint16_t type : {KX_EVENT_CLOSE, KX_EVENT_TIMER, KX_EVENT_OPEN, KX_EVENT_CANCEL})
        EXPECT_EQ(SendType(type), KX_NOT_INITIALIZED) << type;
}

TEST(EventEntry, InitialisationRefusesSmallScreensAndSecondStarts) {
    gHeard.clear();
    EXPECT_EQ(Initialize(9, 800), KX_NOT_INITIALIZED);
    EXPECT_EQ(Initialize(10, 10), KX_OK);
    EXPECT_EQ(Initialize(), KX_NOT_INITIALIZED);
    EXPECT_EQ(Finalize(), KX_OK);
    EXPECT_EQ(SendType(KX_EVENT_CLOSE), KX_NOT_INITIALIZED);
    EXPECT_EQ(Initialize(), KX_OK);
    EXPECT_EQ(Finalize(), KX_OK);
    const std::vector<Heard> expected = {
        {KX_RESULT_INIT_COMPLETE, 0},     {KX_RESULT_INIT_COMPLETE, 1}, {KX_RESULT_INIT_COMPLETE, 0},
        {KX_RESULT_CLOSE_DOC, 0},         {KX_RESULT_TIMER_STOP, 0},    {KX_RESULT_FINALIZE_COMPLETE, 0},
        {KX_RESULT_INIT_COMPLETE, 1},     {KX_RESULT_CLOSE_DOC, 0},     {KX_RESULT_TIMER_STOP, 0},
        {KX_RESULT_FINALIZE_COMPLETE, 0},
    };
    EXPECT_EQ(gHeard, expected) << Describe(gHeard);
}

TEST_F(EventEntryTest, AnswersEventsWithoutADocument) {
    const struct {
        uint16_t type;
        int code;
    } cases[] = {
        {55, KX_BAD_EVENT},
        {58, KX_BAD_EVENT},
        {72, KX_BAD_EVENT},
        {KX_EVENT_PAGE_FIRST, KX_BUSY},
        {KX_EVENT_ZOOM_FIRST, KX_BUSY},
        {38, KX_BUSY},
        {KX_EVENT_SEARCH, KX_BUSY},
        {KX_EVENT_BOOKMARK_SAVE, KX_BAD_EVENT},
    };
    for (const auto& [type, code] : cases)
        EXPECT_EQ(SendType(type), code) << type;
    // Before a document, event 34 only stores whether to save the info file on close.
    KxWordEvent saveOnClose{};
    saveOnClose.type = KX_EVENT_BOOKMARK_SAVE_ON_CLOSE;
    saveOnClose.words[0] = 1;
    EXPECT_EQ(Send(&saveOnClose), KX_OK);
    KxViewerProperties properties{};
    DvGetViewerProperties(&properties);
    EXPECT_EQ(properties.saveInfoOnClose, 1);
    // A tick that asks to be skipped does nothing at all.
    gHeard.clear();
    KxTimerEvent skipped{.type = KX_EVENT_TIMER, .skip = 1};
    EXPECT_EQ(Send(&skipped), KX_OK);
    EXPECT_TRUE(gHeard.empty());
}

TEST_F(EventEntryTest, FailedOpensReportTheirCodeAndTheNextOpenWorks) {
    const std::string junk = folder_.Write("junk.png", "not a picture");
    const std::string text = folder_.Write("notes.txt", "plain text");
    const std::string tooLongExtension = folder_.Write("file.abcdefgh", "x");
    std::filesystem::create_directory(folder_.path() / "folder.pdf");
    const struct {
        std::string path;
        int code;
    } cases[] = {
        {(folder_ / "missing.pdf"), KX_NO_FILE},
        {folder_ / "folder.pdf", KX_NO_FILE},  // a folder is no document
        {junk, KX_NO_FILE},                    // a picture that does not decode is no document
        {text, KX_UNSUPPORTED_KIND},
        {tooLongExtension, KX_UNSUPPORTED_KIND},
        {(folder_ / "missing.pdf"), KX_NO_FILE},
    };
    for (const auto& [path, code] : cases) {
        std::vector<Heard> heard = OpenAndRun(path);
        // Progress comes with every tick of a load; how often is not the point here.
        std::erase_if(heard, [](const Heard& h) { return h.kind == KX_RESULT_PROGRESS; });
        const std::vector<Heard> expected = {{KX_RESULT_TIMER_START, 0},
                                             {KX_RESULT_PROGRESS_START, 0},
                                             {KX_RESULT_LOAD_FAIL, code},
                                             {KX_RESULT_TIMER_STOP, 0}};
        EXPECT_EQ(heard, expected) << path << " heard " << Describe(heard);
    }
}

TEST_F(EventEntryTest, CancelEndsALoadUnderWay) {
    ASSERT_EQ(Open((folder_ / "missing.pdf")), KX_OK);
    EXPECT_EQ(SendType(KX_EVENT_CANCEL), KX_OK);
    TickWhileAsked();
    const std::vector<Heard> expected = {
        {KX_RESULT_TIMER_START, 0}, {KX_RESULT_CANCEL, 1}, {KX_RESULT_TIMER_STOP, 0}};
    EXPECT_EQ(gHeard, expected) << Describe(gHeard);
    const std::vector<Heard> after = OpenAndRun((folder_ / "missing.pdf"));
    EXPECT_TRUE(std::find(after.begin(), after.end(), Heard{KX_RESULT_LOAD_FAIL, KX_NO_FILE}) != after.end())
        << Describe(after);
}

// An engine exception in the middle of an open is a failure, never a loaded document.
TEST_F(EventEntryTest, AnExceptionDuringTheOpenFailsIt) {
    const std::string junk = folder_.Write("junk.pdf", "%PDF-");
    ASSERT_EQ(Open(junk), KX_OK);
    // The first allocation after the document's own record, which the open cannot refuse.
    FailAllocationAt(2);
    TickWhileAsked();
    ClearFaults();
    EXPECT_TRUE(std::find(gHeard.begin(), gHeard.end(), Heard{KX_RESULT_TERMINATE, 0}) != gHeard.end())
        << Describe(gHeard);
    EXPECT_TRUE(std::none_of(gHeard.begin(), gHeard.end(),
                             [](const Heard& h) { return h.kind == KX_RESULT_LOAD_COMPLETE; }));
    const std::vector<Heard> after = OpenAndRun((folder_ / "missing.pdf"));
    EXPECT_TRUE(std::find(after.begin(), after.end(), Heard{KX_RESULT_LOAD_FAIL, KX_NO_FILE}) != after.end())
        << Describe(after);
}

TEST_F(EventEntryTest, PauseAdmitsOnlyCloseFinaliseAndResume) {
    EXPECT_EQ(SendType(KX_EVENT_PAUSE), KX_OK);
    EXPECT_EQ(Open((folder_ / "a.pdf")), KX_PAUSED);
    EXPECT_EQ(SendType(KX_EVENT_TIMER), KX_PAUSED);
    EXPECT_EQ(SendType(KX_EVENT_RESUME), KX_OK);
    EXPECT_EQ(SendType(KX_EVENT_PAUSE), KX_OK);
    EXPECT_EQ(SendType(KX_EVENT_CLOSE), KX_OK);  // and a close ends the pause
    EXPECT_EQ(SendType(KX_EVENT_REDRAW), KX_BUSY);
    const std::vector<Heard> expected = {{KX_RESULT_TIMER_STOP, 0},
                                         {KX_RESULT_TIMER_START, 0},
                                         {KX_RESULT_TIMER_STOP, 0},
                                         {KX_RESULT_TIMER_STOP, 0},
                                         {KX_RESULT_CLOSE_DOC, 0}};
    EXPECT_EQ(gHeard, expected) << Describe(gHeard);
}

// A fling is posted for pages that scroll, and taken without a request for a layout whose pages
// do not.
TEST_F(EventEntryTest, AFlingIsDroppedWhereThePagesDoNotScroll) {
    for (const SourceKind kind : {SourceKind::Pptx, SourceKind::FlowingOther}) {
        const std::string path = folder_ / "pages.qdx";
        {
            // The builder's pages live in the heap that the open releases.
            test::QdxBuilder builder(kind);
            builder.AddPage(48000, 64000);
            ASSERT_TRUE(builder.Write(path));
        }
        const std::vector<Heard> opened = OpenAndRun(path);
        ASSERT_TRUE(std::find(opened.begin(), opened.end(), Heard{KX_RESULT_LOAD_COMPLETE, 0}) !=
                    opened.end())
            << Describe(opened);
        gHeard.clear();
        KxWordEvent fling{.type = KX_EVENT_FLING, .parameter = 0, .words = {0, 3000}};
        EXPECT_EQ(Send(&fling), KX_OK);
        const bool posted = !gHeard.empty() && gHeard.front().kind == KX_RESULT_TIMER_START;
        EXPECT_EQ(posted, kind != SourceKind::FlowingOther) << static_cast<int>(kind) << Describe(gHeard);
        TickWhileAsked();
        EXPECT_EQ(SendType(KX_EVENT_CLOSE), KX_OK);
    }
}

// A quiet open (0x10 in the flags' class nibble) loads without a word of progress; any other
// open reports its start and its end.
TEST_F(EventEntryTest, AQuietOpenReportsNoProgress) {
    const std::string path = folder_ / "page.qdx";
    {
        test::QdxBuilder builder;
        builder.AddPage(4800, 6400);
        ASSERT_TRUE(builder.Write(path));
    }
    for (const uint16_t flags : {uint16_t{0}, uint16_t{0x10}, uint16_t{0x30}}) {
        gHeard.clear();
        KxOpenEvent open{};
        open.type = KX_EVENT_OPEN;
        open.openFlags = flags;
        path.copy(open.path, sizeof open.path - 1);
        ASSERT_EQ(Send(&open), KX_OK);
        TickWhileAsked();
        const auto progress = std::count_if(gHeard.begin(), gHeard.end(), [](const Heard& h) {
            return h.kind == KX_RESULT_PROGRESS_START || h.kind == KX_RESULT_PROGRESS;
        });
        EXPECT_TRUE(std::find(gHeard.begin(), gHeard.end(), Heard{KX_RESULT_LOAD_COMPLETE, 0}) !=
                    gHeard.end())
            << flags << Describe(gHeard);
        EXPECT_EQ(progress == 0, (flags & 0xF0) == 0x10) << flags << Describe(gHeard);
    }
}

}  // namespace
}  // namespace kx
