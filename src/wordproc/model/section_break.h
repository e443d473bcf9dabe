// Section breaks: the first paragraph of a new section starts a new page, a new column, or new columns
// further down the same page, and the pages it reaches take the section's page size and setup.
//
// Column counts outside 1..kMaxColumns are held to that range and every column is at least 1 twip
// wide; a page already divided into kMaxBands bands takes a continuous section on a new page.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "base/allocator.h"
#include "wordproc/model/page_setup.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;
class WpPage;

// A margin's size: readers store a margin that text may overlap as a negative length.
inline int32_t MarginMagnitude(int32_t v) {
    return v == INT32_MIN ? INT32_MAX : (v < 0 ? -v : v);
}

// A section's page as the readers give it.
struct SectionSetup {
    enum Start : uint8_t { Continuous = 2, NewColumn = 1, NewPage = 0, EvenPage = 3, OddPage = 4 };

    int32_t pageWidth = kDefaultPageWidth;
    int32_t pageHeight = kDefaultPageHeight;
    int32_t marginTop = 0;  // the absolute values are used
    int32_t marginBottom = 0;
    int32_t marginLeft = 0;
    int32_t marginRight = 0;
    uint8_t columnCount = 1;
    int32_t columnGap = 0;
    uint8_t equalWidth = 1;
    std::array<int32_t, kMaxColumns> columnWidths{};
    std::array<int32_t, kMaxColumns> columnGaps{};
    uint8_t start = NewPage;
    int32_t sectionPageIndex = 1;
    uint8_t paperKind = 0;     // the reader's paper code; 0 keeps the page's
    SeparatorRule columnRule;  // the line between the section's columns

    // columnCount held to 1..kMaxColumns.
    int columns() const { return std::clamp<int>(columnCount, 1, kMaxColumns); }
};

// The record that a section's first paragraph carries: the section as its reader gave it. Layout
// applies it once, the first time it lays the paragraph out in a page body.
struct SectionStartRecord : HeapObject {
    SectionSetup section;
};

namespace SectionBreak {

// Starts the section at node, its first paragraph.
void apply(ParagraphNode& node, WpDocument& document, const SectionSetup& section);
// New columns below the paragraph before node on the same page; the first of them, or null when the
// page holds no more bands.
FrameNode* continuousColumns(ParagraphNode& node, WpDocument& document, const SectionSetup& section);

}  // namespace SectionBreak

}  // namespace kx
