#include "wordproc/text_reader.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/file_object.h"
#include "base/heap.h"
#include "base/multibyte_text.h"
#include "base/wstring.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/model/document_progress.h"
#include "wordproc/model/paragraph_node.h"

namespace kx {

namespace {

constexpr uint8_t kLineFeed = 10;
// A byte above this followed by a non-zero byte is one double-byte character.
constexpr uint8_t kSingleByteLimit = 128;

// Where a part read from the middle of a file ends: after the first line end at or past the step's
// bytes, else at the last whole character of the window (a pair may go on past it).
size_t PartEnd(const uint8_t* bytes, size_t n) {
    size_t i = 0;
    while (i < n) {
        if (bytes[i] > kSingleByteLimit && i + 1 == n) break;
        const bool pair = bytes[i] > kSingleByteLimit && bytes[i + 1] != 0;
        const size_t next = i + (pair ? 2 : 1);
        if (!pair && bytes[i] == kLineFeed && next >= kTextStepBytes) return next;
        i = next;
    }
    return i;
}

// One part of the file in the engine heap.
class FilePart {
  public:
    ~FilePart() { MemFree(bytes_); }
    // False when the file cannot be read or the part does not fit in memory.
    bool read(const WString& name, uint64_t offset) {
        const char* path = name.ToCStr();
        FileObject file;
        if (!path || !file.Open(path, "rb")) return false;
        const int64_t size = file.GetSize();
        if (size < 0) return false;
        size_ = uint64_t(size);
        if (offset >= size_) return true;
        const uint64_t remaining = size_ - offset;
        atEnd_ = remaining < 2 * uint64_t(kTextStepBytes);
        const size_t window = atEnd_ ? size_t(remaining) : 2 * size_t(kTextStepBytes);
        if (!file.Seek(SeekOrigin::Start, int64_t(offset))) return false;
        bytes_ = static_cast<uint8_t*>(MemAlloc(window + 1));
        if (!bytes_) return false;
        length_ = file.Read(bytes_, window);
        bytes_[length_] = 0;
        if (length_ < window) atEnd_ = true;
        if (!atEnd_) length_ = PartEnd(bytes_, length_);
        return true;
    }
    const uint8_t* data() const { return bytes_; }
    size_t length() const { return length_; }
    uint64_t fileSize() const { return size_; }

  private:
    uint8_t* bytes_ = nullptr;
    size_t length_ = 0;
    uint64_t size_ = 0;
    bool atEnd_ = false;
};

// Later parts go where the first went: before the paragraph mark that ends the document.
void PlaceCursorAtEnd(WpDocument& document) {
    if (!document.cursor) return;
    ParagraphNode* last = LastLoadedParagraph(document);
    if (last) document.cursor->setPosition(last, std::max(last->charCount() - 1, 0), WpCursor::Placed);
}

}  // namespace

bool TextReaderStep::loadStep(const WString& name, int16_t& /*openPage*/, int32_t /*page*/) {
    WString text;
    {
        FilePart part;
        if (!part.read(name, offset_)) return false;
        if (part.length() == 0) {
            SetWholeDocument(document_, true);
            return offset_ > 0;
        }
        MbcsToWide(text, part.data(), part.length());
        offset_ += part.length();
        if (offset_ >= part.fileSize()) SetWholeDocument(document_, true);
    }
    if (text.Length() > 0) {
        if (document_.cursor && document_.cursor->mode != WpCursor::Unplaced) PlaceCursorAtEnd(document_);
        if (document_.view) document_.view->insertText(text.Units(), text.Length());
    }
    return true;
}

bool TextDocumentReader(WpDocument& document, const WString& name) {
    auto step = std::make_unique<TextReaderStep>(document);
    if (!step->loadStep(name, document.openPage, 0)) return false;
    if (!IsWholeDocument(document)) document.docLoader = std::move(step);
    return true;
}

}  // namespace kx
