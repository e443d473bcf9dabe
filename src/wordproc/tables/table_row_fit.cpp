/*
 * Decides what happens to a table piece that follows another, given a height h that its first row
 * may use. The checks run in a fixed order: a missing repeated header, then the text of the first
 * row's cells, then the row's minimum heights, and the first one that settles the matter returns.
 * Only a piece of a single row without any text gets as far as being removed, which changes the
 * document: merges are closed in the piece above and the anchor is taken out of the text.
 */
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/tables/table_cutting.h"
#include "wordproc/tables/table_joining.h"
#include "wordproc/tables/table_pieces.h"
#include "wordproc/tables/table_text_layout.h"

namespace kx {

namespace {

bool IsContinuing(const TableCell& cell) {
    return cell.mergeState == MergeState::Continues || cell.mergeState == MergeState::Last;
}

// The piece above keeps header rows: a piece whose first cell does not start below their height
// has no header of its own yet and joins.
bool LacksRepeatedHeader(WpDocument* document, FrameNode* previous, const FrameNode& piece) {
    const TableContent* above = previous ? previous->table() : nullptr;
    const TableCell* first = piece.table()->firstCell();
    if (!above || above->headerRows <= 0 || !first || !above->firstCell()) return false;
    // With the previous frame's top at 300 and its first cell at 900, the header takes 600, so a
    // piece whose first cell lies 100 below its own top joins. A difference of 0 says nothing
    // about the header, so the rows are measured instead.
    int32_t header = above->firstCell()->top() - previous->rect.top;
    if (header == 0) header = tables::rowsHeight(document, previous);
    return header != 0 && first->top() - piece.rect.top < header;
}

// The piece is one empty row: the merges it ended now end above it, and its anchor goes. A piece
// whose anchor is nowhere in the text is left as it stands (false).
bool RemoveEmptyPiece(WpDocument* document, FrameNode* previous, FrameNode& piece) {
    if (!piece.findAnchor(document)) return false;
    const TableContent& table = *piece.table();
    for (const TableCell* cell = table.firstCell(); cell; cell = cell->next) {
        if (cell->mergeState != MergeState::Last) continue;
        TableCell* above = tables::findMergeAbove(document, cell);
        // The part above becomes the end of the merge. If it was also the start, no other part
        // remains and the cell is no longer merged.
        if (above)
            above->mergeState = above->mergeState == MergeState::First ? MergeState::None : MergeState::Last;
    }
    const int32_t key = table.tableKey;
    ParagraphNode* anchor = piece.anchorParagraph;
    TableContent* replacement = previous ? previous->table() : nullptr;
    // A paragraph holding nothing but the anchor goes with it; otherwise only the anchor is taken
    // out and the text stays.
    if (anchor->charCount() == 1) {
        ParagraphNode* next = tables::removeSingleAnchorParagraph(document, anchor, replacement, false);
        if (next) next->moveTableAnchorToFront(document, key);
    } else {
        tables::removeAnchor(document, anchor, -1, piece.table(), replacement, false);
    }
    return true;
}

}  // namespace

namespace tables {

RowFit rowFitsCheck(WpDocument* document, FrameNode* previous, FrameNode* piece, int32_t h) {
    TableContent* table = piece ? piece->table() : nullptr;
    if (!document || !table || !table->firstRow) return RowFit::Keep;
    if (LacksRepeatedHeader(document, previous, *piece)) return RowFit::Join;
    TableTextLayout& layout = TableTextLayoutInUse();
    bool anyText = false;
    for (TableCell* cell = table->firstRow->firstCell; cell; cell = cell->next) {
        FrameNode* frame = cell->frame();
        if (!frame) continue;
        if (!frame->paragraphs()) frame->setContent(FrameNode::createContent(frame, FrameKind::Cell));
        const ParagraphNode* first = frame->firstParagraph();
        if (!first) continue;
        anyText = true;
        const int32_t lineHeight =
            first->lineAbove + first->lineBelow + layout.paragraphSpacing(document, *first);
        // One cell is enough to join. With h 500, a first line of 300 and a minHeight of 400 join,
        // but a minHeight of 500 does not, as both tests are strict. A cell that continues a cut
        // joins whatever its height.
        if ((lineHeight < h && cell->minHeight < h) || IsContinuing(*cell)) return RowFit::Join;
    }
    if (anyText) return RowFit::KeepWithContent;
    if (table->firstRow->next) {
        for (const TableCell* cell = table->firstRow->firstCell; cell; cell = cell->next)
            if (cell->minHeight <= h) return RowFit::Join;
        return RowFit::Keep;
    }
    const TableCell* first = table->firstCell();
    if (first && first->minHeight != 0 && (first->flags & TableCell::kIgnoreMinHeight)) return RowFit::Join;
    return RemoveEmptyPiece(document, previous, *piece) ? RowFit::Removed : RowFit::Keep;
}

}  // namespace tables
}  // namespace kx
