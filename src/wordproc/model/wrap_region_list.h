// A page's wrap regions: for each frame that text flows around, the rectangle it keeps free (its
// own grown by its wrap distances) and how text wraps it. Copies share the records.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "base/typed_array.h"

namespace kx {

class FrameNode;

struct WrapRegion {
    uint32_t frameId = 0;
    Rect rect = kEmptyRect;
    uint8_t wrapMode = 0;
    uint8_t wrapSide = 0;
    uint8_t relative = 0;  // positioned relative to its anchor paragraph
};

class WrapRegionList {
  public:
    WrapRegionList() = default;
    WrapRegionList(const WrapRegionList& other) = default;  // shares the records
    WrapRegionList& operator=(const WrapRegionList&) = delete;

    size_t count() const { return records_.Count(); }
    const WrapRegion& operator[](size_t i) const { return records_[i]; }
    const WrapRegion* begin() const { return records_.begin(); }
    const WrapRegion* end() const { return records_.end(); }

    // The index of the frame's record, or -1.
    ptrdiff_t find(uint32_t frameId) const;
    // Replaces the record of the region's frame, or appends one.
    void addOrUpdate(const WrapRegion& region);
    // The frame's region from its rectangle, wrap distances and wrap settings.
    void addOrUpdate(const FrameNode& frame);
    // Takes out the frame's record, if it has one.
    void remove(uint32_t frameId);
    // Record i becomes all zero with an empty rectangle.
    void clearRecord(size_t i);

  private:
    TypedArray<WrapRegion> records_;
};

}  // namespace kx
