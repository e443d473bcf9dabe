// The page overview: a small picture of the whole current page in a corner of the screen, with a
// frame that marks the part of the page the screen shows. Beside it, the other users of the
// cached page images: the thumbnail of any page for the host, and the preparation of the pages
// around the current one.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "frame/document/overview_state.h"
#include "graphics/bitmap/dib.h"

namespace kx {

struct Dib;
class ViewerDocument;

// -1 toggles the overview, 0 clears it, any other value sets it; 2 shows it at the fit zoom too.
// An overview turned on gets the thumbnail of the current page's picture when it has none.
void SetOverviewFlag(ViewerDocument& doc, int32_t mode);
// Inflates the current page's cached image and builds the overview from it.
void LoadPageOverview(ViewerDocument& doc);
// 1, or 0 when nothing could be built.
int BuildPageOverviewImage(ViewerDocument& doc, const Dib* source);
struct OverviewSize {
    int32_t width = 0, height = 0;
    double scale = 1.0;
};
OverviewSize ComputeOverviewSize(ViewerDocument& doc);
void PlaceOverview(ViewerDocument& doc, int32_t width, int32_t height, int32_t rotation);
void ComputeOverviewViewport(ViewerDocument& doc);
// The current page's picture at the fit zoom (its cached image, else drawn, and then kept in the
// page table) and, while the overview is on, the overview thumbnail made from it, each when
// missing; the continuous layout hands over to its page view. True when the overview thumbnail
// was built.
bool RenderCurrentPagePicture(ViewerDocument& doc);
void FreeOverviewSource(ViewerDocument& doc);
// After the view chose another current page: the overview shows the page now shown, or, with the
// overview off, lets go of the last page's picture. Nothing when the page did not change.
void FollowCurrentPage(ViewerDocument& doc);
// Draws the overview box over the screen; false when nothing was drawn. With a turn the screen
// shows the view turned clockwise by it, composed so, and the box lands as the whole view's turn
// would put it.
bool DrawPageOverview(ViewerDocument& doc, Dib& screen, int32_t turnedBy = 0);

// A thumbnail of a page (1-based) from the page-image cache; null with width and height 0.
struct PageThumbnail {
    DibPtr dib;
    int32_t width = 0, height = 0;
};
PageThumbnail GetPageThumbnail(ViewerDocument& doc, int32_t page);

// 0 on failure, 1 when the window is complete, 2 when pages remain.
int PrefetchPageImages(ViewerDocument& doc);
// The index (0-based) when the page still has to be converted or cached, else -1.
int32_t PageImageNeedsWork(const ViewerDocument& doc, int32_t index);

}  // namespace kx
