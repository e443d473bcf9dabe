// The theme of a document or slide master: scheme colours, fonts and the style matrix.
//
// ThemePartReader reads one theme part and owns all it read. Consumers ask the scheme for colours
// by name (through a slide's colour mapping or the fixed names), the typeface sets for theme fonts,
// and the style matrix for the fills, lines and effects that style references name by index.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/allocator.h"
#include "ooxml/drawingml/effect.h"
#include "ooxml/drawingml/fill.h"
#include "ooxml/drawingml/line.h"

namespace kx {

enum class SchemeSlot : uint8_t {
    Light1,
    Dark1,
    Light2,
    Dark2,
    Accent1,
    Accent2,
    Accent3,
    Accent4,
    Accent5,
    Accent6,
    Hyperlink,
    FollowedHyperlink,
};
inline constexpr size_t kSchemeSlotCount = 12;

// A slide's or master's clrMap: each attribute (bg1, tx1, accent1 ...) and the slot it maps to, in
// the attribute order of the element.
struct ColorMapping {
    struct Entry {
        char name[32] = {};
        SchemeSlot slot = SchemeSlot::Light1;
    };
    std::array<Entry, kSchemeSlotCount> entries{};
};

void ReadColorMapping(ColorMapping& mapping, const char* const* attributes);
void CopyColorMapping(ColorMapping& destination, const ColorMapping& source);

class ThemeColorScheme : public SaxHandler {
  public:
    explicit ThemeColorScheme(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;

    // The colour that `name` stands for, into `color`; false, leaving `color`, when the name is no
    // scheme colour or the theme does not define its slot. A slot's own colour is never a scheme
    // colour (that would refer the scheme to itself), so resolving it cannot recurse.
    bool resolve(std::string_view name, Rgb& color, const ColorMapping* mapping) const;
    SolidFill* slot(SchemeSlot slot) const { return slots_[size_t(slot)].get(); }

    ColorMapping mapping;  // of an extra colour scheme

  private:
    DrawingContext context_;
    std::array<std::unique_ptr<SolidFill>, kSchemeSlotCount> slots_;
};

// The faces of a major or minor font: latin, east Asian, complex script and symbol.
class TypefaceSet : public SaxHandler {
  public:
    int start(SaxElementRecord& record) override;
    OpcString latin, eastAsian, complexScript, symbol;
    std::optional<uint8_t> charset;
};

// Reads a latin, ea, cs or sym element's typeface (and the cs element's charset) into the set; an
// element of another name leaves it.
void ReadTypefaceElement(TypefaceSet& set, SaxElementRecord& record);

class ThemeExtraColorScheme : public SaxHandler {
  public:
    explicit ThemeExtraColorScheme(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;
    ThemeColorScheme* scheme() const { return scheme_.get(); }

  private:
    ThemeColorScheme& ensureScheme();
    DrawingContext context_;
    std::unique_ptr<ThemeColorScheme> scheme_;
};

class ThemePartReader : public SaxHandler {
  public:
    explicit ThemePartReader(DrawingContext context);
    int start(SaxElementRecord& record) override;

    const ThemeColorScheme& colorScheme() const { return *scheme_; }
    // Fonts in document order: normally the major font, then the minor; null past the end.
    const TypefaceSet* typefaceSet(size_t i) const { return i < fonts_.size() ? fonts_[i].get() : nullptr; }
    const TypefaceSet* majorFont() const { return typefaceSet(0); }
    const TypefaceSet* minorFont() const { return typefaceSet(1); }

    // Entries of the style matrix, null when the list is missing or `i` is out of range.
    Fill* fillStyleAt(int32_t i) const { return fills_ ? fills_->at(i) : nullptr; }
    Fill* backgroundFillStyleAt(int32_t i) const {
        return backgroundFills_ ? backgroundFills_->at(i) : nullptr;
    }
    Line* lineStyleAt(int32_t i) const { return lines_ ? lines_->at(i) : nullptr; }
    Effect* effectStyleAt(int32_t i) const { return effects_ ? effects_->at(i) : nullptr; }
    size_t extraSchemeCount() const { return extraSchemes_.size(); }
    const ThemeExtraColorScheme& extraScheme(size_t i) const { return *extraSchemes_[i]; }

  private:
    int startFormatScheme(SaxElementRecord& record);
    int startFontScheme(SaxElementRecord& record);

    DrawingContext context_;
    std::unique_ptr<ThemeColorScheme> scheme_;
    Vector<std::unique_ptr<TypefaceSet>> fonts_;
    std::unique_ptr<FillList> backgroundFills_, fills_;
    std::unique_ptr<EffectContainer> effects_;
    std::unique_ptr<LineStyleList> lines_;
    Vector<std::unique_ptr<ThemeExtraColorScheme>> extraSchemes_;
};

// The theme of a slide master, kept with the package it was read from.
struct ThemePartHolder {
    DrawingContext package = nullptr;
    std::unique_ptr<ThemePartReader> reader;  // the one ReadMasterTheme made last
};

// Reads the theme of the slide master whose presentation relationship has `masterRId` into a new
// reader kept by `holder`; true when the part was parsed.
bool ReadMasterTheme(ThemePartHolder& holder, std::string_view masterRId);

// A style reference's index into a style list: 1..999 name entries 0..998, indices above 1000
// the entries of (n mod 1000) - 1; 0 and 1000 name nothing (-1).
int32_t StyleMatrixEntry(int32_t index);

}  // namespace kx
