#include "frame/requests/gestures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/checked.h"
#include "base/units.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/requests/view_navigation.h"
#include "frame/requests/view_requests.h"
#include "frame/view/page_view.h"
#include "kxengine/codes.h"
#include "kxengine/events.h"
#include "kxengine/porting.h"
#include "pageobj/model/page_records.h"

namespace kx {
namespace {

constexpr double kStepUnitMs = 100.0;  // velocities are pixels per 100 ms
constexpr double kFriction = 0.2;
constexpr double kStopSpeed = 10.0;
constexpr double kSnapDegrees = 20.0;
constexpr uint32_t kPrimingMs = 30;
constexpr uint32_t kShortestFlingStepMs = 10;

// A smooth zoom reaches its target over this time, in steps of the ticks.
constexpr int32_t kSmoothZoomMs = 250;
constexpr uint32_t kFirstZoomStepMs = 50;

double Speed(const GestureState& gesture) {
    return std::hypot(gesture.velocity[0], gesture.velocity[1]);
}

int Sign(double value) {
    return (value > 0) - (value < 0);
}

// The velocity turned by the view's rotation, snapped to an axis when it runs close to one.
void SnapVelocity(double& x, double& y, int32_t rotation) {
    const double turn = -rotation * std::numbers::pi / 180.0;
    const double rx = x * std::cos(turn) - y * std::sin(turn), ry = x * std::sin(turn) + y * std::cos(turn);
    x = rx;
    y = ry;
    if (x == 0 && y == 0) return;
    const double angle = std::abs(std::atan2(y, x)) * 180.0 / std::numbers::pi;  // 0 to 180
    if (angle <= kSnapDegrees || angle >= 180.0 - kSnapDegrees)
        y = 0;
    else if (std::abs(angle - 90.0) <= kSnapDegrees)
        x = 0;
}

// The displacement, a drag in the view's frame, kept only on the axes the view can still
// scroll along: a drag to the right shows what lies to the left. The possibilities are the
// host's screen's, so they are turned back into the view's frame first.
void KeepScrollable(ViewerDocument& doc, int32_t& dx, int32_t& dy) {
    constexpr int32_t kFullTurn = 360;
    const uint32_t can =
        RotateScrollBits(GetScrollPossibilities(doc), (kFullTurn - doc.rotation % kFullTurn) % kFullTurn);
    if ((dx > 0 && !(can & kCanScrollLeft)) || (dx < 0 && !(can & kCanScrollRight))) dx = 0;
    if ((dy > 0 && !(can & kCanScrollUp)) || (dy < 0 && !(can & kCanScrollDown))) dy = 0;
}

bool PostFlingStep(GestureState& gesture, KxResultCallback callback) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || IsRequestKindQueued(RequestKind::GestureScroll)) return false;
    // Ticks that come close together wait: a step of no time moves nothing, and would end the
    // fling as if it had stopped.
    const uint32_t elapsed = BGetElapsedTime(gesture.startTick);
    if (elapsed < kShortestFlingStepMs) return true;
    const Displacement d = KineticStep(gesture, elapsed);
    RequestBuilder<GestureScrollRequest> request(RequestKind::GestureScroll, KX_EVENT_FLING, callback);
    request.body = {.mode = GestureScrollMode::Delta,
                    .keyCode = 0,
                    .pageWise = 0,
                    .dx = SaturateCast<int32_t>(std::trunc(d.x)),
                    .dy = SaturateCast<int32_t>(std::trunc(d.y)),
                    .phase = GesturePhase::Step};
    KeepScrollable(*doc, request.body.dx, request.body.dy);
    if ((request.body.dx == 0 && request.body.dy == 0) || Speed(gesture) == 0)
        request.body.phase = GesturePhase::End;
    return PostEngineRequest(request);
}

bool PostZoomStep(uint16_t origin, GesturePhase phase, uint16_t value, KxResultCallback callback) {
    RequestBuilder<GestureZoomRequest> request(RequestKind::GestureZoom, origin, callback);
    request.body = {.phase = phase, .value = value};
    return PostEngineRequest(request);
}

bool PostKeyScrollStep(uint16_t origin, uint16_t keyCode, uint16_t pageWise, GesturePhase phase,
                       KxResultCallback callback) {
    RequestBuilder<GestureScrollRequest> request(RequestKind::GestureScroll, origin, callback);
    request.body = {.mode = GestureScrollMode::Key,
                    .keyCode = keyCode,
                    .pageWise = pageWise,
                    .dx = 0,
                    .dy = 0,
                    .phase = phase};
    return PostEngineRequest(request);
}

// A zoom gesture's tick: the next step, or its end once a smooth zoom has reached its target.
bool PostZoomGestureStep(GestureState& gesture, KxResultCallback callback) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || IsRequestKindQueued(RequestKind::GestureZoom)) return false;
    const auto origin = static_cast<uint16_t>(gesture.type);
    if (gesture.targetZoom == 0) return PostZoomStep(origin, GesturePhase::Step, 0, callback);
    if (doc->zoom == gesture.targetZoom) return PostZoomStep(origin, GesturePhase::End, 0, callback);
    int32_t next = SmoothZoomStep(gesture, doc->zoom, BGetElapsedTime(gesture.startTick));
    // Ticks that come back to back still move the zoom on.
    if (next == doc->zoom) next += gesture.targetZoom > doc->zoom ? 1 : -1;
    return PostZoomStep(origin, GesturePhase::Step, static_cast<uint16_t>(std::clamp(next, 1, 0xFFFF)),
                        callback);
}

constexpr uint16_t kWholeView = 1;

// A held key's tick: one more view-wide step the same way.
bool PostKeyGestureStep(const GestureState& gesture, KxResultCallback callback) {
    if (IsRequestKindQueued(RequestKind::GestureScroll)) return false;
    const auto origin = static_cast<uint16_t>(gesture.type);
    return PostKeyScrollStep(origin, KeyForScrollEvent(origin), kWholeView, GesturePhase::Step, callback);
}

bool IsZoomGesture(int32_t type) {
    return type >= static_cast<int32_t>(GestureType::ZoomIn) &&
           type <= static_cast<int32_t>(GestureType::ZoomToValue);
}

bool IsKeyGesture(int32_t type) {
    return type >= static_cast<int32_t>(GestureType::ScrollLeft) &&
           type <= static_cast<int32_t>(GestureType::ScrollDown);
}

bool IsScrollGesture(int32_t type) {
    return IsKeyGesture(type) || type == static_cast<int32_t>(GestureType::Drag) ||
           type == static_cast<int32_t>(GestureType::Fling);
}

// What one step of a zoom gesture asks for; 0 when there is nothing to do.
int32_t NextGestureZoom(ViewerDocument& doc, GestureState& gesture, const GestureZoomRequest& step,
                        uint16_t origin) {
    const FrameContext& frame = GetFrameContext();
    if (step.value != 0) return std::max<int32_t>(step.value, frame.minZoom);
    if (gesture.targetZoom != 0) {
        StartSmoothZoom(gesture, doc.zoom);
        return SmoothZoomStep(gesture, doc.zoom, kFirstZoomStepMs);
    }
    const int32_t by = ZoomStepAt(doc, doc.zoom);
    if (origin == static_cast<uint16_t>(GestureType::ZoomIn)) return std::min(doc.zoom + by, frame.maxZoom);
    return std::max(doc.zoom - by, frame.minZoom);
}

// A step that cannot change anything: zooming on past a bound, or to the zoom it has.
bool NothingToZoom(const ViewerDocument& doc, const GestureZoomRequest& step, uint16_t origin) {
    const FrameContext& frame = GetFrameContext();
    if (!IsZoomGesture(origin)) return true;
    if (step.phase != GesturePhase::Step) return false;
    switch (static_cast<GestureType>(origin)) {
        case GestureType::ZoomIn:
            return doc.zoom >= frame.maxZoom;
        case GestureType::ZoomOut:
            return doc.zoom <= frame.minZoom;
        default:
            return step.value != 0 && step.value == doc.zoom;
    }
}

constexpr double kPageTurnDegrees = 60.0;
constexpr uint16_t kPreviousPage = 6, kNextPage = 8;

// A fling along the page at its edge turns the page: one that would show what lies above the
// page's top goes to the previous page, one that would show what lies below its bottom to the
// next. (x, y) is the fling in the view's frame, as a drag.
uint16_t PageTurnForFling(ViewerDocument& doc, double x, double y) {
    if (doc.layout.continuous() || !doc.currentPageObject || y == 0) return 0;
    const double offVertical = std::atan2(std::abs(x), std::abs(y)) * 180.0 / std::numbers::pi;
    if (offVertical > kPageTurnDegrees) return 0;
    const uint32_t possible = GetScrollPossibilities(doc);
    if (y > 0 && (possible & kHasPreviousPage)) return kPreviousPage;
    if (y < 0 && (possible & kHasNextPage)) return kNextPage;
    return 0;
}

}  // namespace

void StartSmoothZoom(GestureState& gesture, int32_t startZoom) {
    gesture.startZoom = startZoom;
    gesture.startTick = BGetTickCount();
}

int32_t SmoothZoomStep(const GestureState& gesture, int32_t currentZoom, uint32_t elapsedMs) {
    const int32_t target = gesture.targetZoom;
    if (gesture.duration <= 0) return target;
    const int32_t elapsed = static_cast<int32_t>(std::min<uint32_t>(elapsedMs, INT32_MAX));
    const int32_t step = MulDivRound(target - gesture.startZoom, elapsed, gesture.duration);
    const int64_t next = int64_t{currentZoom} + step;
    if (step >= 0) return static_cast<int32_t>(std::min<int64_t>(next, std::max(target, currentZoom)));
    return static_cast<int32_t>(std::max<int64_t>(next, std::min(target, currentZoom)));
}

Displacement KineticStep(GestureState& gesture, uint32_t elapsedMs) {
    const double t = elapsedMs / kStepUnitMs;
    double d[2];
    for (int axis = 0; axis < 2; ++axis) {
        double& v = gesture.velocity[axis];
        double a = -kFriction * v;
        d[axis] = v * t + a * t * t * 0.5;
        // Friction slows a fling down; it never turns it round.
        if (Sign(d[axis]) == -Sign(v) && v != 0) {
            d[axis] = v;
            v = a = 0;
        }
        const double before = v;
        v += a * t;
        if (Sign(v) == -Sign(before)) v = 0;
    }
    if (Speed(gesture) < kStopSpeed) gesture.velocity[0] = gesture.velocity[1] = 0;
    gesture.startTick = BGetTickCount();
    return {d[0], d[1]};
}

bool GestureTick(KxResultCallback callback) {
    GestureState& gesture = GetGestureState();
    if (IsZoomGesture(gesture.type)) return PostZoomGestureStep(gesture, callback);
    if (IsKeyGesture(gesture.type)) return PostKeyGestureStep(gesture, callback);
    if (gesture.type == static_cast<int32_t>(GestureType::Fling)) return PostFlingStep(gesture, callback);
    return false;
}

int PostZoomGesture(ViewerDocument& doc, uint16_t type, GesturePhase phase, uint16_t value,
                    KxResultCallback callback) {
    GestureState& gesture = GetGestureState();
    if (phase == GesturePhase::End) {
        DropDuplicateRequests(RequestKind::GestureZoom);
        return PostZoomStep(type, GesturePhase::End, 0, callback) ? KX_OK : KX_NOT_QUEUED;
    }
    if (gesture.type != type) {
        gesture = GestureState{};
        gesture.type = type;
    }
    if (type == static_cast<uint16_t>(GestureType::ZoomToValue) && value != 0) {
        const FrameContext& frame = GetFrameContext();
        gesture.targetZoom =
            std::clamp<int32_t>(value, frame.minZoom, std::max(frame.minZoom, frame.maxZoom));
        gesture.duration = kSmoothZoomMs;
        if (gesture.targetZoom == doc.zoom) {
            gesture = GestureState{};
            return KX_BUSY;
        }
    }
    gesture.startTick = BGetTickCount();
    return PostZoomStep(type, GesturePhase::Step, 0, callback) ? KX_OK : KX_NOT_QUEUED;
}

int PostScrollGesture(uint16_t type, uint16_t keyCode, uint16_t pageWise, GesturePhase phase,
                      KxResultCallback callback) {
    GestureState& gesture = GetGestureState();
    if (phase == GesturePhase::End) {
        if (gesture.type == 0) return KX_BUSY;
        DropDuplicateRequests(RequestKind::GestureScroll);
        return PostKeyScrollStep(type, keyCode, pageWise, GesturePhase::End, callback) ? KX_OK
                                                                                       : KX_NOT_QUEUED;
    }
    gesture = GestureState{};
    gesture.type = type;
    gesture.startTick = BGetTickCount();
    return PostKeyScrollStep(type, keyCode, pageWise, GesturePhase::Step, callback) ? KX_OK : KX_NOT_QUEUED;
}

// A gesture's step in the continuous layout can make another page the one that shows most of
// itself: the host hears of it as of any page move.
static void ReportCurrentPageChange(const ViewerDocument& doc, const EngineRequest& request, int32_t before) {
    if (doc.currentPage != before)
        NotifyPageMove(request.origin, request.callback, 1, doc.currentPage, GetFrameContext().pageCount);
}

bool GestureZoomStep(ViewerDocument& doc, const EngineRequest& request) {
    GestureState& gesture = GetGestureState();
    const auto& step = request.payload<GestureZoomRequest>();
    const uint16_t origin = request.origin;
    const bool ends = step.phase != GesturePhase::Step;
    // While the engine is busy the steps are dropped, but the gesture still ends.
    if (!IsEngineIdle()) {
        if (ends) ClearGesture();
        return false;
    }
    bool changed = false;
    const int32_t page = doc.currentPage;
    if (!NothingToZoom(doc, step, origin)) {
        if (!ends) {
            const int32_t zoom = NextGestureZoom(doc, gesture, step, origin);
            changed = ZoomTo(doc, ZoomHow::Value, ZoomFit::None, zoom) != 0;
            gesture.startTick = BGetTickCount();
            // The old tiles, stretched, show the step at once; the worker draws it afresh.
            if (changed && doc.mode == 0) SendViewBitmap(request, doc.zoom);
        } else {
            changed =
                ZoomTo(doc, ZoomHow::Value, ZoomFit::None, step.value != 0 ? step.value : doc.zoom) != 0;
        }
    }
    ReportCurrentPageChange(doc, request, page);
    if (ends) ClearGesture();
    return changed;
}

bool StartFling(const EngineRequest& request, KxResultCallback callback) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || doc->mode != 0) return false;
    const WordsRequest& words = request.payload<WordsRequest>();
    double x = words.words[0], y = words.words[1];
    SnapVelocity(x, y, doc->rotation);
    GestureState& gesture = GetGestureState();
    gesture = GestureState{};
    gesture.type = static_cast<int32_t>(GestureType::Fling);
    gesture.velocity[0] = x;
    gesture.velocity[1] = y;
    KineticStep(gesture, kPrimingMs);
    if (const uint16_t turn = PageTurnForFling(*doc, x, y)) {
        const KxWordEvent move{.type = turn, .parameter = 0, .words = {}};
        if (HandlePageEvent(move, turn, callback).code == KX_OK) {
            gesture = GestureState{};
            gesture.type = turn;
            return false;
        }
    }
    SetHostTimer(true, callback);
    return false;
}

// PDF pages and grid pages outside the reflow view take long to draw: while the finger moves,
// the continuous layout shows their cached pictures, stretched when of another size, instead.
static void ShowCachedPicturesWhileScrolling(ViewerDocument& doc) {
    constexpr uint32_t kAnySizeOfPicture = 1;
    PageView view(doc);
    if (!view.continuous()) return;
    const bool reflow = doc.hasViewFlag(ViewFlag::Reflow);
    const bool slowPages =
        GetFrameContext().sourceKind == uint8_t(SourceKind::Pdf) || (IsGridSourceKind() && !reflow);
    if (slowPages) view.CheckCachedBitmaps(kAnySizeOfPicture);
}

// When a scroll of the continuous layout ends, the tiles that left the view go, and the pages
// the steps showed as stretched pictures take only pictures of their size. What still lacks its
// tiles is left to the worker (true); a view that is complete is sent as it stands at once.
static bool FinishContinuousScroll(ViewerDocument& doc, const EngineRequest& request) {
    constexpr uint32_t kOnlyExactSize = 2;
    PageView view(doc);
    if (!view.continuous()) return false;
    view.RemoveOutside(view.GetViewRect());
    view.ReleaseHiddenTiles();
    view.CheckCachedBitmaps(kOnlyExactSize);
    if (view.StartRedrawJob(view.GetViewRect())) return true;
    SendDrawBitmap(request, ViewPart::AsDrawn);
    return false;
}

bool GestureScrollStep(ViewerDocument& doc, const EngineRequest& request) {
    GestureState& gesture = GetGestureState();
    const auto& step = request.payload<GestureScrollRequest>();
    if (step.phase != GesturePhase::Step || !IsScrollGesture(gesture.type)) {
        ClearGesture();
        return step.phase == GesturePhase::End && FinishContinuousScroll(doc, request);
    }
    if (!IsEngineIdle()) return false;
    const Point before = GetScrollPosition(doc);
    const int32_t page = doc.currentPage;
    const int moved = step.mode == GestureScrollMode::Key
                          ? ScrollViewBy(doc, ScrollRequest{.mode = ScrollMode::Key,
                                                            .keyCode = step.keyCode,
                                                            .pageWise = step.pageWise,
                                                            .dx = 0,
                                                            .dy = 0})
                          : DragViewBy(doc, step.dx, step.dy);
    ReportCurrentPageChange(doc, request, page);
    const Point after = GetScrollPosition(doc);
    gesture.accumulated.x += after.x - before.x;
    gesture.accumulated.y += after.y - before.y;
    doc.NoteScrollDirection(after.x - before.x, after.y - before.y);
    // A fling that meets the edge is over; a held key waits for the host to let go.
    if (!moved && gesture.type == static_cast<int32_t>(GestureType::Fling)) ClearGesture();
    if (moved) ShowCachedPicturesWhileScrolling(doc);
    return moved != 0;
}

}  // namespace kx
