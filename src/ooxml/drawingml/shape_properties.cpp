/*
 * Reads a shape's properties from DrawingML: box, flips, rotation, geometry, fill, line and
 * effects. The state on the record tells start whether an element is a property itself or lies
 * inside a transform, an effect list or a preset geometry. Custom geometry is read by a handler of
 * its own, which writes adjust values back here. Lengths stay as read until convertToTwips, with
 * -1 for one that was left out. mapInto and swapExtents rework the finished box, for a shape
 * inside a group and for a quarter turn.
 */
#include "ooxml/drawingml/shape_properties.h"

#include <algorithm>

#include "base/chars.h"
#include "base/checked.h"
#include "base/units.h"
#include "ooxml/drawingml/drawingml_units.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

// Different names may share a type: line and lineInv are both 20.
struct PresetShape {
    std::string_view name;
    int32_t type;
};

// The preset geometries and the engine's shape types; -1 where the engine has no drawing.
constexpr PresetShape kPresetShapes[] = {
    {"accentBorderCallout1", 50},
    {"accentBorderCallout2", 51},
    {"accentBorderCallout3", 52},
    {"accentCallout1", 44},
    {"accentCallout2", 45},
    {"accentCallout3", 46},
    {"actionButtonBackPrevious", 194},
    {"actionButtonBeginning", 196},
    {"actionButtonBlank", 189},
    {"actionButtonDocument", 198},
    {"actionButtonEnd", 195},
    {"actionButtonForwardNext", 193},
    {"actionButtonHelp", 191},
    {"actionButtonHome", 190},
    {"actionButtonInformation", 192},
    {"actionButtonMovie", 200},
    {"actionButtonReturn", 197},
    {"actionButtonSound", 199},
    {"arc", 19},
    {"bentArrow", 91},
    {"bentConnector2", 33},
    {"bentConnector3", 34},
    {"bentConnector4", 35},
    {"bentConnector5", 36},
    {"bentUpArrow", 90},
    {"bevel", 84},
    {"blockArc", 95},
    {"borderCallout1", 47},
    {"borderCallout2", 48},
    {"borderCallout3", 49},
    {"bracePair", 186},
    {"bracketPair", 185},
    {"callout1", 41},
    {"callout2", 42},
    {"callout3", 43},
    {"can", 22},
    {"chartPlus", 1},
    {"chartStar", 1},
    {"chartX", 1},
    {"chevron", 55},
    {"chord", 317},
    {"circularArrow", 99},
    {"cloud", 323},
    {"cloudCallout", 106},
    {"conn", 212},
    {"corner", 321},
    {"cornerTabs", -1},
    {"cube", 16},
    {"curvedConnector2", 37},
    {"curvedConnector3", 38},
    {"curvedConnector4", 39},
    {"curvedConnector5", 40},
    {"curvedDownArrow", 105},
    {"curvedLeftArrow", 103},
    {"curvedRightArrow", 102},
    {"curvedUpArrow", 104},
    {"decagon", 314},
    {"diagStripe", 322},
    {"diamond", 4},
    {"dodecagon", 315},
    {"donut", 23},
    {"doubleWave", 188},
    {"downArrow", 67},
    {"downArrowCallout", 80},
    {"ellipse", 3},
    {"ellipseRibbon", 107},
    {"ellipseRibbon2", 108},
    {"flowChartAlternateProcess", 176},
    {"flowChartCollate", 125},
    {"flowChartConnector", 120},
    {"flowChartDecision", 110},
    {"flowChartDelay", 135},
    {"flowChartDisplay", 134},
    {"flowChartDocument", 114},
    {"flowChartExtract", 127},
    {"flowChartInputOutput", 111},
    {"flowChartInternalStorage", 113},
    {"flowChartMagneticDisk", 132},
    {"flowChartMagneticDrum", 133},
    {"flowChartMagneticTape", 131},
    {"flowChartManualInput", 118},
    {"flowChartManualOperation", 119},
    {"flowChartMerge", 128},
    {"flowChartMultidocument", 115},
    {"flowChartOfflineStorage", 129},
    {"flowChartOffpageConnector", 177},
    {"flowChartOnlineStorage", 130},
    {"flowChartOr", 124},
    {"flowChartPredefinedProcess", 112},
    {"flowChartPreparation", 117},
    {"flowChartProcess", 109},
    {"flowChartPunchedCard", 121},
    {"flowChartPunchedTape", 122},
    {"flowChartSort", 126},
    {"flowChartSummingJunction", 123},
    {"flowChartTerminator", 116},
    {"foldedCorner", 65},
    {"frame", 319},
    {"funnel", 331},
    {"gear6", 333},
    {"gear9", 332},
    {"halfFrame", 320},
    {"heart", 74},
    {"heptagon", 313},
    {"hexagon", 9},
    {"homePlate", 15},
    {"horizontalScroll", 98},
    {"irregularSeal1", 71},
    {"irregularSeal2", 72},
    {"leftArrow", 66},
    {"leftArrowCallout", 77},
    {"leftBrace", 87},
    {"leftBracket", 85},
    {"leftCircularArrow", 335},
    {"leftRightArrow", 69},
    {"leftRightArrowCallout", 81},
    {"leftRightCircularArrow", -1},
    {"leftRightRibbon", 53},
    {"leftRightUpArrow", 182},
    {"leftUpArrow", 89},
    {"lightningBolt", 73},
    {"line", 20},
    {"lineInv", 20},
    {"mathDivide", 310},
    {"mathEqual", 311},
    {"mathMinus", 308},
    {"mathMultiply", 309},
    {"mathNotEqual", 312},
    {"mathPlus", 307},
    {"moon", 184},
    {"nonIsoscelesTrapezoid", 337},
    {"noSmoking", 57},
    {"notchedRightArrow", 94},
    {"octagon", 10},
    {"parallelogram", 7},
    {"pentagon", 56},
    {"pie", 316},
    {"pieWedge", 336},
    {"plaque", 21},
    {"plaqueTabs", -1},
    {"plus", 11},
    {"quadArrow", 76},
    {"quadArrowCallout", 83},
    {"rect", 1},
    {"ribbon", 53},
    {"ribbon2", 54},
    {"rightArrow", 13},
    {"rightArrowCallout", 78},
    {"rightBrace", 88},
    {"rightBracket", 86},
    {"round1Rect", 304},
    {"round2DiagRect", 306},
    {"round2SameRect", 305},
    {"roundRect", 2},
    {"rtTriangle", 6},
    {"smileyFace", 96},
    {"snip1Rect", 300},
    {"snip2DiagRect", 302},
    {"snip2SameRect", 301},
    {"snipRoundRect", 303},
    {"squareTabs", -1},
    {"star10", 326},
    {"star12", 327},
    {"star16", 59},
    {"star24", 92},
    {"star32", 60},
    {"star4", 187},
    {"star5", 12},
    {"star6", 324},
    {"star7", 325},
    {"star8", 58},
    {"straightConnector1", 32},
    {"stripedRightArrow", 93},
    {"sun", 183},
    {"swooshArrow", 334},
    {"teardrop", 318},
    {"textArchDownCurve", 145},
    {"textArchDownPour", 149},
    {"textArchUpCurve", 144},
    {"textArchUpPour", 148},
    {"textButtonCurve", 147},
    {"textButtonPour", 151},
    {"textCanDown", 175},
    {"textCanUp", 174},
    {"textCascadeDown", 155},
    {"textCascadeUp", 154},
    {"textChevron", 140},
    {"textChevronInverted", 141},
    {"textCircleCurve", 146},
    {"textCirclePour", 150},
    {"textCurveDown", 153},
    {"textCurveUp", 152},
    {"textDeflate", 161},
    {"textDeflateBottom", 163},
    {"textDeflateInflate", 166},
    {"textDeflateInflateDeflate", 167},
    {"textDeflateTop", 165},
    {"textFadeDown", 171},
    {"textFadeLeft", 169},
    {"textFadeRight", 168},
    {"textFadeUp", 170},
    {"textInflate", 160},
    {"textInflateBottom", 162},
    {"textInflateTop", 164},
    {"textPlain", 136},
    {"textRingInside", 142},
    {"textRingOutside", 143},
    {"textSlantDown", 173},
    {"textSlantUp", 172},
    {"textStop", 137},
    {"textTriangle", 138},
    {"textTriangleInverted", 139},
    {"textWave1", 156},
    {"textWave2", 157},
    {"textWave3", 158},
    {"textWave4", 159},
    {"trapezoid", 8},
    {"triangle", 5},
    {"upArrow", 68},
    {"upArrowCallout", 79},
    {"upDownArrow", 70},
    {"upDownArrowCallout", 82},
    {"uturnArrow", 101},
    {"verticalScroll", 97},
    {"wave", 64},
    {"wedgeEllipseCallout", 63},
    {"wedgeRectCallout", 61},
    {"wedgeRoundRectCallout", 62},
};

constexpr int32_t kRectangleType = 1;

// Fill has no entry in the table below: start falls back to it for an unknown element, which it
// then skips. Real fills are caught by IsFillElement before the lookup.
enum class PropertyElement { Fill, EffectList, EffectDag, Line, CustomGeometry, Transform, PresetGeometry };
constexpr SaxNameTable kPropertyElements{{
    SaxName<PropertyElement>{"effectLst", PropertyElement::EffectList},
    {"effectDag", PropertyElement::EffectDag},
    {"ln", PropertyElement::Line},
    {"custGeom", PropertyElement::CustomGeometry},
    {"xfrm", PropertyElement::Transform},
    {"prstGeom", PropertyElement::PresetGeometry},
}};

// Set on a container's record and met again on its children. They need to differ from one another
// and from the 0 that readTransformChild puts back.
constexpr uint32_t kInEffects = 10;
constexpr uint32_t kInTransform = 23;
constexpr uint32_t kInPresetGeometry = 25;

// Counts name and value pairs, not array entries: position 0 is the value at index 1, position 1
// the value at index 3. Past the last pair it gives null.
const char* AttributeAt(const SaxElementRecord& record, size_t position) {
    const char* const* attributes = record.element->attributes;
    for (size_t i = 0; attributes && attributes[i]; i += 2)
        if (i / 2 == position) return attributes[i + 1];
    return nullptr;
}

// Callers pass the field's present value as the fallback, so a missing attribute leaves the field
// as it was.
int32_t IntAttribute(const SaxElementRecord& record, std::string_view name, int32_t absent) {
    const char* value = record.attribute(name);
    return value ? StrToInt(value) : absent;
}

// -1 marks a length that the part left out, and stays.
int32_t LengthToTwips(int32_t emu) {
    return emu == -1 ? -1 : EmuToTwips(emu);
}

// Expects degrees already brought into 0 to 359; a negative angle would match neither range. Both
// ends count: 45 and 134 are quarter turns, 135 is not, and 300 is one again.
bool IsQuarterTurn(int32_t degrees) {
    return (degrees >= 45 && degrees <= 134) || (degrees >= 225 && degrees <= 314);
}

}  // namespace

// An unlisted name gives the rectangle, so -1 comes back just for a listed shape without a
// drawing: "cornerTabs" gives -1, an unknown name 1. The match is exact, including case.
int32_t LookupPresetShapeType(std::string_view name) {
    for (const PresetShape& preset : kPresetShapes)
        if (preset.name == name) return preset.type;
    return kRectangleType;
}

int ShapeProperties::start(SaxElementRecord& record) {
    // The states come before the names, so that a child of one of these containers is not taken
    // for a property of the shape.
    if (record.state == kInTransform) {
        readTransformChild(record);
        return 1;
    }
    if (record.state == kInEffects) {
        // The container exists by now, because start creates it before it hands out this state.
        if (std::unique_ptr<Effect> effect = CreateEffect(context_, record)) {
            effects->add(std::move(effect));
        } else {
            record.skipContent();
        }
        return 1;
    }
    if (record.state == kInPresetGeometry) {
        if (record.localName() == "gd") {
            addAdjustValue(record);
            record.skipContent();
        }
        return 1;  // avLst and anything else pass through
    }
    if (IsFillElement(record.localName())) {
        // The last fill read wins, unlike the line, and noFill is set anew with it, so a visible
        // fill after an empty one clears the flag.
        fill = CreateFill(context_, record);
        noFill = fill->kind() == DmlFillKind::None;
        return 1;
    }
    switch (kPropertyElements.lookup(record.localName()).value_or(PropertyElement::Fill)) {
        case PropertyElement::Fill:
            record.skipContent();
            break;
        case PropertyElement::EffectList:
        case PropertyElement::EffectDag:
            if (!effects) effects = std::make_unique<EffectContainer>(context_);
            record.state = kInEffects;
            break;
        case PropertyElement::Line:
            if (line) {
                record.skipContent();  // the first line stands
            } else {
                line = CreateLineProperties(context_, record);
            }
            break;
        case PropertyElement::CustomGeometry:
            // The geometry keeps a reference to this object, to add adjust values and to read its
            // box, so this object must stay in place as long as the geometry lives. The record
            // gets a plain pointer; ownership stays here.
            customGeometry = std::make_unique<ShapeGeometry>(*this);
            record.install(customGeometry.get());
            record.wantEnd();
            break;
        case PropertyElement::Transform:
            readTransform(record);
            record.state = kInTransform;
            break;
        case PropertyElement::PresetGeometry:
            // Without a preset name the element is skipped, and the type and adjust values read
            // earlier stand.
            if (const char* prst = record.attribute("prst")) {
                setPresetGeometry(prst);
                record.state = kInPresetGeometry;
            } else {
                record.skipContent();
            }
            break;
    }
    return 1;
}

// Adjust values belong to one geometry. They are cleared before the gd children of the new one are
// read, so none carry over from an earlier preset.
void ShapeProperties::setPresetGeometry(std::string_view name) {
    presetType = LookupPresetShapeType(name);
    adjustValues.clear();
}

void ShapeProperties::readTransform(const SaxElementRecord& record) {
    if (const char* h = record.attribute("flipH")) flipH = ParseXsdBoolean(h) ? 1 : 0;
    if (const char* v = record.attribute("flipV")) flipV = ParseXsdBoolean(v) ? 1 : 0;
    if (const char* rot = record.attribute("rot")) {
        // 5400000 / 60000 gives 90, and fractions of a degree are dropped. The remainder keeps its
        // sign, so -5400000 gives -90, which the next step lifts to 270. This keeps rotation in
        // the range IsQuarterTurn expects.
        const int32_t degrees = (StrToInt(rot) / kAngleUnitsPerDegree) % 360;
        rotation = degrees < 0 ? degrees + 360 : degrees;
    }
}

// off and ext give the shape's own box; chOff and chExt give the space in which a group's members
// are placed, which mapInto uses.
void ShapeProperties::readTransformChild(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (name == "off") {
        x = IntAttribute(record, "x", x);
        y = IntAttribute(record, "y", y);
    } else if (name == "ext") {
        cx = IntAttribute(record, "cx", cx);
        cy = IntAttribute(record, "cy", cy);
    } else if (name == "chOff") {
        childX = IntAttribute(record, "x", childX);
        childY = IntAttribute(record, "y", childY);
    } else if (name == "chExt") {
        childCx = IntAttribute(record, "cx", childCx);
        childCy = IntAttribute(record, "cy", childCy);
    }
    record.state = 0;
    record.skipContent();
}

// Serves the gd elements of preset geometry and, through ShapeGeometry, those of a custom avLst.
// Attributes are taken by position, the name first.
void ShapeProperties::addAdjustValue(const SaxElementRecord& record) {
    const char* name = AttributeAt(record, 0);
    const char* formula = AttributeAt(record, 1);
    if (!name || !formula) return;
    // "val 50000": the number after the first digit, negative when a '-' comes before it.
    const std::string_view text = formula;
    // In "val -20000" the first digit is at index 5 and a '-' stands before it, so the value is
    // -20000. A formula without a digit is still recorded, with 0.
    const size_t digit = text.find_first_of("0123456789");
    int32_t value = 0;
    if (digit != std::string_view::npos) {
        value = StrToInt(formula + digit);
        if (text.substr(0, digit).find('-') != std::string_view::npos) value = -value;
    }
    adjustValues.push_back({PackGuideName(name), value});
}

// Moves this box from the group's child space into the space the group itself lies in. With a
// group at x 1000, cx 2000, and a child box at 0 of extent 1000, the scale is 2: a member at 100
// and 300 wide lands on 1200 and is 600 wide. Both objects must hold their lengths in the same
// unit.
void ShapeProperties::mapInto(const ShapeProperties& group) {
    auto map = [](int32_t& position, int32_t& extent, int32_t groupPosition, int32_t groupExtent,
                  int32_t childPosition, int32_t childExtent) {
        if (childExtent <= 0) return;  // a degenerate child box maps nothing
        // A group without an extent scales by 1, so its members are shifted and keep their size.
        const double scale = groupExtent != -1 ? double(groupExtent) / childExtent : 1.0;
        if (groupPosition != -1 && position != -1)
            position = SaturateCast<int32_t>(groupPosition + (double(position) - childPosition) * scale);
        if (groupExtent != -1 && extent != -1) extent = SaturateCast<int32_t>(extent * scale);
    };
    // The child box may lie left of or above the origin: members placed there keep their place.
    map(x, cx, group.x, group.cx, group.childX, group.childCx);
    map(y, cy, group.y, group.cy, group.childY, group.childCy);
}

// Works in place, so it must run once: a second call would scale the lengths down again. A twip is
// 635 EMU, so 635000 becomes 1000. The child box is converted along with the shape's own, which
// keeps the two comparable for mapInto.
void ShapeProperties::convertToTwips() {
    for (int32_t* value : {&x, &y, &cx, &cy, &childX, &childY, &childCx, &childCy})
        *value = LengthToTwips(*value);
}

// Exchanges width and height about the centre of the box. From x 100, y 100, cx 400, cy 200 the
// halves are 200 and 100, which gives x 200, y 0, cx 200, cy 400; the centre stays at (300, 200).
// Halves of odd extents round up, so 5 gives 3.
void ShapeProperties::swapExtents() {
    // Held wide: a hostile box at the edge of the range must not wrap.
    const int64_t h = (int64_t(cx) + 1) >> 1, v = (int64_t(cy) + 1) >> 1;
    x = SaturateCast<int32_t>(double(int64_t(x) + h - v));
    y = SaturateCast<int32_t>(double(int64_t(y) + v - h));
    std::swap(cx, cy);
}

// Looks at the rotation alone and doesn't tell whether swapExtents has already been applied.
bool ShapeProperties::isQuarterTurned() const {
    return IsQuarterTurn(rotation);
}

}  // namespace kx
