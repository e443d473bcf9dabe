#include "docx/build/docx_table_reader.h"

#include <algorithm>

#include "base/chars.h"
#include "docx/build/docx_document_builder.h"
#include "docx/build/docx_reader_context.h"
#include "docx/parts/body_properties.h"
#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_run_properties.h"
#include "docx/parts/docx_section.h"
#include "docx/parts/docx_styles.h"
#include "ooxml/sax/sax_attributes.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// Where a record lies inside the table; the element's frame carries it to its children.
// The properties' own states are those of docx_table_properties.h.
enum TableState : uint32_t {
    kTableChildren = kDocxTableState,
    kRowChildren = 31,
    kCellChildren = 32,
    kRowExceptions = 35,
    kTableGrid = 38,
    kRowExceptionBorders = 44,
};

// Tracked changes keep the formatting before the change; their subtrees are not read.
bool SkipRevision(SaxElementRecord& record) {
    if (!IsPropertyChangeRecord(record.name())) return false;
    record.skipContent();
    return true;
}

// A row met inside a row, or a row or cell inside a cell, outside a table of its own: its end would
// be taken for the end of the row or cell around it, which then ends twice. It is not read.
bool SkipStrayRowOrCell(SaxElementRecord& record, bool inCell) {
    const std::string_view name = record.name();
    if (name != "w:tr" && !(inCell && name == "w:tc")) return false;
    record.skipContent();
    return true;
}

}  // namespace

DocxTableReader::DocxTableReader(DocxDocumentBuilder& builder)
    : DocxTableHandler(builder), builder_(builder) {}

DocxTableReader::~DocxTableReader() = default;

DocxParsedCell* DocxTableReader::currentCell() const {
    DocxParsedRow* row = currentRow();
    return row && !row->cells.empty() ? row->cells.back().get() : nullptr;
}

int DocxTableReader::start(SaxElementRecord& record) {
    switch (record.state) {
        case kTableChildren:
            return readTableChild(record);
        case kRowChildren:
            return readRowChild(record);
        case kCellChildren:
            return readCellChild(record);
        case kDocxTablePropsState:
        case kDocxTableBordersState:
        case kDocxTableCellMarginsState:
            readTableProperty(record);
            return 1;
        case kTableGrid:
            readGridColumn(record);
            return 1;
        case kDocxRowPropsState:
            record.handler = this;
            ReadRowProperty(record, *currentRow()->properties);
            return 1;
        case kRowExceptions:
            readRowException(record);
            return 1;
        case kRowExceptionBorders:
            record.handler = this;
            ReadTableBordersChild(record, currentRow()->borders);
            return 1;
        case kDocxCellPropsState:
        case kDocxCellBordersState:
        case kDocxCellMarginsState:
            record.handler = this;
            ReadCellProperty(record, *currentCell()->properties);
            return 1;
        default:
            return 1;
    }
}

void DocxTableReader::readGridColumn(const SaxElementRecord& record) {
    if (record.name() == "w:gridCol" && grid_.size() < size_t{kDocxMaxGridColumns})
        grid_.push_back(LengthAttribute(record, "w:w", 0, kDocxExtentRange));
}

int DocxTableReader::readTableChild(SaxElementRecord& record) {
    record.handler = this;
    const std::string_view name = record.name();
    if (name == "w:tblPr") {
        record.state = kDocxTablePropsState;
    } else if (name == "w:tblGrid") {
        record.state = kTableGrid;
    } else if (name == "w:tr") {
        rows_.push_back(std::make_unique<DocxParsedRow>());
        // A row starts from its table style's row properties, under those of its own w:trPr.
        if (style_ && style_->tableFormat && style_->tableFormat->row)
            rows_.back()->properties = std::make_unique<DocxRowProperties>(*style_->tableFormat->row);
        record.state = kRowChildren;
        record.wantEnd();
    } else if (SkipRevision(record)) {
        record.skipContent();
    }
    // Any other element (a content control, custom XML) is read through for the rows in it.
    return 1;
}

int DocxTableReader::readRowChild(SaxElementRecord& record) {
    record.handler = this;
    const std::string_view name = record.name();
    DocxParsedRow* row = currentRow();
    if (name == "w:tc") {
        row->cells.push_back(std::make_unique<DocxParsedCell>());
        if (style_) styleCell(*row->cells.back(), int32_t(rows_.size()) - 1, int32_t(row->cells.size()) - 1);
        startCell();
        record.state = kCellChildren;
        record.wantEnd();
    } else if (name == "w:trPr") {
        if (!row->properties) row->properties = std::make_unique<DocxRowProperties>();
        record.state = kDocxRowPropsState;
    } else if (name == "w:tblPrEx") {
        record.state = kRowExceptions;
    } else if (SkipRevision(record) || SkipStrayRowOrCell(record, false)) {
        record.skipContent();
    }
    return 1;
}

int DocxTableReader::readCellChild(SaxElementRecord& record) {
    if (SkipStrayRowOrCell(record, true)) return 1;
    DocxParsedCell* cell = currentCell();
    if (record.name() == "w:tcPr") {
        record.handler = this;
        if (!cell->properties) cell->properties = std::make_unique<DocxCellProperties>();
        record.state = kDocxCellPropsState;
        return 1;
    }
    // Everything else is block content: paragraphs, nested tables and the wrappers around them. A
    // paragraph's automatic text colour turns white on a dark cell.
    if (record.name() == "w:p") {
        DocxParagraphState& paragraph = builder_.paragraphState();
        paragraph.cellShading = cell->properties ? cell->properties->shading.get() : nullptr;
        paragraph.firstInCell =
            cell->frame && cell->frame->paragraphs() && !cell->frame->paragraphs()->last();
        paragraph.tableStyleRun = cell->styleRun.get();
        paragraph.tableStyleParagraph = cell->styleParagraph;
    }
    return builder_.docxBodyHandler(record);
}

// Of the row's exceptions to the table's properties only the borders are read.
void DocxTableReader::readRowException(SaxElementRecord& record) {
    record.handler = this;
    if (record.name() != "w:tblBorders") {
        record.skipContent();
        return;
    }
    DocxParsedRow& row = *currentRow();
    if (!row.ownBorders) CopyTableBorders(row.borders, properties_.borders);
    row.ownBorders = true;
    record.state = kRowExceptionBorders;
}

void DocxTableReader::readTableProperty(SaxElementRecord& record) {
    record.handler = this;
    if (record.name() == "w:tblStyle")
        takeStyle(record.attribute("w:val"));
    else
        ReadTableProperty(record, properties_);
}

void DocxTableReader::takeStyle(const char* id) {
    const DocxStyle* style = id ? builder_.context().store().findStyle(id) : nullptr;
    if (!style || style->styleType() != DocxStyleType::Table) return;
    style_ = style;
    if (style->tableFormat && style->tableFormat->table)
        CopyTableProperties(properties_, *style->tableFormat->table);
}

void DocxTableReader::styleCell(DocxParsedCell& cell, int32_t row, int32_t column) const {
    cell.properties = std::make_unique<DocxCellProperties>();
    if (style_->tableFormat && style_->tableFormat->cell)
        CopyCellProperties(*cell.properties, *style_->tableFormat->cell);
    style_->conditionalCellProperties(row, column, *cell.properties);
    // The style's own run properties, not those it inherits from the default paragraph style.
    cell.styleRun = std::make_unique<DocxRunProperties>();
    if (style_->ownRun) cell.styleRun->merge(*style_->ownRun);
    style_->conditionalRunProperties(row, column, *cell.styleRun);
    cell.styleParagraph = style_->ownParagraph.get();
}

void DocxTableReader::startCell() {
    DocxParsedCell& cell = *currentCell();
    WpDocument& document = builder_.document();
    cell.frame = std::make_unique<FrameNode>(FrameKind::Cell);
    cell.frame->setId(document.newCellFrameId());
    cell.frame->setContent(FrameNode::createContent(cell.frame.get(), FrameKind::Cell));

    saved_ = {.overrideList = builder_.overrideList(),
              .runningHeight = builder_.runningHeight(),
              .paragraphCounter = builder_.paragraphCounter()};
    builder_.setOverrideList(cell.frame->paragraphs());
    builder_.runningHeight() = 0;
    builder_.paragraphCounter() = 0;
    builder_.enterCell();
}

void DocxTableReader::endCell() {
    DocxParsedRow& row = *currentRow();
    DocxParsedCell& cell = *currentCell();
    cell.contentHeight = std::max(0, builder_.runningHeight());
    // A merged cell's text spreads over the rows it spans (the row height estimate and layout
    // see to it), so it is no floor for its first row.
    const bool merged = cell.properties && cell.properties->verticalMerge;
    if (!merged) row.minHeight = std::max(row.minHeight, cell.contentHeight);
    if (cell.properties) {
        row.largestTopMargin = std::max(row.largestTopMargin, cell.properties->margins.top);
        row.largestBottomMargin = std::max(row.largestBottomMargin, cell.properties->margins.bottom);
    }
    if (ParagraphList* paragraphs = cell.frame ? cell.frame->paragraphs() : nullptr)
        builder_.endCellParagraphs(*paragraphs);
    builder_.leaveCell();
    builder_.setOverrideList(saved_.overrideList);
    builder_.runningHeight() = saved_.runningHeight;
    builder_.paragraphCounter() = saved_.paragraphCounter;
}

void DocxTableReader::appendPlaceholders(DocxParsedRow& row, int32_t count,
                                         DocxParsedCell::Placeholder kind) {
    for (int32_t i = 0; i < count; ++i) {
        auto cell = std::make_unique<DocxParsedCell>();
        cell->placeholder = kind;
        cell->frame = std::make_unique<FrameNode>(FrameKind::Cell);
        cell->frame->setId(builder_.document().newCellFrameId());
        cell->frame->setContent(FrameNode::createContent(cell->frame.get(), FrameKind::Cell));
        row.cells.insert(
            kind == DocxParsedCell::Placeholder::GridBefore ? row.cells.begin() : row.cells.end(),
            std::move(cell));
    }
}

void DocxTableReader::endRow() {
    DocxParsedRow& row = *currentRow();
    if (!row.properties) return;
    if (row.properties->deleted) {
        rows_.pop_back();
        return;
    }
    minHeightSum_ =
        static_cast<int32_t>(std::min<int64_t>(int64_t{minHeightSum_} + row.minHeight, INT32_MAX));
    appendPlaceholders(row, row.properties->gridBefore, DocxParsedCell::Placeholder::GridBefore);
    appendPlaceholders(row, row.properties->gridAfter, DocxParsedCell::Placeholder::GridAfter);
}

int DocxTableReader::end(SaxElementRecord& record) {
    const std::string_view name = record.name();
    if (record.state == kCellChildren && name == "w:tc") {
        endCell();
    } else if (record.state == kRowChildren && name == "w:tr") {
        endRow();
    } else if (record.state != kDocxRowPropsState && record.state != kRowExceptions &&
               record.state != kRowExceptionBorders) {
        // The end of a paragraph or nested table of a cell.
        builder_.endBodyChild(record);
    }
    return 1;
}

}  // namespace kx
