/*
 * Keeps the styles in a vector ordered by id, with a second index from name hash to id. Insertions
 * pass through insertAt, which also files the name, and lookups by name go from hash to id to
 * record. The index holds ids and not slots, so its entries stay right when an insertion shifts
 * later styles along.
 */
#include "wordproc/model/style_table.h"

#include "wordproc/model/builtin_styles.h"
#include "wordproc/model/list_definition.h"

namespace kx {
namespace {

constexpr char kDefaultStyleName[] = "Standard";

uint64_t NameHash(const WString& name) {
    RecordHash hash;
    for (size_t i = 0; i < name.Length(); ++i)
        hash.add(uint16_t(name.Units()[i]));
    return hash.value();
}

bool SameName(const WString& a, const WString& b) {
    // Two empty names count as equal without a call to Equals.
    return a.Length() == b.Length() && (a.Length() == 0 || a.Equals(b));
}

}  // namespace

StyleRecord::StyleRecord() {
    setDefaults();
}

StyleRecord::~StyleRecord() = default;

void StyleRecord::setDefaults() {
    styleId = kDefaultStyleId;
    styleName.AssignCStr(kDefaultStyleName);
    eastAsianFontName = WString();
    latinFontName = WString();
    byte0 = byte1 = byte2 = 0;
    charProps.setDefaults();
    charMask = kAllCharProps;
    paraProps.setDefaults();
    paraMask = kAllParaProps;
    basedOn = kDefaultStyleId;
    nextStyle = kDefaultStyleId;
    listDef.reset();
}

void StyleRecord::assign(const StyleRecord& other) {
    if (&other == this) return;
    styleId = other.styleId;
    styleName = other.styleName;
    byte0 = other.byte0;
    eastAsianFontName = other.eastAsianFontName;
    latinFontName = other.latinFontName;
    basedOn = other.basedOn;
    nextStyle = other.nextStyle;
    byte1 = other.byte1;
    if (!other.listDef) {
        listDef.reset();
    } else {
        // An existing list definition is reused and overwritten; the two styles never share one.
        if (!listDef) listDef = std::make_unique<ListDefinition>();
        listDef->assign(*other.listDef);
    }
    byte2 = other.byte2;
    charProps = other.charProps;
    charMask = other.charMask;
    paraProps = other.paraProps;
    paraMask = other.paraMask;
}

StyleTable::StyleTable() {
    addDefaultStyles();
}

StyleTable::~StyleTable() = default;

void StyleTable::addDefaultStyles() {
    auto standard = std::make_unique<StyleRecord>();
    // setDefaults leaves only the known property bits set, so the full masks have to be written
    // after construction.
    standard->charMask = kEveryStyleProperty;
    standard->paraMask = kEveryStyleProperty;
    append(std::move(standard));
    CreateBuiltinStyles(*this);
}

void StyleTable::reset() {
    // The table must be empty first, or the default style would be appended a second time under
    // the same id.
    removeAll();
    addDefaultStyles();
}

void StyleTable::removeAll() {
    styles_.clear();
    names_.clear();
}

void StyleTable::indexName(const StyleRecord& style) {
    if (!findByName(style.styleName)) names_.add(NameHash(style.styleName), uint32_t(style.styleId));
}

StyleRecord* StyleTable::findByName(const WString& name) const {
    StyleRecord* found = nullptr;
    names_.find(NameHash(name), [&](uint32_t id) {
        StyleRecord* style = findById(int32_t(id));
        // Different names can share a hash, so a candidate counts only when its full name matches
        // too.
        if (!style || !SameName(style->styleName, name)) return false;
        found = style;
        return true;
    });
    return found;
}

StyleRecord* StyleTable::findById(int32_t id) const {
    // Ids are dense from 1 in the usual table, so the style sits at slot id - 1.
    if (id >= 1 && size_t(id) <= styles_.size() && styles_[size_t(id) - 1] &&
        styles_[size_t(id) - 1]->styleId == id)
        return styles_[size_t(id) - 1].get();
    // Covers tables with gaps: with ids 1, 2 and 4, id 4 sits at slot 2 and the direct check above
    // misses it.
    for (const auto& style : styles_)
        if (style && style->styleId == id) return style.get();
    return nullptr;
}

int32_t StyleTable::add(const StyleRecord& style) {
    if (findByName(style.styleName)) return 0;
    size_t slot = 0;
    // Stops at the first gap: with ids 1, 2 and 4, slot 2 holds 4, which is above 3, so the new
    // style gets id 3 and goes in before 4.
    while (slot < styles_.size() && styles_[slot] && styles_[slot]->styleId <= int32_t(slot) + 1)
        ++slot;
    auto copy = std::make_unique<StyleRecord>();
    copy->assign(style);
    // Must follow assign, which also copies the source's id.
    copy->styleId = int32_t(slot) + 1;
    // A style based on itself is stored as based on none.
    if (copy->basedOn == copy->styleId) copy->basedOn = 0;
    const int32_t id = copy->styleId;
    insertAt(slot, std::move(copy));
    return id;
}

void StyleTable::append(std::unique_ptr<StyleRecord> style) {
    insertAt(styles_.size(), std::move(style));
}

void StyleTable::insertAt(size_t slot, std::unique_ptr<StyleRecord> style) {
    if (!style || slot > styles_.size()) return;
    // The reference outlives the move below, which hands over ownership but leaves the record
    // where it is.
    const StyleRecord& added = *style;
    styles_.insert(styles_.begin() + ptrdiff_t(slot), std::move(style));
    indexName(added);
}

}  // namespace kx
