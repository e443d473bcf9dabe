// Text frames into text boxes: the laid-out lines of a page body, header, footer, footnote area, text
// box or table cell become text boxes (one per run of a line between tabs and in-line objects) whose
// runs each carry one character format, with paragraph marks around every paragraph, tab leaders,
// field results, bookmarks, hyperlinks, drawn bullets, in-line frames and paragraph decorations.
//
// Nothing is measured or broken here: every position comes from the laid-out lines (see
// output_layout.h).
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

class FieldRecord;
class FrameNode;
class PageObjectPage;
class PageShape;
class ParagraphNode;
class WpDocument;
class WpPage;
class WpPageOutput;
struct TextAttr;

// Which of an attribute's two faces a character takes.
enum class ScriptFace : uint8_t { Latin, EastAsian };
ScriptFace ScriptFaceOf(char16_t c);

// The frame's shape or picture first, then its text.
void EmitTextFrame(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                   FrameNode& frame);
void EmitFrameText(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                   FrameNode& frame);
// Frames whose text runs top to bottom: one box per character.
void EmitVerticalFrameText(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                           FrameNode& frame);

// The spacing that every box of a line carries (twips): the space that the line's spacing rule puts
// round its text, and the largest descent and ascent of its fonts.
struct LineMetrics {
    int32_t gap = 0, descent = 0, ascent = 0;
};
LineMetrics LineMetricsOf(const WpPageOutput& output, const WpDocument& document, const ParagraphNode& node);

// One character of vertical text, upright or turned.
struct VerticalGlyph {
    char16_t ch = 0;
    int32_t x = 0, y = 0;  // the column's left and the character's top
    int32_t columnWidth = 0;
    int32_t advance = 0;     // down the column
    int32_t glyphWidth = 0;  // across it
    int direction = 0;       // 1 turned, 3 turned the other way
    LineMetrics metrics = {};
};
void EmitVerticalGlyph(WpPageOutput& output, WpDocument& document, PageObjectPage* target,
                       const TextAttr& attr, const VerticalGlyph& glyph);

// A drawn bullet for a symbol-font bullet character (appended to the page, or kept by the frame
// when there is no page); false when it cannot be made.
bool EmitBulletShape(WpPageOutput& output, WpDocument& document, PageObjectPage* target, int32_t x, int32_t y,
                     int32_t width, int32_t size, uint32_t color, char16_t ch);
// The size factor and the drawn kind of a bullet character.
double BulletSizeFactor(char16_t ch);
uint16_t BulletKind(char16_t ch);

// The index of the character format of an attribute in one of its faces.
uint16_t EmitCharFormat(WpPageOutput& output, const WpDocument& document, const TextAttr& attr,
                        ScriptFace face);
// The hyperlink index of a link field (web and mail links only), -1 otherwise.
int16_t EmitHyperlink(WpPageOutput& output, const FieldRecord* field);
int16_t EmitFrameHyperlink(WpPageOutput& output, const WpDocument& document, const FrameNode& frame);

// The rectangle of a shape's text turned by its rotation about its centre; false when the rotation
// needs no turn (0 or 180).
bool RotateTextRect(int32_t rotation, Rect& rect, Point& centre);

}  // namespace kx
