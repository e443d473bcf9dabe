// Paragraph property modifiers (group 1) and the paragraph Prm0.
#include <algorithm>

#include "base/byte_reader.h"
#include "doc/file/property_modifiers.h"

namespace kx {

namespace {

// The values are the ispmd field, the low nine bits of a sprm code: 0x260A gives 0x0A, so Ilvl,
// and 0x460B gives 0x0B, so Ilfo. A number without an enumerator may still be cast to this type,
// as its underlying type is fixed, and falls to the default branches below.
enum class ParaSprm : uint16_t {
    Istd = 0,
    IstdPermute = 1,
    IncLvl = 2,
    Jc80 = 3,
    Byte2404 = 4,
    FKeep = 5,
    FKeepFollow = 6,
    FPageBreakBefore = 7,
    Brcl = 8,
    Brcp = 9,
    Ilvl = 10,
    Ilfo = 11,
    FNoLineNumb = 12,
    ChgTabsPapx = 13,
    Nest80 = 16,
    DxaLeft180 = 17,
    DyaLine = 18,
    DyaBefore = 19,
    DyaAfter = 20,
    ChgTabs = 21,
    FInTable = 22,
    FTtp = 23,
    DxaAbs = 24,
    DyaAbs = 25,
    DxaWidth = 26,
    Pc = 27,
    BrcTop10 = 28,
    BrcBetween10 = 32,
    BrcBar10 = 33,
    DxaFromText10 = 34,
    Wr = 35,
    BrcTop80 = 36,
    BrcLeft80 = 37,
    BrcBottom80 = 38,
    BrcRight80 = 39,
    BrcBetween80 = 40,
    BrcBar80 = 41,
    FNoAutoHyph = 42,
    WHeightAbs = 43,
    Dcs = 44,
    Shd80 = 45,
    DyaFromText = 46,
    DxaFromText = 47,
    FLocked = 48,
    FWidowControl = 49,
    FKinsoku = 51,
    FWordWrap = 52,
    FOverflowPunct = 53,
    FTopLinePunct = 54,
    FAutoSpaceDE = 55,
    FAutoSpaceDN = 56,
    WAlignFont = 57,
    FrameTextFlow = 58,
    Anld80 = 62,
    Word63 = 63,
    OutLvl = 64,
    FBiDi = 65,
    FNumRMIns = 67,
    NumRM = 69,
    FUsePgsuSettings = 71,
    FAdjustRight = 72,
    Itap = 73,
    FInnerTableCell = 75,
    FInnerTtp = 76,
    Shd = 77,
    BrcTop = 78,
    BrcLeft = 79,
    BrcBottom = 80,
    BrcRight = 81,
    DxcRight = 85,
    DxcLeft = 86,
    DxcLeft1 = 87,
    FDyaBeforeAuto = 91,
    FDyaAfterAuto = 92,
    DxaRight = 93,
    DxaLeft = 94,
    DxaLeft1 = 96,
    Jc = 97,
    FContextualSpacing = 109,
};

// sprmPIlvl stores level 12 for a paragraph numbered by an outline of the older kind.
constexpr uint8_t kOldOutlineLevel = 12;
constexpr uint16_t kMinHeightBit = 0x8000;
// A position code holds the vertical anchor in bits 4-5 and the horizontal one in bits 6-7.
constexpr int kPcVertShift = 4;
constexpr int kPcHorzShift = 6;
constexpr uint8_t kPcMask = 3;

// The tab changes of sprmPChgTabsPapx and sprmPChgTabs; the latter carries a tolerance per deletion.
struct TabChanges {
    Vector<int16_t> deleted;
    Vector<int16_t> added;
    Vector<uint8_t> addedDescriptors;
};

// Reads a count byte and that many positions to delete, then the tolerances if the operand has
// them, then a second count, the positions to add and one descriptor byte for each. The tolerances
// go straight into pap, the rest into the result. A truncated operand keeps the deletions read
// before the failure but yields no additions.
TabChanges ReadTabChanges(std::span<const uint8_t> operand, bool withTolerances, Pap& pap) {
    ByteReader in(operand);
    TabChanges changes;
    const size_t deletions = in.u8();
    for (size_t i = 0; i < deletions && !in.failed(); ++i) {
        const int16_t position = in.i16();
        // Entries past the limit are still read, so that the cursor reaches the next part: with 70
        // deletions all 140 bytes are consumed and the first 64 positions are kept.
        if (!in.failed() && i < kMaxTabChanges) changes.deleted.push_back(position);
    }
    if (withTolerances)
        for (size_t i = 0; i < deletions && !in.failed(); ++i) {
            const int16_t tolerance = in.i16();
            // The index test also guards the array, which has kMaxTabChanges slots.
            if (!in.failed() && i < kMaxTabChanges) pap.tabTolerances[i] = tolerance;
        }
    const size_t additions = in.u8();
    const auto positions = in.bytes(2 * additions);
    const auto descriptors = in.bytes(additions);
    if (!in.failed())
        for (size_t i = 0; i < additions && i < kMaxTabChanges; ++i) {
            // Little-endian: the bytes D0 02 give 0x02D0, which is 720.
            changes.added.push_back(static_cast<int16_t>(positions[2 * i] | positions[2 * i + 1] << 8));
            changes.addedDescriptors.push_back(descriptors[i]);
        }
    return changes;
}

// Deletes before it adds, so a position named in both lists ends up present, with the new
// descriptor. tabPositions must be ascending on entry and stays so, and tabDescriptors changes at
// the same index to stay in step. With tabs at 720 and 1440, deleting 720 and adding 1000 leaves
// 1000 and 1440.
void ApplyTabChanges(Pap& pap, std::span<const uint8_t> operand, bool withTolerances) {
    TabChanges changes = ReadTabChanges(operand, withTolerances, pap);
    for (int16_t position : changes.deleted) {
        const auto found = std::ranges::find(pap.tabPositions, position);
        if (found == pap.tabPositions.end()) continue;
        // Taken before the erase, which invalidates the iterator, because the descriptor at the
        // same index must go too.
        const auto index = found - pap.tabPositions.begin();
        pap.tabPositions.erase(found);
        pap.tabDescriptors.erase(pap.tabDescriptors.begin() + index);
    }
    for (size_t i = 0; i < changes.added.size(); ++i) {
        const int16_t position = changes.added[i];
        // lower_bound gives the first tab not left of the new one, which is where it goes to keep
        // the order. A position already there gets no second entry.
        const auto at = std::ranges::lower_bound(pap.tabPositions, position);
        if (at != pap.tabPositions.end() && *at == position) continue;
        const auto index = at - pap.tabPositions.begin();
        pap.tabPositions.insert(at, position);
        pap.tabDescriptors.insert(pap.tabDescriptors.begin() + index, changes.addedDescriptors[i]);
    }
}

// The reader walks the operand front to back, so the order of these statements is the layout:
// moving one would give the later fields the wrong bytes.
Anld ReadAnld(std::span<const uint8_t> operand) {
    ByteReader in(operand);
    Anld anld;
    anld.nfc = in.u8();
    anld.cxchTextBefore = in.u8();
    anld.cxchTextAfter = in.u8();
    anld.flags1 = in.u8();
    anld.flags2 = in.u8();
    anld.flags3 = in.u8();
    for (uint16_t& value : anld.values)
        value = in.u16();
    for (uint16_t& unit : anld.rgxch)
        unit = in.u16();
    return anld;
}

// The skipped byte puts ibstNumRM at offset 2, and the two skipped at offset 26 put pnbr at 28.
// Fields and gaps add up to 128 bytes.
NumRm ReadNumRm(std::span<const uint8_t> operand) {
    ByteReader in(operand);
    NumRm numrm;
    numrm.fNumRM = in.u8();
    in.skip(1);
    numrm.ibstNumRM = in.u16();
    numrm.dttmNumRM = in.u32();
    for (uint8_t& value : numrm.rgbxchNums)
        value = in.u8();
    for (uint8_t& value : numrm.rgnfc)
        value = in.u8();
    in.skip(2);
    for (uint32_t& value : numrm.pnbr)
        value = in.u32();
    for (uint16_t& unit : numrm.xst)
        unit = in.u16();
    return numrm;
}

// Maps an on/off sprm to its field, so that ApplyParagraphSprm can store them all in one place;
// null sends the sprm on to the next lookup. FInTable is absent although it is a flag, because
// ApplyOtherValue also has to update fInTableFirst for it.
bool* StoredFlag(Pap& pap, ParaSprm id) {
    switch (id) {
        case ParaSprm::FKeep:
            return &pap.fKeep;
        case ParaSprm::FKeepFollow:
            return &pap.fKeepFollow;
        case ParaSprm::FPageBreakBefore:
            return &pap.fPageBreakBefore;
        case ParaSprm::FNoLineNumb:
            return &pap.fNoLnn;
        case ParaSprm::FTtp:
            return &pap.fTtp;
        case ParaSprm::FNoAutoHyph:
            return &pap.fNoAutoHyph;
        case ParaSprm::FLocked:
            return &pap.fLocked;
        case ParaSprm::FWidowControl:
            return &pap.fWidowControl;
        case ParaSprm::FKinsoku:
            return &pap.fKinsoku;
        case ParaSprm::FWordWrap:
            return &pap.fWordWrap;
        case ParaSprm::FOverflowPunct:
            return &pap.fOverflowPunct;
        case ParaSprm::FTopLinePunct:
            return &pap.fTopLinePunct;
        case ParaSprm::FAutoSpaceDE:
            return &pap.fAutoSpaceDE;
        case ParaSprm::FAutoSpaceDN:
            return &pap.fAutoSpaceDN;
        case ParaSprm::FBiDi:
            return &pap.fBiDi;
        case ParaSprm::FNumRMIns:
            return &pap.fNumRMIns;
        case ParaSprm::FUsePgsuSettings:
            return &pap.fUsePgsuSettings;
        case ParaSprm::FAdjustRight:
            return &pap.fAdjustRight;
        case ParaSprm::FInnerTableCell:
            return &pap.fInnerTableCell;
        case ParaSprm::FInnerTtp:
            return &pap.fInnerTtp;
        case ParaSprm::FDyaBeforeAuto:
            return &pap.fDyaBeforeAuto;
        case ParaSprm::FDyaAfterAuto:
            return &pap.fDyaAfterAuto;
        case ParaSprm::FContextualSpacing:
            return &pap.fContextualSpacing;
        default:
            return nullptr;
    }
}

Border* Border80Target(Pap& pap, ParaSprm id) {
    switch (id) {
        case ParaSprm::BrcTop80:
            return &pap.brcTop;
        case ParaSprm::BrcLeft80:
            return &pap.brcLeft;
        case ParaSprm::BrcBottom80:
            return &pap.brcBottom;
        case ParaSprm::BrcRight80:
            return &pap.brcRight;
        case ParaSprm::BrcBetween80:
            return &pap.brcBetween;
        case ParaSprm::BrcBar80:
        case ParaSprm::BrcBar10:
            return &pap.brcBar;
        default:
            break;
    }
    // The older five border sprms, top to between in order.
    const auto index = static_cast<uint16_t>(id);
    // Compares numbers because 29 to 31 have no enumerators. The order of sides must follow the
    // sprm numbers: 30 - 28 = 2 selects brcBottom. BrcBar10, 33, lies just past the range and is
    // caught by the switch above.
    if (index >= static_cast<uint16_t>(ParaSprm::BrcTop10) &&
        index <= static_cast<uint16_t>(ParaSprm::BrcBetween10)) {
        Border* sides[] = {&pap.brcTop, &pap.brcLeft, &pap.brcBottom, &pap.brcRight, &pap.brcBetween};
        return sides[index - static_cast<uint16_t>(ParaSprm::BrcTop10)];
    }
    return nullptr;
}

// Kept apart from Border80Target because the lookup that finds the side also decides which decoder
// reads the operand.
Border* BorderTarget(Pap& pap, ParaSprm id) {
    switch (id) {
        case ParaSprm::BrcTop:
            return &pap.brcTop;
        case ParaSprm::BrcLeft:
            return &pap.brcLeft;
        case ParaSprm::BrcBottom:
            return &pap.brcBottom;
        case ParaSprm::BrcRight:
            return &pap.brcRight;
        default:
            return nullptr;
    }
}

// Has to test the old ilfo before overwriting it. Only the step from a positive ilfo to 0 clears
// the left indents; going from list 3 to list 5 keeps them. An indent sprm applied afterwards sets
// its value anew.
void ApplyIlfo(Pap& pap, int16_t ilfo) {
    // Leaving a list drops the indents that the list gave.
    if (ilfo == 0 && pap.ilfo > 0) pap.dxaLeft = pap.dxaLeft1 = pap.dxcLeft = pap.dxcLeft1 = 0;
    pap.ilfo = ilfo;
}

// The indents, the line spacing and the space above and below.
bool ApplyIndentOrSpacing(Pap& pap, ParaSprm id, const Sprm& sprm) {
    switch (id) {
        case ParaSprm::Nest80:
            // Relative to the current indent, so the result depends on what was applied before it.
            // The sum is held at 0 or above: 360 with an operand of -720 gives 0, not -360.
            pap.dxaLeft = static_cast<int16_t>(std::max(0, pap.dxaLeft + sprm.i16()));
            return true;
        case ParaSprm::DxaLeft180:
        case ParaSprm::DxaLeft1:
            pap.dxaLeft1 = sprm.i16();
            return true;
        case ParaSprm::DxaLeft:
            pap.dxaLeft = sprm.i16();
            return true;
        case ParaSprm::DxaRight:
            pap.dxaRight = sprm.i16();
            return true;
        case ParaSprm::DxcLeft:
            pap.dxcLeft = sprm.i16();
            return true;
        case ParaSprm::DxcLeft1:
            pap.dxcLeft1 = sprm.i16();
            return true;
        case ParaSprm::DxcRight:
            pap.dxcRight = sprm.i16();
            return true;
        case ParaSprm::DyaLine:
            // The operand holds two words, the spacing and then the multiple flag, which decides
            // how the first is to be read.
            pap.dyaLine = sprm.i16(0);
            pap.fMultLinespace = sprm.i16(2);
            return true;
        case ParaSprm::DyaBefore:
            pap.dyaBefore = sprm.i16();
            return true;
        case ParaSprm::DyaAfter:
            pap.dyaAfter = sprm.i16();
            return true;
        default:
            return false;
    }
}

// A framed paragraph's position, size and wrapping; each records that the file gave it.
bool ApplyFrameValue(Pap& pap, ParaSprm id, const Sprm& sprm) {
    switch (id) {
        case ParaSprm::DxaAbs:
            pap.dxaAbs = sprm.i16();
            pap.dxaAbsGiven = true;
            return true;
        case ParaSprm::DyaAbs:
            pap.dyaAbs = sprm.i16();
            pap.dyaAbsGiven = true;
            return true;
        case ParaSprm::DxaWidth:
            pap.dxaWidth = sprm.i16();
            pap.dxaWidthGiven = true;
            return true;
        case ParaSprm::WHeightAbs:
            // 0x8168 gives an fMinHeight of 0x8000 and a dyaHeight of 0x0168, or 360. fMinHeight
            // keeps the bit in its place, so test it against 0 and not against 1.
            pap.fMinHeight = sprm.u16() & kMinHeightBit;
            pap.dyaHeight = sprm.u16() & ~kMinHeightBit;
            return true;
        case ParaSprm::Pc:
            pap.pcGiven = true;
            // A code of 0x90 is 10 01 0000 in binary, so pcVert becomes 1 and pcHorz 2.
            pap.pcVert = (sprm.u8() >> kPcVertShift) & kPcMask;
            pap.pcHorz = (sprm.u8() >> kPcHorzShift) & kPcMask;
            return true;
        case ParaSprm::DxaFromText10:
        case ParaSprm::DxaFromText:
            pap.dxaFromText = sprm.i16();
            pap.dxaFromTextGiven = true;
            return true;
        case ParaSprm::DyaFromText:
            pap.dyaFromText = sprm.i16();
            pap.dyaFromTextGiven = true;
            return true;
        case ParaSprm::Wr:
            pap.wr = sprm.u8();
            pap.wrGiven = true;
            return true;
        case ParaSprm::FrameTextFlow:
            pap.fontFlow = sprm.u16();
            return true;
        default:
            return false;
    }
}

// The list, its level, the older numbering and the outline level.
bool ApplyListValue(Pap& pap, ParaSprm id, const Sprm& sprm) {
    switch (id) {
        case ParaSprm::Ilvl:
            // 12 marks the older numbering and is not a list level, so it is stored as 0; an
            // operand of 2 stays 2.
            pap.ilvl = sprm.u8() == kOldOutlineLevel ? 0 : sprm.u8();
            return true;
        case ParaSprm::Ilfo:
            ApplyIlfo(pap, sprm.i16());
            return true;
        case ParaSprm::Anld80:
            pap.anld = ReadAnld(sprm.operand);
            return true;
        case ParaSprm::NumRM:
            if (sprm.isVariable()) pap.numrm = ReadNumRm(sprm.operand);
            return true;
        case ParaSprm::OutLvl:
            pap.lvl = sprm.u8();
            return true;
        default:
            return false;
    }
}

// The style, alignment, tabs, shading, table nesting and the words that are only kept.
void ApplyOtherValue(Pap& pap, ParaSprm id, const Sprm& sprm) {
    switch (id) {
        case ParaSprm::Istd:
        case ParaSprm::IstdPermute:
            pap.istd = sprm.i16();
            break;
        case ParaSprm::IncLvl:
            pap.istd = sprm.u8();
            break;
        case ParaSprm::Jc80:
        case ParaSprm::Jc:
            pap.jc = sprm.u8();
            break;
        case ParaSprm::Byte2404:
            pap.byte2404 = sprm.u8();
            break;
        case ParaSprm::Brcl:
            pap.brcl = sprm.u8();
            break;
        case ParaSprm::Brcp:
            pap.brcp = sprm.u8();
            break;
        case ParaSprm::ChgTabsPapx:
            // The flag must match the operand's layout: this form has no tolerance words, and
            // reading it as if it had would take the additions for tolerances.
            ApplyTabChanges(pap, sprm.operand, false);
            break;
        case ParaSprm::ChgTabs:
            ApplyTabChanges(pap, sprm.operand, true);
            break;
        case ParaSprm::FInTable:
            // Relies on ApplyParagraphSprm clearing firstSprm after the sprm is applied. The mark
            // is set whenever FInTable comes first, even with an operand of 0, and is not cleared
            // again here.
            if (pap.firstSprm) pap.fInTableFirst = true;
            pap.fInTable = sprm.u8() != 0;
            break;
        case ParaSprm::Itap:
            pap.itap = sprm.u8();
            break;
        case ParaSprm::Dcs:
            pap.dcs = sprm.u16();
            break;
        case ParaSprm::Shd80:
            pap.shading = ReadShading80(sprm.u16());
            break;
        case ParaSprm::Shd:
            pap.shading = ReadShading(sprm.operand);
            break;
        case ParaSprm::WAlignFont:
            pap.wAlignFont = sprm.u16();
            break;
        case ParaSprm::Word63:
            pap.word63 = sprm.u16();
            break;
        default:
            break;
    }
}

// Tries the families in turn until one returns true, meaning that it owned the id. ApplyOtherValue
// comes last, so an id that no family knows ends there without effect. A second case for the same
// id further down the chain would never run.
void ApplyValue(Pap& pap, ParaSprm id, const Sprm& sprm) {
    if (!ApplyIndentOrSpacing(pap, id, sprm) && !ApplyFrameValue(pap, id, sprm) &&
        !ApplyListValue(pap, id, sprm))
        ApplyOtherValue(pap, id, sprm);
}

}  // namespace

// Tries the flag lookup, then the two border lookups, and leaves the rest to ApplyValue. The group
// test comes first because ispmd numbers are unique only within a group. The result tells the
// group, not success: a paragraph sprm that changes no property still returns true.
bool ApplyParagraphSprm(Pap& pap, const Sprm& sprm) {
    if (sprm.group() != SprmGroup::Paragraph) return false;
    const auto id = static_cast<ParaSprm>(sprm.ispmd());
    if (bool* flag = StoredFlag(pap, id))
        *flag = sprm.u8() != 0;
    else if (Border* border = Border80Target(pap, id))
        *border = ReadBorder80(sprm.u32());
    else if (Border* side = BorderTarget(pap, id))
        *side = ReadBorder(sprm.operand);
    else
        ApplyValue(pap, id, sprm);
    // Cleared last, because the FInTable case needs to see it still set. Sprms without effect
    // clear it too, so such a sprm still counts as the first.
    pap.firstSprm = false;
    return true;
}

// isprm has its own numbering and must not be cast to ParaSprm: 7 means fKeep here, while 7 in
// ParaSprm is FPageBreakBefore. A piece's prm of 0x010E has isprm 7 and value 1, so it turns fKeep
// on. Unlisted numbers are ignored, and firstSprm is left alone.
void ApplyParagraphPrm(Pap& pap, uint8_t isprm, uint8_t value) {
    const bool on = value != 0;
    switch (isprm) {
        case 4:
            pap.istd = value;
            break;
        case 5:
            pap.jc = value;
            break;
        case 6:
            pap.byte2404 = value;
            break;
        case 7:
            pap.fKeep = on;
            break;
        case 8:
            pap.fKeepFollow = on;
            break;
        case 9:
            pap.fPageBreakBefore = on;
            break;
        case 10:
            pap.brcl = value;
            break;
        case 11:
            pap.brcp = value;
            break;
        case 12:
            pap.ilvl = value;
            break;
        case 14:
            pap.fNoLnn = on;
            break;
        case 24:
            pap.fInTable = on;
            break;
        case 25:
            pap.fTtp = on;
            break;
        case 29:
            pap.pcVert = value;
            break;
        case 37:
            pap.wr = value;
            break;
        case 44:
            pap.fNoAutoHyph = on;
            break;
        case 50:
            pap.fLocked = on;
            break;
        case 51:
            pap.fWidowControl = on;
            break;
        case 53:
            pap.fKinsoku = on;
            break;
        case 54:
            pap.fWordWrap = on;
            break;
        case 55:
            pap.fOverflowPunct = on;
            break;
        case 56:
            pap.fTopLinePunct = on;
            break;
        case 57:
            pap.fAutoSpaceDE = on;
            break;
        case 58:
            pap.fAutoSpaceDN = on;
            break;
        case 119:
            // Goes to the picture record, made here if the paragraph has none yet, and not to
            // pap.brcl, which isprm 10 sets.
            pap.ensurePic().brcl = value;
            break;
        case 120:
            pap.lvl = value;
            break;
        default:
            break;
    }
}

}  // namespace kx
