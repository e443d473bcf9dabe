#include "frame/pptx_document_reader.h"

#include <string>

#include "base/engine_state.h"
#include "present/pptx/pptx_document.h"

namespace kx {

namespace {

int Fail(int code) {
    GetEngineState().lastError = code;
    return code;
}

// A slide that cannot be converted counts as damage.
constexpr int kSlideFailed = -2;

// The package deck lives as the engine's one open presentation, from open until the reader goes.
// The reader lets go of it however its open ended: an open that a cancel or a failed allocation
// cut short leaves it made, and the main heap that holds it goes with the document.
class PptxDocumentReader final : public DocumentReader {
  public:
    ~PptxDocumentReader() override { ReleasePresentationDocument(); }

    int open(const ReaderOpenParameters& parameters) override {
        ReleasePresentationDocument();
        path_ = parameters.path ? parameters.path : "";
        PptxSlideLoadResult first;
        // Opening converts nothing yet: the first page request draws its slide.
        const SlideLoadRequest request{.path = path_.c_str(), .page = 1, .noRendering = true};
        if (!PptxLoadSlide(request, first, &MakePptxDocument) && !CurrentPresentation()) {
            const int code = GetEngineState().lastError;
            return Fail(code < 0 ? code : -4);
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
        if (!CurrentPresentation()) return Fail(kSlideFailed);
        PptxSlideLoadResult result;
        const SlideLoadRequest slide{.path = path_.c_str(), .page = request.page};
        if (!PptxLoadSlide(slide, result, &MakePptxDocument) || !result.page) return Fail(kSlideFailed);
        request.pageObject = result.page.release();
        request.masterPage = result.masterPage;
        request.content = result.document;
        return 1;
    }

  private:
    std::string path_;
};

}  // namespace

std::unique_ptr<DocumentReader> MakePptxDocumentReader() {
    return std::make_unique<PptxDocumentReader>();
}

}  // namespace kx
