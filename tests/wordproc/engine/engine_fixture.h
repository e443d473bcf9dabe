// The engine's parts made as the engine makes them, files written for one test, and a Word reader
// that stands in for the real ones: each load step adds lines of text to the end of the document.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/scratch_folder.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/word_readers.h"
#include "wordproc/wp_engine.h"

namespace kx::test {

// What the stand-in reader does at each step.
struct StepScript {
    int linesPerStep = 40;
    int failAtStep = 0;       // 1-based; 0 never
    int wholeAfterSteps = 0;  // sets whole-document mode after this many steps; 0 never
    int fruitlessFrom = 0;    // from this step on adds nothing; 0 never
    int32_t errorOnFailure = kWpErrorUnreadable;
};

struct StepLog {
    int steps = 0;
    int32_t lastPage = 0;
};

// Installs the stand-in as the .doc reader, the .docx reader or both for the life of the object.
class ScriptedReaders {
  public:
    enum Which { Doc = 1, Docx = 2 };
    ScriptedReaders(int which, StepScript doc, StepScript docx = {});
    ~ScriptedReaders();
    ScriptedReaders(const ScriptedReaders&) = delete;
    ScriptedReaders& operator=(const ScriptedReaders&) = delete;

    StepLog docLog;
    StepLog docxLog;
};

// Appends `count` lines "line N" (each a paragraph closed by a mark) to the document's last page.
void AppendLines(WpDocument& document, int first, int count);

// The engine made and given a file name, its parts published, and destroyed at the end.
class EngineTest : public ::testing::Test {
  protected:
    void TearDown() override { engine.reset(); }
    WpEngine& MakeEngine(const std::string& path);
    WpDocument& document() { return *engine->document(); }

    ScratchFolder folder;
    std::unique_ptr<WpEngine> engine;
};

// A plain text of `lines` lines of about 60 characters.
std::string TextOfLines(int lines);

}  // namespace kx::test
