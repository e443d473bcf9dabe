/*
 * Resets character records, merges a style's properties into a character or paragraph record, and
 * decodes a picture's descriptor. The two copyFrom methods save what belongs to the target,
 * overwrite the record and put the saved values back, so a new field comes from the style unless
 * it is restored there. Table, section and picture records hang off a Pap and are made on first
 * use.
 */
#include "doc/file/property_records.h"

#include "base/byte_reader.h"

namespace kx {

void Chp::reset(const std::array<uint16_t, 3>& standardFonts) {
    *this = Chp{};
    rgftc = standardFonts;
}

void Chp::copyFrom(const Chp& source) {
    const bool keptSymbol = symbol;
    const uint16_t keptHpsBi = hpsBi;
    const auto keptFonts = rgftc;
    const uint16_t keptFtcBi = ftcBi;
    *this = source;
    symbol = keptSymbol;
    hpsBi = keptHpsBi;
    // Decided slot by slot: with target fonts 3, 4, 5 and a source whose middle slot is kNoFont,
    // the middle one stays 4.
    for (size_t i = 0; i < rgftc.size(); ++i)
        if (source.rgftc[i] == kNoFont) rgftc[i] = keptFonts[i];
    if (source.ftcBi == kNoFont) ftcBi = keptFtcBi;
}

// Defined here because the unique_ptr members need Tap, Sep and Pic complete, and the header
// defines those after Pap.
Pap::Pap() = default;
Pap::~Pap() = default;
Pap::Pap(Pap&&) noexcept = default;
Pap& Pap::operator=(Pap&&) noexcept = default;

void Pap::copyFrom(const Pap& source) {
    const PapProperties kept = *this;
    // Assigns the base part alone, so tap, sep and pic stay as the target had them.
    static_cast<PapProperties&>(*this) = source;
    dxaAbsGiven = kept.dxaAbsGiven;
    dyaAbsGiven = kept.dyaAbsGiven;
    dxaWidthGiven = kept.dxaWidthGiven;
    pcGiven = kept.pcGiven;
    dxaFromTextGiven = kept.dxaFromTextGiven;
    dyaFromTextGiven = kept.dyaFromTextGiven;
    wrGiven = kept.wrGiven;
    firstSprm = kept.firstSprm;
    fInTableFirst = kept.fInTableFirst;
}

Tap& Pap::ensureTap() {
    if (!tap) tap = std::make_unique<Tap>();
    return *tap;
}

Sep& Pap::ensureSep() {
    if (!sep) sep = std::make_unique<Sep>();
    return *sep;
}

Pic& Pap::ensurePic() {
    if (!pic) pic = std::make_unique<Pic>();
    return *pic;
}

bool SameFrame(const Pap& a, const Pap& b) {
    return a.pcVert == b.pcVert && a.pcHorz == b.pcHorz && a.wr == b.wr && a.dxaAbs == b.dxaAbs &&
           a.dyaAbs == b.dyaAbs && a.dyaHeight == b.dyaHeight && a.dxaWidth == b.dxaWidth;
}

TableCellDescriptor::TableCellDescriptor() {
    // -1 tells a side without padding of its own from one whose padding is 0.
    for (Border* side : {&top, &left, &bottom, &right})
        side->space = -1;
}

Tap::Tap() = default;

bool ReadPicf(Pic& pic, std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    pic.lcb = in.u32();
    if (in.failed() || pic.lcb < kPicfBytes || bytes.size() < kPicfBytes) return false;
    pic.cbHeader = in.u16();
    pic.mm = in.u16();
    pic.xExt = in.u16();
    pic.yExt = in.u16();
    pic.swHMF = in.u16();
    pic.word14 = in.u16();
    for (uint32_t& word : pic.words16)
        word = in.u32();
    pic.dxaGoal = in.u16();
    pic.dyaGoal = in.u16();
    pic.mx = in.u16();
    pic.my = in.u16();
    pic.dxaCropLeft = in.i16();
    pic.dyaCropTop = in.i16();
    pic.dxaCropRight = in.i16();
    pic.dyaCropBottom = in.i16();
    pic.brcl = in.u16();
    pic.brcTop = in.u32();
    pic.brcLeft = in.u32();
    pic.brcBottom = in.u32();
    pic.brcRight = in.u32();
    in.skip(2);
    pic.dyaOrigin = in.u16();
    pic.cProps = in.u16();
    return !in.failed();
}

}  // namespace kx
