// The document manager's loading and layout steps: a reader step and the layout of what it added,
// layout of a page or a range of pages continued from the first page still owed, and the one-time
// layout of the text of floating, header, footer and footnote frames.
#include <algorithm>

#include "wordproc/document_manager.h"
#include "wordproc/document_type.h"
#include "wordproc/layout/document_layout.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/tables/table_layout_queue.h"
#include "wordproc/word_readers.h"

namespace kx {

namespace {

constexpr int32_t kLastPage = 0x7FFFFFFF;
constexpr int kAllPageParts =
    SetPageParts::kTableCells | SetPageParts::kAnchoredFrames | SetPageParts::kGroupMembers;

WpReaderStep* ReaderOf(WpDocument& document) {
    // The plain-text reader keeps its place in the reader slot while the file has more.
    if ((document.documentType == WpDocumentType::Doc || document.documentType == kWpTypeText) &&
        document.docLoader)
        return static_cast<WpReaderStep*>(document.docLoader.get());
    if (document.documentType == WpDocumentType::Docx && document.docxLoader)
        return static_cast<WpReaderStep*>(document.docxLoader.get());
    return nullptr;
}

int32_t PageNumberOf(const FrameNode& frame) {
    return frame.page ? frame.page->pageNumber : frame.pageNumber;
}

// Body text is laid out without the keep rules for the types that are never re-paginated.
bool SkipsCleanLines(const WpDocument& document) {
    return document.documentType == kWpTypeHypertext || document.documentType == kWpTypeWebArchive;
}

// Records where a pass got: the content ended, or layout is owed from page `next` on.
void RecordPass(WpDocument& document, ParagraphNode* stopped, int32_t next) {
    if (!stopped) {
        document.pendingLayoutPage = 0;
        SetLayoutDone(document, true);
    } else {
        document.pendingLayoutPage = next;
    }
}

// Lays out from the first paragraph of page `from` through page `limit`.
ParagraphNode* RunPass(WpDocument& document, int32_t from, int32_t limit) {
    WpPage* page = document.pages->at1(from);
    ParagraphNode* start = page ? page->firstParagraph() : nullptr;
    if (!start) return nullptr;
    return WpLayoutPage(&document,
                        {.start = start, .skipClean = SkipsCleanLines(document), .pageLimit = limit});
}

// Asks for layout from the page again, keeping an earlier page that is already owed.
void OweLayoutFrom(WpDocument& document, int32_t page) {
    if (document.pendingLayoutPage == 0 || page < document.pendingLayoutPage)
        document.pendingLayoutPage = page;
}

int32_t FrameHeight(const FrameNode& frame) {
    return frame.rect.bottom - frame.rect.top;
}

// A frame that keeps text to a side (flags0 bits 6-7) displaces text as one with a wrap mode does.
constexpr uint8_t kWrapSideBits = 0xC0;

bool DisplacesText(const FrameNode& frame) {
    return frame.wrapMode() != 0 || (frame.flags0 & kWrapSideBits) != 0;
}

// What a page request lays out after a step: the content from the paragraph after `last`.
void LayoutAddedContent(WpDocument& document, WpDocumentManager& manager, ParagraphNode* last) {
    manager.placePendingFloatingFrames();
    if (document.documentType != kWpTypeText) LayoutPendingTables(TableLayoutQueue::of(document), document);
    // Layout goes on from the page still owed, when one is, so that text before the new content is
    // laid out first; else from the new content, found back from the end of the flow (a reader may
    // insert it before the mark that ends the document).
    ParagraphNode* from = nullptr;
    if (WpPage* owed = document.pages->at1(document.pendingLayoutPage)) from = owed->firstParagraph();
    if (!from) {
        ParagraphNode* end = manager.lastParagraph();
        if (end && !end->needsLayout() && end->prev()) end = end->prev();
        from = end ? end->firstDirtyBefore() : nullptr;
        // A step that added nothing leaves nothing to lay out.
        if (!from || !from->needsLayout() || (from == last && !last->needsLayout())) return;
    }
    ParagraphNode* stopped = WpLayoutPage(&document, {.start = from});
    const WpPage* stoppedPage = stopped ? stopped->page() : nullptr;
    document.pendingLayoutPage = stoppedPage ? stoppedPage->pageNumber : 0;
}

}  // namespace

// New content shows as a new last paragraph, or one before the last (a reader may insert it
// before the mark that ends the document), or as more pages.
WpDocumentManager::ContentEnd WpDocumentManager::contentEnd() const {
    ParagraphNode* last = lastParagraph();
    return {.pages = document_.pages->count(), .last = last, .beforeLast = last ? last->prev() : nullptr};
}

bool WpDocumentManager::loadToPage(int32_t page) {
    bool loaded = false;
    for (;;) {
        if (IsWholeDocument(document_)) return loaded;
        // The end of the content is the last page's last paragraph: no walk from the start.
        ParagraphNode* last = lastParagraph();
        const ContentEnd before = contentEnd();
        WpReaderStep* reader = ReaderOf(document_);
        if (!reader) return false;
        if (!reader->loadStep(document_.fileName, document_.openPage, page)) {
            // A step that fails ends the reading for good: what was read is the whole document, so
            // that its layout can finish and its page count become final instead of being asked
            // for again with every later page.
            SetWholeDocument(document_, true);
            ReleaseFinishedWordReaders(document_);
            LayoutAddedContent(document_, *this, last);
            return false;
        }
        loaded = true;
        document_.errorWord = kWpNoError;
        ReleaseFinishedWordReaders(document_);
        document_.loadedToPage = page;
        LayoutAddedContent(document_, *this, last);
        if (document_.stateBits[1] & WpStateBits::kRestartLayout) {
            document_.pendingLayoutPage = 1;
            document_.stateBits[1] &=
                static_cast<uint8_t>(~(WpStateBits::kRestartLayout | WpStateBits::kLayoutFinished));
        }
        // A reader that answers "more" but adds nothing would be asked again for ever: what it
        // still holds cannot be read, so the document ends with what it gave.
        if (!IsWholeDocument(document_) && contentEnd() == before) {
            SetWholeDocument(document_, true);
            return true;
        }
        // A .doc is read until the page exists, one step at a time, and to its end for the last
        // page: the mark that it was loaded that far stops any later step. A text is read a part at
        // a time until the page exists or the file ends.
        if (document_.documentType != WpDocumentType::Doc && document_.documentType != kWpTypeText)
            return true;
        if (page != kLastPage && document_.pages->count() >= page) return true;
    }
}

void WpDocumentManager::layoutPage(int32_t n) {
    if (IsWholeDocument(document_) && IsLayoutDone(document_)) return;
    const int32_t pending = document_.pendingLayoutPage;
    if (pending && pending < n) {
        layoutPages(pending, n);
        return;
    }
    if (!document_.pages->at1(n)) {
        if (!pending && n >= document_.pages->count()) SetLayoutDone(document_, true);
        return;
    }
    placeFloatingFramesOfPage(n);
    placeSecondListFrames(n);
    const int32_t owed = document_.pendingLayoutPage;
    if (owed && owed <= n) {
        ParagraphNode* stopped = RunPass(document_, n, n);
        RecordPass(document_, stopped, n + 1);
        if (stopped) reassignFloatingFramePages(n);
    } else if (!owed && n >= document_.pages->count()) {
        document_.pendingLayoutPage = 0;
        SetLayoutDone(document_, true);
    }
}

void WpDocumentManager::layoutPages(int32_t a, int32_t b) {
    if (IsWholeDocument(document_) && IsLayoutDone(document_)) return;
    for (FrameNode* f = document_.floatingFrames.first(); f; f = document_.floatingFrames.next(f)) {
        const int32_t number = PageNumberOf(*f);
        if (number >= a && number <= b) placeFrame(f->page, f);
    }
    const int32_t last = std::min(b, document_.pages->count());
    for (int32_t n = std::max(a, 1); n <= last; ++n) {
        WpPage* page = document_.pages->at1(n);
        for (FrameNode* f = page->marginFrames.first(); f; f = page->marginFrames.next(f))
            placeFrame(page, f);
    }
    const int32_t pending = document_.pendingLayoutPage;
    if (pending && pending <= b) {
        ParagraphNode* stopped = RunPass(document_, a, b);
        RecordPass(document_, stopped, b == kLastPage ? b : b + 1);
        if (stopped) reassignFloatingFramePages(a);
    } else if (!pending && b >= document_.pages->count()) {
        document_.pendingLayoutPage = 0;
        SetLayoutDone(document_, true);
    }
}

void WpDocumentManager::placeAllFrames() {
    for (FrameNode* f = document_.floatingFrames.first(); f; f = document_.floatingFrames.next(f))
        placeFrame(f->page, f);
    for (int32_t n = 1; WpPage* page = document_.pages->at1(n); ++n)
        for (FrameNode* f = page->marginFrames.first(); f; f = page->marginFrames.next(f))
            placeFrame(page, f);
}

void WpDocumentManager::placeFloatingFramesOfPage(int32_t page) {
    WpPage* target = document_.pages->at1(page);
    for (FrameNode* f = document_.floatingFrames.first(); f; f = document_.floatingFrames.next(f)) {
        if (f->page != target || f->placed()) continue;
        const int32_t height = FrameHeight(*f);
        placeFrame(target, f);
        if (f->wrapMode() != 0 && FrameHeight(*f) != height) OweLayoutFrom(document_, page);
    }
}

void WpDocumentManager::placeSecondListFrames(int32_t page) {
    WpPage* target = document_.pages->at1(page);
    if (!target) return;
    for (FrameNode* f = target->marginFrames.first(); f; f = target->marginFrames.next(f)) {
        if (f->placed()) continue;
        const int32_t height = FrameHeight(*f);
        placeFrame(target, f);
        if (FrameHeight(*f) != height) OweLayoutFrom(document_, page);
    }
}

void WpDocumentManager::placePendingFloatingFrames() {
    if (!(document_.stateBits[3] & WpStateBits::kPlacingFrames)) return;
    for (FrameNode* f = document_.floatingFrames.first(); f; f = document_.floatingFrames.next(f))
        if (!f->placed() && !f->isTable() && DisplacesText(*f)) placeFrame(f->page, f);
    document_.stateBits[3] &= static_cast<uint8_t>(~WpStateBits::kPlacingFrames);
}

void WpDocumentManager::placeFrame(WpPage* page, FrameNode* frame) {
    PlaceFrame(&document_, page, frame);
}

void WpDocumentManager::reassignFloatingFramePages(int32_t page) {
    WpPage* source = document_.pages->at1(page);
    if (!source) return;
    for (FrameNode* f = document_.floatingFrames.first(); f; f = document_.floatingFrames.next(f)) {
        if (f->page != source || !f->anchorParagraph) continue;
        WpPage* anchorPage = f->anchorParagraph->page();
        if (anchorPage && anchorPage != source) f->setPage(anchorPage, kAllPageParts);
    }
}

void WpDocumentManager::layoutFrame(WpPage* page, FrameNode* frame) {
    LayoutFrame(&document_, page, frame);
}

void WpDocumentManager::layoutParagraphRange(ParagraphNode* start, ParagraphNode* stop) {
    LayoutParagraphRange(&document_, start, stop);
}

}  // namespace kx
