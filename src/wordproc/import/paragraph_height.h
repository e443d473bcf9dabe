// The height a paragraph will take before it is laid out, as the Word readers estimate it at the
// end of a paragraph and for a table cell.
#pragma once

#include <cstdint>

#include "wordproc/model/char_cell.h"

namespace kx {

class ParagraphNode;

// The first cell's font height with the line-spacing extra of paragraph properties `paraIndex` and
// the space before and after, or the height of an inline frame anchored in the paragraph that
// exceeds the extra (the last such frame). `extra` receives the line-spacing extra.
int32_t EstimateParagraphHeight(const ParagraphNode& paragraph, int32_t paraIndex, CharCell firstCell,
                                double& extra);

}  // namespace kx
