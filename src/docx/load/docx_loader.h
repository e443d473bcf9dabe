// The entry of the .docx reader. The document manager makes one loader for an open package and calls
// its load step to open the document and read its first pages, then again whenever it needs a page
// that is not yet read. The first step reads the satellite parts and pre-scans the main part for its
// sections; then the main part is inflated once and parsed in steps, each stopping a few pages past
// the page asked for. The loader fills the model; it never draws.
#pragma once

#include <cstdint>
#include <memory>

#include "base/wstring.h"
#include "ooxml/sax/sax_handler.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/word_readers.h"

namespace kx {

class DocxDocumentBuilder;
class DocxReaderContext;
class OpcPackage;

class DocxLoader : public WpReaderStep {
  public:
    // The package and document must outlive the loader.
    DocxLoader(OpcPackage& package, WpDocument& document);
    ~DocxLoader() override;

    // Reads up to the requested page (kDocxWholeDocument reads to the end): false when the package
    // is no word-processing document (the document's error word is then -4) or a part fails.
    bool loadStep(int32_t requestedPage);
    // The document manager's form; the step uses only the page.
    bool loadStep(const WString& name, int16_t& openPage, int32_t page) override;
    bool wholeDocument() const;
    void close() override;

  private:
    bool firstCall();

    OpcPackage* package_;
    WpDocument& document_;
    SaxHandler* handlerSlot_ = nullptr;
    std::unique_ptr<DocxReaderContext> context_;
    std::unique_ptr<DocxDocumentBuilder> builder_;
    bool firstCall_ = true;
};

// The document manager's maker of the .docx reader (WpWordReaders::makeDocxLoader).
std::unique_ptr<WpReaderStep> MakeDocxLoader(OpcPackage& package, WpDocument& document);

// Reads the satellite parts and pre-scans the main part: true when a section list came of it.
bool DocxParseParts(DocxReaderContext& context, SaxHandler** handlerSlot);

}  // namespace kx
