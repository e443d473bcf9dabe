// The property records of the .doc reader: character (Chp), paragraph (Pap), section (Sep), table
// (Tap) and picture (Pic) properties, with their borders and shadings, as the property modifiers of
// the file leave them. The model builder turns them into the word-processing model's own records.
//
// Colours are kept as the file gives them: a record names whether it holds a Word colour index (the
// older 80-suffixed operands) or a 0x00BBGGRR value, and the builder maps an index through the Word
// palette.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "base/allocator.h"

namespace kx {

inline constexpr uint32_t kAutoColor = 0xFFFFFFFF;
inline constexpr uint16_t kNoFont = 0xFFFF;
inline constexpr int kMaxTableCells = 64;
inline constexpr int kMaxSepColumns = 89;
inline constexpr int kMaxTabChanges = 64;

struct Border {
    uint16_t width = 0;  // eighths of a point
    uint16_t type = 0;
    uint32_t color = 0;
    bool colorIsIndex = false;
    int16_t space = 0;  // points
    bool shadow = false;
    bool frame = false;
    bool present = false;
    // Every bit of the short form set: the file says that this side has no border, whatever the
    // table around it draws.
    bool nil = false;
};

struct Shading {
    uint32_t fore = 0xFF000000;
    uint32_t back = 0x00FFFFFF;
    bool colorsAreIndices = false;
    int16_t pattern = 0;  // ipat
    bool present = false;
};

// A revision mark's display record (sprmCDispFldRMark).
struct DisplayFieldMark {
    uint8_t fDisp = 0;
    int16_t ibst = 0;
    uint32_t dttm = 0;
    std::array<uint16_t, 16> xst{};
};

struct Chp {
    bool symbol = false;
    bool fBold = false, fItalic = false, fRMarkDel = false, fOutline = false, fFldVanish = false;
    bool fSmallCaps = false, fCaps = false, fVanish = false, fRMarkIns = false, fSpec = false;
    bool fStrike = false, fObj = false, fShadow = false, fData = false, fOle2 = false;
    bool fEmboss = false, fImprint = false, fDStrike = false, fUsePgsuSettings = false;
    bool fBoldBi = false, fItalicBi = false, fBiDi = false;
    std::array<uint16_t, 3> rgftc{kNoFont, kNoFont, kNoFont};  // ASCII, East Asian, other
    uint16_t ftcBi = kNoFont;
    int16_t hps = 20;  // half points
    int16_t dxaSpace = 0;
    uint8_t iss = 0;  // 0 normal, 1 superscript, 2 subscript
    uint8_t kul = 0;
    uint8_t ico = 0;
    uint8_t icoBi = 0;
    uint16_t hpsBi = 0;
    int8_t hpsPos = 0;
    uint16_t lid = 0x0400;
    uint16_t rgLid0 = 0;
    uint16_t lidBi = 0;
    uint8_t idctHint = 0;
    uint16_t wCharScale = 100;
    uint32_t fcPic = 0;
    uint32_t fcObj = 0;
    uint16_t ibstRMark = 0;
    uint32_t dttmRMark = 0;
    uint16_t ibstRMarkDel = 0;
    uint32_t dttmRMarkDel = 0;
    uint16_t idslRMark = 0;
    uint16_t istd = 10;
    uint16_t ftcSym = 0;
    uint16_t xchSym = 0;
    uint16_t hresi = 0;
    uint16_t hpsKern = 0;
    uint8_t highlight = 0;  // a Word colour index
    bool fHighlight = false;
    uint8_t sfxtText = 0;
    std::optional<DisplayFieldMark> dispFldRMark;
    std::optional<Shading> shading;
    std::optional<Border> border;
    uint32_t cv = kAutoColor;  // 0x00BBGGRR; automatic: the colour of ico

    // The defaults, with the style sheet's standard fonts.
    void reset(const std::array<uint16_t, 3>& standardFonts);
    // A paragraph style's character properties: everything but the symbol flag and hpsBi; fonts the
    // source leaves unset keep the target's.
    void copyFrom(const Chp& source);
};

struct Anld {
    uint8_t nfc = 0, cxchTextBefore = 0, cxchTextAfter = 0;
    uint8_t flags1 = 0, flags2 = 0, flags3 = 0;
    std::array<uint16_t, 9> values{};  // iStartAt, dxaIndent, dxaSpace, fNumber1, ... hps
    std::array<uint16_t, 32> rgxch{};
};

struct NumRm {
    uint8_t fNumRM = 0;
    uint16_t ibstNumRM = 0;
    uint32_t dttmNumRM = 0;
    std::array<uint8_t, 9> rgbxchNums{};
    std::array<uint8_t, 9> rgnfc{};
    std::array<uint32_t, 9> pnbr{};
    std::array<uint16_t, 32> xst{};
};

struct Tap;
struct Sep;
struct Pic;

// The paragraph properties proper; Pap adds the records that only a PAPX's own sprms make.
struct PapProperties {
    bool dxaAbsGiven = false, dyaAbsGiven = false, dxaWidthGiven = false, pcGiven = false;
    bool dxaFromTextGiven = false, dyaFromTextGiven = false, wrGiven = false;
    int16_t istd = 0;
    uint8_t jc = 0;
    bool fKeep = false, fKeepFollow = false, fPageBreakBefore = false;
    bool fContextualSpacing = false;  // no space beside the list paragraphs next to it
    uint8_t pcVert = 0, pcHorz = 0;
    uint8_t brcp = 0, brcl = 0;
    bool fBiDi = false;
    uint8_t ilvl = 0;
    bool fNoLnn = false;
    int16_t ilfo = 0;
    uint8_t byte2404 = 0;
    bool fNoAutoHyph = false;
    bool fWidowControl = true;
    int16_t dxaLeft = 0, dxaRight = 0, dxaLeft1 = 0, dxcLeft = 0, dxcLeft1 = 0, dxcRight = 0;
    int16_t dyaLine = 240;
    int16_t fMultLinespace = 1;
    int32_t dyaBefore = 0, dyaAfter = 0;
    bool fUsePgsuSettings = true, fAdjustRight = false, fKinsoku = true, fWordWrap = true;
    bool fOverflowPunct = true, fTopLinePunct = false, fAutoSpaceDE = true, fAutoSpaceDN = true;
    uint16_t wAlignFont = 4;
    uint16_t fontFlow = 0;
    bool fInTable = false, fTtp = false;
    uint8_t wr = 0;
    bool fLocked = false;
    int16_t dxaAbs = 0, dyaAbs = 0, dxaWidth = 0;
    Border brcTop, brcLeft, brcBottom, brcRight, brcBetween, brcBar;
    int32_t dxaFromText = 0, dyaFromText = 0;
    uint16_t dyaHeight = 0;
    uint16_t fMinHeight = 0;  // 0x8000 when the height is a minimum
    std::optional<Shading> shading;
    uint16_t dcs = 0;
    uint8_t lvl = 0;
    bool fNumRMIns = false;
    std::optional<Anld> anld;
    uint16_t word63 = 0;
    std::optional<NumRm> numrm;
    std::array<int16_t, kMaxTabChanges> tabTolerances{};
    Vector<int16_t> tabPositions;
    Vector<uint8_t> tabDescriptors;  // TBD bytes, in step with the positions
    uint8_t itap = 1;
    bool fInnerTableCell = false, fInnerTtp = false;
    bool fDyaBeforeAuto = false, fDyaAfterAuto = false;
    bool firstSprm = true;
    bool fInTableFirst = false;
};

struct Pap : PapProperties {
    Pap();
    ~Pap();
    Pap(Pap&&) noexcept;
    Pap& operator=(Pap&&) noexcept;

    // A style's paragraph properties: everything but the given-flags, the first-sprm flags and the
    // owned table, section and picture records.
    void copyFrom(const Pap& source);
    Tap& ensureTap();
    Sep& ensureSep();
    Pic& ensurePic();

    std::unique_ptr<Tap> tap;
    std::unique_ptr<Sep> sep;
    std::unique_ptr<Pic> pic;
};

// Whether two paragraphs lie in one positioned frame.
bool SameFrame(const Pap& a, const Pap& b);

struct Sep : HeapObject {
    uint8_t bkc = 2;
    bool fTitlePage = false;
    bool fAutoPgn = false;
    uint8_t nfcPgn = 0;
    bool fProtected = false;
    uint8_t cnsPgn = 0;
    bool fPgnRestart = false;
    bool fEndnote = true;
    uint8_t lnc = 0;
    uint8_t grpfIhdt = 0;  // shared by sprmSGprfIhdt and sprmSNLnnMod
    int32_t dxaLnn = 0;
    uint16_t dxaPgn = 720, dyaPgn = 720;
    bool fLBetween = false;
    uint8_t vjc = 0;
    uint16_t dmBinFirst = 0, dmBinOther = 0, dmPaperReq = 0;
    Border brcTop, brcLeft, brcBottom, brcRight;
    uint16_t word39 = 0;
    uint32_t dxtCharSpace = 0;
    int32_t dyaLinePitch = 0;
    uint16_t clm = 0;
    uint16_t dmOrientPage = 1;
    uint16_t iHeadingPgn = 0;
    uint16_t pgnStart = 1;
    uint16_t lnnMin = 0;
    uint16_t wTextFlow = 0;
    uint16_t pgbProp = 0;
    int32_t xaPage = 12240, yaPage = 15840;
    int32_t dxaLeft = 1800, dxaRight = 1800, dyaTop = 1440, dyaBottom = 1440, dzaGutter = 0;
    int32_t dyaHdrTop = 720, dyaHdrBottom = 720;
    uint16_t ccolM1 = 0;
    bool fEvenlySpaced = true;
    bool fBiDi = false, fFacingCol = false, fRTLGutter = false;
    int32_t dxaColumns = 720;
    std::array<int32_t, kMaxSepColumns> columnSpacing{};
    std::array<int32_t, kMaxSepColumns> columnWidth{};
};

struct TableLook {
    uint16_t itl = 0;
    uint16_t flags = 0;  // fatlBorders bit 0 to fatlLastCol bit 8
};

struct TableCellDescriptor {
    bool fFirstMerged = false, fMerged = false, fVertical = false, fBackward = false;
    bool fRotateFont = false, fVertMerge = false, fVertRestart = false;
    uint8_t vertAlign = 0;
    uint16_t spareBits = 0;  // TC80 flag bits 9 to 15
    uint16_t wWidth = 0;
    // Each border's space holds the cell's padding on that side, -1 when the cell gives none.
    Border top, left, bottom, right;
    // The two diagonals: top left to bottom right, and top right to bottom left.
    Border downDiagonal, upDiagonal;

    TableCellDescriptor();
};

enum class TableBorder : uint8_t { Top, Left, Bottom, Right, InsideHorizontal, InsideVertical };
inline constexpr int kTableBorderCount = 6;

struct Tap : HeapObject {
    uint8_t jc = 0;
    int32_t dxaGapHalf = 0;
    int32_t dyaRowHeight = 0;
    bool fCantSplit = false;
    bool fTableHeader = false;
    std::optional<TableLook> tlp;
    uint32_t word12 = 0;
    uint16_t fBiDi = 0;
    uint16_t itcMac = 0;
    std::array<int16_t, kMaxTableCells + 1> rgdxaCenter{};
    std::array<std::optional<TableCellDescriptor>, kMaxTableCells> cells;
    std::array<std::optional<Shading>, kMaxTableCells> cellShading;
    std::array<Border, kTableBorderCount> borders;  // the space holds the default cell padding
    bool hasShading = false;
    bool hasBorders = false;
    int32_t dxaFromText = 0, dyaFromText = 0, dxaFromTextRight = 0, dyaFromTextBottom = 0;
    int32_t dxaAbs = 0, dyaAbs = 0;
    uint8_t pcVert = 3, pcHorz = 3;

    Tap();
    TableCellDescriptor& cell(int index) {
        auto& slot = cells[static_cast<size_t>(index)];
        if (!slot) slot.emplace();
        return *slot;
    }
};

struct Pic : HeapObject {
    uint32_t lcb = 0;
    uint16_t cbHeader = 0;
    uint16_t mm = 0, xExt = 0, yExt = 0, swHMF = 0;
    uint16_t word14 = 0;
    std::array<uint32_t, 3> words16{};
    uint16_t dxaGoal = 0, dyaGoal = 0, mx = 0, my = 0;
    int16_t dxaCropLeft = 0, dyaCropTop = 0, dxaCropRight = 0, dyaCropBottom = 0;
    uint16_t brcl = 0;
    uint32_t brcTop = 0, brcLeft = 0, brcBottom = 0, brcRight = 0;  // BRC80 as stored
    uint16_t dyaOrigin = 0;
    uint16_t cProps = 0;
};

// The PICF at the start of a picture's data; false when its lcb or the bytes present are fewer than
// the descriptor's 68 bytes.
inline constexpr uint32_t kPicfBytes = 68;
bool ReadPicf(Pic& pic, std::span<const uint8_t> bytes);

}  // namespace kx
