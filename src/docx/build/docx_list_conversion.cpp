// Numbering into list definitions and the label text at the start of a numbered paragraph.
#include <algorithm>

#include "docx/build/docx_format_builder.h"
#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_property_store.h"
#include "docx/parts/docx_run_properties.h"
#include "docx/parts/docx_value_codes.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/list_number.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// Builds the label of a numbered or bulleted paragraph and the list definition it refers to.
// buildParagraphList finds the level, resolves the label's attributes, advances the counter,
// expands the level text into a LabelText and writes that as cells at the start of the paragraph.
// It then fills a ListDefinition level by level and passes it to adoptListDefinition, which reuses
// an equal one or appends it. Counters live in the level records and carry over from one paragraph
// to the next, so paragraphs must be built in document order.
constexpr char16_t kTab = 9;

// The kind this reader gives its list definitions, and the parts of a label's attributes that the
// definition's own decide: its faces.
constexpr uint8_t kDocxListKind = 11;
constexpr uint32_t kLabelAttrMask =
    TextAttrMask::kEastAsianFace | TextAttrMask::kLatinFace | ListDefinition::kInvertedMaskBit;
constexpr int32_t kBulletFormat = 127;
constexpr int32_t kSpaceOfAutospacing = 100;

// Symbol fonts place their characters in this private-use range, with the font's own code in the
// low byte.
bool IsSymbolUnit(char16_t unit) {
    return unit >= 0xF000 && unit <= 0xF0FF;
}

}  // namespace

// A label being written, held to its capacity.
struct DocxFormatBuilder::LabelText {
    // The text, and a place for the tab that ends it.
    char16_t units[DocxFormatBuilder::kLabelCapacity + 1];
    size_t length = 0;

    // Writes past the check in append on purpose: append stops at kLabelCapacity, which leaves the
    // last unit free for the tab. Call it once, after the text.
    void end() { units[length++] = kTab; }

    // Units beyond the capacity are dropped silently, so a long label is cut short and never
    // overruns the array.
    void append(char16_t unit) {
        if (length < DocxFormatBuilder::kLabelCapacity) units[length++] = unit;
    }
    void append(const char16_t* text, size_t n) {
        for (size_t i = 0; i < n; ++i)
            append(text[i]);
    }
};

namespace {

// The parts of a level text around its placeholders: what comes before the first, and the first
// character after one.
struct LevelTextParts {
    WString prefix;
    WString suffix;
};

// "(%1)" gives the prefix "(" and the suffix ")", while "%1.%2." gives an empty prefix and the
// suffix ".". A text without a placeholder is all prefix.
LevelTextParts SplitLevelText(const WString& text) {
    LevelTextParts parts;
    const char16_t* units = text.Units();
    const size_t n = units ? text.Length() : 0;
    bool placeholderSeen = false;
    for (size_t i = 0; i < n; ++i) {
        if (units[i] == '%') {
            placeholderSeen = placeholderSeen || (i + 1 < n && units[i + 1] >= '1' && units[i + 1] <= '9');
            // The unit after a percent sign is skipped even when it is no digit from 1 to 9, so
            // neither reaches the prefix or suffix.
            ++i;
            continue;
        }
        if (!placeholderSeen) {
            parts.prefix.AppendChar(units[i]);
        } else {
            parts.suffix = WString::FromChar(units[i]);
            break;
        }
    }
    return parts;
}

// A bullet's text: symbol-font characters reduced to their low byte; the bullet character when the
// text begins with one.
WString BulletText(const WString& text, uint16_t* bulletChar) {
    WString out;
    const char16_t* units = text.Units();
    const size_t n = units ? text.Length() : 0;
    for (size_t i = 0; i < n; ++i)
        out.AppendChar(IsSymbolUnit(units[i]) ? char16_t(units[i] & 0xFF) : units[i]);
    // The output is left untouched when the text starts with an ordinary character, so callers set
    // it to 0 beforehand. A first unit of 0xF0B7 gives 0xB7.
    if (bulletChar && n && IsSymbolUnit(units[0])) *bulletChar = units[0] & 0xFF;
    return out;
}

int16_t Indent(int32_t twips) {
    return int16_t(std::clamp<int32_t>(twips, INT16_MIN, INT16_MAX));
}

// Does nothing to a level already counting, so it can be called whenever a number is about to be
// shown.
void StartCounter(DocxNumLevel& level) {
    if (level.started) return;
    level.counter = level.startValue;
    level.started = true;
}

// Equal definitions must hash alike or the lookup misses them, so a field belongs here only if
// ListDefinition::equals compares it too.
uint64_t DefinitionHash(const ListDefinition& definition) {
    RecordHash hash;
    hash.add(definition.header0).add(definition.levelCount).add(definition.header2).add(definition.header3);
    hash.add(definition.attrMask).add(definition.labelAttr.hash());
    const auto addText = [&hash](const WString& text) {
        const char16_t* units = text.Units();
        for (size_t i = 0, n = units ? text.Length() : 0; i < n; ++i)
            hash.add(units[i]);
        // Marks the end of each text, so that "ab" followed by "c" does not feed the hash the same
        // units as "a" followed by "bc".
        hash.add(uint16_t(0xFFFF));
    };
    addText(definition.bulletFontEastAsian);
    addText(definition.bulletFontLatin);
    for (int i = 0; i < definition.usedLevels(); ++i) {
        const ListLevel* level = definition.level(i);
        if (!level) continue;
        hash.add(level->indent0).add(level->indent1).add(level->bulletChar).add(level->numberStyle);
        hash.add(level->levelByte);
        addText(level->levelText);
        addText(level->levelText2);
    }
    return hash.value();
}

}  // namespace

int32_t DocxFormatBuilder::findListDefinition(const ListDefinition& definition) const {
    const ListTable* table = document_.listTable.get();
    if (!table) return -1;
    // The hash only narrows the search; equals decides, so two different definitions with the same
    // hash are kept apart.
    const uint32_t found = listIndex_.find(DefinitionHash(definition), [&](uint32_t position) {
        const ListDefinition* candidate = table->at(position);
        return candidate && candidate->equals(definition);
    });
    return found == InternIndex::kNone ? -1 : int32_t(found);
}

// Takes ownership and returns the table position plus one, so the first definition gives 1. When
// an equal one exists, that one's number is returned and the new definition is destroyed.
uint16_t DocxFormatBuilder::adoptListDefinition(std::unique_ptr<ListDefinition> definition) {
    if (const int32_t found = findListDefinition(*definition); found >= 0) return uint16_t(found + 1);
    if (!document_.listTable) document_.listTable = std::make_unique<ListTable>();
    ListTable& table = *document_.listTable;
    // The hash has to be taken before the move, which leaves the pointer empty.
    const uint64_t hash = DefinitionHash(*definition);
    table.append(std::move(definition));
    listIndex_.add(hash, uint32_t(table.size() - 1));
    return uint16_t(table.size());
}

bool DocxFormatBuilder::findNumberingLevel(const DocxNumPr& numPr, DocxNumberingLevel& found) const {
    return store_.findLevel(numPr.numId, numPr.level, found);
}

// Both false returns come before any change to the paragraph, the properties or the counters.
bool DocxFormatBuilder::buildParagraphList(ParagraphNode& paragraph, DocxParagraphProperties& pPr,
                                           DocxParagraphState& state) {
    if (!pPr.numbering) return false;
    DocxNumberingLevel found;
    if (!findNumberingLevel(*pPr.numbering, found)) return false;
    DocxNumLevel& level = *found.level;
    const DocxAbstractNum& abstractNum = *found.abstractNum;

    // Word writes 100 with autospacing for "auto" spacing around list items, which it does not show.
    if (pPr.beforeAutospacing && pPr.spaceBefore == kSpaceOfAutospacing)
        pPr.spaceBefore = 0, pPr.beforeAutospacing = 0;
    if (pPr.afterAutospacing && pPr.spaceAfter == kSpaceOfAutospacing)
        pPr.spaceAfter = 0, pPr.afterAutospacing = 0;

    // Resolving the attributes also updates the paragraph state, so the label counts towards the
    // paragraph's largest run.
    const uint16_t numberAttr = labelAttribute(pPr, level, state);
    const int32_t format = DocxValueCodes::numberFormatCode(level.numberFormat.c_str());
    const bool bullet = format == kBulletFormat;
    const WString levelText = Utf8Text(level.levelText.c_str());

    LabelText label;
    uint16_t bulletChar = 0;
    if (bullet) {
        const WString text = BulletText(levelText, &bulletChar);
        label.append(text.Units(), text.Units() ? text.Length() : 0);
    } else {
        // The counter must move before the text is expanded, since the placeholder for this level
        // prints the counter as it then stands.
        advanceCounter(found);
        paragraph.listNumber = level.counter;
        expandLevelText(found, levelText, label);
    }
    label.end();
    CharArray& cells = paragraph.cells();
    // Inserting at rising positions from 0 keeps the label in order and pushes the paragraph's
    // existing cells behind it.
    for (size_t i = 0; i < label.length; ++i)
        cells.insertAt(int32_t(i),
                       CharCell::make(label.units[i], numberAttr, CellKind::Text, CellFlag::kLabelText));
    paragraph.flags40 |= ParagraphNode::kStartsParagraph;
    paragraph.setListLevel(found.levelIndex);

    auto definition = std::make_unique<ListDefinition>();
    definition->header2 = kDocxListKind;
    definition->attrMask = kLabelAttrMask;
    // The definition holds every level of the list, and at least the paragraph's own, which is where
    // the page output finds the paragraph's bullet.
    definition->levelCount = uint8_t(std::min<size_t>(
        std::max<size_t>(abstractNum.levels.size(), size_t(found.levelIndex) + 1), kMaxListLevels));
    definition->labelAttr = document_.textAttrTable.at(numberAttr);
    definition->resolveFonts(definition->labelAttr, true);
    if (document_.fontTable) {
        if (const char16_t* face = document_.fontTable->faceName(definition->labelAttr.eastAsianFace))
            definition->setFirstName(WString::FromUnits(face, std::char_traits<char16_t>::length(face)));
        if (const char16_t* face = document_.fontTable->faceName(definition->labelAttr.latinFace))
            definition->setSecondName(WString::FromUnits(face, std::char_traits<char16_t>::length(face)));
    }
    for (int i = 0; i < definition->levelCount; ++i) {
        // The paragraph's own level comes from the lookup, which may have given a record other
        // than the abstract list's. A level without a record stays unset.
        const DocxNumLevel* record = i == found.levelIndex ? &level : abstractNum.levelAt(i);
        if (record) definition->setLevel(i, listLevel(*record, abstractNum.multilevel(), bulletChar));
    }
    paragraph.listRef = adoptListDefinition(std::move(definition));
    return true;
}

uint16_t DocxFormatBuilder::labelAttribute(const DocxParagraphProperties& pPr, const DocxNumLevel& level,
                                           DocxParagraphState& state) {
    // Layers go from weakest to strongest: the paragraph style first, then the level's run
    // properties. The paragraph mark's properties are used only when the level has none.
    DocxRunProperties run(&store_, false);
    if (const DocxStyle* style = store_.findStyle(pPr.styleId); style && style->runProperties())
        run.fillUnset(*style->runProperties());
    if (level.runProperties) {
        run.merge(*level.runProperties);
    } else {
        if (pPr.markProperties) run.merge(*pPr.markProperties);
        if (pPr.ownMarkProperties) run.merge(*pPr.ownMarkProperties);
    }
    const uint16_t index = resolveRunProperties(run, false, state);
    // Index 65535 is above the limit and falls back to attribute 0.
    return index > kMaxLabelAttr ? 0 : index;
}

// Without an override a level starting at 1 counts 1, 2, 3. With a start override of 5 the first
// paragraph shows 5 and the next 6, because the override is marked as applied. An override of 0 is
// valid; a negative one means none.
void DocxFormatBuilder::advanceCounter(const DocxNumberingLevel& found) {
    DocxNumLevel& level = *found.level;
    // The instance's start override restarts the count once, at its first paragraph of the level.
    if (DocxLevelOverride* levelOverride = found.levelOverride;
        levelOverride && levelOverride->startOverride >= 0 && !levelOverride->applied) {
        levelOverride->applied = true;
        level.counter = levelOverride->startOverride;
        level.started = true;
    } else if (!level.started) {
        // The first paragraph shows the start value itself, so this branch must not increment as
        // well.
        StartCounter(level);
    } else if (level.counter < INT32_MAX) {
        ++level.counter;
    }
    level.restart = false;
    // The levels below start again under this number.
    const auto restartBelow = [&](DocxNumLevel* below) {
        // An absent record is skipped, and the level just counted is never reset even if it turns
        // up again among those below.
        if (!below || below == &level) return;
        below->counter = 0;
        // Clearing started is what makes the next use of the level begin at its start value; the 0
        // in counter is never shown.
        below->started = false;
        below->restart = true;
    };
    for (int32_t i = found.levelIndex + 1; i < int32_t(found.abstractNum->levels.size()); ++i)
        restartBelow(found.abstractNum->levelAt(i));
    // Replacement levels keep counters of their own, apart from the abstract list's, so they need
    // the same reset.
    for (const auto& levelOverride : found.num->overrides)
        if (levelOverride->level > found.levelIndex) restartBelow(levelOverride->replacement.get());
}

// With decimal levels at 2 and 3, "%1.%2)" becomes "2.3)". Literal text is copied as it stands.
void DocxFormatBuilder::expandLevelText(const DocxNumberingLevel& found, const WString& text,
                                        LabelText& label) {
    const char16_t* units = text.Units();
    const size_t n = units ? text.Length() : 0;
    for (size_t i = 0; i < n; ++i) {
        if (units[i] != '%') {
            label.append(units[i]);
            continue;
        }
        // Consumes the unit after the percent sign. A percent sign at the end of the text reads as
        // 0 and is dropped, as is one followed by anything but 1 to 9.
        const char16_t digit = i + 1 < n ? units[++i] : 0;
        if (digit < '1' || digit > '9') continue;
        // Each placeholder counts and formats by its own level.
        const int32_t index = digit - '1';
        // Uses the same record that advanceCounter moved for the paragraph's own level; taking the
        // abstract list's instead could print a stale number when the two differ.
        DocxNumLevel* placeholder =
            index == found.levelIndex ? found.level : found.abstractNum->levelAt(index);
        if (!placeholder) continue;
        // A higher level may be named before it has had a paragraph, and then shows its start
        // value.
        StartCounter(*placeholder);
        char16_t number[kListNumberCapacity];
        const size_t length =
            FormatListNumber(placeholder->counter, number,
                             DocxValueCodes::numberFormatCode(placeholder->numberFormat.c_str()));
        label.append(number, std::min(length, kListNumberMaxUnits));
    }
}

std::unique_ptr<ListLevel> DocxFormatBuilder::listLevel(const DocxNumLevel& record, bool multilevel,
                                                        uint16_t bulletChar) const {
    auto level = std::make_unique<ListLevel>();
    int32_t first = 0, left = 0;
    if (const DocxParagraphProperties* pPr = record.paragraphProperties.get()) {
        // A hanging indent wins over a first-line indent and is stored as a negative number.
        first = pPr->hanging != 0 ? -pPr->hanging : pPr->firstLine;
        left = pPr->left + std::min(first, 0);
    }
    level->indent0 = Indent(first);
    level->indent1 = Indent(left);
    const int32_t format = DocxValueCodes::numberFormatCode(record.numberFormat.c_str());
    level->numberStyle = uint16_t(format);
    const WString text = Utf8Text(record.levelText.c_str());
    if (format == kBulletFormat) {
        uint16_t own = 0;
        BulletText(text, &own);
        // A level whose text does not begin with a symbol character borrows the paragraph's
        // bullet, which is 0 when the paragraph is numbered.
        level->bulletChar = own ? own : bulletChar;
    } else {
        level->levelByte = multilevel;
        LevelTextParts parts = SplitLevelText(text);
        level->levelText = parts.prefix;
        level->levelText2 = parts.suffix;
    }
    return level;
}

}  // namespace kx
