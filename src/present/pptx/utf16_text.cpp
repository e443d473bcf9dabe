/*
 * Converts UTF-8 to UTF-16 through Utf8ToWide, giving an empty result for input that is empty,
 * longer than an int can count or fails to convert.
 */
#include "present/pptx/utf16_text.h"

#include <algorithm>
#include <climits>

#include "base/code_page.h"

namespace kx {

Vector<char16_t> DecodeUtf8(std::string_view text) {
    Vector<char16_t> units;
    if (text.empty() || text.size() > size_t(INT_MAX)) return units;
    const int length = int(text.size());
    // This call has no buffer and only measures; the second one writes the units.
    const int count = Utf8ToWide(text.data(), length, nullptr, 0);
    if (count <= 0) return units;
    units.resize(size_t(count));
    units.resize(size_t(std::max(Utf8ToWide(text.data(), length, units.data(), count), 0)));
    return units;
}

WString Utf8ToWString(std::string_view text) {
    const Vector<char16_t> units = DecodeUtf8(text);
    return WString::FromUnits(units.data(), units.size());
}

}  // namespace kx
