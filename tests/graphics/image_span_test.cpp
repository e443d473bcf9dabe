#include "graphics/raster/image_span.h"

#include <gtest/gtest.h>

#include "graphics/bitmap/dib.h"

namespace kx {
namespace {

TEST(ReductionTable, SharesSumToOneTargetPixel) {
    const ReductionTable three = BuildReductionTable(3, 2);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(three[0].share, 2730);
    EXPECT_EQ(three[0].spill, 0);
    EXPECT_EQ(three[1].share, 1365);
    EXPECT_EQ(three[1].spill, 1365);
    EXPECT_EQ(three[2].share, 2730);
    EXPECT_EQ(three[2].spill, -1) << "ends on a boundary";
    EXPECT_TRUE(BuildReductionTable(2, 3).empty()) << "only for shrinking";
    EXPECT_TRUE(BuildReductionTable(0, 0).empty());
}

PixelBuffer BufferOf(Dib& dib) {
    PixelBuffer b;
    const auto table = DibColorTable(dib);
    b.Attach(GetDibBits(dib), dib.width(), dib.height(), int32_t(GetDibRowStride(dib)), dib.bitCount(),
             table.empty() ? nullptr : table.data());
    return b;
}

TEST(ImageSpans, ShrinkingAveragesAndKeysWholeAreas) {
    DibPtr dib = CreateDib(4, 2);
    for (int y = 0; y < 2; ++y) {
        DibRow16(*dib, y)[0] = DibRow16(*dib, y)[2] = 0xFFFF;
        DibRow16(*dib, y)[1] = DibRow16(*dib, y)[3] = 0x0000;
    }
    ImageSpanGenerator spans(BufferOf(*dib), ImageWrap::Clip);
    spans.inverse = agg::trans_affine_scaling(2.0);
    spans.SetDestination(0, 0, 2, 1);
    SpanColor out[2];
    ASSERT_TRUE(spans(out, 0, 0, 2));
    // Averaging widens with the low bits set: white is 255 and black 7.
    EXPECT_EQ(out[0].r, (255 + 7) / 2);
    EXPECT_EQ(out[0].a, 255);

    PixelBuffer keyed = BufferOf(*dib);
    keyed.keyMode = KeyMode::Color565;
    keyed.key = 0x0000;
    ImageSpanGenerator half(keyed, ImageWrap::Clip);
    half.inverse = agg::trans_affine_scaling(2.0);
    half.SetDestination(0, 0, 2, 1);
    ASSERT_TRUE(half(out, 0, 0, 2));
    EXPECT_EQ(out[0].a, 255) << "half of the area is key-coloured: still drawn";
}

TEST(ImageSpans, PalettedKeysAndTiling) {
    DibPtr dib = CreateDib(8, 1, 1);
    auto table = DibColorTable(*dib);
    table[0] = {0, 0, 255, 0};
    table[1] = {255, 0, 0, 0};
    GetDibBits(*dib)[0] = 0x0F;  // four of index 0, then four of index 1
    PixelBuffer source = BufferOf(*dib);
    source.keyMode = KeyMode::PaletteIndex;
    source.key = 1;
    ImageSpanGenerator spans(source, ImageWrap::Repeat);
    SpanColor out[12];
    ASSERT_TRUE(spans(out, 0, 0, 12));
    EXPECT_EQ(out[0].r, 255);
    EXPECT_EQ(out[0].a, 255);
    EXPECT_EQ(out[5].a, 0) << "the keyed index is transparent";
    EXPECT_EQ(out[8].r, 255) << "the tile repeats";
    EXPECT_EQ(out[8].a, 255);
}

TEST(ImageSpans, OutsideAClippedSourceIsTransparent) {
    DibPtr dib = CreateDib(2, 2);
    FillDib(dib.get(), 0x0000FF);
    ImageSpanGenerator spans(BufferOf(*dib), ImageWrap::Clip);
    spans.inverse = agg::trans_affine_translation(-3, 0);
    SpanColor out[8];
    ASSERT_TRUE(spans(out, 0, 0, 8));
    EXPECT_EQ(out[0].a, 0);
    EXPECT_EQ(out[3].a, 255);
    EXPECT_EQ(out[3].r, 248);
    EXPECT_EQ(out[5].a, 0);
    ASSERT_TRUE(spans(out, 0, 5, 8));
    EXPECT_EQ(out[3].a, 0) << "a row below the source";
}

}  // namespace
}  // namespace kx
