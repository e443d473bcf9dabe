// The notes text of a slide as the viewer hands it to its host: the paragraphs of the notes body
// joined by line feeds, a line break inside a paragraph a line feed too, and nothing after the
// last paragraph. Both deck readers gather it here, from text they read with their own code.
#pragma once

#include <cstddef>
#include <span>

#include "base/allocator.h"
#include "base/wstring.h"

namespace kx {

// The most UTF-16 units a slide's notes hold; what a file gives beyond them is left out.
inline constexpr size_t kMaxSlideNotesUnits = 65536;

class SlideNotesText {
  public:
    // Adds the characters of one paragraph. A carriage return or vertical tab among them (the
    // paragraph and line marks of binary decks) is a line feed.
    void addParagraph(std::span<const char16_t> units);
    // The whole text, without the line feeds that end it.
    WString text() const;
    bool full() const { return units_.size() >= kMaxSlideNotesUnits; }

  private:
    void append(char16_t unit);

    Vector<char16_t> units_ = {};
    bool started_ = false;
};

}  // namespace kx
