// Where the floating frames of a .doc go: the anchor references, offsets, wrap kinds and wrap
// distances that a drawn object's placement (FSPA), a positioned paragraph's properties or a positioned
// table's properties give a frame, and the special positions (centre, right, inside, outside; top,
// bottom) that Word stores as negative offsets.
#pragma once

#include <cstdint>
#include <optional>

#include "doc/file/property_records.h"
#include "doc/file/story_tables.h"

namespace kx {

class FrameNode;

// The model's anchor references (FrameNode::horzAnchor and vertAnchor).
enum class FrameAnchor : uint8_t { Page = 0, Margin = 1, ColumnOrParagraph = 2, Character = 3 };

// The model's wrap kinds (bits 4 to 5 of FrameNode::flags0).
enum class FrameWrap : uint8_t { None = 0, Square = 1, TopAndBottom = 2 };
void SetFrameWrap(FrameNode& frame, FrameWrap wrap);
void SetFrameInline(FrameNode& frame, bool on);
void SetFrameBehindText(FrameNode& frame, bool on);
void SetFrameAnchorLock(FrameNode& frame, bool on);

// What the special positions are measured against.
struct FramePageContext {
    const Sep* sep = nullptr;
    int32_t pageNumber = 1;  // odd and even pages place inside and outside frames
    std::optional<int32_t> referenceWidth =
        std::nullopt;  // the width a centred frame is centred in, when given
};

// The offset of a frame `width` wide for dxaAbs against the anchor; `currentLeft` is the frame's
// left as it stands (some inside and outside positions keep it).
int32_t FrameHorizontalPosition(const FramePageContext& page, FrameAnchor anchor, int32_t dxaAbs,
                                int32_t width, int32_t currentLeft);
// The offset of a frame `height` high for dyaAbs against the anchor.
int32_t FrameVerticalPosition(const FramePageContext& page, FrameAnchor anchor, int32_t dyaAbs,
                              int32_t height);

// The FSPA's placement bits.
struct FspaFlags {
    bool fHdr = false;
    uint8_t bx = 0, by = 0, wr = 0, wrk = 0;
    bool fRcaSimple = false, fBelowText = false, fAnchorLock = false;
};
FspaFlags FspaFlagsOf(uint16_t flags);
FrameAnchor FspaAnchor(uint8_t code);

// What placing a drawn object needs beside its FSPA.
struct FspaPlacement {
    int32_t pageNumber = 1;
    int32_t referenceWidth = 0;  // the page's width, or the current frame's in a header
    int32_t leftMargin = 0;      // the page's left margin
    bool headerStory = false;
    bool inShapeField = false;
};
// Anchor lock, behind-text, wrap kind, anchors, offsets and wrap distances from the FSPA.
void PositionFromFspa(FrameNode& frame, const ShapeAnchor& fspa, const FspaPlacement& placement);

// The position properties of a shape (posrelh, posrelv) adjust its FSPA before the frame is made.
struct ShapePositionProperty {
    uint16_t id = 0;
    uint32_t value = 0;
};
void ApplyPositionProperty(ShapeAnchor& fspa, const ShapePositionProperty& property, const Sep& sep,
                           bool headerStory);

// A positioned table's frame: anchors, offsets, floating with square wrap, and its distances.
void PositionTableFrame(FrameNode& frame, const Tap& tap, const FramePageContext& page, bool nested);
// A positioned paragraph's or drop cap's frame. Answers whether the text wraps around it (wr 1), so
// that the caller counts its height in the text.
bool PositionParagraphFrame(FrameNode& frame, const Pap& pap, const FramePageContext& page, bool inShapeField,
                            bool inTableCell);

// The wrap distance that keeps text out of a narrow gap between a frame and the edge it nearly
// touches: the gap x 14400 / 2540, rounded.
int32_t NarrowGapDistance(int32_t gap);

}  // namespace kx
