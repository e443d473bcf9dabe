// Lines, boxes and ellipses of the page output as primitives with interned line formats, and what is
// built from them: the separators of headers, footers and note areas, the rules between columns and
// bands, paragraph borders and shading, and tables with their cell borders, diagonals, cell text and
// the header rows that a continued table repeats.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

class FrameNode;
class PageObjectPage;
class PagePrimitive;
class ParagraphNode;
class TableCell;
class TableContent;
class WpDocument;
class WpPage;
class WpPageOutput;
struct CellBorderPair;
struct ParaProps;

// A pen: colour (0x00BBGGRR, -1 none), width in twips, pen kind (compound style) and dash style
// (1 to 12; 0 draws nothing).
struct LinePen {
    int32_t color = 0;
    int32_t width = 0;
    uint8_t kind = 1;
    uint8_t dash = 1;
};

inline constexpr int32_t kNoLineColor = -1;

// Nothing for a pen that draws nothing; a dash style outside 1..12 draws solid.
void EmitLine(WpPageOutput& output, PageObjectPage* target, Point from, Point to, const LinePen& pen);
PagePrimitive* EmitRectangle(WpPageOutput& output, PageObjectPage* target, const Rect& rect,
                             const LinePen& pen, int32_t fillColor);
PagePrimitive* EmitEllipse(WpPageOutput& output, PageObjectPage* target, const Rect& rect, const LinePen& pen,
                           int32_t fillColor);

// The separator line of a header, footer or footnote area, after its text.
void EmitSeparatorLine(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage& page,
                       const FrameNode& frame);
// The rules below bands and between columns of the page that its setup shows, clipped to its text
// area.
void EmitColumnRules(WpPageOutput& output, PageObjectPage* target, const WpPage& page);

// The rules between the paragraphs first..last of a frame.
void EmitParagraphBorders(WpPageOutput& output, WpDocument& document, PageObjectPage* target,
                          const FrameNode& frame, ParagraphNode* first, ParagraphNode* last,
                          const ParaProps& props);
// The shaded runs of a frame's paragraphs, before its text.
void EmitParagraphShading(WpPageOutput& output, WpDocument& document, PageObjectPage* target,
                          const FrameNode& frame);

enum class CellBorderSide : uint8_t { Left = 1, Top = 2, Right = 4, Bottom = 8 };
void EmitCellBorder(WpPageOutput& output, PageObjectPage* target, CellBorderSide side, const TableCell& cell);
void EmitCellDiagonals(WpPageOutput& output, PageObjectPage* target, const CellBorderPair* diagonals,
                       const Rect& rect);
// A table frame's shape, cells and borders; with a row limit, only the cells ending above it.
void EmitTable(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
               FrameNode& frame, int32_t rowLimit);
// A table continued from an earlier page shows its first part's header rows at its top. The model
// is moved for the emission and put back.
void EmitRepeatedHeaderRows(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                            TableContent& table);

}  // namespace kx
