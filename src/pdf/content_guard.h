// What poppler may read of a page's content before it draws: the page's content streams and the
// forms, tiling patterns and Type 3 glyph procedures they reach, and its annotations' appearances. A content
// stream or form that names an image-only filter (JBIG2, DCT, JPX, CCITT fax) is image data that poppler
// would decode in one piece, whatever its declared size, before it reads a single operator; one whose decoded
// bytes run past the share of a page is read only up to that share. Either way the stream is replaced in the
// document's cross-reference table, so every later pass over the page (words, drawing) sees the same bytes.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "base/allocator.h"

class Page;
class XRef;
struct Ref;

namespace kx {

class DecodedStreamCache;

// Decoded bytes one content stream or form may give the interpreter; several times the densest
// real pages, whose content runs to a few tens of megabytes.
inline constexpr uint64_t kMaxContentStreamBytes = 128ull << 20;
// Streams one page's check looks at, forms and patterns included.
inline constexpr int kMaxGuardedStreams = 4096;

// What the checks of one document's pages have found. A stream that several pages draw (a form, a
// shared background) is read once, and counts as cut on every page that draws it, though after its
// replacement it reads as a sound stream.
struct ContentGuardMemo {
    std::unordered_set<int> kept;      // object numbers read through and left as they are
    std::unordered_set<int> replaced;  // object numbers set aside or cut
    // Fonts and XObjects with nothing for a page's check to look at (a font other than Type 3,
    // an image kept, an XObject that draws no content), which a later page need not read again.
    std::unordered_set<int> leaves;
};

// What a page's check hands on to the words pass that follows it.
struct GuardHandOver {
    Vector<Ref>* streams = nullptr;  // receives PageContentStreams, as the check reaches them
    // Receives the decoded bytes of the streams the check reads through (readAhead).
    DecodedStreamCache* decoded = nullptr;
};

// Replaces what the interpreter must not read; true when part of the page was set aside or cut,
// so that the page is drawn with a part missing.
bool GuardPageContent(XRef& xref, Page& page, ContentGuardMemo& memo,
                      uint64_t maxStreamBytes = kMaxContentStreamBytes, GuardHandOver handOver = {});

// The streams the page's drawing reads as content, in the order the guard reaches them: its
// content streams, and the forms, tiling patterns and Type 3 glyph procedures of its resources.
Vector<Ref> PageContentStreams(XRef& xref, Page& page);

}  // namespace kx
