/*
 * Builds the binary records of shape text and turns a finished deck into a slide model. The small
 * record builders feed TextShape, whose containers go into a PlainDeck's drawing members;
 * ParseSlide then builds the file, opens it and parses one slide or the master. The model refers
 * to the format table stored beside it, so both live in one heap object.
 */
#include "deck_text.h"

#include <gtest/gtest.h>

#include "present/ppt/binary_deck.h"

namespace kx::test {

Bytes StyleTextProps(const std::vector<ParaRun>& paragraphs, const std::vector<CharRun>& characters) {
    Bytes body;
    for (const ParaRun& run : paragraphs) {
        PutU32(body, run.count);
        PutU16(body, run.level);
        PutU32(body, run.mask);
        body.insert(body.end(), run.fields.begin(), run.fields.end());
    }
    for (const CharRun& run : characters) {
        PutU32(body, run.count);
        PutU32(body, run.mask);
        body.insert(body.end(), run.fields.begin(), run.fields.end());
    }
    return Atom(4001, body);
}

Bytes TextHeader(uint32_t textType) {
    return Atom(3999, Words({textType}));
}

Bytes TextChars(std::u16string_view text) {
    return Atom(4000, Units(text));
}

Bytes TextShape(uint32_t shapeId, const std::vector<Bytes>& textRecords,
                const std::vector<Bytes>& clientData) {
    Bytes anchor;
    // At 576 units to the inch the box is (4032 - 576) / 576 = 6 inches wide and 2 high.
    for (uint16_t v : {576, 576, 4032, 1728})  // top, left, right, bottom
        PutU16(anchor, v);
    std::vector<Bytes> children{Atom(0xF00A, Words({shapeId, 0xA00}), 1), Atom(0xF010, anchor)};
    if (!clientData.empty()) children.push_back(Container(0xF011, clientData));
    children.push_back(Container(0xF00D, textRecords));
    return Container(0xF004, children);
}

Bytes ColorScheme(uint8_t base, uint16_t instance) {
    Bytes body;
    // With base 100, entry 3 is 130, 131, 132 and a zero byte. A base above 183 wraps in the last
    // entry.
    for (uint8_t n = 0; n < 8; ++n)
        for (uint8_t b :
             {uint8_t(base + n * 10), uint8_t(base + n * 10 + 1), uint8_t(base + n * 10 + 2), uint8_t(0)})
            body.push_back(b);
    return Atom(2032, body, instance);
}

std::vector<std::u16string> ParsedSlide::texts() const {
    std::vector<std::u16string> out;
    for (const auto& shape : model.shapes) {
        // Shapes without text leave no entry, so an index here is not an index into model.shapes.
        if (!shape->text) continue;
        std::u16string text;
        for (const auto& paragraph : shape->text->paragraphs) {
            if (!text.empty()) text += u'|';
            for (const SlideCharCell& cell : paragraph->cells)
                text += cell.ch;
        }
        out.push_back(text);
    }
    return out;
}

std::unique_ptr<ParsedSlide> ParseSlide(const PlainDeck& layout, int32_t slide) {
    auto parsed = std::make_unique<ParsedSlide>();
    parsed->opened = OpenDeck(BuildDeckFile(BuildPlainDeck(layout)), uint16_t(slide < 1 ? 1 : slide));
    if (!parsed->opened.readOk) return parsed;
    // The presentation moves into the parsed deck, so `opened.deck` is null from here on. After a
    // failed read it stays where it was and can still give its result.
    parsed->deck = MakeBinaryDeck(std::move(parsed->opened.deck));
    parsed->model.runFormats = &parsed->formats;
    parsed->parsed = slide == 0 ? parsed->deck->parseMaster(0, parsed->model)
                                : parsed->deck->parseSlide(slide, parsed->model);
    return parsed;
}

}  // namespace kx::test
