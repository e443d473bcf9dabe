// A w:tbl read into plain records and built into the model when it ends: the table's properties and
// grid, its rows with their properties, and its cells with their properties and paragraphs. The
// paragraphs of a cell are read by the body's own handlers straight into the cell's content frame, so a
// table nested in a cell is built into that cell's paragraphs when its w:tbl ends.
//
// Spans and placeholder counts are held to the grid (and to kDocxMaxGridColumns); a cell whose grid
// index lies past the grid takes its w:tcW width. Row heights are estimates from the cells' text, so
// that the reader can count pages; layout measures the table again.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "docx/build/docx_table_handler.h"
#include "ooxml/opc/opc_uri.h"
#include "wordproc/model/frame_node.h"

namespace kx {

class FrameNode;
class ParagraphList;
class ParagraphNode;

// The most grid columns, spanned cells or placeholder cells one row may have.
inline constexpr int32_t kDocxMaxGridColumns = 63;
// A row that gives no height of its own is at least this high, in twips.
inline constexpr int32_t kDocxMinRowHeight = 360;

// The border slots of a table, a row or a cell. A cell's last two are its diagonals.
enum class DocxTableSide : uint8_t {
    Top,
    Left,
    Bottom,
    Right,
    InsideH,
    InsideV,
    kCount,
    TopLeftToBottomRight = InsideH,
    TopRightToBottomLeft = InsideV,
};

// A border of w:tblBorders or w:tcBorders as written: w:val, w:color and w:sz (eighths of a point).
struct DocxTableBorder : HeapObject {
    OpcString style = "single";
    OpcString color = "auto";
    int32_t size = 0;

    bool drawsNothing() const { return style == "nil" || style == "none"; }
};

// A cell's w:shd: each text as written, empty where the element gives none.
struct DocxCellShading : HeapObject {
    OpcString val, color, fill;
};

using DocxTableBorders = std::unique_ptr<DocxTableBorder>[size_t(DocxTableSide::kCount)];

// Margins in twips; -1 where the element gives none.
struct DocxCellMargins {
    int32_t left = -1, right = -1, top = -1, bottom = -1;
};

struct DocxTableProperties : HeapObject {
    int32_t indent = 0;
    int32_t alignment = 0;  // the model's paragraph alignment code of w:jc
    int32_t width = 0;
    bool floating = false;  // w:tblpPr given
    bool rightToLeft = false;
    bool overlap = true;
    int32_t fromLeft = 0, fromRight = 0, fromTop = 0, fromBottom = 0;
    int32_t positionX = 0, positionY = 0;
    uint8_t horizontalSpec = 0, verticalSpec = 0;      // the anchor alignment codes of the drawing helpers
    uint8_t horizontalAnchor = 2, verticalAnchor = 0;  // 0 margin, 1 page, 2 text
    int32_t rowBandSize = 1, columnBandSize = 1;
    DocxCellMargins cellMargins{.left = 99, .right = 99, .top = 0, .bottom = 0};
    DocxTableBorders borders;
};

struct DocxRowProperties : HeapObject {
    bool cantSplit = false;
    bool heightGiven = false;
    bool deleted = false;
    int32_t height = 0;
    enum class HeightRule : uint8_t { Auto, AtLeast, Exact } heightRule = HeightRule::AtLeast;
    int32_t gridBefore = 0, gridAfter = 0;
};

struct DocxCellProperties : HeapObject {
    int32_t width = 0;
    int32_t gridSpan = 1;
    bool verticalMerge = false;  // w:vMerge given: this cell continues a merge, or starts one
    bool mergeRestart = false;
    uint8_t verticalAlign = 0;  // 0 top, 1 centre, 2 bottom
    TextDirection direction = TextDirection::Horizontal;
    std::unique_ptr<DocxCellShading> shading;
    DocxCellMargins margins;
    DocxTableBorders borders;

    bool continuesMerge() const { return verticalMerge && !mergeRestart; }
};

struct DocxParsedCell : HeapObject {
    std::unique_ptr<DocxCellProperties> properties;
    // The cell's content frame, holding its paragraphs while the table is read.
    std::unique_ptr<FrameNode> frame;
    enum class Placeholder : uint8_t { None, GridBefore, GridAfter } placeholder = Placeholder::None;
    int32_t contentHeight = 0;  // the running height its paragraphs reached
};

struct DocxParsedRow : HeapObject {
    std::unique_ptr<DocxRowProperties> properties;
    Vector<std::unique_ptr<DocxParsedCell>> cells;
    int32_t minHeight = 350;
    int32_t largestTopMargin = 0, largestBottomMargin = 0;
};

class DocxTableReader : public DocxTableHandler {
  public:
    explicit DocxTableReader(DocxDocumentBuilder& builder);
    ~DocxTableReader() override;

    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;

    // DocxDocumentBuilder::buildTable: the table frame and its anchor go into `list`, the list that
    // holds the table. False when there was nothing to build.
    bool buildTable(ParagraphList& list);

    const DocxTableProperties& properties() const { return properties_; }
    const Vector<int32_t>& grid() const { return grid_; }
    const Vector<std::unique_ptr<DocxParsedRow>>& rows() const { return rows_; }

  private:
    // What the body's flow was when the current cell began, given back when it ends.
    struct SavedCellFlow {
        ParagraphList* overrideList = nullptr;
        int32_t runningHeight = 0;
        int32_t paragraphCounter = 0;
    };
    int readTableChild(SaxElementRecord& record);
    int readRowChild(SaxElementRecord& record);
    int readCellChild(SaxElementRecord& record);
    void readTableProperty(SaxElementRecord& record);
    void readRowProperty(const SaxElementRecord& record);
    void readCellProperty(SaxElementRecord& record);
    void startCell();
    void endCell();
    void endRow();
    void anchorTable(ParagraphList& list, FrameNode& frame);
    bool placeFloating(FrameNode& frame, const ParagraphNode* before);
    void appendPlaceholders(DocxParsedRow& row, int32_t count, DocxParsedCell::Placeholder kind);
    DocxParsedRow* currentRow() const { return rows_.empty() ? nullptr : rows_.back().get(); }
    DocxParsedCell* currentCell() const;

    DocxDocumentBuilder& builder_;
    DocxTableProperties properties_;
    Vector<int32_t> grid_;
    Vector<std::unique_ptr<DocxParsedRow>> rows_;
    int32_t minHeightSum_ = 0;
    SavedCellFlow saved_;
};

// The body's end of a w:tbl: builds the table its reader read into `list`, the list that holds it.
void BuildDocxTable(DocxTableHandler* table, ParagraphList* list);

}  // namespace kx
