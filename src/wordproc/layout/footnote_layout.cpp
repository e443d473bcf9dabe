#include "wordproc/layout/footnote_layout.h"

#include <algorithm>
#include <optional>

#include "base/checked.h"
#include "base/no_yield_scope.h"
#include "wordproc/layout/anchored_frames.h"
#include "wordproc/layout/flow_moves.h"
#include "wordproc/layout/line_wrap.h"
#include "wordproc/layout/page_chain.h"
#include "wordproc/layout/page_layout.h"
#include "wordproc/layout/paragraph_geometry.h"
#include "wordproc/layout/paragraph_layout.h"
#include "wordproc/layout/text_wrap.h"
#include "wordproc/model/builtin_styles.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_flow.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

constexpr uint8_t kWrapTopAndBottom = 2;
constexpr uint8_t kFirstFlag = 0x01;
constexpr uint8_t kWholeDocument = 0x01;  // stateBits[1]

// Places along the progression of lines: down the page in horizontal text, leftward in vertical
// text, whose lines stand from the frame's right edge. An area's top is the edge that faces the body
// text above it, its bottom the far one.
bool IsVertical(const FrameNode& frame) {
    return frame.direction == TextDirection::Vertical;
}

int32_t Negated(int32_t v) {
    return ClampToInt32(-int64_t(v));
}

int32_t TopOf(const FrameNode& frame) {
    return IsVertical(frame) ? Negated(frame.rect.right) : frame.rect.top;
}

int32_t BottomOf(const FrameNode& frame) {
    return IsVertical(frame) ? Negated(frame.rect.left) : frame.rect.bottom;
}

// Moves the area's top edge; its text, laid out from that edge, is left where it stands.
void SetTop(FrameNode& frame, int32_t top) {
    if (IsVertical(frame))
        frame.rect.right = Negated(top);
    else
        frame.rect.top = top;
}

// The footnote pass: set while footnote text is placed, cleared on every way out. The pass moves
// text between areas in steps that must not be cut by a cancel, so it does not yield.
class FootnotePass {
  public:
    FootnotePass(WpDocument& document, int32_t last) {
        (void)document;
        WpDeviceMetrics& metrics = LineMetrics();
        savedMode_ = metrics.noteMode;
        savedLimit_ = metrics.noteLimitNumber;
        metrics.noteMode = 1;
        metrics.noteLimitNumber = last;
    }
    ~FootnotePass() {
        WpDeviceMetrics& metrics = LineMetrics();
        metrics.noteMode = savedMode_;
        metrics.noteLimitNumber = savedLimit_;
    }
    FootnotePass(const FootnotePass&) = delete;
    FootnotePass& operator=(const FootnotePass&) = delete;

  private:
    NoYieldScope noYield_;
    uint8_t savedMode_ = 0;
    int32_t savedLimit_ = 0;
};

const NoteSettings* Footnotes(const WpDocument* document) {
    return document && document->engineRecord ? &document->engineRecord->footnotes : nullptr;
}

int32_t SeparatorSpace(const WpDocument* document) {
    const NoteSettings* notes = Footnotes(document);
    if (!notes) return 0;
    return notes->spaceAboveSeparator +
           (notes->separatorLine ? notes->spaceBelowSeparator + notes->separatorBorder.width : 0);
}

bool IsFootnoteReference(const CharCell& cell) {
    return cell.attrKind() == CellKind::Note && cell.attrFlags() == CellFlag::kFootnoteReference;
}

// Footnote paragraphs move between areas with their list's later paragraphs.
void MoveToFrontOf(ParagraphNode* from, FrameNode& area) {
    MoveParagraphsToFrame(from, &area);
}

void InsertArea(WpPage& page, FrameNode& body, FrameNode* area) {
    if (FrameNode* before = FindFootnoteAreaBefore(body)) {
        page.marginFrames.insertAfter(before, area);
        return;
    }
    if (FrameNode* after = FindFootnoteAreaAfter(body)) {
        page.marginFrames.insertBefore(after, area);
        return;
    }
    page.marginFrames.pushFront(area);
}

// The lowest edge a footnote area of the body may reach: the body's bottom, and on a page of one
// band the footer's top less the band's space to the body. A footer taller than its margin reaches up
// into the body; an area then ends above it, never inside it.
int32_t FootnoteFloor(const FrameNode& body) {
    int32_t floor = body.rect.bottom;
    const WpPage* page = body.page;
    if (page && page->pageSetup.bandCount() == 1)
        if (const FrameNode* footer = page->footerFrame()) {
            const HeaderFooterSettings& band = page->footerBand;
            const int64_t gap =
                int64_t(band.bodySpacing) + (band.separatorLine ? band.separatorBorder.width : 0);
            floor = ClampToInt32(std::min<int64_t>(floor, footer->rect.top - std::max<int64_t>(gap, 0)));
        }
    return floor;
}

// An area that reaches below its floor (a reader places its own areas at the body's bottom, under a
// footer that grew into the body) moves up with its text to end there.
void KeepAboveFooter(WpDocument* document, FrameNode& body, FrameNode& area) {
    if (IsVertical(area)) return;
    const int64_t rise = int64_t(area.rect.bottom) - FootnoteFloor(body);
    if (rise <= 0) return;
    area.rect.top = ClampToInt32(area.rect.top - rise);
    area.rect.bottom = ClampToInt32(area.rect.bottom - rise);
    MoveAnchoredFrames(document, &area, 0, ClampToInt32(-rise));
    if (area.page) RebuildWrapRegions(area.page);
}

// A new area starts one line of footnote text high: the East Asian size of the footnote style,
// which is added to the document's styles when it has none.
int32_t FootnoteLineHeight(WpDocument* document) {
    if (!document || !document->styleTable) return kDefaultFontSize;
    uint16_t paraProps = 0;
    uint16_t textAttr = 0;
    FindOrAddNamedStyle(*document, FootnoteStyleName(), paraProps, textAttr);
    return document->textAttrTable.at(textAttr).size;
}

FrameNode* EnsureArea(WpDocument* document, FrameNode& body) {
    if (FrameNode* area = LinkedFootnoteArea(body)) {
        KeepAboveFooter(document, body, *area);
        return area;
    }
    if (!body.page) return nullptr;
    FrameNode* area = CreateFootnoteArea(document, &body, FootnoteAreaStartRect(document, body));
    InsertArea(*body.page, body, area);
    area->setPage(body.page, 0);
    return area;
}

// The body frame after this one in flow, with a page inserted when the page is the last.
FrameNode* NextBodyForNotes(WpDocument* document, FrameNode& body) {
    if (FrameNode* next = NextFrameInFlow(body)) return next;
    if (!body.page) return nullptr;
    return InsertPage(document, {.at = body.page->pageNumber, .before = false, .copySetup = true});
}

// The area in flow after this one; when there is none, one made for the first column of the next
// page, which is inserted when the page is the last.
FrameNode* NextAreaForLaterNotes(WpDocument* document, const FrameNode& area) {
    if (FrameNode* next = NextFrameInFlow(area)) return next;
    WpPage* page = area.page;
    FrameNode* lastBody = page ? page->bodyFrames.last() : nullptr;
    FrameNode* nextBody = lastBody ? NextBodyForNotes(document, *lastBody) : nullptr;
    return nextBody ? EnsureArea(document, *nextBody) : nullptr;
}

// Where footnote text that goes on from an earlier column or page starts in the body's area: the
// separator's space below the body's top, but never inside a header that reaches into the body.
int32_t ContinuedNotesTop(const WpDocument* document, const FrameNode& body) {
    const int64_t top = int64_t(TopOf(body)) + SeparatorSpace(document);
    const FrameNode* header = body.page ? body.page->headerFrame() : nullptr;
    if (!header) return ClampToInt32(top);
    const int64_t headerEnd = IsVertical(body) ? -int64_t(header->rect.left) : header->rect.bottom;
    return ClampToInt32(std::max(top, headerEnd));
}

bool IsPlaced(const ParagraphNode& p) {
    return !p.needsLayout() && !p.isParked();
}

void MarkForLayout(FrameNode& area) {
    for (ParagraphNode* p = area.firstParagraph(); p; p = p->next)
        p->setFlag(ParaFlagNumber::NeedsLayout, 1);
}

// How much of an area a fit may use: the room below the body text of its page, or the whole of its
// page's body.
enum class AreaRoom { BelowText, WholeBody };

// Lays the area's text out from `top` and shrinks the area to end with the text of footnote n;
// answers the first paragraph that did not stay (null when all did).
ParagraphNode* FitAreaToNote(WpDocument* document, FrameNode& area, int32_t top, int32_t n, AreaRoom room) {
    SetTop(area, std::min(top, BottomOf(area)));
    MarkForLayout(area);
    if (ParagraphNode* first = area.firstParagraph()) LayoutFlow(document, first);
    // A note line that does not fit the whole body of its page fits no page made like it: it stays
    // as it stands, so that every page the notes go on to holds some of their text.
    ParagraphNode* first = area.firstParagraph();
    if (room == AreaRoom::WholeBody && first && first->noteId <= n && !IsPlaced(*first))
        LayoutParagraph(document, first, {.asItStands = true});
    ParagraphNode* last = nullptr;
    for (ParagraphNode* p = area.firstParagraph(); p && p->noteId <= n && IsPlaced(*p); p = p->next)
        last = p;
    ParagraphNode* rest = last ? last->next : area.firstParagraph();
    if (last) {
        const int32_t fitted = std::max(TopOf(area), BottomOf(area) - ParagraphBottom(&area, last));
        const int32_t shift = fitted - TopOf(area);
        if (IsVertical(area))
            MoveAnchoredFrames(document, &area, Negated(shift), 0);
        else
            MoveAnchoredFrames(document, &area, 0, shift);
        SetTop(area, fitted);
    }
    if (area.page) RebuildWrapRegions(area.page);
    return rest;
}

void DeleteArea(FrameNode& body, FrameNode* area) {
    body.linkId = 0;
    if (area && area->ownerList) area->ownerList->removeAndDelete(area);
}

// The paragraph where footnote n begins, when it begins in the area: a note that goes on from an
// earlier column is moved from its start, never from its continuation.
ParagraphNode* NoteStartIn(WpDocument* document, const FrameNode& area, int32_t n) {
    ParagraphNode* note = FindFootnoteParagraph(document, CellFlag::kFootnoteReference, n);
    return note && note->ownerFrame() == &area ? note : nullptr;
}

// After text left it, an area keeps its bottom and ends its top at its remaining text, or goes.
void ShrinkOrDelete(FrameNode& body, FrameNode* area) {
    WpPage* page = body.page;
    if (!area) return;
    if (ParagraphNode* last = area->lastParagraph())
        SetTop(*area, BottomOf(*area) - ParagraphBottom(area, last));
    else
        DeleteArea(body, area);
    if (page) RebuildWrapRegions(page);
}

}  // namespace

FrameNode* LinkedFootnoteArea(const FrameNode& body) {
    return body.page && body.linkId ? body.page->footnoteFrameById(body.linkId) : nullptr;
}

FrameNode* CreateFootnoteArea(WpDocument* document, FrameNode* body, const Rect& rect) {
    if (!document || !body) return nullptr;
    auto* area = new FrameNode(FrameKind::FootnoteArea);
    area->setContent(FrameNode::createContent(area, FrameKind::FootnoteArea));
    area->setId(document->newFrameId());
    area->flags0 = static_cast<uint8_t>((area->flags0 & ~0x30) | (kWrapTopAndBottom << 4));
    area->flags2 |= kFirstFlag;
    area->rect = rect;
    area->page = body->page;
    area->direction = body->direction;
    const int32_t space = SeparatorSpace(document);
    area->textRect = body->direction == TextDirection::Vertical ? Rect{0, 0, space, 0} : Rect{0, space, 0, 0};
    area->linkId = body->id();
    body->linkId = area->id();
    return area;
}

Rect FootnoteAreaStartRect(WpDocument* document, const FrameNode& body) {
    Rect rect = body.rect;
    const int32_t lineHeight = FootnoteLineHeight(document);
    if (IsVertical(body)) {
        // Vertical lines advance leftward: the area starts one line wide at the body's left edge.
        rect.right = rect.left + lineHeight;
        return rect;
    }
    rect.bottom = FootnoteFloor(body);
    rect.top = rect.bottom - lineHeight;
    return rect;
}

FrameNode* FindFootnoteAreaBefore(const FrameNode& body) {
    const FrameList* list = body.ownerList;
    for (const FrameNode* f = list ? list->prev(&body) : nullptr; f; f = list->prev(f))
        if (FrameNode* area = LinkedFootnoteArea(*f)) return area;
    return nullptr;
}

FrameNode* FindFootnoteAreaAfter(const FrameNode& body) {
    const FrameList* list = body.ownerList;
    for (const FrameNode* f = list ? list->next(&body) : nullptr; f; f = list->next(f))
        if (FrameNode* area = LinkedFootnoteArea(*f)) return area;
    return nullptr;
}

int LayoutFootnotes(WpDocument* document, FrameNode* body, ParagraphNode* paragraph, int32_t last,
                    int32_t limitY) {
    if (!document || !body || !paragraph) return 0;
    if (document->isDocx() && !(document->stateBits[1] & kWholeDocument)) return 0;
    if (body->kind != FrameKind::Body) return 1;
    FootnotePass pass(*document, last);
    // The limit line below the paragraph; 0 in page terms ends the pass.
    const int32_t below = limitY ? limitY : ParagraphBottom(body, paragraph);
    if ((IsVertical(*body) ? int64_t(body->rect.right) - below : int64_t(below) + body->rect.top) == 0)
        return 0;
    int32_t limit = ClampToInt32(int64_t(TopOf(*body)) + below + SeparatorSpace(document));

    const bool made = !LinkedFootnoteArea(*body);
    FrameNode* area = EnsureArea(document, *body);
    if (!area) return 0;
    if (made) {
        FrameNode* next = NextFrameInFlow(*area);
        if (!next) return 0;
        PullBackFromNextFrame(area, next);
        if (!next->firstParagraph()) RemoveEmptyChainedFrames(document, next);
    }
    // The area that ends with the text of footnote n; the later footnotes follow it in flow.
    FrameNode* current = area;
    ParagraphNode* rest = area->firstParagraph();
    if (rest) {
        const int32_t needed = BottomOf(*area) - (rest->lineAbove + rest->lineBelow +
                                                  ParagraphSpaceAfter(document, rest, false, 1));
        if (needed < limit) {
            // Not one footnote line fits under the line: the area goes, its text moves on.
            FrameNode* holder = nullptr;
            if (FrameNode* nextBody = NextBodyForNotes(document, *body))
                holder = EnsureArea(document, *nextBody);
            if (!holder) return 0;
            MoveToFrontOf(rest, *holder);
            DeleteArea(*body, area);
            if (body->page) RebuildWrapRegions(body->page);
            current = holder;
            rest = holder->firstParagraph();
            body = holder->page ? holder->page->bodyFrames.findById(holder->linkId) : nullptr;
            if (body && rest && rest->noteId <= last)
                rest = FitAreaToNote(document, *holder, ContinuedNotesTop(document, *body), last,
                                     AreaRoom::WholeBody);
            else
                rest = nullptr;
        } else {
            rest = FitAreaToNote(document, *area, limit, last, AreaRoom::BelowText);
        }
    }
    // What is left of footnote n goes on in the areas of the following columns and pages.
    while (rest && body && rest->noteId <= last) {
        FrameNode* nextBody = NextBodyForNotes(document, *body);
        FrameNode* holder = nextBody ? EnsureArea(document, *nextBody) : nullptr;
        if (!holder) return 0;
        MoveToFrontOf(rest, *holder);
        current = holder;
        body = nextBody;
        rest = FitAreaToNote(document, *holder, ContinuedNotesTop(document, *nextBody), last,
                             AreaRoom::WholeBody);
        // Nothing stayed even as it stands: the notes wait in this area rather than fill new pages.
        if (rest && rest == holder->firstParagraph()) rest = nullptr;
    }
    // The later footnotes wait at the front of the next area in flow, made on the next page when
    // there is none: a later column holds an area only for notes that its own text references.
    if (rest && rest->noteId > last && rest->ownerFrame() == current)
        if (FrameNode* next = NextAreaForLaterNotes(document, *current)) {
            MoveToFrontOf(rest, *next);
            if (FrameNode* after = NextFrameInFlow(*next)) RemoveEmptyChainedFrames(document, after);
        }
    if (FrameNode* following = NextFrameInFlow(*current)) {
        const int32_t from = following->page ? following->page->pageNumber : 0;
        RemoveEmptyChainedFrames(document, following);
        if (from > 0) RemoveTrailingPages(document, from);
    }
    return 1;
}

void AdjustFootnoteAreas(WpPage* page, int32_t y) {
    if (!page || page->pageSetup.bandCount() != 1) return;
    // In vertical text y is the footer's inner edge across the page, and "below" is leftward.
    std::optional<int32_t> limit;
    for (FrameNode* area = page->marginFrames.first(); area; area = page->marginFrames.next(area)) {
        if (area->kind != FrameKind::FootnoteArea) continue;
        const FrameNode* body = page->bodyFrames.findById(area->linkId);
        if (!body) continue;
        if (!limit) limit = IsVertical(*area) ? Negated(y) : y;
        const int32_t height = BottomOf(*area) - TopOf(*area);
        int32_t bottom = BottomOf(*area);
        if (*limit > BottomOf(*body)) {
            bottom = BottomOf(*body);
            limit = bottom;
        } else if (*limit != bottom) {
            bottom = *limit;
        }
        if (IsVertical(*area))
            area->rect.left = Negated(bottom);
        else
            area->rect.bottom = bottom;
        SetTop(*area, ClampToInt32(int64_t(bottom) - height));
    }
}

void RenumberFootnoteReferences(WpDocument* document, ParagraphNode* from, ParagraphNode* to,
                                int32_t startIndex, int32_t startNumber) {
    const NoteSettings* notes = Footnotes(document);
    if (!notes || notes->count <= 0 || startNumber > notes->count || !from) return;
    NoteSettingsBlock& block = *document->engineRecord;
    // A reference holds its note's id, which stays; only the number the note shows changes.
    int32_t number = startNumber;
    for (ParagraphNode* p = from; p; p = p->list ? p->list->nextInFlow(p) : nullptr) {
        for (int32_t i = p == from ? std::max(startIndex, 0) : 0; i < p->charCount(); ++i) {
            const CharCell& cell = *p->charAt(i);
            if (!IsFootnoteReference(cell)) continue;
            if (number == 0) number = ShownFootnoteNumber(*document, cell.unit);
            if (number > notes->count) return;
            block.setShownFootnoteNumber(cell.unit, number);
            ++number;
        }
        if (p == to) return;
    }
}

namespace {

// Endnotes follow the body text at its end, each paragraph numbered by its note: from the last one
// back, the first paragraph of the run numbered n.
ParagraphNode* FindEndnoteParagraph(const WpDocument& document, int32_t n) {
    // The last paragraph of the body flow: the last page that holds text, from its last column.
    ParagraphNode* p = document.lastLaidOutParagraph();
    // Past the empty paragraphs that close the document; text without a number ends the search.
    while (p && p->noteId == 0 && p->charCount() <= 1)
        p = ParagraphNode::prevInFlow(p->list, p);
    ParagraphNode* found = nullptr;
    for (; p && p->noteId != 0; p = ParagraphNode::prevInFlow(p->list, p)) {
        if (p->noteId == n)
            found = p;
        else if (found)
            break;
    }
    return found;
}

}  // namespace

ParagraphNode* FindFootnoteParagraph(WpDocument* document, int kind, int32_t n) {
    if (!document || !document->pages) return nullptr;
    if (kind == CellFlag::kEndnoteReference) return FindEndnoteParagraph(*document, n);
    if (kind != CellFlag::kFootnoteReference) return nullptr;
    for (int32_t k = 1; k <= document->pages->count(); ++k) {
        const FrameNode* area = document->pages->at1(k)->footnoteFrame();
        if (!area) continue;
        for (ParagraphNode* p = area->firstParagraph(); p; p = p->list->nextInFlow(p))
            if (p->noteId == n) return p;
        return nullptr;
    }
    return nullptr;
}

int32_t FirstFootnoteNumberFrom(const WpDocument* document, const FrameNode* frame,
                                const ParagraphNode* node) {
    const NoteSettings* notes = Footnotes(document);
    if (!notes || notes->count <= 0 || !frame || !node || node->ownerFrame() != frame) return 0;
    for (const ParagraphNode* p = node; p; p = p->next)
        for (int32_t i = 0; i < p->charCount(); ++i)
            if (IsFootnoteReference(*p->charAt(i))) return p->charAt(i)->unit;
    return 0;
}

int32_t FirstFootnoteNumberInFrames(const WpDocument* document, const WpPage* page, const FrameNode* frame,
                                    const ParagraphNode* node) {
    if (!page || !frame) return 0;
    for (const FrameNode* f = frame; f; f = f->ownerList ? f->ownerList->next(f) : nullptr) {
        const ParagraphNode* from = f == frame ? node : f->firstParagraph();
        if (int32_t n = from ? FirstFootnoteNumberFrom(document, f, from) : 0) return n;
    }
    return 0;
}

bool MoveFootnoteForward(WpDocument* document, WpPage* page, FrameNode* frame, int32_t n) {
    if (!document || !page || !frame || n <= 0) return false;
    if (document->isDocx() && !(document->stateBits[1] & kWholeDocument)) return false;
    const FrameNode* sibling = frame->ownerList ? frame->ownerList->next(frame) : nullptr;
    if (sibling && sibling->kind == FrameKind::Body)
        return MoveFootnoteToNextColumn(document, page, frame, n);
    return MoveFootnoteToNextPage(document, page, frame, n);
}

bool MoveFootnoteToNextColumn(WpDocument* document, WpPage* page, FrameNode* frame, int32_t n) {
    (void)page;
    FrameNode* area = frame ? LinkedFootnoteArea(*frame) : nullptr;
    ParagraphNode* note = area ? NoteStartIn(document, *area, n) : nullptr;
    if (!note) return false;
    FrameNode* nextBody = NextBodyForNotes(document, *frame);
    FrameNode* holder = nextBody ? EnsureArea(document, *nextBody) : nullptr;
    if (!holder) return false;
    MoveToFrontOf(note, *holder);
    ShrinkOrDelete(*frame, area);
    if (holder->page) RebuildWrapRegions(holder->page);
    return true;
}

bool MoveFootnoteToNextPage(WpDocument* document, WpPage* page, FrameNode* frame, int32_t n) {
    (void)frame;
    if (!document || !page || page->bodyFrames.empty()) return false;
    FrameNode* holding = nullptr;
    ParagraphNode* note = nullptr;
    for (FrameNode* body = page->bodyFrames.first(); body && !holding; body = page->bodyFrames.next(body))
        if (FrameNode* area = LinkedFootnoteArea(*body); area && (note = NoteStartIn(document, *area, n)))
            holding = body;
    if (!holding) return false;
    FrameNode* nextBody = NextBodyForNotes(document, *page->bodyFrames.last());
    FrameNode* holder = nextBody ? EnsureArea(document, *nextBody) : nullptr;
    if (!holder || holder->page == page) return false;
    // The areas of later columns go first, from the last back, so that the notes keep their order.
    for (FrameNode* body = page->bodyFrames.last(); body && body != holding;
         body = page->bodyFrames.prev(body))
        if (FrameNode* area = LinkedFootnoteArea(*body)) {
            if (ParagraphNode* first = area->firstParagraph()) MoveToFrontOf(first, *holder);
            DeleteArea(*body, area);
        }
    MoveToFrontOf(note, *holder);
    ShrinkOrDelete(*holding, LinkedFootnoteArea(*holding));
    if (holder->page) RebuildWrapRegions(holder->page);
    return true;
}

void MoveFootnotesToNextPage(WpDocument* document, WpPage* page, int32_t number) {
    if (!page) return;
    for (FrameNode* body = page->bodyFrames.first(); body; body = page->bodyFrames.next(body))
        if (LinkedFootnoteArea(*body)) MoveFootnoteToNextPage(document, page, body, number);
}

void ReleaseFootnotes(WpDocument* document, WpPage* page, FrameNode* frame, int32_t number) {
    if (frame && LinkedFootnoteArea(*frame)) MoveFootnoteForward(document, page, frame, number);
}

bool PlaceLineFootnotes(WpDocument* document, FrameNode* frame, ParagraphNode* node, int32_t first,
                        int32_t last, int32_t limit) {
    (void)first;
    return LayoutFootnotes(document, frame, node, last, limit) != 0;
}

}  // namespace kx
