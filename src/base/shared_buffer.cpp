/*
 * Lets several SharedBuffer objects hold one counted record of a block, its used size and its
 * capacity. Copy construction and Share join a record, so growing or filling it through one object
 * is seen by the others, while Assign and Attach give an object contents of its own. Records are
 * made on demand, and a null rep_ means an empty buffer. Resize and Grow keep the size within the
 * capacity and zero the bytes that come into use.
 */
#include "base/shared_buffer.h"

#include <algorithm>
#include <cstring>

#include "base/checked.h"
#include "base/container_memory.h"

namespace kx {
namespace {

// The smallest block a growing buffer takes, so that the first appends do not each reallocate.
constexpr size_t kMinGrowth = 64;

template <class Unit>
ptrdiff_t FindUnit(const uint8_t* data, size_t first, size_t count, const void* value) {
    // Units are copied in and out with memcpy because neither the value nor the data need be
    // aligned for Unit.
    Unit wanted;
    std::memcpy(&wanted, value, sizeof wanted);
    for (size_t i = first; i < count; ++i) {
        Unit unit;
        std::memcpy(&unit, data + i * sizeof(Unit), sizeof unit);
        if (unit == wanted) return static_cast<ptrdiff_t>(i);
    }
    return -1;
}

template <class Unit>
void FillUnits(uint8_t* data, size_t count, const void* value) {
    Unit unit;
    std::memcpy(&unit, value, sizeof unit);
    for (size_t i = 0; i < count; ++i)
        std::memcpy(data + i * sizeof(Unit), &unit, sizeof unit);
}

}  // namespace

SharedBuffer::Rep* SharedBuffer::NewRep() {
    Rep* rep = static_cast<Rep*>(ContainerAlloc(sizeof(Rep)));
    *rep = Rep{.refs = 1, .data = nullptr, .size = 0, .capacity = 0};
    return rep;
}

// A representation holding a block of n bytes; n > 0.
SharedBuffer::Rep* SharedBuffer::NewRepWithBlock(size_t n) {
    Rep* rep = NewRep();
    // Not the raising path: the record must be returned before the exception leaves.
    uint8_t* block = static_cast<uint8_t*>(TryMemAlloc(n));
    if (!block) {
        MemFree(rep);
        ThrowException();
    }
    rep->data = block;
    rep->size = rep->capacity = n;
    return rep;
}

void SharedBuffer::Release(Rep* rep) {
    if (--rep->refs) return;
    MemFree(rep->data);
    MemFree(rep);
}

// Const, because copying from an untouched buffer must first give that buffer a record; without
// one the two would not see each other's later changes.
SharedBuffer::Rep& SharedBuffer::OwnRep() const {
    if (!rep_) rep_ = NewRep();
    return *rep_;
}

// Takes over the caller's reference without counting it again. A null `rep` leaves the buffer
// empty.
void SharedBuffer::Adopt(Rep* rep) {
    if (rep_) Release(rep_);
    rep_ = rep;
}

SharedBuffer::SharedBuffer(ptrdiff_t size) {
    if (size <= 0) return;
    rep_ = NewRepWithBlock(static_cast<size_t>(size));
    std::memset(rep_->data, 0, rep_->size);
}

SharedBuffer::SharedBuffer(const SharedBuffer& other) : rep_(&other.OwnRep()) {
    ++rep_->refs;
}

SharedBuffer::~SharedBuffer() {
    if (rep_) Release(rep_);
}

void SharedBuffer::Share(const SharedBuffer& other) {
    Rep& rep = other.OwnRep();
    // Counted before Adopt releases the old record: a buffer sharing with itself goes from 1 to 2
    // and back to 1, never through 0.
    ++rep.refs;
    Adopt(&rep);
}

SharedBuffer& SharedBuffer::Assign(const SharedBuffer& other) {
    // The same record with no other holder means self-assignment, so there is nothing to do. When
    // the record is shared, the code goes on and this buffer leaves with a private copy.
    if (other.rep_ == rep_ && !IsShared()) return *this;
    // The copy is made before anything is released, so that a failed allocation leaves both as they
    // were, and so that other may be this buffer itself.
    SharedBuffer copy;
    copy.SetBytes(other.Data(), other.Size());
    Adopt(copy.rep_);
    // The reference now belongs to this buffer, so the temporary's destructor must not release it.
    copy.rep_ = nullptr;
    return *this;
}

void SharedBuffer::SetBytes(const void* bytes, size_t n) {
    if (bytes && n) {
        // Written in place only when nobody else holds the record; memmove, because the bytes may
        // come from this very block.
        if (rep_ && rep_->refs == 1 && rep_->size == n) {
            std::memmove(rep_->data, bytes, n);
            return;
        }
        Rep* rep = NewRepWithBlock(n);
        std::memcpy(rep->data, bytes, n);
        // The old record goes last: `bytes` may point into its block, and a failed allocation must
        // leave the buffer unchanged.
        Adopt(rep);
        return;
    }
    if (!rep_) return;
    // Other holders still use the block, so only this buffer's reference is given up.
    if (IsShared()) {
        Release(rep_);
        rep_ = nullptr;
        return;
    }
    MemFree(rep_->data);
    *rep_ = Rep{.refs = 1, .data = nullptr, .size = 0, .capacity = 0};
}

// Takes ownership of the block, which must be one MemFree can release; with n of 0 it is freed at
// once. If the record was shared, the other holders keep the old contents.
void SharedBuffer::Attach(void* block, size_t n) {
    SetBytes(nullptr, 0);
    if (!block || n == 0) {
        MemFree(block);
        return;
    }
    Rep& rep = OwnRep();
    rep.data = static_cast<uint8_t*>(block);
    rep.size = rep.capacity = n;
}

bool SharedBuffer::Resize(size_t size) {
    if (size == Size()) return true;
    if (size == 0) {
        // Resizing a shared buffer to 0 leaves the sharing and the others keep their bytes,
        // whereas any other new size changes the record for all holders.
        SetBytes(nullptr, 0);
        return true;
    }
    Rep& rep = OwnRep();
    if (size > rep.capacity) return Grow(size);
    // Bytes regained within the block may hold what an earlier, longer size left there.
    if (size > rep.size) std::memset(rep.data + rep.size, 0, size - rep.size);
    // Shrinking keeps the block: going from 100 to 10 and then to 50 allocates nothing, and only
    // bytes 10 to 49 are cleared on the way up.
    rep.size = size;
    return true;
}

bool SharedBuffer::ResizeElements(size_t count, size_t elementSize) {
    const auto bytes = CheckedMul(count, elementSize);
    if (!bytes) ThrowException();
    return bytes && Resize(*bytes);
}

uint8_t* SharedBuffer::AppendBytesByGrowing(size_t n) {
    const size_t size = Size();
    const auto grown = CheckedAdd(size, n);
    if (!grown) ThrowException();
    if (!grown || !Resize(*grown)) return nullptr;
    // Data is asked for again because Resize may have moved the block. The pointer holds only
    // until the next reallocation.
    return Data() + size;
}

bool SharedBuffer::Grow(size_t size) {
    Rep& rep = *rep_;
    const size_t capacity = GrowCapacity(rep.capacity, size, kMinGrowth);
    uint8_t* block = static_cast<uint8_t*>(ContainerAlloc(capacity));
    if (!block) return false;
    const size_t kept = std::min(size, rep.size);
    if (kept) std::memcpy(block, rep.data, kept);
    // Clears up to the new size only; spare capacity stays unset until Resize brings it into use.
    std::memset(block + kept, 0, size - kept);
    MemFree(rep.data);
    rep.data = block;
    rep.size = size;
    rep.capacity = capacity;
    return true;
}

bool SharedBuffer::Fill(const void* value, ptrdiff_t count, size_t elementSize) {
    if (elementSize == 0) return false;
    // A negative count fills the whole elements already present: 10 bytes with elements of 4 give
    // n = 2, and the last 2 bytes stay as they are.
    size_t n = Size() / elementSize;
    if (count >= 0) {
        if (!ResizeElements(static_cast<size_t>(count), elementSize)) return false;
        n = static_cast<size_t>(count);
    }
    if (n == 0) return true;  // an empty buffer has no block to write into
    uint8_t* data = Data();
    switch (elementSize) {
        case 1:
            std::memset(data, *static_cast<const uint8_t*>(value), n);
            break;
        case 2:
            FillUnits<uint16_t>(data, n, value);
            break;
        case 4:
            FillUnits<uint32_t>(data, n, value);
            break;
        default:
            for (size_t i = 0; i < n; ++i)
                std::memmove(data + i * elementSize, value, elementSize);
    }
    return true;
}

ptrdiff_t SharedBuffer::IndexOf(const void* value, size_t start, size_t elementSize) const {
    if (elementSize == 0) return -1;
    // Both `start` and the result count elements, not bytes. A trailing partial element is not
    // searched: 10 bytes with elements of 4 give 2, so a start of 2 finds nothing.
    const size_t count = Size() / elementSize;
    if (start >= count) return -1;
    const uint8_t* data = Data();
    switch (elementSize) {
        case 1: {
            const void* hit = std::memchr(data + start, *static_cast<const uint8_t*>(value), count - start);
            return hit ? static_cast<const uint8_t*>(hit) - data : -1;
        }
        case 2:
            return FindUnit<uint16_t>(data, start, count, value);
        case 4:
            return FindUnit<uint32_t>(data, start, count, value);
        default:
            for (size_t i = start; i < count; ++i)
                if (std::memcmp(data + i * elementSize, value, elementSize) == 0)
                    return static_cast<ptrdiff_t>(i);
            return -1;
    }
}

}  // namespace kx
