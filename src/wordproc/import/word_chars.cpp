#include "wordproc/import/word_chars.h"

namespace kx {

uint32_t NormalizeWordChar(uint32_t c) {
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

}  // namespace kx
