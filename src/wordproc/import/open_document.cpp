/*
 * Each lookup falls back to a default when gWpDocument is null, so callers need no check of their
 * own.
 */
#include "wordproc/import/open_document.h"

#include "wordproc/model/font_table.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

const ParaProps& OpenParaProps(int32_t index) {
    // Static, because the caller receives a reference that must outlive this call.
    static const ParaProps kDefault;
    return gWpDocument ? gWpDocument->paraPropsPool.at(index) : kDefault;
}

const TextAttr& OpenTextAttr(uint32_t index) {
    static const TextAttr kDefault;
    return gWpDocument ? gWpDocument->textAttrTable.at(int32_t(index)) : kDefault;
}

const char16_t* OpenFaceName(uint32_t fontIndex) {
    const char16_t* name =
        gWpDocument && gWpDocument->fontTable ? gWpDocument->fontTable->faceName(fontIndex) : nullptr;
    // Callers measure the name's length, so null must not reach them.
    return name ? name : u"";
}

}  // namespace kx
