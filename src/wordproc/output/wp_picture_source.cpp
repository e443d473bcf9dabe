// .doc pictures read from their BLIP records when a page is drawn.
#include "wordproc/output/wp_picture_source.h"

#include <algorithm>
#include <cstdlib>

#include "base/heap.h"
#include "base/no_yield_scope.h"
#include "base/ole_file.h"
#include "image/decode.h"

namespace kx {
namespace {

constexpr uint16_t kPictInstance = 0x542;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kMaskBytes = 12;

// Puts the stream back where it was, also when a decode unwinds.
class PositionKeeper {
  public:
    explicit PositionKeeper(OleStream& stream) : stream_(stream), position_(stream.Tell()) {}
    ~PositionKeeper() { stream_.Seek(position_); }
    PositionKeeper(const PositionKeeper&) = delete;
    PositionKeeper& operator=(const PositionKeeper&) = delete;

  private:
    OleStream& stream_;
    uint32_t position_;
};

}  // namespace

size_t DibTotalSize(const Dib& dib) {
    const uint64_t bits = static_cast<uint64_t>(dib.bitCount());
    const uint64_t width = static_cast<uint64_t>(std::abs(int64_t{dib.width()}));
    const uint64_t height = static_cast<uint64_t>(std::abs(int64_t{dib.height()}));
    const uint64_t colours = dib.biClrUsed ? dib.biClrUsed : (bits <= 8 ? uint64_t{1} << bits : 0);
    const uint64_t rowBytes = (bits * width + 7) / 8;
    const uint64_t size =
        kDibHeaderSize + 4 * colours + rowBytes * height + (dib.biCompression == kBitFields ? kMaskBytes : 0);
    return static_cast<size_t>(std::min<uint64_t>(size, SIZE_MAX / 2));
}

Vector<uint8_t> DocBlipSource::readPayload(OleStream& stream, uint32_t offset) {
    const auto payload = LocateBlipPayload(stream, offset);
    if (!payload) return {};
    PositionKeeper keep(stream);
    Vector<uint8_t> bytes(payload->length);
    stream.Seek(payload->offset);
    if (stream.Read(bytes.data(), bytes.size()) != bytes.size()) bytes.clear();
    stream.TakeError();
    return bytes;
}

DibPtr DecodeBlipFromStream(OleStream& stream, uint32_t offset, const PictureTarget& request,
                            const CropFractions& crop) {
    const auto payload = LocateBlipPayload(stream, offset);
    if (!payload) return nullptr;
    if (request.excludeMetafiles && payload->isMetafile() && (payload->instance & ~1u) != kPictInstance)
        return nullptr;
    PositionKeeper keep(stream);
    stream.Seek(payload->offset);
    PictureTarget target = request;
    return DecodeImageFromOleStream({.stream = &stream,
                                     .blipType = ImageType{static_cast<int32_t>(payload->instance & ~1u)},
                                     .length = payload->length,
                                     .target = &target,
                                     .crop = crop});
}

CropFractions CropOf(const DocPictureKey& key) {
    return {.left = key.crop[0], .top = key.crop[1], .right = key.crop[2], .bottom = key.crop[3]};
}

bool DocPictureKey::operator==(const DocPictureKey& other) const {
    if (streamKind != other.streamKind || recordOffset != other.recordOffset || sizeHint != other.sizeHint)
        return false;
    for (int i = 0; i < 4; ++i)
        if (crop[i] != other.crop[i]) return false;
    for (int i = 0; i < 3; ++i)
        if (values[i] != other.values[i]) return false;
    return true;
}

SourcePicture DocBlipSource::draw(const PictureTarget& request, uint32_t& /*colour*/, bool keep) {
    const int32_t width = request.right - request.left, height = request.bottom - request.top;
    if (kept_ && (width != keptWidth_ || height != keptHeight_)) kept_.reset();
    if (kept_) {
        if (keep) return {.owned = nullptr, .kept = kept_.get()};
        return {.owned = std::move(kept_)};
    }
    OleStream* s = stream();
    if (!s) return {};
    DibPtr picture;
    {
        NoYieldScope quiet;
        picture = DecodeBlipFromStream(*s, key_.recordOffset, request, CropOf(key_));
    }
    if (!picture || !keep) return {.owned = std::move(picture)};
    // A copy that the heap could never hold again is not kept.
    if (DibTotalSize(*picture) > GetHeapLimit()) return {};
    kept_ = std::move(picture);
    keptWidth_ = width, keptHeight_ = height;
    return {.owned = nullptr, .kept = kept_.get()};
}

Vector<uint8_t> DocBlipSource::load() {
    NoYieldScope quiet;
    OleStream* s = stream();
    return s ? readPayload(*s, key_.recordOffset) : Vector<uint8_t>{};
}

void DocBlipSource::releaseCache() {
    kept_.reset();
    key_.sizeHint = -1;
}

CropFractions DocBlipSource::crop() const {
    return CropOf(key_);
}

OleStream* StreamOfKind(DocPictureStreams* streams, int32_t kind) {
    const auto which = DocPictureStream(kind);
    if (!streams || (which != DocPictureStream::WordDocument && which != DocPictureStream::Data))
        return nullptr;
    return streams->pictureStream(which);
}

OleStream* WpPicturePageSource::stream() const {
    return StreamOfKind(streams_, key().streamKind);
}

}  // namespace kx
