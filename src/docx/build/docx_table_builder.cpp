// The table builder: the parsed rows and cells become a table frame with its rows, cells and their
// content frames, anchored by a paragraph of its own in the list that holds the table.
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/chars.h"
#include "docx/build/docx_document_builder.h"
#include "docx/build/docx_table_reader.h"
#include "docx/frames/docx_anchor_position.h"
#include "docx/parts/docx_colors.h"
#include "docx/parts/docx_value_codes.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_factory.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// A table whose w:tblW gives no width is this wide until layout measures it.
constexpr int32_t kDefaultTableWidth = 360;
// A cell that neither the grid nor its own w:tcW gives a width.
constexpr int32_t kDefaultCellWidth = 1440;
// The colour and width of a cell border that draws nothing.
constexpr uint32_t kNoBorder = 0xFFFFFFFF;

enum class Position : uint8_t { First, Middle, Last };

struct Placement {
    Position row = Position::First;
    bool onlyRow = false;
};

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// The border's width in twips: w:sz is in eighths of a point.
int32_t BorderWidth(const DocxTableBorder* border) {
    if (!border || border->drawsNothing()) return 0;
    return Saturate((int64_t{std::max(0, border->size)} * 20 + 4) / 8);
}

const DocxTableBorder* FirstOf(const DocxTableBorder* a, const DocxTableBorder* b) {
    return a ? a : b;
}

const DocxTableBorder* Side(const std::unique_ptr<DocxTableBorder> (&borders)[size_t(DocxTableSide::kCount)],
                            DocxTableSide side) {
    return borders[size_t(side)].get();
}

// DocxDocumentBuilder::convertBorder: a missing border and "nil" or "none" draw nothing.
CellBorder ConvertBorder(const DocxTableBorder* border) {
    CellBorder out{.style = kNoBorder, .flagA = 0, .flagB = 1, .width = kNoBorder};
    if (!border || border->drawsNothing()) return out;
    int32_t dash = 1, lineStyle = 1;
    DocxValueCodes::borderStyleCodes(border->style.c_str(), dash, lineStyle);
    out.style = ParseWordColor(border->color);
    out.flagA = static_cast<uint8_t>(dash);
    out.flagB = static_cast<uint8_t>(lineStyle);
    out.width = static_cast<uint32_t>(BorderWidth(border));
    return out;
}

bool DrawsNothing(const CellBorder& border) {
    return border.width == kNoBorder;
}

const DocxTableBorder* CellSide(const DocxParsedCell& cell, DocxTableSide side) {
    return cell.properties ? Side(cell.properties->borders, side) : nullptr;
}

// The table's borders, or those the row's exceptions give it.
const DocxTableBorders& BordersOf(const DocxTableProperties& table, const DocxParsedRow& row) {
    return row.ownBorders ? row.borders : table.borders;
}

int32_t MarginOr(int32_t own, int32_t table) {
    return own >= 1 ? own : std::max(0, table);
}

// DocxDocumentBuilder::estimateCellHeight: margins, the borders drawn above and below, and the text.
int32_t EstimateCellHeight(const DocxTableProperties& table, const DocxTableBorders& borders,
                           const DocxParsedCell& cell, Placement at) {
    const DocxCellMargins own = cell.properties ? cell.properties->margins : DocxCellMargins{};
    int64_t height =
        int64_t{MarginOr(own.top, table.cellMargins.top)} + MarginOr(own.bottom, table.cellMargins.bottom);
    const bool continues = cell.properties && cell.properties->continuesMerge();
    const DocxTableSide above = at.row == Position::First ? DocxTableSide::Top : DocxTableSide::InsideH;
    const bool lastRow = at.onlyRow || at.row == Position::Last;
    const DocxTableBorder* top = continues ? nullptr : CellSide(cell, DocxTableSide::Top);
    height += BorderWidth(FirstOf(top, Side(borders, above)));
    if (lastRow) {
        const DocxTableBorder* bottom = continues ? nullptr : CellSide(cell, DocxTableSide::Bottom);
        height += BorderWidth(FirstOf(bottom, Side(borders, DocxTableSide::Bottom)));
    }
    return Saturate(height + cell.contentHeight);
}

int32_t GridSpanOf(const DocxParsedCell& cell) {
    return cell.properties ? std::clamp(cell.properties->gridSpan, 1, kDocxMaxGridColumns) : 1;
}

// Whether the cell of `row` that starts at grid column `column` continues a vertical merge.
bool ContinuesMergeAt(const DocxParsedRow& row, int32_t column) {
    int32_t at = 0;
    for (const auto& cell : row.cells) {
        if (at == column) return cell->properties && cell->properties->continuesMerge();
        if (at > column) return false;
        at += GridSpanOf(*cell);
    }
    return false;
}

// The tallest cell decides; layout measures the row again. A cell that starts a vertical merge
// spreads its height over the rows it spans, so it does not decide the height of the first one:
// when the rows are too short for it, layout grows the last.
int32_t RowHeight(const DocxTableProperties& table, const DocxParsedRow& row, const DocxParsedRow* next,
                  Placement at) {
    int32_t height = row.minHeight, column = 0;
    for (const auto& cell : row.cells) {
        const bool mergesDown =
            cell->properties && cell->properties->mergeRestart && next && ContinuesMergeAt(*next, column);
        if (!mergesDown)
            height = std::max(height, EstimateCellHeight(table, BordersOf(table, row), *cell, at));
        column += GridSpanOf(*cell);
    }
    if (row.properties && row.properties->heightGiven) {
        const bool atLeast = row.properties->heightRule == DocxRowProperties::HeightRule::AtLeast;
        height = atLeast ? std::max(height, row.properties->height) : row.properties->height;
    }
    return height;
}

// The width of a cell starting at grid column `column`: the grid columns it spans, or its own w:tcW
// when it starts past the grid's end.
int32_t CellWidth(const Vector<int32_t>& grid, const DocxParsedCell& cell, int32_t column, int32_t span) {
    const int32_t own = cell.properties ? cell.properties->width : 0;
    if (grid.empty() || size_t(column) >= grid.size()) return own > 0 ? own : kDefaultCellWidth;
    int64_t width = 0;
    for (size_t i = size_t(column); i < grid.size() && i < size_t(column) + size_t(span); ++i)
        width += grid[i];
    if (width <= 0) return own > 0 ? own : kDefaultCellWidth;
    return Saturate(width);
}

// DocxDocumentBuilder::resolveCellBorders: the cell's own side, else the table's edge or inside line.
void ResolveCellBorders(const DocxTableBorders& t, const DocxParsedCell& cell, TableCell& out,
                        TableCell* leftNeighbour, Placement row, Position column, bool onlyColumn) {
    using S = DocxTableSide;
    const bool firstRow = row.row == Position::First, lastRow = row.row == Position::Last;
    const DocxTableBorder* top = firstRow || (lastRow && row.onlyRow) ? Side(t, S::Top) : Side(t, S::InsideH);
    const DocxTableBorder* bottom = lastRow || row.onlyRow ? Side(t, S::Bottom) : Side(t, S::InsideH);
    const bool firstColumn = column == Position::First, lastColumn = column == Position::Last;
    const DocxTableBorder* left = firstColumn ? Side(t, S::Left) : Side(t, S::InsideV);
    const DocxTableBorder* right = lastColumn || onlyColumn ? Side(t, S::Right) : Side(t, S::InsideV);
    const bool placeholder = cell.placeholder != DocxParsedCell::Placeholder::None;
    const bool noLeft = firstColumn && cell.placeholder == DocxParsedCell::Placeholder::GridBefore;
    const bool noRight =
        (lastColumn || onlyColumn) && cell.placeholder == DocxParsedCell::Placeholder::GridAfter;

    // The model's sides run left, top, right, bottom.
    CellBorder* sides = out.borders.sides;
    sides[0] = ConvertBorder(noLeft ? nullptr : FirstOf(CellSide(cell, S::Left), left));
    sides[1] = ConvertBorder(placeholder ? nullptr : FirstOf(CellSide(cell, S::Top), top));
    sides[2] = ConvertBorder(noRight ? nullptr : FirstOf(CellSide(cell, S::Right), right));
    sides[3] = ConvertBorder(placeholder ? nullptr : FirstOf(CellSide(cell, S::Bottom), bottom));
    // The page output draws an inner edge as the left side of the cell to its right. A cell without
    // a left border takes its neighbour's right one, so that the neighbour's own border still shows.
    if (leftNeighbour && !firstColumn) {
        CellBorder& neighbourRight = leftNeighbour->borders.sides[2];
        if (DrawsNothing(sides[0]) && !noLeft)
            sides[0] = neighbourRight;
        else
            neighbourRight = sides[0];
    }

    const DocxTableBorder* down = CellSide(cell, S::TopLeftToBottomRight);
    const DocxTableBorder* up = CellSide(cell, S::TopRightToBottomLeft);
    if (!down && !up) return;
    // The page output draws the first record from the top left corner down, the second from the top
    // right, both with the first's dash and pen kind: a lone diagonal fills both.
    out.diagonals = std::make_unique<CellBorderPair>();
    out.diagonals->first = ConvertBorder(down ? down : up);
    out.diagonals->second = ConvertBorder(up ? up : down);
    out.diagonals->word = (up ? 2u : 0u) | (down ? 1u : 0u);
}

bool IsAuto(const OpcString& text) {
    return text.empty() || text == "auto";
}

// A pattern of `percent` in `fore` over `back`, as the eye averages it; colours are 0x00BBGGRR.
uint32_t Blend(uint32_t fore, uint32_t back, int32_t percent) {
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int32_t f = int32_t((fore >> shift) & 0xFF), b = int32_t((back >> shift) & 0xFF);
        out |= uint32_t((b * (100 - percent) + f * percent + 50) / 100) << shift;
    }
    return out;
}

// The colour a w:shd paints its cell with, or none. "nil" paints nothing; "clear" shows only the
// fill, so a fill of "auto" paints nothing whatever the pattern colour says.
std::optional<uint32_t> CellShadingColor(const DocxShading& shading) {
    constexpr uint32_t kBlack = 0, kWhite = 0xFFFFFF;
    const std::string_view val = shading.val;
    if (val.empty() || !DocxFormatBuilder::paintsShading(&shading)) return std::nullopt;
    const uint32_t fore = IsAuto(shading.color) ? kBlack : ParseWordColor(shading.color);
    const uint32_t back = IsAuto(shading.fill) ? kWhite : ParseWordColor(shading.fill);
    if (val == "clear") {
        if (IsAuto(shading.fill)) return std::nullopt;
        return back;
    }
    if (val == "solid") return fore;
    if (val.starts_with("pct")) {
        const int32_t percent = std::clamp(StrToInt(shading.val.c_str() + 3), 0, 100);
        return Blend(fore, back, percent);
    }
    // The hatched patterns: their lines are thin, so the fill shows.
    if (IsAuto(shading.fill)) return std::nullopt;
    return back;
}

// DocxDocumentBuilder::makeCellShading: an unstroked rectangle behind the cell's text.
void MakeCellShading(const DocxShading& shading, FrameNode& frame) {
    const std::optional<uint32_t> color = CellShadingColor(shading);
    if (!color) return;
    std::unique_ptr<ShapeBase> shape = ShapeFactory(1, frame.rect, 0, 0);
    if (!shape) return;
    shape->line().dash = 0;
    shape->line().color = -1;
    shape->fill().setColor(*color);
    frame.setShape(std::move(shape));
}

// The frame's text insets and alignment from the cell's and the table's properties.
void FinishCellFrame(const DocxTableProperties& table, const DocxParsedRow& row, const DocxParsedCell& cell,
                     FrameNode& frame) {
    if (!cell.properties) return;
    const DocxCellProperties& p = *cell.properties;
    frame.setVerticalAlign(p.verticalAlign);
    frame.direction = p.direction;
    frame.textFlow = p.textFlow;
    const int32_t top =
        row.largestTopMargin >= 1 ? row.largestTopMargin : MarginOr(p.margins.top, table.cellMargins.top);
    const int32_t bottom = row.largestBottomMargin >= 1
                               ? row.largestBottomMargin
                               : MarginOr(p.margins.bottom, table.cellMargins.bottom);
    frame.textRect = {MarginOr(p.margins.left, table.cellMargins.left), top,
                      MarginOr(p.margins.right, table.cellMargins.right), bottom};
}

// A built cell with the properties that say whether it starts or continues a vertical merge.
struct MergeEntry {
    TableCell* cell;
    const DocxCellProperties* properties;
    size_t row;
};

bool SameColumn(const TableCell& a, const TableCell& b) {
    return a.left() == b.left() && a.right() == b.right();
}

// A merge is one frame stretched over the rows it spans; the cells it covers are removed, and so is a
// row left without cells.
void MergeVerticalRuns(TableContent& table, Vector<MergeEntry>& cells) {
    Vector<TableCell*> covered;
    for (size_t i = 0; i < cells.size(); ++i) {
        const MergeEntry& start = cells[i];
        if (!start.cell || !start.properties || !start.properties->mergeRestart) continue;
        size_t nextRow = start.row + 1;
        for (size_t j = i + 1; j < cells.size(); ++j) {
            const MergeEntry& below = cells[j];
            if (!below.cell) continue;
            if (below.row < nextRow || !SameColumn(*start.cell, *below.cell)) continue;
            if (below.row > nextRow || !below.properties || !below.properties->continuesMerge()) break;
            start.cell->frame()->rect.bottom = below.cell->frame()->rect.bottom;
            covered.push_back(below.cell);
            cells[j].cell = nullptr;
            ++nextRow;
        }
    }
    table.deleteCells(covered);
}

Position PositionOf(size_t index, size_t count) {
    if (index == 0) return Position::First;
    return index + 1 == count ? Position::Last : Position::Middle;
}

// A right-to-left table (w:bidiVisual) keeps its cells in reading order but shows its first column on
// the right: each cell stands mirrored within the table, and its leading border (read as its left
// one) stays on its leading edge.
void MirrorCells(TableContent& table, const Rect& bounds) {
    const int64_t edges = int64_t{bounds.left} + bounds.right;
    for (TableRow* row = table.firstRow; row; row = row->next)
        for (TableCell* cell = row->firstCell; cell; cell = cell->next) {
            FrameNode& frame = *cell->frame();
            const Rect r = frame.rect;
            frame.setRect(Rect{Saturate(edges - r.right), r.top, Saturate(edges - r.left), r.bottom}, false);
            std::swap(cell->borders.sides[0], cell->borders.sides[2]);
        }
}

// Once every row stands: the vertical merges, the mirroring of a right-to-left table, and the
// shading last, so that a merged cell's background covers all of it.
void FinishTable(TableContent& table, Vector<MergeEntry>& merges, const Rect& bounds, bool rightToLeft) {
    MergeVerticalRuns(table, merges);
    if (rightToLeft) {
        table.tableFlags |= TableContent::kRightToLeft;
        MirrorCells(table, bounds);
    }
    for (const MergeEntry& entry : merges)
        if (entry.cell && entry.properties && entry.properties->shading)
            MakeCellShading(*entry.properties->shading, *entry.cell->frame());
}

}  // namespace

// The cells of each row in grid order, placed side by side from the grid; rows stacked by their
// estimated heights.
bool DocxTableReader::buildTable(ParagraphList& list) {
    if (rows_.empty()) return false;
    WpDocument& document = builder_.document();
    const int32_t tableWidth = properties_.width > 0 ? properties_.width : kDefaultTableWidth;
    FrameNode* frame = builder_.docxCreateShape(uint8_t(FrameKind::Table), Rect{0, 0, tableWidth, 0}, false);
    // The document owns the frame from here on, whatever fails below.
    document.floatingFrames.insertOrdered(frame, frame->orderKey);
    frame->setContent(FrameNode::createContent(frame, FrameKind::Table));
    TableContent* table = frame->table();
    if (!table) return false;
    table->tableFrame = frame;
    table->tableKey = frame->id();

    int32_t top = 0;
    Rect bounds{0, 0, 0, 0};
    Vector<MergeEntry> merges;
    for (size_t r = 0; r < rows_.size(); ++r) {
        DocxParsedRow& parsed = *rows_[r];
        if (parsed.cells.empty()) continue;
        const Placement at{.row = PositionOf(r, rows_.size()), .onlyRow = rows_.size() == 1};
        const DocxParsedRow* next = r + 1 < rows_.size() ? rows_[r + 1].get() : nullptr;
        const int32_t rowHeight = RowHeight(properties_, parsed, next, at);
        auto* row = new TableRow;
        row->cantSplit = parsed.properties && parsed.properties->cantSplit;
        table->appendRow(row);
        int32_t column = 0, left = 0;
        TableCell* previous = nullptr;
        for (size_t c = 0; c < parsed.cells.size(); ++c) {
            DocxParsedCell& source = *parsed.cells[c];
            const int32_t span = source.properties ? source.properties->gridSpan : 1;
            const int32_t right = Saturate(int64_t{left} + CellWidth(grid_, source, column, span));
            column = std::min(column + span, kDocxMaxGridColumns + 1);
            auto* cell = new TableCell(row);
            row->appendCell(cell);
            FrameNode* content = source.frame.get();
            cell->setFrame(std::move(source.frame));
            content->ownerCell = cell;
            content->page = frame->page;
            content->pageNumber = frame->pageNumber;
            EnsureFrameParagraph(&document, *content);
            content->setRect(Rect{left, top, right, Saturate(int64_t{top} + rowHeight)}, false);
            if (parsed.properties && parsed.properties->heightGiven) {
                cell->minHeight = parsed.properties->height;
                // A row of exact height neither grows nor shrinks with its text.
                if (parsed.properties->heightRule == DocxRowProperties::HeightRule::Exact)
                    cell->flags |= TableCell::kNotFitted;
            }
            FinishCellFrame(properties_, parsed, source, *content);
            ResolveCellBorders(BordersOf(properties_, parsed), source, *cell, previous, at,
                               PositionOf(c, parsed.cells.size()), parsed.cells.size() == 1);
            if (RectIsEmpty(bounds))
                bounds = content->rect;
            else
                RectUnion(bounds, bounds, content->rect);
            merges.push_back({cell, source.properties.get(), r});
            previous = cell;
            left = right;
        }
        top = Saturate(int64_t{top} + rowHeight);
    }
    FinishTable(*table, merges, bounds, properties_.rightToLeft);
    frame->setRect(bounds, false);
    table->tableRect = bounds;
    anchorTable(list, *frame);
    return true;
}

// The anchor paragraph of an inline table: the table's anchor cell and a paragraph mark, with the
// properties of the paragraph before it less its indents and spacing, aligned and indented as the
// table is.
void DocxTableReader::anchorTable(ParagraphList& list, FrameNode& frame) {
    WpDocument& document = builder_.document();
    const ParagraphNode* before = list.last();
    if (!builder_.newParagraph(&list)) return;
    ParagraphNode* anchor = list.last();
    anchor->cells().append(CharCell::make(static_cast<char16_t>(frame.id()), 0, CellKind::Anchor, 0));
    anchor->cells().append(CharCell::make(kParagraphMarkUnit, 0, CellKind::Text, 0));
    anchor->flags40 |= ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph;
    anchor->setFlag(ParaFlagNumber::HoldsAnchors, 1);
    anchor->setFlag(ParaFlagNumber::TableBits, 1);
    frame.anchorParagraph = anchor;
    frame.anchorCell = 0;
    if (!placeFloating(frame, before)) frame.flags1 = static_cast<uint8_t>((frame.flags1 & ~3) | 1);

    ParaProps props = document.paraPropsPool.at(before ? before->paraIndex : 0);
    props.spacingRule = SpacingRule::Proportional;
    props.lineSpacing = 100.0;
    props.firstIndent = 0;
    props.rightIndent = 0;
    props.leftIndent = properties_.indent;
    // The space around the paragraph before belongs to it, not to the table.
    props.spaceBefore = 0;
    props.spaceAfter = 0;
    // Its borders and shading too: with them the anchor would join the paragraph's bordered run,
    // whose closing rule would then stand below the table or be lost.
    props.borderSides = 0;
    props.shadeColor = kNoShadeColor;
    props.shadePattern = kNoShadePattern;
    props.alignFlags = static_cast<uint8_t>((props.alignFlags & 0xF0) | (properties_.alignment & 0x0F));
    anchor->paraIndex = document.paraPropsPool.intern(props);

    const int32_t height = std::max(0, frame.rect.bottom - frame.rect.top);
    int32_t& running = builder_.runningHeight();
    anchor->lineBottom = Saturate(int64_t{running} + height);
    running = Saturate(int64_t{running} + std::max(minHeightSum_, height));
    builder_.paragraphCounter() = list.count();
}

// A table written right after another one joins it: both are inline, whatever their w:tblpPr says.
bool FollowsTable(const WpDocument& document, const ParagraphNode* before) {
    if (!before || !before->getFlag(ParaFlagNumber::TableBits) || before->charCount() == 0) return false;
    FrameNode* other = before->charAt(0)->frameById(&document);
    if (!other || !other->isTable()) return false;
    other->flags1 = static_cast<uint8_t>((other->flags1 & ~3) | 1);
    return true;
}

// Where a floating table's horizontal offset counts from. In a cell the margins are the cell's own:
// a table nested there with its offset from the margin stands in that cell, as from its column.
uint8_t HorizontalReference(const DocxTableProperties& properties, bool nested) {
    constexpr uint8_t kFromMargin = 0, kFromColumn = 2;
    return nested && properties.horizontalAnchor == kFromMargin ? kFromColumn : properties.horizontalAnchor;
}

// A table with w:tblpPr floats where it fits on the page: the text wraps around it, at its distances,
// and its position follows the anchor rules of every floating object. One that does not fit is inline.
bool DocxTableReader::placeFloating(FrameNode& frame, const ParagraphNode* before) {
    if (!properties_.floating || FollowsTable(builder_.document(), before)) return false;
    static const DocxSection kDefaultSection;
    const DocxSection* section = builder_.currentSection();
    const SectionSetup setup = (section ? *section : kDefaultSection).setup();
    const int64_t body = int64_t{setup.pageHeight} - std::abs(setup.marginTop) - std::abs(setup.marginBottom);
    const int64_t width = frame.rect.right - frame.rect.left, height = frame.rect.bottom - frame.rect.top;
    const int32_t column = (section ? *section : kDefaultSection).columnWidth(0);
    if (!((width < column || height <= body) && height <= 2 * body)) return false;

    frame.flags1 = static_cast<uint8_t>(frame.flags1 & ~3);
    constexpr uint8_t kWrapAround = 1;
    frame.flags0 = static_cast<uint8_t>((frame.flags0 & ~0x30) | (kWrapAround << 4));
    frame.distLeft = properties_.fromLeft;
    frame.distTop = properties_.fromTop;
    frame.distRight = properties_.fromRight;
    frame.distBottom = properties_.fromBottom;
    const DocxPageBox page{.width = setup.pageWidth,
                           .height = setup.pageHeight,
                           .left = setup.marginLeft,
                           .top = std::abs(setup.marginTop),
                           .right = setup.marginRight,
                           .bottom = std::abs(setup.marginBottom)};
    const DocxAnchorRequest request{.offsetX = properties_.positionX,
                                    .offsetY = properties_.positionY,
                                    .horizontalAlign = properties_.horizontalSpec,
                                    .verticalAlign = properties_.verticalSpec,
                                    .horizontalFrom = HorizontalReference(properties_, builder_.inCell()),
                                    .verticalFrom = properties_.verticalAnchor,
                                    .rect = frame.rect};
    DocxAnchorPlacement placement{.x = frame.horzOffset, .y = frame.vertOffset};
    ResolveAnchorPosition(page, request, placement);
    frame.horzAnchor = placement.horizontalReference;
    frame.vertAnchor = placement.verticalReference;
    frame.horzOffset = placement.x;
    frame.vertOffset = placement.y;
    return true;
}

void BuildDocxTable(DocxTableHandler* table, ParagraphList* list) {
    // Every table handler the body installs is a reader.
    if (table && list) static_cast<DocxTableReader*>(table)->buildTable(*list);
}

}  // namespace kx
