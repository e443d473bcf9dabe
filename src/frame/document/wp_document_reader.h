// The reader of the word-processing category: the frame's face of the word-processing engine. Its
// page count stays unknown until layout has reached the end of the document; the background layout
// and the page requests advance it. Without a Word reader installed the category has no reader.
#pragma once

#include <memory>

#include "frame/document/document_reader.h"

namespace kx {

// Null while no Word reader is installed in the engine.
std::unique_ptr<DocumentReader> MakeWpDocumentReader();

}  // namespace kx
