/*
 * Implements the paragraph node: its packed flags, its place in the text flow, its anchor cells,
 * and the searches for runs of lines with common borders or shading. Nodes reach their frame, page
 * and document through the list that holds them; an unlinked node falls back on the global
 * document for its properties. The flow walks build on nextInFlow and prev, which cross frame
 * ends, whereas the border and shading searches stay inside one list. A global epoch, moved on by
 * destruction, by unlinking and by gaining anchors, tells callers when remembered nodes can no
 * longer be relied on.
 */
#include "wordproc/model/paragraph_node.h"

#include <algorithm>

#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

// Where a numbered flag lives: its byte, its lowest bit and its width in bits.
struct FlagPlace {
    uint8_t ParagraphNode::*byte;
    uint8_t shift;
    uint8_t width;
};

// Maps a flag number to its bits. HoldsFootnoteReferences has the same value as Bit3 and so shares
// its place. ParagraphBounds covers bits 6-7 of flags40, the same bits as kStartsParagraph and
// kEndsParagraph, so a paragraph held in one node reads as 3.
FlagPlace PlaceOf(ParaFlagNumber number) {
    switch (number) {
        case ParaFlagNumber::HoldsAnchors:
            return {&ParagraphNode::flags40, 0, 1};
        case ParaFlagNumber::Bit2:
            return {&ParagraphNode::flags40, 1, 1};
        case ParaFlagNumber::Bit3:
            return {&ParagraphNode::flags40, 2, 1};
        case ParaFlagNumber::Bit4:
            return {&ParagraphNode::flags40, 3, 1};
        case ParaFlagNumber::FieldMarker:
            return {&ParagraphNode::flags40, 4, 2};
        case ParaFlagNumber::ParagraphBounds:
            return {&ParagraphNode::flags40, 6, 2};
        case ParaFlagNumber::TableBits:
            return {&ParagraphNode::flags41, 0, 8};
        case ParaFlagNumber::NeedsLayout:
            return {&ParagraphNode::flags42, 0, 1};
        case ParaFlagNumber::BeingFilled:
            return {&ParagraphNode::flags42, 1, 1};
        case ParaFlagNumber::CellXValid:
            return {&ParagraphNode::flags42, 2, 1};
        case ParaFlagNumber::HasValue22Text:
            return {&ParagraphNode::flags42, 3, 1};
        case ParaFlagNumber::Bit12:
            return {&ParagraphNode::flags43, 0, 1};
        case ParaFlagNumber::Bit13:
            return {&ParagraphNode::flags43, 1, 1};
    }
    // A number outside the enumeration has no byte; getFlag then gives 0 and setFlag does nothing.
    return {nullptr, 0, 0};
}

// A node outside any list, such as a fresh copy, has no document of its own, so the global one
// stands in. The result is null when that is missing too.
WpDocument* DocumentOf(const ParagraphNode* node) {
    WpDocument* document = node->document();
    return document ? document : gWpDocument;
}

// The frame that an anchor cell of the node names.
FrameNode* AnchoredFrame(const WpDocument* document, const CharCell& cell) {
    return cell.attrKind() == CellKind::Anchor ? cell.frameById(document) : nullptr;
}

// After cells of the node moved, every frame anchored in the node names its cell's new index again.
void RenumberAnchors(const WpDocument* document, ParagraphNode& node) {
    for (int32_t i = 0; i < node.charCount(); ++i) {
        FrameNode* frame = node.charAt(i)->isAnchor() ? node.charAt(i)->frameById(document) : nullptr;
        // A frame whose back link names another node is left alone, even if a cell here carries
        // its id.
        if (frame && frame->anchorParagraph == &node) frame->anchorCell = i;
    }
}

// A walk along a run of laid-out lines stops at a missing node, a parked one or one awaiting layout.
bool WalkStopsAt(const ParagraphNode* node) {
    return !node || node->isParked() || node->needsLayout();
}

// Border width and spacing do not count here: lines that differ in nothing else still form one
// run.
bool SameBorders(const ParaProps& a, const ParaProps& b) {
    return a.borderSides == b.borderSides && a.borderStyle == b.borderStyle &&
           a.borderStyle2 == b.borderStyle2 && a.borderColor == b.borderColor;
}

bool SameShading(const ParaProps& a, const ParaProps& b) {
    return a.shadePattern == b.shadePattern && a.shadeColor == b.shadeColor &&
           a.shadeBackColor == b.shadeBackColor;
}

// Leaves a mark on the run's first node when a line of the run has borders. Nothing here clears
// it.
void MarkBorderedRun(ParagraphNode* first, const ParaProps& props) {
    if (first && props.borderSides != 0) first->shadingMarks |= ParagraphNode::kShadingRunMark;
}

}  // namespace

ParagraphNode::ParagraphNode() = default;

// Copies what describes the text and its placed line. The list links, lineArray, attachment,
// leftX, shadingMarks and anchoredBy start out at their defaults, so frames anchored in other
// still name other as their paragraph.
ParagraphNode::ParagraphNode(const ParagraphNode& other)
    : paraIndex(other.paraIndex),
      lineBottom(other.lineBottom),
      lineAbove(other.lineAbove),
      lineBelow(other.lineBelow),
      flags40(other.flags40),
      flags41(other.flags41),
      flags42(other.flags42),
      flags43(static_cast<uint8_t>(other.flags43 & ~(kDropSpaceBefore | kDropSpaceAfter | 0x40))),
      flags72(static_cast<uint16_t>(other.flags72 & ~0x20)),
      noteId(other.noteId),
      listNumber(other.listNumber),
      listRef(other.listRef) {
    if (other.chars) chars = std::make_unique<CharArray>(*other.chars);
    // Cell positions are worth copying only from a node whose layout is current; otherwise the
    // copy's cellX stays empty.
    if (!other.needsLayout() && other.getFlag(ParaFlagNumber::CellXValid)) cellX = other.cellX;
    // kSectionBreakApplied came along in flags72, so the copy of a section start that was already
    // applied does not become pending again.
    if (other.sectionStart) sectionStart = std::make_unique<SectionStartRecord>(*other.sectionStart);
}

namespace {
// The value itself means nothing: callers keep it and compare it later for a change.
uint64_t gParagraphStructureEpoch = 0;
}  // namespace

uint64_t ParagraphStructureEpoch() {
    return gParagraphStructureEpoch;
}

void NoteParagraphStructureChange() {
    ++gParagraphStructureEpoch;
}

// Does not touch the neighbours, so a linked node must be unlinked first, as unlinkAndDelete does,
// unless the whole chain is being deleted.
ParagraphNode::~ParagraphNode() {
    NoteParagraphStructureChange();
}

void ParagraphNode::attachSectionStart(std::unique_ptr<SectionStartRecord> record) {
    sectionStart = std::move(record);
    // Clearing the applied bit makes the new record pending, even if an earlier record on this
    // node was already applied.
    flags72 = static_cast<uint16_t>(flags72 & ~kSectionBreakApplied);
    if (sectionStart) flags72 |= kSectionStart;
}

bool ParagraphNode::applySectionStart(WpDocument& document) {
    if (!sectionStartPending()) return false;
    SectionBreak::apply(*this, document, sectionStart->section);
    return true;
}

// The node is gone on return, so a caller that walks the list has to fetch the next node
// beforehand.
void ParagraphNode::unlinkAndDelete() {
    if (list) list->unlink(this);
    delete this;
}

CharArray& ParagraphNode::cells() {
    if (!chars) chars = std::make_unique<CharArray>();
    return *chars;
}

FrameNode* ParagraphNode::ownerFrame() const {
    return list ? list->owner : nullptr;
}

WpDocument* ParagraphNode::document() const {
    const FrameNode* frame = ownerFrame();
    return frame ? frame->document() : nullptr;
}

WpPage* ParagraphNode::page() const {
    const FrameNode* frame = ownerFrame();
    return frame ? frame->page : nullptr;
}

ParagraphNode* ParagraphNode::nextInFlow() const {
    return list ? list->nextInFlow(this) : nullptr;
}

// Crosses into earlier frames of the flow, unlike ParagraphList::prev and the prevNode field,
// which stop at the start of the list.
ParagraphNode* ParagraphNode::prev() const {
    return prevInFlow(list, this);
}

ParagraphNode* ParagraphNode::prevInFlow(const ParagraphList* list, const ParagraphNode* node) {
    if (!list || !node) return nullptr;
    if (ParagraphNode* previous = list->prev(node)) return previous;
    const FrameNode* owner = list->owner;
    if (!owner || !(owner->kind == FrameKind::Body || owner->kind == FrameKind::FootnoteArea ||
                    owner->kind == FrameKind::Cell))
        return nullptr;
    // Starts from the nearest earlier frame and skips those without paragraphs, mirroring
    // ParagraphList::nextInFlow.
    for (FrameNode* frame = PrevFrameInFlow(*owner); frame; frame = PrevFrameInFlow(*frame))
        if (ParagraphNode* last = frame->lastParagraph()) return last;
    return nullptr;
}

ParagraphNode* ParagraphNode::lastInFlow() {
    ParagraphNode* node = this;
    while (ParagraphNode* following = node->nextInFlow())
        node = following;
    return node;
}

ParagraphNode* ParagraphNode::lastInList() {
    return list ? list->last() : this;
}

// Walks back to the piece with the start bit. If the flow begins before one is found, the flow's
// first node is returned, so the result is never null but may lack the bit.
ParagraphNode* ParagraphNode::firstPiece() {
    ParagraphNode* node = this;
    while (!node->startsParagraph()) {
        ParagraphNode* previous = node->prev();
        if (!previous) break;
        node = previous;
    }
    return node;
}

ParagraphNode* ParagraphNode::flowRoot() {
    ParagraphNode* node = this;
    while (ParagraphNode* previous = node->prev())
        node = previous;
    return node;
}

ParagraphNode* ParagraphNode::lastPiece() {
    ParagraphNode* node = this;
    while (!node->endsParagraph()) {
        ParagraphNode* following = node->nextInFlow();
        if (!following) break;
        node = following;
    }
    return node;
}

// Gives the first node of the unbroken stretch awaiting layout that ends here. With A laid out and
// B and C waiting, C gives B; a node that needs no layout gives itself. lastDirtyAfter does the
// same forwards.
ParagraphNode* ParagraphNode::firstDirtyBefore() {
    ParagraphNode* node = this;
    while (node->needsLayout()) {
        ParagraphNode* previous = node->prev();
        if (!previous || !previous->needsLayout()) break;
        node = previous;
    }
    return node;
}

ParagraphNode* ParagraphNode::lastDirtyAfter() {
    ParagraphNode* node = this;
    while (node->needsLayout()) {
        ParagraphNode* following = node->nextInFlow();
        if (!following || !following->needsLayout()) break;
        node = following;
    }
    return node;
}

bool ParagraphNode::isParked() const {
    return lineBottom == kParkedLineBottom;
}

// The level shares flags42 with the layout flags in bits 0-3, which are kept: 0x05 with level 3
// becomes 0x35. Only the low four bits of the level are stored, so the range is 0-15.
void ParagraphNode::setListLevel(int level) {
    flags42 = static_cast<uint8_t>((flags42 & 0x0F) | ((level & 0x0F) << kListLevelShift));
}

int ParagraphNode::getFlag(ParaFlagNumber number) const {
    const FlagPlace place = PlaceOf(number);
    if (!place.byte) return 0;
    const int mask = (1 << place.width) - 1;
    return (this->*place.byte >> place.shift) & mask;
}

// A value too wide for its flag is cut to the flag's bits, so that it cannot spill into
// neighbouring flags: 5 written to the two-bit FieldMarker is stored as 1.
void ParagraphNode::setFlag(ParaFlagNumber number, int value) {
    const FlagPlace place = PlaceOf(number);
    if (!place.byte) return;
    const int mask = ((1 << place.width) - 1) << place.shift;
    uint8_t& byte = this->*place.byte;
    byte = static_cast<uint8_t>((byte & ~mask) | ((value << place.shift) & mask));
    // Cached walks may have passed this node as one without anchors, so gaining them must move the
    // epoch on. Clearing the flag does not.
    if (number == ParaFlagNumber::HoldsAnchors && value) NoteParagraphStructureChange();
}

// The reference points to a record that other paragraphs may share through the same index; to
// change a property, edit a copy, intern it and store the new index.
const ParaProps& ParagraphNode::props() const {
    static const ParaProps kDefaults;
    const WpDocument* document = DocumentOf(this);
    return document ? document->paraPropsPool.at(paraIndex) : kDefaults;
}

// Without anchors the height is what layout stored. With anchors it is the largest text size among
// the cells, so sizes 200 and 240 give 240, whatever lineAbove and lineBelow say.
int32_t ParagraphNode::lineHeight() const {
    if (!getFlag(ParaFlagNumber::HoldsAnchors) || !chars) return lineAbove + lineBelow;
    const WpDocument* document = DocumentOf(this);
    if (!document) return lineAbove + lineBelow;
    int32_t tallest = 0;
    for (const CharCell& cell : *chars)
        tallest = std::max<int32_t>(tallest, document->textAttrTable.at(cell.attr).size);
    return tallest;
}

bool ParagraphNode::isColumnBreak(const CharCell& cell) const {
    return cell.isColumnBreak();
}

bool ParagraphNode::isPageBreak(const CharCell& cell) const {
    return cell.isPageBreak();
}

bool ParagraphNode::endsWithColumnBreak() const {
    const CharCell* last = charAt(charCount() - 1);
    return last && last->isColumnBreak();
}

bool ParagraphNode::endsWithBreak() const {
    const CharCell* last = charAt(charCount() - 1);
    return last && (last->isPageBreak() || last->isColumnBreak());
}

// The HoldsAnchors bit is relied on only for a laid-out, shown node. A parked or waiting node with
// cells answers true, so that callers search it rather than miss an anchor.
bool ParagraphNode::mayHoldAnchors() const {
    if (charCount() == 0) return false;
    return isParked() || needsLayout() || getFlag(ParaFlagNumber::HoldsAnchors);
}

bool ParagraphNode::hasPositionedTable() const {
    // Both tests are cheap and spare most lines the walk over their cells; flags41 is zero when no
    // table bit is set.
    if (!getFlag(ParaFlagNumber::HoldsAnchors) || flags41 == 0 || !chars) return false;
    const WpDocument* document = DocumentOf(this);
    for (const CharCell& cell : *chars) {
        const FrameNode* frame = AnchoredFrame(document, cell);
        if (frame && frame->isTable() && frame->positionFlags() != 0) return true;
    }
    return false;
}

// True when the node holds exactly one anchor of a positioned frame and no plain text. Anchors of
// missing or unpositioned frames are passed over. `index` may be written even when the result is
// false, so read it only on true.
bool ParagraphNode::singlePositionedAnchor(int32_t& index) const {
    const WpDocument* document = DocumentOf(this);
    const int32_t n = charCount();
    int32_t seen = 0;
    for (int32_t i = 0; i < n; ++i) {
        const CharCell& cell = *charAt(i);
        if (cell.isAnchor()) {
            const FrameNode* frame = cell.frameById(document);
            if (!frame || frame->positionFlags() == 0) continue;
            if (++seen > 1) return false;
            index = i;
        } else if (cell.isParagraphMark() && i == n - 1) {
            break;
        } else if (cell.isPlainText()) {
            return false;
        }
    }
    return seen == 1;
}

// `force` searches the cells even when mayHoldAnchors says no. `out` is emptied first, so it never
// keeps indices from an earlier call.
int32_t ParagraphNode::tableAnchorIndices(const WpDocument* document, WordArray& out, bool force) const {
    out.clear();
    if (!force && !mayHoldAnchors()) return 0;
    for (int32_t i = 0; i < charCount(); ++i) {
        const FrameNode* frame = AnchoredFrame(document, *charAt(i));
        if (frame && frame->isTable()) out.append(static_cast<uint32_t>(i));
    }
    return out.count();
}

// Returns the first table anchored here and refreshes its back link. On the way it deletes anchors
// whose frame no longer exists, so the call can shorten the node and shift cell indices that a
// caller holds.
FrameNode* ParagraphNode::findTableAnchor(WpDocument* document, bool force) {
    if (!force && !mayHoldAnchors()) return nullptr;
    bool removed = false;
    // The index advances inside the loop, because after a removal the next cell already stands at
    // i.
    for (int32_t i = 0; i < charCount();) {
        const CharCell& cell = *charAt(i);
        if (!cell.isAnchor()) {
            ++i;
            continue;
        }
        FrameNode* frame = cell.frameById(document);
        if (!frame) {
            // The frame is gone: its anchor goes too.
            chars->removeAt(i);
            // cellX runs parallel to the cells, so both lose the same entry.
            cellX.removeAt(i);
            removed = true;
            continue;
        }
        if (frame->isTable()) {
            // Renumbering waits until the search ends. If a dead anchor at 0 is removed and the
            // table stood at 2, the table and any other frame anchored here get their shifted
            // indices now, the table's being 1.
            if (removed) RenumberAnchors(document, *this);
            frame->anchorParagraph = this;
            frame->anchorCell = i;
            return frame;
        }
        ++i;
    }
    if (removed) RenumberAnchors(document, *this);
    return nullptr;
}

// Looks no further than the first table anchor: if it is already in front or its table has another
// key, nothing moves, even if a later anchor would match.
void ParagraphNode::moveTableAnchorToFront(const WpDocument* document, int32_t tableKey) {
    for (int32_t i = 0; i < charCount(); ++i) {
        const FrameNode* frame = AnchoredFrame(document, *charAt(i));
        if (!frame || !frame->isTable()) continue;
        const TableContent* table = frame->table();
        if (i == 0 || !table || table->tableKey != tableKey) return;
        // Taken by value, since the removal shifts the cells that a reference would point into.
        const CharCell cell = *charAt(i);
        chars->removeAt(i);
        chars->insertAt(0, cell);
        RenumberAnchors(document, *this);
        return;
    }
}

// Tells whether the table at the start of this node continues the one that ends the previous node
// in the flow, which must lie in another list and have the same tableKey. On true, `x` receives
// the laid-out position of that earlier anchor; on false it is left untouched.
bool ParagraphNode::continuesTableOf(const WpDocument* document, int32_t& x) const {
    const CharCell* first = charAt(0);
    const FrameNode* table = first ? AnchoredFrame(document, *first) : nullptr;
    if (!table || !table->isTable() || !table->table()) return false;
    const ParagraphNode* previous = prev();
    if (!previous || previous->list == list || !previous->getFlag(ParaFlagNumber::CellXValid)) return false;
    const CharCell* last = previous->charAt(previous->charCount() - 1);
    const FrameNode* previousTable = last ? AnchoredFrame(document, *last) : nullptr;
    if (!previousTable || !previousTable->isTable() || !previousTable->table()) return false;
    if (previousTable->table()->tableKey != table->table()->tableKey) return false;
    x = static_cast<int32_t>(previous->cellX.at(previous->charCount() - 1));
    return true;
}

// Carries out the requests in kDropSpaceBefore and kDropSpaceAfter: the space goes when the
// neighbouring paragraph on that side is a list item. Each request bit is cleared whether or not
// anything changed, so a second call does nothing.
void ParagraphNode::dropSpaceBesideLists(WpDocument* document) {
    if (!document) return;
    // A copy, because the pooled record may serve other paragraphs. It collects both changes: with
    // 200 before and after and lists on both sides, the second intern stores 0 and 0.
    ParaProps copy = document->paraPropsPool.at(paraIndex);
    bool changed = false;
    if (flags43 & kDropSpaceBefore) {
        // Goes back to the first piece before stepping out, or prev could land on another piece of
        // this same paragraph.
        ParagraphNode* before = firstPiece()->prev();
        if (before && before->firstPiece()->listRef != 0 && copy.spaceBefore != 0) {
            copy.spaceBefore = 0;
            paraIndex = document->paraPropsPool.intern(copy);
            changed = true;
        }
        flags43 &= static_cast<uint8_t>(~kDropSpaceBefore);
    }
    if (flags43 & kDropSpaceAfter) {
        const ParagraphNode* after = lastPiece()->nextInFlow();
        if (after && after->listRef != 0 && copy.spaceAfter != 0) {
            copy.spaceAfter = 0;
            paraIndex = document->paraPropsPool.intern(copy);
            changed = true;
        }
        flags43 &= static_cast<uint8_t>(~kDropSpaceAfter);
    }
    // Later pieces of the paragraph must name the same properties, so the new index is carried
    // forward to the piece with the end bit. Their own requests are cleared, as they are settled
    // here.
    if (!changed || endsParagraph()) return;
    for (ParagraphNode* piece = nextInFlow(); piece; piece = piece->nextInFlow()) {
        piece->paraIndex = paraIndex;
        piece->flags43 &= static_cast<uint8_t>(~(kDropSpaceBefore | kDropSpaceAfter));
        if (piece->endsParagraph()) break;
    }
}

// Gives the last line of the run that starts at `node`, which is itself when the next line
// differs, is parked or awaits layout. Equal paraIndex means equal properties, which spares the
// comparison.
ParagraphNode* ParagraphNode::lastWithSameBorders(const ParaPropsPool& pool, ParagraphNode* node) {
    if (!node) return nullptr;
    const ParaProps& props = pool.at(node->paraIndex);
    ParagraphNode* last = node;
    for (ParagraphNode* p = node->list ? node->list->next(node) : nullptr; !WalkStopsAt(p);
         p = p->list->next(p)) {
        if (p->paraIndex != node->paraIndex && !SameBorders(pool.at(p->paraIndex), props)) break;
        last = p;
    }
    return last;
}

// The search includes `node` itself, so to go on after a run, start from the line that follows it.
ParagraphNode* ParagraphNode::nextWithBorder(const ParaPropsPool& pool, ParagraphNode* node) {
    for (ParagraphNode* p = node; !WalkStopsAt(p); p = p->list ? p->list->next(p) : nullptr)
        if (pool.at(p->paraIndex).borderSides != 0) return p;
    return nullptr;
}

// Extends a shading run as lastWithSameBorders does for borders, and also marks `first` when a
// line it takes in has borders. `first` may be null when no mark is wanted.
ParagraphNode* ParagraphNode::lastWithSameShading(const ParaPropsPool& pool, ParagraphNode* first,
                                                  ParagraphNode* node) {
    if (!node) return nullptr;
    const ParaProps& props = pool.at(node->paraIndex);
    ParagraphNode* last = node;
    for (ParagraphNode* p = node->list ? node->list->next(node) : nullptr; !WalkStopsAt(p);
         p = p->list->next(p)) {
        const ParaProps& other = pool.at(p->paraIndex);
        if (p->paraIndex != node->paraIndex && !SameShading(other, props)) break;
        MarkBorderedRun(first, other);
        last = p;
    }
    return last;
}

// Finds the next line with a shade colour, starting at `node`. Lines passed over on the way count
// as part of the stretch that begins at `first`, so their borders mark it too.
ParagraphNode* ParagraphNode::nextWithShading(const ParaPropsPool& pool, ParagraphNode* first,
                                              ParagraphNode* node) {
    for (ParagraphNode* p = node; !WalkStopsAt(p); p = p->list ? p->list->next(p) : nullptr) {
        const ParaProps& props = pool.at(p->paraIndex);
        if (props.shadeColor != kNoShadeColor) return p;
        MarkBorderedRun(first, props);
    }
    return nullptr;
}

// A null node resets all three fields and ignores the other arguments, so no stale index is left
// beside a missing node.
bool ModelPosition::set(ParagraphNode* at, int32_t cellIndex, int32_t value) {
    if (!at) {
        init();
        return false;
    }
    *this = {at, cellIndex, value};
    return true;
}

// An index equal to the cell count is accepted as the place after the last cell: with 5 cells, 5
// passes and 6 does not. A node without cells gives false even for index 0.
bool ModelPosition::isInParagraph() const {
    return node && node->charCount() > 0 && index <= node->charCount();
}

}  // namespace kx
