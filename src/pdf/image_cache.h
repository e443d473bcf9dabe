// Decoded image XObjects of the page being viewed, so that the several slices and redraws of one
// page decode each image once. Entries are counted references: a render keeps the entry it paints
// from even if the cache is emptied meanwhile (another page drawn, a text pass).
//
// Everything here lives on the engine heap and is taken without raising, since it is filled from
// inside the interpreter's callbacks: a failed allocation only leaves the image uncached.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace kx {

// One decoded image: `pixels` are native 32-bit words, rows top to bottom, width x 4 bytes apart;
// `mask`, when present, is 8-bit alpha at its own size, rows `maskStride` bytes apart.
class PdfCachedImage {
  public:
    // A counted reference; empty when null.
    class Handle {
      public:
        Handle() = default;
        explicit Handle(PdfCachedImage* image) : image_(image) {}  // adopts the creation reference
        Handle(const Handle& other) : image_(other.image_) {
            if (image_) ++image_->refs_;
        }
        Handle(Handle&& other) noexcept : image_(std::exchange(other.image_, nullptr)) {}
        Handle& operator=(Handle other) noexcept {
            std::swap(image_, other.image_);
            return *this;
        }
        ~Handle() { PdfCachedImage::Release(image_); }
        PdfCachedImage* operator->() const { return image_; }
        PdfCachedImage* get() const { return image_; }
        explicit operator bool() const { return image_ != nullptr; }

      private:
        PdfCachedImage* image_ = nullptr;
    };

    // An image with room for its pixels (zeroed) and, when maskWidth > 0, its mask. Empty when the
    // size is not sensible or the heap cannot hold it.
    static Handle Create(int width, int height, int maskWidth = 0, int maskHeight = 0);
    // The bytes such an image takes, or 0 when the size is not sensible.
    static size_t BytesFor(int width, int height, int maskWidth, int maskHeight);

    int width() const { return width_; }
    int height() const { return height_; }
    uint32_t* pixels() const { return pixels_; }
    bool hasMask() const { return mask_ != nullptr; }
    int maskWidth() const { return maskWidth_; }
    int maskHeight() const { return maskHeight_; }
    int maskStride() const { return maskStride_; }
    uint8_t* mask() const { return mask_; }

  private:
    friend class PdfImageCache;
    PdfCachedImage() = default;
    static void Release(PdfCachedImage* image);

    int refs_ = 1;
    int width_ = 0, height_ = 0, maskWidth_ = 0, maskHeight_ = 0, maskStride_ = 0;
    uint32_t* pixels_ = nullptr;
    uint8_t* mask_ = nullptr;
    int num_ = 0, gen_ = 0;  // the XObject it was decoded from, once cached
    bool cached_ = false;
    PdfCachedImage* next_ = nullptr;
};

class PdfImageCache {
  public:
    PdfImageCache() = default;
    ~PdfImageCache() { clear(); }
    PdfImageCache(const PdfImageCache&) = delete;
    PdfImageCache& operator=(const PdfImageCache&) = delete;

    // The entry for object (num, gen) decoded without a mask, or empty.
    PdfCachedImage::Handle lookup(int num, int gen) const { return find(num, gen, false); }
    // The entry for object (num, gen) decoded with its soft mask, or empty.
    PdfCachedImage::Handle lookupMasked(int num, int gen) const { return find(num, gen, true); }
    // Keeps a reference to `image` as the decoding of object (num, gen), while the images kept
    // take no more than their share of the heap; past it the image is freed once painted.
    void insert(int num, int gen, const PdfCachedImage::Handle& image);
    // The bytes the kept images may take: an eighth of the heap's limit.
    static size_t Budget();
    // Whether an image of `bytes` may be decoded into the cache now: below half the largest free
    // heap block, so that a cached page never starves the rest of the render.
    static bool Admits(size_t bytes);

    // Drops every entry when `pageIndex` is not the page whose images are held.
    void usePage(int pageIndex);
    void clear();
    int count() const;

  private:
    PdfCachedImage::Handle find(int num, int gen, bool withMask) const;
    PdfCachedImage* head_ = nullptr;  // newest first; one reference each
    size_t bytes_ = 0;                // of the images kept
    int pageIndex_ = -1;
};

}  // namespace kx
