// Decoding a device-independent bitmap that a stream holds from its first byte: a BMP file or a
// headerless DIB, as the format decoder reads them, for callers that hold the stream already (a
// bitmap inside a metafile record that is read from its file).
#pragma once

#include "graphics/bitmap/dib.h"
#include "image/decode.h"

namespace kx {

class ImageStream;

// Null, with the error word set, when the bytes are not a bitmap it reads or memory is short.
DibPtr DecodeBmpStream(ImageStream& in, const DecodeArgs& args);

}  // namespace kx
