// The reflow view on a page built in memory: text broken into rows that fit the screen's width
// without losing or splitting a word, pictures scaled down to fit, the rest hidden, and frames
// read top to bottom.
#include "frame/view/reflow_layout.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/engine_state.h"
#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/viewer_document.h"
#include "frame/view/grid_reflow_list.h"
#include "frame/view/page_view.h"
#include "frame/view/text_frame_order.h"
#include "graphics/text/font_test_support.h"
#include "pageobj/draw/display_order_box.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/shape_objects.h"
#include "pageobj/model/shape_property_record.h"
#include "support/qdx_builder.h"

namespace kx {
namespace {

constexpr int kDpi = 144;  // ten twips a pixel at 100 percent
constexpr int kScreenWidth = 480, kScreenHeight = 800;
constexpr int32_t kMargin = 30, kTextWidth = (kScreenWidth - 6) * 10;

class ReflowLayoutTest : public test::FontEngineTest {
  protected:
    void SetUp() override {
        test::FontEngineTest::SetUp();
        ResetFrameContext();
        GetEngineState().openFlags = 0;
        SetScreenSize(kScreenWidth, kScreenHeight);
        page_ = &builder_.AddPage(9600, 12800);
        doc_ = std::make_unique<ViewerDocument>();
        doc_->dpiX = doc_->dpiY = kDpi;
        doc_->zoom = 100;
        doc_->content = &builder_.Document();
        doc_->currentPageObject = page_;
    }
    void TearDown() override {
        doc_.reset();
        test::FontEngineTest::TearDown();
    }
    // The text of each row of a laid-out box.
    static std::vector<std::u16string> Rows(const PageTextBox& box) {
        std::vector<std::u16string> rows;
        const auto& chars = box.runs[0]->chars;
        size_t start = 0;
        for (const ReflowRow& row : box.reflowRows) {
            EXPECT_EQ(row.endRun, 0);
            const size_t end = static_cast<size_t>(row.endChar);
            rows.emplace_back(chars.begin() + long(start), chars.begin() + long(end));
            start = end;
        }
        return rows;
    }

    // A paragraph's opening mark as a deck's list group writes it; without a format when
    // `alignment` is negative.
    void OpenParagraph(int alignment) {
        auto mark = std::make_unique<PageRegionObject>();
        mark->regionKind = uint32_t(RegionKind::OpenList);
        if (alignment >= 0) {
            mark->detail = std::make_unique<RegionListDetail>();
            mark->detail->words[0] = 300;                  // left indent
            mark->detail->words[2] = 0;                    // right indent
            mark->detail->bulletKind = int8_t(alignment);  // alignment
            mark->detail->indent[0] = 100;                 // line spacing, percent
            mark->detail->flag = 1;
            mark->hasDetail = 1;
        }
        page_->Append(std::move(mark));
    }
    void CloseParagraph() {
        auto mark = std::make_unique<PageRegionObject>();
        mark->regionKind = uint32_t(RegionKind::CloseList);
        page_->Append(std::move(mark));
    }
    // The row boxes of the page, in order, and the text each holds.
    std::vector<const PageTextBox*> RowBoxes() const {
        std::vector<const PageTextBox*> rows;
        for (const PageObjectPtr& object : page_->objects)
            if (auto* box = ObjectAs<PageTextBox>(object.get()); box && box->linkKind == ReflowLink::Row)
                rows.push_back(box);
        return rows;
    }
    static std::u16string TextOf(const PageTextBox& box) {
        std::u16string text;
        for (const auto& run : box.runs)
            text.append(run->chars.begin(), run->chars.end());
        return text;
    }
    static std::u16string Words(int count) {
        std::u16string text;
        for (int i = 0; i < count; ++i)
            text += u"para" + std::u16string(1, char16_t(u'a' + i % 26)) + u" ";
        return text;
    }

    test::QdxBuilder builder_;
    PageObjectPage* page_ = nullptr;
    std::unique_ptr<ViewerDocument> doc_;
};

TEST_F(ReflowLayoutTest, TextFitsTheScreenWidthAndKeepsEveryWordWhole) {
    std::u16string text;
    for (int i = 0; i < 60; ++i)
        text += u"word" + std::u16string(1, char16_t(u'a' + i % 26)) + u" ";
    text += u"end";
    PageTextBox& wide = builder_.AddText(*page_, {200, 900, 9000, 300}, text);
    PageTextBox& narrow = builder_.AddText(*page_, {200, 1500, 2000, 300}, u"Short line");
    ReflowPage(*doc_, *page_);

    ASSERT_GT(wide.reflowRows.size(), 2u);
    const std::vector<std::u16string> rows = Rows(wide);
    std::u16string joined;
    for (size_t i = 0; i < rows.size(); ++i) {
        joined += rows[i];
        // Every row but the last ends after a space: no word is split.
        if (i + 1 < rows.size()) {
            EXPECT_EQ(rows[i].back(), u' ') << i;
        }
    }
    EXPECT_EQ(joined, text) << "the rows hold every character once, in order";
    for (const ReflowRow& row : wide.reflowRows) {
        EXPECT_EQ(row.startX, kMargin);
        EXPECT_LE(row.endX - row.startX, kTextWidth);
        EXPECT_GT(row.endX, row.startX);
    }
    ASSERT_NE(wide.ReflowRect(), nullptr);
    EXPECT_EQ(wide.ReflowRect()->width, kTextWidth);

    // A box that fits gets one row a third taller than its font, below the first box.
    ASSERT_EQ(narrow.reflowRows.size(), 1u);
    EXPECT_EQ(narrow.reflowRows[0].height, 240 + 240 / 3);
    EXPECT_GT(narrow.ReflowRect()->top - narrow.ReflowRect()->height, wide.ReflowRect()->top);
    EXPECT_LE(page_->reflowRect->width, kScreenWidth * 10) << "nothing reaches past the screen";
}

// The rows are made over the composed letters that the text drawing draws.
TEST_F(ReflowLayoutTest, CombiningMarksAreComposedBeforeTheRows) {
    std::u16string text, composed;
    for (int i = 0; i < 80; ++i)
        text += u"ca\u0301 ", composed += u"c\u00E1 ";
    PageTextBox& box = builder_.AddText(*page_, {200, 900, 9000, 300}, text);
    ReflowPage(*doc_, *page_);
    ASSERT_GT(box.reflowRows.size(), 1u);
    std::u16string joined;
    for (const std::u16string& row : Rows(box))
        joined += row;
    EXPECT_EQ(joined, composed);
}

// A PDF holds right-to-left text in display order: its paragraphs keep to the right, their
// last row too. Elsewhere every row starts at the margin.
TEST_F(ReflowLayoutTest, RightToLeftPdfTextEndsAtTheRightOfTheColumn) {
    std::u16string hebrew;
    for (int i = 0; i < 40; ++i)
        hebrew += u"\u05E9\u05DC\u05D5\u05DD ";
    const struct {
        SourceKind kind;
        std::u16string text;
        bool keepsRight;
    } cases[] = {
        {SourceKind::Pdf, u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true},
        {SourceKind::Pdf, hebrew, true},
        {SourceKind::Pdf, u"left to right", false},
        {SourceKind::Pptx, u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        page_->DestroyContents();
        builder_.Document().info.sourceKind = uint8_t(c.kind);
        PageTextBox& box = builder_.AddText(*page_, {200, 900, 9000, 300}, c.text);
        ReflowPage(*doc_, *page_);
        ASSERT_FALSE(box.reflowRows.empty());
        for (size_t i = 0; i + 1 < box.reflowRows.size(); ++i)
            EXPECT_EQ(box.reflowRows[i].startX, kMargin) << i;
        const ReflowRow& last = box.reflowRows.back();
        EXPECT_GT(last.endX, last.startX);
        if (c.keepsRight) {
            EXPECT_EQ(last.endX, kTextWidth);
            EXPECT_GT(last.startX, kMargin);
        } else {
            EXPECT_EQ(last.startX, kMargin);
        }
        EXPECT_EQ(box.ReflowRect()->left, kMargin);
    }
}

// A box that reads right to left is broken into rows over its display order, the order the text
// drawing draws it in: its rows end at the display copy's characters. A paragraph's rows follow
// each other in reading order, each drawn right to left.
TEST_F(ReflowLayoutTest, RightToLeftTextIsMeasuredInDisplayOrder) {
    // A right-to-left mark that the display order drops, and a lam-alef that it joins.
    const std::u16string text = u"\u200F\u0643\u0644\u0627\u0645 \u0639\u0631\u0628\u064A";
    const auto rightToLeftBox = [&](int32_t top) -> PageTextBox& {
        PageTextBox& box = builder_.AddText(*page_, {200, top, 9000, 300}, text);
        box.rightToLeft = 1;
        return box;
    };
    PageTextBox& box = rightToLeftBox(900);
    DisplayOrderBox display(box);
    ASSERT_TRUE(ReorderForDisplay(box, display));
    std::u16string shown = TextOf(display.box);
    ASSERT_NE(shown.size(), text.size()) << "the fixture must change length in display order";
    ReflowPage(*doc_, *page_);
    ASSERT_EQ(box.reflowRows.size(), 1u);
    EXPECT_EQ(size_t(box.reflowRows[0].endRun), display.box.runs.size() - 1);
    EXPECT_EQ(size_t(box.reflowRows[0].endChar), display.box.runs.back()->chars.size());

    page_->DestroyContents();
    OpenParagraph(0);
    std::u16string paragraph;
    for (int i = 0; i < 12; ++i)
        paragraph += text + u" ";
    builder_.AddText(*page_, {200, 900, 9000, 300}, paragraph).rightToLeft = 1;
    CloseParagraph();
    ReflowPage(*doc_, *page_);
    std::u16string rows;
    ASSERT_GT(RowBoxes().size(), 1u);
    for (const PageTextBox* row : RowBoxes()) {
        rows += TextOf(*row);
        EXPECT_TRUE(row->rightToLeft);
    }
    EXPECT_EQ(rows, paragraph);
}

TEST_F(ReflowLayoutTest, InContinuousLayoutThePageEntryTakesTheReflowedSize) {
    // A column of text far taller than the screen.
    builder_.AddText(*page_, {200, 900, 9000, 300}, Words(600));
    doc_->viewFlags |= static_cast<uint16_t>(ViewFlag::Reflow);
    doc_->currentPage = 1;
    doc_->layout = ViewLayout();
    PageView view(*doc_);
    view.SetViewToRotatedScreen();
    view.SetLayoutMode(1, LayoutMode::Continuous);
    view.FindViewEntryForPage(1)->rect = {0, 0, 599, 99};
    view.InsertSorted(std::make_unique<PageViewEntry>(2, 100, Rect{0, 110, 599, 209}));
    ReflowPage(*doc_, *page_, 1);

    ASSERT_TRUE(page_->reflowRect);
    const int32_t height = (TwipsToPixels(page_->reflowRect->height, 100, kDpi) + 1) & ~1;
    ASSERT_GT(height, kScreenHeight);
    EXPECT_EQ(view.FindViewEntryForPage(1)->rect, (Rect{0, 0, kScreenWidth - 1, height - 1}));
    // The next page moves down with the grown page's bottom and keeps its gap.
    EXPECT_EQ(view.FindViewEntryForPage(2)->rect.top, height + 10);
}

TEST_F(ReflowLayoutTest, PicturesShrinkToTheScreenAndOtherDrawingsHide) {
    const uint8_t bytes[] = {1, 2, 3};
    PagePicture& picture = builder_.AddPicture(*page_, {500, 500, kScreenWidth * 20, 4000}, bytes);
    PagePrimitive& line = builder_.AddPrimitive(*page_, {0, 0, 100, 100}, PrimitiveType::Rectangle, 0, 0);
    PageShape& shape = builder_.AddShape(*page_, {0, 0, 100, 100}, 1, 0);
    ReflowPage(*doc_, *page_);
    ASSERT_NE(picture.ReflowRect(), nullptr);
    const ObjectBounds placed = *picture.ReflowRect();
    EXPECT_EQ(placed.left, kMargin);
    EXPECT_EQ(placed.width, kScreenWidth * 10 - 2 * kMargin);
    EXPECT_EQ(placed.height, 4000 * placed.width / (kScreenWidth * 20)) << "scaled with its width";
    for (const PageObject* hidden : {static_cast<PageObject*>(&line), static_cast<PageObject*>(&shape)}) {
        ASSERT_NE(hidden->ReflowRect(), nullptr);
        EXPECT_EQ(hidden->ReflowRect()->width, 0);
        EXPECT_EQ(hidden->ReflowRect()->height, 0);
    }
    // Laying the page out again gives the same placement.
    ReflowPage(*doc_, *page_);
    EXPECT_EQ(picture.ReflowRect()->width, placed.width);
    EXPECT_EQ(page_->objects.size(), 3u);
}

// A shape stands in the column like a picture when it frames one or carries both figure marks
// set; any other is hidden.
TEST_F(ReflowLayoutTest, ShapesShowAsFiguresOnlyWhenTheyFrameAPictureOrCarryBothMarks) {
    struct Case {
        uint16_t type;
        int dash, compound;  // -1: no such record
        bool shown;
    } cases[] = {
        {75, -1, -1, true}, {1, 1, 1, true}, {1, 1, -1, false}, {1, 1, 0, false}, {1, -1, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.dash << " " << c.compound);
        page_->DestroyContents();
        PageShape& shape = builder_.AddShape(*page_, {500, 500, 2000, 1000}, c.type, 0);
        if (c.dash >= 0)
            shape.AddProperty(uint16_t(ShapePropertyKind::LineDash))
                ->As<ShapePropertyKind::LineDash>()
                .value = uint8_t(c.dash);
        if (c.compound >= 0)
            shape.AddProperty(uint16_t(ShapePropertyKind::LineCompound))
                ->As<ShapePropertyKind::LineCompound>()
                .value = uint8_t(c.compound);
        ReflowPage(*doc_, *page_);
        ASSERT_NE(shape.ReflowRect(), nullptr);
        EXPECT_EQ(shape.ReflowRect()->width, c.shown ? 2000 : 0);
        EXPECT_EQ(shape.ReflowRect()->left, c.shown ? kMargin : 0);
    }
}

// The objects of a paragraph stand in its lines: a line keeps its length and direction, the
// paragraph's height covers its drawings, and a shape that leads a line goes with the text after
// it.
TEST_F(ReflowLayoutTest, AParagraphsObjectsStandInItsLines) {
    OpenParagraph(0);
    builder_.AddText(*page_, {200, 900, 2000, 300}, u"short");
    PagePrimitive& line = builder_.AddPrimitive(*page_, {1000, 2000, 3000, 2500}, PrimitiveType::Line, 0, 0);
    PagePrimitive& tall = builder_.AddPrimitive(*page_, {0, 0, 1000, 20000}, PrimitiveType::Rectangle, 0, 0);
    PageShape& lead = builder_.AddShape(*page_, {0, 0, 100, 100}, 210, 0);
    // One word wider than the screen: it cannot start on the line of "short".
    builder_.AddText(*page_, {200, 1200, 9000, 300}, std::u16string(200, u'x'));
    CloseParagraph();
    ReflowPage(*doc_, *page_);

    ASSERT_NE(line.ReflowRect(), nullptr);
    const ObjectBounds l = *line.ReflowRect();
    EXPECT_EQ(l.width - l.left, 2000);
    EXPECT_EQ(l.height - l.top, 500);
    ASSERT_NE(tall.ReflowRect(), nullptr);
    ASSERT_TRUE(page_->reflowRect);
    EXPECT_GE(page_->reflowRect->height, tall.ReflowRect()->top + 20000) << "the page holds the drawing";
    ASSERT_NE(lead.ReflowRect(), nullptr);
    EXPECT_EQ(lead.ReflowRect()->left, kMargin + 300) << "at the start of the line the text after it begins";
    EXPECT_GT(lead.ReflowRect()->top, line.ReflowRect()->top) << "below the first line";
}

// A text box of a kept region keeps its place; its row is as tall as its font and its line gap.
TEST_F(ReflowLayoutTest, AKeptTextBoxRowHoldsItsLineGap) {
    auto open = std::make_unique<PageRegionObject>();
    open->regionKind = uint32_t(RegionKind::OpenGroup);
    page_->Append(std::move(open));
    PageTextBox& box = builder_.AddText(*page_, {200, 900, 2000, 300}, u"Kept", u"Arial", 240);
    box.SetLineGap(90);
    auto close = std::make_unique<PageRegionObject>();
    close->regionKind = uint32_t(RegionKind::CloseGroup);
    page_->Append(std::move(close));
    ReflowPage(*doc_, *page_);
    ASSERT_EQ(box.reflowRows.size(), 1u);
    EXPECT_EQ(box.reflowRows[0].height, 240 + 90);
    ASSERT_NE(box.ReflowRect(), nullptr);
    EXPECT_EQ(box.ReflowRect()->height, 240 + 90);
}

TEST_F(ReflowLayoutTest, AParagraphIsLaidOutAsOneInTheScreenWidth) {
    struct Case {
        int alignment;
        int32_t left;  // the indent of every line, twips
    } cases[] = {{-1, 144}, {0, 300}, {1, 300}, {2, 300}, {3, 300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        page_->DestroyContents();
        // Three boxes of one paragraph, each shorter than the screen.
        OpenParagraph(c.alignment);
        const std::u16string parts[] = {Words(12), Words(9), Words(14)};
        int32_t top = 600;
        for (const std::u16string& part : parts)
            builder_.AddText(*page_, {200, top += 300, 8000, 300}, part);
        CloseParagraph();
        ReflowPage(*doc_, *page_);
        const size_t objects = page_->objects.size();

        const std::vector<const PageTextBox*> rows = RowBoxes();
        ASSERT_GT(rows.size(), 3u) << "the paragraph wraps at the screen, not at its boxes";
        std::u16string joined;
        const int32_t width = kTextWidth - c.left;
        for (size_t i = 0; i < rows.size(); ++i) {
            joined += TextOf(*rows[i]);
            const ReflowRow& row = rows[i]->reflowRows.at(0);
            EXPECT_GE(row.startX, kMargin + c.left) << i;
            EXPECT_LE(row.endX, kMargin + c.left + width) << i;
            if (c.alignment == 3 && i + 1 < rows.size()) {
                EXPECT_EQ(row.endX, kMargin + c.left + width) << "justified rows end at the width: " << i;
            }
            if (c.alignment <= 0) {
                EXPECT_EQ(row.startX, kMargin + c.left) << i;
            }
            if (i > 0) {
                EXPECT_GT(rows[i]->ReflowRect()->top, rows[i - 1]->ReflowRect()->top) << "rows go down";
            }
        }
        EXPECT_EQ(joined, parts[0] + parts[1] + parts[2]) << "every character once, in order";
        if (c.alignment == 1) {
            EXPECT_GT(rows[0]->reflowRows[0].startX, kMargin + c.left)
                << "right-aligned rows start further in";
        }
        // Laying the page out again replaces the reflow's own boxes.
        ReflowPage(*doc_, *page_);
        EXPECT_EQ(page_->objects.size(), objects);
        PrepareReflowObjects(*page_);
        EXPECT_EQ(page_->objects.size(), 5u);
    }
}

TEST_F(ReflowLayoutTest, AGridPageBecomesRowsOfText) {
    auto grid = std::make_unique<PageGridInfo>();
    const char16_t* cells[][2] = {{u"alpha", u"beta"}, {nullptr, nullptr}, {u"gamma", nullptr}};
    for (const auto& row : cells) {
        auto list = std::make_unique<GridCellList>();
        for (const char16_t* text : row) {
            auto cell = std::make_unique<GridCell>();
            if (text) cell->text = WString::FromUnits(text, std::char_traits<char16_t>::length(text));
            list->cells.push_back(std::move(cell));
        }
        grid->cellLists.push_back(std::move(list));
    }
    grid->cellListCount = 3;
    page_->Append(std::move(grid));
    builder_.AddText(*page_, {0, 2000, 3000, 300}, u"Title");
    builder_.AddText(*page_, {0, 2400, 3000, 300}, u"joins the short box before");
    builder_.AddText(*page_, {0, 2800, 3000, 300}, u"and this one stands alone");
    builder_.AddPrimitive(*page_, {0, 0, 100, 100}, PrimitiveType::Rectangle, 0, 0);
    // A picture frame below every row of text stays too, after the rows.
    PageShape& below = builder_.AddShape(*page_, {0, 1000000, 2000, 2000}, 75, 0);
    BuildGridReflowList(*doc_, *page_);

    std::vector<std::u16string> texts;
    for (const PageObjectPtr& object : page_->objects)
        if (auto* box = ObjectAs<PageTextBox>(object.get())) texts.push_back(TextOf(*box));
    EXPECT_EQ(texts,
              (std::vector<std::u16string>{u"alpha beta ", u"gamma ", u"Title joins the short box before",
                                           u"and this one stands alone"}))
        << "a row a box; a box after a short one joins it";
    ASSERT_EQ(page_->objects.size(), 6u) << "the grid and the frame stay, the drawing goes";
    EXPECT_EQ(page_->objects.back().get(), &below);
}

TEST(TextFrameOrder, FramesTakeTheirReadingOrderInTheirOwnPlaces) {
    test::QdxBuilder builder(SourceKind::GridDocument);
    PageObjectPage& page = builder.AddPage(9600, 12800);
    const int32_t tops[] = {300, 100, 200};
    for (int32_t top : tops) {
        builder.AddShape(page, {0, top, 100, 100}, 211, 0);
        builder.AddPrimitive(page, {0, top, 1, 1}, PrimitiveType::Line, 0, 0);
    }
    const auto order = [&] {
        std::vector<int32_t> seen;
        for (const PageObjectPtr& object : page.objects)
            seen.push_back(object->bounds.top);
        return seen;
    };
    SortTextFramesByPosition(page, static_cast<uint8_t>(SourceKind::Pptx));
    EXPECT_EQ(order(), (std::vector<int32_t>{300, 300, 100, 100, 200, 200}))
        << "other layouts keep their order";
    SortTextFramesByPosition(page, static_cast<uint8_t>(SourceKind::GridDocument));
    EXPECT_EQ(order(), (std::vector<int32_t>{100, 300, 200, 100, 300, 200}));
}

}  // namespace
}  // namespace kx
