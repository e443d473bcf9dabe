// A white 16-bit bitmap with a device context on it, a one-pixel solid black pen and a brush
// selected: what the drawing tests draw on and read back.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "graphics/bitmap/dib.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"

namespace kx::test {

struct DrawingCanvas {
    static constexpr uint16_t kWhite = 0xFFFF;

    DibPtr dib;
    DeviceContext dc;
    PatternPen pen{kPenSolid, 1, 0, 0, 0};
    Brush brush;

    // The brush is red unless another colour is given.
    DrawingCanvas(int w, int h, uint8_t red = 255, uint8_t green = 0, uint8_t blue = 0)
        : dib(CreateDib(w, h)), brush(red, green, blue) {
        dc.SelectBitmap(dib);
        dc.FillRectRgb(nullptr, 0, 0, w - 1, h - 1, 255, 255, 255);
        dc.SelectPen(&pen);
        dc.SelectBrush(&brush);
    }
    ~DrawingCanvas() {
        dc.SelectPen(nullptr);
        dc.SelectBrush(nullptr);
    }
    DrawingCanvas(const DrawingCanvas&) = delete;
    DrawingCanvas& operator=(const DrawingCanvas&) = delete;

    uint16_t at(int x, int y) const { return DibRow16(*dib, y)[x]; }
    // Pixels of exactly this value.
    int Count(uint16_t v) const {
        int n = 0;
        for (int y = 0; y < dib->height(); ++y)
            for (int x = 0; x < dib->width(); ++x)
                n += at(x, y) == v;
        return n;
    }
    // Pixels that are neither untouched nor one of the given colours: partial coverage.
    int Blended(std::initializer_list<uint16_t> solid) const {
        int n = 0;
        for (int y = 0; y < dib->height(); ++y)
            for (int x = 0; x < dib->width(); ++x) {
                const uint16_t p = at(x, y);
                bool known = p == kWhite;
                for (uint16_t s : solid)
                    known = known || p == s;
                n += !known;
            }
        return n;
    }
    int Ink() const { return Blended({}); }
    std::vector<uint16_t> Pixels() const {
        std::vector<uint16_t> all;
        for (int y = 0; y < dib->height(); ++y)
            all.insert(all.end(), DibRow16(*dib, y), DibRow16(*dib, y) + dib->width());
        return all;
    }
};

}  // namespace kx::test
