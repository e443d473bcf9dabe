// The border and shading operands of the property modifiers.
#include "base/byte_reader.h"
#include "doc/file/property_modifiers.h"

namespace kx {

namespace {

// A line width or border type of 255 marks an unset value.
uint16_t Unset255(uint32_t value) {
    return value == 255 ? 0 : static_cast<uint16_t>(value);
}

}  // namespace

Border ReadBorder80(uint32_t value) {
    constexpr uint32_t kNilBorder80 = 0xFFFFFFFF;
    return Border{
        .width = Unset255(value & 0xFF),
        .type = Unset255((value >> 8) & 0xFF),
        .color = (value >> 16) & 0xFF,
        .colorIsIndex = true,
        .space = static_cast<int16_t>((value >> 24) & 0x1F),
        .shadow = (value >> 29 & 1) != 0,
        .frame = (value >> 30 & 1) != 0,
        .present = true,
        .nil = value == kNilBorder80,
    };
}

Border ReadBorder(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    const uint32_t color = in.u32();
    const uint32_t value = in.u32();
    return Border{
        .width = Unset255(value & 0xFF),
        .type = Unset255((value >> 8) & 0xFF),
        .color = color,
        .space = static_cast<int16_t>((value >> 16) & 0x1F),
        .shadow = (value >> 21 & 1) != 0,
        .frame = (value >> 22 & 1) != 0,
        .present = true,
    };
}

Shading ReadShading80(uint16_t value) {
    // Every bit set is the format's "no shading", the short form of the long record's ipat -1; read
    // field by field it would be index 31 on pattern 63, a dark red behind the text.
    constexpr uint16_t kNilShading80 = 0xFFFF;
    if (value == kNilShading80) return Shading{.pattern = -1, .present = true};
    return Shading{
        .fore = value & 0x1Fu,
        .back = (value >> 5) & 0x1Fu,
        .colorsAreIndices = true,
        .pattern = static_cast<int16_t>(value >> 10),
        .present = true,
    };
}

Shading ReadShading(std::span<const uint8_t> bytes) {
    ByteReader in(bytes);
    Shading shading;
    shading.fore = in.u32();
    shading.back = in.u32();
    shading.pattern = in.i16();
    shading.present = true;
    return shading;
}

}  // namespace kx
