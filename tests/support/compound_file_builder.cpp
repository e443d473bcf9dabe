/*
 * Builds a compound file in one pass over a plan: it packs the small streams into a mini stream,
 * counts the sectors of each part, sizes the FAT to cover them all and then fills the sectors
 * through one running cursor. The directory and the FAT are written once the start sectors are
 * known, and the header goes in front at the end. The accessors find their way by reading that
 * header back, so they need a finished file whose header fields are still intact.
 */
#include "support/compound_file_builder.h"

#include <algorithm>
#include <cstring>

namespace kx::test {

namespace {

constexpr uint32_t kSector = 512;
constexpr uint32_t kMiniSector = 64;
// Stands for an absent link in directory entries as well as for an unused FAT entry.
constexpr uint32_t kFree = 0xFFFFFFFF;
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatMark = 0xFFFFFFFD;

// Rounds up: 513 bytes in units of 512 give (513 + 511) / 512 = 2, and 0 bytes give 0.
uint32_t SectorsFor(size_t bytes, uint32_t unit) {
    return static_cast<uint32_t>((bytes + unit - 1) / unit);
}

uint32_t SizeOf(const std::vector<uint8_t>& bytes) {
    return static_cast<uint32_t>(bytes.size());
}

// The links are directory ids, not positions in a list of siblings.
struct DirNode {
    uint32_t left = kFree, right = kFree, child = kFree;
};

// Links ids[lo, hi) into a tree (or a chain) and answers its top.
uint32_t LinkSiblings(std::vector<DirNode>& nodes, const std::vector<uint32_t>& ids, size_t lo, size_t hi,
                      bool chain) {
    if (lo >= hi) return kFree;
    // An in-order walk gives the ids in the order passed in; nothing is sorted here. For five ids
    // the top is index 2, with 1 and 4 as the tops of its halves. In a chain the first id is the
    // top, so the left links stay empty.
    const size_t top = chain ? lo : lo + (hi - lo) / 2;
    nodes[ids[top]].left = LinkSiblings(nodes, ids, lo, top, chain);
    nodes[ids[top]].right = LinkSiblings(nodes, ids, top + 1, hi, chain);
    return ids[top];
}

}  // namespace

// The + 1 skips the header, which fills the first 512 bytes. Plain addition of id * 128 works
// because the directory's sectors lie one after another: with the directory at sector 1, entry 2
// is at 2 * 512 + 256 = 1280.
size_t CompoundFile::DirEntryOffset(uint32_t id) const {
    return (U32(48) + 1) * kSector + id * 128;
}

// A FAT sector holds 128 entries, so sector 130 is entry 2 of the second one listed in the header.
// DIFAT sectors aren't followed: the sector must be below 109 * 128 = 13952.
uint32_t CompoundFile::FatEntryOffset(uint32_t sector) const {
    return (U32(76 + 4 * (sector / 128)) + 1) * kSector + (sector % 128) * 4;
}

uint32_t CompoundFile::U32(size_t offset) const {
    uint32_t value;
    // Asking at() for the last of the four bytes checks the whole range, and a short file throws;
    // the - 3 goes back to the first byte.
    std::memcpy(&value, &bytes.at(offset + 3) - 3, 4);
    return value;
}

void CompoundFile::SetU32(size_t offset, uint32_t value) {
    std::memcpy(&bytes.at(offset + 3) - 3, &value, 4);
}
void CompoundFile::SetU16(size_t offset, uint16_t value) {
    std::memcpy(&bytes.at(offset + 1) - 1, &value, 2);
}

std::vector<uint8_t> PatternBytes(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    // i * 7 alone would repeat every 256 bytes. The i / 251 term breaks that: byte 0 is seed, byte
    // 256 is seed + 1.
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + seed + i / 251);
    return bytes;
}

CompoundFile BuildCompoundFile(const std::vector<CompoundEntry>& entries, const CompoundLayout& layout) {
    // Id 0 is the root, so id i belongs to entries[i - 1] throughout.
    const uint32_t count = static_cast<uint32_t>(entries.size()) + 1;
    const auto inMini = [&](const CompoundEntry& e) {
        // A stream of exactly the cutoff size is a large one: with 4096, 4095 bytes go into the
        // mini stream and 4096 don't.
        return !e.isStorage && !e.data.empty() && e.data.size() < layout.miniStreamCutoff;
    };

    // The mini stream and its mini-FAT.
    std::vector<uint8_t> miniStream;
    std::vector<uint32_t> miniFat;
    // Storages keep this end mark, as they have no data of their own.
    std::vector<uint32_t> start(count, kEndOfChain);
    for (uint32_t i = 1; i < count; ++i) {
        const CompoundEntry& e = entries[i - 1];
        if (!inMini(e)) continue;
        const uint32_t sectors = SectorsFor(e.data.size(), kMiniSector);
        // For a small stream this counts mini sectors, not sectors of the file.
        start[i] = static_cast<uint32_t>(miniFat.size());
        for (uint32_t s = 0; s < sectors; ++s)
            miniFat.push_back(s + 1 < sectors ? start[i] + s + 1 : kEndOfChain);
        miniStream.insert(miniStream.end(), e.data.begin(), e.data.end());
        // Padding to 64 bytes keeps the data in step with miniFat: 100 bytes take 128, and the
        // next stream starts on its own mini sector.
        miniStream.resize(miniFat.size() * kMiniSector, 0);
    }

    // Sector plan: FAT, directory, mini-FAT, mini stream, then each large stream.
    const uint32_t dirSectors = SectorsFor(count * 128, kSector);
    const uint32_t miniFatSectors = SectorsFor(miniFat.size() * 4, kSector);
    const uint32_t miniStreamSectors = SectorsFor(miniStream.size(), kSector);
    uint32_t dataSectors = 0;
    for (const CompoundEntry& e : entries)
        if (!e.isStorage && !inMini(e)) dataSectors += SectorsFor(e.data.size(), kSector);
    const uint32_t others = dirSectors + miniFatSectors + miniStreamSectors + dataSectors;
    // The header lists 109 FAT sectors and a DIFAT sector 127 more: 109 need none, 110 to 236 need
    // one, 237 need two.
    const auto difatSectorsFor = [](uint32_t fat) { return fat > 109 ? (fat - 109 + 126) / 127 : 0; };
    uint32_t fatSectors = std::max(layout.minFatSectors, 1u);
    // The FAT also has to map itself and the DIFAT. With 128 other sectors, one FAT sector covers
    // 128 of 129, so a second is added.
    while (fatSectors * 128 < fatSectors + difatSectorsFor(fatSectors) + others)
        ++fatSectors;
    const uint32_t difatSectors = difatSectorsFor(fatSectors);

    const uint32_t total = fatSectors + difatSectors + others;
    std::vector<uint32_t> fat(fatSectors * 128, kFree);
    std::vector<uint8_t> body(size_t{total} * kSector, 0);
    uint32_t next = 0;
    // Sizes are 32-bit, as in the file's own directory entries.
    const auto place = [&](const uint8_t* data, uint32_t size, uint32_t sectors) {
        const uint32_t first = next;
        for (uint32_t s = 0; s < sectors; ++s)
            fat[first + s] = s + 1 < sectors ? first + s + 1 : kEndOfChain;
        // An empty stream may be placed when next is already at the end of body, where even taking
        // the address would be out of range.
        if (size) std::memcpy(&body[size_t{first} * kSector], data, size);
        next += sectors;
        return sectors ? first : kEndOfChain;
    };
    constexpr uint32_t kDifatMark = 0xFFFFFFFC;
    // The FAT comes first, so its sector s has number s; the DIFAT and the header can list plain
    // indices.
    for (uint32_t s = 0; s < fatSectors; ++s)
        fat[s] = kFatMark;
    for (uint32_t d = 0; d < difatSectors; ++d) {
        const uint32_t sector = fatSectors + d;
        fat[sector] = kDifatMark;
        uint8_t* out = &body[size_t{sector} * kSector];
        for (uint32_t i = 0; i < 127; ++i) {
            const uint32_t listed = 109 + d * 127 + i;
            const uint32_t value = listed < fatSectors ? listed : kFree;
            std::memcpy(out + 4 * i, &value, 4);
        }
        const uint32_t following = d + 1 < difatSectors ? sector + 1 : kEndOfChain;
        std::memcpy(out + 508, &following, 4);
    }
    next = fatSectors + difatSectors;
    // Only reserved here: the entries need the start sectors that the calls below hand out.
    const uint32_t dirStart = place(nullptr, 0, dirSectors);
    std::vector<uint8_t> miniFatBytes(miniFat.size() * 4);
    if (!miniFat.empty()) std::memcpy(miniFatBytes.data(), miniFat.data(), miniFatBytes.size());
    const uint32_t miniFatStart = place(miniFatBytes.data(), SizeOf(miniFatBytes), miniFatSectors);
    const uint32_t miniStreamStart = place(miniStream.data(), SizeOf(miniStream), miniStreamSectors);
    for (uint32_t i = 1; i < count; ++i) {
        const CompoundEntry& e = entries[i - 1];
        if (!e.isStorage && !inMini(e))
            start[i] = place(e.data.data(), SizeOf(e.data), SectorsFor(e.data.size(), kSector));
    }
    // Must come after the last call of place, which is still filling in fat.
    for (uint32_t s = 0; s < fatSectors; ++s)
        std::memcpy(&body[size_t{s} * kSector], &fat[s * 128], kSector);

    // The directory tree.
    std::vector<DirNode> nodes(count);
    // Entries without children get kFree from the empty range. An entry whose parent matches no id
    // is still written to the directory, but nothing links to it.
    for (uint32_t parent = 0; parent < count; ++parent) {
        std::vector<uint32_t> children;
        for (uint32_t i = 1; i < count; ++i)
            if (static_cast<uint32_t>(entries[i - 1].parent) == parent) children.push_back(i);
        nodes[parent].child = LinkSiblings(nodes, children, 0, children.size(), layout.chainSiblings);
    }
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t* out = &body[size_t{dirStart} * kSector + i * 128];
        const std::string name = i == 0 ? "Root Entry" : entries[i - 1].name;
        // The name field holds 32 two-byte units with the closing zero, so 31 are left. The length
        // counts that zero in bytes: "Root Entry" gives 22.
        const size_t units = std::min<size_t>(name.size(), 31);
        for (size_t u = 0; u < units; ++u)
            out[2 * u] = static_cast<uint8_t>(name[u]);
        const uint16_t nameLength = static_cast<uint16_t>((units + 1) * 2);
        std::memcpy(out + 64, &nameLength, 2);
        out[66] = i == 0 ? 5 : entries[i - 1].isStorage ? 1 : 2;
        out[67] = 1;
        std::memcpy(out + 68, &nodes[i].left, 4);
        std::memcpy(out + 72, &nodes[i].right, 4);
        std::memcpy(out + 76, &nodes[i].child, 4);
        // The root entry carries the mini stream's start and size.
        const uint32_t first = i == 0 ? (miniStream.empty() ? kEndOfChain : miniStreamStart) : start[i];
        const uint32_t size = i == 0 ? static_cast<uint32_t>(miniStream.size())
                                     : static_cast<uint32_t>(entries[i - 1].data.size());
        std::memcpy(out + 116, &first, 4);
        std::memcpy(out + 120, &size, 4);
    }
    // Fills up the last directory sector: unused slots keep type 0, and their three links read as
    // kFree.
    for (uint32_t i = count; i < dirSectors * 4; ++i) {
        uint8_t* out = &body[size_t{dirStart} * kSector + i * 128];
        std::memset(out + 68, 0xFF, 12);
    }

    // The header.
    CompoundFile file;
    file.bytes.assign(kSector, 0);
    const uint8_t signature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(file.bytes.data(), signature, 8);
    file.SetU16(24, 0x3E);
    file.SetU16(26, 3);
    file.SetU16(28, 0xFFFE);
    // The two shifts have to agree with the constants: 1 << 9 = kSector and 1 << 6 = kMiniSector.
    file.SetU16(30, 9);
    file.SetU16(32, 6);
    file.SetU32(44, fatSectors);
    file.SetU32(48, dirStart);
    file.SetU32(56, layout.miniStreamCutoff);
    file.SetU32(60, miniFatSectors ? miniFatStart : kEndOfChain);
    file.SetU32(64, miniFatSectors);
    // The DIFAT follows the FAT directly, so its first sector has the number fatSectors.
    file.SetU32(68, difatSectors ? fatSectors : kEndOfChain);
    file.SetU32(72, difatSectors);
    for (uint32_t i = 0; i < 109; ++i)
        file.SetU32(76 + 4 * i, i < fatSectors ? i : kFree);
    file.bytes.insert(file.bytes.end(), body.begin(), body.end());
    return file;
}

}  // namespace kx::test
