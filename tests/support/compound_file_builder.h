// Builds small compound files in memory, so that tests can show what is in them and damage them
// on purpose.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kx::test {

struct CompoundEntry {
    std::string name;
    std::vector<uint8_t> data;
    bool isStorage = false;
    int parent = 0;  // 0 is the root; otherwise the index + 1 of an earlier storage entry
};

struct CompoundLayout {
    // Siblings as one chain of right-sibling links instead of a balanced tree.
    bool chainSiblings = false;
    uint32_t miniStreamCutoff = 4096;
    // FAT sectors to write at the least; past 109 they are listed in DIFAT sectors.
    uint32_t minFatSectors = 1;
};

struct CompoundFile {
    std::vector<uint8_t> bytes;

    // Directory entry `id` (0 the root, then the entries in the order given).
    size_t DirEntryOffset(uint32_t id) const;
    uint32_t StartSector(uint32_t id) const { return U32(DirEntryOffset(id) + 116); }
    uint32_t FatEntryOffset(uint32_t sector) const;

    uint32_t U32(size_t offset) const;
    void SetU32(size_t offset, uint32_t value);
    void SetU16(size_t offset, uint16_t value);
};

// Version 3: 512-byte sectors and 64-byte mini sectors.
CompoundFile BuildCompoundFile(const std::vector<CompoundEntry>& entries, const CompoundLayout& layout = {});

// Bytes whose value shows their position, so that a misplaced read is seen.
std::vector<uint8_t> PatternBytes(size_t size, uint8_t seed);

}  // namespace kx::test
