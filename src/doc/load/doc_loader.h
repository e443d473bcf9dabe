// The entry of the .doc reader. The document manager makes one loader for an open document and
// calls its load step to open the file and build its first pages, then again whenever it needs a
// page that is not yet built. The compound file, the reader and the builder stay with the loader
// until the document closes, so that pictures can still be read from the file's streams when their
// pages are drawn.
#pragma once

#include <cstdint>
#include <memory>

#include "wordproc/word_readers.h"

namespace kx {

class DocModelBuilder;
class DocReader;
class OleFile;

class DocLoader : public WpReaderStep {
  public:
    // The document must outlive the loader.
    explicit DocLoader(WpDocument& document);
    ~DocLoader() override;

    // The first call opens the file (false, with the reason in the document's error word, when it is
    // refused); every call builds the model up to the page.
    bool loadStep(const WString& name, int16_t& openPage, int32_t page) override;
    bool keepAfterWholeDocument() const override { return true; }
    void close() override;

    const DocModelBuilder* builder() const { return builder_.get(); }

  private:
    bool open(const WString& name);
    bool step(int32_t page);

    WpDocument& document_;
    std::unique_ptr<OleFile> file_;
    std::unique_ptr<DocReader> reader_;
    std::unique_ptr<DocModelBuilder> builder_;
    bool firstCall_ = true;
};

// The document manager's maker of the .doc reader (WpWordReaders::makeDocLoader).
std::unique_ptr<WpReaderStep> MakeDocLoader(WpDocument& document);

}  // namespace kx
