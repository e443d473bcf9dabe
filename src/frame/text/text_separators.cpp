/*
 * Classifies single UTF-16 units by looking them up in fixed tables of inclusive ranges. The wider
 * test asks the basic table first and the further one only when that fails, so a basic separator
 * always counts as a word separator too, while the whole-text test uses the basic table alone.
 */
#include "frame/text/text_separators.h"

#include <algorithm>
#include <iterator>

namespace kx {

namespace {

struct UnitRange {
    char16_t first, last;
};

// Sorted and disjoint, so that a lookup is one binary search.
constexpr UnitRange kBasicSeparators[] = {
    {0x000A, 0x000A}, {0x000D, 0x000D}, {0x0020, 0x002F}, {0x003A, 0x0040}, {0x005B, 0x0060},
    {0x007B, 0x00BB}, {0x0900, 0x0900}, {0x0D0A, 0x0D0A}, {0x200C, 0x266B}, {0x5B00, 0x5B00},
};

// The same lookup reads this table, so a new range must go in at its sorted place.
constexpr UnitRange kFurtherSeparators[] = {
    {0x266D, 0x266D}, {0x3001, 0x3003}, {0x3008, 0x3015}, {0x301D, 0x301D}, {0x301F, 0x301F},
    {0x308E, 0x308E}, {0x3231, 0x3232}, {0x3239, 0x3239}, {0x32A4, 0x32A8}, {0x3303, 0x3303},
    {0x330D, 0x330D}, {0x3314, 0x3314}, {0x3318, 0x3318}, {0x3322, 0x3323}, {0x3326, 0x3327},
    {0x332B, 0x332B}, {0x3336, 0x3336}, {0x333B, 0x333B}, {0x3349, 0x334A}, {0x334D, 0x334D},
    {0x3351, 0x3351}, {0x3357, 0x3357}, {0x337B, 0x337E}, {0x338E, 0x338F}, {0x339C, 0x339E},
    {0x33A1, 0x33A1}, {0x33C4, 0x33C4}, {0x33CD, 0x33CD}, {0x4EDD, 0x4EDD}, {0xFF01, 0xFF0F},
    {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40}, {0xFF5B, 0xFF5E}, {0xFFE0, 0xFFE6},
};

template <size_t N>
bool InRanges(const UnitRange (&ranges)[N], char16_t unit) {
    // Finds the first range that starts after the unit; only the one before it can hold the unit.
    // For 0x0041 that is 0x003A to 0x0040, whose end is too low, so the answer is no.
    const auto* it = std::upper_bound(std::begin(ranges), std::end(ranges), unit,
                                      [](char16_t u, const UnitRange& r) { return u < r.first; });
    // A unit below the first range, such as a tab, has no range before it.
    return it != std::begin(ranges) && unit <= std::prev(it)->last;
}

}  // namespace

bool IsBasicSeparator(char16_t unit) {
    return InRanges(kBasicSeparators, unit);
}

bool IsWordSeparator(char16_t unit) {
    return IsBasicSeparator(unit) || InRanges(kFurtherSeparators, unit);
}

bool IsSymbolOnlyText(const WString& text) {
    const char16_t* units = text.Units();
    return std::all_of(units, units + text.Length(), IsBasicSeparator);
}

}  // namespace kx
