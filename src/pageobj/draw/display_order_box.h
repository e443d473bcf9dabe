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
// source's geometry, reflow placement, line properties and rows.
class DisplayOrderBox final : public BidiRunSink {
  public:
    explicit DisplayOrderBox(const PageTextBox& source);
    void AddRun(size_t sourceRun, std::u16string_view text, std::span<const uint8_t> attributes) override;
    // Stores reflow row i of the copy, growing its rows to i + 1 first.
    void SetRun(size_t i, const ReflowRow& row);

    PageTextBox box;

  private:
    const PageTextBox& source_;
};

// Fills `out` with the box in display order; false, leaving `out` empty, when the box reads left
// to right throughout.
bool ReorderForDisplay(PageTextBox& box, DisplayOrderBox& out);

}  // namespace kx
