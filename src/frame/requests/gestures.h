// View changes that go on over several host ticks: a held zoom key, a pinch approaching its
// target, a held scroll key, and a fling that keeps scrolling with friction. The gesture in
// progress is continued on every idle tick until the host ends it or there is nothing more to do.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "frame/document/frame_context.h"
#include "kxengine/results.h"

namespace kx {

class ViewerDocument;
struct EngineRequest;

enum class GestureType : int32_t {
    None = 0,
    ZoomIn = 12,
    ZoomOut = 13,
    ZoomToValue = 14,
    ScrollLeft = 21,
    ScrollRight = 22,
    ScrollUp = 23,
    ScrollDown = 24,
    Drag = 27,
    Fling = 61
};

// The phase word of a gesture's events and requests: a step, or the gesture's end.
enum class GesturePhase : uint16_t { None = 0, Step = 1, End = 2 };

// Request kind 23: one step of a zoom gesture; value 0 leaves the zoom to the gesture.
struct GestureZoomRequest {
    GesturePhase phase;
    uint16_t value;  // percent
};

// Request kind 24: one step of a scroll gesture, a held key's or a fling's.
enum class GestureScrollMode : uint16_t { Key = 1, Delta = 2 };
struct GestureScrollRequest {
    GestureScrollMode mode;
    uint16_t keyCode;   // ScrollKey, with mode Key, as the host's screen means it
    uint16_t pageWise;  // with mode Key: 1 moves a whole view
    int32_t dx, dy;     // with mode Delta: a drag in the view's own turned frame
    GesturePhase phase;
};

void StartSmoothZoom(GestureState& gesture, int32_t startZoom);
// The next zoom on the way to the target; it never passes the target.
int32_t SmoothZoomStep(const GestureState& gesture, int32_t currentZoom, uint32_t elapsedMs);

struct Displacement {
    double x = 0, y = 0;
};
// One step of a fling: how far it moves in the time, the velocity slowing by a fifth every
// 100 ms and stopping below 10 pixels per 100 ms.
Displacement KineticStep(GestureState& gesture, uint32_t elapsedMs);

// The idle tick's part: posts the next step of the gesture in progress; true when posted.
bool GestureTick(KxResultCallback callback);
// The zoom handler's part for events 12 to 14 that carry a phase word.
int PostZoomGesture(ViewerDocument& doc, uint16_t type, GesturePhase phase, uint16_t value,
                    KxResultCallback callback);
// The scroll handler's part for held keys (events 21 to 24 that carry a phase word).
int PostScrollGesture(uint16_t type, uint16_t keyCode, uint16_t pageWise, GesturePhase phase,
                      KxResultCallback callback);
// Dispatch of a gesture zoom step (kind 23): true when the view changed and must be drawn.
bool GestureZoomStep(ViewerDocument& doc, const EngineRequest& request);
// Dispatch of a fling (request kind 30) and of a gesture scroll step (kind 24): true when the
// view changed and must be drawn.
bool StartFling(const EngineRequest& request, KxResultCallback callback);
bool GestureScrollStep(ViewerDocument& doc, const EngineRequest& request);

}  // namespace kx
