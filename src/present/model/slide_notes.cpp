/*
 * Gathers notes paragraphs into one capped buffer and trims only the copy it returns.
 */
#include "present/model/slide_notes.h"

#include "present/model/slide_text.h"

namespace kx {

void SlideNotesText::append(char16_t unit) {
    if (full()) return;
    units_.push_back(unit == kCharReturn || unit == kCharLineBreak ? char16_t(kCharLineFeed) : unit);
}

void SlideNotesText::addParagraph(std::span<const char16_t> units) {
    // Tests the flag, not the buffer, so an empty first paragraph still counts: "" then "A" gives
    // a line feed and "A".
    if (started_) append(kCharLineFeed);
    started_ = true;
    for (char16_t unit : units)
        append(unit);
}

WString SlideNotesText::text() const {
    size_t length = units_.size();
    while (length > 0 && units_[length - 1] == kCharLineFeed)
        --length;
    return WString::FromUnits(units_.data(), length);
}

}  // namespace kx
