// A .doc section's pages: their size, paper and columns, the header and footer a page shows, and the
// page border lines.
#include "doc/builder/section_pages.h"

#include <gtest/gtest.h>

#include "wordproc/model/document_fixture.h"
#include "wordproc/model/frame_node.h"

namespace kx {
namespace {

using test::DocumentFixture;

// Letter paper in twips, 8.5 by 11 inches at 1440 an inch. The side margins leave text from 1800
// to 10440, 8640 wide; the other fields keep the defaults of Sep.
Sep LetterSep() {
    Sep sep;
    sep.xaPage = 12240;
    sep.yaPage = 15840;
    sep.dxaLeft = sep.dxaRight = 1800;
    return sep;
}

class SectionPagesTest : public DocumentFixture {
  protected:
    // The page body columns a section gives a new page.
    Vector<Rect> ColumnsOf(const Sep& sep) {
        auto owned = std::make_unique<WpPage>(doc.pages.get());
        // The page list takes ownership below, so the raw pointer has to be taken before the move.
        WpPage* page = owned.get();
        doc.pages->append(std::move(owned));
        // createColumnFrames is given only the document, so the size and setup must be on the page
        // before it runs.
        page->pageSize = DocPageSize(sep);
        page->pageSetup.setFromSection(DocSectionSetup(sep));
        page->createColumnFrames(doc);
        Vector<Rect> rects;
        for (FrameNode* f = page->bodyFrames.first(); f; f = page->bodyFrames.next(f))
            rects.push_back(f->rect);
        return rects;
    }
};

TEST_F(SectionPagesTest, EvenlySpacedColumnsShareTheTextWidth) {
    Sep sep = LetterSep();
    // ccolM1 is the column count less one, so this asks for two columns of (8640 - 720) / 2 = 3960
    // each.
    sep.ccolM1 = 1;
    sep.dxaColumns = 720;
    const Vector<Rect> columns = ColumnsOf(sep);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(columns[0].left, 1800);
    EXPECT_EQ(columns[0].right - columns[0].left, 3960);
    EXPECT_EQ(columns[1].left, columns[0].right + 720);
    EXPECT_EQ(columns[1].right - columns[1].left, 3960);
}

TEST_F(SectionPagesTest, AColumnCountBeyondTheModelsIsHeld) {
    // ccolM1 is a u16: a hostile count would overrun the model's column arrays.
    Sep sep = LetterSep();
    // 65535 + 1 is 65536 columns, which would be 0 in 16 bits. Both the count and the frames made
    // from it must stop at kMaxColumns.
    sep.ccolM1 = 0xFFFF;
    sep.dxaColumns = 10;
    EXPECT_EQ(DocColumnCount(sep), kMaxColumns);
    EXPECT_EQ(ColumnsOf(sep).size(), size_t(kMaxColumns));
}

TEST(SectionPages, PaperSizeAndOrientation) {
    // Requests 2 and 400 share the code 11, and a request of 0 gives the same paper as 9.
    const struct {
        uint16_t request;
        uint8_t paper;
    } papers[] = {{0, 4}, {1, 1}, {5, 6}, {8, 5}, {9, 4}, {11, 8}, {12, 3}, {13, 2}, {2, 11}, {400, 11}};
    for (const auto& [request, paper] : papers)
        EXPECT_EQ(DocPaperCode(request), paper) << request;

    Sep sep = LetterSep();
    EXPECT_EQ(DocPageSize(sep).landscape, 0);
    sep.dmOrientPage = 2;
    EXPECT_EQ(DocPageSize(sep).landscape, 1);
    // Either sign makes a page landscape: dmOrientPage 2 on an upright sheet or, as here, a width
    // of 15840 over a height of 12240 although dmOrientPage is 1.
    sep.dmOrientPage = 1;
    std::swap(sep.xaPage, sep.yaPage);
    EXPECT_EQ(DocPageSize(sep).landscape, 1);
    sep.xaPage = 0;
    EXPECT_EQ(DocPageSize(sep).width, 1);
}

TEST(SectionPages, SectionStartsByBreakKind) {
    // A break kind outside 0 to 4, here 9, starts a new page just as 2 does.
    const struct {
        uint8_t bkc;
        uint8_t start;
    } kinds[] = {{0, SectionSetup::Continuous}, {1, SectionSetup::NewColumn}, {2, SectionSetup::NewPage},
                 {3, SectionSetup::EvenPage},   {4, SectionSetup::OddPage},   {9, SectionSetup::NewPage}};
    for (const auto& [bkc, start] : kinds) {
        Sep sep;
        sep.bkc = bkc;
        EXPECT_EQ(DocSectionSetup(sep).start, start) << int(bkc);
    }
}

TEST(SectionPages, HeaderAndFooterFrames) {
    Sep sep = LetterSep();
    sep.dyaTop = -1440;  // negative: text may run into the header
    sep.dyaHdrTop = 720;
    // The header frame ends at the top margin with its sign dropped, 1440.
    EXPECT_EQ(DocHeaderRect(sep), (Rect{1800, 720, 10440, 1440}));
    // A footer distance above the bottom margin: the footer's own height lies above the margin.
    sep.dyaBottom = 500;
    sep.dyaHdrBottom = 800;
    // The margin begins at 15840 - 500 = 15340, while 15840 - 800 = 15040 would put the frame's
    // bottom above its top. The frame is instead 800 high and ends at the margin.
    EXPECT_EQ(DocFooterRect(sep), (Rect{1800, 15340 - 800, 10440, 15340}));
    sep.dyaBottom = 1440;
    EXPECT_EQ(DocFooterRect(sep), (Rect{1800, 14400, 10440, 15040}));
}

// Six stories a section, each `length` long where the mask has its bit.
HeaderStories StoriesOf(std::initializer_list<std::pair<uint8_t, uint32_t>> sections) {
    // A story ends where the next begins, so a group holds one position more than it has stories,
    // and an empty story repeats its position. Positions run on across sections: for {0x3F, 5} and
    // {0x3D, 7} the second group is 30, 37, 37, 44, 51, 58, 65.
    HeaderStories stories;
    uint32_t cp = 0;
    for (const auto& [mask, length] : sections) {
        HeaderStoryGroup group;
        for (size_t i = 0; i < kHeaderStoriesPerSection; ++i) {
            group.cps[i] = cp;
            if (mask & (1 << i)) cp += length;
        }
        group.cps[kHeaderStoriesPerSection] = cp;
        stories.sections.push_back(group);
    }
    return stories;
}

TEST(SectionPages, APageShowsTheStoriesOfItsKind) {
    constexpr uint8_t kAll = 0x3F;
    const HeaderStories stories = StoriesOf({{kAll, 5}, {0x3F & ~0x02, 7}});
    Sep title;
    title.fTitlePage = true;
    // -1 matches no kind, so a missing story fails the comparison instead of an empty optional
    // being read.
    auto kindOf = [](const std::optional<HeaderStoryRef>& ref) { return ref ? int(ref->kind) : -1; };
    // Page 2 gets the even stories only with facing pages on; otherwise it shows the odd ones.
    const struct {
        const char* what;
        size_t section;
        int32_t page;
        bool facing;
        bool titlePage;
        HeaderStoryKind header, footer;
    } cases[] = {
        {"title page", 0, 1, false, true, HeaderStoryKind::FirstHeader, HeaderStoryKind::FirstFooter},
        {"after the title page", 0, 2, false, true, HeaderStoryKind::OddHeader, HeaderStoryKind::OddFooter},
        {"even facing page", 0, 2, true, false, HeaderStoryKind::EvenHeader, HeaderStoryKind::EvenFooter},
        {"odd facing page", 0, 3, true, false, HeaderStoryKind::OddHeader, HeaderStoryKind::OddFooter},
    };
    for (const auto& c : cases) {
        const PageHeaderStories chosen = ChooseHeaderStories(
            stories, c.titlePage ? title : Sep(),
            {.section = c.section, .pageNumber = c.page, .facingPages = c.facing, .storyLength = 1000});
        EXPECT_EQ(kindOf(chosen.header), int(c.header)) << c.what;
        EXPECT_EQ(kindOf(chosen.footer), int(c.footer)) << c.what;
    }

    // The second section leaves its odd header empty: the first section's shows.
    const PageHeaderStories second =
        ChooseHeaderStories(stories, Sep(), {.section = 1, .pageNumber = 1, .storyLength = 1000});
    ASSERT_TRUE(second.header);
    EXPECT_EQ(second.header->cp, stories.sections[0].cps[1]);
    EXPECT_EQ(second.header->length, 5u);
    ASSERT_TRUE(second.footer);
    EXPECT_EQ(second.footer->length, 7u);
}

TEST(SectionPages, HeaderStoriesOutsideTheHeaderTextAreEmpty) {
    HeaderStories stories = StoriesOf({{0x3F, 50}});
    // A story reaching past ccpHdd is cut at it; one that runs backwards is empty.
    const PageHeaderStories cut = ChooseHeaderStories(stories, Sep(), {.pageNumber = 1, .storyLength = 70});
    // The odd header spans 50 to 100 and is cut at 70, leaving 20; the odd footer starts at 150,
    // so none is shown.
    ASSERT_TRUE(cut.header);
    EXPECT_EQ(cut.header->length, 20u);
    EXPECT_FALSE(cut.footer);
    // The odd header now runs from 50 back to 0, and there is no earlier section to take one from.
    stories.sections[0].cps[2] = 0;
    EXPECT_FALSE(ChooseHeaderStories(stories, Sep(), {.pageNumber = 1, .storyLength = 1000}).header);
}

TEST(SectionPages, PageBordersLieInsideThePageEdges) {
    Sep sep = LetterSep();
    for (Border* b : {&sep.brcTop, &sep.brcLeft, &sep.brcBottom, &sep.brcRight}) {
        b->type = 1;
        b->width = 8;  // one point
    }
    sep.brcRight.type = 0;
    const Vector<PageBorderLine> lines = DocPageBorderLines(sep);
    ASSERT_EQ(lines.size(), 3u);
    // Eight eighths of a point are 20 twips, laid inward from the outer edge: the bottom line
    // fills 15420 to 15440. The left line runs from 500 to 15440, the outer edges of the other
    // two, so the corners meet.
    EXPECT_EQ(lines[0].rect, (Rect{400, 500, 12240 - 400, 500 + 20}));
    EXPECT_EQ(lines[1].rect, (Rect{400, 500, 420, 15840 - 400}));
    EXPECT_EQ(lines[2].rect, (Rect{400, 15840 - 400 - 20, 12240 - 400, 15840 - 400}));
}

}  // namespace
}  // namespace kx
