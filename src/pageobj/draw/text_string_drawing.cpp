// Text strings: runs of the document's pre-rendered one-bit glyphs at fixed positions, painted in
// the run's colour and scaled from their 100 % size to the view's zoom.
#include <algorithm>

#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/text_objects.h"

namespace kx {
namespace {

constexpr uint8_t kMarkGray = 190;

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

}  // namespace

void DrawPageTextString(const PageDrawView& view, const PageTextString& string) {
    if (!view.dc || !view.document || !view.dc->target() || view.reflow()) return;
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
