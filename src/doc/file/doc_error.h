// The codes with which the .doc reader refuses a document; the document manager stores them in its
// error word (where 1 means no error).
#pragma once

#include <cstdint>

namespace kx {

enum class DocError : int32_t {
    None = 1,
    Malformed = -1,      // a short read or a structure that contradicts itself
    NoTableStream = -2,  // the table stream that the FIB names is missing
    OlderVersion = -3,   // a document of a Word version before Word 97, named as the unread variant
    NotReadable = -4,    // not a Word 97-2003 document, or one without the tables every document has
    Protected = -5,      // encrypted or reserved for writing by a password
};

}  // namespace kx
