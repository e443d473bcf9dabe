// The styles part as read: the document defaults and one DocxStyle a w:style. Each style keeps the
// properties it gives itself and, once the whole part is read, the properties it ends with: those of
// its w:basedOn chain (or, for paragraph, table and numbering styles without one, the default
// paragraph style's) with its own over them. Resolving after the part lets a style name a parent
// defined after it; a chain that comes back to itself stops there.
//
// A character style inherits only its own chain, so a hyperlink style in a heading keeps the
// heading's size.
//
// A table style also keeps its table, row and cell properties, and up to twelve conditional formats
// (w:tblStylePr) for the first and last rows and columns, the bands and the corners. Its table
// records start as those of a w:basedOn style read before it.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/wstring.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxCellProperties;
class DocxParagraphProperties;
class DocxPropertyStore;
class DocxRunProperties;
class DocxTableStyleProperties;

enum class DocxStyleType : uint8_t { Paragraph, Character, Table, Numbering, Other };

// The slots of a table style's conditional formats, by w:tblStylePr w:type.
enum class DocxTableCondition : uint8_t {
    FirstRow,
    LastRow,
    FirstColumn,
    LastColumn,
    Band1Vertical,
    Band2Vertical,
    Band1Horizontal,
    Band2Horizontal,
    NorthEastCell,
    NorthWestCell,
    SouthEastCell,
    SouthWestCell,
    kCount,
};

class DocxStyle : public SaxHandler {
  public:
    explicit DocxStyle(DocxPropertyStore* store);
    ~DocxStyle() override;

    // State 4: readElement.
    int start(SaxElementRecord& record) override;
    int readElement(SaxElementRecord& record);
    // Copies another style's property records into this one's (paragraph by assign, run by merge).
    void inherit(const DocxStyle& other);

    DocxStyleType styleType() const;
    // The conditional format of a slot, or null.
    const DocxTableStyleProperties* condition(DocxTableCondition slot) const {
        return conditions[size_t(slot)].get();
    }
    // A cell at (row, column) of a table in this style: the run properties of its row's and then its
    // column's conditional formats merged into `run`, and their cell properties into `cell`.
    void conditionalRunProperties(int32_t row, int32_t column, DocxRunProperties& run) const;
    void conditionalCellProperties(int32_t row, int32_t column, DocxCellProperties& cell) const;
    // The properties the style ends with; null when it has none.
    const DocxRunProperties* runProperties() const { return run.get(); }
    const DocxParagraphProperties* paragraphProperties() const { return paragraph.get(); }

    DocxPropertyStore* store = nullptr;
    WString styleId;
    WString basedOn;
    uint32_t link = 0;
    uint32_t priority = 0;
    WString revisionId;
    WString type;
    WString name;
    bool semiHidden = false;
    bool isDefault = false;

    // What the style gives itself, as read.
    std::unique_ptr<DocxRunProperties> ownRun;
    std::unique_ptr<DocxParagraphProperties> ownParagraph;
    // What it ends with, once resolved (for the document defaults, what they give).
    std::unique_ptr<DocxRunProperties> run;
    std::unique_ptr<DocxParagraphProperties> paragraph;

    // A table style's w:tblPr, w:trPr and w:tcPr, and its conditional formats.
    std::unique_ptr<DocxTableStyleProperties> tableFormat;
    std::unique_ptr<DocxTableStyleProperties> conditions[size_t(DocxTableCondition::kCount)];

    enum class Resolution : uint8_t { Pending, Resolving, Done };
    Resolution resolution = Resolution::Pending;
};

// The handler of the styles part: w:styles and its children (state 3). At the end of w:styles the
// store resolves the styles.
class DocxStylesHandler : public SaxHandler {
  public:
    explicit DocxStylesHandler(DocxPropertyStore& store) : store_(store) {}
    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;

  private:
    DocxPropertyStore& store_;
};

}  // namespace kx
