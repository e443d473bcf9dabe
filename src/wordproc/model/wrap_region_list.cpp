/*
 * Keeps the wrap regions of a page, at most one live record for each frame id added. Both adding
 * methods go through find, a linear search, so a frame that moved replaces its old region in
 * place.
 */
#include "wordproc/model/wrap_region_list.h"

#include "base/checked.h"
#include "wordproc/model/frame_node.h"

namespace kx {
namespace {

// The frame's wrap side sits in the top two bits of its first flag byte, above the wrap mode.
constexpr int kWrapSideShift = 6;

}  // namespace

ptrdiff_t WrapRegionList::find(uint32_t frameId) const {
    for (size_t i = 0; i < records_.Count(); ++i)
        if (records_[i].frameId == frameId) return ptrdiff_t(i);
    return -1;
}

void WrapRegionList::addOrUpdate(const WrapRegion& region) {
    const ptrdiff_t i = find(region.frameId);
    if (i < 0)
        records_.Append(region);
    else
        records_[size_t(i)] = region;
}

// Stores the rectangle grown by the frame's text distances: a left edge of 1000 with distLeft 100
// becomes 900. The side is read from the top bits, so flags0 of 0x80 gives 2.
void WrapRegionList::addOrUpdate(const FrameNode& frame) {
    const Rect& r = frame.rect;
    addOrUpdate(WrapRegion{
        .frameId = uint32_t(frame.id()),
        .rect = {ClampToInt32(int64_t(r.left) - frame.distLeft), ClampToInt32(int64_t(r.top) - frame.distTop),
                 ClampToInt32(int64_t(r.right) + frame.distRight),
                 ClampToInt32(int64_t(r.bottom) + frame.distBottom)},
        .wrapMode = uint8_t(frame.wrapMode()),
        .wrapSide = uint8_t((frame.flags0 >> kWrapSideShift) & 3),
        .relative = uint8_t(frame.positionFlags() != 0),
    });
}

void WrapRegionList::remove(uint32_t frameId) {
    if (const ptrdiff_t i = find(frameId); i >= 0) records_.RemoveAt(size_t(i));
}

// Blanks the record but keeps its slot, so other indexes stay valid, unlike with remove.
void WrapRegionList::clearRecord(size_t i) {
    if (i < records_.Count()) records_[i] = WrapRegion{};
}

}  // namespace kx
