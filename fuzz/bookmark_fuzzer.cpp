// Takes each input as the bookclip file (KX_FUZZ_BOOKCLIPS 1) or the info file (0) while a small
// picture is open, and runs every operation that reads it: listing, going to a named view,
// labels, and the edits that copy, move and delete records. The picture's path is fixed, one for
// each of the two, so that seeds made by make-seeds name it and both may run at once.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine_session.h"
#include "kxengine/bookmarks.h"
#include "kxengine/kxengine.h"
#include "kxengine/porting.h"
#include "port/host_settings.h"
#include "tiny_picture.h"

namespace {

#if KX_FUZZ_BOOKCLIPS
#define KX_FUZZ_FOLDER "/tmp/kxfuzz-bookclip"
#else
#define KX_FUZZ_FOLDER "/tmp/kxfuzz-info"
#endif
constexpr const char* kFolder = KX_FUZZ_FOLDER;
// Joining adjacent literals happens at compile time and needs the macro; kFolder could not be used
// here.
constexpr const char* kDocument = KX_FUZZ_FOLDER "/document.bmp";
constexpr const char* kOtherDocument = KX_FUZZ_FOLDER "/other.bmp";
constexpr const char* kStoreFile = KX_FUZZ_FOLDER "/store.dat";
constexpr const char* kSpareFile = KX_FUZZ_FOLDER "/spare.dat";
constexpr const char* kTemporaryFile = KX_FUZZ_FOLDER "/temporary.dat";
constexpr int kListedRecords = 8;

// Replaces the whole file. An empty input leaves an empty file without calling fwrite, and a
// failed open or short write aborts, so no run goes on with stale or partial bytes.
void WriteFile(const char* path, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(path, "wb");
    if (!file || (size && std::fwrite(data, 1, size, file) != size)) std::abort();
    std::fclose(file);
}

// The zeroed struct and the copies limited to one byte less than each field keep both strings
// terminated; longer ones are cut.
KxBookClipRef Ref(const char* name, const char* path) {
    KxBookClipRef ref{};
    std::strncpy(ref.name, name, sizeof ref.name - 1);
    std::strncpy(ref.path, path, sizeof ref.path - 1);
    return ref;
}

void ExerciseBookclips() {
    DvGetBookClipCount(nullptr);
    char firstName[KX_BOOKCLIP_LABEL_BYTES] = {};
    for (int i = 0; i < kListedRecords; ++i) {
        KxBookClipRef ref{};
        DvGetBookClipName(i, &ref);
        // Only the first non-empty name is kept, so the later steps use a name that was read from
        // the store.
        if (!firstName[0] && ref.name[0]) std::memcpy(firstName, ref.name, sizeof firstName);
    }
    if (firstName[0]) {
        static KxBookclipEvent go;
        // The static event survives from one input to the next, so it is cleared before the new
        // names are copied in.
        go = KxBookclipEvent{};
        go.type = KX_EVENT_GO_TO_BOOKCLIP;
        std::strncpy(go.documentName, kDocument, sizeof go.documentName - 1);
        std::strncpy(go.clipName, firstName, sizeof go.clipName - 1);
        kx::fuzz::PostAndRun(&go);
    }
    DvSetBookClip("added");
    // If the listing found no name, the target is the label just passed to DvSetBookClip;
    // otherwise it is the name found.
    DvDeleteBookClip(firstName[0] ? firstName : "added");
    // The three file operations work on the store under test itself. The move names the two
    // documents in the reverse order of the copy.
    const KxBookClipRef store = Ref("", kStoreFile);
    DvCopyBookclipforFile(&store, kDocument, kOtherDocument);
    DvMoveBookclipforFile(&store, kOtherDocument, kDocument);
    DvDeleteBookclipforFile(&store, kOtherDocument);
}

void ExerciseInfoFile() {
    const int count = DvGetBookmarkCount();
    // The count may depend on the input's bytes, so the loop also stops at eight; a zero or
    // negative count skips it.
    for (int i = 0; i < count && i < kListedRecords; ++i) {
        KxBookClipRef ref{};
        DvGetBookmarkLabel(i, &ref);
    }
    static char path[KX_BOOKCLIP_FILE_BYTES];
    std::strncpy(path, kDocument, sizeof path - 1);
    DvIsSavedBookmarkInfo(path);
    KxWordEvent restore{};
    restore.type = KX_EVENT_BOOKMARK_RESTORE;
    kx::fuzz::PostAndRun(&restore);
    const KxBookClipRef label = Ref("label", kDocument);
    const int saveState = 1;
    DvSetBookmarkLabel(&label, &saveState);
    DvDeleteBookmarkLable(0, kOtherDocument);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The result is ignored because the folder may remain from an earlier run; if it cannot be
    // used, the first WriteFile aborts.
    mkdir(kFolder, 0777);
    WriteFile(kDocument, kx::fuzz::kTinyPicture, sizeof kx::fuzz::kTinyPicture);
    WriteFile(kOtherDocument, kx::fuzz::kTinyPicture, sizeof kx::fuzz::kTinyPicture);
    auto& settings = kx::port::GetHostSettings();
    // The two conditionals are mirror images: with KX_FUZZ_BOOKCLIPS 1 the bookclip path gets
    // store.dat and the bookmark path spare.dat, with 0 the reverse. The input thus reaches just
    // one of the two readers.
    kx::port::SetPath(KX_FUZZ_BOOKCLIPS ? settings.bookclipPath : settings.bookmarkPath, kStoreFile);
    kx::port::SetPath(KX_FUZZ_BOOKCLIPS ? settings.bookmarkPath : settings.bookclipPath, kSpareFile);
    kx::port::SetPath(settings.bookclipTempPath, kTemporaryFile);
    if (!kx::fuzz::StartEngine(/*saveInfoOnClose=*/!KX_FUZZ_BOOKCLIPS)) std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The operations edit the store, so it is rewritten before each open, and the spare is removed
    // so that no records carry over from the previous input.
    WriteFile(kStoreFile, data, size);
    std::remove(kSpareFile);
    if (kx::fuzz::OpenDocument(kDocument)) {
        if (KX_FUZZ_BOOKCLIPS)
            ExerciseBookclips();
        else
            ExerciseInfoFile();
    }
    // Runs even when the open failed, since the engine may still be busy with it and the next
    // input needs it idle.
    kx::fuzz::CloseDocument();
    return 0;
}
