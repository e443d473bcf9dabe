/*
 * Checks the settings that a host shares with the engine: heap size, paths and passwords.
 * GetHostSettings hands out one object for the whole process, so the defaults can be checked only
 * before another test changes them. The heap test restores its value, while the path test leaves
 * its paths in place.
 */
#include "port/host_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using kx::port::GetHostSettings;

TEST(PortHostSettings, DefaultsUntilTheHostSetsThem) {
    // This is 60 megabytes of 1,048,576 bytes each.
    EXPECT_EQ(BGetAvailableMemSize(), 62'914'560u);
    EXPECT_STREQ(BGetFontFilePath(), "/system/fonts/DroidSansFallback.ttf");
    EXPECT_STREQ(BGetDefaultPDFFontFilePath(), "/system/fonts/DroidSansFallback.ttf");
    EXPECT_STREQ(BGetBookmarkPath(), "/data/data/com.meridel.ravirivarodu/vellinfo.dat");
    EXPECT_STREQ(BGetBookclipTempPath(), "/data/data/com.meridel.ravirivarodu/app_qdxbookclip_tmp.dat");
    EXPECT_STREQ(BGetTempPath(), "/mnt/sdcard/ravirivarodu_temp/");
    EXPECT_STREQ(BGetClipboardDirectory(), "/sdcard/.clipboard");
    EXPECT_EQ(BGetFontFilePath3(), nullptr);
    EXPECT_EQ(BGetDocPassword(), nullptr);
    EXPECT_STREQ(BGetDocWritePassword(), "");
}

TEST(PortHostSettings, HeapSizeInBytesSaturates) {
    // 5000 megabytes are 5,242,880,000 bytes, more than a uint32_t holds, so the result stops at
    // its maximum; a negative size counts as 0.
    const struct {
        int megabytes;
        uint32_t bytes;
    } cases[] = {{1, 1u << 20}, {200, 200u << 20}, {0, 0}, {-5, 0}, {5000, UINT32_MAX}};
    for (const auto& [megabytes, bytes] : cases) {
        GetHostSettings().heapMegabytes = megabytes;
        EXPECT_EQ(BGetAvailableMemSize(), bytes) << megabytes;
    }
    GetHostSettings().heapMegabytes = kx::port::kDefaultHeapMegabytes;
}

TEST(PortHostSettings, PathBuffersAreTheOnesHandedOut) {
    // Writing into the buffer is enough to change the setting, as the getter reads the same
    // memory.
    std::strcpy(impNativeGetFontPathBuffer(), "/fonts/a.ttf");
    EXPECT_STREQ(BGetFontFilePath(), "/fonts/a.ttf");
    EXPECT_STREQ(BGetFontFilePath2(), "/system/fonts/DroidSansFallback.ttf");
    kx::port::SetPath(GetHostSettings().bookclipPath, "/data/x/app_qdxbookclip.dat");
    EXPECT_EQ(impNativeGetBookclipPathBuffer(), BGetBookclipPath());
    EXPECT_STREQ(BGetBookclipPath(), "/data/x/app_qdxbookclip.dat");

    // Longer than the buffer, so SetPath cuts it and keeps one place for the terminator.
    const std::string tooLong(3000, 'p');
    kx::port::SetPath(GetHostSettings().tempPath, tooLong.c_str());
    EXPECT_EQ(std::strlen(BGetTempPath()), size_t{BPATH_CAPACITY - 1});
}

}  // namespace
