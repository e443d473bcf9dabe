/*
 * Keeps element pointers in one heap array and leaves storing and releasing to the virtual
 * CopyElement and DestroyElement. A removal empties the slot and lowers the count before the
 * element is destroyed, so an override that looks back at the vector finds it consistent. Code
 * that fills or empties a slot must adjust the count too, since it covers non-null slots only.
 */
#include "base/ptr_vector.h"

#include <cstring>

#include "base/checked.h"
#include "base/container_memory.h"

namespace kx {
namespace {

constexpr size_t kMinSlots = 16;

void** AllocateSlots(size_t capacity) {
    const auto bytes = CheckedMul(capacity, sizeof(void*));
    if (!bytes) ThrowException();
    return static_cast<void**>(ContainerAlloc(*bytes));
}

}  // namespace

void CollectionBase::DestroyElement(void* element) {
    if (owns_) MemFree(element);
}

// Bypasses CopyElement and leaves the owns flag false, so the elements stay with their owner and
// must outlive this copy's use of them.
PtrVector::PtrVector(const PtrVector& other) : CollectionBase() {
    if (!other.slots_) return;
    slots_ = AllocateSlots(other.capacity_);
    std::memcpy(slots_, other.slots_, other.capacity_ * sizeof(void*));
    size_ = other.size_;
    count_ = other.count_;
    capacity_ = other.capacity_;
}

PtrVector& PtrVector::operator=(const PtrVector& other) {
    if (&other == this) return *this;
    Clear();
    if (!other.slots_) return *this;
    slots_ = AllocateSlots(other.capacity_);
    // The loop below skips holes, so their slots must already be null.
    std::memset(slots_, 0, other.capacity_ * sizeof(void*));
    capacity_ = other.capacity_;
    size_ = other.size_;
    for (size_t i = 0; i < size_; ++i) {
        if (!other.slots_[i]) continue;
        slots_[i] = CopyElement(other.slots_[i]);
        if (slots_[i]) ++count_;
    }
    return *this;
}

void PtrVector::Clear() {
    void** slots = slots_;
    const size_t size = size_;
    slots_ = nullptr;
    size_ = count_ = capacity_ = 0;
    for (size_t i = 0; i < size; ++i)
        if (slots[i]) DestroyElement(slots[i]);
    MemFree(slots);
}

void PtrVector::Reserve(size_t capacity) {
    // Allocated before the old slots are freed, so a raised exception leaves the vector as it was.
    void** slots = AllocateSlots(capacity);
    if (size_) std::memcpy(slots, slots_, size_ * sizeof(void*));
    MemFree(slots_);
    slots_ = slots;
    capacity_ = capacity;
}

bool PtrVector::Resize(size_t size) {
    if (size == size_) return true;
    for (; size_ > size; --size_) {
        void* element = slots_[size_ - 1];
        slots_[size_ - 1] = nullptr;
        if (element) {
            --count_;
            DestroyElement(element);
        }
    }
    if (size == 0) {
        MemFree(slots_);
        slots_ = nullptr;
        size_ = count_ = capacity_ = 0;
        return true;
    }
    if (size > capacity_) Reserve(GrowCapacity(capacity_, size, kMinSlots));
    // Reserve carries over only the slots in use; the new ones hold garbage until cleared here.
    std::memset(slots_ + size_, 0, (size - size_) * sizeof(void*));
    size_ = size;
    return true;
}

bool PtrVector::Set(size_t i, void* element) {
    if (void* old = slots_[i]) {
        slots_[i] = nullptr;
        --count_;
        DestroyElement(old);
    }
    if (!element) return true;
    // The old element is already gone: a copy that answers null leaves a hole, and `element` must
    // not depend on the old one.
    slots_[i] = CopyElement(element);
    if (!slots_[i]) return false;
    ++count_;
    return true;
}

bool PtrVector::Append(void* element) {
    if (size_ == capacity_) Reserve(GrowCapacity(capacity_, size_ + 1, kMinSlots));
    // Set destroys any non-null pointer it finds, so the fresh slot must be null first. The slot
    // stays even when the copy fails.
    slots_[size_++] = nullptr;
    return Set(size_ - 1, element);
}

bool PtrVector::Delete(size_t i) {
    if (void* old = slots_[i]) {
        slots_[i] = nullptr;
        --count_;
        DestroyElement(old);
    }
    return true;
}

void* PtrVector::Detach(size_t i) {
    void* element = slots_[i];
    slots_[i] = nullptr;
    if (element) --count_;
    return element;
}

}  // namespace kx
