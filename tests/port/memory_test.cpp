/*
 * Checks the porting layer's heap functions and the stacks it reserves for tasks. A stack must be
 * usable from its first to its last byte, with a guard page directly below it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "port/porting.h"
#include "port/stack_memory.h"

namespace {

TEST(PortMemory, AllocateGrowMoveFree) {
    auto* bytes = static_cast<char*>(BMallocEx(16));
    ASSERT_NE(bytes, nullptr);
    std::memcpy(bytes, "0123456789abcdef", 16);
    bytes = static_cast<char*>(BRealloc(bytes, 4096));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(std::memcmp(bytes, "0123456789abcdef", 16), 0);
    // The ranges share six bytes; a plain forward copy would read bytes it had already overwritten
    // and repeat 01.
    BMmemmove(bytes + 2, bytes, 8);
    EXPECT_EQ(std::memcmp(bytes, "0101234567abcdef", 16), 0) << "overlapping ranges";
    BFreeEx(bytes);
    BFree(nullptr);
    BFreeEx(nullptr);
}

TEST(PortMemory, StackRegionIsUsableToItsEnds) {
    const kx::port::StackRegion stack = kx::port::ReserveStack();
    ASSERT_NE(stack.base, nullptr);
    EXPECT_GE(stack.size, kx::port::kTaskStackSize);
    // Volatile keeps the compiler from dropping the stores and loads.
    auto* bytes = static_cast<volatile char*>(stack.base);
    bytes[0] = 1;
    bytes[stack.size - 1] = 2;
    EXPECT_EQ(bytes[0] + bytes[stack.size - 1], 3);
    kx::port::ReleaseStack(stack);
    kx::port::ReleaseStack({});
}

TEST(PortMemoryDeathTest, OverflowHitsTheGuardPage) {
    const kx::port::StackRegion stack = kx::port::ReserveStack(64 * 1024);
    ASSERT_NE(stack.base, nullptr);
    // The write happens in a child process, so the parent still owns the stack and releases it.
    EXPECT_DEATH(static_cast<volatile char*>(stack.base)[-1] = 1, "");
    kx::port::ReleaseStack(stack);
}

TEST(PortMemory, ImpossibleStackIsRefused) {
    EXPECT_EQ(kx::port::ReserveStack(0).base, nullptr);
    // Adding a guard page to this size would wrap round to a small one.
    EXPECT_EQ(kx::port::ReserveStack(SIZE_MAX).base, nullptr);
}

}  // namespace
