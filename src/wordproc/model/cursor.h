// WpCursor: the insertion point of the document, a paragraph and a cell index in it (and, in mode 2,
// a second position), with the attributes that inserted text takes.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/text_attr.h"

namespace kx {

class ParagraphNode;
class WpDocView;

class WpCursor : public HeapObject {
  public:
    enum Mode : uint8_t { Unplaced = 0, Placed = 1, PlacedWithSecond = 2 };
    // setPosition keeps the present mode when given this.
    static constexpr uint8_t kKeepMode = 255;

    WpCursor();
    WpCursor(const WpCursor&) = delete;
    WpCursor& operator=(const WpCursor&) = delete;
    virtual ~WpCursor();

    void reset();
    void setMode(uint8_t m) { mode = m; }
    // The frame of the cursor's paragraph, null while unplaced.
    FrameNode* currentFrame() const;
    // Places the cursor at a cell of the paragraph (resets it for a paragraph outside any frame).
    // With syncTable the view's current table follows the cursor, unless the frame stayed the same
    // and the view already has a current table.
    void setPosition(ParagraphNode* paragraph, int32_t index, uint8_t newMode, bool syncTable = false);
    // A cursor in a table cell makes that cell's table the view's current one; anywhere else the
    // current table is cleared.
    void syncTable();
    // Places the cursor again after the text changed: an index past its paragraph is pulled back; with
    // fallback an unplaced cursor goes to the start of the first page.
    void validate(bool fallback);
    // Moves a cursor at the end of the paragraph to its last cell, or to the next paragraph's start;
    // answers the paragraph's cell count.
    int32_t stepOverParagraphEnd(ParagraphNode* paragraph);

    WpDocView* view = nullptr;
    int32_t index = 0;
    int32_t index2 = 0;
    FrameNode* frame = nullptr;
    ParagraphNode* paragraph = nullptr;
    ParagraphNode* paragraph2 = nullptr;  // kept in PlacedWithSecond only
    TextAttr attr;
    uint8_t mode = Unplaced;
    FrameKind frameKind = FrameKind::None;
    int32_t frameId = 0;
    int32_t paragraphIndex = 0;  // 1 after a move; the paragraph's place in its list once validated
};

}  // namespace kx
