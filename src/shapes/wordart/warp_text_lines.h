// The lines of a WordArt text and the glyph outline of the whole text, in font pixels: x grows to
// the right from the start of the widest line, y downwards from the first line's baseline.
#pragma once

#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "base/geometry.h"

namespace kx {

class TextStyleState;

struct WarpTextParams {
    enum class Alignment : int32_t { Left = 0, Right = 1, Centre = 2, Justify = 3 };
    int32_t warp = 0;
    Alignment alignment = Alignment::Centre;
    int32_t letterSpacing = 0;  // added to every advance
    int32_t lineSpacing = 0;    // added to every line's height
};

struct WarpGlyph {
    uint16_t unit = 0;
    int32_t advance = 0;
    int32_t x = 0;
};

struct WarpLine {
    Vector<WarpGlyph> glyphs;
    int32_t width = 0;
};

// The outline of a text: one tag a point (the tags of text_warp_renderer.h).
struct TextOutline {
    Vector<Point> points;
    Vector<uint8_t> tags;
};

class WarpTextLines {
  public:
    // Takes the text with each line end (CR LF, LF or CR) made one 0 unit. Returns the number of
    // units, or -1 for an empty text.
    int32_t SetText(std::span<const uint16_t> text, const WarpTextParams& params);

    // The non-empty lines, measured and aligned.
    Vector<WarpLine> LayoutLines() const;

    // The outline of every glyph at its place, warped. False when no glyph has an outline.
    bool BuildGlyphOutlines(TextStyleState& style, TextOutline& out) const;

    std::span<const uint16_t> units() const { return units_; }

  private:
    Vector<uint16_t> units_;
    WarpTextParams params_;
};

}  // namespace kx
