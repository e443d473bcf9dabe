/*
 * Reads a presentation package one slide at a time through PptxLoadSlide, keeping the path because
 * every page request passes it again. Opening first releases the presentation document held so
 * far, then asks for slide 1 without rendering; later page loads are refused unless a current
 * presentation exists.
 */
#include "frame/document/pptx_document_reader.h"

#include <string>

#include "frame/document/deck_reader.h"
#include "kxengine/codes.h"
#include "present/pptx/pptx_document.h"

namespace kx {

namespace {

// A slide that cannot be converted counts as damage.
constexpr int kSlideFailed = -2;

class PptxDocumentReader final : public DeckReader {
  public:
    int open(const ReaderOpenParameters& parameters) override {
        ReleasePresentationDocument();
        path_ = parameters.path ? parameters.path : "";
        PptxSlideLoadResult first;
        // Opening converts nothing yet: the first page request draws its slide.
        const SlideLoadRequest request{.path = path_.c_str(), .page = 1, .noRendering = true};
        // A failed first slide does not fail the open as long as a current presentation is there.
        if (!PptxLoadSlide(request, first, &MakePptxDocument) && !CurrentPresentation()) {
            const int code = GetEngineState().lastError;
            // Only negative codes pass through; a last error of 1, for example, becomes
            // KX_NO_FILE.
            return Fail(code < 0 ? code : KX_NO_FILE);
        }
        return 1;
    }
    int loadPage(PageLoadRequest& request) override {
        if (!CurrentPresentation()) return Fail(kSlideFailed);
        PptxSlideLoadResult result;
        const SlideLoadRequest slide{.path = path_.c_str(), .page = request.page};
        if (!PptxLoadSlide(slide, result, &MakePptxDocument) || !result.page) return Fail(kSlideFailed);
        return HandOver(result, request);
    }

  private:
    std::string path_;
};

}  // namespace

std::unique_ptr<DocumentReader> MakePptxDocumentReader() {
    return std::make_unique<PptxDocumentReader>();
}

}  // namespace kx
