/*
 * Manages the encoded bytes of an image, either copied into a block of its own or borrowed from
 * the caller, and hands out ids for picture sources. Both ways of setting bytes first release the
 * old ones, and the ownership flag decides whether that frees them.
 */
#include "pageobj/model/page_image.h"

#include <cstring>

#include "base/heap.h"
#include "graphics/bitmap/dib.h"
#include "image/page_source.h"

namespace kx {

void DecodedPictureDeleter::operator()(Dib* dib) const {
    DibDeleter()(dib);
}

// The source stays the reader's; only what it decoded for this image is let go.
PageImage::~PageImage() {
    if (source) source->releaseCache();
    ReleaseData();
}

// The old bytes go first, so a failed copy leaves the image empty, and the input must not be the
// image's own block. Empty input succeeds with no data.
bool PageImage::CopyData(std::span<const uint8_t> bytes) {
    ReleaseData();
    if (bytes.empty() || bytes.size() > UINT32_MAX) return bytes.empty();
    auto* block = static_cast<uint8_t*>(TryMemAlloc(bytes.size()));
    if (!block) return false;
    std::memcpy(block, bytes.data(), bytes.size());
    data_ = block;
    size_ = static_cast<uint32_t>(bytes.size());
    ownsData_ = true;
    return true;
}

void PageImage::BorrowData(const uint8_t* bytes, uint32_t size) {
    ReleaseData();
    data_ = const_cast<uint8_t*>(bytes);
    size_ = bytes ? size : 0;
    ownsData_ = false;
}

void PageImage::ReleaseData() {
    if (ownsData_) MemFree(data_);
    data_ = nullptr;
    size_ = 0;
    ownsData_ = true;
}

uint32_t PictureSourceRegistry::Register(PageSource* source) {
    for (size_t i = 0; i < sources_.size(); ++i)
        if (sources_[i] == source) return static_cast<uint32_t>(i + 1);
    sources_.push_back(source);
    return static_cast<uint32_t>(sources_.size());
}

// Only blanks the slot: after withdrawing 2 of 3 sources, id 3 still works and the next new source
// gets 4.
void PictureSourceRegistry::Withdraw(uint32_t id) {
    if (id != 0 && id <= sources_.size()) sources_[id - 1] = nullptr;
}

PageSource* PictureSourceRegistry::Find(uint32_t id) const {
    return id != 0 && id <= sources_.size() ? sources_[id - 1] : nullptr;
}

}  // namespace kx
