// A section's properties as the main part gives them in a w:sectPr: page size and margins, columns,
// the title-page flag, the break that starts it, its page numbering, its note properties, its page
// borders and the header and footer parts it names. The body reads what it needs to make pages; a
// section without a value keeps the default for it (an A4 page).
//
// Lengths are twips, held to the ranges of docx_attribute_values.h as they are read. Column counts
// are held to 1..kMaxColumns, and columns the list leaves out share what is left of the text width
// equally.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_value_codes.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"
#include "wordproc/model/section_break.h"

namespace kx {

enum class HeaderFooterKind : uint8_t { Default = 0, First = 1, Even = 2 };

struct HeaderFooterRef {
    HeaderFooterKind kind = HeaderFooterKind::Default;
    OpcString relationshipId;  // kept whole, however long
};

// One w:col of a section's column list.
struct DocxColumn {
    int32_t width = 0;
    int32_t space = 0;  // after the column
};

// A w:footnotePr or w:endnotePr of a section.
class DocxNoteProperties : public SaxHandler {
  public:
    enum class Kind : uint8_t { Footnotes, Endnotes };
    explicit DocxNoteProperties(Kind kind);
    int start(SaxElementRecord& record) override;

    Kind kind;
    OpcString numberFormat;
    OpcString restart;
    int32_t startNumber = -1;
};

// The sides of w:pgBorders, in the order that the section keeps them.
enum class DocxPageSide : uint8_t { Top, Left, Bottom, Right, kCount };

class DocxSection : public SaxHandler {
  public:
    // Reads the children of the w:sectPr, and of its w:pgBorders.
    int start(SaxElementRecord& record) override;

    // The page and its columns as the model takes them.
    SectionSetup setup() const;
    // The left margin's size, with the gutter added when the gutter lies at the left.
    int32_t leftMargin() const;
    // Which margin takes the gutter: the left one, or the top one of a portrait page when the
    // settings put the gutter at the top. A landscape page turns the binding: its gutter goes to the
    // left with the settings' gutterAtTop, else to the bottom.
    enum class GutterEdge : uint8_t { Left, Top, Bottom };
    GutterEdge gutterEdge() const;
    // What the settings part says of the gutter, given to every section before pages are made.
    void placeGutter(bool atTop) { gutterAtTop = atTop; }
    // The width of each column; an equal share when the widths are equal or not listed.
    int32_t columnWidth(int column) const;
    // The space after each column: its own when the list gives its width, else the section's.
    int32_t columnGap(int column) const;
    // The w:docGrid that line spacing snaps to; a pitch of 0 is no grid, and so is a grid without a
    // type (the default type lays lines out by their fonts alone, whatever pitch it records).
    DocxDocumentGrid documentGrid() const;

    // The page border of one side, or null.
    const DocxBorder* pageBorder(DocxPageSide side) const { return pageBorders[size_t(side)].get(); }

    int32_t pageWidth = 11906;
    int32_t pageHeight = 16838;
    int32_t paperCode = 0;
    int32_t marginLeft = 1440;
    int32_t marginTop = 1701;
    int32_t marginRight = 1440;
    int32_t marginBottom = 1440;
    int32_t headerDistance = 851;
    int32_t footerDistance = 992;
    int32_t gutter = 0;
    bool gutterAtTop = false;  // the settings' w:gutterAtTop
    bool landscape = false;    // the w:orient of w:pgSz
    int32_t columnCount = 1;
    int32_t columnSpace = 425;
    bool equalWidth = true;
    Vector<DocxColumn> columns;
    bool titlePage = false;
    SectionSetup::Start breakType = SectionSetup::NewPage;
    OpcString pageNumberFormat;    // the w:fmt of w:pgNumType
    int32_t pageNumberStart = -1;  // -1 when the section continues the numbering
    std::unique_ptr<DocxNoteProperties> footnoteProperties;
    std::unique_ptr<DocxNoteProperties> endnoteProperties;
    std::unique_ptr<DocxBorder> pageBorders[size_t(DocxPageSide::kCount)];
    Vector<HeaderFooterRef> headers;
    Vector<HeaderFooterRef> footers;
    int32_t linePitch = 0;  // the w:linePitch of w:docGrid
    // The w:type of w:docGrid: 0 none, 1 lines, 2 lines and characters, 3 characters only. A pitch
    // without a type is no grid.
    uint8_t gridType = 0;

  private:
    // The column list's entry for a column that it gives a width, when the widths are not equal.
    const DocxColumn* listedColumn(int column) const;
};

// xsd:boolean as every attribute of the format writes it: "true", "1", "on" and an absent value are
// true; "false", "0", "off" false.
bool ParseOnOff(const char* value);

}  // namespace kx
