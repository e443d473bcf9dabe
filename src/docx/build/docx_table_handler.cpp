/*
 * Reads a table only for the flow of its text: cells mark the builder, while paragraphs and nested
 * tables go to its body handler.
 */
#include "docx/build/docx_table_handler.h"

#include "docx/build/docx_document_builder.h"
#include "docx/parts/docx_reader_context.h"

namespace kx {

int DocxTableHandler::start(SaxElementRecord& record) {
    // Elements no branch names, such as w:tr, keep this handler too, so the cells inside them are
    // reached.
    record.handler = this;
    const std::string_view name = record.name();
    if (name == "w:tc") {
        builder_.enterCell();
        // Without the end call, leaveCell would never balance enterCell.
        record.wantEnd();
    } else if (name == "w:p" || name == "w:tbl") {
        return builder_.bodyHandler(record);
    } else if (name == "w:tblPr" || name == "w:tblGrid" || name == "w:trPr" || name == "w:tcPr" ||
               name == "w:tblPrEx" || name == "mc:Choice" || name == "w:del" || name == "w:moveFrom") {
        record.skipContent();
    }
    return 1;
}

int DocxTableHandler::end(SaxElementRecord& record) {
    if (record.name() == "w:tc") {
        builder_.leaveCell();
        return 1;
    }
    return builder_.endBodyChild(record);
}

}  // namespace kx
