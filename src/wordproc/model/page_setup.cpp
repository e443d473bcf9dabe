/*
 * Divides a page's text area into bands of columns and derives rectangles, hit tests and separator
 * lines from that division. Positions are not stored: bandTop and columnLeft add up margins, sizes
 * and gaps on demand, and the other geometry methods build on them, so a changed size needs no
 * position updated. Column numbers are stored, so numberColumns has to run again when the columns
 * change. bandCount decides which bands take part, and setDefaults and setFromSection leave
 * exactly one.
 */
#include "wordproc/model/page_setup.h"

#include <algorithm>

#include "base/checked.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/millimetres.h"
#include "wordproc/model/section_break.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_page.h"

namespace kx {
namespace {

constexpr int32_t kDefaultTopMm = 20;
constexpr int32_t kDefaultBottomMm = 15;
constexpr int32_t kDefaultSideMm = 30;

}  // namespace

// Also serves as the constructor's initialisation, as the members have no initial values of their
// own. A field added to the class needs a value here.
void PageSetup::setDefaults() {
    marginTop = MillimetresToTwips(kDefaultTopMm);
    marginBottom = MillimetresToTwips(kDefaultBottomMm);
    marginLeft = MillimetresToTwips(kDefaultSideMm);
    marginRight = MillimetresToTwips(kDefaultSideMm);
    columnCounts.fill(0);
    direction = 0;
    bandHeights.fill(0);
    bandGaps.fill(0);
    for (int b = 0; b < kMaxBands; ++b) {
        columnWidths[b].fill(0);
        columnGaps[b].fill(0);
        columnNumbers[b].fill(0);
    }
    columnOrder = LeftToRight;
    orderException = 0;
    bandRule = {};
    columnRule = {};
    columnCounts[0] = 1;
    // Uses the margins set above: 16838 - 1134 - 850 = 14854 twips high, and below 11906 - 2 x
    // 1701 = 8504 wide.
    bandHeights[0] = kDefaultPageHeight - marginTop - marginBottom;
    columnWidths[0][0] = kDefaultPageWidth - marginLeft - marginRight;
    columnNumbers[0][0] = 1;
}

int PageSetup::bandCount() const {
    int n = 0;
    while (n < kMaxBands && columnCounts[n] != 0)
        ++n;
    return n;
}

// Bands of 2 and 3 columns get 1, 2 and 3, 4, 5 from left to right, or 2, 1 and 5, 4, 3 from right
// to left. The highest possible number, 14 x 14 = 196, fits the 8-bit fields.
void PageSetup::numberColumns() {
    const bool rightToLeft =
        columnOrder != LeftToRight && !(columnOrder == RightToLeftUnlessExcepted && orderException);
    int running = 1;
    for (int b = 0, bands = bandCount(); b < bands; ++b) {
        // The stored count is a byte and could exceed the column arrays, so it is capped before it
        // is used as a bound.
        const int n = std::min<int>(columnCounts[b], kMaxColumns);
        for (int k = 0; k < n; ++k)
            columnNumbers[b][rightToLeft ? n - 1 - k : k] = uint8_t(running + k);
        running += n;
    }
}

// The sum runs in 64 bits and is clamped once at the end, so large heights cannot wrap. With a top
// margin of 1134 and a first band of 5000 with a gap of 200, band 1 starts at 6334.
int32_t PageSetup::bandTop(int band) const {
    int64_t y = marginTop;
    for (int b = 0; b < band && b < kMaxBands; ++b)
        y += int64_t(bandHeights[b]) + bandGaps[b];
    return ClampToInt32(y);
}

// The column is bounded here but the band is not: callers must pass a band within 0..kMaxBands -
// 1.
int32_t PageSetup::columnLeft(int band, int column) const {
    int64_t x = marginLeft;
    for (int k = 0; k < column && k < kMaxColumns; ++k)
        x += int64_t(columnWidths[band][k]) + columnGaps[band][k];
    return ClampToInt32(x);
}

void PageSetup::columnRects(ColumnRects& out) const {
    // Slots without a column keep a default Rect, so nothing from an earlier use of the array
    // remains.
    for (auto& band : out)
        band.fill(Rect{});
    for (int b = 0, bands = bandCount(); b < bands; ++b) {
        const int32_t top = bandTop(b);
        const int32_t bottom = ClampToInt32(int64_t(top) + bandHeights[b]);
        for (int k = 0, n = std::min<int>(columnCounts[b], kMaxColumns); k < n; ++k) {
            const int32_t left = columnLeft(b, k);
            out[b][k] = {left, top, ClampToInt32(int64_t(left) + columnWidths[b][k]), bottom};
        }
    }
}

// The line runs in the middle of the gap below the band. The last band gets an answer too, so a
// caller that wants no rule there has to leave it out.
bool PageSetup::bandSeparator(int band, int32_t pageWidth, Point& from, Point& to) const {
    if (band < 0 || band >= bandCount()) return false;
    const int32_t y = ClampToInt32(int64_t(bandTop(band)) + bandHeights[band] + bandGaps[band] / 2);
    from = {marginLeft, y};
    to = {ClampToInt32(int64_t(pageWidth) - marginRight), y};
    return true;
}

// The line stands in the middle of the gap after the column, and the last column of a band is
// answered as well.
bool PageSetup::columnSeparator(int band, int column, Point& from, Point& to) const {
    if (band < 0 || band >= bandCount() || column < 0 ||
        column >= std::min<int>(columnCounts[band], kMaxColumns))
        return false;
    const int32_t x = ClampToInt32(int64_t(columnLeft(band, column)) + columnWidths[band][column] +
                                   columnGaps[band][column] / 2);
    const int32_t top = bandTop(band);
    from = {x, top};
    to = {x, ClampToInt32(int64_t(top) + bandHeights[band])};
    return true;
}

void PageSetup::mergeBands() {
    const int bands = bandCount();
    if (bands < 2) return;
    const int last = bands - 1;
    int64_t height = 0;
    for (int b = 0; b < bands; ++b)
        height += int64_t(bandHeights[b]) + (b < kMaxBands - 1 ? bandGaps[b] : 0);
    // The last band's columns must be copied before the loop below clears that band.
    columnCounts[0] = columnCounts[last];
    columnWidths[0] = columnWidths[last];
    columnGaps[0] = columnGaps[last];
    bandHeights[0] = ClampToInt32(height);
    bandGaps[0] = 0;
    for (int b = 1; b < kMaxBands; ++b) {
        columnCounts[b] = 0;
        bandHeights[b] = 0;
        bandGaps[b] = 0;
        columnWidths[b].fill(0);
        columnGaps[b].fill(0);
    }
    // Band 0 still carries the numbers of its former columns, which may differ in count from the
    // new ones.
    numberColumns();
}

}  // namespace kx

namespace kx {
namespace {

// A column narrower than a twip cannot hold text.
int32_t AtLeastOneTwip(int64_t width) {
    return ClampToInt32(std::max<int64_t>(width, 1));
}

}  // namespace

// Any value of which other than 1 selects the second setup. Where the defaults hold no such setup,
// this one stays unchanged.
void PageSetup::setFromDefaults(const WpDefaults& defaults, int which) {
    const PageSetup* source = which == 1 ? defaults.pageSetup1.get() : defaults.pageSetup2.get();
    if (source) assign(*source);
}

// A frame without a page never hits. The centre is computed in 64 bits so that distant edges
// cannot overflow, and a centre inside a gap between columns gives false.
bool PageSetup::hitColumn(const FrameNode& frame) const {
    if (bandCount() == 0 || !frame.page) return false;
    const int64_t x = int64_t(frame.rect.left) + (int64_t(frame.rect.right) - frame.rect.left) / 2;
    const int64_t y = int64_t(frame.rect.top) + (int64_t(frame.rect.bottom) - frame.rect.top) / 2;
    ColumnRects rects;
    columnRects(rects);
    for (int b = 0, bands = bandCount(); b < bands; ++b)
        for (int k = 0, n = std::min<int>(columnCounts[b], kMaxColumns); k < n; ++k) {
            const Rect& r = rects[b][k];
            if (x >= r.left && x <= r.right && y >= r.top && y <= r.bottom) return true;
        }
    return false;
}

// The section's margins go through MarginMagnitude because setFromSection stores them that way;
// comparing the raw values could miss a setup that was taken from this very section.
bool PageSetup::matchesSection(const SectionSetup& section, const PageSize& size) const {
    return marginTop == MarginMagnitude(section.marginTop) &&
           marginBottom == MarginMagnitude(section.marginBottom) &&
           marginLeft == MarginMagnitude(section.marginLeft) &&
           marginRight == MarginMagnitude(section.marginRight) && columnCounts[0] == section.columns() &&
           columnRule == section.columnRule && size.width == section.pageWidth &&
           size.height == section.pageHeight;
}

int32_t PageSetup::setFromSection(const SectionSetup& section) {
    marginTop = MarginMagnitude(section.marginTop);
    marginBottom = MarginMagnitude(section.marginBottom);
    marginLeft = MarginMagnitude(section.marginLeft);
    marginRight = MarginMagnitude(section.marginRight);
    // The count indexes the column arrays below without a further cap, so it must not exceed
    // kMaxColumns.
    const int n = section.columns();
    columnRule = section.columnRule;
    // The section's page is one band: bands left from an earlier setup would fall below its text area.
    for (int b = 1; b < kMaxBands; ++b) {
        columnCounts[b] = 0;
        bandHeights[b] = bandGaps[b] = 0;
        columnWidths[b].fill(0);
        columnGaps[b].fill(0);
        columnNumbers[b].fill(0);
    }
    columnCounts[0] = uint8_t(n);
    // Margins that use up the whole page still leave a band one twip high.
    bandHeights[0] = AtLeastOneTwip(int64_t(section.pageHeight) - marginTop - marginBottom);
    direction = 0;
    bandGaps[0] = 0;
    columnWidths[0].fill(0);
    columnGaps[0].fill(0);
    columnNumbers[0].fill(0);
    const int64_t textWidth = int64_t(section.pageWidth) - marginLeft - marginRight;
    int32_t width = AtLeastOneTwip(textWidth);
    for (int k = 0; k < n; ++k) {
        if (n > 1 && section.equalWidth) {
            // The gaps between columns are taken off first: 8504 twips in two columns with a gap
            // of 720 give (8504 - 720) / 2 = 3892 each. The division drops its remainder, so three
            // such columns get 2354 each and leave 2 twips unused.
            width = AtLeastOneTwip((textWidth - int64_t(n - 1) * section.columnGap) / n);
            columnWidths[0][k] = width;
            columnGaps[0][k] = section.columnGap;
        } else if (n > 1) {
            columnWidths[0][k] = AtLeastOneTwip(section.columnWidths[k]);
            columnGaps[0][k] = section.columnGaps[k];
        } else {
            columnWidths[0][k] = width;
            columnGaps[0][k] = section.columnGap;
        }
        columnNumbers[0][k] = uint8_t(k + 1);
    }
    // With several columns of unequal width this is still the full text width, not the width of
    // one of them.
    return width;
}

}  // namespace kx
