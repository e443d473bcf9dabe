// The document manager's layout requests, in the least form that the page driver's callers need:
// laying out pages a..b from page a's first paragraph, so that loading more never walks the flow
// from its start, and the first layout of a page's margin frames (headers, footers, footnotes).
// The document manager proper takes these over.
#pragma once

#include <cstdint>

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;
class WpPage;

// Bits of WpDocument::stateBits[1].
struct WpLayoutStateBits {
    static constexpr uint8_t kWholeDocument = 0x01;
    static constexpr uint8_t kLayoutFinished = 0x02;
};

bool IsLayoutFinished(const WpDocument& document);
// Lays out the pending pages from page first with page limit last: a pass from page first's first
// paragraph when layout is pending at or before last. Records how far layout got in the pending
// page and the finished bit.
void LayoutDocumentPages(WpDocument* document, int32_t first, int32_t last);
// Continues layout through page n.
void LayoutDocumentPage(WpDocument* document, int32_t n);
// Lays out the text of a frame once (its placed flag): groups through their members, tables
// through their cells, text boxes, cells, footnote areas, headers and footers through LayoutFrame.
void PlaceFrame(WpDocument* document, WpPage* page, FrameNode* frame);
// Lays out the frame's paragraphs that still need it: a header or footer not yet laid out as a
// whole, any other frame from its first pending paragraph.
void LayoutFrame(WpDocument* document, WpPage* page, FrameNode* frame);
// Lays out the paragraphs start..stop that still need it, without yielding.
void LayoutParagraphRange(WpDocument* document, ParagraphNode* start, ParagraphNode* stop);

}  // namespace kx
