#include "port/host_settings.h"

#include <algorithm>
#include <cstring>

namespace kx::port {

HostSettings& GetHostSettings() {
    static HostSettings settings;
    return settings;
}

void SetPath(char (&buffer)[BPATH_CAPACITY], const char* text) {
    const size_t length = text ? strnlen(text, BPATH_CAPACITY - 1) : 0;
    std::memcpy(buffer, text ? text : "", length);
    buffer[length] = '\0';
}

}  // namespace kx::port

using kx::port::GetHostSettings;

extern "C" {

char g_writePassword[64];
uint8_t gFontPaths[262144];

uint32_t BGetAvailableMemSize(void) {
    constexpr int kMegabyteShift = 20;
    const int64_t bytes = int64_t{std::max(GetHostSettings().heapMegabytes, 0)} << kMegabyteShift;
    return static_cast<uint32_t>(std::min<int64_t>(bytes, UINT32_MAX));
}

const char* BGetFontFilePath(void) {
    return GetHostSettings().fontPath;
}
const char* BGetFontFilePath2(void) {
    return GetHostSettings().fontPath2;
}
const char* BGetDefaultPDFFontFilePath(void) {
    return GetHostSettings().fontPath2;
}
const char* BGetBookmarkPath(void) {
    return GetHostSettings().bookmarkPath;
}
const char* BGetBookclipPath(void) {
    return GetHostSettings().bookclipPath;
}
const char* BGetBookclipTempPath(void) {
    return GetHostSettings().bookclipTempPath;
}
const char* BGetTempPath(void) {
    return GetHostSettings().tempPath;
}
const char* BGetClipboardDirectory(void) {
    return "/sdcard/.clipboard";
}

// Resources this platform does not supply.
const char* BGetFontFilePath3(void) {
    return nullptr;
}
const char* BGetPDFFontFilePath(void) {
    return nullptr;
}
const char* BGetBlankImagePath(void) {
    return nullptr;
}
const void* BGetFontDataAddress(void) {
    return nullptr;
}
uint32_t BGetFontDataSize(void) {
    return 0;
}
const char* BGetResString(int) {
    return nullptr;
}
const char* BGetDocPassword(void) {
    return nullptr;
}
const char* BGetDocWritePassword(void) {
    return g_writePassword;
}

char* impNativeGetFontPathBuffer(void) {
    return GetHostSettings().fontPath;
}
char* impNativeGetBookmarkPathBuffer(void) {
    return GetHostSettings().bookmarkPath;
}
char* impNativeGetBookclipPathBuffer(void) {
    return GetHostSettings().bookclipPath;
}

}  // extern "C"
