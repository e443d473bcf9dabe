/*
 * Serves a PPTX package as page-object pages. The order of calls is open, then loadPresentation,
 * which reads the slide list, then one load per requested slide. A load converts the slide's
 * master first, because the slide's parse reads the theme, text styles, colour mapping and
 * background that the master's parse left in the shared PptxPresentationInfo. Master pages stay in
 * content() and are found again by id, while a slide's page is handed to the caller in the result.
 * Failures of open and loadPresentation are told through resultCode.
 */
#include "present/pptx/pptx_document.h"

#include <algorithm>

#include "base/engine_state.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "ooxml/opc/opc_package.h"
#include "present/model/slide_drawing.h"
#include "present/pptx/pptx_slide.h"
#include "present/pptx/slide_notes.h"

namespace kx {

namespace {

constexpr int32_t kPictureResolution = 96;
constexpr uint16_t kFollowsMaster = 7;
// Page flags take the low four bits of a slide's pageKind; kFollowsMaster (7) passes the mask
// unchanged.
constexpr uint16_t kPageFlagBits = 0x0F;

}  // namespace

std::unique_ptr<PresentationDocument> MakePptxDocument() {
    return std::make_unique<PptxDocument>();
}

PptxDocument::PptxDocument() : info_(std::make_unique<PptxPresentationInfo>()) {}

// Members are destroyed after this body, so `info_` and its package are still there while the
// pages are released.
PptxDocument::~PptxDocument() {
    // The pages' pictures draw through the package's picture parts: they go first.
    builder().ReleaseDocument();
}

int PptxDocument::open(const char* path) {
    // Three outcomes: 1 is open, 0 is a file that is no presentation, and any other value is taken
    // as password protected. The engine error is signalled for 0 alone.
    const int opened = PptxOpenPackage(*info_, path);
    if (opened == 1) return 1;
    if (opened == 0) SignalEngineError();
    resultCode = int32_t(opened == 0 ? PptxResult::NotPresentation : PptxResult::PasswordProtected);
    return 0;
}

int PptxDocument::loadPresentation() {
    if (!info_->checkMainPart()) {
        SignalEngineError();
        resultCode = int32_t(PptxResult::NotPresentation);
        // A Strict package also fails the main part check, so the general code set above is
        // replaced by the more exact one.
        if (OpcIsStrictPackage(info_->package)) {
            NameUnreadVariant("decks in Strict Open XML (the namespaces of ISO/IEC 29500 Strict)");
            resultCode = int32_t(PptxResult::VariantUnread);
        }
        return 0;
    }
    if (!info_->parsePresentationPart()) {
        SignalEngineError();
        resultCode = int32_t(PptxResult::NoPresentation);
        return 0;
    }
    pageCount = int32_t(info_->slides.size());
    // A deck without slides counts as one page, and `blankDocument` sends its loads to blankSlide.
    // This comes before fillInfo, which copies pageCount into the document's info.
    if (pageCount == 0) pageCount = 1, blankDocument = 1;
    fillInfo();
    info_->parseTableStyles();
    return 1;
}

void PptxDocument::fillInfo() {
    DocumentInfo& info = content().info;
    info.sourceKind = uint8_t(SourceKind::Pptx);
    info.pageCount = pageCount;
    info.resolution = kPictureResolution;
    info.charset = WString::FromCStr("KSC-5601");
    info.firstSlideNumber = info_->firstSlideNumber;
}

// The header is copied from the slide before drawing, so callers set masterId and pageKind on the
// slide first. With `shapes` false, DrawSlide gets no flag for the shapes.
void PptxDocument::drawModel(PptxSlide& slide, PageObjectPage& page, bool shapes) {
    page.header.width = slide.width;
    page.header.height = slide.height;
    page.header.masterId = slide.masterId;
    page.header.pageFlags = uint8_t(slide.pageKind & kPageFlagBits);
    slide.runFormats = &info_->runFormats;
    DrawSlide(slide, builder(), page, shapes ? uint32_t(kDrawSlideShapes) : 0u);
}

int PptxDocument::convertMasters() {
    // The list ends at the first index without a relationship id. A master that does not parse
    // adds no page and does not stop the others.
    for (size_t i = 0; info_->relIdAt(PartList::Masters, i); ++i)
        convertMaster(i);
    return 1;
}

void PptxDocument::convertMasterPage(std::string_view masterRelationshipId) {
    if (content().FindMasterPage(info_->idOfRelId(PartList::Masters, masterRelationshipId))) return;
    if (const auto index = info_->indexOfRelId(PartList::Masters, masterRelationshipId))
        convertMaster(*index);
}

void PptxDocument::convertMaster(size_t index) {
    const char* relationshipId = info_->relIdAt(PartList::Masters, index);
    const int32_t masterId = info_->entryIdAt(PartList::Masters, index);
    // convertMasters comes here without the check that convertMasterPage makes, so it is repeated.
    // It looks for the page with shapes, which the loop below adds last.
    if (!relationshipId || content().FindMasterPage(masterId)) return;
    PptxSlide master(*info_, {.mode = SlideMode::Master,
                              .number = uint32_t(index + 1),
                              .width = info_->slideWidth,
                              .height = info_->slideHeight});
    if (!master.parseParts(relationshipId)) return;
    // One parse serves two pages: first the background alone under BackgroundPageId(masterId),
    // then the whole master under masterId itself.
    for (const bool shapes : {false, true}) {
        auto page = std::make_unique<PageObjectPage>();
        master.masterId = shapes ? masterId : BackgroundPageId(masterId);
        // The background's picture is placed in each page afresh.
        if (master.background && master.background->detail) master.background->detail->pageImageIndex = -1;
        drawModel(master, *page, shapes);
        content().AddMasterPage(page);
    }
}

int PptxDocument::loadSlideContent(int32_t number, int32_t secondPage, PptxSlideLoadResult& result) {
    return PptxLoadSlideContent(number, secondPage, result);
}

int PptxDocument::PptxLoadSlideContent(int32_t number, int32_t, PptxSlideLoadResult& result) {
    constexpr int32_t kOpenOnly = 3;  // the viewer converts nothing now
    // The caller gets success with the rest of `result` untouched.
    if (result.mode == kOpenOnly) return 1;
    // This precedes the range check, because a blank document has no slide 1 to fall back on.
    if (blankDocument) return blankSlide(result);
    // In a deck of 5 slides, 0 and 6 both give slide 1.
    if (number < 1 || number > int32_t(info_->slides.size())) number = 1;
    const char* relationshipId = info_->relIdAt(PartList::Slides, size_t(number - 1));
    if (!relationshipId) return 0;
    if (const char* master = info_->masterRelIdOfSlide(relationshipId)) convertMasterPage(master);
    const int32_t masterId = info_->masterIdOfSlide(relationshipId);
    // PptxSlide finds its master's entry through this id, so it must be stored before parseParts;
    // otherwise the slide would have no theme, text styles or inherited colour mapping.
    info_->setSlideMasterId(size_t(number - 1), masterId);

    auto slide = std::make_unique<PptxSlide>(*info_, PptxSlideSpec{.mode = SlideMode::Slide,
                                                                   .number = uint32_t(number),
                                                                   .width = info_->slideWidth,
                                                                   .height = info_->slideHeight});
    if (!slide->parseParts(relationshipId)) return 0;
    YieldPoint();
    RaiseProgressTo(80);
    // Either the slide or its layout can hide the master's shapes; both must show them.
    const bool showsMaster = slide->showMasterShapes && slide->layoutShowsMasterShapes;
    // With master id 5, a slide that shows the shapes follows page 5 and one that hides them
    // follows page BackgroundPageId(5). A negative id means no master and stays -1.
    slide->masterId = masterId < 0 ? -1 : showsMaster ? masterId : BackgroundPageId(masterId);
    // The slide follows one of its master's pages: the whole master, or its background alone.
    slide->pageKind = kFollowsMaster;
    auto page = std::make_unique<PageObjectPage>();
    drawModel(*slide, *page, true);
    YieldPoint();
    RaiseProgressTo(90);
    result.document = &content();
    result.masterPage = content().FindMasterPage(slide->masterId);
    result.page = std::move(page);
    result.pageCount = pageCount;
    return 1;
}

WString PptxDocument::slideNotes(int32_t slide) {
    // Unlike a slide load, a number outside the deck gives empty notes and not those of slide 1.
    if (blankDocument || slide < 1 || slide > int32_t(info_->slides.size())) return {};
    const char* relationshipId = info_->relIdAt(PartList::Slides, size_t(slide - 1));
    return relationshipId ? ReadSlideNotes(info_->package, relationshipId) : WString{};
}

// Nothing is parsed here: the slide has just the deck's size, and `result.masterPage` is left as
// the caller had it.
int PptxDocument::blankSlide(PptxSlideLoadResult& result) {
    PptxSlide slide(
        *info_,
        {.mode = SlideMode::Slide, .number = 1, .width = info_->slideWidth, .height = info_->slideHeight});
    auto page = std::make_unique<PageObjectPage>();
    drawModel(slide, *page, true);
    result.document = &content();
    result.page = std::move(page);
    result.pageCount = pageCount;
    return 1;
}

}  // namespace kx
