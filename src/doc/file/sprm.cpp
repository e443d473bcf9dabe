#include "doc/file/sprm.h"

#include <array>

namespace kx {

namespace {

constexpr std::array<int, 8> kOperandSizes = {1, 1, 2, 4, 2, 2, kVariableOperand, 3};
// sprmPChgTabs marks with this count an operand too long for a count byte; its length then follows
// from its own deletion and addition counts.
constexpr uint8_t kLongChgTabs = 255;
constexpr size_t kChgTabsDeletionBytes = 4;  // a position and a tolerance
constexpr size_t kChgTabsAdditionBytes = 3;  // a position and a descriptor

struct OperandExtent {
    size_t skip;    // the count before the operand
    size_t length;  // the operand after it
};

std::optional<OperandExtent> LongChgTabsExtent(std::span<const uint8_t> rest) {
    if (rest.size() < 2) return std::nullopt;
    const size_t deletions = rest[1];
    const size_t additionsAt = 2 + deletions * kChgTabsDeletionBytes;
    if (rest.size() <= additionsAt) return std::nullopt;
    const size_t additions = rest[additionsAt];
    return OperandExtent{1, 1 + deletions * kChgTabsDeletionBytes + 1 + additions * kChgTabsAdditionBytes};
}

std::optional<OperandExtent> VariableExtent(uint16_t code, std::span<const uint8_t> rest) {
    if (code == kSprmTDefTable || code == kSprmTDefTable10) {
        // A u16 count of the bytes after it, plus one.
        if (rest.size() < 2) return std::nullopt;
        const size_t count = static_cast<size_t>(rest[0] | rest[1] << 8);
        return OperandExtent{2, count == 0 ? 0 : count - 1};
    }
    if (rest.empty()) return std::nullopt;
    if (code == kSprmPChgTabs && rest[0] == kLongChgTabs) return LongChgTabsExtent(rest);
    return OperandExtent{1, rest[0]};
}

}  // namespace

int SprmOperandSize(uint8_t spra) {
    return spra < kOperandSizes.size() ? kOperandSizes[spra] : 0;
}

std::optional<Sprm> SprmWalk::next() {
    if (bytes_.size() - position_ < 2) return std::nullopt;
    const uint16_t code = static_cast<uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
    const auto rest = bytes_.subspan(position_ + 2);
    const int size = SprmOperandSize(static_cast<uint8_t>(code >> 13));
    OperandExtent extent{0, static_cast<size_t>(size)};
    if (size == kVariableOperand) {
        const auto variable = VariableExtent(code, rest);
        if (!variable) return std::nullopt;
        extent = *variable;
    }
    if (extent.skip + extent.length > rest.size()) return std::nullopt;
    position_ += 2 + extent.skip + extent.length;
    return Sprm{.code = code, .operand = rest.subspan(extent.skip, extent.length)};
}

}  // namespace kx
