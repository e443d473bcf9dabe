// Lays a text box out without drawing it, so that its characters' rectangles are known in page
// twips: touch selection and text runs test points against them.
#pragma once

#include <cstdint>

namespace kx {

class PageObjectDocument;
class PageTextBox;

struct TextMeasureView {
    PageObjectDocument* content = nullptr;
    int32_t zoom = 100;
    int32_t dpiX = 0, dpiY = 0;  // 0: the page default
    uint16_t viewFlags = 0;
    uint16_t documentCategory = 0;
    uint8_t documentType = 0;
};

void MeasureTextBoxAt(const TextMeasureView& view, PageTextBox& box);

}  // namespace kx
