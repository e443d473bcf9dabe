// One paragraph or run property of slide text, each resolved along the levels that the text
// sources gather for it (most specific first): the first level that gives it wins, with the
// format's built-in value where none does. Bullets, alignment and line-break rules have rules of
// their own, said at each.
#pragma once

#include <cstdint>
#include <optional>

#include "present/pptx/fill_colors.h"
#include "present/pptx/text_sources.h"

namespace kx {

// The bullet that shows: the first level that says whether there is one decides (buNone hides);
// inherited levels count only for titles and bodies. Null when no bullet shows.
const BulletProps* HasBullet(const ParagraphLevels& levels);
// The first bullet character given; a round bullet when none is.
char16_t BulletChar(const ParagraphLevels& levels);
// The first bullet colour given; none when the paragraph's own level says the bullet follows the
// text's colour.
std::optional<Rgb> BulletColor(const ParagraphLevels& levels, const ColorSources& colors);
// Points of the first level that sizes the bullet in points; 0 when none does.
int32_t BulletSizePts(const ParagraphLevels& levels);
// Percent of the text size of the first level that gives one; 100 when none does.
int32_t BulletSizePct(const ParagraphLevels& levels);
// The first bullet face named by a level that does not follow the text's; empty when none is.
OpcString BulletFontName(const ParagraphLevels& levels);

// The PowerPoint alignment code. Date, footer and slide-number placeholders align like the
// master's first paragraph where neither their own levels nor the placeholders' list styles say.
int32_t Alignment(const ParagraphLevels& levels);
// The left margin of the first level that gives one (twips); 0.
int32_t LeftMargin(const ParagraphLevels& levels);
// Where the first line starts: that level's margin plus its own indent (twips); 0.
int32_t TextStart(const ParagraphLevels& levels);

int32_t LineSpacing(const ParagraphLevels& levels);  // 100 (percent) when no level gives it
bool LineSpacingIsPercent(const ParagraphLevels& levels);
int32_t SpaceBefore(const ParagraphLevels& levels);  // 0 when no level gives it
bool SpaceBeforeIsPercent(const ParagraphLevels& levels);
int32_t SpaceAfter(const ParagraphLevels& levels);
bool SpaceAfterIsPercent(const ParagraphLevels& levels);
// The default tab of the first level that gives one: 100 twips when it is not positive; 1440.
int32_t TabSize(const ParagraphLevels& levels);
bool IsRightToLeft(const ParagraphLevels& levels);
// Latin words break anywhere only when some level says so and every level that says agrees.
bool LatinBreak(const ParagraphLevels& levels);
// East Asian text breaks before any character unless a level that says turns it off; the
// paragraph's own level speaks only through EastAsianBreakAny.
bool EastAsianBreakAll(const ParagraphLevels& levels);
bool EastAsianBreakAny(const ParagraphLevels& levels);

bool IsBold(const RunLevels& levels);
bool IsItalic(const RunLevels& levels);
bool IsUnderlined(const RunLevels& levels);
bool IsStruck(const RunLevels& levels);
int32_t Baseline(const RunLevels& levels);  // percent, 0 when no level gives it
// Points: the first positive size given, 18 when none is, scaled by the body's normAutofit scale
// (1000ths of a percent) and kept within what a run format holds.
int32_t FontSize(const RunLevels& levels, std::optional<int32_t> fontScale);
// The run's colour: its own fill, the shape style's font colour, the table style's text colour,
// then the levels' fills. A gradient gives no colour: its text takes the next one's.
std::optional<Rgb> TextColor(const ShapeTextSources& sources, const ColorSources& colors,
                             const RunLevels& levels, const RunProperties* own);

}  // namespace kx
