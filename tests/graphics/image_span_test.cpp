/*
 * Feeds small Dibs and raw pixel arrays to a span generator and checks the colour and alpha it
 * writes for each target pixel. BufferOf wraps a Dib as a PixelBuffer, which the generator reads
 * through an inverse transform that leads from target to source positions. Where a test shrinks
 * the picture it also calls SetDestination before asking for spans, and the source pixels are then
 * averaged by area. The generator also advances the global progress counters, so the test for them
 * saves and restores the shared engine state.
 */
#include "graphics/raster/image_span.h"

#include <gtest/gtest.h>

#include "base/engine_state.h"
#include "graphics/bitmap/dib.h"

namespace kx {
namespace {

TEST(ReductionTable, SharesSumToOneTargetPixel) {
    // Each target pixel covers 1.5 source pixels, so a whole source pixel weighs two thirds and
    // half of one weighs a third. Target 0 gets 2730 from pixel 0 and 1365 from pixel 1, together
    // 4095; pixel 1 spills its other 1365 into target 1. A spill of 0 means that the pixel ends
    // inside its target.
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

// A Dib without a colour table passes a null pointer and a count of 0, so 16-bit and paletted Dibs
// share one Attach call.
PixelBuffer BufferOf(Dib& dib) {
    PixelBuffer b;
    const auto table = DibColorTable(dib);
    b.Attach(GetDibBits(dib), dib.width(), dib.height(), int32_t(GetDibRowStride(dib)), dib.bitCount(),
             table.empty() ? nullptr : table.data(), int32_t(table.size()));
    return b;
}

TEST(ImageSpans, ShrinkingAveragesAndKeysWholeAreas) {
    DibPtr dib = CreateDib(4, 2);
    for (int y = 0; y < 2; ++y) {
        DibRow16(*dib, y)[0] = DibRow16(*dib, y)[2] = 0xFFFF;
        DibRow16(*dib, y)[1] = DibRow16(*dib, y)[3] = 0x0000;
    }
    ImageSpanGenerator spans(BufferOf(*dib), ImageWrap::Clip);
    // The transform is the inverse one: a factor of 2 steps two source pixels per target pixel and
    // so halves the picture. Each target pixel averages a 2 x 2 block with two white and two black
    // pixels.
    spans.inverse = agg::trans_affine_scaling(2.0);
    spans.SetDestination(0, 0, 2, 1);
    SpanColor out[2];
    ASSERT_TRUE(spans(out, 0, 0, 2));
    // Averaging widens with the low bits set: white is 255 and black 7.
    EXPECT_EQ(out[0].r, (255 + 7) / 2);
    EXPECT_EQ(out[0].a, 255);

    PixelBuffer keyed = BufferOf(*dib);
    keyed.keyMode = KeyMode::Color565;
    // The key is black, so two of the four pixels in each block are keyed. Transparency is decided
    // for the block as a whole, and a half-keyed block stays opaque.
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
    // An RgbQuad is stored as blue, green, red, reserved, so index 0 is red and index 1 is blue.
    table[0] = {0, 0, 255, 0};
    table[1] = {255, 0, 0, 0};
    GetDibBits(*dib)[0] = 0x0F;  // four of index 0, then four of index 1
    PixelBuffer source = BufferOf(*dib);
    source.keyMode = KeyMode::PaletteIndex;
    source.key = 1;
    // No transform and no destination are set, so target x is source x, taken modulo the width of
    // 8: pixel 8 reads column 0 again.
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
    // Target x reads source x - 3, so only targets 3 and 4 fall on the two source columns.
    spans.inverse = agg::trans_affine_translation(-3, 0);
    SpanColor out[8];
    ASSERT_TRUE(spans(out, 0, 0, 8));
    EXPECT_EQ(out[0].a, 0);
    EXPECT_EQ(out[3].a, 255);
    // A pixel read without averaging widens with zero low bits, 31 << 3 = 248, while the averaging
    // path turns the same five bits into 255.
    EXPECT_EQ(out[3].r, 248);
    EXPECT_EQ(out[5].a, 0);
    ASSERT_TRUE(spans(out, 0, 5, 8));
    EXPECT_EQ(out[3].a, 0) << "a row below the source";
}

TEST(ImageSpans, IndexesPastAShortPaletteReadAsBlack) {
    // A stored 8-bit picture may carry only the colours it uses.
    uint8_t pixels[4] = {0, 1, 200, 255};
    const RgbQuad palette[2] = {{0, 0, 255, 0}, {0, 255, 0, 0}};
    PixelBuffer source;
    // The last argument limits the palette to two entries. Indexes 200 and 255 would otherwise
    // read beyond the array.
    source.Attach(pixels, 4, 1, 4, 8, palette, 2);
    const struct {
        bool shrink;
        int length;
    } cases[] = {{false, 4}, {true, 2}};
    // Direct reads and averaged reads look up the palette separately, so both are tried. Shrunk to
    // two targets, the last one averages the indexes 200 and 255, both of them black and opaque.
    for (const auto& k : cases) {
        ImageSpanGenerator spans(source, ImageWrap::Clip);
        if (k.shrink) {
            spans.inverse = agg::trans_affine_scaling(2.0, 1.0);
            spans.SetDestination(0, 0, 2, 1);
        }
        SpanColor out[4];
        ASSERT_TRUE(spans(out, 0, 0, k.length)) << k.shrink;
        const SpanColor& last = out[k.length - 1];
        EXPECT_EQ(last.r, 0) << k.shrink;
        EXPECT_EQ(last.g, 0) << k.shrink;
        EXPECT_EQ(last.a, 255) << k.shrink;
        if (!k.shrink) {
            EXPECT_EQ(out[0].r, 255);
        }
    }
}

TEST(ImageSpans, RowsOutsideAReducedBoxAreTransparent) {
    // A fill may cover more than the picture's box (a reference rectangle lays it out): rows beyond
    // the box have no source area and must not come out black.
    DibPtr dib = CreateDib(4, 4);
    FillDib(dib.get(), 0xFFFFFF);
    ImageSpanGenerator spans(BufferOf(*dib), ImageWrap::Clip);
    spans.inverse = agg::trans_affine_scaling(2.0);
    spans.SetDestination(0, 0, 2, 2);
    SpanColor out[2];
    ASSERT_TRUE(spans(out, 0, 1, 2));
    EXPECT_EQ(out[0].r, 255);
    EXPECT_EQ(out[0].a, 255);
    // The box is two rows high, so -1 lies above it and 2 and 3 lie below it.
    for (int row : {-1, 2, 3}) {
        ASSERT_TRUE(spans(out, 0, row, 2)) << row;
        EXPECT_EQ(out[0].a, 0) << row;
    }
    // The same generator is used again, so an empty row must not spoil what it keeps between
    // calls.
    ASSERT_TRUE(spans(out, 0, 1, 2));
    EXPECT_EQ(out[1].a, 255) << "the box's rows still draw after one outside it";
}

TEST(ImageSpans, APictureShrunkInHeightStillWidens) {
    // A wide banner drawn twice as wide and half as tall: each source column covers two targets.
    DibPtr dib = CreateDib(2, 4);
    for (int y = 0; y < 4; ++y) {
        DibRow16(*dib, y)[0] = 0xFFFF;
        DibRow16(*dib, y)[1] = 0x0000;
    }
    ImageSpanGenerator spans(BufferOf(*dib), ImageWrap::Clip);
    // The height shrinks from 4 to 2 and is averaged, while the width grows from 2 to 4, a case
    // for which BuildReductionTable gives no table. The 7 expected for black shows that the
    // averaging path ran.
    spans.inverse = agg::trans_affine_scaling(0.5, 2.0);
    spans.SetDestination(0, 0, 4, 2);
    SpanColor out[4];
    for (int row : {0, 1}) {
        ASSERT_TRUE(spans(out, 0, row, 4)) << row;
        const uint8_t want[] = {255, 255, 7, 7};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(out[i].r, want[i]) << row << " " << i;
            EXPECT_EQ(out[i].a, 255) << row << " " << i;
        }
    }
    // Mirroring swaps the source columns, so target 0 now reads the black column.
    spans.mirrorX = true;
    ASSERT_TRUE(spans(out, 0, 0, 4));
    EXPECT_EQ(out[0].r, 7) << "mirrored";
    EXPECT_EQ(out[3].r, 255) << "mirrored";
}

TEST(ImageSpans, EverySpanIsAProgressStep) {
    DibPtr dib = CreateDib(2, 2);
    FillDib(dib.get(), 0x0000FF);
    ImageSpanGenerator spans(BufferOf(*dib), ImageWrap::Clip);
    EngineState& state = GetEngineState();
    const int32_t savedTotal = state.progressTotal, savedDone = state.progressDone;
    // Both counters go up by one for each span, then done is capped at total. From 10 and 20 they
    // become 11 and 21, and done is cut to 11.
    const struct {
        int32_t total, done, wantTotal, wantDone;
    } cases[] = {{0, 0, 1, 1}, {10, 4, 11, 5}, {10, 20, 11, 11}};
    for (const auto& k : cases) {
        state.progressTotal = k.total;
        state.progressDone = k.done;
        SpanColor out[2];
        ASSERT_TRUE(spans(out, 0, 0, 2));
        EXPECT_EQ(state.progressTotal, k.wantTotal) << k.total << "/" << k.done;
        EXPECT_EQ(state.progressDone, k.wantDone) << k.total << "/" << k.done;
    }
    // The counters belong to the whole process, so the old values go back for the tests that
    // follow.
    state.progressTotal = savedTotal;
    state.progressDone = savedDone;
}

}  // namespace
}  // namespace kx
