/*
 * Keeps one open presentation in a function-local holder and turns each request into one slide
 * page. For a binary deck the first request opens the file, converts the masters, counts the
 * slides and then draws the requested one; later requests reopen the file and draw only their
 * slide. A package goes through the virtual steps of the document that the factory makes. Both
 * paths end in AddMasterWords, which needs the slide's page and its master page together. Errors
 * travel either as a result code copied to the engine's last error, or as a raised error that the
 * handlers clean up after and pass on.
 */
#include "present/model/presentation_document.h"

#include <algorithm>

#include "base/engine_state.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "pageobj/model/text_objects.h"
#include "present/model/slide_drawing.h"
#include "present/model/undrawn_text.h"

namespace kx {
namespace {

constexpr int32_t kProgressTotal = 100;
constexpr int32_t kResolution = 96;
// The page flags are the low four bits of the slide's page kind.
constexpr uint16_t kPageFlagBits = 0x0F;
// The error word after a converted slide, unless it already holds one of these.
constexpr int32_t kSlideDone = 16;
constexpr int32_t kKeptAfterSlide = 32;

std::unique_ptr<PresentationDocument>& Global() {
    static std::unique_ptr<PresentationDocument> document;
    return document;
}

void StartProgress() {
    EngineState& s = GetEngineState();
    s.progressTotal = kProgressTotal;
    // Opening counts as one step, capped at the total, so the bar moves before the first
    // milestone.
    s.progressDone = std::min(s.progressDone + 1, kProgressTotal);
    YieldPoint();
}

void Milestone(int32_t percent) {
    YieldPoint();
    RaiseProgressTo(percent);
}

void MarkSlideDone() {
    int32_t& error = GetEngineState().lastError;
    // An error word of 32 or kNoError is left as it stands; any other value becomes 16.
    if (error != kKeptAfterSlide && error != kNoError) error = kSlideDone;
}

}  // namespace

PresentationDocument::PresentationDocument() : builder_(std::make_unique<PageModelBuilder>()) {}

PresentationDocument::~PresentationDocument() = default;

int PresentationDocument::open(const char*) {
    return 0;
}
int PresentationDocument::loadPresentation() {
    return 0;
}
int PresentationDocument::convertMasters() {
    return 0;
}
int PresentationDocument::loadSlideContent(int32_t, int32_t, PptxSlideLoadResult&) {
    return 0;
}

WString PresentationDocument::slideNotes(int32_t slide) {
    // Before the slides are counted pageCount is 0, so every slide number is refused here and the
    // deck is not asked.
    if (!deck_ || slide < 1 || slide > pageCount) return {};
    return deck_->slideNotes(slide);
}

PageObjectPage* PresentationDocument::findPage(int32_t masterId) const {
    for (const PageObjectPagePtr& page : builder_->Document().masterPages)
        if (page && page->header.masterId == masterId) return page.get();
    return nullptr;
}

bool PresentationDocument::drawSlideToPage(PageObjectPage& page, SlideModel& model, uint32_t drawFlags) {
    // The header is complete before drawing starts. Only the low four bits of the page kind
    // survive: 0x13 gives flags 3, which include kFollowsMasterPageFlag.
    page.header.width = model.width;
    page.header.height = model.height;
    page.header.masterId = model.masterId;
    page.header.pageFlags = uint8_t(model.pageKind & kPageFlagBits);
    DrawSlide(model, *builder_, page, drawFlags);
    return true;
}

// A master gives two pages: its background alone, for the slides that leave out its shapes, and
// its background with its shapes.
void PresentationDocument::appendMasterPages(SlideModel& master) {
    const int32_t id = master.masterId;
    for (const bool shapes : {false, true}) {
        // drawSlideToPage copies the model's id into the page header, so the id is changed on the
        // model for the length of each pass. Master 5 gives page 0x40000005 for the background
        // alone and page 5 with its shapes.
        master.masterId = shapes ? id : BackgroundPageId(id);
        // Each page holds the background's picture in its own image list.
        if (master.background && master.background->detail) master.background->detail->pageImageIndex = -1;
        auto page = std::make_unique<PageObjectPage>();
        if (drawSlideToPage(*page, master, shapes ? uint32_t(kDrawSlideShapes) : 0u))
            appendPage(std::move(page));
    }
    // The caller's model gets its own id back, whichever pass ran last.
    master.masterId = id;
}

bool PresentationDocument::fillDocumentInfo(bool binaryDeck) {
    // Needs pageCount to be set first; with no pages the record is left untouched.
    if (pageCount == 0) return false;
    DocumentInfo& info = builder_->Document().info;
    info.sourceKind = uint8_t(binaryDeck ? SourceKind::Ppt : SourceKind::Pptx);
    info.pageCount = pageCount;
    info.resolution = kResolution;
    info.charset = WString::FromCStr("KSC-5601");
    info.firstSlideNumber = deck_ ? deck_->firstSlideNumber() : 1;
    return true;
}

void PresentationDocument::newSlideModel() {
    slideModel_ = std::make_unique<SlideModel>();
    slideModel_->runFormats = &runFormats;
}

void PresentationDocument::sizeModel(SlideModel& model) const {
    model.Reset();
    if (deck_) {
        model.width = deck_->slideWidth();
        model.height = deck_->slideHeight();
    }
}

bool PresentationDocument::openDeck(const SlideLoadRequest& request) {
    if (!request.openDeck) {
        resultCode = kPptNotPowerPoint;
        return false;
    }
    int32_t code = kPptOk;
    deck_ = request.openDeck(request.path, request.page, code);
    // A null deck always ends with a negative code: if the opener leaves the code at kPptOk or any
    // other non-negative value, the result becomes kPptDamaged.
    resultCode = deck_ ? kPptOk : (code < 0 ? code : kPptDamaged);
    return deck_ != nullptr;
}

void PresentationDocument::convertPptMasters() {
    // No count of masters is asked for; the index rises until parseMaster answers false. Each
    // master gets a model of its own, so nothing carries over from the one before.
    for (size_t i = 0;; ++i) {
        SlideModel model;
        model.runFormats = &runFormats;
        sizeModel(model);
        model.kind = 0;
        if (!deck_->parseMaster(i, model)) break;
        appendMasterPages(model);
    }
}

void PresentationDocument::selectSlide(int32_t slide) {
    // The inner max keeps the upper bound at 1 or more, as clamp needs. With 5 slides, a request
    // for 9 selects 5 and one for 0 selects 1.
    currentSlide = std::clamp(slide, 1, std::max(pageCount, 1));
    if (!slideModel_) newSlideModel();
    sizeModel(*slideModel_);
    // A slide that cannot be parsed raises nothing here; it is only recorded in resultCode, which
    // the caller has to look at.
    if (!deck_->parseSlide(currentSlide, *slideModel_)) resultCode = kPptDamaged;
}

bool PresentationDocument::renderSlidePage(PptxSlideLoadResult& result) {
    building_ = std::make_unique<PageObjectPage>();
    if (!drawSlideToPage(*building_, *slideModel_)) {
        building_.reset();
        return false;
    }
    result.document = &builder_->Document();
    // The master is looked up while building_ still owns the page, since the next statement moves
    // it away. A slide whose master has no page gets null.
    result.masterPage = findPage(building_->header.masterId);
    result.page = std::move(building_);
    result.pageCount = pageCount;
    return true;
}

// A cancel or a failed allocation drops the page being built and passes on.
bool PresentationDocument::renderFirstSlide(PptxSlideLoadResult& result) {
    bool done = false;
    zem_try([&] { done = renderSlidePage(result); },
            [&](int) {
                building_.reset();
                result.page.reset();
                Rethrow();
            });
    return done;
}

// A file left open by a cancelled request is still good to read.
bool PresentationDocument::reopenFile(const char* path) {
    // Without a deck this is false, whatever the path.
    return deck_ && (deck_->fileIsOpen() || deck_->reopenFile(path));
}

void PresentationDocument::closeFile() {
    if (deck_) deck_->closeFile();
}

PresentationDocument* CurrentPresentation() {
    return Global().get();
}

void ReleasePresentationDocument() {
    Global().reset();
}

namespace {

bool PptPreparePages(PresentationDocument& doc) {
    // The order matters: fillDocumentInfo does nothing while pageCount is 0, so the count comes
    // before it. A deck without slides counts as one page.
    doc.convertPptMasters();
    doc.pageCount = std::max(doc.deck()->slideCount(), 1);
    doc.fillDocumentInfo(true);
    return true;
}

bool PptRenderSlide(PresentationDocument& doc, int32_t slide, PptxSlideLoadResult& result) {
    doc.fillDocumentInfo(true);
    doc.selectSlide(slide);
    return doc.renderFirstSlide(result);
}

bool FirstPptRequest(const SlideLoadRequest& request, PptxSlideLoadResult& result) {
    // The document enters the holder before the file is opened. Unless the result is
    // kPptNotPowerPoint it stays there after a failure, so the next request goes to
    // LaterPptRequest.
    Global() = std::make_unique<PresentationDocument>();
    PresentationDocument& doc = *Global();
    doc.newSlideModel();
    bool ok = false;
    zem_try(
        [&] {
            StartProgress();
            if (!doc.openDeck(request)) return;
            result.documentText = doc.deck()->documentText();
            Milestone(20);
            if (!PptPreparePages(doc)) return;
            Milestone(40);
            doc.selectSlide(request.page);
            Milestone(60);
            // With noRendering the slide is still parsed, but no page is drawn and the request
            // succeeds with a null page.
            if (!request.noRendering && !doc.renderFirstSlide(result)) return;
            Milestone(80);
            ok = true;
        },
        [&](int) {
            // Rethrow leaves the function from here, so the handler repeats the clean-up that
            // follows the block on the normal path.
            doc.dropSlideModel();
            doc.closeFile();
            Rethrow();
        });
    doc.dropSlideModel();
    doc.closeFile();
    if (ok) {
        MarkSlideDone();
        return true;
    }
    GetEngineState().lastError = doc.resultCode;
    if (doc.resultCode == kPptNotPowerPoint) {
        // This destroys `doc`, so its result code is read beforehand and the reference is not used
        // again. The error word is then cleared, because the caller is told to try the file as a
        // package.
        ReleasePresentationDocument();
        GetEngineState().lastError = kNoError;
        result.retryAsPackage = true;
    }
    return false;
}

bool LaterPptRequest(PresentationDocument& doc, const SlideLoadRequest& request,
                     PptxSlideLoadResult& result) {
    if (!doc.reopenFile(request.path)) {
        // A request that draws nothing fails quietly when the file cannot be opened again; one
        // that wants a page raises the error.
        if (request.noRendering) return false;
        RaiseError(kPptDamaged);
    }
    bool ok = false;
    zem_try(
        [&] {
            doc.newSlideModel();
            // Clamped before it is narrowed to 16 bits: 70000 is kept as 65535 instead of wrapping
            // to 4464. The slide to draw is taken from request.page, which selectSlide clamps to
            // the page count.
            doc.requestedSlide = uint16_t(std::clamp(request.page, 1, int32_t(UINT16_MAX)));
            doc.resultCode = kPptOk;
            // Drawing can succeed on a model whose parse failed, so the result code is reset
            // before and tested after it.
            ok = PptRenderSlide(doc, request.page, result) && doc.resultCode == kPptOk;
        },
        [&](int) {
            doc.dropSlideModel();
            doc.closeFile();
            Rethrow();
        });
    doc.closeFile();
    doc.dropSlideModel();
    if (ok) {
        MarkSlideDone();
        return true;
    }
    // The page may already have been drawn from a slide that failed to parse; it must not reach
    // the caller.
    result.page.reset();
    GetEngineState().lastError = doc.resultCode;
    return false;
}

// The master page that the view draws beneath a slide shows its words there; the slide's own page
// carries them too, after its own, as boxes whose lines are not drawn, so that the page's text has
// every word the slide shows.
void AddMasterWords(PptxSlideLoadResult& result) {
    PresentationDocument* doc = CurrentPresentation();
    PageObjectPage* page = result.page.get();
    const PageObjectPage* master = result.masterPage;
    // A null page, as after a request without rendering, ends here, as does a master page whose id
    // is not the one the slide names.
    if (!doc || !page || !master || master->header.masterId != page->header.masterId) return;
    if ((page->header.pageFlags & kFollowsMasterPageFlag) == 0) return;
    for (size_t i = 0; i < master->GetObjectCount(); ++i)
        if (const auto* box = ObjectAs<PageTextBox>(master->GetObject(i)))
            AddUndrawnCopy(doc->builder(), *page, *box);
}

}  // namespace

bool PptLoadSlide(const SlideLoadRequest& request, PptxSlideLoadResult& result) {
    PresentationDocument* doc = CurrentPresentation();
    // The holder decides the path. `doc` is stale after a first request, which is why
    // AddMasterWords fetches the presentation again.
    if (!(doc ? LaterPptRequest(*doc, request, result) : FirstPptRequest(request, result))) return false;
    AddMasterWords(result);
    return true;
}

bool PptxLoadSlide(const SlideLoadRequest& request, PptxSlideLoadResult& result, PresentationFactory make) {
    if (request.noRendering) result.mode = 3;
    int32_t page = request.page;
    if (!CurrentPresentation()) {
        if (!make) return false;
        Global() = make();
        PresentationDocument& doc = *Global();
        StartProgress();
        bool ok = false;
        zem_try(
            [&] {
                if (!doc.open(request.path)) return;
                Milestone(20);
                if (!doc.loadPresentation()) return;
                Milestone(40);
                // A package without slides is shown as a single blank page.
                if (doc.pageCount == 0) doc.pageCount = 1, doc.blankDocument = 1;
                ok = true;
            },
            [&](int) { Rethrow(); });
        if (!ok) {
            // The code is copied out before the document that holds it is destroyed. With the
            // holder empty again, the next request starts over from the factory.
            GetEngineState().lastError = doc.resultCode;
            ReleasePresentationDocument();
            return false;
        }
    }
    PresentationDocument& doc = *Global();
    page = std::clamp(page, 1, std::max(doc.pageCount, 1));
    int answer = 0;
    zem_try([&] { answer = doc.loadSlideContent(page, page, result); }, [&](int) { Rethrow(); });
    // A slide that fails to load leaves the presentation open, so other slides can still be
    // requested.
    if (answer == 0) return false;
    AddMasterWords(result);
    return true;
}

}  // namespace kx
