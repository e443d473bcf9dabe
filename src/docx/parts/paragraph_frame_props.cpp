/*
 * Turns the attributes of one w:framePr into codes, lengths and two short texts, and compares two
 * such sets. Parsing writes a field only when its attribute is there, and an anchor or alignment
 * only when its keyword is known, so the rest keeps its default or what an earlier parse or assign
 * left. The comparison therefore works on the values as read, not on how the element was written.
 */
#include "docx/parts/paragraph_frame_props.h"

#include <cstring>

#include "base/chars.h"
#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_section.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

constexpr SaxNameTable kFrameAnchors{{SaxName<int32_t>{"margin", 0}, {"page", 1}, {"text", 2}}};
constexpr SaxNameTable kXAlignments{
    {SaxName<int32_t>{"left", 1}, {"right", 3}, {"center", 5}, {"inside", 6}, {"outside", 7}}};
// Centre, inside and outside have the same codes on both axes, while the sides differ: left 1, top
// 2, right 3, bottom 4. No keyword maps to 0, the default, so 0 means that no known alignment was
// read.
constexpr SaxNameTable kYAlignments{{SaxName<int32_t>{"top", 2},
                                     {"bottom", 4},
                                     {"center", 5},
                                     {"inside", 6},
                                     {"outside", 7},
                                     {"inline", ParagraphFrameProps::kInlineAlign}}};

template <class Table>
void Keyword(const char* value, const Table& table, int32_t& field) {
    if (auto code = table.lookup(value)) field = *code;
}

// A short text kept whole where it fits and cut where it does not.
void CopyText(const char* value, char (&field)[ParagraphFrameProps::kTextSize]) {
    // Keeps at most 11 characters. strncpy fills a shorter text up with zeros but puts no end
    // after a longer one, hence the next line.
    std::strncpy(field, value, sizeof field - 1);
    field[sizeof field - 1] = '\0';
}

}  // namespace

void ParagraphFrameProps::parse(const SaxElementRecord& record) {
    const char* const* attributes = record.element->attributes;
    // Names and values alternate and a null name ends the array; an element may also have no array
    // at all.
    for (size_t i = 0; attributes && attributes[i]; i += 2) {
        const std::string_view name = attributes[i];
        const char* value = attributes[i + 1];
        if (name == "w:anchorLock") {
            anchorLock = ParseOnOff(value);
        } else if (name == "w:lines") {
            lines = StrToInt(value);
        } else if (name == "w:w") {
            width = HeldLength(StrToInt(value), kDocxExtentRange);
        } else if (name == "w:h") {
            height = HeldLength(StrToInt(value), kDocxExtentRange);
        } else if (name == "w:vSpace") {
            vSpace = HeldLength(StrToInt(value), kDocxExtentRange);
        } else if (name == "w:hSpace") {
            hSpace = HeldLength(StrToInt(value), kDocxExtentRange);
        } else if (name == "w:x") {
            x = HeldLength(StrToInt(value), kDocxOffsetRange);
        } else if (name == "w:y") {
            y = HeldLength(StrToInt(value), kDocxOffsetRange);
        } else if (name == "w:hAnchor") {
            Keyword(value, kFrameAnchors, hAnchor);
        } else if (name == "w:vAnchor") {
            Keyword(value, kFrameAnchors, vAnchor);
        } else if (name == "w:dropCap") {
            CopyText(value, dropCap);
        } else if (name == "w:wrap") {
            const std::string_view wrapValue = value;
            // An absent w:wrap leaves 0, the same as "none", whereas an empty or unknown value
            // gives 1.
            wrap = wrapValue == "notBeside" ? 2 : wrapValue == "none" ? 0 : 1;
        } else if (name == "w:xAlign") {
            Keyword(value, kXAlignments, xAlign);
        } else if (name == "w:yAlign") {
            Keyword(value, kYAlignments, yAlign);
        } else if (name == "w:hRule") {
            CopyText(value, heightRule);
        }
    }
}

// A field added to the class must be compared here too, or sets that differ only in it would count
// as equal.
bool ParagraphFrameProps::equals(const ParagraphFrameProps& o) const {
    return anchorLock == o.anchorLock && lines == o.lines && width == o.width && height == o.height &&
           vSpace == o.vSpace && hSpace == o.hSpace && x == o.x && y == o.y && hAnchor == o.hAnchor &&
           vAnchor == o.vAnchor && std::strcmp(dropCap, o.dropCap) == 0 && wrap == o.wrap &&
           xAlign == o.xAlign && yAlign == o.yAlign && std::strcmp(heightRule, o.heightRule) == 0;
}

}  // namespace kx
