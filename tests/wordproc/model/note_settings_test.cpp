/*
 * Checks the default settings of footnotes and endnotes and the text built from them, which is
 * prefix, number and suffix in that order. NoteText() formats into a fixed buffer and checks the
 * terminator.
 */
#include "wordproc/model/note_settings.h"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

std::u16string NoteText(const NoteSettings& settings, int32_t number) {
    char16_t out[kNoteNumberCapacity];
    const size_t n = FormatNoteText(settings, number, out);
    EXPECT_EQ(out[n], 0);
    return std::u16string(out, n);
}

TEST(NoteSettings, NumbersFootnotesAndEndnotesByDefault) {
    NoteSettingsBlock block;
    EXPECT_EQ(NoteText(block.footnotes, 3), u"3)");
    EXPECT_EQ(NoteText(block.endnotes, 3), u"3>");
    EXPECT_EQ(block.footnotes.spaceAboveSeparator, 57);
    EXPECT_EQ(block.footnotes.separatorLength, 2835);
    // A thin solid line, drawn and counted in the separator's height.
    EXPECT_EQ(block.footnotes.separatorBorder.style, 1);
    EXPECT_GT(block.footnotes.separatorBorder.width, 0);

    block.footnotes.prefix.AssignCStr("[");
    block.footnotes.style = 5;
    EXPECT_EQ(NoteText(block.footnotes, 2), u"[\uB098)");
    // Clearing brings the defaults back instead of leaving the texts empty: the prefix and style
    // set above are gone, and both suffixes are still written.
    block.clear();
    EXPECT_EQ(NoteText(block.footnotes, 2), u"2)");
    EXPECT_EQ(NoteText(block.endnotes, 2), u"2>");
}

TEST(NoteSettings, HoldsLongTextsToTheBuffer) {
    NoteSettings settings;
    // The prefix alone overfills the buffer, so the text is cut to the capacity less one unit for
    // the terminator, and neither number nor suffix gets in.
    settings.prefix = WString::FromUnits(std::u16string(40, u'\uAC00').c_str(), 40);
    const std::u16string text = NoteText(settings, 1);
    EXPECT_EQ(text, std::u16string(kNoteNumberCapacity - 1, u'\uAC00'));
}

TEST(HeaderFooterSettings, DistanceFollowsTheMargin) {
    HeaderFooterSettings header;
    EXPECT_EQ(header.distance, 850);
    SetHeaderFooterDistance(header, 1134);  // 20 mm
    EXPECT_EQ(header.distance, 567);        // 10 mm
}

}  // namespace
}  // namespace kx
