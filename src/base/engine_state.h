// The engine-wide state block: the last error, the state words of the long jobs, the
// progress counters and the pause flag. One static record, reached through
// GetEngineState(); the frame clears it at initialisation, teardown and every open.
#pragma once

#include <cstdint>

namespace kx {

// The error word: 1 means no error, negative values are the engine's error codes.
inline constexpr int32_t kNoError = 1;

enum class JobState : int32_t { Idle = 4096, Accepted = 4097, Running = 4098, Done = 4100 };
enum class SearchJobState : int32_t {
    Idle = 8192,
    Searching = 8193,
    SearchingPage = 8194,
    Stopping = 8195,
    Ended = 8196,
    CleaningUp = 8197,
};
enum class PrintJobState : int32_t { Idle = 12288, Busy = 12289, Printing = 12290, Finished = 12292 };
enum class ConvertJobState : int32_t { Idle = 16384, Busy = 16385, Converting = 16386, Cancelled = 16388 };

inline constexpr int kSearchTextBytes = 257;
inline constexpr int kThumbnailFolderBytes = 1024;
inline constexpr int kUnreadVariantBytes = 96;

// The engine options copied into every new document and back when it is destroyed; the host
// changes the document's copy through the view-option events.
struct EngineOptions {
    // 0 when the host asked for a finished view to be sent a second time, as a tick.
    uint8_t screenSentOnce = 1;
    // The host's option word, kept for the view-option events to hand on.
    uint32_t optionWord = 65;
    // The text size and ticker speed of slide-show mode.
    uint16_t slideShowTextSize = 25;
    uint16_t slideShowSpeed = 3;  // 6 minus this many pixels a tick
};

// The in-memory copy of the current document that file handles may read from; each memory
// handle keeps its own position in it.
struct DocumentCopy {
    uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t limit = 0;
    bool tooLarge = false;
};

// What a page drawn without some of its parts (the error word 16) left out, as bits, so that
// the host can tell its user which part and why.
enum class NotDrawnCause : uint8_t {
    NoFont = 1,            // no face was found for its text
    Picture = 2,           // a picture would not decode or could not be drawn
    Shape = 4,             // a shape or text effect could not be drawn
    WorkLimit = 8,         // the page ran past the drawing work one page may take
    ContentSetAside = 16,  // a part of the page's content was too large or in an image's coding, left unread
    PictureInPart = 32,    // a damaged picture is drawn only as far as its data could be read
};

struct EngineState {
    int32_t lastError = kNoError;
    bool errorReported = false;
    // A file of a kind the engine reads, in a variant of that kind it does not (a compression, a
    // coding process), named in words for the host: "TIFF files compressed with JPEG
    // (compression 7)". Empty when no reader met one since the open.
    char unreadVariant[kUnreadVariantBytes] = {};
    // NotDrawnCause bits met since the error word last started afresh.
    uint8_t notDrawnCauses = 0;
    // Pictures decoded or played only in part, for their damage, since the open: a caller that
    // keeps a picture compares the count before and after its decode.
    uint32_t picturesInPart = 0;
    uint16_t openFlags = 0;
    DocumentCopy docCopy;
    int32_t loadResult = 0;  // 1 while an open or page load runs, then its error word
    JobState jobState = JobState::Idle;
    int32_t progressTotal = 0;
    int32_t progressDone = 0;
    int32_t progressMark = 0;  // -1 after close and after a background-loading switch
    int32_t searchResult = 0;
    SearchJobState searchJobState = SearchJobState::Idle;
    int32_t searchPage = 0;
    char searchText[kSearchTextBytes] = {};
    PrintJobState printJobState = PrintJobState::Idle;
    ConvertJobState convertJobState = ConvertJobState::Idle;
    int32_t paused = 0;
    uint16_t thumbnailsStarted = 0;
    uint16_t thumbnailMode = 0;
    int16_t thumbnailCount = 0;
    int32_t thumbnailOption1 = 0;
    int32_t thumbnailOption2 = 0;
    uint16_t thumbnailPage = 0;
    uint16_t thumbnailFirst = 0;
    uint16_t thumbnailFormat = 0;
    char thumbnailFolder[kThumbnailFolderBytes] = {};
    EngineOptions engineOptions;
    int32_t initOption = 0;
    bool suppressCloseSave = false;
    bool thumbnailsEnabled = false;
    int32_t maxThumbnails = 100;
    // Pages the background page job keeps converted around the current page: the current one
    // and the two a reader turns to next.
    int32_t prefetchWindow = 3;
};

EngineState& GetEngineState();
// Back to the values above, as at initialisation and at every open.
void ResetEngineState();

// Adds the cause to those of the parts left undrawn; the caller stores the error word as before.
void NoteNotDrawn(NotDrawnCause cause);

// Names the variant of a file's kind that a reader met and does not read, printf-style, in the
// words of "TIFF files compressed with JPEG (compression 7)"; the host reads it after the open
// failed with the kind's refusal (-3).
void NameUnreadVariant(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A reader's progress milestone: while the done count is below `percent` of the total, it grows
// by that share of the total, never past the total.
void RaiseProgressTo(int32_t percent);

}  // namespace kx
