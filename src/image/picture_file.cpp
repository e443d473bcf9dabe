/*
 * Opens a picture that starts at a byte offset in a file and keeps the handle open for source_
 * until destruction.
 */
#include "image/picture_file.h"

#include "base/file_handle.h"

namespace kx {

PictureFile::PictureFile(const char* path, uint64_t offset) {
    file_ = path ? FileOpen(path, "rb") : nullptr;
    int64_t size = -1;
    if (file_ && FileSeek(file_, 0, int(FileOrigin::End)) == 0) size = FileTell(file_);
    // Comparing size with offset here keeps the subtraction below from wrapping; an equal offset
    // passes with zero bytes left.
    if (!file_ || size < 0 || uint64_t(size) < offset || FileSeek(file_, 0, int(FileOrigin::Start)) != 0) {
        if (file_) FileClose(file_);
        file_ = nullptr;
        ReportImageError(kImageUnreadable);
        return;
    }
    source_ = PictureSource::FromFile(file_, offset, uint64_t(size) - offset);
}

PictureFile::~PictureFile() {
    if (file_) FileClose(file_);
}

}  // namespace kx
