// Pictures of package parts: one per source part, relationship and crop, decoded when drawn.
#include "ooxml/opc/opc_picture_part.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "image/decode.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/zip_builder.h"

namespace kx {
namespace {

// Writes the lowest byte first, so 78 in four bytes becomes 4E 00 00 00. With fewer bytes the high
// part is dropped; more than four would shift a 32-bit value too far.
void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char((value >> (8 * i)) & 0xFF));
}

// A 4 by 2 picture of 24-bit pixels: red on the left half, blue on the right.
std::string FourByTwoBmp() {
    // Four pixels of three bytes make 12, already a multiple of four, so the rows need no padding;
    // another width might. The pixels start after the 14-byte file header and the 40-byte info
    // header.
    constexpr uint32_t kRowBytes = 12, kPixelOffset = 54;
    std::string bmp = "BM";
    PutLe(bmp, kPixelOffset + 2 * kRowBytes, 4);
    PutLe(bmp, 0, 4);
    PutLe(bmp, kPixelOffset, 4);
    // The info header starts here with its own size, the width and the height. A positive height
    // means rows stored bottom up, which makes no difference while both rows are alike.
    for (uint32_t field : {40u, 4u, 2u})
        PutLe(bmp, field, 4);
    PutLe(bmp, 1, 2);
    PutLe(bmp, 24, 2);
    for (uint32_t field : {0u, 2 * kRowBytes, 2835u, 2835u, 0u, 0u})
        PutLe(bmp, field, 4);
    // Pixels are stored blue, green, red. The length 3 is passed because a string built from the
    // bare literal would end at its first zero byte, leaving the red pixels empty.
    for (int row = 0; row < 2; ++row)
        for (int x = 0; x < 4; ++x)
            bmp += x < 2 ? std::string("\x00\x00\xFF", 3) : std::string("\xFF\x00\x00", 3);
    return bmp;
}

class OpcPicturePartTest : public test::EngineHeapTest {
  protected:
    // The base class goes first, since it creates the engine heap that has to exist before the
    // package is made. The slide's rId2 leads to ppt/media/image1.bmp, the one picture these tests
    // draw.
    void SetUp() override {
        test::EngineHeapTest::SetUp();
        bytes =
            test::PackageFixture(
                "ppt/presentation.xml",
                {{.name = "ppt/presentation.xml", .data = "<p:presentation xmlns:p=\"p\"/>"},
                 {.name = "ppt/slides/slide1.xml", .data = "<p:sld xmlns:p=\"p\"/>"},
                 {.name = "ppt/slides/_rels/slide1.xml.rels",
                  .data =
                      R"(<Relationships xmlns="x"><Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/image" Target="../media/image1.bmp"/></Relationships>)"},
                 {.name = "ppt/media/image1.bmp", .data = FourByTwoBmp(), .deflate = false}})
                .build();
        package = std::make_unique<OpcPackage>();
        ASSERT_EQ(OpcOpenPackageFromMemory(*package,
                                           {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}),
                  1);
    }
    // Frees the package while its heap still exists; the base class destroys that heap next.
    void TearDown() override {
        package.reset();
        test::EngineHeapTest::TearDown();
    }
    // Sets just the right and bottom edges, so the two numbers are a width and a height as long as
    // the target's left and top default to zero.
    static PictureTarget Box(int width, int height) {
        PictureTarget target;
        target.right = width;
        target.bottom = height;
        return target;
    }
    std::string bytes;
    std::unique_ptr<OpcPackage> package;
};

// The key is the source part's name, the relationship id and the crop together. slide2.xml is not
// in the package, yet a part is made for it, so making one does not depend on finding the source.
// The repeated request adds nothing to the list, which is why the cropped part comes straight
// after the first.
TEST_F(OpcPicturePartTest, PartsAreSharedBySourceIdAndCrop) {
    const char* slide = "ppt/slides/slide1.xml";
    OpcPicturePart& a = OpcPicturePart::findOrCreate(*package, slide, "rId2", {});
    OpcPicturePart& b = OpcPicturePart::findOrCreate(*package, slide, "rId2", {});
    OpcPicturePart& cropped = OpcPicturePart::findOrCreate(*package, slide, "rId2", {.left = 0.5});
    OpcPicturePart& other = OpcPicturePart::findOrCreate(*package, "ppt/slides/slide2.xml", "rId2", {});
    EXPECT_EQ(&a, &b);
    EXPECT_NE(&a, &cropped);
    EXPECT_NE(&a, &other);
    EXPECT_EQ(package->pictureParts(), &a);
    EXPECT_EQ(a.next(), &cropped);
    EXPECT_EQ(cropped.crop().left, 0.5);
    EXPECT_EQ(a.ownerObject(), package.get());
}

TEST_F(OpcPicturePartTest, ManyPicturesAreEachFoundAgainInTheOrderTheyWereMade) {
    // Each is found through the package's index, not by a walk over every part made before it.
    constexpr int kPictures = 20000;
    // Holds addresses across 20000 insertions, so parts must stay where they are while the list
    // and the index grow.
    std::vector<OpcPicturePart*> made;
    for (int i = 0; i < kPictures; ++i)
        made.push_back(
            &OpcPicturePart::findOrCreate(*package, "word/document.xml", "rId" + std::to_string(i), {}));
    // Looks up 21 of them again, ids 0, 997 and so on up to 19940, from the front to the back of
    // the list.
    for (int i = 0; i < kPictures; i += 997)
        EXPECT_EQ(&OpcPicturePart::findOrCreate(*package, "word/document.xml", "rId" + std::to_string(i), {}),
                  made[size_t(i)]);
    // The break comes before the increment, so n counts the parts found in the order they were
    // made, up to the first that differs.
    int n = 0;
    for (PageSource* s = package->pictureParts(); s; s = s->next(), ++n)
        if (s != made[size_t(n)]) break;
    EXPECT_EQ(n, kPictures);
}

// Without keep the caller gets a picture of its own in owned. With keep the part holds it, owned
// is null and get() points at the part's copy, so a second draw returns the same address.
TEST_F(OpcPicturePartTest, DrawsDecodedAndCroppedAndKeepsACopyWhenAsked) {
    const char* slide = "ppt/slides/slide1.xml";
    OpcPicturePart& whole = OpcPicturePart::findOrCreate(*package, slide, "rId2", {});
    uint32_t colour = kNoColor;
    SourcePicture picture = whole.draw(Box(4, 2), colour, /*keep=*/false);
    ASSERT_TRUE(picture);
    ASSERT_NE(picture.owned, nullptr);
    EXPECT_EQ(picture.get()->width(), 4);
    EXPECT_EQ(picture.get()->height(), 2);

    // Cropping half from the left of a picture 4 wide leaves 2 columns and both rows.
    OpcPicturePart& right = OpcPicturePart::findOrCreate(*package, slide, "rId2", {.left = 0.5});
    SourcePicture kept = right.draw(Box(4, 2), colour, /*keep=*/true);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept.owned, nullptr);
    EXPECT_EQ(kept.get()->width(), 2);
    EXPECT_EQ(right.draw(Box(4, 2), colour, true).get(), kept.get());
    // Drops the copy that kept points at, so kept must not be used from here on. The next draw has
    // to decode again.
    right.releaseCache();
    SourcePicture again = right.draw(Box(4, 2), colour, false);
    ASSERT_TRUE(again);
    EXPECT_NE(again.owned, nullptr);
    // A box smaller than the picture: the kept half is decoded to fill it, not cut from a picture
    // shrunk whole to the box.
    SourcePicture small = right.draw(Box(2, 1), colour, false);
    ASSERT_TRUE(small);
    // Shrinking the whole picture to the box first would make it 2 wide and the crop would then
    // leave 1.
    EXPECT_EQ(small.get()->width(), 2);

    // load gives the part's file bytes undecoded: 54 of headers and 24 of pixels, 78 in all.
    EXPECT_EQ(whole.load().size(), FourByTwoBmp().size());

    PictureTarget target = Box(8, 4);
    DibPtr decoded = OpcDecodePartImage(*package, slide, "rId2", {.target = &target});
    ASSERT_NE(decoded, nullptr);
    // The decoder reports the picture's own size in the target, 4 by 2, and not the 8 by 4 of the
    // box.
    EXPECT_EQ(target.imageWidth, 4);
    EXPECT_EQ(target.imageHeight, 2);
}

// A duotone part is a part of its own, and its picture comes out in the two colours: red, the
// brighter of the picture's two, lies nearer the light end than blue.
TEST_F(OpcPicturePartTest, DuotonePartsRecolourWhatTheyDraw) {
    const char* slide = "ppt/slides/slide1.xml";
    const Duotone tone{.dark = Bgr{.blue = 0, .green = 0, .red = 255},
                       .light = Bgr{.blue = 255, .green = 255, .red = 0}};
    OpcPicturePart& plain = OpcPicturePart::findOrCreate(*package, slide, "rId2", {});
    // The tone is part of the key as well, so the same source, id and crop without it give another
    // part.
    OpcPicturePart& toned = OpcPicturePart::findOrCreate(*package, slide, "rId2", {}, kNoColor, tone);
    EXPECT_NE(&plain, &toned);
    EXPECT_EQ(&OpcPicturePart::findOrCreate(*package, slide, "rId2", {}, kNoColor, tone), &toned);
    uint32_t colour = kNoColor;
    SourcePicture picture = toned.draw(Box(4, 2), colour, /*keep=*/false);
    ASSERT_TRUE(picture);
    // Asserted before the pixels are read, because DibRow16 below takes the row as 16-bit pixels.
    ASSERT_TRUE(picture.get()->isRgb565());
    // Allows for the rounding to RGB565, where red and blue keep five bits and so move in steps of
    // 8, and green keeps six and moves in steps of 4.
    const auto near = [](Bgr pixel, int blue, int green, int red) {
        constexpr int kRgb565Step = 8;
        return std::abs(pixel.blue - blue) <= kRgb565Step && std::abs(pixel.green - green) <= kRgb565Step &&
               std::abs(pixel.red - red) <= kRgb565Step;
    };
    // Luminance 76 for pure red, 28 for pure blue.
    const Bgr left = Rgb565ToRgb(DibRow16(*picture.get(), 0)[0]);
    // Pixel 3 is the last of the row and lies in the blue half; pixel 0 lies in the red one.
    const Bgr right = Rgb565ToRgb(DibRow16(*picture.get(), 0)[3]);
    // Each channel moves from dark to light by luminance over 255. At 76, blue and green rise from
    // 0 to 76 while red falls from 255 to 179; at 28 the same sum gives 28, 28 and 227.
    EXPECT_TRUE(near(left, 76, 76, 179)) << int(left.blue) << " " << int(left.green) << " " << int(left.red);
    EXPECT_TRUE(near(right, 28, 28, 227))
        << int(right.blue) << " " << int(right.green) << " " << int(right.red);
}

// An unknown id still yields a part. The failure shows when it is drawn or loaded, as an empty
// picture and empty bytes, so callers have to test the result of draw.
TEST_F(OpcPicturePartTest, MissingPictureDrawsNothing) {
    OpcPicturePart& missing = OpcPicturePart::findOrCreate(*package, "ppt/slides/slide1.xml", "rId9", {});
    uint32_t colour = kNoColor;
    EXPECT_FALSE(missing.draw(Box(4, 2), colour, true));
    EXPECT_TRUE(missing.load().empty());
    // The slide itself is no picture.
    EXPECT_EQ(OpcDecodePartImage(*package, "ppt/presentation.xml", "rId1", {}), nullptr);
}

}  // namespace
}  // namespace kx
