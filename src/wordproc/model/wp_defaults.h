// The two engine-wide records of the word-processing engine: WpDefaults, what every document starts
// from (page size and setups, paragraph and character defaults, the line-break rules), and
// WpDeviceMetrics, what layout measures against (screen resolution, unit factors) with the scratch
// tables that line layout reuses for every line.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "base/wstring.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/text_attr.h"

namespace kx {

class ListTable;
class PageNumberRanges;
class PageSetup;
struct PageSize;

// Characters that hang past a line end, and the characters that may not begin or end a line.
class LineBreakRules {
  public:
    static constexpr int kHangingCapacity = 16;
    static constexpr int kListCapacity = 32;

    LineBreakRules();
    bool isHangingChar(char16_t c) const;
    bool isNotAtLineStart(char16_t c) const;
    bool isNotAtLineEnd(char16_t c) const;

    uint8_t hangingPunctuation = 0;
    uint8_t applyLineBreakLists = 0;
    char16_t hangingChars[kHangingCapacity] = {};  // each list ends with a 0 unit
    char16_t notAtLineStart[kListCapacity] = {};
    char16_t notAtLineEnd[kListCapacity] = {};
};

class WpDefaults : public HeapObject {
  public:
    static constexpr int32_t kDefaultZoom = 100;

    WpDefaults();
    WpDefaults(const WpDefaults&) = delete;
    WpDefaults& operator=(const WpDefaults&) = delete;
    virtual ~WpDefaults();

    int32_t defaultZoom() const { return kDefaultZoom; }

    LineBreakRules lineBreakRules;
    struct DefaultBorders {
        Rect rect = kEmptyRect;
        CellBorder borders[6];
    } defaultBorders;
    std::unique_ptr<PageSize> defaultPageSize;
    std::unique_ptr<PageNumberRanges> defaultPageNumberRanges;
    std::unique_ptr<PageSetup> pageSetup1;
    std::unique_ptr<PageSetup> pageSetup2;
    ParaProps defaultParaProps;
    TextAttr defaultTextAttr;
    std::unique_ptr<ListTable> defaultListTable;
    WString defaultFontName;
};

// One free stretch of a line band.
struct LineSegment {
    int32_t start = 0;
    int32_t end = 0;
};

class WpDeviceMetrics : public HeapObject {
  public:
    static constexpr int kSegmentRects = 50;
    static constexpr int kLineSegments = 51;

    WpDeviceMetrics();
    virtual ~WpDeviceMetrics() = default;

    uint8_t noteMode = 0;              // set while footnote text is laid out
    Rect segmentRects[kSegmentRects];  // the floating objects that meet the current line band
    LineSegment lineSegments[kLineSegments];
    int32_t currentPageNumber = 0;  // given to page-number cells
    int32_t dpiX = 0;
    int32_t dpiY = 0;
    int32_t noteLimitNumber = 0;  // the last footnote to place while noteMode is set
    int32_t twipsPerMm = 57;      // 14400 / 254, rounded
};

}  // namespace kx
