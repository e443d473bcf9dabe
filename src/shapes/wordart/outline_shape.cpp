/*
 * Keeps a text outline at the origin, stretches it to the size of a rectangle and converts its
 * twips to device pixels. SetOutline has to come first, because it fills the base points, corners
 * and bounds that FitToRect scales. Each fit changes the base points in place, so a later fit
 * starts from the result of the earlier one, rounding included. The drawn points are derived from
 * the base points by rotation, and the pixel conversions read the resolution that PushDeviceParams
 * last set.
 */
#include <algorithm>
#include <cstdlib>

#include "base/checked.h"
#include "base/math.h"
#include "base/units.h"
#include "shapes/wordart/text_warp_renderer.h"

namespace kx {

namespace {

constexpr int32_t kRefitTolerance = 2;  // twips

// With y pointing down, a positive angle turns clockwise: at 90 degrees a point 10 to the right of
// the centre lands 10 below it.
Point Rotated(Point p, Point centre, double s, double c) {
    const double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y;
    return {SaturateCast<int32_t>(dx * c - dy * s) + centre.x,
            SaturateCast<int32_t>(dx * s + dy * c) + centre.y};
}

}  // namespace

bool OutlineShape::SetOutline(std::span<const Point> points, std::span<const uint8_t> tags) {
    // A refused outline leaves the previous one untouched.
    if (points.empty() || tags.size() != points.size()) return false;
    points_.assign(points.begin(), points.end());
    tags_.assign(tags.begin(), tags.end());
    Rect box{points[0].x, points[0].y, points[0].x, points[0].y};
    for (const Point& p : points) {
        box.left = std::min(box.left, p.x);
        box.top = std::min(box.top, p.y);
        box.right = std::max(box.right, p.x);
        box.bottom = std::max(box.bottom, p.y);
    }
    for (Point& p : points_)
        p = {p.x - box.left, p.y - box.top};
    basePoints_ = points_;
    const int32_t width = box.right - box.left, height = box.bottom - box.top;
    bounds_ = {0, 0, width, height};
    // Clockwise from the top left. TextWarpRenderer::FitToRect reads the width from the first two
    // corners and the height from the second and third.
    baseCorners_ = {Point{0, 0}, Point{width, 0}, Point{width, height}, Point{0, height}};
    return true;
}

bool OutlineShape::FitToRect(const Rect& rect) {
    // An outline without width or height counts as 1, which keeps the divisions below defined.
    const int32_t bw = std::max(bounds_.right - bounds_.left, 1),
                  bh = std::max(bounds_.bottom - bounds_.top, 1);
    const int64_t rw = int64_t(rect.right) - rect.left, rh = int64_t(rect.bottom) - rect.top;
    if (rw == bw && rh == bh) return false;
    const double sx = double(rw) / bw, sy = double(rh) / bh;
    bounds_ = {0, 0, SaturateCast<int32_t>(bw * sx), SaturateCast<int32_t>(bh * sy)};
    centre_ = {bounds_.right / 2, bounds_.bottom / 2};
    const double s = MathSin(angle_ * kRadiansPerDegree), c = MathCos(angle_ * kRadiansPerDegree);
    const auto scaled = [sx, sy](Point p) {
        return Point{SaturateCast<int32_t>(p.x * sx), SaturateCast<int32_t>(p.y * sy)};
    };
    for (size_t i = 0; i < basePoints_.size(); ++i) {
        basePoints_[i] = scaled(basePoints_[i]);
        // The rotation starts from the unrotated base point, so repeated fits do not add up the
        // angle.
        points_[i] = angle_ == 0.0 ? basePoints_[i] : Rotated(basePoints_[i], centre_, s, c);
    }
    for (Point& corner : baseCorners_)
        corner = scaled(corner);
    return true;
}

bool OutlineShape::SetScale(int32_t scale) {
    const bool changed = scale != scale_;
    scale_ = scale;
    return changed;
}

void OutlineShape::PushDeviceParams(int32_t dpiX, int32_t dpiY, int32_t zoom) {
    // The old values are saved before they are overwritten; a pop without a matching push changes
    // nothing.
    savedParams_.push_back({zoom_, dpiX_, dpiY_});
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    zoom_ = zoom;
}

void OutlineShape::PopDeviceParams() {
    if (savedParams_.empty()) return;
    const SavedParams saved = savedParams_.back();
    savedParams_.pop_back();
    zoom_ = saved.zoom;
    dpiX_ = saved.dpiX;
    dpiY_ = saved.dpiY;
}

// Zoom and resolution are combined and rounded first: at zoom 50 and 96 dpi that gives 48, so 1440
// twips become 48 pixels.
Point OutlineShape::TwipsToPixelPair(Point twips) const {
    return {MulDivRound(twips.x, MulDivRound(zoom_, dpiX_, 100), 1440),
            MulDivRound(twips.y, MulDivRound(zoom_, dpiY_, 100), 1440)};
}

Point OutlineShape::ScaledTwipsToPixels(Point twips) const {
    return {MulDivRound(twips.x, MulDivRound(scale_, dpiX_, 100), 1440),
            MulDivRound(twips.y, MulDivRound(scale_, dpiY_, 100), 1440)};
}

void OutlineShape::SetShadow(const ShadowRecord& record) {
    shadow_ = record;
}

void OutlineShape::ClearShadow() {
    shadow_.reset();
}

// Hides the base method, which is not virtual, so a call through OutlineShape skips the tolerance.
// Both differences must be within it to skip the refit.
bool TextWarpRenderer::FitToRect(const Rect& rect) {
    const int32_t cw = std::max(baseCorners_[1].x - baseCorners_[0].x, 1);
    const int32_t ch = std::max(baseCorners_[2].y - baseCorners_[1].y, 1);
    const int64_t dw = std::abs(int64_t(rect.right) - rect.left) - cw;
    const int64_t dh = std::abs(int64_t(rect.bottom) - rect.top) - ch;
    if (std::abs(dw) <= kRefitTolerance && std::abs(dh) <= kRefitTolerance) return false;
    return OutlineShape::FitToRect(rect);
}

}  // namespace kx
