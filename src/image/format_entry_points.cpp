/*
 * Routes a picture held in a file, in memory or in an OLE stream to its format's decoder or
 * information reader. Each source entry point fixes one format as a template argument of a shared
 * helper, which rejects a null source and packs the rest into a PictureSource; path forms open a
 * PictureFile and continue through the file-handle form. Constant tables gather these functions by
 * format. A dispatcher picks a table through RasterFormatOf or MetafileFormat, then passes it with
 * the source to DecodeWithFormat or ReadInfoWithFormat, which choose the entry by source kind. No
 * state is kept between calls.
 */
#include "image/format_entry_points.h"

#include "image/picture_file.h"

namespace kx {
namespace {

using SourceDecoder = DibPtr (*)(const PictureSource&, const DecodeArgs&);
using SourceInfoReader = bool (*)(const PictureSource&, ImageInfo&);

// Decode is fixed at compile time, so each format gets its own instantiation with a direct call to
// its decoder. A null handle gives null, while a length of 0 is still passed on, unlike in the
// memory and OLE forms.
template <SourceDecoder Decode>
DibPtr FromFileHandle(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    // The entry points take length before offset, but FromFile takes offset before length. Both
    // are uint64_t, so a mix-up would compile without an error.
    return file ? Decode(PictureSource::FromFile(file, offset, length), args) : nullptr;
}

template <SourceDecoder Decode>
DibPtr FromMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    // FromMemory keeps length before offset, the reverse of FromFile and FromOle. Empty data ends
    // here with null and never reaches the decoder.
    return data && length > 0 ? Decode(PictureSource::FromMemory(data, length, offset), args) : nullptr;
}

template <SourceDecoder Decode>
DibPtr FromOleStream(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    // As with files, the OLE source wants the offset first.
    return stream && length > 0 ? Decode(PictureSource::FromOle(stream, offset, length), args) : nullptr;
}

// The file form: the path is open while its file-handle form decodes the rest of the file.
DibPtr FromPath(const char* path, uint64_t offset, const DecodeArgs& args,
                DibPtr (*fromHandle)(FileHandle*, uint64_t, uint64_t, const DecodeArgs&)) {
    // The PictureFile must be a named local: its handle is used until fromHandle returns, and the
    // destructor runs only after that. The length comes from the opened source, so callers of the
    // path forms need not know it. When the file tests false, the result is null and fromHandle is
    // not called.
    const PictureFile file(path, offset);
    return file ? fromHandle(file.handle(), file.source().length, offset, args) : nullptr;
}

// There is no offset parameter, so the region starts at 0; ReadInfoWithFormat therefore turns away
// file sources that start anywhere else.
template <SourceInfoReader Read>
bool InfoFromFile(FileHandle* file, uint64_t length, ImageInfo& info) {
    return file && Read(PictureSource::FromFile(file, 0, length), info);
}

// A caller whose picture starts inside a buffer moves the data pointer forward itself, since no
// offset can be given here.
template <SourceInfoReader Read>
bool InfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info) {
    return data && length > 0 && Read(PictureSource::FromMemory(data, length), info);
}

// Of the three information helpers, this is the one that takes an offset, because a stream pointer
// cannot be moved forward like a data pointer.
template <SourceInfoReader Read>
bool InfoFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info) {
    return stream && length > 0 && Read(PictureSource::FromOle(stream, offset, length), info);
}

// Adapts DecodeTiffFile, which has no offset parameter, to the signature of
// PictureFormat::decodeFile. The offset a caller passes through the table is ignored.
DibPtr DecodeTiffFileAt(const char* path, uint64_t, const DecodeArgs& args) {
    return DecodeTiffFile(path, args);
}

// The tables are filled by position, in the field order of PictureFormat. The seven signatures all
// differ, so two functions swapped within a row do not compile, but a function of another format
// in the right column does.
constexpr PictureFormat kBmp{DecodeBmpFile,          DecodeBmpFromFileHandle, DecodeBmpFromMemory,
                             DecodeBmpFromOleStream, GetBmpInfoFromFile,      GetBmpInfoFromMemory,
                             GetBmpInfoFromOleStream};
// The last entry is null because GIF has no OLE information reader; code that calls
// infoFromOleStream through a table has to test it first, as ReadInfoWithFormat does.
constexpr PictureFormat kGif{DecodeGifFile,
                             DecodeGifFromFileHandle,
                             DecodeGifFromMemory,
                             DecodeGifFromOleStream,
                             GetGifInfoFromFile,
                             GetGifInfoFromMemory,
                             nullptr};
constexpr PictureFormat kJpeg{DecodeJpegFile,          DecodeJpegFromFileHandle, DecodeJpegFromMemory,
                              DecodeJpegFromOleStream, GetJpegInfoFromFile,      GetJpegInfoFromMemory,
                              GetJpegInfoFromOleStream};
constexpr PictureFormat kPng{DecodePngFile,          DecodePngFromFileHandle, DecodePngFromMemory,
                             DecodePngFromOleStream, GetPngInfoFromFile,      GetPngInfoFromMemory,
                             GetPngInfoFromOleStream};
// The first entry is the adapter and not DecodeTiffFile itself, whose signature does not fit the
// field.
constexpr PictureFormat kTiff{DecodeTiffFileAt,        DecodeTiffFromFileHandle, DecodeTiffFromMemory,
                              DecodeTiffFromOleStream, GetTiffInfoFromFile,      GetTiffInfoFromMemory,
                              GetTiffInfoFromOleStream};

constexpr PictureFormat kMetafile{RenderMetafileFile, RenderMetafileFileStream, RenderMetafileMemory,
                                  RenderMetafileOle,  GetMetafileInfoFile,      GetMetafileInfoMemory,
                                  GetMetafileInfoOle};

}  // namespace

// The path goes through FromPath to the file-handle form and from there to DecodeBmp, so the null
// check and source packing are shared with callers that already hold a handle. The other formats'
// path forms follow the same route.
DibPtr DecodeBmpFile(const char* path, uint64_t offset, const DecodeArgs& args) {
    return FromPath(path, offset, args, DecodeBmpFromFileHandle);
}
DibPtr DecodeBmpFromFileHandle(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromFileHandle<DecodeBmp>(file, length, offset, args);
}
DibPtr DecodeBmpFromMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromMemory<DecodeBmp>(data, length, offset, args);
}
DibPtr DecodeBmpFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromOleStream<DecodeBmp>(stream, length, offset, args);
}
bool GetBmpInfoFromFile(FileHandle* file, uint64_t length, ImageInfo& info) {
    return InfoFromFile<GetBmpInfo>(file, length, info);
}
bool GetBmpInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info) {
    return InfoFromMemory<GetBmpInfo>(data, length, info);
}
bool GetBmpInfoFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info) {
    return InfoFromOleStream<GetBmpInfo>(stream, length, offset, info);
}

DibPtr DecodeGifFile(const char* path, uint64_t offset, const DecodeArgs& args) {
    return FromPath(path, offset, args, DecodeGifFromFileHandle);
}
DibPtr DecodeGifFromFileHandle(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromFileHandle<DecodeGif>(file, length, offset, args);
}
DibPtr DecodeGifFromMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromMemory<DecodeGif>(data, length, offset, args);
}
DibPtr DecodeGifFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromOleStream<DecodeGif>(stream, length, offset, args);
}
bool GetGifInfoFromFile(FileHandle* file, uint64_t length, ImageInfo& info) {
    return InfoFromFile<GetGifInfo>(file, length, info);
}
bool GetGifInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info) {
    return InfoFromMemory<GetGifInfo>(data, length, info);
}

DibPtr DecodeJpegFile(const char* path, uint64_t offset, const DecodeArgs& args) {
    return FromPath(path, offset, args, DecodeJpegFromFileHandle);
}
DibPtr DecodeJpegFromFileHandle(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromFileHandle<DecodeJpeg>(file, length, offset, args);
}
DibPtr DecodeJpegFromMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromMemory<DecodeJpeg>(data, length, offset, args);
}
DibPtr DecodeJpegFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromOleStream<DecodeJpeg>(stream, length, offset, args);
}
bool GetJpegInfoFromFile(FileHandle* file, uint64_t length, ImageInfo& info) {
    return InfoFromFile<GetJpegInfo>(file, length, info);
}
bool GetJpegInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info) {
    return InfoFromMemory<GetJpegInfo>(data, length, info);
}
bool GetJpegInfoFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info) {
    return InfoFromOleStream<GetJpegInfo>(stream, length, offset, info);
}

DibPtr DecodePngFile(const char* path, uint64_t offset, const DecodeArgs& args) {
    return FromPath(path, offset, args, DecodePngFromFileHandle);
}
DibPtr DecodePngFromFileHandle(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromFileHandle<DecodePng>(file, length, offset, args);
}
DibPtr DecodePngFromMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromMemory<DecodePng>(data, length, offset, args);
}
DibPtr DecodePngFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromOleStream<DecodePng>(stream, length, offset, args);
}
bool GetPngInfoFromFile(FileHandle* file, uint64_t length, ImageInfo& info) {
    return InfoFromFile<GetPngInfo>(file, length, info);
}
bool GetPngInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info) {
    return InfoFromMemory<GetPngInfo>(data, length, info);
}
bool GetPngInfoFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info) {
    return InfoFromOleStream<GetPngInfo>(stream, length, offset, info);
}

// The fixed offset 0 makes the region cover the file from its first byte to its end.
DibPtr DecodeTiffFile(const char* path, const DecodeArgs& args) {
    return FromPath(path, 0, args, DecodeTiffFromFileHandle);
}
DibPtr DecodeTiffFromFileHandle(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromFileHandle<DecodeTiff>(file, length, offset, args);
}
DibPtr DecodeTiffFromMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromMemory<DecodeTiff>(data, length, offset, args);
}
DibPtr DecodeTiffFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromOleStream<DecodeTiff>(stream, length, offset, args);
}
bool GetTiffInfoFromFile(FileHandle* file, uint64_t length, ImageInfo& info) {
    return InfoFromFile<GetTiffInfo>(file, length, info);
}
bool GetTiffInfoFromMemory(const uint8_t* data, uint64_t length, ImageInfo& info) {
    return InfoFromMemory<GetTiffInfo>(data, length, info);
}
bool GetTiffInfoFromOleStream(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info) {
    return InfoFromOleStream<GetTiffInfo>(stream, length, offset, info);
}

// The metafile functions use the same helpers as the raster formats, with RenderMetafile in the
// decoder's place, so null and empty sources are treated alike.
DibPtr RenderMetafileFile(const char* path, uint64_t offset, const DecodeArgs& args) {
    return FromPath(path, offset, args, RenderMetafileFileStream);
}
DibPtr RenderMetafileFileStream(FileHandle* file, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromFileHandle<RenderMetafile>(file, length, offset, args);
}
DibPtr RenderMetafileMemory(const uint8_t* data, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromMemory<RenderMetafile>(data, length, offset, args);
}
DibPtr RenderMetafileOle(OleStream* stream, uint64_t length, uint64_t offset, const DecodeArgs& args) {
    return FromOleStream<RenderMetafile>(stream, length, offset, args);
}
bool GetMetafileInfoFile(FileHandle* file, uint64_t length, ImageInfo& info) {
    return InfoFromFile<GetMetafileInfo>(file, length, info);
}
bool GetMetafileInfoMemory(const uint8_t* data, uint64_t length, ImageInfo& info) {
    return InfoFromMemory<GetMetafileInfo>(data, length, info);
}
bool GetMetafileInfoOle(OleStream* stream, uint64_t length, uint64_t offset, ImageInfo& info) {
    return InfoFromOleStream<GetMetafileInfo>(stream, length, offset, info);
}

// The reference stays valid for the whole run, because the table is a constant with static
// storage. RasterFormatOf returns pointers to such tables too, so callers must not free them.
const PictureFormat& MetafileFormat() {
    return kMetafile;
}

// The value is first mapped by ImageTypeOfBlip, so the cases need to name ImageType values only.
// Any result not listed gives null, Wmf and Emf among them; callers reach the metafile table
// through MetafileFormat instead. Test the pointer before dereferencing it for DecodeWithFormat.
const PictureFormat* RasterFormatOf(ImageType type) {
    switch (ImageTypeOfBlip(type)) {
        case ImageType::Jpeg:
            return &kJpeg;
        case ImageType::Gif:
            return &kGif;
        case ImageType::Png:
            return &kPng;
        case ImageType::Bmp:
        case ImageType::Dib:
        case ImageType::ZlibBmp:
        case ImageType::ZlibDib:
            return &kBmp;
        case ImageType::Tiff:
            return &kTiff;
        default:
            return nullptr;
    }
}

// Unpacks the source into the plain arguments of the matching entry point, whose helper checks
// them and builds a PictureSource again. The null and empty checks therefore hold on this route as
// well, and decodeFile is not used, since a PictureSource carries no path.
DibPtr DecodeWithFormat(const PictureFormat& format, const PictureSource& source, const DecodeArgs& args) {
    switch (source.kind) {
        case PictureSource::Kind::File:
            return format.decodeFromFileHandle(source.file, source.length, source.offset, args);
        case PictureSource::Kind::Memory:
            return format.decodeFromMemory(source.data, source.length, source.offset, args);
        case PictureSource::Kind::Ole:
            return format.decodeFromOleStream(source.ole, source.length, source.offset, args);
    }
    // Reached only if kind holds a value outside the three cases.
    return nullptr;
}

// The three kinds treat the offset differently: a file source must have 0, a memory source has it
// added to its pointer, and an OLE source passes it on. The length counts from the offset, so it
// stays the same in each case: with offset 16 and length 100, the memory reader gets data + 16 and
// still 100 bytes.
bool ReadInfoWithFormat(const PictureFormat& format, const PictureSource& source, ImageInfo& info) {
    switch (source.kind) {
        case PictureSource::Kind::File:
            // The information of a file is read from its first byte.
            return source.offset == 0 && format.infoFromFile(source.file, source.length, info);
        case PictureSource::Kind::Memory:
            // The null test has to come before the addition. A null pointer plus a nonzero offset
            // is undefined and could pass the later null check in InfoFromMemory.
            return source.data && format.infoFromMemory(source.data + source.offset, source.length, info);
        case PictureSource::Kind::Ole:
            // A format without this reader, such as GIF, reports false here instead of calling a
            // null pointer.
            return format.infoFromOleStream &&
                   format.infoFromOleStream(source.ole, source.length, source.offset, info);
    }
    return false;
}

}  // namespace kx
