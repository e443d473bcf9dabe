/*
 * Exercises the compound file reader on files built in memory, which some tests also write to the
 * temporary folder to open by path. The usual course is to build a file, perhaps overwrite a few
 * of its fields, open it, then fetch streams by name and compare their bytes with the pattern they
 * were built from. Streams belong to the OleFile that returned them and go on using its source, so
 * releasing or reopening the file affects streams already opened. Further tests bound the time
 * spent on looping structures and fail allocations one by one during a load.
 */
#include "base/ole_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/engine_state.h"
#include "base/fault_injection.h"
#include "base/zem_try.h"
#include "support/compound_file_builder.h"

namespace kx {
namespace {

// "S0", "S1", ...: appended rather than concatenated, which GCC's -O3 takes for an overlapping copy.
std::string NumberedName(int i) {
    // The entry with index i gets directory id i + 1, because id 0 is the root: "S39" is entry 40.
    std::string name = "S";
    name += std::to_string(i);
    return name;
}

using test::BuildCompoundFile;
using test::CompoundEntry;
using test::CompoundFile;
using test::PatternBytes;

// Reads from the stream's current position and cuts the result to the count Read returned, so a
// short read shows up as a size mismatch instead of trailing zeros.
std::vector<uint8_t> ReadWhole(OleStream& stream, size_t n) {
    std::vector<uint8_t> bytes(n);
    bytes.resize(stream.Read(bytes.data(), n));
    return bytes;
}

std::filesystem::path WriteTemp(const std::vector<uint8_t>& bytes, const std::string& name) {
    const auto path = std::filesystem::temp_directory_path() / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the caller opens it by path. Removing the file is left to the caller.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
}

// The sizes lie on both sides of the 4096-byte cutoff: 4095 bytes still go to the mini stream,
// 4096 take sectors of their own. Each filled stream has its own seed, so bytes from the wrong
// stream do not match. The release test refers to "Multi" by its index 3, so the order matters.
const std::vector<CompoundEntry> kStreams = {
    {"Tiny", PatternBytes(10, 1)},
    {"JustMini", PatternBytes(4095, 2)},
    {"JustLarge", PatternBytes(4096, 3)},
    {"Multi", PatternBytes(70000, 4)},
    {"Empty", {}},
};

TEST(OleFile, EveryStreamReadsBackFromMemoryAndFromAPath) {
    const CompoundFile file = BuildCompoundFile(kStreams);
    const auto path = WriteTemp(file.bytes, "kx_ole_roundtrip.bin");
    for (bool fromPath : {false, true}) {
        // A new object per pass, so nothing from the memory pass can help the pass that reads from
        // the path.
        OleFile ole;
        ASSERT_TRUE(fromPath ? ole.OpenPath(path.c_str()) : ole.OpenMemory(file.bytes));
        EXPECT_EQ(ole.isFromFile(), fromPath);
        for (const CompoundEntry& entry : kStreams) {
            OleStream* stream = ole.OpenStream(entry.name);
            if (entry.data.empty()) {
                EXPECT_EQ(stream, nullptr) << "an empty stream has no chain";
                // Opening an empty stream reports the same error as a name that does not exist; a
                // caller cannot tell the two apart.
                EXPECT_EQ(ole.TakeError(), OleError::NoSuchStream);
                continue;
            }
            ASSERT_NE(stream, nullptr) << entry.name;
            EXPECT_EQ(stream->size(), entry.data.size());
            EXPECT_EQ(ReadWhole(*stream, entry.data.size()), entry.data) << entry.name << " " << fromPath;
            EXPECT_TRUE(stream->AtEnd());
            // Reading exactly up to the end is no error; only asking for more is.
            EXPECT_EQ(ole.TakeError(), OleError::None);
        }
    }
    std::filesystem::remove(path);
}

TEST(OleFile, AReleasedFileReadsNothingUntilItIsReopened) {
    const CompoundFile file = BuildCompoundFile(kStreams);
    const auto path = WriteTemp(file.bytes, "kx_ole_release.bin");
    OleFile ole;
    ASSERT_TRUE(ole.OpenPath(path.c_str()));
    OleStream* stream = ole.OpenStream("Multi");
    ASSERT_NE(stream, nullptr);
    // Leaves the position well inside the stream, so the read below can only fail for want of a
    // handle.
    stream->Seek(5000);
    ole.ReleaseFile();
    EXPECT_FALSE(ole.isFileOpen());
    uint8_t byte = 0;
    EXPECT_EQ(stream->Read(&byte, 1), 0u) << "no handle, no bytes";
    // Discards whatever error the refused read left; this test does not depend on its code.
    ole.TakeError();

    ASSERT_TRUE(ole.ReopenFile(path.c_str()));
    EXPECT_TRUE(ole.isFileOpen());
    // The pointer obtained before the release is used again here: reopening revives existing
    // streams, and they need not be opened a second time.
    stream->Seek(60000);
    EXPECT_EQ(ReadWhole(*stream, 100),
              std::vector<uint8_t>(kStreams[3].data.begin() + 60000, kStreams[3].data.begin() + 60100));

    // A file that changed its size while let go is another file now.
    ole.ReleaseFile();
    // One more 512-byte sector is enough to make the size differ from the one seen at opening.
    std::filesystem::resize_file(path, file.bytes.size() + 512);
    EXPECT_FALSE(ole.ReopenFile(path.c_str()));
    EXPECT_FALSE(ole.isFileOpen());
    std::filesystem::remove(path);
    EXPECT_FALSE(ole.ReopenFile(path.c_str())) << "nor does a file that is gone reopen";

    OleFile memory;
    ASSERT_TRUE(memory.OpenMemory(file.bytes));
    memory.ReleaseFile();
    EXPECT_TRUE(memory.isFileOpen()) << "bytes in memory have no handle to let go";
}

// Two streams of one file share its source but not their position. The rest covers the clamping of
// Skip and what a read past the end leaves behind.
TEST(OleFile, StreamsKeepTheirOwnPositions) {
    const CompoundFile file = BuildCompoundFile(kStreams);
    OleFile ole;
    ASSERT_TRUE(ole.OpenMemory(file.bytes));
    OleStream* multi = ole.OpenStream("Multi");
    OleStream* large = ole.OpenStream("JustLarge");
    ASSERT_TRUE(multi && large);
    const std::vector<uint8_t> data = PatternBytes(70000, 4);

    multi->Seek(1000);
    uint32_t word = 0;
    // Moves and reads the other stream between the Seek and the read of the first; a position kept
    // in the file instead of the stream would end up at 4004.
    large->Seek(4000);
    large->ReadU32(word);
    EXPECT_EQ(multi->Tell(), 1000u);
    multi->ReadU32(word);
    // Values are stored with the low byte first, whatever the host's own order.
    EXPECT_EQ(word, uint32_t(data[1000] | data[1001] << 8 | data[1002] << 16 | data[1003] << 24));

    // From 1004, after the four bytes just read, this would lead to -996; the position stops at 0.
    multi->Skip(-2000);
    EXPECT_EQ(multi->Tell(), 0u);
    // The largest step must neither overflow nor wrap: the position stops at the end.
    multi->Skip(INT64_MAX);
    EXPECT_TRUE(multi->AtEnd());
    multi->Seek(70000 - 4);
    uint8_t buffer[10];
    // Only 4 of the 10 bytes asked for are left. They are delivered, and the shortfall is reported
    // through the error.
    EXPECT_EQ(multi->Read(buffer, sizeof buffer), 4u);
    EXPECT_EQ(multi->TakeError(), OleError::ShortRead);
    // Taking the error clears it, so the second call finds none.
    EXPECT_EQ(multi->TakeError(), OleError::None);
    int32_t value = -1;
    // The position is now at the end, so no byte is available; the earlier -1 must be overwritten
    // and not kept.
    multi->ReadS32(value);
    EXPECT_EQ(value, 0) << "a value read past the end is 0";
}

TEST(OleFile, OfTwoStreamsWithOneNameALaterLargerOneWins) {
    const struct {
        // The sizes put the larger stream second, then first, then make both equal; only a
        // strictly larger later stream replaces the earlier one.
        size_t first, second, expected;
    } cases[] = {{100, 200, 200}, {200, 100, 200}, {150, 150, 150}};
    for (const auto& [first, second, expected] : cases) {
        const CompoundFile file =
            BuildCompoundFile({{"Same", PatternBytes(first, 1)}, {"Same", PatternBytes(second, 2)}});
        OleFile ole;
        ASSERT_TRUE(ole.OpenMemory(file.bytes));
        OleStream* stream = ole.OpenStream("Same");
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(stream->size(), expected) << first << " " << second;
        uint8_t byte = 0;
        stream->ReadU8(byte);
        // The first byte tells the two patterns apart, which the size cannot do in the case of 150
        // and 150.
        EXPECT_EQ(byte, first >= second ? 1 : 2) << "the first wins a tie";
    }
}

// The 3 in the last three entries is the directory id of their parent, PP97_DUALSTORAGE, counted
// with the root as 0. "PowerPoint Document" exists at both levels, with 5000 and 300 bytes, so its
// size tells which level was read.
TEST(OleFile, PowerPointNameReadsOnlyTheDualStorage) {
    const CompoundFile file = BuildCompoundFile({
        {"Current User", PatternBytes(20, 1)},
        {"PowerPoint Document", PatternBytes(5000, 2)},
        {"PP97_DUALSTORAGE", {}, true},
        {"PowerPoint Document", PatternBytes(300, 3), false, 3},
        {"Pictures", PatternBytes(5000, 4), false, 3},
        {"Summary", PatternBytes(30, 5), false, 3},
    });
    const auto path = WriteTemp(file.bytes, "kx_dual.ppt");
    OleFile ppt;
    ASSERT_TRUE(ppt.OpenPath(path.c_str()));
    EXPECT_TRUE(ppt.usesDualStorage());
    ASSERT_NE(ppt.OpenStream("PowerPoint Document"), nullptr);
    EXPECT_EQ(ppt.OpenStream("PowerPoint Document")->size(), 300u);
    // This stream exists only at the top level, which is hidden once the dual storage is in use.
    EXPECT_EQ(ppt.OpenStream("Current User"), nullptr);
    // The storage's three children form a tree; all are found through its relinked sibling list.
    ASSERT_NE(ppt.OpenStream("Pictures"), nullptr);
    EXPECT_EQ(ReadWhole(*ppt.OpenStream("Pictures"), 5000), PatternBytes(5000, 4));
    EXPECT_NE(ppt.OpenStream("Summary"), nullptr);

    OleFile image;
    // The same bytes without a path have no .ppt name to go by, so the top level is read.
    ASSERT_TRUE(image.OpenMemory(file.bytes));
    EXPECT_FALSE(image.usesDualStorage());
    EXPECT_EQ(image.OpenStream("PowerPoint Document")->size(), 5000u) << "inner streams are not at the top";
    std::filesystem::remove(path);
}

// Each case damages a good file. The file must open with what is readable, or fail with the code,
// and either at once: no chain or walk may loop or blow up.
TEST(OleFile, HostileStructuresOpenOrFailAtOnce) {
    // A takes regular sectors (9000 bytes need 18 of 512), while B and C lie in the mini stream,
    // so damage to either kind of chain has a stream to hit. Their directory ids are 1, 2 and 3.
    const std::vector<CompoundEntry> streams = {
        {"A", PatternBytes(9000, 1)}, {"B", PatternBytes(300, 2)}, {"C", PatternBytes(700, 3)}};
    constexpr uint32_t kNone = 0xFFFFFFFF;
    // Each damage function overwrites fields at fixed offsets of the header or of a directory
    // entry. A lambda without captures converts to the plain function pointer, so a case cannot
    // depend on outside state. OleError::None means the file must still open, even if some of its
    // streams are cut short or missing.
    const struct {
        const char* what;
        void (*damage)(CompoundFile&);
        OleError expected;
    } cases[] = {
        {"signature", [](CompoundFile& f) { f.bytes[0] = 0; }, OleError::BadStructure},
        {"truncated header", [](CompoundFile& f) { f.bytes.resize(300); }, OleError::ReadFailed},
        {"FAT count beyond the file", [](CompoundFile& f) { f.SetU32(44, 0xFFFFFFFF); },
         OleError::ReadFailed},
        {"FAT sector beyond the file", [](CompoundFile& f) { f.SetU32(76, 0x7FFFFFF0); },
         OleError::ReadFailed},
        {"DIFAT chain loops",
         [](CompoundFile& f) {
             // The chain starts at sector 1, and the last word of that sector, which links to the
             // next, names sector 1 again. Sector n begins at (n + 1) * 512, so the link is at
             // 1024 + 508 = 1532. The huge count keeps the declared length from ending the walk.
             f.SetU32(68, 1);
             f.SetU32(72, 0xFFFFFFF0);
             f.SetU32((1 + 1) * 512 + 127 * 4, 1);
         },
         OleError::None},
        {"directory chain loops on itself",
         [](CompoundFile& f) { f.SetU32(f.FatEntryOffset(f.U32(48)), f.U32(48)); }, OleError::None},
        {"directory sector beyond the file", [](CompoundFile& f) { f.SetU32(48, 100000); },
         OleError::BadStructure},
        {"name length 66", [](CompoundFile& f) { f.SetU16(f.DirEntryOffset(1) + 64, 66); },
         OleError::BadStructure},
        {"child is itself", [](CompoundFile& f) { f.SetU32(f.DirEntryOffset(0) + 76, 0); }, OleError::None},
        {"siblings point back",
         [](CompoundFile& f) {
             // Every entry gets the root as its left sibling and entry 1 as its right one, so
             // entry 1 also points to itself. A walk must remember where it has been.
             for (uint32_t id = 1; id <= 3; ++id) {
                 f.SetU32(f.DirEntryOffset(id) + 68, 0);
                 f.SetU32(f.DirEntryOffset(id) + 72, 1);
             }
         },
         OleError::None},
        {"sibling ids out of range", [](CompoundFile& f) { f.SetU32(f.DirEntryOffset(2) + 68, 0x7FFFFFFF); },
         OleError::None},
        {"stream chain loops",
         [](CompoundFile& f) { f.SetU32(f.FatEntryOffset(f.StartSector(1)), f.StartSector(1)); },
         OleError::None},
        {"stream starts past the file",
         [](CompoundFile& f) { f.SetU32(f.DirEntryOffset(1) + 116, 0x00FFFFFF); }, OleError::None},
        {"stream size 4 GB", [](CompoundFile& f) { f.SetU32(f.DirEntryOffset(1) + 120, 0xFFFFFFF0); },
         OleError::None},
        {"mini chain loops",
         [](CompoundFile& f) { f.SetU32((f.U32(60) + 1) * 512 + 4 * f.StartSector(2), f.StartSector(2)); },
         OleError::None},
        {"mini-FAT chain leaves the FAT", [](CompoundFile& f) { f.SetU32(60, 0x00FFFFFF); },
         OleError::MiniFatOutsideFat},
        {"mini sector past the mini stream",
         [](CompoundFile& f) { f.SetU32(f.DirEntryOffset(2) + 116, 100000); }, OleError::None},
        {"no root", [](CompoundFile& f) { f.bytes[f.DirEntryOffset(0) + 66] = 1; }, OleError::BadStructure},
        {"root entry not first",
         [](CompoundFile& f) {
             // Takes the root type away from entry 0 and gives it to entry 1. The type alone is
             // not enough there; compare the next case, where the name is changed as well.
             f.bytes[f.DirEntryOffset(0) + 66] = 1;
             f.bytes[f.DirEntryOffset(1) + 66] = 5;
         },
         OleError::BadStructure},
        {"root entry by its name further on",
         [](CompoundFile& f) {
             f.bytes[f.DirEntryOffset(0) + 66] = 1;
             const size_t entry = f.DirEntryOffset(1);
             // Clears the whole 64-byte name field, so nothing of the old name follows the new one
             // and the terminator is in place.
             std::fill_n(f.bytes.begin() + entry, 64, 0);
             for (size_t i = 0; i < 10; ++i)
                 f.SetU16(entry + 2 * i, static_cast<uint16_t>("Root Entry"[i]));
             // Ten characters and the terminator, at two bytes each, make 22.
             f.SetU16(entry + 64, 22);
             f.bytes[entry + 66] = 5;
         },
         OleError::None},
        {"file cut inside a stream", [](CompoundFile& f) { f.bytes.resize(f.bytes.size() - 700); },
         OleError::None},
        {"mini cutoff huge", [](CompoundFile& f) { f.SetU32(56, kNone); }, OleError::None},
    };
    for (const auto& [what, damage, expected] : cases) {
        // Built afresh for each case, since the damage is done in place.
        CompoundFile file = BuildCompoundFile(streams);
        damage(file);
        // The clock starts after the file is built, so only opening and reading count against the
        // limit.
        const auto started = std::chrono::steady_clock::now();
        OleFile ole;
        const bool opened = ole.OpenMemory(file.bytes);
        EXPECT_EQ(opened, expected == OleError::None) << what;
        EXPECT_EQ(ole.error(), expected) << what;
        for (const char* name : {"A", "B", "C"}) {
            // A stream that the damage made unreachable may be absent; the checks apply to those
            // that still open.
            if (OleStream* stream = ole.OpenStream(name)) {
                // size() is what the directory declares and length() what the chain really
                // provides. Asking for up to 64 bytes more than the chain holds shows that reading
                // stops there. The minimum also avoids a buffer of the declared size, which is
                // 4294967280 bytes in the 4 GB case.
                const size_t asked = std::min<size_t>(stream->size(), stream->length() + 64);
                const std::vector<uint8_t> bytes = ReadWhole(*stream, asked);
                EXPECT_EQ(bytes.size(), stream->length()) << what << " " << name;
                EXPECT_LE(stream->length(), stream->size()) << what;
            }
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << what;
    }
}

// Only the name changes and the type byte stays. The mini stream hangs off the root entry, so
// reading "Mini" back proves that the root was really found.
TEST(OleFile, TheRootIsTheFirstEntryWhateverItsName) {
    // Writers name the root after the folder the file came from, or leave it unnamed.
    const std::vector<CompoundEntry> streams = {{"Mini", PatternBytes(300, 2)},
                                                {"Large", PatternBytes(5000, 3)}};
    for (const std::u16string& name : {std::u16string(u"Reports"), std::u16string()}) {
        CompoundFile file = BuildCompoundFile(streams);
        const size_t root = file.DirEntryOffset(0);
        std::fill_n(file.bytes.begin() + root, 64, 0);
        for (size_t i = 0; i < name.size(); ++i)
            file.SetU16(root + 2 * i, name[i]);
        // The length is in bytes and includes the terminator: "Reports" gives 2 * 8 = 16. An
        // unnamed root has length 0, without even a terminator.
        file.SetU16(root + 64, static_cast<uint16_t>(name.empty() ? 0 : 2 * (name.size() + 1)));
        OleFile ole;
        ASSERT_TRUE(ole.OpenMemory(file.bytes)) << name.size();
        for (const CompoundEntry& entry : streams) {
            OleStream* stream = ole.OpenStream(entry.name);
            ASSERT_NE(stream, nullptr) << entry.name;
            EXPECT_EQ(ReadWhole(*stream, entry.data.size()), entry.data) << entry.name;
        }
    }
}

TEST(OleFile, DirectoryNamesAndNestingHaveLimits) {
    // 31 characters and a terminator fill the 64-byte name field exactly; the damaged length of 66
    // in the test above is one character more.
    const std::string longest(31, 'n');
    const CompoundFile named = BuildCompoundFile({{longest, PatternBytes(40, 1)}});
    OleFile ole;
    ASSERT_TRUE(ole.OpenMemory(named.bytes)) << "a 31-character name is the longest";
    EXPECT_NE(ole.OpenStream(longest), nullptr);

    std::vector<CompoundEntry> many;
    for (int i = 0; i < 60; ++i)
        many.push_back({NumberedName(i), PatternBytes(10, 1)});
    OleFile chained;
    // Sixty entries linked in one line make a sibling tree 60 levels deep, which is refused. The
    // 40 levels of the next test are still accepted, so a new limit has to stay between the two.
    EXPECT_FALSE(chained.OpenMemory(BuildCompoundFile(many, {.chainSiblings = true}).bytes));
    EXPECT_EQ(chained.error(), OleError::BadStructure);
    OleFile balanced;
    // The same sixty entries in a balanced tree open, so it is the depth that counts and not the
    // number of entries.
    EXPECT_TRUE(balanced.OpenMemory(BuildCompoundFile(many).bytes));
    EXPECT_NE(balanced.OpenStream("S59"), nullptr);
}

TEST(OleFile, SharedSubtreesAreWalkedOnce) {
    // Every entry names the next as both its left and its right sibling: walked naively, the tree is
    // 2^40 visits.
    std::vector<CompoundEntry> streams;
    for (int i = 0; i < 40; ++i)
        streams.push_back({NumberedName(i), PatternBytes(10, 1)});
    CompoundFile file = BuildCompoundFile(streams, {.chainSiblings = true});
    // Overwrites the left sibling of entries 1 to 39 with the following id. Entry 40, which is
    // "S39", ends the line and is reached only if the walk gets to the bottom.
    for (uint32_t id = 1; id < 40; ++id)
        file.SetU32(file.DirEntryOffset(id) + 68, id + 1);
    const auto started = std::chrono::steady_clock::now();
    OleFile ole;
    EXPECT_TRUE(ole.OpenMemory(file.bytes));
    EXPECT_NE(ole.OpenStream("S39"), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// The header has room for 109 FAT sector numbers, which leaves 191 of the 300. A DIFAT sector
// holds 127 and a link to the next, so two are needed.
TEST(OleFile, LargeTablesReportProgressAndComeThroughTheDifat) {
    const CompoundFile file = BuildCompoundFile(kStreams, {.minFatSectors = 300});
    ASSERT_EQ(file.U32(44), 300u);
    ASSERT_EQ(file.U32(72), 2u) << "300 FAT sectors need two DIFAT sectors";
    EngineState& state = GetEngineState();
    // The engine state is shared by the whole process, so the test measures the increase and not
    // the absolute value.
    const auto total = state.progressTotal;
    OleFile ole;
    ASSERT_TRUE(ole.OpenMemory(file.bytes));
    EXPECT_EQ(state.progressTotal - total, 2) << "before FAT sectors 128 and 256";
    OleStream* stream = ole.OpenStream("Multi");
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(ReadWhole(*stream, 70000), PatternBytes(70000, 4));
}

// Fails the first allocation, then the second, and so on, until a load needs fewer than n and
// completes. The bound of 500 only stops a runaway loop; a load that came to need that many
// allocations would fail the last check.
TEST(OleFile, AnAllocationFailingAnywhereInALoadUnwindsWithoutLeaks) {
    const CompoundFile file = BuildCompoundFile(kStreams);
    bool reachedTheEnd = false;
    for (uint32_t n = 1; n < 500 && !reachedTheEnd; ++n) {
        FailAllocationAt(n);
        bool opened = false;
        const int code = CatchInitialisation([&] {
            // Lives inside the guarded body, so a raise has to destroy a half-loaded file.
            OleFile ole;
            opened = ole.OpenMemory(file.bytes) && ole.OpenStream("Multi");
        });
        // On the last pass the armed fault was never reached; left in place, it would hit some
        // later allocation.
        ClearFaults();
        reachedTheEnd = code == 0;
        // A failed allocation has to arrive as the catch point's code. A load that returns
        // normally but without the stream would mean the failure was swallowed.
        EXPECT_TRUE(code == kCatchPointCode || opened) << "allocation " << n;
    }
    EXPECT_TRUE(reachedTheEnd);
}

}  // namespace
}  // namespace kx
