/*
 * Builds the display-order copy of a text box. The constructor copies everything but the runs;
 * ReorderForDisplay then describes the source's runs and language ranges to the bidi layout, which
 * hands the reordered pieces back through AddRun. The copy must have been constructed from the
 * same box that is reordered, since AddRun looks up each piece's formatting there by run index.
 */
#include "pageobj/draw/display_order_box.h"

namespace kx {

DisplayOrderBox::DisplayOrderBox(const PageTextBox& source) : source_(source) {
    box.bounds = source.bounds;
    if (const ObjectBounds* placed = source.ReflowRect())
        box.SetReflowRect(placed->left, placed->top, placed->width, placed->height);
    box.alignment = source.alignment;
    box.lineScale = source.lineScale;
    box.rotation = source.rotation;
    box.SetRotationCenter(source.rotationCenterX, source.rotationCenterY);
    // The line properties: without the line gap and minimum descent, the backgrounds and selection
    // boxes of the copy's lines would come out shorter than those of a left-to-right box.
    box.layout = source.layout;
    for (size_t i = 0; i < source.reflowRows.size(); ++i)
        SetRun(i, source.reflowRows[i]);
}

namespace {

// Stores `value` as element i of `array`; an index past its end is ignored.
template <typename T>
void SetArrayElement(Vector<T>& array, size_t i, const T& value) {
    if (i < array.size()) array[i] = value;
}

}  // namespace

void DisplayOrderBox::SetRun(size_t i, const ReflowRow& row) {
    if (box.reflowRows.size() <= i) box.reflowRows.resize(i + 1);
    SetArrayElement(box.reflowRows, i, row);
}

void DisplayOrderBox::AddRun(size_t sourceRun, std::u16string_view text,
                             std::span<const uint8_t> attributes) {
    // An index past the source's runs, or one that names an empty slot, adds nothing.
    if (sourceRun >= source_.runs.size() || !source_.runs[sourceRun]) return;
    const PageTextLine& from = *source_.runs[sourceRun];
    PageTextLine* run = box.AddRun();
    run->formatIndex = from.formatIndex;
    run->lineFlag = from.lineFlag;
    run->hyperlink = from.hyperlink;
    run->chars.assign(text.begin(), text.end());
    run->marks.assign(attributes.begin(), attributes.end());
    run->SyncArrays();
}

bool ReorderForDisplay(PageTextBox& box, DisplayOrderBox& out) {
    if (!box.NeedsBidi()) return false;
    Vector<BidiSourceRun> runs;
    for (const auto& run : box.runs) {
        // Marks go along only when there is one for each character: five characters with four
        // marks are passed with none.
        const bool marked = run && run->marks.size() == run->chars.size();
        // A null run still takes an entry, so that an index into this list names the same run in
        // the box when AddRun receives it.
        runs.push_back(
            run ? BidiSourceRun{{run->chars.data(), run->chars.size()},
                                marked ? std::span<const uint8_t>(run->marks) : std::span<const uint8_t>()}
                : BidiSourceRun{});
    }
    Vector<LanguageRange> languages;
    for (const auto& range : box.directionRuns)
        if (range)
            languages.push_back({static_cast<uint16_t>(range->language),
                                 static_cast<uint16_t>(range->rightToLeft), range->first, range->last});
    const BidiParagraph paragraph{.runs = runs, .languages = languages, .rightToLeft = box.rightToLeft != 0};
    // A layout that succeeds but yields no runs also returns false.
    return BidiLayoutParagraph(paragraph, out) && !out.box.runs.empty();
}

}  // namespace kx
