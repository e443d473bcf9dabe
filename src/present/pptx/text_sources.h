// Where a shape's text properties come from. A paragraph or run property is the first one given
// along the shape's chain of levels: its own properties, its own list style, the list styles of
// the matching layout and master placeholders, the master's title, body or other style, and the
// presentation's default text style, each at the paragraph's level. Bullets are inherited only by
// title and body placeholders.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "ooxml/drawingml/shape_tree.h"
#include "ooxml/drawingml/text_body.h"

namespace kx {

class PptxSlide;
class PptxPartEntry;

enum class ShapeClass : uint8_t { None, Title, CentredTitle, Body, Other };

ShapeClass ClassOfShape(const ShapeNode& node);

// The placeholder of `entry`'s published list that a shape with `info` inherits from.
ShapeNode* FindPlaceholder(const PptxPartEntry* entry, const PlaceholderInfo& info, bool inMaster);

// The text body of a placeholder node; null for another kind of node.
const TextBody* TextBodyOf(const ShapeNode* node);

// The list styles that the text of one shape inherits, gathered once for the shape.
struct ShapeTextSources {
    ShapeClass shapeClass = ShapeClass::None;
    const TextListStyle* own = nullptr;          // the shape's lstStyle
    const TextListStyle* layout = nullptr;       // of the layout placeholder
    const TextListStyle* master = nullptr;       // of the master placeholder
    const TextListStyle* masterStyle = nullptr;  // the master's title, body or other style
    const TextListStyle* defaults = nullptr;     // the presentation's default text style
    // The run properties that a shape style's fontRef or a table style's text style gives.
    const RunProperties* styleRun = nullptr;
    Fill* styleColor = nullptr;
    ColorChoice* cellColor = nullptr;        // a table style's text colour
    const TypefaceSet* themeFont = nullptr;  // major for titles, minor otherwise
    const TypefaceSet* majorFont = nullptr;
    const TypefaceSet* minorFont = nullptr;
    // Date, footer and slide-number placeholders align like the master's first paragraph.
    const ParagraphProperties* masterFirstParagraph = nullptr;
    std::optional<int32_t> fontScale;  // 1000ths of a percent, of normAutofit
};

// The levels of one paragraph, most specific first; unused slots are null.
struct ParagraphLevels {
    static constexpr size_t kCount = 7;
    // The paragraph's own, the shape's list style, and the layout's and master's placeholders'.
    static constexpr size_t kPlaceholderLevels = 4;
    std::array<const ParagraphProperties*, kCount> levels{};
    bool inheritsBullets = false;
    // Of date, footer and slide-number placeholders: the master placeholder's first paragraph,
    // which stands after the placeholder levels where alignment and runs are resolved.
    const ParagraphProperties* masterFirst = nullptr;

    std::span<const ParagraphProperties* const> all() const { return levels; }
};

ParagraphLevels LevelStyles(const ShapeTextSources& sources, const ParagraphProperties* own, uint8_t level);

// The run levels of a run: its own properties, then each paragraph level's default run (the
// master's first paragraph's after the placeholders'), then the style's run.
struct RunLevels {
    std::array<const RunProperties*, ParagraphLevels::kCount + 3> levels{};
    std::span<const RunProperties* const> all() const { return levels; }
};

RunLevels RunLevelsOf(const ParagraphLevels& paragraph, const RunProperties* own,
                      const RunProperties* styleRun);

// The first value that `get` gives along the levels.
template <class Level, class Get>
auto FirstGiven(std::span<const Level* const> levels, Get get) -> decltype(get(*levels[0])) {
    for (const Level* level : levels)
        if (level)
            if (auto value = get(*level)) return value;
    return {};
}

}  // namespace kx
