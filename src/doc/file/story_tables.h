// The per-story tables of the table stream that the builder walks by CP: field begins, text-box
// stories, the header and footer stories of each section, and the placements of drawn objects.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "doc/file/fib.h"

namespace kx {

// A field begin (FLD with ch 19) at a story-relative CP.
struct FieldBegin {
    uint32_t cp = 0;
    uint8_t type = 0;  // flt
};

// Field begins of a PLCFLD, in CP order; CPs beyond the story's length are dropped.
std::optional<Vector<FieldBegin>> ReadFieldBegins(std::span<const uint8_t> table, FcLcb pair,
                                                  uint32_t storyLength);

// One text-box story (FTXBXS) with the CP where it starts in the text-box story.
struct TextBoxStory {
    uint32_t cp = 0;
    int32_t cTxbxOrNextReuse = 0;
    int32_t cReusable = 0;
    int16_t fReusable = 0;
    int32_t lid = 0;  // the shape id of the text box
    int32_t txidUndo = 0;
};
std::optional<Vector<TextBoxStory>> ReadTextBoxStories(std::span<const uint8_t> table, FcLcb pair);

// The six header and footer stories of one section (even and odd headers, even and odd footers,
// first-page header and footer) as CPs into the header story; the seventh CP ends the last one.
inline constexpr size_t kHeaderStoriesPerSection = 6;
struct HeaderStoryGroup {
    std::array<uint32_t, kHeaderStoriesPerSection + 1> cps{};
};
struct HeaderStories {
    // The six note separator stories that open the header story, as one length.
    uint32_t separatorLength = 0;
    Vector<HeaderStoryGroup> sections;
};
std::optional<HeaderStories> ReadHeaderStories(std::span<const uint8_t> table, FcLcb pair);

// The placement of a drawn object (FSPA) anchored at a CP of the main text or the headers.
struct ShapeAnchor {
    uint32_t cp = 0;
    int32_t spid = 0;
    int32_t xaLeft = 0, yaTop = 0, xaRight = 0, yaBottom = 0;
    uint16_t flags = 0;  // fHdr, bx, by, wr, wrk, fRcaSimple, fBelowText, fAnchorLock
    int32_t cTxbx = 0;
};
std::optional<Vector<ShapeAnchor>> ReadShapeAnchors(std::span<const uint8_t> table, FcLcb pair);

}  // namespace kx
