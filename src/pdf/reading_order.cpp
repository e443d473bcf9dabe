#include "pdf/reading_order.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace kx {
namespace {

// How a character or a word takes part in the reordering.
enum class Direction : uint8_t {
    RightToLeft,
    LeftToRight,
    Number,   // keeps its own order inside right-to-left text
    Neutral,  // spaces and punctuation: go with what surrounds them
    Mark,     // a combining mark: stays after the letter it sits on
};

constexpr bool In(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last;
}

bool IsCombiningMark(char32_t c) {
    return In(c, 0x300, 0x36F) || In(c, 0x591, 0x5BD) || c == 0x5BF || In(c, 0x5C1, 0x5C2) ||
           In(c, 0x5C4, 0x5C5) || c == 0x5C7 || In(c, 0x610, 0x61A) || In(c, 0x64B, 0x65F) || c == 0x670 ||
           In(c, 0x6D6, 0x6DC) || In(c, 0x6DF, 0x6E4) || In(c, 0x6E7, 0x6E8) || In(c, 0x6EA, 0x6ED) ||
           In(c, 0xFE20, 0xFE2F);
}

// The direction of each ASCII character, as the rules below give it: most text is ASCII.
constexpr std::array<Direction, 0x80> kAsciiDirections = [] {
    std::array<Direction, 0x80> directions{};
    for (char32_t c = 0; c < 0x80; ++c)
        directions[c] = In(c, '0', '9')                      ? Direction::Number
                        : In(c, 'A', 'Z') || In(c, 'a', 'z') ? Direction::LeftToRight
                                                             : Direction::Neutral;
    return directions;
}();

Direction DirectionOf(char32_t c) {
    if (c < kAsciiDirections.size()) return kAsciiDirections[c];
    if (IsCombiningMark(c)) return Direction::Mark;
    if (In(c, '0', '9') || In(c, 0x660, 0x669) || In(c, 0x6F0, 0x6F9)) return Direction::Number;
    // Hebrew, Arabic, Syriac, Thaana, N'Ko and their supplements, their presentation forms, and the
    // right-to-left scripts of the supplementary planes.
    if (In(c, 0x590, 0x8FF) || In(c, 0xFB1D, 0xFDFF) || In(c, 0xFE70, 0xFEFF) || In(c, 0x10800, 0x10FFF) ||
        In(c, 0x1E800, 0x1EFFF))
        return Direction::RightToLeft;
    const bool asciiLetter = In(c, 'A', 'Z') || In(c, 'a', 'z');
    if ((c < 0x80 && !asciiLetter) || In(c, 0x80, 0xBF) || c == 0xD7 || c == 0xF7 || In(c, 0x2000, 0x2BFF) ||
        In(c, 0x3000, 0x3003))
        return Direction::Neutral;
    return Direction::LeftToRight;
}

// A letter with the marks that follow it.
struct Cluster {
    size_t first = 0, count = 0;
    Direction direction = Direction::Neutral;
};

std::vector<Cluster> ClustersOf(const std::vector<LineGlyph>& glyphs) {
    std::vector<Cluster> clusters;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Direction direction = DirectionOf(glyphs[i].unit);
        if (direction == Direction::Mark && !clusters.empty()) {
            ++clusters.back().count;
            continue;
        }
        clusters.push_back({.first = i,
                            .count = 1,
                            .direction = direction == Direction::Mark ? Direction::Neutral : direction});
    }
    return clusters;
}

bool KeepsItsOrder(Direction d) {
    return d == Direction::LeftToRight || d == Direction::Number;
}

// Reverses [begin, end) as right-to-left text shown left to right: stretches of left-to-right
// letters and numbers (with the neutrals between them) keep their own order.
template <typename It, typename DirectionOfItem>
void ReverseRightToLeft(It begin, It end, DirectionOfItem directionOf) {
    std::reverse(begin, end);
    for (It at = begin; at != end;) {
        if (!KeepsItsOrder(directionOf(*at))) {
            ++at;
            continue;
        }
        It last = at;
        for (It probe = std::next(at); probe != end; ++probe) {
            const Direction d = directionOf(*probe);
            if (d == Direction::RightToLeft) break;
            if (KeepsItsOrder(d)) last = probe;
        }
        std::reverse(at, std::next(last));
        at = std::next(last);
    }
}

// Puts items shown left to right into reading order: the whole run reversed for a right-to-left
// line, else each stretch that starts and ends right to left and holds no left-to-right letter.
template <typename T, typename DirectionOfItem>
void Reorder(std::vector<T>& items, bool rightToLeftLine, DirectionOfItem directionOf) {
    if (rightToLeftLine) return ReverseRightToLeft(items.begin(), items.end(), directionOf);
    for (auto at = items.begin(); at != items.end();) {
        if (directionOf(*at) != Direction::RightToLeft) {
            ++at;
            continue;
        }
        auto last = at;
        for (auto probe = std::next(at); probe != items.end(); ++probe) {
            const Direction d = directionOf(*probe);
            if (d == Direction::LeftToRight) break;
            if (d == Direction::RightToLeft) last = probe;
        }
        ReverseRightToLeft(at, std::next(last), directionOf);
        at = std::next(last);
    }
}

struct Counts {
    int rightToLeft = 0, leftToRight = 0, numbers = 0;
};

Counts CountsOf(const LineWord& word) {
    Counts counts;
    for (const LineGlyph& glyph : word.glyphs) {
        const Direction d = DirectionOf(glyph.unit);
        counts.rightToLeft += d == Direction::RightToLeft;
        counts.leftToRight += d == Direction::LeftToRight;
        counts.numbers += d == Direction::Number;
    }
    return counts;
}

Direction WordDirection(const LineWord& word) {
    const Counts counts = CountsOf(word);
    if (counts.rightToLeft > 0 && counts.rightToLeft >= counts.leftToRight) return Direction::RightToLeft;
    if (counts.leftToRight > 0) return Direction::LeftToRight;
    return counts.numbers > 0 ? Direction::Number : Direction::Neutral;
}

void ReorderGlyphs(LineWord& word, bool rightToLeftLine) {
    std::vector<Cluster> clusters = ClustersOf(word.glyphs);
    Reorder(clusters, rightToLeftLine, [](const Cluster& c) { return c.direction; });
    std::vector<LineGlyph> glyphs;
    glyphs.reserve(word.glyphs.size());
    for (const Cluster& cluster : clusters)
        glyphs.insert(glyphs.end(), word.glyphs.begin() + cluster.first,
                      word.glyphs.begin() + cluster.first + cluster.count);
    word.glyphs = std::move(glyphs);
}

}  // namespace

bool IsRightToLeftLetter(char32_t unit) {
    return DirectionOf(unit) == Direction::RightToLeft;
}

bool ReadsRightToLeft(const std::vector<LineWord>& line) {
    Counts total;
    for (const LineWord& word : line) {
        const Counts counts = CountsOf(word);
        total.rightToLeft += counts.rightToLeft;
        total.leftToRight += counts.leftToRight;
    }
    return total.rightToLeft > total.leftToRight;
}

void PutInReadingOrder(std::vector<LineWord>& line) {
    const bool any = std::any_of(line.begin(), line.end(),
                                 [](const LineWord& word) { return CountsOf(word).rightToLeft > 0; });
    if (!any) return;
    const bool rightToLeft = ReadsRightToLeft(line);
    for (LineWord& word : line)
        ReorderGlyphs(word, rightToLeft);
    Reorder(line, rightToLeft, WordDirection);
}

}  // namespace kx
