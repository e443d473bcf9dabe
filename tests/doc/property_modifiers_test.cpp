// The sprm walk and what the property modifiers do to the property records.
#include "doc/file/property_modifiers.h"

#include <gtest/gtest.h>

#include <vector>

namespace kx {
namespace {

// Applies the sprms in order, each to the result of the one before. The loop ends when next()
// gives nothing, at the end of the bytes or at an operand that does not fit.
Chp WalkCharacter(const std::vector<uint8_t>& grpprl, Chp chp = {}) {
    for (SprmWalk walk(grpprl); const auto sprm = walk.next();)
        ApplyCharacterSprm(chp, *sprm);
    return chp;
}

std::vector<uint8_t> Then(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A variable operand is stepped over by its own length, so the sprm after it still applies.
TEST(SprmWalk, StepsOverVariableOperandsByTheirRealLength) {
    // Opcodes are stored low byte first: this is 0x0835, sprmCFBold, with operand 1.
    const std::vector<uint8_t> bold = {0x35, 0x08, 0x01};
    std::vector<uint8_t> dispFldRMark = {0x62, 0xCA, 39};
    dispFldRMark.resize(3 + 39, 0x35);
    // A count of 255 is not a length here: the size follows from the two tab counts. One tab
    // deleted takes 1 + 4 bytes and one added 1 + 3, so 9 bytes come after the 255.
    std::vector<uint8_t> chgTabsLong = {0x15, 0xC6, 255, 1, 0x10, 0x00, 0x20, 0x00, 1, 0xD0, 0x02, 0x00};
    // This count takes two bytes and is one more than the bytes after it: 8 stands for 7.
    std::vector<uint8_t> defTable = {0x08, 0xD6, 0x08, 0x00, 1, 0, 0, 0xD0, 0x02, 0x35, 0x08};
    const struct {
        const char* name;
        std::vector<uint8_t> before;
    } cases[] = {
        {"sprmCPropRMark90", {0x57, 0xCA, 7, 1, 0x35, 0x08, 0x01, 0, 0, 0}},
        {"sprmCDispFldRMark", dispFldRMark},
        {"sprmPicScale", {0x01, 0xCE, 12, 100, 0, 100, 0, 0x35, 0x08, 1, 0, 0, 0, 0, 0}},
        {"sprmSOlstAnm80", {0x27, 0xD2, 4, 0x35, 0x08, 1, 0}},
        {"sprmPNumRM", {0x45, 0xC6, 2, 0x35, 0x08}},
        {"sprmTDefTable", defTable},
        {"sprmPChgTabs, long form", chgTabsLong},
    };
    for (const auto& c : cases) {
        const Chp chp = WalkCharacter(Then(c.before, bold));
        EXPECT_TRUE(chp.fBold) << c.name;
    }
}

TEST(SprmWalk, EndsWhereAnOperandDoesNotFit) {
    const std::vector<uint8_t> cut = {0x43, 0x4A, 0x20};  // sprmCHps missing its second byte
    SprmWalk walk(cut);
    EXPECT_FALSE(walk.next());
    // The count asks for 200 bytes where two are left, so the sprm is not handed out at all.
    const std::vector<uint8_t> longCount = {0x57, 0xCA, 200, 1, 2};
    EXPECT_FALSE(SprmWalk(longCount).next());
}

TEST(CharacterSprms, TogglesAndSizes) {
    Chp bold;
    bold.fBold = true;
    // 0x80 and 0x81 work on the starting value, here bold, and keep or invert it. The second size
    // sprm adds to the first: 24 + 4 = 28, while 0xFF9C is -100, and 24 - 100 = -76 is held to 8.
    // The other rows expect the default size, 20.
    const struct {
        const char* name;
        std::vector<uint8_t> grpprl;
        Chp start;
        bool fBold;
        int16_t hps;
    } cases[] = {
        {"0x81 inverts", {0x35, 0x08, 0x81}, bold, false, 20},
        {"0x80 keeps", {0x35, 0x08, 0x80}, bold, true, 20},
        {"0 clears", {0x35, 0x08, 0x00}, bold, false, 20},
        {"hps grows", {0x43, 0x4A, 24, 0, 0x4A, 0x4A, 4, 0}, {}, false, 28},
        {"hps held to 8", {0x43, 0x4A, 24, 0, 0x4A, 0x4A, 0x9C, 0xFF}, {}, false, 8},
    };
    for (const auto& c : cases) {
        const Chp chp = WalkCharacter(c.grpprl, c.start);
        EXPECT_EQ(chp.fBold, c.fBold) << c.name;
        EXPECT_EQ(chp.hps, c.hps) << c.name;
    }
}

TEST(ParagraphSprms, IndentsTabsAndLists) {
    Pap pap;
    pap.ilfo = 3;
    pap.dxaLeft = 720;
    pap.tabPositions = {1440};
    pap.tabDescriptors = {0};
    const std::vector<uint8_t> grpprl = {
        0x0F, 0x84, 0x10, 0x00,                                   // sprmPDxaLeft80: ignored
        0x0D, 0xC6, 8,    0,    2, 0xD0, 0x02, 0xA0, 0x05, 0, 0,  // sprmPChgTabsPapx: add 720 and 1440
        0x0B, 0x46, 0x00, 0x00,                                   // sprmPIlfo 0 drops the list indents
        0x0A, 0x26, 12,                                           // sprmPIlvl 12 reads as 0
    };
    for (SprmWalk walk(grpprl); const auto sprm = walk.next();)
        ApplyParagraphSprm(pap, *sprm);
    EXPECT_EQ(pap.dxaLeft, 0);
    EXPECT_EQ(pap.ilfo, 0);
    EXPECT_EQ(pap.ilvl, 0);
    // 1440 was in the list already, so adding it again must leave two tabs and not three, with one
    // descriptor for each position.
    EXPECT_EQ(pap.tabPositions, (Vector<int16_t>{720, 1440}));
    EXPECT_EQ(pap.tabDescriptors.size(), 2u);
}

TEST(SectionSprms, ColumnIndicesAreBounded) {
    Sep sep;
    // Each operand is a column index and a two-byte width. Index 88 takes 0x0010 = 16; the entry
    // for 89, with width 32, must leave that value alone.
    ApplySectionGrpprl(sep, std::vector<uint8_t>{0x03, 0xF2, 88, 0x10, 0x00, 0x03, 0xF2, 89, 0x20, 0x00});
    EXPECT_EQ(sep.columnWidth[88], 16);
}

TEST(TableSprms, CellPaddingTakesTheFormatsSides) {
    Tap tap;
    const Pap owner;
    // sprmTCellPadding for cells 0 and 1: left and right (0x0A) 108 twips; then the default's top
    // and bottom (0x05) 30.
    const std::vector<uint8_t> grpprl = {0x32, 0xD6, 6, 0, 2, 0x0A, 3, 108, 0,
                                         0x34, 0xD6, 6, 0, 1, 0x05, 3, 30,  0};
    for (SprmWalk walk(grpprl); const auto sprm = walk.next();)
        ApplyTableSprm(tap, *sprm, owner);
    ASSERT_TRUE(tap.cells[1]);
    EXPECT_EQ(tap.cells[1]->left.space, 108);
    EXPECT_EQ(tap.cells[1]->right.space, 108);
    EXPECT_EQ(tap.cells[1]->top.space, -1);
    EXPECT_EQ(tap.borders[static_cast<size_t>(TableBorder::Top)].space, 30);
    EXPECT_EQ(tap.borders[static_cast<size_t>(TableBorder::Left)].space, 0);
}

// sprmTSetBrc names the diagonals beside the four sides; a nil border clears one again.
TEST(TableSprms, SetBrcGivesTheDiagonals) {
    Tap tap;
    const Pap owner;
    // 0x1F names the four sides (0x0F) and the down diagonal (0x10); 0x20 is the up diagonal and
    // 0x30 both. The border after it begins with four bytes of color, then a width in eighths of a
    // point and a type.
    const std::vector<uint8_t> grpprl = {
        0x2F, 0xD6, 11, 0, 2, 0x1F, 0x00, 0x00, 0xFF, 0x00, 12,   1,    0,    0,  // down, 1.5 pt, cells 0-1
        0x2F, 0xD6, 11, 1, 2, 0x20, 0x00, 0xFF, 0x00, 0x00, 4,    3,    0,    0,  // up, cell 1
        0x2F, 0xD6, 11, 0, 1, 0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};  // cell 0: none
    for (SprmWalk walk(grpprl); const auto sprm = walk.next();)
        ApplyTableSprm(tap, *sprm, owner);
    ASSERT_TRUE(tap.cells[0] && tap.cells[1]);
    EXPECT_EQ(tap.cells[0]->downDiagonal.type, 0);
    EXPECT_EQ(tap.cells[0]->upDiagonal.type, 0);
    EXPECT_EQ(tap.cells[1]->downDiagonal.type, 1);
    EXPECT_EQ(tap.cells[1]->downDiagonal.width, 12);
    // The file stores red, green, blue in that order, so a blue of 0xFF lands in the third byte
    // from the bottom.
    EXPECT_EQ(tap.cells[1]->downDiagonal.color, 0x00FF0000u);
    EXPECT_EQ(tap.cells[1]->upDiagonal.type, 3);
    // The sides stay as sprmTSetBrc80 and the cell records set them.
    EXPECT_EQ(tap.cells[1]->top.type, 0);
}

TEST(TableSprms, HostileCellCountsStayInTheRow) {
    Tap tap;
    const Pap owner;
    std::vector<uint8_t> defTable = {0x08, 0xD6};
    // This makes 1 + 400 + 4000 = 4401 operand bytes, and the stored count is one more, 4402,
    // written as 0x32, 0x11. The bytes are really there, so the walk hands the sprm out and the
    // cell count has to be held when it is applied.
    const size_t length = 1 + 2 * 200 + 20 * 200;
    defTable.push_back(static_cast<uint8_t>(length + 1));
    defTable.push_back(static_cast<uint8_t>((length + 1) >> 8));
    defTable.push_back(200);
    defTable.resize(defTable.size() + length - 1, 0x11);
    // Cell 250 lies beyond even the 200 claimed above.
    const std::vector<uint8_t> vertMerge = {0x2B, 0xD6, 2, 250, 1};
    defTable.insert(defTable.end(), vertMerge.begin(), vertMerge.end());
    for (SprmWalk walk(defTable); const auto sprm = walk.next();)
        ApplyTableSprm(tap, *sprm, owner);
    EXPECT_EQ(tap.itcMac, kMaxTableCells);
}

TEST(TableSprms, MergeSplitAndDeleteCells) {
    Tap tap;
    const Pap owner;
    // Four cells 1000 wide; merge cells 1 and 2, split them again, then delete cell 1.
    const std::vector<uint8_t> defTable = {0x08, 0xD6, 12,   0,    4,    0,    0,   0xE8,
                                           0x03, 0xD0, 0x07, 0xB8, 0x0B, 0xA0, 0x0F};
    const std::vector<uint8_t> merge = {0x24, 0x56, 1, 3};
    const auto apply = [&](const std::vector<uint8_t>& grpprl) {
        for (SprmWalk walk(grpprl); const auto sprm = walk.next();)
            ApplyTableSprm(tap, *sprm, owner);
    };
    apply(defTable);
    apply(merge);
    ASSERT_TRUE(tap.cells[1] && tap.cells[2]);
    EXPECT_TRUE(tap.cells[1]->fFirstMerged);
    EXPECT_TRUE(tap.cells[2]->fMerged);
    apply({0x25, 0x56, 1, 3});
    EXPECT_FALSE(tap.cells[1]->fFirstMerged || tap.cells[2]->fMerged);
    apply({0x22, 0x56, 1, 2});
    EXPECT_EQ(tap.itcMac, 3);
    // The deleted cell takes its width with it: the edges at 3000 and 4000 move left by 1000, so
    // three cells of 1000 remain.
    EXPECT_EQ(tap.rgdxaCenter[1], 1000);
    EXPECT_EQ(tap.rgdxaCenter[2], 2000);
    EXPECT_EQ(tap.rgdxaCenter[3], 3000);
}

// sprmTVertMerge 3 starts a vertical merge by itself; 1 continues one.
TEST(TableSprms, VertMergeStartsAndContinues) {
    Tap tap;
    const Pap owner;
    // Each operand is a cell index and a value: 3 sets both flags on cell 0, 1 sets only
    // fVertMerge on cell 1.
    const std::vector<uint8_t> grpprl = {0x2B, 0xD6, 2, 0, 3, 0x2B, 0xD6, 2, 1, 1};
    for (SprmWalk walk(grpprl); const auto sprm = walk.next();)
        ApplyTableSprm(tap, *sprm, owner);
    ASSERT_TRUE(tap.cells[0] && tap.cells[1]);
    EXPECT_TRUE(tap.cells[0]->fVertMerge && tap.cells[0]->fVertRestart);
    EXPECT_TRUE(tap.cells[1]->fVertMerge);
    EXPECT_FALSE(tap.cells[1]->fVertRestart);
}

}  // namespace
}  // namespace kx
