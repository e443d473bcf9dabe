// Quarter turns and mirroring of whole Dibs. Angles are clockwise degrees: 90, 180 or 270.
#pragma once

#include "graphics/bitmap/dib.h"

namespace kx {

// A new Dib of the same depth (1, 4, 8 or 16 bits) and colour table, turned; null for another angle
// or depth, or when memory is short.
DibPtr RotateDib(const Dib& dib, int angle);
DibPtr RotateDib90(const Dib& dib);
DibPtr RotateDib180(const Dib& dib);
DibPtr RotateDib270(const Dib& dib);

// Turns a 16-bit Dib in place, using the pixel memory of a work Dib at least as large (its pixels are
// overwritten, its header kept); the Dib's width and height change places for 90 and 270. False (and
// nothing changed) for another angle or depth, or a work Dib too small.
bool RotateDibInPlace(Dib& dib, int angle, Dib& work);

// Mirrors an 8- or 16-bit Dib in place; both flags turn it by 180 degrees. False when neither flag is
// set or the depth is another.
bool MirrorDib(Dib& dib, bool vertical, bool horizontal);

}  // namespace kx
