// What the TIFF, JPEG and PNG codecs share beyond the decoding layer: the size a caller asks for,
// and the sink through which the writers hand out their bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "image/decode.h"
#include "image/image_stream.h"

namespace kx {

struct FileHandle;

// The requested side after the caller's scale percent, rounded (1..99 shrink it; anything else
// keeps it).
int RequestedSide(int side, int sizePercent);

// Where an encoder writes: any writer with Write(bytes, n) -> bool. It counts what went through, so
// that an encoder can answer the bytes it produced.
class ByteSink {
  public:
    template <class Writer>
    explicit ByteSink(Writer& writer)
        : writer_(&writer), write_([](void* w, const void* bytes, size_t n) {
              return static_cast<Writer*>(w)->Write(bytes, n);
          }) {}

    bool Write(const void* bytes, size_t n) {
        if (!write_(writer_, bytes, n)) return false;
        written_ += n;
        return true;
    }
    uint64_t written() const { return written_; }

  private:
    void* writer_;
    bool (*write_)(void*, const void*, size_t);
    uint64_t written_ = 0;
};

// A file that a writer creates ("wb+"). It is closed when it goes out of scope, also when a cancel
// unwinds the writer; Close reports whether the close succeeded.
class CreatedFile {
  public:
    explicit CreatedFile(const char* path);
    ~CreatedFile();
    CreatedFile(const CreatedFile&) = delete;
    CreatedFile& operator=(const CreatedFile&) = delete;

    FileHandle* handle() const { return file_; }
    bool Close();

  private:
    FileHandle* file_ = nullptr;
};

// A block of the engine heap that never raises when it cannot be had; freed with its owner.
class ScratchBytes {
  public:
    explicit ScratchBytes(size_t n);
    ~ScratchBytes();
    ScratchBytes(const ScratchBytes&) = delete;
    ScratchBytes& operator=(const ScratchBytes&) = delete;

    uint8_t* data() const { return bytes_; }
    explicit operator bool() const { return bytes_ != nullptr; }

  private:
    uint8_t* bytes_;
};

}  // namespace kx
