#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/engine_state.h"
#include "engine_fixture.h"
#include "ooxml/zip_builder.h"
#include "wordproc/document_manager.h"
#include "wordproc/engine_entry.h"
#include "wordproc/layout/char_advance.h"
#include "wordproc/layout/paragraph_layout.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/page_output.h"

namespace kx {
namespace {

using test::EngineTest;
using test::TextOfLines;

// Every character 100 twips wide, so that a line of the test texts fits a page's width.
class FixedAdvance final : public CharMeasurer {
  public:
    int32_t advance(const WpDocument*, uint16_t, const TextAttr&, char16_t, const CharArray*, int32_t,
                    const ParagraphNode*) const override {
        return 100;
    }
};

// About 60 pages of one-line paragraphs.
constexpr int kSixtyPagesOfLines = 60 * 46;

// Each page's body lines: the text and where the line ends on the page.
struct Line {
    std::u16string text;
    int32_t bottom = 0;
    bool operator==(const Line&) const = default;
};
using Pages = std::vector<std::vector<Line>>;

Pages LaidOutPages(const WpDocument& document) {
    Pages pages;
    for (int32_t n = 1; n <= document.pages->count(); ++n) {
        std::vector<Line>& lines = pages.emplace_back();
        const WpPage& page = *document.pages->at1(n);
        for (FrameNode* body = page.bodyFrames.first(); body; body = page.bodyFrames.next(body))
            for (ParagraphNode* p = body->firstParagraph(); p; p = p->next) {
                Line line{.text = {}, .bottom = p->lineBottom};
                for (int32_t i = 0; i < p->charCount(); ++i)
                    line.text += p->charAt(i)->unit;
                lines.push_back(line);
            }
    }
    return pages;
}

class Engine : public EngineTest {
  protected:
    void SetUp() override { UseCharMeasurer(&advance_); }
    void TearDown() override {
        EngineTest::TearDown();
        UseCharMeasurer(nullptr);
    }
    // Opens a plain text of `lines` lines at `page`.
    void OpenText(int lines, int32_t page) {
        MakeEngine(folder.Write("text.txt", TextOfLines(lines)));
        ASSERT_TRUE(engine->open(0, page));
    }

  private:
    FixedAdvance advance_;
};

TEST_F(Engine, TextLaidOutStepwiseGivesThePagesOfTheWholeDocument) {
    // Read to its end and laid out as it is read.
    OpenText(kSixtyPagesOfLines, 0);
    EXPECT_TRUE(WpDocumentManager(document()).loadToPage(kWpLastPage));
    ASSERT_TRUE(engine->isFinished());
    const Pages whole = LaidOutPages(document());
    ASSERT_GE(whole.size(), 55u);

    // A page at a time in the background, as the frame's idle ticks ask.
    OpenText(kSixtyPagesOfLines, 1);
    EXPECT_FALSE(engine->isFinished());
    EXPECT_LE(document().pages->count(), 1 + kWpLoadAhead + 1);
    for (int step = 0; !engine->isFinished() && step < 1000; ++step)
        EXPECT_EQ(engine->layoutToPage(nullptr, document().pages->count() + 1), 1);
    EXPECT_EQ(LaidOutPages(document()), whole);

    // Page by page as a reader turns them, then the last page.
    OpenText(kSixtyPagesOfLines, 1);
    for (int32_t page = 1; page <= 20; ++page) {
        RenderedPage rendered;
        ASSERT_EQ(engine->renderPage(0, page, rendered), 1) << page;
    }
    RenderedPage last;
    ASSERT_EQ(engine->renderPage(0, kWpLastPage, last), 1);
    EXPECT_TRUE(engine->isFinished());
    EXPECT_EQ(LaidOutPages(document()), whole);
}

TEST_F(Engine, LaysOutTheFirstPagesOfALongTextOnly) {
    OpenText(20 * kSixtyPagesOfLines, 1);
    EXPECT_FALSE(engine->isFinished());
    EXPECT_EQ(document().loadedToPage, 1);
    // Pages beyond the first few are not laid out: their text waits on the page after them.
    EXPECT_LE(document().pages->count(), 1 + kWpLoadAhead + 1);
    EXPECT_EQ(document().pendingLayoutPage, document().pages->count());
}

TEST_F(Engine, RendersTheLastPageForAPageBeyondIt) {
    OpenText(kSixtyPagesOfLines / 3, 1);
    RenderedPage rendered;
    ASSERT_EQ(engine->renderPage(0, 200, rendered), 1);
    ASSERT_TRUE(rendered.page);
    EXPECT_TRUE(engine->isFinished());
    const int32_t count = document().pages->count();
    EXPECT_GE(count, 15);
    RenderedPage last;
    ASSERT_EQ(engine->renderPage(0, kWpLastPage, last), 1);
    EXPECT_EQ(document().pages->count(), count);
}

TEST_F(Engine, KeepsItsPartsForTheSameNameAndRemakesThemForAnother) {
    MakeEngine(folder.Write("a.txt", TextOfLines(3)));
    ASSERT_TRUE(engine->open(0, 1));
    WpDocument* first = engine->document();
    ASSERT_TRUE(engine->setFileName((folder / "a.txt").c_str()));
    EXPECT_EQ(engine->document(), first);
    EXPECT_TRUE(engine->document()->pages->at1(1)->firstParagraph());
    const std::string other = folder.Write("b.txt", TextOfLines(3));
    ASSERT_TRUE(engine->setFileName(other.c_str()));
    EXPECT_EQ(engine->fileName().Length(), other.size());
    EXPECT_TRUE(engine->bookmarkFileName().EqualsCStr((other + ".qdx").c_str()));
    // The document was emptied for the new file.
    EXPECT_EQ(engine->document()->pages->count(), 1);
    EXPECT_FALSE(engine->setFileName(nullptr));
}

TEST_F(Engine, WholeDocumentModeOffKeepsFinishedButNoLongerReportsIt) {
    OpenText(10, 0);
    ASSERT_TRUE(engine->isFinished());
    engine->setWholeDocumentMode(false);
    EXPECT_FALSE(engine->isFinished());
    EXPECT_TRUE(IsLayoutDone(document()));
}

// The background layout asks for the page after the last one, step after step, until the layout
// has finished; a hostile file must not keep it asking. Gives the steps taken.
int StepToTheEnd(WpEngine& engine, int bound) {
    int steps = 0;
    for (; !engine.isFinished() && steps < bound; ++steps)
        EXPECT_EQ(engine.layoutToPage(nullptr, engine.document()->pages->count() + 1), 1);
    return steps;
}

std::string Package() {
    return test::PackageFixture("word/document.xml", {{.name = "word/document.xml", .data = "<w:document/>"}})
        .build();
}

TEST_F(Engine, BackgroundStepsEndForAReaderThatStopsAddingOrAMarkAheadOfThePages) {
    constexpr int kBound = 200;
    // A reader that answers "more" from its third step on but adds nothing.
    for (int which : {test::ScriptedReaders::Doc, test::ScriptedReaders::Docx}) {
        test::ScriptedReaders readers(which, {.linesPerStep = 60, .fruitlessFrom = 3},
                                      {.linesPerStep = 60, .fruitlessFrom = 3});
        MakeEngine(folder.Write(which == test::ScriptedReaders::Doc ? "a.doc" : "a.docx",
                                which == test::ScriptedReaders::Doc ? "bytes" : Package()));
        ASSERT_TRUE(engine->open(0, 1));
        EXPECT_LT(StepToTheEnd(*engine, kBound), kBound) << which;
        const test::StepLog& log = which == test::ScriptedReaders::Doc ? readers.docLog : readers.docxLog;
        EXPECT_LE(log.steps, 4) << which;
        EXPECT_FALSE(LaidOutPages(document()).empty());
        engine.reset();
    }

    // Laying out what a step added may move text back a page, leaving the loaded mark past the
    // pages that exist: the pages still come.
    test::ScriptedReaders readers(test::ScriptedReaders::Docx, {},
                                  {.linesPerStep = 60, .wholeAfterSteps = 12});
    MakeEngine(folder.Write("b.docx", Package()));
    ASSERT_TRUE(engine->open(0, 1));
    ASSERT_LT(StepToTheEnd(*engine, kBound), kBound);
    const Pages whole = LaidOutPages(document());
    engine.reset();

    test::ScriptedReaders again(test::ScriptedReaders::Docx, {}, {.linesPerStep = 60, .wholeAfterSteps = 12});
    MakeEngine(folder.Write("b.docx", Package()));
    ASSERT_TRUE(engine->open(0, 1));
    for (int step = 0; step < 3; ++step)
        engine->layoutToPage(nullptr, document().pages->count() + 1);
    ASSERT_FALSE(engine->isFinished());
    document().loadedToPage = document().pages->count() + 3;
    EXPECT_LT(StepToTheEnd(*engine, kBound), kBound);
    EXPECT_EQ(LaidOutPages(document()), whole);
}

class EntryFunctions : public Engine {
  protected:
    void TearDown() override {
        DestroyWpEngine();
        Engine::TearDown();
    }
};

TEST_F(EntryFunctions, AnswerForAMissingEngine) {
    DestroyWpEngine();
    EXPECT_TRUE(IsWpLayoutFinished());
    EXPECT_TRUE(GetWpWholeDocumentMode());
    EXPECT_EQ(LayoutWpToPage(nullptr, 3), 0);
    SetWpWholeDocumentMode(true);
}

TEST_F(EntryFunctions, OpenOnTheFirstPageAndRaiseTheProgress) {
    GetEngineState().lastError = kNoError;
    const std::string path = folder.Write("text.txt", TextOfLines(kSixtyPagesOfLines));
    RenderedPage first;
    ASSERT_TRUE(LoadWpPage(0, path.c_str(), 1, first));
    ASSERT_TRUE(first.page && first.document);
    EXPECT_EQ(GetEngineState().lastError, kNoError);
    // The first page shows four fifths of the open done, however far layout counted.
    const EngineState& state = GetEngineState();
    ASSERT_GT(state.progressTotal, 0);
    EXPECT_GE(int64_t(state.progressDone) * 100 / state.progressTotal, 80);
    // The text is still being read.
    EXPECT_FALSE(IsWpLayoutFinished());
    EXPECT_FALSE(GetWpWholeDocumentMode());
    RenderedPage later;
    ASSERT_TRUE(LoadWpPage(0, path.c_str(), 30, later));
    EXPECT_TRUE(later.page);
    for (int step = 0; step < 1000 && !IsWpLayoutFinished(); ++step)
        ASSERT_EQ(LayoutWpToPage(first.document, first.document->info.pageCount + 1), 1);
    EXPECT_TRUE(IsWpLayoutFinished());
    EXPECT_EQ(first.document->info.pageCount, gWpEngine->document()->pages->count());
}

TEST_F(EntryFunctions, AFailedOpenLeavesTheDocumentsReason) {
    GetEngineState().lastError = kNoError;
    RenderedPage page;
    EXPECT_FALSE(LoadWpPage(0, folder.Write("empty.docx", "").c_str(), 1, page));
    EXPECT_EQ(GetEngineState().lastError, kWpErrorUnreadable);
    EXPECT_FALSE(page.page);
}

}  // namespace
}  // namespace kx
