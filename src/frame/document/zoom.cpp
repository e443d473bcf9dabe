/*
 * Derives zoom percentages from the screen's free space and the page's size at 100 percent, and
 * keeps the scroll position in step when zoom or rotation changes. ComputeFitZoom is the base for
 * the range, the request limits, a page's starting zoom and the level flags; outside the flow
 * layout it also stores the base page size, so even the queries write to the document.
 * ResetZoomForPage and SetViewRotation publish the resulting range in the frame context, where
 * ReanchorAfterZoom and ApplyZoomStepCount read it. A zoom request is limited first, then stored,
 * then re-anchored against the previous zoom, and last passed through ScrollBy.
 */
#include "frame/document/zoom.h"

#include <algorithm>
#include <cstdint>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/units.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "pageobj/model/grid_info.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/page_records.h"

namespace kx {

namespace {

// Bits 4 to 7 of the open flags equal to this lift every zoom limit.
constexpr uint16_t kUnlimitedZoomFlags = 1;
// The step that ResetZoomForPage gives pictures; a fixed step count in the frame context replaces
// it right afterwards.
constexpr int32_t kImageZoomStep = 16;

int32_t MaxZoomOf(const ViewerDocument& doc) {
    return doc.hasViewFlag(ViewFlag::Reflow) ? kMaxReflowZoom : kMaxZoom;
}

// The fit zoom from the free screen and the page at 100 percent, never below 1.
int32_t FitFor(int64_t freeScreen, int32_t pageAt100) {
    // The product is taken in 64 bits and the division truncates, so the page never comes out
    // larger than the free space: 1080 free pixels over a page of 816 give 132. Margins wider than
    // the screen make the free space negative, which ends as 1.
    return ClampToInt32(std::max<int64_t>(freeScreen * 100 / std::max(pageAt100, 1), 1));
}

bool IsGridPage() {
    return IsGridSourceKind();
}

}  // namespace

int32_t ComputeFitZoom(ViewerDocument& doc, FitMode mode) {
    const int64_t inset = doc.hasViewFlag(ViewFlag::SlideShow) ? kSlideShowInset : 0;
    const int64_t margin = GetFrameContext().fitMargin;
    // Flow-layout pages are not measured here: they keep the base size stored earlier, which is
    // why the floor of 1 below is applied on both paths.
    if (!IsFlowLayoutPage(doc)) {
        const PixelSize base = GetPageSizePixels(doc, 100, doc.currentPage);
        doc.basePageWidth = base.width;
        doc.basePageHeight = base.height;
    }
    doc.basePageWidth = std::max(doc.basePageWidth, 1);
    doc.basePageHeight = std::max(doc.basePageHeight, 1);
    const PixelSize screen = GetRotatedScreenSize(doc);
    const int32_t byWidth = FitFor(screen.width - inset - 2 * margin, doc.basePageWidth);
    const int32_t byHeight = FitFor(screen.height - inset - 2 * margin, doc.basePageHeight);
    int32_t zoom = mode == FitMode::Width    ? byWidth
                   : mode == FitMode::Height ? byHeight
                                             : std::min(byWidth, byHeight);
    if (IsFlowLayoutPage(doc)) zoom = std::max(zoom, kMinFlowZoom);
    // The reflow zoom replaces the computed fit whatever the mode, so in reflow all three modes
    // return the same value.
    if (doc.hasViewFlag(ViewFlag::Reflow)) zoom = std::max(doc.reflowZoom, 1);
    return std::min(zoom, MaxZoomOf(doc));
}

ZoomRange GetZoomRange(ViewerDocument& doc) {
    if (!doc.hasContent()) return {};
    ZoomRange range{.min = ComputeFitZoom(doc, FitMode::Page), .max = MaxZoomOf(doc)};
    if (IsFlowLayoutPage(doc)) range.min = std::max(range.min, kMinFlowZoom);
    // The continuous layout's own fit replaces the minimum, even below the flow floor, and is
    // capped so that the minimum cannot pass the maximum. A result of 0 or less keeps the page
    // fit.
    if (doc.layout.continuous() && CanUseContinuousLayout(doc))
        if (const int32_t fit = doc.layout.ComputeFitZoom(doc); fit > 0) range.min = std::min(fit, range.max);
    if (doc.hasViewFlag(ViewFlag::Reflow)) range.min = std::max(doc.reflowZoom, 1);
    return range;
}

namespace {

// Only one limit applies, chosen by direction. At zoom 100, a request for 500 is cut to 400, and a
// request for 10 with a page fit of 60 is raised to 60. A request equal to the current zoom is
// treated as zooming out.
int32_t LimitZoomRequest(ViewerDocument& doc, int32_t requested) {
    const bool zoomingIn = requested > doc.zoom;
    int32_t candidate;
    if (doc.hasViewFlag(ViewFlag::Reflow))
        candidate = zoomingIn ? std::min(requested, kMaxReflowZoom) : std::max(requested, doc.reflowZoom);
    else
        candidate = zoomingIn ? std::min(requested, kMaxZoom)
                              : std::max(requested, ComputeFitZoom(doc, FitMode::Page));
    if (IsFlowLayoutPage(doc)) candidate = std::max(candidate, kMinFlowZoom);
    // Reached only when the maximum has cut the request: with free zoom, 600 passes as it is and
    // 1500 becomes 1000.
    if (GetFrameContext().freeZoom && zoomingIn && requested > candidate)
        return std::min(requested, kMaxFreeZoom);
    return candidate;
}

}  // namespace

int SetZoom(ViewerDocument& doc, int32_t requested) {
    if (!doc.hasContent()) return -1;
    doc.previousZoom = doc.zoom;
    const bool unlimited = ((GetEngineState().openFlags >> 4) & 0xF) == kUnlimitedZoomFlags;
    // The floor of 1 holds for unlimited requests too, since later steps divide by the zoom.
    const int32_t zoom = std::max(unlimited ? requested : LimitZoomRequest(doc, requested), 1);
    const int32_t previous = std::max(doc.previousZoom, 1);
    doc.zoom = zoom;
    ReanchorAfterZoom(doc, previous, zoom);
    ScrollBy(doc, 0, 0);
    if (GetFrameContext().sourceKind == static_cast<uint8_t>(SourceKind::GridDocument) &&
        !doc.hasViewFlag(ViewFlag::Reflow)) {
        // The offsets are pixels inside the first shown cell, so they grow with the zoom: 30
        // pixels at 100 percent become 45 at 150.
        auto scale = [&](int32_t offset) {
            return SaturateCast<int32_t>(static_cast<double>(offset) / (previous / 100.0) * (zoom / 100.0));
        };
        doc.grid.cellOffsetX = scale(doc.grid.cellOffsetX);
        doc.grid.cellOffsetY = scale(doc.grid.cellOffsetY);
    }
    return 1;
}

int ZoomToFit(ViewerDocument& doc, FitMode mode) {
    if (!doc.hasContent()) return -1;
    return SetZoom(doc, ComputeFitZoom(doc, mode));
}

// Keeps the page point under the view anchor in place. `left` and `top` are the page's corner in
// screen coordinates, the negated scroll origin. With the anchor at 400, an origin of 200 and a
// page that doubles in width, left goes from -200 to 400 - 600 * 2 = -800, so the new origin is
// 800.
void ReanchorAfterZoom(ViewerDocument& doc, int32_t oldZoom, int32_t newZoom) {
    const PixelSize screen = GetRotatedScreenSize(doc);
    const double sw = screen.width, sh = screen.height;
    // The old sizes are divisors below and need the floor of 1; the new ones are only multiplied.
    const double oldW = std::max(GetPageWidthPixels(doc, oldZoom), 1);
    const double oldH = std::max(GetPageHeightPixels(doc, oldZoom), 1);
    const double newW = GetPageWidthPixels(doc, newZoom), newH = GetPageHeightPixels(doc, newZoom);
    const double x = doc.scrollOrigin.x, y = doc.scrollOrigin.y;
    double left = -x, top = -y;
    // An unscrolled page smaller than the screen is taken as centred: 600 pixels on a screen of
    // 1000 start at 200, not at 0.
    if (left == 0 && oldW < sw) left += static_cast<int32_t>((sw - oldW) / 2);
    if (top == 0 && oldH < sh) top += static_cast<int32_t>((sh - oldH) / 2);
    const Point anchor = GetViewAnchorPoint(doc);
    left = anchor.x + (left - anchor.x) * (newW / oldW);
    top = anchor.y + (top - anchor.y) * (newH / oldH);
    // A page edge that lands inside the screen would make the origin negative; it becomes 0.
    Point origin{std::max(0, SaturateCast<int32_t>(-left)), std::max(0, SaturateCast<int32_t>(-top))};
    if (doc.hasViewFlag(ViewFlag::Reflow)) origin.x = 0;
    const int32_t minZoom = GetFrameContext().minZoom;
    // The minimum is the one last stored in the frame context; it is not recomputed here. On
    // entering or leaving it, an axis whose visible part does not fill the screen drops the
    // anchored origin.
    if (oldZoom == minZoom || newZoom == minZoom) {
        const double visibleW = std::clamp(newW - x, 0.0, sw) - std::clamp(-x, 0.0, sw);
        const double visibleH = std::clamp(newH - y, 0.0, sh) - std::clamp(-y, 0.0, sh);
        const double ratio = static_cast<double>(newZoom) / std::max(oldZoom, 1);
        if (visibleW < sw) origin.x = std::max(0, SaturateCast<int32_t>(visibleW * ratio - sw)) / 2;
        if (visibleH < sh) origin.y = std::max(0, SaturateCast<int32_t>(visibleH * ratio - sh)) / 2;
    }
    doc.scrollOrigin = origin;
}

void ResetZoomForPage(ViewerDocument& doc) {
    // These two modes keep both the zoom and the range already published.
    if (doc.mode == 1 || doc.mode == 3) return;
    UpdateBasePageSize(doc);
    // Reflow and flow pages other than grids keep their current zoom; for them only the range and
    // the step are refreshed.
    if (IsFlowLayoutPage(doc) || doc.hasViewFlag(ViewFlag::Reflow)) {
        if (IsGridPage() && !doc.hasViewFlag(ViewFlag::Reflow)) {
            const PageGridInfo* grid = doc.currentPageObject
                                           ? doc.currentPageObject->GetGridInfo(GetFrameContext().sourceKind)
                                           : nullptr;
            // Without this header value, or without grid information, the larger of the width and
            // height fits wins, so that the page covers the view both ways: fits of 60 and 85 give
            // 85.
            if (grid && grid->headerByte == 1)
                doc.zoom = 100;
            else
                doc.zoom =
                    std::max({ComputeFitZoom(doc, FitMode::Width), ComputeFitZoom(doc, FitMode::Height),
                              ComputeFitZoom(doc, FitMode::Page), kMinFlowZoom});
            // The conversion measured the grid's window at the zoom shown before.
            if (doc.zoom != 100) UpdateGridPageExtent(doc);
        }
    } else {
        doc.zoom = ComputeFitZoom(doc, FitMode::Page);
        if (doc.category == DocumentCategory::Image) doc.zoomStep = kImageZoomStep;
    }
    // The range must be stored before ApplyZoomStepCount, which reads it from the frame context.
    FrameContext& frame = GetFrameContext();
    const ZoomRange range = GetZoomRange(doc);
    frame.minZoom = range.min;
    frame.maxZoom = range.max;
    ApplyZoomStepCount(doc);
}

void ApplyZoomStepCount(ViewerDocument& doc) {
    const FrameContext& frame = GetFrameContext();
    // Adding 1 lets the steps span the whole range despite the truncation and keeps the step above
    // 0: 60 to 400 in 10 steps gives 35. A count of 0 leaves the step alone.
    if (frame.zoomStepCount != 0) doc.zoomStep = (frame.maxZoom - frame.minZoom) / frame.zoomStepCount + 1;
}

// Returns the zoom to use and leaves doc.zoom unchanged, but it does update rememberedZoom:
// turning away from orientation 0 saves the old zoom, and turning back takes it once and clears
// it.
int32_t ComputeZoomAfterScreenChange(ViewerDocument& doc, int32_t oldZoom, bool wasAtFit,
                                     bool orientationChanged) {
    const ZoomRange range = GetZoomRange(doc);
    int32_t zoom = doc.zoom;
    if (!doc.hasViewFlag(ViewFlag::Reflow) && !IsGridPage() && orientationChanged) {
        if (GetFrameContext().orientation == 0) {
            if (doc.rememberedZoom != 0) zoom = doc.rememberedZoom;
            doc.rememberedZoom = 0;
        } else {
            doc.rememberedZoom = oldZoom;
        }
        // Pages at least as wide as they are high take the zoom as it stands; taller ones are
        // raised to the width fit, so 50 with a width fit of 120 becomes 120.
        if (doc.basePageHeight <= doc.basePageWidth) return zoom;
        return std::max(zoom, ComputeFitZoom(doc, FitMode::Width));
    }
    // Reached for reflow, for grid pages and for a size change without a turn. A view that was at
    // its fit before a turn moves to the new minimum.
    if (doc.zoom <= range.min) return range.min;
    if (orientationChanged && wasAtFit) return range.min;
    return doc.zoom;
}

void SetViewRotation(ViewerDocument& doc, int32_t angle, bool relative) {
    if (!doc.hasContent()) return;
    // Must be tested before the rotation changes, because the fit is computed against the rotated
    // screen.
    const bool fitted = !doc.hasViewFlag(ViewFlag::Reflow) && doc.zoom == ComputeFitZoom(doc, FitMode::Page);
    int32_t rotation = relative ? doc.rotation + angle : angle;
    // The remainder keeps the sign of the angle, so -90 needs the added 360 to become 270; 450
    // becomes 90.
    rotation %= 360;
    if (rotation < 0) rotation += 360;
    doc.rotation = rotation;
    doc.layout.SetViewToRotatedScreen(doc);
    doc.viewAnchor = {-1, -1};
    const int32_t fit = ComputeFitZoom(doc, FitMode::Page);
    // A fitted view stays fitted after the turn, and a zoom below the new fit is raised to it; a
    // larger zoom is kept.
    if (fitted || doc.zoom < fit) doc.zoom = fit;
    ScrollBy(doc, 0, 0);
    FrameContext& frame = GetFrameContext();
    const ZoomRange range = GetZoomRange(doc);
    frame.minZoom = range.min;
    frame.maxZoom = range.max;
}

uint32_t GetZoomLevelFlags(ViewerDocument& doc) {
    const FrameContext& frame = GetFrameContext();
    // While the zoom is held, the flags describe the frame's ratio instead of the document's zoom.
    const int32_t zoom = doc.holdZoom && frame.zoomRatio != 0 ? frame.zoomRatio : doc.zoom;
    const bool reflow = doc.hasViewFlag(ViewFlag::Reflow);
    int32_t minimum = reflow ? doc.reflowZoom : ComputeFitZoom(doc, FitMode::Page);
    if (IsFlowLayoutPage(doc)) minimum = std::max(minimum, kMinFlowZoom);
    const int32_t maximum = MaxZoomOf(doc);
    // Without fixed steps the step is a percentage of the current zoom: at 80 with a step of 25 it
    // is 20, so a minimum of 60 already counts as near.
    const int32_t step = frame.zoomStepCount != 0 || reflow
                             ? doc.zoomStep
                             : std::max(ClampToInt32(static_cast<int64_t>(zoom) * doc.zoomStep / 100), 1);
    uint32_t flags = 0;
    if (zoom <= minimum) flags |= kZoomAtMin;
    if (zoom > minimum && zoom < maximum) flags |= kZoomBetween;
    if (zoom >= maximum) flags |= kZoomAtMax;
    if (zoom > minimum && zoom - minimum <= step) flags |= kZoomNearMin;
    if (zoom < maximum && maximum - zoom <= step) flags |= kZoomNearMax;
    // The fit bits are independent of the range bits and can be set together; in reflow they
    // appear all three or not at all.
    if (zoom == ComputeFitZoom(doc, FitMode::Width)) flags |= kZoomFitWidth;
    if (zoom == ComputeFitZoom(doc, FitMode::Height)) flags |= kZoomFitHeight;
    if (zoom == ComputeFitZoom(doc, FitMode::Page)) flags |= kZoomFitPage;
    return flags;
}

// Uses the base page size as last stored and does not refresh it. Without margins, a page of 800
// by 1000 in a thumbnail of 200 by 200 gives min(25, 20) = 20.
int32_t FitZoomForOutput(const ViewerDocument& doc) {
    if (doc.thumbnailWidth <= 0 || doc.thumbnailHeight <= 0) return 0;
    const int64_t margin = GetFrameContext().fitMargin;
    return std::min(FitFor(doc.thumbnailWidth - 2 * margin, doc.basePageWidth),
                    FitFor(doc.thumbnailHeight - 2 * margin, doc.basePageHeight));
}

}  // namespace kx
