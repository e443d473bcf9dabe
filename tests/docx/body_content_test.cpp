// What the body's paragraphs and runs become: text through the wrappers that show it and past those
// that hide it, notes numbered by their references, hyperlinks as fields with their whole targets.
#include <gtest/gtest.h>

#include <algorithm>

#include "docx/build/docx_document_builder.h"
#include "docx_fixture.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/list_number.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_page.h"

namespace kx::test {
namespace {

using DocxContent = DocxLoadTest;

TEST_F(DocxContent, TrackedChangesShowTheDocumentAsItNowIs) {
    // Each case gives a body and the text it must show. Every shown paragraph ends in a newline,
    // so one that is wrongly kept would appear as an extra "\n" even if it were empty.
    const struct {
        const char* what;
        std::string body;
        std::string text;
    } cases[] = {
        {"an insertion is shown", "<w:p><w:ins w:id=\"1\"><w:r><w:t>new</w:t></w:r></w:ins></w:p>", "new\n"},
        {"a deletion is hidden",
         "<w:p><w:r><w:t>kept</w:t></w:r><w:del "
         "w:id=\"1\"><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>",
         "kept\n"},
        {"a paragraph of deleted text only is dropped",
         "<w:p><w:del w:id=\"1\"><w:r><w:delText>gone</w:delText></w:r></w:del></w:p>" + Paragraph("next"),
         "next\n"},
        {"moved text shows once, where it went",
         "<w:p><w:moveFrom w:id=\"1\"><w:r><w:t>moved</w:t></w:r></w:moveFrom></w:p>"
         "<w:p><w:moveTo w:id=\"2\"><w:r><w:t>moved</w:t></w:r></w:moveTo></w:p>",
         "moved\n"},
        {"a deleted paragraph mark keeps the paragraph's live text",
         "<w:p><w:pPr><w:rPr><w:del w:id=\"1\"/></w:rPr></w:pPr><w:r><w:t>live</w:t></w:r></w:p>" +
             Paragraph("b"),
         "live\nb\n"},
        {"only the fallback of a compatibility block is read",
         "<w:p><mc:AlternateContent><mc:Choice Requires=\"w14\"><w:r><w:t>new</w:t></w:r></mc:Choice>"
         "<mc:Fallback><w:r><w:t>old</w:t></w:r></mc:Fallback></mc:AlternateContent></w:p>",
         "old\n"},
        {"a body-level choice is skipped too",
         "<mc:AlternateContent><mc:Choice Requires=\"w14\"><w:p><w:r><w:t>twice</w:t></w:r></w:p></mc:Choice>"
         "<mc:Fallback><w:p><w:r><w:t>once</w:t></w:r></w:p></mc:Fallback></mc:AlternateContent>",
         "once\n"},
        {"content controls and smart tags are read through",
         "<w:sdt><w:sdtContent><w:p><w:smartTag><w:r><w:t>tagged</w:t></w:r></w:smartTag></w:p></"
         "w:sdtContent></w:sdt>",
         "tagged\n"},
    };
    for (const auto& [what, body, text] : cases) {
        // The framework calls these two once per test, so each case runs them itself to load into
        // a fresh document. The last case is left to the framework's own TearDown.
        TearDown();
        SetUp();
        // Assigning a whole package, and not just its body, also puts the other parts back to
        // their defaults.
        package_ = {.body = body};
        // A failed load ends the whole test, since there is no document to look at; a wrong text
        // below is reported and the next case still runs.
        ASSERT_TRUE(loadWhole()) << what;
        EXPECT_EQ(bodyText(), text) << what;
    }
}

TEST_F(DocxContent, FormattingChangesApplyTheNewFormatting) {
    // The old formatting in w:rPrChange was bold; the run is now plain, and a run that is now bold
    // keeps it though its old formatting said otherwise.
    package_.body =
        "<w:p><w:r><w:rPr><w:rPrChange "
        "w:id=\"1\"><w:rPr><w:b/></w:rPr></w:rPrChange></w:rPr><w:t>plain</w:t></w:r>"
        "<w:r><w:rPr><w:b/><w:rPrChange w:id=\"2\"><w:rPr><w:b w:val=\"0\"/></w:rPr></w:rPrChange></w:rPr>"
        "<w:t>bold</w:t></w:r></w:p>";
    ASSERT_TRUE(loadWhole());
    const ParagraphNode* p = document->pages->at1(1)->firstParagraph();
    ASSERT_NE(p, nullptr);
    // A character holds only an index; its formatting is in the document's shared attribute table.
    auto bold = [&](int32_t i) {
        return (document->textAttrTable.at(p->charAt(i)->attr).style & TextStyle::kBold) != 0;
    };
    // "plain" takes cells 0 to 4, so cell 5 is the "b" of "bold".
    EXPECT_FALSE(bold(0));
    EXPECT_TRUE(bold(5));
}

// A run of a single blank gets an attribute entry of its own with the reader's bit set. Without
// the copy, the bit would also show on other text that shares the same formatting.
TEST_F(DocxContent, ALoneBlankMarksACopyOfItsAttributes) {
    package_.body = "<w:p><w:r><w:t xml:space=\"preserve\"> </w:t></w:r><w:r><w:t>x</w:t></w:r></w:p>";
    ASSERT_TRUE(loadWhole());
    const ParagraphNode* p = document->pages->at1(1)->firstParagraph();
    ASSERT_NE(p, nullptr);
    ASSERT_GE(p->charCount(), 2);
    // The blank and the "x" have the same formatting in the file, so the bit is what must tell
    // their entries apart.
    EXPECT_TRUE(document->textAttrTable.at(p->charAt(0)->attr).flags & TextFlag::kReaderBit3);
    EXPECT_FALSE(document->textAttrTable.at(p->charAt(1)->attr).flags & TextFlag::kReaderBit3);
    EXPECT_FALSE(document->textAttrTable.at(0).flags & TextFlag::kReaderBit3) << "entry 0 never changes";
}

TEST_F(DocxContent, AHyperlinkInAHeadingIsAFieldWithItsWholeTarget) {
    // The quotes, the blank, the ampersand and the second scheme are places where a careless
    // reader might cut the target short, so the whole string is compared below.
    const std::string target = "http://example.com/find?q=\"a b\"&next=http://other.example/";
    package_.hyperlinks = {{.id = "rIdLink", .xml = target}};
    package_.body =
        "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t xml:space=\"preserve\">See </w:t></w:r>"
        "<w:hyperlink r:id=\"rIdLink\"><w:r><w:t>the site</w:t></w:r></w:hyperlink></w:p>";
    ASSERT_TRUE(loadWhole());
    // bodyText puts braces around a field's text, which shows that the link became a field and
    // where it starts and ends.
    EXPECT_EQ(bodyText(), "See {the site}\n");
    const FieldRecord* field = nullptr;
    // The field table can hold other kinds of field, so the link is picked out by its kind. The
    // cast below is valid only because of this check.
    for (size_t i = 0; i < document->fieldTable->count(); ++i)
        if (document->fieldTable->at(i)->isHyperlink()) field = document->fieldTable->at(i);
    ASSERT_NE(field, nullptr);
    const auto* link = static_cast<const HyperlinkField*>(field);
    EXPECT_EQ(link->linkKind, HyperlinkField::WebAddress);
    EXPECT_STREQ(link->address.ToCStr(), target.c_str());
    // The location holds the text shown for the link, apart from the address it leads to.
    EXPECT_STREQ(link->location.ToCStr(), "the site");
}

TEST_F(DocxContent, EachPartsHyperlinksAreItsOwn) {
    // The same id names another target in the footnotes' relationships than in the main part's.
    package_.hyperlinks = {{.id = "rIdLink", .xml = "http://body.example/"}};
    package_.footnoteHyperlinks = {{.id = "rIdLink", .xml = "http://note.example/"}};
    // The second link names an id that has no relationship, so it must add no hyperlink to the
    // field table.
    package_.footnotes =
        "<w:footnote w:id=\"1\"><w:p><w:hyperlink r:id=\"rIdLink\"><w:r><w:t>note</w:t></w:r></w:hyperlink>"
        "<w:hyperlink r:id=\"rIdNone\"><w:r><w:t>none</w:t></w:r></w:hyperlink></w:p></w:footnote>";
    package_.body =
        "<w:p><w:hyperlink r:id=\"rIdLink\"><w:r><w:t>body</w:t></w:r></w:hyperlink>"
        "<w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>";
    ASSERT_TRUE(loadWhole());
    std::vector<std::string> links;
    for (size_t i = 0; i < document->fieldTable->count(); ++i) {
        if (!document->fieldTable->at(i)->isHyperlink()) continue;
        const auto* link = static_cast<const HyperlinkField*>(document->fieldTable->at(i));
        // Joining text and address in one string ties each target to the link that uses it, so
        // swapped targets would fail.
        links.push_back(std::string(link->location.ToCStr()) + " " + link->address.ToCStr());
    }
    // Sorted because the test does not care whether the note's link or the body's enters the field
    // table first.
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (std::vector<std::string>{"body http://body.example/", "note http://note.example/"}));
}

// Footnotes that restart on each page, by the section's rule or the document's: the reference on the
// second page shows 1 again, where numbering on through the document shows 2.
TEST_F(DocxContent, FootnotesRestartedOnEachPageAreNumberedFromOneOnEveryPage) {
    // The two separator entries are notes only in form; the numbered ones are 1 and 2.
    const std::string notes =
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
        "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p/></w:footnote>"
        "<w:footnote w:id=\"1\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>one</w:t></w:r></w:p></w:footnote>"
        "<w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>two</w:t></w:r></w:p></w:footnote>";
    // The page break comes before the "B", so the second reference falls on page two, where a
    // restart can show.
    const std::string pages =
        "<w:p><w:r><w:t>A</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
        "<w:p><w:r><w:br w:type=\"page\"/><w:t>B</w:t></w:r><w:r><w:footnoteReference "
        "w:id=\"2\"/></w:r></w:p>";
    const std::string eachPage = "<w:footnotePr><w:numRestart w:val=\"eachPage\"/></w:footnotePr>";
    // Closes the section that each case opens, so a case can put its own note rule in front of it.
    const std::string sectionEnd = "<w:pgSz w:w=\"12240\" w:h=\"15840\"/></w:sectPr>";
    // The section's rule wins where both are given: in the third case the document asks for a
    // restart, but the section's "continuous" keeps the number 2.
    const struct {
        const char* what;
        std::string sectPr, settings;
        std::u16string second;
    } cases[] = {
        {"the section's rule", "<w:sectPr>" + eachPage + sectionEnd, "", u"1"},
        {"the document's rule", "<w:sectPr>" + sectionEnd, eachPage, u"1"},
        {"the section's continuous rule over the document's",
         "<w:sectPr><w:footnotePr><w:numRestart w:val=\"continuous\"/></w:footnotePr>" + sectionEnd, eachPage,
         u"2"},
        {"no rule", "<w:sectPr>" + sectionEnd, "", u"2"},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        package_.body = pages + c.sectPr;
        package_.footnotes = notes;
        package_.settings = c.settings;
        ASSERT_TRUE(loadWhole()) << c.what;
        // With a single page, restarting and numbering on would look alike, so the layout must
        // really have two.
        ASSERT_GE(document->pages->count(), 2) << c.what;
        char16_t shown[kNoteNumberCapacity];
        // The 2 names the second footnote of the document, not the number to show: a restart turns
        // it into "1". The count returned bounds the text taken from the buffer.
        const size_t n = FormatNoteNumber(*document, 2, shown, int(NoteKind::FootnoteReference));
        EXPECT_EQ(std::u16string(shown, n), c.second) << c.what;
        // One pass over both pages renumbers each page on its own.
        WpLayoutPage(document.get(), {.start = document->pages->at1(1)->firstParagraph()});
        // Asked again for the same note, as the new layout pass must not let the first page's
        // count run on into the second.
        const size_t again = FormatNoteNumber(*document, 2, shown, int(NoteKind::FootnoteReference));
        EXPECT_EQ(std::u16string(shown, again), c.second) << c.what << ", laid out in one pass";
    }
}

TEST_F(DocxContent, NotesAreNumberedByTheReferencesThatNameThem) {
    // The endnote's id is lower than the footnote's, and the footnotes part lists its notes out of
    // order: numbers follow the references, not the ids.
    package_.body =
        "<w:p><w:r><w:t>A</w:t></w:r><w:r><w:footnoteReference w:id=\"7\"/></w:r>"
        "<w:r><w:t>B</w:t></w:r><w:r><w:endnoteReference w:id=\"2\"/></w:r></w:p>"
        "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>C</w:t></w:r><w:r><w:footnoteReference "
        "w:id=\"3\"/></w:r></w:p></w:tc>"
        "</w:tr></w:tbl>";
    // Id 3 is listed before id 7, while the body refers to 7 first. Numbering by id or by place in
    // this part would give the two notes each other's numbers.
    package_.footnotes =
        "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
        "<w:footnote w:type=\"continuationSeparator\" w:id=\"0\"><w:p/></w:footnote>"
        "<w:footnote "
        "w:id=\"3\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>second</w:t></w:r></w:p></w:footnote>"
        "<w:footnote "
        "w:id=\"7\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>first</w:t></w:r></w:p></w:footnote>";
    package_.endnotes =
        "<w:endnote w:type=\"separator\" w:id=\"-1\"><w:p/></w:endnote>"
        "<w:endnote w:id=\"2\"><w:p><w:r><w:endnoteRef/></w:r><w:r><w:t>end</w:t></w:r></w:p></w:endnote>";
    ASSERT_TRUE(loadWhole());
    const std::string text = bodyText();
    // Footnotes and endnotes count separately, so the first of each is 1, though they stand in the
    // same paragraph.
    EXPECT_NE(text.find("A[^1]B[^1]\n"), std::string::npos) << text;
    EXPECT_NE(text.find("C[^2]\n"), std::string::npos) << "a reference in a cell is kept: " << text;
    EXPECT_NE(text.find("[1^]end\n"), std::string::npos) << text;
    // The texts stand in the order in which the part lists them, id 3 and then id 7, while the
    // numbers in front follow the references.
    EXPECT_EQ(marginText(document->pages->count(), int(FrameKind::FootnoteArea)), "[2^]second\n[1^]first\n");
    // The footnote area and its body column name each other.
    const WpPage& last = *document->pages->at1(document->pages->count());
    const FrameNode* area = last.footnoteFrame();
    ASSERT_NE(area, nullptr);
    // The link is followed by id from the area to its column, and the check below follows it back;
    // a link in one direction only would fail.
    const FrameNode* column = last.bodyFrames.findById(area->linkId);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->linkId, area->id());
    // The area stands across its column, from half the column's top above the column's bottom.
    EXPECT_EQ(area->rect, (Rect{column->rect.left, column->rect.bottom - column->rect.top / 2,
                                column->rect.right, column->rect.bottom}));
    EXPECT_TRUE(document->stateBits[1] & 0x08);
    // Without note properties: footnotes in decimal, endnotes in lower-case roman.
    EXPECT_EQ(document->engineRecord->footnotes.style, uint8_t(NumberStyle::Decimal));
    EXPECT_EQ(document->engineRecord->endnotes.style, uint8_t(NumberStyle::LowerRoman));
    // A note shows its number alone, in the body and in the note.
    char16_t shown[kNoteNumberCapacity];
    // A reference in the text and the mark inside its note must agree. All four ask for number 1,
    // which the default endnote style writes as "i".
    const struct {
        NoteKind kind;
        std::u16string text;
    } marks[] = {{NoteKind::FootnoteReference, u"1"},
                 {NoteKind::FootnoteMark, u"1"},
                 {NoteKind::EndnoteReference, u"i"},
                 {NoteKind::EndnoteMark, u"i"}};
    for (const auto& [kind, text] : marks) {
        const size_t n = FormatNoteNumber(*document, 1, shown, int(kind));
        EXPECT_EQ(std::u16string(shown, n), text) << int(kind);
    }

    // A second load checks the section's number format in a fresh document.
    TearDown();
    SetUp();
    package_.body =
        "<w:p><w:r><w:t>A</w:t></w:r><w:r><w:footnoteReference w:id=\"1\"/></w:r></w:p>"
        "<w:sectPr><w:footnotePr><w:numFmt w:val=\"upperLetter\"/></w:footnotePr></w:sectPr>";
    package_.footnotes = "<w:footnote w:id=\"1\"><w:p><w:r><w:t>a</w:t></w:r></w:p></w:footnote>";
    // Emptied so that the endnotes of the first load do not come along, since this body refers to
    // none.
    package_.endnotes = "";
    ASSERT_TRUE(loadWhole());
    EXPECT_EQ(document->engineRecord->footnotes.style, uint8_t(NumberStyle::UpperLetter))
        << "the section's footnote format";
}

TEST_F(DocxContent, SettingsSetTheDocumentsProtectionAndWidthFlags) {
    // A password counts as set when the protection has a salt that is not empty, but write
    // protection sets that flag even without one. Protection for comments alone does not make the
    // document read-only.
    const struct {
        const char* settings;
        bool readOnly, passwordProtected, writeReserved, balance;
    } cases[] = {
        {"<w:defaultTabStop w:val=\"720\"/>", false, false, false, false},
        {"<w:documentProtection w:edit=\"readOnly\" w:salt=\"c2FsdA==\"/>", true, true, false, false},
        {"<w:documentProtection w:edit=\"comments\" w:salt=\"\"/>", false, false, false, false},
        {"<w:writeProtection/><w:compat><w:balanceSingleByteDoubleByteWidth/></w:compat>", false, true, true,
         true},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        package_.body = Paragraph("x");
        package_.settings = c.settings;
        // The settings text doubles as the case's name in every message.
        ASSERT_TRUE(loadWhole()) << c.settings;
        const WpDocumentFlags& flags = document->flags;
        EXPECT_EQ(flags.readOnly, c.readOnly) << c.settings;
        EXPECT_EQ(flags.passwordProtected, c.passwordProtected) << c.settings;
        EXPECT_EQ(flags.writeReserved, c.writeReserved) << c.settings;
        EXPECT_EQ(flags.balanceSingleDoubleByteWidths, c.balance) << c.settings;
    }
}

TEST_F(DocxContent, AnEmptyFontTableLoadsWithoutIt) {
    // The part exists but lists no font, which differs from a package that has no font table. The
    // load must succeed and the text must come through.
    package_.fontTable = std::string("<w:fonts") + kWordNamespaces + "/>";
    package_.body = Paragraph("text");
    ASSERT_TRUE(loadWhole());
    EXPECT_EQ(bodyText(), "text\n");
}

TEST_F(DocxContent, BookmarksSymbolsAndTabsBecomeCells) {
    // Longer than the 42 characters a bookmark name may keep, so the last check below sees it cut.
    const std::string longName(50, 'n');
    package_.body = "<w:p><w:bookmarkStart w:id=\"4\" w:name=\"" + longName +
                    "\"/><w:r><w:t>a</w:t><w:tab/><w:sym w:font=\"Wingdings\" w:char=\"F0E0\"/></w:r>"
                    "<w:bookmarkEnd w:id=\"99\"/></w:p>";
    ASSERT_TRUE(loadWhole());
    const ParagraphNode* p = document->pages->at1(1)->firstParagraph();
    ASSERT_NE(p, nullptr);
    // Bookmark start, "a", tab, symbol, bookmark end and the paragraph's mark. The indexes below
    // count on this order.
    ASSERT_EQ(p->charCount(), 6);
    EXPECT_EQ(p->charAt(0)->attrKind(), CellKind::Bookmark);
    EXPECT_EQ(p->charAt(0)->attrFlags(), 0xC1);
    EXPECT_EQ(p->charAt(2)->unit, u'\t');
    // The file's F0E0 is the font's code 0xE0 moved up by 0xF000.
    EXPECT_EQ(p->charAt(3)->unit, 0x0E0) << "the symbol font's offset is dropped";
    EXPECT_EQ(p->charAt(4)->attrFlags(), 0xC2) << "an end naming no start closes the last bookmark";
    // The start and end cells hold the same value in their unit, which is what pairs them.
    EXPECT_EQ(p->charAt(4)->unit, p->charAt(0)->unit);
    ASSERT_EQ(document->engineRecord->bookmarks.size(), 1u);
    EXPECT_EQ(document->engineRecord->bookmarks[0]->name.Length(), 42u);
}

// A symbol's code is a letter of the font it names ("F062" in Symbol is a beta, not a "b"), in
// the run's size and weight; a symbol that names no font keeps the run's.
TEST_F(DocxContent, ASymbolIsDrawnInItsOwnFont) {
    package_.fontTable = std::string("<w:fonts") + kWordNamespaces +
                         "><w:font w:name=\"Arial\"/><w:font w:name=\"Symbol\"/></w:fonts>";
    // The run is bold and 14 points, as sz counts half points. The first symbol names its own font
    // and the second does not, so they differ only in that.
    package_.body =
        "<w:p><w:r><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/><w:b/><w:sz w:val=\"28\"/></w:rPr>"
        "<w:t>x</w:t><w:sym w:font=\"Symbol\" w:char=\"F062\"/><w:sym w:char=\"F062\"/></w:r></w:p>";
    ASSERT_TRUE(loadWhole());
    const ParagraphNode* p = document->pages->at1(1)->firstParagraph();
    ASSERT_NE(p, nullptr);
    ASSERT_GE(p->charCount(), 3);
    // Goes from the cell to its attributes and from their face index to the name. The view makes
    // the comparison go by the letters and not by the pointer.
    const auto face = [&](int i) {
        return std::u16string_view(
            document->fontTable->faceName(document->textAttrTable.at(p->charAt(i)->attr).latinFace));
    };
    EXPECT_EQ(face(0), u"Arial");
    EXPECT_EQ(face(1), u"Symbol");
    EXPECT_EQ(face(2), u"Arial");
    EXPECT_EQ(p->charAt(1)->unit, 0x062);
    const TextAttr& symbol = document->textAttrTable.at(p->charAt(1)->attr);
    EXPECT_TRUE(symbol.style & TextStyle::kBold);
    // Compared with the "x" of the same run, so the test does not depend on the unit in which
    // sizes are kept.
    EXPECT_EQ(symbol.size, document->textAttrTable.at(p->charAt(0)->attr).size);
}

// The cell that follows "a": a break writes one, and the text after it goes on in a new node.
struct BreakCell {
    char16_t unit = 0;
    CellKind kind = CellKind::Text;
    uint8_t flags = 0;
    // True when the break is the last cell of its node, so that the text after it cannot be in the
    // same one.
    bool textInNewNode = false;
};

// Looks through each page's first body frame for the first "a" that has a cell after it in its
// node. Test texts must therefore have no earlier "a".
BreakCell BreakAfterA(const WpDocument& document) {
    for (int32_t n = 1; n <= document.pages->count(); ++n) {
        const FrameNode* body = document.pages->at1(n)->bodyFrames.first();
        const ParagraphList* list = body ? body->paragraphs() : nullptr;
        for (const ParagraphNode* p = list ? list->first() : nullptr; p; p = list->next(p))
            for (int32_t i = 0; i + 1 < p->charCount(); ++i)
                if (p->charAt(i)->unit == u'a') {
                    const CharCell& cell = *p->charAt(i + 1);
                    // With "a" at i, the break is at i + 1, and it ends the node when the count is
                    // i + 2: "a" and a break alone give i = 0 and a count of 2.
                    return {cell.unit, cell.attrKind(), cell.attrFlags(), i + 2 == p->charCount()};
                }
    }
    // An empty result has unit 0, which matches none of the expected breaks, so a missing "a"
    // fails the comparison.
    return {};
}

TEST_F(DocxContent, BreaksWriteTheCellOfTheirKind) {
    // Set once for the whole test: the link case after the loop needs it, while the cases in the
    // loop ignore it.
    package_.hyperlinks = {{.id = "rIdLink", .xml = "http://example.com/"}};
    // Page and column breaks share unit 10 and are told apart by their flag; the other two share
    // 11, with 64 marking the text wrapping one. Only the page break adds a page.
    const struct {
        const char* name;
        std::string body;
        BreakCell cell;
        int32_t pages;
    } cases[] = {
        {"page", R"(<w:br w:type="page"/>)", {10, CellKind::Text, CellFlag::kPageBreak, true}, 2},
        {"column", R"(<w:br w:type="column"/>)", {10, CellKind::Text, CellFlag::kColumnBreak, true}, 1},
        {"text wrapping", R"(<w:br w:type="textWrapping"/>)", {11, CellKind::Text, 64, true}, 1},
        {"line", "<w:br/>", {11, CellKind::Text, 0, true}, 1},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        package_.body = "<w:p><w:r><w:t>a</w:t>" + c.body + "<w:t>b</w:t></w:r></w:p>";
        ASSERT_TRUE(loadWhole()) << c.name;
        const BreakCell cell = BreakAfterA(*document);
        EXPECT_EQ(cell.unit, c.cell.unit) << c.name;
        EXPECT_EQ(cell.kind, c.cell.kind) << c.name;
        EXPECT_EQ(cell.flags, c.cell.flags) << c.name;
        EXPECT_TRUE(cell.textInNewNode) << c.name;
        EXPECT_EQ(document->pages->count(), c.pages) << c.name;
    }
    // Inside a hyperlink a break is part of the link's text.
    TearDown();
    SetUp();
    package_.body =
        R"(<w:p><w:hyperlink r:id="rIdLink"><w:r><w:t>a</w:t><w:br/><w:t>b</w:t></w:r></w:hyperlink></w:p>)";
    ASSERT_TRUE(loadWhole());
    // The "a" now comes after the cell that starts the field, so the search finds it further into
    // the node than in the cases above.
    const BreakCell inLink = BreakAfterA(*document);
    EXPECT_EQ(inLink.unit, 11);
    EXPECT_EQ(inLink.kind, CellKind::Field);
    EXPECT_EQ(inLink.flags, 0xC4);
    // A page break in a table cell is a line break: the table stays on its page.
    TearDown();
    SetUp();
    package_.body =
        R"(<w:tbl><w:tr><w:tc><w:p><w:r><w:t>a</w:t><w:br w:type="page"/><w:t>b</w:t></w:r></w:p>)"
        "</w:tc></w:tr></w:tbl>" +
        Paragraph("after");
    ASSERT_TRUE(loadWhole());
    EXPECT_EQ(document->pages->count(), 1);
    // The break still splits the text: "a" and "b" stand on two lines inside the cell.
    EXPECT_EQ(bodyText(), "a\nb\n\nafter\n");
}

TEST_F(DocxContent, LongRunsAreCutIntoLinesButLinkTextIsNot) {
    // One word without a blank, so the cuts cannot depend on finding a place between words.
    const std::string words(600, 'w');
    package_.hyperlinks = {{.id = "rIdLink", .xml = "http://example.com/"}};
    package_.body = Paragraph(words) + "<w:p><w:hyperlink r:id=\"rIdLink\"><w:r><w:t>" + words +
                    "</w:t></w:r></w:hyperlink></w:p>";
    ASSERT_TRUE(loadWhole());
    const ParagraphList* list = document->pages->at1(1)->bodyFrames.first()->paragraphs();
    int32_t nodes = 0, cells = 0;
    // The first paragraph is spread over several nodes and the link's paragraph is the last, so
    // one walk over the list covers both.
    for (const ParagraphNode* p = list->first(); p; p = list->next(p), ++nodes) {
        cells += p->charCount();
        if (p != list->last()) {
            // The 2 leaves room for cells that a node may hold beyond the limit for its text.
            EXPECT_LE(p->charCount(), kDocxMaxNodeCells + 2);
            continue;
        }
        EXPECT_EQ(p->charCount(), 600 + 3)
            << "the link's text, its start and end cells and its mark stay together";
    }
    EXPECT_GT(nodes, 5);
    // The plain paragraph has 600 letters and its mark, the link 600 letters, its start and end
    // cells and its mark: 1204 in all. Cutting must neither lose a cell nor add one.
    EXPECT_EQ(cells, 600 + 1 + 600 + 3);
    // The nodes of the cut paragraph read as one line, so the cuts do not show up as paragraph
    // ends.
    EXPECT_EQ(bodyText(), words + "\n{" + words + "}\n");
}

TEST_F(DocxContent, FramesAnchorInTheTextAndTakeIdsInTurn) {
    package_.body = Paragraph("anchor here");
    ASSERT_TRUE(loadWhole());
    // The test calls the builder directly, so it must still be there once the load is over.
    ASSERT_NE(gDocxBuilder, nullptr);
    // The last argument separates the two frames: true makes this one part of the line, false lets
    // the next one float.
    FrameNode* inlineFrame =
        gDocxBuilder->docxCreateShape(uint8_t(FrameKind::TextBox), Rect{0, 0, 720, 360}, true);
    FrameNode* floating =
        gDocxBuilder->docxCreateShape(uint8_t(FrameKind::Shape), Rect{0, 0, 720, 360}, false);
    EXPECT_EQ(floating->id(), inlineFrame->id() + 1);
    // Must be set before anchorFrame, which places the anchor by it: at the front of the paragraph
    // here, where the inline frame goes to the end.
    floating->vertAnchor = 2;  // placed against its paragraph
    gDocxBuilder->anchorFrame(inlineFrame);
    gDocxBuilder->anchorFrame(floating);
    ParagraphNode* p = document->pages->at1(1)->firstParagraph();
    // The floating frame was anchored second and still comes first, so its place does not depend
    // on the order of the calls. An anchor cell holds its frame's id as its unit.
    EXPECT_EQ(p->charAt(0)->unit, floating->id()) << "a frame placed against its paragraph leads it";
    EXPECT_EQ(p->lastChar()->unit, inlineFrame->id());
    EXPECT_EQ(p->lastChar()->attrKind(), CellKind::Anchor);
    EXPECT_EQ(inlineFrame->anchorParagraph, p);
    // The document's list of floating frames must find this very object by its id, not a copy.
    EXPECT_EQ(document->floatingFrames.findById(floating->id()), floating);
}

}  // namespace
}  // namespace kx::test
