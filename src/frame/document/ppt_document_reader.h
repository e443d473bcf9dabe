// The reader of the binary presentation category: the frame's face of the presentation
// document, which converts one slide for each page asked.
#pragma once

#include <memory>

#include "frame/document/document_reader.h"

namespace kx {

std::unique_ptr<DocumentReader> MakePptDocumentReader();

}  // namespace kx
