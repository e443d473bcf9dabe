// The bookclip file: named views of documents, kept across sessions. All bookclips of all
// documents stand in one file of fixed-size records, the oldest first, with no header:
//
//   0     24  "Harnwick_BookClip_V3.51" and a NUL
//   24  1024  document path, NUL-terminated, zero-padded
//   1048 256  bookclip name, NUL-terminated, zero-padded
//   1304   4  size of the document file when the bookclip was made (big-endian)
//   1308  11  page, zoom (u16), x, y (i16), rotation / 90, continuous flag, 0xFF
//
// Reading never changes the file; every change replaces it whole (store_file.h). A file
// whose records do not all begin with the magic is damaged: operations report it and leave
// it alone, and the next bookclip added replaces it.
#pragma once

#include <cstdint>

#include "kxengine/results.h"

namespace kx {

class ViewerDocument;
struct BookclipRequest;
struct SavedView;

enum class BookclipResult : int {
    Done = 0,
    Refused = 1,
    NameExists = 2,
    SameView = 3,
    Damaged = 5,
    PastLastPage = 6,
};

inline constexpr uint32_t kBookclipRecordBytes = 1319;

// Adds a bookclip of the current view under `name`.
BookclipResult AddBookClip(ViewerDocument& doc, const char* name);
// Decodes the open document's bookclip of that name from the file given into view; false when
// there is none (or the file cannot be read).
bool ReadBookClip(const char* file, const char* name, SavedView& view);
// Restores the view a bookclip holds: 1 when restored; PastLastPage (the bookclip removed)
// when it points past the last page; 0 when there is no such bookclip.
int ApplyBookClip(ViewerDocument& doc, const char* name, const char* file, KxResultCallback callback);
// The worker's half of the go-to-bookclip event.
int GoToBookClip(const BookclipRequest& request, KxResultCallback callback);
// At close: the document's bookclips take its file's new size, when it changed, so that
// they are not taken for stale later; the temporary bookclip file is emptied.
void CloseBookClipMaintenance(ViewerDocument& doc);

}  // namespace kx
