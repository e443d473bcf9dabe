// Draws the shapes a diagram laid out into a PNG sheet, so that a layout can be looked at. Kept
// apart from the DrawingML headers, whose fill kinds share names with the shape drawer's.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kx::test {

struct SheetShape {
    int32_t type;          // the engine's shape type
    int32_t x, y, cx, cy;  // twips, from the frame's corner
    uint32_t fill;         // 0x00BBGGRR, or kNoSheetColor
    uint32_t line;
    int32_t rotation;  // degrees
};
inline constexpr uint32_t kNoSheetColor = 0xFFFFFFFF;

// sheets/<name>.png at 96 dpi; the colour at the centre of each shape's box is returned.
std::vector<uint32_t> DrawDiagramSheet(const std::vector<SheetShape>& shapes, int32_t width, int32_t height,
                                       const std::string& name);

}  // namespace kx::test
