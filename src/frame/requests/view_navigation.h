// Zoom, scroll and rotation of the open document's view: the event handlers that admit the
// host's events and post their requests, and the steps that apply them to the view.
//
// The geometry of a request is applied when the request is dispatched, on the main task and
// without yielding, so that a later request that supersedes the drawing worker never loses
// it: the worker only draws what the view has become. In single-page layout the frame's page
// geometry moves the one page; in continuous layout the page view moves its entries.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "frame/document/engine_request.h"
#include "frame/document/page_geometry.h"
#include "frame/document/view_geometry.h"
#include "frame/requests/view_events.h"
#include "kxengine/events.h"

namespace kx {

struct EngineRequest;
class ViewerDocument;

// How a zoom request sets the zoom.
enum class ZoomHow : uint16_t { Keep = 0, Fit = 1, Value = 2 };
// The fit of a zoom request (-1: none).
enum class ZoomFit : int16_t { None = -1, Page = 0, Width = 1, Height = 2 };

struct ZoomRequest {
    uint16_t value;  // percent
    ZoomFit fit;
    ZoomHow how;
    int32_t rect[4];  // left, top, right, bottom of a screen rectangle to fill (event 15)
};

// Events 12 to 20 and 29; 21 to 27; 30 to 32.
EntryResult HandleZoomEvent(const KxWordEvent& event, uint16_t type, KxResultCallback callback);
EntryResult HandleScrollEvent(const KxWordEvent& event, uint16_t type, KxResultCallback callback);
EntryResult HandleRotateEvent(const KxWordEvent& event, uint16_t type, KxResultCallback callback);

// The dispatch step of a zoom, scroll, rotation or screen-change request: applies it to the view. True when
// the view is to be drawn and sent.
bool ApplyNavigationRequest(EngineRequest& request);
// The worker's follow-up of a zoom request in the single-page layout, once the current page is
// loaded: a fit or the actual size is worked out again on the page's own size, and any other
// zoom keeps its place inside the page.
void FinishZoomRequest(ViewerDocument& doc, const EngineRequest& request);

// Non-cancellable view operations; each answers 0 (or -1) and leaves the view as it was when
// the engine raises inside it.
int ZoomTo(ViewerDocument& doc, ZoomHow how, ZoomFit fit, int32_t value);
int ZoomToRect(ViewerDocument& doc, const Rect& screenRect);
// The geometry of that zoom: the rectangle's centre to the screen's centre at the zoom that
// makes the rectangle fill the screen.
int ZoomToRectangle(ViewerDocument& doc, const Rect& screenRect);
// The new rotation, or -1: an angle outside 0 to 360, or nothing to rotate.
int32_t RotateViewTo(ViewerDocument& doc, int32_t angle);
int32_t RotateViewClockwise(ViewerDocument& doc);
int32_t RotateViewCounterClockwise(ViewerDocument& doc);
// 1 when the view moved.
int ScrollViewBy(ViewerDocument& doc, const ScrollRequest& scroll);
// A drag already in the view's own turned frame (a fling's step); 1 when the view moved.
int DragViewBy(ViewerDocument& doc, int32_t dx, int32_t dy);
// A tap in the page overview's box centres the view on the page point it shows; 1 when the
// view moved. Screen coordinates of the host.
int ZoomAtPoint(ViewerDocument& doc, int32_t x, int32_t y);

// One zoom step in or out from `zoom`: the document's fixed step, or its percentage of it.
int32_t ZoomStepAt(const ViewerDocument& doc, int32_t zoom);
// Where the view stands on the document, in view pixels, so that moves can be measured.
Point GetScrollPosition(const ViewerDocument& doc);
// The key that a scroll event (21 to 24) stands for, as the host's screen means it.
uint16_t KeyForScrollEvent(uint16_t type);

}  // namespace kx
