/*
 * Compiles custom shape geometry into guide records, path vertices and path segments as the XML is
 * read. The state put on an element's record decides which branch of start takes its children.
 * Formula tokens and named coordinates become operands through parseGeometryToken, and emit
 * appends each record behind the ones it refers to. Commands fill segments with what to draw and
 * vertices with where, while current_ and subpathStart_ carry the pen position that an arc
 * continues from. Adjust values go to the owning shape, whose box readRect also reads.
 */
#include "ooxml/drawingml/shape_geometry.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/chars.h"
#include "base/checked.h"
#include "base/units.h"
#include "ooxml/drawingml/drawingml_units.h"
#include "ooxml/drawingml/shape_properties.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

enum class FormulaOp {
    Value,
    Sum,
    MulDiv,
    SumDiv,
    IfPositive,
    Abs,
    Min,
    Max,
    Mod,
    Sqrt,
    Pin,
    Cat2,
    Sat2,
    At2,
    Sin,
    Cos,
    Tan
};
constexpr SaxNameTable kFormulaOps{{
    SaxName<FormulaOp>{"val", FormulaOp::Value},
    {"+-", FormulaOp::Sum},
    {"*/", FormulaOp::MulDiv},
    {"+/", FormulaOp::SumDiv},
    {"?:", FormulaOp::IfPositive},
    {"abs", FormulaOp::Abs},
    {"min", FormulaOp::Min},
    {"max", FormulaOp::Max},
    {"mod", FormulaOp::Mod},
    {"sqrt", FormulaOp::Sqrt},
    {"pin", FormulaOp::Pin},
    {"cat2", FormulaOp::Cat2},
    {"sat2", FormulaOp::Sat2},
    {"at2", FormulaOp::At2},
    {"sin", FormulaOp::Sin},
    {"cos", FormulaOp::Cos},
    {"tan", FormulaOp::Tan},
}};

// Names of the shape box that need no guide of their own.
constexpr SaxNameTable kBoxNames{{
    SaxName<int16_t>{"w", guide_ref::kBoxWidth},
    {"h", guide_ref::kBoxHeight},
    {"l", guide_ref::kBoxLeft},
    {"t", guide_ref::kBoxTop},
    {"r", guide_ref::kBoxRight},
    {"b", guide_ref::kBoxBottom},
}};

enum class PathElement { MoveTo, LineTo, CubicTo, QuadTo, ArcTo, Close };
constexpr SaxNameTable kPathElements{{
    SaxName<PathElement>{"moveTo", PathElement::MoveTo},
    {"lnTo", PathElement::LineTo},
    {"cubicBezTo", PathElement::CubicTo},
    {"quadBezTo", PathElement::QuadTo},
    {"arcTo", PathElement::ArcTo},
    {"close", PathElement::Close},
}};

constexpr SaxNameTable kFillModes{{
    SaxName<SubpathShade>{"darken", SubpathShade::Darken},
    {"darkenLess", SubpathShade::DarkenLess},
    {"lighten", SubpathShade::Lighten},
    {"lightenLess", SubpathShade::LightenLess},
}};

// States that start sets on a list, path or command and then meets again on its children. They
// need to differ from one another, or start would take the wrong branch.
constexpr uint32_t kInGuideList = 24;
constexpr uint32_t kInPathList = 26;
constexpr uint32_t kInAdjustList = 28;
constexpr uint32_t kInPath = 30;
constexpr uint32_t kInPoint = 27;

constexpr int32_t kFixedOne = 65536;     // 16.16 degrees of the fixed-point operations
// Must itself fit 16 bits: literal() asks for literal(kLiteralStep), which would otherwise recurse
// without end.
constexpr int32_t kLiteralStep = 30000;  // splits a wide literal into parts that fit 16 bits

bool StartsNumber(std::string_view token) {
    return !token.empty() && (IsDigitChar(token[0]) || token[0] == '-');
}

int64_t ParseLiteral(std::string_view token) {
    // Coordinates and formula literals are decimal; the record keeps all 32 bits.
    char buffer[32];
    // The token is a view into a longer formula with no terminator of its own, so it is copied and
    // closed before StrToInt reads it as a C string. Characters past the 31st are dropped.
    const size_t n = std::min(token.size(), sizeof buffer - 1);
    std::memcpy(buffer, token.data(), n);
    buffer[n] = '\0';
    return StrToInt(buffer);
}

// The tokens of a formula, separated by runs of spaces and commas.
class FormulaTokens {
  public:
    explicit FormulaTokens(std::string_view text) : text_(text) {}
    std::optional<std::string_view> next() {
        const size_t begin = text_.find_first_not_of(" ,", position_);
        if (begin == std::string_view::npos) return std::nullopt;
        const size_t end = std::min(text_.find_first_of(" ,", begin), text_.size());
        position_ = end;
        return text_.substr(begin, end - begin);
    }

  private:
    std::string_view text_;
    size_t position_ = 0;
};

// The array runs name, value, name, value up to a null, so position 1 reads attributes[3]. A
// position past the last pair, or an absent array, gives null.
const char* AttributeValue(const SaxElementRecord& record, size_t position) {
    const char* const* attributes = record.element->attributes;
    for (size_t i = 0; attributes && attributes[i]; i += 2)
        if (i / 2 == position) return attributes[i + 1];
    return nullptr;
}

}  // namespace

// Up to four characters are kept whole, the first in the top byte and the rest aligned to the
// bottom: "x1" gives 0x78000031. From five on, the first three characters stay and the number read
// from the fifth onwards is merged into the low bits. findGuide compares these keys and the adjust
// values store them, so both sides must pack names here.
uint32_t PackGuideName(std::string_view name) {
    if (name.empty()) return 0;
    uint32_t key = uint32_t(uint8_t(name[0])) << 24;
    if (name.size() <= 4) {
        for (size_t i = 1; i < name.size(); ++i)
            key |= uint32_t(uint8_t(name[i])) << (8 * (name.size() - 1 - i));
        return key;
    }
    key |= uint32_t(uint8_t(name[1])) << 8 | uint32_t(uint8_t(name[2]));
    return key | uint32_t(ParseLiteral(name.substr(4)));
}

std::optional<ShapeGeometry::Operand> ShapeGeometry::findGuide(std::string_view name) const {
    const uint32_t key = PackGuideName(name);
    for (size_t i = 0; i < guideKeys_.size(); ++i)
        if (guideKeys_[i] == key) return guideResults_[i];
    return std::nullopt;
}

// Appends one record and returns a reference to it. The operands must be compiled already, since
// their records have to come first. With the table full nothing is added and the result is a
// literal 0, so a chain that runs over the limit still ends normally.
ShapeGeometry::Operand ShapeGeometry::emit(GuideOp op, Operand a, Operand b, Operand c) {
    if (guides.size() >= kMaxGuideRecords) return {};
    GuideFormula formula{.opWord = uint16_t(op), .operand = {a.value, b.value, c.value}};
    const Operand operands[3] = {a, b, c};
    for (int i = 0; i < 3; ++i)
        if (operands[i].reference) formula.opWord |= GuideFormula::kReferenceBit[i];
    guides.push_back(formula);
    return {true, int16_t(guide_ref::kGuideBit | (guides.size() - 1))};
}

// A literal of any width: those that fit 16 bits stand as they are, wider ones are built by guides
// as quotient x 30000 + remainder.
ShapeGeometry::Operand ShapeGeometry::literal(int64_t value) {
    if (value >= std::numeric_limits<int16_t>::min() && value <= std::numeric_limits<int16_t>::max())
        return {false, int16_t(value)};
    // 100000 becomes 3 x 30000 + 10000: a MulDiv record of 3, 30000 and 1, then a Sum record that
    // adds 10000. Division truncates, so for -100000 both parts are negative and the remainder
    // still fits. A quotient that is too wide recurses: 2147483647 gives 71582, which splits into
    // 2 and 11582.
    const Operand quotient = literal(value / kLiteralStep);
    const Operand scaled = emit(GuideOp::MulDiv, quotient, literal(kLiteralStep), literal(1));
    return emit(GuideOp::Sum, scaled, literal(value % kLiteralStep));
}

// Box and adjust names are tried before the guides, so a guide called "w" is stored but not found
// through here. A wide literal appends records, so a call can grow the guide table.
ShapeGeometry::Operand ShapeGeometry::parseGeometryToken(std::string_view token) {
    if (StartsNumber(token)) return literal(ParseLiteral(token));
    if (const std::optional<int16_t> box = kBoxNames.lookup(token)) return {true, *box};
    // "adj" and "adj1" name the same first slot, "adj10" the last one. Other spellings, such as
    // "adj11", go on to the guide search.
    if (token.starts_with("adj")) {
        const std::string_view rest = token.substr(3);
        if (rest.empty()) return {true, guide_ref::kAdjust0};
        if (rest.size() == 1 && rest[0] >= '1' && rest[0] <= '9')
            return {true, int16_t(guide_ref::kAdjust0 + rest[0] - '1')};
        if (rest == "10") return {true, int16_t(guide_ref::kAdjust0 + guide_ref::kAdjustCount - 1)};
    }
    if (const std::optional<Operand> guide = findGuide(token)) return *guide;
    return {};  // an undefined name reads as 0
}

void ShapeGeometry::addGuide(std::string_view name, std::string_view formula) {
    // The formula is compiled before the name is known, so that a guide never refers to itself.
    const Operand result = parseGuideFormula(formula);
    guideKeys_.push_back(PackGuideName(name));
    guideResults_.push_back(result);
}

ShapeGeometry::Operand ShapeGeometry::parseGuideFormula(std::string_view formula) {
    FormulaTokens tokens(formula);
    const FormulaOp op = kFormulaOps.lookup(tokens.next().value_or("val")).value_or(FormulaOp::Value);
    Operand a{}, b{}, c{};  // a formula short of operands reads the rest as 0
    if (auto t = tokens.next()) a = parseGeometryToken(*t);
    if (auto t = tokens.next()) b = parseGeometryToken(*t);
    if (auto t = tokens.next()) c = parseGeometryToken(*t);
    // Angles of DrawingML are 60000ths of a degree; the records take 16.16 fixed-point degrees.
    auto fixedAngle = [&](Operand angle) {
        // A quarter turn, 5400000, becomes 5400000 x 65536 / 60000 = 5898240, which is 90 x 65536.
        // Both factors are wider than 16 bits, so they add records of their own ahead of this one.
        return emit(GuideOp::MulDiv, angle, literal(kFixedOne), literal(kAngleUnitsPerDegree));
    };
    Operand result{};
    switch (op) {
        case FormulaOp::Value:
            result = emit(GuideOp::Sum, a);
            break;
        case FormulaOp::Sum:
            result = emit(GuideOp::Sum, a, b, c);
            break;
        case FormulaOp::MulDiv:
            result = emit(GuideOp::MulDiv, a, b, c);
            break;
        case FormulaOp::SumDiv:
            result = emit(GuideOp::SumDiv, a, b, c);
            break;
        case FormulaOp::IfPositive:
            result = emit(GuideOp::IfPositive, a, b, c);
            break;
        case FormulaOp::Abs:
            result = emit(GuideOp::Abs, a);
            break;
        case FormulaOp::Min:
            result = emit(GuideOp::Min, a, b);
            break;
        case FormulaOp::Max:
            result = emit(GuideOp::Max, a, b);
            break;
        case FormulaOp::Mod:
            // DrawingML's mod is the length of the vector (a, b, c), not a remainder.
            result = emit(GuideOp::Magnitude, a, b, c);
            break;
        case FormulaOp::Sqrt:
            result = emit(GuideOp::Sqrt, a);
            break;
        case FormulaOp::Pin:
            result = emit(GuideOp::Pin, a, b, c);
            break;
        case FormulaOp::Cat2:
            result = emit(GuideOp::CosAtan2, a, b, c);
            break;
        case FormulaOp::Sat2:
            result = emit(GuideOp::SinAtan2, a, b, c);
            break;
        case FormulaOp::At2:
            // Later formulas expect angles in DrawingML units, so the degrees are scaled back: 90
            // becomes 5400000.
            result = emit(GuideOp::MulDiv, emit(GuideOp::Atan2Degrees, a, b), literal(kAngleUnitsPerDegree),
                          literal(1));
            break;
        case FormulaOp::Sin:
            result = emit(GuideOp::SinFixed, a, fixedAngle(b));
            break;
        case FormulaOp::Cos:
            result = emit(GuideOp::CosFixed, a, fixedAngle(b));
            break;
        case FormulaOp::Tan:
            // The tangent record takes plain degrees, unlike sine and cosine: 2700000 becomes 45.
            result = emit(GuideOp::TanDegrees, a,
                          emit(GuideOp::MulDiv, b, literal(1), literal(kAngleUnitsPerDegree)));
            break;
    }
    return result;
}

// A literal keeps its full 32-bit width here and needs no guide records. A name becomes a guide's
// index, a box or adjust reference, or a plain 0 when it is undefined or its guide fell past the
// limit.
GeometryValue ShapeGeometry::parsePathCoord(std::string_view token) {
    if (StartsNumber(token)) return {ValueKind::Coordinate, int32_t(ParseLiteral(token))};
    usesReferences = true;
    const Operand operand = parseGeometryToken(token);
    if (!operand.reference) return {ValueKind::Coordinate, operand.value};
    if ((operand.value & ~guide_ref::kGuideIndexMask) == guide_ref::kGuideBit)
        return {ValueKind::CoordinateGuide, operand.value & guide_ref::kGuideIndexMask};
    return {ValueKind::CoordinateOperand, operand.value};
}

// The way back from a vertex coordinate to an operand that guides can use. A coordinate too wide
// for 16 bits appends records, so a path point with x at 100000 takes two places in the guide
// table.
ShapeGeometry::Operand ShapeGeometry::operandOf(const GeometryValue& value) {
    switch (value.kind) {
        case ValueKind::CoordinateGuide:
            return {true, int16_t(guide_ref::kGuideBit | value.value)};
        case ValueKind::CoordinateOperand:
            return {true, int16_t(value.value)};
        default:
            return literal(value.value);
    }
}

int ShapeGeometry::start(SaxElementRecord& record) {
    switch (record.state) {
        case kInGuideList:
            // Attributes by position, name first; a guide without both is no guide.
            if (const char* formula = AttributeValue(record, 1)) addGuide(AttributeValue(record, 0), formula);
            record.skipContent();
            return 1;
        case kInAdjustList:
            owner_.addAdjustValue(record);
            record.skipContent();
            return 1;
        case kInPathList:
            startPath(record);
            return 1;
        case kInPath:
        case kInPoint:
            startCommand(record);
            return 1;
        default:
            break;
    }
    const std::string_view name = record.localName();
    if (name == "rect") {
        readRect(record);
        record.skipContent();
    } else if (name == "gdLst") {
        record.state = kInGuideList;
    } else if (name == "pathLst") {
        record.state = kInPathList;
    } else if (name == "avLst") {
        record.state = kInAdjustList;
    } else {
        record.skipContent();
    }
    return 1;
}

// An edge that names itself, such as r="r", takes the shape's own edge. The shape's box is used as
// it stands at this moment, so its transform has to be read first. An absent attribute leaves its
// field alone.
void ShapeGeometry::readRect(const SaxElementRecord& record) {
    // Clamping to 0 also takes out the -1 that marks a missing length. The sums below are made in
    // double and saturated, so values near the 32-bit limit don't wrap.
    const int32_t x = std::max(owner_.x, 0), y = std::max(owner_.y, 0);
    const struct {
        const char* name;
        int32_t* field;
        int32_t shapeEdge;
    } edges[] = {
        {"l", &textLeft, x},
        {"t", &textTop, y},
        {"r", &textRight, SaturateCast<int32_t>(double(x) + std::max(owner_.cx, 0))},
        {"b", &textBottom, SaturateCast<int32_t>(double(y) + std::max(owner_.cy, 0))},
    };
    for (const auto& edge : edges) {
        const char* value = record.attribute(edge.name);
        if (!value) continue;
        *edge.field = std::strcmp(value, edge.name) == 0 ? edge.shapeEdge : EmuToTwips(StrToInt(value));
    }
}

void ShapeGeometry::startPath(SaxElementRecord& record) {
    if (const char* fill = record.attribute("fill")) {
        if (std::strcmp(fill, "none") == 0) {
            addPathSegment(PathCommand::NoFill, 0);
        } else {
            fillModes.push_back(kFillModes.lookup(fill).value_or(SubpathShade::Normal));
        }
    }
    const char* w = record.attribute("w");
    const char* h = record.attribute("h");
    if (w || h) {
        // One box serves the whole geometry: a later path replaces the side it gives and keeps the
        // other.
        if (!pathBox) pathBox = PathBox{};
        if (w) pathBox->right = pathBox->left + StrToInt(w);
        if (h) pathBox->bottom = pathBox->top + StrToInt(h);
    }
    if (const char* stroke = record.attribute("stroke"); stroke && !ParseXsdBoolean(stroke))
        addPathSegment(PathCommand::NoStroke, 0);
    // A new path starts with no pen position, so an arc ahead of a moveTo starts from (0, 0) and
    // not from the end of the previous path.
    current_.reset();
    subpathStart_.reset();
    record.state = kInPath;
    record.wantEnd();
}

// Handles both the commands of a path and the pt children of a command. The segment is added
// before the points arrive, and it counts commands, not points: a cubicBezTo with three pt
// elements adds 1 to the count and three vertices.
void ShapeGeometry::startCommand(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (record.state == kInPoint) {
        if (name == "pt") {
            const char* x = record.attribute("x");
            const char* y = record.attribute("y");
            addPathVertex(x ? x : "0", y ? y : "0");
        }
        record.skipContent();
        return;
    }
    const std::optional<PathElement> element = kPathElements.lookup(name);
    if (!element) {
        record.skipContent();
        return;
    }
    switch (*element) {
        case PathElement::MoveTo:
            addPathSegment(PathCommand::MoveTo, 1);
            break;
        case PathElement::LineTo:
            addPathSegment(PathCommand::LineTo, 1);
            break;
        case PathElement::CubicTo:
            addPathSegment(PathCommand::CurveTo, 1);
            break;
        case PathElement::QuadTo:
            addPathSegment(PathCommand::QuadTo, 1);
            break;
        case PathElement::ArcTo:
            addArc(record);
            record.skipContent();
            return;
        case PathElement::Close:
            addPathSegment(PathCommand::Close, 0);
            // Closing puts the pen back where the subpath began, so an arc straight after it
            // continues from there.
            current_ = subpathStart_;
            record.skipContent();
            return;
    }
    record.state = kInPoint;
    // Cleared so that addPathVertex takes the moveTo's point, which arrives next, as the start of
    // the new subpath.
    if (*element == PathElement::MoveTo) subpathStart_.reset();
}

void ShapeGeometry::addPathVertex(const char* x, const char* y) {
    const PathVertex vertex{parsePathCoord(x), parsePathCoord(y)};
    vertices.push_back(vertex);
    current_ = CurrentPoint{operandOf(vertex.x), operandOf(vertex.y)};
    if (!subpathStart_) subpathStart_ = current_;
}

// arcTo continues from the current point along an ellipse of radii wR and hR, from stAng through
// swAng. The records draw an arc about a centre, so the centre and the end point are derived from
// the current point by guides:
//   centre = current - (wR cos st, hR sin st), end = centre + (wR cos(st + sw), hR sin(st + sw)).
void ShapeGeometry::addArc(const SaxElementRecord& record) {
    auto attribute = [&](const char* name) {
        const char* value = record.attribute(name);
        return parseGeometryToken(value ? value : "0");
    };
    const Operand wR = attribute("wR"), hR = attribute("hR"), st = attribute("stAng"),
                  sw = attribute("swAng");
    usesReferences = true;
    const CurrentPoint from = current_.value_or(CurrentPoint{});
    // Made once and shared, because each further literal of this width would append its records
    // again.
    const Operand fixedOne = literal(kFixedOne), unitsPerDegree = literal(kAngleUnitsPerDegree);
    const Operand stFixed = emit(GuideOp::MulDiv, st, fixedOne, unitsPerDegree);
    const Operand endAngle = emit(GuideOp::Sum, st, sw);
    const Operand endFixed = emit(GuideOp::MulDiv, endAngle, fixedOne, unitsPerDegree);
    const Operand cx = emit(GuideOp::Sum, from.x, literal(0), emit(GuideOp::CosFixed, wR, stFixed));
    const Operand cy = emit(GuideOp::Sum, from.y, literal(0), emit(GuideOp::SinFixed, hR, stFixed));
    // Abs also turns a literal radius into a guide record, which guideOf needs: it can take an
    // index from a reference, not from a literal.
    const Operand radiusX = emit(GuideOp::Abs, wR), radiusY = emit(GuideOp::Abs, hR);
    const Operand stDegrees = emit(GuideOp::MulDiv, st, literal(1), unitsPerDegree);
    const Operand endDegrees = emit(GuideOp::MulDiv, endAngle, literal(1), unitsPerDegree);
    const Operand ex = emit(GuideOp::Sum, cx, emit(GuideOp::CosFixed, wR, endFixed));
    const Operand ey = emit(GuideOp::Sum, cy, emit(GuideOp::SinFixed, hR, endFixed));
    auto guideOf = [](Operand o) { return int32_t(o.value & guide_ref::kGuideIndexMask); };
    // With a full table some of the operands above may be a literal 0, whose masked index would
    // point at guide 0. The arc is then dropped whole and the pen stays where it was.
    if (guides.size() >= kMaxGuideRecords) return;
    vertices.push_back(
        {{ValueKind::CoordinateGuide, guideOf(cx)}, {ValueKind::CoordinateGuide, guideOf(cy)}});
    vertices.push_back(
        {{ValueKind::LengthGuide, guideOf(radiusX)}, {ValueKind::LengthGuide, guideOf(radiusY)}});
    vertices.push_back(
        {{ValueKind::RawGuide, guideOf(stDegrees)}, {ValueKind::RawGuide, guideOf(endDegrees)}});
    // DrawingML angles grow clockwise on the page; a negative literal sweep turns the other way.
    const char* sweep = record.attribute("swAng");
    const bool counterClockwise = sweep && StartsNumber(sweep) && ParseLiteral(sweep) < 0;
    addPathSegment(counterClockwise ? PathCommand::ArcCcw : PathCommand::ArcCw, 1);
    current_ = CurrentPoint{ex, ey};
}

// Repeated commands share a segment: three lnTo in a row give one LineTo of count 3. Markers of
// count 0, such as Close and End, each keep their own. At 65535 a new segment starts, so the
// 16-bit count can't wrap.
void ShapeGeometry::addPathSegment(PathCommand command, uint16_t count) {
    if (!segments.empty() && segments.back().command == command && count > 0 &&
        segments.back().count < std::numeric_limits<uint16_t>::max()) {
        segments.back().count += count;
        return;
    }
    segments.push_back({.command = command, .count = count});
}

// The name check keeps the end of another element, such as custGeom, from adding an End segment.
int ShapeGeometry::end(SaxElementRecord& record) {
    if (record.localName() == "path" && !segments.empty()) addPathSegment(PathCommand::End, 0);
    return 1;
}

}  // namespace kx
