// The two text kinds: a text box (one visual line of UTF-16 text as runs of one character format
// each) and a text string (runs of pre-rendered glyphs at fixed positions).
//
// Every run keeps one selection mark per character (SelectionMark); search and touch text set them
// and the text drawing highlights them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "base/geometry.h"
#include "base/wstring.h"
#include "pageobj/model/page_object.h"

namespace kx {

enum class SelectionMark : uint8_t { None = 0, Marked = 1, Kept = 2 };  // Kept: search leaves it alone

// What a run's line flag says of its drawing. Words that the page shows by other means are laid
// out and marked like any others, but their characters are not drawn.
enum class LineDrawing : int16_t {
    Drawn = 0,
    // Shown by the page's own drawing, which the reflow view leaves out: a PDF page's words.
    OutsideReflow = 1,
    // Shown in every view by a shape of the page: the strings of a picture, a WordArt's text.
    ByShape = 2,
    // Shown by the master page that the view draws beneath a slide, only while the host shows
    // master pages; the reflow view, which leaves the master page out, sets them as text.
    MasterPage = 3,
};

inline constexpr int32_t kUnplaced = -1;

// One run of a text box: consecutive characters of one format.
class PageTextLine : public HeapObject {
  public:
    WString GetText() const;
    // Keeps the character count, the marks and the character rectangles in step with the characters.
    void SyncArrays();
    uint16_t CharCount() const { return static_cast<uint16_t>(chars.size()); }

    uint16_t formatIndex = 0;  // into the document's character formats
    int16_t hyperlink = kNoIndex;
    Vector<char16_t> chars;
    Vector<int32_t> advances;    // per character, filled by the drawing
    int16_t lineFlag = 0;        // a LineDrawing
    Vector<uint16_t> positions;  // per character, twips
    Vector<Rect> charRects;      // pixels when drawn, twips when measured for touch
    Rect runRect{kUnplaced, kUnplaced, kUnplaced, kUnplaced};
    uint8_t attribute = 0;
    Vector<uint8_t> marks;        // SelectionMark per character
    Vector<int32_t> breakWidths;  // reflow of a justified paragraph: each character's width, twips
};

// Entry i of a run's break widths; an index past them is ignored.
inline void SetBreakWidth(PageTextLine& run, size_t i, int32_t width) {
    if (i < run.breakWidths.size()) run.breakWidths[i] = width;
}

// A right-to-left or language run over the box's characters, counted over the whole box.
struct DirectionRun : HeapObject {
    int16_t language = 0;
    int16_t rightToLeft = 0;
    int16_t first = 0, last = 0;
};

// The rows of a text box laid out by the reflow view: where each starts and ends (twips), its
// height, and the run and character that start the next row.
struct ReflowRow {
    int32_t startX = 0, endX = 0, height = 0;
    int32_t endRun = 0, endChar = 0;
};

// What a text box is to the reflow view. A paragraph's boxes hand their text to one paragraph box
// that the reflow appends to the page; that box is split into one row box a line.
enum class ReflowLink : uint8_t {
    Ordinary = 0,
    Merged = 1,     // its text went into the paragraph box at linkIndex
    Paragraph = 2,  // made by the reflow; its row boxes are rowBoxFirst..rowBoxLast
    Row = 3,        // made by the reflow: one line of a paragraph box
};

enum class TextAlignment : uint8_t { Left = 0, Center = 1, Right = 2, Justified = 3 };

class PageTextBox : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::TextBox; }
    PageTextBox() : PageObject(ObjectKind::TextBox) {}

    uint16_t GetLineCount() const { return static_cast<uint16_t>(runs.size()); }
    // Keeps the first n runs; the box owns its runs, so those past n are freed.
    void SetLineCount(size_t n) { runs.resize(n); }
    uint16_t GetTextLength() const;
    WString GetText() const;
    void SetRotationCenter(int32_t x, int32_t y) { rotationCenterX = x, rotationCenterY = y; }
    void SetFlag(uint8_t value) { touchable = value; }
    uint8_t GetFlag() const { return touchable; }
    // The layout-flag bits of a box that the reflow view neither places nor searches (the last box of
    // a word-processing header or footer).
    static constexpr uint8_t kNotReflowedFlags = 0x05;
    bool IsLeftOutOfReflow() const { return (layoutFlag & kNotReflowedFlags) == kNotReflowedFlags; }
    void AddListEntry(std::unique_ptr<DirectionRun> run) { directionRuns.push_back(std::move(run)); }
    void AddDirectionRun(int16_t rightToLeft, int16_t first, int16_t last);
    // Whether the bidirectional layout must reorder the box; a right-to-left paragraph without
    // direction runs gets one over its whole text.
    bool NeedsBidi();
    PageTextLine* AddRun();
    // Whether a shape of the page draws all of the box's words (LineDrawing::ByShape).
    bool DrawnByShape() const { return AllLinesAre(LineDrawing::ByShape); }
    // Whether all of the box's words are the master page's (LineDrawing::MasterPage).
    bool HoldsMasterWords() const { return AllLinesAre(LineDrawing::MasterPage); }
    bool AllLinesAre(LineDrawing drawing) const;

    ReflowLink linkKind = ReflowLink::Ordinary;
    int32_t linkIndex = -1;                     // Merged: the paragraph box's place in the page
    int32_t rowBoxFirst = -1, rowBoxLast = -1;  // Paragraph: the places of its row boxes
    uint8_t alignment = 0;                      // a TextAlignment
    Vector<std::unique_ptr<PageTextLine>> runs;
    uint8_t layoutFlag = 0;
    uint8_t rightToLeft = 0;  // the paragraph reads right to left
    Vector<std::unique_ptr<DirectionRun>> directionRuns;
    uint16_t lineScale = 1000;                         // per mille
    uint16_t rotation = 0;                             // degrees, used modulo 360
    int32_t rotationCenterX = 0, rotationCenterY = 0;  // both 0: the centre of the box
    uint8_t textDirection = 0;
    uint8_t touchable = 0;  // set on a list mark's box: search and touch text pass over it
    // The line's vertical spacing, kept in the layout values (twips, signed). Half the line gap
    // stands above and half below the line's backgrounds and selection boxes; the minimum descent
    // is the least descent a line of the box is given; the ascent is the paragraph's largest.
    int16_t LineGap() const { return static_cast<int16_t>(layout[kLineGapSlot]); }
    int16_t MinimumDescent() const { return static_cast<int16_t>(layout[kMinimumDescentSlot]); }
    void SetLineGap(int32_t twips) { layout[kLineGapSlot] = Slot(twips); }
    void SetLineMetrics(int32_t gap, int32_t minimumDescent, int32_t largestAscent) {
        SetLineGap(gap);
        layout[kMinimumDescentSlot] = Slot(minimumDescent);
        layout[kLargestAscentSlot] = Slot(largestAscent);
    }

    // Insets and spacing of the drawing (twips): the corners of rotated text (left, top, right,
    // bottom), then the line gap, the minimum descent and the largest ascent.
    static constexpr size_t kLineGapSlot = 4, kMinimumDescentSlot = 5, kLargestAscentSlot = 6;
    std::array<uint16_t, 7> layout{};
    Vector<ReflowRow> reflowRows;

    // The reflow rows, each 0 for a row the box does not have: the height, the run and the
    // character that start the next row, and where the row starts (twips).
    int32_t GetRowHeight(size_t i) const { return i < reflowRows.size() ? reflowRows[i].height : 0; }
    int32_t GetListValue(size_t i) const { return i < reflowRows.size() ? reflowRows[i].endRun : 0; }
    int32_t GetRowBreakChar(size_t i) const { return i < reflowRows.size() ? reflowRows[i].endChar : 0; }
    int32_t GetRowStartX(size_t i) const { return i < reflowRows.size() ? reflowRows[i].startX : 0; }

  private:
    static uint16_t Slot(int32_t twips) {
        return static_cast<uint16_t>(static_cast<int16_t>(std::clamp<int32_t>(twips, INT16_MIN, INT16_MAX)));
    }
};

// One run of a text string: glyphs of the document's glyph table at positions relative to the
// string's left and top.
class PageTextSegment : public HeapObject {
  public:
    uint16_t UnitCount() const { return static_cast<uint16_t>(chars.size()); }
    void SyncMarks();

    int32_t color = 0;
    Vector<uint16_t> glyphs;
    Vector<Point> glyphPositions;  // twips
    Vector<Point> glyphOffsets;
    Vector<char16_t> chars;  // the text, for search and selection
    Vector<uint8_t> marks;   // not saved
};

class PageTextString : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::TextString; }
    PageTextString() : PageObject(ObjectKind::TextString) {}

    uint16_t GetSegmentCount() const { return static_cast<uint16_t>(segments.size()); }
    // Keeps the first n segments; those past n are freed.
    void SetSegmentCount(size_t n) { segments.resize(n); }
    uint16_t GetTextLength() const;

    Vector<std::unique_ptr<PageTextSegment>> segments;
    int16_t hyperlink = kNoIndex;
    uint16_t extra = 0;
};

}  // namespace kx
