#include "doc/file/bin_table.h"

#include <algorithm>

#include "base/byte_reader.h"
#include "doc/file/little_endian.h"
#include "doc/file/plc.h"

namespace kx {

namespace {

constexpr size_t kBinEntryBytes = 4;
constexpr size_t kFcBytes = 4;
constexpr size_t kChpxOffsetBytes = 1;
constexpr size_t kBxBytes = 13;  // the PAPX offset and the paragraph height record
constexpr size_t kCrunOffset = kFkpPageBytes - 1;
// A bin table entry's page number is its low 22 bits; the rest are unused.
constexpr uint32_t kPageNumberMask = 0x3FFFFF;

size_t EntryBytes(FkpKind kind) {
    return kind == FkpKind::Chpx ? kChpxOffsetBytes : kBxBytes;
}

// The number of runs of a page whose tables fit in it, or nothing.
std::optional<size_t> RunCount(const FkpPage& page, FkpKind kind) {
    const size_t crun = page[kCrunOffset];
    if ((crun + 1) * kFcBytes + crun * EntryBytes(kind) > kCrunOffset) return std::nullopt;
    return crun;
}

}  // namespace

std::optional<BinTable> BinTable::Read(std::span<const uint8_t> table, FcLcb pair, FkpKind kind) {
    if (pair.lcb == 0) return std::nullopt;
    const auto plc = Plc::At(table, pair, kBinEntryBytes);
    if (!plc || plc->count() == 0) return std::nullopt;
    BinTable bins;
    bins.kind_ = kind;
    bins.fcs_.reserve(plc->count() + 1);
    bins.pns_.reserve(plc->count());
    for (size_t i = 0; i <= plc->count(); ++i)
        bins.fcs_.push_back(plc->cp(i));
    for (size_t i = 0; i < plc->count(); ++i)
        bins.pns_.push_back(ByteReader(plc->data(i)).u32() & kPageNumberMask);
    return bins;
}

std::optional<uint32_t> BinTable::load(uint32_t fc, const FkpPageSource& source) {
    // The page whose interval [fcs_[i], fcs_[i + 1]) holds fc.
    const auto after = std::ranges::upper_bound(fcs_, fc);
    if (after == fcs_.begin() || after == fcs_.end()) return std::nullopt;
    const size_t interval = static_cast<size_t>(after - fcs_.begin()) - 1;
    const uint32_t pn = pns_[interval];
    if (pagePn_ != pn) {
        FkpPage page;
        if (!source(pn, page) || !RunCount(page, kind_)) return std::nullopt;
        page_ = page;
        pagePn_ = pn;
        entry_.reset();
    }
    const auto entry = entryFor(fc);
    if (!entry) return std::nullopt;
    entry_ = entry;
    return ReadLE32(page_, (*entry + 1) * kFcBytes);
}

std::optional<size_t> BinTable::entryFor(uint32_t fc) const {
    const size_t crun = *RunCount(page_, kind_);
    // rgfc holds crun + 1 ascending FCs; a binary search over them finds the run.
    size_t low = 0;
    size_t high = crun;
    if (crun == 0 || fc < ReadLE32(page_, 0) || fc >= ReadLE32(page_, crun * kFcBytes)) return std::nullopt;
    while (high - low > 1) {
        const size_t middle = (low + high) / 2;
        if (ReadLE32(page_, middle * kFcBytes) <= fc)
            low = middle;
        else
            high = middle;
    }
    return low;
}

std::span<const uint8_t> BinTable::currentProperties() const {
    if (!entry_) return {};
    const size_t crun = page_[kCrunOffset];
    const size_t entryAt = (crun + 1) * kFcBytes + *entry_ * EntryBytes(kind_);
    const size_t offset = 2 * size_t{page_[entryAt]};
    if (offset == 0 || offset >= kCrunOffset) return {};
    const std::span<const uint8_t> page(page_.data(), kCrunOffset);
    if (kind_ == FkpKind::Chpx) {
        const size_t length = page[offset];
        return page.subspan(offset + 1, std::min(length, page.size() - offset - 1));
    }
    // A PAPX's count of 16-bit words, or a 0 and then the count.
    size_t start = offset + 1;
    size_t length = 2 * size_t{page[offset]};
    if (length == 0) {
        if (start >= page.size()) return {};
        length = 2 * size_t{page[start]};
        ++start;
    } else {
        --length;  // the count includes its own byte
    }
    if (start > page.size()) return {};
    return page.subspan(start, std::min(length, page.size() - start));
}

}  // namespace kx
