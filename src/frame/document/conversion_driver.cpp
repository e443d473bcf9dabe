#include "frame/document/conversion_driver.h"

#include <algorithm>
#include <cstring>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/heap.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/animated_gif.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "image/codecs/gif_decoder.h"
#include "image/decode.h"
#include "kxengine/codes.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/qdx/document_record.h"
#include "pageobj/qdx/qdx_file.h"

namespace kx {

namespace {

constexpr int32_t kPictureResolution = 96;
constexpr int32_t kMinPictureSide = 5;
constexpr double kFitStep = 0.001;
constexpr int32_t kImageProgressTotal = 100;
// Open flags whose low nibble is this hold the document in memory.
constexpr uint16_t kInMemoryMask = 0x0F, kInMemory = 1;
// Bits 4 to 7 of the open flags: a quiet open keeps every page's record.
constexpr uint16_t kOpenClassMask = 0xF0, kQuietOpen = 0x10;

// The failure end: lastError is negative afterwards. Once a document shows, a page that
// fails to load is an exception for the request that asked for it.
bool gPassOverRefusedPages = false;

// A thumbnail pass over a range of pages, first or again.
bool IsRangeThumbnailPass() {
    constexpr uint16_t kRangeThumbnails = 5, kRangeThumbnailsAgain = 6;
    const uint16_t mode = GetEngineState().thumbnailMode;
    return mode == kRangeThumbnails || mode == kRangeThumbnailsAgain;
}

PageObjectPage* FailConversion() {
    EngineState& state = GetEngineState();
    if (state.lastError == kNoError) {
        SignalEngineError();
        state.lastError = KX_ERROR;
    }
    state.loadResult = state.lastError;
    if (GetFrameContext().pageCount != 0 && !gPassOverRefusedPages) {
        SignalEngineError();
        ThrowException();
    }
    return nullptr;
}

PageObjectPage* FailWith(int code) {
    GetEngineState().lastError = code;
    SignalEngineError();
    return FailConversion();
}

PageObjectPage* Succeed(ViewerDocument& document) {
    EngineState& state = GetEngineState();
    state.loadResult = state.lastError;
    // A grid page's width and height count its columns and rows.
    if (document.currentPageObject && IsFlowLayoutPage(document)) {
        SetGridCounts(document, *document.currentPageObject);
        UpdateGridPageExtent(document);
    }
    return document.currentPageObject;
}

void DropCurrentPage(ViewerDocument& document) {
    document.currentPageObject = nullptr;
    document.ownedPage.reset();
    document.pageWithoutText = false;
}

// A page converted for a print job is only drawn, unless the print lays it out for reflow,
// which flows its words.
bool PageTextWanted(const ViewerDocument& document) {
    return !document.printing || document.hasViewFlag(ViewFlag::Reflow);
}

// The QDX container is the document: its page records are read straight from the file.
PageObjectPage* ConvertQdxPage(ViewerDocument& document, int32_t page) {
    QdxFile file;
    if (!document.content || !file.OpenRead(WString::FromCStr(GetFrameContext().documentPath), -1))
        return FailWith(KX_NO_FILE);
    std::optional<RecordBlock> record = file.ReadPageRecord(static_cast<uint16_t>(page));
    if (!record) {
        // A page the container lacks is no page: say so rather than show the last one.
        return FailWith(KX_NO_FILE);
    }
    DropCurrentPage(document);
    PageObjectDocument& content = *document.content;
    GetFrameContext().sourceKind = content.info.sourceKind;
    if (!QdxFile::LoadPageRecord(content, *record)) return FailWith(KX_NO_FILE);
    document.currentPageObject = content.GetFirstPage();
    return Succeed(document);
}

// The scale that fits a picture to the screen: a larger one shrinks to fit, a smaller one
// grows until one side reaches the screen.
double FitPictureScale(int32_t width, int32_t height, int32_t screenWidth, int32_t screenHeight) {
    double scale = width < screenWidth ? 1.0 : double(screenWidth) / width;
    if (height >= screenHeight) scale = std::min(scale, double(screenHeight) / height);
    while (width * scale < screenWidth && height * scale < screenHeight)
        scale += kFitStep;
    return scale;
}

// The picture's bytes as the page keeps them: the Dib block, header to last pixel.
struct ImagePageDecode {
    DibPtr dib;
    int32_t decodeIndex = -1;
    bool inPart = false;  // damaged: decoded only as far as its data could be read
};

bool AttachPicture(PageObjectPage& page, const ImagePageDecode& decoded, int32_t width, int32_t height) {
    auto image = std::make_unique<PageImage>();
    const auto* bytes = reinterpret_cast<const uint8_t*>(decoded.dib.get());
    if (!image->CopyData({bytes, GetDibTotalSize(*decoded.dib)})) return false;
    image->imageWord = decoded.decodeIndex;
    image->inPart = decoded.inPart;
    page.images.push_back(std::move(image));
    auto picture = std::make_unique<PagePicture>(ObjectKind::Picture);
    picture->imageIndex = static_cast<int16_t>(page.images.size() - 1);
    picture->bounds = {.left = 0, .top = 0, .width = width, .height = height};
    page.Append(std::move(picture));
    return true;
}

bool IsAnimatedGif(bool inMemory) {
    const EngineState& state = GetEngineState();
    if (GetFrameContext().documentType != DocumentType::Gif) return false;
    const GifImageCount count = inMemory ? CountGifImages(PictureSource::FromMemory(
                                               state.docCopy.data, static_cast<uint64_t>(state.docCopy.size)))
                                         : CountGifImagesInFile(GetFrameContext().documentPath);
    return count == GifImageCount::Animated;
}

bool IsPresentation(DocumentCategory category) {
    return category == DocumentCategory::Presentation || category == DocumentCategory::PresentationXml;
}

// What the shown view holds, against which a page converted out of sight must leave room.
MemoryDemand ConversionDemand(const ViewerDocument& document) {
    constexpr size_t kScreenBytesPerPixel = 2;
    return {.screenBytes = size_t(std::max(GetScreenWidth(), 0)) * size_t(std::max(GetScreenHeight(), 0)) *
                           kScreenBytesPerPixel,
            .tileBytes = static_cast<size_t>(document.tiles.GetMemoryUse(false)),
            .pdfDocument = document.category == DocumentCategory::Pdf};
}

bool IsOpenedInMemory() {
    const EngineState& state = GetEngineState();
    return (state.openFlags & kInMemoryMask) == kInMemory && state.docCopy.data;
}

// A picture is a document of one page (or one a frame) that the driver builds itself.
PageObjectPage* ConvertImagePage(ViewerDocument& document, int32_t page) {
    EngineState& state = GetEngineState();
    FrameContext& frame = GetFrameContext();
    state.progressTotal = kImageProgressTotal;
    state.progressDone = 0;
    const bool inMemory = IsOpenedInMemory();
    ImageInfo info{};
    if (!GetImageDocumentInfo(info)) return FailConversion();
    if (IsAnimatedGif(inMemory)) {
        DropCurrentPage(document);
        if (!document.resizePageTable(1)) return FailWith(KX_ERROR);
        SetFramePageCount(1);
        if (!LoadAnimatedGifPage(document, inMemory)) return FailConversion();
        return Succeed(document);
    }
    const int32_t pageCount = std::max<int32_t>(1, info.pageCount);
    if (page > pageCount) return FailWith(KX_NO_FILE);
    // The decoder hands back the colour it left for "no picture here" (a metafile's background,
    // a transparent palette entry); the page keeps it so that the paper shows through.
    uint32_t decodeIndex = kNoColor;
    ImageFileRequest request{};
    request.page = page;
    request.colourKey = &decodeIndex;
    if (inMemory) {
        request.pathOrData = state.docCopy.data;
        request.length = state.docCopy.size;
    } else {
        request.pathOrData = frame.documentPath;
    }
    const uint32_t damagedBefore = PicturesInPart();
    DibPtr dib = DecodeImageFileNoCancel(request);
    if (!dib) return state.lastError == kNoError ? FailWith(KX_ERROR) : FailConversion();
    const bool inPart = PicturesInPart() != damagedBefore;

    DropCurrentPage(document);
    auto content = std::make_unique<PageObjectDocument>();
    content->info.sourceKind = 0;
    content->info.pageCount = pageCount;
    content->info.resolution = kPictureResolution;
    content->info.charset = WString::FromCStr("KSC-5601");
    frame.sourceKind = 0;
    if (!document.resizePageTable(pageCount)) return FailWith(KX_ERROR);
    SetFramePageCount(pageCount);
    PageObjectPage* built = content->AddPage();
    const double scale = FitPictureScale(dib->width(), dib->height(), GetScreenWidth(), GetScreenHeight());
    const int32_t dpi = document.dpiX ? document.dpiX : kPictureResolution;
    const int32_t width = PixelsToTwips(
        std::max(kMinPictureSide, SaturateCast<int32_t>(dib->width() * scale)), document.zoom, dpi);
    const int32_t height = PixelsToTwips(
        std::max(kMinPictureSide, SaturateCast<int32_t>(dib->height() * scale)), document.zoom, dpi);
    built->header.width = width;
    built->header.height = height;
    if (!AttachPicture(
            *built,
            {.dib = std::move(dib), .decodeIndex = static_cast<int32_t>(decodeIndex), .inPart = inPart},
            width, height))
        return FailWith(KX_ERROR);
    document.ownedContent = std::move(content);
    document.content = document.ownedContent.get();
    document.currentPageObject = built;
    if (pageCount > 1) StorePageInPageTable(document, *built, page, 0);
    return Succeed(document);
}

// Asks the reader for a page. A raise from the reader unwinds through here, and the
// half-made page goes with it.
int LoadReaderPage(DocumentReader& reader, PageLoadRequest& request) {
    struct DropUnfinished {
        PageLoadRequest& request;
        bool done = false;
        ~DropUnfinished() {
            if (!done) {
                delete request.pageObject;
                request.pageObject = nullptr;
            }
        }
    } guard{request};
    const int loaded = reader.loadPage(request);
    guard.done = true;
    return loaded;
}

// The page from its stored record, when the table holds one that may be used.
bool LoadCachedPage(ViewerDocument& document, int32_t page) {
    if (document.noThrow || document.printing || page < 1 || page > document.pageTableCount) return false;
    const void* record = document.pageTable[page - 1].pageRecord;
    if (!IsStoredRecord(record)) return false;
    const auto* block = static_cast<const PageRecordBlock*>(record);
    if (!QdxFile::LoadPageRecord(*document.content, block->data())) return false;
    document.currentPageObject = document.content->GetFirstPage();
    GetEngineState().lastError = GetEngineState().loadResult = block->loadStatus;
    return document.currentPageObject != nullptr;
}

// Every other category is converted by its reader.
PageObjectPage* ConvertReaderPage(ViewerDocument& document, int32_t& page) {
    EngineState& state = GetEngineState();
    DropCurrentPage(document);
    if (!document.reader) return FailWith(KX_UNSUPPORTED_KIND);
    const bool cached = document.content && LoadCachedPage(document, page);
    PageLoadRequest request{.page = page, .view = document.viewState(), .content = document.content};
    request.wantMasterPage = IsPresentation(document.category);
    request.password = document.category == DocumentCategory::Pdf ? document.password : nullptr;
    request.wantText = PageTextWanted(document);
    if (!cached) {
        const int loaded = LoadReaderPage(*document.reader, request);
        if (loaded != 1 || !request.pageObject) {
            delete request.pageObject;
            if (state.lastError == kNoError && loaded < 0) state.lastError = loaded;
            return FailConversion();
        }
        document.ownedPage.reset(request.pageObject);
        document.currentPageObject = request.pageObject;
        document.pageWithoutText = request.textLeftOut;
        if (request.content) document.content = request.content;
        if (request.wantMasterPage) AddMasterPage(document, request.masterPage);
    }
    const int32_t pageCount = document.reader->pageCount();
    if (pageCount != kPageCountUnknown && pageCount > 0) {
        document.resizePageTable(pageCount);
        SetFramePageCount(pageCount);
        if (page > pageCount) page = document.currentPage = pageCount;
    }
    if (document.content) {
        GetFrameContext().sourceKind = document.content->info.sourceKind;
        EnsureDefaultCharFormat(*document.content);
    }
    // A page without its text is never stored: a later view of it converts it whole. Nor is a
    // page of a flowing document whose layout may still move text onto or off it.
    const bool layoutOpen = document.category == DocumentCategory::WordProcessing &&
                            pageCount == kPageCountUnknown && !document.noThrow && !document.printing;
    if (!cached && state.searchJobState != SearchJobState::SearchingPage) {
        if (request.textLeftOut || layoutOpen)
            RecordPageSize(document, *document.currentPageObject, page);
        else
            StorePageInPageTable(document, *document.currentPageObject, page, request.cacheWord);
    }
    if ((state.openFlags & kOpenClassMask) != kQuietOpen) ReleaseDistantPages(document, page);
    return Succeed(document);
}

}  // namespace

namespace {

PageObjectPage* ConvertCategoryPage(ViewerDocument& document, int32_t& page) {
    switch (document.category) {
        case DocumentCategory::Qdx:
            return ConvertQdxPage(document, page);
        case DocumentCategory::Image:
            return ConvertImagePage(document, page);
        default:
            return ConvertReaderPage(document, page);
    }
}

}  // namespace

PassOverRefusedPages::PassOverRefusedPages() : outer_(gPassOverRefusedPages) {
    gPassOverRefusedPages = true;
}

PassOverRefusedPages::~PassOverRefusedPages() {
    gPassOverRefusedPages = outer_;
}

PageObjectPage* ConvertPage(ViewerDocument& document, int32_t& page) {
    EngineState& state = GetEngineState();
    state.lastError = state.loadResult = kNoError;
    return ConvertCategoryPage(document, page);
}

void ReleaseCurrentPage(ViewerDocument& document) {
    DropCurrentPage(document);
}

void DropPageWithoutText(ViewerDocument& document) {
    if (document.pageWithoutText) DropCurrentPage(document);
}

bool GetImageDocumentInfo(ImageInfo& info) {
    const EngineState& state = GetEngineState();
    return IsOpenedInMemory() ? GetImageInfoFromMemory(state.docCopy.data, state.docCopy.size, info)
                              : GetImageInfoFromFile(GetFrameContext().documentPath, info);
}

int ConvertPageIntoTable(ViewerDocument& document, int32_t page, const PageThumbnailMaker& thumbnails) {
    if (document.category == DocumentCategory::Qdx || document.category == DocumentCategory::Image) return 0;
    if (IsRangeThumbnailPass()) {
        if (page > GetFrameContext().pageCount) return 0;
    } else if (document.category == DocumentCategory::WordProcessing && document.reader &&
               document.reader->pageCount() == kPageCountUnknown) {
        // A page of a layout still going on may yet change: it is not kept for later.
        return 0;
    }
    if (page >= 1 && page <= document.pageTableCount &&
        IsStoredRecord(document.pageTable[page - 1].pageRecord)) {
        const PageTableEntry& entry = document.pageTable[page - 1];
        if (GetEngineState().thumbnailsEnabled && !entry.thumbnail)
            thumbnails.fromRecord(document, *static_cast<const PageRecordBlock*>(entry.pageRecord), page);
        return 1;
    }
    if (!document.reader || IsMemoryLowForConversion(ConversionDemand(document))) return 0;
    EngineState& state = GetEngineState();
    // Whatever way the conversion ends, the job words come back to rest.
    struct RestState {
        ViewerDocument& document;
        ~RestState() {
            EngineState& state = GetEngineState();
            state.jobState = JobState::Done;
            state.loadResult = state.lastError = kNoError;
            document.convertingPage = 0;
        }
    } rest{document};
    state.jobState = JobState::Running;
    state.loadResult = state.lastError = kNoError;
    document.convertingPage = page;
    PageLoadRequest request{.page = page, .view = document.viewState(), .content = document.content};
    request.wantMasterPage = IsPresentation(document.category);
    const int loaded = LoadReaderPage(*document.reader, request);
    PageObjectPagePtr converted(request.pageObject);
    if (loaded != 1 || !converted) return 0;
    const bool stored = StorePageInPageTable(document, *converted, page, request.cacheWord);
    if (request.wantMasterPage) AddMasterPage(document, request.masterPage);
    thumbnails.fromPage(document, converted.get(), page);
    return stored ? 1 : 0;
}

namespace {

// The container's document record read into a new content, with its page count; null with
// lastError set when the container or its record cannot be read.
std::unique_ptr<PageObjectDocument> LoadQdxDocumentRecord(const char* path) {
    QdxFile file;
    const WString name = WString::FromCStr(path);
    if (!file.OpenRead(name, -1)) {
        GetEngineState().lastError = KX_NO_FILE;
        return nullptr;
    }
    std::optional<RecordBlock> record = file.ReadDocumentRecord();
    const size_t pages = file.PageRecordCount();
    file.Close();
    if (!record || pages == 0) {
        GetEngineState().lastError = KX_NO_FILE;
        return nullptr;
    }
    auto content = std::make_unique<PageObjectDocument>();
    LoadDocumentRecord(*content, ByteReader(*record));
    content->containerPath = name;
    content->info.pageCount = static_cast<int32_t>(pages);
    return content;
}

// The container's master pages, read into the content and known to the document.
void LoadQdxMasterPages(ViewerDocument& document, PageObjectDocument& content) {
    for (const PageObjectPagePtr& master : LoadMasterPages(content))
        AddMasterPage(document, master.get());
}

}  // namespace

int OpenQdxContent(ViewerDocument& document, const char* path) {
    std::unique_ptr<PageObjectDocument> content = LoadQdxDocumentRecord(path);
    if (!content) return 0;
    if (!document.resizePageTable(content->info.pageCount)) {
        GetEngineState().lastError = KX_ERROR;
        return 0;
    }
    LoadQdxMasterPages(document, *content);
    SetFramePageCount(content->info.pageCount);
    document.ownedContent = std::move(content);
    document.content = document.ownedContent.get();
    return 1;
}

}  // namespace kx
