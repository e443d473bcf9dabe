#include "wordproc/model/doc_view.h"

#include <algorithm>
#include <memory>

#include "base/checked.h"
#include "base/units.h"
#include "graphics/text/complex_script.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_defaults.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {
namespace {

constexpr int32_t kMinZoom = 10;
constexpr int32_t kMaxZoom = 400;
constexpr int32_t kResetExtentWidth = kDefaultPageWidth + 2 * WpDocView::kPageMargin;
constexpr int32_t kResetExtentHeight = kDefaultPageHeight + 2 * WpDocView::kPageMargin;
// Inserted text is cut into paragraphs of at most this many units.
constexpr size_t kInsertRunUnits = 100;
// A one-paragraph insertion goes into a paragraph shorter than this; a longer one is split.
constexpr int32_t kInPlaceInsertLimit = 200;
constexpr char16_t kCarriageReturn = 13;
constexpr uint8_t kWholeDocumentMode = 0x01;  // stateBits[1]
// Odd-even modes of the page numbering under which pages are stacked one below the other.
constexpr uint8_t kStackedModes[] = {0, 2};

enum class NumberedKind { FootnoteReference = 1, FootnoteText = 2, EndnoteReference = 4, EndnoteText = 8 };

ParagraphNode* FirstParagraph(const WpDocument& document) {
    WpPage* first = document.pages ? document.pages->at1(1) : nullptr;
    return first ? first->firstParagraph() : nullptr;
}

ParagraphNode* FirstFootnoteParagraph(const WpDocument& document) {
    for (int32_t n = 1; document.pages && n <= document.pages->count(); ++n)
        if (FrameNode* area = document.pages->at1(n)->footnoteFrame())
            if (ParagraphNode* p = area->firstParagraph()) return p;
    return nullptr;
}

// The index of the note cell in the paragraph, or -1.
int32_t FindNoteCell(const ParagraphNode& paragraph, uint8_t flags, int32_t value) {
    for (int32_t i = 0; i < paragraph.charCount(); ++i) {
        const CharCell* cell = paragraph.charAt(i);
        if (cell->attrKind() == CellKind::Note && cell->attrFlags() == flags && cell->unit == value) return i;
    }
    return -1;
}

// A paragraph of the units; owned until a list takes it, so that a failed allocation frees it.
std::unique_ptr<ParagraphNode> NewParagraph(const char16_t* units, size_t n, uint16_t attr) {
    auto paragraph = std::make_unique<ParagraphNode>();
    CharArray& cells = paragraph->cells();
    // Sized once: the cells stay with the paragraph's lines, and appends would leave room behind.
    cells.resize(static_cast<int32_t>(n));
    for (size_t i = 0; i < n; ++i)
        *cells.at(static_cast<int32_t>(i)) = CharCell{attr, units[i]};
    return paragraph;
}

}  // namespace

WpDocView::WpDocView() {
    reset(false);
}

WpDocView::~WpDocView() = default;

void WpDocView::reset(bool keepPageBox) {
    dpiX = dpiY = GetScreenDpi();
    viewOptions.reset();
    if (!keepPageBox) {
        const int32_t zoomDefault = gWpDefaults ? gWpDefaults->defaultZoom() : WpDefaults::kDefaultZoom;
        zoom = zoomDefault >= kMinZoom && zoomDefault <= kMaxZoom ? zoomDefault : WpDefaults::kDefaultZoom;
        insertMode = 0;
        pageExtentWidth = kResetExtentWidth;
        pageExtentHeight = kResetExtentHeight;
    }
    originX = originY = 0;
    previousInsertCount = insertCount = 0;
    document = nullptr;
    cursor = nullptr;
    pageOffsets.assign(1, Point{kPageMargin, kPageMargin});
    pageExtentPrefix.clear();
    stackedHeight = stackedWidth = 0;
    stackedValid = 0;
}

void WpDocView::attach(WpDocument* owner) {
    document = owner;
    cursor = owner ? owner->cursor.get() : nullptr;
    if (cursor) cursor->view = this;
}

Point WpDocView::pageOffset(int32_t n) const {
    if (pageOffsets.empty()) return {};
    if (n < 1 || size_t(n) > pageOffsets.size()) return pageOffsets.front();
    return pageOffsets[size_t(n) - 1];
}

void WpDocView::updatePageExtent() {
    updatePageExtentFrom(1);
}

void WpDocView::updatePageExtentFrom(int32_t n) {
    const PageList* pages = document ? document->pages.get() : nullptr;
    const int32_t count = pages ? pages->count() : 0;
    // A page's reach: its size beside its offset and the margin, kept within the coordinate range.
    auto reach = [&](int32_t k, Point extent) {
        const WpPage& page = *pages->at1(k);
        const Point offset = pageOffset(k);
        extent.x = std::max(extent.x, ClampToInt32(int64_t(page.pageSize.width) + kPageMargin + offset.x));
        extent.y = std::max(extent.y, ClampToInt32(int64_t(page.pageSize.height) + kPageMargin + offset.y));
        return extent;
    };
    const size_t kept = std::min(pageExtentPrefix.size(), size_t(std::max(n - 1, 0)));
    pageExtentPrefix.resize(std::min(kept, size_t(std::max(count - 1, 0))));
    Point extent = pageExtentPrefix.empty() ? Point{0, 0} : pageExtentPrefix.back();
    for (int32_t k = int32_t(pageExtentPrefix.size()) + 1; k < count; ++k) {
        extent = reach(k, extent);
        pageExtentPrefix.push_back(extent);
    }
    if (count > 0) extent = reach(count, extent);
    pageExtentWidth = extent.x;
    pageExtentHeight = extent.y;
}

void WpDocView::computeStackedExtent() {
    if (stackedValid || viewOptions.get(ViewOptionBits::SuppressStackedExtent)) return;
    if (!document || !document->pages) return;
    const uint8_t mode = document->pageNumberRanges ? document->pageNumberRanges->oddEvenMode : 0;
    if (std::find(std::begin(kStackedModes), std::end(kStackedModes), mode) == std::end(kStackedModes))
        return;
    int64_t height = 0;
    int32_t width = kPageMargin;
    for (int32_t n = 1; n <= document->pages->count(); ++n) {
        const WpPage& page = *document->pages->at1(n);
        height += page.pageSize.height;
        width = std::max(width, page.pageSize.width);
    }
    stackedHeight = ClampToInt32(height);
    stackedWidth = width;
    if (document->stateBits[1] & kWholeDocumentMode) stackedValid = 1;
}

void WpDocView::resizePageOffsets(const PageList& pages) {
    pageOffsets.resize(size_t(std::max(pages.count(), 0)), Point{});
}

Rect WpDocView::toPixels(const WpPage& page, const Rect& rect) const {
    const Point offset = pageOffset(page.pageNumber);
    const int32_t scaleX = ClampToInt32(int64_t(dpiX) * zoom), scaleY = ClampToInt32(int64_t(dpiY) * zoom);
    auto x = [&](int32_t v) { return ClampToInt32(int64_t(offset.x) + v - originX); };
    auto y = [&](int32_t v) { return ClampToInt32(int64_t(offset.y) + v - originY); };
    return {MulDivRound(x(rect.left), scaleX, kTwipsPerInchPercent),
            MulDivRound(y(rect.top), scaleY, kTwipsPerInchPercent),
            MulDivRoundWide(x(rect.right), scaleX, kTwipsPerInchPercent),
            MulDivRoundWide(y(rect.bottom), scaleY, kTwipsPerInchPercent)};
}

WpPage* WpDocView::firstPage() const {
    return document && document->pages ? document->pages->at1(1) : nullptr;
}

void WpDocView::insertText(const char16_t* units, size_t count) {
    if (!units || count == 0 || units[0] == 0 || !document || !cursor) return;
    if (cursor->mode != WpCursor::Placed && cursor->mode != WpCursor::PlacedWithSecond) {
        insertMode = 1;
        previousInsertCount = insertCount++;
        cursor->validate(false);
        if (cursor->mode != WpCursor::Placed && cursor->mode != WpCursor::PlacedWithSecond)
            if (ParagraphNode* last = document->lastLaidOutParagraph())
                cursor->setPosition(last, std::max(last->charCount() - 1, 0), WpCursor::Placed,
                                    /*syncTable=*/true);
    }
    if (cursor->mode != WpCursor::Placed) return;

    const uint16_t attr = document->textAttrTable.intern(cursor->attr);
    ParagraphList list;
    char16_t run[kInsertRunUnits];
    size_t length = 0;
    for (size_t i = 0; i < count; ++i) {
        const char16_t unit = units[i];
        if (unit == kCarriageReturn) continue;
        run[length++] = unit;
        if (length == kInsertRunUnits || unit == kParagraphMarkUnit) {
            list.append(NewParagraph(run, length, attr).release());
            length = 0;
        }
    }
    if (length) list.append(NewParagraph(run, length, attr).release());
    insertParagraphs(list);
    list.clear();
    cursor->attr = document->textAttrTable.at(attr);
    if (FrameNode* frame = cursor->currentFrame()) frame->markTextChanged(true);
}

bool WpDocView::insertParagraphs(ParagraphList& list) {
    if (!cursor || !list.first() || cursor->mode != WpCursor::Placed || !cursor->paragraph) return false;
    ParagraphNode& target = *cursor->paragraph;
    // A Thai mark belongs to the character before it, so text goes in after it.
    if (const CharCell* cell = target.charAt(cursor->index); cell && IsThaiMark(cell->unit)) ++cursor->index;
    if (list.count() == 1 && target.charCount() < kInPlaceInsertLimit) {
        const ParagraphNode& inserted = *list.first();
        if (inserted.charCount() == 0 || cursor->index > target.charCount() || !inserted.chars) return false;
        if (!target.cells().insertArrayAt(cursor->index, *inserted.chars)) return false;
        target.flags42 |= 0x01;
        cursor->index += inserted.charCount();
        return true;
    }
    for (ParagraphNode* p = list.first(); p; p = list.next(p)) {
        p->paraIndex = target.paraIndex;
        p->listRef = target.listRef;
        p->setListLevel(target.listLevel());
        p->flags43 = target.flags43;
        p->flags42 |= 0x01;
    }
    ParagraphNode* last = list.last();
    if (!target.list) return false;
    target.list->insertListAt(&target, cursor->index, list);
    cursor->setPosition(last, last->charCount(), WpCursor::Placed);
    return true;
}

void WpCurrentTable::setCurrent(int32_t tableKey, FrameNode* tableFrame) {
    key = tableKey;
    table = tableFrame ? tableFrame->table() : nullptr;
}

void WpCurrentTable::clearCurrent() {
    key = -1;
    table = nullptr;
}

void WpCurrentTable::replaceCached(const TableContent* piece, TableContent* replacement) {
    if (table == piece) table = replacement;
}

void WpDocView::rebuildPageBody(WpPage& page) {
    if (!document) return;
    if (document->altPagesActive()) page.bodyFrames.clear();
    if (page.bodyFrames.empty()) {
        if (FrameNode* first = page.createColumnFrames(*document)) EnsureFrameParagraph(document, *first);
        return;
    }
    FrameList old;
    // A column keeps its id and, with it, its link to the footnote area that closes it, whose own
    // link names that id.
    struct ColumnIds {
        int32_t id;
        int32_t linkId;
    };
    Vector<ColumnIds> ids;
    while (FrameNode* frame = page.bodyFrames.first()) {
        ids.push_back({frame->id(), frame->linkId});
        page.bodyFrames.unlink(frame);
        old.insertOrdered(frame, kAppendOrderKey);
    }
    page.createColumnFrames(*document);
    size_t i = 0;
    for (FrameNode* f = page.bodyFrames.first(); f && i < ids.size(); f = page.bodyFrames.next(f), ++i) {
        f->setId(ids[i].id);
        f->linkId = ids[i].linkId;
    }
    // Each new column takes an old column's text in turn; text of columns that are gone follows into
    // the last new column rather than being dropped.
    FrameNode* target = page.bodyFrames.first();
    FrameNode* lastNew = page.bodyFrames.last();
    for (FrameNode* f = old.first(); f; f = old.next(f)) {
        if (target) {
            target->takeContentFrom(*f);
            if (!target->paragraphs()) target->setContent(FrameNode::createContent(target, target->kind));
            target = page.bodyFrames.next(target);
        } else if (lastNew && lastNew->paragraphs() && f->paragraphs()) {
            lastNew->paragraphs()->appendAll(*f->paragraphs());
        }
    }
    for (FrameNode* f = target; f; f = page.bodyFrames.next(f))
        if (!f->paragraphs()) f->setContent(FrameNode::createContent(f, f->kind));
    old.clear();
}

bool WpDocView::findNumberedCell(int kind, int32_t value, ParagraphNode*& paragraph, int32_t& index) const {
    paragraph = nullptr;
    index = 0;
    if (!document) return false;
    switch (NumberedKind(kind)) {
        case NumberedKind::FootnoteReference:
        case NumberedKind::EndnoteReference: {
            const ParaFlagNumber holds =
                kind == int(NumberedKind::FootnoteReference) ? ParaFlagNumber::Bit3 : ParaFlagNumber::Bit4;
            for (ParagraphNode* p = FirstParagraph(*document); p; p = p->nextInFlow()) {
                if (!p->getFlag(holds)) continue;
                const int32_t i = FindNoteCell(*p, uint8_t(kind), value);
                if (i < 0) continue;
                paragraph = p;
                index = i;
                return true;
            }
            return false;
        }
        case NumberedKind::FootnoteText:
        case NumberedKind::EndnoteText: {
            ParagraphNode* p = nullptr;
            if (kind == int(NumberedKind::FootnoteText)) {
                p = FirstFootnoteParagraph(*document);
            } else {
                // Endnotes close the text: back from its end over the numbered paragraphs, which may
                // begin on an earlier page, to the first of them.
                p = document->lastLaidOutParagraph();
                while (p && p->noteId != 0) {
                    ParagraphNode* before = ParagraphNode::prevInFlow(p->list, p);
                    if (!before) break;
                    p = before;
                }
                if (p && p->noteId == 0) p = p->nextInFlow();
            }
            for (; p; p = p->nextInFlow()) {
                if (p->noteId != value) continue;
                paragraph = p;
                return true;
            }
            return false;
        }
    }
    return false;
}

int32_t WpDocView::referenceOrdinal(int32_t value) const {
    ParagraphNode* found = nullptr;
    int32_t index = 0;
    if (!findNumberedCell(int(NumberedKind::FootnoteReference), value, found, index)) return 1;
    WpPage* page = found->page();
    ParagraphNode* p = page ? page->firstParagraph() : nullptr;
    int32_t ordinal = 0;
    for (; p; p = p->nextInFlow()) {
        const int32_t stop = p == found ? index + 1 : p->charCount();
        for (int32_t i = 0; i < stop; ++i) {
            const CharCell* cell = p->charAt(i);
            if (cell->attrKind() == CellKind::Note && cell->attrFlags() == CellFlag::kFootnoteReference)
                ++ordinal;
        }
        if (p == found) return std::max(ordinal, 1);
    }
    return 1;
}

}  // namespace kx
