/*
 * Sorts a shape into a class, finds the placeholder it inherits from and lays out its list styles
 * as a fixed chain of levels. ShapeTextSources is filled once for the shape; LevelStyles builds a
 * paragraph's chain from it, and RunLevelsOf derives a run's chain from that one. The chains hold
 * plain pointers and own nothing, so the properties behind them must outlive them.
 */
#include "present/pptx/text_sources.h"

#include "present/pptx/presentation_info.h"

namespace kx {

namespace {

const ParagraphProperties* LevelOf(const TextListStyle* style, uint8_t level) {
    if (!style) return nullptr;
    // The index is not checked here, so level must be below kLevels, as LevelStyles ensures. Only
    // level 0 falls back to the style's default level; a missing deeper level gives null.
    const ParagraphProperties* properties = style->levels[level].get();
    return properties ? properties : (level == 0 ? style->defaultLevel.get() : nullptr);
}

}  // namespace

ShapeClass ClassOfShape(const ShapeNode& node) {
    if (const PlaceholderInfo* info = node.getPlaceholder()) {
        switch (info->type) {
            case PlaceholderType::Title:
                return ShapeClass::Title;
            case PlaceholderType::CenteredTitle:
                return ShapeClass::CentredTitle;
            case PlaceholderType::Subtitle:
            case PlaceholderType::Body:
            case PlaceholderType::Other:
                return ShapeClass::Body;
            default:
                break;
        }
    }
    // Any other shape follows the master's other style when it has style references.
    return node.style() ? ShapeClass::Other : ShapeClass::None;
}

ShapeNode* FindPlaceholder(const PptxPartEntry* entry, const PlaceholderInfo& info, bool inMaster) {
    if (!entry) return nullptr;
    for (ShapeNode* node : entry->placeholders)
        if (node->matchesPlaceholder(info, inMaster)) return node;
    return nullptr;
}

const TextBody* TextBodyOf(const ShapeNode* node) {
    // The kind test must come first, as the cast below does no check of its own.
    if (!node || node->kind() != ShapeNodeKind::Shape) return nullptr;
    return static_cast<const SpNode*>(node)->textBody();
}

ParagraphLevels LevelStyles(const ShapeTextSources& sources, const ParagraphProperties* own, uint8_t level) {
    if (level >= TextListStyle::kLevels) level = TextListStyle::kLevels - 1;
    ParagraphLevels out;
    size_t n = 0;
    // The order of these four matters: kPlaceholderLevels counts them, and HasBullet treats the
    // first two as the shape's own.
    out.levels[n++] = own;
    out.levels[n++] = LevelOf(sources.own, level);
    out.levels[n++] = LevelOf(sources.layout, level);
    out.levels[n++] = LevelOf(sources.master, level);
    // For a shape of no class the default text style's level, when it has one, stands in place of
    // the master's other style.
    if (sources.shapeClass == ShapeClass::None) {
        // The choice is for the level as a whole: once the default text style has it, the master's
        // style is not consulted even for properties that the default leaves out.
        const ParagraphProperties* defaults = LevelOf(sources.defaults, level);
        out.levels[n++] = defaults ? defaults : LevelOf(sources.masterStyle, level);
    } else {
        out.levels[n++] = LevelOf(sources.masterStyle, level);
        out.levels[n++] = LevelOf(sources.defaults, level);
    }
    out.masterFirst = sources.masterFirstParagraph;
    out.inheritsBullets = sources.shapeClass == ShapeClass::Title ||
                          sources.shapeClass == ShapeClass::CentredTitle ||
                          sources.shapeClass == ShapeClass::Body;
    return out;
}

RunLevels RunLevelsOf(const ParagraphLevels& paragraph, const RunProperties* own,
                      const RunProperties* styleRun) {
    RunLevels out;
    size_t n = 0;
    out.levels[n++] = own;
    for (size_t i = 0; i < paragraph.levels.size(); ++i) {
        // With a master's first paragraph the own run is in slot 0, the placeholder levels in 1 to
        // 4, this one in 5, the remaining levels in 6 to 8 and the style's run in 9, which fills
        // the array exactly.
        if (i == ParagraphLevels::kPlaceholderLevels && paragraph.masterFirst)
            out.levels[n++] = paragraph.masterFirst->defaultRun.get();
        const ParagraphProperties* level = paragraph.levels[i];
        out.levels[n++] = level ? level->defaultRun.get() : nullptr;
    }
    out.levels[n++] = styleRun;
    return out;
}

}  // namespace kx
