/*
 * Keeps a pen's colour, width and pattern in step and works out the geometry a stroke needs. Set
 * and SetRgb start a pen afresh: they drop the arrowheads and pattern and put effectiveWidth back
 * to the plain width. SetLineStyle then derives effectiveWidth from the current width, so the
 * width has to be set first. The dash lengths and compound outlines are all multiples of
 * effectiveWidth. PatternPen adds a bitmap of its own, which BuildPattern fills and FreePattern
 * gives back.
 */
#include "graphics/pen.h"

#include <algorithm>

#include "base/heap.h"
#include "base/units.h"
#include "graphics/mono_pattern.h"

namespace kx {

Pen::Pen(int32_t penStyle, int32_t penWidth, uint8_t r, uint8_t g, uint8_t b)
    : red(r),
      green(g),
      blue(b),
      style(penStyle),
      width(std::max(penWidth, 1)),
      effectiveWidth(std::max(penWidth, 1)) {}

// Also puts the arrowhead scale back to 100, so SetScale has to be called again after any setter
// that comes through here.
void Pen::ResetEnds() {
    endArrowType = endArrowSize = startArrowType = startArrowSize = 0;
    scalePercent = 100;
}

void Pen::SetRgb(int32_t penStyle, int32_t penWidth, uint8_t r, uint8_t g, uint8_t b) {
    ResetEnds();
    // Virtual: on a PatternPen this frees the pen's own bitmap as well as forgetting the pointer.
    // The line style, cap, join and alpha keep their values.
    ClearPattern();
    style = penStyle;
    width = effectiveWidth = std::max(penWidth, 1);
    red = r;
    green = g;
    blue = b;
}

void Pen::Set(int32_t penStyle, int32_t penWidth, uint32_t colorRef) {
    // Red is the low byte; the top byte is ignored.
    SetRgb(penStyle, penWidth, colorRef & 255, (colorRef >> 8) & 255, (colorRef >> 16) & 255);
}

void Pen::SetLineStyle(int32_t ls) {
    lineStyle = ls;
    switch (ls) {
        case 1:
            effectiveWidth = width;
            break;
        case 2:
            // The minimum gives each part of the compound line room to show: at 3 pixels, style 2
            // becomes a line, a gap and a line of one pixel each.
            effectiveWidth = std::max(width, 3);
            break;
        case 3:
        case 4:
            effectiveWidth = std::max(width, 4);
            break;
        case 5:
            // At 6 pixels the outer lines of style 5 are one pixel wide and the middle one two.
            effectiveWidth = std::max(width, 6);
            break;
        // An unlisted style is stored, but effectiveWidth stays as it was.
        default:
            break;
    }
}

uint32_t Pen::SetColor(uint8_t r, uint8_t g, uint8_t b) {
    const uint32_t previous = colorRef();
    red = r;
    green = g;
    blue = b;
    return previous;
}

uint32_t Pen::SetColorRef(uint32_t c) {
    return SetColor(c & 255, (c >> 8) & 255, (c >> 16) & 255);
}

void Pen::SetScale(int32_t zoomPercent) {
    const int32_t dpi = GetScreenDpi();
    // The product is taken in 64 bits so that a large zoom cannot overflow. At 144 dpi a zoom of
    // 150 gives 150 * 144 / 96 = 225.
    scalePercent = dpi == 96 ? zoomPercent : static_cast<int32_t>(int64_t{zoomPercent} * dpi / 96);
}

bool Pen::SetPattern(int32_t penWidth, const uint8_t* pattern, uint32_t c, int32_t, int32_t w, int32_t h) {
    // Refused before anything is written, so the pen is unchanged. The size is only checked here,
    // not stored.
    if (w < 2 || h < 2 || !pattern) return false;
    patternPixels = pattern;
    style = kPenSolid;
    SetColorRef(c);
    width = effectiveWidth = std::max(penWidth, 1);
    ResetEnds();
    return true;
}

bool Pen::MakeDashArray(DashArray& out) const {
    // Cleared first, so a false result also leaves no pairs behind.
    out = DashArray{};
    if (effectiveWidth == 0) return false;
    const double w = effectiveWidth;
    auto set = [&out](std::initializer_list<double> lengths) {
        std::copy(lengths.begin(), lengths.end(), out.lengths);
        out.pairs = static_cast<int>(lengths.size() / 2);
    };
    switch (style) {
        case 2:
        case 3:
            set({w, w});
            break;
        case 4:
            set({4 * w, 2 * w});
            break;
        // For an effective width of 2 the case below gives 8, 4, 2, 4: a dash, a gap, a dot and a
        // gap, in two pairs.
        case 5:
            set({4 * w, 2 * w, w, 2 * w});
            break;
        case 6:
            set({8 * w, 2 * w});
            break;
        case 7:
            set({8 * w, 2 * w, w, 2 * w});
            break;
        case 8:
        case 9:
            set({8 * w, 2 * w, w, 2 * w, w, 2 * w});
            break;
        default:
            return false;
    }
    return true;
}

namespace {

// Offsets and widths of the outlines of a compound line, in effective widths.
struct CompoundPart {
    // The offset runs from the rectangle's edge to the centre of the outline, positive outwards.
    double offset, width;
};
struct CompoundLayout {
    CompoundPart parts[3];
    int count;
};

bool CompoundLayoutFor(int32_t lineStyle, CompoundLayout& out) {
    switch (lineStyle) {
        case 2:
            out = {{{1 / 3.0, 1 / 3.0}, {-1 / 3.0, 1 / 3.0}}, 2};
            return true;
        case 3:
            out = {{{0.2, 0.4}, {-0.4, 0.2}}, 2};
            return true;
        case 4:
            out = {{{0.4, 0.2}, {-0.2, 0.4}}, 2};
            return true;
        case 5:
            out = {{{0.5, 1 / 6.0}, {0.0, 1 / 3.0}, {-0.5, 1 / 6.0}}, 3};
            return true;
        default:
            return false;
    }
}

}  // namespace

int Pen::CompoundRectStrokes(double left, double top, double right, double bottom,
                             CompoundRectStroke out[3]) const {
    CompoundLayout layout;
    if (!CompoundLayoutFor(lineStyle, layout)) return 0;
    const double w = effectiveWidth;
    for (int i = 0; i < layout.count; ++i) {
        // With style 2 and an effective width of 6 the offsets are 2 and -2, so a left edge of 10
        // gives outlines at 8 and 12, each 2 wide.
        const double o = layout.parts[i].offset * w;
        out[i] = {left - o, top - o, right + o, bottom + o, layout.parts[i].width * w};
    }
    // Entries of out past this count are not written.
    return layout.count;
}

int Pen::CompoundRoundRectStrokes(double left, double top, double right, double bottom, double radiusX,
                                  double radiusY, CompoundRoundRectStroke out[3]) const {
    CompoundLayout layout;
    if (!CompoundLayoutFor(lineStyle, layout)) return 0;
    const double w = effectiveWidth;
    for (int i = 0; i < layout.count; ++i) {
        const double o = layout.parts[i].offset * w;
        // The radii move by the same offset as the edges, which keeps the corners of the outlines
        // concentric.
        out[i] = {left - o,    top - o,    right + o, bottom + o, layout.parts[i].width * w,
                  radiusX + o, radiusY + o};
    }
    return layout.count;
}

PatternPen::~PatternPen() {
    FreePattern();
}

void PatternPen::FreePattern() {
    pattern_.Clear();
    MemFree(ownPattern_);
    ownPattern_ = nullptr;
    // Also forgets a pattern borrowed through SetPattern.
    patternPixels = nullptr;
}

bool PatternPen::BuildPattern(int32_t penWidth, const uint8_t* bits, uint32_t colorSet, uint32_t colorClear,
                              int32_t w, int32_t h) {
    if (w < 2 || h < 2 || !bits) return false;
    if (colorSet == colorClear) {
        // Set reaches FreePattern through ClearPattern, so an earlier bitmap does not outlive the
        // change to a plain colour.
        Set(kPenSolid, penWidth, colorSet);
        return true;
    }
    const size_t pixelCount = size_t(w) * size_t(h);
    // A bitmap of the same size is reused and merely overwritten below.
    if (!ownPattern_ || pattern_.width != w || pattern_.height != h) {
        auto* pixels = static_cast<uint16_t*>(MemCalloc(pixelCount, sizeof(uint16_t)));
        if (!pixels) return false;
        // Only after the new bitmap has been obtained, so that a failed allocation leaves the old
        // pattern in place; and before the assignment, because FreePattern nulls ownPattern_.
        FreePattern();
        ownPattern_ = pixels;
    }
    ResetEnds();
    style = kPenSolid;
    width = effectiveWidth = std::max(penWidth, 1);
    SetColorRef(colorSet);
    ExpandMonoPattern(bits, colorSet, colorClear, w, h, ownPattern_);
    // Two bytes a pixel without row padding: a pattern 8 wide has a stride of 16. The positive
    // stride makes row 0 the first in memory.
    pattern_.Attach(reinterpret_cast<uint8_t*>(ownPattern_), w, h, w * 2, 16, nullptr);
    patternPixels = reinterpret_cast<const uint8_t*>(ownPattern_);
    return true;
}

}  // namespace kx
