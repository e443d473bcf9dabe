// What the open document keeps of its page overview: the settings the host chose, and the
// pictures and boxes of the overview now shown.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "graphics/bitmap/dib.h"

namespace kx {

// Where the overview box goes. Horizontal part: 16 left, 32 centre, else right; vertical part: 1
// top, 2 middle, else bottom. kFollowRotation keeps the box at the same physical corner when the
// screen turns.
enum OverviewAlignment : uint16_t {
    kOverviewTop = 1,
    kOverviewMiddle = 2,
    kOverviewBottom = 4,
    kOverviewLeft = 16,
    kOverviewCentre = 32,
    kOverviewRight = 64,
    kFollowRotation = 256,
};

struct OverviewSettings {
    int32_t percent = 25;  // of the screen, per side
    uint16_t alignment = kOverviewRight | kOverviewBottom;
    int16_t marginX = 8, marginY = 8;
    bool sharpen = false;     // sharpen scaled thumbnails
    bool plain = false;       // a plain box instead of the page
    bool forced = false;      // shown at the fit zoom too
    bool keepAspect = false;  // page thumbnails keep the page's proportions
    bool asIs = false;        // with keepAspect: the cached image itself
    // Page pictures are cached for the overview only when a host asks for them; until then the
    // window around the current page keeps page records.
    bool cachePageImages = false;
};

struct PageOverviewState {
    DibPtr source;                // the current page's picture, from the page-image cache
    DibPtr image;                 // the overview thumbnail
    int32_t page = 0;             // the page that source shows
    Rect box{0, 0, -1, -1};       // on the screen
    Rect viewport{0, 0, -1, -1};  // inside the overview
    double scale = 1.0;           // the thumbnail's zoom, percent
    bool fullExtent = false;
    bool atFitZoom = false;
    // The view made another page the current one and the overview has not followed it yet
    // (FollowCurrentPage).
    bool behindPage = false;
    OverviewSettings settings;
};

}  // namespace kx
