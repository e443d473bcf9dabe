/*
 * Fills a FrameNode's anchors, offsets, wrap bits and wrap distances from a drawn object's FSPA, a
 * table's Tap or a paragraph's Pap. The table and paragraph paths turn the record's codes into
 * anchors, then let the two position functions resolve special offsets against the section; the
 * FSPA path copies its offsets as they are. All three paths read frame.rect without changing it,
 * so the caller must set it first. ApplyPositionProperty edits the FSPA itself and has to run
 * before PositionFromFspa for its change to reach the frame.
 */
#include "doc/builder/frame_position.h"

#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "wordproc/model/frame_node.h"

namespace kx {

namespace {

// Bits of FrameNode::flags0 and flags1.
constexpr uint8_t kBehindText = 0x02;
constexpr uint8_t kAnchorLock = 0x40;
constexpr uint8_t kWrapBits = 0x30;
// The position bits are in flags1; the wrap, behind-text and anchor-lock bits are in flags0.
constexpr uint8_t kPositionBits = 0x03;
constexpr uint8_t kInline = 0x01;

// Word's special positions, stored in place of an offset.
enum SpecialX : int32_t { kCentreX = -4, kRightX = -8, kInsideX = -12, kOutsideX = -16 };
// The same number means different things on the two axes: -4 is centre across but top down, and -8
// is right across but centre down. A value must be compared with the enum of its own axis.
enum SpecialY : int32_t { kTopY = -4, kCentreY = -8, kBottomY = -12, kInsideY = -16, kOutsideY = -20 };

// Wrap distances go to narrow gaps only.
constexpr int32_t kSquareGapLimit = 370;
// The gap limits are exclusive, and they are compared with the raw gap, before NarrowGapDistance
// scales it.
constexpr int32_t kTightGapLimit = 200;
constexpr int32_t kTableGapLimit = 500;
// A positioned paragraph's text keeps this far from its frame's edges.
constexpr int32_t kParagraphFrameInset = 20;

// The FSPA's wr values.
enum class FspaWrap : uint8_t { TopAndBottom = 1, Square = 2, None = 3, Tight = 4, Through = 5 };

// Callers add and subtract in 64 bits and narrow here, so a sum of extreme record values cannot
// wrap before it is limited.
int32_t Clamp(int64_t v) {
    return ClampToInt32(v);
}

bool IsOdd(int32_t page) {
    // Compared with 0 and not 1 because the remainder of a negative odd number is -1 in C++.
    return page % 2 != 0;
}

}  // namespace

void SetFrameWrap(FrameNode& frame, FrameWrap wrap) {
    // The old kind is cleared before the new one is merged in; otherwise Square (0x10) followed by
    // TopAndBottom (0x20) would leave 0x30, which is no FrameWrap value.
    frame.flags0 = static_cast<uint8_t>((frame.flags0 & ~kWrapBits) | (uint8_t(wrap) << 4));
}

void SetFrameInline(FrameNode& frame, bool on) {
    // Both position bits are cleared, so turning inline off leaves the whole field 0, whatever it
    // held.
    frame.flags1 = static_cast<uint8_t>((frame.flags1 & ~kPositionBits) | (on ? kInline : 0));
}

void SetFrameBehindText(FrameNode& frame, bool on) {
    frame.flags0 = static_cast<uint8_t>(on ? frame.flags0 | kBehindText : frame.flags0 & ~kBehindText);
}

void SetFrameAnchorLock(FrameNode& frame, bool on) {
    frame.flags0 = static_cast<uint8_t>(on ? frame.flags0 | kAnchorLock : frame.flags0 & ~kAnchorLock);
}

int32_t NarrowGapDistance(int32_t gap) {
    // A gap of 100 gives 566.93, stored as 567. The product is made in floating point, so a large
    // gap does not overflow.
    return Clamp(std::llround(double(gap) * 14400.0 / 2540.0));
}

int32_t FrameHorizontalPosition(const FramePageContext& page, FrameAnchor anchor, int32_t dxaAbs, int32_t w,
                                int32_t currentLeft) {
    if (dxaAbs == 0) return 0;
    // Ordinary offsets, negative ones included, pass through before the section is looked at, so
    // they work without one. Only the four special values need the page's measures.
    if (dxaAbs != kCentreX && dxaAbs != kRightX && dxaAbs != kInsideX && dxaAbs != kOutsideX) return dxaAbs;
    if (anchor > FrameAnchor::ColumnOrParagraph || !page.sep) return 0;
    const Sep& s = *page.sep;
    // `text` is the page width less both margins; the gutter is not taken out of it.
    const int64_t xaPage = s.xaPage, text = int64_t{s.xaPage} - s.dxaLeft - s.dxaRight;
    const int64_t gutterLeft = int64_t{s.dzaGutter} + s.dxaLeft;
    const bool odd = IsOdd(page.pageNumber);
    const int64_t reference = page.referenceWidth.value_or(0);
    int64_t x = 0;
    switch (anchor) {
        case FrameAnchor::Page:
            switch (dxaAbs) {
                case kCentreX:
                    // On a page 12240 wide, a frame 2000 wide goes to (12240 - 2000) / 2 = 5120. A
                    // given reference width replaces the page width here and the text width under
                    // the Margin anchor; the other cases ignore it.
                    x = ((page.referenceWidth ? reference : xaPage) - w) / 2;
                    break;
                case kRightX:
                    x = xaPage - w;
                    break;
                case kInsideX:
                    // On an odd page the frame ends where the left margin and gutter end: with
                    // 1800 there, a frame 500 wide starts at 1300. One 2000 wide would start at
                    // -200 and is held at the page edge.
                    x = odd ? std::max<int64_t>(0, gutterLeft - w) : xaPage - w;
                    break;
                default:
                    x = odd ? xaPage - s.dxaRight : std::max<int64_t>(0, gutterLeft - w);
                    break;
            }
            break;
        case FrameAnchor::Margin:
            switch (dxaAbs) {
                case kCentreX:
                    x = ((page.referenceWidth ? reference : text) - w) / 2;
                    break;
                case kRightX:
                    x = text - w;
                    break;
                case kInsideX:
                    x = odd ? 0 : text - w;
                    break;
                default:
                    x = odd ? 0 : currentLeft;
                    break;
            }
            break;
        default:
            switch (dxaAbs) {
                case kCentreX:
                    // The two halves are truncated separately, so an odd width can differ by one
                    // from a single division: 8640 / 2 - 2001 / 2 is 3320, while (8640 - 2001) / 2
                    // is 3319.
                    x = (xaPage - s.dzaGutter - s.dxaLeft - s.dxaRight) / 2 - w / 2;
                    break;
                case kRightX:
                    x = text - w;
                    break;
                case kInsideX:
                    x = odd ? currentLeft : gutterLeft;
                    break;
                default:
                    x = odd ? text - w : currentLeft;
                    break;
            }
            break;
    }
    return Clamp(x);
}

int32_t FrameVerticalPosition(const FramePageContext& page, FrameAnchor anchor, int32_t dyaAbs, int32_t h) {
    // This test comes first because a paragraph-relative offset is taken literally: -4 here means
    // 4 units up, not top.
    if (anchor == FrameAnchor::ColumnOrParagraph) return dyaAbs;
    const bool special = dyaAbs == kTopY || dyaAbs == kCentreY || dyaAbs == kBottomY || dyaAbs == kInsideY ||
                         dyaAbs == kOutsideY;
    // Only the Character anchor gets 0 here; page and margin offsets are kept as stored and need
    // no section.
    if (!special) return anchor <= FrameAnchor::Margin ? dyaAbs : 0;
    if (anchor > FrameAnchor::Margin || !page.sep) return 0;
    const Sep& s = *page.sep;
    const int64_t yaPage = s.yaPage;
    if (anchor == FrameAnchor::Page) {
        switch (dyaAbs) {
            case kTopY:
                return 0;
            case kCentreY:
                return Clamp((yaPage - h) / 2);
            case kBottomY:
                return Clamp(yaPage - h);
            case kInsideY:
                return s.dyaHdrTop / 2;
            default:
                // With a footer distance the frame's top goes there, whatever its height: 15840 -
                // 720 = 15120. Without one the frame sits on the page's bottom edge.
                return Clamp(s.dyaHdrBottom == 0 ? yaPage - h : yaPage - s.dyaHdrBottom);
        }
    }
    // The result is relative to the top margin, so top and inside are both 0. With 15840 less two
    // margins of 1440 the text is 12960 high, and a centred frame 960 high goes to 6000.
    const int64_t text = yaPage - s.dyaTop - s.dyaBottom;
    switch (dyaAbs) {
        case kCentreY:
            return Clamp((text - h) / 2);
        case kBottomY:
        case kOutsideY:
            return Clamp(text - h);
        default:
            return 0;
    }
}

// For example, 0x4062 gives bx 1, by 0, wr 3 and fBelowText. ApplyPositionProperty writes bx and
// by back with the same shifts, so the two must change together.
FspaFlags FspaFlagsOf(uint16_t flags) {
    return FspaFlags{.fHdr = (flags & 0x0001) != 0,
                     .bx = uint8_t((flags >> 1) & 3),
                     .by = uint8_t((flags >> 3) & 3),
                     .wr = uint8_t((flags >> 5) & 0xF),
                     .wrk = uint8_t((flags >> 9) & 0xF),
                     .fRcaSimple = (flags & 0x2000) != 0,
                     .fBelowText = (flags & 0x4000) != 0,
                     .fAnchorLock = (flags & 0x8000) != 0};
}

// bx and by: 0 margin, 1 page, 2 column or paragraph, 3 character.
FrameAnchor FspaAnchor(uint8_t code) {
    // The codes cannot be cast to FrameAnchor, because the file has margin 0 and page 1 while the
    // model has them the other way round.
    switch (code) {
        case 0:
            return FrameAnchor::Margin;
        case 1:
            return FrameAnchor::Page;
        case 2:
            return FrameAnchor::ColumnOrParagraph;
        default:
            return FrameAnchor::Character;
    }
}

void PositionFromFspa(FrameNode& frame, const ShapeAnchor& fspa, const FspaPlacement& placement) {
    const FspaFlags f = FspaFlagsOf(fspa.flags);
    SetFrameAnchorLock(frame, f.fAnchorLock);
    // The flag is only ever set in this function, so a clear fBelowText does not undo a
    // behind-text bit that the frame already has.
    if (f.fBelowText) SetFrameBehindText(frame, true);
    frame.pageNumber = placement.pageNumber;
    switch (FspaWrap(f.wr)) {
        case FspaWrap::TopAndBottom:
            SetFrameWrap(frame, FrameWrap::TopAndBottom);
            break;
        case FspaWrap::Square:
        case FspaWrap::Tight:
        case FspaWrap::Through:
            // The model has no tight or through kind, so both become square. The distance code
            // below therefore tests f.wr, which still tells them apart.
            SetFrameWrap(frame, FrameWrap::Square);
            break;
        case FspaWrap::None:
            SetFrameWrap(frame, FrameWrap::None);
            if (placement.inShapeField) SetFrameInline(frame, true);
            if (placement.headerStory || f.fHdr) SetFrameBehindText(frame, true);
            break;
        // Any other wr value keeps the wrap kind that the frame came with.
        default:
            break;
    }
    frame.horzAnchor = uint8_t(FspaAnchor(f.bx));
    frame.vertAnchor = uint8_t(FspaAnchor(f.by));
    frame.horzOffset = fspa.xaLeft;
    frame.vertOffset = fspa.yaTop;

    // The room between the frame's right edge and the reference width. It is zero or negative when
    // the frame reaches or passes that width, and then distRight stays as it was.
    const int64_t gap = int64_t{placement.referenceWidth} - frame.rect.right;
    if (f.wr == uint8_t(FspaWrap::Square)) {
        if (gap > 0 && gap < kSquareGapLimit && gap > frame.distLeft)
            frame.distRight = NarrowGapDistance(int32_t(gap));
        int64_t v = fspa.xaLeft;
        if (f.by == 1 && fspa.xaLeft > placement.leftMargin) v = int64_t{fspa.xaLeft} - placement.leftMargin;
        if (v < kSquareGapLimit && v > frame.distLeft) frame.distLeft = NarrowGapDistance(int32_t(v));
    } else if (f.wr == uint8_t(FspaWrap::Tight)) {
        if (gap > 0 && gap < kTightGapLimit) frame.distRight = NarrowGapDistance(int32_t(gap));
        // A left offset of 150 gives a distance of 850. At 0 or below, or from 200 up, the frame's
        // existing distance stays.
        if (fspa.xaLeft > 0 && fspa.xaLeft < kTightGapLimit) frame.distLeft = NarrowGapDistance(fspa.xaLeft);
    }
}

void ApplyPositionProperty(ShapeAnchor& fspa, const ShapePositionProperty& property, const Sep& sep,
                           bool headerStory) {
    constexpr uint16_t kPosRelH = 0x390, kPosRelV = 0x392;
    constexpr uint32_t kRelativeToPage = 1;
    constexpr uint8_t kColumn = 2;
    FspaFlags f = FspaFlagsOf(fspa.flags);
    if (property.id == kPosRelH) {
        // Going from column to page keeps the shape in place by adding what lies left of the text:
        // xaLeft 500 with a margin of 1800 and no gutter becomes 2300. Both edges move, so the
        // width is kept. The test needs the old bx, so bx is replaced only afterwards; a second
        // identical property then finds page and adds nothing.
        if (property.value == kRelativeToPage && !headerStory && f.bx == kColumn) {
            const int64_t dx = int64_t{sep.dxaLeft} + sep.dzaGutter;
            fspa.xaLeft = Clamp(fspa.xaLeft + dx);
            fspa.xaRight = Clamp(fspa.xaRight + dx);
        }
        f.bx = uint8_t(property.value & 3);
    } else if (property.id == kPosRelV) {
        if (property.value == kRelativeToPage && f.by == kColumn) {
            fspa.yaTop = Clamp(int64_t{fspa.yaTop} + sep.dyaTop);
            fspa.yaBottom = Clamp(int64_t{fspa.yaBottom} + sep.dyaTop);
        }
        f.by = uint8_t(property.value & 3);
    } else {
        return;
    }
    // The mask 0x001E covers just bx and by, so the wrap kind and the other flags survive.
    fspa.flags = static_cast<uint16_t>((fspa.flags & ~0x001E) | (f.bx << 1) | (f.by << 3));
}

void PositionTableFrame(FrameNode& frame, const Tap& tap, const FramePageContext& page, bool nested) {
    // pcHorz 0 column, 1 margin, 2 page; pcVert 0 margin, 1 page, 2 paragraph.
    FrameAnchor horizontal = FrameAnchor::Margin, vertical = FrameAnchor::Page;
    if (tap.pcHorz == 0) horizontal = FrameAnchor::ColumnOrParagraph;
    if (tap.pcHorz == 2) horizontal = FrameAnchor::Page;
    if (tap.pcVert == 0) vertical = FrameAnchor::Margin;
    if (tap.pcVert == 2) {
        vertical = FrameAnchor::ColumnOrParagraph;
        SetFrameAnchorLock(frame, true);
    }
    const int32_t width = Clamp(int64_t{frame.rect.right} - frame.rect.left);
    const int32_t height = Clamp(int64_t{frame.rect.bottom} - frame.rect.top);
    frame.horzOffset = FrameHorizontalPosition(page, horizontal, tap.dxaAbs, width, frame.rect.left);
    frame.vertOffset = FrameVerticalPosition(page, vertical, tap.dyaAbs, height);
    // Must follow the offset calculation: a nested table's offset is worked out by the margin
    // rules, and only the stored anchor becomes the column.
    if (nested && horizontal == FrameAnchor::Margin) horizontal = FrameAnchor::ColumnOrParagraph;
    frame.horzAnchor = uint8_t(horizontal);
    frame.vertAnchor = uint8_t(vertical);
    SetFrameInline(frame, false);
    SetFrameWrap(frame, FrameWrap::Square);
    frame.distLeft = tap.dxaFromText;
    frame.distTop = tap.dyaFromText;
    frame.distRight = tap.dxaFromTextRight;
    frame.distBottom = tap.dyaFromTextBottom;
    const int32_t pageWidth = page.sep ? page.sep->xaPage : 0;
    const int64_t gap = int64_t{pageWidth} - frame.rect.right;
    // Replaces the table's own right distance, so it has to come after the four assignments.
    // Without a section the page width counts as 0, and a right edge at 0 or beyond leaves no gap.
    if (gap > 0 && gap < kTableGapLimit) frame.distRight = NarrowGapDistance(int32_t(gap));
    const int32_t leftMargin = page.sep ? page.sep->dxaLeft : 0;
    if (vertical == FrameAnchor::Page && frame.horzOffset > leftMargin) {
        const int64_t v = int64_t{frame.horzOffset} - leftMargin;
        if (v < kTableGapLimit) frame.distLeft = NarrowGapDistance(int32_t(v));
    } else if (frame.horzOffset > 0 && frame.horzOffset < kTableGapLimit) {
        frame.distLeft = NarrowGapDistance(frame.horzOffset);
    }
}

bool PositionParagraphFrame(FrameNode& frame, const Pap& pap, const FramePageContext& page, bool inShapeField,
                            bool inTableCell) {
    // Unlike a table, a paragraph falls back to Page horizontally: pcHorz 2 and 3 both keep it.
    FrameAnchor horizontal = FrameAnchor::Page, vertical = FrameAnchor::Page;
    if (pap.pcHorz == 0) horizontal = FrameAnchor::ColumnOrParagraph;
    if (pap.pcHorz == 1) horizontal = FrameAnchor::Margin;
    if (pap.pcVert == 0) vertical = FrameAnchor::Margin;
    if (pap.pcVert == 2) {
        vertical = FrameAnchor::ColumnOrParagraph;
        SetFrameAnchorLock(frame, true);
    }
    frame.horzAnchor = uint8_t(horizontal);
    frame.vertAnchor = uint8_t(vertical);
    const int32_t width = Clamp(int64_t{frame.rect.right} - frame.rect.left);
    const int32_t height = Clamp(int64_t{frame.rect.bottom} - frame.rect.top);
    frame.horzOffset = FrameHorizontalPosition(page, horizontal, pap.dxaAbs, width, frame.rect.left);
    frame.vertOffset = FrameVerticalPosition(page, vertical, pap.dyaAbs, height);
    SetFrameInline(frame, inShapeField);
    constexpr uint8_t kWrapAround = 1;
    const bool around = pap.wr == kWrapAround;
    SetFrameWrap(frame, around ? FrameWrap::TopAndBottom : FrameWrap::Square);
    frame.distLeft = frame.distRight = pap.dxaFromText;
    frame.distTop = frame.distBottom = pap.dyaFromText;
    // In a table cell, textRect keeps the value it had.
    if (!inTableCell)
        frame.textRect =
            Rect{kParagraphFrameInset, kParagraphFrameInset, kParagraphFrameInset, kParagraphFrameInset};
    return around;
}

}  // namespace kx
