// LinkedList: a doubly linked list of element pointers with a built-in iterator.
//
// The iterator (a current node and its index) makes sequential access by index cost one step; any
// other index is reached from the nearest of the head, the tail and the current node. Elements are
// stored, released and compared through the CollectionBase operations. A node that cannot be allocated
// raises the engine exception.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/ptr_vector.h"

namespace kx {

struct ListNode {
    void* value;
    ListNode* prev;
    ListNode* next;
};

class LinkedList : public CollectionBase {
  public:
    LinkedList() = default;
    ~LinkedList() override { LinkedList::RemoveAll(); }

    size_t Count() const override { return count_; }
    void Clear() override { RemoveAll(); }

    // A node holding CopyElement(value) at the tail or the head; it becomes current.
    void Append(void* value);
    void Prepend(void* value);
    // Before the node at index (index == Count() appends); the new node becomes current. False, and no
    // change, for an index past the count.
    bool InsertAt(size_t index, void* value);
    // The node at index, which becomes current; null at or past the count.
    ListNode* At(size_t index);

    // Move the iterator and answer the value there; null when the list is empty, past either end (the
    // iterator is then unset) and with the iterator unset.
    void* First();
    void* Last();
    void* Next();
    void* Prev();
    // The current node's value and index (-1 when unset).
    void* Current() const { return current_ ? current_->value : nullptr; }
    ptrdiff_t CurrentIndex() const { return currentIndex_; }

    // Takes the current node out of the chain and answers it (the caller frees it with FreeNode); the
    // node after it becomes current at the same index, or at the tail the one before it. Null when the
    // iterator is unset.
    ListNode* UnlinkCurrent();
    // Unlinks and frees the current node and answers its value.
    void* RemoveCurrent();
    // Empties the list, releasing every value through DestroyElement.
    void RemoveAll();
    static void FreeNode(ListNode* node);

  private:
    ListNode* NewNode(void* value);
    void LinkBefore(ListNode* node, ListNode* next);
    void SetCurrent(ListNode* node, ptrdiff_t index) {
        current_ = node;
        currentIndex_ = node ? index : -1;
    }

    ListNode* head_ = nullptr;
    ListNode* tail_ = nullptr;
    ListNode* current_ = nullptr;
    ptrdiff_t currentIndex_ = -1;
    size_t count_ = 0;
};

}  // namespace kx
