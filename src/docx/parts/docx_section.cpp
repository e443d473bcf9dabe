#include "docx/parts/docx_section.h"

#include <algorithm>
#include <cstring>

#include "base/chars.h"
#include "docx/parts/body_properties.h"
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
    Footer
};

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
}};

constexpr SaxNameTable kBreakTypes{{
    SaxName<SectionSetup::Start>{"continuous", SectionSetup::Continuous},
    {"nextColumn", SectionSetup::NewColumn},
    {"nextPage", SectionSetup::NewPage},
    {"evenPage", SectionSetup::EvenPage},
    {"oddPage", SectionSetup::OddPage},
}};

constexpr SaxNameTable kHeaderFooterKinds{{
    SaxName<HeaderFooterKind>{"default", HeaderFooterKind::Default},
    {"first", HeaderFooterKind::First},
    {"even", HeaderFooterKind::Even},
}};

void ReadLength(const SaxElementRecord& record, const char* name, int32_t& into) {
    if (const char* value = record.attribute(name)) into = StrToInt(value);
}

HeaderFooterRef ReadReference(const SaxElementRecord& record) {
    HeaderFooterRef ref;
    if (const char* type = record.attribute("w:type"))
        ref.kind = kHeaderFooterKinds.lookup(type).value_or(HeaderFooterKind::Default);
    if (const char* id = record.attribute("r:id")) ref.relationshipId = id;
    return ref;
}

void ReadColumns(const SaxElementRecord& record, DocxSection& section) {
    if (const char* num = record.attribute("w:num"))
        section.columnCount = std::clamp(StrToInt(num), 1, kMaxColumns);
    ReadLength(record, "w:space", section.columnSpace);
    if (const char* equal = record.attribute("w:equalWidth")) section.equalWidth = ParseOnOff(equal);
}

}  // namespace

bool ParseOnOff(const char* value) {
    if (!value) return true;
    const std::string_view text(value);
    return !(text == "false" || text == "0" || text == "off");
}

int DocxSection::start(SaxElementRecord& record) {
    record.handler = this;
    if (IsPropertyChangeRecord(record.name())) {
        record.skipContent();
        return 1;
    }
    const auto element = kSectionElements.lookup(record.name());
    if (!element) return 1;
    switch (*element) {
        case SectionElement::PageSize:
            ReadLength(record, "w:w", pageWidth);
            ReadLength(record, "w:h", pageHeight);
            ReadLength(record, "w:code", paperCode);
            break;
        case SectionElement::PageMargins:
            ReadLength(record, "w:left", marginLeft);
            ReadLength(record, "w:top", marginTop);
            ReadLength(record, "w:right", marginRight);
            ReadLength(record, "w:bottom", marginBottom);
            ReadLength(record, "w:header", headerDistance);
            ReadLength(record, "w:footer", footerDistance);
            ReadLength(record, "w:gutter", gutter);
            break;
        case SectionElement::Columns:
            ReadColumns(record, *this);
            break;
        case SectionElement::Column:
            if (columnWidths.size() < size_t{kMaxColumns})
                columnWidths.push_back(StrToInt(record.attribute("w:w")));
            break;
        case SectionElement::TitlePage:
            titlePage = ParseOnOff(record.attribute("w:val"));
            break;
        case SectionElement::Type:
            if (const char* type = record.attribute("w:val"))
                breakType = kBreakTypes.lookup(type).value_or(SectionSetup::NewPage);
            break;
        case SectionElement::PageNumbers:
            if (const char* format = record.attribute("w:fmt")) pageNumberFormat = format;
            if (const char* start = record.attribute("w:start")) pageNumberStart = StrToInt(start);
            break;
        case SectionElement::Header:
            headers.push_back(ReadReference(record));
            break;
        case SectionElement::Footer:
            footers.push_back(ReadReference(record));
            break;
    }
    return 1;
}

int32_t DocxSection::columnWidth(int column) const {
    const int count = std::clamp(columnCount, 1, kMaxColumns);
    const int64_t text = int64_t{pageWidth} - MarginMagnitude(marginLeft) - MarginMagnitude(marginRight) -
                         MarginMagnitude(gutter);
    if (!equalWidth && size_t(column) < columnWidths.size() && columnWidths[size_t(column)] > 0)
        return columnWidths[size_t(column)];
    // Equal columns, and those the list leaves out, share the width the listed ones leave.
    int64_t listed = 0;
    int unlisted = count;
    if (!equalWidth) {
        for (size_t i = 0; i < columnWidths.size() && i < size_t(count); ++i) {
            if (columnWidths[i] <= 0) continue;
            listed += columnWidths[i];
            --unlisted;
        }
    }
    const int64_t free = text - listed - int64_t{columnSpace} * (count - 1);
    return static_cast<int32_t>(std::clamp<int64_t>(free / std::max(unlisted, 1), 1, INT32_MAX));
}

SectionSetup DocxSection::setup() const {
    SectionSetup setup;
    setup.pageWidth = std::max(pageWidth, 1);
    setup.pageHeight = std::max(pageHeight, 1);
    setup.marginTop = marginTop;
    setup.marginBottom = marginBottom;
    setup.marginLeft = MarginMagnitude(marginLeft) + MarginMagnitude(gutter);
    setup.marginRight = marginRight;
    setup.columnCount = static_cast<uint8_t>(std::clamp(columnCount, 1, kMaxColumns));
    setup.columnGap = std::max(columnSpace, 0);
    setup.equalWidth = 0;
    for (int i = 0; i < setup.columns(); ++i) {
        setup.columnWidths[size_t(i)] = columnWidth(i);
        setup.columnGaps[size_t(i)] = setup.columnGap;
    }
    setup.start = breakType;
    return setup;
}

}  // namespace kx
