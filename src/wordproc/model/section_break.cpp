#include "wordproc/model/section_break.h"

#include <algorithm>

#include "base/checked.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {
namespace {

int32_t SpaceAfter(const ParagraphNode& node) {
    return node.endsParagraph() ? node.props().spaceAfter : 0;
}

// The bottom of a frame's last line plus the space after it, from the frame's top.
int32_t FilledHeight(const FrameNode& frame) {
    const ParagraphNode* last = frame.lastParagraph();
    if (!last || last->isParked()) return 0;
    return ClampToInt32(int64_t(last->lineBottom) + SpaceAfter(*last));
}

// Turns the paragraph's closing mark into a break cell unless it already is the break asked for.
void MarkBreak(ParagraphNode& paragraph, uint8_t breakFlag) {
    CharCell* mark = paragraph.lastChar();
    if (!mark || !mark->isParagraphMark() || mark->attrFlags() == breakFlag) return;
    if (breakFlag == CellFlag::kColumnBreak && mark->isPageBreak()) return;
    mark->withAttrFlags(breakFlag);
}

void MarkForLayout(ParagraphNode& paragraph) {
    paragraph.flags42 |= 0x01;
}

// Gives a frame a paragraph list when it has none.
ParagraphList& EnsureParagraphList(FrameNode& frame) {
    if (!frame.paragraphs()) frame.setContent(FrameNode::createContent(&frame, frame.kind));
    return *frame.paragraphs();
}

void RebuildBody(WpDocument& document, WpPage& page) {
    if (document.view) {
        document.view->rebuildPageBody(page);
        return;
    }
    WpDocView view;
    view.attach(&document);
    view.rebuildPageBody(page);
}

void TakeSectionSetup(WpDocument& document, WpPage& page, const SectionSetup& section, bool always) {
    // Compared before the page takes the section's size: a page that only turns keeps its margins and
    // column count, and still needs columns of the new width.
    const bool matches = !always && page.pageSetup.matchesSection(section, page.pageSize);
    page.applySectionSize(section);
    if (!matches) page.pageSetup.setFromSection(section);
    RebuildBody(document, page);
    page.sectionApplied = 1;
}

// The document's first paragraph opens a section whose page differs from the page it is on: the page
// takes new columns and all its text moves into the first.
void OpenFirstSection(ParagraphNode& node, WpDocument& document, const SectionSetup& section) {
    WpPage* page = node.page();
    if (!page) return;
    const bool matches = page->pageSetup.matchesSection(section, page->pageSize);
    page->applySectionSize(section);
    if (matches) return;
    page->pageSetup.setFromSection(section);
    FrameList old;
    while (FrameNode* frame = page->bodyFrames.first()) {
        page->bodyFrames.unlink(frame);
        old.insertOrdered(frame, kAppendOrderKey);
    }
    FrameNode* first = page->createColumnFrames(document);
    if (first) {
        ParagraphList& target = EnsureParagraphList(*first);
        for (FrameNode* frame = old.first(); frame; frame = old.next(frame))
            if (ParagraphList* text = frame->paragraphs()) target.appendAll(*text);
        for (ParagraphNode* p = target.first(); p; p = target.next(p))
            MarkForLayout(*p);
    }
    old.clear();
    page->sectionApplied = 1;
}

void StartNewPage(ParagraphNode& node, ParagraphNode& previous, WpDocument& document,
                  const SectionSetup& section) {
    MarkBreak(previous, CellFlag::kPageBreak);
    WpPage* nodePage = node.page();
    WpPage* previousPage = previous.page();
    if (nodePage && nodePage != previousPage && node.ownerFrame() != previous.ownerFrame()) {
        TakeSectionSetup(document, *nodePage, section, false);
        return;
    }
    if (!previousPage || !previousPage->ownerList) return;
    PageList& pages = *previousPage->ownerList;
    WpPage* next = pages.at1(previousPage->pageNumber + 1);
    if (!next || !next->bodyFrames.first()) {
        pages.insertAfter(previousPage->pageNumber, std::make_unique<WpPage>(&pages), true);
        next = pages.at1(previousPage->pageNumber + 1);
    }
    TakeSectionSetup(document, *next, section, true);
}

}  // namespace

namespace SectionBreak {

void apply(ParagraphNode& node, WpDocument& document, const SectionSetup& section) {
    node.flags72 |= ParagraphNode::kSectionBreakApplied;
    ParagraphNode* previous = ParagraphNode::prevInFlow(node.list, &node);
    if (!previous) {
        OpenFirstSection(node, document, section);
        return;
    }
    switch (section.start) {
        case SectionSetup::NewColumn:
            MarkBreak(*previous, CellFlag::kColumnBreak);
            MarkForLayout(*previous);
            return;
        case SectionSetup::Continuous: {
            WpPage* page = node.page();
            if (page && page != previous->page() && node.ownerFrame() != previous->ownerFrame()) {
                MarkBreak(*previous, CellFlag::kColumnBreak);
                TakeSectionSetup(document, *page, section, false);
                return;
            }
            if (!page || page->pageSetup.bandCount() >= kMaxBands) {
                // No band is left on the page: the section starts the next one instead.
                StartNewPage(node, *previous, document, section);
                return;
            }
            MarkBreak(*previous, CellFlag::kColumnBreak);
            FrameNode* first = continuousColumns(node, document, section);
            if (!first) return;
            ParagraphList& target = EnsureParagraphList(*first);
            // The new section's paragraphs follow into the new columns.
            ParagraphList* source = node.list;
            for (ParagraphNode* p = &node; p && source;) {
                ParagraphNode* following = source->next(p);
                source->unlink(p);
                target.append(p);
                MarkForLayout(*p);
                p = following;
            }
            return;
        }
        default:
            StartNewPage(node, *previous, document, section);
            return;
    }
}

FrameNode* continuousColumns(ParagraphNode& node, WpDocument& document, const SectionSetup& section) {
    ParagraphNode* previous = ParagraphNode::prevInFlow(node.list, &node);
    FrameNode* current = previous ? previous->ownerFrame() : nullptr;
    WpPage* page = current ? current->page : nullptr;
    if (!page) return nullptr;
    PageSetup& setup = page->pageSetup;
    const int band = setup.bandCount() - 1;
    if (band < 0 || band + 1 >= kMaxBands) return nullptr;

    // The columns of the current band: the frames before the current one that share its top and bottom.
    const int32_t filled = ClampToInt32(int64_t(previous->lineBottom) + SpaceAfter(*previous));
    int64_t total = filled;
    int32_t tallest = filled;
    FrameNode* leftmost = current;
    for (FrameNode* f = page->bodyFrames.prev(current); f; f = page->bodyFrames.prev(f)) {
        if (f->rect.top != current->rect.top || f->rect.bottom != current->rect.bottom) continue;
        const int32_t h = FilledHeight(*f);
        total += h;
        tallest = std::max(tallest, h);
        leftmost = f;
    }

    const int32_t oldBottom = current->rect.bottom;
    int32_t height = tallest;
    const int bandColumns = std::max<int>(setup.columnCounts[size_t(band)], 1);
    if (bandColumns > 1) {
        // Balance the columns: the first line, in reading order, whose bottom reaches an even share
        // of the text sets their height.
        const int64_t share = (total + bandColumns - 1) / bandColumns;
        int64_t target = share;
        bool found = false;
        for (FrameNode* f = leftmost; f; f = page->bodyFrames.next(f)) {
            ParagraphList* text = f->paragraphs();
            for (ParagraphNode* p = text ? text->first() : nullptr; p; p = text->next(p)) {
                MarkForLayout(*p);
                const int64_t bottom = int64_t(p->lineBottom) + SpaceAfter(*p);
                if (!found && bottom >= share) {
                    // The column holds that line with the leading after it, down to where the next
                    // line begins.
                    const ParagraphNode* next = p == previous ? nullptr : text->next(p);
                    const int64_t nextTop =
                        next && next->lineAbove > 0
                            ? int64_t(next->lineBottom) - next->lineAbove - next->lineBelow
                            : bottom;
                    target = std::max(bottom, nextTop);
                    found = true;
                }
                if (p == previous) break;
            }
            if (f == current) break;
        }
        height = ClampToInt32(target);
    }
    setup.bandHeights[size_t(band)] = height;
    // Every column of the band ends there, those after the current one too, so that none of them
    // reaches into the new band below.
    for (FrameNode* f = leftmost; f; f = page->bodyFrames.next(f))
        if (f->rect.bottom == oldBottom && f->rect.top == current->rect.top)
            f->setRect(f->rect.left, f->rect.top, f->rect.right, ClampToInt32(int64_t(f->rect.top) + height),
                       false);

    // The new band below, from the section's left margin.
    const int newBand = band + 1;
    const int n = section.columns();
    const int32_t top = ClampToInt32(int64_t(current->rect.top) + height);
    const int32_t left = MarginMagnitude(section.marginLeft);
    const int64_t textWidth = int64_t(page->pageSize.width) - left - MarginMagnitude(section.marginRight);
    const int32_t equalWidth =
        ClampToInt32(std::max<int64_t>((textWidth - int64_t(n - 1) * section.columnGap) / n, 1));
    setup.columnCounts[size_t(newBand)] = uint8_t(n);
    setup.bandHeights[size_t(newBand)] = ClampToInt32(std::max<int64_t>(0, int64_t(oldBottom) - top));
    int64_t x = left;
    FrameNode* first = nullptr;
    const int runningStart = [&] {
        int running = 0;
        for (int b = 0; b < newBand; ++b)
            running += setup.columnCounts[size_t(b)];
        return running;
    }();
    for (int k = 0; k < n; ++k) {
        const int32_t width = section.equalWidth || n == 1
                                  ? equalWidth
                                  : ClampToInt32(std::max<int64_t>(section.columnWidths[size_t(k)], 1));
        const int32_t gap = section.equalWidth || n == 1 ? section.columnGap : section.columnGaps[size_t(k)];
        auto* frame = new FrameNode(FrameKind::Body);
        frame->page = page;
        frame->pageNumber = page->pageNumber;
        frame->direction = TextDirection(setup.direction);
        frame->rect = {ClampToInt32(x), top, ClampToInt32(x + width), oldBottom};
        frame->setId(document.newFrameId());
        page->bodyFrames.insertOrdered(frame, kAppendOrderKey);
        setup.columnWidths[size_t(newBand)][size_t(k)] = width;
        setup.columnGaps[size_t(newBand)][size_t(k)] = gap;
        setup.columnNumbers[size_t(newBand)][size_t(k)] = uint8_t(std::min(runningStart + k + 1, 255));
        x += int64_t(width) + gap;
        if (!first) first = frame;
    }
    return first;
}

}  // namespace SectionBreak

}  // namespace kx
