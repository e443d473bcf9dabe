/*
 * Adds pages to a document's page list and takes blank ones out again. InsertPage chooses a source
 * page, copies its size and, on request, its setup, then builds the column frames, copies header
 * and footer and corrects the margins of the pages behind. The removal functions walk from the
 * back, so that the numbers of pages still to be visited stay valid, and detach floating frames
 * before a page goes. Where margin frames are added or deleted, the page's wrap regions are
 * rebuilt, because line wrapping reads them.
 */
#include "wordproc/layout/page_chain.h"

#include <algorithm>
#include <memory>

#include "base/zem_try.h"
#include "wordproc/layout/anchored_frames.h"
#include "wordproc/layout/document_layout.h"
#include "wordproc/layout/footnote_layout.h"
#include "wordproc/layout/frame_clone.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/layout/text_wrap.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/frame_tree_search.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

struct HeaderFooterMask {
    static constexpr int kHeader = 1;
    static constexpr int kFooter = 2;
};

bool OddAndEvenPages(const WpDocument& document) {
    return document.pageNumberRanges && document.pageNumberRanges->oddEvenMode != 0;
}

// The page whose size and setup a page inserted next to page n takes.
WpPage* SourcePage(const WpDocument& document, const PageInsertion& insertion) {
    const PageList& pages = *document.pages;
    const int32_t n = insertion.at;
    if (OddAndEvenPages(document)) {
        if (n >= 2) {
            // The source must have the parity of the new page. Inserting after page 4 makes page
            // 5, so page 3 is the source; inserting before page 4 makes a new page 4, so the
            // present page 4 serves.
            if (WpPage* page = pages.at1(insertion.before ? n : n - 1)) return page;
        } else if (!insertion.before && document.altPages) {
            // The new page becomes page 2 and there is no earlier even page to copy, so the second
            // alternate page is tried.
            if (WpPage* page = document.altPages->at1(2)) return page;
        }
    }
    if (WpPage* page = pages.at1(n)) return page;
    // With no page at n itself, the nearest one before it is taken, then the nearest one after it.
    for (int32_t k = std::min(n - 1, pages.count()); k >= 1; --k)
        if (WpPage* page = pages.at1(k)) return page;
    for (int32_t k = n + 1; k <= pages.count(); ++k)
        if (WpPage* page = pages.at1(k)) return page;
    return nullptr;
}

// Turns a vertical header or footer for a horizontal page: its old width becomes its height, and
// it spans the page between the left and right margins. A header 800 wide at distance 700 gets top
// 700 and bottom 1500; a footer is measured up from the page's bottom edge instead.
void TurnToHorizontal(FrameNode& frame, const WpPage& page, const HeaderFooterSettings& band) {
    const Rect margins = frame.textRect;
    // The insets turn with the text: the old right inset becomes the top one and the old left
    // inset the bottom one, while the sides get none.
    frame.textRect = {0, margins.right, 0, margins.left};
    const int32_t width = frame.rect.right - frame.rect.left;
    Rect r;
    r.left = page.pageSetup.marginLeft;
    r.right = page.pageSize.width - page.pageSetup.marginRight;
    if (frame.kind == FrameKind::Header) {
        r.top = band.distance;
        r.bottom = r.top + width;
    } else {
        r.bottom = page.pageSize.height - band.distance;
        r.top = r.bottom - width;
    }
    frame.rect = r;
    frame.direction = TextDirection::Horizontal;
}

// The reverse turn: the old height becomes the width, the header goes to the right edge and the
// footer to the left, and both span the page between the top and bottom margins. The old top inset
// becomes the right one and the old bottom inset the left one.
void TurnToVertical(FrameNode& frame, const WpPage& page, const HeaderFooterSettings& band) {
    const Rect margins = frame.textRect;
    frame.textRect = {margins.bottom, 0, margins.top, 0};
    const int32_t height = frame.rect.bottom - frame.rect.top;
    Rect r;
    if (frame.kind == FrameKind::Header) {
        r.right = page.pageSize.width - band.distance;
        r.left = r.right - height;
    } else {
        r.left = band.distance;
        r.right = r.left + height;
    }
    r.top = page.pageSetup.marginTop;
    r.bottom = page.pageSize.height - page.pageSetup.marginBottom;
    frame.rect = r;
    frame.direction = TextDirection::Vertical;
}

void MarkAllForLayout(FrameNode& frame) {
    if (ParagraphList* list = frame.paragraphs())
        for (ParagraphNode* p = list->first(); p; p = p->next)
            p->setFlag(ParaFlagNumber::NeedsLayout, 1);
}

// Copies one margin frame of the source page onto the target page.
bool CopyMarginFrame(WpDocument* document, WpPage& target, const FrameNode* frame,
                     const HeaderFooterSettings& band) {
    if (!frame) return false;
    FrameNode* copy = CloneFrameForPage(document, *frame, nullptr);
    if (!copy) return false;
    const auto pageDirection = TextDirection(target.pageSetup.direction);
    // The turn uses the target's size and margins, so the target's setup must be final before its
    // header and footer are copied.
    if (copy->direction != pageDirection) {
        if (pageDirection == TextDirection::Horizontal)
            TurnToHorizontal(*copy, target, band);
        else
            TurnToVertical(*copy, target, band);
    }
    target.marginFrames.insertOrdered(copy, kAppendOrderKey);
    // Cells, anchored frames and group members inside the copy must name the new page too, not
    // just the outer frame.
    copy->setPage(&target,
                  SetPageParts::kTableCells | SetPageParts::kAnchoredFrames | SetPageParts::kGroupMembers);
    MarkAllForLayout(*copy);
    return true;
}

bool IsEmptyPage(const WpPage& page) {
    return page.isBlank(false);
}

// Gathers the cells in the page's margin frames that anchor something, then collects the frames
// belonging to those anchors into a list that lives only for this call. It needs the page's
// frames, so it runs before the page is removed.
void DropAnchoredFramesOf(WpDocument* document, WpPage& page) {
    CharArray bookmarks;
    CharArray anchors;
    if (!CollectAnchoredCells(document, page.marginFrames, bookmarks, anchors)) return;
    FrameList dropped;
    CollectAnchoredFrames(document, anchors, dropped);
}

// Floating frames that stand on a page about to go while their anchors are on another (the text
// that anchors them moved on, or back) go with their anchors, else to the page before: none keeps a
// page that no longer exists.
// The anchor is looked up afresh: the paragraph a frame last named as its anchor may since have been
// joined or removed.
WpPage* AnchorPageOf(WpDocument* document, const FrameNode& frame) {
    ModelPosition position;
    const int mask = AnchorSearchMask::kAllLists | AnchorSearchMask::kActiveList;
    if (!FindAnchorOnPageLists(document, frame.id(), position, mask) || !position.node) return nullptr;
    return position.node->page();
}

// Changes only the page a frame names; the frame stays in the document's floating list. It must
// run while the page is still in its list, because the fallback finds the preceding page through
// the page's own number.
void RehomeFloatingFramesOf(WpDocument* document, const WpPage& page) {
    for (FrameNode* f = document->floatingFrames.first(); f; f = document->floatingFrames.next(f)) {
        if (f->page != &page) continue;
        WpPage* home = AnchorPageOf(document, *f);
        if (!home || home == &page)
            home = page.ownerList ? page.ownerList->at1(page.pageNumber - 1) : nullptr;
        f->setPage(home,
                   SetPageParts::kTableCells | SetPageParts::kAnchoredFrames | SetPageParts::kGroupMembers);
    }
}

void RemoveEmptyFootnoteArea(WpDocument* document, WpPage* page) {
    if (!page) return;
    for (FrameNode* area = page->marginFrames.first(); area;) {
        // The next area is fetched first, since the current one may be deleted below.
        FrameNode* following = page->marginFrames.next(area);
        if (area->kind == FrameKind::FootnoteArea && !area->firstParagraph()) {
            // The body frame names its footnote area by id, so the link is cleared before that
            // area is deleted.
            if (FrameNode* body = page->bodyFrames.findById(area->linkId)) body->linkId = 0;
            page->marginFrames.removeAndDelete(area);
            RebuildWrapRegions(page);
        }
        area = following;
    }
    (void)document;
}

// The ids a new page takes: one per column and one per copied header and footer (and what their
// text anchors, which the copy takes as it goes).
int32_t IdsForPage(const WpPage& source) {
    // Two columns in one band with a header and a footer give 2 + 1 + 1 = 4; a setup without
    // columns still counts one.
    int32_t ids = 0;
    for (int b = 0, bands = source.pageSetup.bandCount(); b < bands; ++b)
        ids += source.pageSetup.columnCounts[b];
    return std::max(ids, 1) + (source.headerFrame() ? 1 : 0) + (source.footerFrame() ? 1 : 0);
}

// A page is made whole or not at all: when the document's frame ids would run out on the way, the
// load stops before anything is made.
void ReserveIds(WpDocument& document, const WpPage& source) {
    // The sum is made in 64 bits so that it cannot overflow before it is compared. Nothing is set
    // aside here: nextFrameId stays as it was.
    if (int64_t(document.nextFrameId) + IdsForPage(source) > kMaxAnchorableFrameId) {
        document.errorWord = kWpErrorUnreadable;
        RaiseError(kWpErrorUnreadable);
    }
}

}  // namespace

// Answers the first column frame of the new page. A null answer does not prove that nothing was
// inserted: without copySetup the page goes into the list with only its size and section index,
// and null is returned.
FrameNode* InsertPage(WpDocument* document, const PageInsertion& insertion) {
    if (!document || !document->pages || insertion.at == 0) return nullptr;
    WpPage* source = SourcePage(*document, insertion);
    if (!source) return nullptr;
    if (insertion.copySetup) ReserveIds(*document, *source);
    auto page = std::make_unique<WpPage>(document->pages.get());
    page->pageSize = source->pageSize;
    if (insertion.copySetup) {
        page->pageSetup = source->pageSetup;
        if (!insertion.before && document->fromWordReader()) page->pageSetup.mergeBands();
    }
    page->sectionPageIndex = source->sectionPageIndex;
    // The list takes ownership of the page below, so a plain pointer is kept for building its
    // frames.
    WpPage* made = page.get();
    // The number the new page will have: inserting before 4 gives 4, inserting after 4 gives 5.
    const int32_t index = insertion.before ? insertion.at : insertion.at + 1;
    if (insertion.before)
        document->pages->insertBefore(insertion.at, std::move(page), true);
    else
        document->pages->insertAfter(insertion.at, std::move(page), true);
    if (!insertion.copySetup) return nullptr;
    FrameNode* first = CreatePageFrames(document, made);
    CopyHeaderFooterToPage(document, index, source, HeaderFooterMask::kHeader | HeaderFooterMask::kFooter);
    // Pages behind the new one have moved on by one number, so odd ones are now even and the
    // reverse.
    if (OddAndEvenPages(*document)) ApplyParityMargins(document, index + 1);
    return first;
}

FrameNode* CreatePageFrames(WpDocument* document, WpPage* page) {
    if (!document || !page) return nullptr;
    FrameNode* first = page->createColumnFrames(*document);
    // Frames that already have a paragraph list keep it; only those without one are given content
    // of their kind.
    for (FrameNode* f = page->bodyFrames.first(); f; f = page->bodyFrames.next(f))
        if (!f->paragraphs()) f->setContent(FrameNode::createContent(f, f->kind));
    return first;
}

// A true answer means that a target other than the source was found, not that a frame was copied;
// a source without header and footer also gives true.
bool CopyHeaderFooterToPage(WpDocument* document, int32_t pageIndex, WpPage* source, int mask) {
    if (!document || !source || !source->ownerList) return false;
    WpPage* target = source->ownerList->at1(pageIndex);
    if (!target || target == source) return false;
    bool copied = false;
    if (mask & HeaderFooterMask::kHeader) {
        // The band settings go first because CopyMarginFrame reads their distance when it has to
        // turn the frame.
        target->headerBand = source->headerBand;
        copied |= CopyMarginFrame(document, *target, source->headerFrame(), target->headerBand);
    }
    if (mask & HeaderFooterMask::kFooter) {
        target->footerBand = source->footerBand;
        if (CopyMarginFrame(document, *target, source->footerFrame(), target->footerBand)) {
            copied = true;
            const FrameNode* footer = target->footerFrame();
            // The footnote areas are fitted to the footer's edge on the text side, widened by its
            // inset: with top 14500 and a top inset of 100, the edge is 14400. For vertical text
            // that side is the footer's right.
            AdjustFootnoteAreas(target, footer->direction == TextDirection::Vertical
                                            ? footer->rect.right + footer->textRect.right
                                            : footer->rect.top - footer->textRect.top);
        }
    }
    if (copied) RebuildWrapRegions(target);
    return true;
}

// Gives pages from fromPage on the setup of the alternate page for their parity: the first for odd
// numbers, the second for even ones, or the first again if there is no second. Only a page of the
// same size whose left and right margins are exactly the model's swapped is changed, so pages with
// margins of their own are left alone.
void ApplyParityMargins(WpDocument* document, int32_t fromPage) {
    if (!document || !document->pages || !document->altPages || !OddAndEvenPages(*document)) return;
    const WpPage* odd = document->altPages->at1(1);
    const WpPage* even = document->altPages->at1(2) ? document->altPages->at1(2) : odd;
    if (!odd) return;
    for (int32_t n = std::max(fromPage, 1); n <= document->pages->count(); ++n) {
        WpPage* page = document->pages->at1(n);
        const WpPage* model = (n % 2) ? odd : even;
        if (page->pageSize.width != model->pageSize.width || page->pageSize.height != model->pageSize.height)
            continue;
        if (page->pageSetup.marginRight != model->pageSetup.marginLeft ||
            page->pageSetup.marginLeft != model->pageSetup.marginRight)
            continue;
        if (model->pageSetup.marginLeft == model->pageSetup.marginRight) return;
        // Must be worked out before the setup is replaced. A page with left 1800 and right 1440
        // takes a left margin of 1440, so its frames move by 1440 - 1800 = -360.
        const int32_t dx = page->pageSetup.marginRight - page->pageSetup.marginLeft;
        for (FrameList* list : {&page->bodyFrames, &page->marginFrames})
            for (FrameNode* f = list->first(); f; f = list->next(f))
                MoveFrameBy(document, page, f, dx, 0);
        page->pageSetup = model->pageSetup;
    }
}

bool RemoveTrailingPages(WpDocument* document, int32_t n) {
    if (!document || !document->pages) return false;
    PageList& pages = *document->pages;
    // noteMode sits in the same metrics record that line wrapping uses; while it is set, an empty
    // footnote area on page n - 1 is kept.
    const bool footnotePass = LineMetrics().noteMode != 0;
    if (!footnotePass) RemoveEmptyFootnoteArea(document, pages.at1(n - 1));
    bool removed = false;
    // Only the run of empty pages at the end goes: a page with text ends the walk. The first page
    // always stays, so that the document keeps a frame for its text.
    const bool readToEnd = document->stateBits[1] & WpLayoutStateBits::kWholeDocument;
    // With seven pages, n = 4 and text on page 5, pages 7 and 6 go and the walk ends at 5, so page
    // 4 stays even if it is blank.
    for (int32_t k = pages.count(); k >= std::max(n, 2); --k) {
        WpPage* page = pages.at1(k);
        if (!IsEmptyPage(*page)) break;
        // While the reader goes on, the last page it opened for a section waits for that
        // section's text.
        if (!readToEnd && page->sectionApplied && k == pages.count()) break;
        DropAnchoredFramesOf(document, *page);
        RehomeFloatingFramesOf(document, *page);
        pages.removeRange(k, 1, true);
        removed = true;
    }
    return removed;
}

// Both bounds are exclusive: after 2 and before 6 allow pages 5, 4 and 3. The walk stops at the
// first page that must stay, so only the blank run directly in front of the upper bound goes, and
// page 1 is never removed.
int32_t RemoveBlankPagesBetween(WpDocument* document, int32_t after, int32_t before) {
    if (!document || !document->pages) return 0;
    PageList& pages = *document->pages;
    int32_t removed = 0;
    // A page that a section was started on waits for that section's text.
    for (int32_t k = std::min(before, pages.count() + 1) - 1; k > std::max(after, 1); --k) {
        WpPage* blank = pages.at1(k);
        if (blank->sectionApplied || !IsEmptyPage(*blank)) break;
        DropAnchoredFramesOf(document, *blank);
        RehomeFloatingFramesOf(document, *blank);
        pages.removeRange(k, 1, true);
        ++removed;
    }
    return removed;
}

bool RemoveBlankPagesBeforeSections(WpDocument* document, int32_t fromPage, int32_t toPage) {
    if (!document || !document->pages || !document->fromWordReader()) return false;
    PageList& pages = *document->pages;
    bool removed = false;
    // Stops at page 3 because a section on page 2 has only page 1 before it, which stays.
    for (int32_t k = std::min(toPage, pages.count()); k >= std::max(fromPage, 3); --k) {
        const ParagraphNode* head = pages.at1(k)->firstParagraph();
        if (!head || !(head->flags72 & ParagraphNode::kSectionStart)) continue;
        // The run of blank pages before the section's page, down to the text before it.
        const int32_t gone = RemoveBlankPagesBetween(document, 1, k);
        // The section's page has moved forward by the pages removed. With the section on page 6
        // and pages 5 and 4 blank, it is now page 4, and the loop goes on with page 3.
        k -= gone;
        removed |= gone > 0;
    }
    return removed;
}

// Follows the flow from the given frame and deletes only footnote areas that have no paragraph and
// stand in a list; other empty frames stay. The caller's pointer is no longer valid if the first
// frame is one of those deleted.
void RemoveEmptyChainedFrames(WpDocument* document, FrameNode* frame) {
    (void)document;
    for (FrameNode* f = frame; f;) {
        FrameNode* following = NextFrameInFlow(*f);
        if (!f->firstParagraph() && f->ownerList && f->kind == FrameKind::FootnoteArea) {
            // The next frame and the page are both read before the deletion, because neither can
            // be asked of the frame afterwards.
            WpPage* page = f->page;
            if (page)
                if (FrameNode* body = page->bodyFrames.findById(f->linkId)) body->linkId = 0;
            f->ownerList->removeAndDelete(f);
            if (page) RebuildWrapRegions(page);
        }
        f = following;
    }
}

}  // namespace kx
