// Text strings: runs of the document's pre-rendered one-bit glyphs at fixed positions, painted in
// the run's colour and scaled from their 100 % size to the view's zoom. The reflow view flows their
// characters as text instead, in the place and size that the reflow layout gave them.
#include <algorithm>
#include <string_view>

#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"
#include "graphics/text_drawing.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/text_objects.h"

namespace kx {
namespace {

constexpr uint8_t kMarkGray = 190;
constexpr uint8_t kHighlightRed = 0, kHighlightGreen = 150, kHighlightBlue = 150;
constexpr char16_t kNoBreakSpace = 0x00A0;
constexpr uint8_t kSelectedMark = 1, kHighlightedMark = 2;
constexpr uint16_t kNaturalWidth = 1000;  // per mille
constexpr uint32_t kReflowTextLayout = TextLayout::Wrap | TextLayout::BreakAtWords;

// Rows of a stored glyph are padded to whole 16-bit words.
size_t GlyphRowBytes(const PageGlyph& glyph) {
    return (static_cast<size_t>(glyph.width) + 15) / 16 * 2;
}

bool IsGlyphSound(const PageGlyph& glyph) {
    return glyph.width > 0 && glyph.height > 0 &&
           glyph.bits.size() >= GlyphRowBytes(glyph) * static_cast<size_t>(glyph.height);
}

// Every glyph index must name a stored glyph and have a position.
bool IsSegmentSound(const PageObjectDocument& document, const PageTextSegment& segment) {
    if (segment.glyphPositions.size() < segment.glyphs.size()) return false;
    return std::all_of(segment.glyphs.begin(), segment.glyphs.end(),
                       [&](uint16_t g) { return g < document.glyphs.size(); });
}

// The glyph's set bits in `color` with its top-left at (x, y), each source pixel covering
// zoom / 100 target pixels.
void PaintGlyph(Dib& target, const PageGlyph& glyph, int32_t x, int32_t y, int32_t zoom, uint16_t color) {
    int width = 0, height = 0;
    GetDibSize(&target, width, height);
    const int64_t outWidth = std::max<int64_t>(1, int64_t{glyph.width} * zoom / 100);
    const int64_t outHeight = std::max<int64_t>(1, int64_t{glyph.height} * zoom / 100);
    const int64_t x0 = std::max<int64_t>(0, x), x1 = std::min<int64_t>(width, x + outWidth);
    const int64_t y0 = std::max<int64_t>(0, y), y1 = std::min<int64_t>(height, y + outHeight);
    const size_t pitch = GlyphRowBytes(glyph);
    for (int64_t py = y0; py < y1; ++py) {
        const size_t sy = static_cast<size_t>((py - y) * glyph.height / outHeight);
        const uint8_t* row = glyph.bits.data() + sy * pitch;
        uint16_t* out = DibRow16(target, static_cast<int>(py));
        for (int64_t px = x0; px < x1; ++px) {
            const size_t sx = static_cast<size_t>((px - x) * glyph.width / outWidth);
            if (row[sx / 8] & (0x80 >> (sx & 7))) out[px] = color;
        }
    }
}

// A segment's text as the reflow view flows it: no-break spaces left out, and the runs of its
// selected and highlighted characters, counted in the text that is left.
struct FlowedSegment {
    Vector<char16_t> text;
    Vector<TextRange> selected, highlighted;
};

void AddToRanges(Vector<TextRange>& ranges, int32_t index) {
    if (!ranges.empty() && ranges.back().to + 1 == index)
        ranges.back().to = index;
    else
        ranges.push_back({index, index});
}

FlowedSegment FlowSegment(const PageTextSegment& segment) {
    FlowedSegment out;
    for (size_t i = 0; i < segment.chars.size(); ++i) {
        if (segment.chars[i] == kNoBreakSpace) continue;
        const auto index = static_cast<int32_t>(out.text.size());
        out.text.push_back(segment.chars[i]);
        const uint8_t mark = i < segment.marks.size() ? segment.marks[i] : 0;
        if (mark == kSelectedMark) AddToRanges(out.selected, index);
        if (mark == kHighlightedMark) AddToRanges(out.highlighted, index);
    }
    return out;
}

// The segments' characters in the string's reflow rectangle, in the segment's colour at the
// string's height, over a box that shows whether any of them are marked.
void DrawTextStringReflow(const PageDrawView& view, const PageTextString& string) {
    DeviceContext& dc = *view.dc;
    const ObjectBounds b = string.Placement(true);
    const Rect box{view.X(b.left), view.Y(b.top), view.X(int64_t{b.left} + b.width),
                   view.Y(int64_t{b.top} + b.height)};
    const int32_t size = view.Ty(b.height);
    if (size <= 0 || box.right <= box.left) return;
    TextStyleState style;
    style.SetMapping(TextStyleState::Mapping::Pixels, static_cast<int16_t>(view.zoom),
                     static_cast<int16_t>(view.dpiX), static_cast<int16_t>(view.dpiY));
    TextStyleState* previous = dc.SelectTextStyle(&style);
    for (const auto& segment : string.segments) {
        if (!segment || segment->chars.empty()) continue;
        const FlowedSegment flowed = FlowSegment(*segment);
        if (!flowed.highlighted.empty())
            dc.FillRectColor(box.left, box.top, box.right, box.bottom, kHighlightRed, kHighlightGreen,
                             kHighlightBlue);
        else if (!flowed.selected.empty())
            dc.FillRectColor(box.left, box.top, box.right, box.bottom, kMarkGray, kMarkGray, kMarkGray);
        // The segment's colour is the RGB565 value its glyphs are painted with.
        const Bgr color = Rgb565ToRgb(static_cast<uint16_t>(segment->color));
        style.SetFontBasicAndApply(size, false, false, color.red, color.green, color.blue, kNaturalWidth);
        dc.DrawTextEx(box, kReflowTextLayout, {flowed.text.data(), flowed.text.size()}, size,
                      {.selected = flowed.selected, .highlighted = flowed.highlighted}, nullptr);
    }
    dc.SelectTextStyle(previous);
    InvalidateAppliedTextStyle();
}

}  // namespace

void DrawPageTextString(const PageDrawView& view, const PageTextString& string) {
    if (!view.dc || !view.document || !view.dc->target()) return;
    if (view.reflow()) {
        DrawTextStringReflow(view, string);
        return;
    }
    const PageObjectDocument& document = *view.document;
    for (const auto& segment : string.segments)
        if (segment && !IsSegmentSound(document, *segment)) return;
    DeviceContext& dc = *view.dc;
    const ObjectBounds b = string.Placement(false);
    const int32_t objectTop = view.Y(b.top);
    const int32_t markBottom = objectTop + TwipsToPixels(b.height, 100, view.dpiY);
    for (const auto& segment : string.segments) {
        if (!segment) continue;
        const uint16_t color = static_cast<uint16_t>(segment->color);
        for (size_t i = 0; i < segment->glyphs.size(); ++i) {
            const PageGlyph& glyph = document.glyphs[segment->glyphs[i]];
            if (!IsGlyphSound(glyph)) continue;
            const Point at = segment->glyphPositions[i];
            const int32_t x = view.Tx(at.x) + view.Tx(b.left) - view.origin.x;
            const int32_t y = view.Ty(at.y) + objectTop;
            const int32_t scaledWidth = glyph.width * view.zoom / 100;
            if (x >= dc.width() || objectTop >= dc.height()) break;
            if (x + scaledWidth < 0) continue;
            if (y + glyph.height * view.zoom / 100 < 0) break;
            if (i < segment->marks.size() && segment->marks[i])
                dc.FillRectColor(x, objectTop, x + glyph.width, markBottom, kMarkGray, kMarkGray, kMarkGray);
            PaintGlyph(*dc.target(), glyph, x, y, view.zoom, color);
        }
    }
}

}  // namespace kx
