// The reader of the PDF category: the frame's face of the PDF layer's reader.
#pragma once

#include <memory>

#include "frame/document_reader.h"

namespace kx {

std::unique_ptr<DocumentReader> MakePdfDocumentReader();

}  // namespace kx
