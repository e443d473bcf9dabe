#include "present/pptx/text_sources.h"

#include "present/pptx/presentation_info.h"

namespace kx {

namespace {

bool IsTitle(PlaceholderType type) {
    return type == PlaceholderType::Title || type == PlaceholderType::CenteredTitle;
}

bool IsHeaderOrFooter(PlaceholderType type) {
    return type == PlaceholderType::Date || type == PlaceholderType::Footer ||
           type == PlaceholderType::SlideNumber || type == PlaceholderType::Header;
}

// What a slide placeholder of `type` looks for on a master, which has one title, one body and
// the header and footer placeholders.
PlaceholderType MasterCounterpart(PlaceholderType type) {
    if (IsTitle(type)) return PlaceholderType::Title;
    if (IsHeaderOrFooter(type)) return type;
    return PlaceholderType::Body;
}

const PlaceholderInfo* InfoOf(const ShapeNode* node) {
    const auto& placeholder = node->nonVisual().placeholder;
    return placeholder ? &*placeholder : nullptr;
}

const ParagraphProperties* LevelOf(const TextListStyle* style, uint8_t level) {
    if (!style) return nullptr;
    const ParagraphProperties* properties = style->levels[level].get();
    return properties ? properties : (level == 0 ? style->defaultLevel.get() : nullptr);
}

}  // namespace

ShapeClass ClassOfShape(const ShapeNode& node) {
    const PlaceholderInfo* info = InfoOf(&node);
    if (!info) return node.style() ? ShapeClass::Other : ShapeClass::None;
    switch (info->type) {
        case PlaceholderType::Title:
            return ShapeClass::Title;
        case PlaceholderType::CenteredTitle:
            return ShapeClass::CentredTitle;
        case PlaceholderType::Subtitle:
        case PlaceholderType::Body:
        case PlaceholderType::Other:
        case PlaceholderType::Object:
            return ShapeClass::Body;
        default:
            // Headers, footers and the other placeholders follow the master's other style.
            return ShapeClass::Other;
    }
}

ShapeNode* FindPlaceholder(const PptxPartEntry* entry, const PlaceholderInfo& info, bool inMaster) {
    if (!entry) return nullptr;
    const Vector<ShapeNode*>& list = entry->placeholders;
    if (inMaster) {
        const PlaceholderType wanted = MasterCounterpart(info.type);
        for (ShapeNode* node : list)
            if (InfoOf(node)->type == wanted) return node;
        return nullptr;
    }
    if (IsHeaderOrFooter(info.type)) {
        for (ShapeNode* node : list)
            if (InfoOf(node)->type == info.type) return node;
        return nullptr;
    }
    for (ShapeNode* node : list) {
        const PlaceholderInfo* other = InfoOf(node);
        if (other->type == info.type && other->index == info.index) return node;
    }
    // Layouts name their placeholders by index; a slide keeps the index when it changes the type.
    if (info.index >= 0)
        for (ShapeNode* node : list)
            if (InfoOf(node)->index == info.index) return node;
    for (ShapeNode* node : list)
        if (InfoOf(node)->type == info.type || (IsTitle(info.type) && IsTitle(InfoOf(node)->type)))
            return node;
    return nullptr;
}

const TextBody* TextBodyOf(const ShapeNode* node) {
    if (!node || node->kind() != ShapeNodeKind::Shape) return nullptr;
    return static_cast<const SpNode*>(node)->textBody();
}

ParagraphLevels LevelsOf(const ShapeTextSources& sources, const ParagraphProperties* own, uint8_t level) {
    if (level >= TextListStyle::kLevels) level = TextListStyle::kLevels - 1;
    ParagraphLevels out;
    size_t n = 0;
    out.levels[n++] = own;
    out.levels[n++] = LevelOf(sources.own, level);
    if (sources.shapeClass == ShapeClass::None) {
        out.levels[n++] = LevelOf(sources.defaults, level);
        out.levels[n++] = LevelOf(sources.masterStyle, level);
    } else {
        out.levels[n++] = LevelOf(sources.layout, level);
        out.levels[n++] = LevelOf(sources.master, level);
        out.levels[n++] = LevelOf(sources.masterStyle, level);
        out.levels[n++] = LevelOf(sources.defaults, level);
    }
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
    for (const ParagraphProperties* level : paragraph.levels)
        out.levels[n++] = level ? level->defaultRun.get() : nullptr;
    out.levels[n++] = styleRun;
    return out;
}

}  // namespace kx
