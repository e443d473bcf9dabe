/*
 * Translates between face names and font-table indices; a document without a font table gives an
 * empty name or index 0.
 */
#include "wordproc/output/face_names.h"

#include <string>

#include "base/wstring.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/wp_document.h"

namespace kx {

std::u16string_view DocumentFaceName(const WpDocument& document, uint16_t index) {
    const char16_t* name = document.fontTable ? document.fontTable->faceName(index) : nullptr;
    if (!name) return {};
    // The view borrows the characters behind the pointer, so it must not outlive them.
    return {name, std::char_traits<char16_t>::length(name)};
}

uint16_t DocumentFaceIndex(WpDocument& document, const WString& name) {
    if (!document.fontTable || name.IsEmpty()) return 0;
    char16_t face[kFaceNameCapacity] = {};
    name.CopyToWideBuffer(face, kFaceNameCapacity);
    return document.fontTable->indexOf(face);
}

}  // namespace kx
