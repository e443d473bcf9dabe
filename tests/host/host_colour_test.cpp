#include <gtest/gtest.h>

#include <cstdint>

#include "host/host_natives.h"

namespace {

TEST(HostColour, JavaColoursBecomeEngineColoursAndBack) {
    const struct {
        uint32_t java;
        uint32_t engine;
    } cases[] = {
        {0x00000000, 0xFFFFFFFF},  // transparent: no colour
        {0xFFFF0000, 0x000000FF},  // opaque red
        {0xFF0000FF, 0x00FF0000},  // opaque blue
        {0x80123456, 0x00563412},  // alpha is dropped
    };
    for (const auto& [java, engine] : cases)
        EXPECT_EQ(changeBGRColor(java), engine) << std::hex << java;
    EXPECT_EQ(changeRGBColor(0xFFFFFFFF), 0u);
    EXPECT_EQ(changeRGBColor(0x000000FF), 0xFFFF0000u);
    EXPECT_EQ(changeRGBColor(changeBGRColor(0xFF123456)), 0xFF123456u);
}

}  // namespace
