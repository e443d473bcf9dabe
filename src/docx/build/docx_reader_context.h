// The handler of every part of a .docx package but the stepwise body parse: it tells each part by
// its root element and hands the part's elements on by state code. It pre-scans the main part for
// its sections, and reads header, footer and note parts for the builder, whose content goes through
// the builder's body handler.
//
// It owns what the satellite parts produce (sections; styles, numbering, fonts and settings in its
// property store; the theme) and lives as long as the loader.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "base/allocator.h"
#include "base/chars.h"
#include "docx/parts/docx_property_store.h"
#include "docx/parts/docx_section.h"
#include "docx/parts/docx_states.h"
#include "ooxml/sax/sax_handler.h"
#include "ooxml/zip/zip_source.h"

namespace kx {

class DocxBackground;
class DocxDocumentBuilder;
class FrameNode;
class OpcPackage;
class ThemePartReader;

// The main part of a package whose main document is a word-processing document.
inline constexpr char kDocxMainPartName[] = "word/document.xml";

// The handler of one footnote or endnote: its block-level content goes through the builder's body
// handler, like the body's own.
class DocxNoteHandler : public SaxHandler {
  public:
    explicit DocxNoteHandler(DocxDocumentBuilder& builder) : builder_(builder) {}
    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;

  private:
    DocxDocumentBuilder& builder_;
};

class DocxReaderContext : public SaxHandler {
  public:
    DocxReaderContext(OpcPackage& package, SaxHandler** handlerSlot);
    ~DocxReaderContext() override;

    void setBuilder(DocxDocumentBuilder* builder) { builder_ = builder; }
    DocxDocumentBuilder* builder() const { return builder_; }
    OpcPackage& package() const { return package_; }
    // What the styles, numbering, font table and settings parts gave.
    DocxPropertyStore& store() { return store_; }

    // Every part's elements go by the part's root element and the state it set.
    int start(SaxElementRecord& record) override { return docxPartDispatch(record); }
    int end(SaxElementRecord& record) override { return endElement(record); }
    int docxPartDispatch(SaxElementRecord& record);
    int endElement(SaxElementRecord& record);

    // Inflates the main part and parses it for its sections alone: true when it was read and gave at
    // least one. The inflated part stays for the body's parse.
    bool prescan();
    // The main part as the pre-scan inflated it; the body's parse takes it over.
    ZipBlock& mainPartBytes() { return mainPart_; }
    // The pre-scan of the main part (state 55): sections only.
    int scanDocument(SaxElementRecord& record);
    // A w:footnote or w:endnote (states 28 and 48).
    int startNote(SaxElementRecord& record);
    // Parses the notes part with this context in the handler slot, then puts back what was there.
    int8_t readNotesPart(bool footnotes);
    // The same for the header (kind 19) or footer (20) part of that relationship id.
    int8_t readHeaderFooterPart(std::string_view relationshipId, uint8_t kind);

    // Every w:sectPr of the main part in document order; one default section when it has none.
    const Vector<std::unique_ptr<DocxSection>>& sections() const { return sections_; }
    bool prescanned() const { return !sections_.empty(); }
    // The main part's w:background; null without one.
    const DocxBackground* background() const { return background_.get(); }

    // The w:id of the note being read, and of the last separator note.
    int32_t noteId() const { return noteId_; }
    int32_t separatorNoteId() const { return separatorNoteId_; }

  private:
    int startPart(SaxElementRecord& record);
    // Installs a property part's handler at the part's root element and lets it read that element.
    int startPropertyPart(SaxElementRecord& record, SaxHandler& handler);

    OpcPackage& package_;
    SaxHandler** handlerSlot_;
    DocxDocumentBuilder* builder_ = nullptr;
    Vector<std::unique_ptr<DocxSection>> sections_;
    DocxPropertyStore store_;
    std::unique_ptr<SaxHandler> partHandler_;  // the handler of the property part being read
    std::unique_ptr<ThemePartReader> theme_;
    std::unique_ptr<DocxBackground> background_;
    std::unique_ptr<DocxNoteHandler> noteHandler_;
    ZipBlock mainPart_;
    int32_t noteId_ = 0;
    int32_t separatorNoteId_ = 0;
    bool prescanning_ = false;
};

}  // namespace kx
