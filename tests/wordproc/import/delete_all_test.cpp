#include "wordproc/import/delete_all.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

struct Counted {
    explicit Counted(int& deleted) : deleted(deleted) {}
    virtual ~Counted() = default;
    int& deleted;
};

struct CountedLeaf : Counted {
    using Counted::Counted;
    ~CountedLeaf() override { ++deleted; }
};

// Each element is deleted once, through its own destructor, holes included, and the vector keeps no
// slot behind.
TEST(DeleteAllElements, DeletesEachElementOnceAndLeavesNoSlots) {
    int deleted = 0;
    PtrVector vector;
    vector.Append(new CountedLeaf(deleted));
    vector.Append(nullptr);
    vector.Append(new CountedLeaf(deleted));
    DeleteAllElements<Counted>(vector);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(vector.Size(), 0u);
    EXPECT_EQ(vector.Count(), 0u);
    DeleteAllElements<Counted>(vector);
    EXPECT_EQ(deleted, 2);
}

}  // namespace
}  // namespace kx
