// The handler of a w:tbl as the body needs it: the paragraphs of its cells are read in order with
// the builder marked as in a cell, so that their text, notes and fields keep their place in the flow.
#pragma once

#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxDocumentBuilder;

class DocxTableHandler : public SaxHandler {
  public:
    explicit DocxTableHandler(DocxDocumentBuilder& builder) : builder_(builder) {}
    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;

  private:
    DocxDocumentBuilder& builder_;
    int cellDepth_ = 0;
};

}  // namespace kx
