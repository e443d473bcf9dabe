/*
 * Checks how a device context combines its clip rectangles. The first test narrows the clip twice,
 * fills the whole target with red and counts the pixels that got through. The second sets the two
 * secondary rectangles and reads back how the first was trimmed to keep out of the other.
 */
#include "graphics/device_context.h"

#include <gtest/gtest.h>

#include "graphics/brush.h"
#include "graphics/raster/raster_state.h"

namespace kx {
namespace {

// Covers the whole target with the current brush, as a filling operation would.
void FillEverything(DeviceContext& dc) {
    Rasterizer& ras = dc.raster().rasterizer;
    ras.MoveTo(0, 0);
    ras.LineTo(dc.width(), 0);
    ras.LineTo(dc.width(), dc.height());
    ras.LineTo(0, dc.height());
    ras.ClosePolygon();
    dc.FillWithBrush(0, 0, dc.width(), dc.height(), false);
}

// Counts exact matches only, so a blended edge pixel would be missed and the total would fall
// short.
int CountPixels(const Dib& dib, uint16_t value) {
    int n = 0;
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            n += DibRow16(dib, y)[x] == value;
    return n;
}

TEST(DeviceContextClip, IntersectClipRect) {
    struct Case {
        const char* name;
        Rect first;
        Rect second;
        int painted;
    };
    // The nested pair shares 5 to 12 both ways, 7 x 7 = 49 pixels. A disjoint pair and an empty
    // second rectangle must not be confused: the first hides everything, while the second, 7 to 7
    // across, lifts the clip and paints all 400.
    const Case cases[] = {
        {"nested", {2, 2, 12, 12}, {5, 5, 20, 20}, 7 * 7},
        {"disjoint leaves nothing", {0, 0, 5, 5}, {10, 10, 15, 15}, 0},
        {"empty removes the clip", {0, 0, 5, 5}, {7, 7, 7, 9}, 20 * 20},
        {"whole target and beyond is no clip", {0, 0, 0, 0}, {0, 0, 20, 25}, 20 * 20},
    };
    for (const Case& c : cases) {
        DibPtr dib = CreateDib(20, 20);
        DeviceContext dc;
        ASSERT_TRUE(dc.SelectBitmap(dib));
        Brush red(255, 0, 0);
        dc.SelectBrush(&red);
        dc.IntersectClipRect(c.first.left, c.first.top, c.first.right, c.first.bottom);
        dc.IntersectClipRect(c.second.left, c.second.top, c.second.right, c.second.bottom);
        FillEverything(dc);
        EXPECT_EQ(CountPixels(*dib, 0xF800), c.painted) << c.name;
        dc.SelectBrush(nullptr);
    }
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

TEST(DeviceContextClip, SecondaryRectanglesKeepOutOfEachOther) {
    const struct {
        Rect a, b, trimmedA;
    } cases[] = {
        {{0, 0, 20, 20}, {0, 5, 20, 10}, {0, 10, 20, 20}},   // A covers B: only the part below B
        {{0, 0, 20, 8}, {0, 5, 20, 15}, {0, 0, 20, 5}},      // A overlaps B's top
        {{0, 0, 20, 8}, {30, 5, 40, 15}, {0, 0, 20, 8}},     // apart horizontally
        {{-5, -5, 500, 8}, {0, 20, 20, 30}, {0, 0, 40, 8}},  // clamped to the target
    };
    for (const auto& c : cases) {
        DibPtr dib = CreateDib(40, 40);
        DeviceContext dc;
        dc.SelectBitmap(dib);
        // B goes in first so that A has something to be trimmed against when it is set. In the
        // last case they do not touch, and A is only cut to the 40 x 40 target.
        dc.SetClipRectB(&c.b);
        dc.SetClipRectA(&c.a);
        EXPECT_EQ(dc.GetClipRectA(), c.trimmedA);
        dc.SetClipRectA(nullptr);
        EXPECT_TRUE(IsNoClip(dc.GetClipRectA()));
    }
}

}  // namespace
}  // namespace kx
