#include "frame/text/text_lookup.h"

#include <algorithm>
#include <cstring>

#include "base/code_page.h"
#include "base/engine_state.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/text/page_text.h"
#include "frame/text/text_search.h"
#include "frame/text/text_separators.h"
#include "frame/text/touch_text.h"
#include "frame/view/page_view.h"
#include "kxengine/text.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/shape_objects.h"
#include "pageobj/model/text_objects.h"

namespace kx {

namespace {

struct LinkHit {
    int32_t index = -1;
    WString text;  // the line's text, for links on text
};

// Whether the rectangle, moved back by `offset`, holds the point.
bool HoldsShifted(const Rect& r, Point offset, Point p) {
    const int64_t x = int64_t{p.x} + offset.x, y = int64_t{p.y} + offset.y;
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// How far a grid page's window is scrolled, in twips: the position of its first shown cell.
// (0, 0) on every other page.
Point GridScrollOffset(const ViewerDocument& doc) {
    const PageGridInfo* grid = CurrentGridInfo(doc);
    if (!grid) return {0, 0};
    const GridPixelPosition at = GetGridScrollPixels(doc);
    return {PixelsToTwips(at.x, doc.zoom, doc.dpiX), PixelsToTwips(at.y, doc.zoom, doc.dpiY)};
}

Rect BoundsRect(const ObjectBounds& b) {
    return {b.left, b.top, b.left + b.width, b.top + b.height};
}

// The link index of an object that carries one for its whole rectangle.
int16_t ObjectLink(const PageObject& object) {
    if (auto* text = ObjectAs<PageTextString>(&object)) return text->hyperlink;
    if (auto* picture = ObjectAs<PagePicture>(&object)) return picture->hyperlink;
    if (auto* primitive = ObjectAs<PagePrimitive>(&object)) return primitive->hyperlink;
    if (auto* area = ObjectAs<PageLinkArea>(&object)) return area->hyperlink;
    if (auto* shape = ObjectAs<PageShape>(&object)) return shape->hyperlink;
    return kNoIndex;
}

std::optional<LinkHit> LinkAt(ViewerDocument& doc, const PageObjectPage& page, Point p) {
    const bool reflow = IsReflowMode(doc);
    const Point offset = GridScrollOffset(doc);
    for (size_t i = 0; i < page.GetObjectCount(); ++i) {
        PageObject* object = page.GetObject(i);
        if (!object) continue;
        if (auto* box = ObjectAs<PageTextBox>(object)) {
            bool measured = false;
            for (const auto& line : box->runs) {
                if (!line || line->hyperlink < 0) continue;
                if (!measured) MeasureTextBox(doc, *box), measured = true;
                if (HoldsShifted(line->runRect, offset, p)) return LinkHit{line->hyperlink, line->GetText()};
            }
        } else if (const int16_t link = ObjectLink(*object); link >= 0) {
            if (HoldsShifted(BoundsRect(object->Placement(reflow)), offset, p)) return LinkHit{link, {}};
        }
    }
    return std::nullopt;
}

// Writes the text as UTF-8 into a host buffer of KX_TEXT_BUFFER_BYTES, cut to fit.
void WriteHostText(char* buffer, const WString& text) {
    if (!buffer) return;
    Utf8EncodeBounded(text.Units(), int(text.Length()), buffer, KX_TEXT_BUFFER_BYTES);
}

// A touch on a grid cell selects the cell's first word: a cell's characters are not laid out on
// their own, so there is no rectangle to hold the finger. The selection is the cell's range and
// its start mark the cell's rectangle.
bool SelectGridCellWord(ViewerDocument& doc, const GridCellPlace& place) {
    PageGridInfo* grid = doc.currentPageObject->GetGridInfo(GetFrameContext().sourceKind);
    GridCellList* row = grid && size_t(place.row) < grid->cellLists.size()
                            ? grid->cellLists[size_t(place.row)].get()
                            : nullptr;
    GridCell* cell =
        row && size_t(place.column) < row->cells.size() ? row->cells[size_t(place.column)].get() : nullptr;
    if (!cell) return false;
    const char16_t* units = cell->text.Units();
    const int32_t length = int32_t(cell->text.Length());
    int32_t first = 0;
    while (first < length && IsWordSeparator(units[first]))
        ++first;
    int32_t last = first;
    while (last < length && !IsWordSeparator(units[last]))
        ++last;
    if (last == first) return false;
    int32_t bytes = 0;
    char* text = NewUtf8Text(units + first, size_t(last - first), &bytes);
    if (!text) return false;
    cell->selectionFirst = first;
    cell->selectionLast = last - 1;
    doc.text.ClearResultText();
    TouchState& touch = doc.text.touch;
    touch.resultText = text;
    touch.resultLength = bytes;
    touch.length = last - first;
    touch.startMark = place.twips;
    touch.endMark = {0, 0, 0, 0};
    return true;
}

// The page a touch fell on. In continuous layout the point may lie on a page other than the
// current one, in that page's twips: it is looked up on that page when the view holds it, and
// on no page otherwise, never on the current page's objects at another page's coordinates.
const PageObjectPage* TouchedPage(const ViewerDocument& doc, const PagePoint& at) {
    if (at.pageObject) return at.pageObject;
    return at.page == doc.currentPage ? doc.currentPageObject : nullptr;
}

}  // namespace

int FindHyperlinkAt(ViewerDocument& doc, int32_t x, int32_t y, const HyperlinkQuery& query) {
    TouchState& touch = doc.text.touch;
    if ((!query.result && !touch.linkLookup) || !doc.content || !doc.currentPageObject ||
        doc.content->hyperlinks.empty()) {
        touch.markedLink = -1;
        return 0;
    }
    const PagePoint at = ScreenPointToPage(doc, x, y, false);
    const PageObjectPage* page = TouchedPage(doc, at);
    if (query.result) *query.result = 0;
    if (query.resultByte) *query.resultByte = 0;
    const std::optional<LinkHit> hit = page ? LinkAt(doc, *page, at.point) : std::nullopt;
    if (!hit) {
        doc.text.ClearResultText();
        touch.markedLink = -1;
        return 0;
    }
    if (query.text && hit->index != touch.markedLink) {
        touch.markedLink = hit->index;  // a first tap: the link is marked
        return 0;
    }
    touch.markedLink = -1;
    const HyperlinkRecord* record = doc.content->GetHyperlink(size_t(hit->index));
    if (query.text && !hit->text.IsEmpty()) WriteHostText(query.text, hit->text);
    if (record && !record->target.IsEmpty()) {
        if (query.target) {
            WriteHostText(query.target, record->target);
        } else {
            int32_t bytes = 0;
            char* text = NewUtf8Text(record->target.Units(), record->target.Length(), &bytes);
            doc.text.ClearResultText();
            touch.resultText = text;
            touch.resultLength = text ? bytes : 0;
            touch.markedLink = hit->index;
        }
    }
    return 1;
}

int SelectTouchStringAt(ViewerDocument& doc, int32_t x, int32_t y) {
    const PagePoint at = ScreenPointToPage(doc, x, y, false);
    if (!doc.currentPageObject) return 0;
    ClearPageMarks(doc);
    doc.text.ClearResultText();
    SetTouchStringState(doc.text, nullptr, 0, TouchStringState::Cleared);
    // The word is looked for among the current page's text, which a touch on another page of the
    // continuous layout does not reach.
    if (TouchedPage(doc, at) != doc.currentPageObject) return 1;
    bool selected = TouchTextSelect(doc, TouchMode::NextFromPosition, at.point);
    if (!selected && CurrentGridInfo(doc))
        if (const auto cell = LocateGridCell(doc, ScreenPointToPage(doc, x, y, true).point))
            selected = SelectGridCellWord(doc, *cell);
    if (selected) doc.text.touch.touchStringPage = doc.currentPage;
    return 1;
}

void ScrollToAnchor(ViewerDocument& doc) {
    WString& name = doc.text.touch.pendingAnchor;
    if (name.IsEmpty()) return;
    const PageAnchor* anchor = nullptr;
    if (const PageObjectPage* page = doc.currentPageObject)
        for (size_t i = 0; i < page->GetObjectCount() && !anchor; ++i)
            if (auto* candidate = ObjectAs<PageAnchor>(page->GetObject(i));
                candidate && candidate->name == name)
                anchor = candidate;
    name = WString();
    if (!anchor) return;
    const ObjectBounds at = anchor->Placement(IsReflowMode(doc));
    const PixelSize page = GetPageSizePixels(doc, doc.zoom, doc.currentPage);
    const PixelSize screen = GetRotatedScreenSize(doc);
    const auto limited = [](int32_t origin, int32_t page, int32_t screen) {
        return std::clamp(origin, 0, std::max(page - screen, 0));
    };
    doc.scrollOrigin = {
        limited(TwipsToPixels(at.left, doc.zoom, doc.dpiX), page.width, screen.width),
        limited(TwipsToPixelsEx(at.top, doc.zoom, false, doc.dpiY), page.height, screen.height)};
}

void ClearTouchString(ViewerDocument& doc) {
    doc.text.ClearResultText();
    doc.text.touch.touchStringPage = 0;
}

int ClearTextMarks(ViewerDocument& doc) {
    EngineState& state = GetEngineState();
    state.searchJobState = SearchJobState::Idle;
    if (!doc.content || !doc.currentPageObject) return 0;
    ResetSearch(doc);
    SetTouchStringState(doc.text, nullptr, 0, TouchStringState::Cleared);
    if (doc.layout.continuous()) {
        for (const auto& entry : doc.layout.entries)
            entry->ClearSelection(*doc.content);
    }
    return 1;
}

}  // namespace kx
