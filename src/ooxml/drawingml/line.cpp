#include "ooxml/drawingml/line.h"

#include "base/chars.h"

namespace kx {
namespace {

OpcString TextOf(const SaxElementRecord& record, std::string_view name) {
    const char* value = record.attribute(name);
    return OpcString(value ? value : "");
}

LineEnd ReadLineEnd(const SaxElementRecord& record) {
    return {.type = TextOf(record, "type"), .width = TextOf(record, "w"), .length = TextOf(record, "len")};
}

}  // namespace

std::unique_ptr<Line> CreateLine(DrawingContext context, SaxElementRecord& record) {
    auto line = std::make_unique<Line>(context);
    line->readAttributes(record);
    record.handler = line.get();
    record.state = 0;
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
    if (IsFillElement(name)) {
        fill = CreateFill(context_, record);
        return 1;
    }
    if (name == "prstDash") {
        presetDash = TextOf(record, "val");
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
        lines_.push_back(CreateLine(context_, record));
    } else {
        record.skipContent();
    }
    return 1;
}

Line* LineStyleList::at(int32_t index) const {
    return index >= 0 && size_t(index) < lines_.size() ? lines_[size_t(index)].get() : nullptr;
}

}  // namespace kx
