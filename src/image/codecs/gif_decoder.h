// GIF 87a and 89a pictures: the first image as a still Dib (DecodeGif of image/decode.h), or every
// image with its timing for animation.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "graphics/bitmap/dib.h"
#include "image/decode.h"

namespace kx {

struct GifFrame {
    DibPtr dib;
    int32_t left = 0, top = 0;  // the image's position on the logical screen
    int32_t delay = 0;          // hundredths of a second
    // kPaletteIndexKeyFlag | index, kTransparentKeyColor for a frame reduced into RGB565, or -1.
    uint32_t transparent = 0xFFFFFFFF;
    int32_t disposal = 0;  // 0 to 7; 2 restores the background
};

struct GifAnimation : HeapObject {
    uint32_t screenWidth = 0, screenHeight = 0;
    uint32_t backgroundIndex = 0;
    uint32_t loopCount = 0;  // from the looping application extension; 0 loops for ever
    Vector<GifFrame> frames;
};
using GifAnimationPtr = std::unique_ptr<GifAnimation>;

// Every image of the picture; null when not even the header can be read. A damaged image ends the
// animation with the frames before it.
GifAnimationPtr DecodeGifFrames(const PictureSource& source, const DecodeArgs& args);
GifAnimationPtr DecodeGifFramesFromFile(const char* path, const DecodeArgs& args);

enum class GifImageCount : int32_t { NotGif = 0, Single = 2, Animated = 13 };
// Whether a picture holds one image or several, read without keeping pixels.
GifImageCount CountGifImages(const PictureSource& source);
GifImageCount CountGifImagesInFile(const char* path);

}  // namespace kx
