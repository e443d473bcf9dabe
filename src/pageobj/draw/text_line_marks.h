// Where the last underline and strike-out of a page drawing ended, each with the style byte that
// drew it, and whether the run after them had nothing to decorate. The text-box drawer reads and
// rewrites them run after run, so that a line decorated across two boxes of one text line joins.
// The viewer document owns one and clears it before each page it draws.
#pragma once

#include <cstdint>
#include <optional>

namespace kx {

struct TextMarkPoint {
    uint32_t style = 0;    // the underline or strike-out byte of the format that drew the line
    int32_t x = 0, y = 0;  // the line's far end, pixels of the drawing target
};

class TextLineMarks {
  public:
    // The end of the last underline.
    void SetFirstMarkPoint(uint32_t style, int32_t x, int32_t y) { first_ = TextMarkPoint{style, x, y}; }
    // The end of the last strike-out; its style is a byte.
    void SetSecondMarkPoint(uint8_t style, int32_t x, int32_t y) { second_ = TextMarkPoint{style, x, y}; }
    const std::optional<TextMarkPoint>& firstMarkPoint() const { return first_; }
    const std::optional<TextMarkPoint>& secondMarkPoint() const { return second_; }

    // The previous run was underlined or struck out but had nothing to draw.
    bool blankRun() const { return blankRun_; }
    void setBlankRun(bool blank) { blankRun_ = blank; }

    void Clear() { *this = TextLineMarks{}; }

  private:
    std::optional<TextMarkPoint> first_, second_;
    bool blankRun_ = false;
};

}  // namespace kx
