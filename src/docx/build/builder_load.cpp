// The builder's load steps: the first lays out page 1 and starts the kept parse of the main part;
// each later one resumes it until the body holds a few pages past the page asked for.
#include "base/engine_state.h"
#include "base/yield.h"
#include "docx/build/docx_document_builder.h"
#include "docx/build/docx_reader_context.h"
#include "docx/parts/docx_font_table.h"
#include "docx/parts/docx_property_store.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/sax/sax_parser.h"
#include "ooxml/sax/sax_part_parse.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/style_table.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

bool DocxDocumentBuilder::buildStyles() {
    if (!document_.styleTable) document_.styleTable = std::make_unique<StyleTable>();
    StyleTable& table = *document_.styleTable;
    for (const auto& parsed : context_.store().styles()) {
        if (!parsed || parsed->name.IsEmpty()) continue;
        StyleRecord style;
        format_->fillStyleRecord(style, *parsed, parsed->styleId);
        // The table gives the style its id; a name it holds already keeps its first style.
        table.add(style);
    }
    return true;
}

int8_t DocxDocumentBuilder::parseMainPart(SaxHandler** handlerSlot) {
    if (handlerSlot) *handlerSlot = this;
    // The part the pre-scan inflated is parsed again in place, and kept with the builder between steps.
    ZipBlock bytes;
    bytes.take(context_.mainPartBytes());
    if (!bytes.data()) return 0;
    auto owned = std::make_unique<SaxParseContext>(std::span<const uint8_t>{}, kDocxMainPartName);
    owned->adoptInput(std::move(bytes));
    SaxParseContext* parse = owned.get();
    KeepParse(*this, owned.release());
    const SaxParseStatus status = SaxParseStream(*parse, SaxRootFrame{.handler = this});
    return status == SaxParseStatus::Finished || status == SaxParseStatus::Suspended ? 1 : 0;
}

bool DocxDocumentBuilder::docxLoadStep(SaxHandler** handlerSlot) {
    const bool ok = firstStep_ ? firstStep(handlerSlot) : laterStep();
    // A parse that stopped without being suspended has read all it can: the end of the body, or
    // damage that nothing later can read past.
    if (!parseSuspended_) markDocumentLoaded();
    return ok;
}

void DocxDocumentBuilder::applySettings() {
    const DocxSettings* settings = context_.store().settings();
    if (!settings) return;
    WpDocumentFlags& flags = document_.flags;
    flags.balanceSingleDoubleByteWidths = settings->balanceSingleByteDoubleByteWidth;
    flags.readOnly = settings->readOnly;
    flags.passwordProtected = settings->passwordSet;
    // Write protection reserves the document for writing under a password.
    if (settings->writeProtection) flags.writeReserved = flags.passwordProtected = true;
}

bool DocxDocumentBuilder::firstStep(SaxHandler** handlerSlot) {
    const auto& sections = context_.sections();
    if (sections.empty() || !sections.front()) return false;
    if (!format_->buildFontTable()) return false;
    applySettings();
    const DocxSettings* settings = context_.store().settings();
    for (const auto& section : sections)
        if (section) section->placeGutter(settings && settings->gutterAtTop);
    ProgressStep();
    section_ = sections.front().get();
    nextSection_ = 1;
    applyPageNumbering(*section_, true);
    inheritHeaderFooterRefs(*section_);
    if (!buildStyles()) return false;
    ProgressStep();

    for (std::unique_ptr<PageList>* pages : {&document_.altPages, &document_.pages})
        if (*pages) (*pages)->removeRange(1, (*pages)->count(), true);
    newPage(DocxPageList::Border, false);
    newPage(DocxPageList::Body, true);
    ProgressStep();

    const int8_t parsed = parseMainPart(handlerSlot);
    firstStep_ = false;
    if (!parsed) return false;
    ProgressStep();
    return true;
}

bool DocxDocumentBuilder::laterStep() {
    if (!parseSuspended_) return true;
    currentPage_ = document_.pages ? document_.pages->at1(document_.pages->count()) : nullptr;
    currentBodyFrame_ = currentPage_ ? currentPage_->resumeColumn() : nullptr;
    if (currentBodyFrame_ && currentBodyFrame_->paragraphs())
        paragraphCounter_ = currentBodyFrame_->paragraphs()->count();
    reopenPageAfterBreak();
    ProgressStep();
    parseSuspended_ = false;
    return OpcResumeParse(*this) == 1;
}

void DocxDocumentBuilder::reopenPageAfterBreak() {
    ParagraphNode* last = pageBreakSeen_ && currentBodyFrame_ ? currentBodyFrame_->lastParagraph() : nullptr;
    if (!last) return;
    if (last->endsSection()) {
        newPage(DocxPageList::Body, true);
    } else if (const CharCell* cell = last->lastChar(); cell && cell->isPageBreak()) {
        newPage(DocxPageList::Body, false);
    }
}

}  // namespace kx
