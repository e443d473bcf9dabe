// The characters a Word page draws, told apart by the size they are drawn at.
#pragma once

#include <cstdint>
#include <string>

namespace kx {
struct RenderedPage;
}

namespace kx::test {

// The characters of the page's text boxes drawn at `size` (twips), in drawing order.
std::u16string CharsDrawnAtSize(const RenderedPage& page, int32_t size);

}  // namespace kx::test
