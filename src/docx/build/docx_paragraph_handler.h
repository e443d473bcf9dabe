// The handler of one w:p: it receives the paragraph's properties, runs, hyperlinks, bookmarks and
// simple fields, through any wrapper it does not know (insertions, smart tags, content controls).
// Text that a tracked change removed or moved away (w:del, w:moveFrom) and the newer alternative of a
// compatibility block (mc:Choice) are skipped with their subtrees. It holds the per-paragraph state
// that the run handler and the builder read.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/allocator.h"
#include "docx/parts/body_properties.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxDocumentBuilder;
class DocxRunHandler;

class DocxParagraphHandler : public SaxHandler {
  public:
    explicit DocxParagraphHandler(DocxDocumentBuilder& builder);
    ~DocxParagraphHandler() override;

    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;

    // A field instruction: a PAGE field of a header or footer is remembered.
    void readFieldInstruction(std::string_view instruction);
    // Writes the page-number cells of a pending PAGE field.
    void emitPageField();

    DocxDocumentBuilder& builder() const { return builder_; }
    DocxBodyParagraphProperties& properties() { return properties_; }
    const DocxBodyParagraphProperties& properties() const { return properties_; }
    bool inHyperlink() const { return inHyperlink_; }
    bool plain() const { return plain_; }
    bool hasRuns() const { return hasRuns_; }
    void setHasRuns() { hasRuns_ = true; }
    bool deleted() const { return deleted_; }
    bool pageFieldPending() const { return pageField_; }
    bool pageBreak() const { return pageBreak_; }
    void setPageBreak() { pageBreak_ = true; }
    uint16_t lastRunAttr() const { return lastRunAttr_; }

  private:
    void startHyperlink(const SaxElementRecord& record);
    void startBookmark(const SaxElementRecord& record);
    void endBookmark(const SaxElementRecord& record);

    DocxDocumentBuilder& builder_;
    DocxBodyParagraphProperties properties_;
    std::unique_ptr<DocxRunHandler> run_;
    OpcString hyperlinkTarget_;
    uint16_t lastRunAttr_ = 0;
    bool inHyperlink_ = false;
    bool plain_ = false;
    bool hasRuns_ = false;
    bool deleted_ = false;
    bool pageField_ = false;
    bool pageBreak_ = false;
};

}  // namespace kx
