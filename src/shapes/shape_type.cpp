/*
 * Decides which kind of object a shape type number gets, and turns alternative codes into the
 * numbers they stand for. ShapeObjectFor first replaces an alternative code through a positional
 * table and starts again with the result, then tries the text effects, the preset ranges and the
 * generic ranges in turn. A lower number found in none of them, such as 25, becomes a plain shape
 * of type -1.
 */
#include "shapes/shape_type.h"

#include <algorithm>
#include <span>

namespace kx {

namespace {

struct TypeRange {
    int32_t first, last;
};

// Both ends of a range count as inside, so {19, 19} matches just 19.
constexpr bool InRanges(std::span<const TypeRange> ranges, int32_t type) {
    return std::ranges::any_of(ranges,
                               [type](const TypeRange& r) { return type >= r.first && type <= r.last; });
}

constexpr int32_t kFirstAlternativeCode = 10216;

// Alternative codes 10216.. in order: the basic shapes, block arrows, flowchart symbols, stars and
// banners, and callouts.
constexpr int16_t kAlternativeCodeTypes[] = {
    1,   7,   8,   4,   2,   10,  5,   6,   3,   9,   11,  56,  22,  16,  84,  65,  96,  23,  57,  95,  74,
    73,  183, 184, 19,  185, 186, 21,  85,  86,  87,  88,  13,  66,  68,  67,  69,  70,  76,  182, 91,  101,
    89,  90,  102, 103, 104, 105, 93,  94,  15,  55,  78,  77,  79,  80,  81,  82,  83,  99,  109, 176, 110,
    111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 177, 121, 122, 123, 124, 125, 126, 127, 128, 130, 135,
    131, 132, 133, 134, 71,  72,  187, 12,  58,  59,  92,  60,  54,  53,  108, 107, 97,  98,  64,  188, 61,
    62,  63,  106, 180, 47,  48,  49,  179, 44,  45,  46,  178, 41,  42,  43,  181, 50,  51,  52,
};
// The table is read by position, so a dropped or doubled entry would shift the codes after it.
// This catches a wrong count, not a wrong order.
static_assert(std::size(kAlternativeCodeTypes) == 10339 - kFirstAlternativeCode + 1);

constexpr TypeRange kPresetObjects[] = {{1, 13},  {15, 16}, {19, 19},   {21, 23},   {34, 34},  {38, 38},
                                        {41, 74}, {76, 99}, {101, 128}, {130, 135}, {176, 188}};
constexpr TypeRange kGenericObjects[] = {
    {14, 14},   {17, 18},   {20, 20},   {24, 24},   {26, 33},   {35, 37},   {39, 40},   {75, 75},
    {100, 100}, {129, 129}, {189, 202}, {206, 206}, {210, 211}, {300, 327}, {331, 337}, {401, 401}};

}  // namespace

std::optional<int32_t> TypeOfAlternativeCode(int32_t code) {
    // Widened before subtracting, so that a very low code can't overflow. Code 10224 gives index
    // 8, which is type 3.
    const int64_t index = int64_t(code) - kFirstAlternativeCode;
    if (index < 0 || index >= int64_t(std::size(kAlternativeCodeTypes))) return std::nullopt;
    return kAlternativeCodeTypes[index];
}

ShapeObjectChoice ShapeObjectFor(int32_t type) {
    // The recursion is one step deep, because the table's values all lie below 10216.
    if (const auto standsFor = TypeOfAlternativeCode(type)) return ShapeObjectFor(*standsFor);
    // Codes that reach this test lie past the table's end, from 10340 up.
    if (type >= kFirstAlternativeCode) return {ShapeObjectKind::None, type};
    if (IsTextEffectType(type)) return {ShapeObjectKind::TextEffect, type};
    if (InRanges(kPresetObjects, type)) return {ShapeObjectKind::Preset, type};
    if (InRanges(kGenericObjects, type)) return {ShapeObjectKind::Generic, type};
    return {ShapeObjectKind::Plain, Code(ShapeType::Plain)};
}

}  // namespace kx
