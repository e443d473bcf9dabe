// Character property modifiers (group 2) and the character Prm0.
#include <algorithm>

#include "doc/file/property_modifiers.h"

namespace kx {

namespace {

// ispmd values of the character sprms honoured here.
enum class CharSprm : uint16_t {
    // The fixed underlying type makes a cast from any ispmd valid, so numbers without a name here,
    // such as 8 or 11, reach the default branches below and change nothing.
    FRMarkDel = 0,
    FRMarkIns = 1,
    FFldVanish = 2,
    PicLocation = 3,
    IbstRMark = 4,
    DttmRMark = 5,
    FData = 6,
    IdslRMark = 7,
    Symbol = 9,
    FOle2 = 10,
    Highlight = 12,
    ObjLocation = 14,
    Istd = 48,
    IstdPermute = 49,
    FBold = 53,
    FItalic = 54,
    FStrike = 55,
    FOutline = 56,
    FShadow = 57,
    FSmallCaps = 58,
    FCaps = 59,
    FVanish = 60,
    Kul = 62,
    HpsPosOld = 63,
    DxaSpace = 64,
    Lid = 65,
    Ico = 66,
    Hps = 67,
    HpsInc = 68,
    HpsPos = 69,
    HpsPosAdj = 70,
    Iss = 72,
    HpsOld = 73,
    HpsInc1 = 74,
    HpsKern = 75,
    Hresi = 78,
    RgFtc0 = 79,
    RgFtc1 = 80,
    RgFtc2 = 81,
    CharScale = 82,
    FDStrike = 83,
    FImprint = 84,
    FSpec = 85,
    FObj = 86,
    FEmboss = 88,
    SfxText = 89,
    FBiDi = 90,
    FBoldBi = 92,
    FItalicBi = 93,
    FtcBi = 94,
    LidBi = 95,
    IcoBi = 96,
    HpsBi = 97,
    DispFldRMark = 98,
    IbstRMarkDel = 99,
    DttmRMarkDel = 100,
    Brc80 = 101,
    Shd80 = 102,
    IdslRMarkDel = 103,
    FUsePgsuSettings = 104,
    RgLid0_80 = 109,
    RgLid1_80 = 110,
    IdctHint = 111,
    Cv = 112,
    Shd = 113,
};

// Toggle operands: 0 and 1 store, 0x81 inverts, anything else (0x80 among them) keeps the value.
constexpr uint8_t kToggleInvert = 0x81;
// Inversion works on the value the flag has at that moment, so the order of sprms matters: over a
// bold style one 0x81 gives plain text and a second gives bold again.
void Toggle(bool& flag, uint8_t operand) {
    if (operand <= 1)
        flag = operand == 1;
    else if (operand == kToggleInvert)
        flag = !flag;
}

// These bounds hold for the sum made by HpsInc1 alone; the other size sprms store their operand
// without them. Both fit in int16_t, so the cast after the clamp loses nothing.
constexpr int16_t kSmallestHps = 8;
constexpr int16_t kLargestHps = 32766;
// Stands in for an HpsInc operand of 0.
constexpr uint16_t kDefaultHpsInc = 20;
// One byte of fDisp, two of ibst and four of dttm leave 32 bytes for the 16-bit units of xst: 1 +
// 2 + 4 + 32 = 39.
constexpr size_t kDispFldRMarkBytes = 39;
// sprmCIco keeps the colour index in its low five bits.
constexpr uint8_t kIcoMask = 0x1F;

// Answers where the flag lives, so that ApplyCharacterSprm() can run Toggle() on it in one place.
// Null means that the id is no toggle and is to be tried elsewhere. This lookup comes before
// StoredFlag(), so an id listed in both would be toggled.
bool* ToggledFlag(Chp& chp, CharSprm id) {
    switch (id) {
        case CharSprm::FRMarkDel:
            return &chp.fRMarkDel;
        case CharSprm::FRMarkIns:
            return &chp.fRMarkIns;
        case CharSprm::FFldVanish:
            return &chp.fFldVanish;
        case CharSprm::FBold:
            return &chp.fBold;
        case CharSprm::FItalic:
            return &chp.fItalic;
        case CharSprm::FStrike:
            return &chp.fStrike;
        case CharSprm::FOutline:
            return &chp.fOutline;
        case CharSprm::FShadow:
            return &chp.fShadow;
        case CharSprm::FSmallCaps:
            return &chp.fSmallCaps;
        case CharSprm::FCaps:
            return &chp.fCaps;
        case CharSprm::FVanish:
            return &chp.fVanish;
        case CharSprm::FDStrike:
            return &chp.fDStrike;
        default:
            return nullptr;
    }
}

// For these flags the operand is a plain boolean: 0x81, which inverts a toggle, just stores true
// here. The Bi forms of bold and italic belong to this group, unlike FBold and FItalic.
bool* StoredFlag(Chp& chp, CharSprm id) {
    switch (id) {
        case CharSprm::FData:
            return &chp.fData;
        case CharSprm::FOle2:
            return &chp.fOle2;
        case CharSprm::FImprint:
            return &chp.fImprint;
        case CharSprm::FSpec:
            return &chp.fSpec;
        case CharSprm::FObj:
            return &chp.fObj;
        case CharSprm::FEmboss:
            return &chp.fEmboss;
        case CharSprm::FBiDi:
            return &chp.fBiDi;
        case CharSprm::FBoldBi:
            return &chp.fBoldBi;
        case CharSprm::FItalicBi:
            return &chp.fItalicBi;
        case CharSprm::FUsePgsuSettings:
            return &chp.fUsePgsuSettings;
        default:
            return nullptr;
    }
}

void ApplyDisplayFieldMark(Chp& chp, const Sprm& sprm) {
    // The reads below use fixed offsets, so an operand of another size is dropped whole and an
    // earlier mark stays as it was.
    if (sprm.operand.size() != kDispFldRMarkBytes) return;
    DisplayFieldMark& mark = chp.dispFldRMark.emplace();
    mark.fDisp = sprm.u8(0);
    mark.ibst = sprm.i16(1);
    mark.dttm = sprm.u32(3);
    // Unit i lies at byte 7 + 2 * i: unit 0 at 7, and a unit 15 at 37, where it takes the last two
    // bytes of the operand.
    for (size_t i = 0; i < mark.xst.size(); ++i)
        mark.xst[i] = sprm.u16(7 + 2 * i);
}

// Who made a revision and when, and the field result that it displays.
bool ApplyRevisionValue(Chp& chp, CharSprm id, const Sprm& sprm) {
    // True means that the id belongs to this group, which ends the chain in ApplyValue(). It is
    // answered even when the value itself was dropped, as with a display field mark of the wrong
    // size.
    switch (id) {
        case CharSprm::IbstRMark:
            chp.ibstRMark = sprm.u16();
            return true;
        case CharSprm::DttmRMark:
            chp.dttmRMark = sprm.u32();
            return true;
        case CharSprm::IbstRMarkDel:
            chp.ibstRMarkDel = sprm.u16();
            return true;
        case CharSprm::DttmRMarkDel:
            chp.dttmRMarkDel = sprm.u32();
            return true;
        // Insertions and deletions share one field for this value, so the later sprm wins.
        case CharSprm::IdslRMark:
        case CharSprm::IdslRMarkDel:
            chp.idslRMark = sprm.u16();
            return true;
        case CharSprm::DispFldRMark:
            ApplyDisplayFieldMark(chp, sprm);
            return true;
        default:
            return false;
    }
}

// The size, the raised or lowered position, kerning and the spacing between letters.
bool ApplySizeOrSpacing(Chp& chp, CharSprm id, const Sprm& sprm) {
    switch (id) {
        case CharSprm::Hps:
            chp.hps = sprm.i16();
            return true;
        case CharSprm::HpsInc:
            // The operand replaces the size and is not added to it: 24 gives an hps of 24, and 0
            // gives 20.
            chp.hps = static_cast<int16_t>(sprm.u8() != 0 ? sprm.u8() : kDefaultHpsInc);
            return true;
        case CharSprm::HpsOld:
            // A zero or negative operand keeps the size reached so far.
            if (sprm.i16() > 0) chp.hps = sprm.i16();
            return true;
        case CharSprm::HpsInc1:
            // The sum is made in int and clamped before it is narrowed, so it cannot wrap: 20 with
            // an operand of -16 gives 4, stored as 8, and 32760 with 100 gives 32860, stored as
            // 32766.
            chp.hps =
                static_cast<int16_t>(std::clamp(chp.hps + sprm.i16(), int{kSmallestHps}, int{kLargestHps}));
            return true;
        case CharSprm::HpsBi:
            chp.hpsBi = sprm.u16();
            return true;
        case CharSprm::HpsPosOld:
        case CharSprm::HpsPos:
        case CharSprm::HpsPosAdj:
            // The byte is read as signed, so that 0xFA becomes -6. All three ids write the same
            // field, and the last one applied counts.
            chp.hpsPos = static_cast<int8_t>(sprm.u8());
            return true;
        case CharSprm::Iss:
            chp.iss = sprm.u8();
            return true;
        case CharSprm::HpsKern:
            chp.hpsKern = sprm.u16();
            return true;
        case CharSprm::DxaSpace:
            chp.dxaSpace = sprm.i16();
            return true;
        case CharSprm::CharScale:
            chp.wCharScale = sprm.u16();
            return true;
        default:
            return false;
    }
}

// The fonts and languages of each script.
bool ApplyFontOrLanguage(Chp& chp, CharSprm id, const Sprm& sprm) {
    switch (id) {
        case CharSprm::RgFtc0:
            chp.rgftc[0] = sprm.u16();
            return true;
        case CharSprm::RgFtc1:
            chp.rgftc[1] = sprm.u16();
            return true;
        case CharSprm::RgFtc2:
            chp.rgftc[2] = sprm.u16();
            return true;
        case CharSprm::FtcBi:
            chp.ftcBi = sprm.u8();
            return true;
        case CharSprm::IdctHint:
            chp.idctHint = sprm.u8();
            return true;
        case CharSprm::Lid:
            chp.lid = sprm.u8();
            return true;
        case CharSprm::RgLid0_80:
            chp.rgLid0 = sprm.u16();
            return true;
        case CharSprm::LidBi:
            chp.lidBi = sprm.u8();
            return true;
        case CharSprm::RgLid1_80:
            chp.lidBi = sprm.u16();
            return true;
        default:
            return false;
    }
}

// The colours, underline, highlight, border, shading and animated text effect.
bool ApplyColorOrDecoration(Chp& chp, CharSprm id, const Sprm& sprm) {
    switch (id) {
        case CharSprm::Ico:
            // Ico and Cv are two ways to give one colour. Each resets the other's field, so the
            // later sprm decides and no stale colour stays beside it. The mask drops the high
            // bits: 0x26 becomes 6.
            chp.ico = sprm.u8() & kIcoMask;
            chp.cv = kAutoColor;
            return true;
        case CharSprm::Cv:
            chp.cv = sprm.u32();
            chp.ico = 0;
            return true;
        case CharSprm::IcoBi:
            chp.icoBi = sprm.u8();
            return true;
        case CharSprm::Highlight:
            chp.highlight = sprm.u8();
            // The flag follows the value, so an operand of 0 also removes a highlight that a style
            // had set.
            chp.fHighlight = chp.highlight != 0;
            return true;
        case CharSprm::Kul:
            chp.kul = sprm.u8();
            return true;
        case CharSprm::Brc80:
            chp.border = ReadBorder80(sprm.u32());
            return true;
        // Shd80 and Shd differ in the operand they decode but fill the same field; when a run has
        // both, the later one replaces the earlier.
        case CharSprm::Shd80:
            chp.shading = ReadShading80(sprm.u16());
            return true;
        case CharSprm::Shd:
            chp.shading = ReadShading(sprm.operand);
            return true;
        case CharSprm::SfxText:
            chp.sfxtText = sprm.u8();
            return true;
        default:
            return false;
    }
}

// The style, hyphenation, and what a special character stands for: a symbol, a picture or an object.
void ApplyOtherValue(Chp& chp, CharSprm id, const Sprm& sprm) {
    switch (id) {
        case CharSprm::Istd:
        case CharSprm::IstdPermute:
            // Only the index is stored. The properties of the style are brought in by
            // DocReader::runChp(), which calls applyCharStyle() right after a sprm whose code is
            // kSprmCIstd.
            chp.istd = sprm.u16();
            break;
        case CharSprm::Hresi:
            chp.hresi = sprm.u16();
            break;
        case CharSprm::Symbol:
            // The operand holds the font in bytes 0 and 1 and the character in bytes 2 and 3.
            // Setting fSpec here means that a symbol needs no FSpec sprm of its own.
            chp.ftcSym = sprm.u16(0);
            chp.xchSym = sprm.u16(2);
            chp.fSpec = true;
            chp.symbol = true;
            break;
        case CharSprm::PicLocation:
            chp.fcPic = sprm.u32();
            break;
        case CharSprm::ObjLocation:
            chp.fcObj = sprm.u32();
            break;
        default:
            break;
    }
}

// The groups are asked in turn until one answers true. ApplyOtherValue() comes last and has no
// answer to give: an id unknown to it too is ignored.
void ApplyValue(Chp& chp, CharSprm id, const Sprm& sprm) {
    if (!ApplyRevisionValue(chp, id, sprm) && !ApplySizeOrSpacing(chp, id, sprm) &&
        !ApplyFontOrLanguage(chp, id, sprm) && !ApplyColorOrDecoration(chp, id, sprm))
        ApplyOtherValue(chp, id, sprm);
}

}  // namespace

// False means only that the sprm is of another group, in which case chp is untouched. A character
// sprm that is not honoured also answers true, so true does not prove a change.
bool ApplyCharacterSprm(Chp& chp, const Sprm& sprm) {
    if (sprm.group() != SprmGroup::Character) return false;
    const auto id = static_cast<CharSprm>(sprm.ispmd());
    if (bool* flag = ToggledFlag(chp, id))
        Toggle(*flag, sprm.u8());
    else if (bool* stored = StoredFlag(chp, id))
        *stored = sprm.u8() != 0;
    else
        ApplyValue(chp, id, sprm);
    return true;
}

// Applies the short modifier that a piece carries in place of a grpprl. Its isprm numbers are a
// separate series: bold is 85 here but 53 as a sprm. Flags are stored and not toggled, so a value
// of 0x81 for 85 turns bold on where the sprm would invert it.
void ApplyCharacterPrm(Chp& chp, uint8_t isprm, uint8_t value) {
    const bool on = value != 0;
    switch (isprm) {
        case 65:
            chp.fRMarkDel = on;
            break;
        case 66:
            chp.fRMarkIns = on;
            break;
        case 67:
            chp.fFldVanish = on;
            break;
        case 71:
            chp.fData = on;
            break;
        case 75:
            chp.fOle2 = on;
            break;
        case 77:
            chp.fHighlight = on;
            break;
        case 78:
            chp.fEmboss = on;
            break;
        case 79:
            // Takes the value itself, as the underline, size, position and iss cases do, and not
            // the on/off reading of it.
            chp.sfxtText = value;
            break;
        case 85:
            chp.fBold = on;
            break;
        case 86:
            chp.fItalic = on;
            break;
        case 87:
            chp.fStrike = on;
            break;
        case 88:
            chp.fOutline = on;
            break;
        case 89:
            chp.fShadow = on;
            break;
        case 90:
            chp.fSmallCaps = on;
            break;
        case 91:
            chp.fCaps = on;
            break;
        case 92:
            chp.fVanish = on;
            break;
        case 94:
            chp.kul = value;
            break;
        case 98:
            // Keeps the low five bits, as the sprm does: 38 becomes 6.
            chp.ico = value & 31;
            break;
        case 100:
            // The value is one byte, so a size set this way is at most 255.
            chp.hps = value;
            break;
        case 102:
            chp.hpsPos = static_cast<int8_t>(value);
            break;
        case 104:
            chp.iss = value;
            break;
        case 115:
            chp.fDStrike = on;
            break;
        case 116:
            chp.fImprint = on;
            break;
        case 117:
            chp.fSpec = on;
            break;
        case 118:
            chp.fObj = on;
            break;
        // An isprm that is not listed leaves chp unchanged.
        default:
            break;
    }
}

}  // namespace kx
