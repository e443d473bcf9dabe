// The reader of the PresentationML category: the frame's face of the package deck reader.
#pragma once

#include <memory>

#include "frame/document/document_reader.h"

namespace kx {

std::unique_ptr<DocumentReader> MakePptxDocumentReader();

}  // namespace kx
