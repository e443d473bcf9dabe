// Documents built in code read into the model's structure: a table into a table frame, a footnote into
// its page's footnote area, a new-page section with two columns onto a page of its own.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/fault_injection.h"
#include "base/ole_file.h"
#include "base/zem_try.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "doc_fixture.h"
#include "frame_text.h"
#include "support/engine_job.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/section_break.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/wp_picture_source.h"

namespace kx {
namespace {

using test::DocFixture;
using test::FrameText;
using test::PutU16;
using test::PutU32;
using test::SetU32;

// PAPX grpprls, each after the istd 0.
const std::vector<uint8_t> kPlainPapx = {0x00, 0x00};
const std::vector<uint8_t> kCellPapx = {0x00, 0x00, 0x16, 0x24, 0x01};  // sprmPFInTable
const std::vector<uint8_t> kSpecial = {0x55, 0x08, 0x01};               // sprmCFSpec
// A positioned paragraph frame that gives no width, so that it takes its content's.
const std::vector<uint8_t> kFrameSprms = {
    0x18, 0x84, 0xE8, 0x03,  // sprmPDxaAbs 1000
    0x19, 0x84, 0xE8, 0x03,  // sprmPDyaAbs 1000
    0x1A, 0x84, 0x00, 0x00,  // sprmPDxaWidth 0: as wide as its content
    0x1B, 0x26, 0x10,        // sprmPPc: from the page's top, the column's left
    0x2F, 0x84, 0xB4, 0x00,  // sprmPDxaFromText 180
};

// A row end: sprmPFInTable, sprmPFTtp and sprmTDefTable with the cells' boundaries.
std::vector<uint8_t> RowEndPapx(const std::vector<int16_t>& boundaries) {
    std::vector<uint8_t> papx = {0x00, 0x00, 0x16, 0x24, 0x01, 0x17, 0x24, 0x01, 0x08, 0xD6};
    const size_t count = 1 + 2 * boundaries.size();
    papx.push_back(static_cast<uint8_t>(count + 1));
    papx.push_back(0);
    papx.push_back(static_cast<uint8_t>(boundaries.size() - 1));
    for (int16_t b : boundaries) {
        papx.push_back(static_cast<uint8_t>(b & 0xFF));
        papx.push_back(static_cast<uint8_t>(b >> 8));
    }
    return papx;
}

struct BuiltDoc {
    std::vector<uint8_t> bytes;
    OleFile ole;
    std::unique_ptr<DocReader> reader;
    WpDocument document;
    std::unique_ptr<DocModelBuilder> builder;

    explicit BuiltDoc(DocFixture& fixture) : bytes(fixture.Build()) {
        document.engineRecord = std::make_unique<NoteSettingsBlock>();
        EXPECT_TRUE(ole.OpenMemory(bytes));
        reader = std::make_unique<DocReader>(ole);
        EXPECT_EQ(reader->open(), DocError::None);
        builder = std::make_unique<DocModelBuilder>(*reader, document);
        for (int steps = 0; !builder->complete() && steps < 20; ++steps) {
            builder->setTargetPage(kDocNoTargetPage);
            EXPECT_EQ(builder->buildStep(), 1u);
        }
    }

    WpPage& page(int32_t n) { return *document.pages->at1(n); }
};

// The body's CP count and the footnote story's, the CPs of the references (the body's end closing
// them) and where each note starts in its story (the story's end closing them); every note is
// numbered automatically.
struct FootnoteSpec {
    uint32_t textLength, notesLength;
    std::vector<uint32_t> references, noteStarts;
};

void SetFootnotes(DocFixture& fixture, const FootnoteSpec& spec) {
    fixture.SetStoryLength(Story::Main, spec.textLength);
    fixture.SetStoryLength(Story::Footnotes, spec.notesLength);
    std::vector<uint8_t> refs, texts;
    for (uint32_t cp : spec.references)
        PutU32(refs, cp);
    for (size_t i = 1; i < spec.references.size(); ++i)
        PutU16(refs, 1);
    for (uint32_t offset : spec.noteStarts)
        PutU32(texts, offset);
    fixture.AppendPair(FibPair::PlcffndRef, refs);
    fixture.AppendPair(FibPair::PlcffndTxt, texts);
}

// One body paragraph whose reference names the one note of the footnote story after it, laid out.
DocFixture OneFootnote() {
    DocFixture fixture;
    fixture.text =
        "Body\x02.\r"
        "\x02 Note\r";
    fixture.paragraphEnds = {7, 14};
    fixture.runs = {{4, {}}, {5, kSpecial}, {7, {}}, {8, kSpecial}, {14, {}}};
    fixture.Layout();
    SetFootnotes(fixture, {.textLength = 7, .notesLength = 7, .references = {4, 7}, .noteStarts = {0, 7}});
    return fixture;
}

// A body of textLength CPs, then the one section's header story: its odd header ends at headerEnd
// and its odd footer at footerEnd, and the story's own closing mark follows.
void SetOddHeaderAndFooter(DocFixture& fixture, uint32_t textLength, uint32_t headerEnd, uint32_t footerEnd) {
    fixture.SetStoryLength(Story::Main, textLength);
    fixture.SetStoryLength(Story::Headers, footerEnd + 1);
    std::vector<uint8_t> hdd;
    // Six empty separator stories, then even and odd header, even and odd footer, first-page ones.
    for (uint32_t cp :
         {0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, headerEnd, headerEnd, footerEnd, footerEnd, footerEnd})
        PutU32(hdd, cp);
    fixture.AppendPair(FibPair::PlcfHdd, hdd);
}

TEST(DocStructure, ATableBecomesATableFrameAnchoredInTheText) {
    DocFixture fixture;
    fixture.text =
        "A\x07"
        "B\x07"
        "\x07"
        "C\x07"
        "D\x07"
        "\x07"
        "After\r";
    fixture.paragraphEnds = {2, 4, 5, 7, 9, 10, 16};
    const auto rowEnd = RowEndPapx({0, 3600, 7200});
    fixture.paragraphPapx = {kCellPapx, kCellPapx, rowEnd, kCellPapx, kCellPapx, rowEnd, kPlainPapx};
    BuiltDoc doc(fixture);

    FrameNode* table = nullptr;
    for (FrameNode* f = doc.document.floatingFrames.first(); f; f = doc.document.floatingFrames.next(f))
        if (f->isTable()) table = f;
    ASSERT_TRUE(table);
    ASSERT_EQ(table->table()->rowCount(), 2);
    TableRow* first = table->table()->rowAt(0);
    ASSERT_EQ(first->cellCount(), 2);
    EXPECT_EQ(FrameText(*first->cellAt(0)->frame()), u"A\n");
    EXPECT_EQ(FrameText(*table->table()->rowAt(1)->cellAt(1)->frame()), u"D\n");
    const Sep sep;
    EXPECT_EQ(first->cellAt(1)->left(), sep.dxaLeft + 3600);
    EXPECT_EQ(first->cellAt(1)->right(), sep.dxaLeft + 7200);

    // The body holds the table's anchor, then the paragraph after the table; no cell text.
    FrameNode& body = *doc.page(1).bodyFrames.first();
    EXPECT_EQ(FrameText(body), u"\nAfter\n");
    const CharCell* anchor = body.firstParagraph()->charAt(0);
    ASSERT_TRUE(anchor && anchor->isAnchor());
    EXPECT_EQ(anchor->frameById(&doc.document), table);
    EXPECT_EQ(table->positionFlags(), 1);  // inline
    // The inline table takes its height of the page before the text after it.
    const ParagraphNode* after = body.firstParagraph()->next;
    ASSERT_TRUE(after);
    EXPECT_GT(after->lineBottom, table->rect.bottom - table->rect.top);
}

// A table after a paragraph with a bottom border: the table's anchor paragraph takes none of that
// border, so the paragraph's rule closes under the paragraph and not under the table.
TEST(DocStructure, ATablesAnchorTakesNoBorderFromTheParagraphBeforeIt) {
    DocFixture fixture;
    fixture.text =
        "Head\r"
        "A\x07"
        "\x07"
        "After\r";
    fixture.paragraphEnds = {5, 7, 8, 14};
    // sprmPBrcBottom80: a single red line of one point.
    const std::vector<uint8_t> bordered = {0x00, 0x00, 0x26, 0x64, 0x08, 0x01, 0x06, 0x00};
    fixture.paragraphPapx = {bordered, kCellPapx, RowEndPapx({0, 3600}), kPlainPapx};
    BuiltDoc doc(fixture);
    const ParagraphNode* head = doc.page(1).bodyFrames.first()->firstParagraph();
    ASSERT_TRUE(head && head->next);
    const ParagraphNode& anchor = *head->next;
    ASSERT_TRUE(anchor.charCount() > 0 && anchor.charAt(0)->isAnchor());
    EXPECT_EQ(doc.document.paraPropsPool.at(head->paraIndex).borderSides, BorderSide::kBottom);
    EXPECT_EQ(doc.document.paraPropsPool.at(anchor.paraIndex).borderSides, 0);
}

TEST(DocStructure, RowsThatDefineNoCellsKeepTheirTextAndTheTextAfterThem) {
    // A row end without sprmTDefTable: the row names no cells, so no table frame can be made.
    DocFixture fixture;
    fixture.text =
        "A\x07"
        "\x07"
        "After\r";
    fixture.paragraphEnds = {2, 3, 9};
    const std::vector<uint8_t> rowEnd = {0x00, 0x00, 0x16, 0x24, 0x01, 0x17, 0x24, 0x01};
    fixture.paragraphPapx = {kCellPapx, rowEnd, kPlainPapx};
    BuiltDoc doc(fixture);
    EXPECT_TRUE(doc.builder->complete());
    EXPECT_EQ(doc.document.errorWord, kWpNoError);
    for (FrameNode* f = doc.document.floatingFrames.first(); f; f = doc.document.floatingFrames.next(f))
        EXPECT_FALSE(f->isTable());
    EXPECT_EQ(FrameText(*doc.page(1).bodyFrames.first()), u"A\nAfter\n");
}

TEST(DocStructure, AutomaticSpacingStopsAtTheCellsEdges) {
    // One cell of two paragraphs with automatic space before and after.
    DocFixture fixture;
    fixture.text =
        "x\r"
        "y\x07"
        "\x07"
        "After\r";
    fixture.paragraphEnds = {2, 4, 5, 11};
    std::vector<uint8_t> cell = kCellPapx;
    for (uint8_t b : {0x5B, 0x24, 0x01, 0x5C, 0x24, 0x01})
        cell.push_back(b);
    fixture.paragraphPapx = {cell, cell, RowEndPapx({0, 3600}), kPlainPapx};
    BuiltDoc doc(fixture);

    FrameNode* table = nullptr;
    for (FrameNode* f = doc.document.floatingFrames.first(); f; f = doc.document.floatingFrames.next(f))
        if (f->isTable()) table = f;
    ASSERT_TRUE(table);
    const ParagraphNode* first = table->table()->rowAt(0)->cellAt(0)->frame()->firstParagraph();
    ASSERT_TRUE(first && first->next);
    const ParaProps& top = doc.document.paraPropsPool.at(first->paraIndex);
    const ParaProps& bottom = doc.document.paraPropsPool.at(first->next->paraIndex);
    EXPECT_EQ(top.spaceBefore, 0);
    EXPECT_EQ(top.spaceAfter, 280);
    EXPECT_EQ(bottom.spaceBefore, 280);
    EXPECT_EQ(bottom.spaceAfter, 0);
}

TEST(DocStructure, ANestedTableIsAnchoredInItsOuterCell) {
    DocFixture fixture;
    // The outer cell's first paragraph, an inner cell and row end (itap 2), then the outer cell's
    // last paragraph with its mark and the row end.
    fixture.text =
        "E\r"
        "N\r"
        "\r"
        "F\x07"
        "\x07"
        "After\r";
    fixture.paragraphEnds = {2, 4, 5, 7, 8, 14};
    const std::vector<uint8_t> depth2 = {0x49, 0x66, 0x02, 0x00, 0x00, 0x00};  // sprmPItap 2
    auto innerCell = kCellPapx;
    innerCell.insert(innerCell.end(), depth2.begin(), depth2.end());
    innerCell.insert(innerCell.end(), {0x4B, 0x24, 0x01});  // sprmPFInnerTableCell
    auto innerRow = RowEndPapx({0, 1800});
    innerRow[5] = 0x4C;  // sprmPFInnerTtp in place of sprmPFTtp
    innerRow.insert(innerRow.end(), depth2.begin(), depth2.end());
    fixture.paragraphPapx = {kCellPapx, innerCell, innerRow, kCellPapx, RowEndPapx({0, 3600}), kPlainPapx};
    BuiltDoc doc(fixture);

    FrameNode* outer = nullptr;
    FrameNode* inner = nullptr;
    for (FrameNode* f = doc.document.floatingFrames.first(); f; f = doc.document.floatingFrames.next(f))
        if (f->isTable())
            (f->anchorParagraph && f->anchorParagraph->list && f->anchorParagraph->list->owner &&
                     f->anchorParagraph->list->owner->kind == FrameKind::Cell
                 ? inner
                 : outer) = f;
    ASSERT_TRUE(outer);
    ASSERT_TRUE(inner);
    FrameNode* cell = outer->table()->rowAt(0)->cellAt(0)->frame();
    EXPECT_EQ(inner->anchorParagraph->list, cell->paragraphs());
    EXPECT_EQ(FrameText(*inner->table()->rowAt(0)->cellAt(0)->frame()), u"N\n");
    EXPECT_EQ(FrameText(*cell), u"E\n\nF\n") << "the outer cell keeps its text around the nested table";
    EXPECT_EQ(FrameText(*doc.page(1).bodyFrames.first()), u"\nAfter\n");
}

TEST(DocStructure, RowsAlignedApartMakeTwoTables) {
    DocFixture fixture;
    fixture.text =
        "A\x07"
        "\x07"
        "B\x07"
        "\x07"
        "After\r";
    fixture.paragraphEnds = {2, 3, 5, 6, 12};
    const auto rowEnd = RowEndPapx({0, 3600});
    auto centred = rowEnd;
    centred.insert(centred.end(), {0x61, 0x24, 0x01});  // sprmPJc 1
    fixture.paragraphPapx = {kCellPapx, rowEnd, kCellPapx, centred, kPlainPapx};
    BuiltDoc doc(fixture);
    int tables = 0;
    for (FrameNode* f = doc.document.floatingFrames.first(); f; f = doc.document.floatingFrames.next(f))
        if (f->isTable()) {
            ++tables;
            EXPECT_EQ(f->table()->rowCount(), 1);
        }
    EXPECT_EQ(tables, 2);
    EXPECT_EQ(FrameText(*doc.page(1).bodyFrames.first()), u"\n\nAfter\n");
}

// Puts the fixture's pieces into another CP order, their text staying where it is stored: the text
// of piece order[i] comes i-th.
void ReorderPieces(DocFixture& fixture, const std::vector<size_t>& order) {
    const size_t n = fixture.pieces.size();
    const size_t cpsAt = fixture.Pair(FibPair::Clx).fc + 5, pcdsAt = cpsAt + 4 * (n + 1);
    std::vector<uint8_t>& table = fixture.table;
    const std::vector<uint8_t> pcds(table.begin() + ptrdiff_t(pcdsAt),
                                    table.begin() + ptrdiff_t(pcdsAt + 8 * n));
    uint32_t cp = 0;
    for (size_t i = 0; i < n; ++i) {
        SetU32(table, cpsAt + 4 * i, cp);
        cp += static_cast<uint32_t>(fixture.pieces[order[i]].text.size());
        std::copy_n(pcds.begin() + ptrdiff_t(8 * order[i]), 8, table.begin() + ptrdiff_t(pcdsAt + 8 * i));
    }
}

TEST(DocStructure, ACellTakesThePropertiesOfItsMarkWhenItsTextIsInPiecesStoredApart) {
    DocFixture fixture;
    // Stored: a row of two cells, then the paragraph after it, into whose stored text a quote was
    // typed later; in the text the quote opens the second cell ("A", "\u201CB").
    fixture.pieces = {{u"A\x07"},
                      {u"B\x07\x07"
                       u"Aft"},
                      {u"\u201C", true},
                      {u"er\r"}};
    fixture.paragraphEnds = {2, 4, 5, 12};
    auto centred = kCellPapx;
    centred.insert(centred.end(), {0x61, 0x24, 0x01});  // sprmPJc 1
    fixture.paragraphPapx = {centred, centred, RowEndPapx({0, 1800, 3600}), kPlainPapx};
    fixture.Layout();
    ReorderPieces(fixture, {0, 2, 1, 3});
    BuiltDoc doc(fixture);
    FrameNode* table = nullptr;
    for (FrameNode* f = doc.document.floatingFrames.first(); f; f = doc.document.floatingFrames.next(f))
        if (f->isTable()) {
            EXPECT_FALSE(table);
            table = f;
        }
    ASSERT_TRUE(table);
    ASSERT_EQ(table->table()->rowCount(), 1);
    TableRow* row = table->table()->rowAt(0);
    ASSERT_EQ(row->cellCount(), 2);
    EXPECT_EQ(FrameText(*row->cellAt(0)->frame()), u"A\n");
    EXPECT_EQ(FrameText(*row->cellAt(1)->frame()), u"\u201CB\n");
    EXPECT_EQ(FrameText(*doc.page(1).bodyFrames.first()), u"\nAfter\n");
    // The paragraph read in two parts is one paragraph, with its mark's properties.
    const ParagraphNode* whole = row->cellAt(0)->frame()->firstParagraph();
    const ParagraphNode* parted = row->cellAt(1)->frame()->firstParagraph();
    ASSERT_TRUE(whole && parted);
    EXPECT_NE(doc.document.paraPropsPool.at(whole->paraIndex).alignFlags & 0x0F, 0);
    EXPECT_EQ(parted->paraIndex, whole->paraIndex);
}

TEST(DocStructure, AFootnoteIsReadIntoItsPagesFootnoteArea) {
    DocFixture fixture = OneFootnote();
    BuiltDoc doc(fixture);

    EXPECT_EQ(doc.document.engineRecord->footnotes.count, 1);
    FrameNode& body = *doc.page(1).bodyFrames.first();
    const CharCell* reference = body.firstParagraph()->charAt(4);
    ASSERT_TRUE(reference);
    EXPECT_EQ(reference->attrKind(), CellKind::Note);
    EXPECT_EQ(reference->attrFlags(), CellFlag::kFootnoteReference);
    EXPECT_EQ(reference->unit, 1);

    FrameNode* area = doc.page(1).footnoteFrame();
    ASSERT_TRUE(area);
    EXPECT_EQ(FrameText(*area), u" Note\n");
    const CharCell* number = area->firstParagraph()->charAt(0);
    ASSERT_TRUE(number);
    EXPECT_EQ(number->attrFlags(), CellFlag::kFootnoteNumber);
    EXPECT_LT(area->rect.bottom - area->rect.top, (body.rect.bottom - body.rect.top) / 2);
    // Layout finds the area through the body's link.
    EXPECT_EQ(body.linkId, area->id());
    EXPECT_EQ(area->linkId, body.id());
}

// The document's footnote rule (the Dop's rncFtn) reaches the note settings: from 1 on each page
// (2), or on through the document (0) or each section (1), which the settings hold as no restart.
TEST(DocStructure, FootnotesRestartOnEachPageWhereTheDocumentSaysSo) {
    for (const uint8_t rule : {0, 1, 2}) {
        DocFixture fixture = OneFootnote();
        fixture.table[fixture.Pair(FibPair::Dop).fc + 2] = rule;
        BuiltDoc doc(fixture);
        EXPECT_EQ(doc.document.engineRecord->footnotes.restart, rule == 2 ? 1 : 0) << int(rule);
    }
}

// Two references on two pages: the second page's shows 1 again where the notes restart on each page,
// and 2 where they number on through the document.
TEST(DocStructure, FootnotesRestartedOnEachPageAreNumberedFromOneOnTheNextPage) {
    for (const uint8_t rule : {0, 2}) {
        DocFixture fixture;
        fixture.text =
            "A\x02\r"
            "\x0c"
            "B\x02\r"
            "\x02 One\r\x02 Two\r";
        fixture.paragraphEnds = {3, 7, 13, 19};
        fixture.runs = {{1, {}},       {2, kSpecial}, {5, {}},        {6, kSpecial}, {7, {}},
                        {8, kSpecial}, {13, {}},      {14, kSpecial}, {19, {}}};
        fixture.Layout();
        SetFootnotes(fixture,
                     {.textLength = 7, .notesLength = 12, .references = {1, 5, 7}, .noteStarts = {0, 6, 12}});
        fixture.table[fixture.Pair(FibPair::Dop).fc + 2] = rule;
        BuiltDoc doc(fixture);
        ASSERT_GE(doc.document.pages->count(), 2) << int(rule);
        char16_t shown[kNoteNumberCapacity];
        const size_t first = FormatNoteNumber(doc.document, 1, shown, int(NoteKind::FootnoteReference));
        EXPECT_EQ(std::u16string(shown, first), u"1") << int(rule);
        const size_t second = FormatNoteNumber(doc.document, 2, shown, int(NoteKind::FootnoteReference));
        EXPECT_EQ(std::u16string(shown, second), rule == 2 ? u"1" : u"2") << int(rule);
    }
}

// Each note's last paragraph ends where its story's own mark is: the next note starts a paragraph of
// its own, and every paragraph carries the number of its note, by which layout places it.
TEST(DocStructure, NotesOnOnePageKeepTheirOwnParagraphsAndNumbers) {
    DocFixture fixture;
    fixture.text =
        "Body\x02.\x02\r"
        "\x02 One\r\x02 Two\r";
    fixture.paragraphEnds = {8, 14, 20};
    fixture.runs = {{4, {}},       {5, kSpecial}, {6, {}},        {7, kSpecial}, {8, {}},
                    {9, kSpecial}, {14, {}},      {15, kSpecial}, {20, {}}};
    fixture.Layout();
    SetFootnotes(fixture,
                 {.textLength = 8, .notesLength = 12, .references = {4, 6, 8}, .noteStarts = {0, 6, 12}});
    BuiltDoc doc(fixture);

    EXPECT_EQ(doc.document.engineRecord->footnotes.count, 2);
    FrameNode* area = doc.page(1).footnoteFrame();
    ASSERT_TRUE(area);
    std::vector<std::pair<std::u16string, int32_t>> notes;
    for (const ParagraphNode* p = area->firstParagraph(); p; p = p->next) {
        std::u16string text;
        for (const CharCell& cell : *p->chars)
            if (cell.isPlainText()) text.push_back(cell.isParagraphMark() ? u'\n' : cell.unit);
        notes.emplace_back(text, p->noteId);
    }
    const std::vector<std::pair<std::u16string, int32_t>> expected = {{u" One\n", 1}, {u" Two\n", 2}};
    EXPECT_EQ(notes, expected);
}

TEST(DocStructure, APageShowsItsSectionsHeaderAndFooter) {
    DocFixture fixture;
    // The main text, then the header story: the odd header and the odd footer of the one section.
    fixture.text =
        "Body\r"
        "Head\rFoot\r\r";
    fixture.paragraphEnds = {5, 10, 15, 16};
    fixture.Layout();
    SetOddHeaderAndFooter(fixture, /*textLength=*/5, /*headerEnd=*/5, /*footerEnd=*/10);
    BuiltDoc doc(fixture);

    WpPage& page = doc.page(1);
    EXPECT_EQ(FrameText(*page.bodyFrames.first()), u"Body\n");
    ASSERT_TRUE(page.headerFrame());
    ASSERT_TRUE(page.footerFrame());
    EXPECT_EQ(FrameText(*page.headerFrame()), u"Head");
    EXPECT_EQ(FrameText(*page.footerFrame()), u"Foot");
    const Sep sep;
    EXPECT_EQ(page.headerFrame()->rect.top, sep.dyaHdrTop);
    EXPECT_EQ(page.footerFrame()->rect.bottom, sep.yaPage - sep.dyaHdrBottom);
}

// A header or footer taller than its margin moves the body's top down to the header's bottom and the
// body's bottom up to the footer's top; either alone moves only its own edge.
TEST(DocStructure, TallHeadersAndFootersMoveTheBodysEdges) {
    const struct {
        const char* what;
        int headerLines, footerLines;
    } cases[] = {{"tall header", 8, 1}, {"tall footer", 1, 8}, {"both tall", 8, 8}, {"both short", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DocFixture fixture;
        fixture.text = "Body\r";
        fixture.paragraphEnds = {5};
        const auto lines = [&](char letter, int n) {
            for (int i = 0; i < n; ++i) {
                fixture.text += std::string(1, letter) + "\r";
                fixture.paragraphEnds.push_back(static_cast<uint32_t>(fixture.text.size()));
            }
        };
        lines('H', c.headerLines);
        lines('F', c.footerLines);
        fixture.text += "\r";
        fixture.paragraphEnds.push_back(static_cast<uint32_t>(fixture.text.size()));
        fixture.Layout();
        const auto header = static_cast<uint32_t>(2 * c.headerLines);
        const auto stories = static_cast<uint32_t>(header + 2 * c.footerLines);
        SetOddHeaderAndFooter(fixture, /*textLength=*/5, header, stories);
        BuiltDoc doc(fixture);

        WpPage& page = doc.page(1);
        const FrameNode* body = page.bodyFrames.first();
        ASSERT_TRUE(body && page.headerFrame() && page.footerFrame());
        const Sep sep;
        const int32_t headerBottom = page.headerFrame()->rect.bottom;
        const int32_t footerTop = page.footerFrame()->rect.top;
        EXPECT_EQ(headerBottom > sep.dyaTop, c.headerLines > 1);
        EXPECT_EQ(footerTop<sep.yaPage - sep.dyaBottom, c.footerLines> 1);
        EXPECT_EQ(body->rect.top, std::max<int32_t>(sep.dyaTop, headerBottom));
        EXPECT_EQ(body->rect.bottom, std::min<int32_t>(sep.yaPage - sep.dyaBottom, footerTop));
        EXPECT_EQ(FrameText(*body), u"Body\n");
    }
}

// A header that leaves the body no room sends the text to the next page; where that page leaves none
// either, its body keeps its whole column and takes the text, so that pages end.
TEST(DocStructure, AHeaderFillingThePageSendsTheTextOn) {
    DocFixture fixture;
    // The body, then the odd header, taller than the page.
    fixture.text = "Body\rH\rH\r\r";
    fixture.paragraphEnds = {5, 7, 9, 10};
    fixture.paragraphPapx = {
        kPlainPapx, {0x00, 0x00, 0x13, 0xA4, 0x98, 0x3A}, kPlainPapx, kPlainPapx};  // 15000 above
    fixture.Layout();
    SetOddHeaderAndFooter(fixture, /*textLength=*/5, /*headerEnd=*/4, /*footerEnd=*/4);
    BuiltDoc doc(fixture);

    ASSERT_EQ(doc.document.pages->count(), 2);
    for (int32_t n : {1, 2}) {
        ASSERT_TRUE(doc.page(n).headerFrame()) << n;
        EXPECT_EQ(FrameText(*doc.page(n).headerFrame()), u"H\nH") << n;
        EXPECT_GE(doc.page(n).headerFrame()->rect.bottom, Sep{}.yaPage - Sep{}.dyaBottom) << n;
    }
    EXPECT_EQ(FrameText(*doc.page(1).bodyFrames.first()), u"");
    EXPECT_EQ(FrameText(*doc.page(2).bodyFrames.first()), u"Body\n");
    EXPECT_EQ(doc.page(2).bodyFrames.first()->rect.top, Sep{}.dyaTop);
}

// Word ends each header story with a mark of its own after the last paragraph; other writers end it on
// that paragraph's mark. Either way the last paragraph keeps its properties and its room, so that the
// header frame holds every line of its text.
TEST(DocStructure, AHeaderEndingOnItsLastParagraphsMarkKeepsThatParagraph) {
    // Space before the last paragraph, so that its own properties show in the header's height.
    const std::vector<uint8_t> kSpaceBefore = {0x00, 0x00, 0x13, 0xA4, 0x58, 0x02};  // 600 above
    const auto header = [&](int lines, bool extraMark) {
        DocFixture fixture;
        fixture.text = "Body\r";
        fixture.paragraphEnds = {5};
        fixture.paragraphPapx = {kPlainPapx};
        for (int i = 0; i < lines; ++i) {
            fixture.text += "H\r";
            fixture.paragraphEnds.push_back(static_cast<uint32_t>(fixture.text.size()));
            fixture.paragraphPapx.push_back(i + 1 == lines ? kSpaceBefore : kPlainPapx);
        }
        if (extraMark) {
            fixture.text += "\r";
            fixture.paragraphEnds.push_back(static_cast<uint32_t>(fixture.text.size()));
            fixture.paragraphPapx.push_back(kPlainPapx);
        }
        const auto story = static_cast<uint32_t>(fixture.text.size() - 5);
        fixture.text += "\r";  // the mark that ends the header document
        fixture.paragraphEnds.push_back(static_cast<uint32_t>(fixture.text.size()));
        fixture.paragraphPapx.push_back(kPlainPapx);
        fixture.Layout();
        SetOddHeaderAndFooter(fixture, /*textLength=*/5, story, story);
        return std::make_unique<BuiltDoc>(fixture);
    };
    for (int lines : {1, 6}) {
        SCOPED_TRACE(lines);
        auto word = header(lines, true);
        auto other = header(lines, false);
        FrameNode* frame = other->page(1).headerFrame();
        ASSERT_TRUE(frame && word->page(1).headerFrame());
        EXPECT_EQ(frame->rect, word->page(1).headerFrame()->rect);
        EXPECT_EQ(other->page(1).bodyFrames.first()->rect.top, word->page(1).bodyFrames.first()->rect.top);
        const ParagraphNode* last = frame->lastParagraph();
        ASSERT_TRUE(last);
        EXPECT_EQ(other->document.paraPropsPool.at(last->paraIndex).spaceBefore, 600);
        // Laid out in its frame, the last line is shown, not left over.
        LayoutFrameText(&other->document, frame);
        EXPECT_FALSE(last->isParked());
        EXPECT_LE(last->lineBottom, frame->rect.bottom - frame->rect.top);
    }
}

// A node of text; "\n" at the end becomes its paragraph mark.
ParagraphNode* NodeOf(ParagraphList& list, std::u16string_view text) {
    auto* node = new ParagraphNode;
    for (char16_t c : text)
        node->cells().append(CharCell::make(c == u'\n' ? kParagraphMarkUnit : c, 0, CellKind::Text, 0));
    list.append(node);
    return node;
}

TEST(DocStructure, ClosingASectionCarriesAnEarlierSectionEndToTheEndOfItsParagraph) {
    DocFixture fixture;
    BuiltDoc doc(fixture);
    ParagraphList list;
    ParagraphNode* before = NodeOf(list, u"Z");  // ends the previous section, not its paragraph
    before->markSectionEnd();
    ParagraphNode* first = NodeOf(list, u"A\n");
    first->attachSectionStart(std::make_unique<SectionStartRecord>());
    ParagraphNode* marked = NodeOf(list, u"BB");
    marked->markSectionEnd();
    ParagraphNode* rest = NodeOf(list, u"B\n");
    ParagraphNode* next = NodeOf(list, u"C\n");
    ParagraphNode* closing = NodeOf(list, u"D");
    doc.builder->structure().closeSection(closing);

    EXPECT_TRUE(marked->endsSection());
    EXPECT_TRUE(rest->endsSection());  // the rest of the marked node's paragraph
    EXPECT_FALSE(next->endsSection());
    EXPECT_FALSE(first->endsSection());  // the previous section's mark stays out of this one
    EXPECT_TRUE(closing->endsSection());
    EXPECT_TRUE(closing->lastChar()->isParagraphMark());
}

TEST(DocStructure, ANewPageSectionWithTwoColumnsStartsAPageOfItsOwn) {
    DocFixture fixture;
    fixture.text = "One\x0CTwo\r";
    fixture.paragraphEnds = {4, 8};
    // The second section: two columns (sprmSCcolumns 1), starting on a new page (the default bkc).
    fixture.sections = {{4, {}}, {8, {0x0B, 0x50, 0x01, 0x00}}};
    BuiltDoc doc(fixture);

    ASSERT_EQ(doc.document.pages->count(), 2);
    FrameNode& first = *doc.page(1).bodyFrames.first();
    EXPECT_TRUE(first.lastParagraph()->lastChar()->isPageBreak());
    EXPECT_EQ(doc.page(2).bodyFrames.count(), 2);
    ParagraphNode* opening = doc.page(2).bodyFrames.first()->firstParagraph();
    ASSERT_TRUE(opening && opening->sectionStartRecord());
    EXPECT_EQ(opening->sectionStartRecord()->section.columnCount, 2);
    EXPECT_EQ(opening->sectionStartRecord()->section.start, SectionSetup::NewPage);
}

// The mark of a section's last paragraph is no table bit, and a table's anchor does not end a section.
TEST(DocStructure, ASectionEndAfterATableIsNoTableAnchor) {
    DocFixture fixture;
    fixture.text =
        "A\x07"
        "B\x07"
        "\x07"
        "One\x0C"
        "Two\r";
    fixture.paragraphEnds = {2, 4, 5, 9, 13};
    fixture.paragraphPapx = {kCellPapx, kCellPapx, RowEndPapx({0, 3600, 7200}), kPlainPapx, kPlainPapx};
    fixture.sections = {{9, {}}, {13, {}}};
    BuiltDoc doc(fixture);

    ASSERT_EQ(doc.document.pages->count(), 2);
    const ParagraphNode* anchor = doc.page(1).bodyFrames.first()->firstParagraph();
    const ParagraphNode* closing = doc.page(1).bodyFrames.first()->lastParagraph();
    ASSERT_TRUE(anchor && closing && anchor != closing);
    EXPECT_TRUE(anchor->charAt(0)->isAnchor());
    EXPECT_NE(anchor->getFlag(ParaFlagNumber::TableBits), 0);
    EXPECT_FALSE(anchor->endsSection());
    EXPECT_TRUE(closing->endsSection());
    EXPECT_EQ(closing->getFlag(ParaFlagNumber::TableBits), 0);
    EXPECT_EQ(FrameText(*doc.page(2).bodyFrames.first()), u"Two\n");
}

void PutRecordHeader(std::vector<uint8_t>& out, uint16_t verInstance, uint16_t type, uint32_t length) {
    PutU16(out, verInstance);
    PutU16(out, type);
    PutU32(out, length);
}

// An inline picture's data: its PICF, a picture-frame shape, and the BSE with its PNG record.
std::vector<uint8_t> InlinePictureData(const std::vector<uint8_t>& png, uint32_t& blipAt) {
    std::vector<uint8_t> shape;
    PutRecordHeader(shape, 0x000F, 0xF004, 16);
    PutRecordHeader(shape, 75 << 4 | 2, 0xF00A, 8);
    PutU32(shape, 1025);
    PutU32(shape, 0xA00);
    std::vector<uint8_t> blip;
    PutRecordHeader(blip, 0x6E00, 0xF01E, static_cast<uint32_t>(17 + png.size()));
    blip.resize(blip.size() + 17);
    blip.insert(blip.end(), png.begin(), png.end());
    std::vector<uint8_t> bse;
    PutRecordHeader(bse, 6 << 4 | 2, 0xF007, static_cast<uint32_t>(36 + blip.size()));
    bse.push_back(6);  // PNG
    bse.push_back(6);
    bse.resize(bse.size() + 34);
    std::vector<uint8_t> data(68);
    const auto total = static_cast<uint32_t>(68 + shape.size() + bse.size() + blip.size());
    SetU32(data, 0, total);
    data[4] = 68;                      // cbHeader
    data[28] = 0xA0, data[29] = 0x05;  // dxaGoal 1440
    data[30] = 0xD0, data[31] = 0x02;  // dyaGoal 720
    data[32] = 0xF4, data[33] = 0x01;  // mx 500
    data[34] = 0xE8, data[35] = 0x03;  // my 1000
    data.insert(data.end(), shape.begin(), shape.end());
    data.insert(data.end(), bse.begin(), bse.end());
    blipAt = static_cast<uint32_t>(data.size());
    data.insert(data.end(), blip.begin(), blip.end());
    return data;
}

TEST(DocStructure, AnInlinePictureDrawsFromItsRecordWhileTheDocumentIsOpen) {
    DocFixture fixture;
    fixture.text = "Pic\x01\r";
    fixture.runs = {
        {3, {}}, {4, {0x55, 0x08, 0x01, 0x03, 0x6A, 0x00, 0x00, 0x00, 0x00}}, {5, {}}};  // fSpec, fcPic 0
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3, 4};
    uint32_t blipAt = 0;
    fixture.dataStream = InlinePictureData(png, blipAt);
    auto doc = std::make_unique<BuiltDoc>(fixture);
    ASSERT_TRUE(doc->builder->complete());

    PictureFrameNode* picture = nullptr;
    for (FrameNode* f = doc->document.floatingFrames.first(); f; f = doc->document.floatingFrames.next(f))
        if (f->asPictureFrame()) picture = f->asPictureFrame();
    ASSERT_TRUE(picture);
    // 1440 x 500 / 1000 wide and 720 high, in line with the text.
    EXPECT_EQ(picture->rect.right - picture->rect.left, 720);
    EXPECT_EQ(picture->rect.bottom - picture->rect.top, 720);
    EXPECT_EQ(picture->positionFlags(), 1);
    EXPECT_EQ(picture->streamKind, DocPictureStream::Data);
    EXPECT_EQ(picture->blipOffset, blipAt);

    // The text is read to its end, and the picture is still there to be decoded.
    DocPictureStreams* streams = doc->document.pictureStreams;
    ASSERT_TRUE(streams);
    OleStream* data = streams->pictureStream(DocPictureStream::Data);
    ASSERT_TRUE(data);
    const Vector<uint8_t> bytes = DocBlipSource::readPayload(*data, picture->blipOffset);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), png);

    // Once the reader goes, the document no longer lends its streams.
    doc->builder.reset();
    EXPECT_EQ(doc->document.pictureStreams, nullptr);
}

// The document's inline picture and the bytes its record gives through the streams the document lends.
std::optional<std::vector<uint8_t>> DrawnPictureBytes(WpDocument& document) {
    for (FrameNode* f = document.floatingFrames.first(); f; f = document.floatingFrames.next(f)) {
        PictureFrameNode* picture = f->asPictureFrame();
        if (!picture) continue;
        if (!document.pictureStreams) return std::vector<uint8_t>{};
        OleStream* stream = document.pictureStreams->pictureStream(picture->streamKind);
        if (!stream) return std::vector<uint8_t>{};
        const Vector<uint8_t> bytes = DocBlipSource::readPayload(*stream, picture->blipOffset);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());
    }
    return std::nullopt;
}

// A load cancelled after its picture was read leaves the picture drawable, before the load goes on
// and after it has finished.
TEST(DocStructure, AnInlinePictureStillDrawsAfterACancelledLoad) {
    DocFixture fixture;
    fixture.text = "Pic\x01\r";
    fixture.paragraphEnds = {5};
    for (int i = 0; i < 14; ++i) {
        fixture.text += "Paragraph " + std::to_string(i) + " after the picture.\r";
        fixture.paragraphEnds.push_back(static_cast<uint32_t>(fixture.text.size()));
    }
    fixture.runs = {{3, {}},
                    {4, {0x55, 0x08, 0x01, 0x03, 0x6A, 0x00, 0x00, 0x00, 0x00}},
                    {static_cast<uint32_t>(fixture.text.size()), {}}};
    const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 1, 2, 3, 4};
    uint32_t blipAt = 0;
    fixture.dataStream = InlinePictureData(png, blipAt);
    const std::vector<uint8_t> bytes = fixture.Build();
    int cutAfterPicture = 0;
    for (uint32_t n = 1; n < 300; n += 5) {
        OleFile ole;
        ASSERT_TRUE(ole.OpenMemory(bytes));
        DocReader reader(ole);
        ASSERT_EQ(reader.open(), DocError::None);
        WpDocument document;
        document.engineRecord = std::make_unique<NoteSettingsBlock>();
        DocModelBuilder builder(reader, document);
        int code = 0;
        test::RunAsJob([&] {
            CancelAtYield(n);
            builder.setTargetPage(kDocNoTargetPage);
            zem_try([&] { builder.buildStep(); }, [&](int c) { code = c; });
        });
        if (code == 0) break;  // the load no longer reaches the n-th yield
        const auto cut = DrawnPictureBytes(document);
        if (!cut) continue;  // cancelled before the picture
        ++cutAfterPicture;
        EXPECT_EQ(*cut, png) << "cancelled at yield " << n;
        for (int steps = 0; !builder.complete() && steps < 20; ++steps) {
            builder.setTargetPage(kDocNoTargetPage);
            EXPECT_EQ(builder.buildStep(), 1u) << n;
        }
        EXPECT_TRUE(builder.complete()) << n;
        EXPECT_EQ(DrawnPictureBytes(document), png) << "finished after a cancel at yield " << n;
    }
    EXPECT_GT(cutAfterPicture, 2);
}

TEST(DocStructure, AnInlinePictureWithoutShapeOrStoreEntryKeepsItsRoomEmpty) {
    DocFixture fixture;
    fixture.text = "Pic\x01\r";
    fixture.runs = {
        {3, {}}, {4, {0x55, 0x08, 0x01, 0x03, 0x6A, 0x00, 0x00, 0x00, 0x00}}, {5, {}}};  // fSpec, fcPic 0
    // The PICF (1440 x 720 at 50 % wide), then an empty name and no records.
    std::vector<uint8_t> data(76);
    SetU32(data, 0, static_cast<uint32_t>(data.size()));
    data[4] = 68;
    data[28] = 0xA0, data[29] = 0x05;
    data[30] = 0xD0, data[31] = 0x02;
    data[32] = 0xF4, data[33] = 0x01;
    data[34] = 0xE8, data[35] = 0x03;
    fixture.dataStream = data;
    BuiltDoc doc(fixture);

    FrameNode* frame = doc.document.floatingFrames.first();
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->asPictureFrame());
    EXPECT_EQ(frame->kind, FrameKind::Shape);
    EXPECT_EQ(frame->rect.right - frame->rect.left, 720);
    EXPECT_EQ(frame->rect.bottom - frame->rect.top, 720);
    EXPECT_EQ(frame->positionFlags(), 1);
    const CharCell* anchor = doc.page(1).bodyFrames.first()->firstParagraph()->charAt(3);
    ASSERT_TRUE(anchor && anchor->isAnchor());
    EXPECT_EQ(anchor->unit, frame->id());
}

TEST(DocStructure, APositionedFrameWithoutAWidthIsAsWideAsItsInlinePicture) {
    DocFixture fixture;
    fixture.text = "\x01\rAfter\r";
    fixture.paragraphEnds = {2, 8};
    std::vector<uint8_t> framed = kPlainPapx;
    framed.insert(framed.end(), kFrameSprms.begin(), kFrameSprms.end());
    fixture.paragraphPapx = {framed, kPlainPapx};
    fixture.runs = {{1, {0x55, 0x08, 0x01, 0x03, 0x6A, 0x00, 0x00, 0x00, 0x00}}, {8, {}}};  // fSpec, fcPic 0
    uint32_t blipAt = 0;
    fixture.dataStream = InlinePictureData({0x89, 'P', 'N', 'G'}, blipAt);
    BuiltDoc doc(fixture);

    FrameNode* box = nullptr;
    for (FrameNode* f = doc.document.floatingFrames.first(); f; f = doc.document.floatingFrames.next(f))
        if (f->kind == FrameKind::TextBox) box = f;
    ASSERT_TRUE(box);
    // The picture is 720 twips wide (1440 x 500 / 1000).
    EXPECT_GE(box->rect.right - box->rect.left, 720);
}

TEST(DocStructure, ADropCapTakesAFrameOfItsOwn) {
    const struct {
        std::vector<uint8_t> width;  // sprmPDxaWidth, when given
        int32_t expected;
    } cases[] = {{{0x1A, 0x84, 0x58, 0x02}, 600 + 283}, {{}, -1}};
    for (const auto& c : cases) {
        DocFixture fixture;
        fixture.text = "D\rrop cap\r";
        fixture.paragraphEnds = {2, 10};
        std::vector<uint8_t> dropCap = {0x00, 0x00, 0x2C, 0x44, 0x01, 0x03};  // sprmPDcs: dropped, 3 lines
        dropCap.insert(dropCap.end(), c.width.begin(), c.width.end());
        fixture.paragraphPapx = {dropCap, kPlainPapx};
        BuiltDoc doc(fixture);
        FrameNode* frame = nullptr;
        for (FrameNode* f = doc.document.floatingFrames.first(); f; f = doc.document.floatingFrames.next(f))
            if (f->kind == FrameKind::TextBox) frame = f;
        ASSERT_TRUE(frame);
        EXPECT_EQ(FrameText(*frame), u"D\n");
        const int32_t width = frame->rect.right - frame->rect.left;
        if (c.expected > 0)
            EXPECT_EQ(width, c.expected);
        else
            EXPECT_GT(width, 0);  // the measured letter
        EXPECT_EQ(FrameText(*doc.page(1).bodyFrames.first()), u"rop cap\n");
    }
}

TEST(DocStructure, APositionedFrameWithoutAWidthIsSizedToTheTableItHolds) {
    // One row of one 4000-twip cell inside a positioned paragraph frame that gives no width.
    DocFixture fixture;
    fixture.text =
        "A\x07"
        "\x07"
        "After\r";
    fixture.paragraphEnds = {2, 3, 9};
    std::vector<uint8_t> cell = kCellPapx, rowEnd = RowEndPapx({0, 4000});
    cell.insert(cell.end(), kFrameSprms.begin(), kFrameSprms.end());
    rowEnd.insert(rowEnd.end(), kFrameSprms.begin(), kFrameSprms.end());
    fixture.paragraphPapx = {cell, rowEnd, kPlainPapx};
    BuiltDoc doc(fixture);

    FrameNode* box = nullptr;
    FrameNode* table = nullptr;
    for (FrameNode* f = doc.document.floatingFrames.first(); f; f = doc.document.floatingFrames.next(f)) {
        if (f->kind == FrameKind::TextBox) box = f;
        if (f->isTable()) table = f;
    }
    ASSERT_TRUE(box && table);
    const int32_t tableWidth = table->rect.right - table->rect.left;
    const int32_t tableHeight = table->rect.bottom - table->rect.top;
    EXPECT_EQ(tableWidth, 4000);
    EXPECT_EQ(box->rect.right - box->rect.left, tableWidth);
    EXPECT_GE(box->rect.bottom - box->rect.top, tableHeight);
    const CharCell* anchor = box->firstParagraph() ? box->firstParagraph()->charAt(0) : nullptr;
    ASSERT_TRUE(anchor && anchor->isAnchor());
    EXPECT_EQ(anchor->frameById(&doc.document), table);
    // The cell's text is the table's, not the body's.
    const std::u16string body = FrameText(*doc.page(1).bodyFrames.first());
    EXPECT_EQ(body.find(u"A\n"), std::u16string::npos);
    EXPECT_NE(body.find(u"After"), std::u16string::npos);
}

TEST(DocStructure, TablesNestedBeyondTheLimitEndWithoutRecursingThatDeep) {
    // itap 255 and no row ends: a hostile nesting that reads as ever deeper tables.
    DocFixture fixture;
    fixture.text = "X\rY\rAfter\r";
    fixture.paragraphEnds = {2, 4, 10};
    const std::vector<uint8_t> deep = {0x00, 0x00, 0x16, 0x24, 0x01, 0x49, 0x66, 0xFF, 0x00, 0x00, 0x00};
    fixture.paragraphPapx = {deep, deep, kPlainPapx};
    BuiltDoc doc(fixture);
    EXPECT_TRUE(doc.builder->complete());
    const std::u16string text = FrameText(*doc.page(1).bodyFrames.first());
    EXPECT_NE(text.find(u"After"), std::u16string::npos);
}

}  // namespace
}  // namespace kx
