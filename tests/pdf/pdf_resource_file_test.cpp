/*
 * Packed resource files are built byte by byte, unpacked into a scratch folder and checked for
 * where each record lands. Poppler's own lookup then has to find the unpacked CMap, which ties the
 * folder layout to what the library expects. Input without one whole record must be refused.
 */
#include "pdf/pdf_resource_file.h"

#include <GlobalParams.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/scratch_folder.h"

namespace kx {
namespace {

// Lowest byte first: 33 becomes 21 00 00 00 in hexadecimal.
std::string Word(uint32_t v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF), char(v >> 16 & 0xFF), char(v >> 24 & 0xFF)};
}

// Five words of four bytes surround the name, so the data starts 20 bytes plus the name's length
// into the record.
std::string Record(const std::string& name, const std::string& data) {
    return Word(0) + Word(uint32_t(name.size())) + name + Word(0) + Word(0) + Word(uint32_t(data.size())) +
           data;
}

// Registry and Ordering together name the folder, Adobe-Japan1, in which the CMap is filed.
const std::string kCMap =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
    "/Ordering (Japan1) /Supplement 6 >> def /CMapName /Test-H def 1 begincodespacerange <00> <FF> "
    "endcodespacerange 1 begincidrange <20> <7e> 1 endcidrange endcmap CMapName currentdict /CMap "
    "defineresource pop end end";

TEST(PdfResourceFile, UnpacksNamedRecordsWherePopplerLooksForThem) {
    test::ScratchFolder folder;
    const std::string packed = folder.Write(
        "resources.bin", Record("Test-H", kCMap) + Record("../Escape", "x") +
                             Record("Plain", "no system info") + Word(0) + Word(33) + std::string(33, 'n'));
    const std::string out = (folder.path() / "unpacked").string();
    std::filesystem::create_directory(out);
    // The file ends in a name of 33 bytes, yet the call succeeds because whole records came before
    // it.
    ASSERT_TRUE(UnpackPdfResourceFile(packed.c_str(), out));
    EXPECT_TRUE(std::filesystem::exists(out + "/cMap/Adobe-Japan1/Test-H"));
    EXPECT_TRUE(std::filesystem::exists(out + "/cMap/Adobe-Identity/Plain")) << "filed without a collection";
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "unpacked" / "cMap" / "Escape"))
        << "a name is never a path";

    GlobalParams params(out.c_str());
    const GooString collection("Adobe-Japan1"), name("Test-H");
    FILE* found = params.findCMapFile(&collection, &name);
    ASSERT_NE(found, nullptr);
    std::fclose(found);
}

TEST(PdfResourceFile, RefusesWhatHoldsNoRecord) {
    test::ScratchFolder folder;
    const std::string out = folder.path().string();
    EXPECT_FALSE(UnpackPdfResourceFile(nullptr, out));
    EXPECT_FALSE(UnpackPdfResourceFile((out + "/absent.bin").c_str(), out));
    // All 33 bytes of the name are present, so it is the length that is refused and not a lack of
    // data.
    const std::string tooLong = folder.Write("long.bin", Word(0) + Word(33) + std::string(40, 'n'));
    EXPECT_FALSE(UnpackPdfResourceFile(tooLong.c_str(), out)) << "a name above 32 bytes ends the file";
    // The data starts at byte 26 here, so the cut leaves 34 bytes of it, fewer than the record
    // declares.
    const std::string cut = folder.Write("cut.bin", Record("Test-H", kCMap).substr(0, 60));
    EXPECT_FALSE(UnpackPdfResourceFile(cut.c_str(), out));
}

}  // namespace
}  // namespace kx
