// A list of table cells that the table relayout collects; it borrows the cells unless told to delete
// them when it is cleared.
#pragma once

#include "base/allocator.h"

namespace kx {

class TableCell;

class CellList {
  public:
    struct Node : HeapObject {
        TableCell* value = nullptr;
        Node* prev = nullptr;
        Node* next = nullptr;
    };

    CellList() { sentinel_.prev = sentinel_.next = &sentinel_; }
    CellList(const CellList&) = delete;
    CellList& operator=(const CellList&) = delete;
    ~CellList() { clear(false); }

    // A null cell is not added.
    void append(TableCell* cell);
    Node* first() const { return sentinel_.next == &sentinel_ ? nullptr : sentinel_.next; }
    Node* next(const Node* node) const { return node->next == &sentinel_ ? nullptr : node->next; }
    bool empty() const { return first() == nullptr; }
    // Frees every node, deleting its cell when asked.
    void clear(bool destroyValues);

  private:
    Node sentinel_;
};

}  // namespace kx
