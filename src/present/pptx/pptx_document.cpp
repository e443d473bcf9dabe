#include "present/pptx/pptx_document.h"

#include <algorithm>

#include "base/engine_state.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "present/model/slide_drawing.h"
#include "present/ppt/presentation.h"
#include "present/pptx/pptx_slide.h"

namespace kx {

namespace {

constexpr int32_t kPictureResolution = 96;
constexpr int32_t kProgressTotal = 100;
constexpr uint16_t kShowsMaster = 7, kHidesMaster = 6;

// Moves the done counter up to `percent` of the total, unless it is past it already.
void ProgressMilestone(int32_t percent) {
    EngineState& state = GetEngineState();
    const int64_t total = state.progressTotal, done = state.progressDone;
    if (total <= 0 || done <= 0 || done * 100 / total >= percent) return;
    state.progressDone = int32_t(std::min<int64_t>(done + total * percent / 100, total));
}

PageObjectPage* FindMasterPage(PageObjectDocument& document, int32_t id) {
    for (const PageObjectPagePtr& page : document.masterPages)
        if (page && page->header.masterId == id) return page.get();
    return nullptr;
}

}  // namespace

PptxDocument::PptxDocument()
    : deck_(std::make_unique<PptPresentation>()), info_(std::make_unique<PptxPresentationInfo>(deck_.get())) {}

PptxDocument::~PptxDocument() = default;

PptxResult PptxDocument::open(const char* path) {
    EngineState& state = GetEngineState();
    if (state.progressTotal == 0) state.progressTotal = kProgressTotal;
    state.progressDone = std::min(state.progressDone + 1, state.progressTotal);
    YieldPoint();
    const int opened = PptxOpenPackage(*info_, path);
    if (opened == -5) return PptxResult::PasswordProtected;
    if (opened != 1) {
        SignalEngineError();
        return PptxResult::NotPresentation;
    }
    YieldPoint();
    ProgressMilestone(20);
    const PptxResult loaded = loadPresentation();
    if (loaded != PptxResult::Ok) return loaded;
    YieldPoint();
    ProgressMilestone(40);
    return PptxResult::Ok;
}

PptxResult PptxDocument::loadPresentation() {
    if (!info_->checkMainPart()) {
        SignalEngineError();
        return PptxResult::NotPresentation;
    }
    if (!info_->parsePresentationPart()) {
        SignalEngineError();
        return PptxResult::NoPresentation;
    }
    pageCount_ = int32_t(info_->slides.size());
    if (pageCount_ == 0) {
        pageCount_ = 1;
        blank_ = true;
    }
    fillDocumentInfo();
    info_->parseTableStyles();
    return PptxResult::Ok;
}

void PptxDocument::fillDocumentInfo() {
    DocumentInfo& info = content().info;
    info.sourceKind = uint8_t(SourceKind::Pptx);
    info.pageCount = pageCount_;
    info.resolution = kPictureResolution;
    info.charset = WString::FromCStr("KSC-5601");
    info.firstSlideNumber = deck_->firstSlideNumber();
}

bool PptxDocument::drawSlide(PptxSlide& slide, PageObjectPage& page, bool shapes) {
    page.header.width = slide.width;
    page.header.height = slide.height;
    page.header.masterId = slide.masterId;
    page.header.pageFlags = uint8_t(slide.pageKind & 0x0F);
    slide.runFormats = &info_->runFormats;
    DrawSlide(slide, builder_, page, shapes ? uint32_t(kDrawSlideShapes) : 0u);
    return true;
}

void PptxDocument::convertMasterOf(const char* masterRelationshipId) {
    const std::optional<size_t> index = info_->indexOfRelationship(PartList::Masters, masterRelationshipId);
    if (!index) return;
    const int32_t masterId = info_->masters[*index]->id;
    if (FindMasterPage(content(), masterId)) return;
    PptxSlide master(*info_, {.mode = SlideMode::Master,
                              .number = uint32_t(*index + 1),
                              .width = info_->slideWidth,
                              .height = info_->slideHeight});
    if (!master.parseParts(masterRelationshipId)) return;
    // The background page first: drawing the shapes hands the model's pictures to the page.
    for (const bool shapes : {false, true}) {
        auto page = std::make_unique<PageObjectPage>();
        master.masterId = shapes ? masterId : BackgroundPageId(masterId);
        if (master.background && master.background->detail) master.background->detail->pageImageIndex = -1;
        drawSlide(master, *page, shapes);
        page->header.masterId = master.masterId;
        content().AddMasterPage(page);
    }
}

std::optional<PptxSlidePage> PptxDocument::loadSlide(int32_t number) {
    if (blank_) return blankSlide();
    number = std::clamp(number, 1, pageCount_);
    PptxPartEntry& entry = *info_->slides[size_t(number - 1)];
    if (entry.relationshipId.empty()) return std::nullopt;
    if (const char* master = info_->masterRelationshipOfSlide(entry.relationshipId)) convertMasterOf(master);
    const int32_t masterId = info_->masterIdOfSlide(entry.relationshipId);
    entry.masterId = masterId;

    auto slide = std::make_unique<PptxSlide>(*info_, PptxSlideSpec{.mode = SlideMode::Slide,
                                                                   .number = uint32_t(number),
                                                                   .width = info_->slideWidth,
                                                                   .height = info_->slideHeight});
    if (!slide->parseParts(entry.relationshipId)) return std::nullopt;
    YieldPoint();
    ProgressMilestone(80);
    const bool showsMaster = slide->showMasterShapes && slide->layoutShowsMasterShapes;
    slide->masterId = masterId < 0 ? -1 : showsMaster ? masterId : BackgroundPageId(masterId);
    slide->pageKind = uint16_t(showsMaster ? kShowsMaster : kHidesMaster);
    PptxSlidePage result{.page = std::make_unique<PageObjectPage>()};
    drawSlide(*slide, *result.page, true);
    YieldPoint();
    ProgressMilestone(90);
    result.masterPage = FindMasterPage(content(), slide->masterId);
    return result;
}

std::optional<PptxSlidePage> PptxDocument::blankSlide() {
    PptxSlide slide(*info_, {.mode = SlideMode::Slide, .number = 1, .width = info_->slideWidth,
                             .height = info_->slideHeight});
    PptxSlidePage result{.page = std::make_unique<PageObjectPage>()};
    drawSlide(slide, *result.page, true);
    return result;
}

}  // namespace kx
