/*
 * Checks the shapes ShapeFactory makes from a type code, a frame and two flip flags: which class
 * is chosen, what outline and text area it gets, and how adjust values and cloning change them.
 * Results are read straight from the shape's fields. Text rectangles are in box units, 1000 to a
 * side, and MapTextRect scales them to a real frame. After SetAdjustValue the outline is looked at
 * only once Rebuild or Clone has run.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "wordproc/model/shape_factory.h"

namespace kx {
namespace {

// Twice as wide as high, so one box unit is 2 frame units across but 1 down; a mix-up of the axes
// shows in the numbers.
constexpr Rect kWide{0, 0, 2000, 1000};
// One box unit equals one frame unit here, so the expected figures need no scaling.
constexpr Rect kSquare{0, 0, 1000, 1000};

// The resulting type need not be the code passed in: 10224 comes back as preset 3, while 25, 402,
// -7 and 0 give a plain shape of type -1. Code 10340 gives no shape, so a caller has to test the
// result.
TEST(ShapeFactory, ChoosesTheClassOfTheType) {
    const struct {
        int32_t code;
        ShapeObjectKind kind;
        int32_t type;
    } cases[] = {
        {25, ShapeObjectKind::Plain, -1},        {402, ShapeObjectKind::Plain, -1},
        {-7, ShapeObjectKind::Plain, -1},        {0, ShapeObjectKind::Plain, -1},
        {206, ShapeObjectKind::Generic, 206},    {100, ShapeObjectKind::Generic, 100},
        {150, ShapeObjectKind::TextEffect, 150}, {10224, ShapeObjectKind::Preset, 3},
        {2, ShapeObjectKind::Preset, 2},
    };
    for (const auto& c : cases) {
        const auto shape = ShapeFactory(c.code, kSquare, 0, 0);
        ASSERT_TRUE(shape) << c.code;
        EXPECT_EQ(shape->objectKind, c.kind) << c.code;
        EXPECT_EQ(shape->type, c.type) << c.code;
    }
    EXPECT_FALSE(ShapeFactory(10340, kSquare, 0, 0));
    EXPECT_TRUE(ShapeFactory(150, kSquare, 0, 0)->IsTextEffect());
}

TEST(ShapeFactory, BuildsForTheFrameAndFlips) {
    const auto ellipse = ShapeFactory(10224, kSquare, 0, 0);
    // The inset of the box inscribed in an ellipse: 500 - 500 * cos 45° = 146.
    EXPECT_EQ(ellipse->textRect, (Rect{146, 146, 854, 854}));
    EXPECT_EQ(ellipse->flipV + ellipse->flipH, 0);
    const auto round = ShapeFactory(2, kWide, 1, 1);
    // Insets of 41 across and 83 down are 82 and 83 frame units on a 2000 by 1000 frame, so the
    // corner stays round instead of stretching with the frame.
    EXPECT_EQ(round->textRect, (Rect{41, 83, 958, 916}));
    EXPECT_EQ(round->aspectFlag, 1);
    EXPECT_EQ(round->runs.size(), 1u);
    EXPECT_EQ(round->flipV, 1);
    EXPECT_EQ(round->flipH, 1);
    // A generic shape keeps the default text rectangle; a callout keeps the plain box.
    EXPECT_EQ(ShapeFactory(206, kWide, 0, 0)->textRect, kShapeBox);
    EXPECT_EQ(ShapeFactory(44, kWide, 0, 0)->box, kShapeBox);
}

TEST(ShapeFactory, LineRecordOfLineLikePresets) {
    const struct {
        int32_t type, segments;
    } cases[] = {{19, 0}, {34, 0}, {41, 1}, {45, 2}, {52, 3}, {178, 1}, {85, 3}, {88, 9}};
    for (const auto& [type, segments] : cases) {
        const auto shape = ShapeFactory(type, kSquare, 0, 0);
        const int32_t* record = shape->LineRecord();
        // Asserted, not just expected, because the lines below index the record.
        ASSERT_NE(record, nullptr) << type;
        EXPECT_EQ(record[0], 1);
        EXPECT_EQ(record[1], 1);
        EXPECT_EQ(record[2], 0);
        EXPECT_EQ(record[3], segments) << type;
    }
    for (int32_t type : {1, 3, 20, 150, -1})
        EXPECT_EQ(ShapeFactory(type, kSquare, 0, 0)->LineRecord(), nullptr) << type;
}

// Every type, made and cloned for flat and empty frames, keeps its text area inside the frame's
// extent: no division by a zero side reaches the insets.
TEST(ShapeFactory, FlatFramesAreOrdinary) {
    const Rect frames[] = {{0, 0, 0, 1000}, {0, 0, 1000, 0}, {500, 500, 500, 500}, {0, 0, 1, 100000}};
    for (int32_t type = -2; type <= 402; ++type) {
        for (const Rect& frame : frames) {
            auto shape = ShapeFactory(type, frame, 0, 0);
            ASSERT_TRUE(shape) << type;
            shape->SetAdjustValue(327, 10800);
            auto copy = shape->Clone(frame);
            ASSERT_TRUE(copy) << type;
            // MapTextRect adds the frame's origin into its result, so the origin is moved to zero
            // to leave pure insets. For a side of 0 the limit below comes to 2 * 0 + 1 = 1.
            const Rect zeroOrigin{0, 0, frame.right - frame.left, frame.bottom - frame.top};
            const Rect insets = copy->MapTextRect(zeroOrigin);
            EXPECT_LE(std::abs(insets.left), 2 * zeroOrigin.right + 1) << type;
            EXPECT_LE(std::abs(insets.top), 2 * zeroOrigin.bottom + 1) << type;
        }
    }
}

// Adjust values come from the file: the extremes build every preset without overflow.
TEST(ShapeFactory, ExtremeAdjustValuesBuild) {
    // The loop holds no expectations: it passes by running to its end, so an overflow shows only
    // where arithmetic is trapped, as in a sanitizer build.
    for (int32_t value : {INT32_MIN, -1, INT32_MAX}) {
        for (int32_t type = 1; type <= 188; ++type) {
            auto shape = ShapeFactory(type, kWide, 0, 0);
            for (uint32_t id = kFirstAdjustProperty; id < kFirstAdjustProperty + kShapeAdjustCount; ++id)
                shape->SetAdjustValue(id, value);
            shape->Rebuild(kWide);
            shape->MapTextRect({0, 0, 2000, 1000});
        }
    }
}

TEST(ShapeBase, MapTextRect) {
    const auto generic = ShapeFactory(206, kSquare, 0, 0);
    EXPECT_EQ(generic->MapTextRect({0, 0, 3000, 1500}), (Rect{0, 0, 0, 0}));
    // With no insets, just the origin is left, and it appears in both pairs.
    EXPECT_EQ(generic->MapTextRect({100, 200, 900, 700}), (Rect{100, 200, 100, 200}));
    const auto ellipse = ShapeFactory(3, kWide, 0, 0);
    // Across, 146 * 2000 / 1000 = 292; down, 146 stays 146. Right and bottom are distances from
    // the far edges, 1000 - 854 scaled, not coordinates.
    EXPECT_EQ(ellipse->MapTextRect({0, 0, 2000, 1000}), (Rect{292, 146, 292, 146}));
    EXPECT_EQ(ellipse->MapTextRect({0, 0, 0, 0}), (Rect{0, 0, 0, 0}));  // a flat frame has no insets
}

// The slot is the id less 327, so 330 lands in slot 3. Ids 326 and 337 lie just outside the range,
// and 0xFFFFFFFF tries the top of the unsigned type.
TEST(ShapeBase, SetAdjustValueTakesOnlyTheTenAdjustIds) {
    const auto shape = ShapeFactory(2, kSquare, 0, 0);
    shape->SetAdjustValue(337, 5);
    shape->SetAdjustValue(326, 5);
    shape->SetAdjustValue(0xFFFFFFFF, 5);
    EXPECT_EQ(std::count(shape->adjustSet.begin(), shape->adjustSet.end(), 1), 0);
    shape->SetAdjustValue(330, 1234);
    EXPECT_EQ(shape->adjust[3], 1234);
    EXPECT_EQ(shape->adjustSet[3], 1);
}

TEST(ShapeBase, RebuildFollowsGivenAdjustValues) {
    const auto scroll = ShapeFactory(97, kSquare, 0, 0);
    const Rect before = scroll->textRect;
    scroll->Rebuild(kSquare);  // nothing given: nothing rebuilt
    EXPECT_EQ(scroll->textRect, before);
    scroll->SetAdjustValue(327, 0);
    scroll->Rebuild(kSquare);
    EXPECT_EQ(scroll->textRect, before);  // an adjust of 0 keeps the previous rectangle
    scroll->SetAdjustValue(327, 4320);    // 200 box units
    scroll->Rebuild(kSquare);
    // 4320 / 21600 * 1000 = 200 for left, top and right; the bottom edge moves by half of that,
    // from 1000 to 900.
    EXPECT_EQ(scroll->textRect, (Rect{200, 200, 800, 900}));

    const auto round = ShapeFactory(2, kSquare, 0, 0);
    round->SetAdjustValue(327, 0);
    round->Rebuild(kSquare);
    EXPECT_EQ(round->runs.size(), 1u);  // the old run is replaced, not kept beside the new one

    // A reader may store another type after creation; the shape still builds as its class.
    const auto ellipse = ShapeFactory(3, kSquare, 0, 0);
    ellipse->type = 100;
    ellipse->SetAdjustValue(327, 100);
    ellipse->Rebuild(kSquare);
    EXPECT_EQ(ellipse->textRect, (Rect{146, 146, 854, 854}));
}

// Angles are degrees counter-clockwise from the right, with y growing downward: 135 is upper left,
// 315 lower right, 90 top centre. 500 + 353.55 = 853.55 gives 854, so coordinates are rounded, not
// cut.
TEST(ShapeArcEndPoints, OnTheInscribedEllipse) {
    Point start, end;
    ShapeArcEndPoints(0, 0, 1000, 1000, 135, start, 315, &end);
    EXPECT_EQ(start, (Point{146, 146}));
    EXPECT_EQ(end, (Point{854, 854}));
    // A null end pointer is allowed when just the start is wanted.
    ShapeArcEndPoints(0, 0, 1000, 1000, 90, start, 0, nullptr);
    EXPECT_EQ(start, (Point{500, 0}));
}

TEST(ShapeClone, CopiesPropertiesAndOwnsItsRecords) {
    auto source = ShapeFactory(2, kSquare, 0, 0);
    source->SetFlipH();
    source->line().width = 30;
    source->line().lineState = 0;
    source->line().setEndArrowHead(int32_t(ArrowHeadKind::Block));
    source->fill().setColor(0x00FF00);
    source->textEffect = std::make_unique<TextEffectRecord>();
    source->textEffect->text = WString::FromCStr("Art");
    source->textEffect->pointSize = 54;
    source->textEffect->extra[1] = 3;
    TypedArray<PathVertex> vertices;  // empty: the copy still gets an array of its own
    TypedArray<GuideFormula> formulas;
    formulas.Append(GuideFormula{.opWord = 1, .operand = {11, 12, 2}});
    source->geometryList.push_back({GeometryKey::Box, BoxRect{0, 0, 21600, 21600}});
    source->geometryList.push_back({GeometryKey::Formulas, formulas});
    source->geometryList.push_back({GeometryKey::Vertices, vertices});
    source->geometryList.push_back({GeometryKey::StretchX, int32_t(10800)});

    // Without given adjust values the copy keeps the default outline for its own frame.
    auto copy = source->Clone(kWide);
    ASSERT_TRUE(copy);
    // The same rectangle ShapeFactory gives type 2 on kWide, so the outline is built anew and not
    // taken from the square source.
    EXPECT_EQ(copy->textRect, (Rect{41, 83, 958, 916}));
    EXPECT_EQ(copy->flipH, 1);
    EXPECT_EQ(copy->flipV, 0);
    EXPECT_EQ(copy->line().width, 30);
    EXPECT_TRUE(copy->line().isOn());
    EXPECT_NE(copy->line().arrowHeads.get(), source->line().arrowHeads.get());
    EXPECT_EQ(copy->fill().color, 0x00FF00u);
    ASSERT_TRUE(copy->textEffect);
    EXPECT_NE(copy->textEffect.get(), source->textEffect.get());
    EXPECT_TRUE(copy->textEffect->text.EqualsCStr("Art"));
    EXPECT_EQ(copy->textEffect->pointSize, 54u);
    EXPECT_EQ(copy->textEffect->extra[1], 3);
    ASSERT_EQ(copy->geometryList.size(), 4u);
    EXPECT_EQ(copy->geometryList[1].key, GeometryKey::Formulas);
    auto& copiedFormulas = std::get<TypedArray<GuideFormula>>(copy->geometryList[1].data);
    ASSERT_EQ(copiedFormulas.Count(), 1u);
    EXPECT_EQ(copiedFormulas[0].operand[2], 2);
    // Differing data pointers show that the elements were copied too, not just the handle to them.
    EXPECT_NE(copiedFormulas.Data(), std::get<TypedArray<GuideFormula>>(source->geometryList[1].data).Data());
    EXPECT_EQ(std::get<int32_t>(copy->geometryList[3].data), 10800);

    // With a given value the copy's outline follows it.
    source->SetAdjustValue(327, 7200);  // a radius of a third of the box
    copy = source->Clone(kSquare);
    // The inset is half the radius: 7200 / 21600 * 1000 = 333.3, half is 166.7. Both edges are cut
    // to whole units, 166.7 to 166 and 833.3 to 833.
    EXPECT_EQ(copy->textRect, (Rect{166, 166, 833, 833}));
    source.reset();  // the copy owns everything it holds
    EXPECT_TRUE(copy->textEffect->text.EqualsCStr("Art"));
}

}  // namespace
}  // namespace kx
