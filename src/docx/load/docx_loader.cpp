#include "docx/load/docx_loader.h"

#include "base/engine_state.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "docx/build/docx_document_builder.h"
#include "docx/build/docx_reader_context.h"
#include "ooxml/opc/opc_package.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/sax/sax_part_parse.h"
#include "wordproc/document_manager.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_page.h"

namespace kx {
namespace {

// stateBits[1]: the body has been read to its end.
constexpr uint8_t kWholeDocument = 0x01;

}  // namespace

bool DocxParseParts(DocxReaderContext& context, SaxHandler** handlerSlot) {
    // The satellite parts, each read by the handler its root element selects. A part that is missing,
    // or empty (a font table without fonts), leaves the document with its defaults.
    OpcPackage& package = context.package();
    *handlerSlot = &context;
    const SaxRootFrame root{.handler = &context};
    OpcParseFontTablePart(package, root);
    OpcParseNumberingPart(package, root);
    OpcParseThemePart(package, root);
    OpcParseSettingsPart(package, root);
    if (!context.prescan()) return false;
    OpcParseStylesPart(package, root);
    // A styles part cut short ends without its w:styles end: what it did give is resolved all the same.
    context.store().resolveStyles();
    return true;
}

std::unique_ptr<WpReaderStep> MakeDocxLoader(OpcPackage& package, WpDocument& document) {
    return std::make_unique<DocxLoader>(package, document);
}

DocxLoader::DocxLoader(OpcPackage& package, WpDocument& document) : package_(&package), document_(document) {}

DocxLoader::~DocxLoader() {
    close();
}

void DocxLoader::close() {
    if (builder_) OpcFreeSuspendedParse(*builder_);
    builder_.reset();
    context_.reset();
    package_ = nullptr;
}

bool DocxLoader::wholeDocument() const {
    return document_.stateBits[1] & kWholeDocument;
}

bool DocxLoader::firstCall() {
    firstCall_ = false;
    if (!package_ || OpcGetMainDocumentKind(*package_) != OpcMainDocumentKind::Word) {
        document_.errorWord = kWpErrorUnreadable;
        // A sound document in the Strict conformance is named as a variant not read, not as damage.
        if (package_ && OpcIsStrictPackage(*package_)) {
            NameUnreadVariant("Word documents in Strict Open XML (the namespaces of ISO/IEC 29500 Strict)");
            document_.errorWord = kWpErrorVariantUnread;
        }
        SignalEngineError();
        return false;
    }
    context_ = std::make_unique<DocxReaderContext>(*package_, &handlerSlot_);
    builder_ = std::make_unique<DocxDocumentBuilder>(document_, *package_, *context_);
    context_->setBuilder(builder_.get());
    handlerSlot_ = builder_.get();
    if (!DocxParseParts(*context_, &handlerSlot_)) return false;
    ProgressStep();
    return true;
}

bool DocxLoader::loadStep(int32_t requestedPage) {
    if (firstCall_ && !firstCall()) return false;
    if (!builder_) return false;
    builder_->setRequestedPage(requestedPage);
    // The paragraphs this step adds follow the last one read before it.
    ParagraphNode* tail = WpDocumentManager(document_).lastParagraph();
    const bool ok = builder_->docxLoadStep(&handlerSlot_);
    WpDocumentManager(document_).markParagraphBounds(tail);
    ProgressStep();
    if (wholeDocument()) {
        if (context_->sections().size() == 1 && document_.pages) {
            WpPage* last = document_.pages->at1(document_.pages->count());
            if (ParagraphNode* paragraph = last ? last->lastParagraph() : nullptr)
                paragraph->markSectionEnd();
        }
        OpcFreeSuspendedParse(*builder_);
    }
    return ok;
}

bool DocxLoader::loadStep(const WString& name, int16_t& openPage, int32_t page) {
    (void)name;
    (void)openPage;
    return loadStep(page);
}

}  // namespace kx
