// The .doc build steps and text: documents built in code are read into pages, and their cells,
// breaks, fields and links are what the file says; damaged ones end their text without a hang.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/fault_injection.h"
#include "base/ole_file.h"
#include "base/zem_try.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "doc/load/doc_loader.h"
#include "doc_build_session.h"
#include "doc_fixture.h"
#include "support/engine_job.h"
#include "support/test_paths.h"
#include "wordproc/document_manager.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/word_readers.h"

namespace kx {
namespace {

using test::DocBuildSession;
using test::DocFixture;
using test::PutU16;
using test::PutU32;

// sprms of the runs the tests give.
const std::vector<uint8_t> kSpecial = {0x55, 0x08, 0x01};  // sprmCFSpec
const std::vector<uint8_t> kVanish = {0x3C, 0x08, 0x01};   // sprmCFVanish
const std::vector<uint8_t> kCaps = {0x3B, 0x08, 0x01};     // sprmCFCaps
const std::vector<uint8_t> kPlain = {};

struct LoadedDoc : DocBuildSession {
    using DocBuildSession::DocBuildSession;

    // Steps until the document is complete; the number of steps taken.
    int buildAll(int32_t target = kDocNoTargetPage) {
        int steps = 0;
        while (!builder->complete() && steps < 100) {
            builder->setTargetPage(target);
            EXPECT_EQ(builder->buildStep(), 1u);
            ++steps;
        }
        return steps;
    }

    int32_t pageCount() const { return document.pages ? document.pages->count() : 0; }
};

// Every body cell of the document, page after page.
std::vector<CharCell> CellsOf(const WpDocument& document) {
    std::vector<CharCell> cells;
    if (!document.pages) return cells;
    for (int32_t n = 1; n <= document.pages->count(); ++n)
        for (FrameNode* frame = document.pages->at1(n)->bodyFrames.first(); frame;
             frame = document.pages->at1(n)->bodyFrames.next(frame))
            for (ParagraphNode* p = frame->firstParagraph(); p; p = p->next)
                for (const CharCell& cell : p->cells())
                    cells.push_back(cell);
    return cells;
}

// The plain text, paragraph marks as '\n'.
std::u16string TextOf(const WpDocument& document) {
    std::u16string text;
    for (const CharCell& cell : CellsOf(document))
        if (cell.isPlainText()) text.push_back(cell.isParagraphMark() ? u'\n' : cell.unit);
    return text;
}

DocFixture::Piece Narrow(const std::string& bytes) {
    DocFixture::Piece piece;
    for (char c : bytes)
        piece.text.push_back(static_cast<uint8_t>(c));
    return piece;
}

TEST(DocText, ReadsEveryPieceFormAcrossPieceBoundaries) {
    DocFixture fixture;
    // Windows-1252 in the 8-bit piece: the euro, quotes (flattened), bullet and trade mark.
    fixture.pieces = {
        Narrow("Caf\xE9 \x80 \x93q\x94 \x95\x99\rTwo "), {u"\u03A9mega\r", true}, Narrow("End\r")};
    fixture.paragraphEnds = {14, 24, 28};
    LoadedDoc doc(fixture);
    EXPECT_EQ(doc.buildAll(), 1);
    EXPECT_EQ(TextOf(doc.document), u"Caf\u00E9 \u20AC \"q\" \u2022\u2122\nTwo \u03A9mega\nEnd\n");
    EXPECT_TRUE(doc.builder->complete());
}

TEST(DocText, SpecialCharactersBreaksAndHiddenRuns) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<uint32_t, std::vector<uint8_t>>> runs;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        // A page-number character, an annotation mark (not shown), a symbol-less special 41.
        {"specials",
         std::string("A\x05"
                     "B") +
             '\0' + "C)\r",
         {{1, kPlain}, {2, kSpecial}, {3, kPlain}, {4, kSpecial}, {5, kPlain}, {6, kSpecial}, {7, kPlain}},
         u"AB\u0084C\n"},
        {"hidden", "ab\r", {{1, kVanish}, {3, kPlain}}, u"b\n"},
        {"capitals", "ab\xE9\r", {{3, kCaps}, {4, kPlain}}, u"AB\u00E9\n"},
        // Line breaks stay; a cell mark ends a paragraph.
        {"breaks",
         "a\x0B\x0B"
         "b\x07"
         "c\r",
         {},
         u"a\x0B\x0B"
         u"b\nc\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocFixture fixture;
        fixture.text = c.text;
        fixture.runs = c.runs;
        fixture.chpx = kPlain;
        LoadedDoc doc(fixture);
        doc.buildAll();
        EXPECT_EQ(TextOf(doc.document), c.expected);
    }
}

TEST(DocText, PageAndColumnBreaksStartPagesAndMarkTheirParagraphs) {
    DocFixture fixture;
    fixture.text =
        "One\x0CTwo\x0E"
        "Three\r";
    fixture.paragraphEnds = {4, 15};
    LoadedDoc doc(fixture);
    doc.buildAll();
    EXPECT_EQ(doc.pageCount(), 2);
    const auto cells = CellsOf(doc.document);
    int pageBreaks = 0, columnBreaks = 0;
    for (const CharCell& cell : cells) {
        pageBreaks += cell.isPageBreak();
        columnBreaks += cell.isColumnBreak();
    }
    EXPECT_EQ(pageBreaks, 1);
    EXPECT_EQ(columnBreaks, 1);
    // The text after the page break is on the second page.
    ParagraphNode* second = doc.document.pages->at1(2)->firstParagraph();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->charAt(0)->unit, u'T');
}

// Headings that each start a page: the break before the second goes onto the first's mark, though
// the estimate has already put the second on a page of its own.
TEST(DocText, PageBreaksBeforeParagraphsMarkTheParagraphBefore) {
    DocFixture fixture;
    fixture.text = "One\rTwo\rThree\r";
    fixture.paragraphEnds = {4, 8, 14};
    fixture.papx = {0x00, 0x00, 0x07, 0x24, 0x01};  // sprmPFPageBreakBefore
    LoadedDoc doc(fixture);
    doc.buildAll();
    int breaks = 0;
    for (const CharCell& cell : CellsOf(doc.document))
        breaks += cell.isPageBreak();
    EXPECT_EQ(breaks, 2);
    EXPECT_EQ(TextOf(doc.document), u"One\nTwo\nThree\n");
}

TEST(DocText, PageBreaksInHeaderStoriesMakeNoPages) {
    DocFixture fixture;
    fixture.text = "Head\x0Cline\r";
    LoadedDoc doc(fixture);
    DocModelBuilder& builder = *doc.builder;
    builder.setTargetPage(kDocNoTargetPage);
    // The first step reads the text as body text; then the same text is read again as a header.
    ASSERT_EQ(builder.buildStep(), 1u);
    const int32_t pages = doc.pageCount();
    ASSERT_TRUE(builder.seekToCp(0));
    ParagraphList header;
    builder.modes().headerFooter = true;
    EXPECT_EQ(builder.readStory(DocStoryMode::HeaderFooter, &header, 10), 10);
    builder.modes().headerFooter = false;
    EXPECT_EQ(doc.pageCount(), pages);
    std::u16string text;
    for (ParagraphNode* p = header.first(); p; p = p->next)
        for (const CharCell& cell : p->cells())
            text.push_back(cell.unit);
    // The story's last paragraph mark is not built.
    EXPECT_EQ(text, u"Headline");
}

// A field list (PLCFLD) of (cp, ch, flt) entries, placed in the table stream.
void AddFields(DocFixture& fixture, const std::vector<std::tuple<uint32_t, uint8_t, uint8_t>>& fields) {
    fixture.Layout();
    std::vector<uint8_t> plc;
    for (const auto& field : fields)
        PutU32(plc, std::get<0>(field));
    PutU32(plc, static_cast<uint32_t>(fixture.text.size()));
    for (const auto& field : fields) {
        plc.push_back(std::get<1>(field));
        plc.push_back(std::get<2>(field));
    }
    fixture.SetPair(FibPair::PlcfFldMom, static_cast<uint32_t>(fixture.table.size()),
                    static_cast<uint32_t>(plc.size()));
    fixture.table.insert(fixture.table.end(), plc.begin(), plc.end());
}

// Runs that mark each of the field characters 19, 20 and 21 of the text as special.
std::vector<std::pair<uint32_t, std::vector<uint8_t>>> FieldRuns(const std::string& text) {
    std::vector<std::pair<uint32_t, std::vector<uint8_t>>> runs;
    for (uint32_t i = 0; i < text.size(); ++i) {
        const bool special = text[i] == 19 || text[i] == 20 || text[i] == 21;
        if (!runs.empty() && (runs.back().second == kSpecial) == special) {
            runs.back().first = i + 1;
        } else {
            runs.push_back({i + 1, special ? kSpecial : kPlain});
        }
    }
    return runs;
}

TEST(DocFields, HyperlinkResultsAreMarkedAndRecorded) {
    DocFixture fixture;
    fixture.text = "\x13 HYPERLINK \"http://a.example/\" \x14link\x15 \x13 DATE \x14today\x15 after\r";
    fixture.runs = FieldRuns(fixture.text);
    const uint32_t date = static_cast<uint32_t>(fixture.text.find('\x13', 1));
    AddFields(fixture, {{0, 0x13, 88}, {34, 0x14, 0}, {39, 0x15, 0x80}, {date, 0x13, 31}});
    LoadedDoc doc(fixture);
    doc.buildAll();
    const auto cells = CellsOf(doc.document);
    std::u16string linkText;
    int starts = 0, ends = 0, slot = -1;
    for (const CharCell& cell : cells) {
        if (cell.attrKind() != CellKind::Field) continue;
        const uint8_t flags = cell.attrFlags();
        if (flags == 0xC1) ++starts;
        if (flags == 0xC4) linkText.push_back(cell.unit);
        if (flags == 0xC2) ++ends, slot = cell.unit;
    }
    // Only the hyperlink is a link: the text after the DATE field is not.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(linkText, u"link");
    EXPECT_EQ(TextOf(doc.document), u"link today after\n");
    ASSERT_TRUE(doc.document.fieldTable);
    auto* link = static_cast<HyperlinkField*>(doc.document.fieldTable->findBySlot(slot));
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(link->isHyperlink());
    EXPECT_EQ(link->linkKind, HyperlinkField::WebAddress);
    EXPECT_TRUE(link->address.EqualsCStr("http://a.example/"));
    EXPECT_TRUE(link->location.EqualsCStr("link"));
    EXPECT_TRUE(link->targetWindow.EqualsCStr("_blank"));
}

TEST(DocFields, PageFieldsEquationsAndUnlistedFields) {
    struct Case {
        const char* name;
        std::string text;
        bool listed;
        uint8_t type;
        std::u16string expected;
    };
    const std::vector<Case> cases = {
        {"page",
         "p\x13 PAGE \x14"
         "7\x15\r",
         true, 33, u"p\u0084\n"},
        {"equation", "\x13 EQ \\o\\ac(X,Y)\x14\x15\r", true, 49, u"(X,Y)\n"},
        {"bookmark link", "\x13 HYPERLINK \"here\" \x14go\x15\r", true, 88, u"go\n"},
        // A begin the story's list does not name still shows its result.
        {"unlisted", "\x13 X \x14shown\x15\r", false, 0, u"shown\n"},
        // A macro button shows what follows its command in the code.
        {"macro button", "\x13 MACROBUTTON HtmlResAnchor Click here\x15\r", true, 51, u"Click here\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocFixture fixture;
        fixture.text = c.text;
        fixture.runs = FieldRuns(c.text);
        const uint32_t begin = static_cast<uint32_t>(c.text.find('\x13'));
        if (c.listed)
            AddFields(fixture, {{begin, 0x13, c.type}});
        else
            AddFields(fixture, {});
        LoadedDoc doc(fixture);
        doc.buildAll();
        EXPECT_EQ(TextOf(doc.document), c.expected);
        if (c.type == 88) {
            auto* link = static_cast<HyperlinkField*>(doc.document.fieldTable->findBySlot(1));
            ASSERT_NE(link, nullptr);
            EXPECT_EQ(link->linkKind, HyperlinkField::InDocument);
        }
    }
}

// A contents entry keeps its letters and its boldness, but not its underline or colour.
TEST(DocFields, ContentsEntriesLoseTheirDecorationButKeepBold) {
    DocFixture fixture;
    fixture.text = "\x13 TOC \x14Intro\x15\r";
    const std::vector<uint8_t> decorated = {0x35, 0x08, 0x01, 0x3E, 0x2A, 0x01, 0x42, 0x2A, 0x06};
    fixture.runs = {{1, kSpecial}, {6, kPlain}, {7, kSpecial}, {12, decorated}, {13, kSpecial}, {14, kPlain}};
    AddFields(fixture, {{0, 0x13, 13}});
    LoadedDoc doc(fixture);
    doc.buildAll();
    EXPECT_EQ(TextOf(doc.document), u"Intro\n");
    for (const CharCell& cell : CellsOf(doc.document)) {
        if (cell.isParagraphMark()) continue;
        const TextAttr& attr = doc.document.textAttrTable.at(cell.attr);
        EXPECT_EQ(attr.style, TextStyle::kBold) << char(cell.unit);
        EXPECT_EQ(attr.color, 0u) << char(cell.unit);
    }
}

// The field lists of headers and endnotes count CPs from their own story's start.
TEST(DocFields, HeaderAndEndnoteFieldsAreFoundInTheirStory) {
    struct Case {
        const char* name;
        size_t ccpAt;  // the story's length in fibRgLw
        FibPair fields;
        bool header;
    };
    const Case cases[] = {
        {"header", 64 + 20, FibPair::PlcfFldHdr, true},
        {"endnote", 64 + 32, FibPair::PlcfFldEdn, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocFixture fixture;
        const std::string body = "x\r";
        const std::string story =
            "\x13 PAGE \x14"
            "9\x15\r";
        fixture.text = body + story;
        fixture.paragraphEnds = {2, static_cast<uint32_t>(fixture.text.size())};
        auto runs = FieldRuns(story);
        for (auto& run : runs)
            run.first += 2;
        runs.insert(runs.begin(), {2, kPlain});
        fixture.runs = runs;
        fixture.Layout();
        test::SetU32(fixture.main, 64 + 12, 2);  // ccpText
        test::SetU32(fixture.main, c.ccpAt, static_cast<uint32_t>(story.size()));
        std::vector<uint8_t> plc;
        PutU32(plc, 0);
        PutU32(plc, static_cast<uint32_t>(story.size()));
        plc.push_back(0x13);
        plc.push_back(33);
        fixture.SetPair(c.fields, static_cast<uint32_t>(fixture.table.size()),
                        static_cast<uint32_t>(plc.size()));
        fixture.table.insert(fixture.table.end(), plc.begin(), plc.end());
        LoadedDoc doc(fixture);
        DocModelBuilder& builder = *doc.builder;
        // The story is read as the structure steps read it: a header in header mode, an endnote
        // with its offsets counted.
        ASSERT_TRUE(builder.seekToCp(2));
        ParagraphList list;
        builder.modes().headerFooter = c.header;
        builder.modes().endnoteStory = !c.header;
        builder.position().storyOffsetMode = !c.header;
        builder.position().storyEnd = static_cast<int32_t>(story.size());
        builder.readStory(c.header ? DocStoryMode::HeaderFooter : DocStoryMode::Endnote, &list,
                          static_cast<int32_t>(story.size()));
        ASSERT_NE(list.first(), nullptr);
        ASSERT_GE(list.first()->charCount(), 1);
        const CharCell number = *list.first()->charAt(0);
        EXPECT_EQ(number.unit, 0x84);
        EXPECT_EQ(number.attrFlags(), CellFlag::kPageNumber);
    }
}

TEST(DocText, StepsStopPastTheTargetAndResumeWhereTheyStopped) {
    DocFixture fixture;
    std::string text;
    std::vector<uint32_t> ends;
    for (int i = 0; i < 12; ++i) {
        text += (i > 0 ? "\x0CPage " : "Page ") + std::to_string(i) + "\r";
        ends.push_back(static_cast<uint32_t>(text.size()));
    }
    fixture.text = text;
    fixture.paragraphEnds = ends;
    LoadedDoc doc(fixture);
    DocModelBuilder& builder = *doc.builder;
    builder.setTargetPage(1);
    ASSERT_EQ(builder.buildStep(), 1u);
    EXPECT_FALSE(builder.complete());
    EXPECT_LE(doc.pageCount(), 5);
    const int steps = doc.buildAll(1) + 1;
    EXPECT_GT(steps, 2);
    EXPECT_EQ(doc.pageCount(), 12);
    std::u16string expected;
    for (int i = 0; i < 12; ++i)
        for (char c : (i > 0 ? "\nPage " : "Page ") + std::to_string(i) + "\n")
            expected.push_back(static_cast<char16_t>(c));
    EXPECT_EQ(TextOf(doc.document), expected);
}

// A simple list whose level reads "<n>." followed by a tab.
DocFixture NumberedListDocumentForText() {
    DocFixture fixture;
    std::vector<uint8_t>& lst = fixture.lists;
    PutU16(lst, 1);
    PutU32(lst, 77);  // lsid
    PutU32(lst, 0);
    for (int i = 0; i < 9; ++i)
        PutU16(lst, 0x0FFF);
    lst.push_back(1);  // simple
    lst.push_back(0);
    std::vector<uint8_t> lvl(28);
    lvl[0] = 1;  // iStartAt
    lvl[6] = 1;  // the placeholder is the first unit
    lst.insert(lst.end(), lvl.begin(), lvl.end());
    PutU16(lst, 2);
    PutU16(lst, 0);
    PutU16(lst, '.');
    PutU32(fixture.overrides, 1);
    for (uint32_t word : {77u, 0u, 0u, 0u})
        PutU32(fixture.overrides, word);
    return fixture;
}

TEST(DocText, ListParagraphsGetTheirLabels) {
    DocFixture fixture = NumberedListDocumentForText();
    fixture.text = "a\rb\r";
    fixture.paragraphEnds = {2, 4};
    fixture.papx = {0x00, 0x00, 0x0B, 0x46, 0x01, 0x00};  // sprmPIlfo 1
    LoadedDoc doc(fixture);
    doc.buildAll();
    EXPECT_EQ(TextOf(doc.document), u"1.\ta\n2.\tb\n");
    const ParagraphNode* first = doc.document.pages->at1(1)->firstParagraph();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->charAt(0)->isLabelText());
    EXPECT_EQ(first->listRef, 1);
    ASSERT_NE(first->next, nullptr);
    EXPECT_EQ(first->listNumber, 1);
    EXPECT_EQ(first->next->listNumber, 2);
}

TEST(DocText, AutomaticSpacingWaitsForAParagraphBeforeAndListsMarkIt) {
    // dyaBefore and dyaAfter 100 with their automatic flags; the second and third paragraphs in a list.
    const std::vector<uint8_t> automatic = {0x13, 0xA4, 0x64, 0x00, 0x14, 0xA4, 0x64,
                                            0x00, 0x5B, 0x24, 0x01, 0x5C, 0x24, 0x01};
    std::vector<uint8_t> plain = {0x00, 0x00}, listed = {0x00, 0x00, 0x0B, 0x46, 0x01, 0x00};  // sprmPIlfo 1
    plain.insert(plain.end(), automatic.begin(), automatic.end());
    listed.insert(listed.end(), automatic.begin(), automatic.end());
    DocFixture fixture = NumberedListDocumentForText();
    fixture.text = "a\rb\rc\r";
    fixture.paragraphEnds = {2, 4, 6};
    fixture.paragraphPapx = {plain, listed, listed};
    LoadedDoc doc(fixture);
    doc.buildAll();

    std::vector<const ParagraphNode*> nodes;
    for (const ParagraphNode* p = doc.document.pages->at1(1)->firstParagraph(); p; p = p->next)
        nodes.push_back(p);
    ASSERT_EQ(nodes.size(), 3u);
    const ParaPropsPool& pool = doc.document.paraPropsPool;
    EXPECT_EQ(pool.at(nodes[0]->paraIndex).spaceBefore, 0);  // nothing above the first paragraph
    EXPECT_EQ(pool.at(nodes[1]->paraIndex).spaceBefore, 280);
    EXPECT_EQ(pool.at(nodes[0]->paraIndex).spaceAfter, 280);
    constexpr uint8_t kMarks = ParagraphNode::kDropSpaceBefore | ParagraphNode::kDropSpaceAfter;
    EXPECT_EQ(nodes[0]->flags43 & kMarks, 0);
    EXPECT_EQ(nodes[1]->flags43 & kMarks, kMarks);
    EXPECT_EQ(nodes[2]->flags43 & kMarks, kMarks);
}

// Contextual spacing, as a list style carries it, marks a paragraph to lose its spacing beside list
// paragraphs, whether or not it is a list item itself.
TEST(DocText, ContextualSpacingMarksItsParagraphs) {
    const std::vector<uint8_t> spaced = {0x00, 0x00, 0x14, 0xA4, 0xF0, 0x00};  // sprmPDyaAfter 240
    std::vector<uint8_t> contextual = spaced, listed = spaced;
    for (std::vector<uint8_t>* papx : {&contextual, &listed})
        papx->insert(papx->end(), {0x6D, 0x24, 0x01});      // sprmPFContextualSpacing
    listed.insert(listed.end(), {0x0B, 0x46, 0x01, 0x00});  // sprmPIlfo 1
    DocFixture fixture = NumberedListDocumentForText();
    fixture.text = "a\rb\rc\r";
    fixture.paragraphEnds = {2, 4, 6};
    fixture.paragraphPapx = {spaced, contextual, listed};
    LoadedDoc doc(fixture);
    doc.buildAll();
    std::vector<uint8_t> marks;
    for (const ParagraphNode* p = doc.document.pages->at1(1)->firstParagraph(); p; p = p->next)
        marks.push_back(p->flags43 & (ParagraphNode::kDropSpaceBefore | ParagraphNode::kDropSpaceAfter));
    constexpr uint8_t kBoth = ParagraphNode::kDropSpaceBefore | ParagraphNode::kDropSpaceAfter;
    EXPECT_EQ(marks, (std::vector<uint8_t>{0, kBoth, kBoth}));
}

// A "Data" stream with one picture at 0: its PICF (1440 x 720 twips), a name of no bytes and its store
// entry.
std::vector<uint8_t> OnePictureData() {
    std::vector<uint8_t> data(68);
    data.push_back(0);
    PutU16(data, 6 << 4 | 2);
    PutU16(data, 0xF007);
    PutU32(data, 36);
    data.resize(data.size() + 36);
    test::SetU32(data, 0, static_cast<uint32_t>(data.size()));
    data[4] = 68;
    data[28] = 0xA0, data[29] = 0x05;
    data[30] = 0xD0, data[31] = 0x02;
    data[32] = 0xE8, data[33] = 0x03;
    data[34] = 0xE8, data[35] = 0x03;
    return data;
}

// The run of a picture character: fSpec, fcPic 0.
const std::vector<uint8_t> kPictureRun = {0x55, 0x08, 0x01, 0x03, 0x6A, 0x00, 0x00, 0x00, 0x00};

TEST(DocText, AParagraphOfAPictureAloneIsSpacedSingly) {
    for (const bool picture : {false, true}) {
        DocFixture fixture;
        fixture.text = picture ? "\x01\r" : "a\r";
        fixture.papx = {0x00, 0x00, 0x12, 0x64, 0x68, 0x01, 0x01, 0x00};  // sprmPDyaLine 1.5 lines
        if (picture) {
            fixture.runs = {{1, kPictureRun}, {2, {}}};
            fixture.dataStream = OnePictureData();
        }
        LoadedDoc doc(fixture);
        doc.buildAll();
        const ParagraphNode* first = doc.document.pages->at1(1)->firstParagraph();
        ASSERT_TRUE(first);
        const ParaProps& props = doc.document.paraPropsPool.at(first->paraIndex);
        EXPECT_EQ(props.spacingRule, SpacingRule::Proportional);
        if (picture)
            EXPECT_DOUBLE_EQ(props.lineSpacing, 100.0);
        else
            EXPECT_GT(props.lineSpacing, 140.0);
    }
}

TEST(DocText, AListLabelFollowsTheFramesAnchoredAtItsParagraphsStartAndKeepsTheirCells) {
    const std::vector<uint8_t> data = OnePictureData();
    const std::vector<uint8_t>& picture = kPictureRun;
    const struct {
        const char* text;
        uint32_t pictureCp;
        int32_t anchorCell;  // after the label "1." and its tab
    } cases[] = {{"\x01"
                  "a\r",
                  0, 0},
                 {"a\x01"
                  "b\r",
                  1, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.anchorCell);
        DocFixture fixture = NumberedListDocumentForText();
        fixture.text = c.text;
        fixture.papx = {0x00, 0x00, 0x0B, 0x46, 0x01, 0x00};  // sprmPIlfo 1
        fixture.runs.clear();
        if (c.pictureCp > 0) fixture.runs.push_back({c.pictureCp, {}});
        fixture.runs.push_back({c.pictureCp + 1, picture});
        fixture.runs.push_back({static_cast<uint32_t>(fixture.text.size()), {}});
        fixture.dataStream = data;
        LoadedDoc doc(fixture);
        doc.buildAll();

        const ParagraphNode* first = doc.document.pages->at1(1)->firstParagraph();
        ASSERT_TRUE(first && first->charCount() > c.anchorCell);
        EXPECT_EQ(first->charAt(c.anchorCell == 0 ? 1 : 0)->unit, u'1');
        EXPECT_TRUE(first->charAt(c.anchorCell == 0 ? 1 : 0)->isLabelText());
        const CharCell* anchor = first->charAt(c.anchorCell);
        ASSERT_TRUE(anchor->isAnchor());
        FrameNode* frame = anchor->frameById(&doc.document);
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->anchorParagraph, first);
        EXPECT_EQ(frame->anchorCell, c.anchorCell);
    }
}

TEST(DocText, DamagedTextEndsWithoutAHang) {
    struct Case {
        const char* name;
        void (*damage)(DocFixture&);
        size_t maxText;
    };
    const std::vector<Case> cases = {
        // The piece table's second CP falls below its first.
        {"falling piece CPs",
         [](DocFixture& f) {
             f.Layout();
             const FcLcb clx = f.Pair(FibPair::Clx);
             test::SetU32(f.table, clx.fc + 5, 20);
             test::SetU32(f.table, clx.fc + 9, 3);
         },
         0},
        // The paragraph's FC limit is -1.
        {"paragraph limit -1",
         [](DocFixture& f) {
             f.Layout();
             test::SetU32(f.main, 512 * 4 + 4, 0xFFFFFFFF);
         },
         12},
        // The text claims more characters than the stream holds.
        {"short text",
         [](DocFixture& f) {
             f.Layout();
             const FcLcb clx = f.Pair(FibPair::Clx);
             const uint32_t far = static_cast<uint32_t>(f.main.size() - 3);
             test::SetU32(f.table, clx.fc + 15, (far * 2) | 0x40000000);
         },
         3},
        // The one piece and the main text claim two billion characters: the text is what the stream
        // holds, and the rest is counted at once.
        {"two billion characters",
         [](DocFixture& f) {
             f.Layout();
             constexpr uint32_t kClaimed = 0x7FFFFFF0;
             f.SetStoryLength(Story::Main, kClaimed);
             test::SetU32(f.table, f.Pair(FibPair::Clx).fc + 9, kClaimed);
         },
         SIZE_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DocFixture fixture;
        fixture.text = "Hello world\r";
        c.damage(fixture);
        LoadedDoc doc(fixture);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_LE(doc.buildAll(), 3);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_TRUE(doc.builder->complete());
        EXPECT_LE(TextOf(doc.document).size(), c.maxText);
    }
}

// A paragraph some 1,500 bodies high is found so when the next one begins: it takes pages of its
// own, but a bounded number of them.
TEST(DocText, ATinyBodyAddsBoundedPages) {
    DocFixture fixture;
    fixture.text = "x\ry\r";
    fixture.papx = {0x00, 0x00, 0x13, 0xA4, 0x30, 0x75};  // sprmPDyaBefore 30000
    fixture.paragraphEnds = {2, 4};
    // sprmSYaPage 1460 with the default top and bottom margins of 720 leave a body of 20 twips.
    std::vector<uint8_t> sepx = {0x20, 0xB0, 0xB4, 0x05, 0x23, 0x90, 0xD0, 0x02, 0x24, 0x90, 0xD0, 0x02};
    fixture.sections = {{4, sepx}};
    LoadedDoc doc(fixture);
    doc.buildAll();
    EXPECT_GT(doc.pageCount(), 2) << "the tall paragraph takes pages of its own";
    EXPECT_LE(doc.pageCount(), 66);
}

// The fixture written to a file of its own.
struct FixtureFile {
    std::filesystem::path path;
    explicit FixtureFile(DocFixture& fixture)
        : path(std::filesystem::temp_directory_path() /
               ("kx_doc_text_" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".doc")) {
        const auto bytes = fixture.Build();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    ~FixtureFile() { std::filesystem::remove(path); }
    WString name() const { return WString::FromCStr(path.c_str()); }
};

TEST(DocLoader, RefusesProtectedFilesWithTheirCodeAndKeepsTheFileFlags) {
    struct Case {
        uint8_t flags;
        int32_t error;
        bool isProtected, readOnly;
    };
    const Case cases[] = {
        {0x02 | 0x01, -5, true, false},  // encrypted
        {0x02 | 0x08, -5, true, false},  // write-reserved
        {0x02 | 0x04, 1, false, true},   // read-only recommended
        {0x02, 1, false, false},
    };
    for (const Case& c : cases) {
        DocFixture fixture;
        fixture.fibFlags = c.flags;
        const FixtureFile file(fixture);
        WpDocument document;
        DocLoader loader(document);
        int16_t page = 0;
        const bool loaded = loader.loadStep(file.name(), page, 6);
        EXPECT_EQ(loaded, c.error == 1);
        EXPECT_EQ(document.errorWord, c.error);
        EXPECT_EQ(document.flags.passwordProtected, c.isProtected);
        EXPECT_EQ(document.flags.readOnlyRecommended, c.readOnly);
        EXPECT_EQ(document.flags.readOnly, c.readOnly);
        if (loaded) {
            EXPECT_EQ(TextOf(document), u"Hello\n");
        }
        loader.close();
    }
}

TEST(DocLoader, TheDocumentManagerKeepsTheProtectedRefusal) {
    InstallWpWordReaders({.makeDocLoader = &MakeDocLoader});
    DocFixture fixture;
    fixture.fibFlags = 0x02 | 0x01;  // encrypted
    const FixtureFile file(fixture);
    WpDocument document;
    EXPECT_FALSE(OpenDocumentByType(document, file.name(), WpDocumentType::Doc, 1));
    EXPECT_EQ(document.errorWord, -5);
    InstallWpWordReaders({});
}

// A cancel at any yield point of a step leaves a builder whose next step ends the document with the
// text read so far, none of it twice.
TEST(DocText, ACancelledStepEndsTheTextWhereItWasCut) {
    std::string text;
    std::vector<uint32_t> ends;
    // The fixture holds up to 512 bytes of text.
    for (int i = 0; i < 18; ++i) {
        text += "Paragraph " + std::to_string(i) + " of the text.\r";
        ends.push_back(static_cast<uint32_t>(text.size()));
    }
    std::u16string whole;
    for (char c : text)
        whole.push_back(c == '\r' ? u'\n' : static_cast<char16_t>(c));
    int cancelled = 0;
    for (uint32_t n = 1; n < 400; n += 7) {
        DocFixture fixture;
        fixture.text = text;
        fixture.paragraphEnds = ends;
        LoadedDoc doc(fixture);
        int code = 0;
        test::RunAsJob([&] {
            CancelAtYield(n);
            zem_try([&] { doc.builder->buildStep(); }, [&](int c) { code = c; });
        });
        cancelled += code != 0;
        doc.builder->setTargetPage(kDocNoTargetPage);
        EXPECT_EQ(doc.builder->buildStep(), 1u) << n;
        if (!doc.builder->complete()) doc.builder->buildStep();
        EXPECT_TRUE(doc.builder->complete()) << n;
        const std::u16string read = TextOf(doc.document);
        EXPECT_EQ(whole.substr(0, read.size()), read) << n;
    }
    EXPECT_GT(cancelled, 10);
}

// OfficeArt records: a header and its body.
std::vector<uint8_t> ArtRecord(uint16_t type, uint8_t version, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> out;
    PutU16(out, version);
    PutU16(out, type);
    PutU32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> ArtShape(uint32_t spid, uint32_t flags) {
    std::vector<uint8_t> fsp;
    PutU32(fsp, spid);
    PutU32(fsp, flags);
    return ArtRecord(0xF004, 0xF, ArtRecord(0xF00A, 2, fsp));
}

TEST(DocText, FloatingFramesFollowTheDrawingsOrder) {
    DocFixture fixture;
    fixture.Layout();
    // A drawing group without pictures, then the main text's drawing: the patriarch, shapes 7, 5, 6.
    std::vector<uint8_t> fdgg;
    for (uint32_t word : {1026u, 1u, 2u, 1u})
        PutU32(fdgg, word);
    std::vector<uint8_t> info = ArtRecord(0xF000, 0xF, ArtRecord(0xF006, 0, fdgg));
    std::vector<uint8_t> shapes;
    for (const auto& shape : {ArtShape(1, 1 | 4), ArtShape(7, 0), ArtShape(5, 0), ArtShape(6, 0)})
        shapes.insert(shapes.end(), shape.begin(), shape.end());
    info.push_back(0);  // the main text's drawing
    const auto drawing = ArtRecord(0xF002, 0xF, ArtRecord(0xF003, 0xF, shapes));
    info.insert(info.end(), drawing.begin(), drawing.end());
    fixture.SetPair(FibPair::DggInfo, static_cast<uint32_t>(fixture.table.size()),
                    static_cast<uint32_t>(info.size()));
    fixture.table.insert(fixture.table.end(), info.begin(), info.end());
    LoadedDoc doc(fixture);
    for (int32_t key : {5, 6, 7}) {
        auto* frame = new FrameNode(FrameKind::Shape);
        frame->setId(doc.document.newFrameId());
        frame->sourceKey = key;
        doc.document.floatingFrames.insertOrdered(frame, -99999);
    }
    doc.buildAll();
    std::vector<int32_t> keys;
    for (FrameNode* f = doc.document.floatingFrames.first(); f; f = doc.document.floatingFrames.next(f))
        keys.push_back(f->sourceKey);
    EXPECT_EQ(keys, (std::vector<int32_t>{7, 5, 6}));
}

// Every corpus .doc that opens is read to its end in steps of a few pages, each step stopping near
// its target, and its whole text is the same as one step's.
TEST(DocTextCorpus, StepsReadEveryDocumentToItsEnd) {
    int opened = 0;
    for (const auto& path : test::CorpusFiles({"doc"})) {
        SCOPED_TRACE(path.filename().string());
        OleFile ole;
        if (!ole.OpenPath(path.c_str())) continue;
        DocReader probe(ole);
        if (probe.open() != DocError::None) continue;
        ++opened;
        std::u16string whole;
        int32_t wholePages = 0;
        {
            OleFile file;
            ASSERT_TRUE(file.OpenPath(path.c_str()));
            DocReader reader(file);
            ASSERT_EQ(reader.open(), DocError::None);
            WpDocument document;
            DocModelBuilder builder(reader, document);
            builder.setTargetPage(kDocNoTargetPage);
            ASSERT_EQ(builder.buildStep(), 1u);
            if (!builder.complete()) builder.buildStep();
            EXPECT_TRUE(builder.complete());
            whole = TextOf(document);
            wholePages = document.pages->count();
        }
        OleFile file;
        ASSERT_TRUE(file.OpenPath(path.c_str()));
        DocReader reader(file);
        ASSERT_EQ(reader.open(), DocError::None);
        WpDocument document;
        DocModelBuilder builder(reader, document);
        int steps = 0;
        for (int32_t target = 1; !builder.complete() && steps < 10000; target += 6, ++steps) {
            builder.setTargetPage(target);
            ASSERT_EQ(builder.buildStep(), 1u);
        }
        EXPECT_TRUE(builder.complete());
        EXPECT_EQ(document.pages->count(), wholePages);
        EXPECT_EQ(TextOf(document), whole);
    }
    if (test::CorpusDir()) {
        EXPECT_GT(opened, 30);
    }
}

}  // namespace
}  // namespace kx
