#include "pdf/pdf_file_stream.h"

#include "base/file_handle.h"

namespace kx {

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
    Goffset readAt(Goffset offset, char* buffer, Goffset n) {
        if (n <= 0 || FileSeek(handle_, offset, static_cast<int>(FileOrigin::Start)) != 0) return 0;
        return FileRead(handle_, buffer, n);
    }

  private:
    FileHandle* handle_;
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
