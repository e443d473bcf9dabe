// PptxDocument: an open PresentationML package, converted one slide per request into a page of
// its page-object document. A slide's master becomes a master page of that document before the
// first slide that uses it; the package stays open, and each request parses its slide again.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "pageobj/model/page_model_builder.h"
#include "pageobj/model/page_object_page.h"

namespace kx {

class PptPresentation;
class PptxPresentationInfo;
class PptxSlide;

// The codes a package open or load gives.
enum class PptxResult : int32_t {
    Ok = 1,
    NoPresentation = -2,  // the presentation part is missing or unreadable
    NotPresentation = -4,
    PasswordProtected = -5,
};

struct PptxSlidePage {
    PageObjectPagePtr page;
    PageObjectPage* masterPage = nullptr;  // the document's, or null
};

class PptxDocument : public HeapObject {
  public:
    PptxDocument();
    ~PptxDocument();
    PptxDocument(const PptxDocument&) = delete;
    PptxDocument& operator=(const PptxDocument&) = delete;

    // Opens the package and reads the presentation part and table styles.
    PptxResult open(const char* path);
    // The slide's page; a page number past the end gives the last slide. A deck without slides
    // has one blank page. Nothing when the slide cannot be converted.
    std::optional<PptxSlidePage> loadSlide(int32_t page);

    // The slides, at least 1 once open.
    int32_t pageCount() const { return pageCount_; }
    PageObjectDocument& content() { return builder_.Document(); }
    PptxPresentationInfo& info() { return *info_; }

  private:
    PptxResult loadPresentation();
    void fillDocumentInfo();
    // Converts the master the slide's layout names, once: a page with its shapes, and one with
    // its background only for slides that hide the master's shapes.
    void convertMasterOf(const char* masterRelationshipId);
    bool drawSlide(PptxSlide& slide, PageObjectPage& page, bool shapes);
    std::optional<PptxSlidePage> blankSlide();

    std::unique_ptr<PptPresentation> deck_;
    std::unique_ptr<PptxPresentationInfo> info_;
    PageModelBuilder builder_;
    int32_t pageCount_ = 0;
    bool blank_ = false;
};

// The id of the page that shows only a master's background.
constexpr int32_t BackgroundPageId(int32_t masterId) {
    return int32_t(uint32_t(masterId) ^ 0x40000000u);
}

}  // namespace kx
