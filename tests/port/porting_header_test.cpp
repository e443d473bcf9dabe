/*
 * Checks that C code can call the porting header's functions.
 */
#include <gtest/gtest.h>

extern "C" int PortingHeaderHeapMegabytes(void);

namespace {

TEST(PortingHeader, ServesCallersWrittenInC) {
    EXPECT_EQ(PortingHeaderHeapMegabytes(), 60);
}

}  // namespace
