// A finished line: its cells aligned inside their segments by the paragraph's alignment, and the
// objects anchored on it placed.
#include <algorithm>

#include "wordproc/layout/anchor_placement.h"
#include "wordproc/layout/fill_lines.h"
#include "wordproc/layout/line_layout_state.h"
#include "wordproc/layout/line_nodes.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/model/wrap_region_list.h"

namespace kx {

namespace {

// The low four bits of ParaProps::alignFlags. Values above 7 have no name here, and alignRun
// leaves such lines as they are.
enum class Alignment : uint8_t {
    Left = 0,
    Right = 1,
    Centre = 2,
    Justify = 3,  // all lines but the last of a logical paragraph
    JustifyAll4 = 4,
    JustifyAll5 = 5,
    Distribute = 6,
    JustifyAll7 = 7,
};

// The bits above the mask are not alignment: the line break rules read 0x40 and 0x80 of the same
// byte.
constexpr uint8_t kAlignmentMask = 0x0F;
constexpr uint16_t kRestartFrame = 0x10;  // flags72: lay the frame out again from its first node
constexpr uint8_t kPageAnchor = 0;        // FrameNode::vertAnchor

bool IsJustify(Alignment a) {
    return a == Alignment::Justify || a == Alignment::JustifyAll4 || a == Alignment::JustifyAll5 ||
           a == Alignment::JustifyAll7;
}

// The width of the line drawn round an in-line object: a group's widest edge line when it is above
// a twip, else the shape's own line when it draws one.
int32_t OutlineWidth(const FrameNode& object) {
    if (object.isGroup()) {
        const int32_t width = object.groupLineWidth();
        return width > 1 ? width : 0;
    }
    const ShapeBase* shape = object.shape();
    return shape && shape->line().isOn() ? std::max(shape->line().width, 0) : 0;
}

// A share of `room` for each of `count` places, the first room % count one twip more.
int32_t ShareOf(int32_t room, int32_t count, int32_t place) {
    // The shares add up to `room` exactly: 10 over 4 places gives 3, 3, 2, 2. `count` must not be
    // zero, which callers check first.
    return room / count + (place < room % count ? 1 : 0);
}

}  // namespace

// Cell positions count from the frame's edge while segments come in page coordinates, hence `start
// - origin`. The array has one entry more than there are cells: position[n] is where the line
// ends, and it is set again after the last run has been shifted.
void LineLayoutState::alignLine() {
    const int32_t n = cellCount();
    if (n == 0) return;
    segment = FirstFreeSegment(segmentCount, 0);
    if (segment < 0 || segment >= segmentCount) return;
    ensureCells(n);
    const int32_t origin = vertical ? frameRect.top : frameRect.left;
    auto closeLine = [&](int32_t x0, int32_t width) {
        position[size_t(n)] = position[size_t(n - 1)] + advance[size_t(n - 1)];
        const CharCell& last = *cells->at(n - 1);
        // A closing cell with unit 12 may reach past the segment; the end of the line is then held
        // at the segment's edge.
        if (last.isPlainText() && last.unit == 12 && position[size_t(n)] > x0 + width)
            position[size_t(n)] = x0 + width;
    };
    int32_t start = 0;
    int32_t width = 0;
    if (segmentCount == 1 || segment == segmentCount - 1) {
        if (!LineSegmentAt(segment, start, width)) return;
        // Read by alignRun: plain Justify leaves a paragraph's last line unstretched only in the
        // last segment, while runs in earlier segments are still spread.
        alignsLastSegment_ = true;
        alignRun(0, n, start - origin, width);
        closeLine(start - origin, width);
        return;
    }
    int32_t k = 0;
    for (int32_t s = segment; s < segmentCount && LineSegmentAt(s, start, width); ++s) {
        const int32_t x0 = start - origin;
        const int32_t end = x0 + width;
        // The next cell does not lie in this segment, so the segment holds nothing of the line and
        // is passed over.
        if (position[size_t(k)] < x0 || position[size_t(k)] >= end) continue;
        alignsLastSegment_ = s == segmentCount - 1;
        int32_t i = k;
        // The run is bounded by the positions before alignment. alignRun then changes only cells k
        // to i - 1, so the test for the next segment still sees unshifted positions.
        while (i < n && position[size_t(i)] < end)
            ++i;
        if (i >= n) {
            alignRun(k, n, x0, width);
            closeLine(x0, width);
            return;
        }
        alignRun(k, i, x0, width);
        if (alignsLastSegment_) {
            // No segment is left for the remaining cells: they and the line's end all collapse
            // onto the end of the last aligned cell.
            const int32_t collapsed = position[size_t(i - 1)] + advance[size_t(i - 1)];
            for (int32_t m = i; m <= n; ++m)
                position[size_t(m)] = collapsed;
            return;
        }
        k = i;
    }
}

// Counts the cells at the end of a run that alignment must not treat as text. For a, b, space,
// space, line end the answer is 3 when the line end counts. The walk over spaces stops before
// `from`, so a run of spaces keeps its first cell.
int32_t LineLayoutState::trailingCells(int32_t from, int32_t last, bool endsWithLineEnd) const {
    int32_t t = 0;
    int32_t k = last;
    if (endsWithLineEnd) {
        const CharCell& cell = *cells->at(k);
        if (IsPlainLineEnd(cell)) {
            t = 1;
            --k;
        }
    }
    while (k > from && IsPlainSpace(*cells->at(k))) {
        ++t;
        --k;
    }
    return t;
}

void LineLayoutState::shiftRun(int32_t from, int32_t to, int32_t limit, const int32_t* shifts) {
    bool collapsed = false;
    int32_t collapseAt = 0;
    for (int32_t i = from; i < to; ++i) {
        int32_t& p = position[size_t(i)];
        if (collapsed) {
            p = collapseAt;
            continue;
        }
        p += shifts[i - from];
        // Typically trailing spaces pushed out by the shift. The cell before has already been
        // shifted, so its end is final; the line's first cell has none before it and is exempt.
        if (i >= 1 && p >= limit) {
            // The rest of the run collapses at the segment end.
            collapseAt = position[size_t(i - 1)] + advance[size_t(i - 1)];
            p = collapseAt;
            collapsed = true;
        }
    }
}

// Works out one shift for each cell of the run [from, to) and hands them to shiftRun. `room` is
// the segment's width less the text without its trailing cells; the early returns leave the
// positions untouched.
void LineLayoutState::alignRun(int32_t from, int32_t to, int32_t x0, int32_t width) {
    const int32_t n = cellCount();
    const Alignment alignment = static_cast<Alignment>(paraProps->alignFlags & kAlignmentMask);
    if (width == 0 || continuedTable || n == 0 || alignment == Alignment::Left || to < 1 || to > n) return;
    if (static_cast<uint8_t>(alignment) > static_cast<uint8_t>(Alignment::JustifyAll7)) return;
    const int32_t last = to - 1;
    const bool rightOrCentre = alignment == Alignment::Right || alignment == Alignment::Centre;
    if (rightOrCentre && IsPlainLineEnd(*cells->at(last)) && last - 1 < 0) return;
    // Right and centre leave out a closing line end as well as spaces; the other alignments leave
    // out only spaces.
    const int32_t t = last == 0 && !rightOrCentre ? 0 : trailingCells(from, last, rightOrCentre);
    const int32_t used = position[size_t(last - t)] + advance[size_t(last - t)] - position[size_t(from)];
    const int32_t room = width - used;
    Vector<int32_t> shifts(static_cast<size_t>(to - from), 0);
    const int32_t limit = x0 + width;
    switch (alignment) {
        case Alignment::Right:
            if (to <= t) return;
            std::fill(shifts.begin(), shifts.end(), room);
            break;
        case Alignment::Centre: {
            // An overfull run gets a negative shift and stays where it is, as does one with a
            // single twip to spare.
            const int32_t shift = room >= 0 ? room / 2 : -((-room + 1) / 2);
            if (shift <= 0) return;
            std::fill(shifts.begin(), shifts.end(), shift);
            break;
        }
        case Alignment::Distribute: {
            // Room goes between neighbouring cells, trailing ones excepted. Five cells with one
            // trailing have 3 gaps; a room of 10 splits into 4, 3, 3 and gives shifts 0, 4, 7, 10,
            // 10, the trailing cell moving along with the text.
            const int32_t gaps = to - from - 1 - t;
            if (to <= t || room <= 0 || gaps <= 0) return;
            int32_t a = 0;
            for (int32_t i = from + 1; i < to; ++i) {
                if (i - from - 1 < gaps) a += ShareOf(room, gaps, i - from - 1);
                shifts[size_t(i - from)] = a;
            }
            break;
        }
        default: {
            if (!IsJustify(alignment)) return;
            // Only plain Justify spares the last line; the JustifyAll values go on and stretch it
            // too.
            if (alignment == Alignment::Justify && alignsLastSegment_) {
                const CharCell& lastCell = *cells->at(n - 1);
                if (node->endsParagraph() || IsPlainLineEnd(lastCell)) return;
            }
            if (to - from == 1 || spaceIndexes.empty() || static_cast<int32_t>(spaceIndexes.size()) >= n)
                return;
            if (to - t - from <= 1 || to <= t) return;
            int32_t count = 0;
            for (uint16_t s : spaceIndexes)
                if (s >= from && s < last - t) ++count;
            // Nothing to spread when no space lies inside the text, or when just one cell of it is
            // not a space.
            if (count == 0 || (last - t - from + 1) - count == 1 || room <= 0) return;
            int32_t place = 0;
            int32_t a = 0;
            auto counted = [&](int32_t i) {
                return i < last - t &&
                       std::find(spaceIndexes.begin(), spaceIndexes.end(), i) != spaceIndexes.end();
            };
            if (counted(from)) a += ShareOf(room, count, place++);
            // The shift is stored before the cell's own share is added, so a space stays put and
            // the cells after it move. For "a b c" with a room of 101 the shares are 51 and 50 and
            // the shifts 0, 0, 51, 51, 101.
            for (int32_t i = from + 1; i < to; ++i) {
                shifts[size_t(i - from)] = a;
                if (counted(i)) a += ShareOf(room, count, place++);
            }
            break;
        }
    }
    shiftRun(from, to, limit, shifts.data());
}

Rect LineLayoutState::floatingPlace(FrameNode& object) {
    // A region the page kept for the frame where it stood before belongs to that place only.
    if (object.page && object.page->movedFrames) object.page->movedFrames->remove(uint32_t(object.id()));
    // A Word document can bring a ready rectangle, which is used in place of a computed one.
    if (document->fromWordReader() && !RectIsEmpty(object.extraRect)) return object.extraRect;
    return PlaceAnchoredFrame(document, &object, node);
}

// Goes through the cells of the whole paragraph node and needs no line positions, unlike
// placeAnchoredObjects, which may place the same frame again with its line.
void LineLayoutState::placeWrappedFramesFirst() {
    if (!node->getFlag(ParaFlagNumber::HoldsAnchors) || !page) return;
    for (const CharCell& cell : node->cells()) {
        if (!cell.isAnchor()) continue;
        FrameNode* object = cell.frameById(document);
        if (!object || object->positionFlags() != 0 || object->wrapMode() == 0) continue;
        // A frame placed by its own line's cells or position is placed with that line.
        if (AnchorKind(object->vertAnchor) == AnchorKind::CharacterOrLine ||
            AnchorKind(object->horzAnchor) == AnchorKind::CharacterOrLine)
            continue;
        const Rect r = floatingPlace(*object);
        if (RectIsEmpty(r)) continue;
        MoveFrameTo(document, page, object, r.left, r.top);
    }
}

void LineLayoutState::placeFloatingObject(FrameNode& object, int32_t index, int32_t& moved) {
    const bool word = document->fromWordReader();
    const Rect r = floatingPlace(object);
    MoveFrameTo(document, page, &object, r.left, r.top);
    if (!word || object.wrapMode() == 0 || object.vertAnchor != kPageAnchor || object.moved) return;
    ParagraphNode* before = previousInList(node);
    if (!before || frame->kind != FrameKind::Body || vertical) return;
    // lineBottom counts from the frame's top and the object's rect from the page: with a
    // lineBottom of 600 and a frame top of 1440, an object at 2000 lies above 2040 and goes to the
    // paragraph before.
    if (object.rect.top >= before->lineBottom + frameRect.top) return;
    // The object stands above the line: it belongs to the line above, which is laid out again.
    (void)index;
    MarkForLayout(node);
    MarkForLayout(before);
    if (!object.attachToAnchor(before, 0)) return;
    // Keeps the test above from passing again when the frame is laid out afresh, so the object
    // changes paragraph this way once.
    object.moved = true;
    node->flags72 |= kRestartFrame;
    // The caller takes this count off the anchor indexes that follow.
    ++moved;
}

void LineLayoutState::placeInlineObject(FrameNode& object, int32_t index) {
    const int32_t at = position[size_t(index)];
    if (vertical) {
        // In vertical text lines advance from the right edge leftwards and cells run downwards, so
        // lineBottom sets x and the cell position sets y.
        MoveFrameTo(document, page, &object, frameRect.right - node->lineBottom + object.distLeft,
                    frameRect.top + object.distTop + at);
        return;
    }
    const int32_t reserve = ParagraphSpaceAfter(document, node, false, 1);
    int32_t x = frameRect.left + object.distLeft + at;
    // The object's lower edge rests on the line bottom plus half the space after. With lineBottom
    // 500, frame top 1440, a reserve of 100, an extent of 300 and no bottom distance, the top is
    // 1690.
    int32_t top =
        node->lineBottom + frameRect.top + reserve / 2 - object.distBottom - object.extentY(false, false);
    if (document->fromWordReader()) {
        // The object's line took room on the line beside it: the object stands half a line width in.
        const int32_t half = OutlineWidth(object) / 2;
        x += half;
        top -= half;
    }
    MoveFrameTo(document, page, &object, x, top);
}

void LineLayoutState::placeAnchoredObjects() {
    int32_t moved = 0;
    Vector<NoteReference> records;
    FrameNode* lastTable = nullptr;
    for (uint16_t a : anchorIndexes) {
        // The indexes were gathered before any anchor left the node; after one has moved to the
        // paragraph before, index 7 means cell 6.
        const int32_t i = a - moved;
        if (i < 0 || i >= cellCount()) break;
        FrameNode* object = cells->at(i)->frameById(document);
        if (!object) continue;
        // Set before placing, so that attachToAnchor has the last word when it gives the object to
        // another paragraph.
        object->anchorParagraph = node;
        object->anchorCell = i;
        if (object->positionFlags() == 0) {
            placeFloatingObject(*object, i, moved);
            continue;
        }
        placeInlineObject(*object, i);
        if (frame->kind == FrameKind::Body && object->isTable() && object->table()) {
            const size_t before = records.size();
            object->collectNumberedReferences(document, *frame, node, records);
            // Only a table that added records counts, so a later table without notes does not
            // replace it.
            if (records.size() > before) lastTable = object;
        }
    }
    // Called once for the line with the records of its tables together; without any, the table is
    // null and the list empty.
    takeTableNotes(lastTable, records);
}

}  // namespace kx
