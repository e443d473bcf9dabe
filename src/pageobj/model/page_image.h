// PageImage: an image resource of the page-object model (an image file's encoded bytes, or a
// picture that a source of the reader's document decodes on demand), and the document's registry
// of those sources.
//
// A picture source is never written into a file: records name it by its registry id, which means
// something only while the document that registered it is open.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "base/allocator.h"

namespace kx {

class PageSource;
struct Dib;

struct DecodedPictureDeleter {
    void operator()(Dib* dib) const;
};
using DecodedPicture = std::unique_ptr<Dib, DecodedPictureDeleter>;

class PageImage : public HeapObject {
  public:
    PageImage() = default;
    ~PageImage();
    PageImage(const PageImage&) = delete;
    PageImage& operator=(const PageImage&) = delete;

    std::span<const uint8_t> Data() const { return {data_, size_}; }
    // Takes a copy of the bytes into a block of its own (false when it cannot be had).
    bool CopyData(std::span<const uint8_t> bytes);
    // Points at bytes that stay the caller's; they must outlive the image.
    void BorrowData(const uint8_t* bytes, uint32_t size);
    void ReleaseData();
    bool OwnsData() const { return ownsData_; }

    int32_t imageWord = -1;            // the decoded-size hint; the key colour of animation frames
    PageSource* source = nullptr;      // borrowed from the reader's document
    uint32_t sourceId = 0;             // the source's id in the document's registry, 0 none
    DecodedPicture decoded;            // the last decode, kept for the next tile
    uint32_t decodedKey = 0xFFFFFFFF;  // its transparent colour, -1 none
    int32_t frameDelay = 0;            // animation frames: display time
    int32_t offsetX = 0, offsetY = 0;  // twips
    uint8_t disposal = 0;
    uint8_t composed = 0;
    bool inPart = false;  // the picture is damaged: it decoded only as far as its data could be read

  private:
    uint8_t* data_ = nullptr;
    uint32_t size_ = 0;
    bool ownsData_ = true;
};

using PageImagePtr = std::unique_ptr<PageImage>;

// The picture sources of one open document, by id (1, 2, ...). An id stays unused after its source
// is withdrawn, so a stale id never names another source.
class PictureSourceRegistry {
  public:
    // The source's id; a source already held keeps the id it has.
    uint32_t Register(PageSource* source);
    void Withdraw(uint32_t id);
    PageSource* Find(uint32_t id) const;
    void Clear() { sources_.clear(); }

  private:
    Vector<PageSource*> sources_;
};

}  // namespace kx
