/*
 * Turns an arrow head's size code into its reach in twips, through a table of widths and lengths
 * in millimetres that serves both ends of a line.
 */
#include "wordproc/model/arrow_heads.h"

#include <algorithm>
#include <iterator>

#include "base/units.h"

namespace kx {

namespace {

struct HeadMillimetres {
    int32_t width, length;
};

// Size codes 1..9 in order: widths narrow, medium, wide; lengths short, medium, long.
constexpr HeadMillimetres kHeadSizes[] = {{3, 3},  {3, 5},  {3, 10}, {5, 3},  {5, 5},
                                          {5, 10}, {10, 3}, {10, 5}, {10, 10}};

// Millimetres become twips as mm x 14400 / 254, rounded.
constexpr int32_t kTwipsPerTenInches = 14400;
constexpr int32_t kMillimetresPerTenInches = 254;

}  // namespace

ArrowHeads* ArrowHeads::clone() const {
    auto* copy = new ArrowHeads;
    copy->startKind = startKind;
    copy->endKind = endKind;
    copy->startSize = startSize;
    copy->endSize = endSize;
    return copy;
}

int32_t ArrowHeadExtent(int32_t sizeCode) {
    // Subtracting in 64 bits keeps a very negative code from wrapping. Code 3 gives index 2, a
    // head 3 mm wide and 10 mm long; the larger, 10 x 14400 / 254 = 566.9, becomes 567 twips.
    const int64_t index = int64_t(sizeCode) - kArrowSizeNarrowShort;
    if (index < 0 || index >= int64_t(std::size(kHeadSizes))) return 0;
    const int32_t millimetres = std::max(kHeadSizes[index].width, kHeadSizes[index].length);
    return MulDivRound(millimetres, kTwipsPerTenInches, kMillimetresPerTenInches);
}

int32_t ArrowHeads::startExtent() const {
    return ArrowHeadExtent(startSize);
}

int32_t ArrowHeads::endExtent() const {
    return ArrowHeadExtent(endSize);
}

}  // namespace kx
