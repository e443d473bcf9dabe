/*
 * Checks the vertices that an elliptical arc produces, its bounding box, and how it is changed by
 * pie mode, a leading point and arrow trimming. The tests build an arc, apply one such change and
 * then collect its vertices up to the stop command. Angles are in radians and y grows downwards,
 * so a negative angle lies above the centre. Extreme and non-finite input must end within limits
 * on time and vertex count.
 */
#include "graphics/arc_path.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "base/math.h"

namespace kx {
namespace {

struct Vertex {
    unsigned cmd;
    double x, y;
};

// Takes the arc by non-const reference because stepping through it changes its state. Rewinding
// first makes the result independent of earlier reading. The stop command itself is not stored.
std::vector<Vertex> Vertices(ArcPath& arc) {
    std::vector<Vertex> out;
    arc.Rewind();
    double x, y;
    for (unsigned cmd; (cmd = arc.Vertex(&x, &y)) != kArcStop;)
        out.push_back({cmd, x, y});
    return out;
}

TEST(ArcPath, QuarterTurnsEndExactly) {
    // A quarter counterclockwise on screen: from the rightmost point to the top.
    ArcPath arc(50, 50, 20, 10, 0, -kPi / 2, /*ccw=*/false);
    // With centre (50, 50) and radii 20 and 10, angle 0 gives (70, 50) and minus a quarter turn
    // gives (50, 40).
    const std::vector<Vertex> v = Vertices(arc);
    ASSERT_GE(v.size(), 3u);
    EXPECT_EQ(v.front().cmd, kArcMoveTo);
    // The engine's own cosine and sine are good to about 1e-8.
    EXPECT_NEAR(v.front().x, 70, 1e-6);
    EXPECT_NEAR(v.front().y, 50, 1e-6);
    EXPECT_NEAR(v.back().x, 50, 1e-6);
    EXPECT_NEAR(v.back().y, 40, 1e-6);
    for (const Vertex& p : v)
        EXPECT_LE(p.y, 50 + 1e-6) << "stays in the upper half";
}

TEST(ArcPath, DegenerateSweepsAndPies) {
    // Equal angles mean an empty sweep, not a full turn.
    ArcPath arc(0, 0, 10, 10, 1, 1, false);
    std::vector<Vertex> v = Vertices(arc);
    ASSERT_EQ(v.size(), 2u) << "equal angles: the start point twice";
    EXPECT_EQ(v[1].cmd, kArcLineTo);

    ArcPath pie(5, 5, 10, 10, 1, 1, false);
    pie.SetPie(true);
    v = Vertices(pie);
    ASSERT_EQ(v.size(), 3u) << "centre, start, centre";
    EXPECT_DOUBLE_EQ(v[0].x, 5);
    EXPECT_DOUBLE_EQ(v[2].x, 5);

    ArcPath quarter(50, 50, 20, 20, 0, -kPi / 2, false);
    quarter.SetPie(true);
    int32_t l, t, r, b;
    quarter.GetBounds(&l, &t, &r, &b);
    // The centre is part of a pie's box; the top lies on the radius, less the sine's last bits.
    EXPECT_EQ((std::vector<int32_t>{l, r, b}), (std::vector<int32_t>{50, 70, 50}));
    EXPECT_GE(t, 29);
    EXPECT_LE(t, 30);
}

TEST(ArcPath, StartFromPointMovesThePointToTheEnd) {
    ArcPath arc(50, 50, 20, 20, kPi, 0, /*ccw=*/true);
    double x = 0, y = 0;
    // Works as an exchange: the point passed in becomes the first vertex, and the variables
    // receive the arc's end, here (50 + 20, 50).
    arc.StartFromPoint(&x, &y);
    EXPECT_NEAR(x, 70, 1e-6);
    EXPECT_NEAR(y, 50, 1e-6);
    const std::vector<Vertex> v = Vertices(arc);
    EXPECT_EQ(v.front().x, 0);
    EXPECT_EQ(v.front().y, 0);
}

TEST(ArcPath, TrimsTheChordLengthAtTheStart) {
    ArcPath arc(200, 200, 100, 100, 0, -kPi / 2, false);
    ArrowTrim start{.trimLength = 10, .directionLength = 10};
    // The first argument is the trim at the end of the arc, the second the one at its start; null
    // leaves that end alone.
    EXPECT_EQ(arc.TrimForArrows(nullptr, &start), ArcTrimResult::ArcRemains);
    EXPECT_TRUE(start.trimmed);
    // A chord of 10 on a radius of 100 spans 2 * asin(10 / 200), about 0.1000 radians. The sign is
    // negative because the arc runs towards negative angles.
    EXPECT_NEAR(start.newAngle, -0.1000, 2e-4);
    EXPECT_NEAR(start.tipX, 300, 1e-5);
    // The direction point is where the trimmed arc starts, 10 pixels from the tip.
    EXPECT_NEAR(std::hypot(start.directionX - 300, start.directionY - 200), 10, 0.05);

    // A trim shorter than one step is not lost.
    ArcPath small(200, 200, 100, 100, 0, -kPi / 2, false);
    // If only whole steps were dropped, the new angle would still be 0.
    ArrowTrim tiny{.trimLength = 3, .directionLength = 3};
    small.TrimForArrows(nullptr, &tiny);
    EXPECT_TRUE(tiny.trimmed);
    EXPECT_LT(tiny.newAngle, 0);

    ArcPath shortArc(0, 0, 5, 5, 0, -0.2, false);
    // The arc is only 5 * 0.2 = 1 pixel long, so a trim of 50 consumes it.
    ArrowTrim end{.trimLength = 50, .directionLength = 50};
    EXPECT_EQ(shortArc.TrimForArrows(&end, nullptr), ArcTrimResult::Nothing);
}

TEST(ArcPath, HostileGeometryEndsQuickly) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
    // Near 1e300 neighbouring doubles lie so far apart that adding a small angle step changes
    // nothing; a loop waiting to reach the end angle would never finish.
    const struct {
        double start, end, radius;
    } cases[] = {{0, inf, 10},        {nan, 1, 10},    {0, 1e30, 10},
                 {-1e300, 1e300, 10}, {0, 6.28, 1e15}, {0, 1, nan}};
    for (const auto& c : cases) {
        const auto began = std::chrono::steady_clock::now();
        ArcPath arc(0, 0, c.radius, c.radius, c.start, c.end, true);
        size_t n = Vertices(arc).size();
        int32_t l, t, r, b;
        arc.GetBounds(&l, &t, &r, &b);
        EXPECT_LT(n, 2'000'000u) << c.start << " " << c.end;
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5))
            << c.start << " " << c.end;
    }
    // Unlike an empty sweep, which gives its start point twice, this gives no vertices.
    ArcPath refused(0, 0, 10, 10, 0, inf, true);
    EXPECT_TRUE(Vertices(refused).empty()) << "a non-finite angle gives no figure";
}

}  // namespace
}  // namespace kx
