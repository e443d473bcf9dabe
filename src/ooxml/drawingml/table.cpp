/*
 * Reads a DrawingML table from SAX events into a tree of objects that own their children. Each
 * start method goes by the child's local name: it creates an object and hands it the content,
 * leaves a state in the record, or skips the element. An object's attributes are read by its
 * parent's start, before the object is installed as handler for what lies inside. Where an element
 * repeats, some members keep the first and others take the latest, so each branch's condition
 * matters.
 */
#include "ooxml/drawingml/table.h"

#include "base/chars.h"
#include "base/units.h"
#include "ooxml/drawingml/drawingml_units.h"
#include "ooxml/drawingml/table_style.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

constexpr uint32_t kInGrid = 36;

// Table flags and merges also take "on".
bool TableFlag(const char* value) {
    // The null test comes first because building a string_view from null is undefined. A null or
    // unrecognised value reads as false.
    return value && (ParseXsdBoolean(value) || std::string_view(value) == "on");
}

// The member pointer is a template argument, so each instantiation is a plain function that a
// constexpr field table can point to.
template <auto Member>
void ReadTableFlag(typename detail::MemberOf<decltype(Member)>::record& record, const char* value) {
    record.*Member = TableFlag(value);
}

template <auto Member>
void ReadEmuAsTwips(typename detail::MemberOf<decltype(Member)>::record& record, const char* value) {
    // A length of 91440 EMU, a tenth of an inch, is stored as 144 twips.
    record.*Member = EmuToTwips(StrToInt(value));
}

constexpr SaxAttributeField<TableFlags> kFlagFields[] = {
    {"bandCol", ReadTableFlag<&TableFlags::bandCol>},   {"bandRow", ReadTableFlag<&TableFlags::bandRow>},
    {"firstCol", ReadTableFlag<&TableFlags::firstCol>}, {"lastCol", ReadTableFlag<&TableFlags::lastCol>},
    {"firstRow", ReadTableFlag<&TableFlags::firstRow>}, {"lastRow", ReadTableFlag<&TableFlags::lastRow>},
    {"rtl", ReadTableFlag<&TableFlags::rtl>},
};

// Only the first entry spells out its type, from which the table's type is deduced; the braces
// after it convert to that type.
constexpr SaxNameTable kAnchors{{
    SaxName<CellAnchor>{"b", CellAnchor::Bottom},
    {"ctr", CellAnchor::Center},
    {"dist", CellAnchor::Distributed},
    {"just", CellAnchor::Justified},
    {"t", CellAnchor::Top},
}};
constexpr SaxNameTable kOverflows{{
    SaxName<CellOverflow>{"clip", CellOverflow::Clip},
    {"overflow", CellOverflow::Overflow},
}};
constexpr SaxNameTable kVerticals{{
    SaxName<CellVertical>{"eaVert", CellVertical::EastAsian},
    {"horz", CellVertical::Horizontal},
    {"mongolianVert", CellVertical::Mongolian},
    {"vert", CellVertical::Vertical},
    {"vert270", CellVertical::Vertical270},
    {"wordArtVert", CellVertical::WordArt},
    {"wordArtVertRtl", CellVertical::WordArtRtl},
}};

constexpr SaxAttributeField<DmlCellProperties> kCellPropertyFields[] = {
    {"anchor", SaxReadKeyword<&DmlCellProperties::anchor, kAnchors, CellAnchor::NotGiven>},
    {"horzOverflow", SaxReadKeyword<&DmlCellProperties::horzOverflow, kOverflows, CellOverflow::NotGiven>},
    {"vert", SaxReadKeyword<&DmlCellProperties::vert, kVerticals, CellVertical::NotGiven>},
    {"anchorCtr", ReadTableFlag<&DmlCellProperties::anchorCtr>},
    {"marT", ReadEmuAsTwips<&DmlCellProperties::marT>},
    {"marL", ReadEmuAsTwips<&DmlCellProperties::marL>},
    {"marR", ReadEmuAsTwips<&DmlCellProperties::marR>},
    {"marB", ReadEmuAsTwips<&DmlCellProperties::marB>},
};

constexpr SaxAttributeField<DmlTableCell> kCellFields[] = {
    {"gridSpan", SaxReadInt<&DmlTableCell::gridSpan>},
    {"rowSpan", SaxReadInt<&DmlTableCell::rowSpan>},
    {"hMerge", ReadTableFlag<&DmlTableCell::hMerge>},
    {"vMerge", ReadTableFlag<&DmlTableCell::vMerge>},
};

constexpr SaxNameTable kCellLines{{
    SaxName<CellLine>{"lnB", CellLine::Bottom},
    {"lnT", CellLine::Top},
    {"lnL", CellLine::Left},
    {"lnR", CellLine::Right},
    {"lnBlToTr", CellLine::BottomLeftToTopRight},
    {"lnTlToBr", CellLine::TopLeftToBottomRight},
}};

// Attributes lie in one flat array, name then value, so the first name is at 0 and its value at 1.
// The array itself may be null, hence the test.
const char* FirstAttributeName(const SaxElementRecord& record) {
    const char* const* attributes = record.element->attributes;
    return attributes ? attributes[0] : nullptr;
}

}  // namespace

DmlTableProperties::DmlTableProperties(DrawingContext context) : context_(context) {}
// Defined here and not in the header, where TableStyle is only declared: destroying ownStyle needs
// the full type.
DmlTableProperties::~DmlTableProperties() = default;

void DmlTableProperties::readAttributes(const SaxElementRecord& record) {
    ReadAttributes(record, kFlagFields, flags);
}

int DmlTableProperties::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (IsFillElement(name)) {
        // The first fill stays. A repeated one is skipped whole, so that its children don't arrive
        // here as if they belonged to tblPr.
        if (fill) {
            record.skipContent();
        } else {
            fill = CreateFill(context_, record);
        }
    } else if (name == "effectLst" || name == "effectDag") {
        if (effects) {
            record.skipContent();
        } else {
            effects = std::make_unique<EffectContainer>(context_);
            record.install(effects.get());
        }
    } else if (name == "tableStyle" && !ownStyle) {
        // The attributes of tableStyle are taken now, since the installed style is only given what
        // lies inside the element. A second tableStyle fails the condition above and ends in the
        // final skip.
        ownStyle = std::make_unique<TableStyle>(context_);
        if (const char* id = record.attribute("styleId")) ownStyle->styleId = OpcString(id);
        if (const char* styleName = record.attribute("styleName")) ownStyle->styleName = OpcString(styleName);
        record.install(ownStyle.get());
    } else if (name == "tableStyleId") {
        // The id is the element's text, which is complete only at the closing tag, so end() stores
        // it.
        record.wantEnd();
    } else {
        record.skipContent();
    }
    return 1;
}

int DmlTableProperties::end(SaxElementRecord& record) {
    if (record.localName() == "tableStyleId") tableStyleId = OpcString(record.text());
    return 1;
}

void DmlCellProperties::readAttributes(const SaxElementRecord& record) {
    ReadAttributes(record, kCellPropertyFields, *this);
}

int DmlCellProperties::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    // A second fill fails this test, matches no line name either, and so reaches the skip at the
    // bottom.
    if (IsFillElement(name) && !fill) {
        fill = CreateFill(context_, record);
        return 1;
    }
    // The enum value is the array index: lnL gives CellLine::Left, slot 2. A slot already filled
    // is left alone and the repeated line is skipped.
    if (const std::optional<CellLine> which = kCellLines.lookup(name); which && !lines[size_t(*which)]) {
        lines[size_t(*which)] = CreateLineProperties(context_, record);
        return 1;
    }
    record.skipContent();
    return 1;
}

void DmlTableCell::readAttributes(const SaxElementRecord& record) {
    ReadAttributes(record, kCellFields, *this);
}

int DmlTableCell::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    // The first tcPr is kept, whereas a later txBody replaces the text read before it.
    if (name == "tcPr" && !properties) {
        properties = std::make_unique<DmlCellProperties>(context_);
        properties->readAttributes(record);
        record.install(properties.get());
    } else if (name == "txBody") {
        text = std::make_unique<TextBody>(context_);
        record.install(text.get());
    } else {
        record.skipContent();
    }
    return 1;
}

int DmlTableRow::start(SaxElementRecord& record) {
    if (record.localName() != "tc") {
        record.skipContent();
        return 1;
    }
    // The row holds pointers to its cells, so a cell installed as handler keeps its address when
    // the vector grows.
    cells.push_back(std::make_unique<DmlTableCell>(context_));
    cells.back()->readAttributes(record);
    record.install(cells.back().get());
    return 1;
}

DmlTable::~DmlTable() = default;

int DmlTable::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    // This must be tested before the names below: children of tblGrid come to this same handler
    // and are told apart by the state alone.
    if (record.state == kInGrid) {
        const char* first = FirstAttributeName(record);
        if (name == "gridCol" && first && std::string_view(first) == "w")
            grid.push_back(EmuToTwips(StrToInt(record.element->attributes[1])));
        record.skipContent();
        return 1;
    }
    if (name == "tblPr") {
        properties = std::make_unique<DmlTableProperties>(context_);
        properties->readAttributes(record);
        record.install(properties.get());
    } else if (name == "tblGrid") {
        // No handler is installed here, so each gridCol returns to this method with the state set.
        record.state = kInGrid;
    } else if (name == "tr") {
        rows.push_back(std::make_unique<DmlTableRow>(context_));
        // A row without h keeps height 0, and fitRowHeights can still grow it.
        if (const char* h = record.attribute("h")) rows.back()->height = EmuToTwips(StrToInt(h));
        record.install(rows.back().get());
    } else {
        record.skipContent();
    }
    return 1;
}

}  // namespace kx
