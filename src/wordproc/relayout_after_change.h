// Relayout after a change: when a frame's text changes after the first layout (a frame placed or
// resized, a table cell's or a header's text), the paragraphs affected are laid out again. Ordinary
// frames go back through the page driver; headers and footers are fitted to their text; a table
// cell's row grows or shrinks with its text, moving the cells below and the frames anchored in them.
#pragma once

#include <cstdint>

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;
class WpPage;

// Bits of the flags of RelayoutAfterChange.
struct RelayoutFlags {
    static constexpr uint32_t kLastPart = 0x01;   // relayout a split cell's last part
    static constexpr uint32_t kFirstPart = 0x02;  // relay the first part
};

// Lays out `paragraph` to `stop` again and settles what depends on it; answers the page of the
// paragraph for frames laid out through the driver, else null.
WpPage* RelayoutAfterChange(WpDocument* document, ParagraphNode* paragraph, ParagraphNode* stop,
                            uint32_t flags, int mode);
// Lays out a cell's text from `paragraph` to `stop` and grows or shrinks its row to fit it.
void RelayoutTableCell(WpDocument* document, FrameNode* cellFrame, ParagraphNode* paragraph,
                       ParagraphNode* stop, uint32_t flags, int mode);

}  // namespace kx
