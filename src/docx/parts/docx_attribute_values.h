// Reading the attribute values of the property parts: hexadecimal numbers as the format writes them,
// texts cut to their fields, UTF-8 texts, and the on/off forms of toggles. Decimal numbers are read
// with StrToInt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/chars.h"
#include "base/wstring.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

// The leading hexadecimal digits as an unsigned number; `unreadable` when there are none.
uint32_t HexValue(const char* value, uint32_t unreadable);
// Copies at most capacity - 1 bytes and terminates; a null value empties the field.
void CopyText(char* field, size_t capacity, const char* value);
template <size_t N>
void CopyText(char (&field)[N], const char* value) {
    CopyText(field, N, value);
}

// A UTF-8 value as UTF-16 text; null gives the empty text.
WString Utf8Text(const char* value);

// The value of the element's first attribute when that attribute is `name`, else null.
const char* FirstAttribute(const SaxElementRecord& record, std::string_view name);
// A toggle element: on, unless its first attribute is w:val with an "off" value.
bool ToggleValue(const SaxElementRecord& record);
// An explicit-on toggle: on only when its first attribute is w:val with an "on" value.
bool ExplicitOnValue(const SaxElementRecord& record);

}  // namespace kx
