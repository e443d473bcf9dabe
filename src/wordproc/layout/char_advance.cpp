/*
 * Computes the advance in twips of one character cell, given its attribute record and, where it
 * matters, its neighbours. MeasureCharAdvance sorts by unit: control characters get fixed answers,
 * spaces go to SpaceAdvance, units from U+0100 up go to WideAdvance, and the rest go straight to
 * GlyphAdvance. GlyphAdvance asks the shared cache first and, on a miss, configures the one shared
 * text style through StyleFor and stores the answer. The cache key holds neither the document nor
 * the neighbours, so answers that depend on context are worked out outside it.
 */
#include "wordproc/layout/char_advance.h"

#include <algorithm>
#include <string_view>

#include "base/wide_text.h"
#include "graphics/text/arabic_shaping.h"
#include "graphics/text/complex_script.h"
#include "graphics/text/text_style.h"
#include "wordproc/layout/cell_metrics.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

constexpr bool In(char16_t c, char16_t first, char16_t last) {
    return c >= first && c <= last;
}

// Characters measured in the attribute's East Asian face and size.
constexpr bool TakesEastAsianFace(char16_t c) {
    // U+3000 to U+303F and the forms from U+FF00 up are outside these ranges, so they are measured
    // in the Latin face at smallCapsSize.
    return In(c, 0x1100, 0x11FF) || In(c, 0x2E80, 0x2FDF) || In(c, 0x3040, 0xD7A3) || In(c, 0xF900, 0xFAFF) ||
           In(c, 0xFE30, 0xFE4F);
}

constexpr bool IsCombiningMark(char16_t c) {
    return In(c, 0x0300, 0x036F);
}

constexpr bool IsThaiMeasured(char16_t c) {
    return In(c, 0x0E01, 0x0E5B) || c == 0xF700 || c == 0xF70F;
}

constexpr bool IsRightToLeftShaped(char16_t c) {
    return In(c, 0x0590, 0x06FF);
}

// Sizes below this are measured at it.
constexpr int32_t kMinMeasureSize = 20;
// A form feed is wider than any line.
constexpr int32_t kFormFeedAdvance = 100000;
constexpr uint8_t kSymbolCell = 0x80;
// The document type whose spaces are always half the East Asian size.
constexpr uint32_t kHalfWidthSpaceDocumentType = 5;
constexpr uint16_t kQuarterSpaceStyle = 0x0010;
// Measuring runs in twips at 200 dots per inch, zoom 100.
constexpr int16_t kMeasureZoom = 100;
constexpr int16_t kMeasureDpi = 200;
constexpr uint16_t kFullWidthPerMille = 1000;
constexpr uint16_t kUnscaled = 100;

// East Asian faces whose spaces are narrower than half the size, with their width percent.
struct NarrowSpaceFace {
    // Compared with the whole face name, so a longer name that merely begins this way does not
    // match.
    std::u16string_view name;
    int percent;
};
constexpr NarrowSpaceFace kNarrowSpaceFaces[] = {{u"서울도시", 81}, {u"-윤명조130", 77}};

bool IsRaisedOrLowered(const TextAttr& attr) {
    return (attr.style & TextStyle::kVerticalPosition) != 0;
}

// A scale of 0 means no scaling was set and counts as 100 percent.
uint16_t WidthPercent(const TextAttr& attr) {
    return attr.scale == 0 ? kUnscaled : attr.scale;
}

// Without a document, a font table or a name the view is empty. Otherwise it points at the font
// table's own characters and must not outlive them.
std::u16string_view FaceName(const WpDocument* document, uint16_t index) {
    const char16_t* name = document && document->fontTable ? document->fontTable->faceName(index) : nullptr;
    return name ? std::u16string_view(name, WideStrLen(name)) : std::u16string_view();
}

// The one text style through which the font measurer asks the font engine; it changes only the
// fields that differ from the previous character's.
TextStyleState& MeasureStyle() {
    static TextStyleState style;
    return style;
}

// The reference returned is the shared style, so a caller must finish with it before the next
// StyleFor call sets it up for another character.
TextStyleState& StyleFor(const WpDocument* document, const TextAttr& attr, char16_t ch) {
    const bool eastAsian = TakesEastAsianFace(ch);
    int32_t size = std::max<int32_t>(eastAsian ? attr.size : attr.smallCapsSize, kMinMeasureSize);
    // Halving comes after the minimum: a raised character of size 12 is lifted to 20 and then
    // measured at 10.
    if (IsRaisedOrLowered(attr)) size /= 2;
    TextStyleState& style = MeasureStyle();
    style.SetMapping(TextStyleState::Mapping::Twips, kMeasureZoom, kMeasureDpi, kMeasureDpi);
    style.SetFaceName(FaceName(document, eastAsian ? attr.eastAsianFace : attr.latinFace));
    style.SetFont(size, (attr.style & TextStyle::kBold) != 0, 0, 0, (attr.style & TextStyle::kItalic) != 0,
                  /*shadowColor=*/-1, /*angle=*/0, /*aliased=*/0);
    style.SetWidthPerMille(kFullWidthPerMille);
    style.SetWidthPercent(WidthPercent(attr));
    return style;
}

int32_t HalfSize(const TextAttr& attr, char16_t ch) {
    const int32_t size =
        std::max<int32_t>(TakesEastAsianFace(ch) ? attr.size : attr.smallCapsSize, kMinMeasureSize);
    return size / 2;
}

// The glyph advance of ch in its face, through the advance cache; an advance of 0 counts as half the
// size.
int32_t GlyphAdvance(const WpDocument* document, uint16_t attrIndex, const TextAttr& attr, char16_t ch) {
    CharAdvanceCache& cache = GlobalCharAdvanceCache();
    int32_t advance = 0;
    if (cache.find(attrIndex, attr, ch, advance)) return advance;
    advance = StyleFor(document, attr, ch).CharAdvance(ch);
    // The substitute is stored like a real answer, so a glyph without an advance is not asked for
    // again.
    if (advance == 0) advance = HalfSize(attr, ch);
    cache.store(attrIndex, attr, ch, advance);
    return advance;
}

int32_t SpaceAdvance(const WpDocument* document, uint16_t attrIndex, const TextAttr& attr,
                     const CharArray* cells, int32_t index, const ParagraphNode* paragraph) {
    const int32_t eastAsianSize = std::max<int32_t>(attr.size, kMinMeasureSize);
    const bool raised = IsRaisedOrLowered(attr);
    if (document && static_cast<uint32_t>(document->documentType) == kHalfWidthSpaceDocumentType) {
        // Size 200 gives 100, or 50 with the quarter style; raised or lowered text halves that
        // again. The width percent plays no part on this path.
        int32_t width = eastAsianSize / ((attr.style & kQuarterSpaceStyle) ? 4 : 2);
        return raised ? width / 2 : width;
    }
    // Without its cells a space has no neighbours to look at: it takes the East Asian half size, as
    // the Word readers ask of their documents too through the compatibility setting they give them.
    const bool wordDocument = document && document->fromWordReader();
    // With cells at hand, a document from a Word reader always takes the font's own space glyph,
    // whatever the neighbours are.
    const bool halfSize = cells ? !wordDocument && cells->isBesideHangulOrHan(index, paragraph) : true;
    if (!halfSize) return GlyphAdvance(document, attrIndex, attr, u' ');
    const int32_t width = eastAsianSize / (raised ? 4 : 2);
    // A listed face narrows the half-size space further, and an explicit scale multiplies with it,
    // rounded to the nearest percent: scale 90 with a face percent of 81 gives 72.9, so 73.
    int percent = WidthPercent(attr);
    const std::u16string_view face = FaceName(document, attr.eastAsianFace);
    for (const NarrowSpaceFace& narrow : kNarrowSpaceFaces)
        if (face == narrow.name)
            percent = attr.scale == 0 ? narrow.percent
                                      : static_cast<int>(attr.scale * narrow.percent / 100.0 + 0.5);
    return ScaleByPercent(static_cast<uint16_t>(width), percent);
}

// Answers 0 where there is no cell, which stands for "no neighbour" at either end of the text.
char16_t UnitAt(const CharArray* cells, int32_t index) {
    const CharCell* cell = cells ? cells->at(index) : nullptr;
    return cell ? cell->unit : 0;
}

int32_t WideAdvance(const WpDocument* document, uint16_t attrIndex, const TextAttr& attr, char16_t ch,
                    const CharArray* cells, int32_t index) {
    // The flags are compared whole, not masked: a cell with any further flag set is measured by
    // the ordinary rules below.
    if (attr.kind == CellKind::Text && attr.cellFlags == kSymbolCell) {
        const int32_t size = std::max<int32_t>(attr.size, kMinMeasureSize);
        return ScaleByPercent(static_cast<uint16_t>(GlyphAdvanceForCharacter(ch, size)), WidthPercent(attr));
    }
    const char16_t previous = UnitAt(cells, index - 1);
    const char16_t next = UnitAt(cells, index + 1);
    if (cells && (IsRightToLeftShaped(ch) || IsCombiningMark(next))) {
        // The shaped form is measured and cached under its own unit, not under ch. A form of 0, or
        // one too large for a single unit, falls through and ch itself is measured.
        if (const char32_t form = ShapeContextualChar(ch, previous, next); form && form <= 0xFFFF)
            return GlyphAdvance(document, attrIndex, attr, static_cast<char16_t>(form));
    }
    if (IsThaiMeasured(ch)) {
        TextStyleState& style = StyleFor(document, attr, ch);
        // Depends on the previous unit, which is not in the cache key, so it is worked out each
        // time.
        const int32_t advance = ThaiCharAdvance(style, previous, ch, 0);
        return advance;
    }
    // Returned as it comes: a mark of width 0 stays 0, where GlyphAdvance would substitute half
    // the size.
    if (IsCombiningMark(ch)) return StyleFor(document, attr, ch).CharWidth(ch);
    return GlyphAdvance(document, attrIndex, attr, ch);
}

class FontMeasurer final : public CharMeasurer {
  public:
    int32_t advance(const WpDocument* document, uint16_t attrIndex, const TextAttr& attr, char16_t ch,
                    const CharArray* cells, int32_t index, const ParagraphNode* paragraph) const override {
        return MeasureCharAdvance(document, attrIndex, attr, ch, cells, index, paragraph);
    }
};

}  // namespace

const CharMeasurer& FontCharMeasurer() {
    static const FontMeasurer measurer;
    return measurer;
}

int32_t MeasureCharAdvance(const WpDocument* document, uint16_t attrIndex, const TextAttr& attr, char16_t ch,
                           const CharArray* cells, int32_t index, const ParagraphNode* paragraph) {
    if (!document || ch == 0) return 0;
    // The symbol, shaping, Thai and combining-mark rules therefore apply only from U+0100 up.
    if (ch >= 0x100) return WideAdvance(document, attrIndex, attr, ch, cells, index);
    switch (ch) {
        case 9:
        case 10:
        case 11:
            return 0;
        case 12:
            return kFormFeedAdvance;
        case 32:
            return SpaceAdvance(document, attrIndex, attr, cells, index, paragraph);
        default:
            return GlyphAdvance(document, attrIndex, attr, ch);
    }
}

int32_t MeasureCharAdvance(const WpDocument* document, uint16_t attrIndex, char16_t ch,
                           const CharArray* cells, int32_t index, const ParagraphNode* paragraph) {
    // Must come before the attribute table is reached through the document.
    if (!document) return 0;
    return MeasureCharAdvance(document, attrIndex, document->textAttrTable.at(attrIndex), ch, cells, index,
                              paragraph);
}

int CharAdvanceCache::slotOf(uint16_t attrIndex, char16_t ch) {
    const uint32_t key = (static_cast<uint32_t>(attrIndex) << 16) | ch;
    // The shift leaves the top 12 bits, which fit the 4096 slots exactly; changing kSlots means
    // changing the shift. Attribute 1 with U+0041 gives key 0x10041, product 0xA5C6E5F1 and slot
    // 0xA5C, or 2652.
    return static_cast<int>((key * 2654435761u) >> 20) & (kSlots - 1);
}

bool CharAdvanceCache::matches(const Slot& slot, uint16_t attrIndex, const TextAttr& attr,
                               char16_t ch) const {
    // Compares the values StyleFor reads as well as the index, so a record edited in place misses
    // instead of giving a stale advance. A further attribute read there needs a place in Slot,
    // here and in store.
    return slot.stamp == stamp_ && slot.attrIndex == attrIndex && slot.ch == ch &&
           slot.eastAsianFace == attr.eastAsianFace && slot.latinFace == attr.latinFace &&
           slot.size == attr.size && slot.smallCapsSize == attr.smallCapsSize && slot.style == attr.style &&
           slot.scale == attr.scale;
}

bool CharAdvanceCache::find(uint16_t attrIndex, const TextAttr& attr, char16_t ch, int32_t& advance) const {
    const Slot& slot = slots_[slotOf(attrIndex, ch)];
    if (!matches(slot, attrIndex, attr, ch)) return false;
    advance = slot.advance;
    return true;
}

void CharAdvanceCache::store(uint16_t attrIndex, const TextAttr& attr, char16_t ch, int32_t advance) {
    // Replaces whatever held the slot; a collision costs only a new measurement.
    slots_[slotOf(attrIndex, ch)] = {.stamp = stamp_,
                                     .attrIndex = attrIndex,
                                     .ch = ch,
                                     .eastAsianFace = attr.eastAsianFace,
                                     .latinFace = attr.latinFace,
                                     .size = attr.size,
                                     .smallCapsSize = attr.smallCapsSize,
                                     .style = attr.style,
                                     .scale = attr.scale,
                                     .advance = advance};
}

void CharAdvanceCache::clear() {
    // A new stamp retires every slot at once; the slots are wiped only when the stamp wraps.
    if (++stamp_ == 0) {
        // Without the wipe, slots left from the first use of stamp 1 would match again.
        std::fill(std::begin(slots_), std::end(slots_), Slot{});
        // Stamp 0 is kept for empty slots, so the current stamp is never 0.
        stamp_ = 1;
    }
}

CharAdvanceCache& GlobalCharAdvanceCache() {
    static CharAdvanceCache cache;
    return cache;
}

}  // namespace kx
