// Raster modes and raster operations: the codes every drawing and bitmap operation passes.
//
// The raster mode (ROP2) governs solid drawing: XOR folds the result into the old pixel and NOP draws
// nothing; any other mode stores it. Raster operations are the ternary codes of the published GDI
// table; the ones listed here change the result, any other code copies.
#pragma once

#include <cstdint>

namespace kx {

inline constexpr int32_t kRop2Xor = 7;
inline constexpr int32_t kRop2Nop = 11;
inline constexpr int32_t kRop2CopyPen = 13;

namespace RasterOp {
inline constexpr uint32_t SrcCopy = 0xCC0020;
inline constexpr uint32_t SrcPaint = 0xEE0086;
inline constexpr uint32_t SrcAnd = 0x8800C6;
inline constexpr uint32_t SrcInvert = 0x660046;
inline constexpr uint32_t SrcErase = 0x440328;
inline constexpr uint32_t NotSrcCopy = 0x330008;
inline constexpr uint32_t NotSrcErase = 0x1100A6;
inline constexpr uint32_t DstInvert = 0x550009;
inline constexpr uint32_t MergePaint = 0xBB0226;
inline constexpr uint32_t Blackness = 0x000042;
inline constexpr uint32_t Whiteness = 0xFF0062;
// 0x10RRGGBB paints the given constant colour wherever the source would be drawn.
inline constexpr uint32_t ConstantColor = 0x10000000;
}  // namespace RasterOp

}  // namespace kx
