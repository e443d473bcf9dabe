/*
 * Reads table styles and answers which part, fill, text colour or border applies to a cell.
 * Reading fills a style with parts, which hold cell and text styles, and those hold fills, borders
 * and references. A lookup turns the table's flags and the cell's position into a part code, then
 * searches the style embedded in the table and after it the listed styles whose id the table
 * names. The table's grid, rows and borrowed style list must therefore be in place before a
 * lookup. The pointers returned belong to the styles.
 */
#include "ooxml/drawingml/table_style.h"

#include "base/chars.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

// These states mark containers that have no object of their own. The handler stays the same for
// their children, and start tests the state before it looks at names.
constexpr uint32_t kInBackground = 32;
constexpr uint32_t kInBackgroundFill = 33;
constexpr uint32_t kInCellFill = 34;
constexpr uint32_t kInCellBorders = 35;

// The on/off type of a table style's text: "def" and an absent value leave the property to others.
std::optional<bool> OnOffValue(const char* value) {
    if (!value) return std::nullopt;
    const std::string_view text = value;
    if (text == "on") return true;
    if (text == "off") return false;
    // Anything else, "1" and "true" included, also counts as no statement.
    return std::nullopt;
}

constexpr SaxNameTable kPartElements{{
    SaxName<TableStylePartCode>{"band1H", TableStylePartCode::Band1H},
    {"band1V", TableStylePartCode::Band1V},
    {"band2H", TableStylePartCode::Band2H},
    {"band2V", TableStylePartCode::Band2V},
    {"firstCol", TableStylePartCode::FirstCol},
    {"firstRow", TableStylePartCode::FirstRow},
    {"lastCol", TableStylePartCode::LastCol},
    {"lastRow", TableStylePartCode::LastRow},
    {"neCell", TableStylePartCode::NeCell},
    {"nwCell", TableStylePartCode::NwCell},
    {"seCell", TableStylePartCode::SeCell},
    {"swCell", TableStylePartCode::SwCell},
    {"wholeTbl", TableStylePartCode::WholeTable},
}};

constexpr SaxNameTable kBorderElements{{
    SaxName<TableBorderCode>{"left", TableBorderCode::Left},
    {"top", TableBorderCode::Top},
    {"right", TableBorderCode::Right},
    {"bottom", TableBorderCode::Bottom},
    {"insideH", TableBorderCode::InsideH},
    {"insideV", TableBorderCode::InsideV},
    {"tl2br", TableBorderCode::TopLeftToBottomRight},
    {"tr2bl", TableBorderCode::TopRightToBottomLeft},
}};

// A style-matrix reference whose colour holder reads the element's content.
std::unique_ptr<StyleMatrixRef> CreateReference(DrawingContext context, StyleRefKind kind,
                                                SaxElementRecord& record) {
    // The index stays -1 when there is no idx. A font reference keeps idx as text, since its
    // values are names such as "minor" and not numbers.
    auto ref = std::make_unique<StyleMatrixRef>(StyleMatrixRef{
        .kind = kind, .index = -1, .fontIndex = {}, .color = std::make_unique<SolidFill>(context)});
    if (const char* idx = record.attribute("idx")) {
        if (kind == StyleRefKind::Font) {
            ref->fontIndex = OpcString(idx);
        } else {
            ref->index = StrToInt(idx);
        }
    }
    // The colour holder is a separate heap object, so the installed pointer stays good when the
    // reference is moved to its owner.
    record.install(ref->color.get());
    return ref;
}

// The first fill element of a fill holder becomes `fill`; any other child is skipped.
void TakeFirstFill(DrawingContext context, std::unique_ptr<Fill>& fill, SaxElementRecord& record) {
    if (!fill && IsFillElement(record.localName())) {
        fill = CreateFill(context, record);
    } else {
        record.skipContent();
    }
}

// The table's flags and bounds, as every lookup uses them.
struct CellPlace {
    TableFlags flags;
    int32_t row, col, lastRow, lastCol;

    CellPlace(const DmlTable& table, int32_t row, int32_t col)
        : flags(table.flags()),
          row(row),
          col(col),
          lastRow(table.rowCount() - 1),
          lastCol(table.columnCount() - 1) {}

    // Whether the row or column is the first band: the odd ones when a first row or column is set
    // apart, else the even ones.
    bool firstRowBand() const { return row % 2 == (flags.firstRow ? 1 : 0); }
    // With firstCol set, columns 1 and 3 are first bands and column 2 a second one; without it,
    // columns 0 and 2 are first bands.
    bool firstColBand() const { return col % 2 == (flags.firstCol ? 1 : 0); }
};

// The order of the tests is the precedence: first and last row, then first and last column, then
// row bands, then column bands. With firstRow and firstCol both set, cell (0, 0) gets FirstRow.
// Corner codes are never returned, and column bands count only when row bands are off.
TableStylePartCode ApplyingPart(const CellPlace& at) {
    using enum TableStylePartCode;
    if (at.row == 0 && at.flags.firstRow) return FirstRow;
    if (at.row == at.lastRow && at.flags.lastRow) return LastRow;
    if (at.col == 0 && at.flags.firstCol) return FirstCol;
    if (at.col == at.lastCol && at.flags.lastCol) return LastCol;
    if (at.flags.bandRow) return at.firstRowBand() ? Band1H : Band2H;
    if (at.flags.bandCol) return at.firstColBand() ? Band1V : Band2V;
    return None;
}

// Lets a cell that no flag singles out take its fill and text colour from the whole-table part.
TableStylePartCode OrWholeTable(TableStylePartCode code) {
    return code == TableStylePartCode::None ? TableStylePartCode::WholeTable : code;
}

// The presentation's styles that the table names, in list order.
template <class Visit>
const auto* FirstInNamedStyles(const DmlTable& table, Visit&& visit) {
    using Result = decltype(visit(std::declval<const TableStyle&>()));
    // Styles are tried in turn until the visitor returns something other than null, so a style
    // that has the right id but lacks the wanted item doesn't end the search.
    const std::string_view id = table.tableStyleId();
    for (const std::unique_ptr<TableStyle>& style : table.tableStyles)
        if (style && style->styleId == id)
            if (Result found = visit(*style)) return found;
    return Result{};
}

// Picks the style by the presence of the part alone, whatever the part contains. Callers can rely
// on part(code) being non-null in the style returned.
const TableStyle* FirstStyleWithPart(const DmlTable& table, TableStylePartCode code) {
    return FirstInNamedStyles(table, [&](const TableStyle& style) -> const TableStyle* {
        return style.part(code) ? &style : nullptr;
    });
}

Fill* PartFill(const TableStylePart* part) {
    return part && part->cellStyle ? part->cellStyle->fillOrReference() : nullptr;
}

ColorChoice* PartTextColor(const TableStylePart* part) {
    return part && part->textStyle ? part->textStyle->color.get() : nullptr;
}

// Looks only at the part that findPart settles on. If that part has no cell style, the result is
// null and no further style is searched.
const TableStylePart* WithCellStyle(const DmlTable& table, TableStylePartCode code) {
    const TableStylePart* part = TableStyle::findPart(table, code);
    return part && part->cellStyle ? part : nullptr;
}

// Used for corner parts, which count only when they really have the side asked for. The cast
// relies on the four sides having the same numbers in both enums.
const TableStylePart* WithBorder(const DmlTable& table, TableStylePartCode code, CellSide side) {
    const TableStylePart* part = WithCellStyle(table, code);
    return part && part->cellStyle->border(TableBorderCode(side)) ? part : nullptr;
}

// Chooses the part for a cell's left edge. Column 0 is the table's outer edge, so it is settled at
// once by the first column or the whole table. In the last column a corner with a left border goes
// first, then the LastCol part; all remaining cases come down to the column bands.
const TableStylePart* LeftBorderPart(const DmlTable& table, const CellPlace& at) {
    using enum TableStylePartCode;
    const TableFlags& f = at.flags;
    if (at.col == 0) return f.firstCol ? WithCellStyle(table, FirstCol) : TableStyle::wholeTablePart(table);
    if (at.col == at.lastCol) {
        if (f.lastCol && f.firstRow && at.row == 0)
            if (const TableStylePart* part = WithBorder(table, NeCell, CellSide::Left)) return part;
        if (f.lastCol && f.lastRow && at.row == at.lastRow)
            if (const TableStylePart* part = WithBorder(table, SeCell, CellSide::Left)) return part;
        if (f.lastCol)
            if (const TableStylePart* part = WithCellStyle(table, LastCol)) return part;
    }
    // Only first bands have a part here. For a second band the result is null, and cellBorder
    // moves on to the whole table's inside line.
    return f.bandCol && at.firstColBand() ? WithCellStyle(table, Band1V) : nullptr;
}

// The same scheme as for the left edge with rows and columns exchanged: row 0 is the outer edge,
// and the bottom corners go before the LastRow part. In a table of one row, row 0 is answered here
// and the last-row rules aren't reached.
const TableStylePart* TopBorderPart(const DmlTable& table, const CellPlace& at) {
    using enum TableStylePartCode;
    const TableFlags& f = at.flags;
    if (at.row == 0) return f.firstRow ? WithCellStyle(table, FirstRow) : TableStyle::wholeTablePart(table);
    if (at.row == at.lastRow) {
        if (f.firstCol && at.col == 0 && f.lastRow)
            if (const TableStylePart* part = WithBorder(table, SwCell, CellSide::Top)) return part;
        if (f.lastCol && f.lastRow && at.col == at.lastCol)
            if (const TableStylePart* part = WithBorder(table, SeCell, CellSide::Top)) return part;
        if (f.lastRow)
            if (const TableStylePart* part = WithCellStyle(table, LastRow)) return part;
    }
    return f.bandRow && at.firstRowBand() ? WithCellStyle(table, Band1H) : nullptr;
}

// The outer edge is now the last column, so the first column is where corners come in: NwCell in
// the first row, SwCell in the last, then FirstCol. If none of them fits, the search goes on,
// which lets a table of a single column still reach the last-column rule.
const TableStylePart* RightBorderPart(const DmlTable& table, const CellPlace& at) {
    using enum TableStylePartCode;
    const TableFlags& f = at.flags;
    if (at.col == 0) {
        if (f.firstCol && at.row == 0 && f.firstRow)
            if (const TableStylePart* part = WithBorder(table, NwCell, CellSide::Right)) return part;
        if (f.firstCol && f.lastRow && at.row == at.lastRow)
            if (const TableStylePart* part = WithBorder(table, SwCell, CellSide::Right)) return part;
        if (f.firstCol)
            if (const TableStylePart* part = WithCellStyle(table, FirstCol)) return part;
    }
    if (at.col == at.lastCol) {
        const TableStylePart* part = f.lastCol ? WithCellStyle(table, LastCol) : nullptr;
        return part ? part : TableStyle::wholeTablePart(table);
    }
    return f.bandCol && at.firstColBand() ? WithCellStyle(table, Band1V) : nullptr;
}

// Mirrors the right edge for rows: in row 0 the top corners go first, then FirstRow, and the last
// row is the outer edge. A table of a single row passes through both blocks.
const TableStylePart* BottomBorderPart(const DmlTable& table, const CellPlace& at) {
    using enum TableStylePartCode;
    const TableFlags& f = at.flags;
    if (at.row == 0) {
        if (f.firstCol && at.col == 0 && f.firstRow)
            if (const TableStylePart* part = WithBorder(table, NwCell, CellSide::Bottom)) return part;
        if (f.lastCol && f.firstRow && at.col == at.lastCol)
            if (const TableStylePart* part = WithBorder(table, NeCell, CellSide::Bottom)) return part;
        if (f.firstRow)
            if (const TableStylePart* part = WithCellStyle(table, FirstRow)) return part;
    }
    if (at.row == at.lastRow)
        return f.lastRow ? WithCellStyle(table, LastRow) : TableStyle::wholeTablePart(table);
    return f.bandRow && at.firstRowBand() ? WithCellStyle(table, Band1H) : nullptr;
}

// The whole-table border that stands for a side: inner edges take the inside lines.
TableBorderCode WholeTableBorderCode(const CellPlace& at, CellSide side) {
    // In a table of three columns, the left side of column 1 maps to InsideV and the right side of
    // column 2 to Right.
    switch (side) {
        case CellSide::Left:
            return at.col != 0 ? TableBorderCode::InsideV : TableBorderCode::Left;
        case CellSide::Right:
            return at.col != at.lastCol ? TableBorderCode::InsideV : TableBorderCode::Right;
        case CellSide::Top:
            return at.row != 0 ? TableBorderCode::InsideH : TableBorderCode::Top;
        case CellSide::Bottom:
            return at.row != at.lastRow ? TableBorderCode::InsideH : TableBorderCode::Bottom;
    }
    return TableBorderCode(side);
}

}  // namespace

int TableCellBorder::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "ln") {
        line = CreateLineProperties(context_, record);
    } else if (name == "lnRef") {
        lineRef = CreateReference(context_, StyleRefKind::Line, record);
    } else {
        record.skipContent();
    }
    return 1;
}

int TableCellStyle::start(SaxElementRecord& record) {
    // The states are tested before the names, because children of fill and tcBdr come back to this
    // handler, and their names mean something only inside their container.
    if (record.state == kInCellFill) {
        TakeFirstFill(context_, fill, record);
        return 1;
    }
    const std::string_view name = record.localName();
    if (record.state == kInCellBorders) {
        if (const std::optional<TableBorderCode> code = kBorderElements.lookup(name)) {
            // Borders are stored as they come, repeated ones too; border() returns the first with
            // a given code.
            borders.push_back(std::make_unique<TableCellBorder>(context_, *code));
            record.install(borders.back().get());
        } else {
            record.skipContent();
        }
        return 1;
    }
    if (name == "fill") {
        record.state = kInCellFill;
    } else if (name == "fillRef") {
        fillRef = CreateReference(context_, StyleRefKind::Fill, record);
    } else if (name == "tcBdr") {
        record.state = kInCellBorders;
    } else {
        record.skipContent();
    }
    return 1;
}

const TableCellBorder* TableCellStyle::border(TableBorderCode code) const {
    for (const std::unique_ptr<TableCellBorder>& border : borders)
        if (border->code == code) return border.get();
    return nullptr;
}

// A direct fill goes before a reference. For a reference the caller gets only the colour held in
// it, without the matrix entry that its index names. The style keeps ownership either way.
Fill* TableCellStyle::fillOrReference() const {
    if (fill) return fill.get();
    return fillRef ? fillRef->color.get() : nullptr;
}

int TableCellTextStyle::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "font") {
        font = std::make_unique<TypefaceSet>();
        record.install(font.get());
    } else if (name == "fontRef") {
        fontRef = CreateReference(context_, StyleRefKind::Font, record);
    } else if (ColorChoice* choice = CreateColorChoice(record)) {
        color.reset(choice);
    }
    return 1;
}

int TableStylePart::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "tcStyle") {
        cellStyle = std::make_unique<TableCellStyle>(context_);
        record.install(cellStyle.get());
    } else if (name == "tcTxStyle") {
        textStyle = std::make_unique<TableCellTextStyle>(context_);
        // Both come from attributes of tcTxStyle itself, which the text style's own handler
        // doesn't get to see.
        textStyle->bold = OnOffValue(record.attribute("b"));
        textStyle->italic = OnOffValue(record.attribute("i"));
        record.install(textStyle.get());
    } else {
        record.skipContent();
    }
    return 1;
}

int TableStyle::start(SaxElementRecord& record) {
    // The inner state is tested first. The element fill inside tblBg changes the state from
    // background to background fill, so its children have to be caught before the checks for the
    // outer container.
    if (record.state == kInBackgroundFill) {
        TakeFirstFill(context_, background, record);
        return 1;
    }
    const std::string_view name = record.localName();
    if (record.state == kInBackground) {
        if (name == "effect") {
            backgroundEffects = std::make_unique<EffectContainer>(context_);
            record.install(backgroundEffects.get());
        } else if (name == "fillRef" || name == "effectRef") {
            const StyleRefKind kind = name == "fillRef" ? StyleRefKind::Fill : StyleRefKind::Effect;
            // References are kept in one list in document order, fills and effects together;
            // backgroundFill picks out the fill kind.
            backgroundRefs.push_back(CreateReference(context_, kind, record));
        } else if (name == "fill") {
            record.state = kInBackgroundFill;
        } else {
            record.skipContent();
        }
        return 1;
    }
    if (name == "tblBg") {
        record.state = kInBackground;
    } else if (const std::optional<TableStylePartCode> code = kPartElements.lookup(name)) {
        parts.push_back(std::make_unique<TableStylePart>(context_, *code));
        record.install(parts.back().get());
    } else {
        record.skipContent();
    }
    return 1;
}

// With repeated parts of one code, the first one read is returned.
const TableStylePart* TableStyle::part(TableStylePartCode code) const {
    for (const std::unique_ptr<TableStylePart>& p : parts)
        if (p->code == code) return p.get();
    return nullptr;
}

// Gives the bare code, which may be None; the fill and text colour lookups replace None with the
// whole table themselves.
TableStylePartCode TableStyle::partCode(const DmlTable& table, int32_t row, int32_t col) {
    return ApplyingPart(CellPlace(table, row, col));
}

// The embedded style is asked first, and a part it lacks is still looked for in the listed styles.
const TableStylePart* TableStyle::findPart(const DmlTable& table, TableStylePartCode code) {
    if (const TableStyle* own = table.ownStyle())
        if (const TableStylePart* found = own->part(code)) return found;
    const TableStyle* named = FirstStyleWithPart(table, code);
    return named ? named->part(code) : nullptr;
}

Fill* TableStyle::cellFill(const DmlTable& table, int32_t row, int32_t col) {
    const CellPlace at(table, row, col);
    const TableStylePartCode code = OrWholeTable(ApplyingPart(at));
    if (const TableStyle* own = table.ownStyle()) {
        // Every part of this code is tried until one yields a fill, so a part without one doesn't
        // hide a later part. The embedded style has no fallback to a band or the whole table; the
        // search moves to the listed styles.
        for (const std::unique_ptr<TableStylePart>& p : own->parts)
            if (p->code == code)
                if (Fill* fill = PartFill(p.get())) return fill;
    }
    // The style is chosen because it has the part, not because the part has a fill. The fallback
    // below stays within this one style.
    const TableStyle* named = FirstStyleWithPart(table, code);
    if (!named) return nullptr;
    if (Fill* fill = PartFill(named->part(code))) return fill;
    // A part that says nothing of the fill leaves the cell to the band or the whole table.
    using enum TableStylePartCode;
    // With firstRow, firstCol and bandRow set, cell (1, 0) belongs to FirstCol. If that part has
    // no fill, row 1 is a first band and Band1H is asked. Second bands aren't tried here; they end
    // at Band1V or the whole table.
    const TableStylePartCode fallback = at.flags.bandRow && at.firstRowBand()   ? Band1H
                                        : at.flags.bandCol && at.firstColBand() ? Band1V
                                                                                : WholeTable;
    return PartFill(named->part(fallback));
}

Fill* TableStyle::backgroundFill(const DmlTable& table) {
    // A fill given directly goes before references, and of those the first of the fill kind
    // supplies its colour.
    const auto fillOf = [](const TableStyle& style) -> Fill* {
        if (style.background) return style.background.get();
        for (const std::unique_ptr<StyleMatrixRef>& ref : style.backgroundRefs)
            if (ref->kind == StyleRefKind::Fill) return ref->color.get();
        return nullptr;
    };
    if (const TableStyle* own = table.ownStyle())
        if (Fill* fill = fillOf(*own)) return fill;
    const std::string_view id = table.tableStyleId();
    for (const std::unique_ptr<TableStyle>& style : table.tableStyles)
        if (style && style->styleId == id) return fillOf(*style);
    return nullptr;
}

ColorChoice* TableStyle::cellTextColor(const DmlTable& table, int32_t row, int32_t col) {
    const TableStylePartCode code = OrWholeTable(ApplyingPart(CellPlace(table, row, col)));
    // The embedded style is asked for this one part only; its whole-table part isn't tried before
    // the listed styles.
    if (const TableStyle* own = table.ownStyle())
        if (ColorChoice* color = PartTextColor(own->part(code))) return color;
    const TableStyle* named = FirstStyleWithPart(table, code);
    if (!named) return nullptr;
    const TableStylePart* part = named->part(code);
    // A text style without a colour still ends the search with null. Only a part with no text
    // style at all passes on to the whole table.
    if (part->textStyle) return part->textStyle->color.get();
    for (const std::unique_ptr<TableStylePart>& p : named->parts)
        if (p->code == TableStylePartCode::WholeTable && p->textStyle) return p->textStyle->color.get();
    return nullptr;
}

// Returns the part that governs one side, or null when no special part does. A part returned here
// need not have a border for that side, so callers must check.
const TableStylePart* TableStyle::borderPart(const DmlTable& table, int32_t row, int32_t col, CellSide side) {
    const CellPlace at(table, row, col);
    switch (side) {
        case CellSide::Left:
            return LeftBorderPart(table, at);
        case CellSide::Top:
            return TopBorderPart(table, at);
        case CellSide::Right:
            return RightBorderPart(table, at);
        case CellSide::Bottom:
            return BottomBorderPart(table, at);
    }
    return nullptr;
}

const TableCellBorder* TableStyle::cellBorder(const DmlTable& table, int32_t row, int32_t col,
                                              CellSide side) {
    // The part's own border for the side goes first. If there is no part, or it lacks that border,
    // the whole table decides.
    if (const TableStylePart* part = borderPart(table, row, col, side); part && part->cellStyle)
        if (const TableCellBorder* border = part->cellStyle->border(TableBorderCode(side))) return border;
    const TableStylePart* whole = wholeTablePart(table);
    if (!whole || !whole->cellStyle) return nullptr;
    // The side has to be translated here. For the left side of cell (1, 1) in a plain three by
    // three table, borderPart gives null and the whole table's InsideV border is returned, while
    // cell (1, 0) gets its Left border.
    return whole->cellStyle->border(WholeTableBorderCode(CellPlace(table, row, col), side));
}

}  // namespace kx
