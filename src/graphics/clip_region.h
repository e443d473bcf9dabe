// ClipRegion: a clip built from shapes and combine modes, turned on demand into an 8-bit coverage
// mask the size of the target (0 hidden, 255 visible, values between along anti-aliased edges).
// The renderer multiplies every drawn span by the mask once the region is selected into a context.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "graphics/pixel_buffer.h"
#include "graphics/recorded_path.h"

namespace kx {

class Rasterizer;

// How an entry combines with the mask built from the entries before it. The first entry of an
// empty region is always a union.
enum class ClipMode : uint8_t { Union = 0, Intersect = 1, Xor = 2, Difference = 3, ReverseDifference = 4 };
ClipMode ClipModeFrom(int value);

class ClipRegion : public HeapObject {
  public:
    ClipRegion() = default;
    ~ClipRegion();
    ClipRegion(const ClipRegion&) = delete;
    ClipRegion& operator=(const ClipRegion&) = delete;

    // Empties the region and sizes it for a target.
    void Reset(int32_t width, int32_t height);
    void Clear();
    bool AddRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int mode);
    bool AddPolygons(const Point* points, const uint16_t* counts, int polygonCount, int mode);
    bool AddPath(const RecordedPath& path, int mode);
    // A deep copy, or null when memory is short.
    std::unique_ptr<ClipRegion> Clone() const;
    bool CopyFrom(const ClipRegion& other);

    // Visible at (x, y): the mask byte is non-zero, or the mask cannot be had. Points outside the
    // target are hidden.
    bool PtIn(int32_t x, int32_t y);
    // The coverage mask, built when needed; null for a region without entries or when memory is
    // short.
    const uint8_t* Mask();

    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int entryCount() const { return static_cast<int>(entries_.size()); }

    struct Entry {
        enum class Shape : uint8_t { Rect, RoundRect, Ellipse, Polygon, PolyPolygon, Path };
        Shape shape = Shape::Rect;
        ClipMode mode = ClipMode::Union;
        PathBox box{};
        int32_t cornerWidth = 0, cornerHeight = 0;
        Vector<Point> points;
        Vector<uint16_t> counts;
        RecordedPath path;
    };
    // The entries in the order they combine.
    using RegionEntryArray = Vector<Entry>;

  private:
    bool Append(Entry&& entry, int mode);
    bool BuildMask();
    // A cleared mask of the region's size (null when memory is short), with the rasteriser clipped
    // to it.
    uint8_t* InitMask(Rasterizer& ras) const;
    void DropMask();

    int32_t width_ = 0;
    int32_t height_ = 0;
    RegionEntryArray entries_;
    uint8_t* mask_ = nullptr;  // width x height bytes from the heap, or null
};

}  // namespace kx
