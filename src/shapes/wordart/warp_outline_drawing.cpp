// The device contours of a warped outline, and their fill and stroke.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/checked.h"
#include "base/units.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "shapes/wordart/text_warp_renderer.h"

namespace kx {

namespace {

constexpr int32_t kCurveModeLimit = 21;         // tenths of a millimetre: pens up to 116 twips wide
constexpr size_t kDeepSubdivisionPoints = 501;  // from this many points on, curves are split once
constexpr int32_t kMaxFlattenSteps = 64;
// A contour's count is 16 bits; a longer one continues as a new contour from its last point. In
// curve mode the cut keeps the start point plus whole groups of three.
constexpr size_t kMaxPolygonContour = 65535;
constexpr size_t kMaxCurveContour = 65533;

int32_t ToDevice(int32_t origin, int32_t twips, int32_t dpi, int32_t zoom) {
    return MulDivRound(SaturateCast<int32_t>(double(origin) + twips), dpi * zoom, 144000);
}

Point Mid(Point a, Point b) {
    return {(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

class ContourWriter {
  public:
    ContourWriter(OutlineDrawCache& cache) : cache_(cache), start_(cache.devicePoints.size()) {}

    void Add(Point p) {
        cache_.devicePoints.push_back(p);
        const size_t size = cache_.devicePoints.size() - start_;
        const bool whole = !cache_.curveMode || (size - 1) % 3 == 0;
        if (whole && size >= (cache_.curveMode ? kMaxCurveContour : kMaxPolygonContour)) {
            End();
            cache_.devicePoints.push_back(p);
        }
    }
    void End() {
        const size_t size = cache_.devicePoints.size() - start_;
        if (size > 0) cache_.contourCounts.push_back(static_cast<uint16_t>(size));
        start_ = cache_.devicePoints.size();
    }

  private:
    OutlineDrawCache& cache_;
    size_t start_;
};

void SubdivideQuadratic(ContourWriter& out, Point p0, Point p1, Point p2, int depth) {
    if (depth > 0) {
        const Point m01 = Mid(p0, p1), m12 = Mid(p1, p2), m = Mid(m01, m12);
        SubdivideQuadratic(out, p0, m01, m, depth - 1);
        SubdivideQuadratic(out, m, m12, p2, depth - 1);
        return;
    }
    out.Add(Mid(p0, p1));
    out.Add(Mid(p1, p2));
    out.Add(p2);
}

int32_t LegSteps(Point a, Point b) {
    const int32_t ax = std::max(1, std::abs(b.x - a.x)), ay = std::max(1, std::abs(b.y - a.y));
    if (ax == 1 && ay == 1) return 1;
    return std::min(std::max(ax, ay) >> 1, kMaxFlattenSteps);
}

void FlattenQuadratic(ContourWriter& out, Point p0, Point p1, Point p2) {
    const int32_t steps = std::min({kMaxFlattenSteps, LegSteps(p0, p1), LegSteps(p1, p2)});
    out.Add(p0);
    Point last = p0;
    for (int32_t j = 0; j <= steps; ++j) {
        float q[3][2] = {{float(p0.x), float(p0.y)}, {float(p1.x), float(p1.y)}, {float(p2.x), float(p2.y)}};
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < 2 - round; ++i)
                for (int axis = 0; axis < 2; ++axis)
                    q[i][axis] = (float(steps - j) * q[i][axis] + float(j) * q[i + 1][axis]) / float(steps);
        const Point p{RoundHalfAway(q[0][0]), RoundHalfAway(q[0][1])};
        if (p == last) continue;
        out.Add(p);
        last = p;
    }
}

// Builds one contour from points[i]; returns the index of the first point not consumed.
size_t BuildContour(std::span<const Point> points, std::span<const uint8_t> tags, size_t i,
                    ContourWriter& out, bool curveMode, int depth) {
    bool started = false;
    Point buffer[3];
    int buffered = 0;
    const auto addCurvePoint = [&](Point p) {
        buffer[buffered++] = p;
        if (buffered < 3) return;
        if (curveMode)
            SubdivideQuadratic(out, buffer[0], buffer[1], buffer[2], depth);
        else
            FlattenQuadratic(out, buffer[0], buffer[1], buffer[2]);
        buffered = 0;
    };
    const auto endWithLine = [&](Point prev, Point p) {
        if (curveMode) {
            out.Add(prev);
            out.Add(p);
        }
        out.Add(p);
    };
    for (; i < points.size(); ++i) {
        const Point p = points[i], prev = i > 0 ? points[i - 1] : points[i];
        const uint8_t tag = tags[i];
        if (tag == outline_tag::kStart) {
            if (started) return i;
            out.Add(p);
            started = true;
        } else if (tag == outline_tag::kLine) {
            if (curveMode) {
                const Point c = Mid(prev, p);
                out.Add(Mid(c, prev));
                out.Add(Mid(p, c));
            }
            out.Add(p);
        } else if (tag == outline_tag::kCurve) {
            addCurvePoint(p);
        } else if ((tag & outline_tag::kCurve) == 0) {
            if ((tag & outline_tag::kLastOfGlyph) == 0) continue;
            endWithLine(prev, p);
            return i + 1;
        } else {
            addCurvePoint(p);
            if (tag & outline_tag::kLastOfGlyph) return i + 1;
        }
    }
    return i;
}

}  // namespace

bool TextWarpRenderer::BuildDrawCache(const DeviceContext& dc, const WarpDeviceParams& params, Point origin) {
    cache_.devicePoints.clear();
    cache_.contourCounts.clear();
    Vector<Point> device;
    device.reserve(points_.size());
    for (const Point& p : points_)
        device.push_back({ToDevice(origin.x, p.x, params.dpiX, params.zoom) + params.offsetX,
                          ToDevice(origin.y, p.y, params.dpiY, params.zoom) + params.offsetY});
    const PatternPen* pen = dc.pen();
    cache_.curveMode =
        pen && pen->style == kPenSolid && MulDivRound(10 * pen->width, 254, 14400) < kCurveModeLimit;
    const int depth = device.size() < kDeepSubdivisionPoints ? 2 : 1;
    ContourWriter writer(cache_);
    for (size_t i = 0; i < device.size();) {
        i = BuildContour(device, tags_, i, writer, cache_.curveMode, depth);
        writer.End();
    }
    return true;
}

void TextWarpRenderer::Draw(DeviceContext& dc, const Rect& rect, const WarpDeviceParams& params,
                            bool shadowPass) {
    if (!cacheBuilt_) {
        WarpDeviceParams current = params;
        current.dpiX = dpiX_;
        current.dpiY = dpiY_;
        current.zoom = zoom_;
        cacheBuilt_ = BuildDrawCache(dc, current, {rect.left, rect.top});
    }
    if (PatternPen* pen = dc.pen()) pen->width = std::max(pen->width >> 1, 1);
    if (shadowPass) {
        DrawShadow(dc);
        return;
    }
    FillOutline(dc);
    StrokeOutline(dc);
}

void TextWarpRenderer::FillOutline(DeviceContext& dc) const {
    Brush* brush = dc.brush();
    if (!brush || cache_.contourCounts.empty()) return;
    Brush white;
    Brush* previous = brush->kind == BrushKind::None ? dc.SelectBrush(&white) : nullptr;
    const uint8_t rule = dc.windingFill;
    dc.windingFill = 1;
    dc.BeginPath(true);
    dc.PolyPolygon(cache_.devicePoints.data(), cache_.contourCounts.data(),
                   static_cast<int>(cache_.contourCounts.size()));
    dc.EndPath();
    dc.FillPath();
    dc.AbortPath();
    dc.windingFill = rule;
    if (previous) dc.SelectBrush(previous);
}

void TextWarpRenderer::StrokeOutline(DeviceContext& dc) const {
    const PatternPen* pen = dc.pen();
    if (!pen || pen->width == 0 || pen->style == kPenNone) return;
    dc.BeginPath(true);
    const Point* contour = cache_.devicePoints.data();
    for (const uint16_t count : cache_.contourCounts) {
        if (cache_.curveMode) {
            for (int k = 0; k + 3 < count; k += 3)
                dc.PolyBezier(contour + k, 4);
        } else {
            dc.Polygon(contour, count);
        }
        contour += count;
    }
    dc.EndPath();
    dc.StrokePath();
    dc.AbortPath();
}

void TextWarpRenderer::FillWithColor(DeviceContext& dc, uint32_t colorRef) const {
    Brush brush(colorRef & 0xFFFFFF);
    Brush* previous = dc.SelectBrush(&brush);
    FillOutline(dc);
    if (previous) dc.SelectBrush(previous);
}

}  // namespace kx
