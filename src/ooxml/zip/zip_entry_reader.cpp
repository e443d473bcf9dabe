/*
 * Decodes one entry's data piece by piece: refill reads and decrypts a chunk of input,
 * consumeEncryptionHeader strips the 12 leading bytes of an encrypted entry, and inflateSome or
 * copyStored produces output. read drives these steps until the output is full, the declared size
 * is reached or something fails. They share the unread input (next_, available_) and the two
 * counts of bytes left, so a reader goes through its entry once, from front to back.
 */
#include "ooxml/zip/zip_entry_reader.h"

#include <algorithm>
#include <cstring>

#include "base/checked.h"
#include "base/heap.h"

namespace kx {
namespace {

constexpr size_t kInputBytes = 16'384;
constexpr int kEncryptionHeaderBytes = 12;
// Raw deflate: no zlib header, the largest window.
constexpr int kRawDeflateWindowBits = -15;

voidpf ZlibAlloc(voidpf, uInt items, uInt size) {
    // A product that overflows returns null, which zlib treats as a failed allocation.
    const auto bytes = CheckedMul(items, size);
    return bytes ? TryMemAlloc(static_cast<size_t>(*bytes)) : nullptr;
}

void ZlibFree(voidpf, voidpf block) {
    MemFree(block);
}

}  // namespace

ZipEntryReader::ZipEntryReader(ZipSource& source, const ZipEntryLocation& entry, const char* password)
    : source_(source),
      deflated_(entry.record->method == static_cast<uint16_t>(ZipMethod::Deflated)),
      readPosition_(entry.dataStart),
      compressedLeft_(entry.record->compressedSize),
      uncompressedLeft_(entry.record->uncompressedSize) {
    const ZipDirectoryRecord& record = *entry.record;
    if (record.flags & ZipFlag::Encrypted) {
        cipher_ = ZipCryptStart(password);
        encryptionHeaderLeft_ = kEncryptionHeaderBytes;
        // The last byte of the encryption header must equal this one. A CRC of 0x5A217B3C gives
        // 0x5A; with a data descriptor, a dosTime of 0x58417B20 gives 0x7B.
        checkByte_ = (record.flags & ZipFlag::DataDescriptor) ? static_cast<uint8_t>(record.dosTime >> 8)
                                                              : static_cast<uint8_t>(record.crc >> 24);
    }
    // A small entry gets a buffer of its own size, an empty one a single byte. A failure here is
    // stored in failure_, which the first read returns.
    if (!input_.allocate(std::min<uint64_t>(kInputBytes, std::max<uint64_t>(compressedLeft_, 1)))) {
        failure_ = ZipReadStatus::NoMemory;
        return;
    }
    if (deflated_) {
        zlib_.zalloc = ZlibAlloc;
        zlib_.zfree = ZlibFree;
        if (inflateInit2(&zlib_, kRawDeflateWindowBits) != Z_OK) {
            failure_ = ZipReadStatus::NoMemory;
            return;
        }
        // Set only after inflateInit2 succeeds, so the destructor never ends a stream that was not
        // started.
        inflating_ = true;
    }
}

ZipEntryReader::~ZipEntryReader() {
    if (inflating_) inflateEnd(&zlib_);
}

ZipReadStatus ZipEntryReader::refill() {
    // Called only when available_ is 0, since the read overwrites the buffer.
    const size_t n = static_cast<size_t>(std::min<uint64_t>(input_.size(), compressedLeft_));
    if (!source_.readAt(readPosition_, {input_.data(), n})) return ZipReadStatus::ReadFailed;
    readPosition_ += n;
    compressedLeft_ -= n;
    // Decoding a byte also advances the keys, so each byte must be decoded exactly once and in
    // order, the 12 header bytes included.
    if (cipher_) {
        for (size_t i = 0; i < n; ++i)
            input_.data()[i] = ZipCryptDecodeByte(*cipher_, input_.data()[i]);
    }
    next_ = input_.data();
    available_ = n;
    return ZipReadStatus::More;
}

ZipReadStatus ZipEntryReader::consumeEncryptionHeader() {
    const size_t n = std::min<size_t>(available_, static_cast<size_t>(encryptionHeaderLeft_));
    if (n == 0) return ZipReadStatus::Truncated;
    lastHeaderByte_ = next_[n - 1];
    next_ += n;
    available_ -= n;
    encryptionHeaderLeft_ -= static_cast<int>(n);
    // Only one byte is compared, so a wrong password can pass by chance.
    if (encryptionHeaderLeft_ == 0 && lastHeaderByte_ != checkByte_) return ZipReadStatus::BadPassword;
    return ZipReadStatus::More;
}

ZipReadStatus ZipEntryReader::copyStored(std::span<uint8_t> out, size_t& produced) {
    const size_t n = std::min({out.size() - produced, available_, static_cast<size_t>(uncompressedLeft_)});
    // read calls this with room in `out` and bytes still owed, so 0 means that the input has run
    // out.
    if (n == 0) return ZipReadStatus::Truncated;
    std::memcpy(out.data() + produced, next_, n);
    next_ += n;
    available_ -= n;
    produced += n;
    uncompressedLeft_ -= n;
    return ZipReadStatus::More;
}

ZipReadStatus ZipEntryReader::inflateSome(std::span<uint8_t> out, size_t& produced) {
    // Capping the room at the declared rest stops a longer stream from writing past it.
    const size_t room = std::min(out.size() - produced, static_cast<size_t>(uncompressedLeft_));
    zlib_.next_in = next_;
    zlib_.avail_in = static_cast<uInt>(available_);
    zlib_.next_out = out.data() + produced;
    zlib_.avail_out = static_cast<uInt>(std::min<size_t>(room, UINT32_MAX));
    const int result = inflate(&zlib_, Z_SYNC_FLUSH);
    const size_t consumed = available_ - zlib_.avail_in;
    const size_t made = static_cast<size_t>(zlib_.next_out - (out.data() + produced));
    next_ += consumed;
    available_ -= consumed;
    produced += made;
    uncompressedLeft_ -= made;
    // A stream that ends before the declared size is an error, even though zlib finished cleanly.
    if (result == Z_STREAM_END) return uncompressedLeft_ == 0 ? ZipReadStatus::End : ZipReadStatus::Truncated;
    if (result == Z_OK) return ZipReadStatus::More;
    // Z_BUF_ERROR is not fatal if anything moved; the next pass refills the input or offers more
    // room.
    if (result == Z_BUF_ERROR && (consumed > 0 || made > 0)) return ZipReadStatus::More;
    // No progress: the input is spent (the stream was cut short) or the data is not deflate.
    if (result == Z_BUF_ERROR && available_ == 0 && compressedLeft_ == 0) return ZipReadStatus::Truncated;
    return result == Z_MEM_ERROR ? ZipReadStatus::NoMemory : ZipReadStatus::InflateFailed;
}

ZipReadResult ZipEntryReader::read(std::span<uint8_t> out) {
    ZipReadResult result;
    if (failure_ != ZipReadStatus::More) {
        result.status = failure_;
        return result;
    }
    ZipReadStatus status = ZipReadStatus::More;
    while (status == ZipReadStatus::More && result.produced < out.size()) {
        if (uncompressedLeft_ == 0 && encryptionHeaderLeft_ == 0) {
            status = ZipReadStatus::End;
            break;
        }
        if (available_ == 0 && compressedLeft_ > 0) {
            status = refill();
            continue;
        }
        if (encryptionHeaderLeft_ > 0)
            status = consumeEncryptionHeader();
        else if (deflated_)
            status = inflateSome(out, result.produced);
        else
            status = copyStored(out, result.produced);
    }
    // Output that fills up exactly at the last byte leaves the loop with More. This turns it into
    // End, which extractToMemory relies on with its exact-size span.
    if (status == ZipReadStatus::More && uncompressedLeft_ == 0 && encryptionHeaderLeft_ == 0)
        status = ZipReadStatus::End;
    // Errors stick: later reads return the same status without touching the input. `produced`
    // still counts the bytes made before the failure.
    if (status != ZipReadStatus::More && status != ZipReadStatus::End) failure_ = status;
    result.status = status;
    return result;
}

}  // namespace kx
