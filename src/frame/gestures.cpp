/*
 * Runs a fling as a chain of small scroll requests over one shared gesture state. Starting a fling
 * stores an axis-snapped velocity and turns the host timer on; each posted step then measures the
 * time since the last one, slows the velocity by friction and queues one displacement, which the
 * scroll handler applies. The chain ends, and the state is cleared, when a step has no
 * displacement or speed left or the view no longer moves. Smooth zooming keeps its start zoom and
 * start tick in a gesture state of the same type.
 */
#include "frame/gestures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/units.h"
#include "frame/engine_request.h"
#include "frame/frame_context.h"
#include "frame/page_geometry.h"
#include "frame/request_queue.h"
#include "frame/results.h"
#include "frame/viewer_document.h"
#include "kxengine/events.h"
#include "kxengine/porting.h"

namespace kx {
namespace {

constexpr double kStepUnitMs = 100.0;  // velocities are pixels per 100 ms
constexpr double kFriction = 0.2;
constexpr double kStopSpeed = 10.0;
constexpr double kSnapDegrees = 20.0;
constexpr uint32_t kPrimingMs = 30;

enum class ScrollPhase : int32_t { Step = 1, End = 2 };
enum class ScrollMode : int32_t { Key = 1, Fling = 2 };

struct GestureScrollRequest {
    ScrollMode mode;
    ScrollPhase phase;
    int32_t dx, dy;
};

GestureState gGesture;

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
    // A velocity of (100, 30) runs at about 17 degrees and loses its y; one at 45 degrees keeps
    // both parts.
    if (angle <= kSnapDegrees || angle >= 180.0 - kSnapDegrees)
        y = 0;
    else if (std::abs(angle - 90.0) <= kSnapDegrees)
        x = 0;
}

// The displacement, kept only on the axes the view can still scroll along.
void KeepScrollable(ViewerDocument& doc, int32_t& dx, int32_t& dy) {
    // Each axis is tested by its own sign, so a fling against a blocked edge still slides along
    // the other axis.
    const uint32_t can = GetScrollPossibilities(doc);
    if ((dx > 0 && !(can & kCanScrollRight)) || (dx < 0 && !(can & kCanScrollLeft))) dx = 0;
    if ((dy > 0 && !(can & kCanScrollDown)) || (dy < 0 && !(can & kCanScrollUp))) dy = 0;
}

bool PostFlingStep(GestureState& gesture, KxResultCallback callback) {
    ViewerDocument* doc = GetCurrentDocument();
    // At most one scroll step waits in the queue. Returning before KineticStep leaves startTick
    // alone, so the next step covers the time skipped here.
    if (!doc || IsRequestKindQueued(RequestKind::GestureScroll)) return false;
    const Displacement d = KineticStep(gesture, BGetElapsedTime(gesture.startTick));
    RequestBuilder<GestureScrollRequest> request(RequestKind::GestureScroll, KX_EVENT_FLING, callback);
    request.body = {.mode = ScrollMode::Fling,
                    .phase = ScrollPhase::Step,
                    .dx = static_cast<int32_t>(d.x),
                    .dy = static_cast<int32_t>(d.y)};
    KeepScrollable(*doc, request.body.dx, request.body.dy);
    // The casts above cut toward zero, so a step of less than a pixel on both axes ends the fling.
    // The handler clears the gesture on End without scrolling.
    if ((request.body.dx == 0 && request.body.dy == 0) || Speed(gesture) == 0)
        request.body.phase = ScrollPhase::End;
    return PostEngineRequest(request);
}

}  // namespace

GestureState& GetGestureState() {
    return gGesture;
}

void ClearGesture() {
    gGesture = GestureState{};
}

void StartSmoothZoom(GestureState& gesture, int32_t startZoom) {
    gesture.startZoom = startZoom;
    gesture.startTick = BGetTickCount();
}

int32_t SmoothZoomStep(const GestureState& gesture, int32_t currentZoom, uint32_t elapsedMs) {
    const int32_t target = gesture.targetZoom;
    // Without a duration the zoom jumps to its target, which also keeps the division below from a
    // zero divisor.
    if (gesture.duration <= 0) return target;
    const int32_t elapsed = static_cast<int32_t>(std::min<uint32_t>(elapsedMs, INT32_MAX));
    // From 100 to 200 over 400 ms, an elapsed 100 ms gives a step of 25: a current zoom of 150
    // becomes 175, and 190 stops at 200.
    const int32_t step = MulDivRound(target - gesture.startZoom, elapsed, gesture.duration);
    const int64_t next = int64_t{currentZoom} + step;
    // When the current zoom is already past the target, it is its own bound, so the zoom stays put
    // and does not jump back.
    if (step >= 0) return static_cast<int32_t>(std::min<int64_t>(next, std::max(target, currentZoom)));
    return static_cast<int32_t>(std::max<int64_t>(next, std::min(target, currentZoom)));
}

// Advances both axes by the elapsed time, changes the velocity in place and returns the pixels to
// move. At 100 pixels per unit, a step of 100 ms moves 100 - 10 = 90 pixels and leaves a velocity
// of 80.
Displacement KineticStep(GestureState& gesture, uint32_t elapsedMs) {
    const double t = elapsedMs / kStepUnitMs;
    double d[2];
    for (int axis = 0; axis < 2; ++axis) {
        double& v = gesture.velocity[axis];
        double a = -kFriction * v;
        d[axis] = v * t + a * t * t * 0.5;
        // Friction slows a fling down; it never turns it round.
        if (Sign(d[axis]) == -Sign(v) && v != 0) {
            // The formula turns round once t passes 10, that is after more than a second; the axis
            // then moves by one unit's velocity and stops.
            d[axis] = v;
            v = a = 0;
        }
        const double before = v;
        v += a * t;
        // Friction overshoots zero when t is above 5, so a late step ends the axis here.
        if (Sign(v) == -Sign(before)) v = 0;
    }
    if (Speed(gesture) < kStopSpeed) gesture.velocity[0] = gesture.velocity[1] = 0;
    // The next elapsed time must count from this step, or the same stretch would be moved twice.
    gesture.startTick = BGetTickCount();
    return {d[0], d[1]};
}

bool PostGestureStep(KxResultCallback callback) {
    GestureState& gesture = GetGestureState();
    switch (static_cast<GestureType>(gesture.type)) {
        case GestureType::Fling:
            return PostFlingStep(gesture, callback);
        default:
            return false;
    }
}

bool StartFling(const EngineRequest& request, KxResultCallback callback) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || doc->mode != 0) return false;
    const WordsRequest& words = request.payload<WordsRequest>();
    double x = words.words[0], y = words.words[1];
    SnapVelocity(x, y, doc->rotation);
    GestureState& gesture = GetGestureState();
    // A new fling replaces any running gesture, its accumulated scroll included.
    gesture = GestureState{};
    gesture.type = static_cast<int32_t>(GestureType::Fling);
    gesture.velocity[0] = x;
    gesture.velocity[1] = y;
    // The displacement of this step is dropped. It stamps the start tick and takes off the first
    // friction, 6 percent, so a speed of 10.5 falls to 9.87 and the fling is over before it
    // scrolls.
    KineticStep(gesture, kPrimingMs);
    SetHostTimer(true, callback);
    return false;
}

bool GestureScrollStep(ViewerDocument& doc, const EngineRequest& request) {
    GestureState& gesture = GetGestureState();
    const GestureScrollRequest& step = request.payload<GestureScrollRequest>();
    // A type of 0 means the gesture was cleared while this step waited in the queue.
    if (step.phase == ScrollPhase::End || gesture.type == 0) {
        ClearGesture();
        return false;
    }
    const Point before = doc.scrollOrigin;
    ScrollBy(doc, step.dx, step.dy);
    // Counts what the view really moved, which may be less than the step asked for.
    gesture.accumulated.x += doc.scrollOrigin.x - before.x;
    gesture.accumulated.y += doc.scrollOrigin.y - before.y;
    if (doc.scrollOrigin.x == before.x && doc.scrollOrigin.y == before.y) {
        ClearGesture();
        return false;
    }
    return true;
}

}  // namespace kx
