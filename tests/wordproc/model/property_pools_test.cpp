/*
 * Covers the shared pools that turn equal format records into one small index, and the rules held
 * by the records themselves. Both pools keep the default record at entry 0, which is what makes an
 * index of 0 usable without any setup. The attribute and paragraph tests then check merging by
 * mask, the search for the next tab stop and the extra space a spacing rule adds to a line.
 * Several cases feed extreme values, where results must stay at a limit and not wrap.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "tree_fixture.h"
#include "wordproc/model/intern_index.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/text_attr.h"

namespace kx {
namespace {

using test::TreeTest;

TEST(InternIndex, FindsTheFirstPositionAddedUnderAHashAcrossGrowth) {
    InternIndex index;
    for (uint32_t i = 0; i < 5000; ++i)
        index.add(i % 7, i);
    // Hash 3 holds the positions 3, 10, 17 and so on. The search walks them in the order they were
    // added, so 10 is the first even one.
    EXPECT_EQ(index.find(3, [](uint32_t p) { return p % 2 == 0; }), 10u);
    EXPECT_EQ(index.find(3, [](uint32_t) { return true; }), 3u);
    // No position was added under 99, so the predicate has nothing to accept and kNone comes back.
    EXPECT_EQ(index.find(99, [](uint32_t) { return true; }), InternIndex::kNone);
}

TEST(TextAttrTable, InternsEqualRecordsOnceAndReadsOutOfRangeAsTheDefault) {
    TextAttrTable table;
    EXPECT_EQ(table.count(), 1);
    EXPECT_EQ(table.intern(TextAttr()), 0);
    TextAttr bold;
    bold.style = TextStyle::kBold;
    const uint16_t a = table.intern(bold);
    TextAttr flagged = bold;
    flagged.flags = TextFlag::kAllCaps;
    const uint16_t b = table.intern(flagged);
    EXPECT_EQ(table.intern(TextAttr()), 0);  // after another hit
    EXPECT_EQ(table.intern(bold), a);
    EXPECT_NE(a, b);
    EXPECT_EQ(table.count(), 3);
    EXPECT_EQ(table.at(-1), TextAttr());
    EXPECT_EQ(table.at(table.count()), TextAttr());
    table.reset();
    EXPECT_EQ(table.count(), 1);
    // The reset forgets bold along with its index, so it is given the first free entry again.
    // Indices from before a reset must not be kept.
    EXPECT_EQ(table.intern(bold), 1);
}

// Indices are 16 bits: a full pool answers its default record instead of wrapping onto entry 0.. again.
TEST(TextAttrTable, SeventyThousandDistinctFormatsNeverShareAnIndex) {
    TextAttrTable table;
    std::vector<uint16_t> given;
    for (uint32_t i = 1; i <= 70000; ++i) {
        TextAttr attr;
        attr.color = i;
        given.push_back(table.intern(attr));
    }
    // Entry 0 is the default record and colours 1 to 65535 fill the rest, which uses up the 16-bit
    // range. The remaining 4465 colours get index 0.
    EXPECT_EQ(table.count(), 65536);
    for (uint32_t i = 0; i < 65535; ++i) {
        ASSERT_EQ(given[i], i + 1) << i;
        ASSERT_EQ(table.at(given[i]).color, i + 1) << i;
    }
    for (size_t i = 65535; i < given.size(); ++i)
        ASSERT_EQ(given[i], 0) << i;
    TextAttr early;
    early.color = 77;
    EXPECT_EQ(table.intern(early), 77);  // a full pool still finds what it holds
}

TEST(TextAttr, MaskedMergeFollowsItsMaskBits) {
    TextAttr small;
    small.size = 210;
    // Sizes are in twentieths of a point. Modes 1 and 2 step the target's own size up or down to
    // whole points and ignore the source's 210; mode 0 copies it.
    const struct {
        uint32_t mask;
        int mode;
        uint16_t startSize, size;
    } sizes[] = {
        {TextAttrMask::kSize, 1, 210, 220},  // 10.5 points grow to 11
        {TextAttrMask::kSize, 2, 20, 20},    // one point shrinks no further
        {TextAttrMask::kSize, 2, 250, 220},
        {TextAttrMask::kSize, 0, 250, 210},  // mode 0 takes the source's size
    };
    for (const auto& [mask, mode, startSize, size] : sizes) {
        TextAttr target;
        target.size = startSize;
        target.applyMasked(small, mask, mode);
        EXPECT_EQ(target.size, size) << startSize << " mode " << mode;
    }

    TextAttr styled;
    styled.style = TextStyle::kBold | TextStyle::kItalic | 2;
    TextAttr superscript;
    superscript.style = 1;
    styled.applyMasked(superscript, TextAttrMask::kPositionOnly | TextAttrMask::kBold, 0);
    // The remaining 2 is the target's own position; the source's 1 is not taken over either.
    EXPECT_EQ(styled.style, 2);  // only the vertical position survives, bold is not copied

    TextAttr engraved;
    engraved.style = TextStyle::kEngrave;
    TextAttr embossed;
    embossed.style = TextStyle::kEmboss;
    engraved.applyMasked(embossed, TextAttrMask::kEmboss, 0);
    // The two effects exclude each other, so taking one over clears the other.
    EXPECT_EQ(engraved.style, TextStyle::kEmboss);

    TextAttr coloured;
    coloured.color = 0xFF;
    coloured.kind = CellKind::Anchor;
    TextAttr plain;
    plain.applyMasked(coloured, TextAttrMask::kColor | TextAttrMask::kScale, 0);
    EXPECT_EQ(plain.color, 0xFFu);
    EXPECT_EQ(plain.kind, CellKind::Text);  // the kind is never merged
}

TEST_F(TreeTest, ParaPropsDefaultsInternToEntryZeroAndTabStopsAreFound) {
    ParaPropsPool& pool = document->paraPropsPool;
    // Entry 0 must equal the document's defaults, or nodes that were never given properties would
    // read differently from ones that were.
    EXPECT_EQ(pool.intern(ParaProps::forDocument()), 0);
    EXPECT_EQ(pool.count(), 1);

    ParaProps props;
    props.tabPos[0] = 720;
    props.tabPos[1] = 2880;
    props.tabKind[1] = TabKind::Centre;
    const struct {
        int32_t position, limit, hanging, stop;
        TabKind kind;
    } cases[] = {
        {100, 5000, 0, 720, TabKind::Left},
        {720, 5000, 0, 2880, TabKind::Centre},
        {3000, 5000, 0, 3200, TabKind::Left},
        {3000, 5000, 3100, 3100, TabKind::Left},
        {5000, 5000, 0, 5010, TabKind::Left},
        // Near the top of the range the stops stay the largest position instead of wrapping.
        {INT32_MAX - 5, INT32_MAX, 0, INT32_MAX, TabKind::Left},
        {INT32_MAX, INT32_MAX, 0, INT32_MAX, TabKind::Left},
    };
    for (const auto& c : cases) {
        TabKind kind{};
        EXPECT_EQ(props.nextTabStop(c.position, c.limit, kind, c.hanging), c.stop) << c.position;
        EXPECT_EQ(kind, c.kind) << c.position;
    }
    ParaProps right;
    right.tabPos[0] = 6000;
    right.tabKind[0] = TabKind::Right;
    TabKind kind{};
    // A right tab may stand past the limit, since its text ends there; a left tab at the same
    // place is pulled back to the limit.
    EXPECT_EQ(right.nextTabStop(4000, 5000, kind, 0), 6000);
    right.tabKind[0] = TabKind::Left;
    EXPECT_EQ(right.nextTabStop(4000, 5000, kind, 0), 5000);
    ParaProps noDefault;
    noDefault.defaultTab = 0;
    // With no default interval and no set stop ahead, the position comes back unchanged, so a
    // caller must not expect progress.
    EXPECT_EQ(noDefault.nextTabStop(1234, 5000, kind, 0), 1234);
}

TEST_F(TreeTest, SpacingRulesAddTheirExtraLineSpace) {
    auto node = Paragraph(u"x");
    // The line is 200 + 40 = 240 twips tall, and each expected value is what the rule adds to
    // that: 150 percent gives 120, exactly 300 gives 60. At-least uses the larger of the spacing
    // and the floor, so 400 - 240 = 160.
    node->lineAbove = 200;
    node->lineBelow = 40;
    const struct {
        SpacingRule rule;
        double spacing;
        int32_t extra;
    } cases[] = {
        {SpacingRule::Proportional, 150.0, 120},
        {SpacingRule::AtLeast, 200.0, 74},  // the floor 240 x 1.31 = 314
        {SpacingRule::AtLeast, 400.0, 160},
        {SpacingRule::Exact, 300.0, 60},
        {SpacingRule::Additive, 55.0, 55},
        // Spacings far beyond any page, as a file may give them, saturate instead of wrapping.
        {SpacingRule::Proportional, 1e12, INT32_MAX},
        {SpacingRule::Additive, -1e12, INT32_MIN},
        {SpacingRule::Exact, 1e12, INT32_MAX},
    };
    for (const auto& [rule, spacing, extra] : cases) {
        ParaProps props;
        props.spacingRule = rule;
        props.lineSpacing = spacing;
        EXPECT_EQ(props.extraLineSpace(node.get(), false, false), extra) << int(rule);
    }
    EXPECT_EQ(ParaProps().extraLineSpace(nullptr, false, false), 0);
}

TEST_F(TreeTest, WordDocumentsGetTheirOwnDefaultLineSpacing) {
    document->documentType = WpDocumentType::Docx;
    // forDocument() takes no argument and yet follows the fixture's document, so its result can
    // change when the document type does.
    EXPECT_EQ(ParaProps::forDocument().lineSpacing, 130.0);
    document->documentType = WpDocumentType::Doc;
    EXPECT_EQ(ParaProps::forDocument().lineSpacing, 150.0);
}

}  // namespace
}  // namespace kx
