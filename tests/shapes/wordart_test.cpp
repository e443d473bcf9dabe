/*
 * Follows word art from points to pixels. The first tests warp a vector of points in place and cut
 * text into units and lines; the next ones give a TextWarpRenderer an outline, draw it through a
 * DeviceContext and read the result from the renderer's cache or from the bitmap. The last ones
 * run whole text effects with real text. A renderer's cache is there only after a Draw, so the
 * tests draw before they look at it.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "../graphics/sheet_writer.h"
#include "base/fault_injection.h"
#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "graphics/text/font_test_support.h"
#include "shapes/preset_shape_geometry.h"
#include "shapes/shape_drawing.h"
#include "shapes/wordart/text_warp_renderer.h"
#include "shapes/wordart/text_warps.h"
#include "shapes/wordart/warp_text_lines.h"
#include "shapes/wordart/wordart_shape.h"

namespace kx {
namespace {

TEST(TextWarp, StopSqueezesOnlyTheOuterQuarters) {
    // The box is L = 0, T = 0, W = 400, H = 100, given by its corners.
    std::vector<Point> p = {{0, 0}, {400, 100}, {0, 100}, {100, 0}, {300, 100}, {350, 100}};
    // No box is passed in: it comes from the extent of the points, which is why the two corners
    // lead the list.
    ASSERT_TRUE(ApplyTextWarp(p, int32_t(WarpKind::Stop)));
    EXPECT_EQ(p[2], (Point{0, 75})) << "f = 50: scaled by a half about y = 50";
    EXPECT_EQ(p[3], (Point{100, 0}));
    EXPECT_EQ(p[4], (Point{300, 100}));
    // With f as a percentage about the middle line: 50 + 50 * 74 / 100 = 87.
    EXPECT_EQ(p[5], (Point{350, 87})) << "e = 50, f = 74";
}

// The result tells two cases apart that both leave the points alone: true for a warp number with
// nothing to apply, even out of range, and false for a box too narrow to warp or for no points.
TEST(TextWarp, WarpsWithoutAFormulaAndNarrowBoxesLeaveThePoints) {
    const std::vector<Point> original = {{0, 0}, {400, 100}, {123, 45}};
    for (const int32_t warp : {0, 6, 7, 40, -1}) {
        std::vector<Point> p = original;
        EXPECT_TRUE(ApplyTextWarp(p, warp));
        EXPECT_EQ(p, original) << warp;
    }
    // The box is one unit wide here, and Wave1 does have a formula, so the refusal comes from the
    // width.
    std::vector<Point> narrow = {{5, 0}, {6, 100}};
    EXPECT_FALSE(ApplyTextWarp(narrow, int32_t(WarpKind::Wave1)));
    EXPECT_EQ(narrow[0], (Point{5, 0}));
    std::vector<Point> none;
    EXPECT_FALSE(ApplyTextWarp(none, int32_t(WarpKind::Wave1)));
}

TEST(TextWarp, MirrorsAndAliasesAgree) {
    const std::vector<Point> original = {{0, 0}, {400, 100}, {37, 80}, {390, 12}};
    std::vector<Point> up = original, down = original, arch = original, pour = original;
    ApplyTextWarp(up, int32_t(WarpKind::SlantUp));
    ApplyTextWarp(down, int32_t(WarpKind::SlantDown));
    ApplyTextWarp(arch, int32_t(WarpKind::ArchDownCurve));
    ApplyTextWarp(pour, int32_t(WarpKind::ArchDownPour));
    // The two slants are compared by how far each point moved, not by where it ended: one goes up
    // as far as the other goes down.
    for (size_t i = 0; i < original.size(); ++i)
        EXPECT_EQ(up[i].y - original[i].y, original[i].y - down[i].y) << i;
    EXPECT_EQ(arch, pour);
}

// A break is stored as a 0 unit. A carriage return takes the line end after it along, be it \n or
// \r, while two \n leave two zeros; a break at the end of the text is dropped.
TEST(WarpTextLines, LineEndsOfEveryKindMakeOneBreakAndEmptyLinesVanish) {
    const struct {
        std::u16string text;
        std::vector<uint16_t> units;
    } cases[] = {
        {u"A\r\nB", {'A', 0, 'B'}}, {u"A\nB", {'A', 0, 'B'}}, {u"A\rB", {'A', 0, 'B'}},
        {u"A\r\rB", {'A', 0, 'B'}}, {u"A\r", {'A'}},          {u"A\n\nB", {'A', 0, 0, 'B'}},
    };
    for (const auto& [text, units] : cases) {
        WarpTextLines lines;
        const std::vector<uint16_t> source(text.begin(), text.end());
        lines.SetText(source, {});
        EXPECT_EQ(std::vector<uint16_t>(lines.units().begin(), lines.units().end()), units);
        // Two zeros in a row still give two layout lines, because the empty line between them is
        // skipped.
        EXPECT_EQ(lines.LayoutLines().size(), units.size() == 1 ? 1u : 2u);
    }
    WarpTextLines empty;
    // Empty text is reported as -1.
    EXPECT_EQ(empty.SetText({}, {}), -1);
}

TEST(OutlineShape, FitsOnceAndKeepsItsDeviceParameters) {
    TextWarpRenderer r;
    const Point points[] = {{10, 10}, {1010, 510}};
    const uint8_t tags[] = {outline_tag::kStart, outline_tag::kLine | outline_tag::kLastOfGlyph};
    ASSERT_TRUE(r.SetOutline(points, tags));
    // SetOutline moves the outline to the origin: the points from (10, 10) to (1010, 510) become a
    // box of 1000 by 500.
    EXPECT_EQ(r.bounds(), (Rect{0, 0, 1000, 500}));
    EXPECT_FALSE(r.FitToRect({0, 0, 1001, 502})) << "within two twips";
    EXPECT_TRUE(r.FitToRect({0, 0, 2000, 500}));
    EXPECT_EQ(r.points()[1], (Point{2000, 500}));
    // The outline has this size from the call before, so there is nothing left to scale and the
    // answer is false.
    EXPECT_FALSE(r.FitToRect({0, 0, 2000, 500}));

    r.PushDeviceParams(96, 96, 100);
    r.PushDeviceParams(200, 200, 150);
    EXPECT_EQ(r.zoom(), 150);
    r.PopDeviceParams();
    EXPECT_EQ(r.zoom(), 100);
    r.PopDeviceParams();
    r.PopDeviceParams();  // an empty stack changes nothing
    // At 96 dots per inch and 100 percent, 60 * 96 / 1440 = 4 pixels.
    EXPECT_EQ(r.TwipsToPixelPair({60, 60}), (Point{4, 4}));
}

// Draw halves the width of the selected pen in place, and both 116 and 117 become 58. The choice
// between curves and polygons therefore has to come from the width before halving, and each turn
// needs a new pen.
TEST(OutlineDrawing, PenWidthChoosesCurvesAndLongContoursAreSplit) {
    DibPtr dib = CreateDib(64, 64);
    DeviceContext dc;
    dc.SelectBitmap(dib);
    for (const auto& [width, curves] : {std::pair{116, true}, {117, false}}) {
        TextWarpRenderer r;
        const Point points[] = {{0, 0}, {100, 0}, {100, 100}};
        const uint8_t tags[] = {6, 2, 3};
        r.SetOutline(points, tags);
        PatternPen pen(kPenSolid, width, 0, 0, 0);
        PatternPen* previous = dc.SelectPen(&pen);
        r.Draw(dc, {0, 0, 100, 100}, {}, false);
        // The pen is local to this turn, so the context must not keep it selected.
        dc.SelectPen(previous);
        ASSERT_NE(r.cache(), nullptr);
        EXPECT_EQ(r.cache()->curveMode, curves) << width;
        EXPECT_EQ(pen.width, width >> 1);
    }
    // One contour of 70,000 polygon points does not fit a 16-bit count.
    constexpr int kPoints = 70000;
    std::vector<Point> points(kPoints);
    std::vector<uint8_t> tags(kPoints, outline_tag::kLine);
    // Rows of 1000 points, 70 rows in all, which gives the 1000 by 70 box that is drawn below.
    for (int i = 0; i < kPoints; ++i)
        points[i] = {i % 1000, i / 1000};
    tags[0] = outline_tag::kStart;
    tags.back() |= outline_tag::kLastOfGlyph;
    TextWarpRenderer r;
    r.SetOutline(points, tags);
    // A width of 500 is above the limit of 116, so the contour goes out as polygon points instead
    // of curves.
    PatternPen wide(kPenSolid, 500, 0, 0, 0);
    PatternPen* previous = dc.SelectPen(&wide);
    r.Draw(dc, {0, 0, 1000, 70}, {}, false);
    dc.SelectPen(previous);
    const auto& counts = r.cache()->contourCounts;
    EXPECT_GE(counts.size(), 2u);
    // Splitting may neither lose a point nor add one: the counts have to sum to all device points.
    EXPECT_EQ(std::accumulate(counts.begin(), counts.end(), size_t{0}), r.cache()->devicePoints.size());
}

// The shadow moves the outline's own device points and puts them back from a copy: with no room for
// the copy it is left out, and the outline stays where it was, to be drawn as usual.
TEST(WordArtShadow, WithoutRoomForThePointsCopyTheShadowIsLeftOut) {
    DibPtr dib = CreateDib(64, 64);
    FillDib(dib.get(), 0xFFFFFF);
    DeviceContext dc;
    dc.SelectBitmap(dib);
    for (const bool room : {true, false}) {
        SCOPED_TRACE(room);
        TextWarpRenderer r;
        const Point points[] = {{0, 0}, {600, 0}, {600, 600}, {0, 600}};
        const uint8_t tags[] = {outline_tag::kStart, outline_tag::kLine, outline_tag::kLine,
                                outline_tag::kLine | outline_tag::kLastOfGlyph};
        ASSERT_TRUE(r.SetOutline(points, tags));
        r.SetShadow({.shadowColor = 0x000000, .offsetX = 300, .offsetY = 300, .enabled = true});
        // This first draw fills the cache, so that the device points can be copied before the draw
        // under test; the bitmap is then made white again.
        r.Draw(dc, {0, 0, 600, 600}, {}, false);
        ASSERT_NE(r.cache(), nullptr);
        const std::vector<Point> before(r.cache()->devicePoints.begin(), r.cache()->devicePoints.end());
        FillDib(dib.get(), 0xFFFFFF);
        // The points are already cached, so the first allocation of the next Draw is meant to be
        // the shadow's copy.
        if (!room) FailAllocationAt(1);
        r.Draw(dc, {0, 0, 600, 600}, {}, true);
        // Faults are switched off before the checks, so that these run with normal allocation.
        ClearFaults();
        // The shadow square covers pixels 20 to 60 each way, the outline 0 to 40: (50, 30) is the shadow's.
        EXPECT_EQ(DibRow16(*dib, 30)[50] == 0xFFFF, !room);
        EXPECT_TRUE(std::equal(before.begin(), before.end(), r.cache()->devicePoints.begin()));
    }
}

// The block names no offset and no scale, so the renderer has to supply usable values. The second
// renderer gets the same block after SetText with 3, and then no shadow may appear.
TEST(WordArtShadow, DefaultOffsetIsSixtyTwipsAndTheGateHolds) {
    TextWarpRenderer r;
    ShadowBlock block{.type = 1, .color = 0x404040};
    ASSERT_TRUE(r.SetShadowFromEffect(block));
    ASSERT_TRUE(r.HasShadow());
    EXPECT_EQ(r.GetShadow().offsetX, 60);
    EXPECT_EQ(r.GetShadow().offsetY, 60);
    EXPECT_EQ(r.GetShadow().scaleXToX, 1.0) << "raised from 0";
    TextWarpRenderer gated;
    gated.SetText({}, 3);
    gated.SetShadowFromEffect(block);
    EXPECT_FALSE(gated.HasShadow());
}

class WordArtSheet : public test::FontEngineTest {};

// Every warp of one text, with a shadow, for looking at.
TEST_F(WordArtSheet, EveryWarp) {
    // Five columns by eight rows give 40 cells, one for each warp from 0 to 39.
    constexpr int kCellW = 160, kCellH = 90, kColumns = 5;
    DibPtr dib = CreateDib(kCellW * kColumns, kCellH * 8);
    FillDib(dib.get(), 0xFFFFFF);
    DeviceContext dc;
    dc.SelectBitmap(dib);
    const std::u16string text = u"WordArt\nwarps";
    const std::vector<uint16_t> units(text.begin(), text.end());
    int drawn = 0;
    for (int warp = 0; warp <= kLastWarp; ++warp) {
        auto g = CreateShapeGeometry(136 + warp);
        ASSERT_TRUE(g);
        // At 15 twips to the pixel the frame is 144 by 74 pixels, which leaves a margin of 8 on
        // each side of a cell.
        g->SetFrame(0, 0, (kCellW - 16) * 15, (kCellH - 16) * 15);
        g->SetProperty(prop::Fill{FillKind::Solid});
        g->SetProperty(prop::FillColor{0x00D07020});
        g->SetProperty(prop::LineDash{1});
        g->SetProperty(prop::LineCompound{1});
        g->SetProperty(prop::LineColor{0x00401000});
        g->SetProperty(prop::LineWidth{15});
        TextEffectBlock block;
        block.text = units;
        block.pointSize = 720;
        g->SetProperty(prop::TextEffect{block});
        g->SetProperty(prop::Shadow{{.type = 1, .color = 0x00B0B0B0, .offsetX = 45, .offsetY = 45}});
        g->Build();
        // The cast is unchecked: it holds as long as 136 + warp stays within the text-effect
        // types, which end at 175.
        const auto& effect = static_cast<const TextEffectGeometry&>(*g);
        // Warp 7 goes to column 2 of row 1: x = 2 * 160 + 8 = 328, y = 90 + 8 = 98.
        const int x = (warp % kColumns) * kCellW + 8, y = (warp / kColumns) * kCellH + 8;
        drawn += DrawWordArt(effect, {.dc = &dc}, nullptr,
                             {.box = g->GetBounds(), .originX = x, .originY = y}, true);
    }
    test::WriteSheet(*dib, "wordart-warps");
    EXPECT_EQ(drawn, kLastWarp + 1);
}

TEST_F(WordArtSheet, TextWithoutOutlinesDrawsNothing) {
    DibPtr dib = CreateDib(50, 50);
    DeviceContext dc;
    dc.SelectBitmap(dib);
    for (const std::u16string text : {u" ", u"\n", u"\r\n\t"}) {
        const std::vector<uint16_t> units(text.begin(), text.end());
        TextEffectBlock block;
        block.text = units;
        block.pointSize = 720;
        // A new shape each turn, so that DrawOutline can't find an outline left by an earlier
        // text.
        WordArtShape shape;
        EXPECT_FALSE(shape.Draw(dc, {0, 0, 40, 40}, block, 0, ShadowBlock{}, {}));
        EXPECT_FALSE(shape.DrawOutline(dc, false));
    }
}

}  // namespace
}  // namespace kx
