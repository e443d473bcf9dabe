// Arabic letters and their contextual presentation forms (Unicode's Arabic Presentation Forms
// blocks), with the lam-alef ligatures.
#pragma once

#include <cstdint>

namespace kx {

struct ArabicForms {
    char16_t final, medial, initial, isolated;  // 0 where the letter has no such form
};

// The letter's row in the table of contextual forms, -1 for a character without forms (hamza
// U+0621 among them).
int ArabicLetterIndex(char32_t ch);
// The forms of an Arabic letter, or null for every other character (also hamza, U+0621).
const ArabicForms* ArabicLetterForms(char32_t ch);
// A letter joins the one after it when it has a medial form.
bool ArabicJoinsForward(char32_t ch);
char32_t ArabicContextualForm(char32_t ch, char32_t previous, char32_t next);
// Lam followed by this alef becomes one ligature; 0 when `alef` is not one of the four alefs.
char32_t LamAlefLigature(char32_t alef, bool lamJoinsBefore);
// The Arabic form, or a Vietnamese composition with a following combining mark; 0 for neither.
char32_t ShapeContextualChar(char32_t ch, char32_t previous, char32_t next);

inline bool IsArabicCombiningMark(char32_t ch) {
    return ch >= 0x64B && ch <= 0x655;
}
inline constexpr char32_t kArabicLam = 0x644;

}  // namespace kx
