/*
 * Merges selected character properties from one record into another and hashes a record.
 * applyMasked works through the mask in a fixed order, in which later fields may override what
 * earlier ones set, and leaves the style bits to MergeStyle. Since it changes the record in place,
 * it belongs on a copy, not on a record already in the pool.
 */
#include "wordproc/model/text_attr.h"

namespace kx {

namespace {

constexpr uint16_t kPointInTwentieths = 20;

// The size one point larger (grow) or smaller, never below one point.
uint16_t StepSize(uint16_t size, bool grow) {
    // Division drops any fraction of a point before stepping: 210 (10.5 points) grows to 220 and
    // shrinks to 180.
    const int points = size / kPointInTwentieths;
    if (grow) return static_cast<uint16_t>((points + 1) * kPointInTwentieths);
    return static_cast<uint16_t>(points > 1 ? (points - 1) * kPointInTwentieths : kPointInTwentieths);
}

uint16_t SizeOrDefault(uint16_t size) {
    return size == 0 ? kDefaultFontSize : size;
}

// Copies clear bits as well as set ones, so a selected style that the source lacks is switched off
// in the target.
void CopyBit(uint16_t& target, uint16_t source, uint16_t bits) {
    target = static_cast<uint16_t>((target & ~bits) | (source & bits));
}

// The style bits that the mask bits select, one by one.
struct StyleSelection {
    uint32_t mask;
    uint16_t bits;
};
constexpr StyleSelection kStyleSelections[] = {
    {TextAttrMask::kBold, TextStyle::kBold},
    {TextAttrMask::kItalic, TextStyle::kItalic},
    {TextAttrMask::kUnderline, TextStyle::kUnderline},
    {TextAttrMask::kStrike, TextStyle::kStrike},
    {TextAttrMask::kBit0040, TextStyle::kMergeBit0040},
    {TextAttrMask::kEngrave, TextStyle::kEngrave},
    {TextAttrMask::kEmboss, TextStyle::kEmboss},
    {TextAttrMask::kOutline, TextStyle::kOutline},
    {TextAttrMask::kShadow, TextStyle::kShadow},
    {TextAttrMask::kBit0400, TextStyle::kMergeBit0400},
    {TextAttrMask::kBits0300, TextStyle::kMergeBits0300},
};

void MergeStyle(TextAttr& target, const TextAttr& source, uint32_t mask) {
    // When the source has no style beyond its vertical position, this mode strips the target to
    // its own position bits and ignores the other style selections: 0x8001 (bold, superscript)
    // becomes 0x0001.
    if ((mask & TextAttrMask::kPositionOnly) && (source.style & ~TextStyle::kVerticalPosition) == 0) {
        target.style &= TextStyle::kVerticalPosition;
        return;
    }
    for (const StyleSelection& s : kStyleSelections)
        if (mask & s.mask) CopyBit(target.style, source.style, s.bits);
    constexpr uint16_t kRelief = TextStyle::kEmboss | TextStyle::kEngrave;
    // Emboss and engrave exclude each other, yet merging one alone can leave both set. An engraved
    // target (0x0004) given emboss reaches 0x000C, and as the source is embossed, ends as 0x0008.
    // Emboss also wins if the source has both.
    if ((target.style & kRelief) == kRelief)
        target.style &= (source.style & TextStyle::kEmboss) ? ~TextStyle::kEngrave : ~TextStyle::kEmboss;
}

}  // namespace

void TextAttr::applyMasked(const TextAttr& source, uint32_t mask, int mode) {
    // Sets both faces, so the Latin face has to be applied after it to survive.
    if (mask & TextAttrMask::kEastAsianFace) eastAsianFace = latinFace = source.eastAsianFace;
    if (mask & TextAttrMask::kLatinFace) latinFace = source.latinFace;
    if (mask & TextAttrMask::kSize) {
        // Mode 0 copies the source size, with 0 read as the default, and resets the small-capitals
        // size too. Mode 1 grows the target's own size and any other mode shrinks it, leaving
        // smallCapsSize to its own mask bit.
        if (mode == 0)
            size = smallCapsSize = SizeOrDefault(source.size);
        else
            size = StepSize(size, mode == 1);
    }
    if (mask & TextAttrMask::kSmallCapsSize) {
        if (mode == 0)
            smallCapsSize = SizeOrDefault(source.smallCapsSize);
        else
            smallCapsSize = StepSize(smallCapsSize, mode == 1);
    }
    MergeStyle(*this, source, mask);
    // Runs after MergeStyle so that the source's position also replaces the one kept by the
    // position-only case.
    if (mask & TextAttrMask::kVerticalPosition) CopyBit(style, source.style, TextStyle::kVerticalPosition);
    if (mask & TextAttrMask::kSpacing) spacing = source.spacing;
    if (mask & TextAttrMask::kScale) scale = scale2 = source.scale;
    if (mask & TextAttrMask::kColor) color = source.color;
    if (mask & TextAttrMask::kBackground) background = source.background;
    if (mask & TextAttrMask::kHasBackground) hasBackground = source.hasBackground;
    if (mask & TextAttrMask::kValue22) value22 = source.value22;
    if (mask & TextAttrMask::kValue20) value20 = source.value20;
}

// Takes in every field that operator== compares, one by one, so equal records hash alike and
// padding bytes have no influence.
uint64_t TextAttr::hash() const {
    return RecordHash()
        .add(static_cast<uint8_t>(kind))
        .add(cellFlags)
        .add(eastAsianFace)
        .add(latinFace)
        .add(size)
        .add(smallCapsSize)
        .add(style)
        .add(scale)
        .add(scale2)
        .add(spacing)
        .add(value20)
        .add(value22)
        .add(color)
        .add(background)
        .add(hasBackground)
        .add(flags)
        .value();
}

}  // namespace kx
