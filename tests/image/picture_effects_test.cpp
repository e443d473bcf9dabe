/*
 * Runs the colour effects on tiny bitmaps built in memory and checks the values they leave in a
 * colour table or in RGB565 pixels. The effects change the bitmap in place, so a test builds a
 * fresh one or counts on the result of the call before. Many checks guard the transparent key:
 * keyed pixels must stay, and no other pixel may turn into the key.
 */
#include "image/picture_effects.h"

#include <gtest/gtest.h>

#include "graphics/bitmap/bitmap_fixtures.h"

namespace kx {
namespace {

// One grey pixel per input level 0..255 in the colour table of an 8-bit picture.
DibPtr GreyRamp() {
    std::vector<RgbQuad> table;
    for (int i = 0; i < 256; ++i)
        table.push_back({uint8_t(i), uint8_t(i), uint8_t(i), 0});
    // The bitmap is one pixel of index 0; the 256 levels live in the colour table, where the tests
    // read the results.
    return test::MakePaletted(8, 1, 1, table, [](int, int) { return 0; });
}

TEST(AdjustBrightnessContrast, MapsThroughOneTable) {
    // Brightness 100 adds 192, so 62 gives 254 and 63 stops at 255. Contrast 100 fits a slope of 4
    // about 128: 96 gives (96 - 128) * 4 + 128 = 0. Contrast -100 fits a slope of 1/4, so 0 gives
    // 96.
    const struct {
        int contrast, brightness;
        int input, output;
    } cases[] = {
        {0, 100, 0, 192},   {0, 100, 62, 254},  {0, 100, 63, 255}, {0, -100, 191, 0},   {100, 0, 96, 0},
        {100, 0, 128, 128}, {100, 0, 160, 255}, {-100, 0, 0, 96},  {-100, 0, 255, 159}, {0, 0, 77, 77},
    };
    for (const auto& c : cases) {
        auto ramp = GreyRamp();
        AdjustBrightnessContrast(*ramp, c.contrast, c.brightness, kNoColor);
        EXPECT_EQ(DibColorTable(*ramp)[size_t(c.input)].green, c.output)
            << c.contrast << " " << c.brightness << " " << c.input;
    }
    // The keyed entry, by index or by colour, is left.
    auto byIndex = GreyRamp(), byColour = GreyRamp();
    // The low byte 0x0B picks entry 11, which stays, while its neighbour goes from 12 to 12 + 192
    // = 204.
    AdjustBrightnessContrast(*byIndex, 0, 100, 0xFFFFFF0B);  // index 11
    AdjustBrightnessContrast(*byColour, 0, 100, 0x141414);
    EXPECT_EQ(DibColorTable(*byIndex)[11].red, 11);
    EXPECT_EQ(DibColorTable(*byIndex)[12].red, 204);
    EXPECT_EQ(DibColorTable(*byColour)[20].red, 20);
    EXPECT_EQ(DibColorTable(*byColour)[21].red, 213);
}

TEST(ColourModes, GreyLevelsAndKeys) {
    auto rgb = test::Make565(4, 1, [](int x, int) {
        const uint16_t p[] = {0x8410, 0x001F, 0xF800, kTransparentKey565};
        return p[x];
    });
    // Copied first, because the black-and-white step below needs the colours of rgb untouched.
    auto grey = test::Make565(4, 1, [&](int x, int) { return test::At(*rgb, x, 0); });
    DibToGrayscale(*grey, kTransparentKeyColor);
    EXPECT_EQ(test::At(*grey, 1, 0), PackRgbToRgb565(28, 28, 28));
    EXPECT_EQ(test::At(*grey, 2, 0), PackRgbToRgb565(76, 76, 76));
    EXPECT_EQ(test::At(*grey, 3, 0), kTransparentKey565);

    DibToBlackAndWhite(*rgb, kNoColor);
    EXPECT_EQ(test::At(*rgb, 0, 0), 0xFFFF);
    EXPECT_EQ(test::At(*rgb, 1, 0), 0x0000);

    auto table =
        test::MakePaletted(1, 1, 1, {{127, 127, 127, 0}, {128, 128, 128, 0}}, [](int, int) { return 0; });
    // The cut lies between 127 and 128.
    DibToBlackAndWhite(*table, kNoColor);
    EXPECT_EQ(DibColorTable(*table)[0].red, 0);
    EXPECT_EQ(DibColorTable(*table)[1].red, 255);
}

TEST(ColourModes, InvertAndWashOutKeepTheKey) {
    auto dib = test::Make565(2, 1, [](int x, int) { return x ? kTransparentKey565 : 0x0000; });
    InvertDib(*dib, kTransparentKeyColor);
    EXPECT_EQ(test::At(*dib, 0, 0), 0xFFFF);
    EXPECT_EQ(test::At(*dib, 1, 0), kTransparentKey565);
    // With no key a second inversion undoes the first, so 0xFFFF returns to 0x0000.
    InvertDib(*dib, kNoColor);
    EXPECT_EQ(test::At(*dib, 0, 0), 0x0000);

    auto washed = test::Make565(2, 1, [](int x, int) { return x ? kTransparentKey565 : 0x0000; });
    WashOutDib(*washed, kTransparentKeyColor);
    EXPECT_EQ(test::At(*washed, 0, 0), PackRgbToRgb565(224, 224, 224));
    EXPECT_EQ(test::At(*washed, 1, 0), kTransparentKey565);
}

TEST(ColourModes, NoPixelBecomesTheKey) {
    // Each of these pixels would come out as the key colour: grey 160 washed out, a near-white of
    // luminance 246 through grayscale, the complement of the key inverted, grey 184 brightened by 63.
    const struct {
        const char* effect;
        uint16_t pixel;
        void (*apply)(Dib&, uint32_t);
    } cases[] = {
        {"wash out", PackRgbToRgb565(160, 160, 160), WashOutDib},
        {"grayscale", PackRgbToRgb565(248, 244, 240), DibToGrayscale},
        {"invert", uint16_t(~kTransparentKey565), InvertDib},
        {"brightness", PackRgbToRgb565(184, 184, 184),
         [](Dib& dib, uint32_t key) { AdjustBrightnessContrast(dib, 0, 33, key); }},
    };
    for (const auto& c : cases) {
        auto dib = test::Make565(2, 1, [&](int x, int) { return x ? kTransparentKey565 : c.pixel; });
        c.apply(*dib, kTransparentKeyColor);
        EXPECT_NE(test::At(*dib, 0, 0), kTransparentKey565) << c.effect;
        // Together with the check above this allows a single result: the key with its lowest blue
        // bit flipped.
        EXPECT_EQ(test::At(*dib, 0, 0) & ~1, kTransparentKey565 & ~1) << c.effect;
        EXPECT_EQ(test::At(*dib, 1, 0), kTransparentKey565) << c.effect;
    }
}

TEST(ApplyPictureEffects, OneColourModeThenMirrors) {
    auto dib = test::Make565(2, 1, [](int x, int) { return x ? 0x001F : 0xF800; });
    auto mask = test::MakePaletted(8, 2, 1, {}, [](int x, int) { return x ? 200 : 10; });
    PictureEffects effects{.invert = true, .grayscale = true, .mirrorHorizontal = true};
    ApplyPictureEffects(*dib, effects, kNoColor, mask.get());
    // Both colour modes are set, yet the pixels are plain complements: invert wins and grayscale
    // is skipped. The mirror then puts the former blue pixel first, as 0xFFE0.
    EXPECT_EQ(test::At(*dib, 0, 0), uint16_t(~0x001F));
    EXPECT_EQ(test::At(*dib, 1, 0), uint16_t(~0xF800));
    // The mask is mirrored with the picture but not inverted: 200 moves to the front unchanged.
    EXPECT_EQ(DibRow(*mask, 0)[0], 200);
}

TEST(ReadPictureEffects, OnlyWhenThereIsAnAdjustment) {
    PictureEffects effects{.grayscale = true};
    EXPECT_FALSE(ReadPictureEffects(effects, {}));
    EXPECT_TRUE(effects.grayscale);
    EXPECT_EQ(effects.brightness, 0);
    // The adjustment is merged into effects, so the grayscale set before the call survives.
    EXPECT_TRUE(ReadPictureEffects(effects, {.fourth = 3, .washOut = true}));
    EXPECT_EQ(effects.reserved, 3);
    EXPECT_TRUE(effects.washOut);
    EXPECT_TRUE(effects.grayscale);
}

}  // namespace
}  // namespace kx
