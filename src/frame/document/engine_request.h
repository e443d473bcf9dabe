// The requests that event handlers queue for the dispatcher: a header (kind, size,
// origin, the host's result callback) and the kind's payload right behind it, in one
// block of the small-record pool. A request is freed wiped, so that a password it
// carried does not linger in the pool.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "kxengine/events.h"
#include "kxengine/results.h"

namespace kx {

enum class RequestKind : uint16_t {
    Open = 0,
    OpenEx = 1,
    Pivot = 2,
    PageMove = 3,
    BackgroundPages = 4,
    Zoom = 5,
    Scroll = 6,
    Rotate = 7,
    Screen = 8,
    BackgroundLayout = 9,
    GifFrame = 10,
    ViewOptions = 11,
    Bookmark = 12,
    Search = 13,
    ImageQuery = 14,
    Print = 16,
    Redraw = 17,
    TouchString = 18,
    PointZoom = 19,
    Hyperlink = 20,
    SlideShow = 21,
    Thumbnail = 22,
    GestureZoom = 23,
    GestureScroll = 24,
    TextRun = 26,
    LayoutMode = 27,
    NoteObjects = 28,
    Bookclip = 29,
    Fling = 30,
    ScreenAgain = 46,  // a finished screen sent once more, as a tick's (never queued)
    Region = 50,
    PdfDestination = 52,
};
inline constexpr uint16_t kLastRequestKind = 52;

// The origin of requests that no event caused.
inline constexpr uint16_t kOriginNone = 0xFFFF;

struct EngineRequest {
    RequestKind kind;
    uint16_t size;  // header included
    uint16_t origin;
    KxResultCallback callback;

    template <class Payload>
    Payload& payload() {
        return *reinterpret_cast<Payload*>(reinterpret_cast<std::byte*>(this) + sizeof(EngineRequest));
    }
    template <class Payload>
    const Payload& payload() const {
        return *reinterpret_cast<const Payload*>(reinterpret_cast<const std::byte*>(this) +
                                                 sizeof(EngineRequest));
    }
};
static_assert(sizeof(EngineRequest) % alignof(int64_t) == 0, "payloads follow the header aligned");

// How a scroll request moves: a key step or a move by a delta.
enum class ScrollMode : uint16_t { Key = 1, Delta = 2 };

struct ScrollRequest {
    ScrollMode mode;
    uint16_t keyCode;   // ScrollKey, with mode Key
    uint16_t pageWise;  // 1 or 2: a key moves a whole view
    int32_t dx;         // screen pixels the content moves by, with mode Delta
    int32_t dy;
};

// What the quick part of a request leaves to the dispatcher: nothing more, or its long part on
// the worker. A request never starts the worker itself.
enum class FollowUp : uint8_t { None, Worker };

// Overwrites n bytes so that the compiler may not drop the stores.
void WipeSecret(void* p, size_t n);

inline constexpr size_t kOpenPasswordBytes = 256;

struct OpenRequest {
    char path[KX_PATH_BYTES];
    uint16_t openFlags;
    int32_t openWords[2];
    int32_t viewWords[5];  // page, zoom, rotation, x, y of a view to restore
    uint32_t backgroundColour;
    uint32_t textColour;
};

struct OpenExRequest {
    char path[KX_PATH_BYTES];
    char password[kOpenPasswordBytes];
};

// The words an event carries from +4, for the requests whose handlers read words.
struct WordsRequest {
    uint16_t parameter;
    int32_t words[8];
};

struct BookmarkRequest {
    uint8_t flag;
    int32_t labelIndex;
    char name[KX_BOOKMARK_NAME_BYTES];
};

struct SearchRequest {
    char text[KX_SEARCH_TEXT_BYTES];
    int32_t options[4];
};

struct BookclipRequest {
    char documentName[KX_BOOKCLIP_NAME_BYTES];
    char clipName[KX_PATH_BYTES];
};

// Wipes and returns a request to the pool.
void FreeEventRecord(EngineRequest* request);

struct RequestDeleter {
    void operator()(EngineRequest* request) const { FreeEventRecord(request); }
};
using RequestPtr = std::unique_ptr<EngineRequest, RequestDeleter>;

// A request being built on the stack of an event handler; Post copies it into the pool.
template <class Payload>
struct RequestBuilder {
    static_assert(std::is_trivially_copyable_v<Payload>);
    EngineRequest header;
    Payload body;

    RequestBuilder(RequestKind kind, uint16_t origin, KxResultCallback callback) : header{}, body{} {
        header.kind = kind;
        header.size = static_cast<uint16_t>(sizeof *this);
        header.origin = origin;
        header.callback = callback;
    }
    ~RequestBuilder() { WipeSecret(&body, sizeof body); }
    RequestBuilder(const RequestBuilder&) = delete;
    RequestBuilder& operator=(const RequestBuilder&) = delete;
};
struct NoPayload {};

// A copy of `request` in the pool, or null when the pool is full.
RequestPtr CopyEngineRequest(const EngineRequest& request);

// Copies a string field of at most `capacity` bytes, terminated or not, into `out` of
// `outCapacity` bytes; the copy is always terminated.
void CopyBoundedString(char* out, size_t outCapacity, const char* field, size_t capacity);

}  // namespace kx
