// The colour adjustments that documents store with their pictures, applied to a decoded Dib in place.
//
// Every effect leaves a transparent key untouched (conventions of color.h: kNoColor none, bit 28 an
// RGB565 value, another negative value a colour-table index), so that transparency survives.
// Paletted pictures change only their colour table.
#pragma once

#include <cstdint>

#include "graphics/bitmap/dib.h"

namespace kx {

struct PictureEffects {
    int16_t brightness = 0;  // -100 .. 100
    int16_t contrast = 0;    // -100 .. 100
    int16_t sharpen = 0;     // 0 .. 100
    int16_t reserved = 0;    // carried along, not applied
    bool invert = false;
    bool washOut = false;
    bool blackWhite = false;
    bool grayscale = false;
    bool mirrorHorizontal = false;
    bool mirrorVertical = false;
};

// A picture recoloured in two colours: each pixel takes the colour at its luminance on the line
// from `dark` (for black) to `light` (for white).
struct Duotone {
    Bgr dark, light;
    friend constexpr bool operator==(const Duotone& a, const Duotone& b) {
        const auto same = [](Bgr x, Bgr y) {
            return x.blue == y.blue && x.green == y.green && x.red == y.red;
        };
        return same(a.dark, b.dark) && same(a.light, b.light);
    }
};

// The adjustment fields of a picture's properties, as the shape renderer holds them.
struct PictureAdjustmentFields {
    int16_t brightness = 0, contrast = 0, sharpen = 0, fourth = 0;
    bool invert = false, washOut = false;
};

// Copies the adjustment into the effects and returns true, or returns false (and leaves the effects)
// when the fields hold no adjustment.
bool ReadPictureEffects(PictureEffects& out, const PictureAdjustmentFields& fields);

// Brightness and contrast, sharpening, at most one colour mode (invert, then black and white, then
// grayscale, then wash-out) and mirroring; a second Dib (the picture's alpha mask) is mirrored too.
void ApplyPictureEffects(Dib& dib, const PictureEffects& effects, uint32_t key, Dib* second = nullptr);

void AdjustBrightnessContrast(Dib& dib, int contrast, int brightness, uint32_t key);
void InvertDib(Dib& dib, uint32_t key);
void WashOutDib(Dib& dib, uint32_t key);
void DibToBlackAndWhite(Dib& dib, uint32_t key);
void DibToGrayscale(Dib& dib, uint32_t key);
void DuotoneDib(Dib& dib, const Duotone& tone, uint32_t key);

}  // namespace kx
