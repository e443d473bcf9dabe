/*
 * Turns WordprocessingML value names into the model's numeric codes by searching small constant
 * tables, and works out the height of a text line on the document grid. The functions keep no
 * state, and names must match exactly. An unknown name is no error: a number format falls back to
 * 0, border codes stay as the caller set them, and a theme font name is simply refused.
 */
#include "docx/build/docx_value_codes.h"

namespace kx {
namespace {

struct NamedCode {
    std::string_view name;
    int32_t code;
};

constexpr NamedCode kNumberFormats[] = {
    {"decimal", 0},
    {"ordinal", 0},
    {"cardinalText", 0},
    {"ordinalText", 0},
    {"upperRoman", 1},
    {"lowerRoman", 2},
    {"upperLetter", 3},
    {"lowerLetter", 4},
    {"ganada", 5},
    {"koreanDigital", 5},
    {"koreanDigital2", 5},
    {"koreanLegal", 5},
    {"decimalEnclosedCircle", 7},
    {"chosung", 8},
    {"bullet", 127},
};

// Border values by the dash code they give (-1 leaves it) and the line-style code (-1 leaves it).
struct BorderCodes {
    std::string_view name;
    int32_t dash;
    int32_t lineStyle;
};

constexpr BorderCodes kBorderCodes[] = {
    {"nil", 0, 0},
    {"none", 0, 0},
    {"single", 1, -1},
    {"wave", 1, -1},
    {"threeDEmboss", 1, -1},
    {"threeDEngrave", 1, -1},
    {"outset", 1, -1},
    {"inset", 1, -1},
    {"dotted", 2, -1},
    {"dashed", 4, -1},
    {"dashSmallGap", 4, -1},
    {"dotDash", 5, -1},
    {"dashDotStroked", 5, -1},
    {"dotDotDash", 9, -1},
    {"double", -1, 2},
    {"doubleWave", -1, 2},
    {"triple", -1, 2},
    {"thinThickSmallGap", -1, 3},
    {"thinThickMediumGap", -1, 3},
    {"thinThickLargeGap", -1, 3},
    {"thickThinSmallGap", -1, 4},
    {"thickThinMediumGap", -1, 4},
    {"thickThinLargeGap", -1, 4},
    {"thinThickThinSmallGap", -1, 5},
    {"thinThickThinMediumGap", -1, 5},
    {"thinThickThinLargeGap", -1, 5},
};

// Each name is five characters of "major" or "minor" followed by a script;
// DocxFormatBuilder::themeFontName cuts it at that point, so a new entry must keep the form.
constexpr std::string_view kThemeFontNames[] = {
    "majorAscii", "majorEastAsia", "majorBidi", "majorHAnsi",
    "minorAscii", "minorEastAsia", "minorBidi", "minorHAnsi",
};

// Lines on the grid are added while the font's line needs this share of them, in percent.
constexpr double kGridLineShare = 155.6;
// Lines one font line may span before the grid gives up.
constexpr int32_t kMaxGridLines = 1000;

}  // namespace

int32_t DocxValueCodes::numberFormatCode(const char* text) {
    if (!text) return 0;
    for (const NamedCode& format : kNumberFormats)
        if (format.name == text) return format.code;
    return 0;
}

// Writes only the codes the value decides, so the caller sets both beforehand: "double" sets
// lineStyle to 2 and leaves dash, "dashed" sets dash to 4 and leaves lineStyle, and "nil" clears
// both.
void DocxValueCodes::borderStyleCodes(const char* val, int32_t& dash, int32_t& lineStyle) {
    if (!val) return;
    for (const BorderCodes& codes : kBorderCodes) {
        if (codes.name != val) continue;
        if (codes.dash >= 0) dash = codes.dash;
        if (codes.lineStyle >= 0) lineStyle = codes.lineStyle;
        return;
    }
}

bool DocxValueCodes::isThemeFontName(std::string_view text) {
    for (std::string_view name : kThemeFontNames)
        if (name == text) return true;
    return false;
}

DocxGridLine DocxValueCodes::gridLineHeight(const DocxDocumentGrid& grid, double size, double extra,
                                            double percent, bool inCell) {
    const double own = percent * size / 100.0;
    // Lines in a table cell ignore the grid, and this test also keeps a pitch of 0 out of the
    // division below.
    if (inCell || grid.linePitch <= 0) return {.height = own};
    const double pitch = grid.linePitch;
    const float lines = float(double(grid.pageHeight - grid.marginTop - grid.marginBottom) / pitch);
    const double body = double(lines) * pitch;
    const double need = size + size * extra;
    int32_t n = 1;
    double height = pitch;
    // Each turn adds one pitch, apart from float rounding. With a pitch of 360, a need of 520 is
    // 144% and stays on one line; a need of 624 is 173%, so the height grows to 720 and is marked
    // as snapped.
    while (need / height * 100.0 >= kGridLineShare && n < kMaxGridLines) {
        const float linesPerStep = lines / float(n + 1);
        // Margins that use up the whole page leave no lines; stopping here avoids dividing by zero
        // and keeps a single pitch.
        if (!(linesPerStep > 0)) break;
        ++n;
        height = body / double(linesPerStep);
    }
    if (n > 1) return {.height = height, .snapped = true};
    if (own > 100.0 * height) return {.height = own, .tall = true};
    return {.height = height};
}

}  // namespace kx
