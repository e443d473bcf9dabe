// The builder as the handler of the body: block-level elements, the end of a paragraph, and the
// page accounting that decides when the stepwise parse stops.
#include <algorithm>
#include <iterator>
#include <memory>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/porting_wrappers.h"
#include "base/yield.h"
#include "docx/build/docx_document_builder.h"
#include "docx/build/docx_paragraph_handler.h"
#include "docx/build/docx_reader_context.h"
#include "docx/build/docx_table_reader.h"
#include "docx/frames/paragraph_frame.h"
#include "ooxml/sax/sax_part_parse.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {
namespace {

// The highest index a paragraph mark's attributes may take.
constexpr uint32_t kMaxMarkAttr = 65534;
// stateBits[1]: the body has been read to its end; the document has headers, footers or notes.
constexpr uint8_t kWholeDocument = 0x01;
constexpr uint8_t kHasMarginStories = 0x08;

// Content that shows something else in place of what it holds: text a tracked change removed or
// moved away, and the newer of a compatibility block's alternatives (its fallback is read instead).
bool IsSkippedWrapper(std::string_view name) {
    return name == "w:del" || name == "w:moveFrom" || name == "mc:Choice";
}

// Deletes the handler of an element that ended. It is the innermost held, but is found by identity,
// so that no other handler is deleted while the parse still points at it.
template <typename Handler>
void ReleaseHandler(Vector<std::unique_ptr<Handler>>& held, const SaxHandler* handler) {
    const auto it =
        std::find_if(held.rbegin(), held.rend(), [&](const auto& owned) { return owned.get() == handler; });
    if (it != held.rend()) held.erase(std::next(it).base());
}

}  // namespace

void DocxDocumentBuilder::progressStep() {
    const uint32_t elapsed = GetElapsedTime(lastProgressTick_);
    if (elapsed >= kDocxProgressIntervalMs) {
        lastProgressTick_ = GetTickCount();
        EngineState& state = GetEngineState();
        ++state.progressTotal;
        state.progressDone =
            state.progressTotal < state.progressDone ? state.progressTotal : state.progressDone + 1;
    }
    YieldPoint();
}

int DocxDocumentBuilder::startElement(SaxElementRecord& record) {
    progressStep();
    if (record.state == kDocxBodyState || record.state == kDocxTextBoxState) return docxBodyHandler(record);
    if (record.name() == "w:body") {
        record.handler = this;
        record.state = kDocxBodyState;
        record.wantEnd();
    }
    return 1;
}

int DocxDocumentBuilder::docxBodyHandler(SaxElementRecord& record) {
    progressStep();
    const std::string_view name = record.name();
    if (name == "w:p") {
        ParagraphList* list = currentParagraphList();
        if (!list) return 0;
        paragraphs_.push_back(std::make_unique<DocxParagraphHandler>(*this));
        DocxParagraphHandler* paragraph = paragraphs_.back().get();
        paragraphState_.inCell = inCell();
        paragraphState_.textBoxFill = drawingState_.textBoxFill;
        paragraphState_.firstParagraph = inBody() && !bodyParagraphSeen_;
        bodyParagraphSeen_ = bodyParagraphSeen_ || inBody();
        if (section_) {
            sectionGrid_ = section_->documentGrid();
            paragraphState_.grid = &sectionGrid_;
        }
        newParagraph(list);
        record.install(paragraph);
        record.state = kDocxParagraphState;
        record.wantEnd();
    } else if (name == "w:tbl") {
        drawingState_.frameProps.reset();
        tables_.push_back(std::make_unique<DocxTableReader>(*this));
        DocxTableHandler* table = tables_.back().get();
        record.install(table);
        record.state = kDocxTableState;
        record.wantEnd();
    } else if (name == "w:sectPr") {
        if (inBody()) closeSection(lastParagraph());
        record.skipContent();
    } else if (IsSkippedWrapper(name)) {
        record.skipContent();
    }
    return 1;
}

int DocxDocumentBuilder::endBodyChild(SaxElementRecord& record) {
    progressStep();
    const std::string_view name = record.name();
    if (name == "w:p") {
        if (paragraphs_.empty() || record.handler != paragraphs_.back().get()) return 1;
        DocxParagraphHandler* paragraph = paragraphs_.back().get();
        if (ParagraphList* list = currentParagraphList()) {
            finishParagraph(list, *paragraph);
            format_->forgetAutoSpacedAfter();
            completeParagraph(list, *paragraph);
            autoSpacedCellCount_ = inCell() && format_->autoSpacedAfter() ? list->count() : -1;
        }
        pageBreakSeen_ = paragraph->pageBreak();
        DocxParagraphFrames(*this).restoreFlow(paragraph->properties());
        resetParagraphState();
        ReleaseHandler(paragraphs_, paragraph);
    } else if (name == "w:tbl") {
        if (tables_.empty() || record.handler != tables_.back().get()) return 1;
        DocxTableHandler* table = tables_.back().get();
        BuildDocxTable(table, currentParagraphList());
        autoSpacedCellCount_ = -1;
        ReleaseHandler(tables_, table);
    } else if (name == "w:body") {
        readNotes();
        markDocumentLoaded();
    }
    return 1;
}

void DocxDocumentBuilder::readNotes() {
    const bool notes = footnotesReferenced_ || endnotesReferenced_;
    const auto readPart = [&](bool footnotes) {
        const PartReadScope own(*this);
        context_.readNotesPart(footnotes);
    };
    if (endnotesReferenced_) readPart(false);
    if (footnotesReferenced_) readPart(true);
    readingNotes_ = false;
    if (notes || !headerRefs_.empty() || !footerRefs_.empty()) {
        document_.stateBits[1] |= kHasMarginStories;
        document_.flags.hasHeadersFootersOrNotes = true;
    }
}

void DocxDocumentBuilder::markDocumentLoaded() {
    document_.stateBits[1] |= kWholeDocument;
}

void DocxDocumentBuilder::finishParagraph(ParagraphList* list, DocxParagraphHandler& paragraph) {
    const DocxParagraphProperties& props = paragraph.properties();
    if (props.sectionBreak && list->last() && inBody()) closeSection(list->last());
    if (!props.pageBreakBefore || !inBody()) return;
    // The paragraph before ends its page, so that layout starts this one on the next.
    ParagraphNode* first = firstNodeWithoutProps(list);
    ParagraphNode* before = first ? ParagraphNode::prevInFlow(list, first) : nullptr;
    if (CharCell* mark = before ? before->lastChar() : nullptr; mark && mark->isParagraphMark())
        setCellKind(*mark, CellKind::Text, CellFlag::kPageBreak);
    if (runningHeight_ > 0) {
        // The paragraph starts the next page: the estimate moves to that page's top.
        const int64_t next = int64_t{runningHeight_} + pageLimit_ - runningHeight_ % pageLimit_;
        runningHeight_ = static_cast<int32_t>(std::min<int64_t>(next, INT32_MAX));
    }
}

ParagraphNode* DocxDocumentBuilder::firstNodeWithoutProps(ParagraphList* list) const {
    const int32_t n = list->count();
    if (paragraphCounter_ >= n || !list->last()) return nullptr;
    // The nodes not yet given properties are the list's last ones: walk back over them alone.
    ParagraphNode* first = list->last();
    for (int32_t i = paragraphCounter_ + 1; i < n && list->prev(first); ++i)
        first = list->prev(first);
    return first;
}

void DocxDocumentBuilder::completeParagraph(ParagraphList* list, DocxParagraphHandler& paragraph) {
    ParagraphNode* p = list->last();
    if (!p) return;
    const DocxParagraphProperties& props = paragraph.properties();
    const bool markDeleted = props.ownMarkProperties && props.ownMarkProperties->deleted;
    const bool sectionBreak = props.sectionBreak && inBody();
    // A deleted paragraph mark joins the paragraph to the next; its live text stays.
    const bool drop = (paragraph.deleted() && !paragraph.hasRuns() && p->charCount() == 0) ||
                      (markDeleted && p->charCount() == 0) || (paragraph.pageBreak() && p->charCount() == 0);
    if (!drop) {
        if (sectionBreak) {
            sectionPending_ = true;
            if (p->charCount() == 0) {
                ParagraphNode* before = ParagraphNode::prevInFlow(list, p);
                list->removeAndDelete(p);
                if (before) before->markSectionEnd();
                moveToNextSection();
                if (sectionStartsOwnPage()) {
                    newPage(DocxPageList::Border, false);
                    newPage(DocxPageList::Body, true);
                }
                if (section_) applyPageNumbering(*section_, false);
                return;
            }
            p->markSectionEnd();
        }
        const CharCell* last = p->lastChar();
        if (!last || last->unit != kParagraphMarkUnit || last->attrKind() != CellKind::Text) {
            uint32_t index = markAttr(paragraph);
            if (index > kMaxMarkAttr) index = 0;
            if (p->charCount() == 0) {
                tallestRunAttr_ = &textAttr(static_cast<uint16_t>(index));
                latinOnly_ = true;
            }
            p->cells().append(CharCell{static_cast<uint16_t>(index), kParagraphMarkUnit});
        }
        if (p->lastChar()->unit == kParagraphMarkUnit) applyParagraphProps(list, paragraph);
        DocxParagraphFrames(*this).completeParagraph(props);
    } else {
        list->removeAndDelete(p);
    }
    if (!sectionBreak) return;
    // A section ended by a paragraph with text (or by one that was dropped) starts the next on a
    // page of its own, which shows the next section's first-page header.
    moveToNextSection();
    if (sectionStartsOwnPage()) {
        newPage(DocxPageList::Border, false);
        newPage(DocxPageList::Body, true);
    }
    if (section_) applyPageNumbering(*section_, false);
}

void DocxDocumentBuilder::applyParagraphProps(ParagraphList* list, DocxParagraphHandler& paragraph) {
    ParagraphNode* first = firstNodeWithoutProps(list);
    if (!first) return;
    const int32_t n = list->count();
    ParaProps props = document_.paraPropsPool.at(first->paraIndex);
    DocxParagraphProperties& pPr = paragraph.properties();
    if (pPr.numbering && (!pPr.sectionBreak || paragraph.hasRuns()))
        format_->buildParagraphList(*first, pPr, paragraphState_);
    format_->setLatinOnly(latinOnly_);
    format_->fillParaProps(props, pPr, paragraphState_, true);
    const uint16_t index = format_->internParaPropsCopy(props);
    // Each node holds about a line: it counts one line of the paragraph's largest run. An inline
    // drawing has already added its own height when it was placed.
    const int32_t size = paragraphState_.largestRunSize;
    const int32_t height = format_->paragraphHeight(index, size);
    const int32_t extra = format_->extraLeading(index, size);
    for (ParagraphNode* node = first; node; node = list->next(node)) {
        node->paraIndex = index;
        node->flags43 |= 0x03;
        if (readingNotes_) node->noteId = noteNumber_;
        runningHeight_ = ClampToInt32(int64_t{runningHeight_} + height);
        node->lineBottom = ClampToInt32(int64_t{runningHeight_} - extra);
    }
    // Contextual spacing leaves out the space between this paragraph and the list items beside it.
    if (pPr.contextualSpacing)
        first->flags43 |= ParagraphNode::kDropSpaceBefore | ParagraphNode::kDropSpaceAfter;
    paragraphCounter_ = n;
}

uint32_t DocxDocumentBuilder::markAttr(DocxParagraphHandler& paragraph) {
    DocxParagraphProperties& props = paragraph.properties();
    DocxRunProperties* mark = props.markProperties.get();
    if (mark && props.ownMarkProperties) mark->merge(*props.ownMarkProperties);
    if (!mark) mark = props.ownMarkProperties.get();
    return mark ? format_->resolveRunProperties(*mark, false, paragraphState_) : 0;
}

void DocxDocumentBuilder::resetParagraphState() {
    paragraphState_ = DocxParagraphState{};
    largestRunSize_ = 0;
    tallestRunAttr_ = nullptr;
    latinOnly_ = true;
    hyperlinkOpened_ = false;
    fieldResult_ = true;
}

void DocxDocumentBuilder::breakPage(ParagraphList* list, DocxParagraphHandler& paragraph) {
    pendingBreakParagraph_ = list->last();
    applyParagraphProps(list, paragraph);
    newPage(DocxPageList::Body, false);
    newParagraph(currentParagraphList());
}

void DocxDocumentBuilder::addBlockPages(bool table) {
    if (runningHeight_ < pageLimit_) return;
    const int32_t pages = table ? runningHeight_ / pageLimit_ : (runningHeight_ - pageLimit_) / pageLimit_;
    runningHeight_ = 0;
    for (int32_t i = 0, n = std::min(pages, kDocxMaxPagesPerBlock) + 1; i < n; ++i)
        newPage(DocxPageList::Body, false);
}

void DocxDocumentBuilder::maybeSuspend() {
    if (requestedPage_ == kDocxWholeDocument || !document_.pages) return;
    if (int64_t{requestedPage_} + kDocxPagesAhead >= document_.pages->count()) return;
    if (OpcSuspendParse(*this)) parseSuspended_ = true;
}

int DocxDocumentBuilder::endElement(SaxElementRecord& record) {
    progressStep();
    endBodyChild(record);
    const std::string_view name = record.name();
    const bool table = name == "w:tbl";
    if (name == "w:p" || table) {
        addBlockPages(table);
        maybeSuspend();
    }
    return 1;
}

void DocxDocumentBuilder::endCellParagraphs(ParagraphList& cellParagraphs) {
    const bool autoSpaced = autoSpacedCellCount_ >= 0 && autoSpacedCellCount_ == cellParagraphs.count();
    autoSpacedCellCount_ = -1;
    ParagraphNode* node = cellParagraphs.last();
    const CharCell* mark = node ? node->lastChar() : nullptr;
    if (!autoSpaced || !mark || !mark->isParagraphMark() || mark->isPageBreak()) return;
    // Every node of the paragraph takes the record without the space: back to the node after the
    // one that ends the paragraph before.
    while (node) {
        ParaProps props = document_.paraPropsPool.at(node->paraIndex);
        props.spaceAfter = 0;
        node->paraIndex = document_.paraPropsPool.intern(props);
        node = cellParagraphs.prev(node);
        const CharCell* last = node ? node->lastChar() : nullptr;
        if (!node || (last && last->isParagraphMark())) break;
    }
}

}  // namespace kx
