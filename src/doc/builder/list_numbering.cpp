// List paragraphs: each level's count, its label composed from the level's template, and the
// document's list definition that the layout indents by.
#include <algorithm>
#include <array>

#include "base/wstring.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/builder/list_label.h"
#include "doc/file/doc_reader.h"
#include "doc/file/property_modifiers.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/list_number.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

constexpr uint8_t kBulletListKind = 1, kNumberedListKind = 11, kListHeader3 = 19;

bool IsBullet(const Lvl& level) {
    return level.nfc == kNfcBullet;
}

void ApplyGrpprl(Chp& chp, std::span<const uint8_t> grpprl) {
    SprmWalk walk(grpprl);
    while (const auto sprm = walk.next())
        ApplyCharacterSprm(chp, *sprm);
}

void ApplyGrpprl(Pap& pap, std::span<const uint8_t> grpprl) {
    SprmWalk walk(grpprl);
    while (const auto sprm = walk.next())
        ApplyParagraphSprm(pap, *sprm);
}

size_t FirstPlaceholder(const Lvl& level) {
    // Positions are 1-based and 0 means none. Returning the template's size for none makes the
    // caller's `at < text.size()` test fail.
    return level.rgbxchNums[0] == 0 ? level.numberText.size() : static_cast<size_t>(level.rgbxchNums[0] - 1);
}

}  // namespace

void DocModelBuilder::restartListNumbers() {
    const auto& lists = reader_.lists().lists;
    // The counters run parallel to the lists but are sized only when listLabel first finds a list,
    // so they may still be empty here.
    for (size_t i = 0; i < listCounters_.size() && i < lists.size(); ++i)
        RestartListCounts(lists[i], listCounters_[i]);
}

// Interns the label's text and paragraph properties, and makes the document's list definition the
// first time a counter has none. The list must have at least one level, which listLabel ensures.
uint16_t DocModelBuilder::listNumberAttr(const ListDef& list, ListLevelCounts& counters, uint8_t ilvl,
                                         const Chp& paragraphChp, const Pap& paragraphPap,
                                         uint16_t& paraProps) {
    const Lvl& level = list.levels[CountedLevel(list, ilvl)];
    Chp chp = paragraphChp;
    // Applied over the paragraph's own character properties, so the level's settings win where
    // both give one.
    ApplyGrpprl(chp, level.grpprlChpx);
    Pap pap;
    pap.copyFrom(paragraphPap);
    // The level's paragraph properties come in only when one of the indents holds -1; otherwise
    // the paragraph's own indents stand.
    if (pap.dxaLeft1 == -1 || pap.dxaLeft == -1) ApplyGrpprl(pap, level.grpprlPapx);
    // Underline, shadow and highlight are dropped from the label. This has to happen before
    // interning, which fixes the attribute that is returned and used for the definition.
    chp.kul = 0;
    chp.fShadow = false;
    chp.fHighlight = false;
    const uint16_t attr = internTextAttr(pap, chp);
    paraProps = internParaProps(pap);

    ListLevelCount& counter = counters[CountedLevel(list, ilvl)];
    if (!document_.listTable) document_.listTable = std::make_unique<ListTable>();
    ListTable& table = *document_.listTable;
    // The id is the definition's position plus one, so that 0 can mean none yet; hence the
    // subtraction in each lookup.
    if (counter.documentListId != 0) {
        if (ListLevel* existing = table.at(counter.documentListId - 1)
                                      ? table.at(counter.documentListId - 1)->level(ilvl)
                                      : nullptr) {
            existing->indent0 = pap.dxaLeft1;
            // With a left indent of 720 and a first-line indent of -360 this gives 360. A
            // first-line indent of 0 or more leaves indent1 alone.
            if (pap.dxaLeft1 < 0) existing->indent1 = static_cast<int16_t>(pap.dxaLeft + pap.dxaLeft1);
        }
        return attr;
    }

    auto definition = std::make_unique<ListDefinition>();
    const bool bullet = IsBullet(level);
    // A bullet gets a definition of its own with a single level, copied from the paragraph's
    // level; a numbered list puts its levels into one definition, up to the model's limit.
    const size_t levelCount = bullet ? 1 : std::min<size_t>(list.levels.size(), kMaxListLevels);
    definition->levelCount = static_cast<uint8_t>(levelCount);
    definition->header2 = bullet ? kBulletListKind : kNumberedListKind;
    definition->header3 = kListHeader3;
    definition->labelAttr = document_.textAttrTable.at(attr);
    if (const FontTable* fonts = document_.fontTable.get()) {
        if (const char16_t* face = fonts->faceName(definition->labelAttr.eastAsianFace))
            definition->bulletFontEastAsian.AssignUnits(face, std::char_traits<char16_t>::length(face));
        if (const char16_t* face = fonts->faceName(definition->labelAttr.latinFace))
            definition->bulletFontLatin.AssignUnits(face, std::char_traits<char16_t>::length(face));
    }
    for (size_t l = 0; l < levelCount; ++l) {
        const Lvl& source = bullet ? level : list.levels[l];
        auto out = std::make_unique<ListLevel>();
        if (l == 0) {
            const ParaProps& props = document_.paraPropsPool.at(paraProps);
            out->indent0 = static_cast<int16_t>(props.firstIndent);
            out->indent1 = static_cast<int16_t>(props.leftIndent);
        } else {
            Pap defaults;
            ApplyGrpprl(defaults, source.grpprlPapx);
            out->indent0 = defaults.dxaLeft1;
            // Only a hanging first line moves this indent: 720 with -360 gives 360, but 720 with
            // 200 stays 720.
            out->indent1 = static_cast<int16_t>(defaults.dxaLeft + std::min<int16_t>(defaults.dxaLeft1, 0));
        }
        out->numberStyle = static_cast<uint16_t>(NumberStyleOfNfc(source.nfc));
        const auto& text = source.numberText;
        if (IsBullet(source)) {
            if (!text.empty()) out->bulletChar = BulletUnit(text[0]);
        } else if (const size_t at = FirstPlaceholder(source); at < text.size()) {
            out->levelByte = static_cast<uint8_t>(text[at]);
            if (at + 1 < text.size()) out->levelText2 = WString::FromChar(text[at + 1]);
            if (at > 0) out->levelText = WString::FromChar(text[at - 1]);
        }
        definition->setLevel(static_cast<int>(l), std::move(out));
    }
    table.append(std::move(definition));
    // Taken after the append, so the size is the new definition's 1-based id.
    const int32_t listId = static_cast<int32_t>(table.size());
    if (bullet) {
        counter.documentListId = listId;
    } else {
        // The other levels find this definition when their turn comes and do not append another.
        for (ListLevelCount& each : counters)
            each.documentListId = listId;
    }
    return attr;
}

std::optional<DocListLabel> DocModelBuilder::listLabel(const Pap& pap, const Chp& paragraphChp) {
    const ListTables& tables = reader_.lists();
    // ilfo is a 1-based index into the overrides; zero, a negative value or one past the end means
    // no label.
    if (pap.ilfo <= 0 || static_cast<size_t>(pap.ilfo) > tables.overrides.size()) return std::nullopt;
    const uint32_t lsid = tables.overrides[static_cast<size_t>(pap.ilfo - 1)].lsid;
    const auto found = std::find_if(tables.lists.begin(), tables.lists.end(), [&](const ListDef& list) {
        // Lists without levels are passed over, so the level lookups below always have at least
        // level 0.
        return list.lsid == lsid && !list.levels.empty();
    });
    if (found == tables.lists.end()) return std::nullopt;
    const ListDef& list = *found;
    const size_t listIndex = static_cast<size_t>(found - tables.lists.begin());
    // Sized for every list before the reference is taken, since a later resize could leave
    // `counters` dangling.
    if (listCounters_.size() < tables.lists.size()) listCounters_.resize(tables.lists.size());
    ListLevelCounts& counters = listCounters_[listIndex];

    // Counting precedes both the composing of the label, which prints the new count, and the
    // empty-template exit, so a paragraph without a label still advances its level.
    CountListLevel(list, counters, pap.ilvl);
    const uint8_t index = CountedLevel(list, pap.ilvl);
    const Lvl& level = list.levels[index];
    if (level.numberText.empty()) return std::nullopt;
    DocListLabel label;
    label.units = ListLabelUnits(list, counters, pap.ilvl);
    label.textAttr = listNumberAttr(list, counters, pap.ilvl, paragraphChp, pap, label.paraProps);
    label.level = pap.ilvl;
    // Read after listNumberAttr, which fills in the id when it makes the definition; earlier it
    // could still be 0.
    label.listId = counters[index].documentListId;
    label.number = IsBullet(level) ? 0 : counters[index].current;
    return label;
}

}  // namespace kx
