// Slide-show mode: the current page shown whole, unrotated and fitted to the screen, with its
// text read out as a ticker: a black banner across the bottom of the screen in which the text of
// one text object after another scrolls from right to left in yellow, while a small red dot marks
// the object being read. The state hangs on the ViewerDocument from entering the mode to leaving
// it; leaving restores the view that was shown before.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "base/wstring.h"
#include "graphics/bitmap/dib.h"
#include "pageobj/model/text_objects.h"

namespace kx {

struct Dib;
class PageObject;
class ViewerDocument;

enum class SlideShowMode : int16_t { Ready = 100, Paused = 200, Playing = 300, Finished = 400 };

// The text being shown and where its banner is.
struct SlideShowBanner {
    Rect rect;  // screen pixels; the right edge lies past the screen by the text's width
    DibPtr dib;
    WString text;
    uint16_t averageCharWidth = 0;
    int16_t charsLeft = 0;
    int16_t scrollBase = 0;
    int32_t textWidth = 0;
    int32_t height = 0;
};

// The view to come back to.
struct SavedSlideShowView {
    uint16_t viewFlags = 0;
    int32_t zoom = 0;
    int32_t rotation = 0;
    int32_t firstRow = 0, firstColumn = 0;
    Point scrollOrigin;
};

class SlideShowState : public HeapObject {
  public:
    SlideShowMode mode = SlideShowMode::Ready;
    int16_t index = 0;
    int16_t bannerHeight = 0;
    // The texts and the objects they came from, in step. The objects are the page's, except the
    // boxes made for grid cells, which cellBoxes owns.
    Vector<WString> texts;
    Vector<const PageObject*> objects;
    Vector<std::unique_ptr<PageTextBox>> cellBoxes;
    SlideShowBanner banner;
    SavedSlideShowView saved;
    bool ticked = false;
    bool reloadPage = false;            // the current page is converted again before it shows
    int16_t lastScroll = -1;            // the banner's left on the screen; -1 none
    uint16_t bannerTop = kNoBannerTop;  // kNoBannerTop none
    int32_t scrollOffset = kStepDone;   // the ticker's running offset

    static constexpr uint16_t kNoBannerTop = 0xFFFF;
    static constexpr int32_t kStepDone = -1;
};

inline constexpr int16_t kMinSlideShowTextSize = 20, kMaxSlideShowTextSize = 30;
inline constexpr int16_t kMinSlideShowSpeed = 1, kMaxSlideShowSpeed = 5;

bool IsInSlideShow(const ViewerDocument& doc);

void EnterSlideShow(ViewerDocument& doc);
// 1 when the mode was on with a state and the view is restored; else 0.
int ExitSlideShow(ViewerDocument& doc);
// Play or pause; true when the ticker now plays.
bool SlideShowStep(ViewerDocument& doc);

enum class SlideShowTickResult : int { Idle = -1, Moved = 1, NextText = 2 };
SlideShowTickResult SlideShowTick(ViewerDocument& doc);
// Back to the page's first text, not yet collected; used when the page changes.
void ResetSlideShow(ViewerDocument& doc);

// Collects the page's texts, or with keep set only moves the index to the first text that the band
// of screen rows from top to bottom meets; 1 when a text was found or met.
int BuildSlideShowTexts(ViewerDocument& doc, int32_t top, int32_t bottom, bool keep);
bool SelectSlideShowTextAt(ViewerDocument& doc, int32_t top, int32_t bottom);
// 1 moved, 2 the index stayed at its limit, 0 refused.
int MoveSlideShowText(ViewerDocument& doc, int32_t delta);
void EnlargeSlideShowText(ViewerDocument& doc);
void ShrinkSlideShowText(ViewerDocument& doc);
void FasterSlideShow(ViewerDocument& doc);
void SlowerSlideShow(ViewerDocument& doc);
bool PrepareSlideShowBanner(ViewerDocument& doc);
bool StartSlideShowText(ViewerDocument& doc);

// The overlays of the slide-show screen: the red dot on the object being read, and the banner.
void DrawSlideShowLayer(const ViewerDocument& doc, Dib& screen);
void DrawSlideShowFrame(const ViewerDocument& doc, Dib& screen);

}  // namespace kx
