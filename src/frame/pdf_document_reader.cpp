#include "frame/pdf_document_reader.h"

#include <memory>

#include "base/engine_state.h"
#include "pdf/pdf_outline.h"
#include "pdf/pdf_reader.h"

namespace kx {

namespace {

int Fail(int code) {
    GetEngineState().lastError = code;
    return code;
}

class PdfDocumentReader final : public DocumentReader {
  public:
    int open(const ReaderOpenParameters& parameters) override {
        const int opened = reader_.open(parameters.path, parameters.password);
        if (opened != 1) return Fail(opened);
        SetDrawnPdfReader(&reader_);
        return 1;
    }
    PageObjectDocument* content() override { return reader_.content(); }
    int32_t pageCount() override { return reader_.pageCount(); }
    int loadPage(PageLoadRequest& request) override {
        int error = 1;
        request.pageObject = reader_.loadPage(request.page, request.password, &error);
        if (!request.pageObject) return Fail(error);
        request.content = reader_.content();
        return 1;
    }

    PdfOutline* outline() override {
        if (!outline_ && reader_.document()) outline_ = std::make_unique<PdfOutline>(*reader_.document());
        return outline_.get();
    }

  private:
    PdfReader reader_;
    std::unique_ptr<PdfOutline> outline_;  // names the reader's document, so it goes first
};

}  // namespace

std::unique_ptr<DocumentReader> MakePdfDocumentReader() {
    return std::make_unique<PdfDocumentReader>();
}

}  // namespace kx
