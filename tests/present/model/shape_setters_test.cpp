/*
 * Writes raw properties into slide shapes by numeric id and checks what the setters leave in the
 * fill, line, arrow, text and shadow parts. Tests share no objects, so defaults can be checked
 * next to the values set. Some results need a closing step: FinishGradient turns pending gradient
 * values into a style and colours, and ClassifyShadow picks a preset from type and offsets. The
 * last tests match a pattern bitmap and resolve a picture fill through a stub store.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "present/model/slide_model.h"
#include "present/model/slide_picture_store.h"

namespace kx {
namespace {

// The sizes fit width * 3 + length + 1, where -1 and 7 count as the middle value 1: width 0 with
// length -1 gives 0 + 1 + 1 = 2, and 2 with 2 gives 9.
TEST(ShapeSetters, ArrowHeadSizesFollowWidthAndLength) {
    const struct {
        int32_t width, length, size;
    } cases[] = {{-1, -1, 5}, {0, -1, 2}, {2, 2, 9}, {0, 0, 1}, {7, 1, 5}};
    for (const auto& [width, length, size] : cases) {
        SlideShape shape;
        shape.SetArrowHead(0x1D1, 1, width, length);
        EXPECT_EQ(shape.arrows->endSize, size) << width << " " << length;
        EXPECT_EQ(shape.arrows->endKind, 2);
        EXPECT_EQ(shape.arrows->startKind, 1) << "the start keeps its default";
    }
}

TEST(ShapeSetters, FillKindWithoutColourKeepsTheDefaultGreen) {
    SlideShape shape;
    shape.SetFillProperty(0x180, 0);
    EXPECT_EQ(shape.fill->kind, SlideFillKind::Solid);
    EXPECT_EQ(shape.fill->color, (SlideRgb{0, 255, 0}));
    shape.SetFillProperty(0x182, 0x8000);
    // 0x8000 is one half in 16.16 fixed point, and half of 255 is cut to 127, not rounded to 128.
    EXPECT_EQ(shape.fill->opacity, 127);
}

TEST(ShapeSetters, DerivedBackColourLightensBlackToWhite) {
    SlideShape shape;
    shape.SetFillProperty(0x181, 0);
    // With bit 28 set the value is a rule applied to the fill colour, which is why 0x181 is set to
    // black first; the plain value below is a colour with red in its low byte.
    shape.SetFillProperty(0x183, int32_t((1u << 28) | (2u << 8)));
    EXPECT_EQ(shape.fill->backColor, (SlideRgb{255, 255, 255}));
    shape.SetFillProperty(0x183, 0x123456);
    EXPECT_EQ(shape.fill->backColor, (SlideRgb{0x56, 0x34, 0x12}));
}

TEST(ShapeSetters, GradientAnglesSetStyleAndSwapColours) {
    // A negative angle gets a single turn added, so -450 + 360 stays negative at -90; 725 loses
    // two turns and gives 5.
    EXPECT_EQ(FixedToDegrees(-450 * 65536), -90);
    EXPECT_EQ(FixedToDegrees(-90 * 65536), 270);
    EXPECT_EQ(FixedToDegrees(725 * 65536), 5);
    SlideShape shape;
    shape.SetFillProperty(0x180, 4);
    shape.SetFillProperty(0x181, 0x0000FF);
    shape.SetFillProperty(0x183, 0x00FF00);
    EXPECT_TRUE(shape.gradientPending);
    // The angle decides style and colour order: at -90 the back colour, green, becomes color1 and
    // the fill colour, red, becomes color2. The call also clears the pending mark.
    shape.FinishGradient(-90);
    const SlideGradient& g = *shape.fill->detail->gradient;
    EXPECT_EQ(g.style, 2);
    EXPECT_EQ(g.color1, (SlideRgb{0, 255, 0}));
    EXPECT_EQ(g.color2, (SlideRgb{255, 0, 0}));
    EXPECT_FALSE(shape.gradientPending);
}

TEST(ShapeSetters, LineDashesAndStyles) {
    SlideLineProps line;
    SlideShape::SetLineProperty(line, 0x1CE, 2);
    EXPECT_EQ(line.dash, 2);
    EXPECT_EQ(line.dashCategory, 3);
    SlideShape::SetLineProperty(line, 0x1CE, 11);
    EXPECT_EQ(line.dash, 2) << "out of range keeps the dash";
    SlideShape::SetLineProperty(line, 0x1CD, 4);
    // Stored one above the raw value: 4 becomes 5, as join 2 becomes 3 below.
    EXPECT_EQ(line.compoundStyle, 5);
    SlideShape::SetLineProperty(line, 0x1D6, 2);
    EXPECT_EQ(line.join, 3);
    SlideShape::SetLineProperty(line, 0x1C0, 0x0A0B0C);
    EXPECT_EQ(line.color, (SlideRgb{0x0C, 0x0B, 0x0A}));
}

TEST(ShapeSetters, InsetsBelongToTheirOwnShape) {
    SlideShape first, second;
    first.CreateTextFrame(true);
    second.CreateTextFrame(true);
    first.SetTextProperty(0x81, 914400);
    first.SetTextProperty(0x84, 0);
    second.SetTextProperty(0x84, 914400 / 2);
    // Raw insets are EMUs and stored ones twips, 635 EMUs each: 914400 / 635 = 1440. A raw 0 is
    // kept as a real inset and does not bring back the default.
    EXPECT_EQ(first.text->insetLeft, 1440);
    EXPECT_EQ(first.text->insetBottom, 0);
    EXPECT_EQ(second.text->insetLeft, 141) << "not taken from another shape";
    EXPECT_EQ(second.text->insetBottom, 720);
    second.SetTextProperty(0x87, 4);
    EXPECT_EQ(second.text->anchor, TextAnchor::MiddleCentred);
    second.SetTextProperty(0x85, 2);
    EXPECT_EQ(second.text->wrap, 0);
}

TEST(ShapeSetters, ShadowTypesClassify) {
    const struct {
        int32_t type, ox, oy, preset;
    } cases[] = {{1, 0, 0, 13}, {0, -5, -5, 1}, {0, 5, -5, 2}, {0, -5, 5, 5},
                 {0, 5, 5, 6},  {0, 0, 0, 14},  {5, 1, 1, 17}, {5, -1, -1, 18}};
    for (const auto& [type, ox, oy, preset] : cases) {
        SlideShape shape;
        shape.SetShadowProperty(0x200, type);
        // Writing the offsets directly relies on the shadow existing once a shadow property is
        // set. For type 0 their signs choose the preset, and no offset at all gives 14.
        shape.shadow->offsetX = ox, shape.shadow->offsetY = oy;
        ClassifyShadow(shape);
        EXPECT_EQ(shape.shadow->preset, preset) << type << " " << ox << " " << oy;
    }
    SlideShape perspective;
    perspective.SetShadowProperty(0x200, 2);
    perspective.SetShadowProperty(0x20A, 575);  // y-to-x
    perspective.SetShadowProperty(0x20C, 575);  // y-to-y
    ClassifyShadow(perspective);
    EXPECT_EQ(perspective.shadow->preset, 3);
    EXPECT_EQ(perspective.shadow->offsetX, -2);
}

TEST(ShapeSetters, ShapeTypePredicates) {
    for (int32_t open : {19, 20, 32, 40, 74, 75, 85, 88, 185, 186})
        EXPECT_FALSE(ShapeTypeIsFillable(open)) << open;
    for (int32_t closed : {1, 3, 31, 41, 202, 300})
        EXPECT_TRUE(ShapeTypeIsFillable(closed)) << closed;
    EXPECT_FALSE(ShapeTypeIsNotPictureFrame(75));
    EXPECT_TRUE(ShapeTypeIsNotPictureFrame(1));
}

DibPtr PatternBitmap(uint8_t row, uint32_t coloursUsed) {
    DibPtr dib = CreateDib(8, 8, 1);
    for (int y = 0; y < 8; ++y)
        DibRow(*dib, y)[0] = row;
    dib->biClrUsed = coloursUsed;
    return dib;
}

TEST(MatchFillPattern, FindsTheTableEntryAndRefusesMalformedBitmaps) {
    SlidePattern pattern;
    EXPECT_EQ(MatchFillPattern(pattern, PatternBitmap(0, 0).get()), 55u) << "all zero";
    EXPECT_EQ(pattern.index, 55u);
    // A one-bit bitmap has two colours, so a count of 300 is refused. The answer for no match is
    // 4095, both returned and stored in index.
    SlidePattern other;
    EXPECT_EQ(MatchFillPattern(other, PatternBitmap(0, 300).get()), 4095u)
        << "a colour count is not an address";
    EXPECT_EQ(other.index, 4095u);
    EXPECT_EQ(MatchFillPattern(other, nullptr), 4095u);
}

class OnePicture : public SlidePictureStore {
  public:
    // Only index 1 exists; an empty optional stands for a missing picture, which must leave the
    // fill without detail.
    std::optional<BlipInfo> DescribeBlip(uint32_t index, bool) override {
        if (index != 1) return std::nullopt;
        BlipInfo e;
        e.kind = 0x46A;
        e.byteSize = 99;
        return e;
    }
    PageSource* SourceFor(uint32_t) override { return nullptr; }
};

TEST(ShapeSetters, PictureFillsTakeTheStoreEntry) {
    OnePicture store;
    SlideShape shape;
    shape.SetFillProperty(0x180, 3);
    shape.SetFillProperty(0x186, 2, &store);
    EXPECT_FALSE(shape.fill->detail) << "no such picture";
    shape.SetFillProperty(0x186, 1, &store);
    ASSERT_TRUE(shape.fill->detail);
    EXPECT_EQ(shape.fill->detail->kind, SlideFillKind::Picture);
    EXPECT_EQ(shape.fill->detail->byteSize, 99u);
    EXPECT_EQ(shape.fill->detail->fromPictureStore, 1);
}

}  // namespace
}  // namespace kx
