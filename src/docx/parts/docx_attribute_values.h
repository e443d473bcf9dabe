// Reading the attribute values of the property parts: decimal and hexadecimal numbers as the format
// writes them, texts cut to their fields, and the on/off forms of toggles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/wstring.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

// The leading decimal number of a value (an optional sign, then digits), saturating; 0 for none.
int32_t DecimalValue(const char* value);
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
