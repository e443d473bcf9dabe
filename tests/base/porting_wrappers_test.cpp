/*
 * Checks the wrappers around the platform's path, folder and font calls. The tests set
 * process-wide host settings first and then read them back through the wrappers.
 */
#include "base/porting_wrappers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "port/host_settings.h"
#include "support/scratch_folder.h"

namespace {

using kx::port::GetHostSettings;

TEST(PortingWrappers, PathsComeWithForwardSlashes) {
    kx::port::SetPath(GetHostSettings().tempPath, "C:\\temp\\kx\\");
    EXPECT_STREQ(kx::GetTempPathNormalized(), "C:/temp/kx/");
    EXPECT_STREQ(BGetTempPath(), "C:\\temp\\kx\\") << "the platform's own buffer keeps them";
    EXPECT_STREQ(kx::GetFontFilePath(), "/system/fonts/DroidSansFallback.ttf");
    EXPECT_EQ(kx::GetFontFilePath3(), nullptr);
}

TEST(PortingWrappers, TemporaryFolderIsTracked) {
    kx::test::ScratchFolder folder;
    // The backslash is deliberate: MakeDirectory rewrites the caller's buffer, hence the writable
    // data().
    std::string temp = folder.path().string() + "\\temp";
    kx::port::SetPath(GetHostSettings().tempPath, temp.c_str());
    EXPECT_FALSE(kx::TempFolderExists());
    EXPECT_EQ(kx::MakeDirectory(temp.data()), 1);
    EXPECT_EQ(temp, folder.path().string() + "/temp") << "normalised in place";
    EXPECT_TRUE(kx::TempFolderExists());
    EXPECT_EQ(kx::DeleteDirectory(temp.data()), 1);
    EXPECT_FALSE(kx::TempFolderExists());

    std::string other = folder.path().string() + "/other";
    EXPECT_EQ(kx::MakeDirectory(other.data()), 1);
    // Creating a folder other than the configured temporary one does not count as having it.
    EXPECT_FALSE(kx::TempFolderExists());
    EXPECT_EQ(kx::MakeDirectory(nullptr), 0);
}

TEST(PortingWrappers, FontDataOverride) {
    EXPECT_EQ(kx::GetFontDataAddress(), nullptr);
    // Static, because the override keeps this very address and not a copy, as the next check
    // shows.
    static const uint8_t data[4] = {};
    kx::SetFontDataOverride(data, 4);
    EXPECT_EQ(kx::GetFontDataAddress(), data);
    EXPECT_EQ(kx::GetFontDataSize(), 4u);
    // A null pointer with size 0 takes the override away, leaving nothing for later tests.
    kx::SetFontDataOverride(nullptr, 0);
    EXPECT_EQ(kx::GetFontDataSize(), 0u);
}

}  // namespace
