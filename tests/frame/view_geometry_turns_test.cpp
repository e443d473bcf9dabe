// Rectangles and points turned inside a page.
#include <gtest/gtest.h>

#include "frame/document/view_geometry.h"

namespace kx {
namespace {

TEST(PageRotation, TurnsARectangleOfThePageByQuarterTurns) {
    const struct {
        int32_t angle;
        Rect turned;
    } cases[] = {
        {0, {10, 20, 30, 40}},   {90, {160, 10, 180, 30}}, {180, {70, 160, 90, 180}},
        {270, {20, 70, 40, 90}}, {-90, {20, 70, 40, 90}},  {450, {160, 10, 180, 30}},
    };
    for (const auto& [angle, turned] : cases) {
        const Rect r = RotateRectInPage({10, 20, 30, 40}, angle, {100, 200});
        EXPECT_TRUE(RectEquals(r, turned))
            << angle << ": " << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    }
}

// The screen shows the view turned; a point on it goes back by the inverse turn.
TEST(PageRotation, TurnsAPointBackByTheInverseTurn) {
    const struct {
        int32_t angle;
        Point back;
    } cases[] = {{0, {10, 20}}, {90, {20, 190}}, {180, {90, 180}}, {270, {80, 10}}, {-90, {80, 10}}};
    for (const auto& [angle, back] : cases) {
        const Point p = RotatePointInPage({10, 20}, angle, {100, 200});
        EXPECT_EQ(p.x, back.x) << angle;
        EXPECT_EQ(p.y, back.y) << angle;
        // The corner of a turned rectangle comes back to where it was.
        const Rect turned = RotateRectInPage({10, 20, 10, 20}, angle, {100, 200});
        const Point corner = RotatePointInPage({turned.left, turned.top}, angle, {100, 200});
        EXPECT_EQ(corner.x, 10) << angle;
        EXPECT_EQ(corner.y, 20) << angle;
    }
}

// An arrow key turns with the view; any other key code the host sends is left as it is.
TEST(PageRotation, TurnsArrowKeysAndLeavesOtherKeyCodes) {
    EXPECT_EQ(TurnKey(ScrollKey::Up, 90), ScrollKey::Left);
    EXPECT_EQ(TurnKey(ScrollKey::Left, -90), ScrollKey::Up);
    EXPECT_EQ(TurnKey(ScrollKey::Down, 180), ScrollKey::Up);
    for (const int32_t code : {0, 13, 307, 65535})
        EXPECT_EQ(static_cast<int32_t>(TurnKey(static_cast<ScrollKey>(code), 90)), code);
}

}  // namespace
}  // namespace kx
