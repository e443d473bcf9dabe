/*
 * Clears, copies and compares list definitions and prepares the attributes of their labels. Levels
 * sit in nine owned slots that may be empty, and levelCount, cut to nine, decides how many of them
 * are read, copied and compared. resolveFonts works on the global document: it adds the bullet
 * fonts to that document's font table and then merges the other label attributes.
 */
#include "wordproc/model/list_definition.h"

#include <algorithm>

#include "wordproc/model/font_table.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

constexpr char16_t kLabelFace[] = u"Wingdings";

bool SameText(const WString& a, const WString& b) {
    return a.Length() == b.Length() && (a.Length() == 0 || a.Equals(b));
}

// The font-table index for one label face: the catalogue's record for the bullet font, renamed.
uint16_t LabelFace(FontTable& fonts, const WString& bulletFont, uint16_t currentFace, bool useFontTable) {
    char16_t name[kFaceNameCapacity];
    bulletFont.CopyToWideBuffer(name, kFaceNameCapacity);
    // A string without a block gives an empty name, whatever the copy left in the buffer.
    if (!bulletFont.HasBlock()) name[0] = 0;
    WpFontCatalog empty;
    WpFontCatalog& catalog = gWpFontCatalog ? *gWpFontCatalog : empty;
    // The record is copied by value, so renaming it leaves the catalogue's own entry as it was.
    FontRecord record = *catalog.lookup(name);
    if (!useFontTable) {
        record.setFaceName(kLabelFace);
    } else if (const char16_t* face = fonts.faceName(currentFace); face && face[0]) {
        // When the current face has no name in the table, the record keeps the name the catalogue
        // gave it.
        record.setFaceName(face);
    }
    return fonts.add(&record);
}

}  // namespace

void ListLevel::clear() {
    indent0 = indent1 = 0;
    bulletChar = numberStyle = 0;
    levelByte = 0;
    levelText = WString();
    levelText2 = WString();
}

bool ListLevel::equals(const ListLevel& other) const {
    return indent0 == other.indent0 && indent1 == other.indent1 && bulletChar == other.bulletChar &&
           numberStyle == other.numberStyle && levelByte == other.levelByte &&
           SameText(levelText, other.levelText) && SameText(levelText2, other.levelText2);
}

void ListDefinition::clear() {
    for (auto& level : levels_)
        level.reset();
    header0 = levelCount = header2 = header3 = 0;
    attrMask = 0;
    labelAttr.setDefaults();
    bulletFontEastAsian = WString();
    bulletFontLatin = WString();
}

int ListDefinition::usedLevels() const {
    return std::min<int>(levelCount, kMaxListLevels);
}

ListLevel* ListDefinition::level(int i) const {
    return i >= 0 && i < usedLevels() ? levels_[size_t(i)].get() : nullptr;
}

// Storing a level does not raise levelCount: with levelCount 3, a level stored at index 3 reads as
// null through level(3) until levelCount is at least 4.
void ListDefinition::setLevel(int i, std::unique_ptr<ListLevel> level) {
    if (i >= 0 && i < kMaxListLevels) levels_[size_t(i)] = std::move(level);
}

void ListDefinition::assign(const ListDefinition& other) {
    // Without this test, clear would wipe the source before it is read.
    if (&other == this) return;
    clear();
    header0 = other.header0;
    levelCount = other.levelCount;
    header2 = other.header2;
    header3 = other.header3;
    attrMask = other.attrMask;
    labelAttr = other.labelAttr;
    bulletFontEastAsian = other.bulletFontEastAsian;
    bulletFontLatin = other.bulletFontLatin;
    // Copying stops at the first empty slot: with levelCount 4 and slot 2 empty, levels 0 and 1
    // are copied and level 3 is not, though the copy's levelCount is still 4.
    for (int i = 0; i < other.usedLevels() && other.levels_[size_t(i)]; ++i) {
        auto copy = std::make_unique<ListLevel>();
        copy->assign(*other.levels_[size_t(i)]);
        levels_[size_t(i)] = std::move(copy);
    }
}

bool ListDefinition::equals(const ListDefinition& other) const {
    if (header0 != other.header0 || levelCount != other.levelCount || header2 != other.header2 ||
        header3 != other.header3 || attrMask != other.attrMask || !labelAttr.equals(other.labelAttr) ||
        !SameText(bulletFontEastAsian, other.bulletFontEastAsian) ||
        !SameText(bulletFontLatin, other.bulletFontLatin))
        return false;
    // Both counts are equal by now, so one bound serves both sides. A level missing within it
    // makes the definitions unequal, even when both lack it.
    for (int i = 0; i < usedLevels(); ++i) {
        const ListLevel* a = levels_[size_t(i)].get();
        const ListLevel* b = other.levels_[size_t(i)].get();
        if (!a || !b || !a->equals(*b)) return false;
    }
    return true;
}

void ListDefinition::resolveFonts(TextAttr& attr, bool useFontTable) const {
    // These attributes are dropped before the document is tested, so a label loses them even when
    // there is no font table.
    attr.style &= uint16_t(~(TextStyle::kUnderline | TextStyle::kShadow));
    attr.hasBackground = 0;
    if (!gWpDocument || !gWpDocument->fontTable) return;
    FontTable& fonts = *gWpDocument->fontTable;
    // The XOR flips the one inverted bit: attrMask 0 gives mask 0x10, so that attribute is merged,
    // and attrMask 0x10 gives 0, so nothing is.
    uint32_t mask = attrMask ^ kInvertedMaskBit;
    if (mask & TextAttrMask::kEastAsianFace) {
        attr.eastAsianFace = LabelFace(fonts, bulletFontEastAsian, attr.eastAsianFace, useFontTable);
        // The bit is taken out so that the merge below is not asked to replace the new font index
        // with the face in labelAttr.
        mask &= ~TextAttrMask::kEastAsianFace;
    }
    if (mask & TextAttrMask::kLatinFace) {
        attr.latinFace = LabelFace(fonts, bulletFontLatin, attr.latinFace, useFontTable);
        mask &= ~TextAttrMask::kLatinFace;
    }
    if (mask) attr.applyMasked(labelAttr, mask, 0);
}

ListDefinition* ListTable::at(ptrdiff_t i) const {
    return i >= 0 && size_t(i) < definitions_.size() ? definitions_[size_t(i)].get() : nullptr;
}

// Empty slots are not counted, so this can be less than size() and is no upper bound for the
// indices of at().
size_t ListTable::count() const {
    return size_t(
        std::count_if(definitions_.begin(), definitions_.end(), [](const auto& d) { return d != nullptr; }));
}

}  // namespace kx
