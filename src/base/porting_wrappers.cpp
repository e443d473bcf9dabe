/*
 * Passes calls on to the platform's functions, adding slash conversion, null checks and a little
 * state. The path getters copy the platform's string into the shared buffer before changing it, so
 * a result must be used or copied before the next getter call. MakeDirectory and DeleteDirectory
 * rewrite the caller's own string instead, then compare it with the temporary folder to update the
 * flag that TempFolderExists returns.
 */
#include "base/porting_wrappers.h"

#include <cstring>

#include "port/porting.h"

namespace kx {
namespace {

char sharedPath[BPATH_CAPACITY];
// Follows only calls made through MakeDirectory and DeleteDirectory, so it starts false even if
// the folder is already on disk.
bool tempFolderExists = false;

struct FontDataOverride {
    const void* address = nullptr;
    uint32_t size = 0;
} fontDataOverride;

const char* Normalized(const char* path) {
    if (!path) return nullptr;
    // A longer path is cut to BPATH_CAPACITY - 1 characters, which leaves room for the terminator.
    const size_t length = strnlen(path, BPATH_CAPACITY - 1);
    std::memcpy(sharedPath, path, length);
    sharedPath[length] = '\0';
    return NormalizePathSlashes(sharedPath);
}

// Compared in a buffer of its own, so that the shared one may be the path asked about.
bool IsTempFolder(const char* path) {
    const char* temp = BGetTempPath();
    if (!temp) return false;
    char normalized[BPATH_CAPACITY];
    const size_t length = strnlen(temp, BPATH_CAPACITY - 1);
    std::memcpy(normalized, temp, length);
    normalized[length] = '\0';
    // An exact match: different case or a trailing slash makes it another folder.
    return std::strcmp(path, NormalizePathSlashes(normalized)) == 0;
}

}  // namespace

char* NormalizePathSlashes(char* path) {
    for (char* c = path; c && *c; ++c)
        if (*c == '\\') *c = '/';
    return path;
}

const char* GetTempPathNormalized() {
    return Normalized(BGetTempPath());
}
const char* GetBookmarkPathNormalized() {
    return Normalized(BGetBookmarkPath());
}
const char* GetPdfResourcePathNormalized() {
    return Normalized(BGetPDFFontFilePath());
}
const char* GetFontFilePath() {
    return Normalized(BGetFontFilePath());
}
const char* GetFontFilePath2() {
    return Normalized(BGetFontFilePath2());
}
const char* GetFontFilePath3() {
    return Normalized(BGetFontFilePath3());
}

void SetFontDataOverride(const void* address, uint32_t size) {
    fontDataOverride = {address, size};
}

const void* GetFontDataAddress() {
    // Address and size fall back to the platform separately, so an override needs a non-null
    // address and a non-zero size to be used as a pair; null and 0 remove it.
    return fontDataOverride.address ? fontDataOverride.address : BGetFontDataAddress();
}

uint32_t GetFontDataSize() {
    return fontDataOverride.size ? fontDataOverride.size : BGetFontDataSize();
}

int MakeDirectory(char* path) {
    if (!path) return 0;
    NormalizePathSlashes(path);
    const int made = BMakeDirectory(path);
    if (IsTempFolder(path)) tempFolderExists = made != 0;
    return made;
}

int DeleteDirectory(char* path) {
    if (!path) return 0;
    NormalizePathSlashes(path);
    const int result = BDeleteDirectory(path);
    // A zero result means the folder was not removed, so it still counts as existing.
    if (IsTempFolder(path)) tempFolderExists = result == 0;
    return result;
}

bool TempFolderExists() {
    return tempFolderExists;
}

int GetFileInfo(char* path, uint32_t* size, int64_t* time) {
    if (!path || !*path) return -1;
    return BGetFileInfo(NormalizePathSlashes(path), size, time);
}

uint32_t GetTickCount() {
    return BGetTickCount();
}
uint32_t GetElapsedTime(uint32_t start) {
    return BGetElapsedTime(start);
}
void* MemMove(void* destination, const void* source, size_t n) {
    return BMmemmove(destination, source, n);
}

int GetSystemTime(int* year, int* month, int* day, int* weekday, int* hour, int* minute, int* second) {
    return BGetSystemTime(year, month, day, weekday, hour, minute, second);
}

void GetSystemFontList(int* count, int* inMemory, const char** sources, int* sizes) {
    BGetSystemFont(count, inMemory, sources, sizes);
}

}  // namespace kx
