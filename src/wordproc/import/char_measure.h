// Character widths and font heights as the Word readers estimate them while they build the model,
// through the font engine at the open document's faces. East Asian characters (Hangul, CJK) take
// the attribute's East Asian face, every other character its Latin face.
#pragma once

#include <cstdint>

namespace kx {

struct TextAttr;

// Whether the character takes the East Asian face.
bool UsesEastAsianFace(char16_t c);

// The advance of the character in twips; 0 for line and paragraph breaks and for a size of 0.
// With `estimateOnly` the font is not asked: half the size.
int32_t MeasureCharWidth(char16_t c, const TextAttr& attr, bool estimateOnly);

// The font height for the character: the attribute's size as stored for c = 0, else the size the
// font takes, at least 1.
int32_t CharFontHeight(char16_t c, const TextAttr& attr);

}  // namespace kx
