/*
 * Changes the colours of a decoded picture in place by running a per-colour function over either
 * its 16-bit pixels or its colour table. Most effects hand such a function to MapColors, which
 * skips whatever matches the transparent key and nudges 16-bit results that land on it; inversion
 * follows the same rule in its own loop. ApplyPictureEffects chains the steps, each working on the
 * output of the one before, with one key throughout. Duotone is not part of that chain.
 */
#include "image/picture_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "graphics/bitmap/rotate.h"
#include "image/gaussian_filter.h"

namespace kx {
namespace {

constexpr int kAdjustmentLimit = 100;
// Brightness and contrast of +-100 move a channel by up to this much.
constexpr int kAdjustmentRange = 192;

using ChannelTable = std::array<uint8_t, 256>;

// v x 192 / 100, rounded half away from zero.
int ScaleAdjustment(int v) {
    // The half carries the sign of the value because integer division truncates toward zero: 1
    // gives (192 + 50) / 100 = 2 and -1 gives -2.
    const int scaled = v * kAdjustmentRange;
    return (scaled + (scaled < 0 ? -kAdjustmentLimit / 2 : kAdjustmentLimit / 2)) / kAdjustmentLimit;
}

// Contrast tilts the line around 128, then brightness shifts it. Contrast 100 gives c = 192, slope
// 256 / 64 = 4 and offset -384, so 128 stays 128 and 96 or less reaches 0; contrast -100 gives
// slope 0.25 and offset 96, squeezing the channel into 96 to 159.
ChannelTable BrightnessContrastTable(int contrast, int brightness) {
    const int b = ScaleAdjustment(std::clamp(brightness, -kAdjustmentLimit, kAdjustmentLimit));
    // The clamp keeps c within 192, so the divisor 256 - c is at least 64 and never zero.
    const int c = ScaleAdjustment(std::clamp(contrast, -kAdjustmentLimit, kAdjustmentLimit));
    const float slope = c < 0 ? float(c + 256) / 256.0f : 256.0f / float(256 - c);
    const float offset = (256.0f - 256.0f * slope) / 2.0f;
    ChannelTable table;
    for (int i = 0; i < 256; ++i)
        table[size_t(i)] = uint8_t(std::clamp(int(std::trunc(slope * float(i) + offset)) + b, 0, 255));
    return table;
}

// The key of a 16-bit picture as a pixel, or nothing.
std::optional<uint16_t> PixelKey(uint32_t key) {
    if (int32_t(key) < 0) return std::nullopt;
    return ResolveRgb565(key);
}

// A pixel that an effect turns into the key colour would vanish with the picture's transparent
// parts (washing out turns all mid-grey 160 into the usual key); it moves one step of blue away.
uint16_t AvoidKey(uint16_t pixel, std::optional<uint16_t> key) {
    constexpr uint16_t kLowestBlueBit = 0x0001;
    return key && pixel == *key ? uint16_t(pixel ^ kLowestBlueBit) : pixel;
}

// Whether a colour-table entry is the keyed one: by index for an index key, by colour otherwise
// (an RGB565 key widened with its low bits set).
bool IsKeyedEntry(uint32_t key, size_t index, RgbQuad entry) {
    // kNoColor is negative like the index keys, so it has to be ruled out first. An index key
    // exempts one entry, a colour key each entry of that colour.
    if (key == kNoColor) return false;
    if (IsPaletteIndexKey(key)) return index == (key & 0xFF);
    const uint32_t color = IsRgb565Color(key) ? Rgb565ToColor(uint16_t(key)) : key & 0xFFFFFF;
    return RgbQuadToColor(entry) == color;
}

// Runs map(Bgr) -> Bgr over every unkeyed pixel of a 16-bit Dib, or every unkeyed table entry.
template <class Map>
void MapColors(Dib& dib, uint32_t key, Map&& map) {
    if (dib.isRgb565() && dib.biClrUsed == 0) {
        const auto keyed = PixelKey(key);
        for (int y = 0; y < dib.height(); ++y) {
            uint16_t* row = DibRow16(dib, y);
            for (int x = 0; x < dib.width(); ++x) {
                if (keyed && row[x] == *keyed) continue;
                const Bgr c = map(Rgb565ToRgb(row[x]));
                row[x] = AvoidKey(PackBgrToRgb565(c), keyed);
            }
        }
        return;
    }
    const auto table = DibColorTable(dib);
    for (size_t i = 0; i < table.size(); ++i) {
        if (IsKeyedEntry(key, i, table[i])) continue;
        const Bgr c = map(Bgr{table[i].blue, table[i].green, table[i].red});
        table[i].blue = c.blue, table[i].green = c.green, table[i].red = c.red;
    }
}

// The weights add up to 100, so white stays 255 and the result fits a byte. Pure green gives 59 *
// 255 / 100 = 150, pure red 76.
uint8_t Luminance(const Bgr& c) {
    return uint8_t((30 * c.red + 59 * c.green + 11 * c.blue) / 100);
}

template <class Grey>
void ToGrey(Dib& dib, uint32_t key, Grey&& grey) {
    MapColors(dib, key, [&](Bgr c) {
        const uint8_t v = grey(Luminance(c));
        return Bgr{v, v, v};
    });
}

}  // namespace

// The black-and-white, greyscale and mirror flags have no field to come from and keep what the
// caller set.
bool ReadPictureEffects(PictureEffects& out, const PictureAdjustmentFields& fields) {
    if (!fields.brightness && !fields.contrast && !fields.sharpen && !fields.fourth && !fields.invert &&
        !fields.washOut)
        return false;
    out.brightness = fields.brightness;
    out.contrast = fields.contrast;
    out.sharpen = fields.sharpen;
    out.reserved = fields.fourth;
    out.invert = fields.invert;
    out.washOut = fields.washOut;
    return true;
}

void AdjustBrightnessContrast(Dib& dib, int contrast, int brightness, uint32_t key) {
    const ChannelTable table = BrightnessContrastTable(contrast, brightness);
    MapColors(dib, key, [&](Bgr c) { return Bgr{table[c.blue], table[c.green], table[c.red]}; });
}

// The complement flips all three packed channels at once, so a pixel needs no unpacking: 0x0000
// becomes 0xFFFF.
void InvertDib(Dib& dib, uint32_t key) {
    if (!dib.isRgb565()) return;
    const auto keyed = PixelKey(key);
    for (int y = 0; y < dib.height(); ++y) {
        uint16_t* row = DibRow16(dib, y);
        for (int x = 0; x < dib.width(); ++x)
            if (!keyed || row[x] != *keyed) row[x] = AvoidKey(uint16_t(~row[x]), keyed);
    }
}

void WashOutDib(Dib& dib, uint32_t key) {
    if (!dib.isRgb565()) return;
    // The shifted value fills at most the low five bits and 0xE0 the upper three, so channels land
    // in 224 to 255: 0 becomes 224, 255 stays 255.
    const auto wash = [](uint8_t c) { return uint8_t((c >> 3) | 0xE0); };
    MapColors(dib, key, [&](Bgr c) { return Bgr{wash(c.blue), wash(c.green), wash(c.red)}; });
}

void DibToBlackAndWhite(Dib& dib, uint32_t key) {
    ToGrey(dib, key, [](uint8_t y) { return uint8_t(y > 127 ? 255 : 0); });
}

void DibToGrayscale(Dib& dib, uint32_t key) {
    ToGrey(dib, key, [](uint8_t y) { return y; });
}

void DuotoneDib(Dib& dib, const Duotone& tone, uint32_t key) {
    // Adding half the divisor rounds to nearest and keeps the ends exact: y = 0 returns dark, y =
    // 255 returns light.
    constexpr int kFull = 255;
    const auto mix = [](uint8_t dark, uint8_t light, int y) {
        return uint8_t((dark * (kFull - y) + light * y + kFull / 2) / kFull);
    };
    MapColors(dib, key, [&](Bgr c) {
        const int y = Luminance(c);
        return Bgr{mix(tone.dark.blue, tone.light.blue, y), mix(tone.dark.green, tone.light.green, y),
                   mix(tone.dark.red, tone.light.red, y)};
    });
}

void ApplyPictureEffects(Dib& dib, const PictureEffects& effects, uint32_t key, Dib* second) {
    if (effects.brightness || effects.contrast)
        AdjustBrightnessContrast(dib, effects.contrast, effects.brightness, key);
    if (effects.sharpen && dib.isRgb565()) SharpenDibByStrength(dib, effects.sharpen, key);
    if (effects.invert)
        InvertDib(dib, key);
    else if (effects.blackWhite)
        DibToBlackAndWhite(dib, key);
    else if (effects.grayscale)
        DibToGrayscale(dib, key);
    else if (effects.washOut)
        WashOutDib(dib, key);
    if (effects.mirrorHorizontal || effects.mirrorVertical) {
        MirrorDib(dib, effects.mirrorVertical, effects.mirrorHorizontal);
        // The mask has to flip with the picture, or its alpha would fall on the wrong pixels.
        if (second) MirrorDib(*second, effects.mirrorVertical, effects.mirrorHorizontal);
    }
}

}  // namespace kx
