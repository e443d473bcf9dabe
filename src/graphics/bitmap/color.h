// Colour words and RGB565 pixels, as every drawing and bitmap operation reads them.
//
// A colour is a u32 laid out 0x00BBGGRR (red in the low byte). Bit 28 set means that the low 16 bits
// already hold an RGB565 value, used unchanged. kNoColor (-1) means no colour: no key, no replacement.
// Where an operation takes a transparent key, another negative value names a colour-table index in its
// low byte. RGB565 packing truncates; widening shifts the fields back up.
#pragma once

#include <cstdint>

namespace kx {

inline constexpr uint32_t kNoColor = 0xFFFFFFFF;
inline constexpr uint32_t kWhiteColor = 0xFFFFFF;
inline constexpr uint32_t kRgb565Flag = 0x10000000;
// A near-white that ordinary pictures rarely hold: decoders paint transparent pixels with it and
// report it to their callers as kTransparentKeyColor.
inline constexpr uint16_t kTransparentKey565 = 0xF7BE;
inline constexpr uint32_t kTransparentKeyColor = kRgb565Flag | kTransparentKey565;
// Reported in place of a colour when the key is a palette index.
inline constexpr uint32_t kPaletteIndexKeyFlag = 0x80000000;

// One entry of a colour table, and the byte order of every "BGR" pixel of this layer.
struct RgbQuad {
    uint8_t blue, green, red, reserved;
};
static_assert(sizeof(RgbQuad) == 4);

constexpr bool IsRgb565Color(uint32_t color) {
    return (color & kRgb565Flag) != 0;
}
constexpr bool IsPaletteIndexKey(uint32_t key) {
    return static_cast<int32_t>(key) < 0 && key != kNoColor;
}

constexpr uint16_t PackRgbToRgb565(unsigned red, unsigned green, unsigned blue) {
    return static_cast<uint16_t>(((red & 0xF8) << 8) | ((green & 0xFC) << 3) | ((blue & 0xFF) >> 3));
}

// 0x00BBGGRR to RGB565, ignoring bit 28.
constexpr uint16_t ColorToRgb565(uint32_t color) {
    return static_cast<uint16_t>(((color & 0xF8) << 8) | ((color & 0xFC00) >> 5) | ((color >> 19) & 0x1F));
}

// A colour word as a pixel: its low 16 bits when bit 28 is set, else converted.
constexpr uint16_t ResolveRgb565(uint32_t color) {
    return IsRgb565Color(color) ? static_cast<uint16_t>(color) : ColorToRgb565(color);
}

// RGB565 back to 0x00BBGGRR with the dropped low bits set, for comparing a key given as RGB565 with
// colour-table entries.
constexpr uint32_t Rgb565ToColor(uint16_t p) {
    return ((p & 0x1Fu) << 19) | ((p & 0x7E0u) << 5) | ((p & 0xF800u) >> 8) | 0x070307u;
}

constexpr uint32_t RgbQuadToColor(RgbQuad q) {
    return q.red | (uint32_t{q.green} << 8) | (uint32_t{q.blue} << 16);
}

constexpr uint16_t RgbQuadToRgb565(RgbQuad q) {
    return PackRgbToRgb565(q.red, q.green, q.blue);
}

// Widening that maps the top values of each field (248, 252) to 255, so that white stays white.
struct Bgr {
    uint8_t blue, green, red;
};

constexpr Bgr Rgb565ToRgb(uint16_t p) {
    auto widen5 = [](unsigned v) { return static_cast<uint8_t>(v == 0xF8 ? 0xFF : v); };
    auto widen6 = [](unsigned v) { return static_cast<uint8_t>(v == 0xFC ? 0xFF : v); };
    return {widen5((p << 3) & 0xF8), widen6((p >> 3) & 0xFC), widen5((p >> 8) & 0xF8)};
}

constexpr uint16_t PackBgrToRgb565(Bgr c) {
    return PackRgbToRgb565(c.red, c.green, c.blue);
}

// The colour over the pixel at alpha 0-255. The division is by 256, so alpha 0 darkens the widened
// channels by 255/256 before truncation; full channels survive because widening gives 255.
constexpr uint16_t BlendColorIntoRgb565(uint16_t pixel, uint32_t color, unsigned alpha) {
    const Bgr p = Rgb565ToRgb(pixel);
    const unsigned inverse = 255 - alpha;
    const unsigned red = ((alpha * (color & 0xFF) + inverse * p.red) >> 8) & 0xF8;
    const unsigned green = ((alpha * ((color >> 8) & 0xFF) + inverse * p.green) >> 8) & 0xFC;
    const unsigned blue = (alpha * ((color >> 16) & 0xFF) + inverse * p.blue) >> 11;
    return static_cast<uint16_t>((red << 8) | (green << 3) | blue);
}

}  // namespace kx
