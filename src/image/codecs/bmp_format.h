// The framing of a Windows bitmap: the file header of a BMP file and the two info headers that
// begin a device-independent bitmap, the 40-byte BITMAPINFOHEADER and the 12-byte core header.
#pragma once

#include <cstdint>

namespace kx {

inline constexpr uint16_t kBmpMagic = 0x4D42;  // "BM"
inline constexpr uint32_t kBmpFileHeaderSize = 14;
inline constexpr uint32_t kBmpInfoHeaderSize = 40;
inline constexpr uint32_t kBmpCoreHeaderSize = 12;

}  // namespace kx
