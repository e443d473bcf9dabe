/*
 * Stores events back to back in one growing buffer, each as a header followed by its data, padded
 * to the header's alignment. The push functions reserve room for a whole record before writing, so
 * a failed push leaves the queue unchanged, and next() walks the records in the order they came.
 * Event data is handed out as pointers into the buffer, which a later push may move or overwrite,
 * so an event must be used up before more is recorded.
 */
#include "ooxml/sax/sax_event_queue.h"

#include <algorithm>
#include <cstring>

#include "base/heap.h"

namespace kx {
namespace {

constexpr size_t kInitialBytes = 16'384;

// Each event is a header and its data, the next header aligned for reading in place.
struct EventHeader {
    SaxEventKind kind;
    uint32_t length;
    uint32_t attributeCount;
};

// Rounds up to the next multiple of the alignment: where that is 4, 5 bytes of data occupy 8, and
// 8 stay 8.
constexpr size_t Aligned(size_t n) {
    return (n + alignof(EventHeader) - 1) & ~(alignof(EventHeader) - 1);
}

}  // namespace

SaxEventQueue::~SaxEventQueue() {
    MemFree(bytes_);
}

bool SaxEventQueue::reserve(size_t bytes) {
    if (capacity_ - used_ >= bytes) return true;
    // Keeps used_ + bytes below from wrapping around. Bytes already read still count as used,
    // since only a full drain in next() gives them back.
    if (bytes > SIZE_MAX / 2 - used_) return false;
    const size_t capacity = std::max({kInitialBytes, capacity_ * 2, used_ + bytes});
    auto* grown = static_cast<char*>(TryMemAlloc(capacity));
    if (!grown) return false;
    if (used_ > 0) std::memcpy(grown, bytes_, used_);
    MemFree(bytes_);
    bytes_ = grown;
    capacity_ = capacity;
    return true;
}

char* SaxEventQueue::append(const void* bytes, size_t n) {
    char* at = bytes_ + used_;
    if (n > 0) std::memcpy(at, bytes, n);
    used_ += n;
    return at;
}

bool SaxEventQueue::pushStart(const char* name, const char* const* attributes) {
    size_t length = std::strlen(name) + 1;
    uint32_t count = 0;
    // A null name ends the list. The 2 added per attribute are the NULs after its name and value:
    // element "b" with x="12" needs 2 + 5 = 7 bytes.
    for (; attributes[2 * count]; ++count)
        length += std::strlen(attributes[2 * count]) + std::strlen(attributes[2 * count + 1]) + 2;
    if (length > UINT32_MAX || !reserve(sizeof(EventHeader) + Aligned(length))) return false;
    const EventHeader header{SaxEventKind::Start, static_cast<uint32_t>(length), count};
    append(&header, sizeof header);
    const size_t start = used_;
    append(name, std::strlen(name) + 1);
    for (uint32_t i = 0; i < 2 * count; ++i)
        append(attributes[i], std::strlen(attributes[i]) + 1);
    used_ = start + Aligned(length);
    return true;
}

bool SaxEventQueue::pushEnd(const char* name) {
    const size_t length = std::strlen(name) + 1;
    if (!reserve(sizeof(EventHeader) + Aligned(length))) return false;
    const EventHeader header{SaxEventKind::End, static_cast<uint32_t>(length), 0};
    append(&header, sizeof header);
    const size_t start = used_;
    append(name, length);
    used_ = start + Aligned(length);
    return true;
}

bool SaxEventQueue::pushText(std::string_view text) {
    if (text.size() > UINT32_MAX || !reserve(sizeof(EventHeader) + Aligned(text.size()))) return false;
    const EventHeader header{SaxEventKind::Text, static_cast<uint32_t>(text.size()), 0};
    append(&header, sizeof header);
    const size_t start = used_;
    append(text.data(), text.size());
    used_ = start + Aligned(text.size());
    return true;
}

bool SaxEventQueue::next(SaxEvent& event) {
    if (read_ == used_) {
        // Once drained, writing starts again at the front and the buffer is kept for reuse.
        read_ = used_ = 0;
        return false;
    }
    EventHeader header;
    std::memcpy(&header, bytes_ + read_, sizeof header);
    event = {header.kind, bytes_ + read_ + sizeof header, header.length, header.attributeCount};
    read_ += sizeof header + Aligned(header.length);
    return true;
}

}  // namespace kx
