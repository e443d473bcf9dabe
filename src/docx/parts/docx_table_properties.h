// The properties of a table, a row and a cell as w:tblPr, w:trPr and w:tcPr give them, read by the
// table reader for a table in the text and by the styles part for a table style and its conditional
// formats. Lengths are held to the ranges of docx_attribute_values.h.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"
#include "wordproc/model/frame_node.h"

namespace kx {

class DocxRunProperties;

// The states in which the children of the property elements come.
enum DocxTablePropertyState : uint32_t {
    kDocxCellPropsState = 33,
    kDocxCellBordersState = 34,
    kDocxRowPropsState = 36,
    kDocxTablePropsState = 37,
    kDocxTableBordersState = 39,
    kDocxCellMarginsState = 40,
    kDocxTableCellMarginsState = 49,
    kDocxTableStyleFormatState = 51,
};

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
    TextFlow textFlow = TextFlow::None;
    std::unique_ptr<DocxShading> shading;  // the w:shd, read as paragraphs read theirs
    DocxCellMargins margins;
    DocxTableBorders borders;

    bool continuesMerge() const { return verticalMerge && !mergeRestart; }
};

// A child of a w:tblBorders: the side it names is read into its slot.
void ReadTableBordersChild(const SaxElementRecord& record, DocxTableBorders& borders);
void CopyTableBorders(DocxTableBorders& to, const DocxTableBorders& from);
// Copies every field, the borders and shading deeply.
void CopyTableProperties(DocxTableProperties& to, const DocxTableProperties& from);
void CopyCellProperties(DocxCellProperties& to, const DocxCellProperties& from);
// What a table style's conditional format gives a cell over what it has: shading, borders, margins.
void MergeCellProperties(DocxCellProperties& to, const DocxCellProperties& from);

// Read the children of w:tblPr (with its borders and cell margins), w:trPr and w:tcPr (with its
// borders and margins) by the record's state; a child that holds more sets the state of its own.
void ReadTableProperty(SaxElementRecord& record, DocxTableProperties& properties);
void ReadRowProperty(const SaxElementRecord& record, DocxRowProperties& properties);
void ReadCellProperty(SaxElementRecord& record, DocxCellProperties& properties);

// The records of a table style's w:tblPr, w:trPr and w:tcPr, or those of one of its conditional
// formats (w:tblStylePr), which may also give run and paragraph properties. Each record is made
// when first met.
class DocxTableStyleProperties : public SaxHandler {
  public:
    explicit DocxTableStyleProperties(DocxPropertyStore* store);
    ~DocxTableStyleProperties() override;
    int start(SaxElementRecord& record) override;

    DocxTableProperties& ensureTable();
    DocxRowProperties& ensureRow();
    DocxCellProperties& ensureCell();
    // Copies another's table, row and cell records (a style's w:basedOn).
    void copyTableRecords(const DocxTableStyleProperties& other);

    DocxPropertyStore* store;
    std::unique_ptr<DocxRunProperties> run;
    std::unique_ptr<DocxParagraphProperties> paragraph;
    std::unique_ptr<DocxTableProperties> table;
    std::unique_ptr<DocxRowProperties> row;
    std::unique_ptr<DocxCellProperties> cell;
};

}  // namespace kx
