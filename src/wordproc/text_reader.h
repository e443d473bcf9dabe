// The plain-text reader: decodes a file through the system's code page (a byte above 128 followed by
// a non-zero byte is one double-byte character) and inserts it at the cursor, one paragraph for each
// line and at most 100 units to a paragraph. It reads the file a part at a time, ending each part at
// a line end, so that opening a long text costs what its first pages cost; the rest is read as later
// pages are asked for, and whole-document mode is set once the file is read to its end.
#pragma once

#include <cstdint>

#include "wordproc/word_readers.h"

namespace kx {

// The bytes of the file that one step reads at the least; a step ends at the first line end after
// them, and takes the rest of the file when less than this would be left.
inline constexpr uint32_t kTextStepBytes = 32 * 1024;

class TextReaderStep final : public WpReaderStep {
  public:
    explicit TextReaderStep(WpDocument& document) : document_(document) {}
    // Inserts the next part of the file. False when the file cannot be read, or is empty at the start.
    bool loadStep(const WString& name, int16_t& openPage, int32_t page) override;

  private:
    WpDocument& document_;
    uint64_t offset_ = 0;  // of the first byte not yet inserted
};

// Opens the file and inserts its first part; the reader stays in the document's reader slot while
// the file has more. False when the file cannot be opened, is empty, or does not fit in memory.
bool TextDocumentReader(WpDocument& document, const WString& name);

}  // namespace kx
