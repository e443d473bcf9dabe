/*
 * Lower-cases ASCII text in place and cuts extensions from file names, with C entry points for the
 * host.
 */
#include "port/file_names.h"

#include <cstring>

#include "kxengine/porting.h"

namespace kx::port {

// Null is passed through and returned.
char* LowerAscii(char* text) {
    for (char* c = text; c && *c; ++c)
        *c = static_cast<char>(toLower(static_cast<unsigned char>(*c)));
    return text;
}

// The result sits in one static buffer, which holds 7 characters and the final 0: "A.JPEG" gives
// ".jpeg", "a.document" gives ".docume".
const char* getFileExtension(const char* name) {
    constexpr size_t kExtensionCapacity = 8;
    static char extension[kExtensionCapacity];
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    const size_t length = dot ? strnlen(dot, kExtensionCapacity - 1) : 0;
    std::memcpy(extension, dot ? dot : "", length);
    extension[length] = '\0';
    return LowerAscii(extension);
}

int u16len(const uint16_t* text) {
    int length = 0;
    while (text && text[length])
        ++length;
    return length;
}

}  // namespace kx::port

extern "C" int toLower(int c) {
    return kx::port::toLower(c);
}

extern "C" char* _Strlwr(char* text) {  // NOLINT(bugprone-reserved-identifier): the host's name
    return kx::port::LowerAscii(text);
}
