#include "wordproc/text_reader.h"

#include <cstdint>

#include "base/file_object.h"
#include "base/heap.h"
#include "base/multibyte_text.h"
#include "base/wstring.h"
#include "wordproc/model/doc_view.h"

namespace kx {

namespace {

// The file's bytes with a 0 byte after them, in the engine heap.
class FileBytes {
  public:
    ~FileBytes() { MemFree(bytes_); }
    bool read(const WString& name) {
        const char* path = name.ToCStr();
        FileObject file;
        if (!path || !file.Open(path, "rb")) return false;
        const int64_t size = file.GetSize();
        if (size <= 0 || uint64_t(size) >= SIZE_MAX) return false;
        bytes_ = static_cast<uint8_t*>(MemAlloc(size_t(size) + 1));
        if (!bytes_) return false;
        size_ = file.Read(bytes_, size_t(size));
        bytes_[size_] = 0;
        return size_ > 0;
    }
    const uint8_t* data() const { return bytes_; }
    size_t size() const { return size_; }

  private:
    uint8_t* bytes_ = nullptr;
    size_t size_ = 0;
};

}  // namespace

bool TextDocumentReader(WpDocument& document, const WString& name) {
    WString text;
    {
        FileBytes bytes;
        if (!bytes.read(name)) return false;
        MbcsToWide(text, bytes.data(), bytes.size());
    }
    if (document.view) document.view->insertText(text.Units(), text.Length());
    return true;
}

}  // namespace kx
