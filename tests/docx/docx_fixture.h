// Word packages written by the tests, and a document to load them into: the main part's body, the
// header, footer and note parts it names, and its hyperlink targets, zipped in memory.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../ooxml/engine_heap_fixture.h"
#include "docx/load/docx_loader.h"
#include "ooxml/opc/opc_package.h"
#include "wordproc/model/wp_document.h"

namespace kx::test {

struct DocxPart {
    std::string id;   // the relationship id the main part names it by
    std::string xml;  // the whole part
};

// A further part the main part relates to: a picture, a chart, a theme.
struct DocxRelatedPart {
    std::string id;
    std::string type;    // the relationship type's last word: "image", "chart", "theme"
    std::string target;  // below word/
    std::string data;
};

struct DocxPackage {
    std::string body;  // the content of w:body
    std::vector<DocxPart> headers = {};
    std::vector<DocxPart> footers = {};
    std::string footnotes = "";  // the content of w:footnotes
    std::string endnotes = "";
    std::vector<DocxPart> hyperlinks = {};          // id and target
    std::vector<DocxPart> footnoteHyperlinks = {};  // the footnotes part's own
    std::string fontTable = "";                     // the whole part
    std::string styles = "";                        // the content of w:styles
    std::string numbering = "";                     // the content of w:numbering
    std::string settings = "";                      // the content of w:settings
    std::string mainTarget = "word/document.xml";
    std::vector<DocxRelatedPart> related = {};
    std::string backgroundXml = "";                   // a w:background before the body
    std::vector<DocxRelatedPart> headerRelated = {};  // the first header's related parts

    std::string build() const;
    // The document part alone.
    std::string documentXml() const;
};

// The namespaces a part's root declares.
extern const char* const kWordNamespaces;
// A w:hdr or w:ftr part holding `content`.
std::string HeaderPart(const std::string& content);
std::string FooterPart(const std::string& content);
// A paragraph of one plain run.
std::string Paragraph(const std::string& text);

class DocxLoadTest : public EngineHeapTest {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the package bytes and makes the loader: false when the package does not open.
    bool open(const std::string& bytes);
    bool load(int32_t page);
    bool loadWhole() { return open(package_.build()) && load(0x7FFFFFFF); }
    bool whole() const { return document->stateBits[1] & 0x01; }

    // The body's text, page by page: a paragraph mark is '\n', a page number '#', a note
    // reference "[^n]", a note's number mark "[n^]", a field start '{' and end '}'.
    std::string bodyText() const;
    // The text of the page's header (19), footer (20) or footnote-area (18) frame.
    std::string marginText(int32_t page, int kind) const;
    std::string frameText(const class FrameNode& frame) const;
    // The text of the cells of the table that an anchor cell names, row by row; "" for other frames.
    std::string anchoredTableText(const CharCell& anchor) const;

    DocxPackage package_;
    std::string bytes_;
    std::unique_ptr<OpcPackage> opc;
    std::unique_ptr<WpDocument> document;
    std::unique_ptr<DocxLoader> loader;
};

}  // namespace kx::test
