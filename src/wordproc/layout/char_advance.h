// Character measuring for line layout. A CharMeasurer answers the advance of one character cell in
// twips; the font measurer asks the font engine through one text style and keeps the answers in an
// advance cache keyed by attribute record and unit, so that a run of equal cells costs one lookup
// each. Tests give line layout a measurer of their own.
#pragma once

#include <cstdint>

namespace kx {

class CharArray;
class ParagraphNode;
class WpDocument;
struct TextAttr;

class CharMeasurer {
  public:
    virtual ~CharMeasurer() = default;
    // The advance in twips of ch with the attribute (index attrIndex of the document's table); the
    // cells and index, when given, are the character's neighbourhood for contextual forms, and the
    // paragraph, when given, carries that neighbourhood across paragraph ends.
    virtual int32_t advance(const WpDocument* document, uint16_t attrIndex, const TextAttr& attr, char16_t ch,
                            const CharArray* cells, int32_t index, const ParagraphNode* paragraph) const = 0;
};

// The measurer over the font engine, with the advance cache.
const CharMeasurer& FontCharMeasurer();

// The advance of a character cell in twips, 0 without document, attribute or character: the font
// measurer's answer.
int32_t MeasureCharAdvance(const WpDocument* document, uint16_t attrIndex, const TextAttr& attr, char16_t ch,
                           const CharArray* cells, int32_t index, const ParagraphNode* paragraph);
// The same with the attribute record at attrIndex of the document's table.
int32_t MeasureCharAdvance(const WpDocument* document, uint16_t attrIndex, char16_t ch,
                           const CharArray* cells, int32_t index, const ParagraphNode* paragraph);

// A direct-mapped cache of glyph advances. It holds no pointer into the heap; the engine empties it
// when a document opens, since attribute indices and face indices belong to one document.
class CharAdvanceCache {
  public:
    static constexpr int kSlots = 4096;

    // Answers true with the cached advance.
    bool find(uint16_t attrIndex, const TextAttr& attr, char16_t ch, int32_t& advance) const;
    void store(uint16_t attrIndex, const TextAttr& attr, char16_t ch, int32_t advance);
    void clear();

  private:
    struct Slot {
        uint32_t stamp = 0;
        uint16_t attrIndex = 0;
        char16_t ch = 0;
        uint16_t eastAsianFace = 0;
        uint16_t latinFace = 0;
        uint16_t size = 0;
        uint16_t smallCapsSize = 0;
        uint16_t style = 0;
        uint16_t scale = 0;
        int32_t advance = 0;
    };
    bool matches(const Slot& slot, uint16_t attrIndex, const TextAttr& attr, char16_t ch) const;
    static int slotOf(uint16_t attrIndex, char16_t ch);

    Slot slots_[kSlots];
    uint32_t stamp_ = 1;
};

// The engine's cache, used by FontCharMeasurer.
CharAdvanceCache& GlobalCharAdvanceCache();

}  // namespace kx
