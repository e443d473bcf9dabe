/*
 * Checks how an image's kind is told from its leading bytes and, separately, from its file name.
 * Small builders make just enough of each header, zero-filled to 120 bytes, and one table of cases
 * feeds them in bare or deflated. A recognised header inside a zlib stream must come back as a
 * Zlib type, which ImageBaseType then reduces to the plain one.
 */
#include "image/image_type.h"

#include <gtest/gtest.h>

#include "picture_fixtures.h"

namespace kx {
namespace {

using test::Bytes;

// Growth only: a head longer than `size` keeps its length, and the added bytes are zero, so fields
// a case leaves out read as 0.
Bytes Padded(Bytes head, size_t size = 120) {
    head.resize(std::max(head.size(), size));
    return head;
}

// The size starts at byte 6, after three 16-bit fields. A size of 0 is refused in a bare file, yet
// accepted once the same header is deflated.
Bytes StandardWmf(uint32_t sizeInWords) {
    Bytes b;
    test::Put16(b, 1);
    test::Put16(b, 9);
    test::Put16(b, 0x300);
    test::Put32(b, sizeInWords);
    return Padded(b);
}

Bytes Emf() {
    Bytes b = Padded({1, 0, 0, 0});
    // The signature lies at byte 40, so the padding has to come before these writes.
    b[40] = ' ', b[41] = 'E', b[42] = 'M', b[43] = 'F';
    return b;
}

Bytes CoreHeader(uint16_t bits) {
    Bytes b;
    test::Put32(b, 12);
    test::Put16(b, 4);
    test::Put16(b, 4);
    test::Put16(b, 1);
    test::Put16(b, bits);
    return Padded(b);
}

TEST(ImageType, FromSignature) {
    const struct {
        const char* what;
        Bytes bytes;
        ImageType type;
    } cases[] = {
        {"jpeg", Padded({0xFF, 0xD8, 0xFF, 0xE0}), ImageType::Jpeg},
        {"gif87a", Padded({'G', 'I', 'F', '8', '7', 'a'}), ImageType::Gif},
        {"gif90a", Padded({'G', 'I', 'F', '9', '0', 'a'}), ImageType::Unknown},
        {"png", Padded({0x89, 'P', 'N', 'G'}), ImageType::Png},
        {"BM and anything", Padded({'B', 'M'}), ImageType::Bmp},
        {"info header", Padded({40, 0, 0, 0}), ImageType::Dib},
        {"core header, 8 bits", CoreHeader(8), ImageType::Dib},
        {"core header, 16 bits", CoreHeader(16), ImageType::Unknown},
        {"placeable wmf", Padded({0xD7, 0xCD, 0xC6, 0x9A}), ImageType::Wmf},
        {"standard wmf", StandardWmf(100), ImageType::Wmf},
        {"standard wmf of size 0", StandardWmf(0), ImageType::Unknown},
        {"emf", Emf(), ImageType::Emf},
        {"tiff MM", Padded({'M', 'M', 0, 42}), ImageType::Tiff},
        {"tiff II", Padded({'I', 'I', 42, 0}), ImageType::Tiff},
        {"zlib bmp", test::Deflate(Padded({'B', 'M'})), ImageType::ZlibBmp},
        {"zlib wmf of size 0", test::Deflate(StandardWmf(0)), ImageType::ZlibWmf},
        {"zlib emf", test::Deflate(Emf()), ImageType::ZlibEmf},
        {"zlib dib", test::Deflate(Padded({40, 0, 0, 0})), ImageType::ZlibDib},
        {"zlib of too few bytes", test::Deflate(Bytes(50, 'B')), ImageType::Unknown},
        {"three bytes", {'B', 'M', 0}, ImageType::Unknown},
        {"nothing known", Padded({1, 2, 3, 4}), ImageType::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageTypeFromSignature(c.bytes, c.bytes.size()), c.type) << c.what;
    const Bytes wrapped = test::Deflate(Padded({'B', 'M'}));
    EXPECT_EQ(ImageBaseType(wrapped, wrapped.size()), ImageType::Bmp);
}

// Case is ignored, a bare ".gif" counts, and the last dot decides: x.png.txt is looked up as txt.
TEST(ImageType, FromExtension) {
    const struct {
        const char* name;
        ImageType type;
    } cases[] = {
        {"a.JPG", ImageType::Jpeg},          {"b.jpeg", ImageType::Jpeg}, {"c.tiff", ImageType::Tiff},
        {"c.tif", ImageType::Tiff},          {"d.wbmp", ImageType::Wbmp}, {"e.bmp", ImageType::Bmp},
        {"f.pcx", ImageType::Pcx},           {".gif", ImageType::Gif},    {"x.png.txt", ImageType::Unknown},
        {"noextension", ImageType::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImageTypeFromExtension(c.name), c.type) << c.name;
}

}  // namespace
}  // namespace kx
