/*
 * Turns an on/off attribute text into a bool; null and unrecognised texts count as on.
 */
#include <cstring>

#include "docx/parts/docx_section.h"

namespace kx {

bool ParseOnOff(const char* value) {
    if (!value) return true;
    return strcmp(value, "false") != 0 && strcmp(value, "0") != 0 && strcmp(value, "off") != 0;
}

}  // namespace kx
