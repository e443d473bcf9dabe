#include "docx/parts/docx_value_codes.h"

#include <algorithm>

#include "ooxml/sax/sax_attributes.h"
#include "wordproc/model/list_number.h"

namespace kx {
namespace {

constexpr SaxNameTable kNumberFormats{{
    SaxName<NumberStyle>{"decimal", NumberStyle::Decimal},
    {"ordinal", NumberStyle::Decimal},
    {"cardinalText", NumberStyle::Decimal},
    {"ordinalText", NumberStyle::Decimal},
    {"upperRoman", NumberStyle::UpperRoman},
    {"lowerRoman", NumberStyle::LowerRoman},
    {"upperLetter", NumberStyle::UpperLetter},
    {"lowerLetter", NumberStyle::LowerLetter},
    {"ganada", NumberStyle::KoreanSyllable},
    {"koreanDigital", NumberStyle::KoreanSyllable},
    {"koreanDigital2", NumberStyle::KoreanSyllable},
    {"koreanLegal", NumberStyle::KoreanSyllable},
    {"decimalEnclosedCircle", NumberStyle::Circled},
    {"chosung", NumberStyle::KoreanConsonant},
    {"bullet", NumberStyle::Bullet},
}};

// What a border value sets: its dash, its line style, or both; -1 leaves a code as the caller set it.
struct BorderCodes {
    int16_t dash;
    int16_t lineStyle;
};
constexpr int16_t kKeep = -1;

constexpr SaxNameTable kBorderValues{{
    SaxName<BorderCodes>{"nil", {0, 0}},
    {"none", {0, 0}},
    {"single", {1, kKeep}},
    {"wave", {1, kKeep}},
    {"threeDEmboss", {1, kKeep}},
    {"threeDEngrave", {1, kKeep}},
    {"outset", {1, kKeep}},
    {"inset", {1, kKeep}},
    {"dotted", {2, kKeep}},
    {"dashed", {4, kKeep}},
    {"dashSmallGap", {4, kKeep}},
    {"dotDash", {5, kKeep}},
    {"dashDotStroked", {5, kKeep}},
    {"dotDotDash", {9, kKeep}},
    {"double", {kKeep, 2}},
    {"doubleWave", {kKeep, 2}},
    {"triple", {kKeep, 2}},
    {"thinThickSmallGap", {kKeep, 3}},
    {"thinThickMediumGap", {kKeep, 3}},
    {"thinThickLargeGap", {kKeep, 3}},
    {"thickThinSmallGap", {kKeep, 4}},
    {"thickThinMediumGap", {kKeep, 4}},
    {"thickThinLargeGap", {kKeep, 4}},
    {"thinThickThinSmallGap", {kKeep, 5}},
    {"thinThickThinMediumGap", {kKeep, 5}},
    {"thinThickThinLargeGap", {kKeep, 5}},
}};

constexpr std::string_view kThemeFontNames[] = {
    "majorAscii", "majorEastAsia", "majorBidi", "majorHAnsi",
    "minorAscii", "minorEastAsia", "minorBidi", "minorHAnsi",
};

// A line needs more grid lines once it fills this share of the ones it has, in percent.
constexpr double kGridFillPercent = 155.6;
// A font line taller than this many pitches keeps its own height.
constexpr double kTallLinePitches = 100.0;
// However large the font, a line spans at most this many grid lines.
constexpr int kMaxGridLinesPerLine = 1000;

}  // namespace

int32_t DocxValueCodes::numberFormatCode(const char* text) {
    if (!text) return int32_t(NumberStyle::Decimal);
    return int32_t(kNumberFormats.lookup(text).value_or(NumberStyle::Decimal));
}

void DocxValueCodes::borderStyleCodes(const char* val, int32_t& dash, int32_t& lineStyle) {
    if (!val) return;
    const auto codes = kBorderValues.lookup(val);
    if (!codes) return;
    if (codes->dash != kKeep) dash = codes->dash;
    if (codes->lineStyle != kKeep) lineStyle = codes->lineStyle;
}

bool DocxValueCodes::isThemeFontName(std::string_view text) {
    return std::find(std::begin(kThemeFontNames), std::end(kThemeFontNames), text) !=
           std::end(kThemeFontNames);
}

DocxGridLine DocxValueCodes::gridLineHeight(const DocxDocumentGrid& grid, double size, double extra,
                                            double percent, bool inCell) {
    const double fontLine = percent * size / 100.0;
    const int64_t bodyHeight = int64_t{grid.pageHeight} - grid.marginTop - grid.marginBottom;
    // A cell takes the font's own line; so does a section whose grid has no pitch or no room.
    if (inCell || grid.linePitch <= 0 || bodyHeight <= 0) return {.height = fontLine};

    const float lines = float(double(bodyHeight) / grid.linePitch);
    const double body = double(lines) * grid.linePitch;
    const double need = size + size * extra;
    int spanned = 1;
    double gridHeight = grid.linePitch;
    while (need / gridHeight * 100.0 >= kGridFillPercent && spanned < kMaxGridLinesPerLine) {
        ++spanned;
        gridHeight = body / double(float(lines / float(spanned)));
    }
    if (spanned > 1) return {.height = gridHeight, .snapped = true};
    if (fontLine > kTallLinePitches * gridHeight) return {.height = fontLine, .tall = true};
    return {.height = gridHeight};
}

}  // namespace kx
