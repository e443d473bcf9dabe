/*
 * Keeps each document's last view and label as one record in a single file, which is read whole
 * into one buffer and rewritten whole from another. InfoFile loads and searches, InfoRecord reads
 * fields in place, and InfoWriter gathers the records to keep behind a fresh header before it
 * replaces the file. A restore runs in two phases that share one SavedView: the page before the
 * first conversion, the rest of the view after it. Saving moves the document's record to the end,
 * so a record's place tells its age. The extern "C" functions wrap this for the host and do their
 * file work inside Guarded.
 */
#include "frame/store/info_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/engine_state.h"
#include "base/porting_wrappers.h"
#include "base/zem_try.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/store/store_file.h"
#include "kxengine/bookmarks.h"
#include "kxengine/codes.h"
#include "kxengine/porting.h"

namespace kx {
namespace {

constexpr char kHeader[] = "Harnwick_info_file_V3.52";
constexpr char kOldHeader[] = "Harnwick_info_file_V3.51";
// sizeof counts the NUL, so the 24 characters make 25 bytes; the header comparisons in load()
// cover the NUL too.
static_assert(sizeof kHeader == kInfoHeaderBytes && sizeof kOldHeader == kInfoHeaderBytes);
constexpr uint32_t kPathBytes = 1024;
constexpr uint32_t kSizeOffset = 1024, kTimeOffset = 1028;
constexpr uint32_t kStateOffset = 1032;
constexpr uint32_t kLabelTagOffset = 1043, kLabelOffset = 1050, kLabelBytes = 256, kEndTagOffset = 1306;
constexpr char kLabelTag[] = "<LABEL>";
constexpr char kEndTag[] = "</LABEL>";
// The fields must meet without a gap: 1043 + 7 is the label at 1050, 1050 + 256 the end tag at
// 1306, and 1306 + 8 the record length of 1314.
static_assert(kLabelTagOffset + sizeof kLabelTag - 1 == kLabelOffset);
static_assert(kEndTagOffset + sizeof kEndTag - 1 == kInfoRecordBytes);
constexpr uint8_t kEndMark = 0xFF;
// Room for a full file: 25 + 100 * 1314 = 131,425 bytes.
constexpr size_t kFileBytes = kInfoHeaderBytes + size_t{kMaxInfoRecords} * kInfoRecordBytes;
constexpr uint32_t kImageKeepsNoState = 32;  // viewOptions: pictures keep no view

// The info path, normalised into a buffer of the caller's.
struct InfoPath {
    InfoPath() {
        const char* path = GetBookmarkPathNormalized();
        // A null path, or one that does not fit with its NUL, leaves text empty; callers test
        // empty() before they touch the file.
        if (path && std::strlen(path) < sizeof text) std::strcpy(text, path);
    }
    bool empty() const { return text[0] == 0; }
    char text[KX_PATH_BYTES] = {};
};

// known tells a file whose size and time could not be had from one that really has zeros there.
struct FileStamp {
    uint32_t size = 0;
    uint32_t time = 0;
    bool known = false;
};

FileStamp StampOf(const char* path) {
    char copy[KX_PATH_BYTES];
    if (!path || std::strlen(path) >= sizeof copy) return {};
    // GetFileInfo is given a writable copy, so the caller's string stays as it is.
    std::strcpy(copy, path);
    uint32_t size = 0;
    int64_t time = 0;
    if (GetFileInfo(copy, &size, &time) != 0) return {};
    // The time is cut to 32 bits because the record stores no more; both sides of a comparison are
    // cut alike.
    return {size, static_cast<uint32_t>(time), true};
}

// A window onto 1314 bytes in someone else's buffer. It owns nothing and must not outlive the
// InfoFile it came from.
class InfoRecord {
  public:
    explicit InfoRecord(const uint8_t* bytes) : bytes_(bytes) {}
    const char* path() const { return FieldString(bytes_, kPathBytes); }
    bool isOf(const char* document) const {
        // The match is byte for byte, so case and slash direction count; a path must be normalised
        // the same way on saving and on looking up.
        const char* own = path();
        return own && document && std::strcmp(own, document) == 0;
    }
    FileStamp stamp() const { return {GetU32BE(bytes_ + kSizeOffset), GetU32BE(bytes_ + kTimeOffset), true}; }
    bool hasLabel() const {
        return std::memcmp(bytes_ + kLabelTagOffset, kLabelTag, sizeof kLabelTag - 1) == 0;
    }
    bool hasEndTag() const { return std::memcmp(bytes_ + kEndTagOffset, kEndTag, sizeof kEndTag - 1) == 0; }
    // The label, cut to what the host's field holds with its NUL.
    void copyLabel(char* out, size_t capacity) const {
        const char* label = reinterpret_cast<const char*>(bytes_ + kLabelOffset);
        // strnlen stops at the field's end even if the label has no NUL. capacity must be at least
        // 1, or the subtraction wraps.
        const size_t length = std::min(strnlen(label, kLabelBytes), capacity - 1);
        std::memcpy(out, label, length);
        out[length] = 0;
    }
    ViewSnapshot snapshot() const {
        const uint8_t* s = bytes_ + kStateOffset;
        // The file has the zoom first and the page last of the four numbers, unlike the
        // initialiser's order. The casts bring back the sign of x and y: 0xFFF6 is read as -10.
        return {.page = GetU16BE(s + 6),
                .zoom = GetU16BE(s),
                .x = static_cast<int16_t>(GetU16BE(s + 2)),
                .y = static_cast<int16_t>(GetU16BE(s + 4)),
                .quarterTurns = s[8],
                .continuous = s[9]};
    }
    const uint8_t* bytes() const { return bytes_; }

  private:
    const uint8_t* bytes_;
};

// Writes bytes 1024 to 1042 and nothing else, so a record's path and label survive a new state. A
// stamp that is not known goes in as zeros.
void EncodeState(uint8_t* record, const FileStamp& stamp, const ViewSnapshot& view) {
    PutU32BE(record + kSizeOffset, stamp.size);
    PutU32BE(record + kTimeOffset, stamp.time);
    uint8_t* s = record + kStateOffset;
    PutU16BE(s, view.zoom);
    PutU16BE(s + 2, static_cast<uint16_t>(view.x));
    PutU16BE(s + 4, static_cast<uint16_t>(view.y));
    PutU16BE(s + 6, view.page);
    s[8] = view.quarterTurns;
    s[9] = view.continuous ? 1 : 0;
    s[10] = kEndMark;
}

// The label field: the label given, else the document's file name.
void EncodeLabel(uint8_t* record, const char* label, const char* path) {
    std::memcpy(record + kLabelTagOffset, kLabelTag, sizeof kLabelTag - 1);
    const char* text = label;
    if (!text || !*text) {
        // Without a label, "/docs/a.pdf" gives "a.pdf", and a path without a slash is used whole.
        const char* slash = path ? std::strrchr(path, '/') : nullptr;
        text = slash ? slash + 1 : (path ? path : "");
    }
    uint8_t* field = record + kLabelOffset;
    // Cleared first so that a short label leaves no tail of a longer one; copying at most 255
    // bytes then keeps a NUL at the end.
    std::memset(field, 0, kLabelBytes);
    std::memcpy(field, text, strnlen(text, kLabelBytes - 1));
    std::memcpy(record + kEndTagOffset, kEndTag, sizeof kEndTag - 1);
}

// NoMemory is kept apart from the rest because it says nothing about the file: those who save give
// up on it, while after any other failure they begin a new file.
enum class Loaded { Ok, Missing, Short, WrongHeader, Damaged, NoMemory };

struct InfoFile {
    InfoFile() : buffer(kFileBytes) {}

    // Strict reading (the restore's) also takes a record without a path or without its end
    // tag for damage.
    Loaded load(const char* path, bool strict = false) {
        switch (ReadStoreFile(path, buffer)) {
            case StoreRead::Missing:
                return Loaded::Missing;
            case StoreRead::NoMemory:
                return Loaded::NoMemory;
            case StoreRead::Read:
                break;
        }
        // Checked before the header comparisons, which read 25 bytes.
        if (buffer.size() < kInfoHeaderBytes) return Loaded::Short;
        oldHeader = std::memcmp(buffer.data(), kOldHeader, kInfoHeaderBytes) == 0;
        if (!oldHeader && std::memcmp(buffer.data(), kHeader, kInfoHeaderBytes) != 0)
            return Loaded::WrongHeader;
        // The division drops an incomplete record at the end: 25 + 1314 + 500 bytes count as one
        // record. A file with a header alone has none.
        records = static_cast<uint32_t>((buffer.size() - kInfoHeaderBytes) / kInfoRecordBytes);
        for (uint32_t i = 0; strict && i < records; ++i)
            if (record(i).bytes()[0] == 0 || !record(i).hasEndTag()) return Loaded::Damaged;
        return Loaded::Ok;
    }
    InfoRecord record(uint32_t i) const {
        return InfoRecord(buffer.data() + kInfoHeaderBytes + size_t{i} * kInfoRecordBytes);
    }
    // The index of the document's record, or -1.
    int32_t find(const char* document) const {
        // The first match wins here, while ReadInfoState takes the last one that fits.
        for (uint32_t i = 0; i < records; ++i)
            if (record(i).isOf(document)) return static_cast<int32_t>(i);
        return -1;
    }

    StoreBuffer buffer;
    uint32_t records = 0;
    bool oldHeader = false;
};

// A new file's contents.
struct InfoWriter {
    // The buffer starts with the current header, so a file with the old one is upgraded by
    // whichever change rewrites it first.
    InfoWriter() : buffer(kFileBytes) { buffer.append(kHeader, kInfoHeaderBytes); }
    bool add(const uint8_t* record) { return buffer.append(record, kInfoRecordBytes); }
    bool replace(const char* path) const { return buffer.valid() && ReplaceStoreFile(path, buffer.bytes()); }
    uint32_t records() const {
        return static_cast<uint32_t>((buffer.size() - kInfoHeaderBytes) / kInfoRecordBytes);
    }
    StoreBuffer buffer;
};

const char* DocumentPath() {
    return GetFrameContext().documentPath;
}

bool KeepsNoState(const ViewerDocument& doc) {
    return doc.category == DocumentCategory::Image && (GetFrameContext().viewOptions & kImageKeepsNoState);
}

// Both values are kept in a byte. The count is capped at 100 and a negative index, as from an
// empty file, becomes 0; the upper end of the index is left to the callers, who pass 99 at most.
void CacheCount(ViewerDocument* doc, uint32_t count, int32_t index) {
    if (!doc) return;
    doc->infoRecordCount = static_cast<uint8_t>(std::min(count, kMaxInfoRecords));
    doc->infoRecordIndex = static_cast<uint8_t>(std::max(index, 0));
}

// Reads the open document's record; the file's old header is brought up to date.
bool ReadInfoState(ViewerDocument& doc, SavedView& saved) {
    // True means that the file was read, not that a record was found: the caller must look at
    // saved.valid.
    if (KeepsNoState(doc) || !DocumentPath()[0]) return false;
    // Zero stands for "not cached", so after a failed read GetInfoRecordCount goes to the file
    // again.
    doc.infoRecordCount = 0;
    const InfoPath path;
    InfoFile file;
    if (path.empty() || file.load(path.text, true) != Loaded::Ok) return false;
    if (file.oldHeader) {
        std::memcpy(file.buffer.data(), kHeader, kInfoHeaderBytes);
        // The result is not needed: the records are already in memory, and if the write fails the
        // next strict load finds the old header and tries again.
        ReplaceStoreFile(path.text, file.buffer.bytes());
    }
    // Taken once before the loop, as each record of this document is compared with the same file.
    const FileStamp now = StampOf(DocumentPath());
    int32_t match = -1;
    const uint32_t count = std::min(file.records, kMaxInfoRecords);
    for (uint32_t i = 0; i < count; ++i) {
        const InfoRecord record = file.record(i);
        const FileStamp stored = record.stamp();
        // A record of a document that changed since is not used.
        if (!record.isOf(DocumentPath()) || !now.known || stored.size != now.size || stored.time != now.time)
            continue;
        // The loop goes on after a match, so of several fitting records the last, which is the
        // most recently saved, is used.
        saved = DecodeViewSnapshot(record.snapshot());
        match = static_cast<int32_t>(i);
    }
    // At least 1 is cached, since 0 would read as "not cached". With five records, a match at 2
    // caches index 2 and no match caches 4.
    const uint32_t cached = std::clamp<uint32_t>(count, 1, kMaxInfoRecords);
    CacheCount(&doc, cached, match >= 0 ? match : static_cast<int32_t>(cached) - 1);
    return true;
}

bool MayKeepState(const ViewerDocument& doc) {
    return (GetEngineState().openFlags & 0xF) == 0 && !doc.refusesBookclips;
}

// A document whose layout ran out of memory keeps no view: nothing is written for it.
bool MayWriteState(const ViewerDocument& doc) {
    return MayKeepState(doc) && !doc.layoutStopped;
}

SavedView ViewFromOpen(ViewerDocument& doc, const OpenView& open) {
    SavedView view;
    view.valid = true;
    view.page = open.page;
    const int32_t fit = ComputeFitZoom(doc, FitMode::Page);
    view.zoom = std::max({open.zoom, int32_t{doc.minZoom}, 1});
    // A zoom of 0 or one below the page fit becomes the fit. With a fit of 80, a request for 50
    // gives 80 and one for 150 stays.
    if (open.zoom == 0 || view.zoom < fit) view.zoom = fit;
    // Only positive quarter turns count: 450 becomes 90, while 45 and -90 become 0.
    view.rotation = open.rotation > 0 && open.rotation % 90 == 0 ? open.rotation % 360 : 0;
    view.x = std::max(open.x, 0);
    view.y = std::max(open.y, 0);
    return view;
}

// Runs body under RunNonCancellable. If that reports failure, the fallback is returned whatever
// body had already put in result.
template <class Body>
int Guarded(int fallback, Body&& body) {
    int result = fallback;
    if (!RunNonCancellable([&] { result = body(); })) return fallback;
    return result;
}

uint32_t GetInfoRecordCount() {
    ViewerDocument* doc = GetCurrentDocument();
    // The cached count is used only while the state is saved on close; otherwise the file is read
    // each time.
    if (doc && GetFrameContext().saveInfoOnClose && doc->infoRecordCount != 0) return doc->infoRecordCount;
    const InfoPath path;
    InfoFile file;
    if (path.empty() || file.load(path.text) != Loaded::Ok) return 0;
    // One more than the file holds, up to the limit: 3 records give 4, and 100 give 100. An index
    // below this count may therefore have no record yet.
    const uint32_t count = std::min(file.records + 1, kMaxInfoRecords);
    if (doc) CacheCount(doc, count, static_cast<int32_t>(count) - 1);
    return count;
}

int DeleteBookmarkLabel(bool resetAll, const char* target) {
    const InfoPath path;
    if ((!resetAll && !target) || path.empty()) return 0;
    ViewerDocument* doc = GetCurrentDocument();
    InfoWriter out;
    if (resetAll) {
        // Nothing has been added to the writer, so the new file is a header without records.
        if (!out.replace(path.text)) return 0;
        if (doc) CacheCount(doc, 0, 0);
        return 1;
    }
    char document[KX_PATH_BYTES];
    if (std::strlen(target) >= sizeof document) return 0;
    std::strcpy(document, target);
    // Normalised in a local copy so that it compares equal to stored paths without changing the
    // caller's string.
    NormalizePathSlashes(document);
    InfoFile file;
    if (file.load(path.text) != Loaded::Ok) return 0;
    const int32_t found = file.find(document);
    for (uint32_t i = 0; i < file.records; ++i)
        if (static_cast<int32_t>(i) != found && !out.add(file.record(i).bytes())) return 0;
    // A document without a record leaves the file untouched and still counts as success.
    if (found >= 0 && !out.replace(path.text)) return 0;
    const uint32_t before = std::min(file.records, kMaxInfoRecords);
    CacheCount(doc, before, static_cast<int32_t>(before) - 1);
    return 1;
}

OpenView gOpenView;

}  // namespace

void SetOpenView(const OpenView& view) {
    gOpenView = view;
}

OpenView TakeOpenView() {
    const OpenView view = gOpenView;
    // Cleared so that a later open that sets no view of its own finds page 0 and uses the saved
    // record.
    gOpenView = {};
    return view;
}

int32_t LoadInfoState(ViewerDocument& doc, SavedView& saved, InfoPhase phase, const OpenView& open) {
    FrameContext& frame = GetFrameContext();
    if (!MayKeepState(doc)) return doc.currentPage;
    if (phase == InfoPhase::BeforeFirstPage) {
        // A page asked for by the open goes before the saved one, and the record is then not even
        // read. Only the page is set in this phase, so that the first conversion is of the right
        // page.
        if (open.page > 0) {
            doc.currentPage = open.page;
        } else if (frame.saveInfoOnClose && ReadInfoState(doc, saved) && saved.valid &&
                   (frame.viewOptions & (kRestoreAll | kRestorePage))) {
            doc.currentPage = saved.page;
        }
        return doc.currentPage;
    }
    if (open.page > 0) {
        // The page was set in the first phase, so kRestorePage is left out.
        RestoreViewState(doc, ViewFromOpen(doc, open), kRestoreZoom | kRestoreRotation | kRestorePosition);
    } else if (frame.saveInfoOnClose && saved.valid) {
        SavedView view = saved;
        // A rotation does not survive into the reduced frame.
        if (frame.frameMode == 1) view.rotation = 0;
        // The page is masked out because the first phase dealt with it; with kRestoreAll set,
        // Wants still accepts it.
        RestoreViewState(doc, view, frame.viewOptions & ~uint32_t{kRestorePage});
    }
    return doc.currentPage;
}

int SaveInfoRecord(ViewerDocument& doc, bool enable) {
    const char* document = DocumentPath();
    if (!enable || !MayWriteState(doc) || KeepsNoState(doc) || !document[0]) return 0;
    const InfoPath path;
    if (path.empty()) return 0;
    InfoFile file;
    const Loaded loaded = file.load(path.text);
    // Going on would replace a good file with one that holds this record alone.
    if (loaded == Loaded::NoMemory) return 0;
    // A file that is not an info file starts afresh.
    const uint32_t records = loaded == Loaded::Ok ? std::min(file.records, kMaxInfoRecords) : 0;
    const int32_t found = loaded == Loaded::Ok ? file.find(document) : -1;

    uint8_t record[kInfoRecordBytes] = {};
    if (!PutFieldString(record, kPathBytes, document)) return 0;
    EncodeState(record, StampOf(document), CaptureViewSnapshot(doc));
    char label[kLabelBytes] = {};
    // The record is built anew, so a label the user gave must be fetched from the old one before
    // that is left behind.
    if (found >= 0) file.record(static_cast<uint32_t>(found)).copyLabel(label, sizeof label);
    // Only a path without a slash gets a numbered label, such as "LABEL 4" for a new record after
    // four others; for the rest EncodeLabel takes the file name.
    if (!label[0] && !std::strrchr(document, '/'))
        std::snprintf(label, sizeof label, "LABEL %u", found >= 0 ? static_cast<unsigned>(found) : records);
    EncodeLabel(record, label, document);

    InfoWriter out;
    // Without a record of its own, a full file drops its oldest.
    const uint32_t first = found < 0 && records >= kMaxInfoRecords ? 1 : 0;
    // The old record is skipped and the new one added last: saving B in A, B, C gives A, C, B.
    // With 100 others, records 1 to 99 are copied and the new one makes 100 again.
    for (uint32_t i = first; i < records; ++i)
        if (static_cast<int32_t>(i) != found && !out.add(file.record(i).bytes())) return 0;
    if (!out.add(record) || !out.replace(path.text)) return 0;
    CacheCount(&doc, out.records(), static_cast<int32_t>(out.records()) - 1);
    return 1;
}

int SetBookmarkLabel(ViewerDocument& doc, const char* label, const char* target, bool saveState) {
    if ((GetEngineState().openFlags & 0xF) != 0 || doc.layoutStopped) return 0;
    if (KeepsNoState(doc)) return KX_UNSUPPORTED_KIND;
    // An empty target means the open document.
    const char* document = target && *target ? target : DocumentPath();
    const bool isOpenDocument = std::strcmp(document, DocumentPath()) == 0;
    const InfoPath path;
    if (path.empty()) return KX_NO_FILE;
    InfoFile file;
    const Loaded loaded = file.load(path.text);
    if (loaded == Loaded::NoMemory) return KX_ERROR;
    const uint32_t records = loaded == Loaded::Ok ? std::min(file.records, kMaxInfoRecords) : 0;
    if (records == 0 && !saveState) return KX_BAD_EVENT;
    const int32_t found = loaded == Loaded::Ok ? file.find(document) : -1;
    // A new record needs a view to store, and only the open document has one. Other documents can
    // be relabelled but not added.
    if (found < 0 && !(isOpenDocument && saveState)) return KX_BAD_EVENT;

    uint8_t record[kInfoRecordBytes] = {};
    // Starting from the old bytes keeps the stored view and stamp when only the label changes.
    if (found >= 0)
        std::memcpy(record, file.record(static_cast<uint32_t>(found)).bytes(), sizeof record);
    else if (!PutFieldString(record, kPathBytes, document))
        return KX_BAD_EVENT;
    if (saveState && isOpenDocument) EncodeState(record, StampOf(document), CaptureViewSnapshot(doc));
    EncodeLabel(record, label, document);

    InfoWriter out;
    const uint32_t first = found < 0 && records >= kMaxInfoRecords ? 1 : 0;
    for (uint32_t i = first; i < records; ++i) {
        // Unlike a save, labelling leaves the record in its place: B in A, B, C stays second, so
        // its age does not change.
        const uint8_t* bytes = static_cast<int32_t>(i) == found ? record : file.record(i).bytes();
        if (!out.add(bytes)) return KX_ERROR;
    }
    if (found < 0 && !out.add(record)) return KX_ERROR;
    if (!out.replace(path.text)) return KX_NO_FILE;
    const uint32_t count = out.records();
    CacheCount(&doc, count, count < 2 ? 0 : static_cast<int32_t>(count) - 1);
    return 1;
}

int IsSavedInfoRecord(const char* document, bool checkFile) {
    const InfoPath path;
    InfoFile file;
    if (!document || path.empty() || file.load(path.text) != Loaded::Ok) return 0;
    const uint32_t count = std::min(file.records, kMaxInfoRecords);
    for (uint32_t i = 0; i < count; ++i) {
        const InfoRecord record = file.record(i);
        if (!record.isOf(document)) continue;
        if (!checkFile) return 1;
        const FileStamp now = StampOf(document), stored = record.stamp();
        // A mismatch does not end the search, as a later record of the same path may still fit. A
        // file whose stamp is not known matches none.
        if (now.known && now.size == stored.size && now.time == stored.time) return 1;
    }
    return 0;
}

int ApplySavedViewState(ViewerDocument& doc, const SavedView& saved) {
    if (!saved.valid || saved.page <= 0) return 0;
    return RestoreViewState(doc, saved, GetFrameContext().viewOptions);
}

int RestoreInfoFileState(KxResultCallback) {
    ViewerDocument* doc = GetCurrentDocument();
    if (!IsDocumentReady() || !doc || (doc->viewFlags & static_cast<uint16_t>(ViewFlag::SlideShow))) return 0;
    // Needed because ReadInfoState also returns true when the document has no record. The stamp is
    // not compared here; ReadInfoState does that and passes over a record that no longer fits.
    if (!IsSavedInfoRecord(DocumentPath(), false)) return 0;
    SavedView saved;
    if (!ReadInfoState(*doc, saved)) return 0;
    return ApplySavedViewState(*doc, saved);
}

}  // namespace kx

extern "C" {

int DvGetBookmarkCount(void) {
    return kx::Guarded(0, [] { return static_cast<int>(kx::GetInfoRecordCount()); });
}

int DvGetBookmarkLabel(int index, KxBookClipRef* ref) {
    if (!ref || index < 0 || index >= DvGetBookmarkCount()) return KX_BAD_EVENT;
    return kx::Guarded(KX_ERROR, [&]() -> int {
        const kx::InfoPath path;
        kx::InfoFile file;
        switch (path.empty() ? kx::Loaded::Missing : file.load(path.text)) {
            case kx::Loaded::Ok:
                break;
            case kx::Loaded::NoMemory:
                return KX_ERROR;
            default:
                return KX_NO_FILE;
        }
        // The count tested above can be one more than the file holds: with 3 records, index 3 may
        // get this far and ends here.
        if (static_cast<uint32_t>(index) >= file.records) return KX_NO_FILE;
        const kx::InfoRecord record = file.record(static_cast<uint32_t>(index));
        const char* document = record.path();
        if (!record.hasLabel() || !document) return KX_NO_FILE;
        // The host's struct is cleared only after the last check, so a failed call leaves it as it
        // was. The zeros also end the path when it is cut to fit.
        std::memset(ref, 0, sizeof *ref);
        std::memcpy(ref->path, document, std::min(std::strlen(document), sizeof ref->path - 1));
        record.copyLabel(ref->name, sizeof ref->name);
        return 1;
    });
}

int DvSetBookmarkLabel(const KxBookClipRef* ref, const void* saveState) {
    kx::ViewerDocument* doc = kx::GetCurrentDocument();
    if (!kx::IsDocumentReady() || !doc) return 0;
    char label[KX_BOOKCLIP_LABEL_BYTES] = {};
    char path[KX_BOOKCLIP_FILE_BYTES] = {};
    if (ref) {
        // Bounded copies, so the host's fields need no NUL and are not changed. Without a ref both
        // stay empty, which labels the open document with its file name.
        std::memcpy(label, ref->name, strnlen(ref->name, sizeof label - 1));
        std::memcpy(path, ref->path, strnlen(ref->path, sizeof path - 1));
        kx::NormalizePathSlashes(path);
    }
    // saveState is only a flag: the pointer is tested for null and never read.
    return kx::Guarded(
        KX_ERROR, [&]() -> int { return kx::SetBookmarkLabel(*doc, label, path, saveState != nullptr); });
}

int DvDeleteBookmarkLable(int resetAll, const char* path) {
    return kx::Guarded(0, [&] { return kx::DeleteBookmarkLabel(resetAll != 0, path); });
}

int DvIsSavedBookmarkInfo(char* path) {
    if (!path) return 0;
    // This changes the caller's own string in place, which is why the parameter is not const.
    kx::NormalizePathSlashes(path);
    return kx::Guarded(0, [&] { return kx::IsSavedInfoRecord(path, true); });
}

}  // extern "C"
