// DrawingML tables (a:tbl): the column grid, rows of cells with their properties and text, and
// the table's own properties and flags.
//
// Each object is the element handler of its own element and owns what it reads. Lengths are
// twips, converted from EMU as read. The presentation's table styles are borrowed: the reader
// sets `tableStyles` before it asks the style lookups of table_style.h or fits the row heights.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "base/allocator.h"
#include "ooxml/drawingml/effect.h"
#include "ooxml/drawingml/fill.h"
#include "ooxml/drawingml/line.h"
#include "ooxml/drawingml/text_body.h"

namespace kx {

class TableStyle;

// The table flags, each set by "1", "true" or "on".
struct TableFlags {
    bool bandCol = false, bandRow = false, firstCol = false, lastCol = false;
    bool firstRow = false, lastRow = false, rtl = false;
};

class DmlTableProperties : public SaxHandler {
  public:
    explicit DmlTableProperties(DrawingContext context);
    ~DmlTableProperties() override;
    void readAttributes(const SaxElementRecord& record);
    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;

    TableFlags flags;
    std::unique_ptr<Fill> fill;
    std::unique_ptr<EffectContainer> effects;
    std::unique_ptr<TableStyle> ownStyle;  // a style embedded in tblPr
    OpcString tableStyleId;                // names a style of the presentation's list

  private:
    DrawingContext context_;
};

enum class CellAnchor : uint8_t { NotGiven = 0, Bottom, Center, Distributed, Justified, Top };
enum class CellOverflow : uint8_t { NotGiven = 0, Clip, Overflow };
enum class CellVertical : uint8_t {
    NotGiven = 0,
    EastAsian,
    Horizontal,
    Mongolian,
    Vertical,
    Vertical270,
    WordArt,
    WordArtRtl
};

// The six lines of a cell, in the order the borders array holds them.
enum class CellLine : uint8_t { Bottom, Top, Left, Right, BottomLeftToTopRight, TopLeftToBottomRight };
inline constexpr size_t kCellLineCount = 6;

class DmlCellProperties : public SaxHandler {
  public:
    explicit DmlCellProperties(DrawingContext context) : context_(context) {}
    void readAttributes(const SaxElementRecord& record);
    int start(SaxElementRecord& record) override;
    Line* line(CellLine which) const { return lines[size_t(which)].get(); }

    CellAnchor anchor = CellAnchor::NotGiven;
    CellOverflow horzOverflow = CellOverflow::NotGiven;
    CellVertical vert = CellVertical::NotGiven;
    bool anchorCtr = false;
    int32_t marT = 0, marL = 0, marR = 0, marB = 0;  // twips, 0 when not given
    std::unique_ptr<Fill> fill;
    std::array<std::unique_ptr<Line>, kCellLineCount> lines;

  private:
    DrawingContext context_;
};

class DmlTableCell : public SaxHandler {
  public:
    explicit DmlTableCell(DrawingContext context) : context_(context) {}
    void readAttributes(const SaxElementRecord& record);
    int start(SaxElementRecord& record) override;

    int32_t gridSpan = 0, rowSpan = 0;  // 0 when not given
    bool hMerge = false, vMerge = false;
    std::unique_ptr<DmlCellProperties> properties;
    std::unique_ptr<TextBody> text;

  private:
    DrawingContext context_;
};

class DmlTableRow : public SaxHandler {
  public:
    explicit DmlTableRow(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;

    int32_t height = 0;  // twips
    Vector<std::unique_ptr<DmlTableCell>> cells;

  private:
    DrawingContext context_;
};

class DmlTable : public SaxHandler {
  public:
    explicit DmlTable(DrawingContext context) : context_(context) {}
    ~DmlTable() override;
    int start(SaxElementRecord& record) override;

    int32_t rowCount() const { return int32_t(rows.size()); }
    int32_t columnCount() const { return int32_t(grid.size()); }
    // The flags of tblPr; all clear for a table without properties.
    TableFlags flags() const { return properties ? properties->flags : TableFlags{}; }
    const TableStyle* ownStyle() const { return properties ? properties->ownStyle.get() : nullptr; }
    std::string_view tableStyleId() const {
        return properties ? properties->tableStyleId : std::string_view();
    }

    // Grows row heights until every cell's text fits its cell. The two list styles are the
    // presentation's text styles that a cell paragraph falls back on after its own properties.
    void fitRowHeights(const TextListStyle* textStylesA, const TextListStyle* textStylesB);

    Vector<int32_t> grid;  // column widths, twips
    std::unique_ptr<DmlTableProperties> properties;
    Vector<std::unique_ptr<DmlTableRow>> rows;
    std::span<const std::unique_ptr<TableStyle>> tableStyles;  // the presentation's, borrowed

  private:
    DrawingContext context_;
};

}  // namespace kx
