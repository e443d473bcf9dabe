/*
 * Fills the page table with small pictures, by drawing a page or by scaling a picture already
 * made. A stored record is loaded into a document of its own and then takes the same path as a
 * page object. That path puts the page in the shown view's place twice, once to work out zoom and
 * flags and once to scale the result, and draws in between from a copy of the view state. An entry
 * that has a thumbnail keeps it, and the failure count in the entry decides whether drawing is
 * tried again.
 */
#include "frame/drawing/page_thumbnails.h"

#include <algorithm>

#include "base/engine_state.h"
#include "base/zem_try.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/document_kind.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/grid_view.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_geometry.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/page_overview.h"
#include "graphics/bitmap/resample.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/qdx/qdx_file.h"

namespace kx {

namespace {

constexpr int32_t kMaxFailures = 1;  // an entry that failed more often is not tried again
// Above kMaxFailures, so a single assignment rules the entry out: 2 > 1 holds at the next check,
// whereas one counted failure (1 > 1) still leaves a second try.
constexpr int32_t kNeverThumbnailed = 2;
constexpr uint16_t kFitThumbnails = 6;
constexpr int32_t kSmallPicture = 50, kShrink = 5, kTinySide = 10;
constexpr uint16_t kReflowBits =
    static_cast<uint16_t>(ViewFlag::Reflow) | static_cast<uint16_t>(ViewFlag::TextOnly);

// Page numbers are 1-based; null for a missing table or a number outside it, which callers take as
// nothing to do.
PageTableEntry* Entry(ViewerDocument& doc, int32_t number) {
    if (!doc.pageTable || number < 1 || number > doc.pageTableCount) return nullptr;
    return &doc.pageTable[number - 1];
}

void TakeThumbnailSize(ViewerDocument& doc) {
    const EngineState& state = GetEngineState();
    doc.thumbnailWidth = state.thumbnailOption1;
    doc.thumbnailHeight = state.thumbnailOption2;
}

// The shown view, swapped for the page being thumbnailed while the thumbnail's view is worked out,
// and put back however that ends.
class ThumbnailView {
  public:
    // The initialisers save the shown view before the body overwrites it. Base page size and grid
    // extent still belong to the old page until the caller updates them.
    ThumbnailView(ViewerDocument& doc, PageObjectPage* page, int32_t number)
        : doc_(doc),
          page_(doc.currentPageObject),
          number_(doc.currentPage),
          rotation_(doc.rotation),
          zoom_(doc.zoom),
          origin_(doc.scrollOrigin),
          flags_(doc.viewFlags),
          grid_(doc.grid),
          flowWidth_(doc.flowWidth),
          flowHeight_(doc.flowHeight) {
        doc.rotation = 0;
        doc.currentPage = number;
        doc.currentPageObject = page;
    }
    ~ThumbnailView() {
        doc_.currentPageObject = page_;
        doc_.currentPage = number_;
        doc_.rotation = rotation_;
        doc_.zoom = zoom_;
        doc_.scrollOrigin = origin_;
        doc_.viewFlags = flags_;
        doc_.grid = grid_;
        doc_.flowWidth = flowWidth_;
        doc_.flowHeight = flowHeight_;
        // The base page size was not saved, so it is worked out again, and only after the fields
        // above hold the shown view once more.
        UpdateGridPageExtent(doc_);
        UpdateBasePageSize(doc_);
    }
    ThumbnailView(const ThumbnailView&) = delete;
    ThumbnailView& operator=(const ThumbnailView&) = delete;

  private:
    ViewerDocument& doc_;
    PageObjectPage* page_;
    int32_t number_, rotation_, zoom_;
    Point origin_;
    uint16_t flags_;
    GridScrollState grid_;
    int32_t flowWidth_, flowHeight_;
};

}  // namespace

// The tighter side decides. For a 200 x 200 thumbnail with margin 10 and a 600 x 900 page, the
// width allows 180 * 100 / 600 = 30 and the height 180 * 100 / 900 = 20, so the zoom is 20. A
// margin larger than the thumbnail gives a negative value, which the clamp raises to 1; an empty
// page side counts as 1 to avoid dividing by zero.
int32_t ThumbnailZoom(int32_t thumbnailWidth, int32_t thumbnailHeight, int32_t margin, int32_t pageWidth,
                      int32_t pageHeight) {
    const int64_t byWidth = int64_t{thumbnailWidth - 2 * margin} * 100 / std::max(pageWidth, 1);
    const int64_t byHeight = int64_t{thumbnailHeight - 2 * margin} * 100 / std::max(pageHeight, 1);
    return static_cast<int32_t>(std::clamp<int64_t>(std::min(byWidth, byHeight), 1, kMaxFreeZoom));
}

void MakePageThumbnail(ViewerDocument& doc, PageObjectPage* page, int32_t number) {
    EngineState& state = GetEngineState();
    PageTableEntry* entry = Entry(doc, number);
    if (doc.noThrow || doc.printing || !state.thumbnailsEnabled || !page || !entry ||
        number > GetFrameContext().pageCount || entry->thumbnail || entry->thumbnailFailures > kMaxFailures)
        return;
    TakeThumbnailSize(doc);
    // The thumbnail's view is worked out with the page in the shown view's place; the shown view
    // is back before the page is drawn, for the drawing yields and the host may look meanwhile.
    ViewState view;
    {
        ThumbnailView swapped(doc, page, number);
        UpdateGridPageExtent(doc);
        UpdateBasePageSize(doc);
        const bool flow = IsFlowLayoutPage(doc);
        int32_t zoom;
        if (state.thumbnailMode == kFitThumbnails) {
            zoom = ThumbnailZoom(doc.thumbnailWidth, doc.thumbnailHeight, GetFrameContext().fitMargin,
                                 doc.basePageWidth, doc.basePageHeight);
            doc.thumbnailZoom = static_cast<uint16_t>(zoom);
        } else {
            zoom = ComputeFitZoom(doc, FitMode::Page);
        }
        if (flow) zoom = std::max(zoom, kMinFlowZoom);
        doc.scrollOrigin = {0, 0};
        doc.zoom = zoom;
        // Asked while the thumbnailed page and its zoom are in place. A refusal is final for the
        // entry, and the early return still restores the shown view.
        if (!IsPageOverviewAvailable(doc)) {
            entry->thumbnailFailures = kNeverThumbnailed;
            return;
        }
        // Reflow is dropped only for the copy taken next; the flags come back with the rest of the
        // view.
        if (doc.category != DocumentCategory::Image) doc.viewFlags &= static_cast<uint16_t>(~kReflowBits);
        view = doc.viewState();
        // Outside the fit mode the page is drawn at the frame's minimum zoom, at least 1, and not
        // at the fit zoom set above.
        view.zoom = state.thumbnailMode == kFitThumbnails ? doc.zoom : std::max(GetFrameContext().minZoom, 1);
    }
    DibPtr bitmap = RenderPageInView(doc, *page, view);
    if (!bitmap) {
        ++entry->thumbnailFailures;
        return;
    }
    {
        // Sized by the thumbnailed page's geometry, as its view was worked out.
        const ThumbnailView swapped(doc, page, number);
        UpdateGridPageExtent(doc);
        UpdateBasePageSize(doc);
        bitmap = ScalePageImageForCache(doc, std::move(bitmap), state.thumbnailMode == kFitThumbnails);
    }
    // Stored after the inner block, when the shown view is back in place.
    StorePageImage(doc, number, bitmap.get());
}

// The page belongs to the scratch document, which therefore has to live until the thumbnail is
// made. A record that does not load, or holds no page, leaves the failure count as it was, so it
// may be tried again.
void MakePageThumbnailFromRecord(ViewerDocument& doc, const PageRecordBlock& record, int32_t number) {
    if (!GetEngineState().thumbnailsEnabled) return;
    TakeThumbnailSize(doc);
    if (IsFlowLayoutPage(doc)) {
        if (PageTableEntry* entry = Entry(doc, number)) entry->thumbnailFailures = kNeverThumbnailed;
        return;
    }
    PageObjectDocument scratch;
    // The page is drawn with the character formats and info of the open document, so they are set
    // before the record is loaded.
    if (doc.content) {
        scratch.charFormats = doc.content->charFormats;
        scratch.info = doc.content->info;
    }
    if (!QdxFile::LoadPageRecord(scratch, record.data())) return;
    PageObjectPage* page = scratch.GetFirstPage();
    if (!page) return;
    MakePageThumbnail(doc, page, number);
}

// Without a picture the current page object is drawn and stored under `number`, so that must be
// the page the object shows. A given picture is scaled whatever the failure count says, though a
// failed scaling adds to it.
void StoreGivenPageThumbnail(ViewerDocument& doc, int32_t number, const Dib* picture) {
    PageTableEntry* entry = Entry(doc, number);
    if (!GetEngineState().thumbnailsEnabled || !entry || entry->thumbnail) return;
    TakeThumbnailSize(doc);
    if (!picture) {
        MakePageThumbnail(doc, doc.currentPageObject, number);
        return;
    }
    const EngineState& state = GetEngineState();
    int32_t width = state.thumbnailOption1, height = state.thumbnailOption2;
    // With no width configured, the configured height is ignored too and each side becomes a
    // fifth, but not less than 10: a 400 x 40 picture gives 80 x 10.
    if (width == 0) {
        width = picture->width() >= kSmallPicture ? picture->width() / kShrink : kTinySide;
        height = picture->height() >= kSmallPicture ? picture->height() / kShrink : kTinySide;
    }
    DibPtr scaled = ScaleDib(*picture, width, height);
    if (!scaled) {
        ++entry->thumbnailFailures;
        return;
    }
    StorePageImage(doc, number, scaled.get());
}

// Passes both ways of making a thumbnail, since the conversion may have either a page object or
// only its record at hand.
int ConvertPageForCache(ViewerDocument& doc, int32_t number) {
    return ConvertPageIntoTable(doc, number,
                                {.fromPage = &MakePageThumbnail, .fromRecord = &MakePageThumbnailFromRecord});
}

}  // namespace kx
