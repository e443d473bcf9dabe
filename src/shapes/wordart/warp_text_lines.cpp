#include "shapes/wordart/warp_text_lines.h"

#include <algorithm>

#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"
#include "shapes/wordart/text_warp_renderer.h"
#include "shapes/wordart/text_warps.h"

namespace kx {

namespace {

constexpr uint16_t kCarriageReturn = 13;
constexpr uint16_t kLineFeed = 10;
constexpr uint16_t kLineEnd = 0;

int32_t LineStart(const WarpLine& line, int32_t maxWidth, WarpTextParams::Alignment alignment) {
    using enum WarpTextParams::Alignment;
    const int32_t spare = maxWidth - line.width;
    switch (alignment) {
        case Centre:
            return spare / 2;
        case Right:
            return spare;
        case Justify:
            return line.glyphs.size() == 1 ? spare / 2 : 0;
        default:
            return 0;
    }
}

int32_t LineGap(const WarpLine& line, int32_t maxWidth, WarpTextParams::Alignment alignment) {
    const auto n = static_cast<int32_t>(line.glyphs.size());
    if (alignment != WarpTextParams::Alignment::Justify || n < 2) return 0;
    return (maxWidth - line.width) / (n - 1);
}

// The outline of one glyph with its pen at `origin`, its last tag marked; false for none.
bool LoadGlyph(GlyphPathRecord& record, uint16_t unit, Point origin, TextOutline& out) {
    record.originX = origin.x;
    record.originY = origin.y;
    record.count = 0;
    if (GetGlyphOutlineForWordArt(record, unit) == 0 || record.count <= 0) return false;
    for (int32_t i = 0; i < record.count; ++i) {
        out.points.push_back({record.points[i].x, record.points[i].y});
        out.tags.push_back(record.types[i]);
    }
    out.tags.back() |= outline_tag::kLastOfGlyph;
    return true;
}

// The font engine's scratch record, freed however the build ends.
struct ScratchRecord {
    GlyphPathRecord record;
    ScratchRecord() = default;
    ScratchRecord(const ScratchRecord&) = delete;
    ScratchRecord& operator=(const ScratchRecord&) = delete;
    ~ScratchRecord() { FreeGlyphPath(record); }
};

}  // namespace

int32_t WarpTextLines::SetText(std::span<const uint16_t> text, const WarpTextParams& params) {
    units_.clear();
    params_ = params;
    if (text.empty()) return -1;
    bool returnPending = false;
    for (const uint16_t c : text) {
        if (c == kCarriageReturn) {
            returnPending = true;
            continue;
        }
        if (c == kLineFeed) {
            units_.push_back(kLineEnd);
        } else {
            if (returnPending) units_.push_back(kLineEnd);
            units_.push_back(c);
        }
        returnPending = false;
    }
    return static_cast<int32_t>(units_.size());
}

Vector<WarpLine> WarpTextLines::LayoutLines() const {
    Vector<WarpLine> lines;
    WarpLine current;
    const auto finishLine = [&] {
        if (current.glyphs.empty()) return;
        lines.push_back(std::move(current));
        current = WarpLine{};
    };
    for (const uint16_t unit : units_) {
        if (unit == kLineEnd) {
            finishLine();
            continue;
        }
        const int32_t advance = GetGlyphAdvanceForOutline(unit) + params_.letterSpacing;
        current.glyphs.push_back({.unit = unit, .advance = advance});
        current.width += advance;
    }
    finishLine();
    int32_t maxWidth = 0;
    for (const WarpLine& line : lines)
        maxWidth = std::max(maxWidth, line.width);
    for (WarpLine& line : lines) {
        const int32_t gap = LineGap(line, maxWidth, params_.alignment);
        int32_t x = LineStart(line, maxWidth, params_.alignment);
        for (WarpGlyph& glyph : line.glyphs) {
            glyph.x = x;
            x += glyph.advance + gap;
        }
    }
    return lines;
}

bool WarpTextLines::BuildGlyphOutlines(TextStyleState& style, TextOutline& out) const {
    out = TextOutline{};
    if (units_.empty()) return false;
    const Vector<WarpLine> lines = LayoutLines();
    const int32_t lineHeight = style.GetLineHeight();
    ScratchRecord scratch;
    int32_t y = 0;
    for (const WarpLine& line : lines) {
        for (const WarpGlyph& glyph : line.glyphs)
            LoadGlyph(scratch.record, glyph.unit, {glyph.x, y}, out);
        y += lineHeight + params_.lineSpacing;
    }
    if (out.points.empty()) return false;
    if (params_.warp != 0) ApplyTextWarp(out.points, params_.warp);
    return true;
}

}  // namespace kx
