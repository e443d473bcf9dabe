/*
 * Drives the cache of decoded PDF images through its handles: entries are stored under an object
 * number and generation, looked up with or without a mask, and dropped when another page is used
 * or the cache is cleared. Handles share ownership with the cache, so an image lives while either
 * holds it.
 */
#include "pdf/image_cache.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kx {
namespace {

TEST(PdfImageCache, FindsImagesByObjectAndMask) {
    PdfImageCache cache;
    cache.usePage(3);
    PdfCachedImage::Handle plain = PdfCachedImage::Create(2, 2);
    PdfCachedImage::Handle masked = PdfCachedImage::Create(2, 2, 5, 1);
    ASSERT_TRUE(plain && masked);
    // A mask row of 5 bytes takes 8 with its padding, so code that walks the mask must step by the
    // stride.
    EXPECT_EQ(masked->maskStride(), 8);
    cache.insert(7, 0, plain);
    cache.insert(8, 0, masked);
    cache.insert(8, 0, masked);  // already held: not a second entry
    EXPECT_EQ(cache.count(), 2);

    EXPECT_EQ(cache.lookup(7, 0).get(), plain.get());
    EXPECT_EQ(cache.lookupMasked(8, 0).get(), masked.get());
    EXPECT_FALSE(cache.lookupMasked(7, 0));  // decoded without its mask
    EXPECT_FALSE(cache.lookup(7, 1));        // another generation

    // Naming the same page again keeps its images; another page empties the cache.
    cache.usePage(3);
    EXPECT_EQ(cache.count(), 2);
    cache.usePage(4);
    EXPECT_EQ(cache.count(), 0);
}

TEST(PdfImageCache, AHeldEntryOutlivesTheCache) {
    PdfCachedImage::Handle held;
    {
        PdfImageCache cache;
        PdfCachedImage::Handle image = PdfCachedImage::Create(3, 1);
        ASSERT_TRUE(image);
        image->pixels()[2] = 0xff123456u;
        cache.insert(5, 0, image);
        // With the test's own handle gone, what keeps the pixels after clear() is the handle that
        // lookup returned.
        image = {};
        held = cache.lookup(5, 0);
        cache.clear();
        EXPECT_FALSE(cache.lookup(5, 0));
    }
    ASSERT_TRUE(held);
    EXPECT_EQ(held->pixels()[2], 0xff123456u);  // still live: AddressSanitizer would see a stale read
}

TEST(PdfImageCache, KeepsImagesUpToItsShareOfTheHeap) {
    // Each image a third of the share: three are kept, a fourth is painted and let go.
    constexpr int kWidth = 256;
    // A row is 256 pixels of four bytes, 1,024 bytes; dividing rounds down, so three images cannot
    // pass the share.
    const int height = static_cast<int>(PdfImageCache::Budget() / 3 / (kWidth * 4));
    ASSERT_GT(height, 0);
    PdfImageCache cache;
    for (int num = 1; num <= 4; ++num) {
        PdfCachedImage::Handle image = PdfCachedImage::Create(kWidth, height);
        ASSERT_TRUE(image);
        cache.insert(num, 0, image);
    }
    EXPECT_EQ(cache.count(), 3);
    EXPECT_FALSE(cache.lookup(4, 0));
    cache.clear();
    PdfCachedImage::Handle after = PdfCachedImage::Create(kWidth, height);
    cache.insert(9, 0, after);
    EXPECT_EQ(cache.count(), 1) << "emptying the cache gives its share back";
}

TEST(PdfImageCache, RefusesSizesItCannotHold) {
    const struct {
        int width, height, maskWidth, maskHeight;
    } cases[] = {{0, 4, 0, 0}, {4, -1, 0, 0}, {4, 4, 3, 0}, {1 << 30, 1 << 30, 0, 0}, {4, 4, -2, 2}};
    // Refused are an empty or negative side, a mask with one side zero or negative, and 2^30 x
    // 2^30 pixels, which would take 2^62 bytes.
    for (const auto& c : cases) {
        EXPECT_EQ(PdfCachedImage::BytesFor(c.width, c.height, c.maskWidth, c.maskHeight), 0u) << c.width;
        EXPECT_FALSE(PdfCachedImage::Create(c.width, c.height, c.maskWidth, c.maskHeight)) << c.width;
    }
    EXPECT_EQ(PdfCachedImage::BytesFor(3, 2, 5, 2), 3u * 2 * 4 + 8 * 2);
    EXPECT_FALSE(PdfImageCache::Admits(size_t{1} << 40));
}

}  // namespace
}  // namespace kx
