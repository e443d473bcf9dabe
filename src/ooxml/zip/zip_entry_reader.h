// Reads one entry's data: stored bytes or raw deflate, decrypted when the entry is
// encrypted. It produces at most the entry's declared uncompressed size, and reports an
// error when the data ends before that size is reached, whether a deflate stream ends
// early or a stored entry's bytes run out.
#pragma once

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "ooxml/zip/zip_crypto.h"
#include "ooxml/zip/zip_directory.h"
#include "ooxml/zip/zip_source.h"

namespace kx {

enum class ZipReadStatus { More, End, ReadFailed, Truncated, InflateFailed, BadPassword, NoMemory };

struct ZipReadResult {
    size_t produced = 0;
    ZipReadStatus status = ZipReadStatus::More;
};

// Where an entry's data begins, as its local header gives it.
struct ZipEntryLocation {
    const ZipDirectoryRecord* record = nullptr;
    uint64_t dataStart = 0;
};

class ZipEntryReader {
  public:
    ZipEntryReader(ZipSource& source, const ZipEntryLocation& entry, const char* password);
    ~ZipEntryReader();
    ZipEntryReader(const ZipEntryReader&) = delete;
    ZipEntryReader& operator=(const ZipEntryReader&) = delete;

    // Fills as much of `out` as the entry gives. After End, Truncated or an error, the
    // reader stays there.
    ZipReadResult read(std::span<uint8_t> out);

  private:
    ZipReadStatus refill();
    ZipReadStatus consumeEncryptionHeader();
    ZipReadStatus copyStored(std::span<uint8_t> out, size_t& produced);
    ZipReadStatus inflateSome(std::span<uint8_t> out, size_t& produced);

    ZipSource& source_;
    ZipBlock input_;
    z_stream zlib_{};
    std::optional<ZipCipher> cipher_;
    bool inflating_ = false;
    bool deflated_ = false;
    ZipReadStatus failure_ = ZipReadStatus::More;  // kept once something went wrong
    uint64_t readPosition_ = 0;
    uint64_t compressedLeft_ = 0;
    uint64_t uncompressedLeft_ = 0;
    uint8_t* next_ = nullptr;  // unread bytes of the input block
    size_t available_ = 0;
    int encryptionHeaderLeft_ = 0;
    uint8_t checkByte_ = 0;
    uint8_t lastHeaderByte_ = 0;
};

}  // namespace kx
