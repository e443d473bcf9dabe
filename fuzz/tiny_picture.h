// A 2 x 2 BMP, 24 bits a pixel, for the fuzzers and seeds that need a picture to hand.
#pragma once

#include <cstdint>

namespace kx::fuzz {

inline constexpr uint8_t kTinyPicture[] = {
    'B', 'M', 70,  0,   0,   0,   0, 0, 0, 0, 54, 0, 0, 0,                     // file header
    40,  0,   0,   0,   2,   0,   0, 0, 2, 0, 0,  0, 1, 0, 24, 0, 0, 0, 0, 0,  // info header
    16,  0,   0,   0,   0,   0,   0, 0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0,  //
    255, 0,   0,   0,   255, 0,   0, 0,                                        // bottom row, padded
    0,   0,   255, 255, 255, 255, 0, 0,                                        // top row
};
static_assert(sizeof kTinyPicture == 70);

}  // namespace kx::fuzz
