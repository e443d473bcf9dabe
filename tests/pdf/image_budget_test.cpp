/*
 * Puts one table of images through ImageWithinBudget and compares its verdict with the expected
 * one, given the size of the page in pixels.
 */
#include "pdf/image_budget.h"

#include <gtest/gtest.h>

namespace kx {
namespace {

// The limit on samples has a floor that holds even for a page of 0 pixels: 8192 x 8192 passes
// there, while one more row needs the larger page. The 600 dpi scan, 33,660,000 samples, is under
// that floor and so passes in a 4,800-pixel thumbnail.
TEST(ImageBudget, HoldsSamplesToThePageAndDecodingToItsMemory) {
    constexpr double kLetterAt72 = 612.0 * 792, kLetterAt300 = 2550.0 * 3300, kThumbnail = 60.0 * 80;
    const struct {
        const char* name;
        ImageDemand image;
        double pagePixels;
        bool drawn;
    } cases[] = {
        {"a 600 dpi scan in a thumbnail", {.width = 5100, .height = 6600}, kThumbnail, true},
        {"8192 x 8192 on any page", {.width = 8192, .height = 8192}, 0, true},
        {"a row more on a small page", {.width = 8192, .height = 8193}, kThumbnail, false},
        {"the same printed", {.width = 8192, .height = 8193}, kLetterAt300, true},
        {"JBIG2 of 100,000 x 100,000",
         {.width = 100'000, .height = 100'000, .coding = ImageCoding::Jbig2},
         kLetterAt300,
         false},
        {"a JBIG2 scan", {.width = 5100, .height = 6600, .coding = ImageCoding::Jbig2}, kLetterAt72, true},
        // 32 bits a component sample: 4000 x 4000 x 3 needs 192 MB.
        {"a large JPEG 2000 photo",
         {.width = 4000, .height = 4000, .components = 3, .coding = ImageCoding::Jpeg2000},
         kLetterAt300,
         false},
        {"a JPEG 2000 picture",
         {.width = 2000, .height = 2000, .components = 3, .coding = ImageCoding::Jpeg2000},
         kLetterAt72,
         true},
        {"no samples", {.width = 0, .height = 10}, kLetterAt72, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageWithinBudget(c.image, c.pagePixels), c.drawn) << c.name;
}

}  // namespace
}  // namespace kx
