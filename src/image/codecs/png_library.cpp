/*
 * Connects libpng to the engine heap and turns its fatal errors into a false return. Both
 * structures install the same allocation and error callbacks; the error callback jumps, and
 * RunPngStep is where the jump lands, so libpng calls that can raise an error belong inside a
 * step.
 */
#include "image/codecs/png_library.h"

#include <csetjmp>

#include "base/heap.h"

namespace kx {
namespace {

// The memory pointer of a read structure is its flag of a refused block; a write has none.
png_voidp PngAlloc(png_structp png, png_alloc_size_t size) {
    void* block = TryMemAlloc(size);
    if (!block)
        if (auto* refused = static_cast<bool*>(png_get_mem_ptr(png))) *refused = true;
    return block;
}

void PngFree(png_structp, png_voidp block) {
    MemFree(block);
}

[[noreturn]] void PngErrorExit(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void PngWarningIgnored(png_structp, png_const_charp) {}

}  // namespace

PngRead::PngRead() {
    png_ = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngWarningIgnored,
                                    &allocationFailed_, PngAlloc, PngFree);
    // If this fails, info_ stays null and valid() answers false.
    if (png_) info_ = png_create_info_struct(png_);
}

PngRead::~PngRead() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
}

PngWrite::PngWrite() {
    png_ = png_create_write_struct_2(PNG_LIBPNG_VER_STRING, nullptr, PngErrorExit, PngWarningIgnored, nullptr,
                                     PngAlloc, PngFree);
    if (png_) info_ = png_create_info_struct(png_);
}

PngWrite::~PngWrite() {
    if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
}

bool RunPngStep(png_structp png, void (*step)(void*), void* context) {
    // setjmp answers 0 on the direct call and 1 when PngErrorExit jumps back, by which time the
    // step's frame is gone.
    if (setjmp(png_jmpbuf(png))) return false;
    step(context);
    return true;
}

}  // namespace kx
