// Arrowheads at the ends of open figures, and the trimming that makes room for them.
//
// A pen carries two arrowheads, each a kind byte and a size byte; one is present only when both bytes
// are non-zero. Its size is measured from the pen's effective width, with a minimum that the pen's
// scale percent scales. A figure is shortened at each arrowhead end by the arrowhead's trim length,
// measured along the figure, so that the stroke does not poke out of the tip; the arrowhead is aimed
// from its direction point, found the same way further along the figure.
//
// This header is free of the rasteriser's types; the builders that emit paths are in
// graphics/trimmed_path.h.
#pragma once

#include <cstdint>
#include <span>

namespace kx {

enum class ArrowKind : uint8_t {
    None = 0,
    Triangle = 1,
    Open = 2,  // two strokes in a V
    Stealth = 3,
    Diamond = 4,
    Oval = 5,
};

// The pen's pair for one end.
struct ArrowHead {
    uint8_t kind = 0;
    uint8_t size = 0;
    bool present() const { return kind != 0 && size != 0; }
};

// What the arrowhead sizes are measured from.
struct ArrowPenSize {
    int32_t effectiveWidth = 1;
    int32_t scalePercent = 100;
};

struct ArrowMeasures {
    double length = 0;     // extent along the figure
    double halfWidth = 0;  // half extent across it
    double directionLength = 0;
    double trim = 0;  // how far the figure is shortened
};

// The lengths that a trimming builder takes for one end; the builders reduce trimLength as they walk.
struct ArrowTrimLengths {
    double trimLength = 0;
    double directionLength = 0;
};

double ArrowBaseSize(const ArrowPenSize& pen, uint8_t kind);
ArrowMeasures ArrowMetrics(const ArrowPenSize& pen, ArrowHead head);
// The measures in the form the trimming builders take.
inline ArrowTrimLengths TrimLengthsOf(const ArrowMeasures& m) {
    return {m.trim, m.directionLength};
}

// An arrowhead's outline in its own frame: the tip at the origin, +x pointing back along the figure.
// Closed polygons for the filled kinds, the V's three points for the open kind, and no points for the
// oval (an ellipse of radii length and halfWidth about the tip) or an unknown kind.
struct ArrowOutline {
    double points[4][2] = {};
    int count = 0;
    bool open = false;  // stroke it: the V of ArrowKind::Open
    bool oval = false;
    double strokeWidth = 0;  // the V's width
};
ArrowOutline ArrowOutlineOf(const ArrowPenSize& pen, ArrowHead head);

// Shortens the segment from-to by startTrim at from and endTrim at to (either may be null), each
// measured against the full length. Returns 0 when a trim is longer than the segment (that trim is
// then reduced by the length), 1 when from is kept, 2 when it moved. Trims that apply become 0.
int TrimLine(const double from[2], const double to[2], double* startTrim, double* endTrim, double fromOut[2],
             double toOut[2]);

// A point-list coordinate that is exactly 0 is taken as 1 by the polyline operations.
inline int32_t NudgeZero(int32_t v) {
    return v == 0 ? 1 : v;
}

}  // namespace kx
