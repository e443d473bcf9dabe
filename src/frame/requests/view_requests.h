// The requests that move through the document and redraw it: the page handler that turns the
// page events into a page move, the worker steps of a page move, a redraw, a layout switch and
// a highlight line, and the draw step that sends the finished screen to the host.
#pragma once

#include <cstdint>

#include "frame/document/engine_request.h"
#include "frame/drawing/page_drawing.h"
#include "frame/requests/view_events.h"
#include "kxengine/events.h"

namespace kx {

struct EngineRequest;
class ViewerDocument;

// Events 5 (first) to 11 (go to a page): the target page, refused when there is nowhere to go.
EntryResult HandlePageEvent(const KxWordEvent& event, uint16_t type, KxResultCallback callback);

// The dispatch of a page move: the page becomes current and the host hears of the move at
// once, so that a request that follows before the worker has run keeps the move; the worker
// then loads the page and draws it.
FollowUp DispatchPageMove(EngineRequest& request);
// Whether the worker must load the current page before it works on it: a page move that a
// later request cut short leaves the new page current but not loaded, and a reflowed page is
// laid out again for a new screen or zoom.
enum class PageLoad : uint8_t { Loaded, Convert, Reflow };
PageLoad PageNeedsLoad(const ViewerDocument& doc);
// Loads the current page when it must be; false when it cannot be had.
bool EnsurePageLoaded(ViewerDocument& doc);
// Before the current page is drawn: while its tiles hold nothing, its picture from the page cache
// is put on them, so that the page shows at once. True when the picture is the page exactly at
// the zoom, and nothing need be drawn.
bool PrefillPageFromCache(ViewerDocument& doc, const EngineRequest& request);
// The worker part of a view request; 1 when the screen is to be drawn and sent.
int RunViewRequest(EngineRequest& request);
// What the draw step did: sent the screen; had none to send (page-image mode, no document); or
// could not make the screen, for want of memory.
enum class ScreenSent : uint8_t { Sent, NotWanted, NoScreen };
// Draws the view and sends it (result kind 8).
ScreenSent SendDrawBitmap(const EngineRequest& request, ViewPart part = ViewPart::Whole);
// Sends an intermediate view while a zoom goes on: the tiles there are, shown as if the zoom
// were `previewZoom`, without drawing anything new. Nothing is sent in page-image mode, for a
// document that refuses bookclips, or when the host turned intermediate views off.
bool SendViewBitmap(const EngineRequest& request, int32_t previewZoom);
// Shows the screen as it stands, from the main task while the worker is still drawing: nothing
// new is drawn. Nothing is sent in page-image mode or when the host turned intermediate views off.
bool SendOverviewBitmap(int32_t origin, KxResultCallback callback);

}  // namespace kx
