#include "frame/requests/reading_views.h"

#include <algorithm>
#include <cstdint>

#include "frame/document/conversion_driver.h"
#include "frame/document/frame_context.h"
#include "frame/document/kind_hooks.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/text/text_search.h"
#include "frame/view/reflow_layout.h"
#include "frame/view/shown_page.h"
#include "pageobj/model/page_object_page.h"

namespace kx {

namespace {

constexpr uint16_t kOverviewBit = static_cast<uint16_t>(ViewFlag::PageOverview);
constexpr uint16_t kReflowFlags = static_cast<uint16_t>(ViewFlag::Reflow);
constexpr uint16_t kTextOnlyFlags =
    static_cast<uint16_t>(ViewFlag::Reflow) | static_cast<uint16_t>(ViewFlag::TextOnly);

bool IsReflowAlone(uint16_t flags) {
    return (flags & ~kOverviewBit) == kReflowFlags;
}

// The saved flags with the overview as it is now.
uint16_t ReturningFlags(const ViewerDocument& doc) {
    return static_cast<uint16_t>((doc.savedViewFlags & ~kOverviewBit) | (doc.viewFlags & kOverviewBit));
}

// The pages go back to their own layout; a grid page, whose objects the reflow rebuilt, is
// converted again.
void LeaveReflowLayout(ViewerDocument& doc) {
    for (const auto& entry : doc.layout.entries)
        if (entry->pageObject) PrepareReflowObjects(*entry->pageObject);
    PageObjectPage* page = doc.currentPageObject;
    if (!page) return;
    PrepareReflowObjects(*page);
    int32_t number = doc.currentPage;
    if (page->reflowState.gridConverted) ConvertDocument(doc, number);
}

// Switches the reflow view on, the overview kept, remembering the view to come back to unless
// the text-only view holds it already.
void EnterReflowView(ViewerDocument& doc) {
    if (!doc.hasViewFlag(ViewFlag::TextOnly)) {
        doc.savedViewFlags = doc.viewFlags;
        doc.savedOrigin = doc.scrollOrigin;
    }
    doc.viewFlags = static_cast<uint16_t>(kReflowFlags | (doc.viewFlags & kOverviewBit));
}

void LeaveReflowView(ViewerDocument& doc) {
    doc.viewFlags = ReturningFlags(doc);
    doc.scrollOrigin = doc.savedOrigin;
    LeaveReflowLayout(doc);
}

}  // namespace

void ToggleReflowView(ViewerDocument& doc) {
    if (doc.category == DocumentCategory::Image) {
        SetZoom(doc, ComputeFitZoom(doc, FitMode::Page));
        return;
    }
    if (!IsReflowAlone(doc.viewFlags)) {
        EnterReflowView(doc);
        FrameContext& frame = GetFrameContext();
        const ZoomRange range = GetZoomRange(doc);
        frame.minZoom = range.min;
        frame.maxZoom = range.max;
        doc.zoom = std::clamp(doc.zoom, std::max(range.min, 1), std::max(range.max, 1));
    } else {
        LeaveReflowView(doc);
    }
    // The search's place and the marks name objects and characters of the layout just left.
    ResetSearch(doc);
}

void ToggleReflowMode(ViewerDocument& doc) {
    if (doc.category == DocumentCategory::Image) {
        SetZoom(doc, ComputeFitZoom(doc, FitMode::Page));
        return;
    }
    // Only a zoom above the reflow view's largest is brought down: the continuous layout raises
    // one below its least when it lays the pages out again.
    if (!IsReflowAlone(doc.viewFlags)) {
        if (!AllowReflowHook(doc)) return;
        EnterReflowView(doc);
        doc.zoom = std::min(doc.zoom, kMaxReflowZoom);
    } else {
        LeaveReflowView(doc);
    }
    // The pages' tiles show the layout just left: each page is drawn again in the new one.
    for (const auto& entry : doc.layout.entries)
        entry->tiles.InvalidateAll();
    ResetSearch(doc);
}

void ToggleTextOnlyView(ViewerDocument& doc) {
    if (doc.category == DocumentCategory::Image) return;
    if (!doc.hasViewFlag(ViewFlag::TextOnly)) {
        if (!IsReflowAlone(doc.viewFlags)) {
            doc.savedViewFlags = doc.viewFlags;
            doc.savedOrigin = doc.scrollOrigin;
            doc.previousZoom = doc.zoom;
        }
        doc.viewFlags = static_cast<uint16_t>(kTextOnlyFlags | (doc.viewFlags & kOverviewBit));
        doc.zoom = 100;
    } else {
        doc.viewFlags = ReturningFlags(doc);
        doc.scrollOrigin = doc.savedOrigin;
        doc.zoom = std::max(doc.previousZoom, 1);
    }
    // The text-only view reflows the page, as the reflow view does.
    ResetSearch(doc);
}

}  // namespace kx
