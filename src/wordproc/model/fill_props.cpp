/*
 * Keeps a fill's kind in step with its colour and pattern, and recognises 8 x 8 patterns in raw
 * picture bytes. Both colour setters store what ResolveSystemColor returns; the main colour and
 * the pattern also move the kind. The two bitmap readers collect eight row bytes from different
 * places and leave the comparison to MatchPattern.
 */
#include "wordproc/model/fill_props.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "shapes/fill_patterns.h"

namespace kx {

namespace {

constexpr uint32_t kSystemColors[] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                      0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                      0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

constexpr size_t kBitmapRowsOffset = 48;
constexpr size_t kBitmapRowStride = 4;
constexpr size_t kPatternRows = 8;
// Bitmaps that match a later pattern are not taken as patterns.
constexpr int32_t kRecognisedPatterns = 48;

int32_t MatchPattern(const std::array<uint8_t, kPatternRows>& rows) {
    for (int32_t index = 0; index < kFillPatternCount; ++index) {
        const auto pattern = FillPatternRows(PatternCodeOfIndex(index));
        if (pattern && std::equal(pattern->begin(), pattern->end(), rows.begin()))
            return index < kRecognisedPatterns ? index : -1;
    }
    return -1;
}

}  // namespace

uint32_t ResolveSystemColor(uint32_t color) {
    // The no-colour value has bit 28 set too, so it is tested first; otherwise it would be looked
    // up as index 255 and turn black. 0x10000009 gives entry 9, 0xFF0000, which is blue.
    if (color == kNoFillColor || (color & kSystemColorBit) == 0) return color;
    const uint32_t index = color & 0xFF;
    return index < std::size(kSystemColors) ? kSystemColors[index] : kSystemColors[0];
}

// No colour drops a pattern fill's kind but leaves its pattern field, so a later colour makes the
// fill solid.
void FillProps::setColor(uint32_t c) {
    color = ResolveSystemColor(c);
    if (color == kNoFillColor)
        kind = int32_t(WpFillKind::None);
    else if (kind == int32_t(WpFillKind::None))
        kind = int32_t(WpFillKind::Solid);
}

void FillProps::setBackColor(uint32_t c) {
    backColor = ResolveSystemColor(c);
}

void FillProps::setPattern(int32_t p) {
    pattern = p;
    if (p != kNoPattern)
        kind = int32_t(WpFillKind::Pattern);
    else if (kind == int32_t(WpFillKind::Pattern))
        kind = int32_t(WpFillKind::Solid);
}

int32_t FillProps::patternFromBitmap(std::span<const uint8_t> bitmap) {
    // The last row needs just its first byte, not its padding: 48 + 7 * 4 + 1 = 77 bytes are
    // enough.
    if (bitmap.size() < kBitmapRowsOffset + (kPatternRows - 1) * kBitmapRowStride + 1) return -1;
    std::array<uint8_t, kPatternRows> rows;
    for (size_t i = 0; i < kPatternRows; ++i)
        rows[i] = bitmap[kBitmapRowsOffset + i * kBitmapRowStride];
    return MatchPattern(rows);
}

int32_t FillProps::patternFromBitmapReversed(std::span<const uint8_t> bitmap) {
    if (bitmap.size() < kBitmapRowsOffset + kPatternRows) return -1;
    std::array<uint8_t, kPatternRows> rows;
    for (size_t i = 0; i < kPatternRows; ++i)
        rows[i] = bitmap[kBitmapRowsOffset + kPatternRows - 1 - i];
    return MatchPattern(rows);
}

}  // namespace kx
