// The text that a renderer draws, in display order.
#include <algorithm>

#include "graphics/text/bidi_layout.h"
#include "shapes/wordart/text_warp_renderer.h"

namespace kx {

namespace {

// Longer texts do not fit the renderer's signed 16-bit length and are not drawn.
constexpr size_t kMaxTextUnits = 32767;

bool NeedsReordering(std::span<const uint16_t> text) {
    return std::ranges::any_of(
        text, [](uint16_t c) { return (c >= 0x0590 && c <= 0x05FF) || (c >= 0x0600 && c <= 0x06FF); });
}

}  // namespace

void TextWarpRenderer::SetText(std::span<const uint16_t> text, int32_t warpExtra) {
    text_.clear();
    warpExtra_ = warpExtra;
    if (text.empty() || text.size() > kMaxTextUnits) return;
    if (!NeedsReordering(text)) {
        text_.assign(text.begin(), text.end());
        return;
    }
    const Vector<char16_t> logical(text.begin(), text.end());
    Vector<char16_t> visual(text.size());
    const size_t n = BidiReorderString({logical.data(), logical.size()}, false, visual);
    for (size_t i = 0; i < n; ++i)
        text_.push_back(visual[i]);
}

}  // namespace kx
