/*
 * Checks that the converter functions are found at run time in a library below KX_SYSTEM_ROOT,
 * under whichever version suffix it exports. Each fake library answers a conversion with suffix
 * text instead of converted input, so the output tells which set of functions was bound. The
 * loaded library is process-wide state, so tests unload it before relying on a fresh search.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "port/porting.h"
#include "support/scratch_folder.h"

namespace {

// Installs `library` as the phone's converter library of a scratch system root.
class PhoneConverter {
  public:
    explicit PhoneConverter(const char* library) {
        std::filesystem::create_directory(root_.path() / "lib");
        std::filesystem::create_symlink(library, root_.path() / "lib/libicuuc.so");
        setenv("KX_SYSTEM_ROOT", root_.path().c_str(), 1);
        // Drops whatever was loaded before, so that the next load searches the new root.
        unloadUCNVlib();
    }
    ~PhoneConverter() {
        // Runs while the link and the variable still exist; root_ is destroyed after this body.
        unloadUCNVlib();
        unsetenv("KX_SYSTEM_ROOT");
    }

  private:
    kx::test::ScratchFolder root_;
};

std::u16string ConvertedText() {
    uint16_t units[8] = {};
    const int n = BMultiByteToWideChar(949, "x", 1, units, 8);
    return std::u16string(reinterpret_cast<const char16_t*>(units), static_cast<size_t>(n));
}

TEST(PortConverterSuffix, FirstSuffixFoundServesAllFour) {
    const struct {
        const char* library;
        const char16_t* used;
    } cases[] = {
        {KX_FAKE_CONVERTER_ONLY_4_2, u"_4_2"},
        {KX_FAKE_CONVERTER_BOTH_44_AND_4_2, u"_44"},
    };
    for (const auto& c : cases) {
        PhoneConverter phone(c.library);
        EXPECT_EQ(loadUCNVlib(), 1) << c.library;
        EXPECT_EQ(loadUCNVlib(), 1) << "already loaded";
        EXPECT_EQ(ConvertedText(), c.used) << c.library;
        char bytes[8] = {};
        const uint16_t text[] = {u'x'};
        // The byte count is the suffix length: 4 for _4_2, 3 for _44.
        EXPECT_EQ(BWideCharToMultiByte(949, text, 1, bytes, 8),
                  static_cast<int>(std::char_traits<char16_t>::length(c.used)));
    }
}

TEST(PortConverterSuffix, MissingFunctionFailsTheLoad) {
    PhoneConverter phone(KX_FAKE_CONVERTER_NO_CLOSE);
    EXPECT_EQ(loadUCNVlib(), 0);
    int error = 0;
    EXPECT_NE(ucnv_open_4_2("cp1252", &error), nullptr) << "the found functions still serve";
    ucnv_close_4_2(nullptr);
}

TEST(PortConverterSuffix, WithoutAnyLibraryNothingConverts) {
    unloadUCNVlib();
    int error = 0;
    EXPECT_EQ(ucnv_open_4_2("cp1252", &error), nullptr);
    // The nines would reveal a write by a call that has no library behind it.
    uint16_t units[4] = {9, 9, 9, 9};
    EXPECT_EQ(ucnv_toUChars_4_2(nullptr, units, 4, "a", 1, &error), 0);
    EXPECT_EQ(units[0], 9);
}

}  // namespace
