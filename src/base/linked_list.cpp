#include "base/linked_list.h"

#include "base/container_memory.h"

namespace kx {

ListNode* LinkedList::NewNode(void* value) {
    // Allocated before CopyElement, so that an allocation failure leaves no copy behind.
    ListNode* node = static_cast<ListNode*>(ContainerAlloc(sizeof(ListNode)));
    *node = ListNode{.value = nullptr, .prev = nullptr, .next = nullptr};
    node->value = CopyElement(value);
    return node;
}

void LinkedList::FreeNode(ListNode* node) {
    MemFree(node);
}

// Links node before next (at the tail when next is null).
void LinkedList::LinkBefore(ListNode* node, ListNode* next) {
    ListNode* prev = next ? next->prev : tail_;
    node->prev = prev;
    node->next = next;
    (prev ? prev->next : head_) = node;
    (next ? next->prev : tail_) = node;
    ++count_;
}

void LinkedList::Append(void* value) {
    ListNode* node = NewNode(value);
    LinkBefore(node, nullptr);
    SetCurrent(node, static_cast<ptrdiff_t>(count_ - 1));
}

void LinkedList::Prepend(void* value) {
    ListNode* node = NewNode(value);
    LinkBefore(node, head_);
    SetCurrent(node, 0);
}

bool LinkedList::InsertAt(size_t index, void* value) {
    if (index > count_) return false;
    if (index == 0) {
        Prepend(value);
    } else if (index == count_) {
        Append(value);
    } else {
        ListNode* next = At(index);
        ListNode* node = NewNode(value);
        LinkBefore(node, next);
        SetCurrent(node, static_cast<ptrdiff_t>(index));
    }
    return true;
}

ListNode* LinkedList::At(size_t index) {
    if (current_ && currentIndex_ == static_cast<ptrdiff_t>(index)) return current_;
    if (index >= count_) return nullptr;
    if (!current_) SetCurrent(head_, 0);
    const size_t here = static_cast<size_t>(currentIndex_);
    const size_t fromCurrent = index > here ? index - here : here - index;
    const size_t fromTail = count_ - 1 - index;
    ListNode* node;
    if (fromCurrent < index && fromCurrent < count_ - index) {
        node = current_;
        for (size_t i = here; i < index; ++i)
            node = node->next;
        for (size_t i = here; i > index; --i)
            node = node->prev;
    } else if (index >= count_ - index) {
        node = tail_;
        for (size_t i = 0; i < fromTail; ++i)
            node = node->prev;
    } else {
        node = head_;
        for (size_t i = 0; i < index; ++i)
            node = node->next;
    }
    SetCurrent(node, static_cast<ptrdiff_t>(index));
    return node;
}

void* LinkedList::First() {
    SetCurrent(head_, 0);
    return Current();
}

void* LinkedList::Last() {
    SetCurrent(tail_, static_cast<ptrdiff_t>(count_) - 1);
    return Current();
}

void* LinkedList::Next() {
    if (!current_) return nullptr;
    SetCurrent(current_->next, currentIndex_ + 1);
    return Current();
}

void* LinkedList::Prev() {
    if (!current_) return nullptr;
    SetCurrent(current_->prev, currentIndex_ - 1);
    return Current();
}

ListNode* LinkedList::UnlinkCurrent() {
    ListNode* node = current_;
    if (!node) return nullptr;
    (node->prev ? node->prev->next : head_) = node->next;
    (node->next ? node->next->prev : tail_) = node->prev;
    --count_;
    if (node->next)
        SetCurrent(node->next, currentIndex_);
    else
        SetCurrent(node->prev, currentIndex_ - 1);
    node->prev = node->next = nullptr;
    return node;
}

void* LinkedList::RemoveCurrent() {
    ListNode* node = UnlinkCurrent();
    if (!node) return nullptr;
    void* value = node->value;
    FreeNode(node);
    return value;
}

void LinkedList::RemoveAll() {
    ListNode* node = head_;
    head_ = tail_ = nullptr;
    SetCurrent(nullptr, -1);
    count_ = 0;
    while (node) {
        ListNode* next = node->next;
        DestroyElement(node->value);
        FreeNode(node);
        node = next;
    }
}

}  // namespace kx
