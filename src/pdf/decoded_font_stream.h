// Embedded font programs kept decoded for the life of the document. poppler builds a page's fonts
// anew on every pass and inflates their programs each time (for encodings and glyph tables);
// once a program has been read, its object is replaced in the cross-reference table by a stream
// of the decoded bytes, so that every later read is a copy from memory. The copies are engine
// heap, within a share of it for each document.
#pragma once

#include <Object.h>

#include <cstddef>
#include <span>

class XRef;

namespace kx {

// A copy of a stream's dictionary for the same stream stored decoded: no filters, and `length`.
Object DictWithoutEncoding(XRef* xref, Dict& dict, size_t length);

// What one document keeps of its font programs: a share of the heap, and a program only while
// the heap keeps several times its bytes free.
size_t FontProgramShare();

// Replaces the filtered stream object `program` with its decoded `bytes` and answers the bytes it
// keeps; leaves it as it is (and answers 0) when it is not a filtered stream of that document,
// the bytes exceed `allowance` or the heap cannot spare them.
size_t KeepFontProgramDecoded(XRef* xref, Ref program, std::span<const unsigned char> bytes,
                              size_t allowance = FontProgramShare());

}  // namespace kx
