// Character cells: every character of a paragraph is a CharCell holding the index of its text
// attributes and one UTF-16 unit. Paragraph marks, breaks, anchors of floating frames, field markers and
// generated numbers are cells too, told apart by the kind and flag byte of their attributes.
//
// A cell's attributes are looked up in the global document's attribute table; an index beyond it
// reads as the default attributes, so such a cell is plain text. CharArray and WordArray check every
// index they are given: an insert beyond the end and a removal outside the array change nothing.
#pragma once

#include <cstdint>

#include "base/typed_array.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;

// The kind byte of a cell's attributes.
enum class CellKind : uint8_t {
    Text = 0,
    Bookmark = 1,  // leads the cells it marks; carried over when a page is removed
    Note = 2,      // a note reference or the number at the start of a note
    Anchor = 3,    // the unit is the id of a frame in the document's floating frames
    Field = 4,     // field markers and results; counts as text with kCountsAsText
};

// Flag bytes, by the kind they go with.
struct CellFlag {
    // Text cells. On a paragraph mark (unit 10) the values 1 and 2 are the two break cells.
    static constexpr uint8_t kColumnBreak = 1;
    static constexpr uint8_t kPageBreak = 2;
    static constexpr uint8_t kLabelText = 0x08;  // text generated for a list label
    static constexpr uint8_t kPageNumber = 0x10;
    static constexpr uint8_t kZeroWidth = 0x20;
    // Note cells: the unit holds the 1-based note number.
    static constexpr uint8_t kFootnoteReference = 1;
    static constexpr uint8_t kFootnoteNumber = 2;
    static constexpr uint8_t kEndnoteReference = 4;
    static constexpr uint8_t kEndnoteNumber = 8;
    // Field cells; the unit names the field.
    static constexpr uint8_t kFieldStart = 0x01;
    static constexpr uint8_t kFieldEnd = 0x02;
    static constexpr uint8_t kCountsAsText = 0x04;
};

inline constexpr char16_t kParagraphMarkUnit = 10;

struct CharCell {
    uint16_t attr = 0;
    char16_t unit = 0;

    static CharCell make(char16_t unit, uint16_t baseAttr, CellKind kind, uint8_t flags);

    void clear() { *this = {}; }
    CellKind attrKind() const;
    uint8_t attrFlags() const;
    // Text: kind 0, or a field cell that counts as text.
    bool isPlainText() const;
    bool isPlainUnflagged() const;
    bool isParagraphMark() const { return unit == kParagraphMarkUnit && isPlainText(); }
    bool isLabelText() const;
    bool isAnchor() const { return attrKind() == CellKind::Anchor; }
    bool isColumnBreak() const;
    bool isPageBreak() const;
    // The flag byte of a field cell, 0 for any other kind.
    uint8_t specialFlags() const;
    // Whether a line may break at this cell: any special cell; plain text by the line-break
    // opportunities (mode 0) or at white space and line ends only (any other mode).
    bool isWordBoundary(int mode) const;

    // The floating frame this anchor cell names, null without a document or frame.
    FrameNode* frameById(const WpDocument* document) const;
    // Appends the frame to the document's floating frames (which take it) and makes this cell name
    // it; a frame without an id that a cell can hold gets one.
    void setAnchor(WpDocument* document, FrameNode* frame);
    // Give the cell attributes equal to its own but for the kind and flag byte; the table's records are
    // shared, so this always names another (interned) record and never changes one.
    void withAttrKind(CellKind kind, uint8_t flags);
    void withAttrFlags(uint8_t flags);
    void withAttrKindOnly(CellKind kind);

    friend bool operator==(const CharCell&, const CharCell&) = default;
};

// A paragraph's cells. Copies are deep.
class CharArray {
  public:
    CharArray() = default;
    explicit CharArray(int32_t n);  // n cells {0, 0}
    CharArray(const CharArray& other) { cells_.Assign(other.cells_); }
    CharArray& operator=(const CharArray& other) {  // NOLINT(bugprone-unhandled-self-assignment)
        cells_.Assign(other.cells_);
        return *this;
    }

    int32_t count() const { return static_cast<int32_t>(cells_.Count()); }
    bool empty() const { return cells_.Count() == 0; }
    CharCell* at(int32_t i);
    const CharCell* at(int32_t i) const;
    CharCell* begin() { return cells_.begin(); }
    CharCell* end() { return cells_.end(); }
    const CharCell* begin() const { return cells_.begin(); }
    const CharCell* end() const { return cells_.end(); }

    bool append(CharCell cell) { return cells_.Append(cell); }
    // For 0 <= i <= count: the cells from i move up; otherwise nothing and false.
    bool insertAt(int32_t i, CharCell cell);
    bool insertArrayAt(int32_t i, const CharArray& other);
    // Nothing outside 0..count-1.
    bool removeAt(int32_t i);
    void resize(int32_t n);
    // Copies the cells [from, to) of source after the present ones (append) or in their place; the
    // number copied, 0 unless from < to lie within the source.
    int32_t copyRange(const CharArray* source, int32_t from, int32_t to, bool append);
    // The first index in [from, to) whose attributes have exactly this kind and flag byte, or -1.
    int32_t findClass(int32_t from, int32_t to, CellKind kind, uint8_t flags) const;
    // The number of footnote references; first and last receive the units of the first and the last.
    int32_t scanNumberedReferences(int32_t& first, int32_t& last) const;
    // The unit of the plain-text cell before (after) i, else 0.
    char16_t plainUnitBefore(int32_t i) const;
    char16_t plainUnitAfter(int32_t i) const;
    // Whether the plain unflagged neighbour of cell i (across paragraphs in flow at the ends) is
    // Hangul or Han.
    bool isBesideHangulOrHan(int32_t i, const ParagraphNode* paragraph) const;

  private:
    TypedArray<CharCell> cells_;
};

// A paragraph's 32-bit per-cell values (the laid-out x of each cell, the segment starts of a line).
class WordArray {
  public:
    WordArray() = default;
    WordArray(const WordArray& other) { words_.Assign(other.words_); }
    WordArray& operator=(const WordArray& other) {  // NOLINT(bugprone-unhandled-self-assignment)
        words_.Assign(other.words_);
        return *this;
    }

    int32_t count() const { return static_cast<int32_t>(words_.Count()); }
    bool empty() const { return words_.Count() == 0; }
    // 0 outside the array.
    uint32_t at(int32_t i) const;
    void set(int32_t i, uint32_t word);
    bool append(uint32_t word) { return words_.Append(word); }
    // For 0 <= i <= count; otherwise nothing and false.
    bool insertAt(int32_t i, uint32_t word);
    bool removeAt(int32_t i);
    void resize(int32_t n);
    void clear() { words_.Resize(0); }

  private:
    TypedArray<uint32_t> words_;
};

}  // namespace kx
