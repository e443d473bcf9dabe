#include "wordproc/import/word_colors.h"

#include <iterator>

namespace kx {

namespace {

constexpr uint32_t kWordColors[] = {
    0x000000,  // automatic
    0x000000,  // black
    0xFF0000,  // blue
    0xFFFF00,  // cyan
    0x00FF00,  // green
    0xFF00FF,  // magenta
    0x0000FF,  // red
    0x00FFFF,  // yellow
    0xFFFFFF,  // white
    0x800000,  // dark blue
    0x808000,  // teal
    0x008000,  // dark green
    0x800080,  // violet
    0x000080,  // dark red
    0x008080,  // dark yellow
    0x808080,  // grey
    0xC0C0C0,  // light grey
};

}  // namespace

uint32_t WordColorIndexToColor(int32_t index) {
    if (index < 0 || index >= int32_t(std::size(kWordColors))) return uint32_t(index);
    return kWordColors[index];
}

}  // namespace kx
