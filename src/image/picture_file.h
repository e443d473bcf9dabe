// A picture file opened for one decode: the region from an offset to the end of the file, closed
// when the object goes (also when a cancel unwinds through it).
#pragma once

#include <cstdint>

#include "image/decode.h"

namespace kx {

class PictureFile {
  public:
    // A file that cannot be opened, or an offset past its end, leaves kImageUnreadable in the error
    // word and the object false.
    PictureFile(const char* path, uint64_t offset);
    ~PictureFile();
    PictureFile(const PictureFile&) = delete;
    PictureFile& operator=(const PictureFile&) = delete;

    explicit operator bool() const { return file_ != nullptr; }
    const PictureSource& source() const { return source_; }
    FileHandle* handle() const { return file_; }

  private:
    FileHandle* file_ = nullptr;
    PictureSource source_;
};

}  // namespace kx
