/*
 * Gives the room one cell takes along the line, by the kind of its attribute. MeasureCell sends
 * text to a character measurer, page-number fields to MeasureFieldCell, in-line anchors to their
 * frame's extent and notes to their formatted number. Fields and notes first become a short
 * string, which MeasureUnitText adds up character by character in a style built by SetUpStyle.
 * MeasureCellAt and CellWidthInNode start from a paragraph and an index and find the line
 * direction from the owning frame.
 */
#include "wordproc/layout/cell_measure.h"

#include <algorithm>
#include <string_view>

#include "base/wide_text.h"
#include "graphics/text/text_style.h"
#include "wordproc/layout/char_advance.h"
#include "wordproc/layout/line_nodes.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/list_number.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

constexpr int32_t kTwipsPerPoint = 20;
constexpr int16_t kMeasureZoom = 100;
constexpr int16_t kMeasureDpi = 200;
// Roman numerals in their usual letters end at 3999 (MMMCMXCIX).
constexpr int32_t kRomanLimit = 3999;
constexpr size_t kFieldTextCapacity = 64;
constexpr uint16_t kRaised = 0x0001;

bool IsRaisedOrLowered(uint16_t style) {
    return (style & TextStyle::kVerticalPosition) != 0;
}

// A text style in twips for a face of the document at a size (twips), with the style word's bold,
// italic and vertical position and the width percent.
void SetUpStyle(TextStyleState& style, const WpDocument* document, uint16_t face, int32_t size,
                uint16_t styleWord, uint16_t widthWord) {
    const char16_t* name = document && document->fontTable ? document->fontTable->faceName(face) : nullptr;
    style.SetMapping(TextStyleState::Mapping::Twips, kMeasureZoom, kMeasureDpi, kMeasureDpi);
    style.SetFaceName(name ? std::u16string_view(name, WideStrLen(name)) : std::u16string_view());
    // Raised or lowered text is set at half its size: 240 twips become 120.
    style.SetFont(IsRaisedOrLowered(styleWord) ? size / 2 : size, (styleWord & TextStyle::kBold) != 0, 0, 0,
                  (styleWord & TextStyle::kItalic) != 0, /*shadowColor=*/-1, /*angle=*/0, /*aliased=*/0);
    // A width word of 0 stands for the normal width, 100 percent, not for zero width.
    style.SetWidthPercent(widthWord == 0 ? 100 : widthWord);
}

// The cell holds the note's number, not its text, so the number is formatted first and then
// measured in the Latin face. The raised bit goes into a copy of the style, since the attribute is
// shared through the document's table.
int32_t MeasureNoteCell(WpDocument* document, const TextAttr& attr, const CharCell& cell) {
    char16_t text[kNoteNumberCapacity] = {};
    const size_t n = FormatNoteNumber(*document, cell.unit, text, attr.cellFlags);
    const uint16_t style =
        NoteCellIsSuperscript(document, cell) ? static_cast<uint16_t>(attr.style | kRaised) : attr.style;
    return MeasureUnitText(document, text, static_cast<int32_t>(n), attr.latinFace, attr.smallCapsSize, style,
                           attr.scale);
}

// The extent of an in-line object along the line: its height in vertical text, else its width, with
// its distances and line.
int32_t InlineObjectExtent(const FrameNode& frame, bool vertical) {
    return vertical ? frame.extentY(true, true) : frame.extentX(true, true);
}

}  // namespace

// Cells of a kind not handled here, floating anchors and notes without flags have no width and
// give 0, as does a missing document.
int32_t MeasureCell(WpDocument* document, const FrameNode* frame, const CharCell& cell, bool vertical,
                    const CharArray* cells, int32_t index, const CharMeasurer* measurer) {
    (void)frame;
    if (!document) return 0;
    const TextAttr& attr = document->textAttrTable.at(cell.attr);
    const bool plain = attr.kind == CellKind::Text ||
                       (attr.kind == CellKind::Field && (attr.cellFlags & CellFlag::kCountsAsText));
    if (plain) {
        // This test has to come before the character measurer, because the unit of a page field is
        // a style code and not a character to draw. A field caught here without the page-number
        // flag measures 0.
        if (CharCell::isPageOrHiddenField(attr)) return MeasureFieldCell(document, frame, attr, cell);
        // Without a measurer from the caller, the font's own advances are used.
        const CharMeasurer& m = measurer ? *measurer : FontCharMeasurer();
        return m.advance(document, cell.attr, attr, cell.unit, cells, index, nullptr);
    }
    if (attr.kind == CellKind::Anchor) {
        const FrameNode* anchored = cell.frameById(document);
        return anchored && anchored->positionFlags() != 0 ? InlineObjectExtent(*anchored, vertical) : 0;
    }
    if (attr.kind == CellKind::Note && attr.cellFlags != 0) return MeasureNoteCell(document, attr, cell);
    return 0;
}

int32_t MeasureCellAt(WpDocument* document, const ParagraphNode* paragraph, int32_t index) {
    const CharCell* cell = paragraph ? paragraph->charAt(index) : nullptr;
    if (!cell) return 0;
    const FrameNode* owner = paragraph->ownerFrame();
    const bool vertical = owner && owner->direction == TextDirection::Vertical;
    return MeasureCell(document, owner, *cell, vertical, paragraph->chars.get(), index);
}

int32_t MeasureFieldCell(const WpDocument* document, const FrameNode* frame, const TextAttr& attr,
                         const CharCell& cell) {
    (void)frame;
    if (!(attr.cellFlags & CellFlag::kPageNumber)) return 0;
    // The page comes from global device metrics, which must be set to the page being laid out;
    // without them it is page 0, which has no display number.
    const int32_t page = gWpDeviceMetrics ? gWpDeviceMetrics->currentPageNumber : 0;
    WString text;
    FieldCellText(document, page, cell.unit, text);
    char bytes[kFieldTextCapacity] = {};
    // One place is left for the closing zero at which MeasureTextWidth stops.
    const size_t n = std::min(text.Length(), kFieldTextCapacity - 1);
    // Narrowing to bytes loses nothing for the texts FieldCellText makes: a number sign, decimal
    // digits or Roman letters.
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(text.Units()[i]);
    return MeasureTextWidth(document, bytes, attr.eastAsianFace, attr.size, attr.style, attr.scale, false);
}

void FieldCellText(const WpDocument* document, int32_t page, int style, WString& out) {
    // While the alternate pages are active the field shows a number sign instead of a page number.
    if (document && document->altPagesActive()) {
        out.AssignUnits(u"#", 1);
        return;
    }
    const int32_t pageCount = document && document->pages ? document->pages->count() : 0;
    int32_t number = 0;
    if (style == PageNumberStyle::kPageCount) {
        // The page-count style ignores the page, so it also works for page 0.
        number = pageCount;
    } else if (document && document->pageNumberRanges && page >= 1 && page <= pageCount) {
        // Pages outside 1 to pageCount, or a document without number ranges, leave the number at
        // 0.
        number = document->pageNumberRanges->displayNumber(page, pageCount);
    }
    char16_t units[kListNumberCapacity] = {};
    size_t n = 0;
    if (style == PageNumberStyle::kLowerRoman || style == PageNumberStyle::kUpperRoman) {
        n = FormatListNumber(
            std::clamp(number, 0, kRomanLimit), units,
            static_cast<int>(style == PageNumberStyle::kLowerRoman ? NumberStyle::LowerRoman
                                                                   : NumberStyle::UpperRoman));
    } else {
        n = FormatListNumber(number, units, static_cast<int>(NumberStyle::Decimal));
    }
    out.AssignUnits(units, n);
}

// When fixed is set, size and result are in points and the work is done in twips: size 12 is
// measured as 240, and a width of 130 twips comes back as 6, rounded towards zero. At most 64
// characters are measured.
int32_t MeasureTextWidth(const WpDocument* document, const char* text, uint16_t face, int32_t size,
                         uint16_t style, uint16_t widthWord, bool fixed) {
    if (!text || !*text) return 0;
    char16_t units[kFieldTextCapacity] = {};
    int32_t n = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
         *p && n < int32_t(kFieldTextCapacity); ++p) {
        // A byte above 128 joins the next byte into one two-byte code.
        if (*p > 128 && p[1]) {
            units[n++] = static_cast<char16_t>((p[0] << 8) | p[1]);
            ++p;
        } else {
            units[n++] = *p;
        }
    }
    const int32_t twipsSize = fixed ? size * kTwipsPerPoint : size;
    const int32_t width = MeasureUnitText(document, units, n, face, twipsSize, style, widthWord);
    return fixed ? width / kTwipsPerPoint : width;
}

int32_t MeasureUnitText(const WpDocument* document, const char16_t* units, int32_t count, uint16_t face,
                        int32_t size, uint16_t style, uint16_t widthWord) {
    if (!units || count <= 0) return 0;
    TextStyleState textStyle;
    SetUpStyle(textStyle, document, face, size, style, widthWord);
    int32_t width = 0;
    // A space takes half the size passed in, whatever the face says: 120 for size 240. This is the
    // full size even in raised text, where the other characters are measured at half.
    for (int32_t i = 0; i < count; ++i)
        width += units[i] == u' ' ? size / 2 : textStyle.CharAdvance(units[i]);
    return width;
}

int32_t CellWidthInNode(WpDocument* document, const ParagraphNode* node, int32_t index,
                        const CharMeasurer* measurer) {
    const CharCell* cell = node ? node->charAt(index) : nullptr;
    const FrameNode* owner = node ? node->ownerFrame() : nullptr;
    if (!cell || !document) return 0;
    const bool vertical = owner && owner->direction == TextDirection::Vertical;
    // Anchors are settled here without the measurer; a missing frame counts as no width.
    if (cell->isAnchor()) {
        const FrameNode* anchored = cell->frameById(document);
        if (!anchored || anchored->positionFlags() == 0) return 0;
        return InlineObjectExtent(*anchored, vertical);
    }
    // The whole cell array and the index go along, so that a measurer can look at neighbouring
    // cells.
    return MeasureCell(document, owner, *cell, vertical, node->chars.get(), index, measurer);
}

}  // namespace kx
