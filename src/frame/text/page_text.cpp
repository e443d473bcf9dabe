#include "frame/text/page_text.h"

#include <algorithm>
#include <tuple>

#include "base/code_page.h"
#include "base/heap.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/text/text_measure.h"
#include "frame/text/text_separators.h"
#include "frame/view/shown_page.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/text_objects.h"

namespace kx {

namespace {

constexpr size_t kUtf8Slack = 32;
constexpr size_t kUtf8BytesPerUnit = 3;

bool Before(const TextPlace& a, const TextPlace& b) {
    return std::tie(a.object, a.line, a.unit) < std::tie(b.object, b.line, b.unit);
}

}  // namespace

PageTextBox* ReadableTextBox(const ViewerDocument& doc, const PageObjectPage& page, size_t i) {
    auto* box = ObjectAs<PageTextBox>(page.GetObject(i));
    if (!box || box->GetFlag() != 0 || !ShowsWordsOf(*box)) return nullptr;
    // The reflow view shows a paragraph's text in its row boxes; outside it, in its own boxes.
    const bool shown = IsReflowMode(doc)
                           ? (box->linkKind == ReflowLink::Ordinary && !box->IsLeftOutOfReflow()) ||
                                 box->linkKind == ReflowLink::Row
                           : box->linkKind == ReflowLink::Ordinary || box->linkKind == ReflowLink::Merged;
    return shown ? box : nullptr;
}

PageGridInfo* TextGrid(const ViewerDocument& doc) {
    const uint8_t kind = GetFrameContext().sourceKind;
    if (kind != uint8_t(SourceKind::GridDocument) || IsReflowMode(doc) || !doc.currentPageObject)
        return nullptr;
    return doc.currentPageObject->GetGridInfo(kind);
}

PageUnits::PageUnits(const ViewerDocument& doc, const PageObjectPage& page, GridCells cells) {
    if (cells == GridCells::Read && &page == doc.currentPageObject)
        if (const PageGridInfo* grid = TextGrid(doc)) {
            AddGridCells(*grid);
            return;
        }
    // The units are counted first, so that they are stored in one block without being moved as
    // it grows.
    size_t count = 0;
    for (size_t i = 0; i < page.GetObjectCount(); ++i)
        if (const PageTextBox* box = ReadableTextBox(doc, page, i))
            for (const auto& line : box->runs)
                if (line) count += line->chars.size();
    units_.reserve(count);
    for (size_t i = 0; i < page.GetObjectCount(); ++i)
        if (PageTextBox* box = ReadableTextBox(doc, page, i)) AddBox(*box, i);
}

PageUnits PageUnits::ThroughNextWordBox(const ViewerDocument& doc, const PageObjectPage& page,
                                        size_t firstObject) {
    PageUnits units;
    for (size_t i = firstObject; i < page.GetObjectCount(); ++i)
        if (PageTextBox* box = ReadableTextBox(doc, page, i); box && units.AddBox(*box, i)) break;
    return units;
}

bool PageUnits::AddBox(PageTextBox& box, size_t object) {
    bool word = false;
    for (size_t j = 0; j < box.runs.size(); ++j) {
        PageTextLine* line = box.runs[j].get();
        if (!line) continue;
        line->SyncArrays();
        for (size_t k = 0; k < line->chars.size(); ++k) {
            units_.push_back({{int32_t(object), int32_t(j), int32_t(k)}, line->chars[k]});
            word = word || !IsBasicSeparator(line->chars[k]);
        }
    }
    return word;
}

size_t PageUnits::IndexAtOrAfter(const TextPlace& place) const {
    const auto it =
        std::lower_bound(units_.begin(), units_.end(), place,
                         [](const PageUnit& u, const TextPlace& p) { return Before(u.place, p); });
    return size_t(it - units_.begin());
}

void PageUnits::AddGridCells(const PageGridInfo& grid) {
    grid_ = true;
    constexpr char16_t kCellEnd = u' ';
    for (size_t r = 0; r < grid.cellLists.size(); ++r) {
        if (!grid.cellLists[r]) continue;
        const auto& cells = grid.cellLists[r]->cells;
        for (size_t c = 0; c < cells.size(); ++c) {
            if (!cells[c] || cells[c]->text.IsEmpty()) continue;
            const WString& text = cells[c]->text;
            for (size_t k = 0; k <= text.Length(); ++k)
                units_.push_back(
                    {{int32_t(r), int32_t(c), int32_t(k)}, k < text.Length() ? text.Units()[k] : kCellEnd});
        }
    }
}

size_t PageUnits::FirstOfBoxAfter(const TextPlace& place) const {
    return grid_ ? IndexAtOrAfter({place.object, place.line + 1, 0})
                 : IndexAtOrAfter({place.object + 1, 0, 0});
}

bool PageUnits::SameLine(size_t i, size_t j) const {
    return units_[i].place.object == units_[j].place.object && units_[i].place.line == units_[j].place.line;
}

bool PageUnits::SameBox(size_t i, size_t j) const {
    return grid_ ? SameLine(i, j) : units_[i].place.object == units_[j].place.object;
}

bool LoadTextPage(ViewerDocument& doc, int32_t page) {
    if (page == doc.currentPage && doc.currentPageObject) return true;
    if (page < 1 || page > GetFrameContext().pageCount) return false;
    const PassOverRefusedPages passOver;
    doc.shownScreen = {};
    if (!GoToPage(doc, page, true)) return false;
    doc.tiles.Reset();
    GetFrameContext().currentPage = doc.currentPage;
    return doc.currentPageObject != nullptr;
}

void SetUnitMark(const ViewerDocument& doc, const TextPlace& place, uint8_t mark) {
    if (!doc.currentPageObject) return;
    auto* box = ObjectAs<PageTextBox>(doc.currentPageObject->GetObject(size_t(place.object)));
    if (!box || place.line < 0 || size_t(place.line) >= box->runs.size()) return;
    PageTextLine* line = box->runs[size_t(place.line)].get();
    if (!line || place.unit < 0 || size_t(place.unit) >= line->marks.size()) return;
    line->marks[size_t(place.unit)] = mark;
    if (mark) doc.currentPageObject->hasSelectionMarks = 1;
}

uint8_t UnitMark(const ViewerDocument& doc, const TextPlace& place) {
    if (!doc.currentPageObject) return 0;
    auto* box = ObjectAs<PageTextBox>(doc.currentPageObject->GetObject(size_t(place.object)));
    if (!box || place.line < 0 || size_t(place.line) >= box->runs.size()) return 0;
    const PageTextLine* line = box->runs[size_t(place.line)].get();
    if (!line || place.unit < 0 || size_t(place.unit) >= line->marks.size()) return 0;
    return line->marks[size_t(place.unit)];
}

void ClearPageMarks(ViewerDocument& doc) {
    if (!doc.currentPageObject || !doc.content) return;
    // Every mark the view sets on a line raises the page's flag (SetUnitMark, the touch
    // selection); a grid's cells keep their hits apart from it.
    if (!doc.currentPageObject->hasSelectionMarks && doc.content->info.Source() != SourceKind::GridDocument)
        return;
    doc.currentPageObject->ClearSelectionMarks(*doc.content, true, TextSelectionRange{});
}

char* NewUtf8Text(const char16_t* units, size_t length, int32_t* bytes) {
    *bytes = 0;
    const size_t capacity = kUtf8BytesPerUnit * length + kUtf8Slack;
    auto* text = static_cast<char*>(MemCalloc(capacity, 1));
    if (!text) return nullptr;
    if (length) *bytes = WideToMultiByte(kUtf8CodePage, units, int(length), text, int(capacity - 1));
    return text;
}

void MeasureTextBox(ViewerDocument& doc, PageTextBox& box) {
    const FrameContext& frame = GetFrameContext();
    MeasureTextBoxAt({.content = doc.content,
                      .zoom = doc.zoom,
                      .dpiX = doc.dpiX,
                      .dpiY = doc.dpiY,
                      .viewFlags = doc.viewFlags,
                      .documentCategory = static_cast<uint16_t>(frame.documentCategory),
                      .documentType = static_cast<uint8_t>(frame.documentType)},
                     box);
}

}  // namespace kx
