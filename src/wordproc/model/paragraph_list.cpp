/*
 * Keeps a doubly linked chain of paragraph nodes that it owns, and finds the next node in reading
 * order across frames. Insertions of every kind end in link and single removals in unlink, which
 * between them keep first_, last_, count_ and each node's list pointer in step and report the
 * changes that outdate remembered nodes. A node sits in one list at a time, so inserting it here
 * takes it out of its former list first. Deleting the list deletes its nodes.
 */
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"

namespace kx {

namespace {

bool FlowsAcrossFrames(const FrameNode* frame) {
    return frame && (frame->kind == FrameKind::Body || frame->kind == FrameKind::FootnoteArea ||
                     frame->kind == FrameKind::Cell);
}

}  // namespace

ParagraphList::ParagraphList() = default;

ParagraphList::~ParagraphList() {
    clear();
}

ParagraphNode* ParagraphList::next(const ParagraphNode* node) const {
    return node && node->list == this ? node->next : nullptr;
}

ParagraphNode* ParagraphList::prev(const ParagraphNode* node) const {
    return node && node->list == this ? node->prevNode : nullptr;
}

// With three nodes, n = 5 gives null and passed = 3; n = 0 gives the first node and passed = 1.
ParagraphNode* ParagraphList::at(int32_t n, int32_t* passed) const {
    ParagraphNode* node = first_;
    int32_t steps = 1;
    while (node && steps < n) {
        node = node->next;
        ++steps;
    }
    if (passed) *passed = node ? steps : count_;
    return node;
}

bool ParagraphList::indexOf(const ParagraphNode* node, int32_t& position) const {
    int32_t i = 1;
    for (const ParagraphNode* p = first_; p; p = p->next, ++i) {
        if (p == node) {
            position = i;
            return true;
        }
    }
    position = count_;
    return false;
}

void ParagraphList::link(ParagraphNode* before, ParagraphNode* node) {
    if (!node || node == before) return;
    // Unlinking comes before before->prevNode and last_ are read, since it may change both when
    // the node is already in this list.
    if (node->list) node->list->unlink(node);
    if (node->getFlag(ParaFlagNumber::HoldsAnchors)) NoteParagraphStructureChange();
    node->list = this;
    node->next = before;
    node->prevNode = before ? before->prevNode : last_;
    (node->prevNode ? node->prevNode->next : first_) = node;
    (before ? before->prevNode : last_) = node;
    ++count_;
}

void ParagraphList::append(ParagraphNode* node) {
    link(nullptr, node);
}

void ParagraphList::pushFront(ParagraphNode* node) {
    link(first_, node);
}

// When `a` is null or in another list, b goes to the front; insertAfter puts it at the end in that
// case.
void ParagraphList::insertBefore(ParagraphNode* a, ParagraphNode* b) {
    link(a && a->list == this ? a : first_, b);
}

void ParagraphList::insertAfter(ParagraphNode* a, ParagraphNode* b) {
    link(a && a->list == this ? a->next : nullptr, b);
}

void ParagraphList::unlink(ParagraphNode* node) {
    if (!node || node->list != this) return;
    NoteParagraphStructureChange();
    (node->prevNode ? node->prevNode->next : first_) = node->next;
    (node->next ? node->next->prevNode : last_) = node->prevNode;
    node->next = node->prevNode = nullptr;
    node->list = nullptr;
    --count_;
}

void ParagraphList::removeAndDelete(ParagraphNode* node) {
    if (!node || node->list != this) return;
    unlink(node);
    delete node;
}

// Skips unlink because the whole chain goes; each node's destructor still moves the structure
// epoch on.
void ParagraphList::clear() {
    ParagraphNode* node = first_;
    while (node) {
        ParagraphNode* following = node->next;
        delete node;
        node = following;
    }
    first_ = last_ = nullptr;
    count_ = 0;
}

void ParagraphList::appendAll(ParagraphList& other) {
    insertAllBefore(nullptr, other);
}

void ParagraphList::prependAll(ParagraphList& other) {
    insertAllBefore(first(), other);
}

void ParagraphList::insertAllAfter(ParagraphNode* a, ParagraphList& other) {
    insertAllBefore(a && a->list == this ? next(a) : nullptr, other);
}

// Moves every node of other, in order, before `a` (at the end for null).
void ParagraphList::insertAllBefore(ParagraphNode* a, ParagraphList& other) {
    if (&other == this) return;
    ParagraphNode* before = a && a->list == this ? a : nullptr;
    // link unlinks the node from other, so other.first() advances until other is empty. As
    // `before` stays put, the order is kept.
    while (ParagraphNode* node = other.first())
        link(before, node);
}

// Puts other's nodes at cell n of the node, cutting it if cells remain beyond n. With 10 cells and
// n = 4, the node keeps cells 0-3, a new tail takes 4-9, and other's nodes go between them. With n
// at or past the end nothing is cut.
void ParagraphList::insertListAt(ParagraphNode* node, int32_t n, ParagraphList& other) {
    if (!node || node->list != this || other.empty() || &other == this) return;
    if (n <= 0) {
        insertAllBefore(node, other);
        return;
    }
    if (node->charCount() > n) {
        auto tail = std::make_unique<ParagraphNode>();
        tail->chars = std::make_unique<CharArray>();
        tail->chars->copyRange(node->chars.get(), n, node->charCount(), false);
        node->chars->resize(n);
        // The laid-out positions describe the uncut line, so they are dropped and the node is laid
        // out again.
        node->cellX.clear();
        tail->paraIndex = node->paraIndex;
        tail->listRef = node->listRef;
        // The end bit moves to the tail, which now holds the paragraph's end; the start bit stays
        // with the node.
        tail->flags40 = node->flags40 & ParagraphNode::kEndsParagraph;
        node->flags40 &= static_cast<uint8_t>(~ParagraphNode::kEndsParagraph);
        node->setFlag(ParaFlagNumber::NeedsLayout, 1);
        insertAfter(node, tail.release());
    }
    insertAllBefore(next(node), other);
}

ParagraphNode* ParagraphList::nextInFlow(const ParagraphNode* node) const {
    if (!node) return nullptr;
    if (ParagraphNode* following = next(node)) return following;
    if (!FlowsAcrossFrames(owner)) return nullptr;
    // Frames without paragraphs are passed over, so an empty frame does not end the flow.
    for (FrameNode* frame = NextFrameInFlow(*owner); frame; frame = NextFrameInFlow(*frame))
        if (ParagraphNode* first = frame->firstParagraph()) return first;
    return nullptr;
}

}  // namespace kx
