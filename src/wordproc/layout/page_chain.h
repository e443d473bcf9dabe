// Pages made as text flows past the last one: a new page takes its paper size and setup from a
// neighbour of the same parity, gets one body frame per column and copies of the neighbour's header
// and footer, with the frames anchored in them. Empty pages at the end are removed again.
#pragma once

#include <cstdint>

namespace kx {

class FrameNode;
class WpDocument;
class WpPage;

struct PageInsertion {
    int32_t at = 0;         // the 1-based page next to which the page goes
    bool before = false;    // the new page becomes page `at`, else page at + 1
    bool copySetup = true;  // copy the page setup and make the body frames and header and footer
};

// Inserts a page; answers its first body frame when the setup is copied, else null; null also when
// no source page exists. A new page's frame ids come from the document; when they run out, the load
// stops with the unreadable-file error.
FrameNode* InsertPage(WpDocument* document, const PageInsertion& insertion);
// The body frames of a page, one per column of each band; the first, or null.
FrameNode* CreatePageFrames(WpDocument* document, WpPage* page);
// Copies the source page's header (mask bit 0) and footer (bit 1) onto page `pageIndex` of its list.
bool CopyHeaderFooterToPage(WpDocument* document, int32_t pageIndex, WpPage* source, int mask);
// With odd and even pages, gives pages from n on the margins of their parity.
void ApplyParityMargins(WpDocument* document, int32_t fromPage);
// RemoveTrailingPages is declared with the services that line layout calls.
// Along the flow from the frame, deletes the frames without paragraphs (unlinking them from their
// body frames).
void RemoveEmptyChainedFrames(WpDocument* document, FrameNode* frame);

}  // namespace kx
