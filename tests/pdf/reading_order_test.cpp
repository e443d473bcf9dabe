/*
 * Lines of words are built as a page shows them, put into reading order in place and compared as
 * text. Glyphs carry their position and words the index they had on the page, so the tests can
 * also check that reordering moves them without losing where they came from.
 */
#include "pdf/reading_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kx {
namespace {

// The words of a line as the page shows them, left to right, each glyph one unit wide and
// placed where its index puts it.
std::vector<LineWord> LineOf(const std::u32string& shown) {
    // The line starts with one empty word, whose source is expected to be 0, and a later word
    // takes the line's size before it is added, which is its index from the left.
    std::vector<LineWord> line(1);
    double x = 0;
    for (const char32_t unit : shown) {
        if (unit == U' ') {
            // A space opens a new word only if the last one has glyphs, so repeated spaces make no
            // empty words. The position still advances with each space.
            if (!line.back().glyphs.empty()) line.push_back({.glyphs = {}, .source = int(line.size())});
        } else {
            line.back().glyphs.push_back({.unit = unit, .left = x, .right = x + 1});
        }
        ++x;
    }
    return line;
}

std::u32string TextOf(const std::vector<LineWord>& line) {
    std::u32string text;
    for (const LineWord& word : line) {
        if (!text.empty()) text += U' ';
        for (const LineGlyph& glyph : word.glyphs)
            text += glyph.unit;
    }
    return text;
}

TEST(ReadingOrder, PutsRightToLeftLinesInTheOrderTheyAreRead) {
    const struct {
        const char* what;
        std::u32string shown, read;
    } cases[] = {
        {"Hebrew: words and letters from the right", U"םלוע םולש", U"שלום עולם"},
        {"Arabic", U"ملاع مالس", U"سلام عالم"},
        {"a number in a Hebrew line keeps its digits", U"2024 תנש", U"שנת 2024"},
        {"a number inside a Hebrew word", U"ב12א", U"א12ב"},
        {"a Latin word in a Hebrew line", U"םולש PDF לש", U"של PDF שלום"},
        {"two Latin words keep their order", U"new file םלוע םולש", U"שלום עולם new file"},
        {"a Hebrew word in a Latin line", U"say םולש now", U"say שלום now"},
        {"two Hebrew words in a Latin line", U"hello םלוע םולש world", U"hello שלום עולם world"},
        // The point sits on its letter, drawn after it.
        {"a mark stays after its letter", U"\u05DC\u05E9\u05B8", U"\u05E9\u05B8\u05DC"},
        {"left to right throughout", U"plain text 12", U"plain text 12"},
    };
    for (const auto& [what, shown, read] : cases) {
        std::vector<LineWord> line = LineOf(shown);
        // Words and letters can turn separately: a number in a Hebrew line changes its place among
        // the words but keeps its digits in order.
        PutInReadingOrder(line);
        EXPECT_EQ(TextOf(line), read) << what;
    }
}

TEST(ReadingOrder, KeepsEachGlyphWithItsPlaceAndEachWordWithItsSource) {
    std::vector<LineWord> line = LineOf(U"םלוע םולש");
    PutInReadingOrder(line);
    ASSERT_EQ(line.size(), 2u);
    EXPECT_EQ(line[0].source, 1) << "the word on the right is read first";
    ASSERT_EQ(line[0].glyphs.size(), 4u);
    EXPECT_EQ(line[0].glyphs[0].unit, U'ש');
    // The shown line puts the first word at 0 to 3, the space at 4 and the second word at 5 to 8.
    // Read from the right, the second word starts with the glyph at 8 and ends with the one at 5.
    EXPECT_EQ(line[0].glyphs[0].left, 8) << "the first letter read stands rightmost";
    EXPECT_EQ(line[0].glyphs[3].left, 5);
}

}  // namespace
}  // namespace kx
