// PageSetup: a page's margins and the division of its text area into horizontal bands, each with
// its own columns. A plain record, copied whole.
//
// Column counts stay within 1..kMaxColumns and a setup holds at most kMaxBands bands; the first band
// with no column ends the list. Lengths are twips.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "base/geometry.h"

namespace kx {

class FrameNode;
class WpDefaults;
struct PageSize;
struct SectionSetup;

inline constexpr int kMaxBands = 14;
inline constexpr int kMaxColumns = 14;

// The default page: A4 portrait.
inline constexpr int32_t kDefaultPageWidth = 11906;
inline constexpr int32_t kDefaultPageHeight = 16838;

using ColumnRects = std::array<std::array<Rect, kMaxColumns>, kMaxBands>;

// A line drawn between the bands or the columns of a page; shown when it has a colour and a width.
struct SeparatorRule {
    static constexpr uint32_t kNoColor = 0xFFFFFFFF;

    uint32_t color = kNoColor;  // 0x00BBGGRR
    int32_t width = 0;          // twips
    uint8_t style = 1;          // pen kind
    uint8_t dash = 1;           // dash style

    bool shown() const { return color != kNoColor && width != 0; }
    bool operator==(const SeparatorRule&) const = default;
};

class PageSetup {
  public:
    enum ColumnOrder : uint8_t { LeftToRight = 0, RightToLeft = 1, RightToLeftUnlessExcepted = 2 };

    PageSetup() { setDefaults(); }
    // 20, 15, 30 and 30 mm margins and one column filling the default page.
    void setDefaults();
    void assign(const PageSetup& other) { *this = other; }
    // The defaults' first (which == 1) or second page setup.
    void setFromDefaults(const WpDefaults& defaults, int which);

    int bandCount() const;
    // Gives every column its running 1-based number over all bands.
    void numberColumns();
    void columnRects(ColumnRects& out) const;
    // The frame's centre lies in a column, edges included.
    bool hitColumn(const FrameNode& frame) const;
    // The rule below a band, across the text width.
    bool bandSeparator(int band, int32_t pageWidth, Point& from, Point& to) const;
    // The rule after a column, down its band.
    bool columnSeparator(int band, int column, Point& from, Point& to) const;
    // Whether the setup, on a page of the given size, already is the section's: the margins, the first
    // band's column count, the column rule and the page size agree.
    bool matchesSection(const SectionSetup& section, const PageSize& size) const;
    // The section's margins, columns and column rule in one band filling the section's page; answers
    // the width of an equal column (of the single column otherwise).
    int32_t setFromSection(const SectionSetup& section);
    // Two or more bands become one with the last band's columns and the height of them all.
    void mergeBands();

    // Top of a band: the top margin plus the heights and gaps of the bands before it.
    int32_t bandTop(int band) const;
    // Left of a column: the left margin plus the widths and gaps of the columns before it.
    int32_t columnLeft(int band, int column) const;

    int32_t marginTop, marginBottom, marginLeft, marginRight;
    std::array<uint8_t, kMaxBands> columnCounts;
    uint8_t direction;  // copied into the body frames' direction
    std::array<int32_t, kMaxBands> bandHeights;
    std::array<int32_t, kMaxBands> bandGaps;
    std::array<std::array<int32_t, kMaxColumns>, kMaxBands> columnWidths;
    std::array<std::array<int32_t, kMaxColumns>, kMaxBands> columnGaps;
    std::array<std::array<uint8_t, kMaxColumns>, kMaxBands> columnNumbers;
    uint8_t columnOrder;
    uint8_t orderException;
    SeparatorRule bandRule;    // below every band but the last
    SeparatorRule columnRule;  // between neighbouring columns of a band
};

}  // namespace kx
