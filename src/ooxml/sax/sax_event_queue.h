// The events that the XML parser reports while it reads one piece of input, kept until
// the handlers have seen them. The parser's callbacks only record; the handlers run
// afterwards, outside the parser's frames, so that whatever they raise never unwinds
// through the library. Recording never raises either: a queue that cannot grow says so,
// and the parse is stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kx {

enum class SaxEventKind : uint8_t { Start, End, Text };

struct SaxEvent {
    SaxEventKind kind;
    // Start: the name, then attribute names and values, each NUL-terminated.
    // End: the name. Text: the bytes.
    const char* data;
    uint32_t length;
    uint32_t attributeCount;
};

class SaxEventQueue {
  public:
    SaxEventQueue() = default;
    ~SaxEventQueue();
    SaxEventQueue(const SaxEventQueue&) = delete;
    SaxEventQueue& operator=(const SaxEventQueue&) = delete;

    // False when the queue cannot grow.
    bool pushStart(const char* name, const char* const* attributes);
    bool pushEnd(const char* name);
    bool pushText(std::string_view text);

    // The next unread event, or false when all have been read; then the queue is empty again.
    bool next(SaxEvent& event);
    bool empty() const { return read_ == used_; }

  private:
    bool reserve(size_t bytes);
    char* append(const void* bytes, size_t n);

    char* bytes_ = nullptr;
    size_t used_ = 0;
    size_t capacity_ = 0;
    size_t read_ = 0;
};

}  // namespace kx
