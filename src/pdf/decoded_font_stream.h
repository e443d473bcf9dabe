// Embedded font programs kept decoded for the life of the document. poppler builds a page's fonts
// anew on every pass and inflates their programs each time (for encodings and glyph tables);
// once a program has been read, its object is replaced in the cross-reference table by a stream
// of the decoded bytes, so that every later read is a copy from memory.
#pragma once

#include <Object.h>

#include <cstddef>
#include <span>

class XRef;

namespace kx {

// A copy of a stream's dictionary for the same stream stored decoded: no filters, and `length`.
Object DictWithoutEncoding(XRef* xref, Dict& dict, size_t length);

// Replaces the filtered stream object `program` with its decoded `bytes`; leaves it as it is when
// it is not a filtered stream of that document or the bytes cannot be copied.
void KeepFontProgramDecoded(XRef* xref, Ref program, std::span<const unsigned char> bytes);

}  // namespace kx
