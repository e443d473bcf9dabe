/*
 * Joins and measures the text of runs and keeps their per-character arrays at the length of their
 * characters. A box's text is its runs in order, and direction runs count over that joined text,
 * not within one run. Nothing here calls SyncArrays or SyncMarks, so code that changes a run's
 * characters has to do so itself.
 */
#include "pageobj/model/text_objects.h"

namespace kx {

WString PageTextLine::GetText() const {
    return WString::FromUnits(chars.data(), chars.size());
}

void PageTextLine::SyncArrays() {
    // Entries that remain keep their marks; added ones start as SelectionMark::None.
    if (marks.size() != chars.size()) marks.resize(chars.size(), 0);
    if (charRects.size() != chars.size()) charRects.resize(chars.size(), Rect{0, 0, 0, 0});
}

uint16_t PageTextBox::GetTextLength() const {
    uint32_t length = 0;
    for (const auto& run : runs)
        length += run->chars.size();
    // The sum is cut to 16 bits: 65541 units give 5.
    return static_cast<uint16_t>(length);
}

WString PageTextBox::GetText() const {
    size_t length = 0;
    for (const auto& run : runs)
        length += run->chars.size();
    WString text = WString::WithCapacity(length);
    for (const auto& run : runs)
        for (char16_t unit : run->chars)
            text.AppendChar(unit);
    return text;
}

void PageTextBox::AddDirectionRun(int16_t rtl, int16_t first, int16_t last) {
    auto run = std::make_unique<DirectionRun>();
    run->rightToLeft = rtl;
    run->first = first;
    run->last = last;
    directionRuns.push_back(std::move(run));
}

// Hebrew, Arabic, Farsi and Urdu, as Windows language ids (primary language in the low 10 bits).
static bool IsRightToLeftLanguage(int16_t language) {
    // The mask drops the sublanguage: 0x0401 gives 0x01, Arabic.
    const uint16_t primary = static_cast<uint16_t>(language) & 0x3FF;
    return primary == 0x0D || primary == 0x01 || primary == 0x29 || primary == 0x20;
}

bool PageTextBox::NeedsBidi() {
    if (rightToLeft) {
        // The last index is inclusive, so 5 units give 0 to 4 and an empty box gives -1. The run
        // stays in the box, so a second call adds none.
        if (directionRuns.empty()) AddDirectionRun(1, 0, static_cast<int16_t>(GetTextLength() - 1));
        return true;
    }
    for (const auto& run : directionRuns)
        if (run->rightToLeft != 0 || IsRightToLeftLanguage(run->language)) return true;
    return false;
}

bool PageTextBox::AllLinesAre(LineDrawing drawing) const {
    // Without this, a box with no runs would pass for every kind of drawing.
    if (runs.empty()) return false;
    for (const auto& run : runs)
        if (!run || run->lineFlag != int16_t(drawing)) return false;
    return true;
}

PageTextLine* PageTextBox::AddRun() {
    runs.push_back(std::make_unique<PageTextLine>());
    return runs.back().get();
}

void PageTextSegment::SyncMarks() {
    // Unlike SyncArrays this only grows the marks, so they may outnumber the characters.
    if (marks.size() < chars.size()) marks.resize(chars.size(), 0);
}

uint16_t PageTextString::GetTextLength() const {
    uint32_t length = 0;
    for (const auto& segment : segments)
        length += segment->chars.size();
    return static_cast<uint16_t>(length);
}

}  // namespace kx
