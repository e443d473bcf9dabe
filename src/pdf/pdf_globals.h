// poppler's process-wide parameters, made once for the life of the process: CMaps, Unicode maps
// and encodings come from the poppler data installed with the system, and poppler's messages are
// silenced (a hostile file would otherwise write thousands of lines to stderr).
#pragma once

namespace kx {

void PdfGlobalParamsSetup();

}  // namespace kx
