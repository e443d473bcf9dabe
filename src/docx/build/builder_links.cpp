// Hyperlinks: the target of a w:hyperlink's relationship and the field that the link's text makes.
#include <string_view>

#include "docx/build/docx_document_builder.h"
#include "docx/build/docx_reader_context.h"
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

// Scans the list in order, so the first entry with the id wins. An id that is not found gives an
// empty target, which addHyperlink treats as no link.
OpcString TargetById(const OpcRelationshipList& links, std::string_view relationshipId) {
    for (const OpcRelationship* link : links)
        if (link->id == relationshipId) return link->target.text();
    return {};
}

constexpr std::string_view kFootnotesPartName = "word/footnotes.xml";
constexpr std::string_view kEndnotesPartName = "word/endnotes.xml";

}  // namespace

// The body and the two note parts answer from lists the builder keeps after the first lookup. Any
// other part name goes to the package on each call.
OpcString DocxDocumentBuilder::partHyperlinkTarget(std::string_view partName,
                                                   std::string_view relationshipId) {
    if (partName == kDocxMainPartName) return mainHyperlinkTarget(relationshipId);
    if (partName == kFootnotesPartName || partName == kEndnotesPartName)
        return noteHyperlinkTarget(partName == kFootnotesPartName, relationshipId);
    return OpcGetHyperlinkTarget(package_, partName, relationshipId);
}

OpcString DocxDocumentBuilder::mainHyperlinkTarget(std::string_view relationshipId) {
    // A part without hyperlinks is looked up once too: its list stays empty.
    if (!mainHyperlinks_) mainHyperlinks_ = OpcListMainHyperlinks(package_).value_or(OpcRelationshipList{});
    return TargetById(*mainHyperlinks_, relationshipId);
}

OpcString DocxDocumentBuilder::noteHyperlinkTarget(bool isFootnote, std::string_view relationshipId) {
    // Slot 0 holds the footnotes' list and slot 1 the endnotes'. The reference lets the load below
    // fill the kept slot itself, and a failed load leaves an empty list there, so it is not tried
    // again.
    std::optional<OpcRelationshipList>& links = noteHyperlinks_[isFootnote ? 0 : 1];
    if (!links)
        links = OpcLoadHyperlinkRelationships(
                    package_, isFootnote ? "word/_rels/footnotes.xml.rels" : "word/_rels/endnotes.xml.rels")
                    .value_or(OpcRelationshipList{});
    return TargetById(*links, relationshipId);
}

// Uses up the text gathered in fieldText_: both ways out clear it, so one link's text cannot run
// into the next.
void DocxDocumentBuilder::addHyperlink(const OpcString& target, uint16_t attr) {
    ParagraphNode* last = lastParagraph();
    if (target.empty() || !last) {
        fieldText_ = WString();
        return;
    }
    // The whole target is kept: its scheme, its query and any quotation marks it holds.
    std::string_view address(target);
    // A target of "word/media/a.bin" becomes "media/a.bin"; the prefix is cut only at the very
    // start.
    if (address.starts_with("word/")) address.remove_prefix(5);
    // The match is made anywhere in the address, so a web address that merely carries "mailto:" in
    // its query still counts as a web address.
    const bool mail =
        Contains(address, "mailto:") && !Contains(address, "http://") && !Contains(address, "https://");
    // Stays 0 when the link has no text or the document has no field table; the closing cell is
    // appended even then.
    int32_t slot = 0;
    if (!fieldText_.IsEmpty() && document_.fieldTable) {
        auto field = HyperlinkField::HyperlinkFieldW(
            mail ? HyperlinkField::MailAddress : HyperlinkField::WebAddress, 0, fieldText_,
            WString::FromCStrN(address.data(), ptrdiff_t(address.size())), WString::FromCStr("_blank"));
        // Set before the move below, after which the table holds the field.
        field->name = WString::FromCStr("HyperLink");
        slot = document_.fieldTable->add(std::move(field));
    }
    // The cell's character value is the field's slot, so the field has to be added to the table
    // first.
    last->cells().append(CharCell::make(static_cast<char16_t>(slot), attr, CellKind::Field, kFieldEndFlags));
    fieldText_ = WString();
}

}  // namespace kx
