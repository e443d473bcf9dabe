/*
 * Runs expat over a part held in memory and turns its callbacks into handler calls. SaxParseStream
 * sets up the parser and the root frame, then SaxParseLoop alternates between dispatching queue_
 * to the handlers and feeding one more piece, during which the callbacks only fill that queue.
 * deliverStart and deliverEnd move depth_ and frames_ along with the elements, while text_ gathers
 * the characters in between. A suspension leaves the undelivered events in queue_, and
 * SaxResumeParse enters the same loop again to go on with them.
 */
#include "ooxml/sax/sax_parser.h"

#include <expat.h>

#include <algorithm>
#include <cstring>

#include "base/engine_state.h"
#include "base/heap.h"
#include "base/zem_try.h"

namespace kx {
namespace {

// The XML is handed to the parser in pieces of this size, which bounds the events queued at once.
constexpr size_t kPieceBytes = 10'240;

// expat's memory comes from the engine heap and fails with null, never with a raise. Its
// realloc needs the old size, which a small header in front of each block keeps.
constexpr size_t kExpatHeaderBytes = 16;

// The caller gets the address just past the header, so 100 bytes take a block of 116. ExpatFree
// and ExpatRealloc step back by the same 16 bytes, so they accept only pointers that came from
// here.
void* ExpatMalloc(size_t n) {
    if (n > SIZE_MAX - kExpatHeaderBytes) return nullptr;
    auto* block = static_cast<uint8_t*>(TryMemAlloc(n + kExpatHeaderBytes));
    if (!block) return nullptr;
    std::memcpy(block, &n, sizeof n);
    return block + kExpatHeaderBytes;
}

void ExpatFree(void* p) {
    if (p) MemFree(static_cast<uint8_t*>(p) - kExpatHeaderBytes);
}

void* ExpatRealloc(void* p, size_t n) {
    if (!p) return ExpatMalloc(n);
    size_t old;
    std::memcpy(&old, static_cast<uint8_t*>(p) - kExpatHeaderBytes, sizeof old);
    void* grown = ExpatMalloc(n);
    // The old block is still intact here, as a failed realloc must leave it; it is freed only
    // after the copy.
    if (!grown) return nullptr;
    std::memcpy(grown, p, std::min(old, n));
    ExpatFree(p);
    return grown;
}

constexpr XML_Memory_Handling_Suite kExpatMemory = {ExpatMalloc, ExpatRealloc, ExpatFree};

}  // namespace

const char* SaxElementRecord::attribute(std::string_view qualifiedName) const {
    // The list is null during end(), so a lookup there finds nothing; attributes have to be read
    // in start().
    for (const char* const* a = element->attributes; a && *a; a += 2)
        if (qualifiedName == *a) return a[1];
    return nullptr;
}

SaxHandler::~SaxHandler() {
    delete keptParse_;
}

int SaxHandler::end(SaxElementRecord&) {
    return 1;
}

SaxParseContext*& KeptParse(SaxHandler& handler) {
    return handler.keptParse_;
}

SaxParseContext::SaxParseContext(std::span<const uint8_t> xml, const char* partName)
    : xml_(xml), partName_(partName ? partName : "") {}

SaxParseContext::~SaxParseContext() {
    if (parser_) XML_ParserFree(parser_);
}

// The span is taken after the block has changed hands, so that it refers to the storage this
// context now owns. fed_ is not reset, so this belongs before the parse starts.
void SaxParseContext::adoptInput(ZipBlock&& block) {
    ownedInput_.take(block);
    xml_ = ownedInput_.span();
}

SaxParseStatus SaxParseStream(SaxParseContext& context, const SaxRootFrame& root) {
    XML_Parser& parser = context.parser_;
    parser = XML_ParserCreate_MM(nullptr, &kExpatMemory, nullptr);
    if (!parser) {
        GetEngineState().lastError = -1;
        SignalEngineError();
        return context.status_ = SaxParseStatus::Failed;
    }
    XML_SetUserData(parser, &context);
    XML_SetElementHandler(parser, SaxParseContext::SaxOnStartElement, SaxParseContext::SaxOnEndElement);
    XML_SetCharacterDataHandler(parser, SaxParseContext::SaxOnCharacterData);
    XML_SetStartDoctypeDeclHandler(parser, SaxParseContext::OnDoctype);
    context.frames_[0] = {.flags = 0, .handler = root.handler, .wordA = root.wordA, .state = root.state};
    context.clearText();
    context.status_ = SaxParseStatus::Parsing;
    return SaxParseLoop(context);
}

// Only sets a request, which dispatchQueued honours once the current handler call has returned. A
// second request before that gives false.
bool SaxParseContext::suspend() {
    if (status_ != SaxParseStatus::Parsing || suspendRequested_) return false;
    suspendRequested_ = true;
    return true;
}

SaxParseStatus SaxResumeParse(SaxParseContext& context) {
    if (context.status_ != SaxParseStatus::Suspended) return context.status_;
    context.status_ = SaxParseStatus::Parsing;
    return SaxParseLoop(context);
}

SaxParseStatus SaxParseLoop(SaxParseContext& context) {
    for (;;) {
        // Dispatching comes before the inputDone_ test, so the events of the last piece, or those
        // recorded before an error, still reach the handlers. It also makes a resumed parse finish
        // its waiting events before more input is read.
        if (!context.dispatchQueued()) return context.status_ = SaxParseStatus::Suspended;
        if (context.inputDone_) break;
        context.feedNextPiece();
    }
    if (context.outOfMemory_) {
        GetEngineState().lastError = -1;
        SignalEngineError();
    }
    return context.status_ = context.parserFailed_ ? SaxParseStatus::Failed : SaxParseStatus::Finished;
}

void SaxParseContext::feedNextPiece() {
    const size_t n = std::min(kPieceBytes, xml_.size() - fed_);
    // The last piece carries the final flag, even when it is full size: 25,000 bytes go in as
    // 10,240, 10,240 and 4,520. An empty part is fed once with length 0, which expat reports as an
    // error.
    const bool final = fed_ + n == xml_.size();
    const auto* piece = reinterpret_cast<const char*>(xml_.data() + fed_);
    fed_ += n;
    if (XML_Parse(parser_, piece, static_cast<int>(n), final) != XML_STATUS_OK) {
        parserFailed_ = true;
        if (XML_GetErrorCode(parser_) == XML_ERROR_NO_MEMORY) outOfMemory_ = true;
        inputDone_ = true;
    }
    if (final) inputDone_ = true;
}

// False when a handler asked for the parse to stop; the rest of the queue waits.
bool SaxParseContext::dispatchQueued() {
    SaxEvent event;
    while (queue_.next(event)) {
        switch (event.kind) {
            case SaxEventKind::Start:
                deliverStart(event);
                break;
            case SaxEventKind::End:
                deliverEnd(event.data);
                break;
            case SaxEventKind::Text:
                appendText(event.data, event.length);
                break;
        }
        if (suspendRequested_) {
            // Cleared here, or the resumed parse would stop again after its first event.
            suspendRequested_ = false;
            return false;
        }
    }
    return true;
}

// Stopping makes XML_Parse return an error whose code is "aborted", not "no memory", so the cause
// has to be noted here for SaxParseLoop to signal it.
void SaxParseContext::stopParser(bool outOfMemory) {
    outOfMemory_ = outOfMemory_ || outOfMemory;
    parserFailed_ = true;
    XML_StopParser(parser_, XML_FALSE);
}

void SaxParseContext::SaxOnStartElement(void* user, const char* name, const char** attributes) {
    auto* context = static_cast<SaxParseContext*>(user);
    if (!context->queue_.pushStart(name, attributes)) context->stopParser(true);
}

void SaxParseContext::SaxOnEndElement(void* user, const char* name) {
    auto* context = static_cast<SaxParseContext*>(user);
    if (!context->queue_.pushEnd(name)) context->stopParser(true);
}

void SaxParseContext::SaxOnCharacterData(void* user, const char* text, int length) {
    auto* context = static_cast<SaxParseContext*>(user);
    if (!context->queue_.pushText({text, static_cast<size_t>(length)})) context->stopParser(true);
}

// Packages may not declare a document type, and its entities are what make a small part
// expand without bound.
void SaxParseContext::OnDoctype(void* user, const char*, const char*, const char*, int) {
    static_cast<SaxParseContext*>(user)->stopParser(false);
}

void SaxParseContext::deliverStart(const SaxEvent& event) {
    const char* name = event.data;
    attributes_.clear();
    const char* cursor = name + std::strlen(name) + 1;
    // Names and values lie one after another behind the element name, so each step passes one text
    // and its NUL. The pointers refer to the queue's buffer, which holds still because nothing is
    // pushed during dispatch.
    for (uint32_t i = 0; i < 2 * event.attributeCount; ++i) {
        attributes_.push_back(cursor);
        cursor += std::strlen(cursor) + 1;
    }
    attributes_.push_back(nullptr);

    const int depth = depth_++;
    clearText();
    // The depth is counted even for elements too deep to have a frame, so that their ends count
    // back correctly. With a limit of 64, the 65th nested element has depth 64 and is the first
    // one dropped.
    if (depth >= kSaxMaxDepth) return;
    const SaxFrame& parent = frames_[depth == 0 ? 0 : depth - 1];
    element_ = {.name = name, .attributes = attributes_.data(), .text = nullptr};
    // The child inherits the parent's handler and words, but of the flags only Skip, which is how
    // a skip reaches the whole subtree; WantEnd holds for one element alone.
    SaxElementRecord record{.element = &element_,
                            .flags = static_cast<uint8_t>(parent.flags & SaxFlag::Skip),
                            .partName = partName_,
                            .handler = parent.handler,
                            .wordA = parent.wordA,
                            .state = parent.state};
    if (!(parent.flags & SaxFlag::Skip) && parent.handler) parent.handler->start(record);
    frames_[depth] = {
        .flags = record.flags, .handler = record.handler, .wordA = record.wordA, .state = record.state};
}

void SaxParseContext::deliverEnd(const char* name) {
    const int depth = --depth_;
    if (depth < kSaxMaxDepth) {
        SaxFrame& frame = frames_[depth];
        // An empty text still holds its NUL, hence 1. White space counts as text, so a line break
        // before the closing tag is enough to have end() called.
        const bool hasText = text_.size() > 1;
        // The end goes to the handler in the parent's frame, the one that saw the start, while the
        // record carries what start() left in the element's own frame. For the root element both
        // are slot 0, so its end goes to the handler its start() left there.
        SaxHandler* receiver = frames_[depth == 0 ? 0 : depth - 1].handler;
        if ((hasText || (frame.flags & SaxFlag::WantEnd)) && !(frame.flags & SaxFlag::Skip) && receiver) {
            element_ = {.name = name, .attributes = nullptr, .text = text_.data()};
            SaxElementRecord record{.element = &element_,
                                    .flags = 0,
                                    .partName = partName_,
                                    .handler = frame.handler,
                                    .wordA = frame.wordA,
                                    .state = frame.state};
            receiver->end(record);
        }
        frame = {};
    }
    clearText();
}

// expat may split one run of text over several calls: "A&amp;B" can arrive as "A", "&" and "B".
// Dropping the NUL before each addition joins them into "A&B".
void SaxParseContext::appendText(const char* text, size_t length) {
    text_.pop_back();
    text_.insert(text_.end(), text, text + length);
    text_.push_back('\0');
}

void SaxParseContext::clearText() {
    text_.clear();
    text_.push_back('\0');
}

bool SaxParseBytes(std::span<const uint8_t> xml, const char* partName, const SaxRootFrame& root) {
    // The context ends with this call, so a parse suspended here cannot be resumed.
    SaxParseContext context(xml, partName);
    const SaxParseStatus status = SaxParseStream(context, root);
    return status == SaxParseStatus::Finished || status == SaxParseStatus::Suspended;
}

// The root handler owns the context from here on and deletes it in its destructor, so it must come
// from new. Passing the one already kept changes nothing; passing null deletes it.
void KeepParse(SaxHandler& root, SaxParseContext* context) {
    SaxParseContext*& kept = KeptParse(root);
    if (kept != context) delete kept;
    kept = context;
}

}  // namespace kx
