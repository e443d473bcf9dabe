#include "frame/text/hit_scroll.h"

#include <algorithm>
#include <optional>

#include "base/units.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/text/page_text.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/text_objects.h"

namespace kx {

namespace {

constexpr uint8_t kCurrentHitMark = uint8_t(SelectionMark::Kept);
// An estimated hit above the box's first line is put just below it.
constexpr int32_t kBelowFirstLine = 5;
// Half a unit, so that the first grid row shown is the nearest one.
constexpr double kNearest = 0.5;

// The hit's place and size on the page, in twips.
struct MarkedSpan {
    int32_t x = 0, width = 0;
    int32_t y = 0, height = 0;
};

int32_t FormatHeight(const ViewerDocument& doc, const PageTextLine& line) {
    const CharFormatRecord* format = doc.content ? doc.content->GetCharFormat(line.formatIndex) : nullptr;
    return format ? std::max<int32_t>(format->size, 0) : 0;
}

// The box's top as the hit scroll reads it: its stored bottom edge, or in the reflow view the
// middle of its reflowed rectangle.
int32_t BoxTop(const ViewerDocument& doc, const PageObject& object) {
    const bool reflow = IsReflowMode(doc);
    const ObjectBounds b = object.Placement(reflow);
    return reflow ? b.top - b.height / 2 : b.top;
}

std::optional<MarkedSpan> MarkedInBox(ViewerDocument& doc, PageTextBox& box) {
    MeasureTextBox(doc, box);
    for (const auto& line : box.runs) {
        if (!line) continue;
        const size_t count = std::min(line->marks.size(), line->charRects.size());
        for (size_t i = 0; i < count; ++i) {
            if (line->marks[i] != kCurrentHitMark) continue;
            const Rect& r = line->charRects[i];
            const int32_t height = FormatHeight(doc, *line);
            return MarkedSpan{
                .x = r.left, .width = r.right - r.left, .y = BoxTop(doc, box) - height, .height = height};
        }
    }
    return std::nullopt;
}

std::optional<MarkedSpan> MarkedInString(const ViewerDocument& doc, const PageTextString& text) {
    const ObjectBounds b = text.Placement(IsReflowMode(doc));
    for (const auto& segment : text.segments) {
        if (!segment) continue;
        const size_t count = std::min(segment->marks.size(), segment->glyphPositions.size());
        for (size_t i = 0; i < count; ++i) {
            if (segment->marks[i] != kCurrentHitMark) continue;
            const int32_t x = segment->glyphPositions[i].x;
            const int32_t next =
                i + 1 < segment->glyphPositions.size() ? segment->glyphPositions[i + 1].x : x;
            return MarkedSpan{
                .x = b.left + x, .width = std::max(next - x, 0), .y = b.top, .height = b.height};
        }
    }
    return std::nullopt;
}

// The origin on one axis that centres a mark of `extent` pixels at `mark` on a screen of
// `screen` pixels over a page of `page` pixels.
int32_t CentredOrigin(int64_t mark, int64_t extent, int64_t page, int64_t screen) {
    if (page <= screen) return 0;
    const int64_t origin = mark > page - screen / 2 ? page - screen : mark - (screen - extent) / 2;
    return static_cast<int32_t>(std::clamp<int64_t>(origin, 0, INT32_MAX));
}

PageObject* SearchObject(const ViewerDocument& doc) {
    const int32_t index = doc.text.search.position.object;
    return index >= 0 && doc.currentPageObject ? doc.currentPageObject->GetObject(size_t(index)) : nullptr;
}

}  // namespace

void ScrollToMarkedText(ViewerDocument& doc) {
    if (GetFrameContext().sourceKind == uint8_t(SourceKind::GridDocument)) return;
    PageObject* object = SearchObject(doc);
    std::optional<MarkedSpan> mark;
    if (auto* box = ObjectAs<PageTextBox>(object))
        mark = MarkedInBox(doc, *box);
    else if (auto* text = ObjectAs<PageTextString>(object))
        mark = MarkedInString(doc, *text);
    if (!mark) return;
    const int32_t x = TwipsToPixels(mark->x, doc.zoom, doc.dpiX);
    const int32_t width = TwipsToPixels(mark->x + mark->width, doc.zoom, doc.dpiX) - x;
    const int32_t y = TwipsToPixelsEx(mark->y, doc.zoom, false, doc.dpiY);
    const int32_t height = TwipsToPixelsEx(mark->y + mark->height, doc.zoom, false, doc.dpiY) - y;
    const PixelSize page = GetPageSizePixels(doc, doc.zoom, doc.currentPage);
    const PixelSize screen = GetRotatedScreenSize(doc);
    doc.scrollOrigin = {CentredOrigin(x, width, page.width, screen.width),
                        CentredOrigin(y, height, page.height, screen.height)};
    ScrollBy(doc, 0, 0);
}

void ScrollToSearchHit(ViewerDocument& doc) {
    const PixelSize page = GetPageSizePixels(doc, doc.zoom, doc.currentPage);
    const PixelSize screen = GetRotatedScreenSize(doc);
    if (page.height <= screen.height) {
        doc.scrollOrigin.y = 0;
        return;
    }
    auto* box = ObjectAs<PageTextBox>(SearchObject(doc));
    if (!box) return;
    const ObjectBounds b = box->Placement(IsReflowMode(doc));
    const int32_t length = box->GetTextLength();
    const double share = length > 0 ? double(std::max(doc.text.search.position.hit, 0)) / length : 0.0;
    const int32_t lineHeight = !box->runs.empty() && box->runs[0] ? FormatHeight(doc, *box->runs[0]) : 0;
    int64_t y = static_cast<int64_t>(b.top - b.height * (1.0 - share));
    if (y < lineHeight) y = int64_t{lineHeight} + kBelowFirstLine;
    const int32_t hit =
        TwipsToPixelsEx(static_cast<int32_t>(std::clamp<int64_t>(y - lineHeight, INT32_MIN, INT32_MAX)),
                        doc.zoom, false, doc.dpiY);
    const PageGridInfo* grid = IsFlowLayoutPage(doc) ? CurrentGridInfo(doc) : nullptr;
    if (!grid) {
        doc.scrollOrigin.y = CentredOrigin(hit, 0, page.height, screen.height);
        return;
    }
    const int32_t linePixels = TwipsToPixelsEx(lineHeight, doc.zoom, false, doc.dpiY);
    doc.scrollOrigin.y = std::max(0, hit - (screen.height - linePixels) / 2);
    const int32_t rowPixels = std::max(TwipsToPixelsEx(grid->defaultRowHeight, doc.zoom, false, doc.dpiY), 1);
    doc.grid.firstRow = static_cast<int32_t>(double(doc.scrollOrigin.y) / rowPixels + kNearest);
}

}  // namespace kx
