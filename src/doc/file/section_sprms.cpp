// Section (group 4) and picture (group 3) property modifiers.
#include "doc/file/property_modifiers.h"

namespace kx {

namespace {

// These are the low nine bits of a sprm code, as Sprm::ispmd() returns them. They identify a
// property only once the group is known to be Section, since PictureSprm uses the same small
// numbers for other properties. The values are fixed by the file format, so the gaps at 2 and 30
// must stay.
enum class SectionSprm : uint16_t {
    CnsPgn = 0,
    IHeadingPgn = 1,
    DxaColWidth = 3,
    DxaColSpacing = 4,
    FEvenlySpaced = 5,
    FProtected = 6,
    DmBinFirst = 7,
    DmBinOther = 8,
    Bkc = 9,
    FTitlePage = 10,
    CColumns = 11,
    DxaColumns = 12,
    FAutoPgn = 13,
    NfcPgn = 14,
    DyaPgn = 15,
    DxaPgn = 16,
    FPgnRestart = 17,
    FEndnote = 18,
    Lnc = 19,
    GprfIhdt = 20,
    NLnnMod = 21,
    DxaLnn = 22,
    DyaHdrTop = 23,
    DyaHdrBottom = 24,
    LBetween = 25,
    Vjc = 26,
    LnnMin = 27,
    PgnStart97 = 28,
    BOrientation = 29,
    XaPage = 31,
    YaPage = 32,
    DxaLeft = 33,
    DxaRight = 34,
    DyaTop = 35,
    DyaBottom = 36,
    DzaGutter = 37,
    DmPaperReq = 38,
    Word39 = 39,
    FBiDi = 40,
    FFacingCol = 41,
    FRTLGutter = 42,
    BrcTop80 = 43,
    BrcLeft80 = 44,
    BrcBottom80 = 45,
    BrcRight80 = 46,
    PgbProp = 47,
    DxtCharSpace = 48,
    DyaLinePitch = 49,
    Clm = 50,
    TextFlow = 51,
};

enum class PictureSprm : uint16_t {
    Brcl = 0,
    Scale = 1,
    BrcTop80 = 2,
    BrcLeft80 = 3,
    BrcBottom80 = 4,
    BrcRight80 = 5
};

// Sets one column from a three-byte operand: a column index, then a signed 16-bit amount. The
// operand 02 D0 02 stores 0x02D0, or 720, in columns[2]. Columns that differ therefore take one
// sprm each.
void SetColumn(std::array<int32_t, kMaxSepColumns>& columns, const Sprm& sprm) {
    const uint8_t index = sprm.u8(0);
    // The index comes from the file, so this test keeps the write inside the array. An index of
    // kMaxSepColumns or more is dropped and the other columns keep their values.
    if (index < kMaxSepColumns) columns[index] = sprm.i16(1);
}

}  // namespace

// Returns whether the sprm belongs to the Section group, not whether it was recognised: an
// unlisted ispmd such as 2 matches no case, leaves sep unchanged and still gives true. Code
// 0x3009, for example, has group (0x3009 >> 10) & 7 = 4 and ispmd 9, so its operand byte goes to
// bkc.
bool ApplySectionSprm(Sep& sep, const Sprm& sprm) {
    if (sprm.group() != SprmGroup::Section) return false;
    // Any non-zero first byte means on. Zero is written too, so a later sprm can clear a flag that
    // an earlier one set; an empty operand reads as 0 and also clears it.
    const bool on = sprm.u8() != 0;
    switch (static_cast<SectionSprm>(sprm.ispmd())) {
        case SectionSprm::CnsPgn:
            sep.cnsPgn = sprm.u8();
            break;
        case SectionSprm::IHeadingPgn:
            sep.iHeadingPgn = sprm.u8();
            break;
        case SectionSprm::DxaColWidth:
            SetColumn(sep.columnWidth, sprm);
            break;
        case SectionSprm::DxaColSpacing:
            SetColumn(sep.columnSpacing, sprm);
            break;
        case SectionSprm::FEvenlySpaced:
            sep.fEvenlySpaced = on;
            break;
        case SectionSprm::FProtected:
            sep.fProtected = on;
            break;
        case SectionSprm::DmBinFirst:
            sep.dmBinFirst = sprm.u8();
            break;
        case SectionSprm::DmBinOther:
            sep.dmBinOther = sprm.u8();
            break;
        case SectionSprm::Bkc:
            sep.bkc = sprm.u8();
            break;
        case SectionSprm::FTitlePage:
            sep.fTitlePage = on;
            break;
        case SectionSprm::CColumns:
            sep.ccolM1 = sprm.u16();
            break;
        case SectionSprm::DxaColumns:
            sep.dxaColumns = sprm.i16();
            break;
        case SectionSprm::FAutoPgn:
            sep.fAutoPgn = on;
            break;
        case SectionSprm::NfcPgn:
            sep.nfcPgn = sprm.u8();
            break;
        case SectionSprm::DyaPgn:
            sep.dyaPgn = sprm.u8();
            break;
        case SectionSprm::DxaPgn:
            sep.dxaPgn = sprm.u8();
            break;
        case SectionSprm::FPgnRestart:
            sep.fPgnRestart = on;
            break;
        case SectionSprm::FEndnote:
            sep.fEndnote = on;
            break;
        case SectionSprm::Lnc:
            sep.lnc = sprm.u8();
            break;
        case SectionSprm::GprfIhdt:
        case SectionSprm::NLnnMod:
            sep.grpfIhdt = sprm.u8();
            break;
        case SectionSprm::DxaLnn:
            sep.dxaLnn = sprm.i16();
            break;
        case SectionSprm::DyaHdrTop:
            sep.dyaHdrTop = sprm.i16();
            break;
        case SectionSprm::DyaHdrBottom:
            sep.dyaHdrBottom = sprm.i16();
            break;
        case SectionSprm::LBetween:
            sep.fLBetween = on;
            break;
        case SectionSprm::Vjc:
            sep.vjc = sprm.u8();
            break;
        case SectionSprm::LnnMin:
            sep.lnnMin = sprm.u16();
            break;
        case SectionSprm::PgnStart97:
            sep.pgnStart = sprm.u16();
            break;
        case SectionSprm::BOrientation:
            // Stored as the byte itself rather than through `on`, so 1 and 2 stay distinct.
            sep.dmOrientPage = sprm.u8();
            break;
        case SectionSprm::XaPage:
            sep.xaPage = sprm.i16();
            break;
        case SectionSprm::YaPage:
            sep.yaPage = sprm.i16();
            break;
        case SectionSprm::DxaLeft:
            sep.dxaLeft = sprm.i16();
            break;
        case SectionSprm::DxaRight:
            sep.dxaRight = sprm.i16();
            break;
        case SectionSprm::DyaTop:
            // The signed read keeps negative distances: operand 60 FA is 0xFA60, which gives
            // -1440, where u16() would give 64096.
            sep.dyaTop = sprm.i16();
            break;
        case SectionSprm::DyaBottom:
            sep.dyaBottom = sprm.i16();
            break;
        case SectionSprm::DzaGutter:
            sep.dzaGutter = sprm.i16();
            break;
        case SectionSprm::DmPaperReq:
            sep.dmPaperReq = sprm.u16();
            break;
        case SectionSprm::Word39:
            sep.word39 = sprm.u16();
            break;
        case SectionSprm::FBiDi:
            sep.fBiDi = on;
            break;
        case SectionSprm::FFacingCol:
            sep.fFacingCol = on;
            break;
        case SectionSprm::FRTLGutter:
            sep.fRTLGutter = on;
            break;
        case SectionSprm::BrcTop80:
            // Section borders pass through ReadBorder80 before they are stored, whereas
            // ApplyPictureSprm keeps the raw 32 bits.
            sep.brcTop = ReadBorder80(sprm.u32());
            break;
        case SectionSprm::BrcLeft80:
            sep.brcLeft = ReadBorder80(sprm.u32());
            break;
        case SectionSprm::BrcBottom80:
            sep.brcBottom = ReadBorder80(sprm.u32());
            break;
        case SectionSprm::BrcRight80:
            sep.brcRight = ReadBorder80(sprm.u32());
            break;
        case SectionSprm::PgbProp:
            sep.pgbProp = sprm.u16();
            break;
        case SectionSprm::DxtCharSpace:
            // This operand is read as four bytes; a 16-bit read like those around it would drop
            // the upper half.
            sep.dxtCharSpace = sprm.u32();
            break;
        case SectionSprm::DyaLinePitch:
            sep.dyaLinePitch = sprm.i16();
            break;
        case SectionSprm::Clm:
            sep.clm = sprm.u16();
            break;
        case SectionSprm::TextFlow:
            sep.wTextFlow = sprm.u16();
            break;
    }
    return true;
}

// Sprms take effect in file order, so the last one to set a property wins. The result of
// ApplySectionSprm can be ignored because a sprm of another group leaves sep alone and the walk
// has already stepped past it. If the walk stops at an operand that does not fit, the changes made
// before it remain.
void ApplySectionGrpprl(Sep& sep, std::span<const uint8_t> grpprl) {
    SprmWalk walk(grpprl);
    while (const auto sprm = walk.next())
        ApplySectionSprm(sep, *sprm);
}

// Follows the same contract as ApplySectionSprm: false means another group, while an unlisted
// picture ispmd gives true and changes nothing.
bool ApplyPictureSprm(Pic& pic, const Sprm& sprm) {
    if (sprm.group() != SprmGroup::Picture) return false;
    switch (static_cast<PictureSprm>(sprm.ispmd())) {
        case PictureSprm::Brcl:
            pic.brcl = sprm.u8();
            break;
        case PictureSprm::Scale:
            // One operand carries six 16-bit values at byte offsets 0 to 10, so the full set needs
            // 12 bytes. Values beyond the end of a shorter operand read as 0 and overwrite what
            // pic held.
            pic.mx = sprm.u16(0);
            pic.my = sprm.u16(2);
            pic.dxaCropLeft = sprm.i16(4);
            pic.dyaCropTop = sprm.i16(6);
            pic.dxaCropRight = sprm.i16(8);
            pic.dyaCropBottom = sprm.i16(10);
            break;
        case PictureSprm::BrcTop80:
            pic.brcTop = sprm.u32();
            break;
        case PictureSprm::BrcLeft80:
            pic.brcLeft = sprm.u32();
            break;
        case PictureSprm::BrcBottom80:
            pic.brcBottom = sprm.u32();
            break;
        case PictureSprm::BrcRight80:
            pic.brcRight = sprm.u32();
            break;
    }
    return true;
}

}  // namespace kx
