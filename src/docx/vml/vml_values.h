// The values that VML attributes are written in: lengths with or without a unit, fixed-point
// fractions, opacities, coordinate pairs and comma lists, and the codes of dash and line styles,
// arrow heads and shape-type references. Every reader keeps fractions ("1.5pt", ".5in") and skips
// the blanks that writers leave around values.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace kx {

// Master units of the older drawing layer: 576 to the inch, converted with 575 as the divisor.
inline constexpr double kVmlMasterUnitsDivisor = 575;
inline constexpr int32_t kVmlFullOpacity = 255;

// Points to twips, truncated toward zero (10.5pt is 210 twips).
int32_t PtToTwips(double points);

// The text without the blanks at its ends.
std::string_view VmlTrim(std::string_view text);
// The leading decimal number of the text ("-4.5pt" gives -4.5, ".5in" 0.5); 0 without digits.
double VmlNumber(std::string_view text);

// A length of a style, a `from`/`to` point or a polyline point in twips: points ("pt"), inches
// ("in"), or a number as written (twips, or units of the enclosing group's coordinate space).
int32_t VmlStyleLength(std::string_view text);
// A length of a shadow's offsets and origin in twips: points, inches, a percentage of `reference`
// (twips), or master units for a number without unit. With `perspective` set a number without unit
// is a perspective factor (a 16.16 fraction scaled to EMU per inch), as a shadow's matrix gives it.
int32_t VmlLength(std::string_view text, int32_t reference, bool perspective);
// A 16.16 fixed-point value: "0.5" and ".5" give 32768, "32768f" is taken as written, and a whole
// number n gives n x 65536.
int32_t VmlFixedValue(std::string_view text);
// An opacity on the 0..255 scale of the model's fills: a fraction ("0.5", ".5"), a 16.16 value
// ("32768f") or a percentage; nothing for an empty text. Values outside 0..1 are clamped.
std::optional<int32_t> VmlOpacity(std::string_view text);

// Two integers "x,y"; a text that starts with "," gives x 0 and y from the number after it.
struct VmlPair {
    int32_t x = 0, y = 0;
};
VmlPair VmlReadPair(std::string_view text);

// The comma-separated items of a list, blanks trimmed; an empty item is kept as "".
class VmlListReader {
  public:
    explicit VmlListReader(std::string_view text) : rest_(text), done_(text.empty()) {}
    bool next(std::string_view& item);

  private:
    std::string_view rest_;
    bool done_;
};

// VML booleans: "f", "false" and "0" are false, any other text true.
bool VmlBoolean(std::string_view value);

// Dash codes of the model: 1 solid and the VML dash styles; compare without regard to case.
uint8_t VmlDashCode(std::string_view dashStyle);
// Compound codes: 1 single, 2 thin-thin, 3 thick-thin, 4 thin-thick, 5 thick between thin.
uint8_t VmlCompoundCode(std::string_view lineStyle);
// The shape type of a reference such as "#_x0000_t202": the number after the prefix; -1 for none.
int32_t VmlShapeTypeNumber(std::string_view type);
// The shape id of an o:spid or id text such as "_x0000_s1026": the number after its eighth character.
int32_t VmlShapeIdNumber(std::string_view text);
// The rotation of a style in whole degrees 0..359: degrees, or 65536ths of a degree with "fd".
int32_t VmlRotation(std::string_view text);

}  // namespace kx
