// Typed arrays: a SharedBuffer seen as an array of one trivially copyable element type.
//
// A typed array adds no state of its own, so it shares, assigns and grows exactly as its buffer does
// (copy construction shares, assignment copies, growth zero-fills). Element access does not check the
// index; Set stores only below Count(). Appending is amortised constant time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/geometry.h"
#include "base/shared_buffer.h"

namespace kx {

template <class T>
class TypedArray : public SharedBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "typed arrays move their elements as bytes");

  public:
    TypedArray() = default;
    // count zero elements.
    explicit TypedArray(size_t count) { ResizeElements(count, sizeof(T)); }

    size_t Count() const { return Size() / sizeof(T); }
    bool IsEmpty() const { return Count() == 0; }
    T* Elements() { return reinterpret_cast<T*>(Data()); }
    const T* Elements() const { return reinterpret_cast<const T*>(Data()); }
    T& operator[](size_t i) { return Elements()[i]; }
    const T& operator[](size_t i) const { return Elements()[i]; }
    T* begin() { return Elements(); }
    T* end() { return Elements() + Count(); }
    const T* begin() const { return Elements(); }
    const T* end() const { return Elements() + Count(); }

    // New elements are zero.
    bool Resize(size_t count) { return ResizeElements(count, sizeof(T)); }
    bool Append(const T& value) {
        const T copy = value;  // value may lie in this array, which the growth may move
        uint8_t* slot = AppendBytes(sizeof(T));
        if (!slot) return false;
        std::memcpy(slot, &copy, sizeof(T));
        return true;
    }
    // Stores only when i is below the count.
    void Set(size_t i, const T& value) {
        if (i < Count()) Elements()[i] = value;
    }
    // Removes element i, moving the later ones down; nothing when i is at or past the count.
    void RemoveAt(size_t i) {
        const size_t n = Count();
        if (i >= n) return;
        std::memmove(Elements() + i, Elements() + i + 1, (n - i - 1) * sizeof(T));
        Resize(n - 1);
    }
    // A negative count fills the present elements; another resizes to it first.
    bool Fill(const T& value, ptrdiff_t count = -1) { return SharedBuffer::Fill(&value, count, sizeof(T)); }
    ptrdiff_t IndexOf(const T& value, size_t start = 0) const {
        return SharedBuffer::IndexOf(&value, start, sizeof(T));
    }
};

// Deletes every object of an owning pointer array, then empties it.
template <class T>
void DeleteAll(TypedArray<T*>& array) {
    for (T* element : array)
        delete element;
    array.Resize(0);
}

struct U32Pair {
    uint32_t first;
    uint32_t second;
};

using ByteArray = TypedArray<uint8_t>;
using U16Array = TypedArray<uint16_t>;
using U32Array = TypedArray<uint32_t>;
// Pointers whose ownership the user states; TypedArray<T*> keeps the element type.
using PtrArray = TypedArray<void*>;
using PairArray = TypedArray<U32Pair>;
using PointArray = TypedArray<Point>;
using RectArray = TypedArray<Rect>;
// Fixed-size records of a reader.
template <class Record>
using ValueList = TypedArray<Record>;

}  // namespace kx
