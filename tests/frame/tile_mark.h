// A pixel that no drawing of a page leaves, set in a tile, shows afterwards whether the tile was
// drawn again.
#pragma once

#include <cstdint>

#include "frame/document/tile_set.h"
#include "graphics/bitmap/dib.h"

namespace kx::test {

constexpr uint16_t kUndrawnMark = 0x1234;

// Marks the first pixel of the set's first made tile; that tile, or null when none is ready.
inline TileBuffer* MarkFirstTile(TileSet& tiles) {
    if (tiles.madeTileCount() == 0) return nullptr;
    TileBuffer* tile = tiles.madeTile(0);
    if (!tile || !tile->ready()) return nullptr;
    DibRow16(*tile->bitmap(), 0)[0] = kUndrawnMark;
    return tile;
}

}  // namespace kx::test
