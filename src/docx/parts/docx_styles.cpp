/*
 * Turns the elements of the styles part into DocxStyle objects and picks the conditional formats
 * that apply to a cell of a table in a style. DocxStylesHandler makes a style, hands it to the
 * property store and directs the children to it; DocxStyle sends run, paragraph and table
 * properties on to their own handlers. The record's state tells whose child an element is, so
 * handler and state are set together. Inherited run and paragraph properties wait for the end of
 * w:styles, when the store resolves them, whereas table records take a parent's values during
 * reading.
 */
#include "docx/parts/docx_styles.h"

#include <algorithm>

#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_property_store.h"
#include "docx/parts/docx_run_properties.h"
#include "docx/parts/docx_section.h"
#include "docx/parts/docx_states.h"
#include "docx/parts/docx_table_properties.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

// The content of w:style and of w:docDefaults alike, so that readElement serves both. The value
// must stay apart from those of DocxState, which leaves 4 unused.
constexpr uint32_t kStyleState = 4;
constexpr uint32_t kUnreadableHex = 0xFFFFFFFF;

constexpr SaxNameTable kTableConditions{{
    SaxName<DocxTableCondition>{"firstRow", DocxTableCondition::FirstRow},
    {"lastRow", DocxTableCondition::LastRow},
    {"firstCol", DocxTableCondition::FirstColumn},
    {"lastCol", DocxTableCondition::LastColumn},
    {"band1Vert", DocxTableCondition::Band1Vertical},
    {"band2Vert", DocxTableCondition::Band2Vertical},
    {"band1Horz", DocxTableCondition::Band1Horizontal},
    {"band2Horz", DocxTableCondition::Band2Horizontal},
    {"neCell", DocxTableCondition::NorthEastCell},
    {"nwCell", DocxTableCondition::NorthWestCell},
    {"seCell", DocxTableCondition::SouthEastCell},
    {"swCell", DocxTableCondition::SouthWestCell},
}};

// Whether `index` lies in the first band of two of `size` each, counted after the first row or column
// when the style formats that one of its own.
bool InFirstBand(int32_t index, bool firstFormatted, int32_t size) {
    // 64 bits: a file may give a band as large as an int holds.
    const int64_t band = std::max(size, 1);
    // With size 2 and no first format, indexes 0 and 1 lie in the first band, 2 and 3 in the
    // second. With size 1 and a first format, index 1 becomes 0 and opens the first band, and
    // index 2 falls in the second. Index 0 with a first format becomes -1, whose remainder is -1,
    // so it counts as in the first band.
    return (int64_t{index} - (firstFormatted ? 1 : 0)) % (2 * band) < band;
}

}  // namespace

DocxStyle::DocxStyle(DocxPropertyStore* store) : store(store) {}

// Defined here because the header only forward-declares the property classes, and unique_ptr needs
// them complete to delete them.
DocxStyle::~DocxStyle() = default;

DocxStyleType DocxStyle::styleType() const {
    if (type.EqualsCStr("paragraph")) return DocxStyleType::Paragraph;
    if (type.EqualsCStr("character")) return DocxStyleType::Character;
    if (type.EqualsCStr("table")) return DocxStyleType::Table;
    if (type.EqualsCStr("numbering")) return DocxStyleType::Numbering;
    return DocxStyleType::Other;
}

int DocxStyle::start(SaxElementRecord& record) {
    return record.state == kStyleState ? readElement(record) : 0;
}

int DocxStyle::readElement(SaxElementRecord& record) {
    const std::string_view element = record.name();
    const char* value = record.attribute("w:val");
    if (element == "w:name") {
        name = Utf8Text(value);
    } else if (element == "w:link") {
        link = HexValue(value, kUnreadableHex);
    } else if (element == "w:uiPriority") {
        priority = HexValue(value, kUnreadableHex);
    } else if (element == "w:semiHidden") {
        semiHidden = true;
    } else if (element == "w:rsid") {
        revisionId = Utf8Text(value);
    } else if (element == "w:basedOn") {
        // Followed once the whole part is read, so that the parent may come later; a table style's
        // own records start from a parent read before it.
        basedOn = Utf8Text(value);
        // The handler adds the style to the store before its children are read, so a style that
        // names itself as its parent may be found here; the test against `this` passes over it.
        const DocxStyle* parent = store ? store->findStyle(basedOn) : nullptr;
        if (parent && parent != this && parent->tableFormat) {
            if (!tableFormat) tableFormat = std::make_unique<DocxTableStyleProperties>(store);
            // The copy overwrites whole records, so it has to come before the style's own w:tblPr,
            // w:trPr and w:tcPr; the schema puts w:basedOn ahead of them.
            tableFormat->copyTableRecords(*parent->tableFormat);
        }
    } else if (element == "w:rPr") {
        if (!ownRun) ownRun = std::make_unique<DocxRunProperties>(store, false);
        record.handler = ownRun.get();
        record.state = kDocxRunPropsState;
    } else if (element == "w:pPr") {
        if (!ownParagraph) ownParagraph = std::make_unique<DocxParagraphProperties>(store, false, false);
        record.handler = ownParagraph.get();
        record.state = kDocxParagraphPropsState;
    } else if (element == "w:rPrDefault") {
        // The state stays as it is, so the w:rPr inside arrives at the w:rPr branch above and
        // fills this same object.
        if (!ownRun) ownRun = std::make_unique<DocxRunProperties>(store, false);
    } else if (element == "w:pPrDefault") {
        if (!ownParagraph) ownParagraph = std::make_unique<DocxParagraphProperties>(false);
    } else if (element == "w:tblPr" || element == "w:trPr" || element == "w:tcPr") {
        if (!tableFormat) tableFormat = std::make_unique<DocxTableStyleProperties>(store);
        // Called directly with the style's own record: the element is matched by name there, and
        // its children then go to tableFormat instead of this style.
        tableFormat->start(record);
    } else if (element == "w:tblStylePr") {
        // The run and paragraph properties of a conditional format are its own, not the style's.
        const char* type = FirstAttribute(record, "w:type");
        const auto slot = type ? kTableConditions.lookup(type) : std::nullopt;
        // Without the skip, the children of a format that has no slot would arrive here in the
        // style's state, and its w:rPr would be read into ownRun.
        if (!slot) {
            record.skipContent();
            return 1;
        }
        auto& format = conditions[size_t(*slot)];
        // A second w:tblStylePr of the same type replaces the first one whole, whereas a second
        // w:rPr of the style goes on filling ownRun.
        format = std::make_unique<DocxTableStyleProperties>(store);
        record.install(format.get());
        record.state = kDocxTableStyleFormatState;
    }
    return 1;
}

namespace {

// The conditional formats of a cell's row and of its column; either may be null.
struct CellConditions {
    const DocxTableStyleProperties* row = nullptr;
    const DocxTableStyleProperties* column = nullptr;
};

CellConditions ConditionsOf(const DocxStyle& style, int32_t row, int32_t column) {
    const DocxTableProperties* table = style.tableFormat ? style.tableFormat->table.get() : nullptr;
    // A style with no table record, neither its own nor a copied one, bands by single rows.
    const int32_t rowBand = table ? table->rowBandSize : 1;
    const int32_t columnBand = table ? table->columnBandSize : 1;
    CellConditions out;
    const DocxTableStyleProperties* firstRow = style.condition(DocxTableCondition::FirstRow);
    // The first-row format takes row 0 alone, with no band under it. With that format and a band
    // size of 1, row 1 gets Band1Horizontal and row 2 Band2Horizontal; without it, row 0 already
    // opens the first band. The slot chosen may be empty, which leaves null.
    if (row == 0 && firstRow)
        out.row = firstRow;
    else if (InFirstBand(row, firstRow, rowBand))
        out.row = style.condition(DocxTableCondition::Band1Horizontal);
    else
        out.row = style.condition(DocxTableCondition::Band2Horizontal);
    const DocxTableStyleProperties* firstColumn = style.condition(DocxTableCondition::FirstColumn);
    if (column == 0 && InFirstBand(column, firstColumn, columnBand)) out.column = firstColumn;
    return out;
}

}  // namespace

void DocxStyle::conditionalRunProperties(int32_t row, int32_t column, DocxRunProperties& into) const {
    const CellConditions conditions = ConditionsOf(*this, row, column);
    for (const DocxTableStyleProperties* format : {conditions.row, conditions.column})
        if (format && format->run) into.merge(*format->run);
}

void DocxStyle::conditionalCellProperties(int32_t row, int32_t column, DocxCellProperties& into) const {
    const CellConditions conditions = ConditionsOf(*this, row, column);
    // Goes before the first column's borders, so that those replace the row's on the same side.
    if (conditions.row && conditions.row->cell) MergeCellProperties(into, *conditions.row->cell);
    // The first column gives its side borders, and its top one in the first row only.
    const DocxCellProperties* first = conditions.column ? conditions.column->cell.get() : nullptr;
    if (!first) return;
    for (const DocxTableSide side : {DocxTableSide::Top, DocxTableSide::Left, DocxTableSide::Right}) {
        const auto& border = first->borders[size_t(side)];
        if (!border || (side == DocxTableSide::Top && row != 0)) continue;
        // A copy, since the style keeps its border for the other cells.
        into.borders[size_t(side)] = std::make_unique<DocxTableBorder>(*border);
    }
}

// Takes what the other style ends with, not its own records, so the other must be resolved first
// or its chain is missing. The results go to `paragraph` and `run` and leave ownParagraph and
// ownRun as read. Where the other has no properties of a kind, this style's stay unchanged.
void DocxStyle::inherit(const DocxStyle& other) {
    if (&other == this) return;
    if (const DocxParagraphProperties* from = other.paragraphProperties()) {
        if (!paragraph) paragraph = std::make_unique<DocxParagraphProperties>(store, false, false);
        paragraph->assign(*from);
    }
    if (const DocxRunProperties* from = other.runProperties()) {
        if (!run) run = std::make_unique<DocxRunProperties>();
        run->merge(*from);
    }
}

int DocxStylesHandler::start(SaxElementRecord& record) {
    const std::string_view name = record.name();
    if (name == "w:styles") {
        record.handler = this;
        record.state = kDocxStylesState;
        // end() depends on this request, and the resolving of the styles depends on end().
        record.wantEnd();
        return 1;
    }
    if (record.state != kDocxStylesState) return 0;
    if (name == "w:latentStyles") {
        record.skipContent();
        return 1;
    }
    if (name != "w:docDefaults" && name != "w:style") return 0;
    auto style = std::make_unique<DocxStyle>(&store_);
    style->type = Utf8Text(record.attribute("w:type"));
    style->styleId = Utf8Text(record.attribute("w:styleId"));
    // ParseOnOff takes null as true, so calling it without the attribute would make a default of
    // each style that does not mention it.
    if (const char* isDefault = record.attribute("w:default")) style->isDefault = ParseOnOff(isDefault);
    DocxStyle* added;
    if (name == "w:docDefaults") {
        // The pointer is taken before the move, which leaves `style` empty.
        added = style.get();
        store_.setDocumentDefaults(std::move(style));
    } else {
        added = store_.addStyle(std::move(style));
        record.wantEnd();
    }
    // A default style of another type, such as character, keeps its isDefault flag but is not
    // given to the store as the default paragraph style.
    if (added->isDefault && added->styleType() == DocxStyleType::Paragraph)
        store_.setDefaultParagraphStyle(added);
    record.handler = added;
    record.state = kStyleState;
    return 1;
}

int DocxStylesHandler::end(SaxElementRecord& record) {
    if (record.name() == "w:styles") store_.resolveStyles();
    return 1;
}

}  // namespace kx
