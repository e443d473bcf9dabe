// The font table (SttbfFfn): one FFN per font, in file order; a font's index is its position.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "doc/file/fib.h"

namespace kx {

inline constexpr size_t kFaceNameUnits = 32;

// What the builder needs of one font.
struct FontInfo {
    int16_t weight = 0;
    uint8_t charset = 0;  // chs
    uint8_t family = 0;   // the FFN's second byte: prq, fTrueType, ff
    // The face name without commas, at most 31 units and zero-terminated.
    std::array<char16_t, kFaceNameUnits> name{};
    size_t nameLength = 0;
};

class FfnTable {
  public:
    // An absent table reads as empty; nothing when the table is damaged or holds no font.
    static std::optional<FfnTable> Read(std::span<const uint8_t> table, FcLcb pair);

    size_t count() const { return fonts_.size(); }
    std::optional<FontInfo> fontInfo(size_t index) const;

  private:
    Vector<std::span<const uint8_t>> fonts_;
};

}  // namespace kx
