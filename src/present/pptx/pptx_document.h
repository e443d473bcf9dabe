// PptxDocument: an open PresentationML package as the presentation document of its reader. It
// converts one slide per request into a page of the document's page-object document; a slide's
// master becomes a master page of that document before the first slide that uses it. The package
// stays open, and each request parses its slide again.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "present/model/presentation_document.h"

namespace kx {

class PptxPresentationInfo;
class PptxSlide;

// The result codes of a package open or load.
enum class PptxResult : int32_t {
    Ok = 1,
    NoPresentation = -2,  // the presentation part is missing or unreadable
    VariantUnread = -3,   // a deck in a variant of the format that is not read, named in the engine state
    NotPresentation = -4,
    PasswordProtected = -5,
};

class PptxDocument final : public PresentationDocument {
  public:
    PptxDocument();
    ~PptxDocument() override;

    // 1 when the package opened; else 0 with the result code set.
    int open(const char* path) override;
    // Reads the presentation part and the table styles: 1, or 0 with the result code set.
    int loadPresentation() override;
    // Every master as a page of its own, for a viewer that shows them all.
    int convertMasters() override;
    // The slide's page (PptxLoadSlideContent).
    int loadSlideContent(int32_t page, int32_t secondPage, PptxSlideLoadResult& result) override;
    // The slide's page; a page number outside the deck gives the first slide (the entry clamps it
    // to the deck first), and a deck without slides one blank page. The slide's master is
    // converted first, once. 0 when the slide cannot be converted.
    int PptxLoadSlideContent(int32_t page, int32_t secondPage, PptxSlideLoadResult& result);
    // The text of the slide's notes slide (slide_notes.h), read on each call.
    WString slideNotes(int32_t slide) override;

    PageObjectDocument& content() { return builder().Document(); }
    PptxPresentationInfo& info() { return *info_; }

  private:
    void fillInfo();
    // Converts a master once: a page with its shapes, and one with only its background for the
    // slides that hide master shapes.
    void convertMaster(size_t index);
    // The master with that relationship id, unless it is a page already.
    void convertMasterPage(std::string_view masterRelationshipId);
    void drawModel(PptxSlide& slide, PageObjectPage& page, bool shapes);
    int blankSlide(PptxSlideLoadResult& result);

    std::unique_ptr<PptxPresentationInfo> info_;
};

// The factory that PptxLoadSlide takes.
std::unique_ptr<PresentationDocument> MakePptxDocument();

}  // namespace kx
