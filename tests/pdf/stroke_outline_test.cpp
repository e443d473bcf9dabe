/*
 * Each path is drawn twice, once by filling the outline that StrokeOutline computes and once by
 * cairo's own stroke, and the two bitmaps are compared pixel by pixel. Both drawings start from a
 * single list of segments, so a difference comes from the stroking and not from the input. Further
 * tests cover the states of OutlinePath and a dash pattern too fine to walk.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "pdf/cairo_path.h"

namespace kx {
namespace {

constexpr int kSize = 64;

// Coverage of a path drawn by `paint` on a kSize square, as a bitmap of pixels at least half covered.
std::vector<bool> Coverage(const std::function<void(cairo_t*)>& paint) {
    // An A8 surface holds only coverage and starts out clear, so the paint callback needs no
    // background or colour.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, kSize, kSize);
    cairo_t* cr = cairo_create(surface);
    paint(cr);
    cairo_destroy(cr);
    // Cairo asks for a flush before its pixels are read directly, so that pending drawing is in
    // the data.
    cairo_surface_flush(surface);
    std::vector<bool> covered(kSize * kSize);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            covered[y * kSize + x] = data[y * stride + x] >= 128;
    cairo_surface_destroy(surface);
    return covered;
}

int Differences(const std::vector<bool>& a, const std::vector<bool>& b) {
    int count = 0;
    for (size_t i = 0; i < a.size(); ++i)
        count += a[i] != b[i];
    return count;
}

// A path given once and replayed into our outline path and into cairo.
struct Segment {
    enum Kind { Move, Line, Curve, Close } kind;
    double p[6] = {};
};
using Path = std::vector<Segment>;

// Must stay in step with the cairo version below, or the comparison would measure two different
// paths.
void Replay(const Path& path, OutlinePath& out) {
    for (const auto& [kind, p] : path) {
        if (kind == Segment::Move) out.moveTo(p[0], p[1]);
        if (kind == Segment::Line) out.lineTo(p[0], p[1]);
        if (kind == Segment::Curve) out.curveTo(p[0], p[1], p[2], p[3], p[4], p[5]);
        if (kind == Segment::Close) out.close();
    }
}

void Replay(const Path& path, cairo_t* cr) {
    for (const auto& [kind, p] : path) {
        if (kind == Segment::Move) cairo_move_to(cr, p[0], p[1]);
        if (kind == Segment::Line) cairo_line_to(cr, p[0], p[1]);
        if (kind == Segment::Curve) cairo_curve_to(cr, p[0], p[1], p[2], p[3], p[4], p[5]);
        if (kind == Segment::Close) cairo_close_path(cr);
    }
}

// Cap and join are cairo's enum values, cast as they are for cairo and given unchanged to
// StrokeStyle: cap 1 is round and 2 square, join 0 is miter and 1 round.
struct Case {
    const char* name;
    Path path;
    int cap = 0, join = 0;
    std::vector<double> dash = {};
    double phase = 0;
    int tolerance = 12;  // pixels whose half-coverage differs, along anti-aliased edges
};

TEST(StrokeOutline, CoversWhatCairoStrokes) {
    using enum Segment::Kind;
    // Half the angle at the tip has a sine of 22 / 45.65 = 0.48, so the miter ratio is about 2.08.
    // That is just over the limit of 2 used below, and the corner is bevelled.
    const Path peak = {{Move, {10, 50}}, {Line, {32, 10}}, {Line, {54, 50}}};
    // With dashes of 6 and gaps of 4, phase 8 starts inside a gap with 2 left, so the first dash
    // runs from x = 6 to 12.
    const Path across = {{Move, {4, 30}}, {Line, {60, 30}}};
    const Case cases[] = {
        {.name = "butt line", .path = {{Move, {10, 30}}, {Line, {50, 30}}}},
        {.name = "round caps", .path = {{Move, {12, 12}}, {Line, {50, 40}}}, .cap = 1},
        {.name = "projecting caps", .path = {{Move, {15, 30}}, {Line, {45, 30}}}, .cap = 2},
        {.name = "closed triangle, miter",
         .path = {{Move, {12, 12}}, {Line, {52, 12}}, {Line, {32, 50}}, {Close}}},
        {.name = "sharp angle, bevel past the limit", .path = peak},
        {.name = "round join", .path = peak, .join = 1},
        {.name = "curve", .path = {{Move, {10, 50}}, {Curve, {10, 0, 54, 0, 54, 50}}}, .tolerance = 24},
        {.name = "dash with phase", .path = across, .dash = {6, 4}, .phase = 8},
        {.name = "unwalkable dash strokes solid", .path = across, .dash = {0, 0}},
    };
    // With the identity matrix, path units are pixels for the outline as they are for cairo.
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    for (const Case& c : cases) {
        OutlinePath path;
        Replay(c.path, path);
        const StrokeStyle style{.width = 8,
                                .cap = c.cap,
                                .join = c.join,
                                .miterLimit = 2,
                                .flatness = 0.25,
                                .dash = c.dash,
                                .dashPhase = c.phase};
        const std::optional<OutlinePath> outline = StrokeOutline(path, style, identity);
        ASSERT_TRUE(outline) << c.name;
        const auto ours = Coverage([&](cairo_t* cr) {
            AppendOutline(cr, *outline);
            // Parts of a stroke's outline may overlap. The winding rule keeps overlaps that run
            // the same way filled, where even-odd would cut holes in them.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
            cairo_fill(cr);
        });
        const auto theirs = Coverage([&](cairo_t* cr) {
            Replay(c.path, cr);
            // Width, miter limit, cap and join must repeat the values in the style above.
            cairo_set_line_width(cr, 8);
            cairo_set_line_cap(cr, static_cast<cairo_line_cap_t>(c.cap));
            cairo_set_line_join(cr, static_cast<cairo_line_join_t>(c.join));
            cairo_set_miter_limit(cr, 2);
            // Cairo puts the context into an error state when all dashes are zero. Leaving the
            // dash unset draws a solid line, which is what the outline is expected to give.
            if (c.dash.size() && c.dash[0] + c.dash[1] > 0)
                cairo_set_dash(cr, c.dash.data(), static_cast<int>(c.dash.size()), c.phase);
            cairo_stroke(cr);
        });
        EXPECT_LE(Differences(ours, theirs), c.tolerance) << c.name;
        int covered = 0;
        for (bool b : ours)
            covered += b;
        // Two blank bitmaps would differ in nothing, so this makes sure that something was drawn.
        // The butt line alone covers about 40 * 8 = 320 pixels.
        EXPECT_GT(covered, 100) << c.name;
    }
}

TEST(OutlinePath, RefusesSegmentsWithoutACurrentPoint) {
    using Status = OutlinePath::Status;
    OutlinePath path;
    EXPECT_EQ(path.lineTo(1, 1), Status::NoCurrentPoint);
    EXPECT_EQ(path.close(), Status::NoCurrentPoint);
    EXPECT_EQ(path.moveTo(0, 0), Status::Ok);
    // A move straight after another move is reported as LonePoint, yet a current point remains and
    // the next line is accepted.
    EXPECT_EQ(path.moveTo(5, 5), Status::LonePoint);
    EXPECT_EQ(path.lineTo(4, 0), Status::Ok);
    EXPECT_EQ(path.close(), Status::Ok);
    EXPECT_EQ(path.lineTo(1, 1), Status::NoCurrentPoint);  // a closed subpath leaves no current point
    ASSERT_EQ(path.points().size(), 3u);                   // closing added the line back to the start
    EXPECT_TRUE(path.points()[2].flags & OutlinePath::Closed);
}

TEST(StrokeOutline, EndsOnHostileDashes) {
    // Dash lengths far below a pixel on a long line would make billions of dashes.
    OutlinePath path;
    path.moveTo(0, 0);
    path.lineTo(1e6, 0);
    const double dash[] = {1e-9, 1e-9};
    cairo_matrix_t identity;
    cairo_matrix_init_identity(&identity);
    const StrokeStyle style{.width = 1, .dash = dash};
    // Unlike the zero dashes above, which stroke solid, this pattern has a positive length and
    // could be walked: 1e6 / 2e-9 is 5e14 dashes. The answer is no outline at all.
    EXPECT_FALSE(StrokeOutline(path, style, identity));
}

}  // namespace
}  // namespace kx
