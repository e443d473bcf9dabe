// Marking the further hits of a self-repeating search pattern in one line of text, once search has
// marked the first: "aa" in "aaaa" is found at every position, not only every second one.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "base/wstring.h"

namespace kx {

enum class SearchDirection : uint8_t { Backward = 0, Forward = 1 };

struct RepeatedMatchSearch {
    const WString& line;
    const WString& pattern;
    bool ignoreCase = false;
    SearchDirection direction = SearchDirection::Forward;
    ptrdiff_t forwardStart = 0, forwardOffset = 0;
    ptrdiff_t backwardStart = 0;
};

// Sets the marks of the hits that overlap the one at the start and answers how many it found
// (the view counts them as search hits).
int MarkRepeatedMatches(const RepeatedMatchSearch& search, Vector<uint8_t>& marks);

}  // namespace kx
