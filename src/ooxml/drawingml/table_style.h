// DrawingML table styles and the lookups that give a table cell its fill, text colour and borders.
//
// A style is read from a tblStyle of the presentation's list or from the tableStyle embedded in a
// table's own properties. Every lookup takes the table and looks first in the table's own style,
// then in the presentation's style whose styleId equals the table's tableStyleId (the first such
// style). Rows and columns count from 0; the table's rows and grid columns bound them. A lookup that
// finds nothing answers null, and the caller falls back (a cell fill to the background fill).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/allocator.h"
#include "ooxml/drawingml/shape_tree.h"
#include "ooxml/drawingml/table.h"

namespace kx {

enum class TableStylePartCode : uint8_t {
    None = 0,
    Band1H = 1,
    Band1V = 2,
    Band2H = 3,
    Band2V = 4,
    FirstCol = 5,
    FirstRow = 6,
    LastCol = 7,
    LastRow = 8,
    NeCell = 9,
    NwCell = 10,
    SeCell = 11,
    SwCell = 12,
    WholeTable = 13,
};

enum class TableBorderCode : uint8_t {
    Left = 1,
    Top = 2,
    Right = 3,
    Bottom = 4,
    InsideH = 5,
    InsideV = 6,
    TopLeftToBottomRight = 7,
    TopRightToBottomLeft = 8,
};

// The four sides a cell asks about.
enum class CellSide : uint8_t { Left = 1, Top = 2, Right = 3, Bottom = 4 };

class TableCellBorder : public SaxHandler {
  public:
    TableCellBorder(DrawingContext context, TableBorderCode code) : code(code), context_(context) {}
    int start(SaxElementRecord& record) override;

    TableBorderCode code;
    std::unique_ptr<Line> line;
    std::unique_ptr<StyleMatrixRef> lineRef;

  private:
    DrawingContext context_;
};

class TableCellStyle : public SaxHandler {
  public:
    explicit TableCellStyle(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;
    const TableCellBorder* border(TableBorderCode code) const;
    // The fill, else the colour of the fill reference; null without either.
    Fill* fillOrReference() const;

    std::unique_ptr<Fill> fill;
    std::unique_ptr<StyleMatrixRef> fillRef;
    Vector<std::unique_ptr<TableCellBorder>> borders;

  private:
    DrawingContext context_;
};

class TableCellTextStyle : public SaxHandler {
  public:
    explicit TableCellTextStyle(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;

    std::unique_ptr<TypefaceSet> font;
    std::unique_ptr<StyleMatrixRef> fontRef;
    std::unique_ptr<ColorChoice> color;
    std::optional<bool> bold, italic;  // b and i: "on" or "off"; "def" or nothing leaves them

  private:
    DrawingContext context_;
};

class TableStylePart : public SaxHandler {
  public:
    TableStylePart(DrawingContext context, TableStylePartCode code) : code(code), context_(context) {}
    int start(SaxElementRecord& record) override;

    TableStylePartCode code;
    std::unique_ptr<TableCellStyle> cellStyle;
    std::unique_ptr<TableCellTextStyle> textStyle;

  private:
    DrawingContext context_;
};

class TableStyle : public SaxHandler {
  public:
    explicit TableStyle(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;

    // The first part of this style with that code, or null.
    const TableStylePart* part(TableStylePartCode code) const;

    // The part that applies to a cell by the table's flags; None when no part does.
    static TableStylePartCode partCode(const DmlTable& table, int32_t row, int32_t col);
    static Fill* cellFill(const DmlTable& table, int32_t row, int32_t col);
    static Fill* backgroundFill(const DmlTable& table);
    static ColorChoice* cellTextColor(const DmlTable& table, int32_t row, int32_t col);
    static const TableStylePart* findPart(const DmlTable& table, TableStylePartCode code);
    static const TableStylePart* wholeTablePart(const DmlTable& table) {
        return findPart(table, TableStylePartCode::WholeTable);
    }
    static const TableStylePart* borderPart(const DmlTable& table, int32_t row, int32_t col, CellSide side);
    static const TableCellBorder* cellBorder(const DmlTable& table, int32_t row, int32_t col, CellSide side);

    Vector<std::unique_ptr<TableStylePart>> parts;
    std::unique_ptr<EffectContainer> backgroundEffects;
    std::unique_ptr<Fill> background;  // the fill of tblBg
    Vector<std::unique_ptr<StyleMatrixRef>> backgroundRefs;
    OpcString styleId, styleName;

  private:
    DrawingContext context_;
};

}  // namespace kx
