#include "frame/document/wp_document_reader.h"

#include <string>

#include "base/engine_state.h"
#include "kxengine/codes.h"
#include "wordproc/engine_entry.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/page_output.h"
#include "wordproc/word_readers.h"
#include "wordproc/wp_engine.h"

namespace kx {

namespace {

int FailureCode() {
    const int32_t error = GetEngineState().lastError;
    return error < 0 ? error : kWpErrorUnreadable;
}

// A file that failed to open while its own kind's reader is not installed is a kind the engine does
// not read, whatever the other reader made of it.
int OpenFailureCode(DocumentType type) {
    const WpWordReaders& readers = InstalledWpWordReaders();
    const bool missing = (type == DocumentType::Doc && !readers.makeDocLoader) ||
                         (type == DocumentType::Docx && !readers.makeDocxLoader);
    return missing ? KX_UNSUPPORTED_KIND : FailureCode();
}

class WpDocumentReader final : public DocumentReader {
  public:
    // The engine goes with the reader, however the open ended; the first page goes before it, since
    // its pictures borrow the engine's picture sources.
    ~WpDocumentReader() override {
        firstPage_.reset();
        DestroyWpEngine();
    }

    // Opens the file and converts its first page, which the first request for page 1 takes.
    int open(const ReaderOpenParameters& parameters) override {
        DestroyWpEngine();
        path_ = parameters.path;
        RenderedPage first;
        if (!LoadWpPage(0, path_.c_str(), 1, first) || !first.page) return OpenFailureCode(parameters.type);
        content_ = first.document;
        firstPage_ = std::move(first.page);
        return 1;
    }
    PageObjectDocument* content() override { return content_; }
    // Unknown until layout has reached the end of the document.
    int32_t pageCount() override {
        const WpDocument* document = gWpEngine ? gWpEngine->document() : nullptr;
        if (!document || !IsWpLayoutFinished()) return kPageCountUnknown;
        return document->pages->count();
    }
    int loadPage(PageLoadRequest& request) override {
        if (firstPage_ && request.page == 1) {
            request.pageObject = firstPage_.release();
            request.content = content_;
            return 1;
        }
        firstPage_.reset();
        RenderedPage rendered;
        if (!LoadWpPage(0, path_.c_str(), request.page, rendered) || !rendered.page) return FailureCode();
        request.pageObject = rendered.page.release();
        request.content = content_ = rendered.document;
        return 1;
    }

  private:
    std::string path_;
    PageObjectDocument* content_ = nullptr;
    PageObjectPagePtr firstPage_;
};

}  // namespace

std::unique_ptr<DocumentReader> MakeWpDocumentReader() {
    if (!AnyWpWordReaderInstalled()) return nullptr;
    return std::make_unique<WpDocumentReader>();
}

}  // namespace kx
