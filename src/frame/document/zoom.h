// The zoom of the open document: its range from the fit zoom to the maximum, the requests
// that change it, the re-anchoring that keeps a point in place, the zoom a page starts at,
// and the zoom after the screen turns. Zoom is an integer percentage.
//
// A fit zoom is at least 1, so it may always be divided by.
#pragma once

#include <cstdint>

namespace kx {

class ViewerDocument;

enum class FitMode : int { Page = 0, Width = 1, Height = 2 };

inline constexpr int32_t kMaxZoom = 400;
inline constexpr int32_t kMaxReflowZoom = 200;
inline constexpr int32_t kMaxFreeZoom = 1000;
inline constexpr int32_t kMinFlowZoom = 20;
inline constexpr int32_t kSlideShowInset = 23;

// Sets the base page size (each side at least 1) as a side effect.
int32_t ComputeFitZoom(ViewerDocument& doc, FitMode mode);
struct ZoomRange {
    int32_t min = 0;
    int32_t max = 0;
};
ZoomRange GetZoomRange(ViewerDocument& doc);
// 1, or -1 without loaded content.
int SetZoom(ViewerDocument& doc, int32_t requested);
int ZoomToFit(ViewerDocument& doc, FitMode mode);
void ReanchorAfterZoom(ViewerDocument& doc, int32_t oldZoom, int32_t newZoom);
void ResetZoomForPage(ViewerDocument& doc);
// With fixed zoom steps, the document's step divides the frame's zoom range into them.
void ApplyZoomStepCount(ViewerDocument& doc);
int32_t ComputeZoomAfterScreenChange(ViewerDocument& doc, int32_t oldZoom, bool wasAtFit,
                                     bool orientationChanged);
void SetViewRotation(ViewerDocument& doc, int32_t angle, bool relative);

// Bits of GetZoomLevelFlags.
enum ZoomLevelFlag : uint32_t {
    kZoomAtMin = 1,
    kZoomBetween = 2,
    kZoomAtMax = 4,
    kZoomNearMin = 16,
    kZoomNearMax = 32,
    kZoomFitWidth = 256,
    kZoomFitHeight = 512,
    kZoomFitPage = 1024,
};
uint32_t GetZoomLevelFlags(ViewerDocument& doc);
// The zoom that fits the base page into the thumbnail size that the page table keeps; 0 without one.
int32_t FitZoomForOutput(const ViewerDocument& doc);

}  // namespace kx
