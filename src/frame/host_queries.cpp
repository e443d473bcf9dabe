// The host's direct queries: the state of the view, and the view settings that the
// host reads and writes.
#include <algorithm>
#include <cstring>

#include "base/engine_state.h"
#include "base/task.h"
#include "frame/engine_lifecycle.h"
#include "frame/frame_context.h"
#include "frame/viewer_document.h"
#include "kxengine/config.h"

// The host shares these structs by their memory layout. A member that is added, moved or resized
// fails the build here instead of shifting the fields the host reads.
static_assert(sizeof(KxConfigInfo) == 76);
static_assert(sizeof(KxViewerProperties) == 136);
static_assert(offsetof(KxViewerProperties, saveInfoOnClose) == 24);
static_assert(offsetof(KxViewerProperties, thumbnailsEnabled) == 29);
static_assert(offsetof(KxViewerProperties, maxThumbnails) == 32);
static_assert(offsetof(KxViewerProperties, deviceModelOption) == 128);

namespace kx {
namespace {
constexpr uint32_t kThumbnailLimit = 100;
}
}  // namespace kx

// Returns 1 with the config filled, or 0 for a null pointer. It does not ask whether the engine is
// initialized; the values are those the frame context holds at the moment.
extern "C" int DvGetConfig(KxConfigInfo* config) {
    using namespace kx;
    if (!config) return 0;
    const FrameContext& frame = GetFrameContext();
    const EngineState& state = GetEngineState();
    const bool searchingPage = state.searchJobState == SearchJobState::SearchingPage;
    // While a search is working through a page, the host is told the search's page, not the shown
    // one.
    config->currentPage = searchingPage ? state.searchPage : frame.currentPage;
    // During such a search totalPages keeps whatever the caller had in it.
    if (!searchingPage) config->totalPages = frame.pageCount;
    config->backgroundLoad = frame.backgroundLoad;
    config->zoomRatio = frame.zoomRatio;
    config->scrollFlags = static_cast<int32_t>(frame.scrollFlags);
    config->rotateAngle = frame.rotateAngle;
    config->minZoom = frame.minZoom;
    config->maxZoom = frame.maxZoom;
    config->reflowState = frame.reflowState;
    config->fitToWidthZoom = frame.fitWidthZoom;
    config->fitToHeightZoom = frame.fitHeightZoom;
    config->documentType = static_cast<int32_t>(frame.documentType);
    config->extra = static_cast<int32_t>(frame.configExtra);
    return 1;
}

// Fills just the fields assigned below; the other bytes keep what the host put there. With a null
// pointer or an engine that is not initialized, the struct stays untouched.
extern "C" void DvGetViewerProperties(KxViewerProperties* properties) {
    using namespace kx;
    if (!properties || !IsEngineInitialized()) return;
    const FrameContext& frame = GetFrameContext();
    const EngineState& state = GetEngineState();
    properties->saveInfoOnClose = frame.saveInfoOnClose;
    properties->viewOptions = static_cast<uint8_t>(frame.viewOptions);
    properties->hostOption = frame.hostOption;
    properties->initOption = static_cast<uint8_t>(state.initOption);
    properties->thumbnailsEnabled = state.thumbnailsEnabled;
    properties->maxThumbnails = static_cast<uint32_t>(state.maxThumbnails);
    properties->deviceModelOption = frame.view.deviceModelOption;
}

// Takes over all of these fields at once, so a host that wants to change one should read the
// properties first and pass the rest back.
extern "C" void DvSetViewerProperties(const KxViewerProperties* properties) {
    using namespace kx;
    if (!properties || !IsEngineInitialized()) return;
    FrameContext& frame = GetFrameContext();
    EngineState& state = GetEngineState();
    frame.saveInfoOnClose = properties->saveInfoOnClose != 0;
    frame.viewOptions = properties->viewOptions;
    frame.hostOption = properties->hostOption;
    // Any value but 0 makes ComposeSinglePageScreen hand out its pixels with their bytes swapped.
    state.initOption = properties->initOption;
    state.thumbnailsEnabled = properties->thumbnailsEnabled != 0;
    // The limit is applied while the value is unsigned: 0xFFFFFFFF becomes 100, where an earlier
    // cast would have made it -1.
    state.maxThumbnails = static_cast<int32_t>(std::min(properties->maxThumbnails, kThumbnailLimit));
    // Values other than 1 count as 0, so reading the property back may differ from what was set.
    frame.view.deviceModelOption = properties->deviceModelOption == 1 ? 1 : 0;
}
