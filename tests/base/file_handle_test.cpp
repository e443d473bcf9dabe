/*
 * Checks when a file is read from an in-memory copy of the current document and when from disk.
 * The document's path, the copy and its size limit live in the global engine state, which the
 * fixture resets whenever it opens another document. FileOpen compares its path with that state,
 * and the handle's inMemory flag shows the choice. Tests also change the file behind the engine's
 * back, so the bytes read reveal where they came from.
 */
#include "base/file_handle.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/engine_state.h"
#include "base/fault_injection.h"
#include "base/heap.h"
#include "support/scratch_folder.h"

namespace {

using kx::FileClose;
using kx::FileOpen;
using kx::FileRead;
using kx::FileSeek;
using kx::FileTell;
using kx::FileWrite;

constexpr int kStart = 0, kCurrent = 1, kEnd = 2;

// Makes one read of at most 64 bytes from the handle's current position, so a longer file comes
// back cut. A negative result counts as 0 and gives an empty string.
std::string ReadAll(kx::FileHandle* handle) {
    std::string bytes(64, '\0');
    const int64_t n = FileRead(handle, bytes.data(), 64);
    bytes.resize(static_cast<size_t>(std::max<int64_t>(n, 0)));
    return bytes;
}

class DocumentFiles : public ::testing::Test {
  protected:
    // Drops the last copy and clears the global state, so the next test doesn't start with this
    // one's document.
    void TearDown() override { Open(nullptr, 0); }
    // Opens a document as the frame does: the engine state cleared, the path and the copy
    // limit set. The copy made for the previous one goes, as the main heap would.
    void Open(const char* path, int64_t limit) {
        // The pointer must be taken before the reset clears the state, or the copy could no longer
        // be freed.
        uint8_t* copy = kx::GetEngineState().docCopy.data;
        // hostImage_ is an array inside the fixture and not a heap block, so it must not reach
        // MemFree.
        if (copy != hostImage_) kx::MemFree(copy);
        kx::ResetEngineState();
        kx::SetCurrentDocumentPath(path);
        kx::GetEngineState().docCopy.limit = limit;
    }
    // Makes `bytes` the current document and returns its path.
    std::string Document(const std::string& bytes, int64_t limit) {
        // The name is the same each time, so a second call in one test replaces the first
        // document's file.
        const std::string path = folder_.Write("doc.bin", bytes);
        Open(path.c_str(), limit);
        return path;
    }
    // Changes the file under the engine, so that a read shows where the bytes come from.
    void Overwrite(const std::string& path, const std::string& bytes) {
        // The temporary stream closes at the end of this statement, so the new bytes are in the
        // file before the next open.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    kx::test::ScratchFolder folder_;
    uint8_t hostImage_[5] = {'i', 'm', 'a', 'g', 'e'};
};

TEST_F(DocumentFiles, EachMemoryHandleKeepsItsPosition) {
    const std::string path = Document("0123456789abcdef", 1000);
    kx::FileHandle* first = FileOpen(path.c_str(), "rb");
    ASSERT_NE(first, nullptr);
    char bytes[10];
    // The first handle now stands at 10. Reading all 16 bytes through the second must not move it,
    // which leaves "abcdef" for the first.
    EXPECT_EQ(FileRead(first, bytes, 10), 10);
    kx::FileHandle* second = FileOpen(path.c_str(), "rb");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->inMemory && second->inMemory);
    EXPECT_EQ(FileTell(first), 10) << "opening another leaves this one where it was";
    EXPECT_EQ(ReadAll(second), "0123456789abcdef");
    EXPECT_EQ(ReadAll(first), "abcdef");
    EXPECT_EQ(FileClose(first), 0);
    EXPECT_EQ(FileClose(second), 0);
}

TEST_F(DocumentFiles, CopiedUpToTheLimit) {
    // The limit is inclusive: eight bytes are copied with a limit of 8 and not with 7.
    const struct {
        int64_t limit;
        bool copied;
    } cases[] = {{8, true}, {7, false}};
    for (const auto& [limit, copied] : cases) {
        const std::string path = Document("12345678", limit);
        kx::FileHandle* handle = FileOpen(path.c_str(), "rb");
        ASSERT_NE(handle, nullptr);
        EXPECT_EQ(handle->inMemory, copied) << limit;
        FileClose(handle);
        // The new content has the same length as the old, so only the bytes tell the copy from the
        // file. The copy outlives the handle that caused it, so the second open still reads the
        // old text.
        Overwrite(path, "abcdefgh");
        handle = FileOpen(path.c_str(), "rb");
        EXPECT_EQ(ReadAll(handle), copied ? "12345678" : "abcdefgh") << limit;
        FileClose(handle);
    }
}

TEST_F(DocumentFiles, CopyThatCannotBeHadLeavesTheFile) {
    // The file is far below the limit of 1,000,000 bytes, so only the planted fault can keep it
    // from being copied.
    const std::string path = Document(std::string(20'000, 'd'), 1'000'000);
    kx::FailAllocationAt(2);  // the handle, then the copy
    kx::FileHandle* handle = FileOpen(path.c_str(), "rb");
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->inMemory);
    EXPECT_EQ(ReadAll(handle), std::string(64, 'd'));
    FileClose(handle);
    // The fault fires once, and a failed copy isn't remembered: a later open tries again.
    handle = FileOpen(path.c_str(), "rb");
    EXPECT_TRUE(handle->inMemory) << "the next open copies";
    FileClose(handle);
    kx::ClearFaults();
}

TEST_F(DocumentFiles, WritingOpensTheFileItself) {
    const std::string path = Document("12345678", 1000);
    // Opening for reading first makes the copy, so each writing mode below is tried while one
    // exists.
    FileClose(FileOpen(path.c_str(), "rb"));
    // "r+b" begins like a reading mode but can write too, so it must go to the file as well.
    for (const char* mode : {"r+b", "wb", "ab"}) {
        kx::FileHandle* handle = FileOpen(path.c_str(), mode);
        ASSERT_NE(handle, nullptr) << mode;
        EXPECT_FALSE(handle->inMemory) << mode;
        EXPECT_EQ(FileWrite(handle, "xy", 2), 2) << mode;
        FileClose(handle);
    }
    kx::FileHandle* reader = FileOpen(path.c_str(), "rb");
    // The result is -1 here, whereas writing to a null handle gives 0.
    EXPECT_EQ(FileWrite(reader, "xy", 2), -1) << "the copy is never written";
    FileClose(reader);
}

TEST_F(DocumentFiles, HostImageServesEveryReadOpenButDuringConversion) {
    const std::string path = folder_.Write("doc.bin", "on disk");
    // With a limit of 0 the engine makes no copy of its own, so "image" can only come from the
    // host's block. That block is set after Open, which would otherwise clear it.
    Open(path.c_str(), /*limit=*/0);
    kx::GetEngineState().docCopy.data = hostImage_;
    kx::GetEngineState().docCopy.size = sizeof hostImage_;
    kx::FileHandle* handle = FileOpen(path.c_str(), "rb");
    EXPECT_EQ(ReadAll(handle), "image");
    FileClose(handle);

    // The host image is still in place; the job state alone sends the same path to the disk.
    kx::GetEngineState().convertJobState = kx::ConvertJobState::Converting;
    handle = FileOpen(path.c_str(), "rb");
    EXPECT_EQ(ReadAll(handle), "on disk");
    FileClose(handle);
}

TEST_F(DocumentFiles, SeeksStayInsideTheCopy) {
    const std::string path = Document("0123456789", 1000);
    kx::FileHandle* handle = FileOpen(path.c_str(), "rb");
    ASSERT_TRUE(handle && handle->inMemory);
    // The rows share one handle and run in order. A refused seek returns -1 and keeps the
    // position, so after 4 is reached the last three rows stay there. INT64_MAX from position 4
    // would overflow if simply added, INT64_MIN from the end lands before the start, and 7 is no
    // known origin.
    const struct {
        int64_t offset;
        int origin;
        int result;
        int64_t position;
    } cases[] = {
        {0, kEnd, 0, 10},         {1, kEnd, -1, 10},   {-10, kEnd, 0, 0},
        {-1, kStart, -1, 0},      {4, kCurrent, 0, 4}, {INT64_MAX, kCurrent, -1, 4},
        {INT64_MIN, kEnd, -1, 4}, {3, 7, -1, 4},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FileSeek(handle, c.offset, c.origin), c.result) << c.offset << " from " << c.origin;
        EXPECT_EQ(FileTell(handle), c.position) << c.offset << " from " << c.origin;
    }
    // Position 10, just behind the last byte, is allowed. Reading there gives 0, the end of the
    // data, and not an error.
    FileSeek(handle, 0, kEnd);
    char byte;
    EXPECT_EQ(FileRead(handle, &byte, 1), 0);
    FileClose(handle);
}

TEST_F(DocumentFiles, HandleOfAnEarlierDocumentReadsNothing) {
    const std::string path = Document("0123456789", 1000);
    kx::FileHandle* handle = FileOpen(path.c_str(), "rb");
    ASSERT_TRUE(handle && handle->inMemory);
    const std::string next = folder_.Write("next.bin", "abcdefghij");
    // Frees the copy the open handle was reading from. The handle must notice this and not follow
    // its old position into freed memory.
    Open(next.c_str(), 1000);
    // Now a new copy exists, and the old handle must not read that one either.
    FileClose(FileOpen(next.c_str(), "rb"));
    char bytes[4];
    EXPECT_EQ(FileRead(handle, bytes, 4), 0);
    FileClose(handle);
}

TEST_F(DocumentFiles, OtherFilesAndFailures) {
    const std::string other = folder_.Write("other.bin", "abc");
    // Makes doc.bin the current document. other.bin is small enough to copy, but its path doesn't
    // match, so it is read from disk.
    Document("0123456789", 1000);
    kx::FileHandle* handle = FileOpen(other.c_str(), "rb");
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(handle->inMemory);
    EXPECT_EQ(FileSeek(handle, 0, kEnd), 0);
    EXPECT_EQ(FileTell(handle), 3);
    // Four bytes back from the end of a three-byte file is before its start, which fails on disk
    // just as it does in a copy.
    EXPECT_EQ(FileSeek(handle, -4, kEnd), -1);
    FileClose(handle);

    EXPECT_EQ(FileOpen((folder_ / "absent").c_str(), "rb"), nullptr);
    EXPECT_EQ(FileOpen("", "rb"), nullptr);
    EXPECT_EQ(FileOpen(nullptr, "rb"), nullptr);
    char byte;
    // Calls on a null handle are harmless: they answer 0, except seeking, which reports failure
    // with -1.
    EXPECT_EQ(FileRead(nullptr, &byte, 1), 0);
    EXPECT_EQ(FileWrite(nullptr, &byte, 1), 0);
    EXPECT_EQ(FileSeek(nullptr, 0, kStart), -1);
    EXPECT_EQ(FileTell(nullptr), 0);
    EXPECT_EQ(FileClose(nullptr), 0);
}

}  // namespace
