// WpPicturePageSource: a picture of an open .doc file, decoded from its BLIP record in the
// "WordDocument" or "Data" stream only when a page is drawn. The page output keeps one source per
// picture key in a chain that lives as long as the output; page images borrow them.
//
// The streams come from the .doc reader through DocPictureStreams, so that the file stays open only
// while the reader holds it; a source whose stream is gone draws nothing.
#pragma once

#include <cstdint>
#include <optional>

#include "base/allocator.h"
#include "graphics/bitmap/crop.h"
#include "image/page_source.h"
#include "shapes/officeart/officeart_records.h"
#include "wordproc/model/doc_picture_streams.h"

namespace kx {

class OleStream;

// Where a BLIP record's picture bytes lie in its stream.
using BlipPayload = OfficeArtBlipPayload;
// Reads the record header at `offset` and skips the picture's own header (its identifiers, then a tag
// byte or a metafile header). The stream's position is restored. Nothing for a record that is not a
// picture, a header that runs past the stream or an empty payload.
inline std::optional<BlipPayload> LocateBlipPayload(OleStream& stream, uint32_t offset) {
    return LocateOfficeArtBlip(stream, offset);
}

// The identity of a .doc picture as its frames name it.
struct DocPictureKey {
    int32_t streamKind = 0;
    uint32_t recordOffset = 0xFFFFFFFF;
    int32_t sizeHint = -1;
    double crop[4] = {};  // left, top, right, bottom fractions
    int32_t values[3] = {};

    bool operator==(const DocPictureKey& other) const;
};

// A .doc picture read from its BLIP record when it is drawn: it keeps one decode, for the box it was
// made for, lent while the caller asks to keep it and handed over when it does not. What the
// sources differ in is where they find the file's streams.
class DocBlipSource : public PageSource {
  public:
    explicit DocBlipSource(const DocPictureKey& key) : key_(key) {}

    SourcePicture draw(const PictureTarget& request, uint32_t& colour, bool keep) override;
    Vector<uint8_t> load() override;
    void releaseCache() override;
    CropFractions crop() const override;

    const DocPictureKey& key() const { return key_; }

    // The picture bytes of the record at `offset`; empty when they cannot be read.
    static Vector<uint8_t> readPayload(OleStream& stream, uint32_t offset);

  protected:
    // The stream the key names, null when it is not open.
    virtual OleStream* stream() const = 0;

  private:
    DocPictureKey key_;
    DibPtr kept_;
    int32_t keptWidth_ = 0, keptHeight_ = 0;
};

// The page output's source of a .doc picture, in the output's chain. It reads the streams through the
// output's own slot at every draw, since the reader sets and clears them while the sources live.
class WpPicturePageSource final : public DocBlipSource {
  public:
    WpPicturePageSource(DocPictureStreams* const& streams, const DocPictureKey& key)
        : DocBlipSource(key), streams_(streams) {}

    WpPicturePageSource* nextSource() const { return static_cast<WpPicturePageSource*>(next()); }

  private:
    OleStream* stream() const override;

    DocPictureStreams* const& streams_;
};

// The stream of a key's kind among the reader's streams; null for another kind.
OleStream* StreamOfKind(DocPictureStreams* streams, int32_t kind);

// Decodes the picture of the BLIP record at `offset` for a draw into `request`; metafiles give
// nothing when the request excludes them. The stream's position is restored on every exit.
DibPtr DecodeBlipFromStream(OleStream& stream, uint32_t offset, const PictureTarget& request,
                            const CropFractions& crop);
// The byte size of a bitmap block: header, masks, colour table and rows of whole bytes.
size_t DibTotalSize(const Dib& dib);
// The crop of a key as fractions.
CropFractions CropOf(const DocPictureKey& key);

}  // namespace kx
