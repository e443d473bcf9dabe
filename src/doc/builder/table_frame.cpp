#include "doc/builder/table_frame.h"

#include <algorithm>
#include <cstdlib>

#include "base/checked.h"
#include "doc/builder/shading.h"
#include "wordproc/import/paragraph_height.h"
#include "wordproc/import/word_colors.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_factory.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

DocTableRowRecord::DocTableRowRecord() = default;
DocTableRowRecord::~DocTableRowRecord() = default;
DocTableRecord::DocTableRecord() = default;
DocTableRecord::~DocTableRecord() = default;

namespace {

// A row whose cells give no height and no content is this high.
constexpr int32_t kEmptyRowHeight = 360;
// TableCell flags: the row height is exact, and the cell only fills a short row out.
constexpr uint8_t kExactHeight = TableCell::kNotFitted;
constexpr uint8_t kFillerCell = 0x04;
// brcType 0xFF: no border (BRC80's nil).
constexpr uint16_t kNilBorder = 0xFF;
constexpr uint32_t kNoColour = 0xFFFFFFFF;
// The table's flag bit that its pieces inherit: the columns run from the right.
constexpr uint8_t kRightToLeftTable = 0x10;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kNoBorderWidth = 5;
// The diagonal record's word: the line from the top left corner down, and the one from the top right.
constexpr uint32_t kDownDiagonal = 1, kUpDiagonal = 2;

const Border& TableSide(const Tap& tap, TableBorder side) {
    return tap.borders[static_cast<size_t>(side)];
}

bool Drawn(const Border& border) {
    return border.type != 0 && border.type != kNilBorder;
}

int CellCount(const Tap& tap) {
    return std::min<int>(tap.itcMac, kMaxTableCells);
}

int32_t Boundary(const Tap& tap, int i) {
    return tap.rgdxaCenter[static_cast<size_t>(std::clamp(i, 0, kMaxTableCells))];
}

const TableCellDescriptor* Descriptor(const Tap& tap, int cell) {
    if (cell < 0 || cell >= kMaxTableCells) return nullptr;
    const auto& slot = tap.cells[static_cast<size_t>(cell)];
    return slot ? &*slot : nullptr;
}

bool StartsMerge(const TableCellDescriptor* tc) {
    return tc && tc->fVertMerge && tc->fVertRestart;
}
bool ContinuesMerge(const TableCellDescriptor* tc) {
    return tc && tc->fVertMerge && !tc->fVertRestart;
}
bool TurnsText(const TableCellDescriptor* tc) {
    return tc && (tc->fVertical || tc->fBackward || tc->fRotateFont);
}

// A border's width as the row height counts it: eighths of a point in twips.
int32_t BorderTwips(const Border& border) {
    return Drawn(border) && border.width > 0 ? (border.width * 20 + 4) / 8 : 0;
}

// The largest-font cell of a node, which sizes its first line: the first cell of the largest size.
CharCell LargestFontCell(const WpDocument& document, ParagraphNode& node) {
    CharCell best{};
    uint16_t size = 0;
    for (const CharCell& cell : node.cells()) {
        const TextAttr& attr = document.textAttrTable.at(cell.attr);
        if (cell.attrKind() == CellKind::Text && attr.size > size) {
            size = attr.size;
            best = cell;
        }
    }
    return best;
}

// White text for black text on a dark shading.
void LightenTextOnDark(WpDocument& document, ParagraphNode& node) {
    for (CharCell& cell : node.cells()) {
        const TextAttr& attr = document.textAttrTable.at(cell.attr);
        if (attr.color != 0) continue;
        TextAttr white = attr;
        white.color = kWhite;
        cell.attr = document.textAttrTable.intern(white);
    }
}

int32_t ParagraphsHeight(WpDocument& document, const FrameNode& content, bool dark, bool withSpaceBefore) {
    const ParagraphList* list = content.paragraphs();
    if (!list) return 0;
    int64_t height = 0;
    for (ParagraphNode* node = list->first(); node; node = list->next(node)) {
        if (dark) LightenTextOnDark(document, *node);
        double extra = 0;
        height += EstimateParagraphHeight(*node, node->paraIndex, LargestFontCell(document, *node), extra);
    }
    const ParagraphNode* first = list->first();
    if (withSpaceBefore && first) height += document.paraPropsPool.at(first->paraIndex).spaceBefore;
    return ClampToInt32(height);
}

// Vertical text runs top to bottom, or bottom to top when backward; glyphs turned on their side keep
// the lines horizontal.
void SetCellTextFlow(FrameNode& frame, const TableCellDescriptor& tc) {
    if (tc.fVertical) {
        frame.direction = TextDirection::Vertical;
        if (!tc.fRotateFont) frame.textFlow = tc.fBackward ? TextFlow::BottomToTop : TextFlow::TopToBottom;
    } else if (!tc.fBackward && tc.fRotateFont) {
        frame.textFlow = TextFlow::TurnedGlyphs;
    }
}

// The diagonal record draws the lines its word names; the two share the dash and pen kind of the first,
// so a lone up diagonal fills both.
void SetCellDiagonals(TableCell& cell, const TableCellDescriptor& tc) {
    const bool down = tc.downDiagonal.type > 0 && tc.downDiagonal.type != kNilBorder;
    const bool up = tc.upDiagonal.type > 0 && tc.upDiagonal.type != kNilBorder;
    if (!down && !up) return;
    CellBorderPair pair;
    pair.first = CellBorderFromBrc(down ? &tc.downDiagonal : &tc.upDiagonal);
    pair.second = CellBorderFromBrc(up ? &tc.upDiagonal : &tc.downDiagonal);
    pair.word = (down ? kDownDiagonal : 0u) | (up ? kUpDiagonal : 0u);
    cell.setDiagonals(pair);
}

// The work of one table build: the record, the rows' heights and tops, the model table.
class TableFrameMaker {
  public:
    TableFrameMaker(WpDocument& document, DocTableRecord& record, const DocTablePlacement& placement)
        : document_(document), record_(record), placement_(placement) {}

    std::unique_ptr<FrameNode> make();

  private:
    struct RowGeometry {
        int32_t height = 0;
        int32_t top = 0;
    };

    void measureRows();
    int32_t measureRow(size_t r);
    void spreadMergedContent();
    void makeRows(TableContent& table);
    TableCell* makeCell(TableRow& row, size_t r, int c, int32_t left, int32_t right);
    void addFillerCell(TableRow& row, size_t r, int32_t left);
    void bindCell(TableCell& cell, size_t r, int c);
    void setCellBorders(TableCell& cell, size_t r, int c);
    void shareBorders(TableContent& table);
    void mergeVertically(TableContent& table);
    void fillerCellBorders(TableContent& table);

    const Tap& tap(size_t r) const { return *record_.rows[r]->tap(); }
    int32_t shift(int32_t x) const { return ClampToInt32(int64_t{x} + placement_.left); }

    WpDocument& document_;
    DocTableRecord& record_;
    const DocTablePlacement& placement_;
    Vector<RowGeometry> rows_;
    Vector<size_t> sources_;  // the record's row of each model row
    int32_t left_ = INT32_MAX, right_ = INT32_MIN;
    bool hasFiller_ = false;
};

void TableFrameMaker::measureRows() {
    rows_.assign(record_.rows.size(), RowGeometry{});
    for (size_t r = 0; r < record_.rows.size(); ++r)
        rows_[r].height = measureRow(r);
    spreadMergedContent();
    int64_t top = placement_.top;
    for (RowGeometry& row : rows_) {
        row.top = ClampToInt32(top);
        top += row.height;
    }
}

// The row is as tall as its tallest cell, a merge or no merge: a cell beside a merged one still shows
// all its lines.
int32_t TableFrameMaker::measureRow(size_t r) {
    DocTableRowRecord& record = *record_.rows[r];
    const Tap& t = tap(r);
    int32_t height = 0, largestInset = 0;
    for (int c = 0; c < CellCount(t); ++c) {
        const DocCellPadding padding = CellPaddingOf(t, c);
        const int32_t inset = ClampToInt32(int64_t{padding.top} + padding.bottom);
        int32_t v = inset;
        const TableCellDescriptor* tc = Descriptor(t, c);
        // A merge's content is spread over the rows it spans afterwards; the cells it covers show none.
        if (!TurnsText(tc) && !StartsMerge(tc) && !ContinuesMerge(tc) && size_t(c) < record.cells.size())
            v = CellContentHeight(document_, t, c, *record.cells[size_t(c)]);
        height = std::max(height, v);
        if (v == 0 && t.dyaRowHeight == 0) height = std::max(height, kEmptyRowHeight);
        largestInset = std::max(largestInset, inset);
    }
    Tap& rowTap = *record.pap.tap;
    if (rowTap.dyaRowHeight > 0) {
        height = std::max(ClampToInt32(int64_t{largestInset} + rowTap.dyaRowHeight), height);
        rowTap.dyaRowHeight = height;
    } else if (rowTap.dyaRowHeight < 0) {
        height = ClampToInt32(-int64_t{rowTap.dyaRowHeight});
    }
    return height;
}

// A vertically merged cell's text needs the rows it spans together; what they lack goes to the last.
void TableFrameMaker::spreadMergedContent() {
    for (size_t r = 0; r < record_.rows.size(); ++r) {
        const Tap& t = tap(r);
        for (int c = 0; c < CellCount(t); ++c) {
            if (!StartsMerge(Descriptor(t, c)) || size_t(c) >= record_.rows[r]->cells.size()) continue;
            if (TurnsText(Descriptor(t, c))) continue;
            const int32_t content = CellContentHeight(document_, t, c, *record_.rows[r]->cells[size_t(c)]);
            int64_t spanned = rows_[r].height;
            size_t last = r;
            for (size_t below = r + 1; below < record_.rows.size(); ++below) {
                const Tap& b = tap(below);
                int k = 0;
                while (k < CellCount(b) && Boundary(b, k) != Boundary(t, c))
                    ++k;
                if (k == CellCount(b) || !ContinuesMerge(Descriptor(b, k))) break;
                spanned += rows_[below].height;
                last = below;
            }
            if (content > spanned)
                rows_[last].height = ClampToInt32(rows_[last].height + (content - spanned));
        }
    }
}

TableCell* TableFrameMaker::makeCell(TableRow& row, size_t r, int c, int32_t left, int32_t right) {
    DocTableRowRecord& record = *record_.rows[r];
    const Tap& t = tap(r);
    auto* cell = new TableCell(&row);
    row.appendCell(cell);
    std::unique_ptr<FrameNode> frame;
    if (size_t(c) < record.cells.size() && record.cells[size_t(c)])
        frame = std::move(record.cells[size_t(c)]);
    if (!frame) {
        frame = std::make_unique<FrameNode>(FrameKind::Cell);
        frame->setId(document_.newCellFrameId());
        frame->setContent(FrameNode::createContent(frame.get(), FrameKind::Cell));
    }
    const int32_t minimum = ClampToInt32(std::abs(int64_t{t.dyaRowHeight}));
    cell->minHeight = minimum;
    if (t.dyaRowHeight < 0) cell->flags |= kExactHeight;
    const int32_t top = rows_[r].top;
    const int32_t bottom = ClampToInt32(int64_t{top} + std::max(minimum, rows_[r].height));
    frame->ownerCell = cell;
    frame->page = placement_.page;
    frame->setRect(Rect{left, top, std::max(left, right), bottom}, false);
    EnsureFrameParagraph(&document_, *frame);
    cell->setFrame(std::move(frame));
    return cell;
}

// An empty cell that carries a short row out to the table's right edge.
void TableFrameMaker::addFillerCell(TableRow& row, size_t r, int32_t left) {
    TableCell* last = row.lastCell();
    TableCell* filler = makeCell(row, r, -1, left, right_);
    filler->flags = kFillerCell;
    filler->minHeight = 0;
    for (CellBorder& side : filler->borders.sides)
        side = CellBorderFromBrc(nullptr);
    if (last) filler->borders.sides[0] = last->borders.sides[2];
    hasFiller_ = true;
}

void TableFrameMaker::makeRows(TableContent& table) {
    for (size_t r = 0; r < record_.rows.size(); ++r) {
        const Tap& t = tap(r);
        const int n = CellCount(t);
        if (n == 0) continue;
        auto* row = new TableRow;
        row->cantSplit = t.fCantSplit;
        table.appendRow(row);
        for (int c = 0; c < n; ++c) {
            const int32_t left = c == 0 ? left_ : shift(Boundary(t, c));
            TableCell* cell = makeCell(*row, r, c, left, shift(Boundary(t, c + 1)));
            bindCell(*cell, r, c);
        }
        sources_.push_back(r);
        if (shift(Boundary(t, n)) < right_) addFillerCell(*row, r, shift(Boundary(t, n)));
    }
}

void TableFrameMaker::bindCell(TableCell& cell, size_t r, int c) {
    const Tap& t = tap(r);
    const TableCellDescriptor* tc = Descriptor(t, c);
    FrameNode& frame = *cell.frame();
    frame.setVerticalAlign(tc && !record_.rows[r]->anchorsFloating ? tc->vertAlign : 0);
    // Floating tables inside the cell are placed from the cell's corner.
    if (ParagraphList* list = frame.paragraphs()) {
        for (ParagraphNode* node = list->first(); node; node = list->next(node))
            for (const CharCell& anchor : node->cells()) {
                FrameNode* inner = anchor.isAnchor() ? anchor.frameById(&document_) : nullptr;
                if (!inner || !inner->isTable() || inner->positionFlags() != 0) continue;
                if (inner->horzAnchor == 0)
                    inner->horzOffset = ClampToInt32(int64_t{inner->horzOffset} + frame.rect.left);
                if (inner->vertAnchor == 0)
                    inner->vertOffset = ClampToInt32(int64_t{inner->vertOffset} + frame.rect.top);
            }
    }
    const DocCellPadding padding = CellPaddingOf(t, c);
    frame.textRect = Rect{padding.left, padding.top, padding.right, padding.bottom};
    if (c < kMaxTableCells) {
        if (const auto& shading = t.cellShading[size_t(c)]) {
            const ShadeColours shade = ShadingColours(*shading, false);
            if (shade.colour != kNoShade) {
                if (std::unique_ptr<ShapeBase> shape = ShapeFactory(1, frame.rect, 0, 0)) {
                    shape->line().dash = 0;
                    shape->line().color = -1;
                    shape->fill().setColor(static_cast<uint32_t>(shade.colour));
                    if (shade.second != kNoShade)
                        shape->fill().setBackColor(static_cast<uint32_t>(shade.second));
                    if (shade.pattern != kNoShade) shape->fill().setPattern(shade.pattern);
                    frame.setShape(std::move(shape));
                }
            }
        }
    }
    setCellBorders(cell, r, c);
    if (tc) SetCellTextFlow(frame, *tc);
}

void TableFrameMaker::setCellBorders(TableCell& cell, size_t r, int c) {
    const Tap& t = tap(r);
    const TableCellDescriptor* tc = Descriptor(t, c);
    const bool firstRow = r == 0, lastRow = r + 1 == record_.rows.size();
    const bool firstCell = c == 0, lastCell = c + 1 == CellCount(t);
    // An edge of the table takes the table's border when the cell has none as strong; an inner edge
    // the stronger of the cell's and the table's inside border. A cell that says it has no border on
    // a side keeps none there.
    auto side = [&](const Border* own, TableBorder edge, TableBorder inside, bool atEdge) -> const Border* {
        if (own && own->nil) return own;
        if (atEdge) {
            const Border& table = TableSide(t, edge);
            if (!own || (Drawn(table) && table.type > own->type)) return &table;
            return own;
        }
        const Border& between = TableSide(t, inside);
        if (!own) return &between;
        return Drawn(between) ? &StrongerBorder(*own, between) : own;
    };
    using B = TableBorder;
    CellBorder* sides = cell.borders.sides;  // left, top, right, bottom
    sides[0] = CellBorderFromBrc(side(tc ? &tc->left : nullptr, B::Left, B::InsideVertical, firstCell));
    sides[1] = CellBorderFromBrc(side(tc ? &tc->top : nullptr, B::Top, B::InsideHorizontal, firstRow));
    sides[2] = CellBorderFromBrc(side(tc ? &tc->right : nullptr, B::Right, B::InsideVertical, lastCell));
    sides[3] = CellBorderFromBrc(side(tc ? &tc->bottom : nullptr, B::Bottom, B::InsideHorizontal, lastRow));
    if (tc) SetCellDiagonals(cell, *tc);
}

bool NoBorder(const CellBorder& border) {
    return border.flagA == 0;
}

// Only a cell's left and top edge are drawn inside the table: a right or bottom border that Word keeps
// on the other side of the edge goes to the neighbour that draws it.
void TableFrameMaker::shareBorders(TableContent& table) {
    for (TableRow* row = table.firstRow; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
            TableCell* right = cell->next;
            if (right && !(right->flags & kFillerCell) && NoBorder(right->borders.sides[0]) &&
                !NoBorder(cell->borders.sides[2]))
                right->borders.sides[0] = cell->borders.sides[2];
            if (TableCell* above = row->prev ? row->prev->cellAtX(*cell) : nullptr) {
                const bool sameColumn = above->left() == cell->left() && above->right() == cell->right();
                if (sameColumn && above->bottom() == cell->top() && NoBorder(cell->borders.sides[1]) &&
                    !NoBorder(above->borders.sides[3]))
                    cell->borders.sides[1] = above->borders.sides[3];
            }
        }
}

// A merge is one cell stretched over the rows it spans; the cells it covers go, and so does a row left
// without cells.
void TableFrameMaker::mergeVertically(TableContent& table) {
    Vector<TableCell*> covered;
    size_t r = 0;
    for (TableRow* row = table.firstRow; row; row = row->next, ++r) {
        int c = 0;
        for (TableCell* cell = row->firstCell; cell; cell = cell->next, ++c) {
            if (cell->flags & kFillerCell || !StartsMerge(Descriptor(tap(sources_[r]), c))) continue;
            size_t rb = r + 1;
            for (TableRow* below = row->next; below; below = below->next, ++rb) {
                int k = 0;
                TableCell* match = below->firstCell;
                while (match && match->left() != cell->left()) {
                    match = match->next;
                    ++k;
                }
                if (!match || !ContinuesMerge(Descriptor(tap(sources_[rb]), k))) break;
                cell->frame()->rect.bottom = match->frame()->rect.bottom;
                if (match->minHeight)
                    cell->minHeight = ClampToInt32(int64_t{cell->minHeight} + match->minHeight);
                cell->borders.sides[3] = match->borders.sides[3];
                covered.push_back(match);
            }
        }
    }
    table.deleteCells(covered);
}

// A filler cell's bottom edge is the top border of the cell below it that reaches the table's edge.
void TableFrameMaker::fillerCellBorders(TableContent& table) {
    for (TableRow* row = table.firstRow; row; row = row->next) {
        TableCell* filler = row->lastCell();
        if (!filler || !(filler->flags & kFillerCell)) continue;
        for (TableRow* below = row->next; below; below = below->next) {
            TableCell* last = below->lastCell();
            if (last && !(last->flags & kFillerCell) && last->right() == filler->right() &&
                last->top() == filler->bottom()) {
                filler->borders.sides[3] = last->borders.sides[1];
                break;
            }
        }
    }
}

std::unique_ptr<FrameNode> TableFrameMaker::make() {
    // Rows without table properties or cells add nothing.
    std::erase_if(record_.rows,
                  [](const auto& row) { return !row || !row->tap() || CellCount(*row->tap()) == 0; });
    if (record_.rows.empty()) return nullptr;
    for (const auto& row : record_.rows) {
        const Tap& t = *row->tap();
        left_ = std::min(left_, shift(Boundary(t, 0)));
        right_ = std::max(right_, shift(Boundary(t, CellCount(t))));
    }
    measureRows();
    int64_t height = 0;
    for (const RowGeometry& row : rows_)
        height += row.height;

    auto frame = std::make_unique<FrameNode>(FrameKind::Table);
    frame->setId(document_.newFrameId());
    frame->page = placement_.page;
    const Rect rect{left_, placement_.top, std::max(left_, right_), ClampToInt32(placement_.top + height)};
    frame->setRect(rect, false);
    frame->setContent(FrameNode::createContent(frame.get(), FrameKind::Table));
    TableContent* table = frame->table();
    if (!table) return nullptr;
    table->tableFrame = frame.get();
    table->tableKey = frame->id();
    table->tableRect = rect;
    makeRows(*table);
    shareBorders(*table);
    mergeVertically(*table);
    if (hasFiller_) fillerCellBorders(*table);
    if (TableRow* last = table->lastRow(); last && last->firstCell)
        frame->rect.bottom = std::max(frame->rect.bottom, last->firstCell->bottom());
    if (const Tap* first = record_.rows.front()->tap(); first && first->fBiDi)
        table->tableFlags |= kRightToLeftTable;
    for (TableRow* row = table->firstRow; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next)
            cell->frame()->setPage(placement_.page, SetPageParts::kAnchoredFrames);
    return frame;
}

}  // namespace

std::unique_ptr<FrameNode> MakeDocTableFrame(WpDocument& document, DocTableRecord& record,
                                             const DocTablePlacement& placement) {
    return TableFrameMaker(document, record, placement).make();
}

CellBorder CellBorderFromBrc(const Border* border) {
    CellBorder out{.style = kNoColour, .flagA = 0, .flagB = 0, .width = kNoBorderWidth};
    if (!border) return out;
    if (!Drawn(*border)) return CellBorder{.style = kNoColour, .flagA = 0, .flagB = 0, .width = 0};
    const uint16_t style = BorderStyleOfType(border->type);
    out.flagA = static_cast<uint8_t>(style & 0xFF);
    out.flagB = static_cast<uint8_t>(style >> 8);
    if (out.flagA == 0) return CellBorder{.style = kNoColour, .flagA = 0, .flagB = 0, .width = 0};
    out.width = border->width <= 1 ? 2u : uint32_t((border->width * 20 + 4) / 8);
    out.style =
        border->colorIsIndex ? WordColorIndexToColor(static_cast<int32_t>(border->color)) : border->color;
    return out;
}

const Border& StrongerBorder(const Border& cell, const Border& inside) {
    // The inside border is at least as strong in type and width; then it wins when it is stronger in
    // one, and between equals when the cell's colour is 0 or its own is not.
    const bool atLeast = inside.type >= cell.type && inside.width >= cell.width;
    const bool stronger = inside.type > cell.type || inside.width > cell.width;
    const bool shows = cell.color == 0 || inside.color != 0;
    return atLeast && (stronger || shows) ? inside : cell;
}

DocCellPadding CellPaddingOf(const Tap& tap, int cell) {
    const TableCellDescriptor* tc = Descriptor(tap, cell);
    auto pad = [&](const Border* own, TableBorder side) {
        int32_t value = own && own->space >= 0 ? own->space : TableSide(tap, side).space;
        // A table that names no side padding (Word 97 writes none) keeps its text dxaGapHalf from the
        // cell's left and right edges.
        if (value <= 0 && !(own && own->space >= 0) &&
            (side == TableBorder::Left || side == TableBorder::Right))
            value = tap.dxaGapHalf;
        return std::max<int32_t>(0, value);
    };
    return DocCellPadding{.left = pad(tc ? &tc->left : nullptr, TableBorder::Left),
                          .top = pad(tc ? &tc->top : nullptr, TableBorder::Top),
                          .right = pad(tc ? &tc->right : nullptr, TableBorder::Right),
                          .bottom = pad(tc ? &tc->bottom : nullptr, TableBorder::Bottom)};
}

int32_t CellContentHeight(WpDocument& document, const Tap& tap, int cell, const FrameNode& content) {
    const TableCellDescriptor* tc = Descriptor(tap, cell);
    const DocCellPadding padding = CellPaddingOf(tap, cell);
    const bool dark = cell < kMaxTableCells && IsDarkShading(tap.cellShading[size_t(cell)]);
    int64_t height = int64_t{padding.top} + padding.bottom;
    height += ParagraphsHeight(document, content, dark, !tc || tc->vertAlign == 0);
    if (tc) height += BorderTwips(tc->top) + BorderTwips(tc->bottom);
    return ClampToInt32(height);
}

}  // namespace kx
