// Documents with tables built in code for the table pass's tests: pages with one body frame each,
// tables anchored in body paragraphs, cells whose lines are kLine twips tall, and a text layout that
// stacks lines (a line that anchors a table is as tall as the table).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/tables/table_cutting.h"
#include "wordproc/tables/table_layout_queue.h"
#include "wordproc/tables/table_pieces.h"
#include "wordproc/tables/table_text_layout.h"

namespace kx::test {

inline constexpr int32_t kLine = 240;
inline constexpr int32_t kPageWidth = 12000;
inline constexpr int32_t kBodyTop = 1000;
inline constexpr int32_t kBodyHeight = 15000;
inline constexpr int32_t kPageEnd = kBodyTop + kBodyHeight;

// Lines of kLine twips, no spacing and no alignment; a line anchoring a positioned table takes the
// table's height.
class StackingLayout : public TableTextLayout {
  public:
    void layoutFrameText(WpDocument* document, FrameNode& frame) override { layoutContent(document, frame); }
    void layoutContent(WpDocument* document, FrameNode& frame) override {
        ParagraphList* list = frame.paragraphs();
        if (!list) return;
        int32_t y = frame.textRect.top;
        for (ParagraphNode* p = list->first(); p; p = list->next(p)) {
            int32_t h = kLine;
            for (int32_t i = 0; i < p->charCount(); ++i) {
                const CharCell& c = *p->charAt(i);
                FrameNode* anchored = c.isAnchor() ? c.frameById(document) : nullptr;
                if (!anchored || !anchored->isTable() || !anchored->positionFlags()) continue;
                h = std::max(h, anchored->extentY(false, false));
                // The table stands on its line.
                const int32_t dy = frame.rect.top + y - anchored->rect.top;
                TableFrame::moveBy(document, *anchored, 0, dy);
                anchored->rect.top += dy;
                anchored->rect.bottom += dy;
            }
            p->lineAbove = h;
            p->lineBelow = 0;
            y += h;
            p->lineBottom = y;
            p->setFlag(ParaFlagNumber::NeedsLayout, 0);
        }
        ++passes;
    }
    int32_t contentHeight(WpDocument*, const FrameNode& frame) override {
        const ParagraphNode* last = frame.lastParagraph();
        return last && !last->isParked() ? std::max(last->lineBottom - frame.textRect.top, 0) : 0;
    }
    int32_t paragraphSpacing(WpDocument*, const ParagraphNode&) override { return 0; }
    int32_t lineBottom(WpDocument*, const FrameNode&, const ParagraphNode& p) override {
        return p.lineBottom;
    }
    void applyVerticalAlign(WpDocument*, FrameNode&, bool) override {}
    void clearVerticalAlign(WpDocument*, FrameNode&, bool) override {}
    bool moveFootnotes(WpDocument*, WpPage*, FrameNode*, int32_t) override { return false; }

    int passes = 0;
};

class TableFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        document = std::make_unique<WpDocument>();
        InstallTableTextLayout(&layout);
    }
    void TearDown() override {
        InstallTableTextLayout(nullptr);
        document.reset();
    }

    WpDocument& doc() { return *document; }
    WpPage& page(int32_t n = 1) { return *doc().pages->at1(n); }

    // Pages up to n, each with one body frame of kBodyHeight.
    void MakePages(int32_t n) {
        while (doc().pages->count() < n)
            doc().pages->append(std::make_unique<WpPage>());
        for (int32_t i = 1; i <= n; ++i) {
            WpPage& page = *doc().pages->at1(i);
            if (!page.bodyFrames.empty()) continue;
            auto body = std::make_unique<FrameNode>(FrameKind::Body);
            body->setId(doc().newFrameId());
            body->setContent(FrameNode::createContent(body.get(), FrameKind::Body));
            body->rect = {0, kBodyTop, kPageWidth, kBodyTop + kBodyHeight};
            body->page = &page;
            page.bodyFrames.insertOrdered(body.release(), kAppendOrderKey);
        }
    }
    FrameNode& Body(int32_t page) { return *doc().pages->at1(page)->bodyFrames.first(); }

    // A line of the given units appended to a text frame.
    static ParagraphNode& AddLine(FrameNode& frame, std::u16string_view text, bool endsParagraph = true) {
        auto* p = new ParagraphNode;
        for (char16_t unit : text)
            p->cells().append({0, unit});
        if (endsParagraph) p->cells().append({0, kParagraphMarkUnit});
        p->flags40 = ParagraphNode::kStartsParagraph | (endsParagraph ? ParagraphNode::kEndsParagraph : 0);
        frame.paragraphs()->append(p);
        return *p;
    }

    // A table of rows x columns cells at (left, top): cell (r, c) holds lines[r] lines reading "r.c"
    // and its minHeight is minHeights[r] (rowHeight when none given).
    FrameNode* MakeTable(WpPage& page, int rows, int columns, int32_t top, int32_t rowHeight,
                         const std::vector<int>& lines = {}, const std::vector<int32_t>& minHeights = {}) {
        constexpr int32_t kCellWidth = 2000;
        auto frame = std::make_unique<FrameNode>(FrameKind::Table);
        frame->setId(doc().newFrameId());
        frame->setContent(FrameNode::createContent(frame.get(), FrameKind::Table));
        frame->page = &page;
        TableContent& table = *frame->table();
        table.tableKey = TableLayoutQueue::of(doc()).newKey();
        int32_t y = top;
        for (int r = 0; r < rows; ++r) {
            auto* row = new TableRow(&table, columns);
            table.appendRow(row);
            int c = 0;
            const int32_t minHeight = r < int(minHeights.size()) ? minHeights[r] : rowHeight;
            for (TableCell* cell = row->firstCell; cell; cell = cell->next, ++c) {
                const Rect rect{c * kCellWidth, y, (c + 1) * kCellWidth, y + rowHeight};
                cell->createContentFrame(document.get(), &page, &rect, nullptr);
                FrameNode& cellFrame = *cell->frame();
                cellFrame.rect = rect;
                cellFrame.paragraphs()->clear();
                const int n = r < int(lines.size()) ? lines[r] : 1;
                for (int k = 0; k < n; ++k)
                    AddLine(cellFrame, Label(r, c, k));
                layout.layoutContent(document.get(), cellFrame);
                cell->minHeight = minHeight;
            }
            y += rowHeight;
        }
        frame->rect = {0, top, columns * kCellWidth, y};
        FrameNode* made = frame.get();
        doc().floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
        made->flags1 = static_cast<uint8_t>((made->flags1 & ~3) | 1);  // positioned in the text
        return made;
    }

    // Anchors the table at the start of the line.
    static void AnchorAt(FrameNode& table, ParagraphNode& line, int32_t index = 0) {
        ASSERT_TRUE(table.attachToAnchor(&line, index));
    }

    static std::u16string Label(int r, int c, int k) {
        std::string s = std::to_string(r) + "." + std::to_string(c) + "." + std::to_string(k);
        return std::u16string(s.begin(), s.end());
    }
    static std::u16string TextOf(const ParagraphNode& p) {
        std::u16string text;
        for (int32_t i = 0; i < p.charCount(); ++i)
            if (!p.charAt(i)->isParagraphMark() && !p.charAt(i)->isAnchor()) text += p.charAt(i)->unit;
        return text;
    }
    // The lines of a cell, in order.
    static std::vector<std::u16string> LinesOf(const TableCell& cell) {
        std::vector<std::u16string> out;
        const ParagraphList* list = cell.frame() ? cell.frame()->paragraphs() : nullptr;
        for (const ParagraphNode* p = list ? list->first() : nullptr; p; p = list->next(p))
            out.push_back(TextOf(*p));
        return out;
    }
    static std::vector<TableRow*> RowsOf(const TableContent& table) {
        std::vector<TableRow*> rows;
        for (TableRow* row = table.firstRow; row; row = row->next)
            rows.push_back(row);
        return rows;
    }
    int32_t TableFrameCount() {
        int32_t n = 0;
        for (FrameNode* f = doc().floatingFrames.first(); f; f = doc().floatingFrames.next(f))
            n += f->isTable();
        return n;
    }

    // A table anchored in the first line of page 1, with one more line on each later page: the
    // lines its pieces will be anchored in.
    FrameNode* TableOnPages(int pages, int rows, int32_t rowHeight, const std::vector<int>& lines = {},
                            const std::vector<int32_t>& minHeights = {}) {
        MakePages(pages);
        FrameNode* table = MakeTable(page(1), rows, 2, kBodyTop, rowHeight, lines, minHeights);
        AnchorAt(*table, AddLine(Body(1), u"", false));
        for (int n = 2; n <= pages; ++n)
            AddLine(Body(n), u"", n == pages);
        return table;
    }

    // What line layout does when a line anchoring a table meets the page end: cut it there and
    // move the rest into a piece anchored in the next page's line, page after page. The pieces in
    // order.
    std::vector<FrameNode*> CutAcrossPages(FrameNode* table, bool nested = false) {
        std::vector<FrameNode*> pieces{table};
        for (int n = 1; n < doc().pages->count(); ++n) {
            FrameNode* piece = pieces.back();
            ParagraphNode* line = piece->anchorParagraph;
            TableCutState state{.node = line, .bottomLimit = kPageEnd};
            int32_t y = kPageEnd;
            int32_t index = 0;
            if (piece->rect.bottom <= kPageEnd) break;
            if (TableLayout::cutAtPageEnd(state, &doc(), line, y, index, 1, nested) != piece) break;
            FrameNode* next = TableFrame::create(doc(), &page(n + 1),
                                                 {.reference = piece,
                                                  .key = piece->table()->tableKey,
                                                  .rect = {piece->rect.left, 0, piece->rect.right, 0}});
            ParagraphNode* nextLine = Body(n + 1).firstParagraph();
            EXPECT_EQ(tables::anchorInParagraph(&doc(), nextLine, next, 0), nextLine);
            EXPECT_TRUE(TableLayout::splitContent(state, &doc(), &Body(n), piece, next, 0, y,
                                                  TableSplitMode::AtLine));
            pieces.push_back(next);
        }
        return pieces;
    }

    // Gathers the anchor lines of the pieces into page 1's body, made tall enough for all of them.
    void GatherOnFirstPage(const std::vector<FrameNode*>& pieces, int32_t bottom) {
        FrameNode& body = Body(1);
        body.rect.bottom = bottom;
        for (size_t n = 1; n < pieces.size(); ++n) {
            ParagraphNode* line = pieces[n]->anchorParagraph;
            line->list->unlink(line);
            body.paragraphs()->append(line);
        }
    }

    StackingLayout layout;
    std::unique_ptr<WpDocument> document;
};

}  // namespace kx::test
