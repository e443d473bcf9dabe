#include "frame/requests/view_requests.h"

#include <algorithm>

#include "base/engine_state.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/document_kind.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_decorations.h"
#include "frame/document/page_geometry.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/page_drawing.h"
#include "frame/drawing/page_overview.h"
#include "frame/requests/background_jobs.h"
#include "frame/requests/gestures.h"
#include "frame/requests/page_turn.h"
#include "frame/requests/pdf_destination.h"
#include "frame/text/text_lookup.h"
#include "frame/view/page_view.h"
#include "frame/view/reflow_layout.h"
#include "frame/view/shown_page.h"
#include "kxengine/codes.h"

namespace kx {

namespace {

enum class PageEvent : uint16_t {
    First = 5,
    Previous = 6,
    PreviousEnd = 7,
    Next = 8,
    NextStart = 9,
    Last = 10
};

// The event word that names a PDF outline item to go to, 0 for none.
constexpr int kDestinationWord = 1;

// The thumbnail mode in which page events step through page images.
constexpr uint16_t kPageImageMode = 3;

// The content flag of a screen that shows a page.
constexpr uint16_t kContentShown = 1;
// A move up the page that any page's height stops short of.
constexpr int32_t kToPageEnd = -0x7FFFFFF;

ViewerDocument* ReadyDocument() {
    ViewerDocument* doc = GetCurrentDocument();
    return doc && doc->hasContent() ? doc : nullptr;
}

bool IsContinuous(const ViewerDocument& doc) {
    return doc.layout.continuous();
}

// The page an event asks for, or 0 when it asks for none.
int32_t TargetPage(const KxWordEvent& event, uint16_t type, int32_t reference, int32_t pageCount) {
    switch (static_cast<PageEvent>(type)) {
        case PageEvent::First:
            return reference == 1 ? 0 : 1;
        case PageEvent::Previous:
        case PageEvent::PreviousEnd:
            return reference <= 1 ? 0 : reference - 1;
        case PageEvent::Next:
        case PageEvent::NextStart:
            return reference >= pageCount ? 0 : reference + 1;
        case PageEvent::Last:
            return reference >= pageCount ? 0 : pageCount;
        default:
            return event.words[0];
    }
}

int32_t PageMoveTarget(const EngineRequest& request) {
    return request.payload<WordsRequest>().words[0];
}

// The worker's part of a page move outside the continuous layout: the page the dispatch made
// current is loaded and placed. Going back to the previous page's end reads on from where the
// user came.
// The job words of a page move: accepted, then running while the page loads. Whatever job
// ran before is over, so that the host's questions see the page move alone.
void BeginPageMoveJob(EngineState& state) {
    state.searchJobState = SearchJobState::Idle;
    state.printJobState = PrintJobState::Idle;
    state.convertJobState = ConvertJobState::Idle;
    state.jobState = JobState::Accepted;
    state.loadResult = 1;
    state.lastError = 1;
}

// Loads and places the page; a cancel is passed on, any other raise fails the move.
bool LoadMovedToPage(ViewerDocument& doc, int32_t target, uint16_t origin) {
    EngineState& state = GetEngineState();
    state.jobState = JobState::Running;
    bool shown = false;
    zem_try(
        [&] {
            if (!GoToPage(doc, target, true)) return;
            // Each page move starts stepping by the scroll step again; a move to the next page's
            // start starts there even when the origin was kept.
            doc.scrollUnit = static_cast<uint8_t>(ScrollUnit::Step);
            if (origin == static_cast<uint16_t>(PageEvent::NextStart)) doc.keepOrigin = false;
            if (origin == static_cast<uint16_t>(PageEvent::PreviousEnd)) ScrollBy(doc, 0, kToPageEnd);
            shown = true;
        },
        [](int code) {
            if (code == static_cast<int>(CancelReason::Superseded)) Rethrow();
        });
    state.jobState = JobState::Done;
    if (!shown && state.loadResult == 1 && state.lastError == 1) state.loadResult = state.lastError = 0;
    return shown;
}

int MoveToPage(ViewerDocument& doc, const EngineRequest& request) {
    const int32_t target = PageMoveTarget(request);
    FrameContext& frame = GetFrameContext();
    EngineState& state = GetEngineState();
    if (!doc.hasContent() || target < 1 || target > frame.pageCount) {
        state.loadResult = state.lastError = 0;
        return 0;
    }
    BeginPageMoveJob(state);
    if (!LoadMovedToPage(doc, target, request.origin)) return 0;
    ScrollToAnchor(doc);
    frame.currentPage = doc.currentPage;
    // The last page of a document still being laid out is known only now.
    if (target == kLastPage)
        NotifyPageMove(request.origin, request.callback, 1, doc.currentPage, GetReportedPageCount());
    // The pages around the new one are prepared while the user reads it.
    SetPageJobPending(doc);
    return 1;
}

// The layout switch's answer and the layout in use.
void SendLayoutResult(const EngineRequest& request, int32_t answer, int32_t layout) {
    int32_t result[2] = {answer, layout};
    SendResult(request.callback, request.origin, KX_RESULT_LAYOUT_MODE, 0, result);
}

// Event 56: the preference becomes the request's mode; automatic switches to the layout it
// prefers. The host hears the switch's answer and the layout in use (kind 30).
int SwitchLayout(ViewerDocument& doc, const EngineRequest& request) {
    PageView view(doc);
    const int32_t asked = request.payload<WordsRequest>().words[0];
    if (asked < 0 || asked > static_cast<int32_t>(LayoutPreference::Automatic)) return 0;
    view.setPreference(static_cast<LayoutPreference>(asked));
    LayoutMode mode = static_cast<LayoutMode>(std::min(asked, 1));
    if (view.preference() == LayoutPreference::Automatic) {
        view.SwitchLayoutMode(view.GetPreferredLayoutMode());
        mode = view.layoutMode();
    }
    int32_t answer[2] = {static_cast<int32_t>(view.SwitchLayoutMode(mode)),
                         static_cast<int32_t>(view.layoutMode())};
    SendLayoutResult(request, answer[0], answer[1]);
    // The view shows in its new layout at once, from the tiles it has, until it is drawn.
    SendViewBitmap(request, doc.zoom);
    return 1;
}

// Event 71: a highlight line from the request's words (flags, xa, y, xb, -, pen style, pen
// width mode, pen colour).
int AddRegionLine(ViewerDocument& doc, const EngineRequest& request) {
    const int32_t* w = request.payload<WordsRequest>().words;
    const HighlightRequest line{
        .flags = static_cast<uint32_t>(w[0]),
        .xa = w[1],
        .y = w[2],
        .xb = w[3],
        .pen = {.style = w[5], .widthMode = w[6], .colour = static_cast<uint32_t>(w[7])}};
    return AddHighlightLine(doc, line, request.callback) != 0 ? 1 : 0;
}

}  // namespace

EntryResult HandlePageEvent(const KxWordEvent& event, uint16_t type, KxResultCallback callback) {
    const EngineState& state = GetEngineState();
    if (state.paused) return {KX_PAUSED, false};
    ViewerDocument* doc = ReadyDocument();
    if (!doc) return {KX_BUSY, false};
    // Page images step from the page image shown, not from the page under it.
    const bool pageImages = state.thumbnailMode == kPageImageMode;
    const int32_t reference = pageImages && state.thumbnailPage != 0 ? state.thumbnailPage : doc->currentPage;
    if (const int32_t destination = event.words[kDestinationWord];
        destination != 0 && GetFrameContext().documentType == DocumentType::Pdf)
        return PostPdfDestination(reference, destination, type, callback);
    const int32_t pageCount = GetFrameContext().pageCount;
    const int32_t target = TargetPage(event, type, reference, pageCount);
    if (target < 1 || target > pageCount) return {KX_BUSY, false};
    // A move on through the document runs down and to the right, a move back up and left.
    doc->scrollDirection = target > reference ? kScrollingRight | kScrollingDown : 0;
    if (!IsContinuous(*doc) && doc->mode != 3 && !pageImages && target == doc->currentPage)
        return {KX_BUSY, false};
    if (pageImages) {
        RequestBuilder<WordsRequest> request(RequestKind::BackgroundPages, KX_EVENT_GO_TO_PAGE, callback);
        request.body.words[0] = target;
        if (!PostEngineRequest(request)) return {KX_NOT_QUEUED, false};
        GetEngineState().thumbnailPage = static_cast<uint16_t>(target);
        return {KX_OK, true};
    }
    RequestBuilder<WordsRequest> request(RequestKind::PageMove, type, callback);
    request.body.words[0] = target;
    if (!PostEngineRequest(request)) return {KX_NOT_QUEUED, false};
    return {KX_OK, true};
}

FollowUp DispatchPageMove(EngineRequest& request) {
    ResetLastError();
    ViewerDocument* doc = ReadyDocument();
    if (!doc) return FollowUp::None;
    RunNonCancellable([&] { ClearTextMarks(*doc); });
    FrameContext& frame = GetFrameContext();
    const int32_t target = PageMoveTarget(request);
    if (target < 1 || target > frame.pageCount) return FollowUp::None;
    const int32_t previous = doc->currentPage;
    if (IsContinuous(*doc)) {
        if (IsPageTurnGesture()) ClearGesture();
        // The background page step gives way to the move.
        RunNonCancellable([&] {
            EndBackgroundPageJob();
            PageView(*doc).OnGoToPage(target, previous);
        });
        frame.currentPage = doc->currentPage;
        LoadPageOverview(*doc);
        NotifyPageMove(request.origin, request.callback, 1, doc->currentPage, frame.pageCount);
        if (IsPageOverviewAvailable(*doc)) SendViewBitmap(request, doc->zoom);
        SetPageJobPending(*doc);
        return FollowUp::Worker;
    }
    // While a search, a print or a conversion runs, the page stays where it is.
    if (!IsEngineIdle()) return FollowUp::None;
    EndBackgroundPageJob();
    GetTaskScheduler().endTaskById(TaskId::Worker, CancelReason::Superseded);
    doc->overview.image.reset();
    // Which page is the last one of a document still being laid out, only the layout can tell.
    if (target == kLastPage) {
        return FollowUp::Worker;
    }
    // A page turned by a gesture ends the gesture; the turn is shown from the page being left.
    const bool turnedByGesture = IsPageTurnGesture();
    if (turnedByGesture) {
        SendPageTurnBitmap(request, previous, target);
        ClearGesture();
    } else {
        doc->tiles.Reset();
    }
    // The worker raises the new page to where its content starts; the pages of a document share
    // their margins, so the view sent below stands there already, not where the page left was
    // scrolled to.
    const Point content = doc->keepOrigin ? Point{0, 0} : ComputeContentOrigin(*doc);
    doc->currentPage = frame.currentPage = target;
    doc->scrollOrigin = {0, 0};
    // The page shows at once from its cached picture while the worker draws it.
    if (!turnedByGesture) RunNonCancellable([&] { PrefillPageFromCache(*doc, request); });
    NotifyPageMove(request.origin, request.callback, 1, target, frame.pageCount);
    // The page left is not drawn again: whatever runs next loads the new one.
    if (target != previous) ReleaseCurrentPage(*doc);
    ClampScrollOrigin(*doc, content.x, content.y);
    // The host shows what the cache gave at once.
    SendViewBitmap(request, doc->zoom);
    return FollowUp::Worker;
}

int RunViewRequest(EngineRequest& request) {
    ViewerDocument* doc = ReadyDocument();
    if (!doc) return 0;
    switch (request.kind) {
        case RequestKind::PageMove:
            // The continuous layout moved to the page when the request was dispatched.
            return IsContinuous(*doc) ? 1 : MoveToPage(*doc, request);
        case RequestKind::LayoutMode:
            return SwitchLayout(*doc, request);
        case RequestKind::Region:
            return AddRegionLine(*doc, request);
        default:
            return doc->currentPageObject ? 1 : 0;
    }
}

bool PrefillPageFromCache(ViewerDocument& doc, const EngineRequest& request) {
    // The cached picture is placed at the zoom the drawing will use: the page just loaded
    // may allow no zoom as small as the one the view had.
    UpdateBasePageSize(doc);
    const ZoomRange range = GetZoomRange(doc);
    FrameContext& frame = GetFrameContext();
    frame.minZoom = range.min;
    frame.maxZoom = range.max;
    doc.zoom = std::max(doc.zoom, range.min);
    if ((doc.layout.continuous()) || doc.mode != 0 || !IsPageOverviewAvailable(doc) ||
        PageView::IsFullRedrawRequest(request, doc) || doc.tiles.HasBitmap())
        return false;
    int32_t width = 0, height = 0;
    if (!GetCachedPageImageSize(doc, doc.currentPage, width, height)) return false;
    const PixelSize page = GetPageSizePixels(doc, doc.zoom, doc.currentPage);
    if (page.width <= 0 || page.height <= 0) return false;
    DibPtr image = LoadCachedPageImage(doc, doc.currentPage);
    if (!image) return false;
    const bool exact = width == page.width && height == page.height;
    TileSet cached(std::move(image), MulDivRound(width, doc.zoom, page.width), exact);
    doc.tiles.TakeTiles(cached);
    // A picture of another size at the smallest zoom is made again at the size the view shows.
    if (!exact && doc.zoom == GetFrameContext().minZoom) ReleasePageCacheEntry(doc, doc.currentPage, true);
    return exact;
}

PageLoad PageNeedsLoad(const ViewerDocument& doc) {
    if (doc.layout.continuous()) return PageLoad::Loaded;
    if (!doc.currentPageObject) return PageLoad::Convert;
    if (doc.hasViewFlag(ViewFlag::Reflow) && !doc.hasViewFlag(ViewFlag::SlideShow) &&
        !IsPageReflowedForView(doc, *doc.currentPageObject))
        return PageLoad::Reflow;
    return PageLoad::Loaded;
}

bool EnsurePageLoaded(ViewerDocument& doc) {
    const PageLoad load = PageNeedsLoad(doc);
    if (load == PageLoad::Loaded) return true;
    if (load == PageLoad::Reflow) {
        ReflowPage(doc, *doc.currentPageObject);
        return true;
    }
    const int32_t page = doc.currentPage;
    if (!GoToPage(doc, page, false)) return false;
    GetFrameContext().currentPage = doc.currentPage;
    SetPageJobPending(doc);
    return true;
}

namespace {

// How the host is told what a screen is: the draw reason, the screen state and the flag
// handed to its OnDrawBitmap.
struct ScreenReport {
    int32_t detail = 0;
    int32_t screenState = 0;
    int32_t refresh = -1;  // -1: the overview's answer
};

// The draw reason of a zoom, by the event that asked for it.
int32_t ZoomDrawReason(uint16_t origin) {
    constexpr struct {
        uint16_t origin;
        int32_t reason;
    } kReasons[] = {{16, 1}, {17, 2}, {18, 3}, {19, 4}, {KX_EVENT_REFLOW, 5}, {KX_EVENT_TEXT_ONLY, 6}};
    constexpr int32_t kOtherZoom = 7;
    for (const auto& [zoomOrigin, reason] : kReasons)
        if (zoomOrigin == origin) return reason;
    return kOtherZoom;
}

// 1 while the page overview is on: the host keeps its overview in step with the screen.
int32_t OverviewRefresh(const ViewerDocument& doc) {
    return doc.hasViewFlag(ViewFlag::PageOverview) ? 1 : 0;
}

ScreenReport ReportFor(const EngineRequest& request, const ViewerDocument& doc) {
    constexpr int32_t kSettledScreen = 1;
    switch (request.kind) {
        case RequestKind::Open:
        case RequestKind::OpenEx:
            return {.screenState = GetLastErrorOnce(false)};
        case RequestKind::Zoom:
            return {.detail = ZoomDrawReason(request.origin), .screenState = GetLastErrorOnce(true)};
        case RequestKind::GifFrame:
            return {.screenState = GetLastErrorOnce(true), .refresh = 0};
        case RequestKind::ViewOptions:
            return {.screenState = kSettledScreen,
                    .refresh = OverviewRefresh(doc) && GetFrameContext().overviewEnabled ? 1 : 0};
        case RequestKind::Bookmark:
        case RequestKind::Search:
        case RequestKind::ImageQuery:
        case RequestKind::Redraw:
        case RequestKind::TouchString:
        case RequestKind::SlideShow:
            return {.screenState = kSettledScreen};
        default:
            return {.screenState = GetLastErrorOnce(true)};
    }
}

}  // namespace

ScreenSent SendDrawBitmap(const EngineRequest& request, ViewPart part) {
    // Page images stand in for the screen; their writer sends them.
    if (GetEngineState().thumbnailMode == kPageImageMode) return ScreenSent::NotWanted;
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc) return ScreenSent::NotWanted;
    // A text run that left the view as it was, and the second sending of a screen, show the
    // screen already composed for that view.
    const bool mayReuse = request.kind == RequestKind::TextRun || request.kind == RequestKind::ScreenAgain;
    ComposedScreen screen = mayReuse ? ScreenStillShown(*doc) : ComposedScreen{};
    if (!screen.pixels) {
        if (part != ViewPart::AsDrawn) RedrawView(*doc, part);
        screen = ComposeViewScreen(*doc, GetEngineState().initOption != 0);
        if (!screen.pixels) return ScreenSent::NoScreen;
        KeepShownScreen(*doc, screen);
    }
    const ScreenReport report = ReportFor(request, *doc);
    const bool ownPages = doc->mode == 1 || doc->mode == 3;
    _tagVELLBITMAPBUFFER bitmap{
        .pixels = reinterpret_cast<const uint16_t*>(screen.pixels),
        .width = screen.width,
        .height = screen.height,
        .screenState = report.screenState,
        .refresh = static_cast<uint16_t>(report.refresh >= 0 ? report.refresh : OverviewRefresh(*doc)),
        .content = static_cast<uint16_t>(ownPages || doc->currentPageObject ? kContentShown : 0),
        .zero = 0};
    UpdateDefaultPageSize(*doc);
    SendResult(request.callback, request.origin, KX_RESULT_DRAW_BITMAP, report.detail, &bitmap);
    return ScreenSent::Sent;
}

bool SendViewBitmap(const EngineRequest& request, int32_t previewZoom) {
    constexpr int32_t kIntermediateView = 1, kSettledScreen = 1;
    constexpr uint16_t kPreviewContent = 2;
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || doc->refusesBookclips || GetEngineState().thumbnailMode == kPageImageMode ||
        !GetFrameContext().view.sendViewBitmaps)
        return false;
    const bool swap = GetEngineState().initOption != 0;
    ComposedScreen screen;
    // A preview that fails is not sent; the finished screen follows in any case.
    RunNonCancellable([&] {
        const bool continuous = doc->layout.continuous();
        screen = continuous ? ComposeViewScreen(*doc, swap) : ComposeScaledScreen(*doc, swap, previewZoom);
    });
    if (!screen.pixels) return false;
    // The screen of a new page is the page itself, never an overview to refresh.
    const int32_t refresh = request.kind == RequestKind::PageMove ? 0 : OverviewRefresh(*doc);
    _tagVELLBITMAPBUFFER bitmap{.pixels = reinterpret_cast<const uint16_t*>(screen.pixels),
                                .width = screen.width,
                                .height = screen.height,
                                .screenState = kSettledScreen,
                                .refresh = static_cast<uint16_t>(refresh),
                                .content = kPreviewContent,
                                .zero = 0};
    SendResult(request.callback, request.origin, KX_RESULT_DRAW_BITMAP, kIntermediateView, &bitmap);
    return true;
}

bool SendOverviewBitmap(int32_t origin, KxResultCallback callback) {
    constexpr int32_t kSettledScreen = 1;
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || GetEngineState().thumbnailMode == kPageImageMode || !GetFrameContext().view.sendViewBitmaps)
        return false;
    ComposedScreen screen;
    RunNonCancellable([&] { screen = ComposeViewScreen(*doc, GetEngineState().initOption != 0); });
    if (!screen.pixels) return false;
    const bool ownPages = doc->mode == 1 || doc->mode == 3;
    _tagVELLBITMAPBUFFER bitmap{
        .pixels = reinterpret_cast<const uint16_t*>(screen.pixels),
        .width = screen.width,
        .height = screen.height,
        .screenState = kSettledScreen,
        .refresh = static_cast<uint16_t>(OverviewRefresh(*doc)),
        .content = static_cast<uint16_t>(ownPages || doc->currentPageObject ? kContentShown : 0),
        .zero = 0};
    SendResult(callback, origin, KX_RESULT_DRAW_BITMAP, 0, &bitmap);
    return true;
}

}  // namespace kx
