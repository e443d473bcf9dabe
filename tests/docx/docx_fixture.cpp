/*
 * Builds small .docx packages in memory, loads them and turns the loaded model back into plain
 * text that tests can compare. DocxPackage::build() writes the parts and the relationships that
 * tie them to the main document. DocxLoadTest sets up an empty document, open() reads the package
 * bytes and creates the loader, and load() runs it. The text functions then walk pages, frames,
 * paragraphs and cells, so they show content only after a load.
 */
#include "docx_fixture.h"

#include "../graphics/text/font_test_support.h"
#include "../ooxml/zip_builder.h"
#include "wordproc/model/cursor.h"
#include "wordproc/model/doc_view.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/page_numbers.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_page.h"

namespace kx::test {

// Starts with a space so that it can follow a root element's name directly. The prefixes w, r and
// mc are thereby bound in every root that uses it.
const char* const kWordNamespaces =
    R"( xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")"
    R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships")"
    R"( xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006")";

namespace {

const std::string kRelationshipType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// The id and target go in as given, so a target with special characters must pass through
// Escaped() first. External marks the target as an address outside the package, not as a part
// inside it.
std::string Relationship(const std::string& id, const std::string& type, const std::string& target,
                         bool external = false) {
    return "<Relationship Id=\"" + id + "\" Type=\"" + kRelationshipType + type + "\" Target=\"" + target +
           "\"" + (external ? " TargetMode=\"External\"" : "") + "/>";
}

// Replaces the characters that would break a double-quoted attribute value. Working in one pass
// keeps the ampersands it writes from being escaped again.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '<')
            out += "&lt;";
        else
            out += c;
    }
    return out;
}

}  // namespace

// Gives a complete part with its root, because build() stores header and footer XML unchanged,
// unlike notes and styles, which it wraps itself.
std::string HeaderPart(const std::string& content) {
    return std::string("<w:hdr") + kWordNamespaces + ">" + content + "</w:hdr>";
}

std::string FooterPart(const std::string& content) {
    return std::string("<w:ftr") + kWordNamespaces + ">" + content + "</w:ftr>";
}

// The text is not escaped, so it must already be valid XML content. The space attribute keeps
// leading and trailing blanks.
std::string Paragraph(const std::string& text) {
    return "<w:p><w:r><w:t xml:space=\"preserve\">" + text + "</w:t></w:r></w:p>";
}

std::string DocxPackage::documentXml() const {
    return std::string("<?xml version=\"1.0\"?><w:document") + kWordNamespaces + ">" + backgroundXml +
           "<w:body>" + body + "</w:body></w:document>";
}

std::string DocxPackage::build() const {
    std::vector<ZipFixtureEntry> parts{{.name = "word/document.xml", .data = documentXml()}};
    std::string rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"x\">";
    // Headers and footers share this counter: two headers and one footer become header1.xml,
    // header2.xml and footer3.xml.
    int n = 0;
    for (const DocxPart& header : headers) {
        const std::string name = "header" + std::to_string(++n) + ".xml";
        rels += Relationship(header.id, "header", name);
        parts.push_back({.name = "word/" + name, .data = header.xml});
        // Only the first header gets the related parts and a relationships part of its own.
        if (n > 1 || headerRelated.empty()) continue;
        std::string own = "<?xml version=\"1.0\"?><Relationships xmlns=\"x\">";
        for (const DocxRelatedPart& part : headerRelated) {
            own += Relationship(part.id, part.type, part.target);
            parts.push_back({.name = "word/" + part.target, .data = part.data});
        }
        parts.push_back({.name = "word/_rels/" + name + ".rels", .data = own + "</Relationships>"});
    }
    for (const DocxPart& footer : footers) {
        const std::string name = "footer" + std::to_string(++n) + ".xml";
        rels += Relationship(footer.id, "footer", name);
        parts.push_back({.name = "word/" + name, .data = footer.xml});
    }
    if (!footnotes.empty()) {
        rels += Relationship("rIdFootnotes", "footnotes", "footnotes.xml");
        parts.push_back(
            {.name = "word/footnotes.xml",
             .data = std::string("<w:footnotes") + kWordNamespaces + ">" + footnotes + "</w:footnotes>"});
        std::string own = "<?xml version=\"1.0\"?><Relationships xmlns=\"x\">";
        // Here the xml field holds the link's address, not markup, hence the escaping.
        for (const DocxPart& link : footnoteHyperlinks)
            own += Relationship(link.id, "hyperlink", Escaped(link.xml), true);
        parts.push_back({.name = "word/_rels/footnotes.xml.rels", .data = own + "</Relationships>"});
    }
    if (!endnotes.empty()) {
        rels += Relationship("rIdEndnotes", "endnotes", "endnotes.xml");
        parts.push_back(
            {.name = "word/endnotes.xml",
             .data = std::string("<w:endnotes") + kWordNamespaces + ">" + endnotes + "</w:endnotes>"});
    }
    // Stored as given, so the string must bring its own root element.
    if (!fontTable.empty()) {
        rels += Relationship("rIdFonts", "fontTable", "fontTable.xml");
        parts.push_back({.name = "word/fontTable.xml", .data = fontTable});
    }
    // The content members are references into this package, so the table copies no XML. An empty
    // string leaves out both the part and its relationship.
    const struct {
        const std::string& content;
        const char* root;
        const char* type;
    } propertyParts[] = {{styles, "styles", "styles"},
                         {numbering, "numbering", "numbering"},
                         {settings, "settings", "settings"}};
    for (const auto& [content, root, type] : propertyParts) {
        if (content.empty()) continue;
        const std::string name = std::string(root) + ".xml";
        rels += Relationship(std::string("rId_") + root, type, name);
        parts.push_back(
            {.name = "word/" + name,
             .data = std::string("<w:") + root + kWordNamespaces + ">" + content + "</w:" + root + ">"});
    }
    for (const DocxRelatedPart& part : related) {
        rels += Relationship(part.id, part.type, part.target);
        // Targets are relative to the main document's folder, so media/a.png is stored as
        // word/media/a.png.
        parts.push_back({.name = "word/" + part.target, .data = part.data});
    }
    for (const DocxPart& link : hyperlinks)
        rels += Relationship(link.id, "hyperlink", Escaped(link.xml), true);
    rels += "</Relationships>";
    // Added last because each step above may still append to the relationships.
    parts.push_back({.name = "word/_rels/document.xml.rels", .data = rels});
    return PackageFixture(mainTarget, std::move(parts)).build();
}

void DocxLoadTest::SetUp() {
    EngineHeapTest::SetUp();
    // A failure here returns from SetUp() with the document still null; the test body is then not
    // run, but TearDown() is, and its resets accept null.
    ASSERT_NE(CreateFontEngine(DebianFontSources()), nullptr);
    document = std::make_unique<WpDocument>();
    document->pages = std::make_unique<PageList>(document.get());
    document->altPages = std::make_unique<PageList>(document.get());
    document->pageNumberRanges = std::make_unique<PageNumberRanges>();
    document->engineRecord = std::make_unique<NoteSettingsBlock>();
    document->fieldTable = std::make_unique<FieldTable>();
    document->cursor = std::make_unique<WpCursor>();
    document->view = std::make_unique<WpDocView>();
    document->view->attach(document.get());
    document->documentType = WpDocumentType::Docx;
}

// Releases in reverse order of use: the loader works on the package and the document, so it goes
// before both, and the base fixture closes last.
void DocxLoadTest::TearDown() {
    loader.reset();
    opc.reset();
    document.reset();
    DestroyFontEngine();
    EngineHeapTest::TearDown();
}

bool DocxLoadTest::open(const std::string& bytes) {
    // Kept in a member so that the memory handed to the package outlives the caller's string.
    bytes_ = bytes;
    opc = std::make_unique<OpcPackage>();
    if (!OpcOpenPackageFromMemory(*opc, {reinterpret_cast<const uint8_t*>(bytes_.data()), bytes_.size()}))
        return false;
    loader = std::make_unique<DocxLoader>(*opc, *document);
    return true;
}

// Without a loader, as after a failed open() on a fresh fixture, this returns false.
bool DocxLoadTest::load(int32_t page) {
    return loader && loader->loadStep(page);
}

// In the switch, continue moves on to the next cell, while break falls through to the code below
// that writes the cell's character. A frame without a paragraph list gives an empty string.
std::string DocxLoadTest::frameText(const FrameNode& frame) const {
    std::string out;
    const ParagraphList* list = frame.paragraphs();
    for (const ParagraphNode* p = list ? list->first() : nullptr; p; p = list->next(p)) {
        for (int32_t i = 0; i < p->charCount(); ++i) {
            const CharCell& cell = *p->charAt(i);
            const uint8_t flags = cell.attrFlags();
            switch (cell.attrKind()) {
                case CellKind::Note:
                    // A number inside the note itself prints as [1^], a reference to it in the
                    // text as [^1].
                    out += flags == CellFlag::kFootnoteNumber || flags == CellFlag::kEndnoteNumber
                               ? "[" + std::to_string(cell.unit) + "^]"
                               : "[^" + std::to_string(cell.unit) + "]";
                    continue;
                case CellKind::Field:
                    // Field marks become braces; field cells that count as text are written like
                    // ordinary characters.
                    if (!(flags & CellFlag::kCountsAsText)) {
                        out += flags & CellFlag::kFieldStart ? "{" : "}";
                        continue;
                    }
                    break;
                case CellKind::Anchor:
                    // Calls back into frameText() for each table cell, so nested tables are
                    // written in place, at their anchor.
                    out += anchoredTableText(cell);
                    continue;
                case CellKind::Bookmark:
                    continue;
                default:
                    if (flags & CellFlag::kPageNumber) {
                        out += '#';
                        continue;
                    }
                    break;
            }
            if (cell.unit == kParagraphMarkUnit)
                out += '\n';
            else if (cell.unit == 11)
                out += '\n';
            else
                out += cell.unit < 0x80 ? static_cast<char>(cell.unit) : '?';
        }
    }
    return out;
}

std::string DocxLoadTest::anchoredTableText(const CharCell& anchor) const {
    const FrameNode* frame = anchor.frameById(document.get());
    std::string out;
    // An anchor whose frame is missing or holds no table skips the loop and gives an empty string.
    for (const TableCell* c = frame && frame->table() ? frame->table()->firstCell() : nullptr; c;
         c = TableRow::nextCell(c, true))
        out += c->frame() ? frameText(*c->frame()) : "";
    return out;
}

std::string DocxLoadTest::bodyText() const {
    std::string out;
    // Page numbers start at 1, so the count itself is included. Margin frames are left out;
    // marginText() reads those.
    for (int32_t n = 1; n <= document->pages->count(); ++n) {
        const WpPage& page = *document->pages->at1(n);
        for (FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f))
            out += frameText(*f);
    }
    return out;
}

// Returns the first margin frame of the given kind. A missing page and a missing frame give
// different markers, so neither is mistaken for an empty frame.
std::string DocxLoadTest::marginText(int32_t page, int kind) const {
    const WpPage* p = document->pages->at1(page);
    if (!p) return "<no page>";
    for (FrameNode* f = p->marginFrames.first(); f; f = p->marginFrames.next(f))
        if (int(f->kind) == kind) return frameText(*f);
    return "<none>";
}

}  // namespace kx::test
