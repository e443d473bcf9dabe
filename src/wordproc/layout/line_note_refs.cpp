// The footnotes referenced inside an in-line table of a body line: the line places them with its
// own, so the numbers and the lowest position they must stay below come from the table's cells.
#include <algorithm>

#include "wordproc/layout/line_layout_state.h"
#include "wordproc/layout/line_nodes.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/tables/table_pieces.h"

namespace kx {

namespace {

// A table has at most one piece a page; the walk over its pieces stops after this many.
constexpr int kMaxPiecesWalked = 1 << 16;

// A node without a page counts as page 0, the same value compareNodeOrder uses for a line without
// one.
int32_t PageNumberOf(const ParagraphNode* node) {
    const WpPage* page = node ? node->page() : nullptr;
    return page ? page->pageNumber : 0;
}

// Where the line's footnotes must stay below when the table's references set no limit of their own.
int32_t LineBottomOf(const WpDocument* document, const ParagraphNode* node) {
    return node->lineBottom + node->lineBelow + ParagraphSpaceAfter(document, node, false, 1);
}

}  // namespace

// Merges the table's footnote range into the line's. Zero in both firstNoteRef and lastNoteRef
// means the line has no notes yet, so the range is taken as it is.
void LineLayoutState::takeTableNotes(FrameNode* lastTable, const Vector<NoteReference>& records) {
    if (frame->kind != FrameKind::Body || !lastTable || records.empty()) return;
    int32_t first = 0;
    int32_t last = 0;
    int32_t limit = 0;
    noteRange(lastTable, records, limit, first, last);
    noteLimit = limit;
    if (firstNoteRef == 0 && lastNoteRef == 0) {
        firstNoteRef = first;
        lastNoteRef = last;
        node->setFlag(ParaFlagNumber::Bit3, 1);
    } else if (first != 0 && last != 0) {
        // The ranges are joined: a line with note 4 and a table with 5 to 7 give 4 to 7. The limit
        // then comes from the line's bottom instead of a position in the table.
        firstNoteRef = std::min(firstNoteRef, first);
        lastNoteRef = std::max(lastNoteRef, last);
        noteLimit = LineBottomOf(document, node);
    }
}

void LineLayoutState::noteRange(FrameNode* table, const Vector<NoteReference>& records, int32_t& limit,
                                int32_t& first, int32_t& last) {
    first = last = limit = 0;
    if (records.empty()) return;
    const TableContent* content = table ? table->table() : nullptr;
    // A table that cannot be cut stays whole on the line, so all its notes count and the line's
    // bottom is the limit. Front and back serve as lowest and highest number here.
    if (!content || (content->tableFlags & kCutRuleMask) == kUncuttableTable) {
        limit = LineBottomOf(document, node);
        first = records.front().number;
        last = records.back().number;
        return;
    }
    first = last = records[0].number;
    limit = records[0].position;
    int32_t limitNumber = records[0].number;
    int32_t previous = records[0].number;
    size_t i = 1;
    for (; i < records.size(); ++i) {
        const NoteReference& r = records[i];
        // Only an unbroken run is taken: numbers 3, 4, 5, 8 stop at 8 with last at 5. The index i
        // stays there for the second loop.
        if (r.number > previous + 1) break;
        last = std::max(last, r.number);
        // Only a reference that has a lower number and stands further down moves the limit. After
        // note 5 at 900, note 4 at 1200 raises it to 1200, but note 6 at 1500 does not.
        if (r.position > limit && r.number < limitNumber) {
            limit = r.position;
            limitNumber = r.number;
        }
        previous = r.number;
    }
    FrameNode* firstPiece = tables::firstPiece(document, table);
    FrameNode* lastPiece = tables::lastPiece(document, table);
    // Only a table already cut into several pieces needs the references of its other pieces.
    if (firstPiece && lastPiece && firstPiece != lastPiece) {
        Vector<NoteReference> pieces;
        int depth = 0;
        for (FrameNode* piece = firstPiece; piece && depth < kMaxPiecesWalked; ++depth) {
            piece->collectNumberedReferences(document, *frame, node, pieces);
            if (piece == lastPiece) break;
            piece = tables::adjacentPiece(document, piece, false);
        }
        trimNoteRefs(pieces, first, last);
        // Trimming may have raised last and closed the gap: with last now 7, the waiting 8 is
        // taken. If the range was emptied to 0, the waiting number is above 1 and the loop stops
        // at once.
        for (previous = last; i < records.size(); ++i) {
            const NoteReference& r = records[i];
            if (r.number > previous + 1) break;
            limit = std::max(limit, r.position);
            last = std::max(last, r.number);
            previous = r.number;
        }
    }
}

void LineLayoutState::trimNoteRefs(const Vector<NoteReference>& records, int32_t& first, int32_t& last) {
    for (const NoteReference& r : records) {
        if (r.number < first && compareNodeOrder(r.paragraph) == 1) {
            // A reference of an earlier footnote lies after the line: the text after the line is laid
            // out again up to that reference's page.
            const int32_t stopPage = PageNumberOf(r.paragraph);
            for (ParagraphNode* p = node->nextInFlow(); p; p = p->nextInFlow()) {
                MarkForLayout(p);
                // The test follows the mark, so the first node on the stop page is marked too.
                if (PageNumberOf(p) == stopPage) break;
            }
            first = last = 0;
            return;
        }
        // A higher number that stands before the line extends the range, so that the run can go on
        // from it.
        if (r.number > last && compareNodeOrder(r.paragraph) == -1) last = r.number;
    }
}

// Gives 1 when the other node comes after the line, -1 when before, and 0 when it belongs to this
// line or cannot be ordered. Pages are compared first, then body frames, then nodes in the list.
// The caller acts only on 1 and -1, so 0 changes nothing.
int LineLayoutState::compareNodeOrder(const ParagraphNode* other) const {
    if (!other || !node) return 0;
    const int32_t otherPage = PageNumberOf(other);
    const int32_t linePage = page ? page->pageNumber : 0;
    if (otherPage != linePage) return otherPage > linePage ? 1 : -1;
    ParagraphNode* anchoring = const_cast<ParagraphNode*>(other);
    const FrameNode* owner = other->ownerFrame();
    const FrameNode* body = owner && owner->kind == FrameKind::Body ? owner : nullptr;
    // A reference in a cell or other nested frame is ordered by the body node that anchors it,
    // which replaces anchoring here.
    if (!body) body = FindFlowParentBody(owner, &anchoring, nullptr);
    if (!body) return 0;
    if (body != frame) {
        const FrameList* list = frame->ownerList;
        for (const FrameNode* f = list ? list->first() : nullptr; f; f = list->next(f)) {
            // Whichever of the two frames is met first comes first in the list.
            if (f == body) return -1;
            if (f == frame) return 1;
        }
        return 0;
    }
    // A reference in a table anchored on this very line ends here and gives 0.
    if (anchoring == node) return 0;
    for (const ParagraphNode* p = paragraphList->next(node); p; p = paragraphList->next(p))
        if (p == anchoring) return 1;
    for (const ParagraphNode* p = paragraphList->prev(node); p; p = paragraphList->prev(p))
        if (p == anchoring) return -1;
    return 0;
}

}  // namespace kx
