/*
 * Turns the children of a w:rPr into one flat record and lays such records over one another.
 * start() passes elements in the run-properties state to readElement(), which stores a value
 * together with its set flag; face names wait in pendingFontNames until end() merges them. merge()
 * goes by the flags of the other record, so a size or colour written without its flag would be
 * lost at the next layer. A w:rStyle is merged at the moment it is read, so the styles have to be
 * in the store by then, and the order of the elements decides which value stays.
 */
#include "docx/parts/docx_run_properties.h"

#include <cstring>

#include "base/code_page.h"
#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "docx/parts/docx_property_store.h"
#include "docx/parts/docx_states.h"

namespace kx {
namespace {

struct ToggleElement {
    std::string_view name;
    DocxToggle toggle;
};

// w:strike and w:dstrike share one toggle, so when a w:rPr holds both, the one read last decides.
constexpr ToggleElement kToggleElements[] = {
    {"w:b", DocxToggle::Bold},
    {"w:i", DocxToggle::Italic},
    {"w:strike", DocxToggle::Strike},
    {"w:dstrike", DocxToggle::Strike},
    {"w:shadow", DocxToggle::Shadow},
    {"w:outline", DocxToggle::Outline},
    {"w:emboss", DocxToggle::Emboss},
    {"w:imprint", DocxToggle::Imprint},
    {"w:smallCaps", DocxToggle::SmallCaps},
    {"w:caps", DocxToggle::Caps},
    {"w:vanish", DocxToggle::Hidden},
};

// The result points into the constant table, so it stays valid and needs no release; null means
// the element is not an on/off property and readElement() goes on to the named cases.
const DocxToggle* ToggleOf(std::string_view name) {
    for (const auto& element : kToggleElements)
        if (element.name == name) return &element.toggle;
    return nullptr;
}

// N is deduced from both arrays, so fields of different sizes do not compile. The whole array is
// copied, terminator and tail included.
template <size_t N>
void CopyField(char (&to)[N], const char (&from)[N]) {
    memcpy(to, from, N);
}

}  // namespace

void DocxFontNames::setFace(Face face, const char* utf8) {
    char16_t* units = faces[face];
    units[0] = 0;
    // A null name leaves the face empty, which merge() reads as "not given".
    if (!utf8) return;
    // At most 31 units are decoded, which keeps the last of the 32 for the terminator. A negative
    // result counts as a failed decode and empties the face instead of keeping a partial name.
    const int n = Utf8DecodeStrict(reinterpret_cast<const uint8_t*>(utf8), int(strlen(utf8)), units,
                                   int(kDocxFaceUnits - 1));
    units[n < 0 ? 0 : n] = 0;
}

void DocxFontNames::setTheme(Face face, const char* name) {
    CopyText(themes[face], name);
}

void DocxFontNames::merge(const DocxFontNames& other) {
    for (int face = 0; face < kFaceCount; ++face) {
        // The name goes before the theme reference: a new name clears the old reference, and a
        // reference that comes with it is then put back. With the two steps swapped, a w:rFonts
        // giving both w:ascii and w:asciiTheme would lose its theme font.
        if (other.faces[face][0]) {
            memcpy(faces[face], other.faces[face], sizeof faces[face]);
            themes[face][0] = 0;
        }
        if (other.themes[face][0]) CopyField(themes[face], other.themes[face]);
    }
    hint = other.hint;
}

DocxRunProperties::DocxRunProperties(DocxPropertyStore* store, bool inherit) : store(store) {
    // Without a store or without `inherit` the record keeps its member defaults and no flag is
    // set. Inherited values come in through merge(), so they arrive flagged as set.
    if (!inherit || !store) return;
    const DocxStyle* base = store->defaultParagraphStyle();
    if (!base) base = store->documentDefaults();
    if (base && base->runProperties()) merge(*base->runProperties());
}

// Defined here because the header only declares DocxShading, and the unique_ptr needs the complete
// type to delete it.
DocxRunProperties::~DocxRunProperties() = default;

void DocxRunProperties::setToggle(DocxToggle t, bool on) {
    toggles_[size_t(t)] = on;
    // Set for "off" as well, so that merge() can carry an explicit off over a bold that a style
    // turned on.
    toggleSet_[size_t(t)] = 1;
}

int DocxRunProperties::start(SaxElementRecord& record) {
    return record.state == kDocxRunPropsState ? readElement(record) : 0;
}

int DocxRunProperties::readElement(SaxElementRecord& record) {
    const std::string_view name = record.name();
    if (const DocxToggle* toggle = ToggleOf(name)) {
        setToggle(*toggle, ToggleValue(record));
    } else if (name == "w:rStyle") {
        const char* id = record.attribute("w:val");
        // A w:rStyle without an id changes nothing, not even styleSet.
        if (!id) return 1;
        // The style's values replace what this record already holds, while elements read after
        // this one replace the style's. An id that finds no style, or a record without a store,
        // merges nothing, yet the id is still kept below.
        if (const DocxStyle* style = store ? store->findStyle(id) : nullptr; style && style->runProperties())
            merge(*style->runProperties());
        styleId = WString::FromCStr(id);
        styleSet = true;
    } else if (name == "w:rFonts") {
        auto names = std::make_unique<DocxFontNames>();
        // The attributes are a flat list of name and value pointers in turn, ended by a null name,
        // hence the step of two.
        for (const char* const* a = record.element->attributes; a && a[0]; a += 2) {
            const std::string_view attribute = a[0];
            if (attribute == "w:ascii")
                names->setFace(DocxFontNames::Ascii, a[1]);
            else if (attribute == "w:eastAsia")
                names->setFace(DocxFontNames::EastAsia, a[1]);
            else if (attribute == "w:hAnsi")
                names->setFace(DocxFontNames::HighAnsi, a[1]);
            else if (attribute == "w:hint")
                names->hint = WString::FromCStr(a[1]);
            else if (attribute == "w:asciiTheme")
                names->setTheme(DocxFontNames::Ascii, a[1]);
            else if (attribute == "w:eastAsiaTheme")
                names->setTheme(DocxFontNames::EastAsia, a[1]);
            else if (attribute == "w:hAnsiTheme")
                names->setTheme(DocxFontNames::HighAnsi, a[1]);
        }
        // Held back until the element ends; wantEnd() asks for the end() call that merges it.
        // Without that call the faces would stay here and not reach fontNames.
        pendingFontNames = std::move(names);
        record.wantEnd();
    } else if (name == "w:color") {
        if (const char* value = record.attribute("w:val")) {
            CopyText(color, value);
            colorSet = true;
        }
    } else if (name == "w:highlight") {
        if (const char* value = record.attribute("w:val")) {
            CopyText(highlight, value);
            highlightSet = true;
        }
    } else if (name == "w:sz" || name == "w:spacing" || name == "w:w") {
        const char* value = FirstAttribute(record, "w:val");
        if (!value) return 1;
        if (name == "w:sz") {
            size = HeldLength(StrToInt(value), kDocxFontSizeRange);
            sizeSet = true;
        } else if (name == "w:spacing") {
            spacing = StrToInt(value);
            spacingSet = true;
        } else {
            scale = StrToInt(value);
            scaleSet = true;
        }
    } else if (name == "w:vertAlign") {
        const char* value = record.attribute("w:val");
        if (!value) return 1;
        const std::string_view v = value;
        // An unknown value counts as Baseline and still sets the flag, so "baseline" in a run
        // cancels a superscript that came from its style.
        verticalAlign = v == "superscript" ? DocxVerticalAlign::Superscript
                        : v == "subscript" ? DocxVerticalAlign::Subscript
                                           : DocxVerticalAlign::Baseline;
        verticalAlignSet = true;
    } else if (name == "w:u") {
        // A w:u counts as on unless its value is "none". The toggle is set in both cases, so
        // w:val="none" clears an underline inherited from a style; without a value the stored
        // underline name stays as it was.
        bool on = true;
        if (const char* value = FirstAttribute(record, "w:val")) {
            on = std::string_view(value) != "none";
            CopyText(underline, value);
        }
        setToggle(DocxToggle::Underline, on);
        underlineSet = true;
    } else if (name == "w:shd") {
        // A w:rStyle read earlier may already have merged a shading; it is then read into, not
        // replaced.
        if (!shading) shading = std::make_unique<DocxShading>();
        shading->read(record);
    } else if (name == "w:del") {
        // This mark has no set flag and no way back to false: merge() and fillUnset() can only
        // turn it on, and assign() alone can clear it.
        deleted = true;
    } else if (name == "w:rPrChange") {
        // The formatting before a tracked change: the current formatting applies.
        record.skipContent();
    }
    return 1;
}

int DocxRunProperties::end(SaxElementRecord& record) {
    if (record.name() == "w:rFonts" && pendingFontNames) {
        fontNames.merge(*pendingFontNames);
        // Dropping the record keeps a later end of w:rFonts from merging the same faces again.
        pendingFontNames.reset();
    }
    return 1;
}

// Unlike merge(), this also takes unset values and cleared flags, so nothing of the earlier
// content shines through. Faces still waiting for their w:rFonts to end are dropped.
void DocxRunProperties::assign(const DocxRunProperties& other) {
    if (&other == this) return;
    fontNames = other.fontNames;
    pendingFontNames.reset();
    CopyField(color, other.color);
    CopyField(highlight, other.highlight);
    size = other.size;
    scale = other.scale;
    spacing = other.spacing;
    verticalAlign = other.verticalAlign;
    CopyField(underline, other.underline);
    deleted = other.deleted;
    styleId = other.styleId;
    // A deep copy, as each record owns its shading and may later read or merge into it.
    shading = other.shading ? std::make_unique<DocxShading>(*other.shading) : nullptr;
    styleSet = other.styleSet;
    sizeSet = other.sizeSet;
    colorSet = other.colorSet;
    highlightSet = other.highlightSet;
    verticalAlignSet = other.verticalAlignSet;
    scaleSet = other.scaleSet;
    underlineSet = other.underlineSet;
    spacingSet = other.spacingSet;
    memcpy(toggles_, other.toggles_, sizeof toggles_);
    memcpy(toggleSet_, other.toggleSet_, sizeof toggleSet_);
}

// styleId and styleSet are left alone: merging a style's properties does not change which style
// this record names.
void DocxRunProperties::merge(const DocxRunProperties& other) {
    if (&other == this) return;
    for (size_t t = 0; t < size_t(DocxToggle::kCount); ++t)
        if (other.toggleSet_[t]) {
            // The value is copied, not or-ed: bold on here and explicitly off in `other` gives
            // off.
            toggles_[t] = other.toggles_[t];
            toggleSet_[t] = 1;
        }
    // Assignment binds tighter than the comma, so in these lines the value and its flag both
    // depend on the condition.
    if (other.sizeSet) size = other.size, sizeSet = true;
    if (other.scaleSet) scale = other.scale, scaleSet = true;
    if (other.verticalAlignSet) verticalAlign = other.verticalAlign, verticalAlignSet = true;
    if (other.spacingSet) spacing = other.spacing, spacingSet = true;
    if (other.colorSet) CopyField(color, other.color), colorSet = true;
    if (other.highlightSet) CopyField(highlight, other.highlight), highlightSet = true;
    if (other.underlineSet) CopyField(underline, other.underline), underlineSet = true;
    if (other.deleted) deleted = true;
    // A character style's shading shows behind its runs like the run's own.
    if (other.shading) {
        if (!shading) shading = std::make_unique<DocxShading>();
        shading->merge(*other.shading);
    }
    fontNames.merge(other.fontNames);
}

void DocxRunProperties::fillUnset(const DocxRunProperties& other) {
    if (&other == this) return;
    for (size_t t = 0; t < size_t(DocxToggle::kCount); ++t)
        if (!toggleSet_[t] && other.toggleSet_[t]) {
            toggles_[t] = other.toggles_[t];
            // The flag is taken along with the value, so that layers must be filled from the
            // nearest to the farthest: once a nearer one has supplied bold, a farther one can no
            // longer change it.
            toggleSet_[t] = 1;
        }
    if (!sizeSet && other.sizeSet) size = other.size, sizeSet = true;
    if (!scaleSet && other.scaleSet) scale = other.scale, scaleSet = true;
    if (!verticalAlignSet && other.verticalAlignSet)
        verticalAlign = other.verticalAlign, verticalAlignSet = true;
    if (!spacingSet && other.spacingSet) spacing = other.spacing, spacingSet = true;
    if (!colorSet && other.colorSet) CopyField(color, other.color), colorSet = true;
    if (!underlineSet && other.underlineSet) CopyField(underline, other.underline), underlineSet = true;
    if (!deleted && other.deleted) deleted = true;
    fontNames.merge(other.fontNames);
}

}  // namespace kx
