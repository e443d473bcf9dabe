// How the pages of a document are numbered: ranges of pages, each with its first number, style and
// placement, and whether odd and even pages are told apart.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/allocator.h"
#include "base/wstring.h"
#include "wordproc/model/millimetres.h"

namespace kx {

struct PageNumberRange {
    enum Position : uint8_t { BelowText = 2, BelowTextAlso = 6 };
    enum Alignment : uint8_t { Left = 0, Centre = 1, Right = 2, OutsideOnMirror = 3, InsideOnMirror = 4 };
    static constexpr int32_t kDashes = '-';

    int32_t firstPage = 1;  // 0 or less ends the list of ranges
    int32_t pageCount = 0;  // 0: open to the end
    int32_t startNumber = 1;
    uint8_t position = BelowText;
    uint8_t alignment = Centre;
    uint8_t numberStyle = 0;  // a NumberStyle
    int32_t styleBits = 0;
    int32_t distance = MillimetresToTwips(2);  // from the text area
    int32_t flags = 0;
    int32_t size = 200;
    uint32_t secondColor = 0xFFFFFF;
    uint32_t color = 0;
    int32_t decoration = 0;  // kDashes puts "- " and " -" around the number
    WString faceName;

    static constexpr int32_t kShown = 1;

    // Back to the defaults above.
    void reset();
};

class PageNumberRanges {
  public:
    PageNumberRanges() { resetAll(); }

    // One range with the defaults; odd and even pages alike.
    void resetAll();
    void assign(const PageNumberRanges& other);

    size_t count() const { return records_.size(); }
    PageNumberRange* at(size_t i) { return i < records_.size() ? &records_[i] : nullptr; }
    const PageNumberRange* at(size_t i) const { return i < records_.size() ? &records_[i] : nullptr; }
    void reset(size_t i);
    // A new range with the defaults at the end.
    PageNumberRange& add();

    // The range that holds the page, else the first.
    const PageNumberRange& find(int32_t page) const;
    // Whether the page counts as odd; false while odd and even pages are alike.
    bool isOddPage(int32_t page) const;
    // The number shown on a page; 0 where none is shown.
    int32_t displayNumber(int32_t page, int32_t limit) const;

    uint8_t oddEvenMode = 0;
    uint8_t parity = 0;  // 1: numbers count as they are; otherwise odd and even swap

  private:
    Vector<PageNumberRange> records_;
};

inline constexpr size_t kPageNumberTextCapacity = 64;

// Appends the page number in the range's style to the 8-bit text `out` (capacity bytes with its
// terminator), with "- " before and " -" after when asked and the range decorates; a character that
// does not fit whole is left out. Returns the characters appended, 0 for a number below 1.
size_t FormatPageNumberText(const PageNumberRange& range, char* out, size_t capacity, int32_t number,
                            bool dashBefore, bool dashAfter);

}  // namespace kx
