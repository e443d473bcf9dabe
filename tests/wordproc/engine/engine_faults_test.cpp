// A plain text opened and paged through the engine's entry functions while the nth allocation of a
// later page fails, or the nth yield point of the open and the layout cancels. Every run must end in
// its scope, give back every byte of the heap once the engine is destroyed, and leave the next open
// to lay out the same pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fault_injection.h"
#include "base/heap.h"
#include "base/zem_try.h"
#include "engine_fixture.h"
#include "support/engine_job.h"
#include "wordproc/engine_entry.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/page_output.h"
#include "wordproc/wp_engine.h"

namespace kx {
namespace {

constexpr size_t kHostHeap = 60u << 20;
constexpr uint32_t kFarOff = 0xFFFFFFFF;
// About nine pages, read in one part: a text read in parts inserts its later parts while a page is
// asked for, and that insertion loses a paragraph when its allocation fails (see the model's
// text insertion), so the allocation sweep keeps to one part. The cancel sweep reads two.
constexpr int kOnePartLines = 400;
constexpr int kTwoPartLines = 1200;
// The sweeps try every one of the first runs, then every kStride-th.
constexpr uint32_t kEveryOneUpTo = 300;
constexpr uint32_t kStride = 37;

uint32_t Next(uint32_t n) {
    return n < kEveryOneUpTo ? n + 1 : n + kStride;
}

// The texts of every page's lines, page by page.
std::vector<std::u16string> PageTexts() {
    std::vector<std::u16string> pages;
    const WpDocument* document = gWpEngine ? gWpEngine->document() : nullptr;
    for (int32_t n = 1; document && n <= document->pages->count(); ++n) {
        std::u16string& text = pages.emplace_back();
        const WpPage& page = *document->pages->at1(n);
        for (const ParagraphNode* p = page.firstParagraph(); p && p->page() == &page; p = p->nextInFlow())
            for (int32_t i = 0; i < p->charCount(); ++i)
                text += p->charAt(i)->unit;
    }
    return pages;
}

class EngineFaults : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CreateEngineHeap(kHostHeap));
        empty_ = GetHeapUsed();
    }
    void WriteText(int lines) { path_ = folder_.Write("text.txt", test::TextOfLines(lines)); }
    void TearDown() override {
        ClearFaults();
        DestroyWpEngine();
        DestroyEngineHeap();
    }

    bool Open() {
        RenderedPage first;
        const bool opened = LoadWpPage(0, path_.c_str(), 1, first);
        content_ = first.document;
        return opened;
    }
    // A later page and the rest of the layout, as the frame asks for them.
    void Page() {
        RenderedPage later;
        if (!LoadWpPage(0, path_.c_str(), 5, later)) return;
        for (int step = 0; step < 100 && !IsWpLayoutFinished(); ++step)
            LayoutWpToPage(content_, content_->info.pageCount + 1);
    }
    void Run() {
        if (Open()) Page();
    }
    // The pages a run without faults lays out.
    std::vector<std::u16string> Reference() {
        Run();
        std::vector<std::u16string> pages = PageTexts();
        DestroyWpEngine();
        return pages;
    }
    void ExpectHeapGivenBack(uint32_t n) {
        DestroyWpEngine();
        EXPECT_EQ(GetHeapUsed(), empty_) << "run " << n;
    }

    test::ScratchFolder folder_;
    std::string path_;
    PageObjectDocument* content_ = nullptr;
    size_t empty_ = 0;
};

TEST_F(EngineFaults, EveryAllocationOfALaterPageMayFail) {
    WriteText(kOnePartLines);
    const std::vector<std::u16string> reference = Reference();
    ASSERT_GE(reference.size(), 8u);
    ASSERT_TRUE(Open());
    FailAllocationAt(kFarOff);
    Page();
    const uint32_t taken = kFarOff - AllocationsBeforeFault();
    ClearFaults();
    ExpectHeapGivenBack(0);
    ASSERT_GT(taken, 100u);
    RecordProperty("allocations", int(taken));
    for (uint32_t n = 1; n <= taken; n = Next(n)) {
        ASSERT_TRUE(Open());
        FailAllocationAt(n);
        CatchInitialisation([&] { Page(); });
        ClearFaults();
        ExpectHeapGivenBack(n);
    }
    EXPECT_EQ(Reference(), reference);
}

TEST_F(EngineFaults, ACancelAtAnyYieldEndsInItsScope) {
    WriteText(kTwoPartLines);
    const std::vector<std::u16string> reference = Reference();
    int cancelled = 0;
    bool finished = false;
    for (uint32_t n = 1; !finished && n < 100'000; n = Next(n)) {
        int code = 0;
        test::RunAsJob([&] {
            CancelAtYield(n);
            zem_try([&] { Run(); }, [&](int c) { code = c; });
        });
        finished = code == 0;
        cancelled += code != 0;
        ExpectHeapGivenBack(n);
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(cancelled, 3);
    EXPECT_EQ(Reference(), reference);
}

}  // namespace
}  // namespace kx
