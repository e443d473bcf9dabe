// EmbeddedObjectData: the holder of a picture of the word-processing model, kept as a bitmap, as its
// encoded bytes, as a zlib-compressed copy of a large bitmap, or as a source that reads and decodes
// it only when a page needs it. The picture store shares equal holders.
//
// EmbeddedObjectSource is that source for a .doc picture: it finds the picture's BLIP record in the
// file's "WordDocument" or "Data" stream (through the reader's DocPictureStreams) and decodes it on
// demand. A holder owns the chain of its sources.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/allocator.h"
#include "base/wstring.h"
#include "graphics/bitmap/dib.h"
#include "image/page_source.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/output/wp_picture_source.h"

namespace kx {

// What a holder holds, by precedence.
enum class EmbeddedKind : int32_t { None = 0, Data = 1, Bitmap = 2, AlternativeBitmap = 4, Compressed = 5 };

// A bitmap kept compressed: this header, then the zlib stream.
struct CompressedBitmapHeader {
    uint32_t headerSize = 16;
    uint32_t compressedSize = 0;
    uint32_t bitmapSize = 0;
    uint16_t width = 0, height = 0;
};
static_assert(sizeof(CompressedBitmapHeader) == 16);

// Bitmaps whose image size is above this are kept compressed.
inline constexpr int32_t kLargestPlainBitmap = 0x80000;

class EmbeddedObjectSource;

class EmbeddedObjectData final : public PictureData {
  public:
    EmbeddedObjectData() = default;
    ~EmbeddedObjectData() override;

    EmbeddedKind kind() const;
    bool equals(const PictureData& other) const override;
    std::unique_ptr<PictureData> clone() const override;
    // The encoded bytes; empty for a holder of another kind.
    std::span<const uint8_t> bytes() const override;

    // Frees every form but the sources.
    void release();
    // Takes the bitmap; a large one is kept compressed when compression succeeds.
    void setBitmap(DibPtr bitmap);
    // Fills the (second) compressed slot from a bitmap; the slot is empty when compression fails.
    void compressBitmap(const Dib* bitmap, bool second);
    void setData(std::span<const uint8_t> bytes);
    // Takes a block of encoded bytes over as the data, in place of a copy.
    void setDataFromBlock(Vector<uint8_t> block);
    // The bitmap again from the compressed copy; null when there is none or it cannot be had.
    DibPtr expandCompressed(bool second) const;

    const Dib* bitmap() const { return bitmap_.get(); }
    const Dib* alternativeBitmap() const { return alternative_ ? alternative_.get() : nullptr; }
    const uint8_t* compressed(bool second) const { return (second ? compressed2_ : compressed_).data(); }
    EmbeddedObjectSource* source() const { return source_.get(); }
    // The source of the holder's .doc picture by its key: one already in the chain when its key
    // (stream kind included) is equal, else a new one at the chain's end. Null for stream kind 0.
    EmbeddedObjectSource* findOrCreateSource(DocPictureStreams* streams, const DocPictureKey& key,
                                             const WString& documentName);

  private:
    DibPtr bitmap_;
    Vector<uint8_t> data_;
    DibPtr alternative_;
    Vector<uint8_t> compressed_;
    Vector<uint8_t> compressed2_;
    std::unique_ptr<EmbeddedObjectSource> source_;
};

class EmbeddedObjectSource final : public DocBlipSource {
  public:
    EmbeddedObjectSource(EmbeddedObjectData& owner, DocPictureStreams* streams, const DocPictureKey& key,
                         const WString& documentName)
        : DocBlipSource(key), owner_(owner), streams_(streams), documentName_(documentName) {}

    EmbeddedObjectSource* nextSource() const { return static_cast<EmbeddedObjectSource*>(next()); }
    EmbeddedObjectData& owner() const { return owner_; }

  private:
    OleStream* stream() const override { return StreamOfKind(streams_, key().streamKind); }

    EmbeddedObjectData& owner_;
    DocPictureStreams* streams_;
    WString documentName_;
};

}  // namespace kx
