// How the document manager reaches the Word readers, which live in layers above the engine: a reader
// is a WpReaderStep between its load steps, made by the maker that the layer holding it installs.
// A reader that is not installed refuses every file.
#pragma once

#include <cstdint>
#include <memory>

#include "wordproc/model/wp_document.h"

namespace kx {

class OpcPackage;

class WpReaderStep : public WpDocumentPart {
  public:
    // Builds the model through `page` (the first call also opens the file); may set whole-document
    // mode when everything is read. False when the file is refused: the document's error word says
    // why. Cancels are thrown at its yield points.
    virtual bool loadStep(const WString& name, int16_t& openPage, int32_t page) = 0;
    // Whether the reader must stay after it read everything (it still serves pictures).
    virtual bool keepAfterWholeDocument() const { return false; }
};

struct WpWordReaders {
    std::unique_ptr<WpReaderStep> (*makeDocLoader)(WpDocument& document) = nullptr;
    std::unique_ptr<WpReaderStep> (*makeDocxLoader)(OpcPackage& package, WpDocument& document) = nullptr;
};

// The makers in use; installing an empty record removes them.
void InstallWpWordReaders(const WpWordReaders& readers);
const WpWordReaders& InstalledWpWordReaders();
bool AnyWpWordReaderInstalled();

// Once a step has read everything (whole-document mode), lets go of the readers that no longer
// serve the document.
void ReleaseFinishedWordReaders(WpDocument& document);

}  // namespace kx
