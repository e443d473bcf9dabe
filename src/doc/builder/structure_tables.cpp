// Tables: the paragraphs of a table read row by row into cell frames, nested tables read where they
// start inside a cell, and the table frame anchored inline or floating where its first row puts it.
// A row whose position differs from the row before starts a table of its own.
#include <algorithm>

#include "base/checked.h"
#include "base/ole_file.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/builder/doc_structure.h"
#include "doc/builder/frame_position.h"
#include "doc/file/doc_reader.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

constexpr char16_t kCellMark = 7;
constexpr char16_t kParagraphEnd = 13;
// The node that anchors a table holds anchors (ParaFlagNumber::HoldsAnchors) and the table.
constexpr int kAnchorsTable = 1;
// jc to the model's alignment, as for paragraphs: left, centre, right, justified.
constexpr std::array<uint8_t, 6> kAlignmentOfJc = {0, 2, 1, 3, 6, 6};
constexpr uint8_t kAlignRight = 1, kAlignLeft = 0;
// pcVert 3: the row gives no position.
constexpr uint8_t kUnpositioned = 3;

// The table depth a paragraph lies at; 0 outside tables.
int DepthOf(const Pap& pap) {
    if (!pap.fInTable) return 0;
    return std::clamp<int>(pap.itap, 1, kMaxDocTableNesting);
}

bool EndsRow(const Pap& pap, int depth) {
    return depth == 1 ? pap.fTtp || (pap.fInnerTtp && DepthOf(pap) == 1) : pap.fInnerTtp;
}

// Rows that stand elsewhere on the page, or are aligned otherwise, make another table.
bool PlacedApart(const Tap& a, const Tap& b, const Pap& aEnd, const Pap& bEnd) {
    return a.pcVert != b.pcVert || a.pcHorz != b.pcHorz || a.dxaAbs != b.dxaAbs || a.dyaAbs != b.dyaAbs ||
           aEnd.jc != bEnd.jc;
}

}  // namespace

// A nested table read inside a cell, placed when its outer row's boundaries are known.
struct DocStructure::NestedTable {
    std::unique_ptr<DocTableRecord> record;
    size_t cell = 0;
    ParagraphNode* anchor = nullptr;  // the node of the cell that will hold its anchor
};

// The state of reading one table's rows at one depth.
struct DocStructure::TableRead {
    int64_t consumed = 0;
    bool failed = false;
    bool stop = false;
    std::unique_ptr<Pap> pap;
    // The outer table's list: a table that a row's position starts is anchored there too.
    ParagraphList* list = nullptr;
    // The outer tables made, in order: the text around them counts their room once they are read.
    Vector<FrameNode*> tables;
};

namespace {

// The last character of the paragraph that a read of the current position takes; 0 when it is not in
// the stream.
char16_t LastCharOfRead(DocModelBuilder& builder, uint32_t fcLimit) {
    const int32_t n = builder.paragraphCharCount(fcLimit);
    const DocTextPosition& position = builder.position();
    OleStream* stream = builder.reader().mainStream();
    if (n <= 0 || !stream) return 0;
    const uint32_t unit = position.unicode ? 2 : 1;
    const uint64_t at = uint64_t{position.fc} + uint64_t(n - 1) * unit;
    if (at + unit > stream->length()) return 0;
    uint8_t bytes[2] = {};
    const uint32_t keep = stream->Tell();
    stream->Seek(static_cast<uint32_t>(at));
    const size_t got = stream->Read(bytes, unit);
    stream->TakeError();
    stream->Seek(keep);
    if (got != unit) return 0;
    return unit == 2 ? static_cast<char16_t>(bytes[0] | bytes[1] << 8) : bytes[0];
}

}  // namespace

int32_t DocStructure::readTable(Pap& pap, ParagraphList& list) {
    DocBuildModes& modes = builder_.modes();
    DocPageFlow& flow = builder_.flow();
    const DocBuildModes savedModes = modes;
    const DocPageFlow savedFlow = flow;
    const bool sectionStart = flow.sectionStart, sectionEnd = flow.sectionEnd;
    flow.sectionStart = flow.sectionEnd = false;
    modes.inTableCell = true;

    TableRead read;
    read.pap = std::make_unique<Pap>();
    read.list = &list;
    read.pap->copyFrom(pap);
    if (pap.tap) read.pap->ensureTap() = *pap.tap;
    auto record = std::make_unique<DocTableRecord>();
    record->paraProps = std::max(builder_.currentParaProps(), 0);
    readRows(read, *record, 1);

    const int32_t heightUsed = savedFlow.heightUsed;
    modes = savedModes;
    flow = savedFlow;
    flow.heightUsed = heightUsed;
    if (!flow.sectionEnd) flow.sectionStart = sectionStart;
    flow.sectionEnd = flow.sectionEnd || sectionEnd;
    if (read.failed) return -1;
    if (!record->rows.empty()) {
        if (FrameNode* table = buildTable(*record, list, false, 0))
            read.tables.push_back(table);
        else
            keepCellText(*record, list, nullptr);
    }
    for (const FrameNode* table : read.tables)
        countTableRoom(*table);
    flow.finishedParagraphs = list.count();
    return ClampToInt32(std::max<int64_t>(read.consumed, 1));
}

// Where a table's rows stand while they are read at one depth: the row being read, the cell that
// takes the next paragraph, the nested tables met in the row's cells and the paragraph's Pap.
struct DocStructure::RowRead {
    RowRead(DocTableRecord& table, int at, std::unique_ptr<Pap> first)
        : record(table), depth(at), row(std::make_unique<DocTableRowRecord>()), pap(std::move(first)) {}

    DocTableRecord& record;
    int depth = 1;
    std::unique_ptr<DocTableRowRecord> row;
    FrameNode* cell = nullptr;
    Vector<NestedTable> nested;
    std::unique_ptr<Pap> pap;
};

int32_t DocStructure::readRows(TableRead& read, DocTableRecord& record, int depth) {
    record.depth = static_cast<uint8_t>(depth);
    DocTextPosition& position = builder_.position();
    const uint32_t mainEnd = reader().fib().storyLength(Story::Main);
    const bool inMain = position.cp < mainEnd;
    RowRead rows(record, depth, std::move(read.pap));
    for (;;) {
        if (position.remaining <= 0) {
            if (position.remaining == 0) ++position.piece;
            if (!builder_.selectPiece()) break;
            continue;
        }
        if (inMain && position.cp >= mainEnd) break;
        builder_.progressStep();
        const uint32_t fcLimit = builder_.paragraphLimit().value_or(0);
        if (builder_.paragraphStart() || !rows.pap)
            rows.pap = std::make_unique<Pap>(
                reader().paragraphPapAtMark(position.fc, position.piece, position.remaining));
        const int at = DepthOf(*rows.pap);
        if (at < depth) break;
        const TableStep step = at > depth                  ? readNestedTable(read, rows)
                               : EndsRow(*rows.pap, depth) ? readRowEnd(read, rows, fcLimit)
                                                           : readCellParagraph(read, rows, fcLimit);
        if (step == TableStep::Failed) return read.failed = true, -1;
        if (step == TableStep::End) break;
    }
    keepUnfinishedRow(rows);
    read.pap = std::move(rows.pap);
    return ClampToInt32(read.consumed);
}

void DocStructure::keepUnfinishedRow(RowRead& rows) {
    if (rows.row->cells.empty()) return;
    DocTableRecord& record = rows.record;
    // A last row without its row end still shows its cells, by the previous row's properties. With
    // no row before it, it defines no cells: no table is made, and its paragraphs stay as text.
    if (!record.rows.empty() && record.rows.back()->tap())
        rows.row->pap.ensureTap() = *record.rows.back()->tap();
    placeNestedTables(rows);
    record.rows.push_back(std::move(rows.row));
    rows.row = std::make_unique<DocTableRowRecord>();
    rows.cell = nullptr;
}

FrameNode& DocStructure::openCell(RowRead& rows) {
    if (!rows.cell) {
        rows.row->cells.push_back(std::make_unique<FrameNode>(FrameKind::Cell));
        rows.cell = rows.row->cells.back().get();
        rows.cell->setId(document().newCellFrameId());
        rows.cell->setContent(FrameNode::createContent(rows.cell, FrameKind::Cell));
    }
    return *rows.cell;
}

DocStructure::TableStep DocStructure::readNestedTable(TableRead& read, RowRead& rows) {
    FrameNode& cell = openCell(rows);
    auto inner = std::make_unique<DocTableRecord>();
    read.pap = std::move(rows.pap);
    const int64_t before = read.consumed;
    readRows(read, *inner, rows.depth + 1);
    if (read.failed) return TableStep::Failed;
    if (read.consumed == before) return TableStep::End;
    if (!inner->rows.empty()) {
        // The cell keeps a node where the table was met; the table is placed there once the outer
        // row's end gives the cell's boundaries.
        // Its mark closes it, so that the cell's paragraph after the table takes a node of its own
        // rather than filling this one, which the placing takes out.
        auto* node = new ParagraphNode();
        node->chars = std::make_unique<CharArray>();
        node->cells().append(CharCell::make(kParagraphMarkUnit, 0, CellKind::Text, 0));
        cell.paragraphs()->append(node);
        rows.nested.push_back(
            {.record = std::move(inner), .cell = rows.row->cells.size() - 1, .anchor = node});
    }
    return read.stop ? TableStep::End : TableStep::Next;
}

DocStructure::TableStep DocStructure::readRowEnd(TableRead& read, RowRead& rows, uint32_t fcLimit) {
    // The row end's mark shows nothing.
    const int32_t n = builder_.readPlainParagraph(*rows.pap, nullptr, fcLimit);
    if (n < 0) return TableStep::Failed;
    read.consumed += n;
    if (!builder_.paragraphStart()) return TableStep::Next;
    DocTableRowRecord& row = *rows.row;
    row.pap.copyFrom(*rows.pap);
    if (rows.pap->tap) row.pap.ensureTap() = *rows.pap->tap;
    row.anchorsFloating = builder_.modes().floatingAnchorInCell;
    builder_.modes().floatingAnchorInCell = false;
    rows.pap.reset();
    placeNestedTables(rows);

    DocTableRecord& record = rows.record;
    const bool apart = !record.rows.empty() && row.tap() && record.rows.back()->tap() &&
                       int(row.cells.size()) == record.rows.back()->tap()->itcMac &&
                       PlacedApart(*record.rows.back()->tap(), *row.tap(), record.rows.back()->pap, row.pap);
    if (apart && rows.depth == 1 && read.list) {
        // The rows so far make one table; this row opens the next.
        if (FrameNode* table = buildTable(record, *read.list, false, 0))
            read.tables.push_back(table);
        else
            keepCellText(record, *read.list, nullptr);
        record.rows.clear();
    }
    record.rows.push_back(std::move(rows.row));
    rows.row = std::make_unique<DocTableRowRecord>();
    rows.cell = nullptr;
    if (builder_.flow().sectionEnd) {
        read.stop = true;
        return TableStep::End;
    }
    return TableStep::Next;
}

void DocStructure::placeNestedTables(RowRead& rows) {
    const Tap* tap = rows.row->tap();
    for (NestedTable& inner : rows.nested) {
        const int32_t left = tap ? tap->rgdxaCenter[std::min<size_t>(inner.cell, kMaxTableCells)] : 0;
        ParagraphList* into = rows.row->cells[inner.cell]->paragraphs();
        ParagraphNode* placeholder = inner.anchor;
        ParagraphList scratch;
        if (!into) continue;
        if (buildTable(*inner.record, scratch, true, left)) {
            // The anchor goes where the nested table was met in the cell.
            while (ParagraphNode* node = scratch.first()) {
                scratch.unlink(node);
                into->insertBefore(placeholder, node);
            }
        } else {
            keepCellText(*inner.record, *into, placeholder);
        }
        into->removeAndDelete(placeholder);
    }
    rows.nested.clear();
}

DocStructure::TableStep DocStructure::readCellParagraph(TableRead& read, RowRead& rows, uint32_t fcLimit) {
    if (!rows.cell) builder_.modes().firstInCell = true;
    ParagraphList& list = *openCell(rows).paragraphs();
    const char16_t last = LastCharOfRead(builder_, fcLimit);
    const bool endsCell =
        last == kCellMark || (last == kParagraphEnd && rows.pap->fInnerTableCell && rows.depth > 1);
    builder_.modes().lastInCell = endsCell;
    DocPageFlow& flow = builder_.flow();
    // A paragraph whose text crosses a piece's end is read in parts; the nodes of its first parts
    // are not finished until its mark gives them their properties.
    if (builder_.paragraphStart()) flow.finishedParagraphs = list.count();
    flow.columnWidth = 0x7FFFFFFF;
    flow.heightUsed = 0;
    const int32_t n = builder_.readPlainParagraph(*rows.pap, &list, fcLimit);
    if (n < 0) return TableStep::Failed;
    read.consumed += n;
    if (n == 0) return TableStep::End;
    if (builder_.paragraphStart()) {
        builder_.modes().firstInCell = false;
        rows.pap.reset();
        if (endsCell) rows.cell = nullptr;
    }
    if (builder_.flow().sectionEnd) {
        read.stop = true;
        return TableStep::End;
    }
    return TableStep::Next;
}

void DocStructure::keepCellText(DocTableRecord& record, ParagraphList& list, ParagraphNode* before) {
    for (const auto& row : record.rows)
        for (const auto& cell : row->cells) {
            ParagraphList* paragraphs = cell ? cell->paragraphs() : nullptr;
            while (ParagraphNode* node = paragraphs ? paragraphs->first() : nullptr) {
                paragraphs->unlink(node);
                if (before)
                    list.insertBefore(before, node);
                else
                    list.append(node);
            }
        }
    record.rows.clear();
}

FrameNode* DocStructure::buildTable(DocTableRecord& record, ParagraphList& list, bool nested, int32_t left) {
    // Rows that define no cells make no table.
    if (std::none_of(record.rows.begin(), record.rows.end(),
                     [](const auto& row) { return row && row->tap() && row->tap()->itcMac > 0; }))
        return nullptr;
    const Sep& section = sep();
    const int64_t sectionLeft = int64_t{section.dxaLeft} + section.dzaGutter + (nested ? left : 0);
    const DocTablePlacement placement{.left = ClampToInt32(sectionLeft),
                                      .top = MarginMagnitude(section.dyaTop),
                                      .page = builder_.flow().page,
                                      .nested = nested};
    std::unique_ptr<FrameNode> frame = MakeDocTableFrame(document(), record, placement);
    if (!frame) return nullptr;
    FrameNode* table = frame.get();
    document().floatingFrames.insertOrdered(frame.release(), kAppendOrderKey);
    anchorTable(*table, list, record, nested);
    return table;
}

void DocStructure::anchorTable(FrameNode& frame, ParagraphList& list, const DocTableRecord& record,
                               bool nested) {
    const Tap* first = record.rows.front()->tap();
    DocPageFlow& flow = builder_.flow();
    const Sep& section = sep();
    const int32_t height = frame.rect.bottom - frame.rect.top;
    const int64_t usable = int64_t{section.xaPage} - section.dxaRight;
    bool inlineTable = !first || first->pcVert == kUnpositioned;
    uint8_t jc = record.rows.front()->pap.jc;
    if (!inlineTable && frame.rect.right > usable) {
        inlineTable = true;
        if (first->dxaAbs == -8) jc = 2;
        if (first->dxaAbs == -4) jc = 1;
    }
    if (!inlineTable) {
        PositionTableFrame(
            frame, *first,
            FramePageContext{.sep = &section, .pageNumber = flow.page ? flow.page->pageNumber : 1}, nested);
        if (frame.vertAnchor == uint8_t(FrameAnchor::Page) &&
            frame.horzAnchor <= uint8_t(FrameAnchor::Margin)) {
            // Placed on the page itself: anchored at the page's first paragraph.
            ParagraphNode* head = list.first();
            if (!head) {
                head = new ParagraphNode();
                list.append(head);
            }
            head->cells().insertAt(0,
                                   CharCell::make(static_cast<char16_t>(frame.id()), 0, CellKind::Anchor, 0));
            head->setFlag(ParaFlagNumber::HoldsAnchors, 1);
            frame.anchorParagraph = head;
            frame.anchorCell = 0;
            return;
        }
    }
    ParagraphNode* node = builder_.anchorParagraph(frame, list, inlineTable);
    if (!node->list) list.append(node);
    node->setFlag(ParaFlagNumber::HoldsAnchors, 1);
    node->setFlag(ParaFlagNumber::TableBits, kAnchorsTable);
    if (inlineTable) node->flags40 |= ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph;
    if (!nested) node->lineBottom = ClampToInt32(int64_t{flow.heightUsed} + height);
    if (!inlineTable) return;

    SetFrameInline(frame, true);
    ParaProps props = document().paraPropsPool.at(record.paraProps);
    if (builder_.modes().headerFooter || nested) {
        props.firstIndent = 0;
        props.leftIndent = 0;
    }
    uint8_t alignment = jc < kAlignmentOfJc.size() ? kAlignmentOfJc[jc] : 0;
    if (alignment == kAlignRight && first && first->fBiDi) alignment = kAlignLeft;
    props.alignFlags = static_cast<uint8_t>((props.alignFlags & 0xF0) | alignment);
    props.spacingRule = SpacingRule::Proportional;
    props.lineSpacing = 100.0;
    // The paragraph before keeps its borders and shading: the anchor would otherwise join its
    // bordered run, whose closing rule would stand below the table.
    props.borderSides = 0;
    props.shadeColor = kNoShadeColor;
    props.shadePattern = kNoShadePattern;
    if (alignment == kAlignLeft && first && first->rgdxaCenter[0] != 0) {
        props.leftIndent = first->rgdxaCenter[0];
        props.firstIndent = 0;
    }
    node->paraIndex = document().paraPropsPool.intern(props);
}

void DocStructure::countTableRoom(const FrameNode& frame) {
    DocPageFlow& flow = builder_.flow();
    DocBuildModes& modes = builder_.modes();
    const int64_t width = std::max(frame.rect.right - frame.rect.left, 0);
    const int64_t height = std::max(frame.rect.bottom - frame.rect.top, 0);
    if (modes.sizingTextBox) {
        // The frame being sized takes the table in whole, floating or not, with its distances: the
        // table is as wide as the widest line at least, and its height adds to the text's.
        modes.measuredWidth =
            ClampToInt32(std::max<int64_t>(modes.measuredWidth, width + frame.distLeft + frame.distRight));
        flow.heightUsed = ClampToInt32(int64_t{flow.heightUsed} + height + frame.distTop + frame.distBottom);
    } else if (frame.positionFlags() != 0) {
        flow.heightUsed = ClampToInt32(int64_t{flow.heightUsed} + height);
    }
}

}  // namespace kx
