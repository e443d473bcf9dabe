// Vietnamese letters composed from a base and a combining mark, and the descender-less Thai
// consonants, made in a text box itself before it is measured, reflowed or drawn, so that every
// later pass sees the same characters.
#pragma once

namespace kx {

class PageTextBox;

// Replaces each base letter and the combining mark after it by the precomposed letter. The box's
// per-character data follows its shortened runs: selection marks, PDF positions, break widths,
// advances and rectangles, and the character positions its language runs and reflow rows name.
// Returns whether the box changed.
bool ComposeTextBoxMarks(PageTextBox& box);

// Gives U+0E0D and U+0E10 before a below-base vowel their descender-less forms, when the fonts
// have both. Returns whether the box changed.
bool SubstituteTextBoxThaiForms(PageTextBox& box);

}  // namespace kx
