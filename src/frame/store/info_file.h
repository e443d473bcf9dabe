// The info file: for up to 100 recently read documents, how each was last viewed and a
// label for it, the least recently saved first. A 25-byte header ("Harnwick_info_file_V3.52"
// and a NUL; files of the older "..._V3.51" have the same records and are upgraded) and
// records of 1,314 bytes, numbers big-endian:
//
//   0    1024  document path, NUL-terminated, zero-padded
//   1024    8  the document file's size and modification time (seconds) when saved
//   1032   11  zoom (u16), x, y (i16), page (u16), rotation / 90, continuous flag, 0xFF
//   1043  271  "<LABEL>", the label (256 bytes, NUL-padded), "</LABEL>"
//
// Reading never changes the file; every change replaces it whole (store_file.h).
#pragma once

#include <cstdint>

#include "frame/store/saved_view.h"
#include "kxengine/results.h"

namespace kx {

class ViewerDocument;

inline constexpr uint32_t kInfoHeaderBytes = 25;
inline constexpr uint32_t kInfoRecordBytes = 1314;
inline constexpr uint32_t kMaxInfoRecords = 100;

// The view an open asks for (page, zoom, rotation, x, y); a page of 0 asks for none, and the
// info file's record is used instead.
struct OpenView {
    int32_t page = 0;
    int32_t zoom = 0;
    int32_t rotation = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The open request hands its view to the load that follows it; taking it clears it.
void SetOpenView(const OpenView& view);
OpenView TakeOpenView();

enum class InfoPhase : int { AfterFirstPage = 0, BeforeFirstPage = 1 };

// At open, before the first page is converted and after. `saved` carries the record read in
// the first phase to the second. The result is the current page.
int32_t LoadInfoState(ViewerDocument& doc, SavedView& saved, InfoPhase phase, const OpenView& open);
// At close: the open document's record becomes the last of the file. 1 when saved.
int SaveInfoRecord(ViewerDocument& doc, bool enable);
// The worker's half of the restore event: 1 when the saved view was restored.
int RestoreInfoFileState(KxResultCallback callback);
// Applies a record read for the document to its view, as the host's view options allow; 1 when
// applied, 0 for a record that names no page.
int ApplySavedViewState(ViewerDocument& doc, const SavedView& saved);
// Labels a record; see DvSetBookmarkLabel.
int SetBookmarkLabel(ViewerDocument& doc, const char* label, const char* path, bool saveState);
// 1 when the file holds a record of path, saved (with checkFile) since the file last changed.
int IsSavedInfoRecord(const char* path, bool checkFile);

}  // namespace kx
