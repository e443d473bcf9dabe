/*
 * Translates shading and border codes into the model's colours, fill patterns, styles and widths.
 * Colours are first resolved from palette indices to one form, with a marker for automatic, and
 * each decision is then made on the resolved pair. The pattern number selects a percentage or a
 * fill code from the tables, whose first entry stands for pattern 2. ShadingColours decides what
 * is drawn, and IsDarkShading measures the same greys against a brightness limit. The functions
 * share only constants, so they can be called in any order.
 */
#include "doc/builder/shading.h"

#include <algorithm>
#include <array>

#include "base/checked.h"
#include "wordproc/import/word_colors.h"

namespace kx {

namespace {

constexpr uint32_t kAutomatic = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int32_t kFirstPercentPattern = 2;
constexpr int32_t kFirstHatch = 14;
constexpr int32_t kLastHatch = 25;
constexpr int32_t kFirstFinePattern = 35;
constexpr int32_t kLastPattern = 62;
// On the scale of ColourLuma, where black is 0 and white is 25500, so a little over a fifth of
// white.
constexpr int32_t kDarkLuma = 5250;

// Tenths of a percent of ipat 2..13 and 35..62, as the Word 97-2003 binary format gives them.
constexpr std::array<int16_t, 12> kCoarsePermille = {50,  100, 200, 250, 300, 400,
                                                     500, 600, 700, 750, 800, 900};
constexpr std::array<int16_t, 28> kFinePermille = {25,  75,  125, 150, 175, 225, 275, 325, 350, 375,
                                                   425, 450, 475, 525, 550, 575, 625, 650, 675, 725,
                                                   775, 825, 850, 875, 925, 950, 975, 970};
// Tenths of a percent, so 1 %; it serves the hatches and all patterns outside the two tables.
constexpr int16_t kHatchPermille = 10;

// The model's fill pattern of ipat 2..62; -1 where the model has none.
constexpr std::array<int8_t, 61> kFillPattern = {
    1,  2,  3,  4,  5,  6,  7,  26, 8,  27, 28, 29, 10, 11, 39, 40, 14, 15, 16, 17, 18,
    19, 20, 21, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1,  2,  2,  2,  2,  3,  4,  5,  5,
    5,  6,  6,  6,  7,  7,  26, 26, 26, 8,  8,  27, 28, 29, 29, 29, 29, 29, 29};

// brcType 0..25: the line style and the kind.
constexpr std::array<uint8_t, 26> kBorderLine = {0, 1, 1, 1, 1, 1, 2, 4, 5, 9, 1, 1, 1,
                                                 1, 1, 1, 1, 1, 1, 1, 1, 1, 4, 5, 1, 1};
constexpr std::array<uint8_t, 26> kBorderKind = {1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 5, 3, 4,
                                                 5, 3, 4, 5, 3, 4, 5, 1, 1, 1, 1, 1, 1};

struct ShadeRgb {
    uint32_t fore, back;
};

// Index 0 means automatic and must be caught before the palette lookup. A direct colour passes
// unchanged, so there 0 stays black.
uint32_t Resolve(uint32_t value, bool isIndex) {
    if (!isIndex) return value;
    return value == 0 ? kAutomatic : WordColorIndexToColor(static_cast<int32_t>(value));
}

ShadeRgb ColoursOf(const Shading& shd) {
    return {Resolve(shd.fore, shd.colorsAreIndices), Resolve(shd.back, shd.colorsAreIndices)};
}

bool IsHatch(int32_t ipat) {
    return ipat >= kFirstHatch && ipat <= kLastHatch;
}

// Patterns 26 to 34 give -1 from the table, the same value as kNoShade, so callers see a single
// "no pattern" result.
int32_t FillPattern(int32_t ipat) {
    if (ipat < kFirstPercentPattern || ipat > kLastPattern) return kNoShade;
    return kFillPattern[static_cast<size_t>(ipat - kFirstPercentPattern)];
}

}  // namespace

// Pattern 4 reads the third coarse entry, 200, and gives 20.0.
double ShadingPercent(int32_t ipat) {
    int16_t permille = kHatchPermille;
    if (ipat >= kFirstPercentPattern && ipat < kFirstHatch)
        permille = kCoarsePermille[static_cast<size_t>(ipat - kFirstPercentPattern)];
    else if (ipat >= kFirstFinePattern && ipat <= kLastPattern)
        permille = kFinePermille[static_cast<size_t>(ipat - kFirstFinePattern)];
    return permille / 10.0;
}

// The percentage is the share of black: 20 % takes 51 from 255 and leaves 204 in each channel,
// 0xCCCCCC.
uint32_t ShadePercentColour(double percent) {
    const uint32_t d = static_cast<uint32_t>(SaturateCast<int32_t>(percent / 100.0 * 255.0)) & 0xFF;
    const uint32_t channel = 255 - d;
    return channel | channel << 8 | channel << 16;
}

int32_t ColourLuma(uint32_t colour) {
    return 30 * static_cast<int32_t>(colour & 0xFF) + 59 * static_cast<int32_t>(colour >> 8 & 0xFF) +
           11 * static_cast<int32_t>(colour >> 16 & 0xFF);
}

// The order of the cases matters: a real foreground wins over the hatch test, and the percentage
// grey is left for patterns with neither. Cases that return early give kNoShade in all three
// fields.
ShadeColours ShadingColours(const Shading& shd, bool skipForeground) {
    ShadeColours out;
    const auto [fore, back] = ColoursOf(shd);
    const int32_t ipat = shd.pattern;
    if (ipat == 0) {
        // A clear pattern shows only its background. Zero in both colours counts as no shading,
        // but a zero background beside another foreground is black.
        if ((fore == 0 && back == 0) || back == kAutomatic) return out;
        out.colour = static_cast<int32_t>(back);
    } else if (ipat == 1) {
        out.colour = static_cast<int32_t>(fore);
        out.pattern = 0;
    } else if (ipat > 1 && fore != 0 && fore != kAutomatic) {
        if (skipForeground) return out;
        // The second colour is white whatever background the file gives. Pattern 4 with red gives
        // 0x0000FF, white and fill pattern 3.
        out = {static_cast<int32_t>(fore), static_cast<int32_t>(kWhite), FillPattern(ipat)};
    } else if (IsHatch(ipat)) {
        // A hatch keeps its pattern even when its foreground is 0 or automatic, where other
        // patterns turn into a flat grey.
        out = {static_cast<int32_t>(fore), static_cast<int32_t>(kWhite), FillPattern(ipat)};
    } else if (ipat > 1) {
        out.colour = static_cast<int32_t>(ShadePercentColour(ShadingPercent(ipat)));
    }
    return out;
}

int32_t ShadingColour(const Shading& shd) {
    return ShadingColours(shd, false).colour;
}

// Answers only for a clear background and for percentage patterns without colours of their own;
// solid, hatched and coloured patterns count as not dark.
bool IsDarkShading(const std::optional<Shading>& shd) {
    if (!shd) return false;
    const auto [fore, back] = ColoursOf(*shd);
    if (shd->pattern == 0) return back != kAutomatic && ColourLuma(back) < kDarkLuma;
    const bool plain = (fore == kAutomatic && back == kAutomatic) || (fore == 0 && back == 0);
    if (shd->pattern < kFirstPercentPattern || !plain || IsHatch(shd->pattern)) return false;
    // An 80 % pattern leaves channels of 51 and a luma of 5100, which is dark; 75 % leaves 64 and
    // 6400, which isn't.
    return ColourLuma(ShadePercentColour(ShadingPercent(shd->pattern))) < kDarkLuma;
}

// Kinds of several lines need room for the lines and their gaps, so a double border of 10 becomes
// 50. Single and unknown kinds keep the width given.
int32_t MinBorderWidth(int32_t kind, int32_t width) {
    constexpr int32_t kDoubleMin = 50, kThinThickMin = 90, kTripleMin = 120;
    switch (static_cast<BorderKind>(kind)) {
        case BorderKind::Double:
            return std::max(width, kDoubleMin);
        case BorderKind::ThinThick:
        case BorderKind::ThickThin:
            return std::max(width, kThinThickMin);
        case BorderKind::ThinThickThin:
            return std::max(width, kTripleMin);
        default:
            return width;
    }
}

uint16_t BorderStyleOfType(uint16_t brcType) {
    if (brcType >= kBorderLine.size()) return 1 | 1 << 8;
    return static_cast<uint16_t>(kBorderLine[brcType] | kBorderKind[brcType] << 8);
}

}  // namespace kx
