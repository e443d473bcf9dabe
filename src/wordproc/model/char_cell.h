// Character cells: every character of a paragraph is a CharCell holding the index of its text
// attributes and one UTF-16 unit. Paragraph marks, breaks, anchors of floating frames, field markers and
// generated numbers are cells too, told apart by the kind and flag byte of their attributes.
//
// A cell's attributes are looked up in the global document's attribute table; an index beyond it
// reads as the default attributes, so such a cell is plain text. CharArray and WordArray check every
// index they are given: an insert beyond the end and a removal outside the array change nothing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/typed_array.h"

namespace kx {

class FrameNode;
class ParagraphNode;
class WpDocument;
struct TextAttr;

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

// The two bytes of a cell's attributes that say what the cell is.
enum class CellAttrByte : uint8_t { Flags = 0, Kind = 1 };

struct CharCell {
    uint16_t attr = 0;
    char16_t unit = 0;

    static CharCell make(char16_t unit, uint16_t baseAttr, CellKind kind, uint8_t flags);

    void clear() { *this = {}; }
    // The kind or the flag byte of the cell's interned attributes.
    uint8_t attrByte(CellAttrByte which) const;
    CellKind attrKind() const { return static_cast<CellKind>(attrByte(CellAttrByte::Kind)); }
    uint8_t attrFlags() const { return attrByte(CellAttrByte::Flags); }
    // Text: kind 0, or a field cell that counts as text.
    bool isPlainText() const;
    bool isPlainUnflagged() const;
    bool isParagraphMark() const { return unit == kParagraphMarkUnit && isPlainText(); }
    bool isLabelText() const;
    bool isAnchor() const { return attrKind() == CellKind::Anchor; }
    bool isColumnBreak() const;
    bool isPageBreak() const;
    // Whether a text cell of these attributes shows the page number or is hidden: such a cell is
    // measured as a field, a hidden one at no width.
    static bool isPageOrHiddenField(const TextAttr& attr);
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
    // Gives back the room beyond the present cells (a laid-out line keeps its cells for good).
    void shrinkToFit();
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
    // The cells and their count in one heap block, since every laid-out line keeps one. Growth
    // zero-fills and takes half as much again; a block that cannot be had raises.
    class Cells {
      public:
        Cells() = default;
        Cells(const Cells&) = delete;
        Cells& operator=(const Cells&) = delete;
        ~Cells();

        size_t Count() const { return block_ ? static_cast<size_t>(block_->count) : 0; }
        CharCell* Elements() { return block_ ? block_->cells() : nullptr; }
        const CharCell* Elements() const { return block_ ? block_->cells() : nullptr; }
        CharCell& operator[](size_t i) { return Elements()[i]; }
        const CharCell& operator[](size_t i) const { return Elements()[i]; }
        CharCell* begin() { return Elements(); }
        CharCell* end() { return Elements() + Count(); }
        const CharCell* begin() const { return Elements(); }
        const CharCell* end() const { return Elements() + Count(); }

        bool Resize(size_t count);
        bool Append(CharCell cell);
        void RemoveAt(size_t i);
        // A private copy of other's cells, made before the present ones go.
        void Assign(const Cells& other);
        void ShrinkToFit();

      private:
        struct Block {
            uint32_t count;
            uint32_t capacity;
            CharCell* cells() { return reinterpret_cast<CharCell*>(this + 1); }
        };
        // Moves the cells into a block of exactly `capacity` cells.
        void reallocate(size_t capacity);

        Block* block_ = nullptr;
    };

    Cells cells_;
};

// A paragraph's 32-bit per-cell values (the laid-out x of each cell, the segment starts of a line).
// Every laid-out line keeps one, so the words live in a single heap block with their count, stored in
// 16 bits while every word fits and in 32 bits from the first that does not.
class WordArray {
  public:
    WordArray() = default;
    WordArray(const WordArray& other);
    WordArray& operator=(const WordArray& other);
    ~WordArray();

    int32_t count() const { return block_ ? block_->count : 0; }
    bool empty() const { return count() == 0; }
    // 0 outside the array.
    uint32_t at(int32_t i) const;
    // Nothing outside 0..count-1.
    void set(int32_t i, uint32_t word);
    bool append(uint32_t word) { return insertAt(count(), word); }
    // For 0 <= i <= count; otherwise nothing and false.
    bool insertAt(int32_t i, uint32_t word);
    bool removeAt(int32_t i);
    // New words are 0; a size of 0 or less releases the block.
    void resize(int32_t n);
    void clear() { resize(0); }

  private:
    struct Block {
        int32_t count;
        uint32_t capacity : 31;
        uint32_t wide : 1;  // the words are 32 bits wide
        uint16_t* narrow() { return reinterpret_cast<uint16_t*>(this + 1); }
        uint32_t* words() { return reinterpret_cast<uint32_t*>(this + 1); }
    };

    // A block of `capacity` words of the given width holding the first `keep` words of this array;
    // raises when it cannot be had.
    Block* copyInto(int32_t capacity, bool wide, int32_t keep) const;
    // Room for `n` words, 32 bits wide when asked; growth by half again for appends.
    void reserve(int32_t n, bool wide);

    Block* block_ = nullptr;
};

}  // namespace kx
