// Text into the device context: the glyph blit, TextOut through the font engine, and the
// rectangle layout of DrawTextEx with wrapping, alignment and highlighted characters.
#include "graphics/text_drawing.h"

#include <algorithm>

#include "base/chars.h"
#include "base/heap.h"
#include "base/surrogate_pair.h"
#include "graphics/bitmap/color.h"
#include "graphics/device_context.h"
#include "graphics/raster_ops.h"
#include "graphics/text/complex_script.h"
#include "graphics/text/glyph_bitmap.h"
#include "graphics/text/text_style.h"

namespace kx {
namespace {

constexpr uint8_t kFullCoverage = 255;
constexpr uint8_t kFullNibble = 0xF0;
constexpr char32_t kMeasureProbe = 0xAC00;  // a Hangul syllable: every size caches it first

// The channels serve blending and the packed pixel serves full coverage, so the colour is
// converted once for each blit and not for each pixel.
struct BlitColor {
    uint8_t r, g, b;
    uint16_t pixel;
};

BlitColor ResolveBlitColor(uint32_t colorRef, const uint16_t* rgb565) {
    // A given 565 value replaces colorRef and is kept bit for bit in pixel. Its channels are
    // widened by shifts that leave the low bits 0, so 0xFFFF gives 248, 252 and 248.
    if (rgb565) {
        const uint16_t c = *rgb565;
        return {uint8_t((c & 0xF800) >> 8), uint8_t((c & 0x7E0) >> 3), uint8_t((c & 0x1F) << 3), c};
    }
    const uint8_t r = colorRef & 0xFF, g = (colorRef >> 8) & 0xFF, b = (colorRef >> 16) & 0xFF;
    return {r, g, b, PackRgbToRgb565(r, g, b)};
}

// The bytes of one row of the glyph: the 4-bit form packs two pixels a byte.
int32_t GlyphPitch(const GlyphBitmap& glyph) {
    // Rows are packed to whole bytes with no further padding. A width of 5 takes 5 bytes in Gray,
    // 3 in Gray4 and 1 in Mono.
    switch (glyph.pixelMode) {
        case GlyphBitmap::Mode::Gray:
            return glyph.width;
        case GlyphBitmap::Mode::Gray4:
            return (glyph.width * 4 + 7) / 8;
        case GlyphBitmap::Mode::Mono:
            return (glyph.width + 7) / 8;
    }
    return 0;
}

// Brings the three pixel forms to one scale from 0 to 255, where 0 means leave the pixel alone and
// 255 means replace it.
uint8_t CoverageAt(const GlyphBitmap& glyph, const uint8_t* row, int32_t column) {
    switch (glyph.pixelMode) {
        case GlyphBitmap::Mode::Gray:
            return row[column];
        case GlyphBitmap::Mode::Gray4: {
            // Even columns sit in the high half of the byte and odd ones in the low half.
            const uint8_t nibble = (column & 1) ? row[column / 2] & 0x0F : row[column / 2] >> 4;
            const uint8_t coverage = uint8_t(nibble << 4);
            // The top nibble shifts to only 0xF0. Without the lift to 255, solid pixels would be
            // blended with the background and would miss the full coverage branch of the blit.
            return coverage == kFullNibble ? kFullCoverage : coverage;
        }
        case GlyphBitmap::Mode::Mono:
            // The leftmost pixel is the top bit, so column 10 is tested in byte 1 with mask 0x20.
            return (row[column / 8] & (0x80 >> (column & 7))) ? kFullCoverage : 0;
    }
    return 0;
}

// Joins the font engine, which knows only GlyphSink, to the blit below. It holds a reference, so
// the context must outlive it; TextOut builds one for each call.
class DcGlyphSink final : public GlyphSink {
  public:
    explicit DcGlyphSink(DeviceContext& dc) : dc_(dc) {}
    int32_t Width() const override { return dc_.width(); }
    int32_t Height() const override { return dc_.height(); }
    void BlitGlyph(int32_t x, int32_t y, const GlyphBitmap& glyph, uint32_t colorRef) override {
        GlyphBlit(dc_, x, y, glyph, colorRef);
    }

  private:
    DeviceContext& dc_;
};

}  // namespace

uint16_t BlendPixel565(uint16_t pixel, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    const Bgr p = Rgb565ToRgb(pixel);
    // The two weights add up to 255 while the shifts divide by 256, so results lean slightly down.
    // Red 100 under red 200 at a = 128 gives 38300 >> 8 = 149, which the mask cuts to 144.
    const unsigned n = 255u - a;
    const unsigned red = ((n * p.red + a * unsigned{r}) >> 8) & 0xF8;
    const unsigned green = ((n * p.green + a * unsigned{g}) >> 8) & 0xFC;
    // Blue is shifted straight down to its 5 bits. Red and green stay on the 8-bit scale with
    // their low bits masked, which the packing shifts below rely on.
    const unsigned blue = ((n * p.blue + a * unsigned{b}) >> 11) & 0x1F;
    return static_cast<uint16_t>(red << 8 | green << 3 | blue);
}

void GlyphBlitClipped(DeviceContext& dc, const Rect* clip, int32_t x, int32_t y, const GlyphBitmap& glyph,
                      uint32_t colorRef, const uint16_t* rgb565) {
    Dib* target = dc.target();
    if (!target || !glyph.bits || glyph.width <= 0 || glyph.rows <= 0) return;
    // The box starts as the whole context and the clip can only narrow it, so a clip larger than
    // the context adds nothing.
    Rect box{0, 0, dc.width(), dc.height()};
    if (clip) {
        box.left = std::max(box.left, clip->left);
        box.top = std::max(box.top, clip->top);
        box.right = std::min(box.right, clip->right);
        box.bottom = std::min(box.bottom, clip->bottom);
    }
    const int64_t left = int64_t{x} + glyph.left, top = int64_t{y} + glyph.topOffset;
    const int64_t right = left + glyph.width, bottom = top + glyph.rows;
    const int32_t x0 = static_cast<int32_t>(std::max<int64_t>(left, box.left));
    const int32_t y0 = static_cast<int32_t>(std::max<int64_t>(top, box.top));
    const int32_t x1 = static_cast<int32_t>(std::min<int64_t>(right, box.right));
    const int32_t y1 = static_cast<int32_t>(std::min<int64_t>(bottom, box.bottom));
    if (x0 >= x1 || y0 >= y1) return;

    const BlitColor color = ResolveBlitColor(colorRef, rgb565);
    const bool xorMode = dc.rop2() == kRop2Xor;
    const int32_t pitch = GlyphPitch(glyph);
    for (int32_t py = y0; py < y1; ++py) {
        // Rows are stored from the top down. The difference py - top skips those cut off by the
        // upper edge.
        const uint8_t* row = glyph.bits + int64_t{py - top} * pitch;
        uint16_t* out = DibRow16(*target, py);
        for (int32_t px = x0; px < x1; ++px) {
            // With left at -3, a width of 8 and the box starting at 0, pixels 0 to 4 are drawn
            // from glyph columns 3 to 7.
            const uint8_t coverage = CoverageAt(glyph, row, static_cast<int32_t>(px - left));
            if (coverage == 0) continue;
            uint16_t& pixel = out[px];
            // The raster operation counts only at full coverage. Partly covered pixels are blended
            // in either mode.
            if (coverage == kFullCoverage)
                pixel = xorMode ? uint16_t(pixel ^ color.pixel) : color.pixel;
            else
                pixel = BlendPixel565(pixel, color.r, color.g, color.b, coverage);
        }
    }
}

// Rectangles A and B take the place of the ordinary clip as soon as one of them is set, and the
// glyph is drawn once through each that is. GetClipRect is asked only when both are absent.
void GlyphBlit(DeviceContext& dc, int32_t x, int32_t y, const GlyphBitmap& glyph, uint32_t colorRef,
               const uint16_t* rgb565) {
    const Rect a = dc.GetClipRectA(), b = dc.GetClipRectB();
    if (IsNoClip(a) && IsNoClip(b)) {
        const Rect clip = dc.GetClipRect();
        GlyphBlitClipped(dc, IsNoClip(clip) ? nullptr : &clip, x, y, glyph, colorRef, rgb565);
        return;
    }
    if (!IsNoClip(b)) GlyphBlitClipped(dc, &b, x, y, glyph, colorRef, rgb565);
    if (!IsNoClip(a)) GlyphBlitClipped(dc, &a, x, y, glyph, colorRef, rgb565);
}

// --- DeviceContext text operations ------------------------------------------------------------

void DeviceContext::PrimeTextSize() {
    const int32_t size = textStyle_->GetSize();
    // The probe runs only when the size differs from the last one seen here. GetSize has applied
    // the style by then, even when this returns early.
    if (size == appliedTextSize) return;
    appliedTextSize = size;
    // Called for its effect on the engine, and the result is dropped. CharAdvance would not do,
    // because the probe lies in the estimated ranges and would be answered without reaching the
    // engine.
    textStyle_->GlyphAdvance(kMeasureProbe);
}

int32_t DeviceContext::TextOut(std::u16string_view text, int32_t x, int32_t y, const int16_t* advances) {
    // Returns before the style is applied, so a call with nothing to draw leaves the engine alone.
    if (text.empty() || !hasTarget()) return 0;
    PrimeTextSize();
    DcGlyphSink sink(*this);
    return textStyle_->DrawText(sink, x, y, text, advances);
}

namespace {

constexpr uint8_t kHighlightAlpha = 0x7F;

enum class Mark : uint8_t { None = 0, Selected = 1, Highlighted = 2 };

// Both ends are inclusive: a range from 3 to 5 covers 3, 4 and 5. A range whose from exceeds its
// to matches nothing.
bool InRanges(int32_t index, std::span<const TextRange> ranges) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [index](const TextRange& r) { return index >= r.from && index <= r.to; });
}

bool IsThaiForBreaking(char16_t ch) {
    return (ch >= 0x0E01 && ch <= 0x0E5B) || ch == 0xF700 || ch == 0xF70F;
}

bool IsCombiningMark(char16_t ch) {
    return ch >= 0x300 && ch <= 0x36F;
}

struct HighlightColors {
    uint32_t selectedFill, highlightedFill, markedText;
};

// White text stays white on marked cells and has its own pair of fills; text of any other colour
// turns black there.
HighlightColors ChooseHighlightColors(uint32_t textColor) {
    if (textColor == kWhiteColor) return {0x949494, 0x1A6DE0, kWhiteColor};
    return {0xBEBEBE, 0x969600, 0x000000};
}

// One call's layout: draws cells along lines and records them.
class TextBoxLayout {
  public:
    // The text, advances and highlights are held by reference and must outlive the layout. The
    // colour is captured now because DrawCell changes the style's colour, and textColor_ must stay
    // declared before colors_, which is initialised from it.
    TextBoxLayout(DeviceContext& dc, std::u16string_view text, const int32_t* advances, int32_t lineHeight,
                  const TextHighlights& highlights, TextCellsResult* result)
        : dc_(dc),
          text_(text),
          advances_(advances),
          lineHeight_(lineHeight),
          highlights_(highlights),
          result_(result),
          textColor_(dc.textStyle()->GetColor()),
          colors_(ChooseHighlightColors(textColor_)) {}

    // Covers from up to but not including to, like DrawLine, so one index can end a line and start
    // the next.
    int32_t LineWidth(size_t from, size_t to) const {
        int64_t sum = 0;
        for (size_t i = from; i < to; ++i)
            sum += advances_[i];
        return static_cast<int32_t>(std::clamp<int64_t>(sum, -kFarOutside, kFarOutside));
    }

    void DrawLine(size_t from, size_t to, int32_t x, int32_t y) {
        int64_t at = x;
        for (size_t i = from; i < to; ++i) {
            // A line longer than any target stops where nothing more could be seen.
            if (at > kFarOutside || at < -kFarOutside) return;
            DrawCell(i, static_cast<int32_t>(at), y);
            at += advances_[i];
        }
    }

  private:
    void DrawCell(size_t index, int32_t x, int32_t y) {
        TextStyleState& style = *dc_.textStyle();
        // Needed for each cell, because a filled cell leaves the marked text colour in the style.
        style.SetColorRef(textColor_);
        const int32_t i = static_cast<int32_t>(index);
        // Selected wins where both kinds of range cover an index.
        const Mark mark = InRanges(i, highlights_.selected)      ? Mark::Selected
                          : InRanges(i, highlights_.highlighted) ? Mark::Highlighted
                                                                 : Mark::None;
        const int32_t advance = advances_[index];
        const Rect cell{x, y, x + advance, y + lineHeight_};
        // A selected cell without fillSelected is drawn as plain text, and it still hides a
        // highlight on the same index.
        const bool filled = mark == Mark::Highlighted || (mark == Mark::Selected && highlights_.fillSelected);
        if (filled) {
            // The fill comes before the text, which it would otherwise cover.
            dc_.FillRectColorRef(cell.left, cell.top, cell.right, cell.bottom,
                                 mark == Mark::Highlighted ? colors_.highlightedFill : colors_.selectedFill);
            style.SetColorRef(colors_.markedText);
        }
        // The offset moves only the drawn mark. The fill and the recorded cell stay on the
        // unshifted advance box.
        const MarkOffset offset = ThaiMarkOffset(style, text_, index);
        // A surrogate pair draws as one character from its high unit.
        if (!EndsSurrogatePair(text_, index))
            dc_.TextOut(text_.substr(index, StartsSurrogatePair(text_, index) ? 2 : 1), x + offset.dx,
                        y + offset.dy);
        // The low unit of a surrogate pair is recorded too. Its advance is 0, so it gets an empty
        // cell at the pair's right edge and cell indices keep matching text units.
        Record(index, cell, mark == Mark::Highlighted);
    }

    void Record(size_t index, const Rect& cell, bool highlighted) {
        if (!result_) return;
        // Cells past the end of the caller's storage are dropped, but they still widen the bounds
        // below.
        if (index < result_->cells.size()) result_->cells[index] = cell;
        Rect& b = result_->bounds;
        // Four times -1 means no cell yet; DrawTextEx sets it before layout starts. A union with
        // that value would pull the bounds to -1.
        if (b.left == -1 && b.top == -1 && b.right == -1 && b.bottom == -1) {
            b = cell;
        } else {
            b = {std::min(b.left, cell.left), std::min(b.top, cell.top), std::max(b.right, cell.right),
                 std::max(b.bottom, cell.bottom)};
        }
        if (!highlighted || !highlights_.markers) return;
        TextSelectionMarkers& m = *highlights_.markers;
        // The first highlighted cell stays and the last one follows the drawing. Nothing here
        // clears set, so calls that share one marker object extend a single span.
        if (!m.set) m.first = cell;
        m.last = cell;
        m.set = true;
    }

    DeviceContext& dc_;
    std::u16string_view text_;
    const int32_t* advances_;
    int32_t lineHeight_;
    const TextHighlights& highlights_;
    TextCellsResult* result_;
    uint32_t textColor_;
    HighlightColors colors_;
};

// Right alignment wins if both flags are set. Centring 31 in a box from 10 to 110 gives 10 + 50 -
// 15 = 45, and a line wider than the box starts left of it.
int32_t AlignX(const Rect& rect, uint32_t flags, int32_t width) {
    if (flags & TextLayout::AlignRight) return rect.right - width;
    if (flags & TextLayout::AlignCenter) return rect.left + (rect.right - rect.left) / 2 - width / 2;
    return rect.left;
}

// Where a line that overflowed at `overflow` ends: after the last space before it, else at the
// last boundary between Thai clusters, else before the overflowing character.
size_t FindLineBreak(std::u16string_view text, size_t start, size_t overflow, bool atWords) {
    // When the overflowing character is itself a space, the line ends before it and the space
    // opens the next line.
    if (!atWords || IsSpaceChar(text[overflow])) return overflow;
    size_t cluster = 0;
    for (size_t i = overflow; i > start; --i) {
        // The walk goes on after a Thai boundary has been noted, so an earlier space still wins
        // over it. In "ab cdef" with overflow 5, the space at 2 gives a break at 3.
        if (IsSpaceChar(text[i])) return i + 1;
        const bool candidate = IsThaiForBreaking(text[i]) || IsCombiningMark(text[i - 1]);
        if (cluster == 0 && candidate && !ThaiCanCombine(text[i - 1], text[i])) cluster = i;
    }
    // Zero can stand for no boundary because i stays above start. The result is above start too,
    // since the caller passes an overflow beyond it, so every line takes at least one unit.
    return cluster ? cluster : overflow;
}

}  // namespace

void DeviceContext::DrawTextEx(const Rect& rect, uint32_t flags, std::u16string_view text, int32_t lineHeight,
                               const TextHighlights& highlights, TextCellsResult* result) {
    if (text.empty() || !hasTarget()) return;
    auto* advances = static_cast<int32_t*>(TryMemAlloc(sizeof(int32_t) * text.size()));
    // Without memory for the advances nothing is drawn, and the result keeps what it held before
    // the call.
    if (!advances) return;
    int64_t total = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // The array has one entry for each text unit. A low surrogate gets 0 because its high unit
        // carries the whole character's width.
        advances[i] = EndsSurrogatePair(text, i)
                          ? 0
                          : ShapedCharWidth(textStyle_, i ? text[i - 1] : 0, CharacterAt(text, i));
        total += advances[i];
    }
    if (result) result->bounds = {-1, -1, -1, -1};
    // Read before any cell is drawn, since the cells change the style's colour and it has to be
    // put back at the end.
    const uint32_t textColor = textStyle_->GetColor();
    const uint8_t savedAlpha = alpha;
    if (textColor != kWhiteColor) alpha = kHighlightAlpha;

    TextBoxLayout layout(*this, text, advances, lineHeight, highlights, result);
    const int32_t boxWidth = rect.right - rect.left;
    if (total <= boxWidth || !(flags & TextLayout::Wrap)) {
        int32_t y = rect.top;
        if (flags & TextLayout::CenterVertically)
            y = rect.top + (rect.bottom - rect.top) / 2 - lineHeight / 2;
        else if (flags & TextLayout::AlignBottom)
            y = rect.bottom;
        const int32_t width = static_cast<int32_t>(std::min<int64_t>(total, kFarOutside));
        layout.DrawLine(0, text.size(), AlignX(rect, flags, width), y);
    } else {
        const int64_t extraLines = rect.right > 0 ? total / rect.right : 0;
        int64_t y = rect.top;
        if (flags & TextLayout::CenterVertically)
            y = rect.top + (rect.bottom - rect.top) / 2 - ((extraLines + 1) * lineHeight) / 2;
        else if (flags & TextLayout::AlignBottom)
            y = rect.bottom + (1 - (extraLines + 1)) * lineHeight;
        // Lines are set a third of their height apart, rounded down: a height of 15 gives a step
        // of 20.
        const int64_t lineStep = lineHeight + lineHeight / 3;
        size_t start = 0;
        int64_t width = 0;
        for (size_t i = 0; i < text.size(); ++i) {
            width += advances[i];
            // A first character wider than the box stays on its line. Without the second test the
            // break search would start from an empty line.
            if (width <= boxWidth || i == start) continue;
            const size_t end = FindLineBreak(text, start, i, flags & TextLayout::BreakAtWords);
            layout.DrawLine(start, end, AlignX(rect, flags, layout.LineWidth(start, end)),
                            static_cast<int32_t>(std::clamp<int64_t>(y, -kFarOutside, kFarOutside)));
            y += lineStep;
            start = end;
            // Characters between the break and i have moved to the new line and must be counted
            // again. In "ab cdef" with advances of 10 and a box of 50, the overflow at 5 breaks at
            // 3, and the new width is 30.
            width = layout.LineWidth(start, i + 1);
        }
        // The loop draws a line only when a later character overflows it, so the last one is still
        // waiting here.
        if (start < text.size())
            layout.DrawLine(start, text.size(), AlignX(rect, flags, layout.LineWidth(start, text.size())),
                            static_cast<int32_t>(std::clamp<int64_t>(y, -kFarOutside, kFarOutside)));
    }
    alpha = textColor == kWhiteColor ? 0xFF : savedAlpha;
    textStyle_->SetColorRef(textColor);
    MemFree(advances);
}

}  // namespace kx
