#include "frame/requests/print_output.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/porting_wrappers.h"
#include "base/task.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/document_kind.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/library_diagnosis.h"
#include "frame/document/page_geometry.h"
#include "frame/document/request_queue.h"
#include "frame/document/results.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/slide_show.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/grid_print_plan.h"
#include "frame/drawing/page_drawing.h"
#include "frame/drawing/page_image_file.h"
#include "frame/requests/document_open.h"
#include "frame/view/shown_page.h"
#include "graphics/bitmap/resample.h"
#include "kxengine/codes.h"

namespace kx {

namespace {

constexpr double kA4WidthInches = 8.26771653543307;
constexpr double kA4HeightInches = 11.69291338582677;
constexpr double kFitStep = 0.001;
constexpr uint32_t kFormatMask = 0x0F;
constexpr uint32_t kJpegFiles = 0, kPngFiles = 2;
constexpr uint32_t kPrintInParts = 0x100;  // a grid page larger than the sheet prints in parts
constexpr int32_t kWholePageZoom = 100;
constexpr int32_t kPageNumberMask = KX_PRINT_VALUE_MASK;
// The report bits of a print result's status (results.h): a file written, the count.
constexpr int32_t kReportsFile = 0x1 << KX_PRINT_REPORT_SHIFT;
constexpr size_t kMaxRangeDigits = 15;
constexpr int32_t kPrintPrepared = 255;  // the job's result before it runs
constexpr int32_t kResolutions[] = {0, 72, 100, 150, 200, 300, 600};

PrintJobStatus& gStatus = GetPrintJobStatus();

// A page bitmap handed to the host instead of a file.
struct PrintedBitmap {
    int32_t page;
    const uint8_t* pixels;
    int32_t width, height;
    int32_t zero;
};

void SendPrintPageResult(const char* name, bool written, int32_t page, KxResultCallback callback) {
    _tagVELLPRINTRESULT result{.status = (page & kPageNumberMask) | (written ? kReportsFile : 0),
                               .name = name};
    SendResult(callback, KX_EVENT_PRINT, KX_RESULT_PRINT, 0, &result);
}

// The scale that fits w x h into the box: a larger picture shrinks to fit, then the scale
// grows until one side is no longer below the box.
double FitIntoBox(int32_t width, int32_t height, int32_t boxWidth, int32_t boxHeight) {
    double scale = width < boxWidth ? 1.0 : double(boxWidth) / width;
    if (height >= boxHeight) scale = std::min(scale, double(boxHeight) / height);
    while (width * scale < boxWidth && height * scale < boxHeight)
        scale += kFitStep;
    return scale;
}

// The screen the job replaces with its sheet.
class SavedScreen {
  public:
    SavedScreen() : width_(GetScreenWidth()), height_(GetScreenHeight()), dpi_(GetScreenDpi()) {}
    // The screen as it was, and the job over.
    void restore() const {
        SetScreenSize(width_, height_);
        SetScreenDpi(dpi_);
        if (ViewerDocument* document = GetCurrentDocument()) {
            document->printing = false;
            DropPageWithoutText(*document);
        }
        GetEngineState().printJobState = PrintJobState::Finished;
    }

  private:
    int32_t width_, height_, dpi_;
};

// Puts back the screen the job replaced with its sheet, on every way out of the job.
class PrintScreenScope {
  public:
    ~PrintScreenScope() { saved_.restore(); }
    const SavedScreen& saved() const { return saved_; }

  private:
    SavedScreen saved_;
};

// Held by the worker while the job runs: a job ended before it finished (a close or an open
// ends the worker) still gives the host its screen back and tells it how many files it wrote.
class PrintCleanup final : public TaskCleanup {
  public:
    PrintCleanup(const SavedScreen& saved, KxResultCallback callback) : saved_(saved), callback_(callback) {}
    void taskEnded(int) override {
        saved_.restore();
        gStatus.unreported = callback_;
    }

  private:
    SavedScreen saved_;
    KxResultCallback callback_;
};

// The worker task that runs the job, or null when it runs on the host's thread.
EngineTask* JobTask() {
    TaskScheduler& scheduler = GetTaskScheduler();
    EngineTask& task = scheduler.current();
    return &task == &scheduler.mainTask() ? nullptr : &task;
}

struct PrintBox {
    int32_t width = 0, height = 0;
    bool given() const { return width > 0 && height > 0; }
};

// The page bitmap fitted into the box on white, or null when it cannot be had.
DibPtr FitPageIntoBox(const Dib& page, PrintBox box) {
    const double scale = FitIntoBox(page.width(), page.height(), box.width, box.height);
    DibPtr fitted = CreateDib(SaturateCast<int32_t>(page.width() * scale),
                              SaturateCast<int32_t>(page.height() * scale), 16);
    if (!fitted) return nullptr;
    FillDib(fitted.get(), 0xFFFFFF, 255);
    StretchDibResampled(*fitted, {0, 0, fitted->width(), fitted->height()}, page,
                        {0, 0, page.width(), page.height()});
    return fitted;
}

// The file of the next page, or false when the name does not fit.
bool PageFileName(char (&name)[KX_PATH_BYTES], const char* folder, int32_t number, bool png) {
    const int length = std::snprintf(name, sizeof name, png ? "%s/printimg_%04d.png" : "%s/printimg_%04d.jpg",
                                     folder, number);
    return length > 0 && size_t(length) < sizeof name;
}

struct PrintPass {
    ViewerDocument& document;
    const char* folder;
    PrintBox box;
    KxResultCallback callback;
};

enum class PageWrite { Failed, Written, HandedOver };

// Writes the current page. A bitmap handed to the host takes a number as a file does, but is
// no file written.
PageWrite WritePrintPageImage(const PrintPass& pass, int32_t page) {
    Dib* rendered = RenderOutputPage(pass.document);
    if (!rendered) {
        SendPrintPageResult(nullptr, false, page, pass.callback);
        return PageWrite::Failed;
    }
    DibPtr fitted = pass.box.given() ? FitPageIntoBox(*rendered, pass.box) : nullptr;
    Dib& image = fitted ? *fitted : *rendered;
    const uint32_t format = gStatus.options & kFormatMask;
    const int32_t number = gStatus.printedCount + 1;
    if (format != kJpegFiles && format != kPngFiles) {
        gStatus.printedCount = number;
        PrintedBitmap bitmap{page, GetDibBits(image), image.width(), image.height(), 0};
        SendResult(pass.callback, KX_EVENT_PRINT, KX_RESULT_PRINT, 0, &bitmap);
        // The host takes the pixels before the next page is drawn over them.
        TaskScheduler& scheduler = GetTaskScheduler();
        if (&scheduler.current() != &scheduler.mainTask() && scheduler.current().yieldAllowed())
            scheduler.switchToMain();
        return PageWrite::HandedOver;
    }
    char name[KX_PATH_BYTES];
    const bool png = format == kPngFiles;
    const bool written = PageFileName(name, pass.folder, number, png) &&
                         WritePageImageFile(image, name, png ? PageImageFormat::Png : PageImageFormat::Jpeg);
    if (!written) {
        SendPrintPageResult(nullptr, false, page, pass.callback);
        return PageWrite::Failed;
    }
    gStatus.printedCount = number;
    SendPrintPageResult(name, true, page, pass.callback);
    CopyBoundedString(gStatus.path, sizeof gStatus.path, name, sizeof name);
    return PageWrite::Written;
}

// The pages of the pass in order: first to last, or, with a range text, the pages of its list
// from the first to the last position (the last not given: to the document's page count).
// Pages past the document's end are never asked for.
class PageSequence {
  public:
    explicit PageSequence(const char* rangeText) : spans_(ParsePageRange(rangeText)) {
        listed_ = rangeText && rangeText[0];
        if (!listed_) spans_.push_back({gStatus.firstPage, gStatus.lastPage ? gStatus.lastPage : INT32_MAX});
    }
    // The next page, 0 at the end. `pageCount` 0 means not known yet.
    int32_t NextPrintPage(int32_t pageCount) {
        for (int32_t page; (page = nextInSpans(pageCount)) != 0;) {
            if (!listed_) return page;
            ++position_;
            if (gStatus.lastPage != 0 && position_ > gStatus.lastPage) return 0;
            if (position_ >= gStatus.firstPage) return page;
        }
        return 0;
    }

  private:
    int32_t nextInSpans(int32_t pageCount) {
        for (; index_ < spans_.size(); ++index_, started_ = false) {
            const PageSpan& span = spans_[index_];
            const int32_t page = started_ ? page_ + 1 : span.first;
            if (started_ && page_ >= span.last) continue;
            if (page < 1 || (pageCount > 0 && page > pageCount)) continue;
            started_ = true;
            return page_ = page;
        }
        return 0;
    }

    Vector<PageSpan> spans_;
    bool listed_ = false;
    int32_t position_ = 0;  // of the last page taken from the list
    size_t index_ = 0;
    bool started_ = false;
    int32_t page_ = 0;
};

// A grid page, one image a page of the plan: the window is moved over the page and each part that
// holds something is written, not fitted to the box.
struct GridPart {
    PrintPass pass;
    int32_t page;
};

// The parts are drawn at the zoom they were planned at: a redraw would fit the whole grid to the
// sheet again, and the windows would no longer meet.
int WriteGridPart(ViewerDocument& document, void* context) {
    const auto& part = *static_cast<const GridPart*>(context);
    DrawPagePicture(document);
    return WritePrintPageImage(part.pass, part.page) == PageWrite::Failed ? 0 : 1;
}

// What a grid page adds to the pages written: 1 or 0, and -1 when the print is to end.
int PrintGridPage(const PrintPass& pass, int32_t page, GridPrintPlan& plan) {
    ViewerDocument& document = pass.document;
    if (!(gStatus.options & kPrintInParts)) {
        RedrawView(document);
        return WritePrintPageImage(pass, page) == PageWrite::Written ? 1 : 0;
    }
    if (!GridPageHasContent(document)) return 1;
    const PixelSize screen = GetRotatedScreenSize(document);
    if (GetPageWidthPixels(document, kWholePageZoom) <= screen.width &&
        GetPageHeightPixels(document, kWholePageZoom) <= screen.height) {
        ComputeGridVisibleEnd(document);
        RedrawView(document);
        return WritePrintPageImage(pass, page) == PageWrite::Written ? 1 : 0;
    }
    GridPart part{.pass = {document, pass.folder, PrintBox{}, pass.callback}, .page = page};
    const int result = PrintGridDocument(plan, &WriteGridPart, &part);
    if (result == 0) return 0;
    document.scrollOrigin = {};
    document.rotation = 0;
    document.grid = GridScrollState{};
    return result == -1 ? -1 : 1;
}

bool PreparePrintFolder(const char*& folder) {
    if (folder && folder[0]) return true;
    folder = GetTempPathNormalized();
    if (!folder) return false;
    if (TempFolderExists()) return true;
    char path[KX_PATH_BYTES];
    CopyBoundedString(path, sizeof path, folder, sizeof path);
    return MakeDirectory(path) == 1 || TempFolderExists();
}

bool PrintPages(ViewerDocument& document, const PrintRequest& request, PrintBox box,
                KxResultCallback callback) {
    const char* folder = request.outputFolder;
    if (!PreparePrintFolder(folder)) return false;
    const FrameContext& frame = GetFrameContext();
    if (!OpenDocumentContent(document, gStatus.path, frame.documentType)) return false;
    const bool lastGiven = gStatus.lastPage != 0;
    gStatus.printedCount = 0;
    const PrintPass pass{document, folder, box, callback};
    PageSequence pages(request.pageRange);
    int32_t asked = 0, written = 0;
    std::optional<GridPrintPlan> gridPlan;
    for (int32_t page; (page = pages.NextPrintPage(frame.pageCount)) != 0;) {
        document.zoom = 100;
        document.outputDib.reset();
        document.currentPage = page;
        ++asked;
        // Converting a page past the end shows the last page: a listed page that the count did not
        // yet rule out is then not printed.
        int32_t shown = page;
        if (!ConvertDocument(document, shown) || !document.currentPageObject) break;
        if (shown != page) continue;
        UpdateBasePageSize(document);
        document.zoom = GetPrintZoom(document, document.zoom);
        if (!lastGiven || gStatus.lastPage > frame.pageCount) gStatus.lastPage = frame.pageCount;
        document.tiles.InvalidateAll();
        if (frame.sourceKind == static_cast<uint8_t>(SourceKind::GridDocument)) {
            if (gridPlan)
                gridPlan->Clear();
            else
                gridPlan.emplace(document, GridPrintOrder::DownFirst, true);
            const int counted = PrintGridPage(pass, page, *gridPlan);
            if (counted < 0) {
                ++written;
                break;
            }
            written += counted;
            continue;
        }
        if (WritePrintPageImage(pass, page) == PageWrite::Written) ++written;
    }
    document.outputDib.reset();
    return asked > 0 && written == gStatus.lastPage + 1 - gStatus.firstPage;
}

}  // namespace

int32_t PrintResolution(int32_t paperSize) {
    const int32_t code = paperSize & 0x0F;
    return code >= 1 && code <= 6 ? kResolutions[code] : 0;
}

Vector<PageSpan> ParsePageRange(const char* text) {
    Vector<PageSpan> spans;
    if (!text) return spans;
    char digits[kMaxRangeDigits + 1];
    size_t count = 0;
    bool skip = false;
    int32_t rangeStart = -1;
    const auto take = [&] {
        digits[count] = '\0';
        count = 0;
        return static_cast<int32_t>(std::strtol(digits, nullptr, 10));
    };
    const auto endNumber = [&] {
        if (count == 0) return;
        const int32_t number = take();
        if (rangeStart >= 0) {
            if (rangeStart <= number) spans.push_back({rangeStart, number});
            rangeStart = -1;
        } else {
            spans.push_back({number, number});
        }
    };
    for (const char* c = text; *c; ++c) {
        if (*c >= '0' && *c <= '9') {
            if (!skip && count < kMaxRangeDigits) digits[count++] = *c;
        } else if (*c == '-') {
            if (count > 0) {
                const int32_t number = take();
                if (rangeStart < 0) rangeStart = number;
            }
            skip = false;
        } else if (*c == ',') {
            endNumber();
            skip = false;
        } else {
            skip = true;
        }
    }
    endNumber();
    return spans;
}

int PostPrintRequest(const KxPrintEvent& event, KxResultCallback callback) {
    if (!IsDocumentReady() && event.filePath[0] == '\0') return KX_BUSY;
    constexpr uint16_t kTwoPageThumbnails = 2;
    if (GetEngineState().thumbnailMode == kTwoPageThumbnails) return KX_BUSY;
    EndAllTasks();
    RequestBuilder<PrintRequest> request(RequestKind::Print, KX_EVENT_PRINT, callback);
    PrintRequest& print = request.body;
    print.paperSize = event.paperSize;
    print.firstPage = event.firstPage;
    print.lastPage = event.lastPage;
    CopyBoundedString(print.path, sizeof print.path, event.filePath, sizeof event.filePath);
    NormalizePathSlashes(print.path);
    print.options = static_cast<uint32_t>(event.printOptions);
    CopyBoundedString(print.pageRange, sizeof print.pageRange, event.pageBoundary, sizeof event.pageBoundary);
    CopyBoundedString(print.outputFolder, sizeof print.outputFolder, event.outputFolder,
                      sizeof event.outputFolder);
    print.imageWidth = event.imageWidth;
    print.imageHeight = event.imageHeight;
    return PostEngineRequest(request) ? KX_OK : KX_NOT_QUEUED;
}

namespace {

// The job's pages and options from the request, and the file it prints: the request's, else the
// open document's, taken before the close forgets the open document's path.
void PreparePrintJob(const PrintRequest& request) {
    gStatus = PrintJobStatus{};
    gStatus.result = kPrintPrepared;
    gStatus.options = request.options;
    gStatus.firstPage = gStatus.nextPage = request.firstPage > 0 ? request.firstPage : 1;
    gStatus.lastPage = std::max(request.lastPage, 0);
    const char* path = request.path[0] ? request.path : GetFrameContext().documentPath;
    CopyBoundedString(gStatus.path, sizeof gStatus.path, path, sizeof gStatus.path);
}

}  // namespace

int PrintWorker(const PrintRequest& request, KxResultCallback callback) {
    EngineState& state = GetEngineState();
    PreparePrintJob(request);
    if (state.paused) {
        gStatus.result = 0;
        state.printJobState = PrintJobState::Finished;
        SendPrintResult(callback);
        return 0;
    }
    // The open document closes with the view from before a slide show over it.
    if (ViewerDocument* open = GetCurrentDocument()) ExitSlideShow(*open);
    // The open document prints with the password it was opened with.
    char password[kOpenPasswordBytes] = {};
    if (const ViewerDocument* open = GetCurrentDocument(); open && !request.path[0])
        CopyBoundedString(password, sizeof password, open->password, sizeof open->password);
    state.printJobState = PrintJobState::Busy;
    gStatus.result = 0;
    bool printed = false;
    {
        PrintScreenScope screen;
        EngineTask* task = JobTask();
        if (task) task->setCleanup(std::make_unique<PrintCleanup>(screen.saved(), callback));
        if (const int32_t dpi = PrintResolution(request.paperSize)) SetScreenDpi(dpi);
        PrintBox box;
        int32_t sheetWidth = static_cast<int32_t>(GetScreenDpi() * kA4WidthInches);
        int32_t sheetHeight = static_cast<int32_t>(GetScreenDpi() * kA4HeightInches);
        if (request.imageWidth > 0 && request.imageHeight > 0) {
            box = {request.imageWidth, request.imageHeight};
            const double scale = FitIntoBox(sheetWidth, sheetHeight, box.width, box.height);
            sheetWidth = static_cast<int32_t>(sheetWidth * scale);
            sheetHeight = static_cast<int32_t>(sheetHeight * scale);
        }
        SetScreenSize(sheetWidth, sheetHeight);
        CloseDocument();
        state.suppressCloseSave = true;
        // A raise anywhere below lands here, and a job that raised has failed.
        const int landed = CatchApiCall([&] {
            auto* document = new ViewerDocument();
            SetCurrentDocument(document);
            document->setPassword(password);
            WipeSecret(password, sizeof password);
            // No sheet is made ahead of the pages: a page is drawn into a picture of its own
            // (RenderOutputPage), and a grid page makes the page and screen pictures it draws
            // into when it is redrawn (PrepareScreenBitmap). A sheet made here would only be
            // whitened and dropped, beside the page picture, at the job's peak.
            if (DetectViewerDocumentKind(gStatus.path) != 1) return;
            // The category of the printed file's own extension, whatever was open before.
            document->category = static_cast<DocumentCategory>(GetFileCategory(gStatus.path));
            document->printing = true;
            state.printJobState = PrintJobState::Printing;
            printed = PrintPages(*document, request, box, callback);
        });
        if (landed != 0) printed = false;
        WipeSecret(password, sizeof password);
        if (task) task->setCleanup(nullptr);
    }
    gStatus.result = printed ? 1 : 0;
    // A document left without content would swallow the prints that follow it.
    if (const ViewerDocument* document = GetCurrentDocument();
        !printed && document && !document->hasContent())
        CloseDocument();
    SendPrintResult(callback);
    return gStatus.result;
}

}  // namespace kx
