// A PDF file read through the engine's file functions. poppler reads a document through many
// streams at once (the cross-reference table, content streams, fonts, images); each keeps its own
// position and seeks the shared handle before it reads, so that no stream moves another.
#pragma once

#include <Object.h>
#include <Stream.h>

#include <memory>

namespace kx {

struct FileHandle;

class PdfSharedFile;

class PdfFileStream final : public BaseSeekInputStream {
  public:
    // Null when the file cannot be opened.
    static PdfFileStream* Open(const char* path);
    ~PdfFileStream() override;

    BaseStream* copy() override;
    Stream* makeSubStream(Goffset start, bool limited, Goffset length, Object&& dict) override;

  private:
    PdfFileStream(std::shared_ptr<PdfSharedFile> file, Goffset start, bool limited, Goffset length,
                  Object&& dict);
    Goffset currentPos() const override { return position_; }
    void setCurrentPos(Goffset offset) override { position_ = offset; }
    Goffset read(char* buffer, Goffset size) override;

    std::shared_ptr<PdfSharedFile> file_;
    Goffset position_ = 0;
};

}  // namespace kx
