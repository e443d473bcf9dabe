// A face added to a document's font table, apart from the page records, whose face-name limit has
// the same name as the font table's.
#pragma once

#include <cstdint>

namespace kx {
class WpDocument;
namespace test {

uint16_t AddFace(WpDocument& document, const char16_t* name);

}  // namespace test
}  // namespace kx
