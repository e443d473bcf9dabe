// The plain-text reader: reads a file whole, decodes it through the system's code page (a byte above
// 128 followed by a non-zero byte is one double-byte character) and inserts it at the cursor, one
// paragraph for each line and at most 100 units to a paragraph.
#pragma once

#include "wordproc/model/wp_document.h"

namespace kx {

// False when the file cannot be opened, is empty, or does not fit in memory.
bool TextDocumentReader(WpDocument& document, const WString& name);

}  // namespace kx
