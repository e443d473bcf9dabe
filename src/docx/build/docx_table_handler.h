// The handler of a w:tbl as the body knows it: the body makes one for each table and builds it when
// the table ends. The table reader (docx_table_reader.h) is the handler it makes.
#pragma once

#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxDocumentBuilder;

class DocxTableHandler : public SaxHandler {
  public:
    explicit DocxTableHandler(DocxDocumentBuilder&) {}
};

}  // namespace kx
