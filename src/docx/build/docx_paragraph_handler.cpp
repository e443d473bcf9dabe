/*
 * Receives the parse events inside one paragraph and passes them on: properties to a layered
 * property reader, each run to a run handler of its own, and hyperlinks, bookmarks and simple
 * fields to the document builder. Opening events pick the handler and remember state, and closing
 * events finish the work. The attribute of the last finished run is kept because hyperlinks and
 * page numbers, which are added at their closing tags, take their formatting from it.
 */
#include "docx/build/docx_paragraph_handler.h"

#include <algorithm>

#include "base/chars.h"
#include "base/code_page.h"
#include "docx/build/docx_document_builder.h"
#include "docx/build/docx_reader_context.h"
#include "docx/build/docx_run_handler.h"
#include "docx/frames/paragraph_frame.h"
#include "ooxml/sax/sax_attributes.h"
#include "wordproc/model/char_cell.h"

namespace kx {
namespace {

enum class ParagraphElement { Properties, Run, Hyperlink, BookmarkStart, BookmarkEnd, SimpleField, Skipped };

constexpr SaxNameTable kParagraphElements{{
    SaxName<ParagraphElement>{"w:pPr", ParagraphElement::Properties},
    {"w:r", ParagraphElement::Run},
    {"w:hyperlink", ParagraphElement::Hyperlink},
    {"w:bookmarkStart", ParagraphElement::BookmarkStart},
    {"w:bookmarkEnd", ParagraphElement::BookmarkEnd},
    {"w:fldSimple", ParagraphElement::SimpleField},
    {"w:del", ParagraphElement::Skipped},
    {"w:moveFrom", ParagraphElement::Skipped},
    {"mc:Choice", ParagraphElement::Skipped},
}};

// Bookmark names are kept to this many UTF-16 units.
constexpr int kBookmarkNameUnits = 42;

// The page-number cell's unit by the section's number format.
constexpr char16_t kArabicPageNumber = 132;
constexpr char16_t kLowerRomanPageNumber = 133;
constexpr char16_t kUpperRomanPageNumber = 134;

// Field names are case-insensitive: "page" and "Page" are page fields as "PAGE" is.
bool IsPageFieldName(std::string_view name) {
    constexpr std::string_view kPage = "page";
    // Equal lengths keep the index into kPage in range and rule out longer names such as
    // "PAGEREF".
    if (name.size() != kPage.size()) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        // Only ASCII capitals are folded, so the result does not depend on the locale.
        const char c = name[i] >= 'A' && name[i] <= 'Z' ? char(name[i] - 'A' + 'a') : name[i];
        if (c != kPage[i]) return false;
    }
    return true;
}

}  // namespace

DocxParagraphHandler::DocxParagraphHandler(DocxDocumentBuilder& builder)
    : builder_(builder), properties_(&builder.context().store(), true, true) {
    // A table style lies between the document's defaults and the paragraph's own style.
    if (const DocxParagraphProperties* table = builder.paragraphState().tableStyleParagraph)
        properties_.layer(*table);
}

// Defined here, where DocxRunHandler is a complete type, as deleting the run held by run_
// requires.
DocxParagraphHandler::~DocxParagraphHandler() = default;

// Takes the record for this handler first; the properties and run cases then install their own. An
// element met in another state, or with a name not in the table, gets no further treatment, and
// the return value is 1 on every path.
int DocxParagraphHandler::start(SaxElementRecord& record) {
    record.handler = this;
    if (record.state != kDocxParagraphState) return 1;
    const auto element = kParagraphElements.lookup(record.name());
    if (!element) return 1;
    switch (*element) {
        case ParagraphElement::Properties:
            record.install(&properties_);
            record.state = kDocxParagraphPropsState;
            // Elements that end() has work for ask for their closing event; bookmark marks are
            // complete once opened and do not.
            record.wantEnd();
            break;
        case ParagraphElement::Run:
            run_ = std::make_unique<DocxRunHandler>(builder_, *this);
            hasRuns_ = true;
            record.install(run_.get());
            record.state = kDocxRunState;
            record.wantEnd();
            break;
        case ParagraphElement::Hyperlink:
            startHyperlink(record);
            record.wantEnd();
            break;
        case ParagraphElement::BookmarkStart:
            startBookmark(record);
            break;
        case ParagraphElement::BookmarkEnd:
            endBookmark(record);
            break;
        case ParagraphElement::SimpleField:
            // The instruction is only examined here. The page number is added at the closing tag,
            // after the runs inside the field have set lastRunAttr_.
            if (const char* instruction = record.attribute("w:instr")) readFieldInstruction(instruction);
            record.wantEnd();
            break;
        // The Choice branch of alternate content is passed over as well but does not mark the
        // paragraph as deleted. A Fallback branch is not in the table, so it is not skipped here.
        case ParagraphElement::Skipped:
            // A deletion or a move away: its text is not shown.
            if (record.name() != "mc:Choice") deleted_ = true;
            record.skipContent();
            break;
    }
    return 1;
}

int DocxParagraphHandler::end(SaxElementRecord& record) {
    const std::string_view name = record.name();
    if (name == "w:pPr") {
        // Frame handling sees the complete properties, before the cleared tab stops are taken out.
        if (properties_.frameProps) DocxParagraphFrames(builder_).endParagraphProperties(properties_);
        properties_.removeClearedTabStops();
    } else if (name == "w:r") {
        // The run handler is released only by the closing tag of the run it was installed on, and
        // its attribute has to be read before that.
        if (run_ && record.handler == run_.get()) {
            lastRunAttr_ = run_->attr();
            run_.reset();
        }
    } else if (name == "w:hyperlink") {
        // Only a link that came with an r:id is added; one with just an anchor ends here without a
        // target. The state is then reset so that the next link starts clean.
        if (inHyperlink_) builder_.addHyperlink(hyperlinkTarget_, lastRunAttr_);
        inHyperlink_ = plain_ = false;
        hyperlinkTarget_.clear();
        builder_.setHyperlinkOpened(false);
    } else if (name == "w:fldSimple") {
        emitPageField();
    }
    return 1;
}

void DocxParagraphHandler::startHyperlink(const SaxElementRecord& record) {
    if (const char* id = record.attribute("r:id")) {
        hyperlinkTarget_ = builder_.partHyperlinkTarget(record.partName, id);
        inHyperlink_ = true;
        // The opened mark and the collected field text are cleared so that nothing from an earlier
        // field or link carries over into this one.
        builder_.setHyperlinkOpened(false);
        builder_.fieldText() = WString();
    }
    if (const char* anchor = record.attribute("w:anchor"))
        plain_ = std::string_view(anchor).starts_with("_Toc");
}

void DocxParagraphHandler::startBookmark(const SaxElementRecord& record) {
    const char* id = record.attribute("w:id");
    const char* name = record.attribute("w:name");
    // The name is converted whole, then cut: a converter that runs out of room gives nothing.
    const int length = name ? static_cast<int>(std::string_view(name).size()) : 0;
    // UTF-8 never turns into more UTF-16 units than it has bytes, so the byte length plus one is
    // always enough room.
    Vector<char16_t> units(size_t(length) + 1);
    const int count = length > 0 ? Utf8ToWide(name, length, units.data(), length + 1) : 0;
    // A missing id becomes -1 here and in endBookmark alike. The clamp turns a negative count into
    // an empty name and cuts long ones to 42 units.
    builder_.startBookmark(
        id ? StrToInt(id) : -1,
        WString::FromUnits(units.data(), size_t(std::clamp(count, 0, kBookmarkNameUnits))));
}

void DocxParagraphHandler::endBookmark(const SaxElementRecord& record) {
    const char* id = record.attribute("w:id");
    builder_.endBookmark(id ? StrToInt(id) : -1);
}

void DocxParagraphHandler::readFieldInstruction(std::string_view instruction) {
    // The field's name is its first word: "PAGE \* Arabic \* MERGEFORMAT" is a page field.
    size_t i = 0;
    // Skips leading spaces and any other characters before the first letter.
    while (i < instruction.size() && !IsAsciiLetter(static_cast<unsigned char>(instruction[i])))
        ++i;
    size_t end = i;
    while (end < instruction.size() && instruction[end] != ' ' && instruction[end] != '*' &&
           instruction[end] != '\\')
        ++end;
    // Page fields count only in headers and footers. The flag is set here and cleared by
    // emitPageField.
    if (IsPageFieldName(instruction.substr(i, end - i)) && builder_.inHeaderFooterPart()) pageField_ = true;
}

void DocxParagraphHandler::emitPageField() {
    if (!pageField_) return;
    // Cleared before the checks below, so a field that yields no cell does not leave the flag set
    // for the next one.
    pageField_ = false;
    if (!builder_.fieldResult()) return;
    const DocxSection* section = builder_.currentSection();
    const std::string_view format =
        section ? std::string_view(section->pageNumberFormat) : std::string_view();
    // Formats without a unit of their own, as well as a missing section, use the Arabic one.
    const char16_t unit = format == "upperRoman"   ? kUpperRomanPageNumber
                          : format == "lowerRoman" ? kLowerRomanPageNumber
                                                   : kArabicPageNumber;
    // A dashed number is three cells, a hyphen on each side of the Arabic page number, all with
    // the last run's attribute.
    const bool dashes = format == "numberInDash";
    if (dashes) builder_.appendCell(CharCell{lastRunAttr_, u'-'});
    builder_.appendCell(CharCell::make(unit, lastRunAttr_, CellKind::Text, CellFlag::kPageNumber));
    if (dashes) builder_.appendCell(CharCell{lastRunAttr_, u'-'});
}

}  // namespace kx
