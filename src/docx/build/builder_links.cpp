// Hyperlinks: the target of a w:hyperlink's relationship and the field that the link's text makes.
#include <string_view>

#include "docx/build/docx_document_builder.h"
#include "ooxml/opc/opc_part_access.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

// The cell flags that close a hyperlink field.
constexpr uint8_t kFieldEndFlags = 0xC2;

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace

OpcString DocxDocumentBuilder::partHyperlinkTarget(std::string_view partName,
                                                   std::string_view relationshipId) {
    return OpcGetHyperlinkTarget(package_, partName, relationshipId);
}

void DocxDocumentBuilder::addHyperlink(const OpcString& target, uint16_t attr) {
    ParagraphNode* last = lastParagraph();
    if (target.empty() || !last) {
        fieldText_ = WString();
        return;
    }
    // The whole target is kept: its scheme, its query and any quotation marks it holds.
    std::string_view address(target);
    if (address.starts_with("word/")) address.remove_prefix(5);
    const bool mail =
        Contains(address, "mailto:") && !Contains(address, "http://") && !Contains(address, "https://");
    int32_t slot = 0;
    if (!fieldText_.IsEmpty() && document_.fieldTable) {
        auto field = HyperlinkField::HyperlinkFieldW(
            mail ? HyperlinkField::MailAddress : HyperlinkField::WebAddress, 0, fieldText_,
            WString::FromCStrN(address.data(), ptrdiff_t(address.size())), WString::FromCStr("_blank"));
        field->name = WString::FromCStr("HyperLink");
        slot = document_.fieldTable->add(std::move(field));
    }
    last->cells().append(CharCell::make(static_cast<char16_t>(slot), attr, CellKind::Field, kFieldEndFlags));
    fieldText_ = WString();
}

}  // namespace kx
