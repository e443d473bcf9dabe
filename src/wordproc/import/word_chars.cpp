/*
 * Maps Word's character codes to the ones shown, and removes the symbol-font offset when the
 * attribute's Latin face calls for it.
 */
#include "wordproc/import/word_chars.h"

#include <cstring>

#include "wordproc/import/font_line_height.h"
#include "wordproc/import/open_document.h"
#include "wordproc/model/text_attr.h"

namespace kx {

uint32_t NormalizeWordChar(uint32_t c) {
    // Several codes share one result, so the original cannot be recovered: 147 and 148 both become
    // a straight double quote.
    switch (c) {
        case 30:  // non-breaking hyphen
        case 150:
        case 151:
            return u'-';
        case 133:
            return 0x2026;  // horizontal ellipsis
        case 146:
            return u'\'';
        case 147:
        case 148:
            return u'"';
        case 160:  // fixed spaces
        case 0xF030:
        case 0xF06C:
        case 0xD920:
        case 0xFFA0:
            return u' ';
        default:
            return c;
    }
}

namespace {

// Whole keys are compared, so each numbered face needs its own entry.
constexpr const char* kSymbolFaces[] = {"Wingdings", "Symbol", "Webdings", "Wingdings 2", "Wingdings 3"};

}  // namespace

uint32_t StripSymbolFontOffset(uint32_t c, uint32_t attrIndex) {
    const FaceKey key = FaceNameKey(OpenFaceName(OpenTextAttr(attrIndex).latinFace));
    // In a listed face 0xF041 becomes 0x041; other faces keep the code.
    for (const char* face : kSymbolFaces)
        if (std::strcmp(key.data(), face) == 0) return SymbolCharCode(c);
    return c;
}

}  // namespace kx
