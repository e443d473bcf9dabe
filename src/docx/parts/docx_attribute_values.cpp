/*
 * Turns raw attribute strings into numbers, texts and flags for the property handlers. A missing
 * or unreadable value becomes a fallback, either fixed here or chosen by the caller, and is not
 * reported as an error. The toggle readers go through FirstAttribute, which looks at one attribute
 * only, while LengthAttribute looks its attribute up by name and passes the number to HeldLength.
 */
#include "docx/parts/docx_attribute_values.h"

#include <algorithm>
#include <cstring>

#include "base/code_page.h"
#include "docx/parts/docx_section.h"

namespace kx {

uint32_t HexValue(const char* value, uint32_t unreadable) {
    if (!value) return unreadable;
    const char* p = value;
    while (*p == ' ' || *p == '\t')
        ++p;
    uint32_t n = 0;
    bool any = false;
    for (;; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9')
            digit = *p - '0';
        else if (*p >= 'a' && *p <= 'f')
            digit = *p - 'a' + 10;
        else if (*p >= 'A' && *p <= 'F')
            digit = *p - 'A' + 10;
        else
            break;
        // Digits beyond eight push the first ones out: "123456789" gives 0x23456789.
        n = (n << 4) | uint32_t(digit);
        any = true;
    }
    return any ? n : unreadable;
}

void CopyText(char* field, size_t capacity, const char* value) {
    if (capacity == 0) return;
    // One byte is kept for the terminator: with capacity 4, "abcdef" is stored as "abc".
    const size_t n = value ? strnlen(value, capacity - 1) : 0;
    if (n) memcpy(field, value, n);
    field[n] = 0;
}

WString Utf8Text(const char* value) {
    if (!value || !*value) return WString();
    // The cap keeps units + 1 within the int range.
    const int length = int(strnlen(value, INT32_MAX / 2));
    const int units = Utf8ToWide(value, length, nullptr, 0);
    if (units <= 0) return WString();
    Vector<char16_t> buffer(size_t(units) + 1);
    const int written = Utf8ToWide(value, length, buffer.data(), units + 1);
    return WString::FromUnits(buffer.data(), size_t(written > 0 ? written : 0));
}

const char* FirstAttribute(const SaxElementRecord& record, std::string_view name) {
    const char* const* attributes = record.element ? record.element->attributes : nullptr;
    if (!attributes || !attributes[0] || name != attributes[0]) return nullptr;
    return attributes[1];
}

int32_t HeldLength(int64_t value, DocxLengthRange range) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, range.low, range.high));
}

// `absent` is returned as it stands, not held to the range, so it can be a marker outside it.
int32_t LengthAttribute(const SaxElementRecord& record, std::string_view name, int32_t absent,
                        DocxLengthRange range) {
    const char* value = record.attribute(name);
    return value ? HeldLength(StrToInt(value), range) : absent;
}

bool ToggleValue(const SaxElementRecord& record) {
    const char* value = FirstAttribute(record, "w:val");
    return !value || ParseOnOff(value);
}

bool ExplicitOnValue(const SaxElementRecord& record) {
    const char* value = FirstAttribute(record, "w:val");
    return value && ParseOnOff(value);
}

}  // namespace kx
