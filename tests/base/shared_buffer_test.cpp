/*
 * Checks a byte buffer whose representation several holders can share, and the typed arrays that
 * behave the same way. Copy construction shares and assignment copies, so a write through one
 * holder is seen by some of the others and not by the rest. The tests also cover growth, filling,
 * searching and the ownership of adopted blocks and stored objects.
 */
#include "base/shared_buffer.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/heap.h"
#include "base/typed_array.h"

namespace kx {
namespace {

bool AllZero(const uint8_t* bytes, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (bytes[i]) return false;
    return true;
}

TEST(SharedBuffer, CopiesShareAndAssignmentsCopy) {
    SharedBuffer first;
    first.SetBytes("abcd", 4);
    // Construction and assignment differ on purpose: this one shares the bytes, while the
    // assignment below makes its own copy.
    SharedBuffer shared(first);
    SharedBuffer copied;
    copied = first;
    first.Resize(8);
    first.At(0)[0] = 'X';
    EXPECT_EQ(shared.Size(), 8u);  // writers act on the shared representation
    EXPECT_EQ(shared.At(0)[0], 'X');
    EXPECT_EQ(copied.Size(), 4u);
    EXPECT_EQ(copied.At(0)[0], 'a');

    shared.Resize(0);  // empties only the holder that asks
    EXPECT_EQ(shared.Size(), 0u);
    EXPECT_EQ(first.Size(), 8u);
    EXPECT_EQ(std::memcmp(first.Data(), "Xbcd\0\0\0\0", 8), 0);
}

TEST(SharedBuffer, DetachAndSelfAssignment) {
    SharedBuffer a;
    a.SetBytes("xy", 2);
    const uint8_t* before = a.Data();
    a = a;  // the only holder: nothing happens
    EXPECT_EQ(a.Data(), before);
    SharedBuffer b(a);
    b.Detach();
    // With two holders, one detaching leaves the other as sole owner, so neither is shared any
    // more.
    EXPECT_FALSE(a.IsShared());
    EXPECT_NE(a.Data(), b.Data());
    b.At(0)[0] = 'z';
    EXPECT_EQ(a.At(0)[0], 'x');
    // Sharing with itself must not count as a second holder.
    a.Share(a);
    EXPECT_FALSE(a.IsShared());
}

TEST(SharedBuffer, RegrownBytesReadAsZero) {
    // A negative size is taken as 0, and no block is allocated for it.
    SharedBuffer buffer(-5);
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(buffer.Data(), nullptr);
    buffer.Resize(16);
    EXPECT_TRUE(AllZero(buffer.Data(), 16));
    // Marks all 16 bytes, so that any left over from before the shrink can be told from cleared
    // ones.
    std::memset(buffer.Data(), 0xAB, 16);
    buffer.Resize(4);
    buffer.Resize(16);  // within the block: the old bytes must not come back
    EXPECT_TRUE(AllZero(buffer.At(4), 12));
    buffer.Resize(5000);  // past the block
    EXPECT_TRUE(AllZero(buffer.At(4), 4996));
    // The last byte that was never cut off survives both growths.
    EXPECT_EQ(buffer.At(3)[0], 0xAB);
}

TEST(SharedBuffer, FillAndIndexOf) {
    SharedBuffer buffer(12);
    const uint32_t seven = 7;
    // A count of -1 fills the present size: 12 bytes hold three values of 4, and the size stays.
    EXPECT_TRUE(buffer.Fill(&seven, -1, 4));
    EXPECT_EQ(buffer.Size(), 12u);
    // The arguments are the value, the first index to look at and the element size; the result is
    // an index in elements, not in bytes.
    EXPECT_EQ(buffer.IndexOf(&seven, 2, 4), 2);
    EXPECT_EQ(buffer.IndexOf(&seven, 3, 4), -1);  // at the size: nothing is read
    const uint8_t record[6] = {1, 2, 3, 4, 5, 6};
    // An explicit count sets the size as well: 3 records of 6 bytes make 18.
    EXPECT_TRUE(buffer.Fill(record, 3, 6));
    EXPECT_EQ(buffer.Size(), 18u);
    EXPECT_EQ(std::memcmp(buffer.At(12), record, 6), 0);
    EXPECT_EQ(buffer.IndexOf(record, 1, 6), 1);
    const uint8_t other[6] = {1, 2, 3, 4, 5, 7};
    EXPECT_EQ(buffer.IndexOf(other, 0, 6), -1);
    SharedBuffer empty;
    const uint8_t byte = 9;
    // Filling with nothing succeeds and leaves the buffer empty.
    EXPECT_TRUE(empty.Fill(&byte, 0, 1));
    EXPECT_EQ(empty.Size(), 0u);
}

TEST(SharedBuffer, AttachAdoptsAHeapBlock) {
    void* block = MemAlloc(3);
    std::memcpy(block, "abc", 3);
    SharedBuffer buffer;
    buffer.SetBytes("zz", 2);
    // Replaces the earlier contents and takes the block over without copying. The buffer frees it
    // from now on, so the test does not.
    buffer.Attach(block, 3);
    EXPECT_EQ(buffer.Size(), 3u);
    EXPECT_EQ(buffer.Data(), block);
}

TEST(TypedArray, AppendSetRemoveAndShare) {
    PointArray points;
    for (int i = 0; i < 1000; ++i)
        points.Append({i, -i});
    EXPECT_EQ(points.Count(), 1000u);
    EXPECT_EQ(points[999], (Point{999, -999}));
    points.Set(5000, {1, 1});  // past the count: nothing
    EXPECT_EQ(points.Count(), 1000u);
    points.RemoveAt(0);
    EXPECT_EQ(points[0], (Point{1, -1}));
    // Removing the first element moved the rest down by one: the point appended at index 500 is
    // now at 499.
    EXPECT_EQ(points.IndexOf({500, -500}), 499);

    U16Array values;
    values.Append(1);
    // The argument refers into the block that growing may replace, so the value has to be read
    // before the old block goes.
    values.Append(values[0]);  // an element of the array itself, while it grows
    EXPECT_EQ(values[1], 1);
    // A copied array is a second holder of the same elements, so the append below shows through it
    // too.
    U16Array view(values);
    values.Append(3);
    EXPECT_EQ(view.Count(), 3u);
}

TEST(TypedArray, DeleteAllDeletesTheObjects) {
    struct Counted {
        explicit Counted(int& n) : live(n) { ++live; }
        ~Counted() { --live; }
        int& live;
    };
    int live = 0;
    TypedArray<Counted*> owned;
    // The array holds only pointers; without DeleteAll the objects would outlive it.
    for (int i = 0; i < 3; ++i)
        owned.Append(new Counted(live));
    EXPECT_EQ(live, 3);
    DeleteAll(owned);
    EXPECT_EQ(live, 0);
    EXPECT_TRUE(owned.IsEmpty());
}

}  // namespace
}  // namespace kx
