// Every allocation a container makes may fail: the failure raises, the frames in between are unwound,
// nothing leaks (the sanitizer checks at exit), and a container that was being changed keeps what it
// held before.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/fault_injection.h"
#include "base/linked_list.h"
#include "base/ptr_vector.h"
#include "base/typed_array.h"
#include "base/wstring.h"
#include "base/zem_try.h"

namespace kx {
namespace {

// Runs change with the 1st, 2nd, ... allocation failing until it completes; after each failure, check
// runs on what the change left.
template <class Change, class Check>
void EveryAllocationMayFail(Change change, Check check) {
    for (uint32_t n = 1;; ++n) {
        FailAllocationAt(n);
        const int code = CatchInitialisation(change);
        ClearFaults();
        if (code == 0) return;
        EXPECT_EQ(code, kCatchPointCode);
        check();
        ASSERT_LT(n, 50u) << "the change never completed";
    }
}

std::string Narrow(const WString& s) {
    return s.HasBlock() ? s.ToCStr() : "";
}

TEST(ContainerFaults, Strings) {
    const WString original = WString::FromCStr("abc");
    WString result;
    EveryAllocationMayFail(
        [&] {
            WString text = original;
            text.Append(WString::FromCStr("defghijklmnopqrstuvwxyz"));
            text.Insert(2, text.Lower());
            EXPECT_NE(text.ToCStr(), nullptr);
            result = text;
        },
        [&] {
            EXPECT_EQ(Narrow(original), "abc");
            EXPECT_FALSE(result.HasBlock());
        });
    EXPECT_EQ(Narrow(result), "ababcdefghijklmnopqrstuvwxyzcdefghijklmnopqrstuvwxyz");
}

TEST(ContainerFaults, Buffers) {
    SharedBuffer buffer;
    buffer.SetBytes("abcd", 4);
    SharedBuffer shared(buffer);
    EveryAllocationMayFail(
        [&] {
            SharedBuffer copy;
            copy = buffer;  // deep copy, then dropped by the unwind or at the end
            buffer.SetBytes("0123456789", 10);
            PointArray points(3);
            for (int i = 0; i < 100; ++i)
                points.Append({i, i});
        },
        [&] {
            ASSERT_TRUE(buffer.Size() == 4 || buffer.Size() == 10);
            EXPECT_EQ(shared.Size(), 4u);
            EXPECT_EQ(std::memcmp(shared.Data(), "abcd", 4), 0);
        });
    EXPECT_EQ(std::memcmp(buffer.Data(), "0123456789", 10), 0);
}

TEST(ContainerFaults, PointerCollections) {
    static int element;
    PtrVector kept;
    kept.Append(&element);
    EveryAllocationMayFail(
        [&] {
            PtrVector vector;
            for (int i = 0; i < 200; ++i)
                vector.Append(&element);
            kept = vector;
            LinkedList list;
            for (int i = 0; i < 5; ++i)
                list.Append(&element);
        },
        [&] { EXPECT_LE(kept.Count(), 200u); });
    EXPECT_EQ(kept.Count(), 200u);
}

}  // namespace
}  // namespace kx
