// A section's properties as the main part gives them in a w:sectPr: page size and margins, columns,
// the title-page flag, the break that starts it, its page numbering and the header and footer parts
// it names. The body reads what it needs to make pages; a section without a value keeps Word's
// default for it.
//
// Lengths are twips. Column counts are held to 1..kMaxColumns, and columns the list leaves out share
// what is left of the text width equally.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"
#include "wordproc/model/section_break.h"

namespace kx {

enum class HeaderFooterKind : uint8_t { Default = 0, First = 1, Even = 2 };

struct HeaderFooterRef {
    HeaderFooterKind kind = HeaderFooterKind::Default;
    OpcString relationshipId;  // kept whole, however long
};

class DocxSection : public SaxHandler {
  public:
    // Reads the children of the w:sectPr.
    int start(SaxElementRecord& record) override;

    // The page and its columns as the model takes them.
    SectionSetup setup() const;
    // The width of each column; an equal share when the widths are equal or not listed.
    int32_t columnWidth(int column) const;

    int32_t pageWidth = 12240;
    int32_t pageHeight = 15840;
    int32_t paperCode = 0;
    int32_t marginLeft = 1440;
    int32_t marginTop = 1440;
    int32_t marginRight = 1440;
    int32_t marginBottom = 1440;
    int32_t headerDistance = 720;
    int32_t footerDistance = 720;
    int32_t gutter = 0;
    int32_t columnCount = 1;
    int32_t columnSpace = 720;
    bool equalWidth = true;
    Vector<int32_t> columnWidths;
    bool titlePage = false;
    SectionSetup::Start breakType = SectionSetup::NewPage;
    OpcString pageNumberFormat;    // the w:fmt of w:pgNumType
    int32_t pageNumberStart = -1;  // -1 when the section continues the numbering
    OpcString footnoteNumberFormat;
    Vector<HeaderFooterRef> headers;
    Vector<HeaderFooterRef> footers;
};

// xsd:boolean as every attribute of the format writes it: "true", "1", "on" and an absent value are
// true; "false", "0", "off" false.
bool ParseOnOff(const char* value);

}  // namespace kx
