// Slide models built in code for the converter's tests.
#pragma once

#include <string_view>

#include "present/model/slide_model.h"

namespace kx::test {

// One run format of `points` in the table, black unless told.
inline uint32_t AddRun(SlideRunFormatTable& formats, int32_t points, SlideRgb color = {}) {
    SlideRunFormat f;
    f.face = WString::FromCStr("Liberation Sans");
    f.size = points;
    f.red = color.red, f.green = color.green, f.blue = color.blue;
    return formats.Intern(f);
}

inline std::unique_ptr<SlideParagraph> Paragraph(std::u16string_view text, uint32_t format,
                                                 int32_t alignment = kAlignLeft) {
    auto p = std::make_unique<SlideParagraph>(text.size());
    for (char16_t ch : text)
        p->cells.push_back({.format = format, .ch = ch});
    p->alignment = alignment;
    p->lineSpacing = 100;
    p->spaceBefore = 0;
    return p;
}

// A text shape of the box with no insets, top-anchored.
inline SlideShape& TextShape(SlideModel& model, int32_t left, int32_t top, int32_t width, int32_t height,
                             bool wrap = true) {
    SlideShape& shape = *model.AddShape(202);
    shape.left = left, shape.top = top, shape.width = width, shape.height = height;
    SlideTextFrame& t = *shape.CreateTextFrame(true);
    t.insetLeft = t.insetTop = t.insetRight = t.insetBottom = 0;
    t.anchor = TextAnchor::Top;
    t.wrap = wrap;
    return shape;
}

}  // namespace kx::test
