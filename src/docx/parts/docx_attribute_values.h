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
// The ranges that the lengths of a document are held to when they are read, in twips. A page side is
// at most 22 inches, the largest page that word processors lay out; widths, heights, margins, indents
// and positions never exceed such a page, so that layout can add any few of them without overflow.
inline constexpr int32_t kDocxMaxPageSide = 31680;

struct DocxLengthRange {
    int32_t low;
    int32_t high;
};

// A page's width or height.
inline constexpr DocxLengthRange kDocxPageSideRange{1, kDocxMaxPageSide};
// What cannot be negative: column, cell and row sizes, distances, spacing.
inline constexpr DocxLengthRange kDocxExtentRange{0, kDocxMaxPageSide};
// What may be: page margins (negative where text may overlap them), indents, positions.
inline constexpr DocxLengthRange kDocxOffsetRange{-kDocxMaxPageSide, kDocxMaxPageSide};
// A run's font size in half-points (w:sz): a text attribute holds at most 65535 twentieths of a point,
// so no larger size can be drawn, and the line estimates that scale it stay far inside the int range.
inline constexpr DocxLengthRange kDocxFontSizeRange{0, UINT16_MAX / 10};

// `value` held to `range`.
int32_t HeldLength(int64_t value, DocxLengthRange range);
// The decimal attribute `name` held to `range`; `absent` when the element does not have it.
int32_t LengthAttribute(const SaxElementRecord& record, std::string_view name, int32_t absent,
                        DocxLengthRange range);

// A toggle element: on, unless its first attribute is w:val with an "off" value.
bool ToggleValue(const SaxElementRecord& record);
// An explicit-on toggle: on only when its first attribute is w:val with an "on" value.
bool ExplicitOnValue(const SaxElementRecord& record);

}  // namespace kx
