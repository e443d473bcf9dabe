/*
 * Keeps the state that drawing works under (target bitmap, selected tools, raster mode, clips and
 * the recorded path) and writes opaque or blended RGB565 pixels directly for the simplest
 * operations. Much of that state lives twice: here, and in the rasteriser and renderer behind
 * raster_, so a setter that changes one copy has to pass the change on. A bitmap is selected
 * first, because clip rectangles are clamped to the size it brings. Clip changes then go through
 * one routine that translates a rectangle into the box conventions of both the rasteriser and the
 * renderer.
 */
#include "graphics/device_context.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "graphics/bitmap/color.h"
#include "graphics/brush.h"
#include "graphics/clip_region.h"
#include "graphics/pen.h"
#include "graphics/raster/raster_state.h"
#include "graphics/text/text_style.h"

namespace kx {

// The selected tools start out pointing at the owned defaults. This relies on the header declaring
// the owning members before the raw pointers, since members are initialised in declaration order
// and get() must read an owner that already exists.
DeviceContext::DeviceContext()
    : defaultBrush_(std::make_unique<Brush>()),
      defaultPen_(std::make_unique<PatternPen>()),
      defaultTextStyle_(std::make_unique<TextStyleState>()),
      defaultClipRegion_(std::make_unique<ClipRegion>()),
      raster_(std::make_unique<RasterState>()),
      brush_(defaultBrush_.get()),
      pen_(defaultPen_.get()),
      textStyle_(defaultTextStyle_.get()),
      clipRegion_(defaultClipRegion_.get()) {
    // The raster state holds its own pointer to the region; SelectClipRegion keeps the two equal.
    raster_->clipRegion = clipRegion_;
}

DeviceContext::~DeviceContext() {
    // The renderer is detached while raster_ still exists, as members are destroyed after this
    // body. The Dib itself belongs to the caller and is not freed.
    ReleaseTarget();
}

// --- Target ---------------------------------------------------------------------------------

void DeviceContext::ReleaseTarget() {
    target_ = nullptr;
    width_ = height_ = 0;
    raster_->renderer.Detach();
}

bool DeviceContext::SelectBitmap(Dib* dib) {
    // The renderer writes RGB565: any other depth would be written past its rows.
    if (!dib || !dib->isRgb565() || dib->width() <= 0 || dib->height() <= 0) return false;
    // Comes after the checks, so a refused Dib leaves the earlier target attached.
    ReleaseTarget();
    target_ = dib;
    GetDibSize(dib, width_, height_);
    PixelBuffer pixels;
    pixels.Attach(GetDibBits(*dib), width_, height_, static_cast<int32_t>(GetDibRowStride(*dib)), 16,
                  nullptr);
    raster_->renderer.Attach(pixels);
    // Only the region selected at this moment is fitted to the new size; one selected later keeps
    // whatever it held.
    if (clipRegion_) clipRegion_->Reset(width_, height_);
    raster_->rasterizer.SetClipBox(0, 0, width_, height_);
    return true;
}

int32_t DeviceContext::SetRop2(int32_t mode) {
    // The mode is remembered even without a target. FillRectRgb and SetPixel read rop2_ itself,
    // while the renderer's pixel buffer is told separately.
    const int32_t previous = rop2_;
    rop2_ = mode;
    if (hasTarget()) raster_->renderer.pixels().SetRop2(mode);
    return previous;
}

// --- Tools ----------------------------------------------------------------------------------

PatternPen* DeviceContext::SelectPen(PatternPen* pen) {
    if (!pen) return nullptr;
    return std::exchange(pen_, pen);
}

Brush* DeviceContext::SelectBrush(Brush* brush) {
    if (!brush) return nullptr;
    return std::exchange(brush_, brush);
}

TextStyleState* DeviceContext::SelectTextStyle(TextStyleState* style) {
    if (!style) return nullptr;
    return std::exchange(textStyle_, style);
}

PatternPen* DeviceContext::strokingPen() const {
    return pen_ && pen_->draws() ? pen_ : nullptr;
}

Brush* DeviceContext::fillingBrush() const {
    return brush_ && brush_->fills() ? brush_ : nullptr;
}

uint32_t DeviceContext::GetPenColor() const {
    return pen_ ? pen_->colorRef() : kNoColor;
}

uint32_t DeviceContext::SetPenColorRgb(uint8_t r, uint8_t g, uint8_t b) {
    return pen_ ? pen_->SetColor(r, g, b) : kNoColor;
}

uint32_t DeviceContext::SetPenColor(uint32_t c) {
    // Unpacks 0x00BBGGRR: 0x00FF8040 gives r = 0x40, g = 0x80, b = 0xFF. The top byte is ignored.
    return SetPenColorRgb(c & 255, (c >> 8) & 255, (c >> 16) & 255);
}

// --- Clip rectangles ------------------------------------------------------------------------

namespace {

// A clip that no pixel passes; unlike a zero right or bottom it does not read as "no clip".
constexpr Rect kNothingVisible{1, 1, -1, -1};

// On an 800x600 target {-5, 10, 900, 200} becomes {0, 10, 800, 200}; null becomes the "no clip"
// rectangle.
Rect ClampClipRect(const Rect* rect, int32_t width, int32_t height) {
    if (!rect) return kNoClip;
    return {std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, width),
            std::min(rect->bottom, height)};
}

// "No clip" has to be ruled out first: {0, 0, 0, 0} would otherwise pass the edge test and hide
// everything instead of nothing. Edges are exclusive, so right == left is already empty.
bool IsInverted(const Rect& r) {
    return !IsNoClip(r) && (r.right <= r.left || r.bottom <= r.top);
}

// A covers B's top and bottom, or overlaps one of B's edges: A keeps only what lies outside B.
void TrimClipRectA(Rect& a, const Rect& b) {
    // Without a shared column the two rectangles cannot overlap, so A stays whole.
    if (IsNoClip(a) || IsNoClip(b) || a.right <= b.left || b.right <= a.left) return;
    // With B at rows 100-200, A at 150-300 becomes 200-300 and A at 50-150 becomes 50-100. An A of
    // 50-300 takes the first branch and keeps 200-300.
    if (a.bottom > b.bottom && a.top < b.bottom)
        a.top = b.bottom;
    else if (a.top < b.top && a.bottom > b.top)
        a.bottom = b.top;
}

}  // namespace

void DeviceContext::SetRasterizerClipBox(const Rect& r) {
    if (!hasTarget()) return;
    // The two boxes follow different conventions: the rasteriser's right and bottom are exclusive,
    // the renderer's inclusive.
    if (IsNoClip(r)) {
        raster_->rasterizer.SetClipBox(0, 0, width_, height_);
        raster_->renderer.ResetClipBox();
    } else if (IsInverted(r)) {
        raster_->rasterizer.SetClipBox(0, 0, 0, 0);
        // In inclusive terms 0..-1 holds no pixel, whereas 0..0 would still let one through.
        raster_->renderer.SetClipBox(0, 0, -1, -1);
    } else {
        raster_->rasterizer.SetClipBox(r.left, r.top, r.right, r.bottom);
        // {10, 20, 30, 40} reaches the renderer as 10, 20, 29, 39.
        raster_->renderer.SetClipBox(r.left, r.top, r.right - 1, r.bottom - 1);
    }
}

void DeviceContext::RestoreRasterClip() {
    SetRasterizerClipBox(clipRect_);
}

void DeviceContext::SelectClipRect(const Rect* rect) {
    clipRect_ = ClampClipRect(rect, width_, height_);
    RestoreRasterClip();
}

void DeviceContext::IntersectClipRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (top == bottom || left == right) {
        SelectClipRect(nullptr);
        return;
    }
    Rect c = clipRect_;
    // Without a clip so far the new rectangle is taken as it stands. A clip that already shows
    // nothing goes to the other branch, where its right edge of -1 survives std::min, so further
    // narrowing cannot reveal anything.
    if (c.left == c.right || c.top == c.bottom || IsNoClip(c))
        c = {left, top, right, bottom};
    else
        c = {std::max(c.left, left), std::max(c.top, top), std::min(c.right, right),
             std::min(c.bottom, bottom)};
    c.left = std::max(c.left, 0);
    c.top = std::max(c.top, 0);
    c.right = std::min(c.right, width_);
    // A result that covers the whole target is stored as "no clip": (-10, -10, 900, 700) on an
    // unclipped 800x600 target ends here.
    if (c.bottom >= height_) {
        if (c.left == 0 && c.top == 0 && c.right == width_) {
            SelectClipRect(nullptr);
            return;
        }
        c.bottom = height_;
    }
    // A rectangle disjoint from the clip leaves nothing to draw in; it must not read as "no clip".
    if (c.right <= c.left || c.bottom <= c.top) c = kNothingVisible;
    clipRect_ = c;
    RestoreRasterClip();
}

bool DeviceContext::PtInClipRect(int32_t x, int32_t y) const {
    const Rect& r = clipRect_;
    // The rectangle that shows nothing needs no case of its own: no x satisfies both 1 <= x and x
    // < -1.
    return IsNoClip(r) || (r.left <= x && x < r.right && r.top <= y && y < r.bottom);
}

void DeviceContext::SetClipRectA(const Rect* rect) {
    clipRectA_ = ClampClipRect(rect, width_, height_);
    // Drawing runs once under A and once under B, so A gives up the shared rows whichever of the
    // two is set last. A is cut in place: moving B away later does not give the rows back until A
    // is set again.
    if (rect) TrimClipRectA(clipRectA_, clipRectB_);
}

void DeviceContext::SetClipRectB(const Rect* rect) {
    clipRectB_ = ClampClipRect(rect, width_, height_);
    if (rect) TrimClipRectA(clipRectA_, clipRectB_);
}

// --- Clip region ----------------------------------------------------------------------------

ClipRegion* DeviceContext::SelectClipRegion(ClipRegion* region) {
    // Unlike the tools, null is accepted here and means no region; PtInClipRegion then passes
    // every point.
    ClipRegion* previous = std::exchange(clipRegion_, region);
    raster_->clipRegion = region;
    return previous;
}

void DeviceContext::ResetClipRegion() {
    if (clipRegion_) clipRegion_->Clear();
}

bool DeviceContext::PtInClipRegion(int32_t x, int32_t y) const {
    return !clipRegion_ || clipRegion_->PtIn(x, y);
}

bool DeviceContext::SelectClipPath(int mode) {
    // The bracket must be closed first, since a path still being recorded is not complete.
    if (path_.empty() || inPath_ || !hasTarget() || !clipRegion_) return false;
    if (!clipRegion_->AddPath(path_, mode)) return false;
    // Runs only once the path has been added. The recorded path is not cleared here.
    clipRegion_->Mask();
    return true;
}

// --- Paths ----------------------------------------------------------------------------------

void DeviceContext::BeginPath(bool clear) {
    inPath_ = true;
    // With clear false, recording continues after the items already held. Otherwise leftover
    // coverage is dropped along with the path.
    if (clear) {
        path_.Clear();
        raster_->rasterizer.Reset();
    }
}

void DeviceContext::AbortPath() {
    inPath_ = false;
    path_.Clear();
    raster_->rasterizer.Reset();
}

void DeviceContext::CloseFigure() {
    if (inPath_) path_.AddCloseFigure();
}

void DeviceContext::SetFillReferenceRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // The rectangle's presence is itself the flag that a reference is set. Later calls overwrite
    // the same object, so a pointer from fillRefRect() lasts until ClearFillReferenceRect.
    if (!fillRefRect_) fillRefRect_ = std::make_unique<Rect>();
    *fillRefRect_ = {left, top, right, bottom};
}

// --- Pixels ---------------------------------------------------------------------------------

void DeviceContext::FillRectRgb(Dib* dib, int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t r,
                                uint8_t g, uint8_t b) {
    if (!dib) dib = target_;
    if (!dib || !dib->isRgb565()) return;
    const int32_t w = dib->width(), h = dib->height();
    if (left <= 0 && top <= 0 && right >= w && bottom >= h) {
        FillDib(dib, r | uint32_t{g} << 8 | uint32_t{b} << 16, 255);
        return;
    }
    if (right < left) std::swap(left, right);
    if (bottom < top) std::swap(top, bottom);
    if (right < 0 || bottom < 0 || left > w || top > h) return;
    left = std::clamp(left, 0, w - 1);
    right = std::clamp(right, 0, w - 1);
    top = std::clamp(top, 0, h - 1);
    bottom = std::clamp(bottom, 0, h - 1);
    const uint16_t value = PackRgbToRgb565(r, g, b);
    // Both ends are inclusive: columns 3 to 7 are 5 pixels.
    const size_t count = size_t(right - left) + 1;
    // XOR depends on what each pixel holds, so rows cannot be copied from one another as they are
    // below.
    if (rop2_ == kRop2Xor) {
        for (int32_t y = top; y <= bottom; ++y) {
            uint16_t* row = DibRow16(*dib, y) + left;
            for (size_t i = 0; i < count; ++i)
                row[i] ^= value;
        }
        return;
    }
    // One row is filled pixel by pixel and then copied to the rows under it, at two bytes a pixel.
    uint16_t* first = DibRow16(*dib, top) + left;
    std::fill_n(first, count, value);
    for (int32_t y = top + 1; y <= bottom; ++y)
        std::memcpy(DibRow16(*dib, y) + left, first, count * 2);
}

void DeviceContext::SetPixel(int32_t x, int32_t y, uint32_t colorRef) {
    // The target's bounds are tested apart from the clip, which may be absent or date from a
    // larger bitmap.
    if (!hasTarget() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!PtInClipRect(x, y) || !PtInClipRegion(x, y)) return;
    uint16_t* p = DibRow16(*target_, y) + x;
    // The raster mode matters only at full opacity; a translucent pixel is blended whatever rop2_
    // says.
    if (alpha == 255) {
        const uint16_t value = ColorToRgb565(colorRef);
        *p = rop2_ == kRop2Xor ? static_cast<uint16_t>(*p ^ value) : value;
    } else {
        *p = BlendColorIntoRgb565(*p, colorRef, alpha);
    }
}

}  // namespace kx
