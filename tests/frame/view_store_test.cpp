// The views kept across sessions: the last view of each document in the info file and named
// bookclips in the bookclip file. Each test drives a whole engine through its events, takes it
// down and starts it again, as a new process would, to read back what the first one wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/fault_injection.h"
#include "base/task.h"
#include "frame/document/viewer_document.h"
#include "kxengine/kxengine.h"
#include "port/host_settings.h"
#include "support/engine_session.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

constexpr int kScreenWidth = 480, kScreenHeight = 800;
constexpr int kPages = 3;
constexpr size_t kBookclipRecord = 1319, kInfoHeader = 25, kInfoRecord = 1314;

struct Heard {
    std::vector<int> pages;   // of the page-move results
    std::vector<int> values;  // of the value results
    int screens = 0;
    bool timer = false;
    bool terminated = false;
};
Heard gHeard;

void Listener(const KxResultEvent* result) {
    if (test::TrackTimer(result, gHeard.timer)) return;
    switch (result->nType) {
        case KX_RESULT_PAGE_MOVE:
            gHeard.pages.push_back(static_cast<const KxPageMoveResult*>(result->payload)->page);
            break;
        case KX_RESULT_VALUE:
            gHeard.values.push_back(static_cast<const KxValueResult*>(result->payload)->value);
            break;
        case KX_RESULT_DRAW_BITMAP:
            ++gHeard.screens;
            break;
        case KX_RESULT_TERMINATE:
            gHeard.terminated = true;
            break;
        default:
            break;
    }
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class ViewStoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        document_ = folder_ / "pages.qdx";
        test::QdxBuilder builder;
        for (int i = 0; i < kPages; ++i)
            builder.AddPage(4800, 6400);
        ASSERT_TRUE(builder.Write(document_));
        port::HostSettings& settings = port::GetHostSettings();
        saved_ = settings;
        const auto set = [](char* field, const std::string& path) { std::strcpy(field, path.c_str()); };
        set(settings.bookmarkPath, infoPath_);
        set(settings.bookclipPath, clipPath_);
        set(settings.bookclipTempPath, folder_ / "clips_tmp.dat");
    }
    void TearDown() override {
        ClearFaults();
        Finalize();
        port::GetHostSettings() = saved_;
    }

    // A new engine, with the info file written at close, showing the document.
    void Start(int viewPage = 0, uint16_t openFlags = 0) {
        gHeard = Heard{};
        KxInitializeEvent init{};
        init.type = KX_EVENT_INITIALIZE;
        init.screenWidth = kScreenWidth;
        init.screenHeight = kScreenHeight;
        init.screenDpi = 144;
        init.saveInfoOnClose = 1;
        ASSERT_EQ(DvSetGUIEvent(&init, &Listener), KX_OK);
        KxOpenEvent open{};
        open.type = KX_EVENT_OPEN;
        open.viewPage = viewPage;
        open.openFlags = openFlags;
        document_.copy(open.path, sizeof open.path - 1);
        ASSERT_EQ(DvSetGUIEvent(&open, &Listener), KX_OK);
        RunTimer();
        ASSERT_FALSE(gHeard.pages.empty()) << "the document opened";
        running_ = true;
    }
    void Finalize() {
        if (!running_) return;
        test::FinalizeEngine(&Listener);
        running_ = false;
    }
    static void RunTimer() { test::TickWhile(gHeard.timer, &Listener, 10000); }
    // The page shown after the event.
    static int Send(uint16_t type, int32_t word = 0) {
        gHeard.pages.clear();
        KxWordEvent event{.type = type, .parameter = 0, .words = {word}};
        DvSetGUIEvent(&event, &Listener);
        RunTimer();
        return gHeard.pages.empty() ? 0 : gHeard.pages.back();
    }
    static int GoToBookclip(const char* name) {
        gHeard.pages.clear();
        KxBookclipEvent event{};
        event.type = KX_EVENT_GO_TO_BOOKCLIP;
        std::strcpy(event.documentName, name);
        DvSetGUIEvent(&event, &Listener);
        RunTimer();
        return gHeard.pages.empty() ? 0 : gHeard.pages.back();
    }

    test::ScratchFolder folder_;
    std::string document_;
    std::string infoPath_ = folder_ / "info.dat";
    std::string clipPath_ = folder_ / "clips.dat";
    port::HostSettings saved_;
    bool running_ = false;
};

TEST_F(ViewStoreTest, ANewEngineOpensTheDocumentWhereTheLastOneClosedIt) {
    Start();
    EXPECT_EQ(gHeard.pages.back(), 1);
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 3), 3);
    Finalize();
    const std::string info = ReadFile(infoPath_);
    ASSERT_EQ(info.size(), kInfoHeader + kInfoRecord);
    EXPECT_EQ(info.substr(0, 24), "Harnwick_info_file_V3.52");
    EXPECT_EQ(info.substr(kInfoHeader, document_.size()), document_);
    // The label is the document's file name.
    EXPECT_EQ(info.substr(kInfoHeader + 1043, 7 + 9), "<LABEL>pages.qdx");

    Start();
    EXPECT_EQ(gHeard.pages.back(), 3) << "the saved page";
    EXPECT_EQ(DvGetBookmarkCount(), 1);
    KxBookClipRef ref{};
    EXPECT_EQ(DvGetBookmarkLabel(0, &ref), 1);
    EXPECT_EQ(std::string(ref.path), document_);
    EXPECT_EQ(std::string(ref.name), "pages.qdx");
    EXPECT_EQ(DvGetBookmarkLabel(1, &ref), KX_BAD_EVENT);
    EXPECT_EQ(DvIsSavedBookmarkInfo(document_.data()), 1);
    // The saved view, restored on the host's asking, is drawn.
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 1), 1);
    gHeard.screens = 0;
    Send(KX_EVENT_BOOKMARK_RESTORE);
    EXPECT_EQ(gHeard.screens, 1);
    KxConfigInfo config{};
    DvGetConfig(&config);
    EXPECT_EQ(config.currentPage, 3);
    Finalize();

    // The open's own page wins over the saved one.
    Start(2);
    EXPECT_EQ(gHeard.pages.back(), 2);
    Finalize();
    // A document changed since its record was saved starts at its first page.
    std::filesystem::resize_file(document_, std::filesystem::file_size(document_) + 1);
    EXPECT_EQ(DvIsSavedBookmarkInfo(document_.data()), 0);
    Start();
    EXPECT_EQ(gHeard.pages.back(), 1);
}

// A document left in the continuous layout opens in it again, unless the open asks for single
// pages.
TEST_F(ViewStoreTest, AnOpenAskingForSinglePagesOverridesTheSavedLayout) {
    constexpr uint16_t kSinglePages = 32;
    Start();
    Send(KX_EVENT_LAYOUT_MODE, 1);
    Finalize();
    for (const uint16_t flags : {uint16_t{kSinglePages}, uint16_t{0}}) {
        Start(0, flags);
        KxConfigInfo config{};
        DvGetConfig(&config);
        EXPECT_EQ(config.continuousMode, flags == kSinglePages ? 0 : 1) << flags;
        Send(KX_EVENT_LAYOUT_MODE, 1);
        Finalize();
    }
}

// A document whose layout ran out of memory takes no bookclip, no label and no saved view at
// its close; the views kept before stay as they were.
TEST_F(ViewStoreTest, ADocumentWhoseLayoutRanOutOfMemoryKeepsNoView) {
    Start();
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 2), 2);
    Finalize();
    const std::string info = ReadFile(infoPath_);
    ASSERT_EQ(info.size(), kInfoHeader + kInfoRecord);

    Start();
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 3), 3);
    ASSERT_NE(GetCurrentDocument(), nullptr);
    GetCurrentDocument()->layoutStopped = true;
    EXPECT_EQ(DvSetBookClip("short"), KX_BOOKCLIP_REFUSED);
    int count = -1;
    EXPECT_EQ(DvGetBookClipCount(&count), 0);
    KxBookClipRef ref{};
    std::strcpy(ref.name, "relabelled");
    EXPECT_EQ(DvSetBookmarkLabel(&ref, &ref), 0);
    Finalize();
    EXPECT_EQ(ReadFile(infoPath_), info) << "the close saved no view";
}

// The host hears whether its restore of the saved view restored it: 1 with the view back, 0
// once no record is left to restore.
TEST_F(ViewStoreTest, ARestoreAnswersWhetherItRestoredTheView) {
    Start();
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 2), 2);
    KxWordEvent save{.type = KX_EVENT_BOOKMARK_SAVE, .parameter = 0, .words = {1}};
    DvSetGUIEvent(&save, &Listener);
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 1), 1);
    gHeard.values.clear();
    Send(KX_EVENT_BOOKMARK_RESTORE);
    EXPECT_EQ(gHeard.values, std::vector<int>{1});
    KxConfigInfo config{};
    DvGetConfig(&config);
    EXPECT_EQ(config.currentPage, 2);

    std::filesystem::remove(infoPath_);
    gHeard.values.clear();
    Send(KX_EVENT_BOOKMARK_RESTORE);
    EXPECT_EQ(gHeard.values, std::vector<int>{0});
}

TEST_F(ViewStoreTest, ASaveAskedAtOnceIsWrittenAndAnsweredBeforeTheEventReturns) {
    Start();
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 2), 2);
    gHeard.values.clear();
    KxWordEvent save{.type = KX_EVENT_BOOKMARK_SAVE, .parameter = 0, .words = {1}};
    EXPECT_EQ(DvSetGUIEvent(&save, &Listener), KX_NOT_QUEUED);
    EXPECT_EQ(gHeard.values, std::vector<int>{1});
    const std::string info = ReadFile(infoPath_);
    ASSERT_EQ(info.size(), kInfoHeader + kInfoRecord);
    EXPECT_EQ(info.substr(kInfoHeader, document_.size()), document_);

    // Queued, the save is answered the same way once the request runs.
    gHeard.values.clear();
    save.words[0] = 0;
    EXPECT_EQ(DvSetGUIEvent(&save, &Listener), KX_OK);
    RunTimer();
    EXPECT_EQ(gHeard.values, std::vector<int>{1});
}

// A save that runs out of memory on the host's own stack ends the document, not the host: the
// engine finalises the document itself, and the next open works.
TEST_F(ViewStoreTest, ASaveThatRunsOutOfMemoryOnTheHostsStackEndsOnlyTheDocument) {
    Start();
    for (uint32_t n = 1; n < 40 && !gHeard.terminated; ++n) {
        gHeard.values.clear();
        KxWordEvent save{.type = KX_EVENT_BOOKMARK_SAVE, .parameter = 0, .words = {0}};
        FailAllocationAt(n);
        DvSetGUIEvent(&save, &Listener);
        RunTimer();
        ClearFaults();
        EXPECT_LE(gHeard.values.size(), 1u) << n;
    }
    ASSERT_TRUE(gHeard.terminated);
    gHeard.pages.clear();
    ASSERT_EQ(test::OpenDocument(document_, &Listener), KX_OK);
    RunTimer();
    EXPECT_FALSE(gHeard.pages.empty()) << "the document opens again";
}

TEST_F(ViewStoreTest, AFinaliseThatARaiseAskedForSavesNoView) {
    Start();
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 3), 3);
    GetTaskScheduler().finalisePending = true;
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    DvSetGUIEvent(&tick, &Listener);
    EXPECT_FALSE(GetTaskScheduler().finalisePending) << "the entry honoured it";
    EXPECT_TRUE(ReadFile(infoPath_).empty()) << "the document closed without its record";
}

TEST_F(ViewStoreTest, ABookclipMadeInOneEngineIsFoundByTheNext) {
    Start();
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 2), 2);
    EXPECT_EQ(DvSetBookClip("second"), KX_BOOKCLIP_DONE);
    EXPECT_EQ(DvSetBookClip("second"), KX_BOOKCLIP_NAME_EXISTS);
    EXPECT_EQ(DvSetBookClip("again"), KX_BOOKCLIP_SAME_VIEW);
    EXPECT_EQ(ReadFile(clipPath_).size(), kBookclipRecord);
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 3), 3);
    EXPECT_EQ(DvSetBookClip("third"), KX_BOOKCLIP_DONE);
    Finalize();

    Start();
    int count = -1;
    EXPECT_EQ(DvGetBookClipCount(&count), 2);
    KxBookClipRef ref{};
    EXPECT_EQ(DvGetBookClipName(1, &ref), 0);
    EXPECT_STREQ(ref.name, "third");
    gHeard.screens = 0;
    EXPECT_EQ(GoToBookclip("second"), 2);
    EXPECT_EQ(gHeard.screens, 1) << "the host is shown where the bookclip leads";
    EXPECT_EQ(GoToBookclip("third"), 3);
    gHeard.screens = 0;
    EXPECT_EQ(GoToBookclip("none"), 0) << "no such bookclip: the view stays";
    EXPECT_EQ(gHeard.screens, 0);
    // A name that is a prefix of another's matches nothing.
    EXPECT_EQ(DvDeleteBookClip("thir"), 0);
    EXPECT_EQ(DvGetBookClipCount(&count), 2);
    EXPECT_EQ(DvDeleteBookClip("third"), 0);
    EXPECT_EQ(DvGetBookClipCount(&count), 1);

    // Copies go to the end with the new path; a move renames in place.
    const std::string other = folder_ / "other.qdx";
    EXPECT_EQ(DvCopyBookclipforFile(nullptr, document_.c_str(), other.c_str()), 0);
    std::string clips = ReadFile(clipPath_);
    ASSERT_EQ(clips.size(), 2 * kBookclipRecord);
    EXPECT_EQ(clips.substr(kBookclipRecord + 24, other.size() + 1), other + '\0');
    EXPECT_EQ(DvMoveBookclipforFile(nullptr, other.c_str(), (folder_ / "moved.qdx").c_str()), 0);
    EXPECT_EQ(DvDeleteBookclipforFile(nullptr, (folder_ / "moved.qdx").c_str()), 0);
    EXPECT_EQ(ReadFile(clipPath_).size(), kBookclipRecord);
}

TEST_F(ViewStoreTest, AStaleBookclipIsRemovedAsTheHostWalksThem) {
    Start();
    EXPECT_EQ(DvSetBookClip("first"), KX_BOOKCLIP_DONE);
    EXPECT_EQ(Send(KX_EVENT_GO_TO_PAGE, 2), 2);
    EXPECT_EQ(DvSetBookClip("second"), KX_BOOKCLIP_DONE);
    // The document grows while it is open: its bookclips no longer fit it.
    std::filesystem::resize_file(document_, std::filesystem::file_size(document_) + 10);
    KxBookClipRef ref{};
    EXPECT_EQ(DvGetBookClipName(0, &ref), 0);
    EXPECT_STREQ(ref.name, "");
    EXPECT_EQ(DvGetBookClipName(1, &ref), 0) << "index 1 still reaches the second";
    EXPECT_STREQ(ref.name, "");
    int count = 0;
    EXPECT_EQ(DvGetBookClipCount(&count), 0);
}

TEST_F(ViewStoreTest, ADamagedFileIsReportedAndKeptUntilABookclipReplacesIt) {
    const std::string garbage(kBookclipRecord * 2, 'x');
    folder_.Write("clips.dat", garbage);
    Start();
    int count = 0;
    KxBookClipRef ref{};
    EXPECT_EQ(DvGetBookClipCount(&count), 0);
    EXPECT_EQ(DvGetBookClipName(0, &ref), KX_BOOKCLIP_DAMAGED);
    EXPECT_EQ(DvDeleteBookClip("any"), KX_BOOKCLIP_DAMAGED);
    EXPECT_EQ(DvDeleteBookclipforFile(nullptr, document_.c_str()), KX_BOOKCLIP_DAMAGED);
    EXPECT_EQ(GoToBookclip("any"), 0);
    EXPECT_EQ(ReadFile(clipPath_), garbage) << "reading never truncates";
    EXPECT_EQ(DvSetBookClip("fresh"), KX_BOOKCLIP_DONE);
    EXPECT_EQ(ReadFile(clipPath_).substr(0, 24), std::string("Harnwick_BookClip_V3.51", 24));
    EXPECT_EQ(DvGetBookClipCount(&count), 1);

    // A wrong info-file header is left alone by the readers.
    folder_.Write("info.dat", std::string(kInfoHeader + kInfoRecord, 'y'));
    EXPECT_EQ(DvGetBookmarkCount(), 0);
    EXPECT_EQ(DvGetBookmarkLabel(0, &ref), KX_BAD_EVENT);
    EXPECT_EQ(DvIsSavedBookmarkInfo(document_.data()), 0);
    EXPECT_EQ(ReadFile(infoPath_), std::string(kInfoHeader + kInfoRecord, 'y'));
}

TEST_F(ViewStoreTest, AFullFileDropsItsOldestRecord) {
    // 100 bookclips of other documents, the first one marked.
    std::string clips;
    for (int i = 0; i < 100; ++i) {
        std::string record(kBookclipRecord, '\0');
        record.replace(0, 23, "Harnwick_BookClip_V3.51");
        const std::string path = "/elsewhere/" + std::to_string(i);
        record.replace(24, path.size(), path);
        record.replace(1048, 4, "clip");
        clips += record;
    }
    folder_.Write("clips.dat", clips);
    Start();
    EXPECT_EQ(DvSetBookClip("newest"), KX_BOOKCLIP_DONE);
    const std::string after = ReadFile(clipPath_);
    ASSERT_EQ(after.size(), 100 * kBookclipRecord);
    EXPECT_EQ(after.substr(24, 13), std::string("/elsewhere/1\0", 13)) << "the oldest went";
    EXPECT_EQ(after.substr(99 * kBookclipRecord + 24, document_.size()), document_);
}

// Each step of writing (the replacement's open, its bytes, its close and the rename) and each
// allocation may fail: the old file is then whole, and otherwise the new one is.
TEST_F(ViewStoreTest, AWriteThatFailsAtAnyPointLeavesTheOldFileWhole) {
    Start();
    ASSERT_EQ(DvSetBookClip("kept"), KX_BOOKCLIP_DONE);
    ASSERT_EQ(Send(KX_EVENT_GO_TO_PAGE, 2), 2);
    const std::string before = ReadFile(clipPath_);
    bool written = false;
    for (uint32_t step = 1; step < 10 && !written; ++step) {
        FailFileWriteAt(step);
        const int result = DvSetBookClip("added");
        ClearFaults();
        const std::string now = ReadFile(clipPath_);
        written = result == KX_BOOKCLIP_DONE;
        EXPECT_EQ(now.size(), (written ? 2 : 1) * kBookclipRecord) << step;
        if (!written) {
            EXPECT_EQ(now, before) << step;
        }
        EXPECT_FALSE(std::filesystem::exists(clipPath_ + ".new")) << step;
    }
    EXPECT_TRUE(written);
    ASSERT_EQ(DvDeleteBookClip("added"), 0);
    for (uint32_t n = 1; n < 40; ++n) {
        FailAllocationAt(n);
        const int result = DvSetBookClip("added");
        ClearFaults();
        const std::string now = ReadFile(clipPath_);
        if (result == KX_BOOKCLIP_DONE) {
            EXPECT_EQ(now.size(), 2 * kBookclipRecord) << n;
            ASSERT_EQ(DvDeleteBookClip("added"), 0);
        } else {
            EXPECT_EQ(now, before) << n;
        }
    }
    // The info file's save at close, likewise. The raises above asked for a finalise, after
    // which a close saves no view: a fresh engine writes the first record.
    Finalize();
    EXPECT_TRUE(ReadFile(infoPath_).empty());
    Start();
    Send(KX_EVENT_GO_TO_PAGE, 3);
    Finalize();
    const std::string info = ReadFile(infoPath_);
    ASSERT_EQ(info.size(), kInfoHeader + kInfoRecord);
    for (uint32_t step = 1; step <= 4; ++step) {
        Start();
        Send(KX_EVENT_GO_TO_PAGE, 3);
        FailFileWriteAt(step);
        Finalize();
        ClearFaults();
        EXPECT_EQ(ReadFile(infoPath_), info) << step;
    }
}

}  // namespace
}  // namespace kx
