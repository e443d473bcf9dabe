// The element-handler contract of every OOXML part reader.
//
// A part is parsed into calls on SaxHandler objects: start() when an element begins and
// end() when it ends, with the text that followed its last child. Each open element has a
// frame: the handler for its children (start() may install another handler there), a skip
// flag, and two words that its descendants inherit (`state`, which handlers test to know
// where they are, and the rarely used `wordA`). Names arrive as written, prefix included
// ("a:srgbClr"); compare the qualified name or localName() exactly.
//
// Handlers are called outside the XML parser's own frames, so they may allocate, raise
// and reach yield points like any engine code.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/allocator.h"

namespace kx {

class SaxParseContext;

struct SaxElementData {
    const char* name = nullptr;
    // Alternating names and values, ended by a null pointer; null during end().
    const char* const* attributes = nullptr;
    // Null during start(); during end() the collected text, NUL-terminated.
    const char* text = nullptr;
};

namespace SaxFlag {
// Neither this element's end nor anything inside it is delivered.
inline constexpr uint8_t Skip = 1 << 0;
// end() is called even when the element collected no text.
inline constexpr uint8_t WantEnd = 1 << 1;
}  // namespace SaxFlag

class SaxHandler;

// Passed to start() and end(). What start() leaves in flags, handler, wordA and state
// becomes the element's frame. The texts live only for the call.
struct SaxElementRecord {
    const SaxElementData* element = nullptr;
    uint8_t flags = 0;
    const char* partName = "";  // the entry being parsed, such as "ppt/slides/slide1.xml"
    SaxHandler* handler = nullptr;
    uint32_t wordA = 0;
    uint32_t state = 0;

    std::string_view name() const { return element->name; }
    // The name after its last ':'.
    std::string_view localName() const;
    std::string_view text() const { return element->text ? element->text : ""; }
    // The value of the attribute with exactly this qualified name, or null.
    const char* attribute(std::string_view qualifiedName) const;

    // Hands the element's content to `child`, which begins in state 0.
    void install(SaxHandler* child) {
        handler = child;
        state = 0;
    }
    void skipContent() { flags |= SaxFlag::Skip; }
    void wantEnd() { flags |= SaxFlag::WantEnd; }
};

// Handlers live in the engine heap, like the objects they build.
class SaxHandler : public HeapObject {
  public:
    SaxHandler() = default;
    virtual ~SaxHandler();
    SaxHandler(const SaxHandler&) = delete;
    SaxHandler& operator=(const SaxHandler&) = delete;

    // The results are not used by the parse; handlers return 1.
    virtual int start(SaxElementRecord& record) = 0;
    virtual int end(SaxElementRecord& record);

  private:
    friend class SaxParseContext;
    friend SaxParseContext*& KeptParse(SaxHandler& handler);
    // The parse kept for suspension when this handler was the root of a kept parse.
    SaxParseContext* keptParse_ = nullptr;
};

// The caller's start of a parse: the handler of the root element and the words it begins with.
struct SaxRootFrame {
    SaxHandler* handler = nullptr;
    uint32_t wordA = 0;
    uint32_t state = 0;
};

// The name after the last ':' of a qualified name.
inline std::string_view SkipNamespacePrefix(std::string_view name) {
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

inline std::string_view SaxElementRecord::localName() const {
    return SkipNamespacePrefix(name());
}

}  // namespace kx
