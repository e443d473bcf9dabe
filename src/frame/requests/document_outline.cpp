// The host's view of a document's outline and slide notes, through the open reader.
#include "frame/requests/document_outline.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <vector>

#include "base/checked.h"
#include "base/heap.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/document_reader.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/pdf_document_reader.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/requests/background_jobs.h"
#include "frame/view/page_view.h"
#include "kxengine/outline.h"
#include "kxengine/porting.h"
#include "pdf/pdf_outline.h"

namespace kx {
namespace {

constexpr int kUtf8CodePage = 65001;
constexpr int kColourChannels = 3;

// The open PDF's reader, or null.
PdfDocumentReader* OpenPdfReader() {
    ViewerDocument* doc = GetCurrentDocument();
    if (!doc || !doc->reader || doc->category != DocumentCategory::Pdf) return nullptr;
    return static_cast<PdfDocumentReader*>(doc->reader.get());
}

char* CopyString(const std::string& text) {
    auto* copy = static_cast<char*>(TryMemAlloc(text.size() + 1));
    if (copy) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The array and the items' colours in one block; each string in a block of its own.
KxPdfBookmarkRecord* MakeRecords(const std::vector<PdfOutlineEntry>& entries) {
    const size_t count = entries.size();
    const size_t bytes = count * (sizeof(KxPdfBookmarkRecord) + kColourChannels * sizeof(float));
    auto* records = static_cast<KxPdfBookmarkRecord*>(TryMemAlloc(bytes));
    if (!records) return nullptr;
    auto* colours = reinterpret_cast<float*>(records + count);
    for (size_t i = 0; i < count; ++i) {
        const PdfOutlineEntry& entry = entries[i];
        float* colour = colours + i * kColourChannels;
        std::memcpy(colour, entry.color, sizeof entry.color);
        const bool uri = entry.actionKind == KX_OUTLINE_URI;
        KxPdfBookmarkRecord& record = records[i];
        record = {.handle = entry.handle,
                  .titleLength = 0,
                  .title = CopyString(entry.title),
                  .hasChildren = static_cast<uint16_t>(entry.hasChildren ? 1 : 0),
                  .actionKind = static_cast<uint16_t>(entry.actionKind),
                  .uriLength = uri ? static_cast<int32_t>(entry.uri.size()) : 0,
                  .uri = uri ? CopyString(entry.uri) : nullptr,
                  .colour = colour,
                  .flags = entry.flags};
        if (record.title) record.titleLength = static_cast<int32_t>(entry.title.size());
        if (uri && !record.uri) record.uriLength = 0;
    }
    return records;
}

}  // namespace

WString FindSlideNote(ViewerDocument& doc, int32_t key) {
    for (const SlideNote& note : doc.slideNotes)
        if (note.key == key) return note.text;
    if (!doc.reader || key < 1 || key > doc.reader->pageCount()) return {};
    // The reader's notes are read once, without a yield; a failed allocation keeps nothing.
    WString text;
    const bool read = RunNonCancellable([&] {
        text = doc.reader->slideNotes(key);
        doc.slideNotes.push_back({.key = key, .text = text});
    });
    return read ? text : WString{};
}

void GetPdfOutlineList(uint32_t handle, int32_t* count, KxPdfBookmarkRecord** records) {
    if (!count || !records) return;
    RunNonCancellable([&] {
        PdfDocumentReader* reader = OpenPdfReader();
        if (!reader) return;
        const std::vector<PdfOutlineEntry> entries = reader->outlineItems(handle);
        if (entries.empty()) return;
        KxPdfBookmarkRecord* made = MakeRecords(entries);
        if (!made) return;
        *count = static_cast<int32_t>(entries.size());
        *records = made;
    });
}

void FreePdfBookmarkArray(int32_t count, KxPdfBookmarkRecord* records) {
    if (!records) return;
    for (int32_t i = 0; i < count; ++i) {
        MemFree(const_cast<char*>(records[i].title));
        MemFree(const_cast<char*>(records[i].uri));
    }
    MemFree(records);
}

void ReportCurrentNoteObjects(KxResultCallback callback) {
    if (const ViewerDocument* doc = GetCurrentDocument())
        RunNonCancellable([&] { ReportNoteObjects(*doc, callback); });
}

}  // namespace kx

void DvGetPDFBookmarkList(uint32_t handle, int32_t* count, KxPdfBookmarkRecord** records) {
    kx::GetPdfOutlineList(handle, count, records);
}

void DvReleasePDFBookmarkList(int32_t count, KxPdfBookmarkRecord* records) {
    kx::FreePdfBookmarkArray(count, records);
}

int DvGetSlideNoteStringLength(int slide) {
    kx::ViewerDocument* doc = kx::GetCurrentDocument();
    if (!kx::IsDocumentReady() || !doc) return 0;
    return static_cast<int>(kx::FindSlideNote(*doc, slide).Length());
}

int DvGetSlideNoteString(char* buffer, int size, int slide) {
    kx::ViewerDocument* doc = kx::GetCurrentDocument();
    if (!buffer || size <= 0 || !kx::IsDocumentReady() || !doc) return 0;
    const kx::WString notes = kx::FindSlideNote(*doc, slide);
    if (notes.IsEmpty()) return 0;
    // Converted aside, so that notes that do not fit leave the caller's buffer as it was. The
    // converter fills the whole block when the text is longer: only a shorter text leaves room for
    // the terminating 0.
    auto* converted = static_cast<char*>(kx::TryMemAlloc(static_cast<size_t>(size)));
    if (!converted) return 0;
    const int written =
        BWideCharToMultiByte(kx::kUtf8CodePage, reinterpret_cast<const uint16_t*>(notes.Units()),
                             static_cast<int>(notes.Length()), converted, size);
    const bool fits = written > 0 && written < size;
    if (fits) {
        std::memcpy(buffer, converted, static_cast<size_t>(written));
        buffer[written] = 0;
    }
    kx::MemFree(converted);
    return fits ? 1 : 0;
}
