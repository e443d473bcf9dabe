/*
 * Adds a face by name and returns the font table's number for it.
 */
#include "face_fixture.h"

#include "wordproc/model/font_table.h"
#include "wordproc/model/wp_document.h"

namespace kx::test {

uint16_t AddFace(WpDocument& document, const char16_t* name) {
    return document.fontTable->addByName(name);
}

}  // namespace kx::test
