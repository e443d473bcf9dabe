// FrameContent: the base of what a frame owns as its content (a paragraph list, the member list of a
// group, a table, a drawing object), so that a frame deletes its content whatever its kind.
#pragma once

#include "base/allocator.h"

namespace kx {

class FrameContent : public HeapObject {
  public:
    FrameContent() = default;
    FrameContent(const FrameContent&) = default;
    FrameContent& operator=(const FrameContent&) = default;
    virtual ~FrameContent() = default;
};

}  // namespace kx
