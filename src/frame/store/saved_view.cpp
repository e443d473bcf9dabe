/*
 * Turns the view on screen into a compact snapshot for the store files, and a decoded one back
 * into the document's state. Capturing clamps values to the stored widths; decoding replaces those
 * out of range. Restoring sets the page and layout, converts the document, and then applies the
 * zoom, rotation and position asked for. What x and y mean depends on the layout, so capture and
 * restore must agree on it.
 */
#include "frame/store/saved_view.h"

#include <algorithm>

#include "base/engine_state.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/view/page_view.h"
#include "frame/view/shown_page.h"

namespace kx {
namespace {

constexpr int32_t kQuarterTurn = 90;
constexpr uint16_t kSinglePageOpenFlag = 32;

bool Wants(uint32_t parts, SavedViewPart part) {
    return (parts & (kRestoreAll | part)) != 0;
}

int16_t ClampToI16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

bool IsGridLayout() {
    return IsGridSourceKind();
}

void RestorePosition(ViewerDocument& doc, const SavedView& view) {
    // In a grid, x carries the first row and y the first column, as CaptureViewSnapshot stores
    // them.
    if (IsFlowLayoutPage(doc) && IsGridLayout()) {
        doc.grid.firstRow = std::max(view.x, 0);
        doc.grid.firstColumn = std::max(view.y, 0);
        return;
    }
    const PixelSize screen = GetRotatedScreenSize(doc);
    const PixelSize page{GetPageWidthPixels(doc, doc.zoom), GetPageHeightPixels(doc, doc.zoom)};
    // An offset that would show space beyond the page is dropped to 0, not cut to the limit. With
    // a page of 1000 and a screen of 600, 400 stays and 401 becomes 0. The 64-bit sum cannot
    // overflow.
    doc.scrollOrigin.x = int64_t{page.width} < int64_t{screen.width} + view.x ? 0 : view.x;
    doc.scrollOrigin.y = int64_t{page.height} < int64_t{screen.height} + view.y ? 0 : view.y;
    ScrollBy(doc, 0, 0);
}

}  // namespace

ViewSnapshot CaptureViewSnapshot(const ViewerDocument& doc) {
    ViewSnapshot snapshot;
    snapshot.page = static_cast<uint16_t>(std::clamp<int32_t>(doc.currentPage, 1, UINT16_MAX));
    snapshot.zoom = static_cast<uint16_t>(std::clamp<int32_t>(doc.zoom, 1, kMaxFreeZoom));
    // The mask folds whole turns and negative angles into 0 to 3: 450 gives 1, and -90 gives 3,
    // which is 270.
    snapshot.quarterTurns = static_cast<uint8_t>((doc.rotation / kQuarterTurn) & 3);
    const bool continuous = doc.layout.continuous();
    snapshot.continuous = continuous ? 1 : 0;
    if (IsGridLayout()) {
        snapshot.x = ClampToI16(doc.grid.firstRow);
        snapshot.y = ClampToI16(doc.grid.firstColumn);
    } else if (continuous) {
        const PageViewEntry* entry = doc.layout.FindViewEntryForPage(doc.currentPage);
        const Rect& view = doc.layout.viewRect;
        // Measured from the page's own corner, not from the whole strip, so it can be negative
        // when the view begins before the page.
        snapshot.x = entry ? ClampToI16(view.left - entry->rect.left) : 0;
        snapshot.y = entry ? ClampToI16(view.top - entry->rect.top) : 0;
    } else {
        snapshot.x = ClampToI16(doc.scrollOrigin.x);
        snapshot.y = ClampToI16(doc.scrollOrigin.y);
    }
    return snapshot;
}

SavedView DecodeViewSnapshot(const ViewSnapshot& stored) {
    SavedView view;
    view.valid = true;
    view.page = std::max<int32_t>(stored.page, 1);
    view.zoom = stored.zoom >= 1 && stored.zoom <= kMaxFreeZoom ? stored.zoom : 100;
    view.rotation = stored.quarterTurns <= 3 ? stored.quarterTurns * kQuarterTurn : 0;
    view.continuous = stored.continuous != 0;
    // Negative offsets have a meaning only in the continuous layout; elsewhere they become 0.
    view.x = view.continuous ? stored.x : std::max<int32_t>(stored.x, 0);
    view.y = view.continuous ? stored.y : std::max<int32_t>(stored.y, 0);
    return view;
}

int RestoreViewState(ViewerDocument& doc, const SavedView& view, uint32_t parts) {
    FrameContext& frame = GetFrameContext();
    const int32_t oldPage = doc.currentPage;
    if (Wants(parts, kRestorePage)) {
        // With no page count yet, the saved page is taken as it is, but not below 1.
        const int32_t last = frame.pageCount > 0 ? frame.pageCount : view.page;
        doc.currentPage = std::clamp(view.page, 1, std::max(last, 1));
    }
    int32_t page = doc.currentPage;
    // An open that asks for single pages has them, whatever layout the document was left in.
    const bool singlePageAsked = (GetEngineState().openFlags & kSinglePageOpenFlag) != 0;
    const bool continuous =
        view.continuous && !singlePageAsked && frame.pageCount > 1 && CanUseContinuousLayout(doc);
    PageView(doc).SetLayoutMode(page, continuous ? LayoutMode::Continuous : LayoutMode::SinglePage);
    if (!ConvertDocument(doc, page)) return 0;
    doc.currentPage = frame.currentPage = page;
    ResetZoomForPage(doc);
    if (Wants(parts, kRestoreZoom)) SetZoom(doc, view.zoom);
    if (Wants(parts, kRestoreRotation)) SetViewRotation(doc, view.rotation, false);
    // Comes last because it compares the offsets with the page size at the new zoom and the screen
    // as rotated.
    if (Wants(parts, kRestorePosition)) RestorePosition(doc, view);
    // The wish for single pages holds for one successful restore; a failed conversion returns
    // earlier and leaves the flag set.
    GetEngineState().openFlags &= static_cast<uint16_t>(~kSinglePageOpenFlag);
    PageView layout(doc);
    layout.ResetToScreen();
    if (layout.continuous())
        layout.GoToPageSimple(page, oldPage);
    else if (page != oldPage)
        doc.tiles.InvalidateAll();
    return 1;
}

}  // namespace kx
