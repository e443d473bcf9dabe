/*
 * Collects the children of a section's properties and works out the page and column geometry from
 * them. start() finds the element by name and stores its values as read; the sides of the page
 * borders come back to it in a state of their own, and footnote and endnote properties get a
 * handler of their own. The geometry methods compute from those stored fields at each call and
 * cache nothing, so setup() has to run after the section has been read in full. They share
 * gutterEdge() and listedColumn(), which decide where the gutter goes and which columns have a
 * width of their own.
 */
#include "docx/parts/docx_section.h"

#include <algorithm>
#include <cstring>

#include "base/chars.h"
#include "docx/parts/body_properties.h"
#include "docx/parts/docx_attribute_values.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

enum class SectionElement {
    PageSize,
    PageMargins,
    Columns,
    Column,
    TitlePage,
    Type,
    PageNumbers,
    Header,
    Footer,
    DocumentGrid,
    FootnoteProperties,
    EndnoteProperties,
    PageBorders,
};

// The children of w:pgBorders come in this state.
constexpr uint32_t kPageBordersState = 53;

// The first row spells out its type so that the table's template arguments can be deduced; the
// rows after it rely on that.
constexpr SaxNameTable kSectionElements{{
    SaxName<SectionElement>{"w:pgSz", SectionElement::PageSize},
    {"w:pgMar", SectionElement::PageMargins},
    {"w:cols", SectionElement::Columns},
    {"w:col", SectionElement::Column},
    {"w:titlePg", SectionElement::TitlePage},
    {"w:type", SectionElement::Type},
    {"w:pgNumType", SectionElement::PageNumbers},
    {"w:headerReference", SectionElement::Header},
    {"w:footerReference", SectionElement::Footer},
    {"w:docGrid", SectionElement::DocumentGrid},
    {"w:footnotePr", SectionElement::FootnoteProperties},
    {"w:endnotePr", SectionElement::EndnoteProperties},
    {"w:pgBorders", SectionElement::PageBorders},
}};

constexpr SaxNameTable kPageSides{{
    SaxName<DocxPageSide>{"w:top", DocxPageSide::Top},
    {"w:left", DocxPageSide::Left},
    {"w:bottom", DocxPageSide::Bottom},
    {"w:right", DocxPageSide::Right},
}};

constexpr SaxNameTable kBreakTypes{{
    SaxName<SectionSetup::Start>{"continuous", SectionSetup::Continuous},
    {"nextColumn", SectionSetup::NewColumn},
    {"nextPage", SectionSetup::NewPage},
    {"evenPage", SectionSetup::EvenPage},
    {"oddPage", SectionSetup::OddPage},
}};

// Zero is not listed because it means "no grid": documentGrid() tests the stored number for it.
constexpr SaxNameTable kGridTypes{{
    SaxName<uint8_t>{"lines", 1},
    {"linesAndChars", 2},
    {"snapToChars", 3},
}};

constexpr SaxNameTable kHeaderFooterKinds{{
    SaxName<HeaderFooterKind>{"default", HeaderFooterKind::Default},
    {"first", HeaderFooterKind::First},
    {"even", HeaderFooterKind::Even},
}};

void ReadLength(const SaxElementRecord& record, const char* name, DocxLengthRange range, int32_t& into) {
    // The current value goes in as the fallback, so an absent attribute keeps what the section
    // already holds.
    into = LengthAttribute(record, name, into, range);
}

HeaderFooterRef ReadReference(const SaxElementRecord& record) {
    HeaderFooterRef ref;
    // A type that is not in the table falls back to Default; without a w:type the kind stays as
    // HeaderFooterRef initialises it.
    if (const char* type = record.attribute("w:type"))
        ref.kind = kHeaderFooterKinds.lookup(type).value_or(HeaderFooterKind::Default);
    if (const char* id = record.attribute("r:id")) ref.relationshipId = id;
    return ref;
}

void ReadColumns(const SaxElementRecord& record, DocxSection& section) {
    // Held to at least one column, so w:num="0" gives 1 and the width calculation has something to
    // divide by.
    if (const char* num = record.attribute("w:num"))
        section.columnCount = std::clamp(StrToInt(num), 1, kMaxColumns);
    ReadLength(record, "w:space", kDocxExtentRange, section.columnSpace);
    if (const char* equal = record.attribute("w:equalWidth")) section.equalWidth = ParseOnOff(equal);
}

void ReadColumn(const SaxElementRecord& record, DocxSection& section) {
    // Columns past the limit are dropped, so a long list cannot grow the vector beyond
    // kMaxColumns.
    if (section.columns.size() >= size_t{kMaxColumns}) return;
    DocxColumn column{.width = section.columnSpace, .space = 0};
    ReadLength(record, "w:w", kDocxExtentRange, column.width);
    ReadLength(record, "w:space", kDocxExtentRange, column.space);
    section.columns.push_back(column);
}

}  // namespace

// These formats stand until a w:numFmt replaces them: notes without one count 1, 2, 3 as footnotes
// and i, ii, iii as endnotes.
DocxNoteProperties::DocxNoteProperties(Kind kind) : kind(kind) {
    numberFormat = kind == Kind::Footnotes ? "decimal" : "lowerRoman";
}

int DocxNoteProperties::start(SaxElementRecord& record) {
    const std::string_view name = record.name();
    const char* value = record.attribute("w:val");
    // The three properties read here are all carried by w:val, so an element without it has
    // nothing to store and leaves the defaults.
    if (!value) return 1;
    if (name == "w:numFmt")
        numberFormat = value;
    else if (name == "w:numRestart")
        restart = value;
    else if (name == "w:numStart")
        startNumber = StrToInt(value);
    return 1;
}

int DocxSection::start(SaxElementRecord& record) {
    // Done before the dispatch, because the note properties below install another handler for
    // their children and that choice has to come last.
    record.handler = this;
    // Tested before the section's own names, so that w:top and the other sides are looked up as
    // borders. A side given twice keeps the last border.
    if (record.state == kPageBordersState) {
        if (const auto side = kPageSides.lookup(record.name())) {
            auto border = std::make_unique<DocxBorder>();
            border->read(record);
            pageBorders[size_t(*side)] = std::move(border);
        }
        return 1;
    }
    if (IsPropertyChangeRecord(record.name())) {
        // The content holds the properties from before a tracked change; read here, it would
        // overwrite the current ones.
        record.skipContent();
        return 1;
    }
    const auto element = kSectionElements.lookup(record.name());
    // Unknown elements are accepted and leave the section as it is.
    if (!element) return 1;
    switch (*element) {
        case SectionElement::PageSize:
            ReadLength(record, "w:w", kDocxPageSideRange, pageWidth);
            ReadLength(record, "w:h", kDocxPageSideRange, pageHeight);
            if (const char* code = record.attribute("w:code")) paperCode = StrToInt(code);
            // The orientation is only a flag: width and height stay as written and are not
            // swapped. gutterEdge() is what uses it.
            if (const char* orient = record.attribute("w:orient"))
                landscape = std::string_view(orient) == "landscape";
            break;
        case SectionElement::PageMargins:
            // The signs are kept at this point because the geometry needs them: a negative top or
            // bottom margin is a fixed one, and a negative left margin is added to the gutter
            // before its size is taken.
            ReadLength(record, "w:left", kDocxOffsetRange, marginLeft);
            ReadLength(record, "w:top", kDocxOffsetRange, marginTop);
            ReadLength(record, "w:right", kDocxOffsetRange, marginRight);
            ReadLength(record, "w:bottom", kDocxOffsetRange, marginBottom);
            ReadLength(record, "w:header", kDocxExtentRange, headerDistance);
            ReadLength(record, "w:footer", kDocxExtentRange, footerDistance);
            ReadLength(record, "w:gutter", kDocxOffsetRange, gutter);
            break;
        case SectionElement::Columns:
            ReadColumns(record, *this);
            break;
        case SectionElement::Column:
            ReadColumn(record, *this);
            break;
        case SectionElement::TitlePage:
            titlePage = ParseOnOff(record.attribute("w:val"));
            break;
        case SectionElement::Type:
            // An unknown break type starts a new page; a missing w:val leaves breakType untouched.
            if (const char* type = record.attribute("w:val"))
                breakType = kBreakTypes.lookup(type).value_or(SectionSetup::NewPage);
            break;
        case SectionElement::PageNumbers:
            if (const char* format = record.attribute("w:fmt")) pageNumberFormat = format;
            if (const char* start = record.attribute("w:start")) pageNumberStart = StrToInt(start);
            break;
        case SectionElement::Header:
            // References are appended in document order without a check for a kind that is already
            // there.
            headers.push_back(ReadReference(record));
            break;
        case SectionElement::Footer:
            footers.push_back(ReadReference(record));
            break;
        case SectionElement::DocumentGrid:
            ReadLength(record, "w:linePitch", kDocxExtentRange, linePitch);
            if (const char* type = record.attribute("w:type"))
                gridType = kGridTypes.lookup(type).value_or(gridType);
            break;
        case SectionElement::FootnoteProperties:
        case SectionElement::EndnoteProperties: {
            const bool footnotes = *element == SectionElement::FootnoteProperties;
            auto& slot = footnotes ? footnoteProperties : endnoteProperties;
            // A second w:footnotePr or w:endnotePr starts again from the defaults instead of
            // adding to the first. The section owns the object and the record gets a bare pointer,
            // so the slot must not be replaced while the children are being read.
            slot = std::make_unique<DocxNoteProperties>(footnotes ? DocxNoteProperties::Kind::Footnotes
                                                                  : DocxNoteProperties::Kind::Endnotes);
            record.install(slot.get());
            break;
        }
        case SectionElement::PageBorders:
            record.state = kPageBordersState;
            break;
    }
    return 1;
}

DocxDocumentGrid DocxSection::documentGrid() const {
    // The pitch counts only with a grid type: w:linePitch="360" without a w:type gives 0 here,
    // although linePitch itself holds 360.
    return {.pageHeight = pageHeight,
            .marginTop = marginTop,
            .marginBottom = marginBottom,
            .linePitch = gridType ? linePitch : 0};
}

// The left margin takes the gutter: both are read with their signs, and the sum's size is the margin.
int32_t DocxSection::leftMargin() const {
    if (gutterEdge() != GutterEdge::Left) return MarginMagnitude(marginLeft);
    // The sum is made before the sign is dropped: a margin of -1440 with a gutter of 720 gives
    // -720, and so 720, not 2160. Adding in 64 bits keeps large values from overflowing before
    // they are held to the range.
    return MarginMagnitude(HeldLength(int64_t{marginLeft} + gutter, kDocxOffsetRange));
}

DocxSection::GutterEdge DocxSection::gutterEdge() const {
    // A landscape page is the portrait sheet turned a quarter to the left: its top edge becomes
    // the left one and its left edge the bottom one, and the gutter moves with them.
    if (landscape) return gutterAtTop ? GutterEdge::Left : GutterEdge::Bottom;
    return gutterAtTop ? GutterEdge::Top : GutterEdge::Left;
}

namespace {

// A top or bottom margin that takes the gutter keeps its sign: a negative one is a fixed margin that
// text never pushes, and it stays one.
int32_t WithGutter(int32_t margin, int32_t gutter) {
    // A gutter of zero or less leaves the margin as it is. Otherwise the size grows and the sign
    // is put back: -1440 with a gutter of 720 becomes -2160.
    if (gutter <= 0) return margin;
    const int64_t grown = int64_t{MarginMagnitude(margin)} + gutter;
    return HeldLength(margin < 0 ? -grown : grown, kDocxOffsetRange);
}

}  // namespace

const DocxColumn* DocxSection::listedColumn(int column) const {
    // A negative index turns into a huge one in the cast and is refused by the same test as one
    // past the end. With equalWidth the list is ignored altogether.
    if (equalWidth || size_t(column) >= columns.size()) return nullptr;
    const DocxColumn& listed = columns[size_t(column)];
    // A listed width of zero or less counts as not listed, so columnWidth() gives that column a
    // share of the remaining space.
    return listed.width > 0 ? &listed : nullptr;
}

int32_t DocxSection::columnWidth(int column) const {
    const int count = std::clamp(columnCount, 1, kMaxColumns);
    const int64_t text = int64_t{pageWidth} - leftMargin() - MarginMagnitude(marginRight);
    // A listed width is returned as it stands, even when the columns together are wider than the
    // text area.
    if (const DocxColumn* listed = listedColumn(column)) return listed->width;
    // Equal columns, and those the list leaves out, share the width the listed ones leave.
    int64_t taken = 0;
    int unlisted = count;
    // Listed columns take their width and own gap, the others only the common gap, which the last
    // column does not need. With 9360 of text, three columns, a common gap of 720 and only the
    // first listed at 3000 plus 720, 4440 is taken and the other two get (9360 - 4440) / 2 = 2460
    // each.
    for (int i = 0; i < count; ++i) {
        if (const DocxColumn* listed = listedColumn(i)) {
            taken += int64_t{listed->width} + listed->space;
            --unlisted;
        } else if (i + 1 < count) {
            taken += columnSpace;
        }
    }
    // The divisor is held to 1 for an index outside the columns when all of them are listed. The
    // result is at least 1, also when margins and gaps use up the whole page.
    return static_cast<int32_t>(std::clamp<int64_t>((text - taken) / std::max(unlisted, 1), 1, INT32_MAX));
}

int32_t DocxSection::columnGap(int column) const {
    const DocxColumn* listed = listedColumn(column);
    // A listed column that gave no w:space has a gap of 0, not the section's common gap.
    return listed ? listed->space : columnSpace;
}

SectionSetup DocxSection::setup() const {
    SectionSetup setup;
    setup.pageWidth = pageWidth;
    setup.pageHeight = pageHeight;
    const GutterEdge edge = gutterEdge();
    setup.marginTop = edge == GutterEdge::Top ? WithGutter(marginTop, gutter) : marginTop;
    setup.marginBottom = edge == GutterEdge::Bottom ? WithGutter(marginBottom, gutter) : marginBottom;
    setup.marginLeft = leftMargin();
    setup.marginRight = marginRight;
    // Clamped before it is narrowed to a byte, where a count of 300 would otherwise turn into 44.
    setup.columnCount = static_cast<uint8_t>(std::clamp(columnCount, 1, kMaxColumns));
    setup.columnGap = columnSpace;
    // Widths and gaps are written out for each column below, equal ones included, so the setup
    // does not ask for an even split.
    setup.equalWidth = 0;
    for (int i = 0; i < setup.columns(); ++i) {
        setup.columnWidths[size_t(i)] = columnWidth(i);
        setup.columnGaps[size_t(i)] = columnGap(i);
    }
    setup.start = breakType;
    return setup;
}

}  // namespace kx
