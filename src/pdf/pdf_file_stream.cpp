#include "pdf/pdf_file_stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "base/file_handle.h"

namespace kx {

// poppler refills a stream a kilobyte at a time and seeks before each refill, and a page reads
// several streams by turns (its content, fonts, images). The file is read through a few windows,
// each kept near the place it last served, so that a run of small reads costs one read of the file.
class PdfSharedFile {
  public:
    explicit PdfSharedFile(FileHandle* handle) : handle_(handle) {}
    ~PdfSharedFile() { FileClose(handle_); }
    PdfSharedFile(const PdfSharedFile&) = delete;
    PdfSharedFile& operator=(const PdfSharedFile&) = delete;

    Goffset size() {
        if (FileSeek(handle_, 0, static_cast<int>(FileOrigin::End)) != 0) return 0;
        return FileTell(handle_);
    }
    // Bytes copied into `buffer`, fewer than `n` only at the end of the file or on a failed read.
    Goffset readAt(Goffset offset, char* buffer, Goffset n) {
        if (n <= 0 || offset < 0) return 0;
        if (n >= kWindowBytes) return readFile(offset, buffer, n);
        Goffset copied = 0;
        while (copied < n) {
            const Goffset at = offset + copied;
            const Window* window = windowAt(at);
            if (!window) break;
            const Goffset part = std::min(n - copied, window->start + window->length - at);
            std::memcpy(buffer + copied, window->bytes.get() + (at - window->start),
                        static_cast<size_t>(part));
            copied += part;
        }
        return copied;
    }

  private:
    static constexpr Goffset kWindowBytes = 32 * 1024;
    static constexpr int kWindowCount = 8;

    struct Window {
        std::unique_ptr<char[]> bytes;
        Goffset start = 0, length = 0;
        uint64_t lastUse = 0;
        bool holds(Goffset offset) const { return offset >= start && offset < start + length; }
    };

    Goffset readFile(Goffset offset, char* buffer, Goffset n) {
        if (FileSeek(handle_, offset, static_cast<int>(FileOrigin::Start)) != 0) return 0;
        return FileRead(handle_, buffer, n);
    }
    // The window that holds `offset`, refilling the one least recently used when none does; null
    // past the end of the file.
    const Window* windowAt(Goffset offset) {
        Window* oldest = &windows_[0];
        for (Window& window : windows_) {
            if (window.holds(offset)) {
                window.lastUse = ++uses_;
                return &window;
            }
            if (window.lastUse < oldest->lastUse) oldest = &window;
        }
        if (!oldest->bytes) oldest->bytes = std::make_unique<char[]>(kWindowBytes);
        oldest->start = offset;
        oldest->length = std::max<Goffset>(0, readFile(offset, oldest->bytes.get(), kWindowBytes));
        oldest->lastUse = ++uses_;
        return oldest->length > 0 ? oldest : nullptr;
    }

    FileHandle* handle_;
    Window windows_[kWindowCount];
    uint64_t uses_ = 0;
};

PdfFileStream* PdfFileStream::Open(const char* path) {
    FileHandle* handle = FileOpen(path, "rb");
    if (!handle) return nullptr;
    auto file = std::make_shared<PdfSharedFile>(handle);
    const Goffset size = file->size();
    return new PdfFileStream(std::move(file), 0, true, size, Object(objNull));
}

PdfFileStream::PdfFileStream(std::shared_ptr<PdfSharedFile> file, Goffset start, bool limited, Goffset length,
                             Object&& dict)
    : BaseSeekInputStream(start, limited, length, std::move(dict)),
      file_(std::move(file)),
      position_(start) {}

PdfFileStream::~PdfFileStream() {
    close();
}

BaseStream* PdfFileStream::copy() {
    return new PdfFileStream(file_, start, limited, length, dict.copy());
}

Stream* PdfFileStream::makeSubStream(Goffset subStart, bool subLimited, Goffset subLength, Object&& subDict) {
    return new PdfFileStream(file_, subStart, subLimited, subLength, std::move(subDict));
}

Goffset PdfFileStream::read(char* buffer, Goffset size) {
    const Goffset got = file_->readAt(position_, buffer, size);
    if (got > 0) position_ += got;
    return got;
}

}  // namespace kx
