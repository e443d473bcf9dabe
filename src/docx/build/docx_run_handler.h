// The handler of one w:r: it hands text, symbols and tabs to the builder, writes the cells of
// breaks, note references and hyperlink starts, follows complex fields, and passes over drawings
// and pictures, which their own readers build.
#pragma once

#include <cstdint>
#include <memory>

#include "docx/parts/body_properties.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxDocumentBuilder;
class DocxParagraphHandler;
class DrawingAnchorHandler;
class VmlPictureHandler;

class DocxRunHandler : public SaxHandler {
  public:
    DocxRunHandler(DocxDocumentBuilder& builder, DocxParagraphHandler& paragraph);
    ~DocxRunHandler() override;

    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;

    // The run's interned attribute index, resolving its properties on first use.
    uint16_t attr();

  private:
    int readElement(SaxElementRecord& record);
    // The attribute of a w:sym: the run's, in the symbol's own font when it names one.
    uint16_t symbolAttr(const char* font);
    void writeBreak(const SaxElementRecord& record);
    void writeNoteReference(const SaxElementRecord& record, bool footnote);
    void writeNoteMark(bool footnote);
    void writeText(const SaxElementRecord& record);
    void openHyperlink();

    DocxDocumentBuilder& builder_;
    DocxParagraphHandler& paragraph_;
    DocxRunProperties properties_;
    std::unique_ptr<DrawingAnchorHandler> drawing_;  // of the w:drawing being read
    std::unique_ptr<VmlPictureHandler> vml_;
};

}  // namespace kx
