#include "base/ole_file.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/byte_reader.h"
#include "base/checked.h"
#include "base/engine_state.h"
#include "base/file_object.h"
#include "base/yield.h"
#include "base/zem_try.h"

namespace kx {

namespace {

// Compound File Binary, version 3: 512-byte sectors and 64-byte mini sectors. The header's shift
// fields are not consulted.
constexpr uint32_t kSectorSize = 512;
constexpr uint32_t kMiniSectorSize = 64;
constexpr uint32_t kHeaderSize = 512;
constexpr size_t kEntriesPerFatSector = kSectorSize / 4;
constexpr size_t kHeaderDifatEntries = 109;
constexpr uint32_t kDirEntrySize = 128;
constexpr uint32_t kDirEntriesPerSector = kSectorSize / kDirEntrySize;
constexpr uint16_t kMaxNameLength = 64;
// The tree walk nests this deep at most; a deeper tree (or a long chain of siblings) is refused.
constexpr int kMaxDirectoryNesting = 50;
// Progress is reported (and the task may yield or be cancelled) every this many FAT sectors.
constexpr uint32_t kFatSectorsPerProgressStep = 128;

constexpr uint32_t kFreeSector = 0xFFFFFFFF;  // also "no sibling" or "no child"
constexpr uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr uint32_t kFatSectorMark = 0xFFFFFFFD;
constexpr uint32_t kNoEntry = kFreeSector;

constexpr std::array<uint8_t, 8> kSignature = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr std::string_view kDualStorageName = "PP97_DUALSTORAGE";

uint64_t SectorOffset(uint32_t sector) {
    return (uint64_t{sector} + 1) * kSectorSize;
}

bool IsChainLink(uint32_t sector) {
    return sector != kFreeSector && sector != kEndOfChain && sector != kFatSectorMark;
}

// Whether the entry's name, each unit narrowed to its low byte, is `name`.
bool NarrowNameIs(const OleDirEntry& entry, std::string_view name) {
    if (entry.nameLength / 2 != name.size() + 1 || name.size() >= entry.name.size()) return false;
    for (size_t i = 0; i < name.size(); ++i)
        if (static_cast<char>(entry.name[i] & 0xFF) != name[i]) return false;
    return entry.name[name.size()] == 0;
}

// The root is a type-5 entry. The one that opens the directory is the root whatever its name:
// writers name it "Root Entry" as a rule, but some name it after the folder the file was saved from,
// or leave it unnamed. Further on, a type-5 entry is taken as the root only by that name ("R" alone
// in old writers, its one unit in either byte order).
bool IsRootEntry(const OleDirEntry& entry, size_t index) {
    constexpr uint16_t kLetterR = 0x0052;
    constexpr uint16_t kSwappedLetterR = 0x5200;
    constexpr uint16_t kRootEntryNameLength = 22;  // "Root Entry" and its terminator
    if (entry.type != OleEntryType::Root) return false;
    if (index == 0) return true;
    const uint16_t first = entry.name[0];
    return (first == kLetterR && entry.nameLength == kRootEntryNameLength) ||
           ((first == kLetterR || first == kSwappedLetterR) && entry.nameLength == 2);
}

// The root entry, or null when the directory has none.
const OleDirEntry* FindRootEntry(const Vector<OleDirEntry>& entries) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (IsRootEntry(entries[i], i)) return &entries[i];
    return nullptr;
}

OleDirEntry DecodeDirEntry(ByteReader in) {
    OleDirEntry entry;
    for (uint16_t& unit : entry.name)
        unit = in.u16();
    entry.nameLength = in.u16();
    entry.type = OleEntryType{in.u8()};
    in.skip(1);  // colour
    entry.left = in.u32();
    entry.right = in.u32();
    entry.child = in.u32();
    in.skip(16 + 4 + 8 + 8);  // class id, state bits, creation and modification times
    entry.startSector = in.u32();
    entry.size = in.u32();
    return entry;
}

void ReportFatProgress() {
    EngineState& state = GetEngineState();
    state.progressTotal += 1;
    state.progressDone = std::min(state.progressDone + 1, state.progressTotal);
    YieldPoint();
}

}  // namespace

// The fields of the 512-byte header that loading uses.
struct OleFile::Header {
    uint32_t fatSectors = 0;
    uint32_t firstDirectorySector = 0;
    uint32_t miniStreamCutoff = 0;
    uint32_t firstMiniFatSector = 0;
    uint32_t miniFatSectors = 0;
    uint32_t firstDifatSector = 0;
    uint32_t difatSectors = 0;
    std::array<uint32_t, kHeaderDifatEntries> difat{};
};

// A set of small ids (sectors or directory entries), so that no chain or walk visits one twice.
class OleFile::SectorSet {
  public:
    explicit SectorSet(uint64_t count) : bits_((count + 63) / 64, 0), count_(count) {}
    // False when the id is out of range or was inserted before.
    bool Insert(uint64_t id) {
        if (id >= count_) return false;
        uint64_t& word = bits_[id / 64];
        const uint64_t bit = uint64_t{1} << (id % 64);
        if (word & bit) return false;
        word |= bit;
        return true;
    }
    bool Contains(uint64_t id) const { return id < count_ && (bits_[id / 64] >> (id % 64) & 1); }

  private:
    Vector<uint64_t> bits_;
    uint64_t count_;
};

OleFile::OleFile() = default;

OleFile::~OleFile() {
    Close();
}

void OleFile::Close() {
    dualStreams_.clear();
    streams_.clear();
    rootStream_ = nullptr;
    entries_.clear();
    miniFat_.clear();
    fat_.clear();
    difat_.clear();
    file_.reset();
    image_ = {};
    size_ = 0;
    filePosition_ = 0;
    isPowerPointName_ = false;
    dualStorage_ = false;
}

bool OleFile::OpenPath(const char* path) {
    Close();
    error_ = OleError::None;
    return OpenFile(path) && Load();
}

bool OleFile::OpenFile(const char* path) {
    const std::string_view name = path ? path : "";
    const size_t dot = name.rfind('.');
    isPowerPointName_ =
        dot != std::string_view::npos && (name.substr(dot) == ".ppt" || name.substr(dot) == ".PPT");
    file_ = std::make_unique<FileObject>();
    if (!file_->Open(path, "rb")) {
        file_.reset();
        return Fail(OleError::ReadFailed);
    }
    const int64_t size = file_->GetSize();
    size_ = size > 0 ? static_cast<uint64_t>(size) : 0;
    filePosition_ = static_cast<uint64_t>(std::max<int64_t>(file_->Tell(), 0));
    return true;
}

void OleFile::ReleaseFile() {
    if (file_) file_->Close();
}

bool OleFile::ReopenFile(const char* path) {
    if (!file_ || file_->isOpen()) return isFileOpen();
    if (!file_->Open(path, "rb")) return false;
    if (file_->GetSize() != static_cast<int64_t>(size_)) {
        file_->Close();
        return false;
    }
    filePosition_ = static_cast<uint64_t>(std::max<int64_t>(file_->Tell(), 0));
    return true;
}

bool OleFile::isFileOpen() const {
    return !file_ || file_->isOpen();
}

bool OleFile::OpenMemory(std::span<const uint8_t> image) {
    Close();
    error_ = OleError::None;
    image_ = image;
    size_ = image.size();
    return Load();
}

OleError OleFile::TakeError() {
    return std::exchange(error_, OleError::None);
}

bool OleFile::Fail(OleError error) {
    error_ = error;
    return false;
}

size_t OleFile::ReadAt(uint64_t offset, void* buffer, size_t n) {
    if (offset >= size_) return 0;
    n = static_cast<size_t>(std::min<uint64_t>(n, size_ - offset));
    if (!file_) {
        std::memcpy(buffer, image_.data() + offset, n);
        return n;
    }
    if (offset != filePosition_ && !file_->Seek(SeekOrigin::Start, static_cast<int64_t>(offset))) {
        filePosition_ = size_;  // unknown: seek again next time
        return 0;
    }
    const size_t got = file_->Read(buffer, n);
    filePosition_ = offset + got;
    return got;
}

// Sectors that lie (at least in part) within the file.
uint64_t OleFile::sectorCount() const {
    return size_ > kHeaderSize ? (size_ - kHeaderSize + kSectorSize - 1) / kSectorSize : 0;
}

// Appends the first `entries` u32 values of a whole sector to the table.
bool OleFile::ReadSectorTable(uint32_t sector, Vector<uint32_t>& table, size_t entries) {
    std::array<uint8_t, kSectorSize> bytes;
    if (ReadAt(SectorOffset(sector), bytes.data(), bytes.size()) != bytes.size()) return false;
    ByteReader in(bytes);
    for (size_t i = 0; i < entries; ++i)
        table.push_back(in.u32());
    return true;
}

bool OleFile::Load() {
    Header header;
    if (!ReadHeader(header) || !LoadDifat(header) || !LoadFat(header) || !LoadMiniFat(header)) return false;
    if (!LoadDirectory(header)) return Fail(OleError::BadStructure);
    sectorMarks_.assign(sectorCount(), 0);
    miniSectorMarks_.assign(miniFat_.size(), 0);
    BuildStreams(header);
    if (isPowerPointName_) dualStorage_ = FindDualStorage(header);
    sectorMarks_ = {};
    miniSectorMarks_ = {};
    return true;
}

bool OleFile::ReadHeader(Header& header) {
    std::array<uint8_t, kHeaderSize> bytes;
    if (ReadAt(0, bytes.data(), bytes.size()) != bytes.size()) return Fail(OleError::ReadFailed);
    ByteReader in(bytes);
    if (!std::ranges::equal(in.bytes(kSignature.size()), kSignature)) return Fail(OleError::BadStructure);
    in.seek(44);
    header.fatSectors = in.u32();
    header.firstDirectorySector = in.u32();
    in.skip(4);  // transaction signature
    header.miniStreamCutoff = in.u32();
    header.firstMiniFatSector = in.u32();
    header.miniFatSectors = in.u32();
    header.firstDifatSector = in.u32();
    header.difatSectors = in.u32();
    for (uint32_t& entry : header.difat)
        entry = in.u32();
    return true;
}

bool OleFile::LoadDifat(const Header& header) {
    for (uint32_t entry : header.difat) {
        if (entry == kFreeSector) break;
        difat_.push_back(entry);
    }
    SectorSet seen(sectorCount());
    uint32_t sector = header.firstDifatSector;
    for (uint32_t i = 0; i < header.difatSectors; ++i) {
        if (static_cast<int32_t>(sector) < 0) return Fail(OleError::ReadFailed);  // end of chain too
        if (!seen.Insert(sector)) break;  // a loop: what was read so far stands
        if (!ReadSectorTable(sector, difat_, kEntriesPerFatSector)) return Fail(OleError::ReadFailed);
        sector = difat_.back();  // the last entry of a DIFAT sector names the next one
        difat_.pop_back();
    }
    return true;
}

bool OleFile::LoadFat(const Header& header) {
    // Each FAT sector is a distinct sector of the file, so the count is bounded by the file's size
    // before anything is allocated.
    if (difat_.size() < header.fatSectors || header.fatSectors > sectorCount())
        return Fail(OleError::ReadFailed);
    fat_.reserve(size_t{header.fatSectors} * kEntriesPerFatSector);
    for (uint32_t i = 0; i < header.fatSectors; ++i) {
        if (i != 0 && i % kFatSectorsPerProgressStep == 0) ReportFatProgress();
        if (!ReadSectorTable(difat_[i], fat_, kEntriesPerFatSector)) return Fail(OleError::ReadFailed);
    }
    return true;
}

bool OleFile::LoadMiniFat(const Header& header) {
    if (header.miniFatSectors == 0) return true;
    SectorSet seen(sectorCount());
    for (uint32_t sector = header.firstMiniFatSector; sector != kEndOfChain; sector = fat_[sector]) {
        if (sector >= fat_.size()) return Fail(OleError::MiniFatOutsideFat);
        if (!seen.Insert(sector)) break;
        if (!ReadSectorTable(sector, miniFat_, kEntriesPerFatSector)) return Fail(OleError::ReadFailed);
    }
    return true;
}

bool OleFile::LoadDirectory(const Header& header) {
    SectorSet seen(sectorCount());
    uint32_t sector = header.firstDirectorySector;
    for (;;) {
        if (!IsChainLink(sector) || sector >= fat_.size() || !seen.Insert(sector)) return false;
        std::array<uint8_t, kSectorSize> bytes;
        if (ReadAt(SectorOffset(sector), bytes.data(), bytes.size()) != bytes.size()) return false;
        ByteReader in(bytes);
        for (uint32_t i = 0; i < kDirEntriesPerSector; ++i) {
            const OleDirEntry entry = DecodeDirEntry(in.sub(kDirEntrySize));
            if (entry.nameLength > kMaxNameLength) return false;
            entries_.push_back(entry);
        }
        const uint32_t next = fat_[sector];
        if (next == sector || next == kEndOfChain || next == kFatSectorMark || seen.Contains(next)) break;
        sector = next;
    }
    if (!FindRootEntry(entries_)) return false;
    SectorSet walked(entries_.size());
    nesting_ = 0;
    rememberedSlot_ = kNoEntry;
    return WalkDirectoryTree(0, 0, walked);
}

// Sets the depth of every entry reached from `id` and relinks each sibling set into one list along
// the right-sibling ids: a left sibling is moved to the end of its set's list. Links out of range or
// back to an entry already reached are cut, so that every list ends and no entry is walked twice.
bool OleFile::WalkDirectoryTree(uint32_t id, uint16_t depth, SectorSet& walked) {
    if (++nesting_ >= kMaxDirectoryNesting) return false;
    walked.Insert(id);
    OleDirEntry& entry = entries_[id];
    entry.depth = depth;
    const auto follow = [&](uint32_t& link, uint16_t linkDepth) {
        if (link != kNoEntry && (link >= entries_.size() || walked.Contains(link))) link = kNoEntry;
        return link == kNoEntry || WalkDirectoryTree(link, linkDepth, walked);
    };
    bool ok = follow(entry.child, depth + 1) && follow(entry.right, depth);
    if (ok && entry.right == kNoEntry) rememberedSlot_ = id;
    if (ok && entry.left != kNoEntry) {
        const uint32_t moved = std::exchange(entry.left, kNoEntry);
        if (moved < entries_.size() && !walked.Contains(moved)) {
            entries_[rememberedSlot_].right = moved;
            ok = WalkDirectoryTree(moved, depth, walked);
        }
    }
    --nesting_;
    return ok;
}

void OleFile::BuildStreams(const Header& header) {
    const OleDirEntry* root = FindRootEntry(entries_);
    for (const OleDirEntry& entry : entries_) {
        if (entry.depth > 1 || entry.nameLength == 0) continue;
        if (!IsChainLink(entry.startSector) || entry.size == 0) continue;
        const bool isRoot = &entry == root;
        // The mini stream lives in the root's chain, so the root is built before the streams in it.
        if (!rootStream_ && !isRoot && root->size != 0 && IsChainLink(root->startSector)) {
            streams_.push_back(BuildStream(*root, header));
            rootStream_ = streams_.back().get();
        }
        if (isRoot && rootStream_) continue;
        streams_.push_back(BuildStream(entry, header));
        if (isRoot) rootStream_ = streams_.back().get();
    }
}

std::unique_ptr<OleStream> OleFile::BuildStream(const OleDirEntry& entry, const Header& header) {
    const bool inMiniStream = entry.type != OleEntryType::Root && entry.size < header.miniStreamCutoff;
    return std::make_unique<OleStream>(*this, entry,
                                       inMiniStream ? MiniFatExtents(entry) : FatExtents(entry));
}

namespace {

// Adds a piece at `fileOffset`, lengthening the last extent when the piece continues it.
void AppendPiece(Vector<OleExtent>& extents, uint64_t fileOffset, uint32_t streamOffset, uint32_t length) {
    if (!extents.empty()) {
        OleExtent& last = extents.back();
        if (last.fileOffset + last.length == fileOffset) {
            last.length += length;
            return;
        }
    }
    extents.push_back({.fileOffset = fileOffset, .streamOffset = streamOffset, .length = length});
}

}  // namespace

// False when the sector is out of range or the current chain has visited it.
bool OleFile::MarkInChain(Vector<uint32_t>& marks, uint64_t id) {
    if (id >= marks.size() || marks[id] == chain_) return false;
    marks[id] = chain_;
    return true;
}

Vector<OleExtent> OleFile::FatExtents(const OleDirEntry& entry) {
    Vector<OleExtent> extents;
    ++chain_;
    uint32_t streamOffset = 0;
    for (uint32_t sector = entry.startSector; streamOffset < entry.size && sector < fat_.size();
         sector = fat_[sector]) {
        // A sector past the file's bytes is refused by the marks too.
        if (!MarkInChain(sectorMarks_, sector)) break;
        const uint64_t offset = SectorOffset(sector);
        const uint32_t piece = static_cast<uint32_t>(
            std::min<uint64_t>({entry.size - streamOffset, kSectorSize, size_ - offset}));
        AppendPiece(extents, offset, streamOffset, piece);
        streamOffset += piece;
        if (piece < kSectorSize) break;
    }
    return extents;
}

// An offset past the root's bytes maps to nothing: what follows the mini stream in the file is not
// its content, so a chain that leads there ends.
std::optional<OleFile::MappedOffset> OleFile::MapMiniStreamOffset(uint64_t offset) const {
    if (!rootStream_ || offset >= rootStream_->length()) return std::nullopt;
    const std::span<const OleExtent> root = rootStream_->extents_;
    const auto within = std::ranges::upper_bound(root, offset, {}, &OleExtent::streamOffset) - 1;
    const uint64_t distance = offset - within->streamOffset;
    return MappedOffset{.fileOffset = within->fileOffset + distance, .contiguous = within->length - distance};
}

Vector<OleExtent> OleFile::MiniFatExtents(const OleDirEntry& entry) {
    Vector<OleExtent> extents;
    if (!rootStream_) return extents;
    ++chain_;
    uint32_t streamOffset = 0;
    for (uint32_t sector = entry.startSector; streamOffset < entry.size && sector < miniFat_.size();
         sector = miniFat_[sector]) {
        if (!MarkInChain(miniSectorMarks_, sector)) break;
        const auto mapped = MapMiniStreamOffset(uint64_t{sector} * kMiniSectorSize);
        if (!mapped) break;
        // Root extents end on sector boundaries, so a mini sector never straddles two of them.
        const uint32_t piece = static_cast<uint32_t>(
            std::min<uint64_t>({entry.size - streamOffset, kMiniSectorSize, mapped->contiguous}));
        AppendPiece(extents, mapped->fileOffset, streamOffset, piece);
        streamOffset += piece;
        if (piece < kMiniSectorSize) break;
    }
    return extents;
}

bool OleFile::FindDualStorage(const Header& header) {
    const auto storage = std::ranges::find_if(entries_, [](const OleDirEntry& entry) {
        return entry.type == OleEntryType::Storage && NarrowNameIs(entry, kDualStorageName);
    });
    if (storage == entries_.end() || storage->child >= entries_.size()) return false;
    // The tree walk cut every link back to an entry already reached, so this list ends; the count
    // bounds it all the same.
    uint32_t id = storage->child;
    for (size_t listed = 0; id < entries_.size() && listed < entries_.size(); ++listed) {
        dualStreams_.push_back(BuildStream(entries_[id], header));
        id = entries_[id].right;
    }
    return true;
}

OleStream* OleFile::OpenStream(std::string_view name) {
    OleStream* found = nullptr;
    if (dualStorage_) {
        const auto match = std::ranges::find(dualStreams_, name, &OleStream::name);
        if (match != dualStreams_.end()) found = match->get();
    } else {
        const auto first = std::ranges::find(streams_, name, &OleStream::name);
        if (first != streams_.end()) {
            found = first->get();
            const auto larger = std::find_if(first + 1, streams_.end(), [&](const auto& stream) {
                return stream->name() == name && stream->size() > found->size();
            });
            if (larger != streams_.end()) found = larger->get();
        }
    }
    if (!found) {
        error_ = OleError::NoSuchStream;
        return nullptr;
    }
    found->Seek(0);
    return found;
}

// The file layer serves the current document from its memory copy, or from the host's memory image
// when one was handed over, so the path reaches the same bytes either way.
std::unique_ptr<OleFile> OpenDocumentCompoundFile(const char* path) {
    auto file = std::make_unique<OleFile>();
    if (!file->OpenPath(path)) {
        SignalEngineError();
        return nullptr;
    }
    return file;
}

}  // namespace kx
