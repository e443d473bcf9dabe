#include "frame/requests/view_navigation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/no_yield_scope.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_geometry.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/view_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/page_overview.h"
#include "frame/requests/gestures.h"
#include "frame/requests/reading_views.h"
#include "frame/requests/screen_turn.h"
#include "frame/requests/view_requests.h"
#include "frame/view/page_view.h"

namespace kx {

namespace {

// What a move of the continuous view answered, once the overview follows the page it made current.
int OverviewFollows(ViewerDocument& doc, int answer) {
    FollowCurrentPage(doc);
    return answer;
}

enum class ZoomEvent : uint16_t {
    In = 12,
    Out = 13,
    ToValue = 14,
    ToRect = 15,
    FitWidth = 16,
    FitHeight = 17,
    Actual = 18,
    FitPage = 19,
    Reflow = 20,
    TextOnly = 29,
};

enum class ScrollEvent : uint16_t {
    Left = 21,
    Right = 22,
    Up = 23,
    Down = 24,
    ToStart = 25,
    ToEnd = 26,
    ByDelta = 27,
};

enum class RotateEvent : uint16_t { To = 30, Clockwise = 31, CounterClockwise = 32 };

constexpr uint16_t kOverviewThumbnails = 2;
constexpr int32_t kDefaultScrollStep = 40;
constexpr int32_t kScrollToEdge = 32767;
constexpr int32_t kActualSize = 100;
constexpr int32_t kQuarterTurn = 90, kHalfTurn = 180, kFullTurn = 360;
constexpr int32_t kMinScreenSide = 10;
// The step word of a scroll event: a step in pixels, 0 for the default, or a page-wise step.
constexpr int32_t kPageWiseStep = -1, kHalfPageWiseStep = -2;
// The word of a zoom or scroll event (at +16) that tells a gesture's step from its end.
constexpr int kPhaseWord = 3;

bool IsGestureZoomEvent(uint16_t type) {
    return type == static_cast<uint16_t>(ZoomEvent::In) || type == static_cast<uint16_t>(ZoomEvent::Out) ||
           type == static_cast<uint16_t>(ZoomEvent::ToValue);
}

bool IsKeyScrollEvent(uint16_t type) {
    return type >= static_cast<uint16_t>(ScrollEvent::Left) &&
           type <= static_cast<uint16_t>(ScrollEvent::Down);
}

bool IsContinuous(const ViewerDocument& doc) {
    return doc.layout.continuous();
}

ViewerDocument* ReadyDocument() {
    return IsDocumentReady() ? GetCurrentDocument() : nullptr;
}

EntryResult Refused() {
    return {KX_BUSY, false};
}

template <class Payload>
EntryResult Post(const RequestBuilder<Payload>& request) {
    if (!PostEngineRequest(request)) return {KX_NOT_QUEUED, false};
    return {KX_OK, true};
}

// Runs a view operation that must not be cancelled; a raise inside gives `failed`.
template <class Operation>
int NonCancellable(Operation&& operation, int failed) {
    const NoYieldScope scope;
    int result = failed;
    if (zem_try([&] { result = operation(); }, [](int) {}) != 0) return failed;
    return result;
}

void RefreshZoomRange(ViewerDocument& doc) {
    FrameContext& frame = GetFrameContext();
    const ZoomRange range = GetZoomRange(doc);
    frame.minZoom = range.min;
    frame.maxZoom = range.max;
}

// What the host reads back through DvGetConfig follows the view at once.
void PublishView(const ViewerDocument& doc) {
    FrameContext& frame = GetFrameContext();
    frame.zoomRatio = static_cast<uint16_t>(std::clamp(doc.zoom, 0, 0xFFFF));
    frame.rotateAngle = static_cast<uint16_t>(doc.rotation);
    frame.currentPage = doc.currentPage;
}

// --- Zoom -----------------------------------------------------------------------------

int32_t ZoomStep(const ViewerDocument& doc, int32_t zoom) {
    return ZoomStepAt(doc, zoom);
}

ZoomRequest ZoomRequestFor(ViewerDocument& doc, const KxWordEvent& event, ZoomEvent type) {
    ZoomRequest zoom{.value = 0, .fit = ZoomFit::None, .how = ZoomHow::Value, .rect = {}};
    const FrameContext& frame = GetFrameContext();
    const int32_t current = doc.holdZoom && frame.zoomRatio != 0 ? frame.zoomRatio : doc.zoom;
    const int32_t step = ZoomStep(doc, current);
    const int32_t maxZoom = doc.hasViewFlag(ViewFlag::Reflow) ? kMaxReflowZoom : kMaxZoom;
    auto value = [](int64_t v) { return static_cast<uint16_t>(std::clamp<int64_t>(v, 0, 0xFFFF)); };
    switch (type) {
        case ZoomEvent::In:
            zoom.value = value(int64_t{current} + step);
            if (doc.scrollUnit != 0) {
                zoom.value = value(current < kActualSize ? kActualSize : maxZoom);
                doc.scrollUnit = 0;
            }
            break;
        case ZoomEvent::Out:
            zoom.value = value(std::max(0, current - step));
            if (doc.scrollUnit != 0) {
                if (current <= kActualSize) {
                    zoom.how = ZoomHow::Fit;
                    zoom.fit = ZoomFit::Page;
                } else {
                    zoom.value = kActualSize;
                }
                doc.scrollUnit = 0;
            }
            break;
        case ZoomEvent::ToValue:
            zoom.value = event.parameter;
            break;
        case ZoomEvent::ToRect:
            std::copy_n(event.words, 4, zoom.rect);
            break;
        case ZoomEvent::FitWidth:
            zoom.how = ZoomHow::Fit;
            zoom.fit = ZoomFit::Width;
            break;
        case ZoomEvent::FitHeight:
            zoom.how = ZoomHow::Fit;
            zoom.fit = ZoomFit::Height;
            break;
        case ZoomEvent::Actual:
            zoom.value = kActualSize;
            break;
        case ZoomEvent::FitPage:
            zoom.how = ZoomHow::Fit;
            zoom.fit = ZoomFit::Page;
            break;
        case ZoomEvent::Reflow:
        case ZoomEvent::TextOnly:
            zoom.how = ZoomHow::Keep;
            break;
    }
    return zoom;
}

// The zoom a request asks for, inside the view's range.
int32_t TargetZoom(ViewerDocument& doc, ZoomHow how, ZoomFit fit, int32_t value) {
    if (how == ZoomHow::Fit) return ComputeFitZoom(doc, static_cast<FitMode>(fit));
    return value;
}

// The reflow view as a zoom request sees it: on, without the text-only view, for a document
// whose pages can flow.
bool ReflowViewOn(const ViewerDocument& doc) {
    constexpr uint16_t kReflowAlone = static_cast<uint16_t>(ViewFlag::Reflow);
    constexpr uint16_t kReflowBits = kReflowAlone | static_cast<uint16_t>(ViewFlag::TextOnly);
    const auto category = static_cast<uint16_t>(doc.category);
    constexpr uint16_t kText = 32, kOther = 256;
    return !doc.hasViewFlag(ViewFlag::SlideShow) && (doc.viewFlags & kReflowBits) == kReflowAlone &&
           doc.category != DocumentCategory::Image && category != kText && category != kOther;
}

// A slide deck read on a turned device takes the layout that what the zoom leads to wants: the
// reflow view shows the slides one below the other, a fitted slide stands by itself.
void SwitchLayoutForZoom(ViewerDocument& doc, ZoomEvent origin) {
    const FrameContext& frame = GetFrameContext();
    const bool deck = frame.documentType == DocumentType::Ppt || frame.documentType == DocumentType::Pptx;
    if (doc.mode != 0 || frame.orientation == 0 || !deck) return;
    const bool reflow = ReflowViewOn(doc);
    bool continuous = reflow;
    switch (origin) {
        case ZoomEvent::Reflow:
        case ZoomEvent::TextOnly:
            continuous = !reflow;
            break;
        case ZoomEvent::FitWidth:
        case ZoomEvent::FitHeight:
        case ZoomEvent::Actual:
        case ZoomEvent::FitPage:
            continuous = false;
            break;
        default:
            break;
    }
    PageView(doc).SwitchLayoutMode(continuous ? LayoutMode::Continuous : LayoutMode::SinglePage);
}

int ApplyZoomRequest(ViewerDocument& doc, const EngineRequest& request) {
    const auto& zoom = request.payload<ZoomRequest>();
    SwitchLayoutForZoom(doc, static_cast<ZoomEvent>(request.origin));
    switch (static_cast<ZoomEvent>(request.origin)) {
        case ZoomEvent::Reflow:
            if (IsContinuous(doc))
                ToggleReflowMode(doc);
            else
                ToggleReflowView(doc);
            return 1;
        case ZoomEvent::TextOnly:
            ToggleTextOnlyView(doc);
            return 1;
        case ZoomEvent::ToRect:
            return ZoomToRect(doc, Rect{zoom.rect[0], zoom.rect[1], zoom.rect[2], zoom.rect[3]});
        case ZoomEvent::FitWidth:
        case ZoomEvent::FitHeight:
        case ZoomEvent::Actual:
        case ZoomEvent::FitPage:
            if (doc.hasViewFlag(ViewFlag::Reflow)) {
                ToggleReflowView(doc);
                return 1;
            }
            if (doc.category != DocumentCategory::Image && doc.hasViewFlag(ViewFlag::TextOnly)) {
                ToggleTextOnlyView(doc);
                return 1;
            }
            break;
        default:
            break;
    }
    return ZoomTo(doc, zoom.how, zoom.fit, zoom.value);
}

// --- Scroll ---------------------------------------------------------------------------

int ScrollSinglePage(ViewerDocument& doc, const ScrollRequest& scroll) {
    if (scroll.mode == ScrollMode::Key) {
        const uint8_t unit = doc.scrollUnit;
        if (scroll.pageWise != 0) doc.scrollUnit = static_cast<uint8_t>(ScrollUnit::Screen);
        const Point moved =
            ScrollByKeyDelta(doc, TurnKey(static_cast<ScrollKey>(scroll.keyCode), doc.rotation));
        doc.scrollUnit = unit;
        return moved.x != 0 || moved.y != 0;
    }
    const Point drag = TurnDelta(scroll.dx, scroll.dy, doc.rotation);
    const Point moved = ScrollByDelta(doc, drag.x, drag.y);
    return moved.x != 0 || moved.y != 0;
}

// The overview thumbnail is made again from its source for the view it is next shown in.
void ReleaseOverviewImage(ViewerDocument& doc) {
    doc.overview.image.reset();
}

// The view flags that lay the page's text out anew for the screen.
constexpr uint16_t kReflowViews =
    static_cast<uint16_t>(ViewFlag::Reflow) | static_cast<uint16_t>(ViewFlag::TextOnly);

bool IsKnownKey(uint16_t code) {
    switch (static_cast<ScrollKey>(code)) {
        case ScrollKey::Up:
        case ScrollKey::Down:
        case ScrollKey::Left:
        case ScrollKey::Right:
            return true;
    }
    return false;
}

// --- Rotation -------------------------------------------------------------------------

int32_t Rotate(ViewerDocument& doc, int32_t angle, bool relative) {
    if (!doc.hasContent()) return -1;
    if (IsContinuous(doc))
        PageView(doc).OnZoomStep(angle, relative);
    else
        SetViewRotation(doc, angle, relative);
    // The tiles hold the page upright and the screen is turned as it is sent, so a turn keeps
    // them (a turn that refits the zoom lays out tiles of its own); a reflowed page is flowed
    // anew for the turned view's width.
    if (doc.hasViewFlag(ViewFlag::Reflow)) doc.tiles.InvalidateAll();
    return doc.rotation;
}

int ApplyRotateRequest(ViewerDocument& doc, const EngineRequest& request) {
    int32_t rotation = -1;
    switch (static_cast<RotateEvent>(request.origin)) {
        case RotateEvent::To:
            rotation = RotateViewTo(doc, request.payload<WordsRequest>().words[0]);
            break;
        case RotateEvent::Clockwise:
            rotation = RotateViewClockwise(doc);
            break;
        case RotateEvent::CounterClockwise:
            rotation = RotateViewCounterClockwise(doc);
            break;
    }
    return rotation < 0 ? 0 : 1;
}

// --- Screen changes -------------------------------------------------------------------

constexpr uint16_t kScreenSizeEvent = 44;
constexpr uint32_t kLowHalf = 0xFFFF;

// Whether the screen was changed, for the event that told of it.
void SendScreenSizeResult(const EngineRequest& request, int32_t changed) {
    const KxResultKind kind = request.origin == kScreenSizeEvent ? KX_RESULT_SCREEN_SIZE : KX_RESULT_SCREEN;
    SendResult(request.callback, request.origin, kind, 0, &changed);
}

// Events 33 and 44: the host's screen changed size, turned, or both. The view keeps its zoom
// unless it was fitted, and its place on the page as far as the new screen allows.
int ApplyScreenRequest(ViewerDocument& doc, const EngineRequest& request) {
    const int32_t* words = request.payload<WordsRequest>().words;
    const bool full = request.origin == kScreenSizeEvent;
    const int32_t width = words[0], height = words[1];
    const int32_t step = full ? static_cast<int32_t>(static_cast<uint32_t>(words[2]) & kLowHalf) : 0;
    FrameContext& frame = GetFrameContext();
    frame.frameMode = full ? static_cast<uint16_t>(static_cast<uint32_t>(words[3]) & kLowHalf) : 0;
    const uint8_t orientation = full ? static_cast<uint8_t>(words[5]) : 0;
    const bool orientationChanged = orientation != frame.orientation;
    frame.orientation = orientation;
    // A turned device may want the deck in the other layout.
    if (orientationChanged) {
        EndRunningSearch();
        PageView(doc).ApplyPreferredLayout();
    }
    if (width < kMinScreenSide || height < kMinScreenSide) return 0;
    const int32_t oldZoom = doc.zoom;
    const bool wasAtFit = oldZoom == frame.minZoom;
    int changed = 0;
    if (step != 0 || width != GetScreenWidth() || height != GetScreenHeight())
        changed = NonCancellable(
            [&] {
                if (doc.hasViewFlag(ViewFlag::SlideShow) || !doc.hasContent()) return 0;
                if (doc.layout.continuous())
                    return PageView(doc).ChangeScreen(width, height, step) != 0 ? 1 : 0;
                return RotateView(doc, width, height, step) ? 1 : 0;
            },
            0);
    SendScreenSizeResult(request, changed);
    if (!changed) return 0;
    // The zoom the continuous layout was placed at for the new screen.
    const int32_t laidOutZoom = doc.zoom;
    NonCancellable(
        [&] {
            doc.zoom = ComputeZoomAfterScreenChange(doc, oldZoom, wasAtFit, orientationChanged);
            RefreshZoomRange(doc);
            ApplyZoomStepCount(doc);
            doc.zoom = std::max(doc.zoom, frame.minZoom);
            ScrollBy(doc, 0, 0);
            doc.tiles.InvalidateAll();
            PageView(doc).OnScreenResize(laidOutZoom);
            return 1;
        },
        0);
    // The reading position, which the worker takes up again in the reflow view once the page
    // is laid out for the new screen.
    doc.scrollFraction = ScrolledFraction(doc);
    return 1;
}

// --- The overview's box ---------------------------------------------------------------

// A point of the overview's box, (x, y) of (width, height) on the host's screen, as a share
// of the page it shows; the box shows the page turned as the screen shows it.
struct PageShare {
    double x, y;
};
PageShare ShareOfPage(int32_t x, int32_t y, const Rect& box, int32_t rotation) {
    // The box's right and bottom lie just outside it.
    const int32_t width = std::max(box.right - box.left, 1), height = std::max(box.bottom - box.top, 1);
    const bool quarter = (((rotation % kFullTurn) + kFullTurn) % kFullTurn) % kHalfTurn != 0;
    const ViewPageSize page = quarter ? ViewPageSize{height, width} : ViewPageSize{width, height};
    const Point back = RotatePointInPage({x, y}, rotation, page);
    return {double(back.x) / page.width, double(back.y) / page.height};
}

// Moves the view so that the page point under (x, y) of the overview's box lies at the view's
// centre, as far as the page's edges allow.
int CentreOnOverviewPoint(ViewerDocument& doc, int32_t x, int32_t y) {
    const PageShare share = ShareOfPage(x, y, doc.overview.box, doc.rotation);
    const PixelSize view = GetRotatedScreenSize(doc);
    if (IsContinuous(doc)) return OverviewFollows(doc, PageView(doc).ScrollToOverviewPoint(share.x, share.y));
    const Point point{SaturateCast<int32_t>(share.x * GetPageWidthPixels(doc, doc.zoom)),
                      SaturateCast<int32_t>(share.y * GetPageHeightPixels(doc, doc.zoom))};
    const Point origin = doc.scrollOrigin;
    const Point moved =
        ScrollByDelta(doc, origin.x - (point.x - view.width / 2), origin.y - (point.y - view.height / 2));
    return moved.x != 0 || moved.y != 0 ? 1 : 0;
}

// --- Page turns at the edges ----------------------------------------------------------

constexpr uint16_t kPreviousPageToItsEnd = 7, kNextPage = 8, kNextPageFromItsStart = 9;

// Which way along the page a scroll event moves the view: -1 back, 1 on, 0 sideways.
int VerticalDirection(const ViewerDocument& doc, uint16_t type, const ScrollRequest& scroll) {
    if (IsKeyScrollEvent(type)) {
        const ScrollKey key = TurnKey(static_cast<ScrollKey>(scroll.keyCode), doc.rotation);
        return key == ScrollKey::Up ? -1 : key == ScrollKey::Down ? 1 : 0;
    }
    if (type != static_cast<uint16_t>(ScrollEvent::ByDelta)) return 0;
    // A drag moves the page with the finger: dragging it up shows what comes after.
    const Point drag = TurnDelta(scroll.dx, scroll.dy, doc.rotation);
    if (drag.y == 0 || std::abs(int64_t{drag.y}) <= std::abs(int64_t{drag.x})) return 0;
    return drag.y < 0 ? 1 : -1;
}

// Scrolling back past a page's start shows the previous page's end, scrolling on past its
// end the next page's start: the page event to run instead of the scroll, or 0.
uint16_t PageTurnPastEdge(ViewerDocument& doc, uint16_t type, const ScrollRequest& scroll) {
    if (IsContinuous(doc) || GetGestureState().type != 0 || !doc.currentPageObject) return 0;
    const int direction = VerticalDirection(doc, type, scroll);
    if (direction == 0) return 0;
    const uint32_t possible =
        NonCancellable([&] { return static_cast<int>(GetScrollPossibilities(doc)); }, 0);
    if (direction < 0 && (possible & kHasPreviousPage)) return kPreviousPageToItsEnd;
    if (direction > 0 && (possible & kHasNextPage)) return kNextPageFromItsStart;
    return 0;
}

// The page of the two-page thumbnail screen whose box holds the point, or 0.
int32_t ThumbnailPageAt(const ViewerDocument& doc, Point at) {
    if (!doc.pageTable) return 0;
    for (int32_t page = std::max(doc.currentPage - 1, 1); page <= doc.currentPage + 1; ++page) {
        if (page > doc.pageTableCount) break;
        const Rect& box = doc.pageTable[page - 1].boxRect;
        if (RectWidth(box) > 0 && at.x >= box.left && at.x <= box.right && at.y >= box.top &&
            at.y <= box.bottom)
            return page;
    }
    return 0;
}

// A tap on the two-page thumbnail screen (event 27's words are the point): the other page's
// picture turns to it, a tap beside the pictures redraws the view (which ends the thumbnail
// screen), one on the current page does nothing.
EntryResult HandleThumbnailTap(ViewerDocument& doc, const KxWordEvent& event, KxResultCallback callback) {
    const int32_t page = ThumbnailPageAt(doc, {event.words[1], event.words[2]});
    if (page == 0) {
        RequestBuilder<NoPayload> redraw(RequestKind::Redraw, uint16_t(ScrollEvent::ByDelta), callback);
        return Post(redraw);
    }
    if (page == doc.currentPage) return Refused();
    const uint16_t turn = page > doc.currentPage ? kNextPage : kPreviousPageToItsEnd;
    const KxWordEvent move{.type = turn, .parameter = 0, .words = {}};
    return HandlePageEvent(move, turn, callback);
}

// A turn, a new screen and a tap on the overview show the host the view as it stands before
// the worker has drawn it; the continuous layout draws its own pages for a turn or a screen.
bool ShowsViewAtOnce(const ViewerDocument& doc, RequestKind kind) {
    switch (kind) {
        case RequestKind::Rotate:
        case RequestKind::Screen:
            return !IsContinuous(doc) && doc.mode == 0;
        case RequestKind::PointZoom:
            return IsPageOverviewAvailable(doc);
        default:
            return false;
    }
}

// A scroll that moved nothing is still answered with the screen, so that the host never waits
// for one. The worker sends it (the view is drawn already, so it only composes): a worker at
// work draws on the live view between its yields, and sends a screen of its own.
bool AnswerStillScroll(const ViewerDocument& doc, const EngineRequest& request) {
    const auto& scroll = request.payload<ScrollRequest>();
    if (doc.mode != 0 || (scroll.mode == ScrollMode::Key && !IsKnownKey(scroll.keyCode))) return false;
    return !GetTaskScheduler().isTaskActive(TaskId::Worker);
}

}  // namespace

void FinishZoomRequest(ViewerDocument& doc, const EngineRequest& request) {
    if (IsContinuous(doc)) return;
    switch (static_cast<ZoomEvent>(request.origin)) {
        case ZoomEvent::FitWidth:
        case ZoomEvent::FitHeight:
        case ZoomEvent::Actual:
        case ZoomEvent::FitPage: {
            UpdateBasePageSize(doc);
            const auto& zoom = request.payload<ZoomRequest>();
            ZoomTo(doc, zoom.how, zoom.fit, zoom.value);
            return;
        }
        default:
            if (!doc.hasViewFlag(ViewFlag::Reflow)) ScrollBy(doc, 0, 0);
            return;
    }
}

// --- Event handlers -------------------------------------------------------------------

EntryResult HandleZoomEvent(const KxWordEvent& event, uint16_t type, KxResultCallback callback) {
    ViewerDocument* doc = ReadyDocument();
    if (!doc || doc->hasViewFlag(ViewFlag::SlideShow) ||
        GetEngineState().thumbnailMode == kOverviewThumbnails)
        return Refused();
    const auto phase = static_cast<GesturePhase>(event.words[kPhaseWord]);
    if (IsGestureZoomEvent(type) && (phase == GesturePhase::Step || phase == GesturePhase::End)) {
        const int code = PostZoomGesture(*doc, type, phase, event.parameter, callback);
        return {code, code == KX_OK};
    }
    ClearGesture();
    RequestBuilder<ZoomRequest> request(RequestKind::Zoom, type, callback);
    request.body = ZoomRequestFor(*doc, event, static_cast<ZoomEvent>(type));
    return Post(request);
}

EntryResult HandleScrollEvent(const KxWordEvent& event, uint16_t type, KxResultCallback callback) {
    ViewerDocument* doc = ReadyDocument();
    if (!doc) return Refused();
    const auto phase = static_cast<GesturePhase>(event.words[kPhaseWord]);
    if (phase == GesturePhase::End && GetGestureState().type == 0) return Refused();
    if (GetEngineState().thumbnailMode == kOverviewThumbnails)
        return type == uint16_t(ScrollEvent::ByDelta) ? HandleThumbnailTap(*doc, event, callback) : Refused();
    FrameContext& frame = GetFrameContext();
    uint16_t pageWise = 0;
    const int32_t stepWord = event.words[0];
    if (stepWord == 0)
        frame.scrollStep = kDefaultScrollStep;
    else if (stepWord == kPageWiseStep)
        pageWise = 2;
    else if (stepWord == kHalfPageWiseStep)
        pageWise = 1;
    else if (stepWord > 0)
        frame.scrollStep = std::max(stepWord, 1);
    RequestBuilder<ScrollRequest> request(RequestKind::Scroll, type, callback);
    ScrollRequest& scroll = request.body;
    scroll = {.mode = ScrollMode::Key, .keyCode = 0, .pageWise = pageWise, .dx = 0, .dy = 0};
    switch (static_cast<ScrollEvent>(type)) {
        case ScrollEvent::Left:
            scroll.keyCode = static_cast<uint16_t>(ScrollKey::Left);
            break;
        case ScrollEvent::Right:
            scroll.keyCode = static_cast<uint16_t>(ScrollKey::Right);
            break;
        case ScrollEvent::Up:
            scroll.keyCode = static_cast<uint16_t>(ScrollKey::Up);
            break;
        case ScrollEvent::Down:
            scroll.keyCode = static_cast<uint16_t>(ScrollKey::Down);
            break;
        case ScrollEvent::ToStart:
            scroll = {.mode = ScrollMode::Delta, .keyCode = 0, .pageWise = 0, .dx = 0, .dy = kScrollToEdge};
            break;
        case ScrollEvent::ToEnd:
            scroll = {.mode = ScrollMode::Delta, .keyCode = 0, .pageWise = 0, .dx = 0, .dy = -kScrollToEdge};
            break;
        case ScrollEvent::ByDelta:
            scroll = {.mode = ScrollMode::Delta,
                      .keyCode = 0,
                      .pageWise = 0,
                      .dx = event.words[1],
                      .dy = event.words[2]};
            break;
    }
    if (IsKeyScrollEvent(type) && (phase == GesturePhase::Step || phase == GesturePhase::End)) {
        const int code = PostScrollGesture(type, scroll.keyCode, scroll.pageWise, phase, callback);
        return {code, code == KX_OK};
    }
    if (const uint16_t turn = PageTurnPastEdge(*doc, type, scroll)) {
        const KxWordEvent move{.type = turn, .parameter = 0, .words = {}};
        return HandlePageEvent(move, turn, callback);
    }
    return Post(request);
}

EntryResult HandleRotateEvent(const KxWordEvent& event, uint16_t type, KxResultCallback callback) {
    if (!ReadyDocument() || GetEngineState().thumbnailMode == kOverviewThumbnails) return Refused();
    RequestBuilder<WordsRequest> request(RequestKind::Rotate, type, callback);
    request.body.words[0] = event.words[0];
    return Post(request);
}

// --- View operations ------------------------------------------------------------------

int ZoomTo(ViewerDocument& doc, ZoomHow how, ZoomFit fit, int32_t value) {
    if (!doc.hasContent() || doc.hasViewFlag(ViewFlag::SlideShow)) return 0;
    if (how == ZoomHow::Keep) return 1;
    RefreshZoomRange(doc);
    const FrameContext& frame = GetFrameContext();
    EngineState& state = GetEngineState();
    state.jobState = JobState::Accepted;
    const int result = NonCancellable(
        [&] {
            state.jobState = JobState::Running;
            const int32_t target = TargetZoom(doc, how, fit, value);
            if (frame.maxZoom > 0 && target > frame.maxZoom && doc.zoom == frame.maxZoom) return 0;
            const int32_t limited = frame.maxZoom > 0 ? std::min(target, frame.maxZoom) : target;
            if (IsContinuous(doc)) return OverviewFollows(doc, PageView(doc).OnZoom(limited));
            const int done =
                how == ZoomHow::Fit ? ZoomToFit(doc, static_cast<FitMode>(fit)) : SetZoom(doc, limited);
            doc.tiles.InvalidateAll();
            return done;
        },
        0);
    state.jobState = JobState::Done;
    return result;
}

// A grid page zooms into a rectangle by moving its grid window to the rectangle's corner, whose
// scroll origin stays where the grid keeps it.
int ZoomToArea(ViewerDocument& doc, const Rect& asked, const Rect& pageRect) {
    const GridPixelPosition at = GetGridScrollPixels(doc);
    ScrollGridTo(doc, static_cast<int32_t>(std::clamp<int64_t>(int64_t{at.x} + pageRect.left, 0, INT32_MAX)),
                 static_cast<int32_t>(std::clamp<int64_t>(int64_t{at.y} + pageRect.top, 0, INT32_MAX)));
    const int32_t limit = doc.hasViewFlag(ViewFlag::Reflow) ? kMaxReflowZoom : kMaxZoom;
    int32_t zoom = limit;
    if (asked.left != asked.right && asked.top != asked.bottom) {
        const PixelSize screen = GetRotatedScreenSize(doc);
        const int32_t width = std::max(RectWidth(pageRect), 1), height = std::max(RectHeight(pageRect), 1);
        zoom = std::min({MulDivRound(screen.width, doc.zoom, width),
                         MulDivRound(screen.height, doc.zoom, height), limit});
    }
    const int done = SetZoom(doc, zoom);
    doc.tiles.InvalidateAll();
    return done;
}

int ZoomToRectangle(ViewerDocument& doc, const Rect& asked) {
    const PixelSize screen = GetRotatedScreenSize(doc);
    // Only the part of the rectangle on the host's screen can be shown (its words may lie
    // anywhere); the view is that screen turned back by the rotation.
    const int32_t hostWidth = GetScreenWidth(), hostHeight = GetScreenHeight();
    const Rect onScreen{std::clamp(asked.left, 0, hostWidth), std::clamp(asked.top, 0, hostHeight),
                        std::clamp(asked.right, 0, hostWidth), std::clamp(asked.bottom, 0, hostHeight)};
    const Rect screenRect = RotateRectInPage(onScreen, -doc.rotation, {hostWidth, hostHeight});
    if (IsFlowLayoutPage(doc) && !IsContinuous(doc)) return ZoomToArea(doc, asked, screenRect);
    const int64_t width = std::max(RectWidth(screenRect), 1), height = std::max(RectHeight(screenRect), 1);
    const int32_t limit = doc.hasViewFlag(ViewFlag::Reflow) ? kMaxReflowZoom : kMaxZoom;
    const int64_t zoom = std::min({int64_t{screen.width} * doc.zoom / width,
                                   int64_t{screen.height} * doc.zoom / height, int64_t{limit}});
    // The rectangle's centre goes to the screen's centre.
    const Point centre = RectCenter(screenRect);
    doc.viewAnchor = {screen.width / 2, screen.height / 2};
    if (IsContinuous(doc))
        return OverviewFollows(doc, PageView(doc).ZoomToRect(screenRect, static_cast<int32_t>(zoom)));
    ScrollBy(doc, screen.width / 2 - centre.x, screen.height / 2 - centre.y);
    const int done = SetZoom(doc, static_cast<int32_t>(zoom));
    doc.viewAnchor = {-1, -1};
    doc.tiles.InvalidateAll();
    return done;
}

int ZoomToRect(ViewerDocument& doc, const Rect& asked) {
    if (!doc.hasContent() || doc.hasViewFlag(ViewFlag::SlideShow)) return 0;
    return NonCancellable([&] { return ZoomToRectangle(doc, asked); }, 0);
}

int32_t RotateViewTo(ViewerDocument& doc, int32_t angle) {
    if (angle < 0 || angle > kFullTurn) return -1;
    return NonCancellable([&] { return Rotate(doc, angle % kFullTurn, false); }, -1);
}

int32_t RotateViewClockwise(ViewerDocument& doc) {
    return NonCancellable([&] { return Rotate(doc, kQuarterTurn, true); }, -1);
}

int32_t RotateViewCounterClockwise(ViewerDocument& doc) {
    return NonCancellable([&] { return Rotate(doc, kHalfTurn + kQuarterTurn, true); }, -1);
}

int ScrollViewBy(ViewerDocument& doc, const ScrollRequest& scroll) {
    if (!doc.hasContent()) return 0;
    if (scroll.mode == ScrollMode::Key && !IsKnownKey(scroll.keyCode)) return 0;
    return NonCancellable(
        [&] {
            return IsContinuous(doc) ? OverviewFollows(doc, PageView(doc).OnScroll(scroll))
                                     : ScrollSinglePage(doc, scroll);
        },
        0);
}

int DragViewBy(ViewerDocument& doc, int32_t dx, int32_t dy) {
    if (!doc.hasContent()) return 0;
    return NonCancellable(
        [&] {
            if (!IsContinuous(doc)) {
                const Point moved = ScrollByDelta(doc, dx, dy);
                return moved.x != 0 || moved.y != 0 ? 1 : 0;
            }
            PageView view(doc);
            const Point clamped = view.GetScrollFlags({-dx, -dy});
            if (clamped.x == 0 && clamped.y == 0) return 0;
            view.ScrollBy(clamped.x, clamped.y);
            view.ChooseCurrentPage();
            FollowCurrentPage(doc);
            return 1;
        },
        0);
}

int ZoomAtPoint(ViewerDocument& doc, int32_t x, int32_t y) {
    if (!doc.hasContent() || !doc.hasViewFlag(ViewFlag::PageOverview)) return 0;
    const Rect& box = doc.overview.box;
    if (x < box.left || x >= box.right || y < box.top || y >= box.bottom) return 0;
    return NonCancellable([&] { return CentreOnOverviewPoint(doc, x - box.left, y - box.top); }, 0);
}

int32_t ZoomStepAt(const ViewerDocument& doc, int32_t zoom) {
    if (GetFrameContext().zoomStepCount != 0) return std::max<int32_t>(doc.zoomStep, 1);
    return std::max<int32_t>(1, static_cast<int32_t>(int64_t{zoom} * doc.zoomStep / 100));
}

Point GetScrollPosition(const ViewerDocument& doc) {
    if (!IsContinuous(doc)) return doc.scrollOrigin;
    const ScreenPosition position = PageView::Reading(doc).GetScreenPos();
    return {position.x, position.y};
}

uint16_t KeyForScrollEvent(uint16_t type) {
    switch (static_cast<ScrollEvent>(type)) {
        case ScrollEvent::Left:
            return static_cast<uint16_t>(ScrollKey::Left);
        case ScrollEvent::Right:
            return static_cast<uint16_t>(ScrollKey::Right);
        case ScrollEvent::Up:
            return static_cast<uint16_t>(ScrollKey::Up);
        default:
            return static_cast<uint16_t>(ScrollKey::Down);
    }
}

bool ApplyNavigationRequest(EngineRequest& request) {
    ViewerDocument* doc = ReadyDocument();
    if (!doc) {
        // Without a document a new screen size is only remembered.
        const int32_t* words = request.payload<WordsRequest>().words;
        if (request.kind == RequestKind::Screen && words[0] >= kMinScreenSide && words[1] >= kMinScreenSide)
            SetScreenSize(words[0], words[1]);
        return false;
    }
    const int32_t page = doc->currentPage;
    int changed = 0;
    switch (request.kind) {
        case RequestKind::Zoom: {
            const uint16_t views = doc->viewFlags & kReflowViews;
            changed = ApplyZoomRequest(*doc, request);
            // The overview shows the page as it stood: a switch between the page and its
            // reflowed text, or a zoom of the reflowed text, makes it anew.
            if (doc->mode == 0 &&
                ((doc->viewFlags & kReflowViews) != views || doc->hasViewFlag(ViewFlag::Reflow)))
                ReleaseOverviewImage(*doc);
            break;
        }
        case RequestKind::Scroll:
            changed = ScrollViewBy(*doc, request.payload<ScrollRequest>());
            if (!changed) return AnswerStillScroll(*doc, request);
            break;
        case RequestKind::Rotate:
            changed = ApplyRotateRequest(*doc, request);
            if (changed && !IsContinuous(*doc) && doc->hasViewFlag(ViewFlag::Reflow))
                ReleaseOverviewImage(*doc);
            break;
        case RequestKind::Screen:
            changed = ApplyScreenRequest(*doc, request);
            if (changed && !IsContinuous(*doc) && doc->mode == 0 && doc->hasViewFlag(ViewFlag::Reflow))
                ReleaseOverviewImage(*doc);
            break;
        case RequestKind::PointZoom: {
            // The event's first word names the tap's source; the point follows it.
            const int32_t* words = request.payload<WordsRequest>().words;
            changed = ZoomAtPoint(*doc, words[1], words[2]);
            break;
        }
        default:
            return false;
    }
    RefreshZoomRange(*doc);
    PublishView(*doc);
    // The continuous layout's current page is the one that shows most of itself.
    if (doc->currentPage != page)
        NotifyPageMove(request.origin, request.callback, 1, doc->currentPage, GetFrameContext().pageCount);
    if (changed && ShowsViewAtOnce(*doc, request.kind)) SendViewBitmap(request, doc->zoom);
    return changed != 0;
}

}  // namespace kx
