// Large JPEG images decoded at a fraction of their size. poppler's own DCT decoder always gives
// full-size rows, so the encoded bytes below it are handed to libjpeg here, which scales while it
// decodes (in eighths, with the fast integer transform) and so never holds the full picture.
#pragma once

#include <cstdint>
#include <memory>

class Stream;

namespace kx {

class ReducedJpeg {
  public:
    // A decoder over the stream below a DCT filter, giving rows of `width` by `height` samples of
    // `components` (1 or 3) bytes each at `numerator` / 8 scale; null when the JPEG data does not
    // decode to exactly that size or the image is of another kind.
    static std::unique_ptr<ReducedJpeg> Open(Stream* dct, int numerator, int width, int height,
                                             int components);
    ~ReducedJpeg();
    ReducedJpeg(const ReducedJpeg&) = delete;
    ReducedJpeg& operator=(const ReducedJpeg&) = delete;

    // The next row, or null at the end or when the data fails.
    unsigned char* nextRow();

  private:
    struct State;
    explicit ReducedJpeg(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace kx
