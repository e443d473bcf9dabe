/*
 * Opens a .doc file and builds its model step by step. The first loadStep opens the compound file,
 * lets the reader parse it, copies its flags to the document and makes the builder. That call and
 * the later ones then set a target page, run one build step and mark the bounds of the new
 * paragraphs. When opening or building fails, the result is false and the reason is in the
 * document's errorWord.
 */
#include "doc/load/doc_loader.h"

#include <algorithm>

#include "base/engine_state.h"
#include "base/file_object.h"
#include "base/ole_file.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "doc/file/fib.h"
#include "wordproc/document_manager.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// A file that is no compound file is named when it is a document of an early Word.
DocError WhyNotCompound(const char* path) {
    uint8_t head[4] = {};
    FileObject file;
    // A null path or a file that does not open counts as zero bytes read, so the version test gets
    // an empty span.
    const size_t read = path && file.Open(path, "rb") ? file.Read(head, sizeof head) : 0;
    const std::optional<uint16_t> version = FlatWordFileVersion({head, read});
    if (!version) return DocError::NotReadable;
    NameUnreadVariant("Word files older than Word 97 (version %u)", unsigned{*version});
    return DocError::OlderVersion;
}

// The last paragraph with text of the body built so far (the builder never deletes one).
ParagraphNode* LastBodyParagraph(const WpDocument& document) {
    if (!document.pages) return nullptr;
    // Pages are numbered from 1. The search goes backward, past pages that have only empty
    // paragraphs.
    for (int32_t n = document.pages->count(); n >= 1; --n) {
        ParagraphNode* last = document.pages->at1(n)->lastParagraph();
        while (last && last->charCount() == 0)
            last = last->prevNode;
        if (last) return last;
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<WpReaderStep> MakeDocLoader(WpDocument& document) {
    return std::make_unique<DocLoader>(document);
}

DocLoader::DocLoader(WpDocument& document) : document_(document) {}

DocLoader::~DocLoader() {
    close();
}

void DocLoader::close() {
    // The builder was made on the reader and the reader on the file, so they are released in that
    // order. Closing twice does no harm, which the destructor relies on.
    builder_.reset();
    reader_.reset();
    if (file_) file_->Close();
    file_.reset();
}

bool DocLoader::open(const WString& name) {
    const char* path = name.ToCStr();
    file_ = std::make_unique<OleFile>();
    if (!path || !file_->OpenPath(path)) {
        document_.errorWord = static_cast<int32_t>(WhyNotCompound(path));
        SignalEngineError();
        return false;
    }
    reader_ = std::make_unique<DocReader>(*file_);
    const DocError error = reader_->open();
    YieldPoint();
    // The open is a fifth of the work the host is shown.
    EngineState& state = GetEngineState();
    // Adds a fifth of the total instead of setting it: 10 of 200 becomes 50. The 64-bit product
    // keeps the percentage from overflowing.
    if (state.progressTotal > 0 && state.progressDone > 0 &&
        int64_t{state.progressDone} * 100 / state.progressTotal < 20)
        state.progressDone = std::min(state.progressTotal,
                                      state.progressDone + static_cast<int32_t>(state.progressTotal * 0.2));
    // Copied before the error is checked, so a refused file still shows its flags.
    const DocOpenFlags& flags = reader_->flags();
    document_.flags.readOnlyRecommended = flags.readOnlyRecommended;
    document_.flags.passwordProtected = flags.isProtected;
    document_.flags.writeReserved = reader_->fib().has(FibFlag::WriteReservation);
    document_.flags.readOnly = flags.readOnly;
    if (error != DocError::None) {
        document_.errorWord = static_cast<int32_t>(error);
        SignalEngineError();
        return false;
    }
    builder_ = std::make_unique<DocModelBuilder>(*reader_, document_);
    return true;
}

// Needs a builder, which loadStep checks for.
bool DocLoader::step(int32_t page) {
    // The paragraphs this step adds follow the tail kept before it.
    ParagraphNode* tail = LastBodyParagraph(document_);
    builder_->setTargetPage(page);
    const bool built = builder_->buildStep() != 0;
    WpDocumentManager(document_).markParagraphBounds(tail);
    // A reason that is already set is more exact than this general one and is kept.
    if (!built && document_.errorWord == kWpNoError) {
        document_.errorWord = kWpErrorUnreadable;
        SignalEngineError();
    }
    return built;
}

bool DocLoader::loadStep(const WString& name, int16_t& /*openPage*/, int32_t page) {
    if (firstCall_) {
        // Cleared before opening, so a failed open is not tried again: later calls find no builder
        // and return false.
        firstCall_ = false;
        if (!open(name)) return false;
        builder_->setTargetPage(page);
        const bool built = builder_->buildStep() != 0;
        WpDocumentManager(document_).markParagraphBounds(nullptr);
        if (!built && document_.errorWord == kWpNoError) {
            document_.errorWord = kWpErrorUnreadable;
            SignalEngineError();
        }
        return built;
    }
    if (!builder_ || !reader_) return false;
    return step(page);
}

}  // namespace kx
