// The steps of gestures that go on over several ticks: a fling slowing by friction and a smooth
// zoom approaching its target.
#include "frame/requests/gestures.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

TEST(Gestures, AFlingSlowsByAFifthEveryHundredMillisecondsAndStops) {
    const struct {
        double vx, vy;
        uint32_t ms;
        double dx, dy;  // moved
        double wx, wy;  // the velocity afterwards
    } cases[] = {
        {100, 0, 100, 90, 0, 80, 0},  {-100, 0, 100, -90, 0, -80, 0},
        {8, 6, 0, 0, 0, 8, 6},       // a speed of 10 goes on
        {6, 6, 0, 0, 0, 0, 0},       // below 10 it stops
        {100, 0, 1000, 0, 0, 0, 0},  // friction never turns a fling round: it stops instead
        {100, 0, 2000, 100, 0, 0, 0},
    };
    for (const auto& c : cases) {
        GestureState gesture;
        gesture.velocity[0] = c.vx;
        gesture.velocity[1] = c.vy;
        const Displacement d = KineticStep(gesture, c.ms);
        EXPECT_DOUBLE_EQ(d.x, c.dx) << c.vx << " " << c.ms;
        EXPECT_DOUBLE_EQ(d.y, c.dy) << c.vy << " " << c.ms;
        EXPECT_DOUBLE_EQ(gesture.velocity[0], c.wx) << c.vx << " " << c.ms;
        EXPECT_DOUBLE_EQ(gesture.velocity[1], c.wy) << c.vy << " " << c.ms;
    }
}

TEST(Gestures, ASmoothZoomNeverPassesItsTarget) {
    for (const int32_t target : {50, 300}) {
        GestureState gesture;
        gesture.targetZoom = target;
        gesture.duration = 200;
        StartSmoothZoom(gesture, 100);
        int32_t zoom = 100;
        for (uint32_t ms = 0; ms <= 400; ms += 40) {
            zoom = SmoothZoomStep(gesture, zoom, ms);
            EXPECT_TRUE(target > 100 ? zoom <= target : zoom >= target) << target << " " << ms;
        }
        EXPECT_EQ(zoom, target);
    }
    GestureState instant;
    instant.targetZoom = 150;
    EXPECT_EQ(SmoothZoomStep(instant, 100, 10), 150) << "no duration: straight to the target";
}

}  // namespace
}  // namespace kx
