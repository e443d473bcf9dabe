// Re-pagination after a pass over body text: widow control, keep with next and keep lines together
// move a paragraph piece, with everything after it in its frame, into the frame where it belongs and
// lay it out again there.
#pragma once

#include <cstdint>

namespace kx {

class ParagraphNode;
class WpDocument;

// Walks from first to stop; answers stop, the first paragraph on a page after pageLimit (0: no
// limit), or null at the end of the flow.
ParagraphNode* ApplyKeepRules(WpDocument* document, ParagraphNode* first, ParagraphNode* stop,
                              int32_t pageLimit);

}  // namespace kx
