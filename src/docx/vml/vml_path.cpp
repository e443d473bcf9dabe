/*
 * Turns VML path text and v:f formulas into the engine's vertex, segment and guide records.
 * ParseVmlPath sends each split command through CommandOf to a PathBuilder, which makes vertices
 * of its values, adjusts those of relative and arc commands, and appends or extends a segment. The
 * builder carries the current point from one command to the next, so commands must be added in
 * text order. ConvertVmlFormulas works apart from the builder, but path values such as "@2" refer
 * to its results by position.
 */
#include "docx/vml/vml_path.h"

#include <limits>

#include "base/checked.h"
#include "base/geometry.h"
#include "docx/vml/docx_vml_path.h"
#include "docx/vml/vml_values.h"

namespace kx {
namespace {

constexpr double kFixedOne = 65536;

struct CommandInfo {
    PathCommand command;
    // How many x,y pairs make up one segment; with 0 the command is recorded once, whatever values
    // follow it.
    uint16_t pointsPerSegment;
    bool relative;
};

// The command of a command text and the length of its letters.
std::optional<CommandInfo> CommandOf(std::string_view text, size_t& letters) {
    const auto command = PathCommand(VmlPathCommandCode(text));
    if (command == PathCommand::None) return std::nullopt;
    const char lead = text[0];
    // The length decides where the values begin: "qx10,20" and "l10,20" both leave "10,20". It is
    // set only when a command was recognised.
    letters = lead == 'a' || lead == 'w' || lead == 'q' || lead == 'n' ? 2 : 1;
    switch (command) {
        case PathCommand::ArcCcw:
        case PathCommand::ArcCcwAlt:
            return CommandInfo{command, 3, false};
        case PathCommand::BoxArcCcw:
        case PathCommand::BoxArcCcwAlt:
        case PathCommand::BoxArcCw:
        case PathCommand::BoxArcCwAlt:
            return CommandInfo{command, 4, false};
        case PathCommand::CurveTo:
            return CommandInfo{command, 3, lead == 'v'};
        case PathCommand::LineTo:
        case PathCommand::MoveTo:
        case PathCommand::QuadrantX:
        case PathCommand::QuadrantY:
            return CommandInfo{command, 1, lead == 'r' || lead == 't'};
        default:
            return CommandInfo{command, 0, false};
    }
}

// The values of one command: comma or blank separated, an empty one between two commas is 0.
Vector<std::string_view> SplitValues(std::string_view text) {
    Vector<std::string_view> values;
    // True from the start or from a comma until a value is read; a comma met in that state stands
    // for an empty value. So "1,,2" gives 1, empty, 2 and ",5" gives empty, 5, while the blanks in
    // "1 , 2" add nothing.
    bool expectValue = true;
    bool afterComma = false;
    size_t i = 0;
    while (true) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n'))
            ++i;
        if (i >= text.size()) {
            // A comma at the end still owes a value: "5," gives 5 and an empty one. Blank text
            // gives no values at all.
            if (afterComma) values.push_back({});
            break;
        }
        if (text[i] == ',') {
            if (expectValue) values.push_back({});
            expectValue = true;
            afterComma = true;
            ++i;
            continue;
        }
        const size_t start = i;
        while (i < text.size() && text[i] != ',' && text[i] != ' ' && text[i] != '\t' && text[i] != '\r' &&
               text[i] != '\n')
            ++i;
        values.push_back(text.substr(start, i - start));
        expectValue = false;
        afterComma = false;
    }
    return values;
}

// The first character picks the kind: "@3" refers to guide 3, "#1" to the slot after kAdjust0, and
// anything else is a plain coordinate limited to the int32 range. Empty text counts as a plain 0,
// which keeps the x,y pairing intact for lists such as "10,,5,5".
GeometryValue PathValue(std::string_view text) {
    if (text.empty()) return {ValueKind::Coordinate, 0};
    const int32_t n = SaturateCast<int32_t>(VmlNumber(text.substr(1)));
    if (text[0] == '@') return {ValueKind::CoordinateGuide, n};
    if (text[0] == '#') return {ValueKind::CoordinateOperand, guide_ref::kAdjust0 + n};
    return {ValueKind::Coordinate, SaturateCast<int32_t>(VmlNumber(text))};
}

// The angles of an elliptical arc: start and sweep in 65536ths of a degree become the start and
// end angle in whole degrees that the geometry engine reads.
PathVertex ArcAngles(const PathVertex& given) {
    if (given.x.kind != ValueKind::Coordinate || given.y.kind != ValueKind::Coordinate) {
        const auto raw = [](GeometryValue v) {
            if (v.kind == ValueKind::CoordinateGuide) return GeometryValue{ValueKind::RawGuide, v.value};
            return GeometryValue{ValueKind::Raw, SaturateCast<int32_t>(v.value / kFixedOne)};
        };
        return {raw(given.x), raw(given.y)};
    }
    // The sweep is added to the start before the conversion to whole degrees: 5898240 and 2949120
    // are 90 and 45 degrees, so the vertex holds 90 and 135. The sum needs plain numbers on both
    // sides, as the result of a guide is not known here.
    const double start = given.x.value / kFixedOne, sweep = given.y.value / kFixedOne;
    return {{ValueKind::Raw, SaturateCast<int32_t>(start)},
            {ValueKind::Raw, SaturateCast<int32_t>(start + sweep)}};
}

// Changes only the kinds, not the numbers, so that the pair is read as two lengths and not as a
// position.
PathVertex ArcRadii(const PathVertex& given) {
    const auto length = [](GeometryValue v) {
        if (v.kind == ValueKind::CoordinateGuide) return GeometryValue{ValueKind::LengthGuide, v.value};
        return GeometryValue{ValueKind::LengthConstant, v.value};
    };
    return {length(given.x), length(given.y)};
}

// Collects the geometry of one path. Segments hold no vertex index, only a command and a count, so
// vertices must be pushed in the same order as the segments that use them.
class PathBuilder {
  public:
    void addVmlPathRun(const CommandInfo& info, std::string_view valueText) {
        const Vector<std::string_view> values = SplitValues(valueText);
        const size_t pairs = values.size() / 2;
        // Taken before the loop because track() moves current_ while the run is read. Every point
        // of a relative curve run is measured from here, whereas relative lines and moves chain:
        // from 10,10 the text "r5,0,5,0" gives 15,10 and then 20,10.
        const Point start = current_;
        size_t points = 0;
        for (size_t i = 0; i < pairs; ++i) {
            PathVertex v{PathValue(values[2 * i]), PathValue(values[2 * i + 1])};
            if (info.relative) v = relative(v, info.command == PathCommand::CurveTo ? start : current_);
            v = arcVertex(info, i, v);
            track(info, i, v);
            geometry_.vertices.push_back(v);
            ++points;
        }
        uint16_t count = 1;
        // Points become segments by whole division: six curve points are two segments. A run too
        // short for one segment adds no record, and the count is capped at what its 16 bits hold.
        if (info.pointsPerSegment > 0) {
            const size_t segments = points / info.pointsPerSegment;
            if (segments == 0) return;
            count = static_cast<uint16_t>(std::min<size_t>(segments, std::numeric_limits<uint16_t>::max()));
        }
        mergeVmlPathRun(info.command, count);
    }

    // Moves the result out, so call it once, after the last command.
    VmlPathGeometry take() { return std::move(geometry_); }

  private:
    // A relative point moves from the origin it is measured from when both are plain numbers.
    static PathVertex relative(PathVertex v, Point origin) {
        // Each axis is moved on its own, so a guide in x does not stop a plain y from moving.
        // Adding in double keeps two large values from overflowing before the cast limits them.
        if (v.x.kind == ValueKind::Coordinate)
            v.x.value = SaturateCast<int32_t>(double(v.x.value) + origin.x);
        if (v.y.kind == ValueKind::Coordinate)
            v.y.value = SaturateCast<int32_t>(double(v.y.value) + origin.y);
        return v;
    }

    static PathVertex arcVertex(const CommandInfo& info, size_t i, const PathVertex& v) {
        // Only these arcs carry pairs that are not positions: in each group of three the second
        // holds radii and the third angles, and the first passes unchanged.
        if (info.command != PathCommand::ArcCcw && info.command != PathCommand::ArcCcwAlt) return v;
        switch (i % 3) {
            case 1:
                return ArcRadii(v);
            case 2:
                return ArcAngles(v);
            default:
                return v;
        }
    }

    // The current point: the end of the segment, as far as plain numbers tell it.
    void track(const CommandInfo& info, size_t i, const PathVertex& v) {
        // Control points and the inner points of box arcs must not move the current point, or a
        // following relative command would start from the wrong place. Arcs given by angles leave
        // it alone, since their last pair is no position.
        const bool endPoint = info.pointsPerSegment <= 1 ||
                              (info.command == PathCommand::CurveTo && i % 3 == 2) ||
                              (info.pointsPerSegment == 4 && i % 4 == 3);
        if (!endPoint) return;
        // A coordinate given by a reference has no number yet, so its axis falls back to 0.
        current_.x = v.x.kind == ValueKind::Coordinate ? v.x.value : 0;
        current_.y = v.y.kind == ValueKind::Coordinate ? v.y.value : 0;
    }

    void mergeVmlPathRun(PathCommand command, uint16_t count) {
        Vector<PathSegment>& segments = geometry_.segments;
        if (!segments.empty()) {
            PathSegment& last = segments.back();
            // Neighbouring runs of one command share a record: "l1,1 l2,2" becomes one line
            // segment with count 2. When the joined count would pass 65535 a new record is
            // started, so the 16-bit count cannot wrap.
            if (last.command == command &&
                uint32_t{last.count} + count <= std::numeric_limits<uint16_t>::max()) {
                last.count = static_cast<uint16_t>(last.count + count);
                return;
            }
        }
        segments.push_back({command, count, 0});
    }

    VmlPathGeometry geometry_;
    Point current_{0, 0};
};

// Formula operands are 16 bits wide, so larger numbers are limited: 40000 becomes 32767.
int16_t FormulaLiteral(double value) {
    return SaturateCast<int16_t>(value);
}

// One argument of a v:f equation: its value and whether it is a reference.
struct FormulaArgument {
    int16_t value = 0;
    bool reference = false;
};

FormulaArgument VmlFormulaArgument(std::string_view token) {
    constexpr int kAdjustSlots = 10;
    if (token.empty()) return {};
    const char lead = token[0];
    const double number = VmlNumber(token.substr(1));
    if (lead == '#') {
        const int32_t n = SaturateCast<int32_t>(number);
        // Only 0 to 9 are adjust slots and are moved to start at kAdjust0; another number is kept
        // as it is but still marked as a reference.
        return {FormulaLiteral(n >= 0 && n < kAdjustSlots ? guide_ref::kAdjust0 + n : n), true};
    }
    if (lead == '@') {
        const int32_t n = SaturateCast<int32_t>(number);
        // The mask keeps the index from spilling into the bit that marks a guide.
        return {FormulaLiteral(guide_ref::kGuideBit | (n & guide_ref::kGuideIndexMask)), true};
    }
    if (lead == 'w') return {guide_ref::kBoxRight, true};
    if (lead == 'h') return {guide_ref::kBoxBottom, true};
    if (lead == '-' || lead == '+' || lead == '.' || (lead >= '0' && lead <= '9'))
        return {FormulaLiteral(VmlNumber(token)), false};
    // Named values this reader does not know (pixelWidth, xcenter and the like).
    return {};
}

}  // namespace

// A command that CommandOf does not recognise is dropped with its values, leaving the current
// point as it was.
VmlPathGeometry ParseVmlPath(std::string_view path) {
    PathBuilder builder;
    VmlPathSplitter commands(path);
    while (const std::optional<VmlPathCommand> command = commands.nextVmlPathCommand()) {
        size_t letters = 0;
        if (const auto info = CommandOf(command->text, letters))
            builder.addVmlPathRun(*info, command->text.substr(letters));
    }
    return builder.take();
}

GuideOp VmlFormulaOp(std::string_view word) {
    static constexpr std::pair<std::string_view, GuideOp> kOps[] = {
        {"sum", GuideOp::Sum},           {"val", GuideOp::Sum},
        {"prod", GuideOp::MulDiv},       {"mid", GuideOp::Mid},
        {"abs", GuideOp::Abs},           {"min", GuideOp::Min},
        {"max", GuideOp::Max},           {"if", GuideOp::IfPositive},
        {"mod", GuideOp::Magnitude},     {"atan2", GuideOp::Atan2Degrees},
        {"sin", GuideOp::SinFixed},      {"cos", GuideOp::CosFixed},
        {"tan", GuideOp::TanDegrees},    {"cosatan2", GuideOp::CosAtan2},
        {"sinatan2", GuideOp::SinAtan2}, {"sqrt", GuideOp::Sqrt},
        {"sumangle", GuideOp::SumFixed}, {"ellipse", GuideOp::EllipseY},
    };
    for (const auto& [name, op] : kOps)
        if (word == name) return op;
    // An unknown word still gets an operation, so its formula keeps its place in the list. "val"
    // can share Sum with "sum" because its absent arguments read as 0.
    return GuideOp::Sum;
}

// Gives exactly one guide per formula, in order; dropping one would shift every later "@n". For
// "sum #0 0 100" the operands are kAdjust0, 0 and 100, and only the first reference bit is set in
// opWord.
Vector<GuideFormula> ConvertVmlFormulas(const VmlFormulaList& formulas) {
    Vector<GuideFormula> guides;
    for (const VmlFormula& formula : formulas) {
        GuideFormula guide{static_cast<uint16_t>(VmlFormulaOp(formula.tokens[0])), {0, 0, 0}};
        for (int i = 0; i < 3; ++i) {
            const FormulaArgument argument = VmlFormulaArgument(formula.tokens[i + 1]);
            guide.operand[i] = argument.value;
            if (argument.reference)
                guide.opWord = static_cast<uint16_t>(guide.opWord | GuideFormula::kReferenceBit[i]);
        }
        guides.push_back(guide);
    }
    return guides;
}

}  // namespace kx
