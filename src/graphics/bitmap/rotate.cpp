/*
 * Turns and mirrors whole bitmaps by moving pixels, without resampling. The rotations that return
 * a new bitmap go through TurnedCopy, which sets up the turned header and colour table and has
 * Turn fill the rows for the depth at hand. RotateDibInPlace runs the same Turn at 16 bits into a
 * work bitmap's memory and copies the result back. MirrorDib needs no second buffer, since it
 * swaps rows or pixels within the bitmap.
 */
#include "graphics/bitmap/rotate.h"

#include <algorithm>
#include <cstring>

#include "graphics/bitmap/dib_rows.h"

namespace kx {
namespace {

enum class QuarterTurn { Right, Half, Left };

// The turn argument is left unset for another angle, so it may be read only after a true result.
bool TurnFor(int angle, QuarterTurn& turn) {
    switch (angle) {
        case 90:
            turn = QuarterTurn::Right;
            return true;
        case 180:
            turn = QuarterTurn::Half;
            return true;
        case 270:
            turn = QuarterTurn::Left;
            return true;
        default:
            return false;
    }
}

// Pixel accessors over raw rows of a depth.
template <int Bits>
struct Pixels {
    static unsigned Get(const uint8_t* row, int x) {
        if constexpr (Bits == 16)
            return reinterpret_cast<const uint16_t*>(row)[x];
        else
            return IndexAt<Bits>(row, x);
    }
    static void Set(uint8_t* row, int x, unsigned v) {
        if constexpr (Bits == 16)
            reinterpret_cast<uint16_t*>(row)[x] = uint16_t(v);
        else
            SetIndexAt<Bits>(row, x, v);
    }
};

// Writes the turned pixels of a source of w x h into rows of the turned size at `out`.
template <int Bits>
void Turn(const Dib& src, QuarterTurn turn, uint8_t* out, size_t outStride) {
    // Goes through the output and fetches each pixel from its source place, so out must not share
    // memory with src. Turning a 3 x 2 source right, output (0, 0) comes from (0, 1), the bottom
    // left corner, and output (1, 0) from (0, 0), the top left.
    const int w = src.width(), h = src.height();
    const int outWidth = turn == QuarterTurn::Half ? w : h, outHeight = turn == QuarterTurn::Half ? h : w;
    const uint8_t* pixels = GetDibBits(src);
    const size_t stride = GetDibRowStride(src);
    for (int y = 0; y < outHeight; ++y) {
        uint8_t* row = out + outStride * size_t(y);
        for (int x = 0; x < outWidth; ++x) {
            int sx, sy;
            switch (turn) {
                case QuarterTurn::Right:
                    sx = y, sy = h - 1 - x;
                    break;
                case QuarterTurn::Left:
                    sx = w - 1 - y, sy = x;
                    break;
                default:
                    sx = w - 1 - x, sy = h - 1 - y;
                    break;
            }
            Pixels<Bits>::Set(row, x, Pixels<Bits>::Get(pixels + stride * size_t(sy), sx));
        }
    }
}

// Chooses the depth once, so the pixel loops run with it fixed at compile time.
bool TurnAnyDepth(const Dib& src, QuarterTurn turn, uint8_t* out, size_t outStride) {
    if (src.isRgb565()) {
        Turn<16>(src, turn, out, outStride);
        return true;
    }
    return WithPalettedDepth(src.bitCount(), [&]<int Bits>() { Turn<Bits>(src, turn, out, outStride); });
}

// A new Dib of the same depth and colour table, turned.
DibPtr TurnedCopy(const Dib& dib, QuarterTurn turn) {
    if (!(dib.isRgb565() || dib.isPaletted())) return nullptr;
    const bool swaps = turn != QuarterTurn::Half;
    DibPtr out =
        CreateDib(swaps ? dib.height() : dib.width(), swaps ? dib.width() : dib.height(), dib.bitCount());
    if (!out) return nullptr;
    const auto table = DibColorTable(dib);
    const auto outTable = DibColorTable(*out);
    // The smaller size bounds the copy, so neither table is overrun.
    std::copy_n(table.begin(), std::min(table.size(), outTable.size()), outTable.begin());
    // Resolution belongs to an axis, so the two values change places with the sides.
    out->biXPelsPerMeter = swaps ? dib.biYPelsPerMeter : dib.biXPelsPerMeter;
    out->biYPelsPerMeter = swaps ? dib.biXPelsPerMeter : dib.biYPelsPerMeter;
    if (!TurnAnyDepth(dib, turn, GetDibBits(*out), GetDibRowStride(*out))) return nullptr;
    return out;
}

}  // namespace

DibPtr RotateDib90(const Dib& dib) {
    return TurnedCopy(dib, QuarterTurn::Right);
}

DibPtr RotateDib180(const Dib& dib) {
    return TurnedCopy(dib, QuarterTurn::Half);
}

DibPtr RotateDib270(const Dib& dib) {
    return TurnedCopy(dib, QuarterTurn::Left);
}

DibPtr RotateDib(const Dib& dib, int angle) {
    switch (angle) {
        case 90:
            return RotateDib90(dib);
        case 180:
            return RotateDib180(dib);
        case 270:
            return RotateDib270(dib);
        default:
            return nullptr;
    }
}

bool RotateDibInPlace(Dib& dib, int angle, Dib& work) {
    QuarterTurn turn;
    if (!TurnFor(angle, turn) || !dib.isRgb565()) return false;
    const size_t bytes = GetDibImageSize(dib);
    // The source must stay readable until the last pixel is turned, hence the separate memory.
    // This is the last check before the first write, so a refusal leaves the Dib untouched.
    if (bytes > GetDibImageSize(work) || GetDibBits(work) == GetDibBits(dib)) return false;
    const bool swaps = turn != QuarterTurn::Half;
    const size_t outStride = size_t(swaps ? dib.height() : dib.width()) * 2;
    uint8_t* turned = GetDibBits(work);
    // Runs before the header changes, because Turn takes the source's width, height and stride
    // from it.
    Turn<16>(dib, turn, turned, outStride);
    if (swaps) {
        std::swap(dib.biWidth, dib.biHeight);
        std::swap(dib.biXPelsPerMeter, dib.biYPelsPerMeter);
    }
    std::memcpy(GetDibBits(dib), turned, bytes);
    return true;
}

bool MirrorDib(Dib& dib, bool vertical, bool horizontal) {
    // Reversal moves whole bytes or 16-bit units, so depths that pack several pixels into a byte
    // are refused.
    if (!(vertical || horizontal) || !(dib.isRgb565() || dib.bitCount() == 8)) return false;
    const int w = dib.width(), h = dib.height();
    const size_t stride = GetDibRowStride(dib);
    // Stops after w pixels, so padding at the end of a row stays there.
    const auto reverseRow = [&](uint8_t* row) {
        if (dib.isRgb565())
            std::reverse(reinterpret_cast<uint16_t*>(row), reinterpret_cast<uint16_t*>(row) + w);
        else
            std::reverse(row, row + w);
    };
    // Half the rows suffice: with 5, rows 0 and 4, then 1 and 3 change places and row 2 stays.
    for (int y = 0; vertical && y < h / 2; ++y)
        std::swap_ranges(DibRow(dib, y), DibRow(dib, y) + stride, DibRow(dib, h - 1 - y));
    for (int y = 0; horizontal && y < h; ++y)
        reverseRow(DibRow(dib, y));
    return true;
}

}  // namespace kx
