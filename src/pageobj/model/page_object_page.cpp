/*
 * Holds one page's objects and images, and answers lookups by drawing position, by grid cell and
 * by grid run. GetObject applies the order map, while the grid lookups work on the stored list
 * directly. The cell and run queries both start from GetGridInfo, which tries the remembered index
 * before searching. ClearSelectionMarks also reaches into the owning document, for its source kind
 * and its cached selection.
 */
#include "pageobj/model/page_object_page.h"

#include <algorithm>

#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_kinds.h"

namespace kx {

namespace {

bool GridScaledLayout(uint8_t layoutKind) {
    return layoutKind == uint8_t(SourceKind::WordProcessing) ||
           layoutKind == uint8_t(SourceKind::FlowingText);
}

// The object at the index is the page's grid, under a layout whose pages hold their grid there.
bool SourceKindIsGrid(const Vector<PageObjectPtr>& objects, int32_t index, uint8_t layoutKind) {
    // The negative test must precede the cast, which would turn the unset index -1 into a huge
    // one. Slots may also be null after SetObjectCount.
    if (index < 0 || size_t(index) >= objects.size() || !objects[size_t(index)]) return false;
    return GridScaledLayout(layoutKind) && ObjectAs<PageGridInfo>(objects[size_t(index)].get());
}

// The three ranges are tested independently, not as one span in reading order. With objects 2 to
// 3, runs 1 to 2 (endRun 3) and characters 4 to 8 (endChar 9), character 2 of run 1 in object 3
// does not survive. The default range, with lastObject -1, keeps nothing.
bool Survives(const TextSelectionRange& keep, int64_t object, int64_t run, int64_t character) {
    return keep.firstObject <= object && object <= keep.lastObject && keep.firstRun <= run &&
           run < keep.endRun && keep.firstChar <= character && character < keep.endChar;
}

void ClearMarks(Vector<uint8_t>& marks, bool clearAll, const TextSelectionRange& keep, size_t object,
                size_t run) {
    if (clearAll) {
        std::fill(marks.begin(), marks.end(), uint8_t(SelectionMark::None));
        return;
    }
    for (size_t k = 0; k < marks.size(); ++k)
        if (clearAll || !Survives(keep, object, run, k)) marks[k] = uint8_t(SelectionMark::None);
}

}  // namespace

void PageObjectPage::DestroyContents() {
    objects.clear();
    images.clear();
    listImages.clear();
    extraImages.clear();
    gridInfoIndex = -1;
}

void PageObjectPage::SetObjectCount(size_t n) {
    objects.resize(n);
}

PageObject* PageObjectPage::GetObject(size_t i) const {
    // With an order map of {2, 0, 1}, position 0 gives objects[2]. Positions past the end of the
    // map, or mapped to themselves, use the list order below.
    if (i < orderMap.size() && orderMap[i] != i) {
        const uint32_t mapped = orderMap[i];
        return mapped < objects.size() ? objects[mapped].get() : nullptr;
    }
    return i < objects.size() ? objects[i].get() : nullptr;
}

PageObject* PageObjectPage::Append(PageObjectPtr object) {
    if (!object) return nullptr;
    objects.push_back(std::move(object));
    // The object itself is on the heap, so this pointer stays good when the vector grows.
    return objects.back().get();
}

PageGridInfo* PageObjectPage::GetGridInfo(uint8_t layoutKind) const {
    if (SourceKindIsGrid(objects, gridInfoIndex, layoutKind))
        return ObjectAs<PageGridInfo>(objects[size_t(gridInfoIndex)].get());
    // Also the path for layouts that do not scale grids, even if an index is set. Null slots are
    // passed over by ObjectAs.
    for (const auto& object : objects)
        if (auto* grid = ObjectAs<PageGridInfo>(object.get())) return grid;
    return nullptr;
}

int32_t PageObjectPage::GetCellFormatIndex(uint8_t layoutKind, uint32_t row, uint32_t column) const {
    const PageGridInfo* grid = GetGridInfo(layoutKind);
    return grid ? grid->GetCellFormatIndex(row, column) : 0;
}

const GridRun* PageObjectPage::FindGridRun(uint8_t layoutKind, uint32_t index, GridAxis axis) const {
    const PageGridInfo* grid = GetGridInfo(layoutKind);
    return grid ? grid->FindRun(index, axis) : nullptr;
}

bool PageObjectPage::ClearSelectionMarks(PageObjectDocument& document, bool clearAll,
                                         const TextSelectionRange& keep) {
    hasSelectionMarks = 0;
    const bool grid = document.info.Source() == SourceKind::GridDocument;
    // Cell selections are cleared whatever `keep` says; the range applies to text marks only.
    if (grid)
        if (PageGridInfo* info = GetGridInfo(document.info.sourceKind)) info->ClearCellSelections();
    for (size_t i = 0; i < objects.size(); ++i) {
        // Goes through the order map, so the object numbers in `keep` are drawing positions, not
        // indexes into the list.
        PageObject* object = GetObject(i);
        if (auto* box = ObjectAs<PageTextBox>(object)) {
            for (size_t j = 0; j < box->runs.size(); ++j)
                ClearMarks(box->runs[j]->marks, clearAll, keep, i, j);
        } else if (auto* text = ObjectAs<PageTextString>(object); text && !grid) {
            for (size_t j = 0; j < text->segments.size(); ++j)
                ClearMarks(text->segments[j]->marks, clearAll, keep, i, j);
        }
    }
    if (grid) document.textPosition.selectionFirst = document.textPosition.selectionLast = -1;
    return true;
}

}  // namespace kx
