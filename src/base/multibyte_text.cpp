#include "base/multibyte_text.h"

#include <cstring>

#include "base/code_page.h"
#include "base/heap.h"
#include "base/wstring.h"

namespace kx {
namespace {

constexpr uint8_t kMissingByte = 0xA1;

}  // namespace

WString& MbcsToWide(WString& out, const uint8_t* bytes, size_t n) {
    out = WString();
    for (size_t i = 0; bytes && i < n; ++i) {
        if (i + 1 < n && IsDbcsLeadPair(bytes[i], bytes[i + 1])) {
            const char16_t unit = DbcsCharToWide(static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]));
            out.AppendChar(unit == 0 ? u' ' : unit);
            ++i;
        } else {
            out.AppendChar(bytes[i]);
        }
    }
    return out;
}

char* WideToMbcs(const WString& text, size_t* length) {
    const size_t units = text.Length();
    const size_t capacity = 2 * units + 1;
    auto* bytes = static_cast<char*>(MemAlloc(capacity));
    if (!bytes) return nullptr;
    std::memset(bytes, 0, capacity);
    size_t written = 0;
    for (size_t i = 0; i < units; ++i) {
        const uint16_t value = WideCharToDbcs(text.Units()[i]);
        if (value == 0) {
            bytes[written++] = static_cast<char>(kMissingByte);
        } else if (value > 0xFF) {
            bytes[written++] = static_cast<char>(value >> 8);
            bytes[written++] = static_cast<char>(value & 0xFF);
        } else {
            bytes[written++] = static_cast<char>(value);
        }
    }
    if (length) *length = written + 1;
    if (written + 1 < capacity) {
        if (auto* smaller = static_cast<char*>(MemRealloc(bytes, written + 1))) bytes = smaller;
        bytes[written] = '\0';
    }
    return bytes;
}

}  // namespace kx
