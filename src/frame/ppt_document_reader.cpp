/*
 * Reads binary slide decks through the presentation loader, which works on the engine's one
 * current presentation. Opening releases the presentation before it and loads slide 1 without
 * rendering; each page request then converts its own slide, and the destructor releases the deck.
 * Because the presentation is shared, two of these readers cannot be in use side by side.
 */
#include "frame/ppt_document_reader.h"

#include <string>

#include "base/engine_state.h"
#include "present/model/presentation_document.h"
#include "present/ppt/binary_deck.h"

namespace kx {

namespace {

int Fail(int code) {
    GetEngineState().lastError = code;
    return code;
}

int FailureCode() {
    // A negative code left in lastError is kept as the more exact reason; 0 or above says nothing
    // of the failure, so the deck counts as damaged.
    const int32_t error = GetEngineState().lastError;
    return error < 0 ? error : kPptDamaged;
}

class PptDocumentReader final : public DocumentReader {
  public:
    ~PptDocumentReader() override { ReleasePresentationDocument(); }

    // Opens the deck and converts its masters; the slides wait for their pages.
    int open(const ReaderOpenParameters& parameters) override {
        ReleasePresentationDocument();
        // Kept as a copy, since every later slide load passes the path again.
        path_ = parameters.path;
        PptxSlideLoadResult result;
        if (!PptLoadSlide(request(1, true), result)) {
            if (result.retryAsPackage) return Fail(kPptNotPowerPoint);
            return Fail(FailureCode());
        }
        return 1;
    }
    PageObjectDocument* content() override {
        PresentationDocument* document = CurrentPresentation();
        return document ? &document->builder().Document() : nullptr;
    }
    int32_t pageCount() override {
        PresentationDocument* document = CurrentPresentation();
        return document ? document->pageCount : 0;
    }
    int loadPage(PageLoadRequest& request) override {
        PptxSlideLoadResult result;
        if (!PptLoadSlide(this->request(request.page, false), result) || !result.page)
            return Fail(FailureCode());
        // Ownership of the page object goes to the caller here.
        request.pageObject = result.page.release();
        request.content = result.document;
        request.masterPage = result.masterPage;
        return 1;
    }

  private:
    SlideLoadRequest request(int32_t page, bool noRendering) const {
        return {.path = path_.c_str(), .page = page, .noRendering = noRendering, .openDeck = &OpenBinaryDeck};
    }

    std::string path_;
};

}  // namespace

std::unique_ptr<DocumentReader> MakePptDocumentReader() {
    return std::make_unique<PptDocumentReader>();
}

}  // namespace kx
