#include "ooxml/drawingml/line.h"

#include <algorithm>
#include <span>

#include "base/chars.h"

namespace kx {
namespace {

OpcString TextOf(const SaxElementRecord& record, std::string_view name) {
    const char* value = record.attribute(name);
    return OpcString(value ? value : "");
}

constexpr uint32_t kInCustomDash = 1;

int32_t IntOf(const SaxElementRecord& record, std::string_view name) {
    const char* value = record.attribute(name);
    return value ? StrToInt(value) : 0;
}

// A line takes its colour from these; a picture or group fill on a line is skipped.
bool IsLineFillElement(std::string_view name) {
    return name == "solidFill" || name == "gradFill" || name == "pattFill" || name == "noFill";
}

LineEnd ReadLineEnd(const SaxElementRecord& record) {
    return {.type = TextOf(record, "type"), .width = TextOf(record, "w"), .length = TextOf(record, "len")};
}

// The presets' dashes and spaces in percent of the line width: one stop, a dash and a dot, or a
// dash and two dots.
struct PresetDash {
    std::string_view name;
    int32_t stops;
    int32_t dash, space;  // of the first stop
};
constexpr PresetDash kPresetDashes[] = {
    {"sysDot", 1, 100, 100},       {"sysDash", 1, 300, 100},   {"dot", 1, 100, 300},
    {"dash", 1, 400, 300},         {"lgDash", 1, 800, 300},    {"sysDashDot", 2, 300, 100},
    {"dashDot", 2, 400, 300},      {"lgDashDot", 2, 800, 300}, {"sysDashDotDot", 3, 300, 100},
    {"lgDashDotDot", 3, 800, 300},
};
constexpr int32_t kMostStops = 3;

std::string_view NearestPresetDash(std::span<const DashStop> stops) {
    const int32_t count = std::min<int32_t>(int32_t(stops.size()), kMostStops);
    const double dash = stops[0].dash / 1000.0, space = stops[0].space / 1000.0;
    std::string_view nearest;
    double best = 0;
    for (const PresetDash& preset : kPresetDashes) {
        if (preset.stops != count) continue;
        const double d = dash - preset.dash, s = space - preset.space;
        if (nearest.empty() || d * d + s * s < best) nearest = preset.name, best = d * d + s * s;
    }
    return nearest;
}

}  // namespace

std::string_view DashNameOf(const Line& line) {
    if (!line.presetDash.empty()) return line.presetDash;
    if (line.customDash.empty()) return {};
    return NearestPresetDash(line.customDash);
}

std::unique_ptr<Line> CreateLineProperties(DrawingContext context, SaxElementRecord& record) {
    auto line = std::make_unique<Line>(context);
    line->readAttributes(record);
    record.install(line.get());
    return line;
}

void Line::readAttributes(const SaxElementRecord& record) {
    if (const char* w = record.attribute("w")) width = StrToInt(w);
    cap = TextOf(record, "cap");
    compound = TextOf(record, "cmpd");
    alignment = TextOf(record, "algn");
}

int Line::start(SaxElementRecord& record) {
    const std::string_view name = record.localName();
    if (record.state == kInCustomDash) {
        if (name == "ds") customDash.push_back({.dash = IntOf(record, "d"), .space = IntOf(record, "sp")});
        record.skipContent();
        return 1;
    }
    if (IsLineFillElement(name)) {
        fill = CreateFill(context_, record);
        return 1;
    }
    if (name == "prstDash") {
        presetDash = TextOf(record, "val");
    } else if (name == "custDash") {
        customDash.clear();
        record.state = kInCustomDash;
        return 1;
    } else if (name == "round" || name == "bevel" || name == "miter") {
        join = OpcString(name);
    } else if (name == "headEnd") {
        head = ReadLineEnd(record);
    } else if (name == "tailEnd") {
        tail = ReadLineEnd(record);
    }
    record.skipContent();
    return 1;
}

int LineStyleList::start(SaxElementRecord& record) {
    if (record.localName() == "ln") {
        lines_.push_back(CreateLineProperties(context_, record));
    } else {
        record.skipContent();
    }
    return 1;
}

Line* LineStyleList::at(int32_t index) const {
    return index >= 0 && size_t(index) < lines_.size() ? lines_[size_t(index)].get() : nullptr;
}

}  // namespace kx
