/*
 * Builds the numbering records from SAX start callbacks. DocxNumberingHandler creates the records
 * for w:abstractNum and w:num and gives them to the property store; these then handle their own
 * children and create the level and override records beneath them, and a level hands w:pPr and
 * w:rPr on to property objects. The state set on an element tells the handler of its children
 * where they stand. A level's paragraph style is merged in by applyStyle, at once if the store has
 * resolved its styles, otherwise by a later call.
 */
#include "docx/parts/docx_numbering.h"

#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_property_store.h"
#include "docx/parts/docx_run_properties.h"
#include "docx/parts/docx_states.h"

namespace kx {
namespace {

// State codes of the numbering part's elements.
constexpr uint32_t kAbstractNumState = 6;
constexpr uint32_t kNumLevelState = 9;
constexpr uint32_t kNumPrState = 11;
constexpr uint32_t kNumState = 12;
constexpr uint32_t kUnreadableHex = 0xFFFFFFFF;

void CopyValue(OpcString& field, const SaxElementRecord& record) {
    if (const char* value = record.attribute("w:val")) field = value;
}

}  // namespace

// Copies the set flags too, so a value set here becomes unset when `other` lacks it; overlay keeps
// it.
void DocxNumPr::assign(const DocxNumPr& other) {
    level = other.level;
    numId = other.numId;
    levelSet = other.levelSet;
    numIdSet = other.numIdSet;
}

// With numId 5 set here and only level 2 set in `other`, the result is level 2 of numId 5.
void DocxNumPr::overlay(const DocxNumPr& other) {
    if (other.levelSet) level = other.level, levelSet = true;
    if (other.numIdSet) numId = other.numId, numIdSet = true;
}

int DocxNumPr::start(SaxElementRecord& record) {
    if (record.state != kNumPrState) return 0;
    const char* value = record.attribute("w:val");
    // An element without a value leaves its flag unset, so overlay will not replace an inherited
    // value with 0.
    if (!value) return 1;
    if (record.name() == "w:ilvl") {
        level = StrToInt(value);
        levelSet = true;
    } else if (record.name() == "w:numId") {
        numId = StrToInt(value);
        numIdSet = true;
    }
    return 1;
}

DocxNumLevel::DocxNumLevel(DocxPropertyStore* store, const SaxElementRecord& record) : store(store) {
    level = StrToInt(record.attribute("w:ilvl"));
    // Without w:tplc the code stays 0; one without hexadecimal digits gives 0xFFFFFFFF.
    if (const char* code = record.attribute("w:tplc")) templateCode = HexValue(code, kUnreadableHex);
}

DocxNumLevel::~DocxNumLevel() = default;

int DocxNumLevel::start(SaxElementRecord& record) {
    if (record.state != kNumLevelState) return 0;
    const std::string_view name = record.name();
    if (name == "w:start") {
        startValue = StrToInt(record.attribute("w:val"));
    } else if (name == "w:numFmt") {
        CopyValue(numberFormat, record);
    } else if (name == "w:suff") {
        CopyValue(suffix, record);
    } else if (name == "w:lvlText") {
        CopyValue(levelText, record);
    } else if (name == "w:lvlJc") {
        const char* value = record.attribute("w:val");
        const std::string_view v = value ? value : "";
        // Other values, "left" among them, keep the current justification, which starts at 0.
        if (v == "both")
            justification = 3;
        else if (v == "center")
            justification = 2;
        else if (v == "right")
            justification = 1;
        else if (v == "distribute")
            justification = 6;
    } else if (name == "w:pStyle") {
        styleId = Utf8Text(record.attribute("w:val"));
        // Until the styles are resolved only the id is kept, and applyStyle has to be called again
        // from outside.
        if (store && store->stylesResolved()) applyStyle();
    } else if (name == "w:pPr") {
        // An existing object is filled further, not replaced: once applyStyle has run at w:pStyle
        // it holds the style's values, and the level's own must go on top of them.
        if (!paragraphProperties) paragraphProperties = std::make_unique<DocxParagraphProperties>(false);
        record.handler = paragraphProperties.get();
        record.state = kDocxParagraphPropsState;
    } else if (name == "w:rPr") {
        if (!runProperties) runProperties = std::make_unique<DocxRunProperties>();
        record.handler = runProperties.get();
        record.state = kDocxRunPropsState;
    }
    return 1;
}

// Takes effect once. A style that is not found leaves styleApplied false, so a later call tries
// again. The property objects are replaced and the old ones destroyed, so pointers taken from them
// before the call must not be used after it.
void DocxNumLevel::applyStyle() {
    if (styleApplied || styleId.IsEmpty() || !store) return;
    const DocxStyle* style = store->findStyle(styleId);
    if (!style) return;
    styleApplied = true;
    // The style goes beneath what the level says itself.
    if (const DocxParagraphProperties* styled = style->paragraphProperties()) {
        // The merge goes into a new object because the style's record belongs to the style and
        // must stay unchanged.
        auto combined = std::make_unique<DocxParagraphProperties>(false);
        combined->assign(*styled);
        if (paragraphProperties) combined->layer(*paragraphProperties);
        paragraphProperties = std::move(combined);
    }
    if (const DocxRunProperties* styled = style->runProperties()) {
        auto combined = std::make_unique<DocxRunProperties>();
        combined->merge(*styled);
        if (runProperties) combined->merge(*runProperties);
        runProperties = std::move(combined);
    }
}

// The index is the position in reading order; the record's own `level` is not consulted. An index
// out of range gives null.
DocxNumLevel* DocxAbstractNum::levelAt(int32_t i) const {
    return i >= 0 && size_t(i) < levels.size() ? levels[size_t(i)].get() : nullptr;
}

int DocxAbstractNum::start(SaxElementRecord& record) {
    if (record.state != kAbstractNumState) return 0;
    const std::string_view name = record.name();
    const char* value = record.attribute("w:val");
    if (name == "w:nsid") {
        // An unreadable nsid becomes 0xFFFFFFFF, while an unreadable template id below becomes 0.
        nsid = HexValue(value, kUnreadableHex);
    } else if (name == "w:tmpl") {
        templateId = HexValue(value, 0);
    } else if (name == "w:multiLevelType") {
        if (value) multiLevelType = value;
    } else if (name == "w:numStyleLink") {
        styleLink = Utf8Text(value);
    } else if (name == "w:lvl") {
        // Only nine levels are ever named; more would only hold memory.
        if (levels.size() >= size_t(kDocxListLevels)) {
            record.skipContent();
            return 1;
        }
        // The vector holds pointers, so a level keeps its address when more are added and stays
        // valid as a handler.
        levels.push_back(std::make_unique<DocxNumLevel>(store, record));
        record.handler = levels.back().get();
        record.state = kNumLevelState;
    }
    return 1;
}

DocxLevelOverride::~DocxLevelOverride() = default;

// DocxNum sets no new state for w:lvlOverride, so there is no state check here and names alone
// decide. A second w:lvl destroys the first replacement.
int DocxLevelOverride::start(SaxElementRecord& record) {
    const std::string_view name = record.name();
    if (name == "w:lvl") {
        replacement = std::make_unique<DocxNumLevel>(store, record);
        record.handler = replacement.get();
        record.state = kNumLevelState;
    } else if (name == "w:startOverride") {
        // Without a w:val as first attribute startOverride keeps -1, which tells "none" from a
        // start of 0.
        if (const char* value = FirstAttribute(record, "w:val")) startOverride = StrToInt(value);
    }
    return 1;
}

DocxNum::~DocxNum() = default;

int DocxNum::start(SaxElementRecord& record) {
    if (record.state != kNumState) return 0;
    const std::string_view name = record.name();
    if (name == "w:abstractNumId") {
        abstractId = StrToInt(record.attribute("w:val"));
    } else if (name == "w:lvlOverride") {
        auto levelOverride = std::make_unique<DocxLevelOverride>(store);
        // An override whose first attribute is not w:ilvl applies to level 0.
        if (const char* level = FirstAttribute(record, "w:ilvl")) levelOverride->level = StrToInt(level);
        overrides.push_back(std::move(levelOverride));
        record.handler = overrides.back().get();
        record.wantEnd();
    }
    return 1;
}

// The search runs to the end, so of several overrides for one level the last one read wins.
DocxLevelOverride* DocxNum::overrideFor(int32_t level) const {
    DocxLevelOverride* found = nullptr;
    for (const auto& levelOverride : overrides)
        if (levelOverride->level == level) found = levelOverride.get();
    return found;
}

int DocxNumberingHandler::start(SaxElementRecord& record) {
    const std::string_view name = record.name();
    if (name == "w:numbering") {
        record.handler = this;
        record.state = kDocxNumberingState;
        return 1;
    }
    if (record.state != kDocxNumberingState) return 0;
    if (name == "w:abstractNum") {
        const int32_t id = StrToInt(record.attribute("w:abstractNumId"));
        // The children go to the record that the store returns, since the new one has been moved
        // into the call.
        record.handler = store_.addAbstractNum(std::make_unique<DocxAbstractNum>(&store_, id));
        record.state = kAbstractNumState;
    } else if (name == "w:num") {
        const int32_t id = StrToInt(record.attribute("w:numId"));
        record.handler = store_.addNum(std::make_unique<DocxNum>(&store_, id));
        record.state = kNumState;
        record.wantEnd();
    } else {
        // Picture bullets and the like are not shown.
        record.skipContent();
    }
    return 1;
}

}  // namespace kx
