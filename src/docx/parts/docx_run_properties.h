// The character properties of a w:rPr as read, before the builder interns them as a TextAttr. One
// record type serves runs, paragraph marks, styles, the document defaults and list levels, and it is
// the handler of the w:rPr content.
//
// Records are layered by two merges: merge() lets the more specific record win, fillUnset() only
// supplies what is still unset. Every value carries a set flag, toggles included, so that an explicit
// "off" in a run clears a bold, italic, caps or strike that a style turned on.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/allocator.h"
#include "base/wstring.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxPropertyStore;
struct DocxShading;

// Face names are kept in this many UTF-16 units, terminator included.
inline constexpr size_t kDocxFaceUnits = 32;
// Theme font references ("minorEastAsia") are at most 14 characters.
inline constexpr size_t kDocxThemeNameBytes = 15;

// The faces of a w:rFonts: each a name, a theme font reference, or both empty.
struct DocxFontNames : HeapObject {
    enum Face : uint8_t { Ascii = 0, EastAsia = 1, HighAnsi = 2, kFaceCount = 3 };

    // Names given by `other` replace this record's (and clear the theme reference of that face);
    // theme references given by `other` replace this record's; the hint is always taken.
    void merge(const DocxFontNames& other);
    void setFace(Face face, const char* utf8);
    void setTheme(Face face, const char* name);
    bool hasFace(Face face) const { return faces[face][0] != 0; }
    std::string_view theme(Face face) const { return themes[face]; }

    char16_t faces[kFaceCount][kDocxFaceUnits] = {};
    char themes[kFaceCount][kDocxThemeNameBytes] = {};
    WString hint;
};

// The on/off properties of a run.
enum class DocxToggle : uint8_t {
    SmallCaps,
    Caps,
    Hidden,
    Strike,  // w:strike and w:dstrike alike
    Shadow,
    Emboss,
    Imprint,
    Bold,
    Italic,
    Outline,
    Underline,  // on for any w:u but "none"
    kCount,
};

enum class DocxVerticalAlign : uint16_t { Baseline = 0, Superscript = 1, Subscript = 2 };

class DocxRunProperties : public SaxHandler {
  public:
    // The attribute index while the record is not yet interned (kUnresolved or kResolving).
    static constexpr uint16_t kUnresolved = 0xFFFF;
    static constexpr uint16_t kResolving = 0xFFFE;

    // With `inherit` and a store, starts from the default paragraph style's run properties, or the
    // document defaults' when there is no such style.
    explicit DocxRunProperties(DocxPropertyStore* store = nullptr, bool inherit = false);
    ~DocxRunProperties() override;

    // State 8 (the children of w:rPr): readElement. Other states are ignored.
    int start(SaxElementRecord& record) override;
    // The end of w:rFonts merges the faces it gave.
    int end(SaxElementRecord& record) override;
    int readElement(SaxElementRecord& record);

    // Copies every value of `other`, set flags and sub-records included; the store and the
    // attribute index stay.
    void assign(const DocxRunProperties& other);
    // Overwrite merge: each value that `other` sets replaces this one's.
    void merge(const DocxRunProperties& other);
    // Fill merge: takes what `other` sets and this record does not.
    void fillUnset(const DocxRunProperties& other);

    bool toggle(DocxToggle t) const { return toggles_[size_t(t)] != 0; }
    bool toggleSet(DocxToggle t) const { return toggleSet_[size_t(t)] != 0; }
    void setToggle(DocxToggle t, bool on);
    bool attrResolved() const { return attrIndex != kUnresolved && attrIndex != kResolving; }

    DocxPropertyStore* store = nullptr;
    DocxFontNames fontNames;
    std::unique_ptr<DocxFontNames> pendingFontNames;  // the w:rFonts being read
    char color[10] = "auto";
    char highlight[16] = {};  // stored whole: "darkMagenta" is longer than a colour
    int32_t size = 20;        // half-points
    int32_t scale = 100;      // percent
    int32_t spacing = 0;      // twips
    DocxVerticalAlign verticalAlign = DocxVerticalAlign::Baseline;
    char underline[30] = "none";
    bool deleted = false;
    WString styleId;
    std::unique_ptr<DocxShading> shading;
    uint16_t attrIndex = kUnresolved;

    // Set flags of the values that are not toggles.
    bool styleSet = false;
    bool sizeSet = false;
    bool colorSet = false;
    bool highlightSet = false;
    bool verticalAlignSet = false;
    bool scaleSet = false;
    bool underlineSet = false;
    bool spacingSet = false;

  private:
    uint8_t toggles_[size_t(DocxToggle::kCount)] = {};
    uint8_t toggleSet_[size_t(DocxToggle::kCount)] = {};
};

}  // namespace kx
