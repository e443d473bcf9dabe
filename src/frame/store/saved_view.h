// A view as the bookclip and info files keep it (page, zoom, position, rotation, layout),
// taken from the open document and put back on it.
#pragma once

#include <cstdint>

namespace kx {

class ViewerDocument;

// The view state bytes both files store.
struct ViewSnapshot {
    uint16_t page = 1;
    uint16_t zoom = 100;
    // The grid's first row and column for grid documents; in continuous layout the view's
    // offset from the current page's origin; else the scroll origin.
    int16_t x = 0;
    int16_t y = 0;
    uint8_t quarterTurns = 0;  // rotation / 90
    uint8_t continuous = 0;
};

// A stored view, decoded and checked: every value is one the view can take.
struct SavedView {
    bool valid = false;
    int32_t zoom = 100;
    int32_t x = 0;
    int32_t y = 0;
    int32_t page = 1;
    int32_t rotation = 0;  // degrees
    bool continuous = false;
};

// Which parts RestoreViewState puts back.
enum SavedViewPart : uint32_t {
    kRestoreAll = 1,
    kRestorePage = 2,
    kRestoreZoom = 4,
    kRestorePosition = 8,
    kRestoreRotation = 16,
};
inline constexpr uint32_t kRestoreEverything = 31;

ViewSnapshot CaptureViewSnapshot(const ViewerDocument& doc);
// Decodes stored bytes: a page below 1 becomes 1, a zoom outside what any view allows becomes
// 100, a rotation that is not a quarter turn becomes 0, and without continuous layout a
// negative position becomes 0.
SavedView DecodeViewSnapshot(const ViewSnapshot& stored);

// Applies the parts of the saved view that `parts` names: 1, or 0 when its page could not be
// loaded.
int RestoreViewState(ViewerDocument& doc, const SavedView& view, uint32_t parts);

}  // namespace kx
