/*
 * Reads and resets small option values packed into four bytes, with one table giving the byte,
 * shift, mask and default for both operations.
 */
#include "wordproc/model/view_option_bits.h"

namespace kx {
namespace {

struct OptionField {
    uint8_t byte;
    uint8_t shift;
    uint8_t mask;
    uint8_t defaultValue;
};

// Indexed by option id; ids without a field read 0.
constexpr OptionField kFields[] = {
    {},
    {0, 0, 0x1, 0},
    {},
    {},
    {0, 3, 0x1, 1},
    {0, 4, 0x1, 1},
    {0, 5, 0x1, 1},
    {},
    {},
    {1, 0, 0x1, 0},
    {1, 1, 0x1, 0},
    {2, 4, 0xF, 2},
    {1, 2, 0x1, 0},
    {2, 0, 0xF, 0},
    {1, 4, 0xF, 0},
    {},
    {},
    {},
    {3, 2, 0x1, 0},
};
constexpr int kIdCount = int(sizeof kFields / sizeof kFields[0]);

}  // namespace

void ViewOptionBits::reset() {
    // Needed first because the defaults are ORed in.
    clear();
    for (const OptionField& field : kFields)
        if (field.mask) bytes_[field.byte] |= uint8_t((field.defaultValue & field.mask) << field.shift);
}

// For id 11 after a reset, byte 2 holds 0x20, and shifting by 4 and masking with 0xF gives 2.
// Unused ids have mask 0 and so yield 0.
int ViewOptionBits::get(int id) const {
    if (id < 1 || id >= kIdCount) return 0;
    const OptionField& field = kFields[id];
    return (bytes_[field.byte] >> field.shift) & field.mask;
}

}  // namespace kx
