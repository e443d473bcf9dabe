/*
 * Pins three lookups with tables that sit on both sides of their boundaries: from a shape type to
 * the kind of object and the type it carries, from a text-effect type to its warp number, and from
 * a geometry word to a tagged value. The lookups share no state, and a failing row of a table
 * prints its type or word.
 */
#include "shapes/shape_type.h"

#include <gtest/gtest.h>

#include "shapes/geometry_records.h"

namespace kx {
namespace {

TEST(ShapeType, ChoosesTheShapeObject) {
    const struct {
        int32_t type;
        ShapeObjectKind kind;
        int32_t carried;
    } cases[] = {
        {137, ShapeObjectKind::TextEffect, 137}, {136, ShapeObjectKind::TextEffect, 136},
        {175, ShapeObjectKind::TextEffect, 175}, {176, ShapeObjectKind::Preset, 176},
        {25, ShapeObjectKind::Plain, -1},        {24, ShapeObjectKind::Generic, 24},
        {26, ShapeObjectKind::Generic, 26},      {0, ShapeObjectKind::Plain, -1},
        {-7, ShapeObjectKind::Plain, -1},        {402, ShapeObjectKind::Plain, -1},
        {10215, ShapeObjectKind::Plain, -1},     {10216, ShapeObjectKind::Preset, 1},
        {10238, ShapeObjectKind::Preset, 183},   {10339, ShapeObjectKind::Preset, 52},
        {10340, ShapeObjectKind::None, 10340},   {300, ShapeObjectKind::Generic, 300},
    };
    for (const auto& [type, kind, carried] : cases) {
        const ShapeObjectChoice choice = ShapeObjectFor(type);
        EXPECT_EQ(choice.kind, kind) << type;
        // For None the carried type isn't compared, so the 10340 in that row binds nothing.
        if (kind != ShapeObjectKind::None) {
            EXPECT_EQ(choice.type, carried) << type;
        }
    }
}

TEST(ShapeType, TextEffectsAndTheirWarps) {
    EXPECT_FALSE(IsTextEffectType(135));
    EXPECT_TRUE(IsTextEffectType(136));
    EXPECT_TRUE(IsTextEffectType(175));
    EXPECT_FALSE(IsTextEffectType(176));
    // A signed test written as type - 136 would overflow here.
    EXPECT_FALSE(IsTextEffectType(INT32_MIN));
    // Warps count from 136: 175 - 136 = 39.
    EXPECT_EQ(TextEffectWarp(136), 0);
    EXPECT_EQ(TextEffectWarp(175), 39);
}

// A tag needs an exact match of the top 16 bits: 0x80010000 has 0x8001 there, so the whole word
// stays a coordinate.
TEST(GeometryValue, DecodesByTheTopHalf) {
    const struct {
        uint32_t word;
        GeometryValue value;
    } cases[] = {
        {0x80000003, {ValueKind::CoordinateGuide, 3}},
        {0x40005460, {ValueKind::LengthConstant, 21600}},
        {0x2000005A, {ValueKind::Raw, 90}},
        {0xA0000001, {ValueKind::RawGuide, 1}},
        {0xC0000002, {ValueKind::LengthGuide, 2}},
        {0x00005460, {ValueKind::Coordinate, 21600}},
        {0xFFFFFFFF, {ValueKind::Coordinate, -1}},
        {0x80010000, {ValueKind::Coordinate, int32_t(0x80010000)}},
    };
    for (const auto& [word, value] : cases)
        EXPECT_EQ(DecodeGeometryValue(word), value) << std::hex << word;
}

}  // namespace
}  // namespace kx
