// Picture holders of the model and the .doc picture source they chain.
#include "wordproc/output/embedded_object.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/no_yield_scope.h"

namespace kx {
namespace {}  // namespace

EmbeddedObjectData::~EmbeddedObjectData() = default;

// The order of the tests is the order of precedence when several contents are held: encoded data
// hides a bitmap, and a bitmap hides the alternative. compressed2_ alone leaves the kind at None.
EmbeddedKind EmbeddedObjectData::kind() const {
    if (!data_.empty()) return EmbeddedKind::Data;
    if (bitmap_) return EmbeddedKind::Bitmap;
    if (alternative_) return EmbeddedKind::AlternativeBitmap;
    if (!compressed_.empty()) return EmbeddedKind::Compressed;
    return EmbeddedKind::None;
}

// Holders of encoded bytes are equal when the bytes are; a bitmap only ever equals itself.
bool EmbeddedObjectData::equals(const PictureData& other) const {
    switch (kind()) {
        case EmbeddedKind::Data: {
            const std::span<const uint8_t> theirs = other.bytes();
            // The sizes are compared first because std::equal reads as many bytes from data_ as
            // the other holder has.
            return theirs.size() == data_.size() && std::equal(theirs.begin(), theirs.end(), data_.begin());
        }
        case EmbeddedKind::Bitmap:
            return &other == this;
        // The remaining kinds are never equal, not even to themselves.
        default:
            return false;
    }
}

// Here the bitmap comes before the data, the other way round from kind(), and only one of them is
// copied. The source chain stays with the original.
std::unique_ptr<PictureData> EmbeddedObjectData::clone() const {
    auto copy = std::make_unique<EmbeddedObjectData>();
    if (bitmap_) {
        // The height can be negative for a bitmap stored from the top down, so the new one is
        // sized by its absolute value; the copy below then brings back the original header, sign
        // included.
        DibPtr dib = CreateDib(bitmap_->width(), std::abs(bitmap_->height()), bitmap_->bitCount());
        const size_t size = DibTotalSize(*bitmap_);
        // The copy takes the whole block, so it must fit the new bitmap. If it does not, or none
        // was made, the clone stays empty.
        if (dib && size <= DibTotalSize(*dib)) {
            std::memcpy(static_cast<void*>(dib.get()), bitmap_.get(), size);
            copy->setBitmap(std::move(dib));
        }
    } else if (!data_.empty()) {
        copy->setData(data_);
    }
    return copy;
}

std::span<const uint8_t> EmbeddedObjectData::bytes() const {
    return {data_.data(), data_.size()};
}

// Empties the picture contents but leaves the source chain, so pointers given out by
// findOrCreateSource stay valid.
void EmbeddedObjectData::release() {
    bitmap_.reset();
    alternative_.reset();
    data_.clear();
    compressed_.clear();
    compressed2_.clear();
}

void EmbeddedObjectData::setBitmap(DibPtr bitmap) {
    if (bitmap) {
        const auto imageSize = static_cast<int32_t>(bitmap->biSizeImage);
        // The size is read as signed, so a value of 2^31 or more turns negative and counts as too
        // large. If compressing fails, compressed_ is empty and the plain bitmap is kept after
        // all.
        if (imageSize < 0 || imageSize > kLargestPlainBitmap) {
            compressBitmap(bitmap.get(), false);
            if (!compressed_.empty()) {
                bitmap_.reset();
                return;
            }
        }
    }
    bitmap_ = std::move(bitmap);
}

void EmbeddedObjectData::compressBitmap(const Dib* bitmap, bool second) {
    Vector<uint8_t>& slot = second ? compressed2_ : compressed_;
    // Cleared before anything can fail, so an empty slot afterwards means that compressing did not
    // work; setBitmap relies on this.
    slot.clear();
    if (!bitmap) return;
    const size_t size = DibTotalSize(*bitmap);
    // Room for the worst case. compress then sets bound to the length really used, and the block
    // is cut to that length.
    uLongf bound = compressBound(static_cast<uLong>(size));
    Vector<uint8_t> block(sizeof(CompressedBitmapHeader) + bound);
    NoYieldScope quiet;
    if (compress(block.data() + sizeof(CompressedBitmapHeader), &bound,
                 reinterpret_cast<const Bytef*>(bitmap), static_cast<uLong>(size)) != Z_OK)
        return;
    block.resize(sizeof(CompressedBitmapHeader) + bound);
    const CompressedBitmapHeader header{.compressedSize = static_cast<uint32_t>(bound),
                                        .bitmapSize = static_cast<uint32_t>(size),
                                        .width = static_cast<uint16_t>(bitmap->width()),
                                        .height = static_cast<uint16_t>(bitmap->height())};
    std::memcpy(block.data(), &header, sizeof header);
    slot = std::move(block);
}

DibPtr EmbeddedObjectData::expandCompressed(bool second) const {
    const Vector<uint8_t>& slot = second ? compressed2_ : compressed_;
    if (slot.size() < sizeof(CompressedBitmapHeader)) return nullptr;
    CompressedBitmapHeader header;
    std::memcpy(&header, slot.data(), sizeof header);
    // The stated length must lie within the slot before zlib reads it, and the plain size must at
    // least cover a bitmap header.
    if (header.compressedSize > slot.size() - sizeof header || header.bitmapSize < kDibHeaderSize)
        return nullptr;
    Vector<uint8_t> plain(header.bitmapSize);
    uLongf length = header.bitmapSize;
    if (uncompress(plain.data(), &length, slot.data() + sizeof header, header.compressedSize) != Z_OK ||
        length != header.bitmapSize)
        return nullptr;
    Dib head;
    std::memcpy(&head, plain.data(), sizeof head);
    DibPtr dib = CreateDib(head.width(), std::abs(head.height()), head.bitCount());
    // The new bitmap is sized from the unpacked header, the copy from the unpacked length; the two
    // need not agree, so this test keeps the copy inside the bitmap.
    if (!dib || DibTotalSize(*dib) < plain.size()) return nullptr;
    std::memcpy(static_cast<void*>(dib.get()), plain.data(), plain.size());
    return dib;
}

// Makes a copy, so the caller's bytes may go afterwards. Unlike this, setDataFromBlock takes over
// the vector it is given.
void EmbeddedObjectData::setData(std::span<const uint8_t> bytes) {
    data_.assign(bytes.begin(), bytes.end());
}

void EmbeddedObjectData::setDataFromBlock(Vector<uint8_t> block) {
    data_ = std::move(block);
}

EmbeddedObjectSource* EmbeddedObjectData::findOrCreateSource(DocPictureStreams* streams,
                                                             const DocPictureKey& key,
                                                             const WString& documentName) {
    if (key.streamKind == 0 && !source_) return nullptr;
    // A key of stream kind 0 names no stream, so no source is looked up or made for it.
    if (key.streamKind == 0) return nullptr;
    for (EmbeddedObjectSource* s = source_.get(); s; s = s->nextSource()) {
        if (s->key().streamKind == 0) continue;
        // The offset is within one stream: a source of the other stream is another picture.
        if (s->key().streamKind != key.streamKind || s->key().recordOffset != key.recordOffset) continue;
        if (s->key() == key) return s;
        break;
    }
    // The new source refers back to this holder and joins the end of the chain, which owns it. The
    // caller gets a borrowed pointer.
    auto made = std::make_unique<EmbeddedObjectSource>(*this, streams, key, documentName);
    EmbeddedObjectSource* source = made.get();
    if (!source_)
        source_ = std::move(made);
    else
        source_->append(std::move(made));
    return source;
}

}  // namespace kx
