#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fault_injection.h"
#include "base/zem_try.h"
#include "page_fixture.h"
#include "support/engine_job.h"
#include "wordproc/layout/anchored_frames.h"
#include "wordproc/layout/footnote_layout.h"
#include "wordproc/layout/header_footer_fit.h"
#include "wordproc/layout/page_chain.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/layout/relayout.h"
#include "wordproc/model/builtin_styles.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/section_break.h"
#include "wordproc/model/style_table.h"

namespace kx::test {
namespace {

class PageDriver : public PageLayoutTest {
  protected:
    // A new empty document in place of the fixture's, set up as the fixture's was; marked as read by
    // the Word reader when fromWord.
    void replaceDocument(bool fromWord = false) {
        document = std::make_unique<WpDocument>();
        document->cursor->view = document->view.get();
        document->pendingLayoutPage = 1;
        if (fromWord) document->optionBits[2] |= WpDocument::kFromWordReader;
    }

    // Below the height of a line of the default size.
    static constexpr int32_t kShortBodyHeight = 100;

    // Page 1 as one column, 8000 twips wide, whose body is kShortBodyHeight high.
    FrameNode& shortBody() {
        PageSetup& setup = page(1).pageSetup;
        setup.columnCounts[0] = 1;
        setup.bandHeights[0] = kShortBodyHeight;
        setup.columnWidths[0][0] = 8000;
        setup.numberColumns();
        FrameNode& body = firstBody();
        body.rect.bottom = body.rect.top + kShortBodyHeight;
        return body;
    }

    // Page 2, set up as page 1 with its own column frames; answers its body.
    FrameNode& appendSecondPage() {
        document->pages->append(std::make_unique<WpPage>(document->pages.get()));
        WpPage& second = page(2);
        second.pageSize = page(1).pageSize;
        second.pageSetup = page(1).pageSetup;
        second.pageNumber = 2;
        second.createColumnFrames(*document);
        return *second.bodyFrames.first();
    }

    // A paragraph split by a reader over the foot of page 1 and the top of page 2, its two nodes
    // sharing one paragraph record with the given flags; answers the two nodes.
    std::pair<ParagraphNode*, ParagraphNode*> splitOverTwoPages(const char16_t* head, const char16_t* tail,
                                                                uint8_t flags) {
        FrameNode& secondBody = appendSecondPage();
        ParagraphNode& first = addParagraph(firstBody(), head);
        first.cells().removeAt(first.charCount() - 1);
        first.flags40 = ParagraphNode::kStartsParagraph;
        ParagraphNode& last = addParagraph(secondBody, tail);
        last.flags40 = ParagraphNode::kEndsParagraph;
        ParaProps props = document->paraPropsPool.at(0);
        props.paraFlags = flags;
        first.paraIndex = last.paraIndex = document->paraPropsPool.intern(props);
        return {&first, &last};
    }

    // The document's one footnote: its reference after the second character of the body's first
    // paragraph, and " the note", led by its number, in area. Answers the note.
    ParagraphNode* addOneFootnote(FrameNode& body, FrameNode& area) {
        body.firstParagraph()->cells().insertAt(
            2, CharCell{attrOf(CellKind::Note, CellFlag::kFootnoteReference), 1});
        ParagraphNode* note = TextNode(u" the note");
        note->cells().insertAt(0, CharCell{attrOf(CellKind::Note, CellFlag::kFootnoteNumber), 1});
        note->noteId = 1;
        area.paragraphs()->append(note);
        document->engineRecord->footnotes.count = 1;
        return note;
    }
};

// What layout made of the pages: for each page its body frames' lines, each as its text and bottom.
std::string PagesSignature(const WpDocument& document) {
    std::string out;
    for (int32_t n = 1; n <= document.pages->count(); ++n) {
        const WpPage& page = *document.pages->at1(n);
        out += "page " + std::to_string(page.pageNumber) + "\n";
        for (const FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f))
            for (const ParagraphNode* p = f->firstParagraph(); p; p = p->next) {
                for (const CharCell& cell : *p->chars)
                    out += cell.unit == kParagraphMarkUnit ? '|' : char(cell.unit);
                out += " @" + std::to_string(p->lineBottom) + "\n";
            }
    }
    return out;
}

std::u16string ExpectedText(int paragraphs, int words) {
    std::u16string text;
    for (int k = 0; k < paragraphs; ++k)
        text += PageLayoutTest::NumberedText(k, words) + u'\n';
    return text;
}

// Lines in each body frame go down the frame without overlapping and end inside it.
void ExpectLinesInsideTheirFrames(const WpDocument& document) {
    for (int32_t n = 1; n <= document.pages->count(); ++n) {
        const WpPage& page = *document.pages->at1(n);
        for (const FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f)) {
            int32_t bottom = 0;
            for (const ParagraphNode* p = f->firstParagraph(); p; p = p->next) {
                EXPECT_FALSE(p->needsLayout()) << "page " << n;
                EXPECT_GE(p->lineBottom - p->lineAbove, bottom) << "page " << n;
                bottom = p->lineBottom;
            }
            EXPECT_LE(bottom, f->rect.bottom - f->rect.top) << "page " << n;
        }
    }
}

constexpr int kSixtyPagesOfParagraphs = 1830;  // two lines each, about 61 lines to a page

TEST_F(PageDriver, ATextLaidOutStepwiseAndWholeGivesTheSamePages) {
    addText(firstBody(), kSixtyPagesOfParagraphs, 30);
    LayoutFrameText(document.get(), &firstBody());
    const std::string whole = PagesSignature(*document);
    EXPECT_GE(pageCount(), 60);
    EXPECT_EQ(flowText(), ExpectedText(kSixtyPagesOfParagraphs, 30));
    ExpectLinesInsideTheirFrames(*document);

    replaceDocument();
    addText(firstBody(), kSixtyPagesOfParagraphs, 30);
    int32_t steps = 0;
    for (int32_t n = 1; !IsLayoutFinished(*document) && n < 1000; ++n, ++steps)
        LayoutDocumentPage(document.get(), n);
    EXPECT_EQ(PagesSignature(*document), whole);
    EXPECT_GE(steps, 60);
}

TEST_F(PageDriver, ASecondPassOverLaidOutPagesChangesNothing) {
    addText(firstBody(), 200, 30);
    LayoutFrameText(document.get(), &firstBody());
    const std::string first = PagesSignature(*document);
    WpLayoutPage(document.get(), {.start = page(1).firstParagraph(), .skipClean = true});
    EXPECT_EQ(PagesSignature(*document), first);
    WpLayoutPage(document.get(), {.start = page(1).firstParagraph()});
    EXPECT_EQ(PagesSignature(*document), first);
}

TEST_F(PageDriver, APageLimitStopsThePassAndTheNextPassGoesOnFromThere) {
    addText(firstBody(), 400, 30);
    ParagraphNode* stopped =
        WpLayoutPage(document.get(), {.start = page(1).firstParagraph(), .pageLimit = 2});
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->page()->pageNumber, 3);
    EXPECT_EQ(pageCount(), 3);
    EXPECT_EQ(WpLayoutPage(document.get(), {.start = page(3).firstParagraph()}), nullptr);
    EXPECT_EQ(flowText(), ExpectedText(400, 30));
    ExpectLinesInsideTheirFrames(*document);
}

// A table relayout leaves a page for the next body pass that has no page limit: the pass ends there,
// owes layout from it, and leaves the next pass unbounded.
TEST_F(PageDriver, APassWithoutALimitEndsAtThePageATableRelayoutLeft) {
    addText(firstBody(), 400, 30);
    document->pendingLayoutPage = 0;
    document->layoutTargetPage = 2;
    ParagraphNode* stopped = WpLayoutPage(document.get(), {.start = page(1).firstParagraph()});
    ASSERT_NE(stopped, nullptr);
    EXPECT_EQ(stopped->page()->pageNumber, 3);
    EXPECT_EQ(document->layoutTargetPage, 0);
    EXPECT_EQ(document->pendingLayoutPage, 2);
    EXPECT_EQ(WpLayoutPage(document.get(), {.start = page(3).firstParagraph()}), nullptr);
    EXPECT_EQ(flowText(), ExpectedText(400, 30));
}

TEST_F(PageDriver, AnEmptyStartWithOnlyEmptyNodesAfterItEndsThePassAndDeletesThem) {
    FrameNode& body = firstBody();
    body.setContent(FrameNode::createContent(&body, body.kind));
    for (int k = 0; k < 3; ++k)
        body.paragraphs()->append(new ParagraphNode);
    EXPECT_EQ(WpLayoutPage(document.get(), {.start = body.firstParagraph()}), nullptr);
    EXPECT_EQ(body.paragraphs()->count(), 0);
}

TEST_F(PageDriver, AHeadingKeptWithItsNextParagraphMovesToThatParagraphsPage) {
    // How many one-line paragraphs a page takes.
    FrameNode& probe = firstBody();
    for (int k = 0; k < 200; ++k)
        addParagraph(probe, u"line");
    LayoutFrameText(document.get(), &probe);
    const int32_t linesPerPage = probe.paragraphs()->count();
    document = std::make_unique<WpDocument>();
    document->cursor->view = document->view.get();

    FrameNode& body = firstBody();
    for (int k = 1; k < linesPerPage; ++k)
        addParagraph(body, u"line");
    ParagraphNode& heading = addParagraph(body, u"heading");
    ParaProps keep = document->paraPropsPool.at(0);
    keep.paraFlags |= ParaFlag::kKeepWithNext;
    heading.paraIndex = document->paraPropsPool.intern(keep);
    addText(body, 1, 40);

    LayoutFrameText(document.get(), &body);
    EXPECT_EQ(heading.page(), &page(2));
    EXPECT_EQ(page(2).firstParagraph(), &heading);
    EXPECT_EQ(flowText().find(u"heading"), flowText().find(u"line\nheading") + 5);
}

// A paragraph of five lines at the foot of a page: kept together it goes whole to the next page;
// under widow control neither its first line alone stays at the foot of the page nor its last line
// alone begins the next, a line going along with it; without a rule it is split where the page ends.
TEST_F(PageDriver, KeepRulesDecideWhereAParagraphOfSeveralLinesIsSplit) {
    FrameNode& probe = firstBody();
    for (int k = 0; k < 200; ++k)
        addParagraph(probe, u"line");
    LayoutFrameText(document.get(), &probe);
    const int32_t linesPerPage = probe.paragraphs()->count();
    const struct {
        const char* name;
        uint8_t flags;
        int32_t roomLeft;  // lines left on the first page for the paragraph
        int32_t onFirstPage;
    } cases[] = {
        {"no rule", 0, 2, 2},
        {"no rule, one line left", 0, 1, 1},
        {"keep lines together", ParaFlag::kKeepTogether, 2, 0},
        {"widow control, one line left", ParaFlag::kWidowControl, 1, 0},
        {"widow control, the last line over", ParaFlag::kWidowControl, 4, 3},
        {"widow control, two lines on each side", ParaFlag::kWidowControl, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        document = std::make_unique<WpDocument>();
        document->cursor->view = document->view.get();
        FrameNode& body = firstBody();
        std::u16string expected;
        for (int k = c.roomLeft; k < linesPerPage; ++k) {
            addParagraph(body, u"line");
            expected += u"line\n";
        }
        addText(body, 1, 80);  // five lines
        expected += NumberedText(0, 80) + u'\n';
        ParagraphNode& kept = *body.lastParagraph();
        ParaProps props = document->paraPropsPool.at(0);
        props.paraFlags = c.flags;
        kept.paraIndex = document->paraPropsPool.intern(props);

        LayoutFrameText(document.get(), &body);
        EXPECT_EQ(flowText(), expected);
        ASSERT_GE(pageCount(), 2);
        EXPECT_EQ(page(1).bodyFrames.first()->paragraphs()->count() - (linesPerPage - c.roomLeft),
                  c.onFirstPage);
        EXPECT_EQ(page(2).firstParagraph()->startsParagraph(), c.onFirstPage == 0);
    }
}

// A reader left a paragraph kept together split over two pages, its last node alone on the second,
// none of it laid out. A pass over the second page begins at that node; the rule brings the
// paragraph's start over and lays it out, which takes the last node's text into its line and deletes
// the emptied node. The pass ends without it, and the text stays whole.
TEST_F(PageDriver, APassWhoseFirstNodeAKeepRuleTakesInEndsClean) {
    FrameNode& body = firstBody();
    addParagraph(body, u"line");
    auto [headNode, tailNode] = splitOverTwoPages(u"kept together", u" at last", ParaFlag::kKeepTogether);
    ParagraphNode& head = *headNode;
    ParagraphNode& tail = *tailNode;

    WpLayoutPage(document.get(), {.start = &tail, .pageLimit = 2});
    EXPECT_EQ(flowText(), u"line\nkept together at last\n");
    EXPECT_EQ(head.page(), &page(2));
    LayoutFrameText(document.get(), &body);
    EXPECT_EQ(flowText(), u"line\nkept together at last\n");
}

// A clean paragraph under widow control left its first line alone at the foot of page 1 and its
// short rest on page 2, where a pass over laid-out text stops. The rule brings the first line over
// and lays it out again, which takes the rest, the pass's stop, into its line and deletes it: the
// rule's walk ends there, after that paragraph, and goes on over nothing the pass did not reach.
TEST_F(PageDriver, AKeepRuleThatTakesInThePassesStopEndsItsWalkThere) {
    FrameNode& body = firstBody();
    addParagraph(body, u"line");
    auto [headNode, restNode] = splitOverTwoPages(u"first line ", u"and the rest", ParaFlag::kWidowControl);
    ParagraphNode& head = *headNode;
    ParagraphNode& rest = *restNode;
    for (ParagraphNode* clean : {&head, &rest}) {
        clean->setFlag(ParaFlagNumber::NeedsLayout, 0);
        clean->setFlag(ParaFlagNumber::CellXValid, 1);
    }
    ParagraphNode& after = addParagraph(*page(2).bodyFrames.first(), u"after");

    ParagraphNode* stopped = WpLayoutPage(document.get(), {.start = &head, .stop = &rest, .skipClean = true});
    EXPECT_EQ(stopped, &after);
    EXPECT_EQ(flowText(), u"line\nfirst line and the rest\nafter\n");
    EXPECT_EQ(head.page(), &page(2));
}

TEST_F(PageDriver, TextThatFitsNoFrameEndsWithOneLineToAPageAndNoneLost) {
    // A body 100 twips high takes no line of the default size, on this page or on any new one: each
    // page takes the one line it must, and the pass ends.
    WpPage& first = page(1);
    FrameNode& body = shortBody();
    addText(body, 20, 5);
    EXPECT_EQ(WpLayoutPage(document.get(), {.start = first.firstParagraph()}), nullptr);
    EXPECT_EQ(pageCount(), 20);
    for (int32_t n = 1; n <= pageCount(); ++n)
        EXPECT_EQ(page(n).bodyFrames.first()->paragraphs()->count(), 1) << "page " << n;
    EXPECT_EQ(flowText(), ExpectedText(20, 5));
}

// A footnote line that fits no footnote area of a page of this size, not even one as high as the
// whole body, stands as it is on the next page instead of sending the note on to page after new page.
TEST_F(PageDriver, AFootnoteThatFitsNoPageStandsAsItIsAndAddsNoEmptyPages) {
    WpPage& first = page(1);
    FrameNode& body = shortBody();
    FrameNode* area = CreateFootnoteArea(document.get(), &body, FootnoteAreaStartRect(document.get(), body));
    first.marginFrames.insertOrdered(area, kAppendOrderKey);
    addText(body, 3, 2);
    addOneFootnote(body, *area);

    EXPECT_EQ(WpLayoutPage(document.get(), {.start = first.firstParagraph()}), nullptr);
    EXPECT_LE(pageCount(), 4);
    int placed = 0;
    std::u16string notes;
    for (int32_t n = 1; n <= pageCount(); ++n)
        for (const FrameNode* f = page(n).marginFrames.first(); f; f = page(n).marginFrames.next(f))
            if (f->kind == FrameKind::FootnoteArea)
                for (const ParagraphNode* p = f->firstParagraph(); p; p = p->next) {
                    placed += !p->needsLayout() && !p->isParked();
                    for (const CharCell& cell : *p->chars)
                        if (cell.attrKind() == CellKind::Text && cell.unit != kParagraphMarkUnit)
                            notes += cell.unit;
                }
    EXPECT_EQ(notes, u" the note");
    EXPECT_GE(placed, 1);
    std::u16string text = ExpectedText(3, 2);
    text.insert(2, 1, char16_t(1));
    EXPECT_EQ(flowText(), text);
}

// A footer taller than its margin reaches up into the body. The footnote area that a reader left
// at the body's bottom, under that footer and one twip high with its note not yet laid out, moves up
// to end above the footer, and the body's lines end above the area.
TEST_F(PageDriver, FootnotesEndAboveAFooterThatReachesIntoTheBody) {
    WpPage& first = page(1);
    FrameNode& body = firstBody();
    const Rect column = body.rect;
    FrameNode& footer = addMarginFrame(FrameKind::Footer,
                                       {column.left, column.bottom - 600, column.right, column.bottom + 400});
    first.footerBand.bodySpacing = -600;
    auto* area = new FrameNode(FrameKind::FootnoteArea);
    area->setId(document->newFrameId());
    area->setContent(FrameNode::createContent(area, FrameKind::FootnoteArea));
    area->rect = {column.left, column.bottom - 1, column.right, column.bottom};
    first.marginFrames.insertOrdered(area, kAppendOrderKey);
    area->setPage(&first, 0);
    area->linkId = body.id();
    body.linkId = area->id();
    addText(body, 400, 8);
    ParagraphNode* note = addOneFootnote(body, *area);

    for (int32_t n = 1; !IsLayoutFinished(*document) && n < 100; ++n)
        LayoutDocumentPage(document.get(), n);
    ASSERT_GE(pageCount(), 2);
    ExpectLinesInsideTheirFrames(*document);
    ASSERT_EQ(LinkedFootnoteArea(body), area);
    EXPECT_EQ(area->firstParagraph(), note);
    EXPECT_FALSE(note->needsLayout());
    EXPECT_FALSE(note->isParked());
    EXPECT_LE(area->rect.bottom, footer.rect.top);
    EXPECT_LE(area->rect.top + note->lineBottom, area->rect.bottom);
    ASSERT_TRUE(body.lastParagraph());
    EXPECT_LE(body.rect.top + body.lastParagraph()->lineBottom, area->rect.top);
}

// A footer's frame runs from the bottom margin to the footer's distance from the page's edge; a text
// shorter than that stands on the frame's bottom, as a header's hangs from its top. A footer that
// reaches into the body further than its text needs comes down to that text, but no lower than the
// body's bottom.
TEST_F(PageDriver, AShortFooterBelowTheBodyStandsOnItsDistanceFromThePageEdge) {
    for (const bool intoBody : {false, true}) {
        document = std::make_unique<WpDocument>();
        document->cursor->view = document->view.get();
        document->pendingLayoutPage = 1;
        FrameNode& body = firstBody();
        addText(body, 2, 4);
        const Rect column = body.rect;
        const Rect headerBox{column.left, 300, column.right, 1700};
        const int32_t top = intoBody ? column.bottom - 600 : column.bottom + 100;
        const Rect footerBox{column.left, top, column.right, column.bottom + 1500};
        FrameNode& header = addMarginFrame(FrameKind::Header, headerBox);
        FrameNode& footer = addMarginFrame(FrameKind::Footer, footerBox);
        for (int32_t n = 1; !IsLayoutFinished(*document) && n < 10; ++n)
            LayoutDocumentPage(document.get(), n);
        ExpectLinesInsideTheirFrames(*document);
        EXPECT_EQ(header.rect.top, headerBox.top);
        EXPECT_EQ(footer.rect.bottom, footerBox.bottom);
        const ParagraphNode* line = footer.lastParagraph();
        ASSERT_TRUE(line);
        EXPECT_FALSE(line->isParked());
        if (intoBody) {
            EXPECT_EQ(footer.rect.top, column.bottom) << "down to the body's bottom, not past it";
        } else {
            EXPECT_GT(footer.rect.top, footerBox.top + 700) << "the frame's top came down to its text";
            EXPECT_EQ(HeaderFooterSlack(document.get(), &footer), 0);
        }
    }
}

// A header taller than its margin reaches down into the body. A footnote too long for its page goes
// on in the areas of the next pages, and there it starts below that header, never inside it.
TEST_F(PageDriver, FootnoteTextGoingOnToANewPageStartsBelowAHeaderThatReachesIntoTheBody) {
    WpPage& first = page(1);
    FrameNode& body = firstBody();
    const Rect column = body.rect;
    FrameNode& header =
        addMarginFrame(FrameKind::Header, {column.left, 400, column.right, column.top + 1500});
    FrameNode* area = CreateFootnoteArea(document.get(), &body, FootnoteAreaStartRect(document.get(), body));
    first.marginFrames.insertOrdered(area, kAppendOrderKey);
    area->setPage(&first, 0);
    addText(body, 40, 8);
    body.firstParagraph()->cells().insertAt(
        2, CharCell{attrOf(CellKind::Note, CellFlag::kFootnoteReference), 1});
    for (int k = 0; k < 120; ++k) {
        ParagraphNode* note = TextNode(NumberedText(k, 8));
        if (k == 0) note->cells().insertAt(0, CharCell{attrOf(CellKind::Note, CellFlag::kFootnoteNumber), 1});
        note->noteId = 1;
        area->paragraphs()->append(note);
    }
    document->engineRecord->footnotes.count = 1;

    for (int32_t n = 1; !IsLayoutFinished(*document) && n < 100; ++n)
        LayoutDocumentPage(document.get(), n);
    int continued = 0;
    for (int32_t n = 2; n <= pageCount(); ++n)
        for (const FrameNode* f = page(n).marginFrames.first(); f; f = page(n).marginFrames.next(f))
            if (f->kind == FrameKind::FootnoteArea && f->firstParagraph()) {
                ++continued;
                EXPECT_GE(f->rect.top, header.rect.bottom) << "page " << n;
            }
    EXPECT_GE(continued, 1);
}

TEST_F(PageDriver, FramesAnchoredInEachOthersTextMoveWithoutEndlessRecursion) {
    FrameNode& body = firstBody();
    ParagraphNode& anchor = addParagraph(body, u"x");
    FrameNode* boxes[2];
    for (FrameNode*& box : boxes) {
        box = new FrameNode(FrameKind::TextBox);
        box->setId(document->newFrameId());
        box->setContent(FrameNode::createContent(box, FrameKind::TextBox));
        box->flags1 = static_cast<uint8_t>(box->flags1 | 1);  // positioned with its paragraph
        box->rect = {0, 0, 1000, 1000};
        document->floatingFrames.insertOrdered(box, kAppendOrderKey);
        box->page = &page(1);
    }
    // Each box's text anchors the other.
    for (int k = 0; k < 2; ++k) {
        ParagraphNode& text = addParagraph(*boxes[k], u"t");
        text.cells().insertAt(0, CharCell{attrOf(CellKind::Anchor, 0), char16_t(boxes[1 - k]->id())});
        text.setFlag(ParaFlagNumber::HoldsAnchors, 1);
        text.setFlag(ParaFlagNumber::NeedsLayout, 0);
        text.setFlag(ParaFlagNumber::CellXValid, 1);
        text.lineBottom = 240;
    }
    (void)anchor;
    MoveFrameBy(document.get(), &page(1), boxes[0], 0, 100);
    EXPECT_GT(boxes[0]->rect.top, 0);
    EXPECT_GT(boxes[1]->rect.top, 0);
}

TEST_F(PageDriver, LinesBesideASquareWrappedPictureKeepClearOfIt) {
    FrameNode& body = firstBody();
    addText(body, 40, 30);
    ParagraphNode& anchor = *body.firstParagraph();
    auto* picture = new FrameNode(FrameKind::Shape);
    picture->setId(document->newFrameId());
    picture->rect = {0, 0, 3000, 2000};
    picture->horzOffset = body.rect.left + 1000;
    picture->vertOffset = body.rect.top + 1000;
    picture->flags0 = static_cast<uint8_t>(picture->flags0 | (1 << 4));  // square wrap
    document->floatingFrames.insertOrdered(picture, kAppendOrderKey);
    picture->page = &page(1);
    ASSERT_TRUE(picture->attachToAnchor(&anchor, 0));

    LayoutFrameText(document.get(), &body);
    EXPECT_EQ(flowText().size(), ExpectedText(40, 30).size() + 1);  // the anchor cell
    const Rect r = picture->rect;
    EXPECT_EQ(r.left, body.rect.left + 1000);
    EXPECT_EQ(r.top, body.rect.top + 1000);
    // The lines above the picture, the anchoring line first, start at the column's left edge: the
    // picture is where its anchor puts it, not where it stood before it was placed.
    EXPECT_EQ(anchor.cellX.at(1), 0u);
    int beside = 0;
    for (const ParagraphNode* p = body.firstParagraph(); p; p = p->next) {
        const int32_t top = body.rect.top + p->lineBottom - p->lineAbove;
        const int32_t bottom = body.rect.top + p->lineBottom;
        if (bottom <= r.top || top >= r.bottom) continue;
        ++beside;
        for (int32_t i = 0; i < p->charCount(); ++i) {
            const CharCell& cell = *p->charAt(i);
            if (cell.attrKind() != CellKind::Text || cell.unit == u' ' || cell.unit == kParagraphMarkUnit)
                continue;
            const int32_t x = body.rect.left + int32_t(p->cellX.at(i));
            EXPECT_TRUE(x + kCharWidth <= r.left || x >= r.right) << "cell " << i << " at " << x;
        }
    }
    EXPECT_GT(beside, 2);
}

// A document with two columns, a header and a footer with page numbers, and a footnote referenced
// from the text of every page.
class NotesAndColumns : public PageLayoutTest {
  protected:
    static constexpr int kParagraphs = 600;
    static constexpr int kEvery = 16;  // a reference in every 16th paragraph: a few to a page

    void SetUp() override {
        FrameNode& body = firstBody(2);
        addMarginFrame(FrameKind::Header, {1701, 400, 10205, 900});
        addMarginFrame(FrameKind::Footer, {1701, 16000, 10205, 16500});
        const uint16_t reference = attrOf(CellKind::Note, CellFlag::kFootnoteReference);
        const uint16_t mark = attrOf(CellKind::Note, CellFlag::kFootnoteNumber);
        FrameNode* area =
            CreateFootnoteArea(document.get(), &body, FootnoteAreaStartRect(document.get(), body));
        page(1).marginFrames.insertOrdered(area, kAppendOrderKey);
        int32_t notes = 0;
        for (int k = 0; k < kParagraphs; ++k) {
            ParagraphNode& p = addParagraph(body, NumberedText(k, 12));
            if (k % kEvery != kEvery / 2) continue;
            ++notes;
            p.cells().insertAt(3, CharCell{reference, char16_t(notes)});
            ParagraphNode* note = TextNode(u" note " + std::u16string(1, char16_t(u'@' + notes)));
            note->cells().insertAt(0, CharCell{mark, char16_t(notes)});
            note->noteId = notes;
            area->paragraphs()->append(note);
        }
        document->engineRecord->footnotes.count = notes;
        noteCount = notes;
    }

    // The page that holds the footnote reference n.
    int32_t ReferencePage(int32_t n) {
        for (int32_t k = 1; k <= pageCount(); ++k)
            for (const FrameNode* f = page(k).bodyFrames.first(); f; f = page(k).bodyFrames.next(f))
                for (const ParagraphNode* p = f->firstParagraph(); p; p = p->next)
                    for (const CharCell& cell : *p->chars)
                        if (cell.attrKind() == CellKind::Note && cell.unit == n) return k;
        return 0;
    }

    int32_t NotePage(int32_t n) {
        for (int32_t k = 1; k <= pageCount(); ++k)
            for (const FrameNode* f = page(k).marginFrames.first(); f; f = page(k).marginFrames.next(f))
                for (const ParagraphNode* p = f->firstParagraph(); p; p = p->next)
                    if (f->kind == FrameKind::FootnoteArea && p->noteId == n) return k;
        return 0;
    }

    int32_t noteCount = 0;
};

TEST_F(NotesAndColumns, NothingOverlapsAndEveryPageHasItsOwnHeaderFooterAndNotes) {
    for (int32_t n = 1; !IsLayoutFinished(*document) && n < 200; ++n)
        LayoutDocumentPage(document.get(), n);
    LayoutDocumentPages(document.get(), 1, pageCount());
    ASSERT_GE(pageCount(), 5);
    ExpectLinesInsideTheirFrames(*document);

    for (int32_t k = 1; k <= pageCount(); ++k) {
        const WpPage& p = page(k);
        EXPECT_EQ(p.pageNumber, k);
        EXPECT_EQ(document->pageNumberRanges->displayNumber(k, pageCount()), k);
        EXPECT_EQ(p.bodyFrames.count(), 2) << "page " << k;
        const FrameNode* header = p.headerFrame();
        const FrameNode* footer = p.footerFrame();
        ASSERT_TRUE(header && footer) << "page " << k;
        EXPECT_EQ(header->page, &p);
        EXPECT_EQ(footer->page, &p);
        EXPECT_FALSE(footer->firstParagraph()->needsLayout()) << "page " << k;
        for (const FrameNode* body = p.bodyFrames.first(); body; body = p.bodyFrames.next(body)) {
            EXPECT_GE(body->rect.top, header->rect.bottom);
            const FrameNode* area = LinkedFootnoteArea(*body);
            const int32_t floor = area ? area->rect.top : footer->rect.top;
            if (const ParagraphNode* last = body->lastParagraph()) {
                EXPECT_LE(body->rect.top + last->lineBottom, floor) << "page " << k;
            }
            if (area) {
                EXPECT_LE(area->rect.bottom, footer->rect.top) << "page " << k;
            }
        }
    }
    std::vector<bool> pageHasNote(size_t(pageCount()) + 1, false);
    for (int32_t n = 1; n <= noteCount; ++n) {
        const int32_t at = ReferencePage(n);
        pageHasNote[size_t(NotePage(n))] = true;
        const int32_t notePage = NotePage(n);
        EXPECT_GE(notePage, at) << "footnote " << n;
        EXPECT_LE(notePage, at + 1) << "footnote " << n;
    }
    for (int32_t k = 1; k < pageCount(); ++k)
        EXPECT_TRUE(pageHasNote[size_t(k)]) << "page " << k;
}

// A Word document's section that starts on a new page begins the page where its first paragraph
// comes, with the section's margins, once: laying the pages out again adds no page. Without the
// Word reader's flag the record is left alone.
TEST_F(PageDriver, ASectionStartBeginsItsPageOnceInAWordDocument) {
    for (const bool word : {true, false}) {
        SCOPED_TRACE(word ? "Word document" : "other document");
        replaceDocument(word);
        FrameNode& body = firstBody();
        addParagraph(body, u"first section");
        ParagraphNode& start = addParagraph(body, u"second section");
        auto record = std::make_unique<SectionStartRecord>();
        record->section.start = SectionSetup::NewPage;
        record->section.marginTop = record->section.marginBottom = 1000;
        record->section.marginLeft = record->section.marginRight = 1500;
        start.attachSectionStart(std::move(record));
        addParagraph(body, u"more of it");

        LayoutFrameText(document.get(), &firstBody());
        EXPECT_EQ(flowText(), u"first section\nsecond section\nmore of it\n");
        EXPECT_EQ(start.sectionStartPending(), !word);
        ASSERT_NE(start.page(), nullptr);
        EXPECT_EQ(start.page()->pageNumber, word ? 2 : 1);
        if (word) {
            EXPECT_EQ(start.page()->pageSetup.marginLeft, 1500);
        }
        const int32_t pages = pageCount();
        LayoutFrameText(document.get(), &firstBody());
        EXPECT_EQ(pageCount(), pages);
        EXPECT_EQ(start.page()->pageNumber, word ? 2 : 1);
    }
}

// A section of another page size that opens the pass's first page lays that page's columns out
// again: the pass goes on in the new columns, past the frame it began in. Both ways in: a page pass,
// and the relayout of a page that holds the one paragraph, which runs the flow step over it.
TEST_F(PageDriver, ASectionThatRedoesTheFirstPagesColumnsMidPassKeepsItsText) {
    for (const bool relayout : {false, true}) {
        SCOPED_TRACE(relayout ? "page relayout" : "page pass");
        replaceDocument(true);
        FrameNode& body = firstBody();
        ParagraphNode& opening = addParagraph(body, u"landscape section");
        auto record = std::make_unique<SectionStartRecord>();
        record->section.start = SectionSetup::NewPage;
        record->section.pageWidth = kDefaultPageHeight;
        record->section.pageHeight = kDefaultPageWidth;
        opening.attachSectionStart(std::move(record));
        if (relayout) {
            RelayoutPageFrom(document.get(), &page(1), true);
        } else {
            addParagraph(body, u"more of it");
            WpLayoutPage(document.get(), {.start = &opening});
        }
        EXPECT_NE(page(1).bodyFrames.first(), &body);
        EXPECT_EQ(page(1).pageSize.width, kDefaultPageHeight);
        EXPECT_EQ(flowText(), relayout ? u"landscape section\n" : u"landscape section\nmore of it\n");
        EXPECT_FALSE(opening.needsLayout());
    }
}

// A page that a Word reader began for a section belongs to that section: the text before it that runs
// over its own last page goes on a page of its own, in front of the section's page.
TEST_F(PageDriver, TextRunningOverAReadersSectionPageGoesOnAPageOfItsOwn) {
    document->optionBits[2] |= WpDocument::kFromWordReader;
    constexpr int kParagraphs = 45;  // about a page and a half
    addText(firstBody(), kParagraphs, 30);
    FrameNode* sectionBody = InsertPage(document.get(), {.at = 1, .before = false, .copySetup = true});
    ASSERT_NE(sectionBody, nullptr);
    WpPage& sectionPage = *sectionBody->page;
    sectionPage.sectionApplied = true;
    ParagraphNode& head = addParagraph(*sectionBody, u"next section");
    head.flags72 |= ParagraphNode::kSectionStart;

    LayoutFrameText(document.get(), &firstBody());
    EXPECT_EQ(flowText(), ExpectedText(kParagraphs, 30) + u"next section\n");
    EXPECT_EQ(head.page(), &sectionPage);
    EXPECT_EQ(sectionPage.firstParagraph(), &head);
    EXPECT_EQ(sectionPage.pageNumber, 3);
    ExpectLinesInsideTheirFrames(*document);
}

// Endnotes follow the body text, each paragraph numbered by its note: the lookup finds the first
// paragraph of a note's run from the end, past the document's closing empty paragraph.
TEST_F(PageDriver, AnEndnoteIsFoundByItsNumberFromTheEndOfTheText) {
    FrameNode& body = firstBody();
    addParagraph(body, u"body text");
    ParagraphNode& first = addParagraph(body, u"note one");
    addParagraph(body, u"note one again").noteId = 1;
    first.noteId = 1;
    ParagraphNode& second = addParagraph(body, u"note two");
    second.noteId = 2;
    addParagraph(body, u"");
    LayoutFrameText(document.get(), &firstBody());
    EXPECT_EQ(FindFootnoteParagraph(document.get(), CellFlag::kEndnoteReference, 1), &first);
    EXPECT_EQ(FindFootnoteParagraph(document.get(), CellFlag::kEndnoteReference, 2), &second);
    EXPECT_EQ(FindFootnoteParagraph(document.get(), CellFlag::kEndnoteReference, 3), nullptr);
    EXPECT_EQ(FindFootnoteParagraph(document.get(), CellFlag::kFootnoteNumber, 1), nullptr);
}

// In vertical text lines advance leftward from the body's right edge, so a footnote area stands at
// the body's left edge and grows rightward to hold its note, clear of the body's lines.
TEST_F(PageDriver, AFootnoteAreaOfVerticalTextStandsLeftOfTheLines) {
    FrameNode& body = firstBody();
    body.direction = TextDirection::Vertical;
    const uint16_t reference = attrOf(CellKind::Note, CellFlag::kFootnoteReference);
    const uint16_t mark = attrOf(CellKind::Note, CellFlag::kFootnoteNumber);
    FrameNode* area = CreateFootnoteArea(document.get(), &body, FootnoteAreaStartRect(document.get(), body));
    page(1).marginFrames.insertOrdered(area, kAppendOrderKey);
    EXPECT_EQ(area->rect.left, body.rect.left);
    EXPECT_LT(area->rect.right, body.rect.left + 1000) << "one line wide";
    for (int k = 0; k < 6; ++k)
        addParagraph(body, NumberedText(k, 3));
    body.paragraphs()->at(3)->cells().insertAt(2, CharCell{reference, 1});
    ParagraphNode* note = TextNode(u" the note");
    note->cells().insertAt(0, CharCell{mark, 1});
    note->noteId = 1;
    area->paragraphs()->append(note);
    document->engineRecord->footnotes.count = 1;

    LayoutFrameText(document.get(), &body);
    ASSERT_EQ(LinkedFootnoteArea(body), area);
    EXPECT_FALSE(note->needsLayout());
    EXPECT_EQ(area->rect.left, body.rect.left);
    EXPECT_GT(area->rect.right - area->rect.left, note->lineAbove) << "the area holds its note";
    for (const ParagraphNode* p = body.firstParagraph(); p; p = p->next)
        EXPECT_LE(area->rect.right, body.rect.right - p->lineBottom) << "a body line reaches into the area";

    // A footer that moves in across the page carries the area along, keeping its width, but never
    // past the body's far edge.
    const int32_t width = area->rect.right - area->rect.left;
    AdjustFootnoteAreas(&page(1), body.rect.left + 300);
    EXPECT_EQ(area->rect.left, body.rect.left + 300);
    EXPECT_EQ(area->rect.right - area->rect.left, width);
    AdjustFootnoteAreas(&page(1), body.rect.left - 500);
    EXPECT_EQ(area->rect.left, body.rect.left);
    EXPECT_EQ(area->rect.right - area->rect.left, width);
}

// A new footnote area starts one line of the footnote style high, not one line of the default text.
TEST_F(PageDriver, ANewFootnoteAreaIsOneLineOfTheFootnoteStyleHigh) {
    FrameNode& body = firstBody();
    StyleRecord style;
    style.styleName = FootnoteStyleName();
    style.charProps.size = 360;
    style.charMask = TextAttrMask::kSize;
    document->styleTable->add(style);
    const Rect rect = FootnoteAreaStartRect(document.get(), body);
    EXPECT_EQ(rect.bottom, body.rect.bottom);
    EXPECT_EQ(rect.bottom - rect.top, 360);
}

// Two columns whose first one references footnote 1 of an area that also holds footnote 2: the
// second column, with no reference, gets no area; footnote 2 waits in an area on the next page.
TEST_F(PageDriver, LaterFootnotesWaitOnTheNextPageNotInTheNextColumn) {
    FrameNode& first = firstBody(2);
    FrameNode& second = *page(1).bodyFrames.next(&first);
    const uint16_t reference = attrOf(CellKind::Note, CellFlag::kFootnoteReference);
    const uint16_t mark = attrOf(CellKind::Note, CellFlag::kFootnoteNumber);
    FrameNode* area =
        CreateFootnoteArea(document.get(), &first, FootnoteAreaStartRect(document.get(), first));
    page(1).marginFrames.insertOrdered(area, kAppendOrderKey);
    area->setPage(&page(1), 0);
    for (int k = 0; k < 4; ++k)
        addParagraph(first, NumberedText(k, 3));
    first.paragraphs()->at(1)->cells().insertAt(2, CharCell{reference, 1});
    ParagraphNode* notes[2];
    for (int32_t n = 1; n <= 2; ++n) {
        notes[n - 1] = TextNode(u" note");
        notes[n - 1]->cells().insertAt(0, CharCell{mark, char16_t(n)});
        notes[n - 1]->noteId = n;
        area->paragraphs()->append(notes[n - 1]);
    }
    document->engineRecord->footnotes.count = 2;

    LayoutFrameText(document.get(), &first);
    EXPECT_EQ(notes[0]->ownerFrame(), area);
    EXPECT_EQ(LinkedFootnoteArea(second), nullptr);
    ASSERT_GE(pageCount(), 2);
    const FrameNode* later = notes[1]->ownerFrame();
    ASSERT_TRUE(later);
    EXPECT_EQ(later->page, &page(2));
    EXPECT_EQ(later, LinkedFootnoteArea(*page(2).bodyFrames.first()));
}

// Renumbering changes the numbers that notes show and leaves every note its id, which its reference,
// its mark and its text share: references numbered from 1 again neither rename the notes before
// them nor lose their own.
TEST_F(PageDriver, RenumberingChangesTheNumbersShownNotTheNotes) {
    FrameNode& body = firstBody();
    const uint16_t reference = attrOf(CellKind::Note, CellFlag::kFootnoteReference);
    const uint16_t mark = attrOf(CellKind::Note, CellFlag::kFootnoteNumber);
    FrameNode* area = CreateFootnoteArea(document.get(), &body, FootnoteAreaStartRect(document.get(), body));
    page(1).marginFrames.insertOrdered(area, kAppendOrderKey);
    area->setPage(&page(1), 0);
    ParagraphNode& earlier = addParagraph(body, u"one two");
    ParagraphNode& later = addParagraph(body, u"three four");
    for (const char16_t id : {u'\1', u'\2'})
        earlier.cells().insertAt(id, CharCell{reference, id});
    for (const char16_t id : {u'\3', u'\4'})
        later.cells().insertAt(id - 2, CharCell{reference, id});
    ParagraphNode* notes[4];
    for (int32_t id = 1; id <= 4; ++id) {
        notes[id - 1] = TextNode(u" note");
        notes[id - 1]->cells().insertAt(0, CharCell{mark, char16_t(id)});
        notes[id - 1]->noteId = id;
        area->paragraphs()->append(notes[id - 1]);
    }
    document->engineRecord->footnotes.count = 4;
    document->engineRecord->footnotes.restart = 1;

    RenumberFootnoteReferences(document.get(), &earlier, &later, 0, 1);
    RenumberFootnoteReferences(document.get(), &later, &later, 0, 1);
    for (int32_t id = 1; id <= 4; ++id) {
        EXPECT_EQ(notes[id - 1]->noteId, id);
        EXPECT_EQ(notes[id - 1]->charAt(0)->unit, id);
        EXPECT_EQ(FindFootnoteParagraph(document.get(), CellFlag::kFootnoteReference, id), notes[id - 1])
            << id;
    }
    EXPECT_EQ(later.charAt(1)->unit, 3) << "the reference keeps its note's id";
    const int32_t shown[] = {1, 2, 1, 2};
    for (int32_t id = 1; id <= 4; ++id)
        EXPECT_EQ(ShownFootnoteNumber(*document, id), shown[id - 1]) << id;
    char16_t text[kNoteNumberCapacity];
    ASSERT_EQ(FormatNoteNumber(*document, 4, text, CellFlag::kFootnoteNumber), 2u);
    EXPECT_EQ(std::u16string_view(text, 2), u"2)");
}

// A footnote is moved on from where it begins. Its continuation in a later column's area, or at the
// top of the next page's area, stays where it is when that column fills up.
TEST_F(PageDriver, AFootnoteIsNotMovedFromItsContinuation) {
    FrameNode& first = firstBody(3);
    const uint16_t mark = attrOf(CellKind::Note, CellFlag::kFootnoteNumber);
    std::vector<ParagraphNode*> parts;
    auto addArea = [&](FrameNode& body) {
        FrameNode* area =
            CreateFootnoteArea(document.get(), &body, FootnoteAreaStartRect(document.get(), body));
        body.page->marginFrames.insertOrdered(area, kAppendOrderKey);
        area->setPage(body.page, 0);
        ParagraphNode* part = TextNode(u" note one");
        if (parts.empty()) part->cells().insertAt(0, CharCell{mark, 1});
        part->noteId = 1;
        area->paragraphs()->append(part);
        parts.push_back(part);
        return area;
    };
    FrameNode& middle = *page(1).bodyFrames.next(&first);
    addArea(first);
    FrameNode* continued = addArea(middle);
    document->engineRecord->footnotes.count = 1;
    FrameNode* nextPage = InsertPage(document.get(), {.at = 1, .before = false, .copySetup = true});
    ASSERT_TRUE(nextPage);
    FrameNode* overleaf = addArea(*nextPage);

    EXPECT_FALSE(MoveFootnoteForward(document.get(), &page(1), &middle, 1));
    EXPECT_EQ(parts[1]->ownerFrame(), continued);
    EXPECT_FALSE(MoveFootnoteForward(document.get(), &page(2), page(2).bodyFrames.last(), 1));
    EXPECT_EQ(parts[2]->ownerFrame(), overleaf);
}

// A paragraph that a Word reader marked to begin a frame starts the next page when the page has no
// column before it; other documents leave it where the text puts it.
TEST_F(PageDriver, AParagraphMarkedToBeginAFrameStartsTheNextPage) {
    for (const bool word : {true, false}) {
        SCOPED_TRACE(word ? "Word document" : "other document");
        replaceDocument(word);
        FrameNode& body = firstBody();
        addParagraph(body, u"before");
        ParagraphNode& marked = addParagraph(body, u"marked");
        marked.flags72 |= ParagraphNode::kPageStartHint;
        addParagraph(body, u"after");
        LayoutFrameText(document.get(), &firstBody());
        EXPECT_EQ(flowText(), u"before\nmarked\nafter\n");
        ASSERT_NE(marked.page(), nullptr);
        EXPECT_EQ(marked.page()->pageNumber, word ? 2 : 1);
        EXPECT_EQ(marked.page()->firstParagraph(), word ? &marked : body.firstParagraph());
        const int32_t pages = pageCount();
        LayoutFrameText(document.get(), &firstBody());
        EXPECT_EQ(pageCount(), pages) << "a second layout moves nothing further";
        EXPECT_EQ(marked.page()->pageNumber, word ? 2 : 1);
    }
}

TEST_F(PageDriver, ACancelAtAnyYieldOfTheLayoutEndsCleanlyAndKeepsTheText) {
    constexpr int kParagraphs = 300;
    int cancelled = 0;
    bool finished = false;
    for (uint32_t n = 1; n < 5000 && !finished; n += 7) {
        document = std::make_unique<WpDocument>();
        document->pendingLayoutPage = 1;
        addText(firstBody(), kParagraphs, 20);
        int code = 0;
        RunAsJob([&] {
            CancelAtYield(n);
            zem_try([&] { LayoutFrameText(document.get(), page(1).bodyFrames.first()); },
                    [&](int c) { code = c; });
            finished = code == 0;
        });
        cancelled += code != 0;
        EXPECT_EQ(flowText(), ExpectedText(kParagraphs, 20)) << "cancelled at yield " << n;
        // What was left is laid out by the next pass.
        LayoutFrameText(document.get(), page(1).bodyFrames.first());
        EXPECT_EQ(flowText(), ExpectedText(kParagraphs, 20));
        ExpectLinesInsideTheirFrames(*document);
    }
    EXPECT_TRUE(finished);
    EXPECT_GT(cancelled, 20);
}

}  // namespace
}  // namespace kx::test
