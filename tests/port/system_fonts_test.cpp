/*
 * Checks which files BGetSystemFont picks from the fonts folder below KX_SYSTEM_ROOT, and in which
 * order. SystemRootOverride points that variable at a scratch folder for one scope, and ScanFonts
 * turns the filled arrays into a list of paths. The paths begin with /system/fonts whatever the
 * root is.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "port/porting.h"
#include "support/scratch_folder.h"

namespace {

using kx::test::ScratchFolder;

std::vector<std::string> ScanFonts() {
    int count = 0;
    // The arrays have room for the maximum because the call takes no capacity; only the first
    // count entries are read.
    int inMemory[BSYSTEM_FONT_MAX];
    const char* sources[BSYSTEM_FONT_MAX];
    int sizes[BSYSTEM_FONT_MAX];
    BGetSystemFont(&count, inMemory, sources, sizes);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(inMemory[i], 0);
        EXPECT_EQ(sizes[i], 0);
        paths.emplace_back(sources[i]);
    }
    return paths;
}

class SystemRootOverride {
  public:
    explicit SystemRootOverride(const std::string& root) { setenv("KX_SYSTEM_ROOT", root.c_str(), 1); }
    ~SystemRootOverride() { unsetenv("KX_SYSTEM_ROOT"); }
};

TEST(PortSystemFonts, PrefersRegularTrueTypeFamilies) {
    ScratchFolder root;
    std::filesystem::create_directory(root.path() / "fonts");
    // The bold face, the .otf file, Roboto and the name without an extension have to be left out.
    for (const char* name : {"Lohit-Tamil.ttf", "DroidSans.ttf", "DroidSans-Bold.ttf", "DroidSans.otf",
                             "DROIDSERIF.TTF", "Roboto.ttf", "NoDot", "droidsans-lohit.ttf", "GSFont.TTF"})
        root.Write(std::string("fonts/") + name, "font");
    SystemRootOverride override(root.path().string());
    // Sorted by character code, so capitals come before small letters. The file named after both
    // droidsans and lohit appears twice.
    const std::vector<std::string> expected = {
        "/system/fonts/DROIDSERIF.TTF",      "/system/fonts/DroidSans.ttf",
        "/system/fonts/GSFont.TTF",          "/system/fonts/Lohit-Tamil.ttf",
        "/system/fonts/droidsans-lohit.ttf", "/system/fonts/droidsans-lohit.ttf",
    };
    EXPECT_EQ(ScanFonts(), expected);
}

TEST(PortSystemFonts, StopsAtSixtyFour) {
    ScratchFolder root;
    std::filesystem::create_directory(root.path() / "fonts");
    // Starting at 100 gives every name three digits, so alphabetical and numerical order agree.
    for (int i = 0; i < 70; ++i)
        root.Write("fonts/DroidSans" + std::to_string(100 + i) + ".ttf", "font");
    SystemRootOverride override(root.path().string());
    const std::vector<std::string> paths = ScanFonts();
    ASSERT_EQ(paths.size(), size_t{BSYSTEM_FONT_MAX});
    // The first 64 of 100 to 169 end at 163.
    EXPECT_EQ(paths.back(), "/system/fonts/DroidSans163.ttf");
}

TEST(PortSystemFonts, NoFolderNoFonts) {
    // The root exists but has no fonts folder, which must give an empty list.
    ScratchFolder root;
    SystemRootOverride override(root.path().string());
    EXPECT_TRUE(ScanFonts().empty());
}

TEST(PortSystemFonts, StandInOffersEveryScript) {
    const std::vector<std::string> expected = {
        "/system/fonts/DroidSans.ttf",
        "/system/fonts/DroidSansFallback.ttf",
        "/system/fonts/DroidSansKorean.ttf",
        "/system/fonts/DroidSansThai.ttf",
    };
    // No override is active here, so this scans the root that the test run itself uses.
    const std::vector<std::string> paths = ScanFonts();
    EXPECT_EQ(paths, expected);
    for (const std::string& path : paths)
        EXPECT_EQ(BFileExist(path.c_str()), 1) << path;
}

}  // namespace
