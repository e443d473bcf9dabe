/*
 * Scales a requested side by a percentage, and ties an open file and a heap block to their owners'
 * lifetimes.
 */
#include "image/codecs/codec_support.h"

#include "base/engine_state.h"
#include "base/file_handle.h"
#include "base/heap.h"
#include "base/units.h"
#include "base/zem_try.h"

namespace kx {

int RequestedSide(int side, int sizePercent) {
    constexpr int kWhole = 100;
    if (sizePercent < 1 || sizePercent >= kWhole) return side;
    // A side of 199 at 25 percent is 49.75, which gives 50.
    return MulDivRound(side, sizePercent, kWhole);
}

CreatedFile::CreatedFile(const char* path) : file_(path ? FileOpen(path, "wb+") : nullptr) {}

CreatedFile::~CreatedFile() {
    Close();
}

bool CreatedFile::Close() {
    if (!file_) return false;
    const bool closed = FileClose(file_) == 0;
    // Cleared even when the close fails, so the destructor cannot close the handle again.
    file_ = nullptr;
    return closed;
}

ScratchBytes::ScratchBytes(size_t n) : bytes_(static_cast<uint8_t*>(TryMemAlloc(n))) {}

ScratchBytes::~ScratchBytes() {
    MemFree(bytes_);
}

}  // namespace kx
