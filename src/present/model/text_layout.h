// The text layout of a slide shape: its paragraphs are measured, broken into lines that fit the
// text frame and given spacing in points. The result is the shape's list of laid-out lines, from
// which the text converter places text boxes.
//
// One measurer serves a whole slide: it keeps one text style, set up again only when the run
// format changes. Positions and advances are twips.
#pragma once

#include <cstdint>

#include "graphics/text/text_style.h"
#include "present/model/slide_model.h"

namespace kx {

class SlideTextMeasurer {
  public:
    SlideTextMeasurer();
    ~SlideTextMeasurer();
    SlideTextMeasurer(const SlideTextMeasurer&) = delete;
    SlideTextMeasurer& operator=(const SlideTextMeasurer&) = delete;

    // Sets the style up for a run; sub- and superscripts are measured at half size when asked.
    void Select(const SlideRunFormat& format, bool halveScripts);
    // Sets the style up for a face at a size in points.
    void SelectFace(const WString& face, int32_t points);

    // The applied size of the run's font (twips).
    int32_t RunFontHeight(const SlideRunFormat& format);
    // Advances of one character in the run's font, "W"'s when the font gives 0.
    int32_t RunCharAdvance(const SlideRunFormat& format, char16_t ch);
    int32_t RunGlyphAdvance(const SlideRunFormat& format, char16_t ch);
    // The same for the face selected last.
    int32_t SelectedCharAdvance(char16_t ch);
    // Sets every cell's advance and the paragraph's text width.
    void MeasureParagraph(SlideParagraph& paragraph, const SlideRunFormatTable& formats);

  private:
    TextStyleState style_;
    const SlideRunFormat* selected_ = nullptr;
    bool selectedHalved_ = false;
};

// What the layout needs beside the shape: the run formats the cells name and the measurer.
struct SlideTextContext {
    const SlideRunFormatTable& formats;
    SlideTextMeasurer& measurer;
    const SlideRunFormat& FormatOf(const SlideCharCell& cell) const;
};

// The drivers: they fill shape.laidOutLines (and shape.ownedLines with the lines they make).
void LayoutHorizontalText(SlideShape& shape, bool withShadow, SlideTextContext& context);
void LayoutVerticalText(SlideShape& shape, bool withShadow, SlideTextContext& context);

// Helpers the text converter shares.
int32_t TextStartX(const SlideShape& shape, const SlideParagraph& line, int32_t base, bool wholeBullet,
                   SlideTextContext& context);
int32_t BulletAdvance(const SlideShape& shape, const SlideParagraph& line, SlideTextContext& context);
int32_t BulletWidth(const SlideShape& shape, const SlideParagraph& line, SlideTextContext& context);
// The size factor of a bullet character, 0 when the table does not hold it.
double BulletFactor(char16_t ch);
int32_t NextTabStop(const SlideShape& shape, const SlideParagraph& line, int32_t base, int32_t x);
int32_t HorizontalAlignOffset(const SlideShape& shape, const SlideParagraph& line, int32_t lineWidth,
                              SlideTextContext& context);
int32_t VerticalAlignOffset(const SlideShape& shape, const SlideParagraph& line, int32_t lineLength,
                            SlideTextContext& context);
int32_t CellX(const SlideShape& shape, const SlideParagraph& line, int32_t index, bool horizontal,
              SlideTextContext& context);
int32_t VerticalLineLength(const SlideShape& shape, const SlideParagraph& line, int32_t start,
                           SlideTextContext& context);

// The part of a line after its last tab, without trailing spaces.
struct TrailingSpan {
    int32_t first = 0;  // index after the last tab
    int32_t count = 0;  // characters from there on
    int32_t width = 0;
};
TrailingSpan FindTrailingSpan(const SlideParagraph& line, bool horizontal, SlideTextContext& context);
// The gap between the characters of a distributed line.
int32_t DistributedGap(const SlideShape& shape, const SlideParagraph& line, const TrailingSpan& span,
                       bool horizontal, SlideTextContext& context);

// Where the text of the frame starts for its anchor.
int32_t VerticalTextStartY(const SlideShape& shape, int32_t y);
int32_t CentredTextStartX(const SlideShape& shape);
int32_t VerticalTextStartX(const SlideShape& shape);

}  // namespace kx
