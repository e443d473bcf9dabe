/*
 * Provides the scripted Word readers and the helpers that build engines and texts for the tests.
 * ScriptedReaders stores its scripts and log addresses in one global record and installs plain
 * maker functions, which read that record when the engine asks for a reader. Each ScriptedStep
 * then plays its script, adding text through AppendLines.
 */
#include "engine_fixture.h"

#include <string>

#include "wordproc/layout/page_chain.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"

namespace kx::test {

namespace {

// The makers take no context argument, so scripts and logs reach them through this record. A later
// ScriptedReaders overwrites it, and destroying either one uninstalls the readers.
struct Installed {
    StepScript doc;
    StepScript docx;
    StepLog* docLog = nullptr;
    StepLog* docxLog = nullptr;
    // Number of the next line to add, shared by both readers, so numbering runs on across steps.
    int lines = 0;
};
Installed gInstalled;

class ScriptedStep final : public WpReaderStep {
  public:
    ScriptedStep(WpDocument& document, const StepScript& script, StepLog& log)
        : document_(document), script_(script), log_(log) {}
    bool loadStep(const WString&, int16_t&, int32_t page) override {
        const int step = ++log_.steps;
        log_.lastPage = page;
        // Failure is tested before text is added, so a failing step leaves the document's text as
        // it was.
        if (script_.failAtStep == step) {
            document_.errorWord = script_.errorOnFailure;
            return false;
        }
        if (script_.fruitlessFrom == 0 || step < script_.fruitlessFrom) {
            AppendLines(document_, gInstalled.lines, script_.linesPerStep);
            gInstalled.lines += script_.linesPerStep;
        }
        if (script_.wholeAfterSteps && step >= script_.wholeAfterSteps) document_.stateBits[1] |= 0x01;
        return true;
    }

  private:
    WpDocument& document_;
    StepScript script_;
    StepLog& log_;
};

std::unique_ptr<WpReaderStep> MakeDoc(WpDocument& document) {
    return std::make_unique<ScriptedStep>(document, gInstalled.doc, *gInstalled.docLog);
}

std::unique_ptr<WpReaderStep> MakeDocx(OpcPackage&, WpDocument& document) {
    return std::make_unique<ScriptedStep>(document, gInstalled.docx, *gInstalled.docxLog);
}

}  // namespace

ScriptedReaders::ScriptedReaders(int which, StepScript doc, StepScript docx) {
    // `lines` is not named here, so it returns to 0.
    gInstalled = {.doc = doc, .docx = docx, .docLog = &docLog, .docxLog = &docxLog};
    InstallWpWordReaders({.makeDocLoader = (which & Doc) ? &MakeDoc : nullptr,
                          .makeDocxLoader = (which & Docx) ? &MakeDocx : nullptr});
}

ScriptedReaders::~ScriptedReaders() {
    InstallWpWordReaders({});
}

void AppendLines(WpDocument& document, int first, int count) {
    WpPage* last = document.pages->at1(document.pages->count());
    ASSERT_TRUE(last);
    // A reader's first step makes the page's columns, as the file's section says.
    if (last->bodyFrames.empty()) CreatePageFrames(&document, last);
    FrameNode* body = last->bodyFrames.last();
    ASSERT_TRUE(body);
    // The list must exist before the loop appends to it.
    if (!body->paragraphs()) EnsureFrameParagraph(&document, *body);
    for (int i = 0; i < count; ++i) {
        auto* p = new ParagraphNode();
        for (char c : "line " + std::to_string(first + i))
            p->cells().append({0, char16_t(c)});
        p->cells().append({0, kParagraphMarkUnit});
        p->flags40 = ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph;
        body->paragraphs()->append(p);
    }
}

WpEngine& EngineTest::MakeEngine(const std::string& path) {
    engine = std::make_unique<WpEngine>();
    // Google Test's ASSERT macros need a void function; this one returns the engine, so a failure
    // is recorded and the call continues.
    EXPECT_TRUE(engine->createParts());
    EXPECT_TRUE(engine->setFileName(path.c_str()));
    return *engine;
}

// Lines are numbered from 1, and the break after the last one gives the text reader an extra empty
// paragraph.
std::string TextOfLines(int lines) {
    std::string text;
    for (int i = 1; i <= lines; ++i)
        text += "Line " + std::to_string(i) + " of a plain text that fills one line of a page.\r\n";
    return text;
}

}  // namespace kx::test
