// How a shape's OfficeArt properties decode into its look.
#include "doc/officeart/shape_format.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "doc_fixture.h"

namespace kx {
namespace {

// A shape whose FOPT holds the given (id, value) properties.
struct ShapeWith {
    // Held beside the shape because a property table borrows its complex data from the buffer it
    // was read from.
    std::vector<uint8_t> bytes;
    OfficeArtShape shape;

    ShapeWith(std::initializer_list<std::pair<uint16_t, uint32_t>> properties, int32_t type = 1) {
        for (auto [id, value] : properties) {
            test::PutU16(bytes, id);
            test::PutU32(bytes, value);
        }
        shape.shapeType = type;
        // The second argument counts properties, not bytes: each takes six bytes here, a 16-bit id
        // and a 32-bit value.
        shape.primary = OfficeArtPropertyTable::Read(bytes, static_cast<uint16_t>(properties.size()));
    }
    ShapeFormat decode(bool wordArt = false) const { return DecodeShapeFormat(shape, {.wordArt = wordArt}); }
};

TEST(ShapeFormat, LineWidthsAndDefaults) {
    const ShapeWith line({{0x1CB, 12700}}, 202);
    // A twip is 635 EMU, so 12700 gives 20; the same property decoded as WordArt gives 1, its
    // width in points.
    EXPECT_EQ(line.decode().line.width, 20);
    EXPECT_EQ(line.decode(true).line.width, 1);
    const ShapeWith picture({}, 75);
    EXPECT_FALSE(picture.decode().line.present);
    const ShapeWith plain({}, 202);
    EXPECT_EQ(plain.decode().line.color, 0u);
    // The high half of 0x1FF says which booleans are given and the low half holds their values.
    // Bit 3 is given here with value 0, which turns the line off.
    const ShapeWith noLine({{0x1FF, 0x00080000}}, 202);
    EXPECT_EQ(noLine.decode().line.style, 0);
    const ShapeWith arrows({{0x1D1, 1}, {0x1D4, 2}, {0x1D5, 0}}, 202);
    ASSERT_TRUE(arrows.decode().line.end);
    EXPECT_EQ(arrows.decode().line.end->kind, 1);
    // Both sizes tested fit 1 + 3 * width + length: width 2 and length 0 make 7, and medium for
    // both, 1 and 1, makes 5.
    EXPECT_EQ(arrows.decode().line.end->size, 7);
    EXPECT_FALSE(ShapeWith({{0x1D1, 1}}, 1).decode().line.end);
    // A width or length of -1 is the medium one.
    const ShapeWith medium({{0x1D0, 2}, {0x1D2, uint32_t(-1)}, {0x1D3, uint32_t(-1)}}, 202);
    ASSERT_TRUE(medium.decode().line.start);
    EXPECT_EQ(medium.decode().line.start->size, 5);
}

TEST(ShapeFormat, ShadowVisibility) {
    const struct {
        uint32_t booleans;
        bool wordArt;
        bool visible;
    } cases[] = {
        {0x20000, false, false}, {0x20002, false, true}, {0x20002, true, true}, {0x20000, true, false}};
    for (const auto& c : cases) {
        const ShapeWith shape({{0x205, 5750}, {0x206, 5750}, {0x23F, c.booleans}}, 202);
        const ShapeFormat format = shape.decode(c.wordArt);
        EXPECT_EQ(format.shadow.has_value(), c.visible) << std::hex << c.booleans << " " << c.wordArt;
        if (format.shadow && c.wordArt) {
            // At 635 EMU to the twip 5750 would come to 9, so 10 shows that WordArt offsets are
            // scaled differently.
            EXPECT_EQ(format.shadow->offsets[0], 10);
            EXPECT_EQ(format.shadow->offsets[1], 10);
        }
    }
}

// The opacity is stored as a 16.16 fraction and drawn from 0 to 255.
TEST(ShapeFormat, FillKindsColoursAndOpacity) {
    const ShapeWith half({{0x181, 0x00808080}, {0x182, 0x8000}}, 202);
    EXPECT_EQ(half.decode().fill.kind, FillKind::Solid);
    // 0x8000 is one half, and 127.5 is cut down to 127.
    EXPECT_EQ(half.decode().fill.opacity, 127);
    const ShapeWith picture({{0x180, 3}, {0x186, 1}}, 202);
    EXPECT_EQ(picture.decode().fill.kind, FillKind::Picture);
    EXPECT_EQ(picture.decode().fill.pib, 1u);
    EXPECT_EQ(ShapeWith({}, 20).decode().fill.kind, FillKind::None);
    EXPECT_EQ(ShapeWith({}, 202).decode().fill.kind, FillKind::Solid);
    EXPECT_EQ(DecodeShapeFormat(ShapeWith({}, 202).shape, {.noFillByDefault = true}).fill.kind,
              FillKind::None);
    // A back colour darkened from the fill colour by 128/255.
    const ShapeWith derived({{0x181, 0x00808080}, {0x183, 0x108001F0}}, 202);
    // The 0x80 byte of 0x108001F0 is the 128, so each channel becomes 128 * 128 / 255 = 64, or
    // 0x40.
    EXPECT_EQ(derived.decode().fill.backColor, 0x00404040u);
    // Bit 4 is given as 0, so an explicit "not filled" wins over the fill colour.
    EXPECT_EQ(ShapeWith({{0x181, 0xFF}, {0x1BF, 0x00100000}}, 202).decode().fill.kind, FillKind::None);
    // The angle is in 16.16 degrees, hence the shift.
    const ShapeWith gradient({{0x180, 4}, {0x18B, static_cast<uint32_t>(-90 << 16)}}, 202);
    EXPECT_EQ(gradient.decode().fill.kind, FillKind::Gradient);
    EXPECT_EQ(gradient.decode().fill.gradientStyle, 1);
}

TEST(ShapeFormat, TextInsetsAnchorAndFlow) {
    const ShapeWith box({{0x81, 91440}, {0x84, 45720}, {0x85, 2}, {0x87, 4}, {0x88, 3}}, 202);
    const ShapeFormat format = box.decode();
    EXPECT_EQ(format.text.insets[0], 144);
    EXPECT_EQ(format.text.insets[3], 72);
    // 0x82 is not in the table, so this inset stays empty, which a caller can tell apart from a
    // stored zero.
    EXPECT_FALSE(format.text.insets[1]);
    EXPECT_EQ(format.text.wrap, false);
    EXPECT_EQ(format.text.anchor, ShapeTextAnchor::Middle);
    EXPECT_EQ(format.text.vertical, true);
    EXPECT_EQ(format.text.direction, 1);
    // Negative values round to the nearest twip: 317/635 is just under a half and 318/635 just
    // over. Plain integer division would give 0 for both.
    EXPECT_EQ(EmuToTwips(-317), -0);
    EXPECT_EQ(EmuToTwips(-318), -1);

    // The wrap modes that wrap the text, the one that does not, and values the format does not name.
    const struct {
        uint32_t mode;
        std::optional<bool> wrap;
    } modes[] = {
        {0, true}, {1, true}, {2, false}, {3, true}, {4, true}, {5, std::nullopt}, {0xFFFF, std::nullopt}};
    // Comparing optionals keeps "not given" distinct from false, so an unnamed mode that decoded
    // as no wrapping would fail.
    for (const auto& [mode, wrap] : modes)
        EXPECT_EQ(ShapeWith({{0x85, mode}}, 202).decode().text.wrap, wrap) << mode;
}

}  // namespace
}  // namespace kx
