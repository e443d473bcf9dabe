/*
 * Copies paragraph settings and links between paragraphs, fills automatic numbers and pools run
 * formats. CopyFormat leaves links alone, so a caller that splits a paragraph needs
 * CopyHyperlinkRanges as well. Run formats are converted from a PptCharFormat and then interned,
 * which lets equal formats share one index.
 */
#include "present/model/slide_text.h"

namespace kx {

void SlideParagraph::CopyFormat(const SlideParagraph& source, SlideParagraph& target) {
    target.lineSpacing = source.lineSpacing;
    target.spaceBefore = source.spaceBefore;
    target.spaceAfter = source.spaceAfter;
    target.lineSpacingAbsolute = source.lineSpacingAbsolute;
    target.spaceBeforeAbsolute = source.spaceBeforeAbsolute;
    target.spaceAfterAbsolute = source.spaceAfterAbsolute;
    target.position = source.position;
    target.firstIndent = source.firstIndent;
    target.leftMargin = source.leftMargin;
    target.alignment = source.alignment;
    target.defaultTabSize = source.defaultTabSize;
    target.rightToLeft = source.rightToLeft;
    target.rotation = source.rotation;
    target.textWidth = source.textWidth;
    target.latinBreak = source.latinBreak;
    target.eastAsianBreakAll = source.eastAsianBreakAll;
    target.eastAsianBreakAny = source.eastAsianBreakAny;
    // Each paragraph owns its bullet and number, so these are cloned; a source without one clears
    // the target's.
    target.bullet = source.bullet ? std::make_unique<SlideBullet>(*source.bullet) : nullptr;
    target.autoNumber = source.autoNumber ? std::make_unique<SlideAutoNumber>(*source.autoNumber) : nullptr;
}

void SlideParagraph::CopyHyperlinkRanges(const SlideParagraph& source, SlideParagraph& target, int32_t first,
                                         int32_t count) {
    for (const SlideHyperlinkRange& range : source.links) {
        // Only a range's start decides, and it is rebased to the target's first cell. With first
        // 10 and count 5, a start of 12 becomes 2, while 9 and 15 are left out. Links already in
        // the target stay.
        if (range.start >= first && range.start < first + count)
            target.links.push_back({range.target, range.start - first, range.value});
    }
}

WString SlideParagraph::HyperlinkAt(int32_t cell) const {
    // Matches only the cell where a range starts; the first such range wins, and no match gives an
    // empty string.
    for (const SlideHyperlinkRange& range : links)
        if (range.start == cell) return range.target;
    return {};
}

void SlideAutoNumber::Set(AutoNumberStyle numberStyle, uint8_t r, uint8_t g, uint8_t b, int32_t sizePercent,
                          int32_t value, bool rightToLeft) {
    style = numberStyle;
    red = r, green = g, blue = b;
    size = sizePercent;
    number = value;
    useTextColor = 0;
    // The text is formatted once, here, so changing `number` or `style` later needs another Set to
    // show.
    text = FormatAutoNumber(numberStyle, value, rightToLeft);
}

// A superscript is a raised position or a positive escapement word; a subscript a lowered one.
SlideRunFormat::SlideRunFormat(const PptCharFormat& format, const WString& faceName)
    : fontIndex(format.font),
      face(faceName),
      size(format.size),
      italic(format.italic),
      underline(format.underline),
      bold(format.bold),
      cfBit8(format.cfBit8),
      shadow(format.shadow),
      emboss(format.emboss),
      red(uint8_t(format.color)),
      green(uint8_t(format.color >> 8)),
      blue(uint8_t(format.color >> 16)),
      kumi(format.kumi) {
    const int32_t last = int32_t(format.lastWord);
    // Superscript wins when the two values disagree: position -30 with last 1 is superscript, -30
    // with 0 is subscript, and 0 with 0 is neither.
    superscript = format.position > 0 || last >= 1;
    subscript = !superscript && !(format.position == 0 && last == 0);
}

bool SlideRunFormat::SameAs(const SlideRunFormat& o) const {
    // Intern relies on this comparison: a field missing from it would let two different formats
    // share an index, and the later one would be lost.
    return fontIndex == o.fontIndex && face == o.face && size == o.size && italic == o.italic &&
           underline == o.underline && bold == o.bold && cfBit8 == o.cfBit8 && shadow == o.shadow &&
           emboss == o.emboss && extraFlag == o.extraFlag && superscript == o.superscript &&
           subscript == o.subscript && red == o.red && green == o.green && blue == o.blue &&
           lastWord == o.lastWord && kumi == o.kumi;
}

uint32_t SlideRunFormatTable::Intern(const SlideRunFormat& format) {
    // A linear search that returns the first equal entry; interning A, B, A gives 0, 1, 0. New
    // formats go at the end, so indexes handed out earlier keep their meaning.
    for (size_t i = 0; i < formats_.size(); ++i)
        if (formats_[i].SameAs(format)) return uint32_t(i);
    formats_.push_back(format);
    return uint32_t(formats_.size() - 1);
}

}  // namespace kx
