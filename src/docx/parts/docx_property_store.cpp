/*
 * Owns the styles and numbering lists, finds them by id and works out what a style or list level
 * finally holds. Styles and lists are added first, with their ids already filled in, since the
 * indexes are keyed on them. resolveStyles() then builds the inherited properties, starting from
 * the document defaults, and applies styles to the list levels last. findLevel() leads from a list
 * number to its level and may pass through numbering styles, whose paragraph properties name
 * another list.
 */
#include "docx/parts/docx_property_store.h"

#include <algorithm>

#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_run_properties.h"

namespace kx {

// Mixes in one 16-bit unit at a time. Null units are not read and hash like a text of length zero.
// The last step folds high bits into the low ones, which a table may use to pick its bucket.
size_t WStringHash::operator()(const WString& text) const {
    uint64_t hash = 0xCBF29CE484222325ull;
    const char16_t* units = text.Units();
    for (size_t i = 0, n = units ? text.Length() : 0; i < n; ++i)
        hash = (hash ^ units[i]) * 0x100000001B3ull;
    return size_t(hash ^ (hash >> 29));
}

DocxPropertyStore::~DocxPropertyStore() = default;

// The returned pointer stays valid as more styles are added, because the vector moves only the
// owning pointers. For a repeated id, emplace keeps the first entry: the later style is stored and
// resolved, but findStyle() does not return it.
DocxStyle* DocxPropertyStore::addStyle(std::unique_ptr<DocxStyle> style) {
    styles_.push_back(std::move(style));
    DocxStyle* added = styles_.back().get();
    styleIndex_.emplace(added->styleId, uint32_t(styles_.size() - 1));
    return added;
}

DocxStyle* DocxPropertyStore::findStyle(const WString& id) const {
    const auto found = styleIndex_.find(id);
    return found == styleIndex_.end() ? nullptr : styles_[found->second].get();
}

DocxStyle* DocxPropertyStore::findStyle(const char* utf8Id) const {
    return findStyle(Utf8Text(utf8Id));
}

void DocxPropertyStore::setDocumentDefaults(std::unique_ptr<DocxStyle> defaults) {
    documentDefaults_ = std::move(defaults);
}

DocxStyle* DocxPropertyStore::parentOf(const DocxStyle& style) const {
    return style.basedOn.IsEmpty() ? nullptr : findStyle(style.basedOn);
}

// A style ends with its parent's properties, or with the default paragraph style's (the document
// defaults' for that style itself) when it is no character style and has no parent, and its own over
// them. The chain is walked without recursion; a style met again on it ends the chain.
void DocxPropertyStore::resolveStyle(DocxStyle& style) {
    // With A based on B and B on C, the chain is A, B, C and is resolved from the back, so each
    // parent is complete before its child reads it.
    Vector<DocxStyle*> chain;
    DocxStyle* next = &style;
    while (next && next->resolution == DocxStyle::Resolution::Pending) {
        next->resolution = DocxStyle::Resolution::Resolving;
        chain.push_back(next);
        next = parentOf(*next);
    }
    // Null when the walk ended without a parent or ran into a style still Resolving. For A based
    // on B and B on A, the chain is A, B; B then falls back to the defaults and A inherits from B.
    const DocxStyle* resolvedParent =
        next && next->resolution == DocxStyle::Resolution::Done ? next : nullptr;
    for (size_t i = chain.size(); i-- > 0;) {
        DocxStyle& current = *chain[i];
        const DocxStyle* parent = i + 1 < chain.size() ? chain[i + 1] : resolvedParent;
        if (!parent && current.styleType() != DocxStyleType::Character) {
            const DocxStyle* base = defaultParagraphStyle_;
            // While the default style's own chain is being resolved, that style is not Done, so an
            // ancestor of it takes the document defaults instead of half-built properties.
            if (&current == base || !base || base->resolution != DocxStyle::Resolution::Done)
                base = documentDefaults_.get();
            parent = base;
        }
        // Inheriting comes first, so that the style's own values below go over the parent's.
        if (parent) current.inherit(*parent);
        if (current.ownParagraph) {
            if (!current.paragraph)
                current.paragraph = std::make_unique<DocxParagraphProperties>(this, false, false);
            current.paragraph->layer(*current.ownParagraph);
        }
        if (current.ownRun) {
            if (!current.run) current.run = std::make_unique<DocxRunProperties>();
            current.run->merge(*current.ownRun);
        }
        current.resolution = DocxStyle::Resolution::Done;
    }
}

// The order matters: the document defaults have to be Done before the default paragraph style, and
// that before the other styles, because each is the base of the next. A style resolved earlier as
// someone's parent is passed over in the loop.
void DocxPropertyStore::resolveStyles() {
    if (DocxStyle* defaults = documentDefaults_.get();
        defaults && defaults->resolution != DocxStyle::Resolution::Done) {
        if (defaults->ownParagraph) {
            defaults->paragraph = std::make_unique<DocxParagraphProperties>(this, false, false);
            defaults->paragraph->layer(*defaults->ownParagraph);
        }
        if (defaults->ownRun) {
            defaults->run = std::make_unique<DocxRunProperties>();
            defaults->run->merge(*defaults->ownRun);
        }
        defaults->resolution = DocxStyle::Resolution::Done;
    }
    if (defaultParagraphStyle_) resolveStyle(*defaultParagraphStyle_);
    for (const auto& style : styles_)
        resolveStyle(*style);
    stylesResolved_ = true;
    applyLevelStyles();
}

// Runs after the styles are resolved. It covers the levels of the abstract lists and those that a
// num replaces with its own.
void DocxPropertyStore::applyLevelStyles() {
    for (const auto& abstractNum : abstractNums_)
        for (const auto& level : abstractNum->levels)
            level->applyStyle();
    for (const auto& num : nums_)
        for (const auto& levelOverride : num->overrides)
            if (levelOverride->replacement) levelOverride->replacement->applyStyle();
}

// As with styles, the first list with a given id is the one found later.
DocxAbstractNum* DocxPropertyStore::addAbstractNum(std::unique_ptr<DocxAbstractNum> abstractNum) {
    abstractNums_.push_back(std::move(abstractNum));
    DocxAbstractNum* added = abstractNums_.back().get();
    abstractIndex_.emplace(added->abstractId, uint32_t(abstractNums_.size() - 1));
    return added;
}

// Nums with the same id are all indexed, in the order added, so a lookup can go on to the next
// when one names an abstract list that does not exist.
DocxNum* DocxPropertyStore::addNum(std::unique_ptr<DocxNum> num) {
    nums_.push_back(std::move(num));
    DocxNum* added = nums_.back().get();
    numIndex_[added->numId].push_back(uint32_t(nums_.size() - 1));
    return added;
}

DocxAbstractNum* DocxPropertyStore::findAbstractNum(int32_t abstractId) const {
    const auto found = abstractIndex_.find(abstractId);
    return found == abstractIndex_.end() ? nullptr : abstractNums_[found->second].get();
}

DocxAbstractNum* DocxPropertyStore::findNumberingLevel(int32_t numId, int32_t level, int32_t& start,
                                                       int32_t& overrideIndex) const {
    const auto positions = numIndex_.find(numId);
    if (positions == numIndex_.end()) return nullptr;
    for (const uint32_t position : positions->second) {
        const DocxNum& num = *nums_[position];
        DocxAbstractNum* abstractNum = findAbstractNum(num.abstractId);
        if (!abstractNum) continue;
        // `start` and `overrideIndex` are written only by a matching override, so the caller has
        // to preset both. If several match, the last one decides.
        for (size_t i = 0; i < num.overrides.size(); ++i) {
            const DocxLevelOverride& levelOverride = *num.overrides[i];
            if (levelOverride.level != level) continue;
            start = levelOverride.startOverride;
            if (levelOverride.replacement) overrideIndex = int32_t(i);
        }
        return abstractNum;
    }
    return nullptr;
}

bool DocxPropertyStore::findLevel(int32_t numId, int32_t level, DocxNumberingLevel& out) const {
    // Out-of-range levels are pulled to the nearest valid one: -1 becomes 0.
    int32_t levelIndex = std::clamp(level, 0, kDocxListLevels - 1);
    const DocxAbstractNum* visited[kDocxMaxStyleLinks + 1] = {};
    for (int hop = 0; hop <= kDocxMaxStyleLinks; ++hop) {
        const auto positions = numIndex_.find(numId);
        if (positions == numIndex_.end()) return false;
        DocxNum* num = nullptr;
        DocxAbstractNum* abstractNum = nullptr;
        for (const uint32_t position : positions->second)
            if ((abstractNum = findAbstractNum(nums_[position]->abstractId))) {
                num = nums_[position].get();
                break;
            }
        // Meeting a list a second time means the style links form a loop, and the search fails
        // rather than going round.
        if (!abstractNum || std::find(visited, visited + hop, abstractNum) != visited + hop) return false;
        visited[hop] = abstractNum;
        if (!abstractNum->styleLink.IsEmpty()) {
            // A numbering style stands for the list its own paragraph properties name.
            const DocxStyle* style = findStyle(abstractNum->styleLink);
            const DocxParagraphProperties* linked = style ? style->paragraphProperties() : nullptr;
            if (!linked || !linked->numbering) return false;
            // A style that gives no numId leaves the number as it was, so the next round meets the
            // same list and fails.
            if (linked->numbering->numIdSet) numId = linked->numbering->numId;
            if (linked->numbering->levelSet)
                levelIndex = std::clamp(linked->numbering->level, 0, kDocxListLevels - 1);
            continue;
        }
        DocxLevelOverride* levelOverride = num->overrideFor(levelIndex);
        // A level replaced by the num comes before the abstract list's own. A single-level list
        // answers every level with level 0, though `out` still reports the level asked for.
        DocxNumLevel* found = levelOverride && levelOverride->replacement ? levelOverride->replacement.get()
                              : abstractNum->singleLevel()                ? abstractNum->levelAt(0)
                                                                          : abstractNum->levelAt(levelIndex);
        out = {.num = num,
               .abstractNum = abstractNum,
               .level = found,
               .levelOverride = levelOverride,
               .levelIndex = levelIndex};
        // `out` is filled even when the list has no such level, so its contents count only when
        // the result is true.
        return found != nullptr;
    }
    // Reached when the chain of style links is longer than the limit.
    return false;
}

DocxSettings& DocxPropertyStore::ensureSettings() {
    if (!settings_) settings_ = std::make_unique<DocxSettings>();
    return *settings_;
}

}  // namespace kx
