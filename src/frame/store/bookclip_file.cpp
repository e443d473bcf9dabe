/*
 * Keeps named reading positions in a store file of fixed-size records, where the bookclips of
 * different documents lie side by side and are told apart by the document path in each record. An
 * operation reads the file whole into a BookclipFile and walks its records in order. To change
 * something it builds the complete new contents in a BookclipWriter and replaces the file last, so
 * a refusal before that point leaves the old file as it was. The C entry points at the end first
 * ask Ready and then run their work through Guarded. The bookclipSkip count in the document links
 * successive name queries, because such a query may itself remove a record.
 */
#include "frame/store/bookclip_file.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <span>

#include "base/zem_try.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/results.h"
#include "frame/document/viewer_document.h"
#include "frame/store/saved_view.h"
#include "frame/store/store_file.h"
#include "kxengine/bookmarks.h"
#include "kxengine/porting.h"

namespace kx {
namespace {

// With its terminating zero this string is exactly 24 bytes, so comparing and copying kMagicBytes
// covers the terminator too.
constexpr char kMagic[] = "Harnwick_BookClip_V3.51";
constexpr uint32_t kMagicBytes = 24;
constexpr uint32_t kPathOffset = 24, kPathBytes = 1024;
constexpr uint32_t kNameOffset = 1048, kNameBytes = 256;
// The file size and the state that follows it must stay adjacent: AddBookClip compares them as one
// run of 15 bytes.
constexpr uint32_t kSizeOffset = 1304;
// The state is page, zoom, x and y at two bytes each, then one byte each for the turns, the
// continuous flag and the end mark: 11 bytes. A record is therefore 1308 + 11 = 1319 bytes.
constexpr uint32_t kStateOffset = 1308;
constexpr uint32_t kStateBytes = 11;  // after the file size: page to the end mark
constexpr uint8_t kEndMark = 0xFF;
static_assert(sizeof kMagic == kMagicBytes);
static_assert(kStateOffset + kStateBytes == kBookclipRecordBytes);

// At least 1, so that a limit of zero still gives buffers with room for one record.
uint32_t MaxRecords() {
    return std::max<uint32_t>(GetFrameContext().maxBookclips, 1);
}

// One record of the file, read in place.
class BookclipRecord {
  public:
    // Holds only a pointer into someone else's bytes: a record taken from a BookclipFile is good
    // only while that file's buffer lives and is not changed.
    explicit BookclipRecord(const uint8_t* bytes) : bytes_(bytes) {}
    bool hasMagic() const { return std::memcmp(bytes_, kMagic, kMagicBytes) == 0; }
    const char* path() const { return FieldString(bytes_ + kPathOffset, kPathBytes); }
    const char* name() const { return FieldString(bytes_ + kNameOffset, kNameBytes); }
    uint32_t fileSize() const { return GetU32BE(bytes_ + kSizeOffset); }
    // The paths must match byte for byte, so the same document reached through another spelling of
    // its path has no bookclips here. A record whose path field yields null matches no document.
    bool isOf(const char* document) const {
        const char* own = path();
        return own && document && std::strcmp(own, document) == 0;
    }
    // A name is unique only within one document; two documents may each have a bookclip of the
    // same name.
    bool isNamed(const char* document, const char* clip) const {
        const char* own = name();
        return isOf(document) && own && clip && std::strcmp(own, clip) == 0;
    }
    // Must mirror EncodeState byte for byte. The offsets are signed but stored as unsigned 16-bit
    // values: an x of -5 is written as 0xFFFB, and the cast brings back -5.
    ViewSnapshot snapshot() const {
        const uint8_t* s = bytes_ + kStateOffset;
        return {.page = GetU16BE(s),
                .zoom = GetU16BE(s + 2),
                .x = static_cast<int16_t>(GetU16BE(s + 4)),
                .y = static_cast<int16_t>(GetU16BE(s + 6)),
                .quarterTurns = s[8],
                .continuous = s[9]};
    }
    const uint8_t* bytes() const { return bytes_; }

  private:
    const uint8_t* bytes_;
};

// Writes the last 15 bytes of a record, the numbers in big-endian order, and leaves the magic,
// path and name alone.
void EncodeState(uint8_t* record, uint32_t fileSize, const ViewSnapshot& view) {
    PutU32BE(record + kSizeOffset, fileSize);
    uint8_t* s = record + kStateOffset;
    PutU16BE(s, view.page);
    PutU16BE(s + 2, view.zoom);
    PutU16BE(s + 4, static_cast<uint16_t>(view.x));
    PutU16BE(s + 6, static_cast<uint16_t>(view.y));
    s[8] = view.quarterTurns;
    s[9] = view.continuous;
    s[10] = kEndMark;
}

// False when the path or the name does not go into its field; the record is then only partly
// filled and must not be stored.
bool EncodeRecord(uint8_t (&record)[kBookclipRecordBytes], const char* document, const char* name,
                  uint32_t fileSize, const ViewSnapshot& view) {
    std::memcpy(record, kMagic, kMagicBytes);
    if (!PutFieldString(record + kPathOffset, kPathBytes, document) ||
        !PutFieldString(record + kNameOffset, kNameBytes, name))
        return false;
    EncodeState(record, fileSize, view);
    return true;
}

// An empty file, or one shorter than a single record, counts as Ok with no records.
enum class Loaded { Ok, Missing, Damaged, NoMemory };

// The records of one bookclip file, read whole.
struct BookclipFile {
    BookclipFile() : buffer(size_t{MaxRecords()} * kBookclipRecordBytes) {}

    // With records of 1319 bytes, a file of 4000 bytes is cut to 3957 and gives 3 records; the 43
    // bytes left over are ignored.
    Loaded load(const char* path) {
        switch (ReadStoreFile(path, buffer)) {
            case StoreRead::Missing:
                return Loaded::Missing;
            case StoreRead::NoMemory:
                return Loaded::NoMemory;
            case StoreRead::Read:
                break;
        }
        // A record cut short at the end ends the file.
        buffer.resize(buffer.size() - buffer.size() % kBookclipRecordBytes);
        // One record without the magic condemns the whole file, since every later offset relies on
        // the records lying at exact multiples of the record size.
        for (uint32_t i = 0; i < count(); ++i)
            if (!record(i).hasMagic()) return Loaded::Damaged;
        return Loaded::Ok;
    }
    uint32_t count() const { return static_cast<uint32_t>(buffer.size() / kBookclipRecordBytes); }
    BookclipRecord record(uint32_t i) const {
        return BookclipRecord(buffer.data() + size_t{i} * kBookclipRecordBytes);
    }
    uint8_t* mutableRecord(uint32_t i) { return buffer.data() + size_t{i} * kBookclipRecordBytes; }

    // The records handed out by record() point into this buffer.
    StoreBuffer buffer;
};

// What an operation answers when its file did not load: the damage, or done when there is no
// file to read (or no room to read it), for nothing is there to change; nothing when it loaded.
std::optional<BookclipResult> AnswerWhenUnloaded(Loaded loaded) {
    if (loaded == Loaded::Ok) return std::nullopt;
    return loaded == Loaded::Damaged ? BookclipResult::Damaged : BookclipResult::Done;
}

// A new file's contents, built record by record.
struct BookclipWriter {
    // Room for at least one record, so that a file without records still gets a buffer.
    explicit BookclipWriter(uint32_t records)
        : buffer(size_t{std::max(records, 1u)} * kBookclipRecordBytes) {}
    bool add(const uint8_t* record) { return buffer.append(record, kBookclipRecordBytes); }
    bool replace(const char* path) const { return buffer.valid() && ReplaceStoreFile(path, buffer.bytes()); }
    StoreBuffer buffer;
};

const char* DocumentPath() {
    return GetFrameContext().documentPath;
}

// 0 also stands for a missing path or a file that cannot be queried. A bookclip stored with
// another size then counts as stale in GetBookClipName.
uint32_t CurrentFileSize(const char* path) {
    uint32_t size = 0;
    return path && BGetFileInfo(path, &size, nullptr) == 0 ? size : 0;
}

// The file the open document's bookclips go to: the temporary one for a document whose file
// cannot be read back.
const char* DocumentBookclipPath() {
    return StoreFileExists(DocumentPath()) ? BGetBookclipPath() : BGetBookclipTempPath();
}

// The host's path is used only when it is not empty and ends within its field; the search for the
// zero byte keeps later string calls from running past the array.
const char* RefBookclipPath(const KxBookClipRef* ref) {
    return ref && ref->path[0] && std::memchr(ref->path, 0, sizeof ref->path) ? ref->path
                                                                              : BGetBookclipPath();
}

// Drops only the first match and keeps the order of the rest. When nothing matches, the answer is
// true and the file is not rewritten.
bool RemoveNamed(BookclipFile& file, const char* path, const char* document, const char* name) {
    BookclipWriter out(file.count());
    bool removed = false;
    for (uint32_t i = 0; i < file.count(); ++i) {
        if (!removed && file.record(i).isNamed(document, name)) {
            removed = true;
            continue;
        }
        if (!out.add(file.record(i).bytes())) return false;
    }
    return !removed || out.replace(path);
}

// Done does not tell whether a bookclip of that name was there.
BookclipResult DeleteBookClipByName(const char* path, const char* document, const char* name) {
    BookclipFile file;
    if (const auto answer = AnswerWhenUnloaded(file.load(path))) return *answer;
    RemoveNamed(file, path, document, name);
    return BookclipResult::Done;
}

// An operation over every bookclip of one document: each record is kept, changed or dropped.
template <class Edit>
int EditBookclipsOf(const char* path, const char* document, Edit&& edit) {
    // An empty document path is answered before the file is read, as no bookclip is meant by it.
    if (!document || !*document) return static_cast<int>(BookclipResult::Done);
    BookclipFile file;
    if (const auto answer = AnswerWhenUnloaded(file.load(path))) return static_cast<int>(*answer);
    BookclipWriter out(file.count() * 2);
    bool changed = false;
    for (uint32_t i = 0; i < file.count(); ++i) {
        // Each record goes into the new contents first, and the edit then works on that last
        // record in the writer. The file as read stays untouched, so the isOf test below still
        // sees the old path.
        if (!out.add(file.record(i).bytes())) return static_cast<int>(BookclipResult::Refused);
        if (file.record(i).isOf(document))
            changed |= edit(out, out.buffer.data() + out.buffer.size() - kBookclipRecordBytes);
    }
    // Without a change the file is not written at all.
    if (changed && !out.replace(path)) return static_cast<int>(BookclipResult::Refused);
    return static_cast<int>(BookclipResult::Done);
}

// Duplicates every bookclip of one document for another; the copies go at the end, as far as
// the file has room.
int CopyBookclips(const char* path, const char* from, const char* to) {
    BookclipFile file;
    if (const auto answer = AnswerWhenUnloaded(file.load(path))) return static_cast<int>(*answer);
    BookclipWriter out(MaxRecords());
    // The old records go in first, as one block, so the copies can only take the room that is
    // left. With a limit of 10 and 8 records, three matching bookclips yield two copies, and those
    // two are still written.
    if (!out.buffer.append(file.buffer.data(), file.buffer.size()))
        return static_cast<int>(BookclipResult::Refused);
    bool copied = false;
    // Walks the file as read, not the writer, so a fresh copy is not copied again even when both
    // paths are the same.
    for (uint32_t i = 0; i < file.count(); ++i) {
        if (!file.record(i).isOf(from)) continue;
        uint8_t copy[kBookclipRecordBytes];
        // The copy keeps the name, view and recorded file size of its source; only the path
        // changes. It therefore passes the size check in GetBookClipName only if the other
        // document's file has that same size.
        std::memcpy(copy, file.record(i).bytes(), sizeof copy);
        if (!PutFieldString(copy + kPathOffset, kPathBytes, to) || !out.add(copy)) break;
        copied = true;
    }
    if (copied && !out.replace(path)) return static_cast<int>(BookclipResult::Refused);
    return static_cast<int>(BookclipResult::Done);
}

// Every bookclip of the document takes the file size given, so that its edit since is not taken
// for staleness.
int UpdateBookClipFileSize(const char* path, const char* document, uint32_t size) {
    return EditBookclipsOf(path, document, [&](BookclipWriter&, uint8_t* record) {
        PutU32BE(record + kSizeOffset, size);
        return true;
    });
}

// The name of the document's index-th bookclip into ref. Unless noCheck, a bookclip that no
// longer fits the document (its file changed size, or its page is past the last) is removed
// on the way, the ref cleared, and the skip count grows so that the host's later indexes
// still reach the bookclips that followed.
int GetBookClipName(ViewerDocument& doc, int index, KxBookClipRef& ref, bool noCheck) {
    const char* path = DocumentBookclipPath();
    const char* document = DocumentPath();
    BookclipFile file;
    if (const auto answer = AnswerWhenUnloaded(file.load(path))) return static_cast<int>(*answer);
    // Counts only this document's bookclips, not the place in the file.
    int position = 0;
    for (uint32_t i = 0; i < std::min(file.count(), MaxRecords()); ++i) {
        const BookclipRecord record = file.record(i);
        if (!record.isOf(document)) continue;
        // Say the host asks for index 0 and that bookclip is stale: it is removed and the skip
        // becomes 1. The next bookclip is now at position 0, and 0 + 1 matches the host's next
        // index, 1.
        if (position++ + doc.bookclipSkip != index) continue;
        const char* name = record.name();
        // The ref is not touched here, nor when no bookclip has the index; the answer is 0 in
        // these cases as well, so the host must look at the name.
        if (!name) return 0;
        // Clearing the field first and copying one byte less than its size keeps the name
        // terminated when it is cut.
        std::memset(ref.name, 0, sizeof ref.name);
        std::strncpy(ref.name, name, sizeof ref.name - 1);
        if (noCheck) return 0;
        const int32_t pages = GetFrameContext().pageCount;
        // A page equal to the page count is still good: of 12 pages, 12 stays and 13 is stale.
        // While the page count is 0 the page is not judged.
        const bool stale =
            record.fileSize() != CurrentFileSize(document) || (pages > 0 && record.snapshot().page > pages);
        if (stale) {
            char removed[KX_BOOKCLIP_NAME_BYTES];
            std::memcpy(removed, ref.name, sizeof removed);
            RemoveNamed(file, path, document, removed);
            std::memset(ref.name, 0, sizeof ref.name);
            ++doc.bookclipSkip;
        }
        return 0;
    }
    return 0;
}

// Whether the host may work on bookclips now.
bool Ready() {
    return IsDocumentReady() && GetCurrentDocument();
}

// When the body does not run to its end, the fallback is answered and whatever the body had set is
// dropped.
template <class Body>
int Guarded(int fallback, Body&& body) {
    int result = fallback;
    if (!RunNonCancellable([&] { result = body(); })) return fallback;
    return result;
}

}  // namespace

BookclipResult AddBookClip(ViewerDocument& doc, const char* name) {
    const char* document = DocumentPath();
    if (!name || !*name || !document[0] || (GetEngineState().openFlags & 0xF) != 0 || doc.layoutStopped ||
        doc.refusesBookclips)
        return BookclipResult::Refused;
    const char* path = DocumentBookclipPath();
    const uint32_t fileSize = CurrentFileSize(document);
    uint8_t record[kBookclipRecordBytes];
    // The record is made before the file is read, so a path or name that does not fit is refused
    // without any file work.
    if (!EncodeRecord(record, document, name, fileSize, CaptureViewSnapshot(doc)))
        return BookclipResult::Refused;

    BookclipFile file;
    const Loaded loaded = file.load(path);
    // Here a lack of memory must refuse, unlike a missing file: going on would replace bookclips
    // that were merely not read.
    if (loaded == Loaded::NoMemory) return BookclipResult::Refused;
    // A damaged file holds nothing worth keeping: the new file holds only the new bookclip.
    const uint32_t kept = loaded == Loaded::Ok ? file.count() : 0;
    for (uint32_t i = 0; i < kept; ++i) {
        const BookclipRecord old = file.record(i);
        if (old.isNamed(document, name)) return BookclipResult::NameExists;
        // Compares the file size and the whole state in one go, 4 + 11 bytes. The same view under
        // a new name is refused, but the same view saved at another file size is not a duplicate.
        if (old.isOf(document) &&
            std::memcmp(old.bytes() + kSizeOffset, record + kSizeOffset, 4 + kStateBytes) == 0)
            return BookclipResult::SameView;
    }
    // With a limit of 50 and 50 records kept, copying starts at record 1, and 49 old ones plus the
    // new one fill the file again. With 49 kept, it starts at 0.
    BookclipWriter out(MaxRecords());
    // A full file drops its oldest bookclip.
    for (uint32_t i = kept >= MaxRecords() ? kept - MaxRecords() + 1 : 0; i < kept; ++i)
        if (!out.add(file.record(i).bytes())) return BookclipResult::Refused;
    if (!out.add(record) || !out.replace(path)) return BookclipResult::Refused;
    return BookclipResult::Done;
}

// The view is written only on success. A missing or damaged file answers the same as a name that
// is not there.
bool ReadBookClip(const char* file, const char* name, SavedView& view) {
    BookclipFile clips;
    if (clips.load(file) != Loaded::Ok) return false;
    const char* document = DocumentPath();
    for (uint32_t i = 0; i < clips.count(); ++i) {
        const BookclipRecord record = clips.record(i);
        if (!record.isNamed(document, name)) continue;
        view = DecodeViewSnapshot(record.snapshot());
        return true;
    }
    return false;
}

int ApplyBookClip(ViewerDocument& doc, const char* name, const char* file, KxResultCallback callback) {
    if (!callback || !name || !*name) return 0;
    const char* path = file && *file ? file : BGetBookclipPath();
    SavedView view;
    // No such bookclip: the view stays as it is.
    if (!ReadBookClip(path, name, view)) return 0;
    FrameContext& frame = GetFrameContext();
    // The document has become shorter than the bookclip's page. The bookclip is deleted, and the
    // view has not been touched yet.
    if (frame.pageCount > 0 && view.page > frame.pageCount) {
        DeleteBookClipByName(path, DocumentPath(), name);
        return static_cast<int>(BookclipResult::PastLastPage);
    }
    // Taken before the restore, which may change the current page. The host hears of a page move
    // only when the page really differs, though the answer is 1 either way.
    const int32_t oldPage = doc.currentPage;
    if (!RestoreViewState(doc, view, kRestoreEverything)) return 0;
    if (doc.currentPage != oldPage)
        NotifyPageMove(KX_EVENT_GO_TO_BOOKCLIP, callback, 1, doc.currentPage, frame.pageCount);
    return 1;
}

int GoToBookClip(const BookclipRequest& request, KxResultCallback callback) {
    ViewerDocument* doc = GetCurrentDocument();
    // Ready must come first: it also makes sure that there is a document before its flags are
    // read.
    if (!Ready() || (doc->viewFlags & static_cast<uint16_t>(ViewFlag::SlideShow))) return 0;
    char name[KX_BOOKCLIP_NAME_BYTES];
    char file[KX_PATH_BYTES];
    CopyBoundedString(name, sizeof name, request.documentName, sizeof request.documentName);
    CopyBoundedString(file, sizeof file, request.clipName, sizeof request.clipName);
    const int result = ApplyBookClip(*doc, name, file, callback);
    if (result == static_cast<int>(BookclipResult::PastLastPage)) {
        // The page reported is the one still shown, as the view did not move.
        NotifyPageMove(KX_EVENT_GO_TO_BOOKCLIP, callback, 6, doc->currentPage, GetFrameContext().pageCount);
        return 0;
    }
    return result;
}

void CloseBookClipMaintenance(ViewerDocument& doc) {
    const char* document = DocumentPath();
    const uint32_t size = CurrentFileSize(document);
    // If the document had 50000 bytes when its size was noted and has 52000 now, its bookclips
    // take 52000, and the next name query does not drop them as stale.
    if (document[0] && size != doc.fileSize) UpdateBookClipFileSize(DocumentBookclipPath(), document, size);
    const char* temp = BGetBookclipTempPath();
    // One byte is enough to learn whether the temporary file holds anything; only then is it
    // replaced by an empty one. Its bookclips do not outlast this call.
    StoreBuffer probe(1);
    if (ReadStoreFile(temp, probe) == StoreRead::Read && probe.size() > 0) ReplaceStoreFile(temp, {});
}

}  // namespace kx

using kx::BookclipFile;
using kx::BookclipResult;

extern "C" {

int DvSetBookClip(const char* name) {
    if (!kx::Ready()) return 0;
    return kx::Guarded(static_cast<int>(BookclipResult::Refused),
                       [&] { return static_cast<int>(kx::AddBookClip(*kx::GetCurrentDocument(), name)); });
}

// The buffer is only tested for null and is neither read nor written.
int DvGetBookClipCount(const void* buffer) {
    if (!kx::Ready() || !buffer) return 0;
    return kx::Guarded(0, [&]() -> int {
        BookclipFile file;
        if (file.load(kx::DocumentBookclipPath()) != kx::Loaded::Ok) return 0;
        int count = 0;
        // Stale bookclips are counted too, because staleness is judged only when a name is asked
        // for.
        for (uint32_t i = 0; i < std::min(file.count(), kx::MaxRecords()); ++i)
            count += file.record(i).isOf(kx::DocumentPath());
        return count;
    });
}

// The check is on for the host, so merely listing the names can remove stale bookclips from the
// file.
int DvGetBookClipName(int index, KxBookClipRef* ref) {
    if (!kx::Ready()) return 0;
    if (!ref) return static_cast<int>(BookclipResult::Refused);
    return kx::Guarded(0, [&] { return kx::GetBookClipName(*kx::GetCurrentDocument(), index, *ref, false); });
}

int DvDeleteBookClip(const char* name) {
    if (!kx::Ready() || !name) return 0;
    return kx::Guarded(0, [&]() -> int {
        return static_cast<int>(
            kx::DeleteBookClipByName(kx::DocumentBookclipPath(), kx::DocumentPath(), name));
    });
}

int DvCopyBookclipforFile(const KxBookClipRef* ref, const char* fromPath, const char* toPath) {
    if (!kx::Ready() || !fromPath || !toPath) return 0;
    return kx::Guarded(
        0, [&]() -> int { return kx::CopyBookclips(kx::RefBookclipPath(ref), fromPath, toPath); });
}

// A null source path is let through, for EditBookclipsOf answers it as done.
int DvMoveBookclipforFile(const KxBookClipRef* ref, const char* fromPath, const char* toPath) {
    if (!kx::Ready() || !toPath) return 0;
    return kx::Guarded(0, [&]() -> int {
        return kx::EditBookclipsOf(kx::RefBookclipPath(ref), fromPath,
                                   [&](kx::BookclipWriter&, uint8_t* record) {
                                       // The new path is first laid out in a field of its own, so
                                       // that one that does not fit leaves the record whole and
                                       // unchanged.
                                       uint8_t moved[kx::kPathBytes];
                                       if (!kx::PutFieldString(moved, sizeof moved, toPath)) return false;
                                       std::memcpy(record + kx::kPathOffset, moved, sizeof moved);
                                       return true;
                                   });
    });
}

int DvDeleteBookclipforFile(const KxBookClipRef* ref, const char* path) {
    if (!kx::Ready()) return 0;
    return kx::Guarded(0, [&]() -> int {
        return kx::EditBookclipsOf(kx::RefBookclipPath(ref), path, [&](kx::BookclipWriter& out, uint8_t*) {
            // Takes back the record that EditBookclipsOf has just added, which is how a bookclip
            // is dropped from the new contents.
            out.buffer.resize(out.buffer.size() - kx::kBookclipRecordBytes);
            return true;
        });
    });
}

}  // extern "C"
