// The common ground of the two deck readers: the engine's one open presentation holds the
// content from the open until the reader goes, and each page the frame asks for is one slide
// converted on demand.
#pragma once

#include <cstdint>

#include "base/engine_state.h"
#include "frame/document/document_reader.h"
#include "present/model/presentation_document.h"

namespace kx {

class DeckReader : public DocumentReader {
  public:
    // An open that a cancel or a failed allocation cut short leaves the presentation made: the
    // reader lets go of it however the open ended.
    ~DeckReader() override { ReleasePresentationDocument(); }

    PageObjectDocument* content() override {
        PresentationDocument* document = CurrentPresentation();
        return document ? &document->builder().Document() : nullptr;
    }
    int32_t pageCount() override {
        PresentationDocument* document = CurrentPresentation();
        return document ? document->pageCount : 0;
    }
    WString slideNotes(int32_t slide) override {
        PresentationDocument* document = CurrentPresentation();
        return document ? document->slideNotes(slide) : WString{};
    }

  protected:
    // Records `code` as the engine's last error, and answers it.
    static int Fail(int code) {
        GetEngineState().lastError = code;
        return code;
    }
    // Hands the converted slide, its content and its master page to the frame.
    static int HandOver(PptxSlideLoadResult& slide, PageLoadRequest& request) {
        request.pageObject = slide.page.release();
        request.content = slide.document;
        request.masterPage = slide.masterPage;
        return 1;
    }
};

}  // namespace kx
