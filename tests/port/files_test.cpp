/*
 * Runs the porting layer's file functions against real files and checks their return values as
 * well as their effects. Most tests work in a ScratchFolder of their own, joining paths with its /
 * operator and creating files with Write. Success is not coded alike everywhere: BMakeDirectory,
 * BDeleteDirectory and BGetFileInfoEx answer 1, while BFclose, BFseek, BGetFileInfo, BRemove and
 * BRename answer 0.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "port/porting.h"
#include "support/scratch_folder.h"

namespace {

using kx::test::ScratchFolder;

TEST(PortFiles, WriteReportsBytesThatReachedTheFile) {
    ScratchFolder folder;
    const std::string path = folder / "out.bin";
    void* file = BFopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const char bytes[12] = "abcdefghijk";
    // Writing counts bytes, 3 * 4 = 12. Reading counts elements, so the same 12 bytes read in
    // units of 4 give 3 further down.
    EXPECT_EQ(BFwrite(bytes, 3, 4, file), 12u);
    EXPECT_EQ(BFwrite(bytes, 0, 4, file), 0u);
    EXPECT_EQ(BFclose(file), 0);

    void* readOnly = BFopen(path.c_str(), "rb");
    ASSERT_NE(readOnly, nullptr);
    EXPECT_EQ(BFwrite(bytes, 1, 4, readOnly), 0u) << "a stream that cannot write";
    char back[16] = {};
    EXPECT_EQ(BFread(back, 4, 4, readOnly), 3u) << "whole elements read";
    // The twelfth byte is the terminating zero, so both strings are built with an explicit length
    // to include it.
    EXPECT_EQ(std::string(back, 12), std::string(bytes, 12));
    BFclose(readOnly);
}

TEST(PortFiles, WriteThatCannotBeFlushedIsAFailure) {
    // This device opens for writing but refuses data as if the disk were full. Eight bytes would
    // fit in a stream buffer, so a result of 0 shows that BFwrite reports what was delivered, not
    // what was buffered.
    void* full = BFopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    const char bytes[8] = {};
    EXPECT_EQ(BFwrite(bytes, 8, 1, full), 0u);
    BFclose(full);
}

TEST(PortFiles, SeekTellAndExistence) {
    ScratchFolder folder;
    const std::string path = folder.Write("ten.bin", "0123456789");
    EXPECT_EQ(BFileExist(path.c_str()), 1);
    EXPECT_EQ(BFileExist((folder / "absent").c_str()), 0);
    EXPECT_EQ(BFopen((folder / "absent").c_str(), "rb"), nullptr);

    void* file = BFopen(path.c_str(), "rb");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(BFseek(file, 0, SEEK_END), 0);
    EXPECT_EQ(BFtell(file), 10);
    // Eleven back from the end of ten bytes lies before the start, so the seek fails.
    EXPECT_EQ(BFseek(file, -11, SEEK_END), -1);
    EXPECT_EQ(BFseek(file, 4, SEEK_SET), 0);
    char c = 0;
    EXPECT_EQ(BFread(&c, 1, 1, file), 1u);
    EXPECT_EQ(c, '4');
    BFclose(file);
}

TEST(PortFiles, FileInfoKinds) {
    ScratchFolder folder;
    const struct {
        const char* name;
        bool directory;
        mode_t mode;
        int kind;
    } cases[] = {
        {"plain", false, 0644, 0},
        {"read-only", false, 0444, BFILE_KIND_READ_ONLY},
        {"folder", true, 0755, BFILE_KIND_DIRECTORY},
        {"read-only folder", true, 0555, BFILE_KIND_DIRECTORY | BFILE_KIND_READ_ONLY},
    };
    for (const auto& c : cases) {
        const std::string path = c.directory ? folder / c.name : folder.Write(c.name, "12345");
        if (c.directory) {
            ASSERT_EQ(BMakeDirectory(path.c_str()), 1);
        }
        // Set after creation, because the process umask could mask bits of a mode given at
        // creation.
        ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        int kind = -1;
        uint64_t size = 0;
        int64_t time = 0;
        EXPECT_EQ(BGetFileInfoEx(path.c_str(), &kind, &size, &time), 1) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_GT(time, 0) << c.name;
        // The size of a directory depends on the file system, so only files are compared.
        if (!c.directory) {
            EXPECT_EQ(size, 5u) << c.name;
        }
        // Each output is optional, so a caller may ask only whether the path exists.
        EXPECT_EQ(BGetFileInfoEx(path.c_str(), nullptr, nullptr, nullptr), 1) << c.name;
    }
    // Makes the read-only entries writable again before the scratch folder is destroyed.
    for (const auto& c : cases)
        chmod((folder / c.name).c_str(), 0755);
}

TEST(PortFiles, FileInfoStoresNothingOnFailure) {
    ScratchFolder folder;
    const std::string path = folder.Write("seven", "1234567");
    uint32_t size = 0;
    int64_t time = 0;
    EXPECT_EQ(BGetFileInfo(path.c_str(), &size, &time), 0);
    EXPECT_EQ(size, 7u);
    EXPECT_GT(time, 0);

    // The value 99 stands out from any real answer here, so a store on the failure path would
    // show.
    uint32_t untouchedSize = 99;
    int64_t untouchedTime = 99;
    EXPECT_NE(BGetFileInfo((folder / "absent").c_str(), &untouchedSize, &untouchedTime), 0);
    EXPECT_EQ(untouchedSize, 99u);
    EXPECT_EQ(untouchedTime, 99);
    int kind = 99;
    EXPECT_EQ(BGetFileInfoEx((folder / "absent").c_str(), &kind, nullptr, nullptr), 0);
    EXPECT_EQ(kind, 99);
}

TEST(PortFiles, DirectoriesAreMadeButNeverDeleted) {
    ScratchFolder folder;
    const std::string made = folder / "made";
    EXPECT_EQ(BMakeDirectory(made.c_str()), 1);
    EXPECT_EQ(BMakeDirectory(made.c_str()), 1) << "an existing folder";
    // Only the last part of a path is created; a missing parent is an error.
    EXPECT_EQ(BMakeDirectory((folder / "no/parent").c_str()), 0);
    // Success is reported although the folder stays, so the result does not tell a caller that the
    // path is gone.
    EXPECT_EQ(BDeleteDirectory(made.c_str()), 1);
    int kind = 0;
    EXPECT_EQ(BGetFileInfoEx(made.c_str(), &kind, nullptr, nullptr), 1) << "still there";
    EXPECT_EQ(kind, BFILE_KIND_DIRECTORY);
}

TEST(PortFiles, RemoveAndRename) {
    ScratchFolder folder;
    const std::string from = folder.Write("a", "x");
    const std::string to = folder / "b";
    EXPECT_EQ(BRename(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(BFileExist(from.c_str()), 0);
    EXPECT_EQ(BRemove(to.c_str()), 0);
    EXPECT_EQ(BFileExist(to.c_str()), 0);
}

TEST(PortFiles, SystemPathsOpenFromTheStandIn) {
    void* font = BFopen("/system/fonts/DroidSansFallback.ttf", "rb");
    ASSERT_NE(font, nullptr);
    char magic[4] = {};
    EXPECT_EQ(BFread(magic, 1, 4, font), 4u);
    // The length is needed because the text starts with a zero byte and would otherwise be taken
    // as empty.
    EXPECT_EQ(std::string(magic, 4), std::string("\0\1\0\0", 4)) << "a TrueType file";
    BFclose(font);
    EXPECT_EQ(BFileExist(BGetFontFilePath()), 1);
}

}  // namespace
