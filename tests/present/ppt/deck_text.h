// Records of shape text for decks built in code: text shapes, style runs and the slide's parse
// into a slide model.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "deck_fixture.h"
#include "present/model/ppt_deck.h"
#include "present/model/slide_model.h"

namespace kx::test {

// One paragraph run: count, level, the TextPFException mask and its field bytes.
struct ParaRun {
    uint32_t count;
    uint16_t level = 0;
    uint32_t mask = 0;
    Bytes fields = {};
};
// One character run: count, the TextCFException mask and its field bytes.
struct CharRun {
    uint32_t count;
    uint32_t mask = 0;
    Bytes fields = {};
};
Bytes StyleTextProps(const std::vector<ParaRun>& paragraphs, const std::vector<CharRun>& characters);

Bytes TextHeader(uint32_t textType);
Bytes TextChars(std::u16string_view text);
// A rectangle of `textRecords` (the ClientTextbox's children), at 1 inch from the top left.
Bytes TextShape(uint32_t shapeId, const std::vector<Bytes>& textRecords,
                const std::vector<Bytes>& clientData = {});
// A colour scheme whose entry n is (base + n * 10, base + n * 10 + 1, base + n * 10 + 2); instance 1
// is a slide's own scheme, 6 one of a master's other schemes.
Bytes ColorScheme(uint8_t base = 0, uint16_t instance = 1);

// The deck built, read and parsed: the model of slide `slide`, or of master 0 when `slide` is 0.
struct ParsedSlide {
    OpenedDeck opened;
    std::unique_ptr<PptDeck> deck;
    SlideRunFormatTable formats;
    SlideModel model;
    bool parsed = false;

    // The text of each paragraph of each shape with text, paragraphs joined by '|'.
    std::vector<std::u16string> texts() const;
    const SlideRunFormat& formatOf(const SlideCharCell& cell) const { return *formats.At(cell.format); }
};
std::unique_ptr<ParsedSlide> ParseSlide(const PlainDeck& layout, int32_t slide = 1);

}  // namespace kx::test
