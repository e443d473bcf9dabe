// Single property modifiers (sprms) and the walk over a group of them (a grpprl).
//
// A sprm is a u16 code, whose top three bits say how long its operand is, followed by the operand.
// The walk steps over every sprm by the operand's real length, whichever sprm it is and whether or
// not anything applies it, so that one unknown or damaged sprm cannot derail the rest of the group;
// a sprm whose operand does not fit in the group ends the walk.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kx {

enum class SprmGroup : uint8_t { Paragraph = 1, Character = 2, Picture = 3, Section = 4, Table = 5 };

// Operand lengths by spra; Variable operands carry their own count.
inline constexpr int kVariableOperand = -1;
int SprmOperandSize(uint8_t spra);

// The two sprms whose variable operand is not a count byte and its bytes.
inline constexpr uint16_t kSprmTDefTable = 0xD608;
inline constexpr uint16_t kSprmTDefTable10 = 0xD606;
inline constexpr uint16_t kSprmPChgTabs = 0xC615;

struct Sprm {
    uint16_t code = 0;
    // For a variable operand: the bytes after its count (after the u16 length of sprmTDefTable).
    std::span<const uint8_t> operand;

    uint16_t ispmd() const { return code & 0x01FF; }
    SprmGroup group() const { return static_cast<SprmGroup>((code >> 10) & 7); }
    uint8_t spra() const { return static_cast<uint8_t>(code >> 13); }
    bool isVariable() const { return spra() == 6; }

    // Operand bytes read little-endian; 0 where the operand is too short.
    uint8_t u8(size_t at = 0) const { return at < operand.size() ? operand[at] : 0; }
    uint16_t u16(size_t at = 0) const { return static_cast<uint16_t>(u8(at) | u8(at + 1) << 8); }
    int16_t i16(size_t at = 0) const { return static_cast<int16_t>(u16(at)); }
    uint32_t u32(size_t at = 0) const { return u16(at) | static_cast<uint32_t>(u16(at + 2)) << 16; }
    int32_t i32(size_t at = 0) const { return static_cast<int32_t>(u32(at)); }
};

class SprmWalk {
  public:
    explicit SprmWalk(std::span<const uint8_t> grpprl) : bytes_(grpprl) {}

    // The next sprm, or nothing at the end of the group or when the next operand does not fit.
    std::optional<Sprm> next();

  private:
    std::span<const uint8_t> bytes_;
    size_t position_ = 0;
};

}  // namespace kx
