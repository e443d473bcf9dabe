/*
 * Builds a two-page document in code and holds it against a full text dump, then copies its frames
 * and adds a page that asks for too many columns. The fixture makes its frames in a fixed order
 * before each test, since ids are handed out in sequence and the expected dump names them. The
 * dump is compared again after a copy is edited and after the copies are deleted, so a change that
 * reaches the document shows as a difference.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tree_dump.h"
#include "tree_fixture.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/section_break.h"
#include "wordproc/model/shape_factory.h"

namespace kx {
namespace {

using test::DumpDocument;
using test::DumpFrame;

// Two sections of different page size and columns; a three-level list that restarts; a footnote, a
// field and a hyperlink; a table with a merged column and a nested table; a rotated group holding a
// picture and a text box.
class WholeDocument : public test::TreeTest {
  protected:
    // The order of creation fixes the ids: bodies 1 to 3, the footnote area 4, the tables 5 and 6,
    // then the group 7 with its members 8 and 9. Moving a step changes the expected dump.
    void SetUp() override {
        TreeTest::SetUp();
        document->pages->append(std::make_unique<WpPage>(document->pages.get()));
        FrameNode& first = *page(1).createColumnFrames(*document);
        SectionSetup landscape;
        landscape.pageWidth = 16838;
        landscape.pageHeight = 11906;
        landscape.marginTop = landscape.marginBottom = landscape.marginLeft = landscape.marginRight = 1134;
        landscape.columnCount = 2;
        landscape.columnGap = 720;
        // Size and setup go in before the column frames are made. The margins leave 16838 - 2268 =
        // 14570 twips; less the gap of 720, each column is 6925 wide, so the frames run from 1134
        // to 8059 and from 8779 to 15704.
        page(2).applySectionSize(landscape);
        page(2).pageSetup.setFromSection(landscape);
        FrameNode& second = *page(2).createColumnFrames(*document);
        for (FrameList* list : {&page(1).bodyFrames, &page(2).bodyFrames})
            for (FrameNode* body = list->first(); body; body = list->next(body))
                body->setContent(FrameNode::createContent(body, FrameKind::Body));

        FillFirstSection(*first.paragraphs());
        FillSecondSection(*second.paragraphs());
    }

    // The paragraph ends in a mark cell, so cells inserted later need an index at or before it.
    // The list takes the paragraph over, and the returned reference is good while the list holds
    // it. A listRef of 0 means no list, and paraIndex stays 0 unless the caller sets it.
    ParagraphNode& Add(ParagraphList& list, std::u16string_view text, int32_t listRef = 0, int level = 0) {
        ParagraphNode* p = Paragraph(text).release();
        p->cells().append({0, kParagraphMarkUnit});
        p->flags40 |= ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph;
        p->listRef = listRef;
        p->setListLevel(level);
        list.append(p);
        return *p;
    }

    void FillFirstSection(ParagraphList& body) {
        ParaProps heading;
        heading.spaceBefore = 240;
        Add(body, u"Title").paraIndex = document->paraPropsPool.intern(heading);
        for (int copy = 0; copy < 2; ++copy) {  // the second definition restarts the numbering
            auto list = std::make_unique<ListDefinition>();
            list->levelCount = 3;
            document->listTable->append(std::move(list));
        }
        // Interning numbers the records in order: the heading is 1, and the indents of 360, 720
        // and 1080 are 2 to 4.
        ParaProps indented;
        for (int level = 0; level < 3; ++level) {
            indented.leftIndent = 360 * (level + 1);
            Add(body, u"item", 1, level).paraIndex = document->paraPropsPool.intern(indented);
        }
        Add(body, u"again", 2, 0);

        ParagraphNode& note = Add(body, u"see");
        note.cells().insertAt(3, CharCell::make(1, 0, CellKind::Note, CellFlag::kFootnoteReference));
        auto area = Frame(FrameKind::FootnoteArea, {1701, 15000, 10205, 15988});
        area->page = &page(1);
        ParagraphNode& noteText = Add(*area->paragraphs(), u" note");
        noteText.cells().insertAt(0, CharCell::make(1, 0, CellKind::Note, CellFlag::kFootnoteNumber));
        page(1).marginFrames.insertOrdered(area.release(), kAppendOrderKey);

        TextAttr bold;
        bold.style = TextStyle::kBold;
        const uint16_t boldAttr = document->textAttrTable.intern(bold);
        ParagraphNode& field = Add(body, u"page 1");
        // The digit sits at index 5. The start cell pushes it to 6, where it takes the bold
        // attribute, and the end cell goes in at 7, ahead of the mark.
        field.cells().insertAt(5, CharCell::make(7, boldAttr, CellKind::Field, 0xC1));
        field.chars->at(6)->attr = boldAttr;
        field.cells().insertAt(7, CharCell::make(7, boldAttr, CellKind::Field, 0xC2));

        const int32_t slot = document->fieldTable->add(
            std::make_unique<HyperlinkField>(HyperlinkField::WebAddress, 0, "", "http://x.example", ""));
        ParagraphNode& link = Add(body, u"link");
        // The text is marked while it is still at 0 to 3; the start cell then shifts it by one,
        // which puts the end cell at 5. Both cells carry the field's slot as their unit.
        for (int32_t i = 0; i < 4; ++i)
            link.chars->at(i)->withAttrKind(CellKind::Field, 0xC4);
        link.cells().insertAt(0, CharCell::make(static_cast<char16_t>(slot), 0, CellKind::Field, 0xC1));
        link.cells().insertAt(5, CharCell::make(static_cast<char16_t>(slot), 0, CellKind::Field, 0xC2));

        ParagraphNode& holder = Add(body, u"");
        FrameNode& table = Anchor(Table(2, 2), holder, 0);
        TableCell& top = *table.table()->firstRow->firstCell;
        TableCell& below = *table.table()->rowAt(1)->firstCell;
        // The merged cells stay two frames: the lower one names the upper by its id, 65536, and
        // the dump shows their states as 1 and 3.
        top.mergeState = MergeState::First;
        below.mergeState = MergeState::Last;
        below.frame()->linkId = top.frame()->id();
        // Cell frames are numbered from 65536 up, apart from the others, so the nested table still
        // gets 6.
        ParagraphNode& inner = *table.table()->firstRow->cellAt(1)->frame()->firstParagraph();
        Anchor(Table(1, 1, 400, 200), inner, 0);
    }

    void FillSecondSection(ParagraphList& body) {
        ParagraphNode& text = Add(body, u"Second");
        auto group = Frame(FrameKind::Group, {2000, 2000, 5999, 3999});
        group->setShape(ShapeFactory(1, group->rect, 0, 0));
        group->shape()->rotation = 30;
        // Frame() makes a plain FrameNode, so a picture frame has its kind, id and content set by
        // hand.
        auto picture = std::make_unique<PictureFrameNode>();
        picture->kind = FrameKind::Shape;
        picture->setId(document->newFrameId());
        picture->setContent(FrameNode::createContent(picture.get(), FrameKind::Shape));
        picture->rect = {0, 0, 999, 999};
        picture->pictureId = 1;
        group->members()->insertOrdered(picture.release(), kAppendOrderKey);
        auto caption = Frame(FrameKind::TextBox, {1000, 0, 1999, 999});
        Add(*caption->paragraphs(), u"caption");
        group->members()->insertOrdered(caption.release(), kAppendOrderKey);
        // Both members must be in the group by now. Their squares of 999 grow to 1999 to fill the
        // group, and their centres swing 30 degrees about its centre: the picture's goes from
        // about (3000, 3000) to (3133, 2499), which gives the rectangle from (2134, 1500) to
        // (4133, 3499).
        GroupMapChildCoordinates(*group);
        GroupRunPipeline(*group);
        Anchor(std::move(group), text, 6);
    }
};

constexpr const char* kExpectedDump = R"(page 1 11906x16838 bands 1 columns 1
  body #1 (1701,1134,10205,15988)
    p1 list 0.0 indent 0 before 240 "Title|"
    p2 list 1.0 indent 360 before 0 "item|"
    p3 list 1.1 indent 720 before 0 "item|"
    p4 list 1.2 indent 1080 before 0 "item|"
    p0 list 2.0 indent 0 before 0 "again|"
    p0 list 0.0 indent 0 before 0 "see[^1]|"
    p0 list 0.0 indent 0 before 0 "page {<a3>1}|"
    p0 list 0.0 indent 0 before 0 "{<a6>link}|"
    p0 list 0.0 indent 0 before 0 "[#5]|"
      table #5 (0,0,2000,600) at 0
        row
          merge 1 link 0
          cell #65536 (0,0,1000,300)
            p0 list 0.0 indent 0 before 0 "|"
          merge 0 link 0
          cell #65537 (1000,0,2000,300)
            p0 list 0.0 indent 0 before 0 "[#6]|"
              table #6 (0,0,400,200) at 0
                row
                  merge 0 link 0
                  cell #65540 (0,0,400,200)
                    p0 list 0.0 indent 0 before 0 "|"
        row
          merge 3 link 65536
          cell #65538 (0,300,1000,600)
            p0 list 0.0 indent 0 before 0 "|"
          merge 0 link 0
          cell #65539 (1000,300,2000,600)
            p0 list 0.0 indent 0 before 0 "|"
  footnotes #4 (1701,15000,10205,15988)
    p0 list 0.0 indent 0 before 0 "[1^] note|"
page 2 16838x11906 bands 1 columns 2
  body #2 (1134,1134,8059,10772)
    p0 list 0.0 indent 0 before 0 "Second[#7]|"
      group #7 (2000,2000,5999,3999) rot 30 at 6
        shape #8 (2134,1500,4133,3499) turned 30
        textbox #9 (3865,2499,5864,4498) turned 30
          p0 list 0.0 indent 0 before 0 "caption|"
  body #3 (8779,1134,15704,10772)
)";

TEST_F(WholeDocument, DumpsInFlowOrderWithRectanglesIdsAndRecords) {
    EXPECT_EQ(DumpDocument(*document), kExpectedDump);
    std::u16string flow;
    // Takes two units from each paragraph. The link starts with its field slot, 1; the table's
    // paragraph is just the anchor, whose unit is the frame id 5, and the mark. Cell and footnote
    // paragraphs are not part of this walk.
    for (ParagraphNode* p = page(1).firstParagraph(); p; p = p->nextInFlow())
        flow += TextOf(*p).substr(0, 2);
    EXPECT_EQ(flow, u"Tiitititagsepa\u0001l\u0005\nSe");  // the body runs on into the second section
    EXPECT_EQ(document->textAttrTable.at(3).style, TextStyle::kBold);
    EXPECT_EQ(document->listTable->size(), 2u);
}

// Deep copies of every frame dump as their originals do, and deleting either side leaves the other.
TEST_F(WholeDocument, CopiesOfEveryFrameAreWholeAndIndependent) {
    std::vector<const FrameNode*> originals;
    for (FrameList* list :
         {&page(1).bodyFrames, &page(1).marginFrames, &page(2).bodyFrames, &document->floatingFrames})
        for (const FrameNode* f = list->first(); f; f = list->next(f))
            originals.push_back(f);
    std::vector<std::unique_ptr<FrameNode>> copies;
    for (const FrameNode* original : originals) {
        std::unique_ptr<FrameNode> copy(original->clone(nullptr));
        copy->copyContent(*original);
        EXPECT_EQ(DumpFrame(*document, *copy), DumpFrame(*document, *original));
        copies.push_back(std::move(copy));
    }
    // The first copy is of body 1; if it shared its cells, the document's title would now read
    // "Xitle".
    copies.front()->firstParagraph()->chars->at(0)->unit = u'X';
    EXPECT_EQ(DumpDocument(*document), kExpectedDump);
    copies.clear();
    EXPECT_EQ(DumpDocument(*document), kExpectedDump);
}

// A section asking for 20 columns gets the 14 a setup holds, each at least a twip wide, with ids of
// their own.
TEST_F(WholeDocument, TwentyColumnsBecomeFourteenFramesWithTheirOwnIds) {
    document->pages->append(std::make_unique<WpPage>(document->pages.get()));
    WpPage& third = page(3);
    SectionSetup section;
    section.columnCount = 20;
    // Fourteen columns have thirteen gaps, and at 2000 each that is 26000 twips, more than even
    // the 16838 of the landscape page, so the widths have to be held at the minimum.
    section.columnGap = 2000;
    section.marginLeft = section.marginRight = 1000;
    third.applySectionSize(section);
    third.pageSetup.setFromSection(section);
    third.createColumnFrames(*document);
    std::vector<int32_t> ids;
    for (FrameNode* f = third.bodyFrames.first(); f; f = third.bodyFrames.next(f)) {
        EXPECT_GE(f->rect.right - f->rect.left, 1) << f->id();
        ids.push_back(f->id());
    }
    EXPECT_EQ(ids.size(), 14u);
    // Sorting brings equal ids together, so adjacent_find reaches the end only when there are no
    // duplicates.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
    for (int32_t id : ids)
        EXPECT_EQ(third.bodyFrames.findById(id)->id(), id);
}

}  // namespace
}  // namespace kx
