// A text box's runs in display order: Hebrew and Arabic stretches reversed, Arabic letters in
// their contextual forms, bidirectional controls dropped. The text drawing draws this copy, and
// the reflow view measures it, so that a row's end names the same character in both.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "graphics/text/bidi_layout.h"
#include "pageobj/model/text_objects.h"

namespace kx {

// Collects the display-order runs of a right-to-left box into a box of its own, which takes the
// source's geometry, reflow placement, rows and line spacing.
class DisplayOrderBox final : public BidiRunSink {
  public:
    explicit DisplayOrderBox(const PageTextBox& source);
    void AddRun(size_t sourceRun, std::u16string_view text, std::span<const uint8_t> attributes) override;
    // Entry i of the copy's table of line placement and spacing (the corners of turned text, the
    // line gap, the minimum descent, the largest ascent); an index past the table is ignored.
    void SetRun(size_t i, uint16_t value);

    PageTextBox box;

  private:
    const PageTextBox& source_;
};

// Fills `out` with the box in display order; false, leaving `out` empty, when the box reads left
// to right throughout.
bool ReorderForDisplay(PageTextBox& box, DisplayOrderBox& out);

}  // namespace kx
