// SharedBuffer: the engine's growable byte container, and the base of every typed array.
//
// Copies made by copy construction (or Share) hold one reference-counted representation, and every
// writer (Resize, Fill, SetBytes in place, stores through At) acts on it, so all holders see the change.
// Assignment copies the bytes into a representation of this buffer's own; Detach makes the present one
// private. Bytes a buffer gains by growing always read as zero. A block that cannot be allocated raises
// the engine exception. Buffers are used on one thread; the counts are plain integers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

class SharedBuffer {
  public:
    SharedBuffer() = default;
    // size zero-filled bytes; a negative size counts as 0.
    explicit SharedBuffer(ptrdiff_t size);
    // Shares other's representation.
    SharedBuffer(const SharedBuffer& other);
    // Deep copy, as Assign (which copies before it releases, so self-assignment is safe).
    SharedBuffer& operator=(const SharedBuffer& other) {  // NOLINT(bugprone-unhandled-self-assignment)
        return Assign(other);
    }
    ~SharedBuffer();

    // Drops this buffer's representation and shares other's; sharing with itself changes nothing.
    void Share(const SharedBuffer& other);
    // Replaces the contents with a private copy of other's bytes.
    SharedBuffer& Assign(const SharedBuffer& other);
    // Gives this buffer a private copy of its own bytes (nothing to do when it is the only holder).
    void Detach() { Assign(*this); }

    // A copy of n bytes; null or n = 0 empties this buffer (and only this one when it is shared).
    void SetBytes(const void* bytes, size_t n);
    // Empties this buffer, then adopts block, an engine heap block of n bytes, which it frees later.
    void Attach(void* block, size_t n);
    // Sets the size in bytes, keeping the first bytes and zeroing new ones; 0 empties this buffer only.
    // True on success; a failure raises, and is false only where the exception does not unwind.
    bool Resize(size_t size);
    // Resize to count elements of elementSize bytes; a byte count past size_t raises as an allocation
    // failure.
    bool ResizeElements(size_t count, size_t elementSize);
    // Sets count elements of elementSize bytes to the value; a negative count stands for the present
    // number of elements, any other count resizes to it first.
    bool Fill(const void* value, ptrdiff_t count, size_t elementSize);
    // The index of the first element from start equal to value, or -1.
    ptrdiff_t IndexOf(const void* value, size_t start, size_t elementSize) const;

    // Adds n bytes at the end and answers where they start; the caller writes every one of them.
    uint8_t* AppendBytes(size_t n) {
        if (rep_ && rep_->refs == 1 && rep_->capacity - rep_->size >= n) {
            uint8_t* tail = rep_->data + rep_->size;
            rep_->size += n;
            return tail;
        }
        return AppendBytesByGrowing(n);
    }

    // The byte at offset, which the caller keeps below Size().
    uint8_t* At(size_t offset) { return Data() + offset; }
    const uint8_t* At(size_t offset) const { return Data() + offset; }
    uint8_t* Data() { return rep_ ? rep_->data : nullptr; }
    const uint8_t* Data() const { return rep_ ? rep_->data : nullptr; }
    size_t Size() const { return rep_ ? rep_->size : 0; }
    size_t Capacity() const { return rep_ ? rep_->capacity : 0; }
    bool IsShared() const { return rep_ && rep_->refs > 1; }

  private:
    struct Rep {
        uint32_t refs;
        uint8_t* data;
        size_t size;
        size_t capacity;
    };

    static Rep* NewRep();
    static Rep* NewRepWithBlock(size_t n);
    static void Release(Rep* rep);
    // The representation, made now for a buffer that has none yet.
    Rep& OwnRep() const;
    // Replaces this buffer's representation by rep (which it already counts), releasing the old one.
    void Adopt(Rep* rep);
    bool Grow(size_t size);
    uint8_t* AppendBytesByGrowing(size_t n);

    // Made on first use, so that a buffer that stays empty never touches the heap.
    mutable Rep* rep_ = nullptr;
};

}  // namespace kx
