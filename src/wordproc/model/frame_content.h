// FrameContent: the base of what a frame owns as its content (a paragraph list, the member list of a
// group, a table, a drawing object), so that a frame deletes its content whatever its kind and hands
// it out typed only as what it is.
#pragma once

#include "base/allocator.h"

namespace kx {

enum class FrameContentType { Paragraphs, Members, Table, Drawing };

class FrameContent : public HeapObject {
  public:
    FrameContent() = default;
    FrameContent(const FrameContent&) = default;
    FrameContent& operator=(const FrameContent&) = default;
    virtual ~FrameContent() = default;
    virtual FrameContentType contentType() const = 0;
};

}  // namespace kx
