// The information calls: a picture's type, size and resolution without decoding it.
#include <array>

#include "base/engine_state.h"
#include "base/ole_file.h"
#include "image/decode.h"
#include "image/format_entry_points.h"
#include "image/picture_file.h"

namespace kx {
namespace {

// The defaults go in before a reader runs, so info already holds one page and the default
// resolution even when this returns false.
bool ReadInfoOfType(ImageType type, const PictureSource& source, ImageInfo& info) {
    info.pageCount = 1;
    info.dpiX = info.dpiY = kDefaultPictureDpi;
    // The raster lookup takes the type as given; the switch below maps it through ImageTypeOfBlip
    // first, so BlipWmf and BlipEmf reach the metafile cases.
    if (const PictureFormat* format = RasterFormatOf(type)) return ReadInfoWithFormat(*format, source, info);
    switch (ImageTypeOfBlip(type)) {
        // An unknown type is not refused: the metafile reader gets one try at it.
        case ImageType::Unknown:
        case ImageType::Wmf:
        case ImageType::Emf:
        case ImageType::ZlibWmf:
        case ImageType::ZlibEmf:
            return ReadInfoWithFormat(MetafileFormat(), source, info);
        default:
            return false;
    }
}

}  // namespace

bool GetImageInfoFromFile(const char* path, ImageInfo& info) {
    const int32_t saved = GetEngineState().lastError;
    PictureFile file(path, 0);
    if (!file) return false;
    std::array<uint8_t, kSignatureReadBytes> head{};
    auto in = OpenPictureStream(file.source());
    const size_t got = in ? in->Read(head.data(), head.size()) : 0;
    // When the stream did not open, got is 0, the span is empty and the type comes out as Unknown,
    // which leads to the extension.
    ImageType type = ImageTypeFromSignature(std::span(head).first(got), file.source().length);
    if (type == ImageType::Unknown) type = ImageTypeFromExtension(path);
    if (!ReadInfoOfType(type, file.source(), info)) return false;
    // The error word is put back only on success; after a failure it keeps what the steps above
    // left in it.
    GetEngineState().lastError = saved;
    return true;
}

bool GetImageInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info) {
    if (!data || length == 0) return false;
    const int32_t saved = GetEngineState().lastError;
    const ImageType type = ImageTypeFromSignature({data, size_t(length)}, length);
    if (!ReadInfoOfType(type, PictureSource::FromMemory(data, length), info)) return false;
    GetEngineState().lastError = saved;
    return true;
}

bool GetEmbeddedImageInfo(const PictureSource& source, ImageType type, ImageInfo& info) {
    if (source.empty()) return false;
    const int32_t saved = GetEngineState().lastError;
    const uint32_t position = source.ole ? source.ole->Tell() : 0;
    if (type == ImageType::Unknown) {
        std::array<uint8_t, kSignatureProbeBytes> head{};
        const auto in = OpenPictureStream(source);
        const size_t got = in ? in->Read(head.data(), head.size()) : 0;
        type = ImageTypeFromSignature(std::span(head).first(got), source.length);
    }
    // A GIF inside a document is only ever decoded, never measured here.
    bool ok = false;
    // For a GIF the result is false and info keeps what the caller had in it.
    if (ImageTypeOfBlip(type) != ImageType::Gif) ok = ReadInfoOfType(type, source, info);
    if (source.ole) source.ole->Seek(position);
    // Here the error word is restored after a failure too, so the return value alone tells the
    // outcome.
    GetEngineState().lastError = saved;
    return ok;
}

bool GetImageInfoFromOleStream(OleStream* stream, ImageType type, uint64_t length, uint64_t offset,
                               ImageInfo& info) {
    // FromOle takes the offset before the length, the reverse of this function's own parameters.
    return stream && GetEmbeddedImageInfo(PictureSource::FromOle(stream, offset, length), type, info);
}

}  // namespace kx
