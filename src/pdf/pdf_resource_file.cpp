/*
 * Reads the packed records one after another and writes each as its own file, below a collection
 * folder worked out from the record's data. UnpackPdfResourceFile checks both lengths before it
 * reads into a buffer, then hands name and data to WriteRecord, which asks CollectionOf for the
 * folder. Reading is strictly sequential, so a short read or an oversized length ends the loop.
 */
#include "pdf/pdf_resource_file.h"

#include <cstdint>
#include <string_view>

#include "base/allocator.h"
#include "base/file_handle.h"
#include "base/porting_wrappers.h"

namespace kx {
namespace {

constexpr uint32_t kMaxNameBytes = 32;
// Far above any CMap; a larger length is a damaged record, not something to allocate.
constexpr uint32_t kMaxRecordBytes = 16u << 20;
// What a record without its own collection is filed under.
constexpr std::string_view kDefaultCollection = "Adobe-Identity";
constexpr std::string_view kCMapFolder = "/cMap";

class FileCloser {
  public:
    explicit FileCloser(FileHandle* file) : file_(file) {}
    ~FileCloser() { FileClose(file_); }
    FileCloser(const FileCloser&) = delete;
    FileCloser& operator=(const FileCloser&) = delete;
    FileHandle* get() const { return file_; }

  private:
    FileHandle* file_;
};

// Built byte by byte, so the result does not depend on the host's byte order: 10 01 00 00 (hex)
// gives 0x0110, or 272. On a short read `value` keeps what it held.
bool ReadWord(FileHandle* file, uint32_t* value) {
    uint8_t bytes[4];
    if (FileRead(file, bytes, 4) != 4) return false;
    *value =
        uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
    return true;
}

// A record's name or collection becomes one path component: nothing that could climb out of
// the folder or name another one.
bool IsPlainComponent(std::string_view name) {
    if (name.empty() || name == "." || name == "..") return false;
    // The cast matters where char is signed: a byte from 0x80 up would be negative there, and so
    // refused as a control character.
    for (const char c : name)
        if (c == '/' || c == '\\' || c == '\0' || static_cast<unsigned char>(c) < 0x20) return false;
    return true;
}

// The value of "/Key (value)" in a CMap's system information, or empty.
std::string_view StringEntry(std::string_view data, std::string_view key) {
    const size_t at = data.find(key);
    if (at == std::string_view::npos) return {};
    const size_t open = data.find('(', at + key.size());
    const size_t close = open == std::string_view::npos ? open : data.find(')', open);
    // The distance counts the opening parenthesis, so a value has at most 31 characters. For
    // "(Adobe)" the distance is 6 and the value 5 characters long.
    if (close == std::string_view::npos || close - open > kMaxNameBytes) return {};
    return data.substr(open + 1, close - open - 1);
}

std::string CollectionOf(std::string_view data) {
    const std::string_view registry = StringEntry(data, "/Registry");
    const std::string_view ordering = StringEntry(data, "/Ordering");
    std::string collection = std::string(registry) + "-" + std::string(ordering);
    // Each half is tested by itself because two empty ones would join to "-", which passes as a
    // plain component.
    if (registry.empty() || ordering.empty() || !IsPlainComponent(collection))
        return std::string(kDefaultCollection);
    return collection;
}

bool WriteRecord(const std::string& folder, std::string_view name, const Vector<char>& data) {
    std::string directory = folder + std::string(kCMapFolder);
    MakeDirectory(directory.data());
    directory += "/" + CollectionOf(std::string_view(data.data(), data.size()));
    MakeDirectory(directory.data());
    const std::string path = directory + "/" + std::string(name);
    // A later record with the same name and collection replaces the earlier file.
    FileCloser out(FileOpen(path.c_str(), "wb"));
    return out.get() && FileWrite(out.get(), data.data(), int64_t(data.size())) == int64_t(data.size());
}

}  // namespace

bool UnpackPdfResourceFile(const char* packedPath, const std::string& folder) {
    if (!packedPath) return false;
    FileCloser in(FileOpen(packedPath, "rb"));
    if (!in.get()) return false;
    int unpacked = 0;
    for (;;) {
        uint32_t reserved = 0, nameLength = 0, length = 0;
        if (!ReadWord(in.get(), &reserved) || !ReadWord(in.get(), &nameLength) || nameLength > kMaxNameBytes)
            break;
        char name[kMaxNameBytes];
        if (FileRead(in.get(), name, nameLength) != int64_t(nameLength) || !ReadWord(in.get(), &reserved) ||
            !ReadWord(in.get(), &reserved) || !ReadWord(in.get(), &length) || length > kMaxRecordBytes)
            break;
        Vector<char> data(length);
        if (FileRead(in.get(), data.data(), length) != int64_t(length)) break;
        const std::string_view recordName(name, nameLength);
        // The record's bytes are already consumed here, so a refused name or a failed write loses
        // this record alone and the loop goes on with the next.
        if (IsPlainComponent(recordName) && WriteRecord(folder, recordName, data)) ++unpacked;
    }
    return unpacked > 0;
}

}  // namespace kx
