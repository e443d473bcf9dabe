// The builder's pages: body pages with their column frames and the headers and footers of their
// section, border pages, the footnote area, frames, and the flow from one section to the next.
#include <algorithm>
#include <memory>
#include <utility>

#include "docx/build/docx_document_builder.h"
#include "docx/build/docx_paragraph_handler.h"
#include "docx/build/docx_reader_context.h"
#include "docx/build/docx_table_handler.h"
#include "docx/vml/docx_page_background.h"
#include "ooxml/sax/sax_attributes.h"
#include "wordproc/layout/frame_clone.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/list_number.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_factory.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

DocxDocumentBuilder* gDocxBuilder = nullptr;

namespace {

// The page's paper kind by the w:code of its size (the paper codes of the printer drivers).
uint8_t PaperKind(int32_t code) {
    struct CodeKind {
        int32_t first, last;
        uint8_t kind;
    };
    static constexpr CodeKind kPaperKinds[] = {
        {1, 2, 1},   {5, 5, 6},   {8, 8, 5},   {9, 10, 4},  {11, 11, 8}, {12, 12, 3},
        {13, 13, 2}, {50, 50, 1}, {51, 51, 6}, {53, 53, 4}, {54, 54, 6}, {55, 55, 4},
        {56, 56, 1}, {57, 57, 4}, {58, 58, 5}, {59, 59, 1}, {60, 60, 4}, {61, 61, 8},
        {62, 62, 2}, {63, 63, 5}, {64, 64, 8}, {65, 65, 2}, {67, 68, 5},
    };
    constexpr uint8_t kOtherPaper = 11;
    for (const CodeKind& entry : kPaperKinds)
        if (code >= entry.first && code <= entry.last) return entry.kind;
    return kOtherPaper;
}

constexpr SaxNameTable kNumberFormats{{
    SaxName<NumberStyle>{"decimal", NumberStyle::Decimal},
    {"upperRoman", NumberStyle::UpperRoman},
    {"lowerRoman", NumberStyle::LowerRoman},
    {"upperLetter", NumberStyle::UpperLetter},
    {"lowerLetter", NumberStyle::LowerLetter},
}};

// A group's own shape: the plain shape, its members given in the group's own space.
constexpr int32_t kGroupShapeType = 0;
constexpr uint8_t kMembersInOwnSpace = 1;

constexpr int kHeaderFrameParts =
    SetPageParts::kTableCells | SetPageParts::kAnchoredFrames | SetPageParts::kGroupMembers;

// Calls visit on each floating frame that the text of the frame (or of its table's cells) anchors,
// the frames anchored in those frames' text first.
template <typename Visit>
void ForEachAnchoredFrame(WpDocument& document, const FrameNode& frame, const Visit& visit, int depth) {
    if (depth >= kMaxNestingDepth) return;
    if (const TableContent* table = frame.table()) {
        for (const TableRow* row = table->firstRow; row; row = row->next)
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
                if (cell->frame()) ForEachAnchoredFrame(document, *cell->frame(), visit, depth + 1);
        return;
    }
    const ParagraphList* list = frame.paragraphs();
    if (!list) return;
    for (const ParagraphNode* p = list->first(); p; p = p->next)
        for (int32_t i = 0; i < p->charCount(); ++i) {
            const CharCell& cell = *p->charAt(i);
            FrameNode* anchored = cell.isAnchor() ? cell.frameById(&document) : nullptr;
            if (!anchored) continue;
            ForEachAnchoredFrame(document, *anchored, visit, depth + 1);
            visit(anchored);
        }
}

// Deletes the floating frames that the frame's text anchors, and theirs. Each leaves the floating
// list before its own text is walked, so no frame is met twice; nothing is allocated, since this
// runs as the builder goes.
void DeleteAnchoredFrames(WpDocument& document, const FrameNode& frame, int depth) {
    if (depth >= kMaxNestingDepth) return;
    if (const TableContent* table = frame.table()) {
        for (const TableRow* row = table->firstRow; row; row = row->next)
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
                if (cell->frame()) DeleteAnchoredFrames(document, *cell->frame(), depth + 1);
        return;
    }
    const ParagraphList* list = frame.paragraphs();
    if (!list) return;
    for (const ParagraphNode* p = list->first(); p; p = p->next)
        for (int32_t i = 0; i < p->charCount(); ++i) {
            const CharCell& cell = *p->charAt(i);
            FrameNode* anchored = cell.isAnchor() ? cell.frameById(&document) : nullptr;
            if (!anchored || anchored->ownerList != &document.floatingFrames) continue;
            document.floatingFrames.unlink(anchored);
            DeleteAnchoredFrames(document, *anchored, depth + 1);
            delete anchored;
        }
}

// Whether two sections lay their pages out alike: the same page, margins and columns.
bool SameColumnLayout(const SectionSetup& a, const SectionSetup& b) {
    return a.pageWidth == b.pageWidth && a.pageHeight == b.pageHeight && a.marginTop == b.marginTop &&
           a.marginBottom == b.marginBottom && a.marginLeft == b.marginLeft &&
           a.marginRight == b.marginRight && a.columns() == b.columns() && a.columnWidths == b.columnWidths &&
           a.columnGaps == b.columnGaps;
}

}  // namespace

// What a header, footer or note parse sets aside of the body's flow, and gives back.
struct DocxDocumentBuilder::SavedFlow {
    WpPage* page;
    FrameNode* bodyFrame;
    int32_t paragraphCounter, runningHeight, largestRunSize;
    const TextAttr* tallestRunAttr;
    ParagraphNode* pendingBreakParagraph;
    bool sectionPending, pageBreakSeen, fieldResult, hyperlinkOpened, latinOnly;
};

DocxDocumentBuilder::DocxDocumentBuilder(WpDocument& document, OpcPackage& package,
                                         DocxReaderContext& context)
    : document_(document),
      package_(package),
      context_(context),
      format_(std::make_unique<DocxFormatBuilder>(document, context.store())) {
    gDocxBuilder = this;
}

DocxDocumentBuilder::~DocxDocumentBuilder() {
    // The floating frames of the parts are anchored in the parts' own text, which goes with the
    // builder; the pages hold copies of them.
    for (auto& [key, part] : headerFooterParts_)
        if (part.frame) DeleteAnchoredFrames(document_, *part.frame, 0);
    // Handlers the parse left open go before the frames and the store they point into.
    paragraphs_.clear();
    tables_.clear();
    if (gDocxBuilder == this) gDocxBuilder = nullptr;
}

DocxDocumentBuilder::PartReadScope::PartReadScope(DocxDocumentBuilder& builder) : builder_(builder) {
    Exchange();
}

DocxDocumentBuilder::PartReadScope::~PartReadScope() {
    // Swapping back neither allocates nor yields; what the part left open is deleted with this.
    Exchange();
}

void DocxDocumentBuilder::PartReadScope::Exchange() {
    paragraphs_.swap(builder_.paragraphs_);
    tables_.swap(builder_.tables_);
    std::swap(paragraphState_, builder_.paragraphState_);
    std::swap(drawingState_, builder_.drawingState_);
    std::swap(overrideList_, builder_.overrideList_);
    std::swap(cellDepth_, builder_.cellDepth_);
}

DocxPropertyStore& DocxDocumentBuilder::propertyStore() const {
    return context_.store();
}

void DocxDocumentBuilder::fillPageSetup(WpPage& page, const DocxSection& section) {
    const SectionSetup setup = section.setup();
    page.pageSize.width = setup.pageWidth;
    page.pageSize.height = setup.pageHeight;
    page.pageSize.paperKind = PaperKind(section.paperCode);
    page.pageSize.landscape = setup.pageWidth > setup.pageHeight;
    page.pageSetup.setFromSection(setup);
}

bool DocxDocumentBuilder::newPage(DocxPageList list, bool firstOfSection) {
    std::unique_ptr<PageList>& pages = list == DocxPageList::Body ? document_.pages : document_.altPages;
    if (!pages) {
        // A new list comes with a page of its own, which the section's pages replace.
        pages = std::make_unique<PageList>(&document_);
        pages->removeRange(1, pages->count(), true);
    }
    static const DocxSection kDefaultSection;
    const DocxSection& section = section_ ? *section_ : kDefaultSection;

    auto owned = std::make_unique<WpPage>(pages.get());
    WpPage* page = owned.get();
    pages->append(std::move(owned));
    fillPageSetup(*page, section);
    page->pageNumber = pages->count();
    if (list == DocxPageList::Border) {
        borderPageIndex_ = pages->count();
        BuildPageBackground(*this, context_.background(), *page);
        buildPageBorders(*page, section);
        return true;
    }

    currentPage_ = page;
    page->sectionPageIndex = borderPageIndex_;
    page->sectionApplied = firstOfSection;
    createColumnFrames(*page);
    if (!headerRefs_.empty() || !footerRefs_.empty()) buildPageHeadersFooters(*page, firstOfSection);
    return true;
}

void DocxDocumentBuilder::createColumnFrames(WpPage& page) {
    runningHeight_ = 0;
    pageLimit_ = 0;
    FrameNode* first = page.createColumnFrames(document_);
    int64_t limit = 0;
    for (FrameNode* frame = page.bodyFrames.first(); frame; frame = page.bodyFrames.next(frame))
        limit += std::max(0, frame->rect.bottom - frame->rect.top);
    // A page whose margins leave no room still takes its text a line at a time.
    pageLimit_ = static_cast<int32_t>(std::clamp<int64_t>(limit, 1, INT32_MAX));
    columnWidth_ = first ? std::max(1, first->rect.right - first->rect.left) : 1;
    currentBodyFrame_ = first;
    paragraphCounter_ = 0;
}

void DocxDocumentBuilder::inheritHeaderFooterRefs(const DocxSection& section) {
    // A section inherits each kind of header and footer that it does not name itself.
    auto merge = [](Vector<HeaderFooterRef>& inForce, const Vector<HeaderFooterRef>& own) {
        for (const HeaderFooterRef& ref : own) {
            auto it = std::find_if(inForce.begin(), inForce.end(),
                                   [&](const HeaderFooterRef& r) { return r.kind == ref.kind; });
            if (it != inForce.end())
                *it = ref;
            else
                inForce.push_back(ref);
        }
    };
    merge(headerRefs_, section.headers);
    merge(footerRefs_, section.footers);
}

void DocxDocumentBuilder::applyPageNumbering(const DocxSection& section, bool firstSection) {
    PageNumberRanges* ranges = document_.pageNumberRanges.get();
    if (!ranges) return;
    const auto style = kNumberFormats.lookup(section.pageNumberFormat).value_or(NumberStyle::Decimal);
    if (firstSection) {
        PageNumberRange* range = ranges->at(0);
        if (!range) range = &ranges->add();
        range->firstPage = 1;
        range->startNumber = section.pageNumberStart >= 0 ? section.pageNumberStart : 1;
        range->numberStyle = static_cast<uint8_t>(style);
        return;
    }
    if (section.pageNumberStart < 0 && section.pageNumberFormat.empty()) return;
    PageNumberRange& range = ranges->add();
    range.firstPage = document_.pages ? document_.pages->count() : 1;
    if (section.pageNumberStart >= 0) range.startNumber = section.pageNumberStart;
    range.numberStyle = static_cast<uint8_t>(style);
}

void DocxDocumentBuilder::moveToNextSection() {
    const auto& sections = context_.sections();
    if (sections.empty()) return;
    nextSection_ = std::min(nextSection_, sections.size() - 1);
    previousSection_ = section_;
    section_ = sections[nextSection_].get();
    ++nextSection_;
    inheritHeaderFooterRefs(*section_);
}

// A continuous section goes on down the page where the one before it ends, in columns of its own: its
// first paragraph carries the section, and layout starts the columns where it places that paragraph.
// Every other section begins on the body page made for it at its start.
bool DocxDocumentBuilder::sectionStartsOwnPage() const {
    if (!section_ || section_->breakType == SectionSetup::Continuous) return false;
    if (section_->breakType != SectionSetup::NewColumn || !previousSection_) return true;
    return !SameColumnLayout(previousSection_->setup(), section_->setup());
}

void DocxDocumentBuilder::attachSectionBreak(ParagraphNode& paragraph) {
    const auto& sections = context_.sections();
    if (!section_ || sections.empty() || section_ == sections.front().get()) return;
    if (sectionStartsOwnPage()) return;
    auto record = std::make_unique<SectionStartRecord>();
    record->section = section_->setup();
    record->section.paperKind = PaperKind(section_->paperCode);
    record->section.sectionPageIndex = borderPageIndex_;
    paragraph.attachSectionStart(std::move(record));
}

const HeaderFooterRef* DocxDocumentBuilder::chooseHeaderFooter(const Vector<HeaderFooterRef>& refs,
                                                               bool firstOfSection,
                                                               int32_t pageNumber) const {
    const HeaderFooterRef* byKind[3] = {};
    for (const HeaderFooterRef& ref : refs)
        byKind[size_t(ref.kind)] = &ref;
    const HeaderFooterRef* even = byKind[size_t(HeaderFooterKind::Even)];
    if (!firstOfSection) {
        if (pageNumber < 0) pageNumber = currentPage_ ? currentPage_->pageNumber : 1;
        const DocxSettings* settings = context_.store().settings();
        if (even && pageNumber % 2 == 0 && settings && settings->evenAndOddHeaders) return even;
    } else if (section_ && section_->titlePage) {
        return byKind[size_t(HeaderFooterKind::First)];
    }
    return byKind[size_t(HeaderFooterKind::Default)];
}

void DocxDocumentBuilder::buildPageHeadersFooters(WpPage& page, bool firstOfSection) {
    if (const HeaderFooterRef* header = chooseHeaderFooter(headerRefs_, firstOfSection, page.pageNumber))
        placeHeaderFooter(page, *header, uint8_t(FrameKind::Header));
    if (const HeaderFooterRef* footer = chooseHeaderFooter(footerRefs_, firstOfSection, page.pageNumber))
        placeHeaderFooter(page, *footer, uint8_t(FrameKind::Footer));
}

DocxHeaderFooterPart& DocxDocumentBuilder::headerFooterPartFor(const HeaderFooterRef& ref, uint8_t kind) {
    // A part named by both a header and a footer reference is read once for each use.
    OpcString key = ref.relationshipId;
    key.push_back(kind == uint8_t(FrameKind::Header) ? 'h' : 'f');
    DocxHeaderFooterPart& part = headerFooterParts_[key];
    if (part.parsed) return part;
    part.parsed = true;
    part.frame = std::make_unique<FrameNode>(FrameKind(kind));
    part.frame->setContent(FrameNode::createContent(part.frame.get(), FrameKind(kind)));

    const SavedFlow saved{currentPage_,    currentBodyFrame_, paragraphCounter_,      runningHeight_,
                          largestRunSize_, tallestRunAttr_,   pendingBreakParagraph_, sectionPending_,
                          pageBreakSeen_,  fieldResult_,      hyperlinkOpened_,       latinOnly_};
    // The body's page break is no place for the part's floating frames.
    pendingBreakParagraph_ = nullptr;
    inHeaderFooterParse_ = true;
    headerFooterTarget_ = part.frame.get();
    headerFooterPart_ = &part;
    {
        const PartReadScope own(*this);
        context_.readHeaderFooterPart(ref.relationshipId, kind);
    }
    headerFooterTarget_ = nullptr;
    headerFooterPart_ = nullptr;
    inHeaderFooterParse_ = false;
    inHeaderFooterPart_ = false;
    currentPage_ = saved.page;
    currentBodyFrame_ = saved.bodyFrame;
    paragraphCounter_ = saved.paragraphCounter;
    runningHeight_ = saved.runningHeight;
    largestRunSize_ = saved.largestRunSize;
    tallestRunAttr_ = saved.tallestRunAttr;
    pendingBreakParagraph_ = saved.pendingBreakParagraph;
    sectionPending_ = saved.sectionPending;
    pageBreakSeen_ = saved.pageBreakSeen;
    fieldResult_ = saved.fieldResult;
    hyperlinkOpened_ = saved.hyperlinkOpened;
    latinOnly_ = saved.latinOnly;
    // The part's floating frames stand on no page: each page takes copies of its own.
    ForEachAnchoredFrame(
        document_, *part.frame, [](FrameNode* f) { f->setPage(nullptr, 0); }, 0);
    return part;
}

void DocxDocumentBuilder::beginHeaderFooter() {
    inHeaderFooterPart_ = true;
    if (!headerFooterTarget_) return;
    currentBodyFrame_ = headerFooterTarget_;
    paragraphCounter_ = 0;
    runningHeight_ = 0;
    sectionPending_ = false;
}

void DocxDocumentBuilder::endHeaderFooter() {
    if (headerFooterPart_) headerFooterPart_->contentHeight = runningHeight_;
    inHeaderFooterPart_ = false;
}

void DocxDocumentBuilder::placeHeaderFooter(WpPage& page, const HeaderFooterRef& ref, uint8_t kind) {
    const DocxHeaderFooterPart& part = headerFooterPartFor(ref, kind);
    const FrameNode* source = part.frame.get();
    if (!source || !source->paragraphs() || source->paragraphs()->empty() || !section_) return;
    const DocxSection& s = *section_;
    const int32_t left = s.leftMargin();
    const int32_t right = page.pageSize.width - MarginMagnitude(s.marginRight);
    const int32_t height = part.contentHeight;
    Rect rect;
    if (kind == uint8_t(FrameKind::Header)) {
        rect = {left, s.headerDistance, right, MarginMagnitude(s.marginTop)};
        if (height > rect.bottom - rect.top) rect.bottom = rect.top + height;
    } else {
        const int32_t y = page.pageSize.height - s.footerDistance;
        rect = {left, y, right, y};
        if (height > 0) rect.top -= height;
    }
    // The copy takes copies of the part's floating frames and fields, anchored in its own text.
    FrameNode* frame = CloneFrameForPage(&document_, *source, nullptr);
    if (!frame) return;
    frame->pageNumber = page.pageNumber;
    frame->setRect(rect, false);
    page.marginFrames.insertOrdered(frame, kAppendOrderKey);
    frame->setPage(&page, kHeaderFrameParts);
    ForEachAnchoredFrame(
        document_, *frame, [&](FrameNode* f) { f->pageNumber = page.pageNumber; }, 0);
}

FrameNode* DocxDocumentBuilder::docxCreateShape(uint8_t kind, const Rect& rect, bool inlineFrame,
                                                bool picture) {
    FrameNode* frame = picture ? new PictureFrameNode() : new FrameNode(FrameKind(kind));
    frame->kind = FrameKind(kind);
    // A group is drawn through its members; its own shape carries the group's turn and flips.
    if (std::unique_ptr<ShapeBase> shape =
            frame->isGroup() ? ShapeFactory(kGroupShapeType, Rect{0, 0, 0, 0}, 0, 0) : nullptr) {
        shape->childSpaceB = kMembersInOwnSpace;
        frame->setShape(std::move(shape));
    }
    if (inHeaderFooterParse_) frame->flags2 |= 0x01;
    frame->pageNumber = currentPage_ ? currentPage_->pageNumber : 1;
    frame->setId(document_.newFrameId());
    frame->setRect(rect, false);
    frame->page = currentPage_;
    frame->flags1 = static_cast<uint8_t>((frame->flags1 & ~3) | (inlineFrame ? 1 : 0));
    if (IsTextContainerKind(frame->kind) || frame->isGroup())
        frame->setContent(FrameNode::createContent(frame, frame->kind));
    return frame;
}

void DocxDocumentBuilder::anchorFrame(FrameNode* frame) {
    if (!frame) return;
    ParagraphNode* paragraph = lastParagraph();
    const bool floating = frame->positionFlags() == 0;
    if (pendingBreakParagraph_ && floating) {
        paragraph = pendingBreakParagraph_;
        const CharCell* last = paragraph->lastChar();
        if (!last || !last->isPageBreak()) paragraph = nullptr;
    }
    document_.floatingFrames.insertOrdered(frame, frame->orderKey);
    if (!paragraph) return;
    CharCell anchor = CharCell::make(static_cast<char16_t>(frame->id()), 0, CellKind::Anchor, 0);
    CharArray& cells = paragraph->cells();
    if (pendingBreakParagraph_ == paragraph && floating)
        cells.insertAt(cells.count() - 1, anchor);
    else if (floating && frame->vertAnchor == 2)
        cells.insertAt(0, anchor);
    else
        cells.append(anchor);
    frame->anchorParagraph = paragraph;
}

bool DocxDocumentBuilder::startNoteArea(bool footnotes) {
    overrideList_ = nullptr;
    readingNotes_ = true;
    paragraphCounter_ = 0;
    if (!footnotes) {
        // Endnotes follow the text: they go on in the first column of the last page.
        currentPage_ = document_.pages ? document_.pages->at1(document_.pages->count()) : nullptr;
        currentBodyFrame_ = currentPage_ ? currentPage_->bodyFrames.first() : nullptr;
        return currentBodyFrame_ != nullptr;
    }
    // Footnotes are gathered below the column the text reached; the layout hands each note to the
    // page of its reference.
    FrameNode* body = currentBodyFrame_;
    if (!body || !currentPage_) return false;
    const Rect& b = body->rect;
    FrameNode* area = docxCreateShape(uint8_t(FrameKind::FootnoteArea),
                                      Rect{b.left, b.bottom - b.top / 2, b.right, b.bottom}, false);
    if (!area) return false;
    area->pageNumber = body->pageNumber;
    // The area's paragraph list is made when the first note's text arrives.
    area->setContent(nullptr);
    area->linkId = body->id();
    body->linkId = area->id();
    currentPage_->marginFrames.insertOrdered(area, kAppendOrderKey);
    currentBodyFrame_ = area;
    return true;
}

}  // namespace kx
