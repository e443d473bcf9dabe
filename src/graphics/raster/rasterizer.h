// The device context's scanline rasteriser: AGG's rasterizer_scanline_aa with the engine's rules
// around it. Coordinates are clamped before they reach AGG's 24.8 fixed point (which overflows
// past 2^23 pixels) and non-finite ones are dropped; the coverage tables are applied to the swept
// scanline; the figure-join mode lets a figure continue the outline of the one before it.
#pragma once

#include <agg_rasterizer_scanline_aa.h>
#include <agg_scanline_p.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kx {

// Far beyond any page yet small enough that differences of two coordinates in 1/256 pixel fit
// in 32 bits.
inline constexpr double kMaxRasterCoordinate = 1 << 21;

// A coordinate in 1/256 pixel, rounded half away from zero (clamped like the rasteriser's input).
int32_t ToSubpixel(double v);

inline double ClampRasterCoordinate(double v) {
    if (!std::isfinite(v)) return v > 0 ? kMaxRasterCoordinate : (v < 0 ? -kMaxRasterCoordinate : 0.0);
    return std::clamp(v, -kMaxRasterCoordinate, kMaxRasterCoordinate);
}

// How coverage is mapped before it is painted.
enum class CoverageMode : uint8_t {
    Plain = 0,     // the 8-bit coverage as it is
    Squared = 1,   // round(c * c / 255): thinner-looking anti-aliased strokes
    Threshold = 2  // 0 below 112, 255 from 112
};

// A scanline whose cells pass through a coverage table as the rasteriser sweeps them.
class CoverageScanline : public agg::scanline32_p8 {
  public:
    const uint8_t* table = nullptr;  // null: unchanged

    void add_cell(int x, unsigned cover) { agg::scanline32_p8::add_cell(x, Map(cover)); }
    void add_span(int x, unsigned len, unsigned cover) { agg::scanline32_p8::add_span(x, len, Map(cover)); }

  private:
    unsigned Map(unsigned cover) const { return table ? table[cover] : cover; }
};

class Rasterizer {
  public:
    using Agg = agg::rasterizer_scanline_aa<>;

    // Empties the outline and puts every mode back: plain coverage, no aliased interior, no
    // figure join. The fill rule and the clip box stay.
    void Reset();
    // The clip box in pixels; negative values become 0. Discards the outline.
    void SetClipBox(double x1, double y1, double x2, double y2);
    void SetEvenOdd(bool evenOdd) { ras_.filling_rule(evenOdd ? agg::fill_even_odd : agg::fill_non_zero); }
    // From the context's anti-aliasing byte: 0 plain, 1 squared, anything else threshold.
    void SetCoverageMode(uint8_t mode) {
        coverage_ = mode == 0   ? CoverageMode::Plain
                    : mode == 1 ? CoverageMode::Squared
                                : CoverageMode::Threshold;
    }
    // Every pixel that the shape touches is painted once at full strength.
    void SetAliasedInterior(bool on) { aliasedInterior_ = on; }
    // While on, move-to commands are ignored, so the next line continues the open figure.
    void SetFigureJoin(bool on) { figureJoin_ = on; }

    template <class VertexSource>
    void AddPath(VertexSource& source, unsigned pathId = 0) {
        double x = 0, y = 0;
        source.rewind(pathId);
        for (unsigned cmd; !agg::is_stop(cmd = source.vertex(&x, &y));) {
            if (agg::is_move_to(cmd) && figureJoin_ && hasFigure_) cmd = agg::path_cmd_line_to;
            if (agg::is_vertex(cmd)) {
                x = ClampRasterCoordinate(x);
                y = ClampRasterCoordinate(y);
                hasFigure_ = true;
            }
            ras_.add_vertex(x, y, cmd);
        }
    }
    void MoveTo(double x, double y) {
        ras_.move_to_d(ClampRasterCoordinate(x), ClampRasterCoordinate(y));
        hasFigure_ = true;
    }
    void LineTo(double x, double y) {
        ras_.line_to_d(ClampRasterCoordinate(x), ClampRasterCoordinate(y));
        hasFigure_ = true;
    }
    void ClosePolygon() { ras_.close_polygon(); }

    // Starts a sweep; false when there is nothing to paint.
    bool RewindScanlines() { return ras_.rewind_scanlines(); }
    bool SweepScanline(CoverageScanline& sl) {
        sl.table = Table();
        return ras_.sweep_scanline(sl);
    }
    int minX() const { return ras_.min_x(); }
    int minY() const { return ras_.min_y(); }
    int maxX() const { return ras_.max_x(); }
    int maxY() const { return ras_.max_y(); }
    Agg& agg() { return ras_; }

  private:
    const uint8_t* Table() const;

    Agg ras_;
    CoverageMode coverage_ = CoverageMode::Plain;
    bool aliasedInterior_ = false;
    bool figureJoin_ = false;
    bool hasFigure_ = false;
};

// Byte masks of the same size combined in place by a clip mode: 2 XOR, 3 mask minus other,
// 4 other minus mask, anything else AND.
void CombineMask(uint8_t* mask, const uint8_t* other, size_t size, int mode);

}  // namespace kx
