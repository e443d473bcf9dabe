// Face codes: the small numbers that stand for the families whose advances the engine stores.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

enum : uint16_t {
    kFaceCodeNone = 0,
    kFaceCodeCourierNew = 100,
    kFaceCodeWingdings = 107,
    kFaceCodeWebdings = 108,
};

// The code of a family name (compared without ASCII case), or nothing when it is not known.
std::optional<uint16_t> LookUpFaceCode(std::u16string_view name);
// The script slot that a code draws with, or -1.
int8_t ScriptSlotForFaceCode(uint16_t code);
// Families whose own slot face draws them.
bool IsKnownFamilyCode(uint16_t code);

}  // namespace kx
