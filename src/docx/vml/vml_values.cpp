/*
 * Turns the text of VML attributes into integers and style codes. The length, fixed-point, opacity
 * and rotation readers trim their text, take its leading number with VmlNumber, and then look in
 * the same text for a unit or suffix that picks the scale. Dash and line styles go through
 * LookupNoCase, which needs a fallback code for names it does not find. The functions keep no
 * state; only VmlListReader does, as a view of the caller's characters, which must outlive the
 * reader and its items.
 */
#include "docx/vml/vml_values.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "base/chars.h"
#include "base/checked.h"
#include "base/units.h"

namespace kx {
namespace {

constexpr double kTwipsPerPoint = 20;
constexpr double kTwipsPerInch = 1440;
constexpr double kFixedOne = 65536;
constexpr double kEmuPerInch = 914400;
// The longest number text read; longer texts are cut, which keeps their leading digits.
constexpr size_t kNumberTextCapacity = 64;

bool Contains(std::string_view text, std::string_view what) {
    return text.find(what) != std::string_view::npos;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    // The size test must come first: this form of std::equal reads as many characters from b as a
    // has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// A plain cast of a double outside the int32_t range is undefined, so the conversions here go
// through SaturateCast.
int32_t Truncate(double value) {
    return SaturateCast<int32_t>(value);
}

template <class Code, size_t N>
Code LookupNoCase(std::string_view text, const std::pair<std::string_view, Code> (&table)[N], Code other) {
    for (const auto& [name, code] : table)
        if (EqualsNoCase(text, name)) return code;
    return other;
}

}  // namespace

int32_t PtToTwips(double points) {
    return Truncate(points * kTwipsPerPoint);
}

std::string_view VmlTrim(std::string_view text) {
    while (!text.empty() && IsSpaceChar8(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && IsSpaceChar8(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

double VmlNumber(std::string_view text) {
    std::array<char, kNumberTextCapacity> buffer{};
    // A string_view need not end in a NUL. Copying at most 63 characters into the zeroed buffer
    // leaves one for StrToDouble to stop at.
    const size_t n = std::min(text.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), text.data(), n);
    return StrToDouble(buffer.data());
}

int32_t VmlStyleLength(std::string_view text) {
    text = VmlTrim(text);
    const double value = VmlNumber(text);
    if (Contains(text, "pt")) return PtToTwips(value);
    if (Contains(text, "in")) return Truncate(value * kTwipsPerInch);
    return Truncate(value);
}

int32_t VmlLength(std::string_view text, int32_t reference, bool perspective) {
    text = VmlTrim(text);
    if (text.empty()) return 0;
    const double value = VmlNumber(text);
    if (Contains(text, "pt")) return PtToTwips(value);
    if (Contains(text, "in")) return Truncate(value * kTwipsPerInch);
    // With a reference of 1440, "50%" gives 720.
    if (Contains(text, "%")) return Truncate(value / 100 * reference);
    if (perspective) return Truncate(value * kFixedOne * kEmuPerInch / kTwipsPerInch);
    // A bare "100" gives 100 * 1440 / 575 = 250.4, cut to 250.
    return Truncate(value * kTwipsPerInch / kVmlMasterUnitsDivisor);
}

int32_t VmlFixedValue(std::string_view text) {
    text = VmlTrim(text);
    // Besides giving 0 for blank text, this keeps back() below from being called on an empty view,
    // which is undefined.
    if (text.empty()) return 0;
    const double value = VmlNumber(text);
    if (text.back() == 'f') return Truncate(value);
    return Truncate(value * kFixedOne);
}

std::optional<int32_t> VmlOpacity(std::string_view text) {
    text = VmlTrim(text);
    if (text.empty()) return std::nullopt;
    double fraction = VmlNumber(text);
    if (text.back() == 'f')
        fraction /= kFixedOne;
    else if (text.back() == '%')
        fraction /= 100;
    fraction = std::clamp(fraction, 0.0, 1.0);
    // Adding 0.5 before the cut rounds to nearest, which works because the clamp has ruled out
    // negatives: "0.5", "50%" and "32768f" all give 127.5 + 0.5 = 128.
    return Truncate(fraction * kVmlFullOpacity + 0.5);
}

VmlPair VmlReadPair(std::string_view text) {
    VmlPair pair;
    VmlListReader items(text);
    std::string_view item;
    if (items.next(item)) pair.x = Truncate(VmlNumber(item));
    if (items.next(item)) pair.y = Truncate(VmlNumber(item));
    return pair;
}

// The end is marked by done_, not by an empty rest_, so "5," yields "5" and then one last empty
// item, while an empty text yields none.
bool VmlListReader::next(std::string_view& item) {
    if (done_) return false;
    const size_t comma = rest_.find(',');
    item = VmlTrim(rest_.substr(0, comma));
    if (comma == std::string_view::npos)
        done_ = true;
    else
        rest_.remove_prefix(comma + 1);
    return true;
}

bool VmlBoolean(std::string_view value) {
    value = VmlTrim(value);
    return !(value == "f" || value == "false" || value == "0");
}

uint8_t VmlDashCode(std::string_view dashStyle) {
    static constexpr std::pair<std::string_view, uint8_t> kDashes[] = {
        {"1 1", 2},  {"longDashDotDot", 8}, {"longDashDot", 7}, {"dashDot", 5},      {"longDash", 6},
        {"dash", 4}, {"shortDash", 4},      {"shortDot", 2},    {"shortDashDot", 5}, {"shortDashDotDot", 9},
        {"dot", 2},
    };
    // Whole names are compared, so "dash" cannot match "dashDot" and the table's order does not
    // matter. An unlisted or empty style gives 1.
    return LookupNoCase(VmlTrim(dashStyle), kDashes, uint8_t{1});
}

uint8_t VmlCompoundCode(std::string_view lineStyle) {
    static constexpr std::pair<std::string_view, uint8_t> kStyles[] = {
        {"thinThin", 2}, {"thinThick", 4}, {"thickThin", 3}, {"thickBetweenThin", 5}};
    return LookupNoCase(VmlTrim(lineStyle), kStyles, uint8_t{1});
}

int32_t VmlShapeTypeNumber(std::string_view type) {
    // The reference "#_x0000_t" and the number.
    constexpr size_t kPrefix = 9;
    if (type.empty()) return -1;
    // The prefix is skipped by length without being compared. A text of nine characters or fewer
    // has no number and gives 0, distinct from the -1 of an empty one.
    return type.size() > kPrefix ? Truncate(VmlNumber(type.substr(kPrefix))) : 0;
}

int32_t VmlShapeIdNumber(std::string_view text) {
    // "_x0000_s" and the number.
    constexpr size_t kPrefix = 8;
    return text.size() > kPrefix ? Truncate(VmlNumber(text.substr(kPrefix))) : 0;
}

int32_t VmlRotation(std::string_view text) {
    constexpr int32_t kFullTurn = 360;
    text = VmlTrim(text);
    // "2949120fd" is 2949120 / 65536 = 45 degrees.
    int32_t degrees =
        Contains(text, "fd") ? MulDivRound(Truncate(VmlNumber(text)), 1, 65536) : Truncate(VmlNumber(text));
    degrees %= kFullTurn;
    // The remainder keeps the sign of the dividend in C++, so "-90" is still -90 here and becomes
    // 270; "450" is already 90.
    return degrees < 0 ? degrees + kFullTurn : degrees;
}

}  // namespace kx
