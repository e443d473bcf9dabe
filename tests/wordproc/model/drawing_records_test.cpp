/*
 * Checks the line, fill and shadow records as plain values, with no drawing object around them.
 * Their setters do more than store: a head setter may create or drop the arrow-head record, and a
 * fill setter may change the kind, so the order of calls in a test matters. Copying a line gives
 * the copy arrow heads of its own. The pattern readers turn bitmap bytes into a pattern index and
 * give -1 when nothing matches or the data is too short.
 */
#include <gtest/gtest.h>

#include <vector>

#include "wordproc/model/fill_props.h"
#include "wordproc/model/line_props.h"
#include "wordproc/model/shadow_props.h"

namespace kx {
namespace {

TEST(ArrowHeads, PrunedWhenBothEndsAreEmpty) {
    LineProps line;
    line.setEndArrowSize(kArrowSizeMediumMedium);
    ASSERT_NE(line.arrowHeads, nullptr);  // a size alone keeps an empty record until the next prune
    EXPECT_EQ(line.endArrowHead(), 0);
    line.setStartArrowHead(int32_t(ArrowHeadKind::Oval));
    line.setEndArrowHead(int32_t(ArrowHeadKind::Open));
    line.setStartArrowHead(0);
    EXPECT_FALSE(line.arrowHeads->isEmpty());  // the end head remains
    // Clearing the last kind deletes the record although the medium size set at the start was
    // still in it: emptiness goes by the kinds, not the sizes.
    line.setEndArrowHead(0);
    EXPECT_EQ(line.arrowHeads, nullptr);
    EXPECT_EQ(line.startArrowSize() + line.endArrowSize() + line.endArrowHead(), 0);
}

TEST(ArrowHeads, ExtentIsTheLongerSideOfTheSizeCode) {
    const struct {
        // The sizes are 3, 5 and 10 mm at 1440 / 25.4 twips per mm, rounded: 170, 283 and 567.
        int32_t code, twips;
    } cases[] = {
        {1, 170}, {4, 283}, {5, 283}, {8, 567}, {9, 567},
        {0, 0},   {10, 0},  {-1, 0},  {255, 0},  // no size, and codes past the table, reach nowhere
    };
    for (const auto& [code, twips] : cases) {
        ArrowHeads heads;
        heads.startSize = code;
        heads.endSize = code;
        EXPECT_EQ(heads.startExtent(), twips) << code;
        EXPECT_EQ(heads.endExtent(), twips) << code;
    }
}

TEST(LineProps, AssignCopiesEveryFieldAndOwnsItsHeads) {
    LineProps source;
    // The numbers differ from field to field, so a value copied from the wrong field would show.
    source.width = 40;
    source.dash = 4;
    source.compound = 2;
    source.lineFlagC = 7;
    source.color = 0x123456;
    source.readerValues[5] = 9;
    source.arrowWord = 3;
    source.lineState = 0;
    source.setEndArrowHead(int32_t(ArrowHeadKind::Classic));
    source.setEndArrowSize(kArrowSizeWideLong);

    LineProps copy;
    copy.assign(source);
    EXPECT_EQ(copy.width, 40);
    EXPECT_EQ(copy.dash, 4);
    EXPECT_EQ(copy.compound, 2);
    EXPECT_EQ(copy.lineFlagC, 7);
    EXPECT_EQ(copy.color, 0x123456);
    EXPECT_EQ(copy.readerValues[5], 9);
    EXPECT_EQ(copy.arrowWord, 3);
    EXPECT_TRUE(copy.isOn());  // the line's state survives the copy
    ASSERT_NE(copy.arrowHeads, nullptr);
    EXPECT_NE(copy.arrowHeads.get(), source.arrowHeads.get());
    EXPECT_EQ(copy.endArrowHead(), int32_t(ArrowHeadKind::Classic));
    EXPECT_EQ(copy.endArrowSize(), kArrowSizeWideLong);

    // Heads without a kind are not copied, and replace the target's own.
    LineProps sizesOnly;
    sizesOnly.setStartArrowSize(kArrowSizeNarrowShort);
    copy.assign(sizesOnly);
    EXPECT_EQ(copy.arrowHeads, nullptr);
    // The line's state is replaced too: sizesOnly was never turned on, so the copy goes off.
    EXPECT_FALSE(copy.isOn());

    LineProps byConstructor(source);
    EXPECT_EQ(byConstructor.endArrowHead(), int32_t(ArrowHeadKind::Classic));
    // Freeing the target's heads before reading the source's would lose them here, as both are the
    // same object.
    byConstructor = byConstructor;  // a self-copy keeps the record
    EXPECT_EQ(byConstructor.endArrowHead(), int32_t(ArrowHeadKind::Classic));
}

TEST(LineProps, ResetKeepsOnlyTheReaderValues) {
    LineProps line;
    line.width = 60;
    line.compound = 0;
    line.readerValues[0] = 11;
    line.lineState = 2;
    line.setStartArrowHead(1);
    line.reset();
    EXPECT_EQ(line.width, kDefaultLineWidth);
    EXPECT_EQ(line.compound, kSingleCompound);
    EXPECT_EQ(line.arrowHeads, nullptr);
    EXPECT_FALSE(line.isOn());
    EXPECT_EQ(line.readerValues[0], 11);
}

TEST(FillProps, SettersMoveTheKind) {
    FillProps fill;
    EXPECT_EQ(fill.kind, 0);
    EXPECT_EQ(fill.pattern, -1);
    EXPECT_EQ(fill.color, 0xFFFFFFu);
    EXPECT_EQ(fill.opacity, 255);

    // A system colour index is resolved at once, so color holds the plain value without the bit.
    fill.setColor(kSystemColorBit | 4);
    EXPECT_EQ(fill.color, 0x000080u);
    EXPECT_EQ(fill.kind, int32_t(WpFillKind::Solid));
    fill.setPattern(5);
    EXPECT_EQ(fill.kind, int32_t(WpFillKind::Pattern));
    // Removing the pattern falls back to Solid and not to None; it takes kNoFillColor to reach
    // None.
    fill.setPattern(kNoPattern);
    EXPECT_EQ(fill.kind, int32_t(WpFillKind::Solid));
    fill.setColor(kNoFillColor);
    EXPECT_EQ(fill.kind, int32_t(WpFillKind::None));

    // Unlike Solid and Pattern, Gradient stays put through kNoPattern and a new colour.
    fill.kind = int32_t(WpFillKind::Gradient);
    fill.setPattern(kNoPattern);
    fill.setColor(0x00FF00);
    EXPECT_EQ(fill.kind, int32_t(WpFillKind::Gradient));
    fill.setBackColor(kSystemColorBit | 15);
    EXPECT_EQ(fill.backColor, 0xFFFFFFu);
    EXPECT_EQ(fill.kind, int32_t(WpFillKind::Gradient));
}

TEST(FillProps, SystemColourIndicesPastTheTableGiveBlack) {
    // Index 15 still gives white in the test above, so 16 is the first one past the table.
    for (uint32_t index : {16u, 200u, 255u}) {
        FillProps fill;
        fill.setColor(kSystemColorBit | index);
        EXPECT_EQ(fill.color, 0u) << index;
        fill.setBackColor(kSystemColorBit | index);
        EXPECT_EQ(fill.backColor, 0u) << index;
    }
}

// A picture of a one-bit 8 x 8 bitmap: 48 bytes of header and colours, then rows of 4 bytes.
std::vector<uint8_t> PatternBitmap(std::initializer_list<uint8_t> rows, bool reversed) {
    std::vector<uint8_t> bytes(48 + 8 * 4, 0);
    size_t i = 0;
    for (uint8_t row : rows) {
        // In the reversed layout row i sits at byte 55 - i, with eight rows packed into bytes 48
        // to 55. Otherwise it sits at 48 + 4 * i with three zero bytes after it, so the last row
        // is at 76.
        if (reversed)
            bytes[55 - i] = row;
        else
            bytes[48 + 4 * i] = row;
        ++i;
    }
    return bytes;
}

TEST(FillProps, PatternFromBitmap) {
    const struct {
        std::initializer_list<uint8_t> rows;
        int32_t index;
    } cases[] = {
        {{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, 6},
        {{0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}, 3},   // never the repeat at 8
        {{0x7F, 0xFE, 0x7F, 0xFF, 0xEF, 0xF7, 0xEF, 0xFF}, -1},  // a pattern past 47
        {{0xFF, 0xFF, 0xFF, 0xF7, 0xFF, 0xFF, 0xFF, 0x7F}, 0},
        {{1, 2, 3, 4, 5, 6, 7, 8}, -1},
        {{0, 0, 0, 0, 0, 0, 0, 0}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FillProps::patternFromBitmap(PatternBitmap(c.rows, false)), c.index);
        EXPECT_EQ(FillProps::patternFromBitmapReversed(PatternBitmap(c.rows, true)), c.index);
    }
    // Too few bytes for the rows read nothing.
    auto shortBitmap = PatternBitmap({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, false);
    // 76 bytes end just before the last row, at offset 76. The reversed layout needs no more than
    // bytes 0 to 55, so it is cut to 55 bytes to lose its first row.
    shortBitmap.resize(76);
    EXPECT_EQ(FillProps::patternFromBitmap(shortBitmap), -1);
    EXPECT_EQ(FillProps::patternFromBitmapReversed(std::span<const uint8_t>(shortBitmap).first(55)), -1);
    EXPECT_EQ(FillProps::patternFromBitmap({}), -1);
}

TEST(ShadowProps, DefaultsAndFullCopy) {
    ShadowProps shadow;
    EXPECT_EQ(shadow.color, kDefaultShadowColor);
    EXPECT_EQ(shadow.backColor, 0xFFFFFFu);
    EXPECT_EQ(shadow.shadowType, kNoShadowType);
    EXPECT_EQ(shadow.offsetX, 25400);
    EXPECT_EQ(shadow.offsetY, 25400);

    ShadowProps source;
    source.setColor(0x336699);
    source.opacity = 128;
    source.point = {3, 4};
    // Type and offsets differ from the defaults checked above, so a copy that skipped them would
    // keep the default and fail.
    source.shadowType = int32_t(ShadowType::Perspective);
    source.offsetX = -12700;
    source.offsetY = 50800;
    source.offset2X = 5;
    source.matrix[3] = 65536;
    source.perspective[1] = 7;
    source.readerValues[2] = 8;
    ShadowProps copy;
    copy.assign(source);
    EXPECT_EQ(copy.color, 0x336699u);
    EXPECT_EQ(copy.opacity, 128);
    EXPECT_EQ(copy.point, (Point{3, 4}));
    EXPECT_EQ(copy.shadowType, int32_t(ShadowType::Perspective));  // type and offsets are not lost
    EXPECT_EQ(copy.offsetX, -12700);
    EXPECT_EQ(copy.offsetY, 50800);
    EXPECT_EQ(copy.offset2X, 5);
    EXPECT_EQ(copy.matrix[3], 65536);
    EXPECT_EQ(copy.perspective[1], 7);
    EXPECT_EQ(copy.readerValues[2], 8);
}

}  // namespace
}  // namespace kx
