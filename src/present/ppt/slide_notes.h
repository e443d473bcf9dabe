// The notes text of a binary deck's slide: the text of the notes body on the slide's notes page.
#pragma once

#include <cstdint>

#include "base/wstring.h"

namespace kx {

class PptPresentation;

// The text of the first shape on slide `slide`'s notes page (1-based) whose text header says
// notes; empty when the slide has no notes page or its page has no such text. Reads the stream
// alone and keeps nothing.
WString ReadSlideNotes(PptPresentation& deck, uint32_t slide);

}  // namespace kx
