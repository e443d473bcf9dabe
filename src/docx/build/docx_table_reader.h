// A w:tbl read into plain records and built into the model when it ends: the table's properties and
// grid, its rows with their properties, and its cells with their properties and paragraphs. The
// paragraphs of a cell are read by the body's own handlers straight into the cell's content frame, so a
// table nested in a cell is built into that cell's paragraphs when its w:tbl ends.
//
// A table in a table style starts from the style's table properties; its rows and cells start from
// the style's, and from the conditional formats for their place in the table, before their own.
//
// Spans and placeholder counts are held to the grid (and to kDocxMaxGridColumns); a cell whose grid
// index lies past the grid takes its w:tcW width. Row heights are estimates from the cells' text, so
// that the reader can count pages; layout measures the table again.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "docx/build/docx_table_handler.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_table_properties.h"
#include "ooxml/opc/opc_uri.h"
#include "wordproc/model/frame_node.h"

namespace kx {

class DocxRunProperties;
class DocxStyle;
class FrameNode;
class ParagraphList;
class ParagraphNode;

struct DocxParsedCell : HeapObject {
    std::unique_ptr<DocxCellProperties> properties;
    // What the table's style gives the runs and paragraphs of this cell, or null.
    std::unique_ptr<DocxRunProperties> styleRun;
    const DocxParagraphProperties* styleParagraph = nullptr;
    // The cell's content frame, holding its paragraphs while the table is read.
    std::unique_ptr<FrameNode> frame;
    enum class Placeholder : uint8_t { None, GridBefore, GridAfter } placeholder = Placeholder::None;
    int32_t contentHeight = 0;  // the running height its paragraphs reached
};

struct DocxParsedRow : HeapObject {
    std::unique_ptr<DocxRowProperties> properties;
    Vector<std::unique_ptr<DocxParsedCell>> cells;
    int32_t minHeight = 350;
    int32_t largestTopMargin = 0, largestBottomMargin = 0;
    // The borders of the row's table-property exceptions (w:tblPrEx), which stand in for the
    // table's in this row: the table's six, with the sides the exceptions name replaced.
    bool ownBorders = false;
    DocxTableBorders borders;
};

class DocxTableReader : public DocxTableHandler {
  public:
    explicit DocxTableReader(DocxDocumentBuilder& builder);
    ~DocxTableReader() override;

    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;

    // DocxDocumentBuilder::buildTable: the table frame and its anchor go into `list`, the list that
    // holds the table. False when there was nothing to build.
    bool buildTable(ParagraphList& list);

    const DocxTableProperties& properties() const { return properties_; }
    const Vector<int32_t>& grid() const { return grid_; }
    const Vector<std::unique_ptr<DocxParsedRow>>& rows() const { return rows_; }

  private:
    // What the body's flow was when the current cell began, given back when it ends.
    struct SavedCellFlow {
        ParagraphList* overrideList = nullptr;
        int32_t runningHeight = 0;
        int32_t paragraphCounter = 0;
    };
    int readTableChild(SaxElementRecord& record);
    void readGridColumn(const SaxElementRecord& record);
    int readRowChild(SaxElementRecord& record);
    int readCellChild(SaxElementRecord& record);
    void readTableProperty(SaxElementRecord& record);
    void readRowException(SaxElementRecord& record);
    // w:tblStyle: the style's table properties become the table's, and its rows and cells take theirs.
    void takeStyle(const char* id);
    void styleCell(DocxParsedCell& cell, int32_t row, int32_t column) const;
    void startCell();
    void endCell();
    void endRow();
    void anchorTable(ParagraphList& list, FrameNode& frame);
    bool placeFloating(FrameNode& frame, const ParagraphNode* before);
    void appendPlaceholders(DocxParsedRow& row, int32_t count, DocxParsedCell::Placeholder kind);
    DocxParsedRow* currentRow() const { return rows_.empty() ? nullptr : rows_.back().get(); }
    DocxParsedCell* currentCell() const;

    DocxDocumentBuilder& builder_;
    const DocxStyle* style_ = nullptr;
    DocxTableProperties properties_;
    Vector<int32_t> grid_;
    Vector<std::unique_ptr<DocxParsedRow>> rows_;
    int32_t minHeightSum_ = 0;
    SavedCellFlow saved_;
};

// The body's end of a w:tbl: builds the table its reader read into `list`, the list that holds it.
void BuildDocxTable(DocxTableHandler* table, ParagraphList* list);

}  // namespace kx
