// Page images as files: a Dib written as PNG or JPEG, for printing, thumbnails and screen captures.
//
// The Save forms create the file, encode and close it; they answer true only when every byte was
// written and the file closed cleanly (a failed encode leaves a partial file behind, which the caller
// may remove). The Encode forms write to any sink and leave it open.
#pragma once

#include <cstdint>

#include "graphics/bitmap/dib.h"
#include "image/codecs/codec_support.h"

namespace kx {

// `transparent`: -1 none; a palette-index key (kPaletteIndexKeyFlag | index) or a 0x00BBGGRR colour
// of the colour table, which becomes the one transparent entry of a paletted file. `alpha`, when
// given, is an 8-bit Dib of the same size whose bytes become the alpha channel.
bool SaveDibAsPng(const char* path, const Dib* dib, uint32_t transparent = kNoColor,
                  const Dib* alpha = nullptr);
// The bytes written, 0 on failure.
uint64_t EncodeDibAsPng(ByteSink& sink, const Dib& dib, uint32_t transparent = kNoColor,
                        const Dib* alpha = nullptr);

inline constexpr int kPageJpegQuality = 80;
bool SaveDibAsJpeg(const char* path, const Dib* dib);
// Encodes the Dib's geometry and colour table over `pixels` (its rows, laid out as the Dib's), or,
// through the Auto form, over the Dib's own pixels.
bool EncodeDibAsJpeg(ByteSink& sink, const Dib& dib, const uint8_t* pixels, int quality);
bool EncodeDibAsJpegAuto(ByteSink& sink, const Dib& dib, int quality);

}  // namespace kx
