/*
 * Builds archives in memory with ZipFixture, opens them and compares what comes out with what went
 * in. Some fixtures declare sizes, methods or name lengths that disagree with their data, to check
 * which result the reader gives. The tests share Open, which keeps the archive's bytes in the
 * fixture because the reader works directly on them. A derived fixture adds a scratch folder for
 * extraction to files and lists everything below its root, so a file written in the wrong place is
 * noticed as well.
 */
#include "ooxml/zip/zip_archive.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ooxml/engine_heap_fixture.h"
#include "ooxml/zip/zip_entry_names.h"
#include "ooxml/zip_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

using test::ZipFixture;
using test::ZipFixtureEntry;

class ZipArchiveTest : public test::EngineHeapTest {
  protected:
    // The archive reads from the bytes, which the test keeps until the next Open.
    ZipArchivePtr Open(std::string bytes) {
        // Replacing the bytes pulls them away from any archive opened earlier, so its pointer must
        // not be used afterwards. Tests that open several archives let each one go out of scope
        // first.
        bytes_ = std::move(bytes);
        return ZipOpenArchive(bytes_.data(), bytes_.size(), nullptr);
    }
    std::string bytes_;

    static ZipResult Extract(ZipArchive* zip, int32_t index, std::string& out) {
        // The block is sized from the archive's own figure and so fits exactly; an empty entry is
        // extracted into an empty span.
        out.assign(ZipGetEntrySize(zip, index), '\0');
        return ZipExtractEntry(zip, index, {reinterpret_cast<uint8_t*>(out.data()), out.size()});
    }
};

TEST_F(ZipArchiveTest, ExtractsStoredAndDeflatedEntriesBehindAPrefix) {
    std::string big;
    // Since 7919 leaves 15 when divided by 26, the letters go a, p, e, t and so on through the
    // whole alphabet. The largest product, about 317 million, still fits an int.
    for (int i = 0; i < 40'000; ++i)
        big += static_cast<char>('a' + (i * 7919) % 26);
    // The fixture counts its offsets from the end of the prefix, so with 30 bytes in front the
    // reader has to work out the shift for itself.
    for (const std::string& prefix : std::vector<std::string>{"", std::string(30, 'x')}) {
        ZipFixture fixture{.entries = {{.name = "word/document.xml", .data = big},
                                       {.name = "stored.bin", .data = "plain bytes", .deflate = false},
                                       {.name = "empty", .data = ""}},
                           .prefix = prefix};
        ZipArchivePtr zip = Open(fixture.build());
        ASSERT_TRUE(zip) << prefix.size();
        ASSERT_EQ(ZipGetEntryCount(zip.get()), 3);
        for (int32_t i = 0; i < 3; ++i) {
            ZipEntryInfo info;
            ASSERT_EQ(ZipGetEntryInfo(zip.get(), i, &info), ZipResult::Ok);
            EXPECT_EQ(info.name, fixture.entries[i].name);
            std::string out;
            EXPECT_EQ(Extract(zip.get(), i, out), ZipResult::Ok) << info.name;
            EXPECT_EQ(out, fixture.entries[i].data) << info.name;
        }
        ZipEntryInfo count;
        // Index -1 asks for the number of entries, which comes back in the index field.
        ASSERT_EQ(ZipGetEntryInfo(zip.get(), -1, &count), ZipResult::Ok);
        EXPECT_EQ(count.index, 3);
    }
}

TEST_F(ZipArchiveTest, FindsTheEndRecordOnlyNearTheEnd) {
    const struct {
        size_t commentBytes;
        bool opens;
    } cases[] = {{0, true}, {65'000, true}, {70'000, false}};
    // The comment length is a 16-bit field, so 65,000 bytes can be declared but 70,000 cannot. The
    // end record then lies further from the end than any valid comment could put it.
    for (const auto& [commentBytes, opens] : cases) {
        ZipFixture fixture{.entries = {{.name = "a", .data = "x"}}, .commentBytes = commentBytes};
        EXPECT_EQ(Open(fixture.build()) != nullptr, opens) << commentBytes;
    }
    // Without entries, prefix or comment, the fixture is just the 22 bytes of the end record.
    EXPECT_FALSE(Open(ZipFixture{}.build())) << "an end record at the start and nothing else";
    EXPECT_FALSE(Open("not a zip at all"));
}

TEST_F(ZipArchiveTest, SanitisesEntryNames) {
    const struct {
        const char* stored;
        const char* listed;
    } cases[] = {
        {"x/../../doc.xml", "doc.xml"},
        {"a/../b", "b"},
        {"/abs/part.xml", "abs/part.xml"},
        {"C:\\temp\\a.png", "temp\\a.png"},
        {"a\\..\\b", "b"},
        {"../up.xml", "../up.xml"},
        {"word/document.xml", "word/document.xml"},
    };
    for (const auto& [stored, listed] : cases)
        EXPECT_EQ(SanitizeEntryName(stored), listed) << stored;
}

TEST_F(ZipArchiveTest, EntriesWhoseDataDisagreesWithTheirHeadersFail) {
    const std::string data(5000, 'q');
    const struct {
        const char* what;
        ZipFixtureEntry entry;
        ZipResult result;
    } cases[] = {
        {"deflate stream ends before the declared size",
         {.name = "e", .data = data, .declaredSize = 9000},
         ZipResult::InflateFailed},
        {"stored entry shorter than its size",
         {.name = "e", .data = data, .deflate = false, .declaredSize = 6000},
         ZipResult::InflateFailed},
        {"data runs past the end of the archive",
         {.name = "e", .data = data, .declaredCompressedSize = 1u << 30},
         ZipResult::CorruptEntry},
        {"unknown method", {.name = "e", .data = data, .method = 14}, ZipResult::CorruptEntry},
        {"local name length disagrees",
         {.name = "e", .data = data, .localNameLength = 7},
         ZipResult::CorruptEntry},
    };
    // The archives all open, since the disagreement only matters once an entry is read.
    for (const auto& [what, entry, result] : cases) {
        ZipArchivePtr zip = Open(ZipFixture{.entries = {entry}}.build());
        ASSERT_TRUE(zip) << what;
        // The block gets the declared size, 9000 bytes in the first case, so that a block that is
        // too small cannot be the reason for the failure.
        std::string out(entry.declaredSize.value_or(static_cast<uint32_t>(data.size())), '\0');
        EXPECT_EQ(ZipExtractEntry(zip.get(), 0, {reinterpret_cast<uint8_t*>(out.data()), out.size()}), result)
            << what;
    }
}

TEST_F(ZipArchiveTest, NeverWritesPastTheBlockOrTheDeclaredSize) {
    const std::string data(100'000, 'z');
    ZipArchivePtr zip =
        Open(ZipFixture{.entries = {{.name = "bomb", .data = data, .declaredSize = 1000}}}.build());
    ASSERT_TRUE(zip);
    // The filler differs from the data, so a byte written too far can be seen. The entry inflates
    // to 100,000 bytes but declares 1000, so bytes 0 to 999 become z and byte 1000 keeps the
    // filler. Stopping there counts as success.
    std::vector<uint8_t> block(2000, 0xEE);
    EXPECT_EQ(ZipExtractEntry(zip.get(), 0, block), ZipResult::Ok);
    EXPECT_EQ(std::count(block.begin(), block.end(), 'z'), 1000);
    EXPECT_EQ(block[1000], 0xEE);

    // One byte less than the declared size is already refused.
    std::vector<uint8_t> small(999);
    EXPECT_EQ(ZipExtractEntry(zip.get(), 0, small), ZipResult::BlockTooSmall);
}

TEST_F(ZipArchiveTest, DecryptsWithTheRightPasswordOnly) {
    const std::string data(30'000, 'k');
    ZipArchivePtr zip =
        Open(ZipFixture{.entries = {{.name = "deflated", .data = data, .password = "secret"},
                                    {.name = "stored", .data = "s", .deflate = false, .password = "secret"}}}
                 .build());
    ASSERT_TRUE(zip);
    // Covers a deflated and a stored entry, as the password applies to the bytes after
    // compression. The fixture's cipher header is fixed, so the wrong password gives the same
    // result in every run.
    for (int32_t i = 0; i < 2; ++i) {
        std::vector<uint8_t> block(ZipGetEntrySize(zip.get(), i));
        // The functions that take a password return 1 for success and 0 for failure, unlike
        // ZipExtractEntry with its result codes.
        EXPECT_EQ(ZipExtractEntryToMemory("wrong", zip.get(), i, block), 0) << i;
        EXPECT_EQ(ZipExtractEntry(zip.get(), i, block), ZipResult::BadPassword) << i;
        EXPECT_EQ(ZipExtractEntryToMemory("secret", zip.get(), i, block), 1) << i;
        EXPECT_EQ(std::string(block.begin(), block.end()), i == 0 ? data : "s");
    }
}

class ZipExtractToFileTest : public ZipArchiveTest {
  protected:
    // Must stay declared before the folder, whose initialiser uses it.
    test::ScratchFolder root;
    // The target lies one level below the scratch root, so a file that climbs out of it by one
    // step still turns up in FilesUnderRoot.
    std::string folder = root / "temp";

    void SetUp() override {
        ZipArchiveTest::SetUp();
        std::filesystem::create_directory(folder);
    }

    // The file names present anywhere under the scratch root.
    std::vector<std::string> FilesUnderRoot() const {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path()))
            if (entry.is_regular_file())
                files.push_back(entry.path().lexically_relative(root.path()).string());
        // Directory iteration has no fixed order, so the names are sorted before they are
        // compared.
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(ZipExtractToFileTest, WritesEachEntryUnderItsFileNameInsideTheFolder) {
    ZipFixture fixture{.entries = {{.name = "word/media/image1.png", .data = "png bytes"},
                                   {.name = "plain.txt", .data = "text", .deflate = false},
                                   {.name = "..\\..\\evil.txt", .data = "back"},
                                   {.name = "a/b\\..\\..\\c/../../../escape.txt", .data = "up"}}};
    ZipArchivePtr zip = Open(fixture.build());
    ASSERT_TRUE(zip);
    for (int32_t i = 0; i < 4; ++i) {
        // The buffer goes in holding the folder and comes back holding the path of the written
        // file, so it is filled again for each entry.
        char path[kZipPathBytes];
        std::snprintf(path, sizeof path, "%s", folder.c_str());
        EXPECT_EQ(ZipExtractEntryToFile("", zip.get(), i, path, true), 1) << i;
    }
    // Only the part after the last slash of either kind names the file, so the entries with parent
    // steps land in the folder like the others.
    EXPECT_EQ(FilesUnderRoot(), (std::vector<std::string>{"temp/escape.txt", "temp/evil.txt",
                                                          "temp/image1.png", "temp/plain.txt"}));
    std::ifstream in(folder + "/image1.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "png bytes");
}

TEST_F(ZipExtractToFileTest, RefusesNamesThatNameNoFileAndNeverReplacesOne) {
    // The first three names end in "..", "." and nothing, so no file name is left. The fourth file
    // exists already, and the last name is 600 characters long.
    ZipFixture fixture{.entries = {{.name = "media/..", .data = "x"},
                                   {.name = "media/.", .data = "x"},
                                   {.name = "media/", .data = ""},
                                   {.name = "kept.txt", .data = "new"},
                                   {.name = std::string(600, 'n'), .data = "long"}}};
    ZipArchivePtr zip = Open(fixture.build());
    ASSERT_TRUE(zip);
    // The temporary stream closes at the end of the statement, so the old content is on disk
    // before the extraction starts.
    std::ofstream(folder + "/kept.txt") << "old";
    for (int32_t i = 0; i < 5; ++i) {
        char path[kZipPathBytes];
        std::snprintf(path, sizeof path, "%s", folder.c_str());
        EXPECT_EQ(ZipExtractEntryToFile("", zip.get(), i, path, true), 0) << i;
    }
    // Checks that the refused entries left no empty or partial files behind.
    EXPECT_EQ(FilesUnderRoot(), std::vector<std::string>{"temp/kept.txt"});
    std::ifstream in(folder + "/kept.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

TEST_F(ZipExtractToFileTest, AnEntryLongerThanItsSizeWritesOnlyItsSize) {
    ZipArchivePtr zip = Open(
        ZipFixture{.entries = {{.name = "bomb.bin", .data = std::string(200'000, 0), .declaredSize = 4096}}}
            .build());
    ASSERT_TRUE(zip);
    char path[kZipPathBytes];
    std::snprintf(path, sizeof path, "%s", folder.c_str());
    ASSERT_EQ(ZipExtractEntryToFile("", zip.get(), 0, path, true), 1);
    // The path now names the extracted file. The data would inflate to 200,000 bytes, but writing
    // stops at the declared 4096.
    EXPECT_EQ(std::filesystem::file_size(path), 4096u);
}

}  // namespace
}  // namespace kx
