// The fields open while the text loop reads a field's code and result: a stack, innermost last.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "doc/file/story_tables.h"

namespace kx {

// Field types (flt) that the builder treats apart.
enum class DocFieldType : uint8_t {
    Toc = 13,
    Page = 33,
    Eq = 49,
    MacroButton = 51,
    Embed = 58,
    IncludePicture = 67,
    Hyperlink = 88,
    Shape = 95,
};

struct DocFieldState {
    FieldBegin begin;
    uint8_t type = 1;
    Vector<char16_t> code;
    Vector<char16_t> result;
    int32_t markerIndex = -1;  // the hyperlink start's FieldTable slot
    bool inCode = true;
    bool firstResult = true;  // the first result character still has to be marked

    bool is(DocFieldType kind) const { return type == static_cast<uint8_t>(kind); }
};

class DocFieldStack {
  public:
    bool empty() const { return fields_.empty(); }
    size_t size() const { return fields_.size(); }
    DocFieldState* top() { return fields_.empty() ? nullptr : &fields_.back(); }
    void push(DocFieldState state) { fields_.push_back(std::move(state)); }
    void pop() {
        if (!fields_.empty()) fields_.pop_back();
    }
    void clear() { fields_.clear(); }
    DocFieldState& at(size_t i) { return fields_[i]; }

  private:
    Vector<DocFieldState> fields_;
};

}  // namespace kx
