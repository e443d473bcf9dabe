/*
 * Keeps a clip as a list of shapes with combine modes and turns it into a coverage mask only when
 * one is asked for. Adding a shape, clearing or copying drops the mask, and the next call to Mask
 * or PtIn builds it again from the whole list. The build rasterises the entries in order: unions
 * pile up in one rasteriser, while any other mode draws its shape into a second mask and combines
 * the two. A region without entries has no mask and hides nothing.
 */
#include "graphics/clip_region.h"

#include <agg_ellipse.h>
#include <agg_path_storage.h>
#include <agg_rounded_rect.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/heap.h"
#include "graphics/path_builders.h"
#include "graphics/raster/rasterizer.h"

namespace kx {

ClipMode ClipModeFrom(int value) {
    switch (value) {
        case 0:
            return ClipMode::Union;
        case 2:
            return ClipMode::Xor;
        case 3:
            return ClipMode::Difference;
        case 4:
            return ClipMode::ReverseDifference;
        // Values without a case of their own, 1 among them, mean intersect.
        default:
            return ClipMode::Intersect;
    }
}

ClipRegion::~ClipRegion() {
    DropMask();
}

void ClipRegion::DropMask() {
    MemFree(mask_);
    // Null is also the sign that the mask needs building, so changes to the entries or the size
    // must come through here.
    mask_ = nullptr;
}

void ClipRegion::Reset(int32_t width, int32_t height) {
    Clear();
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
}

void ClipRegion::Clear() {
    entries_.clear();
    DropMask();
}

bool ClipRegion::Append(Entry&& entry, int mode) {
    DropMask();
    // The first entry has nothing to combine with: intersecting it with the initially clear mask
    // would hide everything. The requested mode is therefore ignored for it.
    entry.mode = entries_.empty() ? ClipMode::Union : ClipModeFrom(mode);
    entries_.push_back(std::move(entry));
    return true;
}

bool ClipRegion::AddRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int mode) {
    Entry entry;
    entry.shape = Entry::Shape::Rect;
    entry.box = {left, top, right, bottom};
    return Append(std::move(entry), mode);
}

bool ClipRegion::AddPolygons(const Point* points, const uint16_t* counts, int polygonCount, int mode) {
    if (!points || !counts || polygonCount < 1) return false;
    Entry entry;
    entry.shape = Entry::Shape::PolyPolygon;
    // The counts say how many points are read, so {4, 3} needs 7 of them. All the polygons form
    // one entry and combine with the region as a single shape.
    size_t total = 0;
    for (int i = 0; i < polygonCount; ++i)
        total += counts[i];
    entry.points.assign(points, points + total);
    entry.counts.assign(counts, counts + polygonCount);
    return Append(std::move(entry), mode);
}

bool ClipRegion::AddPath(const RecordedPath& path, int mode) {
    if (path.empty()) return false;
    Entry entry;
    entry.shape = Entry::Shape::Path;
    entry.path = path.Clone();
    return Append(std::move(entry), mode);
}

std::unique_ptr<ClipRegion> ClipRegion::Clone() const {
    auto copy = std::make_unique<ClipRegion>();
    if (!copy->CopyFrom(*this)) return nullptr;
    return copy;
}

bool ClipRegion::CopyFrom(const ClipRegion& other) {
    // Without this test Clear would empty the very entries that are to be copied.
    if (&other == this) return true;
    Clear();
    width_ = other.width_;
    height_ = other.height_;
    // The mask is not copied; this region builds its own when it is first needed.
    entries_ = other.entries_;
    return true;
}

bool ClipRegion::PtIn(int32_t x, int32_t y) {
    // Tested before the bounds, so an empty region shows even points outside the target.
    if (entries_.empty()) return true;
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    const uint8_t* mask = Mask();
    if (!mask) return true;
    return mask[size_t(y) * size_t(width_) + size_t(x)] != 0;
}

const uint8_t* ClipRegion::Mask() {
    // A failed build leaves the mask null, so the next call tries again.
    if (!mask_ && !entries_.empty()) BuildMask();
    return mask_;
}

namespace {

void ShapeToPath(agg::path_storage& path, const ClipRegion::Entry& entry) {
    const PathBox& b = entry.box;
    switch (entry.shape) {
        case ClipRegion::Entry::Shape::Rect:
            DoubleRectToPath(path, b.left, b.top, b.right, b.bottom);
            break;
        case ClipRegion::Entry::Shape::RoundRect: {
            agg::rounded_rect shape(b.left, b.top, b.right, b.bottom, 0);
            // The corner sizes are full widths and heights, hence the halves: 20 gives a radius of
            // 10. Normalising then shrinks radii too large for the box.
            shape.radius(entry.cornerWidth / 2.0, entry.cornerHeight / 2.0);
            shape.normalize_radius();
            path.concat_path(shape);
            break;
        }
        case ClipRegion::Entry::Shape::Ellipse: {
            const double rx = (b.right - b.left) / 2.0, ry = (b.bottom - b.top) / 2.0;
            agg::ellipse shape(b.left + rx, b.top + ry, rx, ry);
            path.concat_path(shape);
            break;
        }
        case ClipRegion::Entry::Shape::Polygon:
            PolylineToPath(path, entry.points.data(), int(entry.points.size()), {.close = true});
            break;
        case ClipRegion::Entry::Shape::PolyPolygon:
            PolyPolygonToPath(path, entry.points.data(), entry.counts.data(), int(entry.counts.size()),
                              nullptr);
            break;
        case ClipRegion::Entry::Shape::Path:
            RecordedPathToPath(path, entry.path);
            break;
    }
}

// Sweeps the rasteriser's coverage into the mask: covered pixels are merged with what the mask
// already shows, fully covered ones set it to 255.
void SweepInto(Rasterizer& ras, const PixelBuffer& mask) {
    if (!ras.RewindScanlines()) return;
    CoverageScanline sl;
    sl.reset(ras.minX(), ras.maxX());
    auto merge = [](uint8_t& m, unsigned c) {
        // Maps coverage 255 to 255 and 0 to 0. The merge adds a share of what is still hidden, so
        // it never lowers the mask: coverage 127 scales to 127, and over a mask byte of 127 gives
        // 190.
        const unsigned scaled = (c + 1) * 255 / 256;
        m = scaled >= 255 ? 255 : static_cast<uint8_t>((256 * m + scaled * (255 - m)) >> 8);
    };
    while (ras.SweepScanline(sl)) {
        uint8_t* row = mask.Row(sl.y());
        auto span = sl.begin();
        for (unsigned n = sl.num_spans(); n > 0; --n, ++span) {
            // In AGG a negative length marks a run that shares one cover value; otherwise each
            // pixel has its own.
            const int length = span->len < 0 ? -span->len : span->len;
            for (int i = 0; i < length; ++i)
                merge(row[span->x + i], span->len < 0 ? *span->covers : span->covers[i]);
        }
    }
    ras.Reset();
}

struct HeapBytes {
    uint8_t* bytes = nullptr;
    ~HeapBytes() { MemFree(bytes); }
};

}  // namespace

uint8_t* ClipRegion::InitMask(Rasterizer& ras) const {
    auto* mask = static_cast<uint8_t*>(MemCalloc(size_t(width_) * size_t(height_), 1));
    // SweepInto writes without bounds checks and relies on this clip box to keep spans inside the
    // mask.
    if (mask) ras.SetClipBox(0, 0, width_, height_);
    return mask;
}

bool ClipRegion::BuildMask() {
    DropMask();
    if (entries_.empty() || width_ <= 0 || height_ <= 0) return false;
    const size_t size = size_t(width_) * size_t(height_);
    Rasterizer ras;
    HeapBytes mask{InitMask(ras)};
    if (!mask.bytes) return false;
    PixelBuffer maskPixels;
    maskPixels.AttachGray8(mask.bytes, width_, height_, width_);
    HeapBytes shape;
    PixelBuffer shapePixels;
    for (const Entry& entry : entries_) {
        agg::path_storage path;
        ShapeToPath(path, entry);
        if (entry.mode == ClipMode::Union) {
            ras.AddPath(path);
            continue;
        }
        // Unions gathered so far must reach the mask before this entry combines with it. The sweep
        // also empties the rasteriser, so the next path is drawn alone.
        SweepInto(ras, maskPixels);
        if (!shape.bytes) {
            if (!(shape.bytes = static_cast<uint8_t*>(MemCalloc(size, 1)))) return false;
            shapePixels.AttachGray8(shape.bytes, width_, height_, width_);
        }
        std::memset(shape.bytes, 0, size);
        ras.AddPath(path);
        SweepInto(ras, shapePixels);
        CombineMask(mask.bytes, shape.bytes, size, static_cast<int>(entry.mode));
    }
    // Brings in the unions that follow the last combining entry, or all of them if there was none.
    SweepInto(ras, maskPixels);
    // Ownership passes to the region; without the exchange the holder would free the mask on
    // return.
    mask_ = std::exchange(mask.bytes, nullptr);
    return true;
}

}  // namespace kx
