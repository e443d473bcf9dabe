/*
 * Holds decoded images in a singly linked list that owns one reference to each, while handles
 * given to callers own the others. An image is sized by BytesFor, allocated by Create, filled by
 * the caller and then offered to insert, which may decline it. Changing the page empties the list,
 * but an image's memory goes only with its last reference. The counts are plain integers, so
 * images must not be shared between threads without a lock.
 */
#include "pdf/image_cache.h"

#include <cstring>
#include <new>

#include "base/checked.h"
#include "base/heap.h"

namespace kx {
namespace {

// Far beyond any heap the engine runs in; a size past it is not an image anyone can cache.
constexpr uint64_t kMaxImageBytes = UINT32_MAX;

// Rounds up to a multiple of four: a mask 5 wide gets rows of 8 bytes, one 8 wide stays at 8.
int MaskStride(int maskWidth) {
    return (maskWidth + 3) & ~3;
}

}  // namespace

size_t PdfCachedImage::BytesFor(int width, int height, int maskWidth, int maskHeight) {
    if (width <= 0 || height <= 0 || maskWidth < 0 || maskHeight < 0 || (maskWidth > 0) != (maskHeight > 0))
        return 0;
    // An overflow in the first product becomes UINT64_MAX, which overflows again when multiplied
    // by 4, so one test below catches both.
    const auto pixels = CheckedMul(CheckedMul(uint64_t(width), uint64_t(height)).value_or(UINT64_MAX), 4);
    const auto mask = CheckedMul(uint64_t(MaskStride(maskWidth)), uint64_t(maskHeight));
    if (!pixels || !mask) return 0;
    const auto total = CheckedAdd(*pixels, *mask);
    if (!total || *total > kMaxImageBytes) return 0;
    return static_cast<size_t>(*total);
}

PdfCachedImage::Handle PdfCachedImage::Create(int width, int height, int maskWidth, int maskHeight) {
    if (BytesFor(width, height, maskWidth, maskHeight) == 0) return {};
    void* block = TryMemAlloc(sizeof(PdfCachedImage));
    if (!block) return {};
    // From here the handle owns the block, so each early return below also releases what the image
    // already holds.
    Handle image(new (block) PdfCachedImage);
    // BytesFor has bounded the total by UINT32_MAX, so these products cannot wrap even where
    // size_t has 32 bits.
    const size_t pixelBytes = size_t(width) * size_t(height) * 4;
    image->pixels_ = static_cast<uint32_t*>(TryMemAlloc(pixelBytes));
    if (!image->pixels_) return {};
    std::memset(image->pixels_, 0, pixelBytes);
    image->width_ = width;
    image->height_ = height;
    if (maskWidth > 0) {
        const size_t maskBytes = size_t(MaskStride(maskWidth)) * size_t(maskHeight);
        image->mask_ = static_cast<uint8_t*>(TryMemAlloc(maskBytes));
        if (!image->mask_) return {};
        std::memset(image->mask_, 0, maskBytes);
        image->maskWidth_ = maskWidth;
        image->maskHeight_ = maskHeight;
        image->maskStride_ = MaskStride(maskWidth);
    }
    return image;
}

void PdfCachedImage::Release(PdfCachedImage* image) {
    if (!image || --image->refs_ > 0) return;
    MemFree(image->pixels_);
    MemFree(image->mask_);
    // The object was built by placement new in a heap block, so it is destroyed by hand before the
    // block is freed.
    image->~PdfCachedImage();
    MemFree(image);
}

PdfCachedImage::Handle PdfImageCache::find(int num, int gen, bool withMask) const {
    for (PdfCachedImage* entry = head_; entry; entry = entry->next_) {
        if (entry->num_ == num && entry->gen_ == gen && entry->hasMask() == withMask) {
            // Handle's pointer constructor adopts a reference without counting it, so the caller's
            // is added first.
            ++entry->refs_;
            return PdfCachedImage::Handle(entry);
        }
    }
    return {};
}

void PdfImageCache::insert(int num, int gen, const PdfCachedImage::Handle& image) {
    // An entry sits in one cache at most, once.
    if (!image || image->cached_) return;
    const size_t bytes =
        PdfCachedImage::BytesFor(image->width(), image->height(), image->maskWidth(), image->maskHeight());
    // The first test keeps the subtraction from wrapping. With a budget of 8 MB and 6 MB kept, a 3
    // MB image is declined, as 6 > 8 - 3; older entries are not evicted for it.
    if (bytes > Budget() || bytes_ > Budget() - bytes) return;
    bytes_ += bytes;
    image->cached_ = true;
    image->num_ = num;
    image->gen_ = gen;
    image->next_ = head_;
    ++image->refs_;
    head_ = image.get();
}

size_t PdfImageCache::Budget() {
    constexpr size_t kHeapShare = 8;
    const size_t limit = GetHeapLimit();
    return limit > 0 ? limit / kHeapShare : SIZE_MAX;
}

bool PdfImageCache::Admits(size_t bytes) {
    return bytes > 0 && bytes < GetLargestFreeBlock() / 2;
}

void PdfImageCache::usePage(int pageIndex) {
    // clear() resets pageIndex_ to -1, so the new index must be stored after it.
    if (pageIndex != pageIndex_) clear();
    pageIndex_ = pageIndex;
}

void PdfImageCache::clear() {
    while (PdfCachedImage* entry = head_) {
        // The entry is unlinked before Release, which may free it; one still held elsewhere lives
        // on and can be inserted again.
        head_ = entry->next_;
        entry->next_ = nullptr;
        entry->cached_ = false;
        PdfCachedImage::Release(entry);
    }
    bytes_ = 0;
    pageIndex_ = -1;
}

int PdfImageCache::count() const {
    int n = 0;
    for (const PdfCachedImage* entry = head_; entry; entry = entry->next_)
        ++n;
    return n;
}

}  // namespace kx
