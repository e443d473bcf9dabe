#include "docx/build/docx_table_reader.h"

#include <algorithm>

#include "base/chars.h"
#include "docx/build/docx_document_builder.h"
#include "docx/parts/body_properties.h"
#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_reader_context.h"
#include "docx/parts/docx_section.h"
#include "ooxml/sax/sax_attributes.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// Where a record lies inside the table; the element's frame carries it to its children.
enum TableState : uint32_t {
    kTableChildren = kDocxTableState,
    kRowChildren = 31,
    kCellChildren = 32,
    kCellProperties = 33,
    kCellBorders = 34,
    kRowProperties = 36,
    kTableProperties = 37,
    kTableGrid = 38,
    kTableBorders = 39,
    kCellMargins = 40,
    kTableCellMargins = 49,
};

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

int32_t IntAttribute(const SaxElementRecord& record, std::string_view name, int32_t fallback) {
    const char* value = record.attribute(name);
    return value ? StrToInt(value) : fallback;
}

template <class Id, size_t N>
void ReadCode(const SaxElementRecord& record, std::string_view name, const SaxNameTable<Id, N>& table,
              Id& into) {
    if (const char* value = record.attribute(name)) into = table.lookup(value).value_or(into);
}

void ReadMargin(const SaxElementRecord& record, DocxCellMargins& margins) {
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
    slot = std::make_unique<DocxTableBorder>();
    if (const char* value = record.attribute("w:val")) slot->style = value;
    if (const char* value = record.attribute("w:color")) slot->color = value;
    slot->size = LengthAttribute(record, "w:sz", 0, kDocxExtentRange);
}

// Reads a child of a borders or margins element of a table's or a cell's properties; false for a
// record inside neither.
template <class Sides, class Borders>
bool ReadBordersOrMargins(const SaxElementRecord& record, TableState bordersState, TableState marginsState,
                          const Sides& sides, Borders& borders, DocxCellMargins& margins) {
    if (record.state == bordersState) {
        if (const auto side = sides.lookup(record.name())) ReadBorder(record, borders[size_t(*side)]);
        return true;
    }
    if (record.state == marginsState) {
        ReadMargin(record, margins);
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
        case kTableProperties:
        case kTableBorders:
        case kTableCellMargins:
            readTableProperty(record);
            return 1;
        case kTableGrid:
            if (record.name() == "w:gridCol" && grid_.size() < size_t{kDocxMaxGridColumns})
                grid_.push_back(LengthAttribute(record, "w:w", 0, kDocxExtentRange));
            return 1;
        case kRowProperties:
            readRowProperty(record);
            return 1;
        case kCellProperties:
        case kCellBorders:
        case kCellMargins:
            readCellProperty(record);
            return 1;
        default:
            return 1;
    }
}

int DocxTableReader::readTableChild(SaxElementRecord& record) {
    record.handler = this;
    const std::string_view name = record.name();
    if (name == "w:tblPr") {
        record.state = kTableProperties;
    } else if (name == "w:tblGrid") {
        record.state = kTableGrid;
    } else if (name == "w:tr") {
        rows_.push_back(std::make_unique<DocxParsedRow>());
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
        startCell();
        record.state = kCellChildren;
        record.wantEnd();
    } else if (name == "w:trPr") {
        if (!row->properties) row->properties = std::make_unique<DocxRowProperties>();
        record.state = kRowProperties;
    } else if (name == "w:tblPrEx" || SkipRevision(record)) {
        record.skipContent();
    }
    return 1;
}

int DocxTableReader::readCellChild(SaxElementRecord& record) {
    DocxParsedCell* cell = currentCell();
    if (record.name() == "w:tcPr") {
        record.handler = this;
        if (!cell->properties) cell->properties = std::make_unique<DocxCellProperties>();
        record.state = kCellProperties;
        return 1;
    }
    // Everything else is block content: paragraphs, nested tables and the wrappers around them. A
    // paragraph's automatic text colour turns white on a dark cell.
    if (record.name() == "w:p") {
        DocxParagraphState& paragraph = builder_.paragraphState();
        paragraph.cellShading = cell->properties ? cell->properties->shading.get() : nullptr;
        paragraph.firstInCell =
            cell->frame && cell->frame->paragraphs() && !cell->frame->paragraphs()->last();
    }
    return builder_.bodyHandler(record);
}

void DocxTableReader::readTableProperty(SaxElementRecord& record) {
    record.handler = this;
    if (SkipRevision(record)) return;
    const std::string_view name = record.name();
    DocxTableProperties& p = properties_;
    if (ReadBordersOrMargins(record, kTableBorders, kTableCellMargins, kBorderSides, p.borders,
                             p.cellMargins))
        return;
    if (name == "w:tblBorders") {
        record.state = kTableBorders;
    } else if (name == "w:tblCellMar") {
        record.state = kTableCellMargins;
    } else if (name == "w:tblW") {
        p.width = LengthAttribute(record, "w:w", 0, kDocxExtentRange);
    } else if (name == "w:tblInd") {
        p.indent = LengthAttribute(record, "w:w", 0, kDocxOffsetRange);
    } else if (name == "w:jc") {
        p.alignment = 0;
        ReadCode(record, "w:val", kTableAlignments, p.alignment);
    } else if (name == "w:tblpPr") {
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
        p.rightToLeft = ParseOnOff(record.attribute("w:val"));
    } else if (name == "w:tblStyleRowBandSize") {
        // A band of no rows would divide the banding by zero.
        p.rowBandSize = std::max(1, IntAttribute(record, "w:val", 1));
    } else if (name == "w:tblStyleColBandSize") {
        p.columnBandSize = std::max(1, IntAttribute(record, "w:val", 1));
    }
}

void DocxTableReader::readRowProperty(const SaxElementRecord& record) {
    DocxRowProperties& p = *currentRow()->properties;
    const std::string_view name = record.name();
    if (name == "w:cantSplit") {
        p.cantSplit = ParseOnOff(record.attribute("w:val"));
    } else if (name == "w:trHeight") {
        p.heightGiven = true;
        p.height = LengthAttribute(record, "w:val", kDocxMinRowHeight, kDocxExtentRange);
        ReadCode(record, "w:hRule", kHeightRules, p.heightRule);
    } else if (name == "w:gridBefore") {
        p.gridBefore = std::clamp(IntAttribute(record, "w:val", 0), 0, kDocxMaxGridColumns);
    } else if (name == "w:gridAfter") {
        p.gridAfter = std::clamp(IntAttribute(record, "w:val", 0), 0, kDocxMaxGridColumns);
    } else if (name == "w:del") {
        p.deleted = true;
    }
}

void DocxTableReader::readCellProperty(SaxElementRecord& record) {
    record.handler = this;
    if (SkipRevision(record)) return;
    DocxCellProperties& p = *currentCell()->properties;
    const std::string_view name = record.name();
    if (ReadBordersOrMargins(record, kCellBorders, kCellMargins, kCellBorderSides, p.borders, p.margins))
        return;
    if (name == "w:tcBorders") {
        record.state = kCellBorders;
    } else if (name == "w:tcMar") {
        record.state = kCellMargins;
    } else if (name == "w:tcW") {
        p.width = LengthAttribute(record, "w:w", 0, kDocxExtentRange);
    } else if (name == "w:gridSpan") {
        p.gridSpan = std::clamp(IntAttribute(record, "w:val", 1), 1, kDocxMaxGridColumns);
    } else if (name == "w:vMerge") {
        p.verticalMerge = true;
        const char* value = record.attribute("w:val");
        p.mergeRestart = value && std::string_view(value) == "restart";
    } else if (name == "w:vAlign") {
        ReadCode(record, "w:val", kVerticalAlignments, p.verticalAlign);
    } else if (name == "w:textDirection") {
        const char* value = record.attribute("w:val");
        const std::string_view text = value ? value : "";
        if (text == "btLr" || text == "tbRl" || text == "tbRlV") p.direction = TextDirection::Vertical;
    } else if (name == "w:shd") {
        p.shading = std::make_unique<DocxShading>();
        p.shading->read(record);
    }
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
    const bool continues = cell.properties && cell.properties->continuesMerge();
    if (!continues) row.minHeight = std::max(row.minHeight, cell.contentHeight);
    if (cell.properties) {
        row.largestTopMargin = std::max(row.largestTopMargin, cell.properties->margins.top);
        row.largestBottomMargin = std::max(row.largestBottomMargin, cell.properties->margins.bottom);
    }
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
    } else if (record.state != kRowProperties) {
        // The end of a paragraph or nested table of a cell.
        builder_.endBodyChild(record);
    }
    return 1;
}

}  // namespace kx
