/*
 * Tests how a document's type is detected, how plain text becomes paragraphs, how Word files are
 * opened or refused, and how loading proceeds page by page. Most tests write a file into the
 * scratch folder, build a WpEngine on it and then inspect the document that the engine filled. The
 * Word tests install scripted readers before the engine opens its file, so the number of load
 * steps and their outcome are known in advance. BodyTexts turns the paragraph flow into strings
 * for comparison.
 */
#include "wordproc/document_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/engine_state.h"
#include "engine_fixture.h"
#include "ooxml/zip_builder.h"
#include "support/compound_file_builder.h"
#include "wordproc/document_type.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"

namespace kx {
namespace {

using test::EngineTest;
using test::ScriptedReaders;
using test::StepScript;

TEST(DetectDocumentType, FromTheNameAndTheOpenedKind) {
    const struct {
        const char* name;
        WpOpenedKind opened;
        WpDocumentType type;
        bool shortMessage;
    } cases[] = {
        {"report.DOCX", WpOpenedKind::Other, WpDocumentType::Docx, false},
        {"report.doc", WpOpenedKind::Other, WpDocumentType::Doc, false},
        // The extension is tested before the web address.
        {"http://example.com/report.doc", WpOpenedKind::Other, WpDocumentType::Doc, false},
        {"http://example.com/report", WpOpenedKind::Other, kWpTypeHypertext, false},
        {"page.Html", WpOpenedKind::Other, kWpTypeHypertext, false},
        {"inbox.sms", WpOpenedKind::Other, kWpTypeHypertext, true},
        {"saved.mhtml", WpOpenedKind::Other, kWpTypeWebArchive, false},
        {"old.kdn", WpOpenedKind::Other, kWpTypeRetired, false},
        {"notes.txt", WpOpenedKind::Other, kWpTypeText, false},
        {"notes.rtf", WpOpenedKind::Other, kWpTypeText, false},
        {"notes.averylongextension", WpOpenedKind::Other, kWpTypeText, false},
        {"/data/file", WpOpenedKind::Deck, kWpTypeDeck, false},
        {"/data/file", WpOpenedKind::DeckXml, kWpTypeDeckXml, false},
        {"/data/file", WpOpenedKind::Other, kWpTypeText, false},
    };
    for (const auto& c : cases) {
        WpDocument document;
        // The bit starts as the opposite of what the case expects, so a detection that leaves it
        // alone fails: the .sms case must set it and the other hypertext cases must clear it. For
        // the remaining types the bit is not checked.
        document.stateBits[0] = c.shortMessage ? 0 : WpStateBits::kShortMessage;
        const WpDocumentType type = DetectDocumentType(document, c.name, c.opened);
        EXPECT_EQ(type, c.type) << c.name;
        if (type == kWpTypeHypertext) {
            EXPECT_EQ(bool(document.stateBits[0] & WpStateBits::kShortMessage), c.shortMessage) << c.name;
        }
    }
}

// The texts of the body's paragraphs in flow order.
std::vector<std::u16string> BodyTexts(WpDocument& document) {
    // Each text keeps its closing paragraph mark, which shows as \n; a node cut from a longer line
    // has none. That makes a cut visible in the expected values.
    std::vector<std::u16string> texts;
    for (ParagraphNode* p = WpDocumentManager(document).firstParagraph(); p; p = p->nextInFlow()) {
        std::u16string text;
        for (int32_t i = 0; i < p->charCount(); ++i)
            text += p->charAt(i)->unit;
        texts.push_back(text);
    }
    return texts;
}

class TextReader : public EngineTest {};

// A closing line break opens one more, empty paragraph, so "ab\r\ncd\r\n" gives three, while "x"
// without a break gets a mark and nothing after it. The 250 units are cut into 100, 100 and 50,
// and only the last piece carries the mark.
TEST_F(TextReader, GivesAParagraphForEachLineAndAtMostAHundredUnitsToOne) {
    const std::u16string longLine(250, u'a');
    const struct {
        std::string bytes;
        std::vector<std::u16string> paragraphs;
    } cases[] = {
        {"x", {u"x\n"}},
        {"ab\r\ncd\r\n", {u"ab\n", u"cd\n", u"\n"}},
        {std::string(250, 'a') + "\n",
         {longLine.substr(0, 100), longLine.substr(0, 100), longLine.substr(0, 50) + u"\n", u"\n"}},
    };
    for (const auto& c : cases) {
        MakeEngine(folder.Write("text.txt", c.bytes));
        ASSERT_TRUE(engine->openDocument(0, 1)) << c.bytes;
        EXPECT_EQ(BodyTexts(document()), c.paragraphs) << c.bytes;
        EXPECT_TRUE(IsWholeDocument(document()));
        // MakeEngine constructs the new engine before its assignment destroys the old one, so this
        // reset keeps two engines from existing at once.
        engine.reset();
    }
}

TEST_F(TextReader, RefusesAnEmptyOrMissingFile) {
    for (const std::string& path : {folder.Write("empty.txt", ""), folder / "missing.txt"}) {
        MakeEngine(path);
        EXPECT_FALSE(engine->openDocument(0, 1)) << path;
        // A refused open must leave no page recorded as open.
        EXPECT_EQ(document().openPage, -1);
        engine.reset();
    }
}

class WordOpen : public EngineTest {
  protected:
    // The engine state is reached through a global accessor, so an error left by an earlier test
    // could otherwise be taken for this one's.
    void SetUp() override { GetEngineState().lastError = kNoError; }
    // Builds a package whose main part is an empty document element. That is enough here, because
    // the scripted .docx reader ignores the package and adds lines of its own.
    std::string Package(const std::string& name) {
        return folder.Write(name, test::PackageFixture("word/document.xml", {{.name = "word/document.xml",
                                                                              .data = "<w:document/>"}})
                                      .build());
    }
};

TEST_F(WordOpen, ADocThatIsAPackageOpensAsOneWithNoErrorLeft) {
    // The .doc script fails at its first step and writes an error into the document. The .docx
    // script has default values and succeeds, so the checks below show both that the second reader
    // was tried and that the first one's error was cleared.
    ScriptedReaders readers(ScriptedReaders::Doc | ScriptedReaders::Docx, {.failAtStep = 1}, {});
    MakeEngine(Package("report.doc"));
    ASSERT_TRUE(engine->openDocument(0, 1));
    EXPECT_EQ(readers.docLog.steps, 1);
    EXPECT_EQ(readers.docxLog.steps, 1);
    EXPECT_EQ(document().documentType, WpDocumentType::Docx);
    EXPECT_EQ(document().errorWord, kWpNoError);
    EXPECT_EQ(GetEngineState().lastError, kNoError);
}

TEST_F(WordOpen, AFileThatNoReaderTakesSaysWhy) {
    // The .doc reader fails without giving a reason, so the codes expected below must come from
    // the engine's own look at the file. The .docx script would succeed if it ran, so a refused
    // open also shows that it did not decide the outcome.
    ScriptedReaders readers(ScriptedReaders::Doc | ScriptedReaders::Docx,
                            {.failAtStep = 1, .errorOnFailure = kWpNoError});
    const test::CompoundFile encrypted =
        test::BuildCompoundFile({{.name = "EncryptedPackage", .data = {1, 2, 3}}});
    // The last case has a .docx name but holds a compound file with an EncryptedPackage stream,
    // and must be reported as protected, not as unreadable.
    const struct {
        std::string path;
        int32_t error;
    } cases[] = {
        {folder.Write("empty.docx", ""), kWpErrorUnreadable},
        {folder.Write("noise.doc", "this is neither a compound file nor a package"), kWpErrorUnreadable},
        {folder.Write("locked.docx", std::string(encrypted.bytes.begin(), encrypted.bytes.end())),
         kWpErrorProtected},
    };
    for (const auto& c : cases) {
        MakeEngine(c.path);
        EXPECT_FALSE(engine->openDocument(0, 1)) << c.path;
        EXPECT_EQ(document().errorWord, c.error) << c.path;
        engine.reset();
    }
}

class LoadToPage : public EngineTest {};

// A failing second step makes loadToPage answer false. A second step that succeeds but adds
// nothing also stops the loading, yet the answer stays true, even though page 5 was not reached by
// it. A step count of -1 means that the page count is checked instead.
TEST_F(LoadToPage, StopsAfterAStepThatFailsOrAddsNothing) {
    const struct {
        StepScript script;
        bool loaded;
        int steps;
    } cases[] = {
        {{.linesPerStep = 5, .failAtStep = 2}, false, 2},
        {{.linesPerStep = 5, .fruitlessFrom = 2}, true, 2},
        // Each step adds text, so the steps go on until the page exists.
        {{.linesPerStep = 60}, true, -1},
    };
    for (const auto& c : cases) {
        // A new object for each case starts with an empty log and line numbers from 0. The log
        // counts from here, so steps taken by the open are included.
        ScriptedReaders readers(ScriptedReaders::Doc, c.script);
        MakeEngine(folder.Write("long.doc", "bytes"));
        ASSERT_TRUE(engine->open(0, 1));
        WpDocumentManager manager(document());
        EXPECT_EQ(manager.loadToPage(5), c.loaded);
        if (c.steps > 0) {
            EXPECT_EQ(readers.docLog.steps, c.steps);
        } else {
            EXPECT_GE(document().pages->count(), 5);
        }
        if (!c.loaded) {
            // A failed step ends the reading: the text read is laid out to its end, the page
            // count is final and no later page asks the reader again.
            EXPECT_TRUE(IsWholeDocument(document()));
            EXPECT_FALSE(document().docLoader);
            EXPECT_EQ(engine->layoutToPage(nullptr, 6), 1);
            EXPECT_TRUE(engine->isFinished());
            manager.loadToPage(9);
            EXPECT_EQ(readers.docLog.steps, c.steps);
            // Empty paragraphs may still be flagged for layout; only those with characters must be
            // done.
            for (ParagraphNode* p = manager.firstParagraph(); p; p = p->nextInFlow())
                EXPECT_FALSE(p->needsLayout() && p->charCount() > 0);
        }
        // The engine goes before `readers` leaves scope, because the scripted step holds a
        // reference to the log inside it.
        engine.reset();
    }
}

TEST_F(LoadToPage, LaysOutOnlyWhatTheStepAdded) {
    ScriptedReaders readers(ScriptedReaders::Doc, {.linesPerStep = 30});
    MakeEngine(folder.Write("long.doc", "bytes"));
    ASSERT_TRUE(engine->open(0, 1));
    WpDocumentManager manager(document());
    ParagraphNode* first = manager.firstParagraph();
    ASSERT_TRUE(first);
    const int32_t bottom = first->lineBottom;
    first->lineBottom += 1;  // a mark that a new pass over the first line would undo
    ASSERT_TRUE(manager.loadToPage(2));
    EXPECT_EQ(first->lineBottom, bottom + 1);
    for (ParagraphNode* p = first; p; p = p->nextInFlow())
        EXPECT_FALSE(p->needsLayout() && p->charCount() > 0);
}

// Frames waiting to be placed after a reader step: those that displace text, by a wrap mode or by a
// side they keep text to, have their text laid out; the others wait for their page.
TEST_F(LoadToPage, PlacesPendingFramesThatDisplaceText) {
    MakeEngine(folder.Write("text.txt", test::TextOfLines(3)));
    ASSERT_TRUE(engine->open(0, 1));
    WpPage* page = document().pages->at1(1);
    // Each displacing bit is tried alone, so each must be enough by itself to get a frame placed.
    const struct {
        uint8_t flags0;
        bool placed;
    } cases[] = {{0x10, true}, {0x40, true}, {0x80, true}, {0x00, false}};
    // The document's list receives the released pointers; this vector only keeps a way back to the
    // frames for the checks.
    std::vector<FrameNode*> frames;
    for (const auto& c : cases) {
        auto frame = std::make_unique<FrameNode>(FrameKind::TextBox);
        frame->setId(document().newFrameId());
        frame->setContent(FrameNode::createContent(frame.get(), FrameKind::TextBox));
        frame->rect = {0, 0, 1000, 1000};
        frame->page = page;
        frame->flags0 = c.flags0;
        frames.push_back(frame.get());
        document().floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
    }
    // Set by hand to announce waiting frames. The call must clear it even though the frame with
    // flags 0x00 stays unplaced.
    document().stateBits[3] |= WpStateBits::kPlacingFrames;
    WpDocumentManager(document()).placePendingFloatingFrames();
    for (size_t i = 0; i < frames.size(); ++i)
        EXPECT_EQ(frames[i]->placed(), cases[i].placed) << int(cases[i].flags0);
    EXPECT_FALSE(document().stateBits[3] & WpStateBits::kPlacingFrames);
}

// The open has already read these ten lines to their end, so false here means that there was
// nothing to load, not that a step failed.
TEST_F(LoadToPage, DoesNothingForTextReadWhole) {
    MakeEngine(folder.Write("text.txt", test::TextOfLines(10)));
    ASSERT_TRUE(engine->open(0, 1));
    EXPECT_FALSE(WpDocumentManager(document()).loadToPage(3));
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Five nodes result: 100, 100 and 50 units of the long line, then "short", then the empty
// paragraph after the last break. The final two are whole paragraphs in one node, so they carry
// both flags.
TEST_F(TextReader, MarksWhereLogicalParagraphsStartAndEnd) {
    MakeEngine(folder.Write("text.txt", std::string(250, 'a') + "\nshort\n"));
    ASSERT_TRUE(engine->openDocument(0, 1));
    WpDocumentManager manager(document());
    manager.markParagraphBounds(nullptr);
    constexpr uint8_t kStart = ParagraphNode::kStartsParagraph, kEnd = ParagraphNode::kEndsParagraph;
    std::vector<uint8_t> bounds;
    for (ParagraphNode* p = manager.firstParagraph(); p; p = p->nextInFlow())
        bounds.push_back(p->flags40 & (kStart | kEnd));
    // The long line is cut into three nodes: only the first starts it, only the last ends it.
    EXPECT_EQ(bounds, (std::vector<uint8_t>{kStart, 0, kEnd, kStart | kEnd, kStart | kEnd}));
    // These few lines make a single page, so 0 and 2 lie outside the document and give 0.
    EXPECT_EQ(manager.pageLabel(0), 0);
    EXPECT_EQ(manager.pageLabel(1), 1);
    EXPECT_EQ(manager.pageLabel(2), 0);
}

}  // namespace
}  // namespace kx
