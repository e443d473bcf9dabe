// The paragraphs and character runs of one binary-deck text. The characters come from one text
// atom; the StyleTextPropAtom gives paragraph runs (a character count, an indentation level and a
// paragraph exception) and then character runs (a count and a character exception); the ruler
// gives margins, indents and tab stops per level; the PowerPoint 2000 entries give the automatic
// numbering that character runs refer to.
//
// A split is a list of paragraphs, each holding its character runs: a run is cut at every
// paragraph break and around every symbol character, so that no run spans two paragraphs and
// breaks can never outnumber the paragraphs that hold them. A character run that reaches past the
// text is clamped; a paragraph run that does, or a count of 0, ends the style reading, and the rest
// of the text takes the defaults.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "base/wstring.h"
#include "present/model/slide_model.h"
#include "present/ppt/record.h"
#include "present/ppt/text_style.h"

namespace kx {

// The TextRulerAtom of a text: default tab size, margins and indents by level, tab stops.
struct TextRuler {
    uint32_t mask = 0;
    int16_t defaultTabSize = 0;  // master units
    std::array<int16_t, kMasterLevels> leftMargins{}, indents{};
    Vector<SlideTabStop> tabStops = {};  // positions in twips

    std::optional<int16_t> leftMargin(uint16_t level) const;
    std::optional<int16_t> indent(uint16_t level) const;
    bool hasDefaultTabSize() const { return (mask & 1) != 0; }
};
TextRuler ReadTextRuler(std::span<const uint8_t> stream, const PptRecordHeader& atom);

struct TextHyperlinkRange {
    uint32_t start = 0;  // within the run
    uint32_t length = 0;
    WString target = {};
};

struct TextCharRun {
    uint32_t start = 0;  // of its first character in the text
    WString text = {};
    CharException exception = {};
    uint16_t bidi = 0;
    Vector<TextHyperlinkRange> links = {};
};

struct TextParagraph {
    ParaException exception = {};
    Pp9Level numbering = {};  // the PF9 values: mask, bullet picture, has auto-number, scheme
    Vector<TextCharRun> runs = {};
};

struct TextSplitInput {
    PptRecordHeader textAtom = {};                  // TextCharsAtom or TextBytesAtom
    std::optional<PptRecordHeader> styleAtom = {};  // StyleTextPropAtom
    std::optional<PptRecordHeader> pp9Atom = {};    // StyleTextProp9Atom
    uint32_t textType = uint32_t(PptTextType::Other);
    // The master's styles, which give a paragraph the bullet its exception does not set.
    const MasterTextStyles* styles = nullptr;
};

// The characters of a text atom (TextCharsAtom or TextBytesAtom), at most 64 KB of them: UTF-16
// units, or bytes up to the first 0.
WString ReadTextAtomCharacters(std::span<const uint8_t> stream, const PptRecordHeader& atom);

// The character format a run has before its exception: the text type's colour and size.
PptCharFormat DefaultRunFormat(uint32_t textType);

// Splits the text. Empty when the text atom holds no characters.
Vector<TextParagraph> SplitTextRuns(std::span<const uint8_t> stream, const TextSplitInput& input,
                                    const TextRuler& ruler);

}  // namespace kx
