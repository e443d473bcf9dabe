// A bin table (PlcfBteChpx or PlcfBtePapx) and the FKP pages it points to: which 512-byte page of
// "WordDocument" holds the CHPX or PAPX of a given FC, found by binary search, with the last page
// read kept so that the runs or paragraphs of one page cost one read.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "doc/file/fib.h"

namespace kx {

inline constexpr size_t kFkpPageBytes = 512;
enum class FkpKind : uint8_t { Chpx, Papx };

using FkpPage = std::array<uint8_t, kFkpPageBytes>;
// Reads page `pn` of "WordDocument"; false when it is not there whole.
using FkpPageSource = std::function<bool(uint32_t pn, FkpPage& page)>;

class BinTable {
  public:
    BinTable() = default;
    // Nothing when the table is empty or lies outside the table stream.
    static std::optional<BinTable> Read(std::span<const uint8_t> table, FcLcb pair, FkpKind kind);

    size_t pageCount() const { return pns_.size(); }
    uint32_t firstFc() const { return fcs_.empty() ? 0 : fcs_.front(); }
    uint32_t lastFc() const { return fcs_.empty() ? 0 : fcs_.back(); }

    // Makes the entry holding `fc` current and answers the FC where it ends; nothing when no page
    // holds it, the previous entry staying current.
    std::optional<uint32_t> load(uint32_t fc, const FkpPageSource& source);

    // The current entry's property bytes: a CHPX's grpprl, or a PAPX's istd and grpprl. Empty when
    // the entry has none.
    std::span<const uint8_t> currentProperties() const;

  private:
    std::optional<size_t> entryFor(uint32_t fc) const;

    FkpKind kind_ = FkpKind::Chpx;
    Vector<uint32_t> fcs_;  // pageCount() + 1 values
    Vector<uint32_t> pns_;
    FkpPage page_{};
    std::optional<uint32_t> pagePn_;
    std::optional<size_t> entry_;
};

}  // namespace kx
