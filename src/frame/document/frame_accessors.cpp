/*
 * Reads and sets the frame's global record, the engine state and the open document for the rest of
 * the frame, largely in one-step calls. The page count links several of them: while it holds
 * kPageCountUnknown, GetReportedPageCount works out a provisional figure, and
 * LayOutTowardsLastPage lays out one page past that figure and stores the real count once the
 * reader knows it. Progress keeps its last percentage in the engine state, so a repeated call
 * answers true only on a change. The note report builds heap records for the current page and
 * frees them after the result is sent.
 */
#include "frame/document/frame_accessors.h"

#include <algorithm>
#include <memory>

#include "base/allocator.h"
#include "base/code_page.h"
#include "base/engine_state.h"
#include "base/heap.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/document_reader.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"
#include "wordproc/engine_entry.h"

namespace kx {

namespace {

constexpr int32_t kSlideShowGestureTypes[] = {12, 13, 14, 21, 22, 23, 24, 27};
constexpr int32_t kGestureEndPhase = 2;
// UTF-8 takes at most three bytes for a UTF-16 unit, and the NUL.
constexpr size_t kUtf8BytesPerUnit = 3;
constexpr uint16_t kNoteObjectsEvent = 59;

// The face that stands for text with no format of its own: Batang.
constexpr char16_t kDefaultFaceName[] = {0xBC14, 0xD0D5};
constexpr int16_t kDefaultFormatSize = 200;

// The face name is copied as two units without a terminator, so the units after them stay as
// CharFormatRecord initialises them.
CharFormatRecord DefaultCharFormat() {
    CharFormatRecord format;
    std::copy(std::begin(kDefaultFaceName), std::end(kDefaultFaceName), format.faceName.begin());
    format.size = kDefaultFormatSize;
    format.widthPercent = 0;
    format.backgroundColor = format.shadowColor = -1;
    return format;
}

// Equal in every field and in every unit of the face-name field, past its terminator too.
bool SameBytes(const CharFormatRecord& a, const CharFormatRecord& b) {
    return a.SameAs(b) && a.faceName == b.faceName;
}

// Both ends belong to a span, so {3, 5} holds 3 and 5. A span with from above to holds nothing.
bool InSpans(int32_t value, std::span<const PageSpan> spans) {
    return std::any_of(spans.begin(), spans.end(),
                       [&](const PageSpan& s) { return value >= s.from && value <= s.to; });
}

}  // namespace

int32_t GetPageCount() {
    return GetFrameContext().pageCount;
}

void SetFramePageCount(int32_t count) {
    GetFrameContext().pageCount = count;
}

bool IsPageCountOpen() {
    return GetFrameContext().pageCount == kPageCountUnknown;
}

bool IsPageOverviewAvailable(const ViewerDocument& doc) {
    constexpr uint8_t kOwnPagesMode = 1, kPageImageMode = 3;
    return !IsFlowLayoutPage(doc) && doc.mode != kOwnPagesMode && doc.mode != kPageImageMode &&
           !doc.hasViewFlag(ViewFlag::Reflow) && !doc.noThrow;
}

int32_t GetKnownPageCount(const ViewerDocument& doc) {
    return doc.reader ? doc.reader->pageCount() : 0;
}

int32_t GetReportedPageCount() {
    if (!IsPageCountOpen()) return GetFrameContext().pageCount;
    // With 7 pages made and page 9 current the host hears 9. Without a document it hears 1, so an
    // open count is never told as 0 or as the unknown mark.
    const ViewerDocument* doc = GetCurrentDocument();
    const int32_t made = doc && doc->content ? doc->content->info.pageCount : 0;
    return std::max({made, doc ? doc->currentPage : 0, 1});
}

// A flowing document's layout must leave the heap room for a screen's worth of pixels.
MemoryDemand LayoutDemand() {
    // A depth below 8 bits still counts as one byte per pixel. Negative screen sizes become 0
    // before the cast, as size_t would turn them into huge demands.
    constexpr size_t kBytesPerPixel = std::max(kScreenBitsPerPixel, 8) / 8;
    return {.screenBytes = size_t(std::max(GetScreenWidth(), 0)) * size_t(std::max(GetScreenHeight(), 0)) *
                           kBytesPerPixel};
}

void LayOutTowardsLastPage(ViewerDocument& doc) {
    // The host hears that the document was finished with the pages it holds.
    constexpr int32_t kFinishedShort = 16;
    if (!IsPageCountOpen() || doc.category != DocumentCategory::WordProcessing) return;
    EngineState& state = GetEngineState();
    // Checked before any further layout. When memory is low the call ends here and the frame's
    // page count stays open.
    if (IsMemoryLow(LayoutDemand()).low) {
        SetWpWholeDocumentMode(true);
        state.loadResult = state.lastError = kFinishedShort;
        SignalEngineError();
        return;
    }
    // The reported count is at least 1, so the target is at least page 2; with 7 pages reported
    // the layout runs to page 8.
    LayoutWpToPage(doc.content, GetReportedPageCount() + 1);
    // The frame's count closes only when the reader has a final figure. Until then it stays open,
    // and a later call lays out one step more.
    if (const int32_t known = GetKnownPageCount(doc); doc.reader && known != kPageCountUnknown) {
        doc.resizePageTable(known);
        SetFramePageCount(known);
    }
}

int32_t GetDefaultPageWidth() {
    return GetFrameContext().defaultPageWidth;
}

int32_t GetDefaultPageHeight() {
    return GetFrameContext().defaultPageHeight;
}

int8_t GetOrientation() {
    return static_cast<int8_t>(GetFrameContext().orientation);
}

int8_t GetContentLayoutKind() {
    return static_cast<int8_t>(GetFrameContext().sourceKind);
}

void SetContentLayoutKind(int8_t kind) {
    GetFrameContext().sourceKind = static_cast<uint8_t>(kind);
}

uint8_t GetDocumentMode(const ViewerDocument* doc) {
    return doc ? doc->mode : 0;
}

bool IsReflowMode(const ViewerDocument& doc) {
    return doc.hasViewFlag(ViewFlag::Reflow);
}

bool IsUnrotatedPageView(const ViewerDocument& doc) {
    return !IsReflowMode(doc) && doc.rotation <= 0;
}

int32_t GetDocumentRotation() {
    // The ready check comes first because the current document is dereferenced without a test of
    // its own.
    return IsDocumentReady() ? GetCurrentDocument()->rotation : -1;
}

int32_t GetSearchResult() {
    return IsDocumentReady() ? GetEngineState().searchResult : 0;
}

bool HasDocumentInFullMode(const ViewerDocument* doc) {
    return doc && !GetFrameContext().reducedFrame();
}

const char* GetTouchStringText(int32_t& length) {
    const ViewerDocument* doc = IsDocumentReady() ? GetCurrentDocument() : nullptr;
    if (!doc || !doc->text.touch.resultText) {
        length = 0;
        return "";
    }
    length = doc->text.touch.resultLength;
    // This is the document's own buffer, not a copy, so the caller must not free it.
    return doc->text.touch.resultText;
}

bool IsGestureEvent(int32_t type, int32_t phase) {
    // The end phase makes an event of any type count as a gesture; in other phases the type must
    // be in the list.
    return phase == kGestureEndPhase ||
           std::find(std::begin(kSlideShowGestureTypes), std::end(kSlideShowGestureTypes), type) !=
               std::end(kSlideShowGestureTypes);
}

void ClearLastError() {
    GetEngineState().lastError = 0;
    GetEngineState().errorReported = false;
}

int FindValueInRangeLists(int32_t value, std::span<const PageSpan> first, std::span<const PageSpan> second) {
    // The first list wins when a value lies in both.
    if (InSpans(value, first)) return 1;
    if (InSpans(value, second)) return 2;
    return 0;
}

bool AppendCharFormatRecord(Vector<CharFormatRecord>& table, const CharFormatRecord& record) {
    if (table.size() >= kMaxTableEntries) return false;
    table.push_back(record);
    return true;
}

void EnsureDefaultCharFormat(PageObjectDocument& content) {
    const CharFormatRecord format = DefaultCharFormat();
    Vector<CharFormatRecord>& table = content.charFormats;
    // Only the last record is compared, so a default further up the table does not stop a new one
    // from being appended.
    if (!table.empty() && SameBytes(table.back(), format)) return;
    AppendCharFormatRecord(table, format);
}

bool ComputeProgressPercent(const ProgressJob& job, int32_t& percent) {
    EngineState& state = GetEngineState();
    const int64_t total = state.progressTotal, done = state.progressDone;
    // Starting from the last mark means that an open job in a state not handled below reports no
    // change.
    int64_t p = state.progressMark;
    switch (GetFrameContext().progressSource) {
        case ProgressSource::BackgroundConversion:
            if (state.convertJobState != ConvertJobState::Busy &&
                state.convertJobState != ConvertJobState::Converting)
                return false;
            // Conversion has no finer measure here: 0 is reported once after the mark is reset to
            // -1, and later calls return false.
            p = 0;
            break;
        case ProgressSource::Print: {
            if (state.printJobState != PrintJobState::Busy && state.printJobState != PrintJobState::Printing)
                return false;
            // Pages count evenly, each split by done / total. Printing pages 3 to 6, at page 4
            // with 5 of 10 done: the divisor is 4 * 10 = 40 and the result 2 * 100 * 5 / 40 = 25.
            // The 64-bit widening keeps the products from overflowing, and a divisor of 0 gives 0.
            const int64_t divisor = (static_cast<int64_t>(job.lastPage) + 1 - job.firstPage) * total;
            p = divisor == 0
                    ? 0
                    : (static_cast<int64_t>(job.currentPage) + 1 - job.firstPage) * 100 * done / divisor;
            break;
        }
        case ProgressSource::Open:
            if (state.jobState == JobState::Accepted || state.jobState == JobState::Running)
                p = total == 0 ? 0 : 100 * done / total;
            else if (state.jobState == JobState::Done)
                p = 100;
            break;
    }
    // Clamped before the comparison, so a mark of -1 becomes 0, differs from the mark and is
    // reported. From here on percent is written even when the result is false; the early returns
    // above leave it untouched.
    percent = static_cast<int32_t>(std::clamp<int64_t>(p, 0, 100));
    if (percent == state.progressMark) return false;
    state.progressMark = percent;
    return true;
}

namespace {

struct NoteRecordDeleter {
    void operator()(KxNoteObject* note) const {
        if (!note) return;
        // The text goes first, because its pointer is held in the record freed next.
        MemFree(note->text);
        MemFree(note);
    }
};
using NoteRecordPtr = std::unique_ptr<KxNoteObject, NoteRecordDeleter>;

NoteRecordPtr MakeNoteRecord(const PageLabelObject& label) {
    NoteRecordPtr note(static_cast<KxNoteObject*>(MemCalloc(1, sizeof(KxNoteObject))));
    if (!note) return nullptr;
    const ObjectBounds& b = label.bounds;
    note->left = b.left;
    note->top = b.top;
    // Added in 64 bits and capped: left 2147483000 with width 1000 gives 2147483647 instead of a
    // negative edge.
    note->right = static_cast<int32_t>(std::min<int64_t>(int64_t{b.left} + b.width, INT32_MAX));
    note->bottom = static_cast<int32_t>(std::min<int64_t>(int64_t{b.top} + b.height, INT32_MAX));
    note->flag = static_cast<uint8_t>(label.labelKind);
    const size_t units = label.text.Length();
    // Ten units need up to 31 bytes. The buffer comes zeroed, so a label without text still yields
    // a terminated empty string.
    note->text = static_cast<char*>(MemCalloc(units * kUtf8BytesPerUnit + 1, 1));
    // Leaving here also frees the record, through its deleter.
    if (!note->text) return nullptr;
    if (units != 0)
        WideToUtf8(label.text.Units(), static_cast<int>(units), note->text,
                   static_cast<int>(units * kUtf8BytesPerUnit + 1));
    return note;
}

}  // namespace

// Two vectors run in step: one owns the records, the other holds the plain pointers that the
// result carries. Both live until SendResult returns, after which the records are freed. A label
// whose record could not be allocated is left out of the count.
void ReportNoteObjects(const ViewerDocument& doc, KxResultCallback callback) {
    Vector<NoteRecordPtr> notes;
    Vector<KxNoteObject*> pointers;
    if (const PageObjectPage* page = doc.currentPageObject)
        for (size_t i = 0; i < page->GetObjectCount(); ++i)
            if (const auto* label = ObjectAs<PageLabelObject>(page->GetObject(i)))
                if (NoteRecordPtr note = MakeNoteRecord(*label)) {
                    // The pointer must be taken before the move, which leaves note empty.
                    pointers.push_back(note.get());
                    notes.push_back(std::move(note));
                }
    KxNoteObjectsResult result{.objects = pointers.empty() ? nullptr : pointers.data(),
                               .count = static_cast<int32_t>(pointers.size())};
    SendResult(callback, kNoteObjectsEvent, KX_RESULT_NOTE_OBJECTS, 0, &result);
}

}  // namespace kx
