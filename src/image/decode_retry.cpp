// Whole pictures for the frame and the document readers: the size to decode at, retries after a
// lack of memory (and only then), and the crops and colour modes of embedded pictures.
#include <algorithm>
#include <cstring>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/heap.h"
#include "base/ole_file.h"
#include "graphics/bitmap/crop.h"
#include "graphics/bitmap/scratch.h"
#include "image/decode.h"
#include "image/picture_effects.h"
#include "image/without_cancel.h"

namespace kx {
namespace {

// Applied to both sides, so each retry needs about 0.36 of the pixels: 1000 x 500 becomes 600 x
// 300.
constexpr double kRetryShrink = 0.6;
constexpr int kScalePercentStep = 5;
// Both sides of the decode size when the picture's information cannot be read; the decode is still
// tried.
constexpr int32_t kUnknownPictureSide = 320;
// The background of the sides that negative crops add to a picture without a transparent colour.
constexpr uint32_t kWidenedCropBackground = 0xF7F7F7;

// Tells about the last attempt only if the error word was cleared before it; otherwise an old code
// would start a needless retry.
bool OutOfMemory() {
    return GetEngineState().lastError == kImageOutOfMemory;
}

// Puts back the caller's error word when the call ended without a new failure.
void RestoreErrorWord(int32_t saved) {
    EngineState& state = GetEngineState();
    // A failure of this call stays in the word; the caller's earlier code returns only where
    // nothing new was reported.
    if (saved != kNoError && state.lastError == kNoError) state.lastError = saved;
}

}  // namespace

DibPtr DecodeImageFile(const ImageFileRequest& request) {
    const bool inMemory = request.length > 0;
    const auto* data = static_cast<const uint8_t*>(request.pathOrData);
    const auto* path = static_cast<const char*>(request.pathOrData);
    ImageInfo info;
    // Leaves before the error word is saved or cleared, so what the information reader reported
    // reaches the caller.
    if (inMemory ? !GetImageInfoFromMemory(data, request.length, info) : !GetImageInfoFromFile(path, info))
        return nullptr;
    EngineState& state = GetEngineState();
    const int32_t saved = state.lastError;
    DibSize size{request.width, request.height};
    // One missing side discards the other too: a request of 400 x 0 is sized wholly from the
    // picture's information.
    if (size.width <= 0 || size.height <= 0)
        size = FitImageToScreen({.width = info.width,
                                 .height = info.height,
                                 .type = info.type,
                                 .bitsPerPixel = info.bitsPerPixel,
                                 .largeScreen = request.largeScreen});

    DibPtr dib;
    // The cast to int brings small sides to 0 and so ends the retries: 5, 3, 1, 0. The result is
    // then null with the out-of-memory code still in the word.
    while (size.width > 0 && size.height > 0) {
        state.lastError = kNoError;
        const DecodeArgs args{.width = size.width,
                              .height = size.height,
                              .colourKey = request.colourKey,
                              .alphaMask = request.alphaMask,
                              .page = request.page};
        if (inMemory) {
            dib = DecodeImageFromMemoryEx({.data = data,
                                           .length = request.length,
                                           .args = args,
                                           .target = request.target,
                                           .crop = &request.crop,
                                           .drawn = request.drawn});
        } else {
            // Target and crop travel only with the memory branch; a metafile from a file is
            // rendered into a Dib at this size.
            dib = DecodeImageFileAt({.path = path, .args = args});
        }
        // No Dib with a clear word also counts as done: a metafile played straight into the target
        // returns null without an error, and another round would draw it again.
        if (dib || state.lastError == kNoError) {
            if (request.target && IsMetafileType(info.type)) {
                request.target->keptData = request.pathOrData;
                request.target->keptLength = 0;  // still the caller's: not handed over
            }
            break;
        }
        // A picture that is damaged or not supported fails the same way at any size.
        if (!OutOfMemory()) break;
        size = {int(size.width * kRetryShrink), int(size.height * kRetryShrink)};
    }
    RestoreErrorWord(saved);
    return dib;
}

// Drops the caller's size, target and crop, so the size comes from the picture and the screen, and
// a metafile is rendered into a Dib instead of being played. The colour key, alpha mask, page and
// screen choice are kept.
DibPtr DecodeImageFileNoCancel(const ImageFileRequest& request) {
    ImageFileRequest plain = request;
    plain.width = plain.height = 0;
    plain.target = nullptr;
    plain.crop = {};
    plain.drawn = nullptr;
    return WithoutCancel([&] { return DecodeImageFile(plain); });
}

namespace {

bool HasCrop(const CropFractions& c) {
    return c.left != 0.0 || c.top != 0.0 || c.right != 0.0 || c.bottom != 0.0;
}

// The size a cropped picture is decoded at so that its visible part fills the target's box twice.
DibSize CroppedTargetSize(const PictureTarget& target, const CropFractions& crop, DibSize fallback) {
    // Negative fractions widen the picture and hide nothing, so they count as 0. Crops of 0.25
    // left and 0.25 right keep 0.5.
    const auto kept = [](double a, double b) { return 1.0 - (std::max(a, 0.0) + std::max(b, 0.0)); };
    const double keptWidth = kept(crop.left, crop.right), keptHeight = kept(crop.top, crop.bottom);
    // Crops that hide a whole side would make the divisions below divide by zero or turn the size
    // negative.
    if (keptWidth <= 0.0 || keptHeight <= 0.0) return fallback;
    // A box 200 wide with 0.5 kept gives 2 * 200 / 0.5 = 800; the crop then leaves 400, twice the
    // box. The floor of 1 matters because a zero side would ask for the picture's own size.
    const int width = SaturateCast<int>(2.0 * (target.right - target.left) / keptWidth);
    const int height = SaturateCast<int>(2.0 * (target.bottom - target.top) / keptHeight);
    return {std::max(width, 1), std::max(height, 1)};
}

// Tries the scale percents from the quality setting down, while the decoder runs out of memory.
template <class Decode>
DibPtr DecodeAtFallingPercents(Decode&& decode) {
    DibPtr dib;
    // From 80 this tries 80, 75 and so on down to 5, at most 16 decodes. A setting of 1 or less
    // runs none and returns null. Any failure other than a lack of memory ends the loop at once.
    for (int percent = ImageDecodeScalePercent(); percent > 1; percent -= kScalePercentStep) {
        GetEngineState().lastError = kNoError;
        dib = decode(percent);
        if (dib || !OutOfMemory()) break;
    }
    return dib;
}

PictureEffects EffectsOf(const OlePictureRequest& request) {
    PictureEffects effects;
    // Clamped before the cast, as a large int would not keep its value in 16 bits.
    effects.brightness = int16_t(std::clamp(request.brightness, -100, 100));
    effects.contrast = int16_t(std::clamp(request.contrast, -100, 100));
    effects.grayscale = request.colourMode == PictureColourMode::Grayscale;
    effects.blackWhite = request.colourMode == PictureColourMode::BlackAndWhite;
    effects.washOut = request.colourMode == PictureColourMode::WashOut;
    return effects;
}

void CropPicture(DibPtr& dib, const OlePictureRequest& request) {
    uint32_t spare = kNoColor;
    // The crop takes the key by pointer, so a local one serves callers that gave none. The
    // background colour goes in before the crop, and through the caller's pointer when there is
    // one.
    uint32_t* key = request.colourKey ? request.colourKey : &spare;
    if (*key == kNoColor) *key = kWidenedCropBackground;
    // If the crop yields nothing, the uncropped picture stays as the result.
    if (DibPtr cropped = CropDibByFractions(*dib, request.crop, key)) dib = std::move(cropped);
    // The mask gets the same fractions as the picture, so that its pixels still match.
    if (request.alphaMask && *request.alphaMask) {
        if (DibPtr mask = CropDib8ByFractions(**request.alphaMask, request.crop))
            *request.alphaMask = std::move(mask);
    }
}

}  // namespace

namespace {

// The picture's bytes read into memory when the heap can also hold the decoded picture, so that
// the decoder need not read through the stream; null otherwise.
uint8_t* ReadIntoMemoryIfRoom(const OlePictureRequest& request, DibSize size) {
    // Two bytes a pixel: 1000 x 800 asks for 1,600,000. If the first product overflows, UINT64_MAX
    // takes its place and the doubling overflows as well, so no trial is made and the stream is
    // read directly.
    const auto pixelBytes =
        CheckedMul(CheckedMul(uint64_t(size.width), uint64_t(size.height)).value_or(UINT64_MAX), 2);
    auto* buffer =
        request.length <= SIZE_MAX ? static_cast<uint8_t*>(TryMemAlloc(size_t(request.length))) : nullptr;
    // Allocated while the buffer is held, to show that both fit at once. It is freed straight
    // away, and its pointer then serves only as a yes or no. A returned buffer is the caller's to
    // free.
    void* trial =
        buffer && pixelBytes && *pixelBytes <= SIZE_MAX ? TryMemAlloc(size_t(*pixelBytes)) : nullptr;
    MemFree(trial);
    if (trial) return buffer;
    MemFree(buffer);
    return nullptr;
}

template <class ArgsAt>
DibPtr DecodeFromStreamRegion(const OlePictureRequest& request, uint32_t position, DibSize size,
                              ImageType type, PictureTarget* target, ArgsAt&& argsAt) {
    OleStream* stream = request.stream;
    uint8_t* buffer = ReadIntoMemoryIfRoom(request, size);
    if (!buffer) {
        return DecodeAtFallingPercents([&](int percent) {
            return DecodeImageFromStream({.stream = stream,
                                          .offset = position,
                                          .length = request.length,
                                          .type = type,
                                          .args = argsAt(percent),
                                          .target = target});
        });
    }
    // Frees the bytes on leaving the function, unless they are handed to the target below.
    struct BufferOwner {
        uint8_t* bytes;
        ~BufferOwner() { MemFree(bytes); }
    } owner{buffer};
    stream->Seek(position);
    const size_t got = stream->Read(buffer, size_t(request.length));
    // The returned error is dropped: a short read shows in got, and the decoder works with the
    // bytes that did arrive.
    stream->TakeError();
    DibPtr dib = DecodeAtFallingPercents([&](int percent) {
        return DecodeImageFromMemoryEx(
            {.data = buffer, .length = got, .type = type, .args = argsAt(percent), .target = target});
    });
    if (target && IsMetafileType(type)) {
        // Emptying the owner keeps its destructor from freeing bytes that the target now points
        // to. From here they belong to the caller, whether or not a Dib came back.
        target->keptData = std::exchange(owner.bytes, nullptr);
        target->keptLength = int32_t(std::min<size_t>(got, INT32_MAX));
    }
    return dib;
}

}  // namespace

DibPtr DecodeImageFromOleStream(const OlePictureRequest& request) {
    OleStream* stream = request.stream;
    // For a memory picture the span's size counts and request.length is ignored.
    const uint64_t length = stream ? request.length : request.memory.size();
    if (length == 0) return nullptr;
    const bool cropping = HasCrop(request.crop);
    const uint32_t position = stream ? stream->Tell() : 0;
    EngineState& state = GetEngineState();
    const int32_t saved = state.lastError;
    state.lastError = kNoError;
    const bool plain = !cropping && request.brightness == 0 && request.contrast == 0 &&
                       request.colourMode == PictureColourMode::Normal;
    // Crops and effects work on a finished Dib, so a metafile must not be played straight into the
    // context when one is asked for. Withholding the target makes the dispatcher render it into a
    // Dib.
    PictureTarget* target = plain ? request.target : nullptr;

    // Clears the lowest bit, so an odd value becomes the even one below it: 7 becomes 6.
    const ImageType blip = ImageType(int32_t(request.blipType) & ~1);
    const PictureSource source = stream ? PictureSource::FromOle(stream, position, length)
                                        : PictureSource::FromMemory(request.memory.data(), length);
    ImageInfo info;
    DibSize size{kUnknownPictureSide, kUnknownPictureSide};
    if (GetEmbeddedImageInfo(source, blip, info)) {
        // Uses request.target, not target, so the picture's own size is reported even when the
        // decoder is not given the target.
        if (request.target) {
            request.target->imageWidth = info.width;
            request.target->imageHeight = info.height;
        }
        size = FitImageToScreen({.width = info.width,
                                 .height = info.height,
                                 .type = info.type,
                                 .bitsPerPixel = info.bitsPerPixel,
                                 .extraBytes = length});
        // Replaces the screen fit: a heavily cropped picture needs a larger decode for its visible
        // part to stay sharp in the box.
        if (cropping && request.target) size = CroppedTargetSize(*request.target, request.crop, size);
    }
    const auto argsAt = [&](int percent) {
        return DecodeArgs{.width = size.width,
                          .height = size.height,
                          .colourKey = request.colourKey,
                          .sizePercent = percent,
                          .alphaMask = request.alphaMask,
                          .page = request.page};
    };

    DibPtr dib;
    if (stream) {
        dib = DecodeFromStreamRegion(request, position, size, info.type, target, argsAt);
        // Put back after failures too, since both the buffered and the direct route move the
        // stream.
        stream->Seek(position);
    } else {
        dib = DecodeAtFallingPercents([&](int percent) {
            return DecodeImageFromMemoryEx({.data = request.memory.data(),
                                            .length = length,
                                            .type = info.type,
                                            .args = argsAt(percent),
                                            .target = target});
        });
    }

    // Cropping comes before the effects, so these also cover sides added by negative crops, and
    // they see the key as the crop left it.
    if (dib && cropping) CropPicture(dib, request);
    if (dib && !plain)
        ApplyPictureEffects(*dib, EffectsOf(request), request.colourKey ? *request.colourKey : kNoColor);
    if (saved != kNoError && state.lastError == kNoError) state.lastError = saved;
    return dib;
}

}  // namespace kx
