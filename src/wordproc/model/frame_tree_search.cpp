#include "wordproc/model/frame_tree_search.h"

#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/intern_index.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/list_number.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// A walk of the tree below one frame list, bounded in depth. The content of a frame that text anchors
// is entered once per walk: a frame anchored many times in its own text (or in a ring of frames)
// would otherwise be walked once per path, exponentially often within the depth limit, and a second
// visit can find nothing that the first did not.
class TreeWalk {
  public:
    TreeWalk(const WpDocument* document, int32_t id, int flags)
        : document_(document), id_(id), flags_(flags) {}

    int anchorInList(const FrameList& list, ModelPosition& out, int depth);
    int anchorInTable(const TableContent& table, ModelPosition& out, int depth);
    int anchorInTextFrame(const FrameNode& frame, ModelPosition& out, int depth);

    int containsInList(const FrameList& list, const ParagraphNode* node, int depth);
    int containsInFrame(const FrameNode& frame, const ParagraphNode* node, int depth);
    int containsInTextFrame(const FrameNode& frame, const ParagraphNode* node, int depth);

    int collectInList(const FrameList& list, CharArray& bookmarks, CharArray& anchors, int depth);
    int collectInFrame(const FrameNode& frame, CharArray& bookmarks, CharArray& anchors, int depth);
    int collectListCells(const ParagraphList* list, CharArray& bookmarks, CharArray& anchors, int depth);

  private:
    const FrameNode* anchored(const CharCell& cell) const {
        return cell.isAnchor() ? cell.frameById(document_) : nullptr;
    }

    // The anchored frame of the cell when its content is still to be walked; marks it walked.
    const FrameNode* enter(const CharCell& cell) {
        const FrameNode* frame = anchored(cell);
        if (!frame) return nullptr;
        const uint64_t hash = RecordHash().add(reinterpret_cast<uintptr_t>(frame)).value();
        const auto same = [&](uint32_t position) { return entered_[position] == frame; };
        if (enteredIndex_.find(hash, same) != InternIndex::kNone) return nullptr;
        enteredIndex_.add(hash, static_cast<uint32_t>(entered_.size()));
        entered_.push_back(frame);
        return frame;
    }

    const WpDocument* document_;
    Vector<const FrameNode*> entered_;
    InternIndex enteredIndex_;
    int32_t id_;
    int flags_;
};

int TreeWalk::anchorInList(const FrameList& list, ModelPosition& out, int depth) {
    if (depth > kMaxNestingDepth) return 0;
    for (const FrameNode* f = list.first(); f; f = list.next(f)) {
        if ((flags_ & AnchorSearch::kMatchFrames) && f->id() == id_) return 1;
        int found = 0;
        if (const FrameList* members = f->isGroup() ? f->members() : nullptr)
            found = anchorInList(*members, out, depth + 1);
        else if (const TableContent* table = f->table())
            found = anchorInTable(*table, out, depth + 1);
        else if (f->isTextContainer())
            found = anchorInTextFrame(*f, out, depth + 1);
        if (found) return 1;
    }
    return 0;
}

int TreeWalk::anchorInTable(const TableContent& table, ModelPosition& out, int depth) {
    if (depth > kMaxNestingDepth) return 0;
    for (const TableRow* row = table.firstRow; row; row = row->next)
        for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
            if (cell->frame() && anchorInTextFrame(*cell->frame(), out, depth + 1)) return 1;
    return 0;
}

int TreeWalk::anchorInTextFrame(const FrameNode& frame, ModelPosition& out, int depth) {
    const ParagraphList* list = frame.isTextContainer() ? frame.paragraphs() : nullptr;
    if (!list || depth > kMaxNestingDepth) return 0;
    for (ParagraphNode* p = list->first(); p; p = list->next(p)) {
        if (!p->mayHoldAnchors()) continue;
        for (int32_t i = 0; i < p->charCount(); ++i) {
            const CharCell& cell = *p->charAt(i);
            if (!anchored(cell)) continue;
            if (cell.unit == id_) {
                out.setAt(p, i);
                return 1;
            }
            const FrameNode* target = enter(cell);
            if (!target) continue;
            int found = 0;
            if (const FrameList* members = target->isGroup() ? target->members() : nullptr) {
                if (flags_ & AnchorSearch::kMatchFrames) {
                    // The outermost anchor is the one reported.
                    ModelPosition groupAnchor;
                    groupAnchor.setAt(p, i);
                    found = anchorInList(*members, groupAnchor, depth + 1);
                    if (found) out = groupAnchor;
                } else {
                    found = anchorInList(*members, out, depth + 1);
                }
            } else if (const TableContent* table = target->table()) {
                found = anchorInTable(*table, out, depth + 1);
            } else if (target->isTextContainer()) {
                found = anchorInTextFrame(*target, out, depth + 1);
            }
            if (found) return 1;
        }
    }
    return 0;
}

int TreeWalk::containsInList(const FrameList& list, const ParagraphNode* node, int depth) {
    if (depth > kMaxNestingDepth) return 0;
    for (const FrameNode* f = list.first(); f; f = list.next(f))
        if (containsInFrame(*f, node, depth + 1)) return 1;
    return 0;
}

int TreeWalk::containsInFrame(const FrameNode& frame, const ParagraphNode* node, int depth) {
    if (depth > kMaxNestingDepth) return 0;
    if (const FrameList* members = frame.isGroup() ? frame.members() : nullptr)
        return containsInList(*members, node, depth + 1);
    if (const TableContent* table = frame.table()) {
        for (const TableRow* row = table->firstRow; row; row = row->next)
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
                if (cell->frame() && containsInTextFrame(*cell->frame(), node, depth + 1)) return 1;
        return 0;
    }
    return frame.isTextContainer() ? containsInTextFrame(frame, node, depth + 1) : 0;
}

int TreeWalk::containsInTextFrame(const FrameNode& frame, const ParagraphNode* node, int depth) {
    const ParagraphList* list = frame.paragraphs();
    if (!list || depth > kMaxNestingDepth) return 0;
    for (const ParagraphNode* p = list->first(); p; p = list->next(p)) {
        if (p == node) return 1;
        if (!p->mayHoldAnchors()) continue;
        for (int32_t i = 0; i < p->charCount(); ++i)
            if (const FrameNode* target = enter(*p->charAt(i)))
                if (containsInFrame(*target, node, depth + 1)) return 1;
    }
    return 0;
}

int TreeWalk::collectInList(const FrameList& list, CharArray& bookmarks, CharArray& anchors, int depth) {
    if (depth > kMaxNestingDepth) return 0;
    int found = 0;
    for (const FrameNode* f = list.first(); f; f = list.next(f))
        found |= collectInFrame(*f, bookmarks, anchors, depth + 1);
    return found;
}

int TreeWalk::collectInFrame(const FrameNode& frame, CharArray& bookmarks, CharArray& anchors, int depth) {
    if (depth > kMaxNestingDepth) return 0;
    if (frame.isTextContainer()) return collectListCells(frame.paragraphs(), bookmarks, anchors, depth + 1);
    if (const FrameList* members = frame.isGroup() ? frame.members() : nullptr)
        return collectInList(*members, bookmarks, anchors, depth + 1);
    int found = 0;
    if (const TableContent* table = frame.table()) {
        for (const TableRow* row = table->firstRow; row; row = row->next)
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
                if (cell->frame())
                    found |= collectListCells(cell->frame()->paragraphs(), bookmarks, anchors, depth + 1);
    }
    return found;
}

int TreeWalk::collectListCells(const ParagraphList* list, CharArray& bookmarks, CharArray& anchors,
                               int depth) {
    if (!list || depth > kMaxNestingDepth) return 0;
    int found = 0;
    for (const ParagraphNode* p = list->first(); p; p = list->next(p)) {
        for (int32_t i = 0; i < p->charCount(); ++i) {
            const CharCell& cell = *p->charAt(i);
            if (cell.isAnchor()) {
                anchors.append(cell);
                found = 1;
                if (const FrameNode* target = enter(cell))
                    found |= collectInFrame(*target, bookmarks, anchors, depth + 1);
            } else if (cell.attrKind() == CellKind::Bookmark && cell.attrFlags() != 0) {
                bookmarks.append(cell);
                found = 1;
            }
        }
    }
    return found;
}

}  // namespace

int32_t LeadingLabelAndAnchorCount(const ParagraphNode* node) {
    int32_t n = 0;
    while (const CharCell* cell = node ? node->charAt(n) : nullptr) {
        const bool label = cell->attrKind() == CellKind::Bookmark && cell->attrFlags() != 0;
        if (!label && !cell->isAnchor()) break;
        ++n;
    }
    return n;
}

bool FrameNode::findAnchor(const WpDocument* document) {
    if (anchorParagraph) return true;
    if (!document || !document->pages) return false;
    ModelPosition found;
    const auto search = [&](const WpPage* on) {
        return on && FindAnchorPosition(document, on, id(), found, AnchorSearch::kSearchPage) && found.node;
    };
    bool known = search(page);
    for (int32_t n = 1; !known && n <= document->pages->count(); ++n)
        if (const WpPage* other = document->pages->at1(n); other != page) known = search(other);
    if (!known) return false;
    anchorParagraph = found.node;
    anchorCell = found.index;
    return true;
}

int FindAnchorPosition(const WpDocument* document, const WpPage* page, int32_t id, ModelPosition& out,
                       int flags) {
    if (!(flags & AnchorSearch::kSearchPage) || !page) return 0;
    return FindAnchorInList(document, page->bodyFrames, id, out, flags);
}

int FindAnchorInList(const WpDocument* document, const FrameList& list, int32_t id, ModelPosition& out,
                     int flags) {
    return TreeWalk(document, id, flags).anchorInList(list, out, 0);
}

int FindAnchorInTable(const WpDocument* document, const TableContent& table, int32_t id, ModelPosition& out,
                      int flags) {
    return TreeWalk(document, id, flags).anchorInTable(table, out, 0);
}

int FindAnchorInTextFrame(const WpDocument* document, const FrameNode& frame, int32_t id, ModelPosition& out,
                          int flags) {
    return TreeWalk(document, id, flags).anchorInTextFrame(frame, out, 0);
}

int PageContainsNode(const WpDocument* document, const WpPage& page, const ParagraphNode* node) {
    return FrameListContainsNode(document, page.bodyFrames, node) ||
           FrameListContainsNode(document, page.marginFrames, node);
}

int FrameListContainsNode(const WpDocument* document, const FrameList& list, const ParagraphNode* node) {
    return TreeWalk(document, 0, 0).containsInList(list, node, 0);
}

int FrameContainsNode(const WpDocument* document, const FrameNode& frame, const ParagraphNode* node) {
    return TreeWalk(document, 0, 0).containsInFrame(frame, node, 0);
}

int TextFrameContainsNode(const WpDocument* document, const FrameNode& frame, const ParagraphNode* node) {
    return TreeWalk(document, 0, 0).containsInTextFrame(frame, node, 0);
}

int CollectAnchoredCells(const WpDocument* document, const FrameList& list, CharArray& bookmarks,
                         CharArray& anchors) {
    return TreeWalk(document, 0, 0).collectInList(list, bookmarks, anchors, 0);
}

int CollectFrameCells(const WpDocument* document, const FrameNode& frame, CharArray& bookmarks,
                      CharArray& anchors) {
    return TreeWalk(document, 0, 0).collectInFrame(frame, bookmarks, anchors, 0);
}

ListDefinition* ListDefinitionOfLabel(const WpDocument* document, const ParagraphNode& node) {
    if (!document || !document->listTable || node.listRef < 1) return nullptr;
    const CharCell* label = node.charAt(LeadingLabelAndAnchorCount(&node));
    if (!label || !label->isLabelText()) return nullptr;
    return document->listTable->at(node.listRef - 1);
}

size_t FormatRomanNumeralBytes(int32_t value, std::span<char> out) {
    constexpr size_t kLongest = 16;  // 3888 takes 15 letters and the terminator
    if (out.size() < kLongest) return 0;
    char16_t units[kLongest] = {};
    const size_t length = FormatRomanNumeral(value, units);
    for (size_t i = 0; i <= length && i < kLongest; ++i)
        out[i] = static_cast<char>(units[i]);
    return length;
}

}  // namespace kx
