// The arrow heads at the two ends of an open line. A line owns one record only while either end
// carries a head (LineProps prunes an empty one), so "no record" and "no heads" mean the same.
#pragma once

#include <cstdint>

#include "base/allocator.h"

namespace kx {

enum class ArrowHeadKind : int32_t { None = 0, Block = 1, Open = 2, Classic = 3, Diamond = 4, Oval = 5 };

// A head's size code joins its width and length: 3 x width + length + 1, with width and length
// 0 narrow or short, 1 medium, 2 wide or long; 1 is narrow-short, 5 medium-medium, 9 wide-long.
// 0 means no size was given.
inline constexpr int32_t kArrowSizeNarrowShort = 1;
inline constexpr int32_t kArrowSizeMediumMedium = 5;
inline constexpr int32_t kArrowSizeWideLong = 9;

struct ArrowHeads : HeapObject {
    int32_t startKind = 0;  // ArrowHeadKind codes
    int32_t endKind = 0;
    int32_t startSize = 0;  // size codes
    int32_t endSize = 0;
    uint8_t extra = 0;

    bool isEmpty() const { return startKind == 0 && endKind == 0; }
    // A new record with both kinds and sizes; `extra` starts again at 0.
    ArrowHeads* clone() const;
    // How far a head reaches beyond its line's end, in twips: the larger of its width and length in
    // millimetres. A size code outside 1..9 reaches nowhere.
    int32_t startExtent() const;
    int32_t endExtent() const;
};

// The twips that a head of the size code reaches: 0 for a code outside 1..9.
int32_t ArrowHeadExtent(int32_t sizeCode);

}  // namespace kx
