// Tables of a .doc: the rows the builder reads (each row-end paragraph's table properties with the
// cell frames that hold the cells' text) and the table frame made from them, with its rows, cells,
// borders, shading, insets and vertical merges.
//
// A table's cells keep the boundaries the file gives (rgdxaCenter); the table's left edge is the
// smallest first boundary of its rows, and a row narrower than the widest gets an empty filler cell.
// Only the left and top border of an inner cell are drawn, so borders that Word keeps on one side of an
// edge are copied to the neighbour that draws it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "doc/file/property_records.h"

namespace kx {

class FrameNode;
class TableCell;
class WpDocument;
class WpPage;
struct CellBorder;

// Tables nested deeper than this are read as part of the deepest table.
inline constexpr int kMaxDocTableNesting = 16;

// One row as read: the row end's properties and one cell frame (kind Cell, holding the cell's
// paragraphs) for each cell read.
struct DocTableRowRecord : HeapObject {
    Pap pap;
    Vector<std::unique_ptr<FrameNode>> cells;
    bool anchorsFloating = false;  // a cell anchors a floating frame

    DocTableRowRecord();
    ~DocTableRowRecord();
    const Tap* tap() const { return pap.tap.get(); }
};

struct DocTableRecord : HeapObject {
    uint8_t depth = 1;
    int32_t paraProps = 0;  // the ParaProps in force when the table started
    Vector<std::unique_ptr<DocTableRowRecord>> rows;

    DocTableRecord();
    ~DocTableRecord();
};

// Where the table goes: the section's left edge (dxaLeft + dzaGutter) that boundaries are measured
// from, the top given to the frame before layout places it, and the page.
struct DocTablePlacement {
    int32_t left = 0;
    int32_t top = 0;
    WpPage* page = nullptr;
    bool nested = false;
};

// The table frame (kind Table) of a record with at least one row; the cells' frames move into it.
// Null for a record without rows. The caller anchors the frame.
std::unique_ptr<FrameNode> MakeDocTableFrame(WpDocument& document, DocTableRecord& record,
                                             const DocTablePlacement& placement);

// The model's cell border of a file border: none without one; the border kind's style and a width in
// twips (2 for the thinnest), never raised to a minimum.
CellBorder CellBorderFromBrc(const Border* border);
// Of a cell's own border and the table's inside border, the one drawn.
const Border& StrongerBorder(const Border& cell, const Border& inside);

// A cell's padding on each side: its own, else the table's default; never below 0.
struct DocCellPadding {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};
DocCellPadding CellPaddingOf(const Tap& tap, int cell);

// The height a cell's text is estimated to need, with its vertical padding and borders.
int32_t CellContentHeight(WpDocument& document, const Tap& tap, int cell, const FrameNode& content);

}  // namespace kx
