/*
 * Converts colour texts to 0x00BBGGRR in two layers. ParseVmlFillColor handles texts that begin
 * with "fill" and hands the rest to ParseWordColor, which tries the name table, then the # forms,
 * then bare hexadecimal digits. Digits are written red first, so their value passes through
 * RgbToBgr, while the table's values are stored already swapped.
 */
#include "docx/parts/docx_colors.h"

#include <cstddef>

namespace kx {
namespace {

struct NamedColor {
    std::string_view name;
    uint32_t color;  // 0x00BBGGRR
};

// Names match exactly, case included.
constexpr NamedColor kNamedColors[] = {
    {"auto", 0x000000},
    {"black", 0x000000},
    {"silver", 0xC0C0C0},
    {"lightGray", 0xC0C0C0},
    {"gray", 0x808080},
    {"darkGray", 0x808080},
    {"white", 0xFFFFFF},
    {"maroon", 0x000080},
    {"darkRed", 0x000080},
    {"red", 0x0000FF},
    {"purple", 0x800080},
    {"darkMagenta", 0x800080},
    {"fuchsia", 0xFF00FF},
    {"magenta", 0xFF00FF},
    {"green", 0x008000},
    {"darkGreen", 0x008000},
    {"lime", 0x00FF00},
    {"olive", 0x008080},
    {"darkYellow", 0x008080},
    {"yellow", 0x00FFFF},
    {"navy", 0x800000},
    {"darkBlue", 0x800000},
    {"blue", 0xFF0000},
    {"teal", 0x808000},
    {"darkCyan", 0x808000},
    {"aqua", 0xFFFF00},
    {"cyan", 0xFFFF00},
    {"fill lighten(51)", 0xFFFFFF},
    {"fill darken(153)", 0x000000},
};

// RgbToBgr keeps 24 bits, so this marker comes out as 0xFFFFFF, which is how a text without digits
// turns white.
constexpr uint32_t kNoDigits = 0xFFFFFFFF;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The leading hexadecimal digits, as "%x" reads them (the low 32 bits of a longer number).
uint32_t LeadingHex(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    uint32_t value = 0;
    bool any = false;
    for (; i < text.size() && HexDigit(text[i]) >= 0; ++i, any = true)
        value = (value << 4) | uint32_t(HexDigit(text[i]));
    return any ? value : kNoDigits;
}

uint32_t RgbToBgr(uint32_t rgb) {
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
}

uint8_t Channel(uint32_t bgr, int shift) {
    return uint8_t(bgr >> shift);
}

}  // namespace

uint32_t ParseWordColor(std::string_view text) {
    // Names go first because some begin with hexadecimal digits: "blue" would otherwise be read as
    // 0xB.
    for (const NamedColor& named : kNamedColors)
        if (named.name == text) return named.color;
    if (!text.empty() && text[0] == '#') {
        // A VML colour may be followed by a blank and an index in brackets.
        const std::string_view hex = text.substr(1, text.find(' ') - (text.find(' ') == text.npos ? 0 : 1));
        // The factor 0x11 doubles each digit of the short form: #F80 becomes FF8800 and is
        // returned as 0x0088FF.
        if (hex.size() == 3 && HexDigit(hex[0]) >= 0 && HexDigit(hex[1]) >= 0 && HexDigit(hex[2]) >= 0) {
            uint32_t rgb = 0;
            for (char c : hex)
                rgb = (rgb << 8) | uint32_t(HexDigit(c) * 0x11);
            return RgbToBgr(rgb);
        }
        return RgbToBgr(LeadingHex(hex));
    }
    return RgbToBgr(LeadingHex(text));
}

uint32_t ParseVmlFillColor(std::string_view text, uint32_t base) {
    if (text.substr(0, 4) != "fill") return ParseWordColor(text);
    if (text.size() <= 4) return base;
    const std::string_view modifier = text.size() > 5 ? text.substr(5) : std::string_view();
    const size_t open = modifier.find('(');
    const std::string_view operation = modifier.substr(0, open);
    uint32_t n = 0;
    // The cap at 0xFFFF keeps n * 255 within 32 bits, however many digits are written.
    if (open != std::string_view::npos)
        for (size_t i = open + 1; i < modifier.size() && modifier[i] >= '0' && modifier[i] <= '9'; ++i)
            n = std::min<uint32_t>(n * 10 + uint32_t(modifier[i] - '0'), 0xFFFF);
    const bool lighten = operation == "lighten";
    // An unknown modifier gives black, not the base colour.
    if (!lighten && operation != "darken") return 0;
    uint32_t result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t c = Channel(base, shift);
        // At n = 255 both operations leave the channel as it is, and a smaller n moves it further
        // away: lighten(51) turns 0 into 255 - 51 = 204, darken(51) turns 255 into 51.
        const uint32_t v = lighten ? 255 - (n * (255 - c)) / 255 : (n * c) / 255;
        result |= (v & 0xFF) << shift;
    }
    return result;
}

}  // namespace kx
