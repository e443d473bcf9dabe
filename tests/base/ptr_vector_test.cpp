/*
 * Checks an array of pointers that may contain null holes and may or may not own its elements.
 * Size() counts slots and Count() only the filled ones, and the tests follow both through setting,
 * detaching, shrinking and copying.
 */
#include "base/ptr_vector.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/heap.h"

namespace kx {
namespace {

// Records which elements it released.
class RecordingVector : public PtrVector {
  public:
    // Clears here because in the base destructor the virtual call would no longer reach this
    // override, and the list of released elements would be gone.
    ~RecordingVector() override { Clear(); }
    void DestroyElement(void* element) override { destroyed.push_back(element); }
    std::vector<void*> destroyed;
};

int a, b, c;

TEST(PtrVector, ResizeSetAndHoles) {
    RecordingVector v;
    EXPECT_TRUE(v.Resize(3));
    EXPECT_EQ(v.Size(), 3u);
    EXPECT_EQ(v.Count(), 0u);
    EXPECT_GE(v.Capacity(), 3u);
    EXPECT_EQ(v[2], nullptr);
    EXPECT_TRUE(v.Set(0, &a));
    EXPECT_TRUE(v.Set(2, &b));
    EXPECT_EQ(v.Count(), 2u);
    EXPECT_TRUE(v.Set(0, nullptr));  // destroys the old element
    EXPECT_EQ(v.destroyed, std::vector<void*>{&a});
    EXPECT_EQ(v.Count(), 1u);
    EXPECT_EQ(v.Detach(1), nullptr);  // a hole: the count stays
    EXPECT_EQ(v.Count(), 1u);
    // Detach hands the element over without destroying it, so the released list stays at one.
    EXPECT_EQ(v.Detach(2), &b);
    EXPECT_EQ(v.Count(), 0u);
    EXPECT_EQ(v.destroyed.size(), 1u);
}

TEST(PtrVector, ShrinkingDestroysTheDroppedSlots) {
    RecordingVector v;
    for (void* e : {&a, &b, &c})
        v.Append(e);
    v.Resize(1);
    // Slots are dropped from the end: c goes before b.
    EXPECT_EQ(v.destroyed, (std::vector<void*>{&c, &b}));
    EXPECT_EQ(v.Count(), 1u);
    v.Resize(0);
    EXPECT_EQ(v.Capacity(), 0u);
    EXPECT_EQ(v.destroyed.size(), 3u);
}

TEST(PtrVector, CopiesDoNotOwn) {
    PtrVector owner;
    // The plain class releases the heap blocks itself once it owns them.
    owner.SetOwnsElements(true);
    for (int i = 0; i < 100; ++i)
        owner.Append(MemAlloc(16));
    {
        PtrVector copy(owner);
        EXPECT_FALSE(copy.OwnsElements());
        EXPECT_EQ(copy.Count(), 100u);
        EXPECT_EQ(copy[42], owner[42]);
    }  // clearing the copy frees nothing; the sanitizer sees any double free
    PtrVector assigned;
    assigned = owner;
    EXPECT_EQ(assigned.Count(), 100u);
    EXPECT_FALSE(assigned.OwnsElements());
    // Frees the block but keeps its slot as a hole, so the other indexes do not move.
    owner.Delete(0);
    EXPECT_EQ(owner[0], nullptr);
    EXPECT_EQ(owner.Count(), 99u);
}

}  // namespace
}  // namespace kx
