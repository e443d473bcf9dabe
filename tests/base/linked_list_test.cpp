/*
 * Checks a list of void pointers that carries its own iterator. At, InsertAt, First, Last, Next,
 * Prev and the removals all act on that one current position, so each check depends on the calls
 * before it. Index -1 means there is no current element.
 */
#include "base/linked_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/heap.h"

namespace kx {
namespace {

// Only the addresses matter: they serve as ten distinct values to store.
int values[10];

// Uses the list's own iterator, so the current position is lost. A stored null would end the walk
// early.
std::vector<void*> Walk(LinkedList& list) {
    std::vector<void*> seen;
    for (void* v = list.First(); v; v = list.Next())
        seen.push_back(v);
    return seen;
}

TEST(LinkedList, PositionsAndInserts) {
    LinkedList list;
    for (int& v : values)
        list.Append(&v);
    // Parks the iterator at 2, so that the next lookups go forward to 7 and then back to 4.
    list.At(2);
    EXPECT_EQ(list.At(7)->value, &values[7]);
    EXPECT_EQ(list.CurrentIndex(), 7);
    EXPECT_EQ(list.At(4)->value, &values[4]);
    EXPECT_EQ(list.At(10), nullptr);
    int extra;
    // Index 12 is beyond the count of 10 and is refused. An index equal to the count is allowed
    // and appends.
    EXPECT_FALSE(list.InsertAt(12, &extra));
    EXPECT_EQ(list.Count(), 10u);
    EXPECT_TRUE(list.InsertAt(3, &extra));
    EXPECT_EQ(list.CurrentIndex(), 3);
    EXPECT_EQ(list.At(3)->value, &extra);
    EXPECT_EQ(list.At(4)->value, &values[3]);
    EXPECT_TRUE(list.InsertAt(0, &extra));
    EXPECT_TRUE(list.InsertAt(list.Count(), &extra));
    const std::vector<void*> seen = Walk(list);
    // The ten first values and three inserts; the refused one added nothing.
    ASSERT_EQ(seen.size(), 13u);
    EXPECT_EQ(seen.front(), &extra);
    EXPECT_EQ(seen.back(), &extra);
    EXPECT_EQ(seen[1], &values[0]);
}

TEST(LinkedList, IteratorAtTheEnds) {
    LinkedList list;
    EXPECT_EQ(list.First(), nullptr);
    list.Append(&values[0]);
    list.Append(&values[1]);
    EXPECT_EQ(list.Last(), &values[1]);
    // Stepping past the tail clears the position. Another Next stays at null and doesn't start
    // over.
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.CurrentIndex(), -1);
    EXPECT_EQ(list.Next(), nullptr);
    EXPECT_EQ(list.First(), &values[0]);
    EXPECT_EQ(list.Prev(), nullptr);
}

TEST(LinkedList, RemovingMovesTheIterator) {
    LinkedList list;
    for (int i = 0; i < 3; ++i)
        list.Append(&values[i]);
    list.Last();
    EXPECT_EQ(list.RemoveCurrent(), &values[2]);  // the tail: the one before becomes current
    EXPECT_EQ(list.CurrentIndex(), 1);
    EXPECT_EQ(list.Current(), &values[1]);
    list.First();
    EXPECT_EQ(list.RemoveCurrent(), &values[0]);  // the one after takes its index
    EXPECT_EQ(list.CurrentIndex(), 0);
    EXPECT_EQ(list.Current(), &values[1]);
    EXPECT_EQ(list.RemoveCurrent(), &values[1]);
    EXPECT_EQ(list.CurrentIndex(), -1);
    EXPECT_EQ(list.Count(), 0u);
    EXPECT_EQ(list.RemoveCurrent(), nullptr);
    list.Append(&values[5]);  // the emptied list is whole again
    EXPECT_EQ(Walk(list), std::vector<void*>{&values[5]});
}

TEST(LinkedList, OwningListFreesItsValues) {
    LinkedList list;
    // From now on the list frees what it holds, so the values have to come from MemAlloc.
    list.SetOwnsElements(true);
    for (int i = 0; i < 100; ++i)
        list.Prepend(MemAlloc(8));
    list.RemoveAll();  // the sanitizer reports any value left behind
    EXPECT_EQ(list.Count(), 0u);
    // Left in the list, so that its destructor has to free it.
    list.Append(MemAlloc(8));
}

}  // namespace
}  // namespace kx
