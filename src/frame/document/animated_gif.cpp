/*
 * Turns an animated GIF into a one-page document and moves its picture on as time passes. At load,
 * LoadAnimatedGifPage splits each decoded frame into a bitmap and a PageImage at the same index,
 * and GifComposer draws the bitmaps in order on one canvas, storing a scaled copy of it in each
 * PageImage. During playback PostGifFrameStep queues the elapsed time, and RunGifFrameStep applies
 * it through StepAnimatedPictures and invalidates the tiles if the picture changed. The two sides
 * share the frame context's gifAnimation, meaning something still plays, and the document's
 * animateGif, meaning playback is switched on; loading sets both, so it has to come first.
 */
#include "frame/document/animated_gif.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/engine_state.h"
#include "base/heap.h"
#include "base/units.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/dib.h"
#include "graphics/bitmap/resample.h"
#include "image/codecs/gif_decoder.h"
#include "kxengine/codes.h"
#include "kxengine/kxengine.h"
#include "kxengine/porting.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/page_image.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"

namespace kx {
namespace {

constexpr int32_t kGifResolution = 96;
constexpr double kFitStep = 0.001;
constexpr uint8_t kDisposeToBackground = 2;
constexpr uint32_t kAnimatedPictureMark = 12;  // low four bits of the picture's animation word
constexpr int32_t kDelayUnitMs = 10;           // frame delays are hundredths of a second

// Payload that carries the time from PostGifFrameStep to RunGifFrameStep, which must read the
// request with this same type.
struct GifFrameRequest {
    uint32_t elapsedMs;
};

// At 96 dpi a pixel is 15 twips, so an offset of 10 pixels is stored as 150 and ToPixels gives 10
// back. Both use a fixed 100 for the zoom, so the document's own zoom does not enter.
int32_t ToTwips(int32_t pixels) {
    return PixelsToTwips(pixels, 100, kGifResolution);
}
int32_t ToPixels(int32_t twips) {
    return TwipsToPixels(twips, 100, kGifResolution);
}

// The size the animation is shown at: reduced to fit the screen, never enlarged.
void FitToScreen(int32_t width, int32_t height, int32_t& outWidth, int32_t& outHeight) {
    const int32_t screenWidth = GetScreenWidth(), screenHeight = GetScreenHeight();
    // The smaller ratio makes both sides fit: a 2048 x 1000 picture on a 1024 x 768 screen has
    // ratios 0.5 and 0.768, so it is shown at 1024 x 500. The loop acts when rounding leaves both
    // sides just short of the screen. Width and height are divisors here and must not be zero; the
    // loader turns away a zero canvas side first.
    double d = std::min(double(screenWidth) / width, double(screenHeight) / height);
    while (width * d < screenWidth && height * d < screenHeight)
        d += kFitStep;
    if (d >= 1.0) d = 1.0;
    // A very flat or narrow picture could truncate to 0 on its short side, so each side keeps at
    // least one pixel.
    outWidth = std::max(1, static_cast<int32_t>(width * d));
    outHeight = std::max(1, static_cast<int32_t>(height * d));
}

// A copy of a frame in which every pixel that is not transparent has the background colour:
// drawn through the frame's key, it paints the background where the frame stood.
DibPtr MakeStencil(const Dib& frame, uint32_t key, uint32_t background) {
    const size_t bytes = GetDibTotalSize(frame);
    // Null is not fatal: Run then clears the whole canvas instead of the frame's area.
    DibPtr copy(static_cast<Dib*>(TryMemAlloc(bytes)));
    if (!copy) return nullptr;
    std::memcpy(copy.get(), &frame, bytes);
    if (frame.bitCount() <= 8) {
        // With a palette the pixels stay as they are and the colour table is changed. The key's
        // own entry is spared, and 0x100 lies beyond any 8-bit index, so without an index key no
        // entry is spared.
        const uint32_t keyIndex = (key & kPaletteIndexKeyFlag) ? (key & 0xFF) : 0x100;
        std::span<RgbQuad> table = DibColorTable(*copy);
        // The background holds red in its low byte: 0x112233 gives blue 0x11, green 0x22 and red
        // 0x33.
        const RgbQuad fill{.blue = static_cast<uint8_t>(background >> 16),
                           .green = static_cast<uint8_t>(background >> 8),
                           .red = static_cast<uint8_t>(background),
                           .reserved = 0};
        for (size_t i = 0; i < table.size(); ++i)
            if (i != keyIndex) table[i] = fill;
    } else if (frame.bitCount() == 16) {
        const uint16_t keyPixel = static_cast<uint16_t>(key), fill = ColorToRgb565(background);
        // The height of a DIB is negative when its rows run top-down, hence the absolute value.
        for (int y = 0; y < std::abs(copy->height()); ++y) {
            uint16_t* row = DibRow16(*copy, y);
            for (int x = 0; x < copy->width(); ++x)
                if (key == kNoColor || row[x] != keyPixel) row[x] = fill;
        }
    }
    return copy;
}

void DrawFrame(Dib& canvas, const Dib& frame, const PageImage& image, uint32_t key) {
    const DibCopy copy{.dx = ToPixels(image.offsetX),
                       .dy = ToPixels(image.offsetY),
                       .sx = 0,
                       .sy = 0,
                       .width = frame.width(),
                       .height = std::abs(frame.height())};
    BlitDibMirrored(canvas, frame, copy, key);
}

// The frames as the decoder gave them, each in a PageImage of its own, not yet composed.
struct PendingFrame {
    DibPtr dib;
    // Held apart from the PageImage because Keep overwrites imageWord there, while the round after
    // may still draw this frame's stencil through the key.
    uint32_t key = kNoColor;
};

// Entry i of the pending frames and entry i of the page's images describe the same frame, so both
// lists must shrink together. The composer holds references to the page and the list, which must
// outlive it.
class GifComposer {
  public:
    GifComposer(PageObjectPage& page, Vector<PendingFrame>& frames, int32_t width, int32_t height)
        : page_(page), frames_(frames), width_(width), height_(height) {
        FitToScreen(width, height, shownWidth_, shownHeight_);
        background_ = GetFrameContext().view.textBackgroundColour & 0xFFFFFF;
    }

    // Composes every frame that memory allows; the number composed.
    int32_t Run() {
        // The canvas has the unscaled size and carries over from round to round, since a frame may
        // cover just part of the picture and build on what earlier ones left.
        DibPtr canvas = CreateDib(width_, height_, 16);
        if (!canvas) return 0;
        FillDib(canvas.get(), background_);
        DibPtr stencil;  // of a previous frame that restores the background
        bool restoreBackground = false;
        int32_t composed = 0;
        for (size_t i = 0; i < frames_.size(); ++i) {
            EngineState& state = GetEngineState();
            state.progressDone =
                std::min(state.progressDone + 1, std::max(state.progressTotal, state.progressDone + 1));
            YieldPoint();
            // Disposal waits until the next round because the frame's own picture must still show
            // it. The flag starts false, so i is at least 1 here.
            if (restoreBackground) {
                // Without the frame's stencil the whole canvas goes back to the background.
                if (stencil)
                    DrawFrame(*canvas, *stencil, *page_.images[i - 1], frames_[i - 1].key);
                else
                    FillDib(canvas.get(), background_);
                stencil.reset();
            }
            PageImage& image = *page_.images[i];
            const Dib& frame = *frames_[i].dib;
            restoreBackground = image.disposal == kDisposeToBackground;
            // The stencil must be copied before the frame's bitmap is released at the end of this
            // round.
            if (restoreBackground) stencil = MakeStencil(frame, frames_[i].key, background_);
            DrawFrame(*canvas, frame, image, frames_[i].key);
            // A frame that could not be kept is not counted, so the loader's resize to the
            // returned number cuts it off.
            if (!KeepFrame(i, image, *canvas)) break;
            frames_[i].dib.reset();
            ++composed;
        }
        return composed;
    }
    int32_t shownWidth() const { return shownWidth_; }
    int32_t shownHeight() const { return shownHeight_; }

  private:
    // The frame's picture; while memory does not allow it, the frames after it are given up from
    // the end of the animation, and with none left after it composing ends.
    bool KeepFrame(size_t index, PageImage& image, const Dib& canvas) {
        // With 10 frames and a failure at index 6, frames 9, 8 and 7 are given up one by one with
        // a new try after each. If the last try fails too, the result is false and the 6 frames
        // already composed remain.
        while (!Keep(image, canvas)) {
            if (frames_.size() <= index + 1) return false;
            frames_.pop_back();
            page_.images.pop_back();
        }
        return true;
    }

    // The frame's picture: the canvas at the size shown.
    bool Keep(PageImage& image, const Dib& canvas) {
        DibPtr picture = CreateDib(shownWidth_, shownHeight_, 16);
        if (!picture) return false;
        StretchDibResampled(*picture, {0, 0, shownWidth_, shownHeight_}, canvas, {0, 0, width_, height_});
        if (!image.CopyData({reinterpret_cast<const uint8_t*>(picture.get()), GetDibTotalSize(*picture)}))
            return false;
        // The loader put the frame's transparent colour here; transparency has been resolved on
        // the canvas, so that key must not stay with the finished picture.
        image.imageWord = -1;
        image.composed = 1;
        return true;
    }

    PageObjectPage& page_;
    Vector<PendingFrame>& frames_;
    int32_t width_, height_;
    int32_t shownWidth_ = 1, shownHeight_ = 1;
    uint32_t background_ = 0xFFFFFF;
};

GifAnimationPtr DecodeFrames(bool inMemory) {
    const EngineState& state = GetEngineState();
    if (inMemory && state.docCopy.data)
        return DecodeGifFrames(
            PictureSource::FromMemory(state.docCopy.data, static_cast<uint64_t>(state.docCopy.size)),
            DecodeArgs{});
    return DecodeGifFramesFromFile(GetFrameContext().documentPath, DecodeArgs{});
}

int32_t FailGifPage() {
    GetEngineState().lastError = KX_ERROR;
    SignalEngineError();
    return 0;
}

// A picture with a single frame has equal first and last indices and is passed over, as is one
// with no frame range.
PagePicture* AnimatedPicture(PageObject* object) {
    if (!object || object->GetKind() != ObjectKind::Picture) return nullptr;
    PagePicture* picture = ObjectAs<PagePicture>(object);
    return picture->firstFrame >= 0 && picture->lastFrame > picture->firstFrame ? picture : nullptr;
}

}  // namespace

// The document is touched only at the end, once composing has succeeded. Until then the new
// content belongs to a local pointer, so each early return frees the half-built page with it.
int32_t LoadAnimatedGifPage(ViewerDocument& doc, bool inMemory) {
    GifAnimationPtr animation = DecodeFrames(inMemory);
    if (!animation || animation->frames.empty() || animation->screenWidth == 0 ||
        animation->screenHeight == 0)
        return FailGifPage();
    auto content = std::make_unique<PageObjectDocument>();
    content->info.sourceKind = 0;
    content->info.pageCount = 1;
    content->info.resolution = kGifResolution;
    content->info.charset = WString::FromCStr("KSC-5601");
    PageObjectPage* page = content->AddPage();
    if (!page) return FailGifPage();

    // The picture covers the canvas and every frame that reaches past it.
    int32_t width = static_cast<int32_t>(std::min<uint32_t>(animation->screenWidth, INT16_MAX));
    int32_t height = static_cast<int32_t>(std::min<uint32_t>(animation->screenHeight, INT16_MAX));
    Vector<PendingFrame> frames;
    for (GifFrame& frame : animation->frames) {
        // Later frames build on earlier ones, so loading stops at the first frame without a bitmap
        // and keeps those before it.
        if (!frame.dib) break;
        auto image = std::make_unique<PageImage>();
        image->imageWord = static_cast<int32_t>(frame.transparent);
        image->frameDelay = frame.delay;
        image->offsetX = ToTwips(std::max(frame.left, 0));
        image->offsetY = ToTwips(std::max(frame.top, 0));
        image->disposal = static_cast<uint8_t>(frame.disposal);
        // A frame 80 wide at offset 40 widens a canvas of 100 to 120; the result is capped at
        // 32767. Negative offsets count as 0, as in the stored ones.
        width = std::max(width, std::min<int32_t>(frame.dib->width() + std::max(frame.left, 0), INT16_MAX));
        height = std::max(
            height, std::min<int32_t>(std::abs(frame.dib->height()) + std::max(frame.top, 0), INT16_MAX));
        // This moves the bitmap away, so its size has to be read before.
        frames.push_back({std::move(frame.dib), frame.transparent});
        page->images.push_back(std::move(image));
    }
    if (frames.empty()) return FailGifPage();

    GifComposer composer(*page, frames, width, height);
    const int32_t composed = composer.Run();
    // Frames memory did not allow are dropped from the end.
    page->images.resize(static_cast<size_t>(composed));
    if (composed == 0) return FailGifPage();

    page->header.width = ToTwips(composer.shownWidth());
    page->header.height = ToTwips(composer.shownHeight());
    auto picture = std::make_unique<PagePicture>(ObjectKind::Picture);
    picture->imageIndex = 0;
    picture->firstFrame = 0;
    // If just one frame was composed, first and last are both 0 and the picture stands still, in
    // line with gifAnimation below.
    picture->lastFrame = static_cast<int16_t>(composed - 1);
    picture->frameState[1] = static_cast<int32_t>(animation->loopCount);
    picture->animationWord = kAnimatedPictureMark;
    picture->bounds = {.left = 0, .top = 0, .width = page->header.width, .height = page->header.height};
    page->Append(std::move(picture));

    FrameContext& frame = GetFrameContext();
    frame.sourceKind = 0;
    frame.gifAnimation = composed > 1;
    doc.animateGif = frame.gifAnimation;
    // The move leaves the local pointer empty, so doc.content is taken from ownedContent; the page
    // itself stays where it is, and its raw pointer remains valid.
    doc.ownedContent = std::move(content);
    doc.content = doc.ownedContent.get();
    doc.currentPageObject = page;
    return composed;
}

// A call moves at most one picture by one frame, however much time has passed, and the scan ends
// there.
bool StepAnimatedPictures(PageObjectPage& page, uint32_t elapsedMs) {
    bool animating = false, moved = false;
    for (size_t i = 0; i < page.GetObjectCount() && !moved; ++i) {
        PagePicture* picture = AnimatedPicture(page.GetObject(i));
        const PageImage* image = picture ? page.GetImage(static_cast<size_t>(picture->imageIndex)) : nullptr;
        if (!image) continue;
        // frameState: the time shown so far, the repeat count (0 for ever) and the repeats played.
        int32_t& shown = picture->frameState[0];
        // A frameDelay of 10 is due at 100 ms: with 60 shown, 30 more gives 90 and the frame
        // stays; another 30 gives 120 and the next frame appears. The surplus 20 ms is dropped, as
        // the count restarts at 0.
        const int64_t due = int64_t{image->frameDelay} * kDelayUnitMs;
        if (int64_t{shown} + elapsedMs < due) {
            shown += static_cast<int32_t>(elapsedMs);
            animating = true;
            continue;
        }
        int16_t next = static_cast<int16_t>(picture->imageIndex + 1);
        if (next > picture->lastFrame) {
            const int32_t loops = picture->frameState[1];
            // A count of 2 allows two returns to the first frame, so the sequence runs three
            // times. After that the picture rests on its last frame and no longer counts as
            // animating.
            if (loops != 0 && ++picture->frameState[2] > loops) continue;
            next = picture->firstFrame;
        }
        if (!page.GetImage(static_cast<size_t>(next))) continue;
        picture->imageIndex = next;
        shown = 0;
        animating = moved = true;
    }
    // Once this is false, PostGifFrameStep posts no further steps.
    GetFrameContext().gifAnimation = animating;
    return moved;
}

bool PostGifFrameStep(KxResultCallback callback) {
    FrameContext& frame = GetFrameContext();
    const ViewerDocument* doc = GetCurrentDocument();
    if (!frame.gifAnimation || !doc || !doc->animateGif) return false;
    RequestBuilder<GifFrameRequest> request(RequestKind::GifFrame, KX_EVENT_TIMER, callback);
    request.body.elapsedMs = BGetElapsedTime(frame.lastActivityTick);
    if (!PostEngineRequest(request)) return false;
    // The tick moves on only after a successful post, so the time of a refused one is still
    // counted in the next.
    frame.lastActivityTick = BGetTickCount();
    return true;
}

bool RunGifFrameStep(const EngineRequest& request) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !doc->currentPageObject) return false;
    // An error an earlier step left does not hold the animation; one the step itself meets
    // leaves the frame undrawn.
    GetEngineState().lastError = kNoError;
    bool moved = false;
    RunNonCancellable([&] {
        // The time was measured at posting, so any wait in the queue is not part of this step.
        moved = StepAnimatedPictures(*doc->currentPageObject, request.payload<GifFrameRequest>().elapsedMs);
    });
    if (!moved || GetEngineState().lastError != kNoError) return false;
    // Tiles already drawn still show the previous frame and must be rendered again.
    doc->tiles.InvalidateAll();
    return true;
}

}  // namespace kx

// Stopping clears animateGif alone, so the frame index and repeat counts survive and playback
// resumes where it was. When the animation has run out, gifAnimation is false and the call returns
// 0 without changing anything.
int DvPlayAniGif(int play, KxResultCallback callback) {
    kx::ViewerDocument* doc = kx::GetCurrentDocument();
    if (!kx::GetFrameContext().gifAnimation || !doc) return 0;
    doc->animateGif = play != 0;
    if (play) kx::SetHostTimer(true, callback);
    return 1;
}
