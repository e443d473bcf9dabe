/*
 * Checks how a PageShape turns its type, frame and property records into a preset geometry.
 * BuildGeometry makes the geometry on first use and the shape keeps it, so later calls give the
 * same object and a reflow placement changes it in place. A type with no preset gives null.
 */
#include <gtest/gtest.h>

#include "pageobj/model/shape_objects.h"
#include "shapes/preset_shape_geometry.h"

namespace kx {
namespace {

TEST(PageShape, GeometryFollowsTheShapeType) {
    const struct {
        uint16_t type;
        bool geometry;
    } cases[] = {{137, true},    {203, false}, {300, true}, {330, false},
                 {65535, false}, {1, true},    {401, true}};
    for (const auto& c : cases) {
        PageShape shape;
        shape.type = c.type;
        EXPECT_EQ(shape.BuildGeometry(false, false) != nullptr, c.geometry) << c.type;
    }
}

TEST(PageShape, GeometryTakesTheFrameAndTheRecords) {
    PageShape shape;
    shape.type = 1;
    // The third value is a width and not a right edge: half of 1001 is 500 in whole numbers, so
    // the centre is 100 + 500 = 600.
    shape.bounds = {100, 200, 1001, 400};
    shape.AddProperty(uint16_t(ShapePropertyKind::FillColor))->As<ShapePropertyKind::FillColor>().value =
        0x123456;
    shape.keepBoxOnRotation = 1;
    // An unknown property kind gives null, so a result may be dereferenced only for a known kind.
    EXPECT_EQ(shape.AddProperty(24), nullptr);
    PresetShapeGeometry* geometry = shape.BuildGeometry(false, true);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->centerX, 100 + 500);
    EXPECT_EQ(geometry->fill.color, 0x123456u);
    EXPECT_TRUE(geometry->keepBoxOnRotation);
    EXPECT_EQ(shape.BuildGeometry(false, true), geometry) << "made once";
    shape.SetReflowRect(0, 0, 50, 60);
    EXPECT_EQ(geometry->width, 50) << "the geometry follows the reflow placement";
}

TEST(PageShape, PictureRecordsFillTheSlotTheirSelectorNames) {
    using K = ShapePropertyKind;
    PageShape shape;
    shape.type = 75;
    auto& fill = shape.AddProperty(uint16_t(K::Picture))->As<K::Picture>();
    // fillSlot is left at its default, which sends this record to the fill; the 0 set on the next
    // record sends that one to the frame.
    fill.index = 3, fill.brushFlag = 1;
    auto& frame = shape.AddProperty(uint16_t(K::Picture))->As<K::Picture>();
    frame.index = 4, frame.fillSlot = 0, frame.brushFlag = 1;
    PresetShapeGeometry* geometry = shape.BuildGeometry(false, false);
    ASSERT_TRUE(geometry);
    EXPECT_EQ(geometry->fill.picture.index, 3);
    EXPECT_EQ(geometry->fill.picture.brushFlag, 1);
    EXPECT_EQ(geometry->framePicture.index, 4);
    // The record had the flag set to 1, but the frame's picture does not take it over.
    EXPECT_EQ(geometry->framePicture.brushFlag, 0);
}

TEST(PageShape, ReflowWithoutGeometryDoesNothing) {
    PageShape shape;
    shape.SetReflowRect(1, 2, 3, 4);
    // Geometry() only answers what has been built. Neither it nor SetReflowRect builds one.
    EXPECT_EQ(shape.Geometry(), nullptr);
}

}  // namespace
}  // namespace kx
