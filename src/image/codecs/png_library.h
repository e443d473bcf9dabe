// The engine's side of libpng: structures whose memory comes from the engine heap without ever
// raising, and a guarded call inside which libpng's error jump lands. libpng's jump never leaves this
// wrapper: a failed step answers false and the engine decides what to raise afterwards.
#pragma once

#include <png.h>

namespace kx {

class PngRead {
  public:
    PngRead();
    ~PngRead();
    PngRead(const PngRead&) = delete;
    PngRead& operator=(const PngRead&) = delete;

    bool valid() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }
    // Whether the heap refused libpng a block: a failed step then ran out of memory, where any
    // other failure means that the data is damaged.
    bool allocationFailed() const { return allocationFailed_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    bool allocationFailed_ = false;
};

class PngWrite {
  public:
    PngWrite();
    ~PngWrite();
    PngWrite(const PngWrite&) = delete;
    PngWrite& operator=(const PngWrite&) = delete;

    bool valid() const { return png_ && info_; }
    png_structp png() const { return png_; }
    png_infop info() const { return info_; }

  private:
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
};

// Runs step(context) with libpng's jump buffer set; false when libpng reported an error inside it.
// The step must hold nothing with a destructor in its own frame: libpng's jump skips it.
bool RunPngStep(png_structp png, void (*step)(void*), void* context);

template <class Fn>
bool PngStep(png_structp png, Fn&& fn) {
    return RunPngStep(
        png, [](void* f) { (*static_cast<Fn*>(f))(); }, &fn);
}

}  // namespace kx
