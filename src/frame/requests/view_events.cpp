/*
 * Takes a view event from the host and posts the request for it, or deals with it on the spot.
 * HandleViewEvent gives events with rules of their own to a handler; the others are looked up in
 * kRoutes, which names the request kind and what the document must be like. The event's data is
 * copied into the request before posting. In the result, the code says how the event was taken and
 * the flag is true when a request was queued. The thumbnail mode in the engine state matters to
 * many events, since the first thumbnails make them answer busy.
 */
#include "frame/requests/view_events.h"

#include <algorithm>
#include <cstring>

#include "base/engine_state.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/requests/print_output.h"
#include "frame/requests/view_navigation.h"
#include "frame/requests/view_options.h"
#include "frame/requests/view_requests.h"
#include "frame/store/info_file.h"
#include "kxengine/events.h"

namespace kx {

namespace {

// The numbers come straight from the host's event, so a value that is not listed, such as 1, is
// possible and ends in the default branches of HandleThumbnails.
enum class ThumbnailMode : uint16_t {
    None = 0,
    First = 2,
    PageImage = 3,
    Timed = 4,
    RangeFirst = 5,
    RangeLast = 6,
};

// What an event needs before its request is posted.
enum class Admission {
    Always,
    Document,     // a document with content, paused or not
    Ready,        // a ready document outside the first thumbnails
    ReadyNoShow,  // ready, outside slide-show view and the first thumbnails
};

// Both ends of the range belong to it; a route for one event has the same number twice.
struct ViewEventRoute {
    uint16_t first;
    uint16_t last;
    RequestKind kind;
    Admission admission;
};

// Reached by events that HandleViewEvent has not already answered: event 44 for a screen that
// differs from the present one, event 61 when the fling was not dropped. Event 33 needs no
// document at all.
constexpr ViewEventRoute kRoutes[] = {
    {28, 28, RequestKind::PointZoom, Admission::Ready},
    {33, 33, RequestKind::Screen, Admission::Always},
    {44, 44, RequestKind::Screen, Admission::Ready},
    {50, 50, RequestKind::Redraw, Admission::Ready},
    {52, 52, RequestKind::TouchString, Admission::Ready},
    {53, 53, RequestKind::Hyperlink, Admission::Ready},
    {56, 56, RequestKind::LayoutMode, Admission::Document},
    {57, 57, RequestKind::TextRun, Admission::Document},
    {59, 59, RequestKind::NoteObjects, Admission::Document},
    {61, 61, RequestKind::Fling, Admission::Document},
    {71, 71, RequestKind::Region, Admission::Document},
};

bool FirstThumbnails() {
    return GetEngineState().thumbnailMode == static_cast<uint16_t>(ThumbnailMode::First);
}

bool HasContent() {
    const ViewerDocument* document = GetCurrentDocument();
    return document && document->hasContent();
}

// The slide show is a view of single pages: the continuous layout takes none of its commands,
// so they are refused here rather than queued and dropped unanswered.
bool InContinuousLayout() {
    const ViewerDocument* document = GetCurrentDocument();
    return document && document->layout.continuous();
}

bool Admitted(Admission admission) {
    switch (admission) {
        case Admission::Always:
            return true;
        case Admission::Document:
            return HasContent();
        case Admission::Ready:
            return IsDocumentReady() && !FirstThumbnails();
        case Admission::ReadyNoShow: {
            const ViewerDocument* document = GetCurrentDocument();
            // The order of the tests matters: the document is followed only after IsDocumentReady
            // has said yes.
            return IsDocumentReady() && !FirstThumbnails() && !document->hasViewFlag(ViewFlag::SlideShow);
        }
    }
    return false;
}

template <class Payload>
EntryResult Post(const RequestBuilder<Payload>& request) {
    // A request that the queue does not take is answered with KX_NOT_QUEUED. Handlers that do
    // their work without the queue use the same code, so it need not mean a failure.
    if (!PostEngineRequest(request)) return {KX_NOT_QUEUED, false};
    return {KX_OK, true};
}

EntryResult PostWords(RequestKind kind, const void* event, KxResultCallback callback, uint16_t origin) {
    const auto& source = *static_cast<const KxWordEvent*>(event);
    RequestBuilder<WordsRequest> request(kind, origin, callback);
    request.body.parameter = source.parameter;
    // The length is that of the event's words, so the request's array must be at least as long.
    // The copy lets the request wait in the queue without the host's event.
    std::memcpy(request.body.words, source.words, sizeof source.words);
    return Post(request);
}

// Event 35 with this word saves the view at once instead of queueing the save.
constexpr int32_t kSaveAtOnce = 1;

// The save is answered with its value; the code tells the host that nothing was queued.
EntryResult SaveInfoAtOnce(KxResultCallback callback) {
    // Stays 0 when the save is broken off, so the host then hears 0, as for any save that does not
    // return 1.
    int saved = 0;
    // Followed without a test: HandleBookmark has already turned away a document that is not
    // ready.
    ViewerDocument& document = *GetCurrentDocument();
    RunNonCancellable([&] { saved = SaveInfoRecord(document, true); });
    SendValueResult(KX_EVENT_BOOKMARK_SAVE, callback, saved == 1 ? 1 : 0);
    return {KX_NOT_QUEUED, false};
}

EntryResult HandleBookmark(const void* event, uint16_t type, KxResultCallback callback) {
    const auto& words = *static_cast<const KxWordEvent*>(event);
    // Without a ready document the one thing that can be set is whether closing saves the view.
    // That choice is kept in the frame context and needs no request; the other bookmark events are
    // refused as bad.
    if (!IsDocumentReady()) {
        if (type != KX_EVENT_BOOKMARK_SAVE_ON_CLOSE) return {KX_BAD_EVENT, false};
        GetFrameContext().saveInfoOnClose = words.words[0] != 0;
        return {};
    }
    if (FirstThumbnails()) return {KX_BUSY, false};
    // Comes after the test for the first thumbnails, so even a save at once is refused as busy
    // while they are shown.
    if (type == KX_EVENT_BOOKMARK_SAVE && words.words[0] == kSaveAtOnce) return SaveInfoAtOnce(callback);
    RequestBuilder<BookmarkRequest> request(RequestKind::Bookmark, type, callback);
    // The label event has a layout of its own and is read through its own type; the other bookmark
    // events carry their flag in the first word.
    if (type == KX_EVENT_BOOKMARK_LABEL) {
        const auto& label = *static_cast<const KxBookmarkLabelEvent*>(event);
        // The flag keeps the low byte of the index; the index itself goes along in labelIndex.
        request.body.flag = static_cast<uint8_t>(label.labelIndex);
        request.body.labelIndex = label.labelIndex;
        CopyBoundedString(request.body.name, sizeof request.body.name, label.name, sizeof label.name);
    } else {
        request.body.flag = words.words[0] != 0;
    }
    return Post(request);
}

EntryResult HandleSearch(const KxSearchEvent& event, KxResultCallback callback) {
    if (!IsDocumentReady() || FirstThumbnails()) return {KX_BUSY, false};
    RequestBuilder<SearchRequest> request(RequestKind::Search, KX_EVENT_SEARCH, callback);
    CopyBoundedString(request.body.text, sizeof request.body.text, event.text, sizeof event.text);
    // The options travel by position: RunSearchRequest reads whole word, match case, backward and
    // mode from places 0 to 3.
    std::memcpy(request.body.options, event.options, sizeof event.options);
    return Post(request);
}

// Unlike a search, this is posted whatever state the current document is in. Both names are
// copied, cut to the request's buffers if need be.
EntryResult HandleBookclip(const KxBookclipEvent& event, KxResultCallback callback) {
    RequestBuilder<BookclipRequest> request(RequestKind::Bookclip, KX_EVENT_GO_TO_BOOKCLIP, callback);
    CopyBoundedString(request.body.documentName, sizeof request.body.documentName, event.documentName,
                      sizeof event.documentName);
    CopyBoundedString(request.body.clipName, sizeof request.body.clipName, event.clipName,
                      sizeof event.clipName);
    return Post(request);
}

// The page travels in the first word; the redraw and first-thumbnail callers pass 0 there.
EntryResult PostPageRequest(RequestKind kind, uint16_t origin, int32_t page, KxResultCallback callback) {
    RequestBuilder<WordsRequest> request(kind, origin, callback);
    request.body.words[0] = page;
    return Post(request);
}

// Works in two stages. Leaving the thumbnails and the first thumbnails are settled before the
// options are touched; the remaining modes store count, width and height first and then choose
// between a background request and the host's timer.
EntryResult HandleThumbnails(const KxThumbnailEvent& event, KxResultCallback callback) {
    EngineState& state = GetEngineState();
    if (!IsDocumentReady() || !state.thumbnailsEnabled) return {KX_BUSY, false};
    const auto mode = static_cast<ThumbnailMode>(event.mode);
    const auto current = static_cast<ThumbnailMode>(state.thumbnailMode);
    const int32_t currentPage = GetFrameContext().currentPage;
    // Leaving the page-image mode with a page chosen. With page 5 current, choosing 9 becomes a
    // go-to-page event for 9, while choosing 5 needs no move and is just drawn again.
    if (current == ThumbnailMode::PageImage && mode == ThumbnailMode::None && event.page != 0) {
        state.thumbnailMode = 0;
        state.thumbnailPage = 0;
        if (event.page != currentPage) {
            KxWordEvent move{.type = KX_EVENT_GO_TO_PAGE, .parameter = 0, .words = {event.page}};
            return HandlePageEvent(move, KX_EVENT_GO_TO_PAGE, callback);
        }
        return PostPageRequest(RequestKind::Redraw, KX_EVENT_THUMBNAILS, 0, callback);
    }
    // Takes effect before anything is posted: from here on FirstThumbnails is true for mode First,
    // and events that need Admission::Ready answer busy.
    state.thumbnailMode = event.mode;
    // With a maximum of 20, a count of 50 becomes 20. The lower bound makes the number fit 16
    // bits; counts below 1 pass, and the output raises them to 1 for a span of pages.
    const auto count = static_cast<int16_t>(std::clamp<int32_t>(event.count, INT16_MIN, state.maxThumbnails));
    switch (mode) {
        case ThumbnailMode::First:
            state.thumbnailCount = count;
            return PostPageRequest(RequestKind::Thumbnail, KX_EVENT_THUMBNAILS, 0, callback);
        case ThumbnailMode::None:
            state.thumbnailPage = 0;
            return PostPageRequest(RequestKind::Redraw, KX_EVENT_THUMBNAILS, 0, callback);
        default:
            break;
    }
    // Stays set until WritePass has gone through its pages and puts it back to 0.
    state.thumbnailsStarted = 1;
    state.thumbnailCount = count;
    state.thumbnailOption1 = event.width;
    state.thumbnailOption2 = event.height;
    switch (mode) {
        case ThumbnailMode::PageImage:
            // The page-image mode works on the current page; the page in the event is not used.
            state.thumbnailPage = static_cast<uint16_t>(currentPage);
            return PostPageRequest(RequestKind::BackgroundPages, KX_EVENT_THUMBNAILS, currentPage, callback);
        case ThumbnailMode::Timed:
            // Page 0 keeps the first page and the format set by an earlier event.
            if (event.page) {
                state.thumbnailFirst = static_cast<uint16_t>(event.page);
                state.thumbnailFormat = event.format;
            }
            // The timer takes the place of a request, so KX_NOT_QUEUED is the regular answer for
            // this mode.
            SetHostTimer(true, callback);
            return {KX_NOT_QUEUED, false};
        case ThumbnailMode::RangeFirst:
        case ThumbnailMode::RangeLast:
            // The pass converts pages out of sight: a gesture under way would move the view
            // between its pages.
            ClearGesture();
            state.thumbnailPage = state.thumbnailFirst = static_cast<uint16_t>(event.page);
            state.thumbnailFormat = event.format;
            // An empty folder leaves the earlier one in force; if none was ever given, the output
            // goes to the temporary folder.
            if (event.folder[0])
                CopyBoundedString(state.thumbnailFolder, sizeof state.thumbnailFolder, event.folder,
                                  sizeof event.folder);
            return PostPageRequest(RequestKind::BackgroundPages, KX_EVENT_THUMBNAILS, event.page, callback);
        default:
            // Unlisted modes end here, with their options stored and the timer on.
            SetHostTimer(true, callback);
            return {KX_NOT_QUEUED, false};
    }
}

// Events 42 and 43. With a first word of 0, or during a gesture, the options are set here and
// now, with nothing queued and nothing drawn, even while queued requests wait their turn.
EntryResult HandleViewOptions(const KxWordEvent& event, uint16_t type, KxResultCallback callback) {
    if (!Admitted(Admission::Ready)) return {KX_BUSY, false};
    // A gesture type of 0 means that none is under way. The options are queued only then, and only
    // with a nonzero first word.
    if (event.words[0] != 0 && GetGestureState().type == 0)
        return PostWords(RequestKind::ViewOptions, &event, callback, type);
    // The request is built as if it were to be posted, so that ApplyViewOptions reads the same
    // layout on both paths.
    RequestBuilder<WordsRequest> request(RequestKind::ViewOptions, type, callback);
    std::memcpy(request.body.words, event.words, sizeof event.words);
    RunNonCancellable([&] { ApplyViewOptions(request.header); });
    return {};
}

// Event 44 for the screen as it is, unturned: the view is only drawn again.
bool IsSameScreen(const KxWordEvent& event) {
    // The words are width, height and turn. On a 1080 by 1920 screen, 1080, 1920 and 0 is the same
    // screen; 1920, 1080 and 0 is not, and neither is any nonzero turn.
    return event.words[0] == GetScreenWidth() && event.words[1] == GetScreenHeight() && event.words[2] == 0;
}

}  // namespace

// A case that returns has settled the event; one that breaks leaves it to the route table below.
EntryResult HandleViewEvent(const void* event, uint16_t type, KxResultCallback callback) {
    switch (type) {
        case KX_EVENT_BOOKMARK_SAVE_ON_CLOSE:
        case KX_EVENT_BOOKMARK_SAVE:
        case KX_EVENT_BOOKMARK_RESTORE:
        case KX_EVENT_BOOKMARK_LABEL:
            return HandleBookmark(event, type, callback);
        case KX_EVENT_SEARCH:
            return HandleSearch(*static_cast<const KxSearchEvent*>(event), callback);
        case KX_EVENT_THUMBNAILS:
            return HandleThumbnails(*static_cast<const KxThumbnailEvent*>(event), callback);
        case KX_EVENT_GO_TO_BOOKCLIP:
            return HandleBookclip(*static_cast<const KxBookclipEvent*>(event), callback);
        case KX_EVENT_PRINT: {
            const int code = PostPrintRequest(*static_cast<const KxPrintEvent*>(event), callback);
            // The flag is derived from the code: the print counts as queued when the code is
            // KX_OK.
            return {code, code == KX_OK};
        }
        case KX_EVENT_PAGE_FIRST:
        case KX_EVENT_PAGE_FIRST + 1:
        case KX_EVENT_PAGE_FIRST + 2:
        case KX_EVENT_PAGE_FIRST + 3:
        case KX_EVENT_PAGE_FIRST + 4:
        case KX_EVENT_PAGE_FIRST + 5:
        case KX_EVENT_GO_TO_PAGE:
            return HandlePageEvent(*static_cast<const KxWordEvent*>(event), type, callback);
        case KX_EVENT_ZOOM_FIRST:
        case KX_EVENT_ZOOM_FIRST + 1:
        case KX_EVENT_ZOOM_FIRST + 2:
        case KX_EVENT_ZOOM_FIRST + 3:
        case KX_EVENT_ZOOM_FIRST + 4:
        case KX_EVENT_ZOOM_FIRST + 5:
        case KX_EVENT_ZOOM_FIRST + 6:
        case KX_EVENT_ZOOM_FIRST + 7:
        case KX_EVENT_REFLOW:
        case KX_EVENT_TEXT_ONLY:
            return HandleZoomEvent(*static_cast<const KxWordEvent*>(event), type, callback);
        case KX_EVENT_SCROLL_FIRST:
        case KX_EVENT_SCROLL_FIRST + 1:
        case KX_EVENT_SCROLL_FIRST + 2:
        case KX_EVENT_SCROLL_FIRST + 3:
        case KX_EVENT_SCROLL_FIRST + 4:
        case KX_EVENT_SCROLL_FIRST + 5:
        case KX_EVENT_SCROLL_FIRST + 6:
            return HandleScrollEvent(*static_cast<const KxWordEvent*>(event), type, callback);
        case KX_EVENT_ROTATE:
        case KX_EVENT_ROTATE + 1:
        case KX_EVENT_ROTATE + 2:
            return HandleRotateEvent(*static_cast<const KxWordEvent*>(event), type, callback);
        case KX_EVENT_VIEW_OPTIONS:
        case KX_EVENT_VIEW_OPTIONS + 1:
            return HandleViewOptions(*static_cast<const KxWordEvent*>(event), type, callback);
        // These two types are known but not carried out: they answer busy in every state, not bad
        // event.
        case 38:
        case 41:
            return {KX_BUSY, false};
        case KX_EVENT_SCREEN_SIZE:
            // An unchanged screen costs a redraw instead of a new layout. A changed one goes on to
            // the route for event 44, which asks for the same readiness.
            if (IsSameScreen(*static_cast<const KxWordEvent*>(event))) {
                if (!Admitted(Admission::Ready)) return {KX_BUSY, false};
                return PostPageRequest(RequestKind::Redraw, type, 0, callback);
            }
            break;
        case KX_EVENT_SLIDE_SHOW:
            if (!Admitted(Admission::Ready) || InContinuousLayout()) return {KX_BUSY, false};
            return PostWords(RequestKind::SlideShow, event, callback, type);
        case KX_EVENT_FLING:
            // Pages of this layout do not scroll by flinging: the fling is taken and dropped.
            if (GetFrameContext().sourceKind == static_cast<uint8_t>(SourceKind::FlowingOther)) return {};
            break;
        default:
            break;
    }
    for (const ViewEventRoute& route : kRoutes) {
        if (type < route.first || type > route.last) continue;
        // The first route that covers the type decides; when its need is not met, no later route
        // is tried.
        if (!Admitted(route.admission)) return {KX_BUSY, false};
        return PostWords(route.kind, event, callback, type);
    }
    // A type that neither the switch nor the table knows ends here, and nothing has been changed
    // for it.
    return {KX_BAD_EVENT, false};
}

}  // namespace kx
