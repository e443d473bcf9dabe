/*
 * Finds the range a page belongs to, works out the number shown there and appends it as text to an
 * 8-bit buffer. PageNumberRanges keeps at least one record, which lets find() return a reference
 * for any page. displayNumber() builds on find() and answers 0 where no number is due, and
 * FormatPageNumberText() appends nothing for such a number.
 */
#include "wordproc/model/page_numbers.h"

#include <cstring>

#include "base/checked.h"
#include "wordproc/model/list_number.h"
#include "wordproc/model/millimetres.h"

namespace kx {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || (c >= 9 && c <= 13);
}

// Appends text to the terminated bytes of out, unit for unit (a unit above 255 as its high and then its
// low byte), stopping before a character that would not fit whole. Answers the units appended.
class ByteAppender {
  public:
    ByteAppender(char* out, size_t capacity) : out_(out), capacity_(capacity), end_(std::strlen(out)) {}

    size_t append(const char16_t* units, size_t n) {
        size_t done = 0;
        for (; done < n; ++done) {
            const char16_t c = units[done];
            const size_t bytes = c > 0xFF ? 2 : 1;
            // One byte stays free for the terminator: with capacity 64 and 62 bytes used, a
            // one-byte unit still fits but a two-byte unit ends the call.
            if (end_ + bytes >= capacity_) break;
            if (bytes == 2) out_[end_++] = char(c >> 8);
            out_[end_++] = char(c & 0xFF);
        }
        out_[end_] = 0;
        return done;
    }

  private:
    char* out_;
    size_t capacity_;
    size_t end_;
};

}  // namespace

void PageNumberRange::reset() {
    *this = PageNumberRange{};
}

void PageNumberRanges::resetAll() {
    oddEvenMode = 0;
    parity = 0;
    records_.clear();
    // The list must not stay empty, since find() falls back on its first record.
    records_.emplace_back();
}

void PageNumberRanges::assign(const PageNumberRanges& other) {
    if (&other == this) return;
    oddEvenMode = other.oddEvenMode;
    parity = other.parity;
    records_ = other.records_;
}

void PageNumberRanges::reset(size_t i) {
    if (i < records_.size()) records_[i].reset();
}

PageNumberRange& PageNumberRanges::add() {
    return records_.emplace_back();
}

// The first match in list order wins. An open range is returned without comparing its first page,
// so ranges placed after it are not reached. With pages 1 to 3 followed by an open range from 4,
// page 2 gives the first and page 9 the second.
const PageNumberRange& PageNumberRanges::find(int32_t page) const {
    for (const PageNumberRange& range : records_) {
        if (range.firstPage < 1) break;
        if (range.pageCount == 0) return range;
        if (page >= range.firstPage && int64_t(page) < int64_t(range.firstPage) + range.pageCount)
            return range;
    }
    return records_.front();
}

bool PageNumberRanges::isOddPage(int32_t page) const {
    if (oddEvenMode == 0) return false;
    // Page 0 and negative pages count as even before the parity is applied. Page 3 answers true
    // with parity 1 and false with any other parity.
    const bool odd = page > 0 && page % 2 == 1;
    return parity == 1 ? odd : !odd;
}

int32_t PageNumberRanges::displayNumber(int32_t page, int32_t limit) const {
    if (limit < 1 || page < 1) return 0;
    const PageNumberRange& range = find(page);
    // find() can return a range that begins after the page, as an open range or as the fallback,
    // so the first page is tested again here.
    if (range.startNumber < 1 || range.firstPage < 1 || range.firstPage > page) return 0;
    // A range from page 3 that starts at number 5 shows 5 - 3 + 4 = 6 on page 4.
    return ClampToInt32(int64_t(range.startNumber) - range.firstPage + page);
}

size_t FormatPageNumberText(const PageNumberRange& range, char* out, size_t capacity, int32_t number,
                            bool dashBefore, bool dashAfter) {
    if (number < 1 || !out || capacity == 0) return 0;
    // Must come before the appender is built: it measures the existing text with strlen, and this
    // terminator keeps that scan inside the buffer.
    out[capacity - 1] = 0;
    ByteAppender text(out, capacity);
    size_t counted = 0;
    // Any nonzero decoration turns the dashes on, not just kDashes.
    const bool dashes = range.decoration != 0;
    if (dashBefore && dashes) counted += text.append(u"- ", 2);
    char16_t digits[kListNumberCapacity];
    size_t n = FormatListNumber(number, digits, range.numberStyle);
    size_t first = 0;
    // Blanks around the number are trimmed so that the dashes stand one space away: 7 with both
    // dashes gives "- 7 -" and counts 5.
    while (first < n && IsBlank(digits[first]))
        ++first;
    while (n > first && IsBlank(digits[n - 1]))
        --n;
    counted += text.append(digits + first, n - first);
    if (dashAfter && dashes) counted += text.append(u" -", 2);
    return counted;
}

}  // namespace kx
