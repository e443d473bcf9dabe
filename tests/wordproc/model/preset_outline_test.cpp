#include "wordproc/model/preset_outline.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace kx {
namespace {

struct Adjust {
    int slot;
    int32_t value;
};

struct Built {
    std::array<int32_t, kShapeAdjustCount> adjust{};
    std::array<uint8_t, kShapeAdjustCount> adjustSet{};
    PresetOutline outline;
};

Built Build(int32_t type, Rect frame, std::initializer_list<Adjust> given = {}) {
    Built b;
    for (const Adjust& a : given) {
        b.adjust[a.slot] = a.value;
        b.adjustSet[a.slot] = 1;
    }
    b.outline =
        BuildPresetOutline({.type = type, .adjust = b.adjust, .adjustSet = b.adjustSet, .frame = frame});
    return b;
}

// The text rectangle as the shape stores it: each side truncated toward zero.
std::array<int32_t, 4> Stored(const TextRectF& r) {
    return {int32_t(r.left), int32_t(r.top), int32_t(r.right), int32_t(r.bottom)};
}

constexpr Rect kSquare{0, 0, 1000, 1000};

TEST(PresetTextRect, FollowsTypeAdjustAndAspect) {
    const struct {
        int32_t type;
        Rect frame;
        std::initializer_list<Adjust> adjust;
        std::array<int32_t, 4> rect;
    } cases[] = {
        {2, {0, 0, 2000, 1000}, {}, {41, 83, 958, 916}},  // roundRect: the radius follows the aspect
        {2, {0, 0, 1000, 2000}, {}, {83, 41, 916, 958}},
        {3, kSquare, {}, {146, 146, 854, 854}},  // ellipse
        {4, kSquare, {}, {250, 250, 750, 750}},
        {13, kSquare, {}, {0, 250, 875, 750}},
        {13, kSquare, {{0, 10800}, {1, 0}}, {0, 0, 750, 1000}},
        {22, kSquare, {}, {0, 250, 1000, 875}},
        {22, kSquare, {{0, 5400}}, {0, 252, 1000, 873}},  // can: e from points, not 125
        {58, kSquare, {}, {245, 245, 755, 755}},          // star8 keeps its own box
        {59, kSquare, {}, {231, 231, 769, 769}},
        {64, kSquare, {}, {0, 316, 1000, 691}},
        {95, kSquare, {}, {146, 146, 854, 500}},  // blockArc at 180 degrees
        {95, kSquare, {{0, 90 << 16}}, {146, 146, 854, 1000}},
        {95, kSquare, {{0, 0}}, {146, 146, 854, 500}},
        {97, kSquare, {}, {120, 120, 880, 940}},
        {135, kSquare, {}, {0, 146, 854, 854}},
        {183, kSquare, {}, {323, 323, 677, 677}},
        {184, kSquare, {}, {34, 371, 500, 629}},
        {186, {0, 0, 2000, 1000}, {}, {59, 41, 980, 958}},
        {187, kSquare, {}, {420, 420, 580, 580}},
        {188, kSquare, {}, {0, 158, 1000, 840}},
        {188, kSquare, {{0, 5400}}, {0, 625, 1000, 375}},  // stored as computed, top below bottom
        {19, kSquare, {}, {0, 0, 1000, 1000}},
    };
    for (const auto& c : cases) {
        const Built b = Build(c.type, c.frame, c.adjust);
        ASSERT_TRUE(b.outline.textRect) << c.type;
        EXPECT_EQ(Stored(*b.outline.textRect), c.rect) << c.type;
    }
}

TEST(PresetTextRect, SomeBuildersLeaveItAlone) {
    for (int32_t type : {1, 15, 41, 52, 55, 61, 102, 106, 109, 178}) {
        EXPECT_FALSE(Build(type, kSquare).outline.textRect) << type;
    }
    // A scroll whose given adjust value is 0 keeps the rectangle of its previous build.
    EXPECT_FALSE(Build(97, kSquare, {{0, 0}}).outline.textRect);
    EXPECT_FALSE(Build(98, kSquare, {{0, 0}}).outline.textRect);
}

// A frame of no width or height still gives every aspect preset a finite text rectangle.
TEST(PresetTextRect, FlatFramesCountAsOneTwipThick) {
    const struct {
        Rect frame;
        std::array<int32_t, 4> roundRect;
    } cases[] = {
        {{0, 0, 0, 1000}, {83, 0, 916, 999}},
        {{0, 0, 1000, 0}, {0, 83, 999, 916}},
        {{500, 500, 500, 500}, {83, 83, 916, 916}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Stored(*Build(2, c.frame).outline.textRect), c.roundRect);
    for (int32_t type : {2, 10, 11, 16, 21, 185, 186}) {
        for (Rect flat : {Rect{0, 0, 0, 0}, Rect{0, 0, 0, 700}, Rect{10, 0, 900, 0}}) {
            const TextRectF r = *Build(type, flat).outline.textRect;
            EXPECT_TRUE(std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) &&
                        std::isfinite(r.bottom))
                << type;
        }
    }
}

TEST(PresetOutlineRuns, FourPresetsLayDownOneRun) {
    const Built rect = Build(1, kSquare);
    ASSERT_FALSE(rect.outline.figure.empty());
    ASSERT_EQ(rect.outline.figure.size(), 4u);
    EXPECT_EQ(rect.outline.figure[0].kind, PathPointKind::PolygonStart);
    EXPECT_EQ(rect.outline.figure[2].x, 1000);
    EXPECT_EQ(rect.outline.figure[2].y, 1000);

    const Built home = Build(15, kSquare, {{0, 10800}});
    ASSERT_EQ(home.outline.figure.size(), 5u);
    EXPECT_EQ(home.outline.figure[1].x, 500);  // the given point, in box units

    const Built round = Build(2, kSquare);
    const auto& rr = round.outline.figure;
    ASSERT_EQ(rr.size(), 17u);
    EXPECT_EQ(rr[0].kind, PathPointKind::FigureStart);
    EXPECT_EQ(rr[2].kind, PathPointKind::FigurePoint);
    EXPECT_EQ(rr[2].x, 167);  // the top of the first corner's ellipse
    EXPECT_EQ(rr[2].y, 0);
    EXPECT_EQ(rr[6].kind, PathPointKind::EllipseArc);  // bottom-left corner
    EXPECT_NEAR(rr[6].y, 1000 - 333.333334, 1e-6);
    EXPECT_EQ(rr[8].x, 180);
    EXPECT_EQ(rr[8].y, 270);
    EXPECT_EQ(rr[16].kind, PathPointKind::FigureEnd);

    // The default double wave is symmetric (p = 50); a shifted one takes the other branch.
    for (int32_t shift : {10800, 16200}) {
        const Built wave = Build(188, kSquare, {{1, shift}});
        const auto& w = wave.outline.figure;
        ASSERT_EQ(w.size(), 23u) << shift;
        EXPECT_EQ(w[2].kind, PathPointKind::CurveFrom);
        EXPECT_EQ(w[10].kind, PathPointKind::LineTo);
        EXPECT_EQ(w[20].kind, PathPointKind::FigurePoint);
        EXPECT_EQ(w[22].kind, PathPointKind::FigureEnd);
        EXPECT_EQ(w[2].y, 63);  // the top line, h(A) of the default A = 127
    }
    const Built shiftedWave = Build(188, kSquare, {{1, 16200}});
    const auto& shifted = shiftedWave.outline.figure;
    EXPECT_EQ(shifted[2].x, 0);      // p = 75 starts the top at the left edge
    EXPECT_EQ(shifted[10].x, 1000);  // V + T = 250 + 750
    EXPECT_TRUE(Build(3, kSquare).outline.figure.empty());
}

}  // namespace
}  // namespace kx
