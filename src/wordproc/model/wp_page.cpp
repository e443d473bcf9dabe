/*
 * Keeps pages and the numbered lists that own them. A page answers questions about its frames and
 * text, and builds its column frames from its own copy of the section setup. PageList stores pages
 * by 0-based slot but addresses them from 1, and renumberFrom brings each pageNumber back in line
 * after a change. That number must be current before a page looks up its predecessor or tells the
 * view where extents change. Only the document's main list reports to the view; the alternative
 * list shares the code without touching it.
 */
#include "wordproc/model/wp_page.h"

#include <algorithm>
#include <memory>

#include "base/checked.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/section_break.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

FrameNode* FirstOfKind(const FrameList& list, FrameKind kind) {
    for (FrameNode* f = list.first(); f; f = list.next(f))
        if (f->kind == kind) return f;
    return nullptr;
}

bool HoldsParagraphs(const FrameNode& frame) {
    return frame.firstParagraph() != nullptr;
}

}  // namespace

WpPage::WpPage(PageList* owner) : ownerList(owner) {
    initFields();
    bodyFrames.setPage(this, 0);
    marginFrames.setPage(this, 0);
}

WpPage::~WpPage() = default;

// Resets numbers, flags, bands and wrap regions, but keeps pageSize, pageSetup and the frames. The
// band distances come from the margins pageSetup holds at this moment. pageNumber falls back to 1
// until the owning list renumbers.
void WpPage::initFields() {
    pageNumber = 1;
    sectionPageIndex = 1;
    pageFlags = 0;
    sectionApplied = 0;
    headerBand.reset();
    SetHeaderFooterDistance(headerBand, pageSetup.marginTop);
    footerBand.reset();
    SetHeaderFooterDistance(footerBand, pageSetup.marginBottom);
    movedFrames.reset();
    pageFlags |= kNeedsLayout;
}

// The right and bottom values are edges, not margins: a width of 12000 with a right margin of 1500
// gives 10500. The subtraction runs in 64 bits and is clamped, so extreme sizes from a file cannot
// overflow.
Rect WpPage::textRect() const {
    return {pageSetup.marginLeft, pageSetup.marginTop,
            ClampToInt32(int64_t(pageSize.width) - pageSetup.marginRight),
            ClampToInt32(int64_t(pageSize.height) - pageSetup.marginBottom)};
}

Rect WpPage::bodyArea(const FrameNode& frame, bool withFootnotes) const {
    Rect out = frame.rect;
    // Only this page's own body frames are cut back; a frame from another list gets its full
    // rectangle.
    if (frame.ownerList != &bodyFrames) return out;
    const WpDocument* document = ownerList ? ownerList->document : nullptr;
    const int32_t footnoteDistance =
        document && document->engineRecord ? document->engineRecord->footnotes.areaDistance : 0;
    // An area counts only when it reaches into the bounds found so far. With a body top of 1440, a
    // header ending at 1700 and a distance of 200, the top becomes 1900; a header ending at 1400
    // changes nothing.
    for (FrameNode* f = marginFrames.first(); f; f = marginFrames.next(f)) {
        if (f->kind == FrameKind::Header && f->rect.bottom > out.top)
            out.top = ClampToInt32(int64_t(f->rect.bottom) + headerBand.distance);
        else if (f->kind == FrameKind::Footer && f->rect.top < out.bottom)
            out.bottom = ClampToInt32(int64_t(f->rect.top) - footerBand.distance);
        else if (withFootnotes && f->kind == FrameKind::FootnoteArea && f->rect.top < out.bottom)
            out.bottom = ClampToInt32(int64_t(f->rect.top) + footnoteDistance);
    }
    return out;
}

ParagraphNode* WpPage::firstParagraph() const {
    for (FrameNode* f = bodyFrames.first(); f; f = bodyFrames.next(f))
        if (ParagraphNode* p = f->firstParagraph()) return p;
    return nullptr;
}

// Walks backwards and asks text containers only, so empty columns at the end of the page are
// passed over.
ParagraphNode* WpPage::lastParagraph() const {
    for (FrameNode* f = bodyFrames.last(); f; f = bodyFrames.prev(f))
        if (f->isTextContainer())
            if (ParagraphNode* p = f->lastParagraph()) return p;
    return nullptr;
}

// The owning frame must still name this page; otherwise the first body frame is the answer, which
// is null when the page has no columns.
FrameNode* WpPage::resumeColumn() const {
    if (ParagraphNode* last = lastParagraph())
        if (FrameNode* owner = last->ownerFrame(); owner && owner->page == this) return owner;
    return bodyFrames.first();
}

FrameNode* WpPage::headerFrame() const {
    return FirstOfKind(marginFrames, FrameKind::Header);
}

FrameNode* WpPage::footerFrame() const {
    return FirstOfKind(marginFrames, FrameKind::Footer);
}

FrameNode* WpPage::footnoteFrame() const {
    return FirstOfKind(marginFrames, FrameKind::FootnoteArea);
}

FrameNode* WpPage::footnoteFrameById(int32_t id) const {
    if (id < 1) return nullptr;
    FrameNode* f = marginFrames.findById(id);
    return f && f->kind == FrameKind::FootnoteArea ? f : nullptr;
}

FrameNode* WpPage::frameById(int32_t id) const {
    if (FrameNode* f = bodyFrames.findById(id)) return f;
    return marginFrames.findById(id);
}

// Floating frames belong to the document, so the whole list is searched for those naming this
// page. A frame qualifies only with no position flags and no anchor paragraph; one whose anchor is
// marked lost is passed over too.
FrameNode* WpPage::firstFreeFloatingFrame() const {
    const WpDocument* document = ownerList ? ownerList->document : nullptr;
    if (!document) return nullptr;
    const FrameList& floating = document->floatingFrames;
    for (FrameNode* f = floating.first(); f; f = floating.next(f))
        if (f->page == this && f->positionFlags() == 0 && !f->anchorParagraph && !f->anchorParagraph.lost())
            return f;
    return nullptr;
}

// A body paragraph settles the answer by itself; floating frames and footnote text are looked at
// only when the body has none.
bool WpPage::isBlank(bool checkText) const {
    if (ParagraphNode* first = firstParagraph()) {
        if (!checkText) return false;
        const CharCell* cell = first->charAt(0);
        if (!cell) return true;
        if (cell->unit != kParagraphMarkUnit) return false;
        // A mark counts as nothing only if it is plain text, alone in its paragraph, and that
        // paragraph is also the page's last.
        return cell->isPlainText() && first->charCount() == 1 && first == lastParagraph();
    }
    if (firstFreeFloatingFrame()) return false;
    for (FrameNode* f = marginFrames.first(); f; f = marginFrames.next(f))
        if (f->kind == FrameKind::FootnoteArea && HoldsParagraphs(*f)) return false;
    return true;
}

// The lookup uses sectionPageIndex, so after clearLayoutMark sets it to 0 the answer is null until
// applySectionSize or initFields gives a new index.
WpPage* WpPage::sectionPage(const WpDocument* document) const {
    if (!ownerList || !ownerList->document || !document || !document->altPages) return nullptr;
    if (document->altPagesActive()) return nullptr;
    return document->altPages->at1(sectionPageIndex);
}

void WpPage::clearLayoutMark() {
    pageFlags &= uint8_t(~kNeedsLayout);
    sectionPageIndex = 0;
}

FrameNode* WpPage::createColumnFrames(WpDocument& document) {
    // A setup without columns still gives the page one column over its text area, so that its text
    // has a frame to flow into.
    if (pageSetup.bandCount() == 0) {
        pageSetup.columnCounts[0] = 1;
        // At least 1 is kept when the margins use up the page. For example, a height of 15840 with
        // margins of 1440 at top and bottom gives 12960.
        pageSetup.bandHeights[0] = ClampToInt32(
            std::max<int64_t>(1, int64_t(pageSize.height) - pageSetup.marginTop - pageSetup.marginBottom));
        pageSetup.columnWidths[0][0] = ClampToInt32(
            std::max<int64_t>(1, int64_t(pageSize.width) - pageSetup.marginLeft - pageSetup.marginRight));
        // The numbers must be set before the frames are made, because the sort below orders the
        // columns by them.
        pageSetup.numberColumns();
    }
    ColumnRects rects;
    pageSetup.columnRects(rects);
    // The frames stay owned here until all of them have ids: running out of ids raises, and the
    // frames made so far go with the unwinding.
    struct Column {
        uint8_t number;
        std::unique_ptr<FrameNode> frame;
    };
    Vector<Column> columns;
    for (int b = 0, bands = pageSetup.bandCount(); b < bands; ++b) {
        for (int k = 0, n = std::min<int>(pageSetup.columnCounts[b], kMaxColumns); k < n; ++k) {
            auto frame = std::make_unique<FrameNode>(FrameKind::Body);
            frame->page = this;
            frame->pageNumber = pageNumber;
            frame->direction = TextDirection(pageSetup.direction);
            frame->rect = rects[b][k];
            columns.push_back({pageSetup.columnNumbers[b][k], std::move(frame)});
            columns.back().frame->setId(document.newFrameId());
        }
    }
    // Text flows by column number, not by position: columns numbered 2 and 1 from the left put the
    // right one first. Equal numbers keep their band and column order.
    std::stable_sort(columns.begin(), columns.end(),
                     [](const Column& a, const Column& b) { return a.number < b.number; });
    // The pointer is taken before release() and stays good, because bodyFrames then owns the same
    // frame. Frames already in bodyFrames are not removed here.
    FrameNode* first = columns.empty() ? nullptr : columns.front().frame.get();
    for (Column& column : columns)
        bodyFrames.insertOrdered(column.frame.release(), kAppendOrderKey);
    return first;
}

void WpPage::applySectionSize(const SectionSetup& section) {
    sectionPageIndex = section.sectionPageIndex;
    if (pageSize.width != section.pageWidth) pageSize.width = section.pageWidth;
    if (pageSize.height != section.pageHeight) pageSize.height = section.pageHeight;
    // A kind of 0 leaves the page's present paper kind in place.
    if (section.paperKind != 0) pageSize.paperKind = section.paperKind;
    const WpDocument* document = ownerList ? ownerList->document : nullptr;
    // Pages of the alternative list, or of no list, have no extent in the view to update.
    if (document && document->view && document->pages.get() == ownerList)
        document->view->updatePageExtentFrom(pageNumber);
}

// Compares the previous page's last band with this page's first, since text runs on from there. If
// the previous page ends in a band of 2 columns and this one starts with 1, the setup is taken
// over; equal counts leave it alone, even if widths differ. Page 1 asks for page 0, gets null and
// keeps its own.
void WpPage::inheritPreviousSetup(WpDocument& document) {
    if (sectionApplied || !ownerList) return;
    const WpPage* previous = ownerList->at1(pageNumber - 1);
    if (!previous) return;
    const int lastBand = previous->pageSetup.bandCount() - 1;
    const uint8_t previousColumns = lastBand >= 0 ? previous->pageSetup.columnCounts[size_t(lastBand)] : 0;
    if (previousColumns == pageSetup.columnCounts[0]) return;
    pageSetup = previous->pageSetup;
    // The bands are merged before the view rebuilds the body, so the rebuild sees the final setup.
    pageSetup.mergeBands();
    if (document.view) document.view->rebuildPageBody(*this);
}

// initFields drops the list again, so a reference from here must not be kept across it.
WrapRegionList& WpPage::movedFrameList() {
    if (!movedFrames) movedFrames = std::make_unique<WrapRegionList>();
    return *movedFrames;
}

PageList::PageList(WpDocument* owner) : document(owner) {
    append(std::make_unique<WpPage>(this));
}

PageList::~PageList() {
    deleteAll();
}

WpPage* PageList::at1(int32_t n) const {
    return n >= 1 && n <= count() ? pages_[size_t(n - 1)].get() : nullptr;
}

// Does not renumber: until renumberFrom runs, this page and those after it carry old numbers. A
// null page is ignored and a slot past the end appends.
void PageList::insertAt(size_t slot, std::unique_ptr<WpPage> page) {
    if (!page) return;
    slot = std::min(slot, pages_.size());
    page->ownerList = this;
    pages_.insert(pages_.begin() + ptrdiff_t(slot), std::move(page));
}

void PageList::insertBefore(int32_t n, std::unique_ptr<WpPage> page, bool renumber) {
    // Out-of-range numbers are clamped: in a list of 3, n = 1 gives slot 0 and n = 10 gives slot
    // 3, the new page 4.
    const int32_t slot = std::clamp(n - 1, 0, count());
    insertAt(size_t(slot), std::move(page));
    if (renumber) renumberFrom(slot + 1);
}

void PageList::insertAfter(int32_t n, std::unique_ptr<WpPage> page, bool renumber) {
    const int32_t slot = std::clamp(n, 0, count());
    insertAt(size_t(slot), std::move(page));
    if (renumber) renumberFrom(slot + 1);
}

Vector<std::unique_ptr<WpPage>> PageList::removeRange(int32_t first, int32_t n, bool deletePages) {
    Vector<std::unique_ptr<WpPage>> removed;
    // The range is cut to the pages that exist: first = 0 with n = 3 covers 0 to 2 and removes
    // pages 1 and 2. The end is worked out in 64 bits so a huge n cannot overflow.
    const int32_t from = std::max(first, 1);
    const int32_t to = std::min<int64_t>(int64_t(first) + n - 1, count());
    if (n <= 0 || from > to) return removed;
    auto begin = pages_.begin() + (from - 1), end = pages_.begin() + to;
    if (!deletePages) {
        removed.reserve(size_t(end - begin));
        // Moving the pages out leaves empty pointers, which the erase below then drops.
        for (auto it = begin; it != end; ++it) {
            (*it)->ownerList = nullptr;
            removed.push_back(std::move(*it));
        }
    }
    pages_.erase(begin, end);
    // After removing the tail, from lies past the end. Taking pages 4 and 5 out of 5 renumbers
    // from 3, so the view is still updated from an existing page.
    renumberFrom(std::min(from, count()));
    return removed;
}

std::unique_ptr<WpPage> PageList::take(int32_t n) {
    if (!at1(n)) return nullptr;
    std::unique_ptr<WpPage> page = std::move(pages_[size_t(n - 1)]);
    pages_.erase(pages_.begin() + (n - 1));
    page->ownerList = nullptr;
    renumberFrom(std::min(n, count()));
    return page;
}

void PageList::renumberFrom(int32_t n) {
    for (int32_t i = std::max(n, 1); i <= count(); ++i)
        pages_[size_t(i - 1)]->pageNumber = i;
    // While the document is being built or destroyed the view is null and this step is skipped.
    // The offsets are resized to the new page count before extents are updated from page n.
    if (document && document->view && document->pages.get() == this) {
        document->view->resizePageOffsets(*this);
        document->view->updatePageExtentFrom(n);
    }
}

// Neither renumbers nor calls the view, which the document's destructor has already deleted by the
// time its lists go.
void PageList::deleteAll() {
    pages_.clear();
}

void PageList::clearLayoutMarks() {
    for (auto& page : pages_)
        page->clearLayoutMark();
}

}  // namespace kx
