// The host's direct queries: the state of the view, and the view settings that the host
// reads and writes. Both answer at once on the host's thread; the view is asked only with
// yielding switched off, so a query never lets another task run in the middle of a job.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "base/engine_state.h"
#include "base/task.h"
#include "base/units.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/slide_show.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/engine_lifecycle.h"
#include "frame/view/page_view.h"
#include "image/image_type.h"
#include "kxengine/config.h"

static_assert(sizeof(KxConfigInfo) == 76);
static_assert(sizeof(KxViewerProperties) == 136);
static_assert(offsetof(KxViewerProperties, colours) == 4);
static_assert(offsetof(KxViewerProperties, saveInfoOnClose) == 24);
static_assert(offsetof(KxViewerProperties, thumbnailsEnabled) == 29);
static_assert(offsetof(KxViewerProperties, maxThumbnails) == 32);
static_assert(offsetof(KxViewerProperties, optionPercent) == 44);
static_assert(offsetof(KxViewerProperties, sendViewBitmaps) == 52);
static_assert(offsetof(KxViewerProperties, engineNotice) == 72);
static_assert(offsetof(KxViewerProperties, zoomStepCount) == 76);
static_assert(offsetof(KxViewerProperties, printLayoutWords) == 80);
static_assert(offsetof(KxViewerProperties, layoutWord92) == 92);
static_assert(offsetof(KxViewerProperties, layoutWords96) == 96);
static_assert(offsetof(KxViewerProperties, maxBookclips) == 104);
static_assert(offsetof(KxViewerProperties, fitMargin) == 108);
static_assert(offsetof(KxViewerProperties, optionFlags112) == 112);
static_assert(offsetof(KxViewerProperties, optionBytes120) == 120);
static_assert(offsetof(KxViewerProperties, frameWord) == 124);
static_assert(offsetof(KxViewerProperties, deviceModelOption) == 128);
static_assert(offsetof(KxViewerProperties, option132) == 132);

namespace kx {

namespace {

constexpr uint32_t kThumbnailLimit = 100;
constexpr uint32_t kColourReservedBits = 0xF0000000;
constexpr uint32_t kDefaultColours[kViewColourCount] = {0xDCDCDC, 0x787878, 0xBEBEBE, 0x808080, 0x975300};
constexpr uint8_t kMaxShadowStyle = 3;
constexpr int32_t kDefaultPercentOption = 25;
constexpr int32_t kNoSlideShow = -1;
constexpr int32_t kDefaultZoomStep = 25;
// The category that the configuration reports like pictures: no reflow.
constexpr uint16_t kUnflowedCategory = 32;

uint8_t ShadowWidthRule(uint8_t width) {
    return width == 0 ? 0 : width <= 2 ? 2 : 4;
}

uint8_t OneOnlyWhenOne(uint32_t value) {
    return value == 1 ? 1 : 0;
}

bool HasModeOwnPages(const ViewerDocument& doc) {
    return doc.mode == 1 || doc.mode == 3;
}

// Asks the view with the running task's yielding off, so that a query made while a job runs
// cannot switch tasks.
class QueryScope {
  public:
    QueryScope() : task_(GetTaskScheduler().current()), allowed_(task_.yieldAllowed()) {
        if (&task_ != &GetTaskScheduler().mainTask()) task_.setYieldAllowed(false);
    }
    ~QueryScope() { task_.setYieldAllowed(allowed_); }
    QueryScope(const QueryScope&) = delete;
    QueryScope& operator=(const QueryScope&) = delete;

  private:
    EngineTask& task_;
    bool allowed_;
};

void RefreshViewState(ViewerDocument& doc) {
    FrameContext& frame = GetFrameContext();
    const QueryScope scope;
    frame.currentPage = doc.currentPage;
    frame.backgroundLoad = IsPageCountOpen();
    if (!doc.holdZoom || frame.zoomRatio == 0)
        frame.zoomRatio = static_cast<uint16_t>(std::clamp(doc.zoom, 0, 0xFFFF));
    frame.rotateAngle = static_cast<uint16_t>(doc.rotation);
    frame.scrollFlags = GetScrollPossibilities(doc);
    const auto category = static_cast<uint16_t>(doc.category);
    frame.reflowState =
        category == static_cast<uint16_t>(DocumentCategory::Image) || category == kUnflowedCategory ? 2
        : doc.hasViewFlag(ViewFlag::Reflow)                                                         ? 1
                                                                                                    : 0;
    frame.fitWidthZoom = ComputeFitZoom(doc, FitMode::Width);
    frame.fitHeightZoom = ComputeFitZoom(doc, FitMode::Height);
}

// What the host shows of a slide show: whether it plays, how fast and how large its text is.
int32_t SlideShowBits(const ViewerDocument& doc) {
    constexpr int32_t kPlaying = 1, kMiddleSpeed = 16, kSlowestSpeed = 32, kLargerText = 256,
                      kLargestText = 512;
    int32_t bits = doc.slideShow && doc.slideShow->mode == SlideShowMode::Playing ? kPlaying : 0;
    const int32_t speed = doc.engineOptions.slideShowSpeed;
    if (speed == kMinSlideShowSpeed) bits |= kSlowestSpeed;
    if (speed > kMinSlideShowSpeed && speed < kMaxSlideShowSpeed) bits |= kMiddleSpeed;
    const int32_t size = doc.engineOptions.slideShowTextSize;
    if (size == kMaxSlideShowTextSize) bits |= kLargestText;
    if (size > kMinSlideShowTextSize && size < kMaxSlideShowTextSize) bits |= kLargerText;
    return bits;
}

int32_t ZoomLevel(const ViewerDocument* doc) {
    const FrameContext& frame = GetFrameContext();
    const int32_t count = frame.zoomStepCount;
    if (count == 0) return 0;
    const int32_t step = doc ? std::max(doc->zoomStep, 1) : kDefaultZoomStep;
    const int32_t zoom = frame.zoomRatio;
    if (zoom < frame.minZoom + step - 1) return 0;
    if (zoom >= frame.maxZoom - (step - 1)) return count - 1;
    return (zoom - frame.minZoom) / step;
}

}  // namespace

}  // namespace kx

extern "C" int DvGetConfig(KxConfigInfo* config) {
    using namespace kx;
    if (!config) return 0;
    FrameContext& frame = GetFrameContext();
    const EngineState& state = GetEngineState();
    ViewerDocument* doc = IsDocumentReady() ? GetCurrentDocument() : nullptr;
    if (doc) RefreshViewState(*doc);
    const bool searchingPage = state.searchJobState == SearchJobState::SearchingPage;
    const bool ownPages = doc && HasModeOwnPages(*doc);
    config->currentPage = searchingPage ? state.searchPage : ownPages ? doc->currentPage : frame.currentPage;
    if (!searchingPage)
        config->totalPages =
            ownPages ? static_cast<int32_t>(doc->layout.entryCount()) : GetReportedPageCount();
    config->backgroundLoad = frame.backgroundLoad;
    config->zoomRatio = frame.zoomRatio;
    config->position = 0;
    config->scrollFlags = static_cast<int32_t>(frame.scrollFlags);
    config->rotateAngle = frame.rotateAngle;
    config->unrotatedPage = doc && !doc->hasViewFlag(ViewFlag::Reflow) &&
                            static_cast<uint16_t>(doc->category) != kUnflowedCategory && doc->rotation == 0;
    config->minZoom = frame.minZoom;
    config->maxZoom = frame.maxZoom;
    config->slideShowBits = doc && doc->hasViewFlag(ViewFlag::SlideShow) ? SlideShowBits(*doc) : kNoSlideShow;
    config->reflowState = frame.reflowState;
    config->zoomLevel = ZoomLevel(doc);
    const bool continuous = doc && doc->layout.continuous();
    config->continuousMode = continuous;
    config->fitToWidthZoom = frame.fitWidthZoom;
    config->fitToHeightZoom = frame.fitHeightZoom;
    config->documentType = static_cast<int32_t>(frame.documentType);
    config->onlyOnePage =
        continuous && PageView(*doc).IsOnlyOnePageShown(MulDivRound(doc->layout.pageGap, doc->zoom, 100));
    config->extra = static_cast<int32_t>(frame.configExtra);
    return 1;
}

extern "C" void DvGetViewerProperties(KxViewerProperties* properties) {
    using namespace kx;
    if (!properties || !IsEngineInitialized()) return;
    const FrameContext& frame = GetFrameContext();
    const EngineState& state = GetEngineState();
    const ViewerOptions& options = frame.options;
    properties->pageShadowWidth = frame.view.pageShadowWidth;
    properties->pageShadowStyle = frame.view.pageShadowStyle;
    properties->shadowOption = frame.view.shadowOption;
    std::copy(std::begin(frame.view.colours), std::end(frame.view.colours), properties->colours);
    properties->saveInfoOnClose = frame.saveInfoOnClose;
    properties->viewOptions = static_cast<uint8_t>(frame.viewOptions);
    properties->hostOption = frame.hostOption;
    properties->initOption = static_cast<uint8_t>(state.initOption);
    properties->thumbnailsEnabled = state.thumbnailsEnabled;
    properties->maxThumbnails = static_cast<uint32_t>(state.maxThumbnails);
    properties->loadResult = static_cast<uint32_t>(state.loadResult);
    std::copy(std::begin(options.flags40), std::end(options.flags40), properties->optionFlags40);
    properties->optionPercent = options.percent;
    properties->optionSwitch48 = options.switch48;
    properties->sendViewBitmaps = frame.view.sendViewBitmaps;
    std::copy(std::begin(options.bytes56), std::end(options.bytes56), properties->optionBytes56);
    std::copy(std::begin(options.words64), std::end(options.words64), properties->optionWords64);
    properties->engineNotice = options.engineNotice;
    properties->zoomStepCount = frame.zoomStepCount;
    std::copy(std::begin(options.printLayoutWords), std::end(options.printLayoutWords),
              properties->printLayoutWords);
    properties->layoutWord92 = options.layoutWord92;
    std::copy(std::begin(options.layoutWords96), std::end(options.layoutWords96), properties->layoutWords96);
    properties->maxBookclips = frame.maxBookclips;
    properties->fitMargin = frame.fitMargin;
    std::copy(std::begin(options.flags112), std::end(options.flags112), properties->optionFlags112);
    properties->optionBytes120[0] = frame.view.openReservedByte;
    properties->optionBytes120[1] = options.byte121;
    properties->frameWord = options.frameWord;
    properties->deviceModelOption = frame.view.deviceModelOption;
    properties->option132 = options.option132;
}

namespace kx {
namespace {

void SetZoomStepCount(int32_t count) {
    FrameContext& frame = GetFrameContext();
    frame.zoomStepCount = count;
    ViewerDocument* doc = GetCurrentDocument();
    if (doc && count != 0) doc->zoomStep = (frame.maxZoom - frame.minZoom) / count + 1;
}

void SetFitMargin(int32_t margin) {
    const int32_t smallerSide = std::min(GetScreenWidth(), GetScreenHeight());
    if (margin >= 0 && static_cast<int64_t>(margin) * 2 < smallerSide) GetFrameContext().fitMargin = margin;
}

}  // namespace
}  // namespace kx

extern "C" void DvSetViewerProperties(const KxViewerProperties* properties) {
    using namespace kx;
    if (!properties || !IsEngineInitialized()) return;
    FrameContext& frame = GetFrameContext();
    EngineState& state = GetEngineState();
    ViewerOptions& options = frame.options;
    frame.view.pageShadowWidth = ShadowWidthRule(properties->pageShadowWidth);
    frame.view.pageShadowStyle = std::min(properties->pageShadowStyle, kMaxShadowStyle);
    frame.view.shadowOption = properties->shadowOption;
    for (int i = 0; i < kViewColourCount; ++i) {
        const uint32_t colour = properties->colours[i];
        frame.view.colours[i] = (colour & kColourReservedBits) ? kDefaultColours[i] : colour;
    }
    frame.saveInfoOnClose = properties->saveInfoOnClose != 0;
    frame.viewOptions = properties->viewOptions;
    frame.hostOption = properties->hostOption;
    state.initOption = properties->initOption;
    state.thumbnailsEnabled = properties->thumbnailsEnabled != 0;
    state.maxThumbnails = static_cast<int32_t>(std::min(properties->maxThumbnails, kThumbnailLimit));
    for (int i = 0; i < 2; ++i)
        options.flags40[i] = OneOnlyWhenOne(properties->optionFlags40[i]);
    const int32_t percent = properties->optionPercent;
    options.percent = percent >= 1 && percent <= 99 ? percent : kDefaultPercentOption;
    options.switch48 = properties->optionSwitch48 != 0;
    frame.view.sendViewBitmaps = properties->sendViewBitmaps != 0;
    for (int i = 0; i < 2; ++i) {
        options.bytes56[i] = static_cast<uint8_t>(properties->optionBytes56[i]);
        options.words64[i] = static_cast<uint16_t>(properties->optionWords64[i]);
    }
    options.engineNotice = 0;
    SetZoomStepCount(properties->zoomStepCount);
    std::copy(std::begin(properties->printLayoutWords), std::end(properties->printLayoutWords),
              options.printLayoutWords);
    options.layoutWord92 = properties->layoutWord92;
    std::copy(std::begin(properties->layoutWords96), std::end(properties->layoutWords96),
              options.layoutWords96);
    frame.maxBookclips = properties->maxBookclips;
    SetFitMargin(properties->fitMargin);
    for (int i = 0; i < 3; ++i)
        options.flags112[i] = OneOnlyWhenOne(properties->optionFlags112[i]);
    frame.view.openReservedByte = properties->optionBytes120[0];
    options.byte121 = properties->optionBytes120[1];
    frame.view.deviceModelOption = OneOnlyWhenOne(static_cast<uint32_t>(properties->deviceModelOption));
    options.option132 = properties->option132;
}

extern "C" void DvPenCommintForChangeScreen(void) {}
