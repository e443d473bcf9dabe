// What the reflow layout measures with: the distances of the reflow view in twips at the
// document's zoom, and a text style that gives each character's advance in those twips.
#pragma once

#include <cstdint>

#include "graphics/text/text_style.h"

namespace kx {

class ViewerDocument;
struct CharFormatRecord;

class ReflowMeasure {
  public:
    explicit ReflowMeasure(const ViewerDocument& doc);

    // Pixels of the screen as twips at the zoom.
    int32_t Twips(int32_t pixels) const;
    int32_t margin() const { return margin_; }    // left of the column, and above and below it
    int32_t spacing() const { return spacing_; }  // between two placed objects
    int32_t screenWidth() const { return screenWidth_; }
    int32_t screenHeight() const { return screenHeight_; }
    // The width that text may take: the screen less three pixels on each side.
    int32_t textWidth() const { return textWidth_; }

    // Makes the format current, at `size` twips when given; the size the style took, twips.
    int32_t Select(const CharFormatRecord& format, int32_t size = 0);
    // The advance of `ch` after `previous` in the current format, twips.
    int32_t Advance(char32_t previous, char32_t ch);

  private:
    const ViewerDocument& doc_;
    TextStyleState style_;
    int32_t screenWidth_, screenHeight_;
    int32_t margin_, spacing_, textWidth_;
};

inline bool IsBreakSpace(char16_t c) {
    return c == u' ' || (c >= 0x09 && c <= 0x0D);
}

}  // namespace kx
