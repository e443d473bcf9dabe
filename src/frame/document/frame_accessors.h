// Small named operations on the frame's records that many parts of the frame share: the page
// count and default page size, the document's mode and view, the progress percentage told to
// the host, range lookups, and the report of the current page's note objects.
#pragma once

#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "kxengine/results.h"

namespace kx {

class PageObjectDocument;
class ViewerDocument;
struct CharFormatRecord;
struct MemoryDemand;

int32_t GetPageCount();
void SetFramePageCount(int32_t count);
// The page count the host is told. While a flowing document is still laid out its total is not
// known (the frame holds kPageCountUnknown), and the host hears of the pages made so far.
int32_t GetReportedPageCount();
// True while the frame's page count is still open.
bool IsPageCountOpen();
// The page count as the document's reader knows it: kPageCountUnknown while a flowing document's
// layout has not reached its end; 0 without a reader.
int32_t GetKnownPageCount(const ViewerDocument& doc);
// Asked for the last page of a flowing document whose layout has not reached its end: the layout
// goes on one page past those it made, or, short of memory, finishes the document with what it
// holds (lastError 16).
void LayOutTowardsLastPage(ViewerDocument& doc);
// What a flowing document's layout leaves free: a screen's worth of pixels.
MemoryDemand LayoutDemand();
int32_t GetDefaultPageWidth();
int32_t GetDefaultPageHeight();
int8_t GetOrientation();
int8_t GetContentLayoutKind();
void SetContentLayoutKind(int8_t kind);
// 0 without a document.
uint8_t GetDocumentMode(const ViewerDocument* doc);
bool IsReflowMode(const ViewerDocument& doc);
// Whether the document's pages may be shown in the page overview (and their pictures cached
// for it): not for flow-layout pages, the frame's own-pages and page-image modes, the reflow
// view, nor while the document draws without raising.
bool IsPageOverviewAvailable(const ViewerDocument& doc);
// Neither reflowed nor turned.
bool IsUnrotatedPageView(const ViewerDocument& doc);
// The ready document's rotation, else -1.
int32_t GetDocumentRotation();
int32_t GetSearchResult();
// The document exists and the frame is not the reduced one.
bool HasDocumentInFullMode(const ViewerDocument* doc);
bool IsGestureEvent(int32_t type, int32_t phase);
// The touch selection's text (UTF-8, on the main heap) and its length in bytes; an empty text
// and 0 without a ready document or a selected text.
const char* GetTouchStringText(int32_t& length);
// lastError 0; ResetLastError (results.h) puts back "no error".
void ClearLastError();

// An inclusive page range.
struct PageSpan {
    int32_t from = 0;
    int32_t to = 0;
};
// 1 when the value lies in a span of the first list, 2 in the second, else 0.
int FindValueInRangeLists(int32_t value, std::span<const PageSpan> first, std::span<const PageSpan> second);

// The percentage of the running job to report; true when it differs from the last reported.
struct ProgressJob {
    int32_t firstPage = 0;
    int32_t lastPage = 0;
    int32_t currentPage = 0;
};
bool ComputeProgressPercent(const ProgressJob& job, int32_t& percent);

// Appends a copy of the record to a character-format table; false when the table is full.
bool AppendCharFormatRecord(Vector<CharFormatRecord>& table, const CharFormatRecord& record);
// Gives the content its default character format (the Batang face at 10 points, no background
// or shadow) as the table's last record, unless that record is already the default.
void EnsureDefaultCharFormat(PageObjectDocument& content);

// Sends the note objects of the current page (result kind 29); the count is 0 without any.
void ReportNoteObjects(const ViewerDocument& doc, KxResultCallback callback);

}  // namespace kx
