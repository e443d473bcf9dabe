/*
 * Chooses the presentation form of an Arabic letter from the characters on either side of it,
 * using constant tables and no other state. A lookup finds the letter's row, the row's medial
 * entry tells whether it connects to the letter after it, and these answers select one of four
 * forms. Lam-alef pairs have a table of their own, which the caller must consult itself, because
 * the contextual choice never yields a ligature.
 */
#include "graphics/text/arabic_shaping.h"

#include <iterator>

#include "graphics/text/complex_script.h"

namespace kx {
namespace {

struct LetterRow {
    char16_t letter;
    ArabicForms forms;
};

// Dual-joining letters have four forms, right-joining ones a final and an isolated form.
constexpr ArabicForms Dual(char16_t isolated) {
    // The code points run isolated, final, initial, medial, while the struct lists final first:
    // 0xFE8F gives final 0xFE90, medial 0xFE92 and initial 0xFE91.
    return {static_cast<char16_t>(isolated + 1), static_cast<char16_t>(isolated + 3),
            static_cast<char16_t>(isolated + 2), isolated};
}
constexpr ArabicForms Right(char16_t isolated) {
    return {static_cast<char16_t>(isolated + 1), 0, 0, isolated};
}

constexpr LetterRow kLetters[] = {
    {0x622, Right(0xFE81)},    {0x623, Right(0xFE83)}, {0x624, Right(0xFE85)}, {0x625, Right(0xFE87)},
    {0x626, Dual(0xFE89)},     {0x627, Right(0xFE8D)}, {0x628, Dual(0xFE8F)},  {0x629, Right(0xFE93)},
    {0x62A, Dual(0xFE95)},     {0x62B, Dual(0xFE99)},  {0x62C, Dual(0xFE9D)},  {0x62D, Dual(0xFEA1)},
    {0x62E, Dual(0xFEA5)},     {0x62F, Right(0xFEA9)}, {0x630, Right(0xFEAB)}, {0x631, Right(0xFEAD)},
    {0x632, Right(0xFEAF)},    {0x633, Dual(0xFEB1)},  {0x634, Dual(0xFEB5)},  {0x635, Dual(0xFEB9)},
    {0x636, Dual(0xFEBD)},     {0x637, Dual(0xFEC1)},  {0x638, Dual(0xFEC5)},  {0x639, Dual(0xFEC9)},
    {0x63A, Dual(0xFECD)},     {0x641, Dual(0xFED1)},  {0x642, Dual(0xFED5)},  {0x643, Dual(0xFED9)},
    {0x644, Dual(0xFEDD)},     {0x645, Dual(0xFEE1)},  {0x646, Dual(0xFEE5)},  {0x647, Dual(0xFEE9)},
    {0x648, Right(0xFEED)},    {0x649, Right(0xFEEF)}, {0x64A, Dual(0xFEF1)},  {0x679, Dual(0xFB66)},
    {0x67E, Dual(0xFB56)},     {0x686, Dual(0xFB7A)},  {0x688, Right(0xFB88)}, {0x691, Right(0xFB8C)},
    {0x698, Right(0xFB8A)},    {0x6A9, Dual(0xFB8E)},  {0x6AF, Dual(0xFB92)},  {0x6BA, Right(0xFB9E)},
    {0x6BE, Dual(0xFBAA)},     {0x6C0, Right(0xFBA4)}, {0x6C1, Dual(0xFBA6)},  {0x6C2, {0, 0, 0, 0x6C2}},
    {0x6C3, {0, 0, 0, 0x6C3}}, {0x6CC, Dual(0xFBFC)},  {0x6D2, Right(0xFBAE)}, {0x6D3, Right(0xFBB0)},
};

struct LamAlef {
    char16_t alef, joined, alone;
};
constexpr LamAlef kLamAlef[] = {
    {0x622, 0xFEF6, 0xFEF5}, {0x623, 0xFEF8, 0xFEF7}, {0x625, 0xFEFA, 0xFEF9}, {0x627, 0xFEFC, 0xFEFB}};

}  // namespace

int ArabicLetterIndex(char32_t ch) {
    // Spares other text the linear scan. The bounds are the table's first and last letters, so a
    // row added outside them would never be found.
    if (ch < 0x622 || ch > 0x6D3) return -1;
    for (size_t i = 0; i < std::size(kLetters); ++i)
        if (kLetters[i].letter == ch) return int(i);
    return -1;
}

const ArabicForms* ArabicLetterForms(char32_t ch) {
    const int index = ArabicLetterIndex(ch);
    return index < 0 ? nullptr : &kLetters[size_t(index)].forms;
}

bool ArabicJoinsForward(char32_t ch) {
    const ArabicForms* forms = ArabicLetterForms(ch);
    return forms && forms->medial != 0;
}

char32_t ArabicContextualForm(char32_t ch, char32_t previous, char32_t next) {
    const ArabicForms* forms = ArabicLetterForms(ch);
    if (!forms) return ch;
    const bool previousJoins = ArabicJoinsForward(previous);
    // The next character needs only a row, not a medial form, since right-joining letters also
    // accept a join from before: 0x628 ahead of 0x627 takes its initial form.
    const bool nextCounts = ArabicLetterForms(next) != nullptr;
    const bool joinsForward = forms->medial != 0;
    char16_t form;
    if (previousJoins && joinsForward && nextCounts)
        form = forms->medial;
    else if (previousJoins)
        form = forms->final;
    else if (joinsForward && nextCounts)
        form = forms->initial;
    else
        form = forms->isolated;
    // 0x6C2 and 0x6C3 have no final form, so after a joining letter they fall back to themselves.
    return form ? form : forms->isolated;
}

// The flag concerns the letter before the lam, not the lam itself: for 0x623 it selects 0xFEF8
// when set and 0xFEF7 when clear.
char32_t LamAlefLigature(char32_t alef, bool lamJoinsBefore) {
    for (const LamAlef& entry : kLamAlef)
        if (entry.alef == alef) return lamJoinsBefore ? entry.joined : entry.alone;
    return 0;
}

char32_t ShapeContextualChar(char32_t ch, char32_t previous, char32_t next) {
    // Characters in this range without a row come back unchanged, not as 0, and never reach the
    // composition below.
    if (ch >= 0x590 && ch <= 0x6FF) return ArabicContextualForm(ch, previous, next);
    if (next >= 0x300 && next <= 0x36F) return ComposeVietnameseLetter(ch, next);
    return 0;
}

}  // namespace kx
