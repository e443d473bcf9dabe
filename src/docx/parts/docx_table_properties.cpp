/*
 * Reads the children of w:tblPr, w:trPr and w:tcPr into table, row and cell records, and copies or
 * merges such records. The table and cell readers go by the record's state first and by the
 * element's name second: opening a border or margin list only changes the state, and the sides
 * then come back to the same reader. DocxTableStyleProperties drives the readers for a style or a
 * conditional format and makes a record when it is first needed. Reading changes a record in
 * place, which lets a style start from a copy of its parent's.
 */
#include "docx/parts/docx_table_properties.h"

#include <algorithm>

#include "base/chars.h"
#include "docx/parts/body_properties.h"
#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_run_properties.h"
#include "docx/parts/docx_section.h"
#include "docx/parts/docx_states.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

// w:start and w:end share the slots of w:left and w:right, whatever the direction of the table.
// When both names of a side appear, the later element replaces the earlier.
constexpr SaxNameTable kBorderSides{{
    SaxName<DocxTableSide>{"w:top", DocxTableSide::Top},
    {"w:left", DocxTableSide::Left},
    {"w:start", DocxTableSide::Left},
    {"w:bottom", DocxTableSide::Bottom},
    {"w:right", DocxTableSide::Right},
    {"w:end", DocxTableSide::Right},
    {"w:insideH", DocxTableSide::InsideH},
    {"w:insideV", DocxTableSide::InsideV},
}};

// Has the two diagonals where the table's list has the inside lines.
constexpr SaxNameTable kCellBorderSides{{
    SaxName<DocxTableSide>{"w:top", DocxTableSide::Top},
    {"w:left", DocxTableSide::Left},
    {"w:start", DocxTableSide::Left},
    {"w:bottom", DocxTableSide::Bottom},
    {"w:right", DocxTableSide::Right},
    {"w:end", DocxTableSide::Right},
    {"w:tl2br", DocxTableSide::TopLeftToBottomRight},
    {"w:tr2bl", DocxTableSide::TopRightToBottomLeft},
}};

constexpr SaxNameTable kTableAlignments{{
    SaxName<int32_t>{"both", 3},
    {"center", 2},
    {"right", 1},
    {"end", 1},
    {"distribute", 6},
}};

constexpr SaxNameTable kHorizontalSpecs{{
    SaxName<uint8_t>{"left", 1},
    {"center", 5},
    {"right", 3},
    {"inside", 6},
    {"outside", 7},
}};

constexpr SaxNameTable kVerticalSpecs{{
    SaxName<uint8_t>{"top", 2},
    {"center", 5},
    {"bottom", 4},
    {"inside", 6},
    {"outside", 7},
}};

constexpr SaxNameTable kAnchors{{
    SaxName<uint8_t>{"margin", 0},
    {"page", 1},
    {"text", 2},
}};

constexpr SaxNameTable kHeightRules{{
    SaxName<DocxRowProperties::HeightRule>{"auto", DocxRowProperties::HeightRule::Auto},
    {"atLeast", DocxRowProperties::HeightRule::AtLeast},
    {"exact", DocxRowProperties::HeightRule::Exact},
}};

constexpr SaxNameTable kVerticalAlignments{{
    SaxName<uint8_t>{"top", 0},
    {"center", 1},
    {"bottom", 2},
}};

// The fallback stands for an absent attribute only. A present one gives whatever StrToInt makes of
// it, so callers limit the result themselves.
int32_t IntAttribute(const SaxElementRecord& record, std::string_view name, int32_t fallback) {
    const char* value = record.attribute(name);
    return value ? StrToInt(value) : fallback;
}

// Leaves `into` alone when the attribute is absent or its value is not in the table. A value
// copied from a parent style therefore lives on unless the caller resets it first.
template <class Id, size_t N>
void ReadCode(const SaxElementRecord& record, std::string_view name, const SaxNameTable<Id, N>& table,
              Id& into) {
    if (const char* value = record.attribute(name)) into = table.lookup(value).value_or(into);
}

void ReadCellMargin(const SaxElementRecord& record, DocxCellMargins& margins) {
    const std::string_view name = record.name();
    const int32_t width = LengthAttribute(record, "w:w", 0, kDocxExtentRange);
    if (name == "w:left")
        margins.left = width;
    else if (name == "w:right")
        margins.right = width;
    else if (name == "w:top")
        margins.top = width;
    else if (name == "w:bottom")
        margins.bottom = width;
}

void ReadBorder(const SaxElementRecord& record, std::unique_ptr<DocxTableBorder>& slot) {
    // A new border each time: what the element leaves out gets DocxTableBorder's defaults, not the
    // values of a border copied from a parent style.
    slot = std::make_unique<DocxTableBorder>();
    if (const char* value = record.attribute("w:val")) slot->style = value;
    if (const char* value = record.attribute("w:color")) slot->color = value;
    slot->size = LengthAttribute(record, "w:sz", 0, kDocxExtentRange);
}

// Reads a child of a borders or margins element of a table's or a cell's properties; false for a
// record inside neither.
template <class Sides, class Borders>
bool ReadBordersOrMargins(const SaxElementRecord& record, uint32_t bordersState, uint32_t marginsState,
                          const Sides& sides, Borders& borders, DocxCellMargins& margins) {
    // The state has to decide here, since w:top is a border in one list and a margin in the other.
    // A name that is no side still counts as taken, so it does not go on to be matched as a
    // property.
    if (record.state == bordersState) {
        if (const auto side = sides.lookup(record.name())) ReadBorder(record, borders[size_t(*side)]);
        return true;
    }
    if (record.state == marginsState) {
        ReadCellMargin(record, margins);
        return true;
    }
    return false;
}

// Tracked changes keep the formatting before the change; their subtrees are not read.
bool SkipRevision(SaxElementRecord& record) {
    if (!IsPropertyChangeRecord(record.name())) return false;
    record.skipContent();
    return true;
}

// The border and margin lists of a table's or a cell's properties: their element names and the
// states their sides are read in.
template <class Sides>
struct SideLists {
    std::string_view bordersName;
    std::string_view marginsName;
    uint32_t bordersState;
    uint32_t marginsState;
    const Sides& sides;
};
const SideLists<decltype(kBorderSides)> kTableSideLists{
    "w:tblBorders", "w:tblCellMar", kDocxTableBordersState, kDocxTableCellMarginsState, kBorderSides};
const SideLists<decltype(kCellBorderSides)> kCellSideLists{"w:tcBorders", "w:tcMar", kDocxCellBordersState,
                                                           kDocxCellMarginsState, kCellBorderSides};

// What tables and cells read alike: a tracked change is skipped, a side of an open border or margin
// list is read, and a list's element opens it. True when the element was taken.
template <class Sides, class Borders>
bool ReadSideListElement(SaxElementRecord& record, const SideLists<Sides>& lists, Borders& borders,
                         DocxCellMargins& margins) {
    // Must come first: the formatting inside a tracked change would otherwise arrive in the same
    // states as the current one and overwrite it.
    if (SkipRevision(record)) return true;
    if (ReadBordersOrMargins(record, lists.bordersState, lists.marginsState, lists.sides, borders, margins))
        return true;
    const std::string_view name = record.name();
    // Only the state changes here. The sides are child records that come in with this state and
    // are read by the call above, which is how w:top inside w:tblBorders reaches ReadBorder.
    if (name == lists.bordersName) {
        record.state = lists.bordersState;
        return true;
    }
    if (name == lists.marginsName) {
        record.state = lists.marginsState;
        return true;
    }
    return false;
}

// Copies absent sides too: a null in `from` clears the slot in `to`. Each slot owns its border, so
// each copy is a new object.
void CopyBorders(DocxTableBorders& to, const DocxTableBorders& from) {
    for (size_t i = 0; i < size_t(DocxTableSide::kCount); ++i)
        to[i] = from[i] ? std::make_unique<DocxTableBorder>(*from[i]) : nullptr;
}

}  // namespace

// Expects the record of a side and does not look at its state; a name that is no side changes
// nothing.
void ReadTableBordersChild(const SaxElementRecord& record, DocxTableBorders& borders) {
    if (const auto side = kBorderSides.lookup(record.name())) ReadBorder(record, borders[size_t(*side)]);
}

void CopyTableBorders(DocxTableBorders& to, const DocxTableBorders& from) {
    CopyBorders(to, from);
}

// Goes field by field because the borders are owned pointers, which plain assignment cannot copy.
// A field added to DocxTableProperties needs a line here, or a style based on another would not
// get it.
void CopyTableProperties(DocxTableProperties& to, const DocxTableProperties& from) {
    if (&to == &from) return;
    to.indent = from.indent;
    to.alignment = from.alignment;
    to.width = from.width;
    to.floating = from.floating;
    to.rightToLeft = from.rightToLeft;
    to.overlap = from.overlap;
    to.fromLeft = from.fromLeft;
    to.fromRight = from.fromRight;
    to.fromTop = from.fromTop;
    to.fromBottom = from.fromBottom;
    to.positionX = from.positionX;
    to.positionY = from.positionY;
    to.horizontalSpec = from.horizontalSpec;
    to.verticalSpec = from.verticalSpec;
    to.horizontalAnchor = from.horizontalAnchor;
    to.verticalAnchor = from.verticalAnchor;
    to.rowBandSize = from.rowBandSize;
    to.columnBandSize = from.columnBandSize;
    to.cellMargins = from.cellMargins;
    CopyBorders(to.borders, from.borders);
}

// Replaces also with absent values: a `from` without shading removes the shading of `to`, where
// MergeCellProperties would keep it.
void CopyCellProperties(DocxCellProperties& to, const DocxCellProperties& from) {
    if (&to == &from) return;
    to.width = from.width;
    to.gridSpan = from.gridSpan;
    to.verticalMerge = from.verticalMerge;
    to.mergeRestart = from.mergeRestart;
    to.verticalAlign = from.verticalAlign;
    to.direction = from.direction;
    to.textFlow = from.textFlow;
    to.shading = from.shading ? std::make_unique<DocxShading>(*from.shading) : nullptr;
    to.margins = from.margins;
    CopyBorders(to.borders, from.borders);
}

// Lays a conditional format over a cell. Shading, borders and margins alone are taken; width,
// span, merging, alignment and text direction stay the cell's. A border that `from` gives replaces
// the whole border of that side, and one it lacks leaves the cell's in place.
void MergeCellProperties(DocxCellProperties& to, const DocxCellProperties& from) {
    if (&to == &from) return;
    if (from.shading) to.shading = std::make_unique<DocxShading>(*from.shading);
    for (size_t i = 0; i < size_t(DocxTableSide::kCount); ++i)
        if (from.borders[i]) to.borders[i] = std::make_unique<DocxTableBorder>(*from.borders[i]);
    // A negative margin means not given, while 0 is a real value. Over a left margin of 108, -1
    // keeps the 108 and 0 replaces it.
    const auto take = [](int32_t& into, int32_t value) {
        if (value >= 0) into = value;
    };
    take(to.margins.left, from.margins.left);
    take(to.margins.right, from.margins.right);
    take(to.margins.top, from.margins.top);
    take(to.margins.bottom, from.margins.bottom);
}

void ReadTableProperty(SaxElementRecord& record, DocxTableProperties& p) {
    if (ReadSideListElement(record, kTableSideLists, p.borders, p.cellMargins)) return;
    const std::string_view name = record.name();
    if (name == "w:tblW") {
        p.width = LengthAttribute(record, "w:w", 0, kDocxExtentRange);
    } else if (name == "w:tblInd") {
        p.indent = LengthAttribute(record, "w:w", 0, kDocxOffsetRange);
    } else if (name == "w:jc") {
        // Left has no entry in the table, so the reset is what sets it. A style that asks for left
        // over a centred parent goes from the copied 2 to 0; without this line it would stay at 2.
        p.alignment = 0;
        ReadCode(record, "w:val", kTableAlignments, p.alignment);
    } else if (name == "w:tblpPr") {
        // The element by itself makes the table float. Its distances and positions are all set
        // anew, whereas the four codes below keep their earlier values when they are not given.
        p.floating = true;
        p.fromLeft = LengthAttribute(record, "w:leftFromText", 0, kDocxExtentRange);
        p.fromRight = LengthAttribute(record, "w:rightFromText", 0, kDocxExtentRange);
        p.fromTop = LengthAttribute(record, "w:topFromText", 0, kDocxExtentRange);
        p.fromBottom = LengthAttribute(record, "w:bottomFromText", 0, kDocxExtentRange);
        p.positionX = LengthAttribute(record, "w:tblpX", 0, kDocxOffsetRange);
        p.positionY = LengthAttribute(record, "w:tblpY", 0, kDocxOffsetRange);
        ReadCode(record, "w:tblpXSpec", kHorizontalSpecs, p.horizontalSpec);
        ReadCode(record, "w:tblpYSpec", kVerticalSpecs, p.verticalSpec);
        ReadCode(record, "w:horzAnchor", kAnchors, p.horizontalAnchor);
        ReadCode(record, "w:vertAnchor", kAnchors, p.verticalAnchor);
    } else if (name == "w:tblOverlap") {
        if (const char* value = record.attribute("w:val")) p.overlap = std::string_view(value) != "never";
    } else if (name == "w:bidiVisual") {
        // An element without w:val turns this on, as ParseOnOff takes null as true.
        p.rightToLeft = ParseOnOff(record.attribute("w:val"));
    } else if (name == "w:tblStyleRowBandSize") {
        // A band of no rows would divide the banding by zero.
        p.rowBandSize = std::max(1, IntAttribute(record, "w:val", 1));
    } else if (name == "w:tblStyleColBandSize") {
        p.columnBandSize = std::max(1, IntAttribute(record, "w:val", 1));
    }
}

void ReadRowProperty(const SaxElementRecord& record, DocxRowProperties& p) {
    const std::string_view name = record.name();
    if (name == "w:cantSplit") {
        p.cantSplit = ParseOnOff(record.attribute("w:val"));
    } else if (name == "w:trHeight") {
        // The height field holds a number either way, so this flag is what tells that the row has
        // a w:trHeight.
        p.heightGiven = true;
        p.height = LengthAttribute(record, "w:val", kDocxMinRowHeight, kDocxExtentRange);
        ReadCode(record, "w:hRule", kHeightRules, p.heightRule);
    } else if (name == "w:gridBefore") {
        // A negative count becomes 0 and a huge one kDocxMaxGridColumns, which bounds the columns
        // a file can make a row leave out.
        p.gridBefore = std::clamp(IntAttribute(record, "w:val", 0), 0, kDocxMaxGridColumns);
    } else if (name == "w:gridAfter") {
        p.gridAfter = std::clamp(IntAttribute(record, "w:val", 0), 0, kDocxMaxGridColumns);
    } else if (name == "w:del") {
        p.deleted = true;
    }
}

void ReadCellProperty(SaxElementRecord& record, DocxCellProperties& p) {
    if (ReadSideListElement(record, kCellSideLists, p.borders, p.margins)) return;
    const std::string_view name = record.name();
    if (name == "w:tcW") {
        p.width = LengthAttribute(record, "w:w", 0, kDocxExtentRange);
    } else if (name == "w:gridSpan") {
        // A cell takes up at least one column, so a span of 0 or less is read as 1.
        p.gridSpan = std::clamp(IntAttribute(record, "w:val", 1), 1, kDocxMaxGridColumns);
    } else if (name == "w:vMerge") {
        // The element alone continues the merge from the cell above, and the value restart begins
        // a new one. Without w:val, verticalMerge is thus true and mergeRestart false.
        p.verticalMerge = true;
        const char* value = record.attribute("w:val");
        p.mergeRestart = value && std::string_view(value) == "restart";
    } else if (name == "w:vAlign") {
        ReadCode(record, "w:val", kVerticalAlignments, p.verticalAlign);
    } else if (name == "w:textDirection") {
        const char* value = record.attribute("w:val");
        // Making a string_view from a null pointer is undefined, so an absent value becomes empty
        // text, which matches none of the cases.
        const std::string_view text = value ? value : "";
        // Direction and flow are set apart: btLr gives Vertical and BottomToTop, tbRl gives
        // Vertical and TopToBottom, tbRlV sets the direction only and lrTbV the flow only.
        if (text == "btLr" || text == "tbRl" || text == "tbRlV") p.direction = TextDirection::Vertical;
        if (text == "btLr") p.textFlow = TextFlow::BottomToTop;
        if (text == "tbRl") p.textFlow = TextFlow::TopToBottom;
        if (text == "lrTbV") p.textFlow = TextFlow::TurnedGlyphs;
    } else if (name == "w:shd") {
        // Replaces shading copied from a parent style as a whole, so none of the parent's values
        // stay under the new ones.
        p.shading = std::make_unique<DocxShading>();
        p.shading->read(record);
    }
}

DocxTableStyleProperties::DocxTableStyleProperties(DocxPropertyStore* store) : store(store) {}

DocxTableStyleProperties::~DocxTableStyleProperties() = default;

// Makes the record on first use and returns the same one afterwards, so repeated elements add to
// it. A null record thus means that nothing gave it, which readers of the style test for.
// ensureRow and ensureCell work likewise.
DocxTableProperties& DocxTableStyleProperties::ensureTable() {
    if (!table) table = std::make_unique<DocxTableProperties>();
    return *table;
}

DocxRowProperties& DocxTableStyleProperties::ensureRow() {
    if (!row) row = std::make_unique<DocxRowProperties>();
    return *row;
}

DocxCellProperties& DocxTableStyleProperties::ensureCell() {
    if (!cell) cell = std::make_unique<DocxCellProperties>();
    return *cell;
}

// A record that the other lacks is left alone, not cleared. Run and paragraph properties are not
// copied here; a style passes those on through DocxStyle::inherit.
void DocxTableStyleProperties::copyTableRecords(const DocxTableStyleProperties& other) {
    if (&other == this) return;
    if (other.table) CopyTableProperties(ensureTable(), *other.table);
    // Plain assignment does for the row, while the table and the cell own borders and need their
    // copy functions.
    if (other.row) ensureRow() = *other.row;
    if (other.cell) CopyCellProperties(ensureCell(), *other.cell);
}

int DocxTableStyleProperties::start(SaxElementRecord& record) {
    // Brings the children here also when DocxStyle passes on its own record.
    record.handler = this;
    // To follow a border of a style: w:tblPr arrives in the style's state, matches no case and is
    // taken by name below, which sets kDocxTablePropsState. Its w:tblBorders arrives in that state
    // and sets kDocxTableBordersState, and w:top arrives in that one and is read into the table's
    // borders.
    switch (record.state) {
        case kDocxTablePropsState:
        case kDocxTableBordersState:
        case kDocxTableCellMarginsState:
            ReadTableProperty(record, ensureTable());
            return 1;
        case kDocxRowPropsState:
            ReadRowProperty(record, ensureRow());
            return 1;
        case kDocxCellPropsState:
        case kDocxCellBordersState:
        case kDocxCellMarginsState:
            ReadCellProperty(record, ensureCell());
            return 1;
        default:
            break;
    }
    // The children of a conditional format, or the record of the style's own table element.
    const std::string_view name = record.name();
    if (name == "w:rPr") {
        // This branch and the next serve conditional formats; a style's own w:rPr and w:pPr are
        // taken by DocxStyle::readElement and never get here.
        if (!run) run = std::make_unique<DocxRunProperties>(store, false);
        record.install(run.get());
        record.state = kDocxRunPropsState;
    } else if (name == "w:pPr") {
        if (!paragraph) paragraph = std::make_unique<DocxParagraphProperties>(store, false, false);
        record.install(paragraph.get());
        record.state = kDocxParagraphPropsState;
    } else if (name == "w:tblPr") {
        // Makes the record at the opening, so that an empty w:tblPr still counts as given.
        ensureTable();
        record.state = kDocxTablePropsState;
    } else if (name == "w:trPr") {
        ensureRow();
        record.state = kDocxRowPropsState;
    } else if (name == "w:tcPr") {
        ensureCell();
        record.state = kDocxCellPropsState;
    } else {
        // Dropped with its subtree, whose elements would otherwise come back here and be matched
        // by name as if they were the format's own.
        record.skipContent();
    }
    return 1;
}

}  // namespace kx
