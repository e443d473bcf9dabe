// Decoding pictures into Dibs.
//
// Two levels. The format decoders (BMP, GIF, JPEG, PNG, TIFF) each take a PictureSource (a region of
// a file, a memory block or a compound-file stream) and DecodeArgs, and return a new Dib or null.
// Above them, the entry points recognise the format, choose a size when the caller gives none, retry
// smaller when memory runs short (and only then), and apply crops and colour effects. Failures
// leave a code in the engine error word: kImageUnreadable (not found, unreadable or not this
// format), kImageVariantUnread (a variant of the format that no decoder reads, named in the engine
// state), kImageOutOfMemory, or kImageNotDecoded; a successful call leaves the word as it found it.
//
// Decoders may yield and are cancelled through the running task; the NoCancel entry points run with
// the task's cancel flag cleared so that a decode that must finish is never unwound half-way.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/bitmap/crop.h"
#include "graphics/bitmap/dib.h"
#include "image/image_stream.h"
#include "image/image_type.h"

namespace kx {

struct FileHandle;
class OleStream;
class DeviceContext;
struct PictureEffects;
struct GifAnimation;

inline constexpr int32_t kImageUnreadable = -4;
// The same code as a document kind without a reader: no decoder reads this variant.
inline constexpr int32_t kImageVariantUnread = -3;
inline constexpr int32_t kImageOutOfMemory = -1;
inline constexpr int32_t kImageNotDecoded = 16;

// Where a picture's bytes are: the region [offset, offset + length) of one source.
struct PictureSource {
    enum class Kind : uint8_t { File, Memory, Ole };
    Kind kind = Kind::Memory;
    FileHandle* file = nullptr;
    const uint8_t* data = nullptr;
    OleStream* ole = nullptr;
    uint64_t offset = 0;
    uint64_t length = 0;

    static PictureSource FromFile(FileHandle* file, uint64_t offset, uint64_t length) {
        return {.kind = Kind::File, .file = file, .offset = offset, .length = length};
    }
    static PictureSource FromMemory(const uint8_t* data, uint64_t length, uint64_t offset = 0) {
        return {.kind = Kind::Memory, .data = data, .offset = offset, .length = length};
    }
    static PictureSource FromOle(OleStream* stream, uint64_t offset, uint64_t length) {
        return {.kind = Kind::Ole, .ole = stream, .offset = offset, .length = length};
    }
    bool empty() const { return length == 0 || (!file && !data && !ole); }
};

// What every format decoder is asked. A zero side keeps the picture's own size. `colourKey`, when
// given, holds on entry a 0x00BBGGRR colour to make transparent (-1 none) and on return the key of
// the result (color.h conventions; -1 none). `sizePercent` 1..99 scales the requested size; it is
// also the share of the target from which whole-factor reduction starts (0: the quality setting).
struct DecodeArgs {
    int width = 0;
    int height = 0;
    uint32_t* colourKey = nullptr;
    int sizePercent = 0;
    bool forceTopDown = false;    // BMP: rows run top row first whatever the header says
    DibPtr* alphaMask = nullptr;  // PNG: receives the 8-bit alpha of a picture with transparency
    int page = 1;                 // TIFF: 1-based
};

// Stores a failure code in the engine error word and signals it.
void ReportImageError(int32_t code);
// A decoder or player met damage part of the way and hands back what it read before it: the
// picture stands, and its keeper tells the host that it is drawn only in part.
void NotePictureInPart();
// How many pictures were noted so since the open; compared before and after a decode.
uint32_t PicturesInPart();
// Names the variant that a decoder does not read in the engine state (printf-style, in the words
// of "BMP files compressed with JPEG (compression 4)") and reports kImageVariantUnread.
void ReportUnreadVariant(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The plain stream over a source's region, or the stream that inflates the zlib data held there;
// null (with the error word set) when the source is missing.
ImageStreamPtr OpenPictureStream(const PictureSource& source);
ImageStreamPtr OpenInflatedPictureStream(const PictureSource& source);

// Format decoders and information readers. Each reads only inside its source's region, treats every
// byte as hostile, and on failure returns null (or false) with the error word set.
DibPtr DecodeBmp(const PictureSource& source, const DecodeArgs& args);
DibPtr DecodeGif(const PictureSource& source, const DecodeArgs& args);
DibPtr DecodeJpeg(const PictureSource& source, const DecodeArgs& args);
DibPtr DecodePng(const PictureSource& source, const DecodeArgs& args);
DibPtr DecodeTiff(const PictureSource& source, const DecodeArgs& args);

bool GetBmpInfo(const PictureSource& source, ImageInfo& info);
bool GetGifInfo(const PictureSource& source, ImageInfo& info);
bool GetJpegInfo(const PictureSource& source, ImageInfo& info);
bool GetPngInfo(const PictureSource& source, ImageInfo& info);
bool GetTiffInfo(const PictureSource& source, ImageInfo& info);

// The share of the target size from which decoders start reducing when a caller gives none: 80
// at start and whenever a document's kind is recognised; picture loaders lower it after a lack of
// memory.
int32_t ImageDecodeScalePercent();
void SetImageDecodeScalePercent(int32_t percent);

// The rectangle a caller draws a picture into. Metafiles may play straight into its context; every
// decoder takes the box's size as the target size when the caller gives none.
struct PictureTarget {
    DeviceContext* dc = nullptr;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    // Written by DecodeImageFromOleStream: the picture's own size.
    int32_t imageWidth = 0, imageHeight = 0;
    bool wantRenderedDib = false;   // a metafile played into dc also hands back the Dib it drew
    bool excludeMetafiles = false;  // a picture source draws no WMF or EMF for this request
    // Written for metafiles: the bytes (or the path) the picture came from, so that the caller can
    // play it again at another size. With a keptLength the bytes are the caller's to MemFree.
    const void* keptData = nullptr;
    int32_t keptLength = 0;
};

// Metafiles, through the metafile player: information, a rendering into a new Dib at the size the
// arguments ask, and a play straight into a target's context and box (with the crop of an embedded
// picture). A play may hand back the Dib it drew in `rendered`.
bool GetMetafileInfo(const PictureSource& source, ImageInfo& info);
DibPtr RenderMetafile(const PictureSource& source, const DecodeArgs& args);
bool DrawMetafileInDc(const PictureSource& source, PictureTarget& target, const PictureEffects* effects,
                      const CropFractions* crop, DibPtr* rendered);
// The same for a picture in a compound-file stream, which documents store without a crop.
bool DrawOleMetafileInDc(PictureTarget& target, OleStream* stream, uint64_t length, uint64_t offset,
                         const PictureEffects* effects, DibPtr* rendered);

// The file dispatcher: decodes the picture of `type` at `offset` of the file.
struct FileDecodeRequest {
    const char* path = nullptr;
    uint64_t offset = 0;
    ImageType type = ImageType::Unknown;
    DecodeArgs args{};
    const PictureEffects* effects = nullptr;
    PictureTarget* target = nullptr;
};
DibPtr DecodeImage(const FileDecodeRequest& request);
// As DecodeImage, with the type detected from 256 bytes read at the offset (else the extension).
DibPtr DecodeImageFileAt(const FileDecodeRequest& request);

// The memory dispatcher. `type` Unknown detects; BLIP values are accepted.
struct MemoryDecodeRequest {
    const uint8_t* data = nullptr;
    uint64_t length = 0;
    ImageType type = ImageType::Unknown;
    DecodeArgs args{};
    const PictureEffects* effects = nullptr;
    PictureTarget* target = nullptr;
    const CropFractions* crop = nullptr;  // for a metafile played into the target
    bool* drawn = nullptr;                // set when a cropped metafile was played into the target
};
DibPtr DecodeImageFromMemoryEx(const MemoryDecodeRequest& request);
inline DibPtr DecodeImageFromMemory(const MemoryDecodeRequest& request) {
    return DecodeImageFromMemoryEx(request);
}
DibPtr DecodeImageFromMemoryNoCancel(const MemoryDecodeRequest& request);

// The compound-file dispatcher over the region [offset, offset + length) of a stream.
struct StreamDecodeRequest {
    OleStream* stream = nullptr;
    uint64_t offset = 0;
    uint64_t length = 0;
    ImageType type = ImageType::Unknown;
    DecodeArgs args{};
    const PictureEffects* effects = nullptr;
    PictureTarget* target = nullptr;
};
DibPtr DecodeImageFromStream(const StreamDecodeRequest& request);
DibPtr DecodeImageFromStreamNoCancel(const StreamDecodeRequest& request);

// A whole picture, from a path (length 0) or a memory block: information first, a size that fits the
// screen and the heap when none is given, and retries at 0.6 of the size after a lack of memory.
struct ImageFileRequest {
    const void* pathOrData = nullptr;
    uint64_t length = 0;  // 0: pathOrData is a path
    uint32_t* colourKey = nullptr;
    bool largeScreen = false;
    DibPtr* alphaMask = nullptr;
    int page = 1;
    int width = 0, height = 0;
    PictureTarget* target = nullptr;
    CropFractions crop{};
    bool* drawn = nullptr;
};
DibPtr DecodeImageFile(const ImageFileRequest& request);
DibPtr DecodeImageFileNoCancel(const ImageFileRequest& request);

// The embedded-picture driver of the document readers: the picture starts at the stream's current
// position, which is kept, or is the `memory` span when no stream is given. Crops and colour modes
// are applied to the result.
enum class PictureColourMode : int32_t { Normal = 1, Grayscale = 2, BlackAndWhite = 3, WashOut = 4 };
struct OlePictureRequest {
    OleStream* stream = nullptr;
    std::span<const uint8_t> memory = {};     // the picture's bytes, for a picture held in memory
    ImageType blipType = ImageType::Unknown;  // BLIP value or type; Unknown detects
    uint64_t length = 0;
    uint32_t* colourKey = nullptr;
    PictureTarget* target = nullptr;
    CropFractions crop{};
    int brightness = 0;
    int contrast = 0;
    PictureColourMode colourMode = PictureColourMode::Normal;
    DibPtr* alphaMask = nullptr;
    int page = 1;
};
DibPtr DecodeImageFromOleStream(const OlePictureRequest& request);

// Information without decoding; true when the picture was recognised and read.
bool GetImageInfoFromFile(const char* path, ImageInfo& info);
bool GetImageInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info);
// Detects at the stream's current position when `type` is Unknown; the position is restored.
bool GetImageInfoFromOleStream(OleStream* stream, ImageType type, uint64_t length, uint64_t offset,
                               ImageInfo& info);
// The same for a picture of a document's stream or memory, by its BLIP type or its signature.
bool GetEmbeddedImageInfo(const PictureSource& source, ImageType type, ImageInfo& info);

// The share (at most 1.0) of a picture's sides that a decode may use for a document category, so
// that the decode fits the engine heap.
double LimitPictureDecodeSize(int width, int height, int category);

// The size to decode at when the caller gives none: within 1.5 (or, large, 2) screens, and small
// enough that the heap can hold it with a tenth of the free memory to spare. A side of a picture
// is never brought to 0.
struct FitRequest {
    int width = 0, height = 0;
    ImageType type = ImageType::Unknown;
    int bitsPerPixel = 0;
    uint64_t extraBytes = 0;
    bool largeScreen = false;
};
DibSize FitImageToScreen(const FitRequest& request);

}  // namespace kx
