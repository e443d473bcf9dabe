// The host's settings as the porting services hand them to the engine: the heap size,
// the locale and the paths of the host's files. They live for the process, start at the
// phone application's defaults and change only through the host's setters.
#pragma once

#include "port/porting.h"

namespace kx::port {

inline constexpr int kDefaultHeapMegabytes = 60;
inline constexpr int kDefaultLocaleId = 1;
inline constexpr int kConverterNameCapacity = 32;

struct HostSettings {
    int heapMegabytes = kDefaultHeapMegabytes;
    int localeId = kDefaultLocaleId;
    // The converter of code page 0; the starting locale's own would be "EUC-KR", but
    // setting the locale that is already stored changes nothing.
    char defaultConverter[kConverterNameCapacity] = "windows-949";
    char fontPath[BPATH_CAPACITY] = "/system/fonts/DroidSansFallback.ttf";
    char fontPath2[BPATH_CAPACITY] = "/system/fonts/DroidSansFallback.ttf";
    char bookmarkPath[BPATH_CAPACITY] = "/data/data/com.meridel.ravirivarodu/vellinfo.dat";
    char bookclipPath[BPATH_CAPACITY] = "/data/data/com.meridel.ravirivarodu/app_qdxbookclip.dat";
    char bookclipTempPath[BPATH_CAPACITY] = "/data/data/com.meridel.ravirivarodu/app_qdxbookclip_tmp.dat";
    char tempPath[BPATH_CAPACITY] = "/mnt/sdcard/ravirivarodu_temp/";
};

HostSettings& GetHostSettings();

// Copies `text` into a path buffer of the settings, cut to fit with its terminator.
void SetPath(char (&buffer)[BPATH_CAPACITY], const char* text);

}  // namespace kx::port
