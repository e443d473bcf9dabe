// The pieces of a table cut across pages, and what the table pass and the cutting code ask of a
// table's rows and cells.
//
// Each piece is a table frame of its own, anchored in the paragraphs that follow one another in
// flow, and every piece shares the table's key. A cell cut at a piece boundary keeps the source id
// of the cell it came from (its frame's linkId, else its id), and its mergeState says which part of
// the cut it is, so that the parts are found and joined again.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "base/geometry.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/table_content.h"

namespace kx {

class ParagraphNode;
class TableCell;
class TableContent;
class TableRow;
class WpDocument;
class WpPage;
struct ModelPosition;

// A table's bounds on the page reach this far beyond its frame on every side.
inline constexpr int32_t kTableBoundsMargin = 240;
// A table whose tableFlags low bits hold this value is never cut.
inline constexpr uint8_t kUncuttableTable = 2;
inline constexpr uint8_t kCutRuleMask = 3;

namespace tables {

// The id that every part of a cut cell shares.
int32_t sourceId(const TableCell& cell);

// The first and last piece, and the piece right before or after (the table anchored in the run
// of anchor cells next to this one's anchor, when it has the same key). Anchors of frames that no
// longer exist are removed on the way.
FrameNode* adjacentPiece(WpDocument* document, FrameNode* tableFrame, bool previous);
FrameNode* firstPiece(WpDocument* document, FrameNode* tableFrame);
FrameNode* lastPiece(WpDocument* document, FrameNode* tableFrame);

// The part of a cut cell in the following pieces (state Continues or Last), none for a cell that
// is not cut or is the last part; the first part of its merge in the preceding pieces; the nearest
// part above it (state First or Continues).
TableCell* findContinuation(WpDocument* document, const TableCell* cell);
TableCell* findMergeStart(WpDocument* document, TableCell* cell);
TableCell* findMergeAbove(WpDocument* document, const TableCell* cell);

// The heights of the parts above a cut cell, up to and including the first part (its cell in
// first); 0 for a cell that does not continue a cut.
int32_t heightAboveInMerge(WpDocument* document, const TableCell& cell, TableCell*& first);

// The table anchored first in the paragraph, when it is a piece of the same table with rows.
FrameNode* continuationIn(WpDocument* document, const FrameNode* tableFrame, ParagraphNode* paragraph);
// The table anchored in the run of anchor cells right after (before) a position, crossing into
// the next (previous) paragraph in flow.
FrameNode* findAnchorAfter(WpDocument* document, const ModelPosition& position);
FrameNode* findAnchorBefore(WpDocument* document, const ModelPosition& position);

// False for a piece with no rows, or with one row of one empty cell (whose merge is closed above
// it first).
bool pieceHasContent(WpDocument* document, FrameNode* tableFrame);

// Every cell frame that starts above y, or starts and ends at y, goes to above; the rest to below.
void partitionCells(WpDocument* document, const TableContent& table, Vector<TableCell*>& above,
                    Vector<TableCell*>& below, int32_t y);
// The cells that cross y (top at or above it, bottom below it), row by row.
void cellsCrossing(const TableContent& table, int32_t y, Vector<TableCell*>& out);

// The smallest non-zero content height among the first row's cells.
int32_t minCellHeight(WpDocument* document, const TableContent& table);
// The smallest cell height of the first row (a cell without a minHeight floor counts 0); capped for
// a positioned table below the room of the frame that anchors it.
int32_t minFirstRowHeight(WpDocument* document, const TableContent& table);
// True when no page can hold the first row, so that it is cut wherever it goes, and the file lets
// it break across pages.
bool firstRowBreaksAnywhere(const TableContent& table);
// The height a positioned table may take in the first frame out from it that is not a table cell,
// less its vertical distances, its depth below the outermost table's top and what nestedOffset
// lowers its cut line by; 0 when unknown.
int64_t carrierRoom(const FrameNode& tableFrame);
// The height of the header rows of the table's first piece; 0 without header rows.
int32_t rowsHeight(WpDocument* document, FrameNode* tableFrame);
// The room for the table where its anchor is (total) and where it continues (rest), less the
// header rows; false when the anchor or its page is unknown.
bool availableHeight(WpDocument* document, FrameNode* tableFrame, int32_t& total, int32_t& rest);

// The table's bounds: its frame widened by kTableBoundsMargin (table frames hold no shadow record).
Rect boundsRect(const TableContent& table);
void growBounds(const TableContent& table, Rect& rect);

// Lowers y by the insets of the cells of positioned tables that hold the frame, outwards.
void nestedOffset(WpDocument* document, const FrameNode* frame, int32_t& y);

// The footnote references of every cell frame, row by row (cells anchoring nested tables take
// theirs along), measured against the page frame.
void collectNumberedReferences(WpDocument* document, const TableContent& table, const FrameNode& pageFrame,
                               const ParagraphNode* anchorParagraph,
                               Vector<FrameNode::NumberedReference>& out);
// The cell of this table or of the pieces next to it whose rectangle is the given cell's.
TableCell* findCellAt(WpDocument* document, FrameNode* tableFrame, const TableCell& cell);

// Moves every cell of the table, with what is anchored in it.
void moveBy(WpDocument* document, TableContent& table, int32_t dx, int32_t dy);

// Anchors the table frame in the paragraph at the index (or in the first paragraph of the frame
// that the paragraph's end flows into), splitting the line there so that the table starts a line;
// answers the line that took the anchor.
ParagraphNode* anchorInParagraph(WpDocument* document, ParagraphNode* paragraph, FrameNode* tableFrame,
                                 int32_t index);

}  // namespace tables

// Table frames: a new table (a piece has no rows), and moving a frame with its cells.
struct TableFrameRequest {
    FrameNode* reference = nullptr;  // direction, flags and distances are taken from it
    int32_t key = -1;
    Rect rect = kEmptyRect;
    int32_t headerRows = 0;
    uint8_t tableFlags = 0;
    // A grid of equal cells filling the rectangle, trimmed to whole cells; none for a piece.
    int32_t rows = 0;
    int32_t columns = 0;
    bool allowEmpty = true;
};

class TableFrame {
  public:
    // A new table frame with a new id on the page, owned from the start by the document's floating
    // frames (appended); anchor it with tables::anchorInParagraph. Null, with the status, when a
    // grid's cells would be empty and that is not allowed.
    static FrameNode* create(WpDocument& document, WpPage* page, const TableFrameRequest& request,
                             TableCreateStatus* status = nullptr);
    static void moveBy(WpDocument* document, FrameNode& tableFrame, int32_t dx, int32_t dy);
    // Moves a table frame's rectangle and its rows by (dx, dy); false for a frame that is no table
    // with content.
    static bool moveTable(WpDocument* document, FrameNode& frame, int32_t dx, int32_t dy);
};

}  // namespace kx
