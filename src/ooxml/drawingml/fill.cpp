/*
 * Reads DrawingML fills and answers what colour and opacity they have. CreateFill makes the object
 * for a fill element and installs it, and that object's start method then collects the children:
 * colours into SolidFill holders, gradient stops, or a picture's reference and effects. Gradient
 * and picture fills mark record.state to tell children of a nested element from their own. Colours
 * remain unresolved until a drawer passes in a scheme and a mapping, and the compound fills
 * forward such calls to the SolidFill objects they hold.
 */
#include "ooxml/drawingml/fill.h"

#include <algorithm>

#include "base/chars.h"
#include "ooxml/drawingml/drawingml_units.h"
#include "ooxml/drawingml/effect.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

struct PatternName {
    std::string_view name;
    int32_t index;
};

// The engine's pattern numbers follow the preset names; 9 and 21 to 25 have no name, and the
// plain line and cross patterns share the light ones' numbers.
constexpr PatternName kPatternNames[] = {
    {"pct5", 1},        {"pct10", 2},      {"pct20", 3},      {"pct25", 4},      {"pct30", 5},
    {"pct40", 6},       {"pct50", 7},      {"pct70", 8},      {"dkHorz", 10},    {"dkVert", 11},
    {"wdDnDiag", 12},   {"wdUpDiag", 13},  {"smCheck", 14},   {"trellis", 15},   {"ltHorz", 16},
    {"ltVert", 17},     {"ltDnDiag", 18},  {"ltUpDiag", 19},  {"smGrid", 20},    {"pct60", 26},
    {"pct75", 27},      {"pct80", 28},     {"pct90", 29},     {"lgCheck", 30},   {"lgGrid", 31},
    {"dotGrid", 32},    {"horzBrick", 33}, {"diagBrick", 34}, {"narVert", 35},   {"narHorz", 36},
    {"dashVert", 37},   {"dashHorz", 38},  {"dkDnDiag", 39},  {"dkUpDiag", 40},  {"dashDnDiag", 41},
    {"dashUpDiag", 42}, {"solidDmnd", 43}, {"openDmnd", 44},  {"dotDmnd", 45},   {"lgConfetti", 46},
    {"smConfetti", 47}, {"zigZag", 48},    {"divot", 49},     {"wave", 50},      {"shingle", 51},
    {"weave", 52},      {"plaid", 53},     {"sphere", 54},    {"horz", 16},      {"vert", 17},
    {"dnDiag", 18},     {"upDiag", 19},    {"cross", 20},     {"diagCross", 20},
};

enum class FillElement { Solid, Gradient, Blip, Pattern, Group, None };
constexpr SaxNameTable kFillElements{{
    SaxName<FillElement>{"solidFill", FillElement::Solid},
    {"gradFill", FillElement::Gradient},
    {"blipFill", FillElement::Blip},
    {"pattFill", FillElement::Pattern},
    {"grpFill", FillElement::Group},
    {"noFill", FillElement::None},
}};

constexpr double kFullPercent = 100000.0;

// The remainder keeps the sign of its operand in C++, so a negative angle needs a turn added:
// -5400000 is -90 degrees and gives 270. The result lies in 0..359, the range that
// LinearShadeStyle's bands are written for.
int32_t WholeDegrees(int32_t angle60000) {
    const int32_t degrees = (angle60000 / kAngleUnitsPerDegree) % 360;
    return degrees < 0 ? degrees + 360 : degrees;
}

// Lets an absent attribute go on to the name lookups and string constructors as an empty text
// instead of a null pointer.
const char* Text(const char* value) {
    return value ? value : "";
}

// Reads a colour element's content into `holder`, made on first need.
void InstallColorHolder(DrawingContext context, std::unique_ptr<SolidFill>& holder,
                        SaxElementRecord& record) {
    // A repeated fgClr or bgClr gets a new holder and the earlier one is destroyed, so the last
    // one in the element counts.
    holder = std::make_unique<SolidFill>(context);
    record.install(holder.get());
}

}  // namespace

// Gives -1 for a name that is not in the table, which is also what a pattern fill holds when its
// prst is unknown. Several names may share a number, so there is no way back from the number to
// the name.
int32_t PatternPresetIndex(std::string_view name) {
    for (const PatternName& entry : kPatternNames)
        if (entry.name == name) return entry.index;
    return -1;
}

bool IsFillElement(std::string_view localName) {
    return kFillElements.lookup(localName).has_value();
}

// An element that is no fill gives null and is not skipped here; FillList::start shows the
// caller's side of that. Ownership goes to the caller, who must hold the fill while its content is
// read.
std::unique_ptr<Fill> CreateFill(DrawingContext context, SaxElementRecord& record) {
    const std::optional<FillElement> element = kFillElements.lookup(record.localName());
    if (!element) return nullptr;
    std::unique_ptr<Fill> fill;
    switch (*element) {
        case FillElement::Solid:
            fill = std::make_unique<SolidFill>(context);
            break;
        case FillElement::Gradient: {
            auto gradient = std::make_unique<GradientFill>(context);
            // Tested first so that an absent attribute leaves the member's own default in force.
            if (const char* rot = record.attribute("rotWithShape"))
                gradient->rotateWithShape = ParseXsdBoolean(rot);
            fill = std::move(gradient);
            break;
        }
        case FillElement::Blip: {
            // The part is remembered because a relationship id such as the one in r:embed has
            // meaning only within the part that uses it.
            auto blip = std::make_unique<BlipFill>(context, record.partName);
            if (const char* rot = record.attribute("rotWithShape"))
                blip->rotateWithShape = ParseXsdBoolean(rot);
            fill = std::move(blip);
            break;
        }
        case FillElement::Pattern: {
            auto pattern = std::make_unique<PatternFill>(context);
            pattern->pattern = PatternPresetIndex(Text(record.attribute("prst")));
            fill = std::move(pattern);
            break;
        }
        case FillElement::Group:
            // Group and none need no class of their own: the base class skips any children,
            // reports no colour and counts as opaque.
            fill = std::make_unique<Fill>(context, DmlFillKind::Group);
            break;
        case FillElement::None:
            fill = std::make_unique<Fill>(context, DmlFillKind::None);
            break;
    }
    // Moving the unique_ptr out to the caller does not move the object, so the pointer given to
    // the record stays good.
    record.install(fill.get());
    return fill;
}

// False means that the fill has no colour to offer; `color` is then left as the caller set it.
bool Fill::resolveColor(Rgb&, const ThemeColorScheme*, const ColorMapping*) {
    return false;
}
bool Fill::resolveSecondColor(Rgb&, const ThemeColorScheme*, const ColorMapping*) {
    return false;
}
uint8_t Fill::alpha(const ThemeColorScheme*, const ColorMapping*) {
    return 255;
}
int Fill::start(SaxElementRecord& record) {
    record.skipContent();
    return 1;
}

int SolidFill::start(SaxElementRecord& record) {
    if (IsColorElement(record.localName())) {
        // Takes over the object that CreateColorChoice made with new. A second colour element
        // replaces the first.
        color_.reset(CreateColorChoice(record));
    } else {
        record.skipContent();
    }
    return 1;
}

bool SolidFill::resolveColor(Rgb& color, const ThemeColorScheme* scheme, const ColorMapping* mapping) {
    return color_ && color_->resolve(color, scheme, mapping);
}

// The alpha byte is a by-product of applying the transforms, so the colour has to be resolved
// first, into a scratch value that is then dropped.
uint8_t SolidFill::alpha(const ThemeColorScheme* scheme, const ColorMapping* mapping) {
    if (!color_) return 255;
    Rgb scratch;
    color_->resolve(scratch, scheme, mapping);
    return color_->alpha();
}

namespace {
enum class GradientElement { StopList, Stop, Linear, Path, FillToRect, TileRect };
constexpr SaxNameTable kGradientElements{{
    SaxName<GradientElement>{"gsLst", GradientElement::StopList},
    {"gs", GradientElement::Stop},
    {"lin", GradientElement::Linear},
    {"path", GradientElement::Path},
    {"fillToRect", GradientElement::FillToRect},
    {"tileRect", GradientElement::TileRect},
}};
constexpr SaxNameTable kGradientPaths{{
    SaxName<GradientPath>{"circle", GradientPath::Circle},
    {"rect", GradientPath::Rect},
    {"shape", GradientPath::Shape},
}};
// The value of record.state inside a gs element, by which GradientFill::start knows that the next
// child is the stop's colour and not a part of the gradient.
constexpr uint32_t kInStop = 1;

// A side of a fillToRect, 1000ths of a percent as written.
int32_t Percent(const SaxElementRecord& record, std::string_view name) {
    // The fraction is cut off, so 50000 and 50999 both give 50. Whole numbers are what
    // kFocusStyles compares against.
    const char* value = record.attribute(name);
    return value ? StrToInt(value) / 1000 : 0;
}

bool Within(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// Opposite directions share a style, since each pair of bands is 180 degrees apart: 45 and 225
// both give {3, 3}, 90 and 270 both {1, 4}. What lies outside the bands, such as 0, 180 or 350,
// takes the last line.
ShadeStyle LinearShadeStyle(int32_t degrees) {
    if (Within(degrees, 25, 69) || Within(degrees, 205, 249)) return {3, 3};
    if (Within(degrees, 70, 114) || Within(degrees, 250, 294)) return {1, 4};
    if (Within(degrees, 115, 159) || Within(degrees, 295, 339)) return {4, 3};
    return {2, 3};
}

// The focus rectangles the brush knows: the centre and the four corners.
struct FocusStyle {
    PercentRect focus;
    ShadeStyle style;
};
constexpr FocusStyle kFocusStyles[] = {
    {{50, 50, 50, 50}, {6, 1}}, {{0, 0, 100, 100}, {3, 1}}, {{0, 100, 100, 0}, {4, 1}},
    {{100, 100, 0, 0}, {3, 2}}, {{100, 0, 0, 100}, {4, 2}},
};

}  // namespace

// Reduces the gradient to one of a fixed set of styles; stops, colours and `scaled` play no part
// in the choice.
ShadeStyle GradientFill::toShadeStyle() const {
    switch (path) {
        case GradientPath::Linear:
            // Without an angle the -1 falls in none of the bands, so the result is the same {2, 3}
            // as for 0 degrees.
            return LinearShadeStyle(angle.value_or(-1));
        case GradientPath::Circle:
        case GradientPath::Rect:
            // The four sides must match an entry exactly. A focus such as 40, 40, 60, 60 matches
            // none and falls to {1, 1}, as does a path without a fillToRect.
            if (fillToRect)
                for (const FocusStyle& entry : kFocusStyles)
                    if (entry.focus == *fillToRect) return entry.style;
            return {1, 1};
        case GradientPath::Shape:
            return {6, 1};
    }
    return {1, 1};
}

// The elements arrive here one by one, nested ones included: gsLst and path are left open so that
// their children come back to this method, while lin, fillToRect and tileRect are read from their
// attributes and skipped.
int GradientFill::start(SaxElementRecord& record) {
    if (record.state == kInStop) {
        if (current_ && IsColorElement(record.localName())) {
            // Each colour gets a fresh holder, so a second colour in the same stop replaces the
            // first.
            current_->color = std::make_unique<SolidFill>(context_);
            current_->color->start(record);  // the colour element itself
            return 1;
        }
        record.skipContent();
        return 1;
    }
    // Unknown names are treated like tileRect, whose content is skipped.
    switch (kGradientElements.lookup(record.localName()).value_or(GradientElement::TileRect)) {
        case GradientElement::StopList:
            break;
        case GradientElement::Stop: {
            const char* pos = record.attribute("pos");
            stops.push_back({.position = pos ? StrToInt(pos) : 0, .color = nullptr});
            // Points into `stops` and is taken anew after each push_back, because growing the list
            // may move its elements.
            current_ = &stops.back();
            record.state = kInStop;
            break;
        }
        case GradientElement::Linear:
            // Stays unset when ang is absent, which toShadeStyle can tell from an angle of 0.
            if (const char* ang = record.attribute("ang")) angle = WholeDegrees(StrToInt(ang));
            if (const char* s = record.attribute("scaled")) scaled = ParseXsdBoolean(s);
            record.skipContent();
            break;
        case GradientElement::Path:
            // An unknown or absent path type is treated as a linear gradient.
            path = kGradientPaths.lookup(Text(record.attribute("path"))).value_or(GradientPath::Linear);
            break;  // its fillToRect comes as a child
        case GradientElement::FillToRect:
            fillToRect = PercentRect{.left = Percent(record, "l"),
                                     .top = Percent(record, "t"),
                                     .right = Percent(record, "r"),
                                     .bottom = Percent(record, "b")};
            record.skipContent();
            break;
        case GradientElement::TileRect:
            record.skipContent();
            break;
    }
    return 1;
}

// The first stop whose colour resolves speaks for the whole gradient, in the order the stops were
// read and not by their positions.
bool GradientFill::resolveColor(Rgb& color, const ThemeColorScheme* scheme, const ColorMapping* mapping) {
    for (GradientStop& stop : stops)
        if (stop.color && stop.color->resolveColor(color, scheme, mapping)) return true;
    return false;
}

// Asks the first stop that holds a colour, so that the opacity belongs to the same stop as the
// colour that resolveColor reports.
uint8_t GradientFill::alpha(const ThemeColorScheme* scheme, const ColorMapping* mapping) {
    for (GradientStop& stop : stops)
        if (stop.color && stop.color->color()) return stop.color->alpha(scheme, mapping);
    return 255;
}

bool GradientFill::usesPlaceholderColor() const {
    for (const GradientStop& stop : stops)
        if (stop.color && stop.color->usesPlaceholderColor()) return true;
    return false;
}

BlipFill::BlipFill(DrawingContext context, const char* part)
    : Fill(context, DmlFillKind::Picture), partName(Text(part)) {}

// Defined here, where effect.h is included: destroying the held effects needs the full Effect
// type, and effect.h itself includes fill.h.
BlipFill::~BlipFill() = default;

namespace {
enum class BlipElement { Blip, SourceRect, Stretch, Tile, Other };
constexpr SaxNameTable kBlipElements{{
    SaxName<BlipElement>{"blip", BlipElement::Blip},
    {"srcRect", BlipElement::SourceRect},
    {"stretch", BlipElement::Stretch},
    {"tile", BlipElement::Tile},
}};
// The value of record.state inside the blip element, which separates the picture's effects from
// blipFill's own children.
constexpr uint32_t kInBlip = 6;

// Turns 1000ths of a percent into a fraction of 1: 25000 gives 0.25. An absent attribute gives 0,
// which for srcRect means nothing cut from that side.
double Fraction(const SaxElementRecord& record, std::string_view name) {
    const char* value = record.attribute(name);
    return value ? StrToInt(value) / kFullPercent : 0.0;
}
}  // namespace

int BlipFill::start(SaxElementRecord& record) {
    if (record.state == kInBlip) {
        // Any first child sets effectSeen_, known effect or not, so leadsWithColorChange holds
        // only when clrChange is the very first child of the blip.
        const bool first = !effectSeen_;
        effectSeen_ = true;
        if (std::unique_ptr<Effect> made = CreateEffect(context_, record)) {
            if (first && made->kind == EffectKind::ColorChange) leadsWithColorChange = true;
            effects.push_back(std::move(made));
        } else {
            // CreateEffect leaves an unknown element unread, so it has to be skipped here.
            record.skipContent();
        }
        return 1;
    }
    switch (kBlipElements.lookup(record.localName()).value_or(BlipElement::Other)) {
        case BlipElement::Blip:
            readBlipReference(record);
            record.state = kInBlip;  // its children are the picture's effects
            break;
        case BlipElement::SourceRect:
            source = {Fraction(record, "l"), Fraction(record, "t"), Fraction(record, "r"),
                      Fraction(record, "b")};
            record.skipContent();
            break;
        case BlipElement::Stretch:
            stretched = true;
            record.skipContent();
            break;
        case BlipElement::Tile:
            tiled = true;
            // The attribute is tested first because Fraction would turn an absent one into a scale
            // of 0 and overwrite the member's default.
            if (record.attribute("sx")) tileScaleX = Fraction(record, "sx");
            if (record.attribute("sy")) tileScaleY = Fraction(record, "sy");
            record.skipContent();
            break;
        case BlipElement::Other:
            record.skipContent();
            break;
    }
    return 1;
}

// The relationship that names the picture: embed, else link, under whatever prefix the part
// gives the relationships namespace.
void BlipFill::readBlipReference(const SaxElementRecord& record) {
    const char* embed = nullptr;
    const char* link = nullptr;
    // The attributes are a flat, null-terminated array of name and value in turn, hence the step
    // of 2; the pointer itself may be null too.
    for (const char* const* a = record.element->attributes; a && *a; a += 2) {
        const std::string_view name = SkipNamespacePrefix(*a);
        if (name == "embed") embed = a[1];
        if (name == "link") link = a[1];
    }
    // Decided after the loop, so that embed wins over link in whichever order the two are written.
    if (embed) {
        relationshipId = OpcString(embed);
    } else if (link) {
        relationshipId = OpcString(link);
        linked = true;
    }
}

// Gives the first effect of the wanted kind, or null. The fill remains the owner of the object.
Effect* BlipFill::effect(EffectKind wanted) const {
    for (const auto& held : effects)
        if (held->kind == wanted) return held.get();
    return nullptr;
}

uint8_t BlipFill::alpha(const ThemeColorScheme*, const ColorMapping*) {
    const Effect* opacity = effect(EffectKind::AlphaModFix);
    if (!opacity) return 255;
    // An amount of 50000 gives 127.5 and so 127. The clamp comes before the cast, since converting
    // a floating value that does not fit the byte is undefined.
    return uint8_t(std::clamp(opacity->amount * 255.0 / kFullPercent, 0.0, 255.0));
}

// The two children wrap a colour element, which then arrives at the installed SolidFill and not
// here.
int PatternFill::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "fgClr") {
        InstallColorHolder(context_, foreground, record);
    } else if (name == "bgClr") {
        InstallColorHolder(context_, background, record);
    } else {
        record.skipContent();
    }
    return 1;
}

bool PatternFill::resolveColor(Rgb& color, const ThemeColorScheme* scheme, const ColorMapping* mapping) {
    return foreground && foreground->resolveColor(color, scheme, mapping);
}
// The pattern's second colour is its background; without one the answer is false and `color` is
// unchanged.
bool PatternFill::resolveSecondColor(Rgb& color, const ThemeColorScheme* scheme,
                                     const ColorMapping* mapping) {
    return background && background->resolveColor(color, scheme, mapping);
}
// The foreground alone decides; an alpha transform on the background colour is not consulted.
uint8_t PatternFill::alpha(const ThemeColorScheme* scheme, const ColorMapping* mapping) {
    return foreground ? foreground->alpha(scheme, mapping) : 255;
}

bool PatternFill::usesPlaceholderColor() const {
    return (foreground && foreground->usesPlaceholderColor()) ||
           (background && background->usesPlaceholderColor());
}

// Elements that are not fills take no place in the list, so an index counts the recognised fills
// alone.
int FillList::start(SaxElementRecord& record) {
    if (std::unique_ptr<Fill> fill = CreateFill(context_, record)) {
        fills_.push_back(std::move(fill));
    } else {
        record.skipContent();
    }
    return 1;
}

// Null for an index out of range, negative ones included; otherwise the list keeps ownership.
Fill* FillList::at(int32_t index) const {
    return index >= 0 && size_t(index) < fills_.size() ? fills_[size_t(index)].get() : nullptr;
}

}  // namespace kx
