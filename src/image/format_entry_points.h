// Each picture format's entry points, one for each kind of source. The file form opens its path
// for the length of the call; the file-handle, memory and compound-file forms take the region
// [offset, offset + length) of their source; all of them hand it to the format's one decoder or
// information reader (decode.h), which reads the plain bytes and then, when they are not the
// format, the bytes they inflate to. The dispatchers reach them through RasterFormatOf.
#pragma once

#include <cstdint>

#include "image/decode.h"

namespace kx {

DibPtr DecodeBmpFile(const char* path, uint64_t offset, const DecodeArgs& args);
DibPtr DecodeBmpFromFileHandle(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr DecodeBmpFromMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr DecodeBmpFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args);
bool GetBmpInfoFromFile(FileHandle* file, uint64_t length, ImageInfo& info);
bool GetBmpInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info);
bool GetBmpInfoFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info);

// A GIF of a document is only ever decoded: it has no compound-file information reader.
DibPtr DecodeGifFile(const char* path, uint64_t offset, const DecodeArgs& args);
DibPtr DecodeGifFromFileHandle(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr DecodeGifFromMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr DecodeGifFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args);
bool GetGifInfoFromFile(FileHandle* file, uint64_t length, ImageInfo& info);
bool GetGifInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info);

DibPtr DecodeJpegFile(const char* path, uint64_t offset, const DecodeArgs& args);
DibPtr DecodeJpegFromFileHandle(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr DecodeJpegFromMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr DecodeJpegFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args);
bool GetJpegInfoFromFile(FileHandle* file, uint64_t length, ImageInfo& info);
bool GetJpegInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info);
bool GetJpegInfoFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info);

DibPtr DecodePngFile(const char* path, uint64_t offset, const DecodeArgs& args);
DibPtr DecodePngFromFileHandle(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr DecodePngFromMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr DecodePngFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args);
bool GetPngInfoFromFile(FileHandle* file, uint64_t length, ImageInfo& info);
bool GetPngInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info);
bool GetPngInfoFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info);

// A TIFF file's offsets count from its first byte, so the file form reads it from there.
DibPtr DecodeTiffFile(const char* path, const DecodeArgs& args);
DibPtr DecodeTiffFromFileHandle(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr DecodeTiffFromMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr DecodeTiffFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args);
bool GetTiffInfoFromFile(FileHandle* file, uint64_t length, ImageInfo& info);
bool GetTiffInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info);
bool GetTiffInfoFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info);

// Metafile renderings into a new 16-bit Dib and metafile information, by kind of source, through the
// metafile player.
DibPtr RenderMetafileFile(const char* path, uint64_t offset, const DecodeArgs& args);
DibPtr RenderMetafileFileStream(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr RenderMetafileMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args);
DibPtr RenderMetafileOle(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args);
bool GetMetafileInfoFile(FileHandle* file, uint64_t length, ImageInfo& info);
bool GetMetafileInfoMemory(const uint8_t* data, uint64_t length, ImageInfo& info);
bool GetMetafileInfoOle(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info);

// One format's entry points, as the dispatchers call them.
struct PictureFormat {
    DibPtr (*decodeFile)(const char* path, uint64_t offset, const DecodeArgs& args);
    DibPtr (*decodeFromFileHandle)(FileHandle* file, uint64_t length, uint64_t offset,
                                   const DecodeArgs& args);
    DibPtr (*decodeFromMemory)(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args);
    DibPtr (*decodeFromOleStream)(OleStream* stream, uint64_t length, uint64_t offset,
                                  const DecodeArgs& args);
    bool (*infoFromFile)(FileHandle* file, uint64_t length, ImageInfo& info);
    bool (*infoFromMemory)(const uint8_t* data, uint64_t length, ImageInfo& info);
    bool (*infoFromOleStream)(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info);
};

// The metafiles' entry points, as the raster formats' are laid out.
const PictureFormat& MetafileFormat();
// The raster format of a type or BLIP value (the zlib-wrapped bitmaps are BMP's), or null.
const PictureFormat* RasterFormatOf(ImageType type);
// The entry point of a source's kind.
DibPtr DecodeWithFormat(const PictureFormat& format, const PictureSource& source, const DecodeArgs& args);
bool ReadInfoWithFormat(const PictureFormat& format, const PictureSource& source, ImageInfo& info);

}  // namespace kx
