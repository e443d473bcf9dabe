// The decoding entry points' metafile branches: information, a rendering into a new Dib, a play
// straight into a target's context, and the gathering of a picture's words.
#include <algorithm>
#include <array>

#include "base/allocator.h"
#include "base/checked.h"
#include "base/engine_state.h"
#include "base/units.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/dib.h"
#include "graphics/bitmap/resample.h"
#include "graphics/device_context.h"
#include "image/decode.h"
#include "image/metafile/metafile_player.h"
#include "image/metafile/metafile_words.h"
#include "image/picture_effects.h"

namespace kx {
namespace {

constexpr uint32_t kDefaultBackground = 0xF7F7F7;
constexpr int32_t kMinCanvasSide = 150;
constexpr int32_t kMinShrunkSide = 10;

// The stream a metafile is read from: the plain one over the source, else, when that holds no
// metafile, the one that inflates it. A memory block is played in place; everything else is read
// record by record, so a metafile of any length plays in the heap its largest record needs.
class MetafileSource {
  public:
    explicit MetafileSource(const PictureSource& source) {
        if (Open(OpenPictureStream(source))) return;
        Open(OpenInflatedPictureStream(source));
    }
    explicit operator bool() const { return stream_ != nullptr; }
    ImageStream& stream() const { return *stream_; }

  private:
    bool Open(ImageStreamPtr stream) {
        if (!stream) return false;
        std::array<uint8_t, kMetafileHeadBytes> head{};
        const size_t got = stream->Read(head.data(), head.size());
        if (DetectMetafileKind(std::span(head.data(), got)) == MetafileKind::None) return false;
        stream_ = std::move(stream);
        return true;
    }

    ImageStreamPtr stream_;
};

// The canvas a picture is played on: small targets are played larger and scaled down.
DibSize CanvasSize(DibSize target, const MetafileInfo& info) {
    if (target.width < kMinCanvasSide || target.height < kMinCanvasSide) {
        const int32_t shorter = std::max(1, std::max(target.width, target.height));
        const int32_t factor = (kMinCanvasSide + shorter - 1) / shorter;
        return {target.width * factor, target.height * factor};
    }
    if (info.width > info.height)
        return {target.width, std::max(1, MulDivRound(target.width, info.height, info.width))};
    return {std::max(1, MulDivRound(target.height, info.width, info.height)), target.height};
}

// Copies the played picture back onto the target at `at`, only inside the target context's
// secondary clip rectangles when it has them, else inside its clip rectangle.
void CopyBack(DeviceContext& targetDc, const Dib& played, Point at) {
    Dib& screen = *targetDc.target();
    const auto copyWithin = [&](const Rect& clip) {
        const int32_t left = std::max(at.x, clip.left), top = std::max(at.y, clip.top);
        const int32_t right = std::min(at.x + played.width(), clip.right);
        const int32_t bottom = std::min(at.y + played.height(), clip.bottom);
        if (left >= right || top >= bottom) return;
        BlitDib(screen, played,
                {.dx = left,
                 .dy = top,
                 .sx = left - at.x,
                 .sy = top - at.y,
                 .width = right - left,
                 .height = bottom - top});
    };
    const Rect whole{0, 0, screen.width(), screen.height()};
    const Rect a = targetDc.GetClipRectA(), b = targetDc.GetClipRectB();
    if (!IsNoClip(a) || !IsNoClip(b)) {
        if (!IsNoClip(a)) copyWithin(a);
        if (!IsNoClip(b)) copyWithin(b);
        return;
    }
    const Rect clip = targetDc.GetClipRect();
    copyWithin(IsNoClip(clip) ? whole : clip);
}

// The box a picture given the box {left, top, width, height} plays into: a crop grows it so that
// the part kept fills the given box.
Rect CroppedPlayBox(double left, double top, double width, double height, const CropFractions* crop) {
    if (crop) {
        const double keptX = 1 - (crop->left + crop->right), keptY = 1 - (crop->top + crop->bottom);
        if (keptX > 0 && keptY > 0) {
            width /= keptX;
            height /= keptY;
            left -= width * crop->left;
            top -= height * crop->top;
        }
    }
    return {SaturateCast<int32_t>(left), SaturateCast<int32_t>(top), SaturateCast<int32_t>(left + width),
            SaturateCast<int32_t>(top + height)};
}

// A new 16-bit Dib of the size the arguments ask (the picture's own when they give none) with the
// metafile in `stream` played on it: a small one is played larger and scaled down, and a canvas
// the heap has no room for is shrunk by a fifth at a time.
DibPtr RenderMetafileToDib(ImageStream& stream, const DecodeArgs& args) {
    const MetafileInfo info = MetafilePlayer().GetInfo(stream);
    if (info.kind == MetafileKind::None) {
        ReportImageError(kImageUnreadable);
        return nullptr;
    }
    uint32_t background = kDefaultBackground;
    if (args.colourKey) {
        if (*args.colourKey == kNoColor) *args.colourKey = kDefaultBackground;
        background = *args.colourKey;
    }
    DibSize target = args.width > 0 && args.height > 0
                         ? DibSize{args.width, args.height}
                         : DibSize{std::max(1, info.width), std::max(1, info.height)};
    DibSize canvasSize = CanvasSize(target, info);
    DibPtr canvas;
    while (!(canvas = CreateDib(canvasSize.width, canvasSize.height))) {
        const bool atLeast = canvasSize.width > kMinShrunkSide || canvasSize.height > kMinShrunkSide;
        if (!atLeast) {
            ReportImageError(kImageOutOfMemory);
            return nullptr;
        }
        canvasSize = {std::max(kMinShrunkSide, canvasSize.width * 4 / 5),
                      std::max(kMinShrunkSide, canvasSize.height * 4 / 5)};
        target = canvasSize;
    }
    FillDib(canvas.get(), background, 255);
    {
        DeviceContext dc;
        dc.SelectBitmap(canvas.get());
        // The player goes before the context: a cancel that unwinds the play leaves it to give the
        // context back its tools.
        MetafilePlayer player;
        player.PlayStream(dc, Rect{0, 0, canvasSize.width, canvasSize.height}, stream);
        if (player.endedEarly()) NotePictureInPart();
    }
    if (canvasSize.width == target.width && canvasSize.height == target.height) return canvas;
    // The background is the caller's transparent key: it must come out as the key, not as the
    // near colours that the blending and dither of a scaling leave.
    uint32_t key = background;
    DibPtr scaled = ScaleDib(*canvas, target.width, target.height, args.colourKey ? &key : nullptr);
    if (!scaled) ReportImageError(kImageOutOfMemory);
    return scaled;
}

}  // namespace

DibPtr RenderMetafile(const PictureSource& source, const DecodeArgs& args) {
    const MetafileSource metafile(source);
    if (!metafile) {
        ReportImageError(kImageUnreadable);
        return nullptr;
    }
    return RenderMetafileToDib(metafile.stream(), args);
}

bool GetMetafileInfo(const PictureSource& source, ImageInfo& info) {
    const MetafileSource metafile(source);
    MetafilePlayer player;
    const MetafileInfo found = metafile ? player.GetInfo(metafile.stream()) : MetafileInfo{};
    if (found.kind == MetafileKind::None) {
        ReportImageError(kImageUnreadable);
        return false;
    }
    info.type = found.kind == MetafileKind::Wmf ? ImageType::Wmf : ImageType::Emf;
    info.width = found.width;
    info.height = found.height;
    info.bitsPerPixel = 16;
    if (found.kind == MetafileKind::Emf) info.transparentIndex = -1;
    return true;
}

bool DrawMetafileInDc(const PictureSource& source, PictureTarget& target, const PictureEffects* effects,
                      const CropFractions* crop, DibPtr* rendered) {
    DeviceContext* targetDc = target.dc;
    if (!targetDc || !targetDc->target()) return false;
    const MetafileSource metafile(source);
    if (!metafile) return false;
    Dib& screen = *targetDc->target();
    const Rect visible{std::max(0, target.left), std::max(0, target.top),
                       std::min(screen.width(), target.right), std::min(screen.height(), target.bottom)};
    if (visible.left >= visible.right || visible.top >= visible.bottom) return false;
    const int32_t w = visible.right - visible.left, h = visible.bottom - visible.top;
    DibPtr off;
    if (!CreateDibHandle(off, w, h)) return false;
    BlitDibMirrored(*off, screen,
                    {.dx = 0, .dy = 0, .sx = visible.left, .sy = visible.top, .width = w, .height = h});

    // The play box in the off-screen picture's coordinates.
    const double left = std::min(0, target.left), top = std::min(0, target.top);
    const double width = double(target.right) - target.left, height = double(target.bottom) - target.top;
    const Rect box = CroppedPlayBox(left, top, width, height, crop);
    {
        DeviceContext dc;
        dc.SelectBitmap(off.get());
        MetafilePlayer player;
        if (!player.PlayStream(dc, box, metafile.stream())) return false;
        if (player.endedEarly()) NotePictureInPart();
    }
    if (effects) ApplyPictureEffects(*off, *effects, kNoColor);
    CopyBack(*targetDc, *off, {visible.left, visible.top});
    const bool whollyInside = target.left >= 0 && target.top >= 0 && target.right <= screen.width() &&
                              target.bottom <= screen.height();
    if (rendered && whollyInside) *rendered = std::move(off);
    return true;
}

bool DrawOleMetafileInDc(PictureTarget& target, OleStream* stream, uint64_t length, uint64_t offset,
                         const PictureEffects* effects, DibPtr* rendered) {
    if (!stream || length == 0) return false;
    return DrawMetafileInDc(PictureSource::FromOle(stream, offset, length), target, effects, nullptr,
                            rendered);
}

bool GatherMetafileWords(const PictureSource& source, const Rect& target, const CropFractions* crop,
                         MetafileWordsSink& sink) {
    const MetafileSource metafile(source);
    if (!metafile) return false;
    const Rect box = CroppedPlayBox(target.left, target.top, double(target.right) - target.left,
                                    double(target.bottom) - target.top, crop);
    // No bitmap: nothing is drawn, and the context only lends its text style for the advances.
    DeviceContext dc;
    MetafilePlayer player;
    player.AttachStream(metafile.stream());
    return player.GatherWords(dc, box, sink);
}

}  // namespace kx
