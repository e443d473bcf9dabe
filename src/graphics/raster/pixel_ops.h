// The per-pixel arithmetic of the RGB565 target: widening, coverage blending and the raster
// operations. Integer only; the callers dispatch once per span and call these per pixel.
#pragma once

#include <cstdint>

#include "graphics/raster_ops.h"

namespace kx {

struct Rgb8 {
    uint8_t r, g, b;
};

// A span pixel: colour and opacity; alpha 0 leaves the target pixel alone.
struct SpanColor {
    uint8_t r, g, b, a;
};

// Widening without bit replication, as the blends read the target.
constexpr Rgb8 Widen565(uint16_t p) {
    return {static_cast<uint8_t>((p >> 8) & 0xF8), static_cast<uint8_t>((p >> 3) & 0xFC),
            static_cast<uint8_t>((p << 3) & 0xFF)};
}
constexpr uint16_t Narrow565(unsigned r, unsigned g, unsigned b) {
    return static_cast<uint16_t>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | ((b & 0xFF) >> 3));
}

// The opacity of a pixel from its coverage and its colour's alpha: full coverage of an opaque
// colour gives 255, coverage 0 gives 0.
constexpr unsigned EffectiveAlpha(unsigned coverage, unsigned colorAlpha) {
    return ((coverage + 1) * colorAlpha) >> 8;
}

// The colour over the old pixel at opacity a (0 < a < 255).
constexpr uint16_t BlendOver(uint16_t old, unsigned r, unsigned g, unsigned b, unsigned a) {
    const Rgb8 d = Widen565(old);
    auto channel = [a](int s8, int d8) {
        return static_cast<unsigned>(((s8 - d8) * int(a) + d8 * 256) >> 8);
    };
    return Narrow565(channel(r, d.r), channel(g, d.g), channel(b, d.b));
}

// A raster operation with its constant colour, as the pixel renderer holds it.
struct RasterOpState {
    uint32_t code = RasterOp::SrcCopy;
    Rgb8 constant{0, 0, 0};

    // 0x10RRGGBB stores the constant-colour code with its colour; BLACKNESS and WHITENESS carry
    // their own.
    void Set(uint32_t op) {
        if (op & RasterOp::ConstantColor) {
            code = RasterOp::ConstantColor;
            constant = {static_cast<uint8_t>(op >> 16), static_cast<uint8_t>(op >> 8),
                        static_cast<uint8_t>(op)};
        } else if (op == RasterOp::Blackness) {
            code = op;
            constant = {0, 0, 0};
        } else if (op == RasterOp::Whiteness) {
            code = op;
            constant = {255, 255, 255};
        } else {
            code = op;
        }
    }
    bool paintsConstant() const {
        return code == RasterOp::Blackness || code == RasterOp::Whiteness || code == RasterOp::ConstantColor;
    }
};

// d is the old pixel, s the source after the coverage blend.
constexpr uint16_t ApplyRasterOp(uint32_t code, uint16_t d, uint16_t s) {
    switch (code) {
        case RasterOp::SrcPaint:
            return d | s;
        case RasterOp::SrcAnd:
            return d & s;
        case RasterOp::SrcInvert:
            return d ^ s;
        case RasterOp::SrcErase:
            return static_cast<uint16_t>(s & ~d);
        case RasterOp::NotSrcCopy:
            return static_cast<uint16_t>(~s);
        case RasterOp::NotSrcErase:
            return static_cast<uint16_t>(~(s | d));
        case RasterOp::DstInvert:
            return static_cast<uint16_t>(~d);
        case RasterOp::MergePaint:
            return static_cast<uint16_t>(d | ~s);
        default:
            return s;
    }
}

// One pixel under the raster mode: 7 XORs the result in, 11 draws nothing.
inline void BlendPixelRop2(uint16_t* p, unsigned r, unsigned g, unsigned b, unsigned a, int32_t rop2) {
    if (a == 0 || rop2 == kRop2Nop) return;
    const uint16_t value = a >= 255 ? Narrow565(r, g, b) : BlendOver(*p, r, g, b, a);
    *p = rop2 == kRop2Xor ? static_cast<uint16_t>(*p ^ value) : value;
}

// One pixel under a raster operation; the raster mode is not consulted.
inline void BlendPixelRop3(uint16_t* p, unsigned r, unsigned g, unsigned b, unsigned a,
                           const RasterOpState& op) {
    if (a == 0) return;
    if (op.paintsConstant()) {
        r = op.constant.r;
        g = op.constant.g;
        b = op.constant.b;
    }
    const uint16_t s = a >= 255 ? Narrow565(r, g, b) : BlendOver(*p, r, g, b, a);
    *p = ApplyRasterOp(op.code, *p, s);
}

}  // namespace kx
