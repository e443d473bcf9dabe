#include "frame/document/ppt_document_reader.h"

#include <string>

#include "frame/document/deck_reader.h"
#include "frame/document/pptx_document_reader.h"
#include "present/ppt/binary_deck.h"

namespace kx {

namespace {

int FailureCode() {
    const int32_t error = GetEngineState().lastError;
    return error < 0 ? error : kPptDamaged;
}

class PptDocumentReader final : public DeckReader {
  public:
    // Opens the deck and converts its masters; the slides wait for their pages. A file of this
    // name that holds no binary deck may be a PresentationML package, and is read as one.
    int open(const ReaderOpenParameters& parameters) override {
        ReleasePresentationDocument();
        path_ = parameters.path;
        PptxSlideLoadResult result;
        if (!PptLoadSlide(request(1, true), result)) {
            if (!result.retryAsPackage) return Fail(FailureCode());
            package_ = MakePptxDocumentReader();
            return package_->open(parameters);
        }
        return 1;
    }
    int loadPage(PageLoadRequest& request) override {
        if (package_) return package_->loadPage(request);
        PptxSlideLoadResult result;
        if (!PptLoadSlide(this->request(request.page, false), result) || !result.page)
            return Fail(FailureCode());
        return HandOver(result, request);
    }

  private:
    SlideLoadRequest request(int32_t page, bool noRendering) const {
        return {.path = path_.c_str(), .page = page, .noRendering = noRendering, .openDeck = &OpenBinaryDeck};
    }

    std::string path_;
    std::unique_ptr<DocumentReader> package_;
};

}  // namespace

std::unique_ptr<DocumentReader> MakePptDocumentReader() {
    return std::make_unique<PptDocumentReader>();
}

}  // namespace kx
