// The dispatchers: a picture of a known or detected type, from a file, a memory block or a
// compound-file stream, handed to its format's decoder, then given its colour effects.
#include <array>

#include "base/engine_state.h"
#include "image/decode.h"
#include "image/format_entry_points.h"
#include "image/picture_effects.h"
#include "image/picture_file.h"
#include "image/scanline_sink.h"
#include "image/without_cancel.h"

namespace kx {
namespace {

int32_t gDecodeScalePercent = kDefaultDecodePercent;

// A side of zero takes both sides from the target's box.
DecodeArgs SizedForTarget(DecodeArgs args, const PictureTarget* target) {
    if (target && (args.width == 0 || args.height == 0)) {
        args.width = std::abs(target->right - target->left);
        args.height = std::abs(target->bottom - target->top);
    }
    return args;
}

enum class Outcome { Decoded, Handled, NoDecoder };

struct Decoded {
    DibPtr dib;
    Outcome outcome = Outcome::NoDecoder;
};

// The raster formats, through the entry point of the source's kind; metafiles and PICT are the
// callers' to handle.
Decoded DecodeRaster(ImageType type, const PictureSource& source, DecodeArgs args) {
    const PictureFormat* format = RasterFormatOf(type);
    if (!format) return {};
    args.forceTopDown = type == ImageType::ZlibDib;
    return {DecodeWithFormat(*format, source, args), Outcome::Decoded};
}

void ApplyEffects(Dib* dib, const PictureEffects* effects, const uint32_t* key) {
    if (dib && effects) ApplyPictureEffects(*dib, *effects, key ? *key : kNoColor);
}

// What the memory and compound-file dispatchers share once the type is known.
DibPtr DecodeFromSource(ImageType type, const PictureSource& source, const DecodeArgs& requested,
                        const PictureEffects* effects, PictureTarget* target, const CropFractions* crop,
                        bool* drawn) {
    EngineState& state = GetEngineState();
    const int32_t saved = state.lastError;
    const DecodeArgs args = SizedForTarget(requested, target);
    Decoded result;
    if (ImageTypeOfBlip(type) == ImageType::BlipPict) {
        result.outcome = Outcome::Handled;  // drawn as nothing, without an error
    } else if (IsMetafileType(type)) {
        if (target) {
            DibPtr* rendered = target->wantRenderedDib ? &result.dib : nullptr;
            const bool played = source.kind == PictureSource::Kind::Ole
                                    ? DrawOleMetafileInDc(*target, source.ole, source.length, source.offset,
                                                          effects, rendered)
                                    : DrawMetafileInDc(source, *target, effects, crop, rendered);
            if (played) {
                result.outcome = Outcome::Handled;
                if (crop && drawn) *drawn = true;
            }
        } else {
            result = {DecodeWithFormat(MetafileFormat(), source, args), Outcome::Decoded};
        }
    } else {
        result = DecodeRaster(type, source, args);
    }
    ApplyEffects(result.dib.get(), effects, args.colourKey);
    if (!result.dib && result.outcome != Outcome::Handled) {
        // A decoder's own reason (a lack of memory above all) is kept for the caller's retry.
        if (state.lastError == saved || state.lastError == kNoError) {
            NoteNotDrawn(NotDrawnCause::Picture);
            ReportImageError(kImageNotDecoded);
        }
        return nullptr;
    }
    state.lastError = saved;
    return std::move(result.dib);
}

}  // namespace

int32_t ImageDecodeScalePercent() {
    return gDecodeScalePercent;
}

void SetImageDecodeScalePercent(int32_t percent) {
    gDecodeScalePercent = percent;
}

DibPtr DecodeImage(const FileDecodeRequest& request) {
    DecodeArgs args = SizedForTarget(request.args, request.target);
    DibPtr dib;
    if (IsMetafileType(request.type)) {
        dib = RenderMetafileFile(request.path, request.offset, args);
    } else if (const PictureFormat* format = RasterFormatOf(request.type)) {
        args.forceTopDown = request.type == ImageType::ZlibDib;
        dib = format->decodeFile(request.path, request.offset, args);
    }
    ApplyEffects(dib.get(), request.effects, args.colourKey);
    return dib;
}

DibPtr DecodeImageFileAt(const FileDecodeRequest& request) {
    FileDecodeRequest typed = request;
    {
        PictureFile file(request.path, request.offset);
        if (!file) return nullptr;
        std::array<uint8_t, kSignatureReadBytes> head{};
        auto in = OpenPictureStream(file.source());
        const size_t got = in ? in->Read(head.data(), head.size()) : 0;
        typed.type = ImageTypeFromSignature(std::span(head).first(got), file.source().length);
    }
    if (typed.type == ImageType::Unknown) typed.type = ImageTypeFromExtension(request.path);
    return DecodeImage(typed);
}

DibPtr DecodeImageFromMemoryEx(const MemoryDecodeRequest& request) {
    if (!request.data || request.length == 0) {
        ReportImageError(kImageNotDecoded);
        return nullptr;
    }
    ImageType type = request.type;
    if (type == ImageType::Unknown)
        type = ImageTypeFromSignature({request.data, size_t(request.length)}, request.length);
    return DecodeFromSource(type, PictureSource::FromMemory(request.data, request.length), request.args,
                            request.effects, request.target, request.crop, request.drawn);
}

DibPtr DecodeImageFromMemoryNoCancel(const MemoryDecodeRequest& request) {
    return WithoutCancel([&] { return DecodeImageFromMemoryEx(request); });
}

namespace {

// The type of a compound-file picture: its first bytes, else the first bytes it inflates to. A
// picture shorter than the signature probe is still known by its first bytes, as the information
// calls know it.
ImageType DetectInStream(const PictureSource& source) {
    std::array<uint8_t, kSignatureReadBytes> head{};
    if (auto plain = OpenPictureStream(source)) {
        const size_t got = plain->Read(head.data(), head.size());
        if (got > 0) {
            const ImageType type = ImageTypeFromSignature(std::span(head).first(got), source.length);
            if (type != ImageType::Unknown) return type;
        }
    }
    auto inflated = InitProbe(source.ole, source.offset, source.length);
    if (inflated && inflated->Read(head.data(), kSignatureProbeBytes) == kSignatureProbeBytes)
        return ImageTypeFromSignature(std::span(head).first(kSignatureProbeBytes), source.length);
    return ImageType::Unknown;
}

}  // namespace

DibPtr DecodeImageFromStream(const StreamDecodeRequest& request) {
    if (!request.stream || request.length == 0) {
        ReportImageError(kImageNotDecoded);
        return nullptr;
    }
    const auto source = PictureSource::FromOle(request.stream, request.offset, request.length);
    const int32_t saved = GetEngineState().lastError;
    const ImageType type = request.type == ImageType::Unknown ? DetectInStream(source) : request.type;
    GetEngineState().lastError = saved;  // a failed probe is no failure of the decode
    return DecodeFromSource(type, source, request.args, request.effects, request.target, nullptr, nullptr);
}

DibPtr DecodeImageFromStreamNoCancel(const StreamDecodeRequest& request) {
    return WithoutCancel([&] { return DecodeImageFromStream(request); });
}

}  // namespace kx
