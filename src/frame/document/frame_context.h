// The frame's global record: the host's settings from initialisation, the view options
// and colours, the identity of the open document and the small state flags of the event
// entry. One static record, live from initialisation to teardown.
#pragma once

#include <cstdint>

#include "base/geometry.h"
#include "frame/document/document_kind.h"
#include "kxengine/events.h"

namespace kx {

class PageTextBox;

inline constexpr int kViewColourCount = 5;

// The view settings the frame keeps for the page decorations and the host's view of them.
struct ViewSettings {
    uint8_t pageShadowWidth = 4;
    uint8_t pageShadowStyle = 0;
    uint8_t shadowOption = 1;
    uint32_t textBackgroundColour = 0xFFFFFF;
    uint32_t textColour = 0;
    uint32_t colours[kViewColourCount] = {0xDCDCDC, 0x787878, 0xBEBEBE, 0x808080, 0x975300};
    bool sendViewBitmaps = true;
    bool showMasterPage = true;
    uint8_t openReservedByte = 0;  // the open event's byte at +1076
    bool overviewShown = false;
    int32_t deviceModelOption = 0;
};

// The viewer properties that the Parts reading them know by position only: kept as the
// host set them, under their set rules.
struct ViewerOptions {
    uint8_t flags40[2] = {0, 0};
    int32_t percent = 25;
    int32_t switch48 = 1;
    uint8_t bytes56[2] = {};
    uint16_t words64[2] = {};
    uint8_t engineNotice = 0;
    uint16_t printLayoutWords[5] = {0, 180, 100, 3, 0};
    uint32_t layoutWord92 = 0;
    uint16_t layoutWords96[4] = {};
    uint8_t flags112[3] = {0, 1, 0};
    uint8_t byte121 = 0;  // the byte before it is the open event's
    uint32_t frameWord = 0;
    uint8_t option132 = 0;
};

// Which job the periodic progress result reports.
enum class ProgressSource : uint16_t { Open = 0, BackgroundConversion = 1, Print = 2 };

// The frame mode of a phone with little memory: 20 ms slices, one picture for the screen.
inline constexpr uint16_t kReducedFrameMode = 1;

struct FrameContext {
    bool reducedFrame() const { return frameMode == kReducedFrameMode; }

    bool overviewEnabled = false;
    bool backgroundLoading = false;
    ProgressSource progressSource = ProgressSource::Open;
    bool saveInfoOnClose = false;
    uint32_t viewOptions = 1;
    uint16_t hostOption = 0;
    int32_t keptWord = 0;  // the initialisation event's word at +32
    int32_t scrollStep = 40;
    bool gifAnimation = false;
    uint16_t frameMode = 0;  // kReducedFrameMode, or 0
    ViewSettings view;
    ViewerOptions options;
    // While a tile is being drawn: the tick at which the screen was last shown as it stands, and
    // the milliseconds until it is shown again (Tick handling). 0 when no tile is being drawn.
    uint32_t refreshTick = 0;
    uint32_t refreshDelay = 0;
    bool openFailPending = false;
    int32_t currentPage = 0;
    int32_t pageCount = 0;
    bool backgroundLoad = false;
    uint16_t zoomRatio = 0;
    uint16_t rotateAngle = 0;
    uint32_t scrollFlags = 0;
    int32_t minZoom = 0;
    int32_t maxZoom = 0;
    uint8_t sourceKind = 0;
    char documentPath[KX_PATH_BYTES] = {};
    DocumentType documentType = DocumentType::Qdx;
    DocumentCategory documentCategory = DocumentCategory::Qdx;
    bool hostTimerRunning = false;
    int32_t reflowState = 0;
    int32_t fitWidthZoom = 0;
    int32_t fitHeightZoom = 0;
    uint16_t maxBookclips = 100;
    int32_t fitMargin = 4;
    uint8_t orientation = 0;
    uint32_t configExtra = 0;
    // Not the host's: when the last request was posted or the engine resumed, for the
    // tick slices.
    uint32_t lastActivityTick = 0;
    int32_t defaultPageWidth = 11906;  // twips, while no page object is loaded
    int32_t defaultPageHeight = 16838;
    int32_t zoomStepCount = 0;    // fixed zoom steps; 0 none
    bool freeZoom = false;        // zooming in may go up to the free-zoom limit
    int32_t initScreenWidth = 0;  // the screen as initialisation gave it
    int32_t initScreenHeight = 0;
};

FrameContext& GetFrameContext();

// The zoom, key-scroll or fling gesture in progress, continued on idle ticks.
struct GestureState {
    int32_t type = 0;             // the event type of the gesture in progress, 0 none
    int32_t targetZoom = 0;       // 0 for none
    Point accumulated;            // moved so far by a drag
    uint32_t startTick = 0;       // of the last step
    double velocity[2] = {0, 0};  // pixels per 100 ms
    int32_t startZoom = 0;
    int32_t duration = 0;  // of the smooth zoom, ms
};

GestureState& GetGestureState();
// Made and destroyed documents start with no gesture.
void ClearGesture();

// Back to the defaults that initialisation sets.
void ResetFrameContext();
// Initialisation's record: the scheduler running with the host's stack as its only task, then
// the defaults above.
void InitFrameContext();
// What a close resets: the identity of the document and its view state.
void ResetDocumentFields(FrameContext& frame);
// Switches the periodic progress of a long job on or off; the progress counters start afresh.
void SetBackgroundLoading(bool on, ProgressSource source);
// Whether the view shows the box's words: a slide's copy of its master page's words only while
// the host shows master pages, so that search, selection and the reflow view leave them out then.
bool ShowsWordsOf(const PageTextBox& box);

// A tile is about to be drawn: the screen as it stands is shown after the first refresh delay.
void OpenTileRefreshWindow();
// Closes that window when a tile render ends, however it ends.
struct TileRefreshScope {
    TileRefreshScope() = default;
    TileRefreshScope(const TileRefreshScope&) = delete;
    TileRefreshScope& operator=(const TileRefreshScope&) = delete;
    ~TileRefreshScope();
};
// Whether the screen is due to be shown again while a tile is drawn; when it is, the next showing
// is pushed back by a little more each time.
bool TakeTileRefreshTurn();

}  // namespace kx
