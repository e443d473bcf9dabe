// CollectionBase and PtrVector: the engine's pointer collections.
//
// A collection says through its virtual element operations how an element is stored (CopyElement),
// released (DestroyElement) and compared. The base stores the pointer itself and, when the collection
// owns its elements, returns their memory to the engine heap without running a destructor; classes
// whose elements are objects override DestroyElement, and must call Clear() in their own destructor,
// because by the time the base destructor runs their override is gone.
//
// PtrVector is an indexed array of element pointers with holes (null slots). Count() is the number of
// non-null slots, Size() the number of slots. Slots grow geometrically; a slot array that cannot be
// allocated raises the engine exception.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kx {

class CollectionBase {
  public:
    CollectionBase() = default;
    CollectionBase(const CollectionBase&) = delete;
    CollectionBase& operator=(const CollectionBase&) = delete;
    virtual ~CollectionBase() = default;

    virtual size_t Count() const = 0;
    virtual void Clear() = 0;
    // The pointer to store for element.
    virtual void* CopyElement(void* element) { return element; }
    virtual void DestroyElement(void* element);
    // 0 when a and b are the same element.
    virtual int CompareElements(const void* a, const void* b) const { return a == b ? 0 : 1; }

    bool OwnsElements() const { return owns_; }
    void SetOwnsElements(bool owns) { owns_ = owns; }

  private:
    bool owns_ = false;
};

class PtrVector : public CollectionBase {
  public:
    PtrVector() = default;
    // A non-owning copy holding the same element pointers.
    PtrVector(const PtrVector& other);
    // Clears this vector, then stores CopyElement of each of other's elements in the same slots. The
    // owns flag is not copied.
    PtrVector& operator=(const PtrVector& other);
    ~PtrVector() override { PtrVector::Clear(); }

    size_t Count() const override { return count_; }
    size_t Size() const { return size_; }
    size_t Capacity() const { return capacity_; }
    // Destroys every element and frees the slots.
    void Clear() override;

    // The element of slot i, null for a hole; i must be below Size().
    void* operator[](size_t i) const { return slots_[i]; }
    // Sets the number of slots: the elements of dropped slots are destroyed, new slots are null.
    bool Resize(size_t size);
    // Destroys the element of slot i (i below Size()) and stores CopyElement(element) there; answers
    // whether the stored pointer is non-null. A null element just clears the slot and answers true.
    bool Set(size_t i, void* element);
    // Set on a new last slot.
    bool Append(void* element);
    // Destroys the element of slot i and clears the slot.
    bool Delete(size_t i);
    // Takes the element of slot i out without destroying it.
    void* Detach(size_t i);

  private:
    void Reserve(size_t capacity);

    void** slots_ = nullptr;
    size_t size_ = 0;
    size_t count_ = 0;
    size_t capacity_ = 0;
};

// A plain list of borrowed pointers: clearing it frees only its slots.
using PtrList = PtrVector;

}  // namespace kx
