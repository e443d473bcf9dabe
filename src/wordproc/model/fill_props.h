// The fill of a drawing object or shape, and the base of its shadow. Colours are 0x00BBGGRR; a colour
// handed to the setters with bit 28 set names an entry of the 16-colour system table by its low byte.
#pragma once

#include <cstdint>
#include <span>

#include "base/allocator.h"

namespace kx {

enum class WpFillKind : int32_t { None = 0, Solid = 1, Pattern = 2, Gradient = 3, Picture = 4 };

inline constexpr uint32_t kSystemColorBit = 0x10000000;
inline constexpr uint32_t kNoFillColor = 0xFFFFFFFF;  // -1: no colour
inline constexpr int32_t kNoPattern = -1;
inline constexpr uint32_t kWhiteFill = 0xFFFFFF;

// The colour to store for a colour given to a setter: a system colour index is looked up (an index
// without an entry gives black), anything else stands as it is.
uint32_t ResolveSystemColor(uint32_t color);

// The fill's pattern field holds the Word readers' 0-based pattern index; the page geometry numbers
// the same 8 x 8 patterns from 1.
constexpr int32_t PatternCodeOfIndex(int32_t index) {
    return index + 1;
}

class FillProps : public HeapObject {
  public:
    int32_t kind = 0;              // a WpFillKind
    int32_t pattern = kNoPattern;  // pattern index, or the picture reference of a picture fill
    uint32_t color = kWhiteFill;
    uint32_t backColor = kWhiteFill;
    int32_t gradientStyle = -1;
    int32_t opacity = 255;
    uint8_t tileFlag = 0;

    void reset() { *this = FillProps{}; }
    void assign(const FillProps& other) { *this = other; }

    // Sets the colour; -1 makes the fill none, any other colour makes a fill of kind none solid.
    void setColor(uint32_t c);
    // Sets the second colour; the kind stays.
    void setBackColor(uint32_t c);
    // Sets the pattern; a pattern makes the fill a pattern fill, -1 turns a pattern fill solid.
    void setPattern(int32_t p);

    // The pattern index of an 8 x 8 one-bit bitmap held as a picture's bytes (a 48-byte header and
    // colour table, then rows padded to 4 bytes, bottom row first), or -1 when the bytes are too few
    // or match no pattern below 48. The reversed form reads the eight row bytes at 55 down to 48.
    static int32_t patternFromBitmap(std::span<const uint8_t> bitmap);
    static int32_t patternFromBitmapReversed(std::span<const uint8_t> bitmap);
};

}  // namespace kx
