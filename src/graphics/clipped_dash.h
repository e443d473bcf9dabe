// Dashing that only produces the dashes that can be seen.
//
// A dash generator in the protocol of the rasteriser's converters: it cuts each figure into dashes by
// a list of dash and gap lengths that starts afresh at every figure. Parts of a figure outside the
// visible box are not cut: the pattern's phase is carried across them arithmetically, so a line of
// 2e8 pixels costs what its visible part costs, and the dashes that are drawn fall exactly where a
// full cut would put them. A pattern whose period is too short to see strokes solid.
//
// Private to the device context's drawing code: it speaks the rasteriser's types.
#pragma once

#include <agg_array.h>
#include <agg_basics.h>
#include <agg_conv_adaptor_vcgen.h>
#include <agg_vertex_sequence.h>

#include <cstdint>

namespace kx {

// Below this period (in pixels) dashes are not told apart: the figure is drawn solid.
inline constexpr double kMinDashPeriod = 0.5;
inline constexpr int kMaxDashPieces = 32;

class ClippedDashGenerator {
  public:
    void remove_dashes() { pieces_ = 0; }
    void add_dash(double dash, double gap);
    // Multiplies every dash and gap length.
    void scale(double factor);
    // The box in the figure's own coordinates outside which nothing is visible (already widened by
    // the stroke's reach). Without one the whole figure is cut.
    void visible_box(double x1, double y1, double x2, double y2);

    void remove_all();
    void add_vertex(double x, double y, unsigned cmd);
    void rewind(unsigned pathId);
    unsigned vertex(double* x, double* y);

  private:
    struct OutVertex {
        double x, y;
        unsigned cmd;
    };
    struct Phase;

    void Cut();
    void CutSegment(const agg::vertex_dist& a, const agg::vertex_dist& b, Phase& phase);
    bool Clip(const agg::vertex_dist& a, const agg::vertex_dist& b, double& t0, double& t1) const;

    double lengths_[kMaxDashPieces] = {};
    int pieces_ = 0;
    bool hasBox_ = false;
    double box_[4] = {};
    agg::vertex_sequence<agg::vertex_dist, 6> source_;
    agg::pod_bvector<OutVertex, 6> out_;
    unsigned closed_ = 0;
    bool ready_ = false;
    unsigned outVertex_ = 0;
};

template <class VertexSource>
class ClippedDash : public agg::conv_adaptor_vcgen<VertexSource, ClippedDashGenerator> {
    using Base = agg::conv_adaptor_vcgen<VertexSource, ClippedDashGenerator>;

  public:
    explicit ClippedDash(VertexSource& source) : Base(source) {}
    void add_dash(double dash, double gap) { Base::generator().add_dash(dash, gap); }
    void scale(double factor) { Base::generator().scale(factor); }
    void visible_box(double x1, double y1, double x2, double y2) {
        Base::generator().visible_box(x1, y1, x2, y2);
    }
};

}  // namespace kx
