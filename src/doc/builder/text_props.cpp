// A run's character properties as the model's TextAttr.
#include <algorithm>
#include <cstdint>

#include "base/units.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/builder/shading.h"
#include "wordproc/import/word_colors.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

constexpr int16_t kDefaultHalfPoints = 10;  // a run of size 0 is drawn at 5 pt
constexpr uint32_t kBlack = 0;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kRevisionRed = 0x0000FF;
// Above this luma a background takes black text, else white.
constexpr int32_t kLightLuma = 5249;

uint16_t SizeOf(int16_t hps) {
    const int32_t halfPoints = hps == 0 ? kDefaultHalfPoints : hps;
    const int32_t size = MulDivRound(halfPoints, 20, 2);
    // A negative size from a damaged modifier reads as the default, an oversized one as the largest.
    if (size <= 0) return kDefaultFontSize;
    return static_cast<uint16_t>(std::min<int32_t>(size, UINT16_MAX));
}

uint16_t StyleFlagsOf(const Chp& chp) {
    uint16_t style = 0;
    if (chp.fBold) style |= TextStyle::kBold;
    if (chp.fItalic) style |= TextStyle::kItalic;
    if (chp.fStrike || chp.fDStrike || chp.fRMarkDel) style |= TextStyle::kStrike;
    if (chp.kul != 0 || chp.fRMarkIns) style |= TextStyle::kUnderline;
    if (chp.iss == 1 || chp.iss == 2) style |= chp.iss;
    if (chp.fImprint) style |= TextStyle::kEngrave;
    if (chp.fEmboss) style |= TextStyle::kEmboss;
    if (chp.fOutline) style |= TextStyle::kOutline;
    if (chp.fShadow) style |= TextStyle::kShadow;
    return style;
}

// The run's own colour; nothing when it is automatic: colour index 0, or a cv whose automatic byte is
// set. A cv of 0 with that byte clear is black, given.
std::optional<uint32_t> GivenColour(const Chp& chp) {
    constexpr uint32_t kAutomaticCv = 0xFF000000;
    if (chp.cv != kAutoColor) {
        if ((chp.cv & kAutomaticCv) == kAutomaticCv) return std::nullopt;
        return chp.cv;
    }
    if (chp.ico == 0) return std::nullopt;
    return WordColorIndexToColor(chp.ico);
}

uint32_t ContrastingText(uint32_t background) {
    return ColourLuma(background) > kLightLuma ? kBlack : kWhite;
}

}  // namespace

uint32_t DocModelBuilder::textColour(const TextAttr& attr, const Pap& pap, const Chp& chp) const {
    if (const auto given = GivenColour(chp)) return *given;
    if (attr.hasBackground) return ContrastingText(attr.background);
    if (pap.shading && !paragraph_.inTableCell) {
        const int32_t shade = ShadingColour(*pap.shading);
        if (shade != kNoShade) return ContrastingText(static_cast<uint32_t>(shade));
    }
    return kBlack;
}

void DocModelBuilder::textAttrFromChp(TextAttr& attr, const Pap& pap, const Chp& chp) const {
    if (chp.symbol) {
        attr.eastAsianFace = attr.latinFace = fontIndex(chp.ftcSym);
    } else {
        attr.eastAsianFace = fontIndex(static_cast<int16_t>(chp.rgftc[1]));
        attr.latinFace =
            chp.rgftc[0] == chp.rgftc[1] ? attr.eastAsianFace : fontIndex(static_cast<int16_t>(chp.rgftc[0]));
    }
    attr.size = attr.smallCapsSize = SizeOf(chp.hps);
    attr.flags = 0;
    if (chp.fBiDi) attr.flags |= TextFlag::kReaderBit2;
    if (chp.rgftc[0] != 0) attr.flags |= TextFlag::kReaderBit3;
    attr.style = StyleFlagsOf(chp);
    if (chp.fSmallCaps) {
        // The text loop raises a..z to capitals of this size and gives the other characters the
        // run's full size.
        attr.flags |= TextFlag::kSmallCaps;
        attr.smallCapsSize = SmallCapitalSize(attr.size);
    }
    if (chp.fCaps) {
        // Capitals win over small capitals: every letter at the full size.
        attr.flags |= TextFlag::kAllCaps;
        attr.smallCapsSize = attr.size;
    }
    attr.scale = attr.scale2 = chp.wCharScale;
    attr.value20 = 0;
    attr.spacing = 0;
    if (chp.dxaSpace != 0 && chp.hps != 0) {
        attr.spacing = chp.dxaSpace;
        attr.flags |= TextFlag::kSpacingInTwips;
    }
    attr.value22 = paragraph_.styleId;

    attr.background = kNoBackground;
    attr.hasBackground = 0;
    if (chp.fHighlight) {
        attr.background = WordColorIndexToColor(chp.highlight);
        attr.hasBackground = 1;
    } else if (chp.shading) {
        if (const int32_t shade = ShadingColour(*chp.shading); shade != kNoShade) {
            attr.background = static_cast<uint32_t>(shade);
            attr.hasBackground = 1;
        }
    }
    attr.color = textColour(attr, pap, chp);
    if (attr.color == kWhite && attr.background == kWhite &&
        (attr.style & (TextStyle::kEmboss | TextStyle::kEngrave)))
        attr.color = kBlack;
    if (chp.fRMarkIns || chp.fRMarkDel) attr.color = kRevisionRed;
}

uint16_t DocModelBuilder::internTextAttr(const Pap& pap, const Chp& chp) {
    TextAttr attr;
    textAttrFromChp(attr, pap, chp);
    return document_.textAttrTable.intern(attr);
}

}  // namespace kx
