// Face names of the document's font table for the page output, kept apart from the page records,
// whose face-name limit has the same name.
#pragma once

#include <cstdint>
#include <string_view>

namespace kx {

class WString;
class WpDocument;

// The face name of a font-table index; empty out of range.
std::u16string_view DocumentFaceName(const WpDocument& document, uint16_t index);
// The index of a face name in the document's font table; 0 (the default font) when it has none.
uint16_t DocumentFaceIndex(WpDocument& document, const WString& name);

}  // namespace kx
