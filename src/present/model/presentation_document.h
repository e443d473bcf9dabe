// PresentationDocument: the open presentation as the frame sees it. One lives from the first
// request of a file until the viewer document is torn down; each request converts one slide
// into a page of the document's page-object document, through the slide model. Masters become
// pages of their own on the first request and stay with the document.
//
// A failed slide drops only its page: the page-object document, which the frame holds as the
// content of the pages already shown, stays.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/wstring.h"
#include "pageobj/model/page_model_builder.h"
#include "present/model/ppt_deck.h"
#include "present/model/slide_drawing.h"
#include "present/model/slide_model.h"

namespace kx {

// A request of the frame's presentation reader.
struct SlideLoadRequest {
    const char* path = nullptr;
    int32_t page = 1;          // 1-based; beyond the last slide means the last
    bool noRendering = false;  // the viewer converts nothing: the first call only opens
    PptDeckOpener openDeck = nullptr;
};

// What an entry point hands back.
struct PptxSlideLoadResult {
    PageObjectDocument* document = nullptr;  // the presentation's, borrowed
    PageObjectPage* masterPage = nullptr;    // borrowed; null when the slide has none
    PageObjectPagePtr page;                  // the slide, the caller's
    int32_t pageCount = 0;
    WString documentText;         // set by the first call
    bool retryAsPackage = false;  // not a binary deck: try it as a PresentationML package
    int32_t mode = 0;
};

class PresentationDocument : public HeapObject {
  public:
    PresentationDocument();
    virtual ~PresentationDocument();
    PresentationDocument(const PresentationDocument&) = delete;
    PresentationDocument& operator=(const PresentationDocument&) = delete;

    // The package reader's steps; the binary deck answers 0 for each.
    virtual int open(const char* path);
    virtual int loadPresentation();
    virtual int convertMasters();
    virtual int loadSlideContent(int32_t page, int32_t secondPage, PptxSlideLoadResult& result);
    // The notes text of a slide (1-based), empty when it has none (SlideNotesText gives its form).
    // The binary deck reads it; the package reader has its own.
    virtual WString slideNotes(int32_t slide);

    PageObjectPage* findPage(int32_t masterId) const;
    // Master pages go to the page-object document, whose pages the view draws beneath slides.
    void appendPage(PageObjectPagePtr page) { builder_->Document().masterPages.push_back(std::move(page)); }
    // Sizes the page after the model and draws the model into it (SlideDrawFlag bits).
    bool drawSlideToPage(PageObjectPage& page, SlideModel& model, uint32_t drawFlags = kDrawSlideShapes);
    // The document-info record of the page-object document; nothing while there are no pages.
    bool fillDocumentInfo(bool binaryDeck);

    // The binary deck's steps.
    bool openDeck(const SlideLoadRequest& request);
    // Masters become pages of their own, once; a master that does not convert is left out.
    void convertPptMasters();
    void selectSlide(int32_t slide);
    // Draws the slide selected last into a new page and hands it to `result`.
    bool renderFirstSlide(PptxSlideLoadResult& result);
    bool reopenFile(const char* path);
    void closeFile();

    PageModelBuilder& builder() { return *builder_; }
    PptDeck* deck() { return deck_.get(); }
    // A fresh model for one slide or master, with the deck's run formats.
    void newSlideModel();
    SlideModel* slideModel() { return slideModel_.get(); }
    void dropSlideModel() { slideModel_.reset(); }

    // The run formats the deck's text cells index.
    SlideRunFormatTable runFormats;

    int32_t currentSlide = 0;
    int32_t pageCount = 0;
    uint32_t blankDocument = 0;
    uint16_t requestedSlide = 1;
    int32_t resultCode = kPptOk;

  protected:
    std::unique_ptr<SlideModel> slideModel_;
    std::unique_ptr<PptDeck> deck_;
    std::unique_ptr<PageModelBuilder> builder_;
    PageObjectPagePtr building_;

  private:
    bool renderSlidePage(PptxSlideLoadResult& result);
    void appendMasterPages(SlideModel& master);
    void sizeModel(SlideModel& model) const;
};

// The entry points of the frame's presentation reader. The first call of a file opens it; every
// call converts the requested slide.
bool PptLoadSlide(const SlideLoadRequest& request, PptxSlideLoadResult& result);
// The package reader's document, made by its own reader when the first request comes.
using PresentationFactory = std::unique_ptr<PresentationDocument> (*)();
bool PptxLoadSlide(const SlideLoadRequest& request, PptxSlideLoadResult& result, PresentationFactory make);
// Destroys the open presentation.
void ReleasePresentationDocument();
// The open presentation, or null.
PresentationDocument* CurrentPresentation();

}  // namespace kx
