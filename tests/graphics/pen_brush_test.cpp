/*
 * Checks the drawing tools and the context that selects them: dash lengths and compound strokes of
 * pens, the pattern and solid states of pens and brushes, the lookup of preset patterns, and pixel
 * writes under clipping and XOR. Most tests change one object step by step, so later checks depend
 * on the state that earlier calls left. Selecting a pen returns the one it replaces, which the
 * caller uses to put things back, and refused calls are checked for leaving the earlier selection
 * in place.
 */
#include <gtest/gtest.h>

#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/mono_pattern.h"
#include "graphics/pen.h"

namespace kx {
namespace {

TEST(Pen, DashesFollowTheEffectiveWidth) {
    // Dash lengths are multiples of the effective width, not the plain one. Style 2 with line
    // style 2 has an effective width of 3 and gives 3 and 3; style 7 with line style 5 has 6 and
    // gives 8, 2, 1 and 2 times 6.
    const struct {
        int style, width, lineStyle;
        std::vector<double> dashes;
    } cases[] = {
        {1, 3, 1, {}},     {4, 2, 1, {8, 4}},          {8, 1, 1, {8, 2, 1, 2, 1, 2}},
        {2, 1, 2, {3, 3}}, {7, 1, 5, {48, 12, 6, 12}}, {255, 4, 1, {}},
    };
    for (const auto& c : cases) {
        Pen pen;
        pen.SetRgb(c.style, c.width, 0, 0, 0);
        pen.SetLineStyle(c.lineStyle);
        DashArray dashes;
        const bool dashed = pen.MakeDashArray(dashes);
        EXPECT_EQ(dashed, !c.dashes.empty()) << c.style;
        // Lengths are stored as dash and gap in turn, so there are twice as many as pairs.
        EXPECT_EQ(std::vector<double>(dashes.lengths, dashes.lengths + 2 * dashes.pairs), c.dashes)
            << c.style;
    }
}

TEST(Pen, LineStyleRaisesTheEffectiveWidthUntilTheNextSet) {
    Pen pen;
    pen.SetLineStyle(2);
    EXPECT_EQ(pen.effectiveWidth, 3);
    CompoundRectStroke strokes[3];
    // The effective width of 3 is split into stroke, gap and stroke, each 1 wide. The outer
    // rectangle lies 1 outside, 10 - 1 = 9, and the inner one 1 inside, 20 - 1 = 19.
    ASSERT_EQ(pen.CompoundRectStrokes(10, 10, 20, 20, strokes), 2);
    EXPECT_DOUBLE_EQ(strokes[0].left, 9);
    EXPECT_DOUBLE_EQ(strokes[1].right, 19);
    EXPECT_DOUBLE_EQ(strokes[0].width, 1);
    // Set takes the effective width from the new width alone, so a caller that wants room for the
    // double line must call SetLineStyle again. Colours hold red in the low byte, so 0x0000FF is
    // pure red.
    pen.Set(1, 1, 0x0000FF);
    EXPECT_EQ(pen.effectiveWidth, 1);
    EXPECT_EQ(pen.lineStyle, 2) << "kept, not re-applied";
    EXPECT_EQ(pen.red, 255);
}

TEST(PatternPen, BuildsItsOwnPattern) {
    PatternPen pen;
    const uint8_t bits[1] = {0x90};  // 2 x 2, rows unpadded: (0, 0) and (1, 1) set
    // A size of 1 by 2 is refused, and the same bits are accepted as 2 by 2 below.
    EXPECT_FALSE(pen.BuildPattern(2, bits, 0xFFFFFF, 0, 1, 2));
    ASSERT_TRUE(pen.BuildPattern(2, bits, 0x0000FF, 0x000000, 2, 2));
    ASSERT_NE(pen.PatternBuffer(), nullptr);
    const auto* rows = reinterpret_cast<const uint16_t*>(pen.PatternBuffer()->buf);
    // Row 0 of the bits is the last row of the bitmap.
    EXPECT_EQ(rows[2], 0xF800);
    EXPECT_EQ(rows[3], 0x0000);
    EXPECT_EQ(rows[1], 0xF800);
    // Set drops the pattern, which makes sure that the null checked after the next BuildPattern is
    // not hidden by an old buffer.
    pen.Set(1, 1, 0);
    EXPECT_EQ(pen.PatternBuffer(), nullptr);
    ASSERT_TRUE(pen.BuildPattern(2, bits, 0x123456, 0x123456, 2, 2));
    EXPECT_EQ(pen.PatternBuffer(), nullptr) << "equal colours make a solid pen";
}

TEST(Brush, KindsAndTheirPixels) {
    Brush brush;
    EXPECT_EQ(brush.kind, BrushKind::Solid);
    EXPECT_EQ(brush.colorRef(), 0xFFFFFFu);
    // A gradient between equal colours has nothing to blend and becomes a solid brush.
    brush.SetGradient(1, 1, 0x10, 0x10, nullptr, nullptr);
    EXPECT_EQ(brush.kind, BrushKind::Solid);
    EXPECT_EQ(brush.colorRef(), 0x10u);
    EXPECT_TRUE(brush.SetMonoPattern(nullptr, 5, 5, 8, 8)) << "equal colours need no bits";
    EXPECT_EQ(brush.kind, BrushKind::Solid);
    EXPECT_FALSE(brush.SetMonoPattern(nullptr, 5, 6, 8, 8));

    DibPtr dib = CreateDib(4, 4);
    // A key of -1 asks for no transparency. With kRgb565Flag set, the low 16 bits are taken as the
    // 5-6-5 key as they are.
    ASSERT_TRUE(brush.SetDibPattern(dib.get(), -1, 100));
    EXPECT_EQ(brush.pattern.keyMode, KeyMode::None);
    ASSERT_TRUE(brush.SetDibPattern(dib.get(), int32_t(kRgb565Flag | 0x07E0), 100));
    EXPECT_EQ(brush.pattern.keyMode, KeyMode::Color565);
    EXPECT_EQ(brush.pattern.key, 0x07E0);
    // The brush points into the Dib's own bits, so the Dib has to live for as long as the brush
    // draws with them.
    EXPECT_EQ(brush.patternPixels, GetDibBits(*dib)) << "borrowed, not copied";
    brush.SetSolidColor(1, 2, 3);
    EXPECT_EQ(brush.PatternBuffer(), nullptr);
    EXPECT_FALSE(brush.SetDibImage(nullptr, 0, -1, 0, RasterOp::SrcCopy));
}

TEST(PresetPatterns, LookUpBothWays) {
    const uint8_t stripes[8] = {0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xFF, 0x00};
    EXPECT_EQ(PresetPatternCode(stripes), 36);
    const uint8_t blank[8] = {};
    EXPECT_EQ(PresetPatternCode(blank), 55);
    // Entries 4 and 9 hold the same bits and the search stops at the first match, so a code does
    // not always survive the trip to a pattern and back.
    EXPECT_EQ(PresetPatternCode(PresetPattern(9)), 4) << "a repeated entry answers with the first";
    const uint8_t odd[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(PresetPatternCode(odd), kNoPresetPattern);
    // Code 0 lies before the first entry and 60 after the last, and both give null instead of
    // reading outside the table.
    EXPECT_EQ(PresetPattern(0), nullptr);
    EXPECT_EQ(PresetPattern(60), nullptr);
}

TEST(DeviceContextTools, SelectionRefusesNullAndRestores) {
    DeviceContext dc;
    PatternPen* original = dc.pen();
    PatternPen pen(1, 2, 0, 0, 255);
    // Null is refused and answered with null, so a caller must not take that result for the
    // previous pen.
    EXPECT_EQ(dc.SelectPen(nullptr), nullptr);
    EXPECT_EQ(dc.pen(), original);
    EXPECT_EQ(dc.SelectPen(&pen), original);
    EXPECT_EQ(dc.GetPenColor(), 0xFF0000u);
    EXPECT_EQ(dc.SetPenColor(0x00FF00), 0xFF0000u);
    // The local pen is destroyed before dc, as it was declared later, so the original has to be
    // selected again first.
    EXPECT_EQ(dc.SelectPen(original), &pen);
    EXPECT_EQ(dc.brush()->kind, BrushKind::Solid) << "the default brush is solid white";
    EXPECT_EQ(dc.brush()->colorRef(), 0xFFFFFFu);
}

TEST(DeviceContextPixels, FillRectRgbAndSetPixel) {
    DibPtr dib = CreateDib(6, 4);
    DeviceContext dc;
    ASSERT_TRUE(dc.SelectBitmap(dib));
    dc.FillRectRgb(nullptr, 4, 2, 1, 1, 255, 0, 0);  // swapped corners, inclusive
    int red = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            red += DibRow16(*dib, y)[x] == 0xF800;
    // The corners are sorted and both ends count: columns 1 to 4 and rows 1 to 2 make 8 pixels.
    EXPECT_EQ(red, 4 * 2);
    dc.FillRectRgb(nullptr, -100, -100, 100, 100, 0, 0, 255);  // the whole Dib
    EXPECT_EQ(DibRow16(*dib, 3)[5], 0x001F);
    dc.SetRop2(kRop2Xor);
    // Inclusive corners make this a rectangle of one pixel. Blue XOR blue gives 0.
    dc.FillRectRgb(nullptr, 0, 0, 0, 0, 0, 0, 255);
    EXPECT_EQ(DibRow16(*dib, 0)[0], 0);
    dc.SetRop2(kRop2CopyPen);
    const Rect clip{0, 0, 3, 3};
    // The right and bottom edges of the clip are at 3, so x = 4 is refused by the clip, and x = -1
    // lies off the bitmap as well.
    dc.SelectClipRect(&clip);
    dc.SetPixel(4, 1, 0xFFFFFF);
    dc.SetPixel(-1, 1, 0xFFFFFF);
    dc.SetPixel(1, 1, 0xFFFFFF);
    EXPECT_EQ(DibRow16(*dib, 1)[4], 0x001F) << "outside the clip rectangle";
    EXPECT_EQ(DibRow16(*dib, 1)[1], 0xFFFF);
    EXPECT_FALSE(dc.SelectBitmap(nullptr));
    DibPtr paletted = CreateDib(4, 4, 8);
    EXPECT_FALSE(dc.SelectBitmap(paletted)) << "only 16-bit targets";
    // Neither refused bitmap replaced the target that was selected first.
    EXPECT_EQ(dc.target(), dib.get());
}

TEST(DeviceContextPaths, BracketRecordsAndRefuses) {
    DibPtr dib = CreateDib(10, 10);
    DeviceContext dc;
    dc.SelectBitmap(dib);
    dc.BeginPath(true);
    dc.recordedPath().AddBox(PathItemKind::Rectangle, 10, 20, 5, 2);
    EXPECT_FALSE(dc.FillPath()) << "the bracket is open";
    EXPECT_FALSE(dc.SelectClipPath(0));
    dc.EndPath();
    const PathItem& item = dc.recordedPath()[0];
    EXPECT_EQ((Rect{item.box.left, item.box.top, item.box.right, item.box.bottom}), (Rect{5, 2, 10, 20}));
    Point five[5] = {};
    // A Bezier run needs a start point and three more for each curve, 3n + 1 in all, so 4 points
    // fit and 5 do not.
    EXPECT_FALSE(dc.recordedPath().AddPoints(PathItemKind::Bezier, five, 5));
    EXPECT_TRUE(dc.recordedPath().AddPoints(PathItemKind::Bezier, five, 4));
    EXPECT_FALSE(dc.recordedPath().AddPoints(PathItemKind::Polyline, five, 0));
    dc.AbortPath();
    EXPECT_TRUE(dc.recordedPath().empty());
}

}  // namespace
}  // namespace kx
