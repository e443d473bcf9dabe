// Paragraph nodes and lists: the text of every text-holding frame.
//
// A ParagraphList is a chain of ParagraphNodes, owned by its frame. A logical
// paragraph (text up to a paragraph mark) may be cut into several nodes when it runs across frames or
// pages; its pieces carry the start and end bits. After layout every node holds one line. Text flows
// from a page body to the next page's body, from a footnote area to the next one, and from a table
// cell to its continuation, in that order (nextInFlow).
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "wordproc/model/anchor_link.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_content.h"
#include "wordproc/model/section_break.h"

namespace kx {

class FrameNode;
class ParagraphList;
class WpDocument;
class WpPage;
class ParaPropsPool;
struct ParaProps;

// What layout keeps with a node; deleted with it.
class ParagraphAttachment : public HeapObject {
  public:
    virtual ~ParagraphAttachment() = default;
};

// The numbered flags of a node (getFlag / setFlag).
enum class ParaFlagNumber : int {
    HoldsAnchors = 1,  // the node holds anchor cells of floating frames
    Bit2 = 2,
    Bit3 = 3,
    HoldsFootnoteReferences = 3,  // line layout sets it when it meets a footnote reference
    Bit4 = 4,
    FieldMarker = 5,      // two-bit value; 1 when the node holds a field marker cell
    ParagraphBounds = 6,  // two bits: start (1) and end (2) of a logical paragraph
    TableBits = 7,        // whole byte: bit 0 a table laid out with the line, bits 1-2 continuations
    NeedsLayout = 8,
    BeingFilled = 9,
    CellXValid = 10,
    HasValue22Text = 11,
    Bit12 = 12,
    Bit13 = 13,
};

class ParagraphNode : public HeapObject {
  public:
    // Bits of the flag bytes that are used by name.
    static constexpr uint8_t kStartsParagraph = 0x40;       // flags40
    static constexpr uint8_t kEndsParagraph = 0x80;         // flags40
    static constexpr uint8_t kListLevelShift = 4;           // flags42 bits 4-7
    static constexpr uint8_t kDropSpaceBefore = 0x10;       // flags43
    static constexpr uint8_t kDropSpaceAfter = 0x20;        // flags43
    static constexpr uint8_t kShadingRunMark = 0x01;        // shadingMarks
    static constexpr uint16_t kSectionBreakApplied = 0x02;  // flags72
    // The reader wants the node to begin a frame (layout moves it on when it lands lower down).
    static constexpr uint16_t kPageStartHint = 0x04;  // flags72
    // The node begins a section: it is never pulled back into an earlier frame.
    static constexpr uint16_t kSectionStart = 0x08;  // flags72
    // The node ends a section: the Word readers mark a section's last paragraph, every piece of it.
    // Kept apart from the table bits of flags41, which line layout rewrites.
    static constexpr uint16_t kSectionEnd = 0x01;  // flags72

    ParagraphNode();
    // Copies the text and placement of other (not its links into a list): the copy is unlinked and owns
    // its own cells.
    ParagraphNode(const ParagraphNode& other);
    ParagraphNode& operator=(const ParagraphNode&) = delete;
    virtual ~ParagraphNode();

    // Unlinks the node from its list when linked, then deletes it.
    void unlinkAndDelete();

    int32_t charCount() const { return chars ? chars->count() : 0; }
    CharCell* firstChar() { return charAt(0); }
    CharCell* lastChar() { return charAt(charCount() - 1); }
    CharCell* charAt(int32_t i) { return chars ? chars->at(i) : nullptr; }
    const CharCell* charAt(int32_t i) const { return chars ? chars->at(i) : nullptr; }
    // The cells, created empty when missing.
    CharArray& cells();

    WpDocument* document() const;
    WpPage* page() const;
    FrameNode* ownerFrame() const;

    // Flow.
    ParagraphNode* nextInFlow() const;
    ParagraphNode* prev() const;
    static ParagraphNode* prevInFlow(const ParagraphList* list, const ParagraphNode* node);
    ParagraphNode* lastInFlow();
    ParagraphNode* lastInList();
    ParagraphNode* firstPiece();
    ParagraphNode* flowRoot();
    ParagraphNode* lastPiece();
    ParagraphNode* firstDirtyBefore();
    ParagraphNode* lastDirtyAfter();

    bool startsParagraph() const { return flags40 & kStartsParagraph; }
    bool endsParagraph() const { return flags40 & kEndsParagraph; }
    bool needsLayout() const { return flags42 & 0x01; }
    bool isParked() const;
    int listLevel() const { return flags42 >> kListLevelShift; }
    void setListLevel(int level);
    int getFlag(ParaFlagNumber number) const;
    void setFlag(ParaFlagNumber number, int value);

    const ParaProps& props() const;
    int32_t lineHeight() const;
    bool isColumnBreak(const CharCell& cell) const;
    bool isPageBreak(const CharCell& cell) const;
    bool endsWithColumnBreak() const;
    bool endsWithBreak() const;
    bool listEndsPage() const;
    bool mayHoldAnchors() const;

    // Sections. The record goes on a section's first node, which then begins the section.
    void attachSectionStart(std::unique_ptr<SectionStartRecord> record);
    const SectionStartRecord* sectionStartRecord() const { return sectionStart.get(); }
    bool sectionStartPending() const { return sectionStart && !(flags72 & kSectionBreakApplied); }
    bool hasPageStartHint() const { return flags72 & kPageStartHint; }
    bool endsSection() const { return flags72 & kSectionEnd; }
    void markSectionEnd() { flags72 |= kSectionEnd; }
    // Starts the node's section (a new page, column or band with the section's setup) unless it was
    // started before; false when there was nothing to start.
    bool applySectionStart(WpDocument& document);

    // Anchors.
    bool hasPositionedTable() const;
    bool singlePositionedAnchor(int32_t& index) const;
    int32_t tableAnchorIndices(const WpDocument* document, WordArray& out, bool force) const;
    FrameNode* findTableAnchor(WpDocument* document, bool force);
    void moveTableAnchorToFront(const WpDocument* document, int32_t tableKey);
    bool continuesTableOf(const WpDocument* document, int32_t& x) const;
    void dropSpaceBesideLists(WpDocument* document);

    // Runs of lines sharing borders or shading, for the page output.
    static ParagraphNode* lastWithSameBorders(const ParaPropsPool& pool, ParagraphNode* node);
    static ParagraphNode* nextWithBorder(const ParaPropsPool& pool, ParagraphNode* node);
    static ParagraphNode* lastWithSameShading(const ParaPropsPool& pool, ParagraphNode* first,
                                              ParagraphNode* node);
    static ParagraphNode* nextWithShading(const ParaPropsPool& pool, ParagraphNode* first,
                                          ParagraphNode* node);

    ParagraphList* list = nullptr;
    ParagraphNode* next = nullptr;  // neighbours in the list; null at its ends and while unlinked
    ParagraphNode* prevNode = nullptr;
    std::unique_ptr<CharArray> chars;
    int32_t paraIndex = 0;  // into the document's paragraph-properties pool
    // The laid-out bottom of the node's line in its frame; its top is lineBottom - lineAbove -
    // lineBelow. kParkedLineBottom for a node that is not shown.
    int32_t lineBottom = 0;
    int32_t lineAbove = 0;
    int32_t lineBelow = 0;
    uint8_t flags40 = 0;
    uint8_t flags41 = 0;
    uint8_t flags42 = 0x01;  // needs layout
    uint8_t flags43 = 0;
    // Set by the shading-run searches on the first node of a run that has borders; kept apart from the
    // list level that flags42 carries.
    uint8_t shadingMarks = 0;
    // Kept beside the flag bytes and the other words, so that a node holds no padding between them.
    uint16_t flags72 = 0;
    // On a paragraph of note text, the id of its note: the reader gives each note one, which its
    // reference and its number mark hold as their character. Layout finds and orders notes by it;
    // the number a note shows is worked out apart (FormatNoteNumber). 0 outside notes.
    int32_t noteId = 0;
    int32_t listNumber = 0;  // the number a list item shows at its level, 0 for a bullet or no list
    int32_t listRef = 0;     // 1-based list entry, 0 when the paragraph is no list item
    // The wrap indent: how far the floating objects anchored in earlier paragraphs reach into the
    // line from its left edge, set while the line is placed (0 when none). The line's positions
    // already start beside those objects; column-anchored frames of the paragraph are placed from it.
    int32_t leftX = 0;
    WordArray cellX;      // laid-out x of each cell
    WordArray lineArray;  // segment starts of a line of several segments
    std::unique_ptr<ParagraphAttachment> attachment;
    std::unique_ptr<SectionStartRecord> sectionStart;
    // The frames anchored here; their anchors are emptied when the node is destroyed.
    AnchoredBy anchoredBy;
};

class ParagraphList : public FrameContent {
  public:
    ParagraphList();
    ParagraphList(const ParagraphList&) = delete;
    ParagraphList& operator=(const ParagraphList&) = delete;
    ~ParagraphList() override;
    FrameContentType contentType() const override { return FrameContentType::Paragraphs; }

    ParagraphNode* first() const { return first_; }
    ParagraphNode* last() const { return last_; }
    ParagraphNode* next(const ParagraphNode* node) const;
    ParagraphNode* prev(const ParagraphNode* node) const;
    bool empty() const { return first_ == nullptr; }
    int32_t count() const { return count_; }
    // The n-th node (1-based; 0 or less gives the first); `passed` receives the number of nodes passed.
    ParagraphNode* at(int32_t n, int32_t* passed = nullptr) const;
    // 1-based position; false with the count when absent.
    bool indexOf(const ParagraphNode* node, int32_t& position) const;

    void append(ParagraphNode* node);
    void pushFront(ParagraphNode* node);
    void insertBefore(ParagraphNode* a, ParagraphNode* b);
    void insertAfter(ParagraphNode* a, ParagraphNode* b);
    void appendAll(ParagraphList& other);
    void prependAll(ParagraphList& other);
    void insertAllAfter(ParagraphNode* a, ParagraphList& other);
    void insertAllBefore(ParagraphNode* a, ParagraphList& other);
    void insertListAt(ParagraphNode* node, int32_t n, ParagraphList& other);
    // Takes the node out of the chain; the caller re-inserts or deletes it.
    void unlink(ParagraphNode* node);
    void removeAndDelete(ParagraphNode* node);
    void clear();

    // The node after `node` in reading order, across frames of the same flow.
    ParagraphNode* nextInFlow(const ParagraphNode* node) const;

    FrameNode* owner = nullptr;

  private:
    // Links the node before `before` (at the end for null).
    void link(ParagraphNode* before, ParagraphNode* node);

    ParagraphNode* first_ = nullptr;
    ParagraphNode* last_ = nullptr;
    int32_t count_ = 0;
};

// Moves on whenever a node is deleted, leaves its list, is parked or comes to hold anchor cells.
// A walk that remembers nodes between calls (line layout's search for wrapping objects above a
// line) trusts what it remembers only while this stays the same; nodes added after the last node
// it remembers leave it unchanged.
uint64_t ParagraphStructureEpoch();
void NoteParagraphStructureChange();

// A place in the text: a node, a cell index and a third value (-1 when unused).
struct ModelPosition {
    ParagraphNode* node = nullptr;
    int32_t index = 0;
    int32_t third = -1;

    void init() { *this = {}; }
    bool set(ParagraphNode* node, int32_t index, int32_t third);
    void setAt(ParagraphNode* node, int32_t index) { set(node, index, -1); }
    void assign(const ModelPosition& other) { *this = other; }
    bool isInParagraph() const;
};

}  // namespace kx
