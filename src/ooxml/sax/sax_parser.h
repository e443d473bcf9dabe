// Parsing one XML part into element-handler calls (see sax_handler.h).
//
// The part is read from memory in pieces; the parser's callbacks record what each piece
// holds and the handlers are then called in document order. A parse may be kept: a handler
// suspends it between two elements (OpcSuspendParse) and a later load step resumes it
// (OpcResumeParse) with the same frames, depth and handlers, as if it had never stopped.
//
// The parse refuses a document type declaration, which packages may not carry. Elements
// nested deeper than kSaxMaxDepth are skipped with their whole subtree. An element's text
// is kept whole, however many pieces it arrives in.
#pragma once

#include <cstdint>
#include <span>

#include "base/allocator.h"
#include "ooxml/sax/sax_event_queue.h"
#include "ooxml/sax/sax_handler.h"
#include "ooxml/zip/zip_source.h"

typedef struct XML_ParserStruct* XML_Parser;

namespace kx {

inline constexpr int kSaxMaxDepth = 64;

enum class SaxParseStatus { Ready, Parsing, Suspended, Finished, Failed };

struct SaxFrame {
    uint8_t flags = 0;
    SaxHandler* handler = nullptr;
    uint32_t wordA = 0;
    uint32_t state = 0;
};

class SaxParseContext : public HeapObject {
  public:
    // `xml` must outlive the context; `partName` too.
    SaxParseContext(std::span<const uint8_t> xml, const char* partName);
    ~SaxParseContext();
    SaxParseContext(const SaxParseContext&) = delete;
    SaxParseContext& operator=(const SaxParseContext&) = delete;

    // Takes ownership of the block that holds the XML.
    void adoptInput(ZipBlock&& block);

    // From inside a handler call: the parse stops after that call returns. False when the
    // parse is not running.
    bool suspend();
    SaxParseStatus status() const { return status_; }
    int depth() const { return depth_; }

  private:
    friend SaxParseStatus SaxParseStream(SaxParseContext& context, const SaxRootFrame& root);
    friend SaxParseStatus SaxParseLoop(SaxParseContext& context);
    friend SaxParseStatus SaxResumeParse(SaxParseContext& context);

    static void SaxOnStartElement(void* user, const char* name, const char** attributes);
    static void SaxOnEndElement(void* user, const char* name);
    static void SaxOnCharacterData(void* user, const char* text, int length);
    static void OnDoctype(void* user, const char*, const char*, const char*, int);

    bool dispatchQueued();
    void feedNextPiece();
    void stopParser(bool outOfMemory);
    void deliverStart(const SaxEvent& event);
    void deliverEnd(const char* name);
    void appendText(const char* text, size_t length);
    void clearText();

    XML_Parser parser_ = nullptr;
    std::span<const uint8_t> xml_;
    size_t fed_ = 0;
    ZipBlock ownedInput_;
    const char* partName_;
    SaxEventQueue queue_;
    Vector<const char*> attributes_;
    Vector<char> text_;  // the collected text and its NUL
    SaxFrame frames_[kSaxMaxDepth];
    SaxElementData element_;
    int depth_ = 0;
    SaxParseStatus status_ = SaxParseStatus::Ready;
    bool inputDone_ = false;
    bool parserFailed_ = false;
    bool outOfMemory_ = false;
    bool suspendRequested_ = false;
};

// Parses the context's XML from the root frame until the end, an error or a suspension.
SaxParseStatus SaxParseStream(SaxParseContext& context, const SaxRootFrame& root);
// Feeds the XML piece by piece and delivers what each piece holds, until a handler suspends the
// parse (Suspended, the rest of the delivery waiting), the data ends or the XML is in error.
SaxParseStatus SaxParseLoop(SaxParseContext& context);
// Continues a suspended parse; any other state is answered as it stands.
SaxParseStatus SaxResumeParse(SaxParseContext& context);

// Parses `xml` to its end with `root`: true when it was well-formed (or suspended, which
// only a kept parse can be).
bool SaxParseBytes(std::span<const uint8_t> xml, const char* partName, const SaxRootFrame& root);

// Hands a parse to the root handler to keep (replacing any earlier one).
void KeepParse(SaxHandler& root, SaxParseContext* context);

}  // namespace kx
