// A PLC of the table stream: n + 1 ascending CPs (or FCs) followed by n data elements of one size,
// with n found from the byte count, never from the values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "doc/file/fib.h"

namespace kx {

class Plc {
  public:
    // The PLC at the pair's place in the table stream; nothing when it does not lie whole inside it
    // or is too short for its first CP.
    static std::optional<Plc> At(std::span<const uint8_t> table, FcLcb pair, size_t dataSize);

    size_t count() const { return count_; }
    uint32_t cp(size_t i) const;  // i up to count()
    std::span<const uint8_t> data(size_t i) const;

  private:
    std::span<const uint8_t> bytes_;
    size_t count_ = 0;
    size_t dataSize_ = 0;
};

// The pair's bytes in the table stream, or nothing when they do not lie whole inside it.
std::optional<std::span<const uint8_t>> PairBytes(std::span<const uint8_t> table, FcLcb pair);

}  // namespace kx
