// The device context's stroker: the rasteriser's own stroke geometry, plus whole-pixel snapping of
// thin horizontal and vertical strokes.
//
// When the width is at most one pixel, or its whole part is odd, the caps of a horizontal or vertical
// segment and the joins between two such segments are put on the pixel grid (each coordinate rounded to 1/256
// pixel, then taken down to the whole pixel), so a one-pixel line covers one pixel row at full
// coverage instead of two rows at half. Round caps of such segments are rebuilt from snapped values
// and cover no more than a butt cap at one pixel. Everything else is the stock geometry.
//
// Private to the device context's drawing code: it speaks the rasteriser's types.
#pragma once

#include <agg_basics.h>
#include <agg_conv_adaptor_vcgen.h>
#include <agg_math_stroke.h>
#include <agg_vertex_sequence.h>

#include <cstdint>

namespace kx {

class SnappedStrokeGenerator {
  public:
    SnappedStrokeGenerator();

    void width(double w);
    double width() const { return stroker_.width(); }
    bool pixelSnap() const { return pixelSnap_; }
    void line_cap(agg::line_cap_e cap) { stroker_.line_cap(cap); }
    void line_join(agg::line_join_e join) { stroker_.line_join(join); }
    void inner_join(agg::inner_join_e join) { stroker_.inner_join(join); }
    void miter_limit(double limit) { stroker_.miter_limit(limit); }
    void inner_miter_limit(double limit) { stroker_.inner_miter_limit(limit); }
    void approximation_scale(double scale) {
        stroker_.approximation_scale(scale);
        approxScale_ = scale;
    }

    // The generator protocol of the rasteriser's converters.
    void remove_all();
    void add_vertex(double x, double y, unsigned cmd);
    void rewind(unsigned pathId);
    unsigned vertex(double* x, double* y);

  private:
    enum class Status : uint8_t {
        Initial,
        Ready,
        FirstCap,
        LastCap,
        Forward,
        CloseFirst,
        Backward,
        Emit,
        EndForward,
        EndBackward,
        Stop,
    };
    using Output = agg::pod_bvector<agg::point_d, 6>;

    void Cap(const agg::vertex_dist& v0, const agg::vertex_dist& v1, double len);
    void Join(const agg::vertex_dist& v0, const agg::vertex_dist& v1, const agg::vertex_dist& v2, double len1,
              double len2);
    void SnappedRoundCap(const agg::vertex_dist& v0, const agg::vertex_dist& v1, double len);
    void SnapOutput(size_t from);

    agg::math_stroke<Output> stroker_;
    agg::vertex_sequence<agg::vertex_dist, 6> source_;
    Output out_;
    double approxScale_ = 1.0;
    bool pixelSnap_ = true;
    unsigned closed_ = 0;
    Status status_ = Status::Initial;
    Status nextStatus_ = Status::Initial;
    unsigned sourceVertex_ = 0;
    unsigned outVertex_ = 0;
};

// conv_stroke's interface over the snapping generator.
template <class VertexSource>
class SnappedStroke : public agg::conv_adaptor_vcgen<VertexSource, SnappedStrokeGenerator> {
    using Base = agg::conv_adaptor_vcgen<VertexSource, SnappedStrokeGenerator>;

  public:
    explicit SnappedStroke(VertexSource& source) : Base(source) {}
    void width(double w) { Base::generator().width(w); }
    void line_cap(agg::line_cap_e cap) { Base::generator().line_cap(cap); }
    void line_join(agg::line_join_e join) { Base::generator().line_join(join); }
    void miter_limit(double limit) { Base::generator().miter_limit(limit); }
};

// A whole-pixel snap: rounded to 1/256 pixel, halves away from zero, then down to the pixel.
double SnapToPixel(double v);
// Whether a stroke of this width snaps.
bool SnapsWidth(double width);

}  // namespace kx
