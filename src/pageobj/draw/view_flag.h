// The view flags of a document, as the frame keeps them in a 16-bit word and as drawers read them
// from the view state.
#pragma once

#include <cstdint>

namespace kx {

enum class ViewFlag : uint16_t {
    Base = 1 << 0,
    Reflow = 1 << 1,
    TextOnly = 1 << 2,  // no pictures; text in the second background colour
    Default3 = 1 << 3,
    PageOverview = 1 << 4,
    SlideShow = 1 << 5,
};

constexpr bool HasViewFlag(uint16_t flags, ViewFlag flag) {
    return (flags & static_cast<uint16_t>(flag)) != 0;
}

}  // namespace kx
