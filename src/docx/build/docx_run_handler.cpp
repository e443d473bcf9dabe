/*
 * Turns the children of one w:r into character cells of the document builder. What the start tag
 * tells in full, such as tabs, symbols, breaks and note references, is written at once by
 * readElement; properties, text, drawings and field instructions wait for their end tag in end().
 * The cells take their attributes from attr(), which resolves the run's properties once. State
 * that outlasts a run, such as an open hyperlink or a pending page field, is kept in the paragraph
 * handler and the builder.
 */
#include "docx/build/docx_run_handler.h"

#include "docx/build/docx_document_builder.h"
#include "docx/build/docx_format_builder.h"
#include "docx/build/docx_paragraph_handler.h"
#include "docx/build/docx_reader_context.h"
#include "docx/drawingml/docx_drawing_builder.h"
#include "docx/drawingml/drawing_anchor_handler.h"
#include "docx/vml/vml_picture_handler.h"
#include "ooxml/sax/sax_attributes.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

enum class RunElement {
    Properties,
    Text,
    Symbol,
    Tab,
    Drawing,
    Picture,
    RenderedPageBreak,
    Break,
    FootnoteReference,
    EndnoteReference,
    FootnoteMark,
    EndnoteMark,
    FieldChar,
    Instruction,
    Skipped,
};

// A name missing here is passed over but its children are still read, so the content of
// mc:Fallback reaches readElement. Skipped drops the whole subtree, which keeps the mc:Choice twin
// of that content from being written as well.
constexpr SaxNameTable kRunElements{{
    SaxName<RunElement>{"w:rPr", RunElement::Properties},
    {"w:t", RunElement::Text},
    {"w:sym", RunElement::Symbol},
    {"w:tab", RunElement::Tab},
    {"w:ptab", RunElement::Tab},
    // Drawings have readers of their own; VML pictures and objects are read here.
    {"w:drawing", RunElement::Drawing},
    {"w:pict", RunElement::Picture},
    {"w:object", RunElement::Picture},
    {"w:lastRenderedPageBreak", RunElement::RenderedPageBreak},
    {"w:br", RunElement::Break},
    {"w:footnoteReference", RunElement::FootnoteReference},
    {"w:endnoteReference", RunElement::EndnoteReference},
    {"w:footnoteRef", RunElement::FootnoteMark},
    {"w:endnoteRef", RunElement::EndnoteMark},
    {"w:fldChar", RunElement::FieldChar},
    {"w:instrText", RunElement::Instruction},
    {"mc:Choice", RunElement::Skipped},
    {"w:delText", RunElement::Skipped},
}};

// Cells of breaks.
constexpr char16_t kLineBreakUnit = 11;
constexpr uint8_t kTextWrappingBreak = 64;
constexpr uint8_t kBreakInLinkFlags = 0xC4;
constexpr uint8_t kLinkStartFlags = 0xC1;
// The flag bits a single blank's attributes carry for layout.
constexpr uint16_t kBlankKeeps = TextFlag::kReaderBit2;
constexpr uint16_t kSingleBlank = TextFlag::kReaderBit3;

}  // namespace

DocxRunHandler::DocxRunHandler(DocxDocumentBuilder& builder, DocxParagraphHandler& paragraph)
    : builder_(builder), paragraph_(paragraph), properties_(&builder.context().store(), true) {
    // The run starts from the document defaults with the paragraph style's mark properties over them,
    // and what the table's style and its conditional formats give the cell over those.
    if (const DocxRunProperties* mark = paragraph.properties().markProperties.get()) properties_.merge(*mark);
    if (const DocxRunProperties* table = builder.paragraphState().tableStyleRun) properties_.merge(*table);
}

DocxRunHandler::~DocxRunHandler() = default;

// The first call fixes the index for the whole run, so it must not come before w:rPr has been
// read; the format places w:rPr first in a run.
uint16_t DocxRunHandler::attr() {
    if (!properties_.attrResolved())
        builder_.formatBuilder().resolveRunProperties(properties_, paragraph_.inHyperlink(),
                                                      builder_.paragraphState());
    return properties_.attrIndex;
}

// A symbol's code means a letter of its own font, not of the run's: "F062" in Symbol is a beta.
uint16_t DocxRunHandler::symbolAttr(const char* font) {
    if (!font || !*font) return attr();
    // The symbol's face goes into a copy, so text after the symbol in the same run keeps the run's
    // own font and index.
    DocxRunProperties symbol(properties_.store);
    symbol.assign(properties_);
    symbol.fontNames.setFace(DocxFontNames::Ascii, font);
    return builder_.formatBuilder().resolveRunProperties(symbol, paragraph_.inHyperlink(),
                                                         builder_.paragraphState());
}

// Only elements in the run state are read as run content. Anything nested in a child that set
// another state, such as a w:t, is accepted and ignored.
int DocxRunHandler::start(SaxElementRecord& record) {
    record.handler = this;
    return record.state == kDocxRunState ? readElement(record) : 1;
}

int DocxRunHandler::readElement(SaxElementRecord& record) {
    const auto element = kRunElements.lookup(record.name());
    if (!element) return 1;
    switch (*element) {
        case RunElement::Properties:
            record.install(&properties_);
            record.state = kDocxRunPropsState;
            // end() resolves the attributes when the properties are complete, so the end must be
            // reported.
            record.wantEnd();
            break;
        case RunElement::Text:
            // Set before the page field test, so a paragraph whose only text is a replaced field
            // result still counts as having runs.
            paragraph_.setHasRuns();
            if (paragraph_.pageFieldPending()) {
                // The cached result of a page field: the live number replaces it.
                record.skipContent();
                break;
            }
            // The link's start cell has to stand before the text it covers, so it is written
            // first.
            openHyperlink();
            record.state = kDocxTextState;
            record.wantEnd();
            break;
        case RunElement::Symbol: {
            paragraph_.setHasRuns();
            const char* code = record.attribute("w:char");
            // Without a code there is nothing to write, though the paragraph already counts as
            // having runs.
            if (!code) break;
            openHyperlink();
            builder_.addRun({.attr = symbolAttr(record.attribute("w:font")),
                             .text = code,
                             .symbol = true,
                             .inField = paragraph_.inHyperlink(),
                             .plain = paragraph_.plain()});
            break;
        }
        case RunElement::Tab:
            openHyperlink();
            // A w:ptab becomes a plain tab as well: its alignment attributes are not read.
            builder_.addRun({.attr = attr(), .text = "\t", .plain = paragraph_.plain()});
            break;
        case RunElement::Picture:
            // One handler reads every w:pict and w:object of the run, so that an object's shapes take
            // the filled default of the shape type before it.
            if (!vml_) vml_ = std::make_unique<VmlPictureHandler>(builder_);
            // Only a w:pict starts afresh; a w:object keeps the default left by the picture before
            // it.
            if (record.name() == "w:pict") vml_->resetFilledDefault();
            record.handler = vml_.get();
            record.state = kDocxPictureState;
            break;
        case RunElement::Drawing:
            // Each drawing gets a new handler, which end() builds from and frees.
            drawing_ = std::make_unique<DrawingAnchorHandler>(builder_);
            record.install(drawing_.get());
            record.state = kDocxDrawingState;
            record.wantEnd();
            break;
        case RunElement::Skipped:
            record.skipContent();
            break;
        case RunElement::RenderedPageBreak:
            // This element only records where an earlier layout broke the page, so no cell is
            // written.
            builder_.setPendingBreakParagraph(nullptr);
            builder_.progressStep();
            break;
        case RunElement::Break:
            writeBreak(record);
            break;
        case RunElement::FootnoteReference:
        case RunElement::EndnoteReference:
            writeNoteReference(record, *element == RunElement::FootnoteReference);
            break;
        case RunElement::FootnoteMark:
        case RunElement::EndnoteMark:
            writeNoteMark(*element == RunElement::FootnoteMark);
            break;
        case RunElement::FieldChar: {
            // A missing attribute is null, which a string_view cannot be made from; the empty
            // string matches none of the types below.
            const std::string_view type =
                record.attribute("w:fldCharType") ? record.attribute("w:fldCharType") : "";
            if (type == "begin") {
                builder_.setFieldResult(false);
            } else if (type == "separate") {
                builder_.setFieldResult(true);
            } else if (type == "end") {
                // A field may have no "separate" mark, so its end sets the flag too; otherwise the
                // false from "begin" would last beyond the field.
                builder_.setFieldResult(true);
                // The page number is written here, after the cached result has been passed over.
                paragraph_.emitPageField();
            }
            break;
        }
        case RunElement::Instruction:
            record.wantEnd();
            break;
    }
    return 1;
}

void DocxRunHandler::openHyperlink() {
    // Every hyperlink opens with a start cell, whether or not its first run has properties.
    if (!paragraph_.inHyperlink() || builder_.hyperlinkOpened()) return;
    // The flag lives in the builder, so later runs of the same link do not write a second start
    // cell.
    builder_.setHyperlinkOpened(true);
    const FieldTable* fields = builder_.document().fieldTable.get();
    // One past the highest slot in the table: 5 when maxSlot() is 4, and 0 when there is no table.
    const auto slot = static_cast<char16_t>(fields ? fields->maxSlot() + 1 : 0);
    builder_.appendCell(CharCell::make(slot, attr(), CellKind::Field, kLinkStartFlags));
}

void DocxRunHandler::writeBreak(const SaxElementRecord& record) {
    // Breaks in a paragraph with frame properties are dropped: no cell and no new paragraph.
    if (paragraph_.properties().hasFrameProperties) return;
    const std::string_view type = record.attribute("w:type") ? record.attribute("w:type") : "";
    // A line break is the default: it stands for a missing or unknown type, and for every type
    // when breaksAreLines() holds.
    char16_t unit = kLineBreakUnit;
    uint8_t flags = 0;
    bool pageBreak = false;
    if (!builder_.breaksAreLines()) {
        if (type == "page") {
            unit = kParagraphMarkUnit;
            flags = CellFlag::kPageBreak;
            pageBreak = true;
        } else if (type == "column") {
            unit = kParagraphMarkUnit;
            flags = CellFlag::kColumnBreak;
        } else if (type == "textWrapping") {
            flags = kTextWrappingBreak;
        }
    }
    const bool inLink = paragraph_.inHyperlink();
    // Inside a hyperlink the cell is a Field cell with fixed flags in place of those chosen above;
    // the unit and pageBreak still follow the break's type.
    builder_.appendCell(CharCell::make(unit, attr(), inLink ? CellKind::Field : CellKind::Text,
                                       inLink ? kBreakInLinkFlags : flags));
    ParagraphList* list = builder_.currentParagraphList();
    if (!list) return;
    if (pageBreak) {
        // breakPage takes over from here, and the return keeps the code below from adding another
        // paragraph.
        paragraph_.setPageBreak();
        builder_.breakPage(list, paragraph_);
        return;
    }
    // Read before newParagraph, which changes what last() gives. The text after the break then
    // goes on with the same paragraph properties; an empty list gives index 0.
    const int32_t paraIndex = list->last() ? list->last()->paraIndex : 0;
    if (builder_.newParagraph(list)) list->last()->paraIndex = paraIndex;
}

void DocxRunHandler::writeNoteReference(const SaxElementRecord& record, bool footnote) {
    const char* id = record.attribute("w:id");
    // A reference without an id has no note to point to, so no cell is written.
    if (!id) return;
    CharCell cell{attr(), 0};
    builder_.makeNoteReference(
        cell, true, footnote ? CellFlag::kFootnoteReference : CellFlag::kEndnoteReference, StrToInt(id));
    // References inside table cells are kept too: their notes are numbered in the same sequence.
    builder_.appendCell(cell);
    // The two kinds are recorded apart, so a document with footnotes alone does not count endnotes
    // as referenced.
    if (footnote)
        builder_.setFootnotesReferenced();
    else
        builder_.setEndnotesReferenced();
}

// Writes the number that stands inside the note itself. The element carries no id, so 0 is passed,
// and the paragraph, if there is one, takes the number of the note now being built.
void DocxRunHandler::writeNoteMark(bool footnote) {
    CharCell cell{attr(), 0};
    builder_.makeNoteReference(cell, false, footnote ? CellFlag::kFootnoteNumber : CellFlag::kEndnoteNumber,
                               0);
    if (ParagraphNode* node = builder_.lastParagraph()) node->noteId = builder_.currentNoteNumber();
    builder_.appendCell(cell);
}

void DocxRunHandler::writeText(const SaxElementRecord& record) {
    const std::string_view text = record.text();
    if (text.empty()) return;
    // A lone blank is marked for layout on a copy of the run's attributes: interned records never
    // change, since other runs share them.
    uint16_t index = attr();
    // A text of one blank gets kSingleBlank unless kBlankKeeps is set; any other text has the bit
    // cleared. So " " in a run with neither bit is interned under a new index, while "a" in the
    // same run leaves the copy equal and keeps the run's index.
    TextAttr marked = builder_.textAttr(index);
    const bool single = text == " " && !(marked.flags & kBlankKeeps);
    marked.flags = static_cast<uint16_t>(single ? marked.flags | kSingleBlank : marked.flags & ~kSingleBlank);
    if (marked != builder_.textAttr(index)) index = builder_.internTextAttr(marked);
    // Text of size zero leaves no cells.
    if (builder_.textAttr(index).size == 0) return;
    // Small caps are passed as upper case just like full caps.
    builder_.addRun(
        {.attr = index,
         .text = record.element->text,
         .inField = paragraph_.inHyperlink(),
         .plain = paragraph_.plain(),
         .upperCase = properties_.toggle(DocxToggle::Caps) || properties_.toggle(DocxToggle::SmallCaps)});
}

int DocxRunHandler::end(SaxElementRecord& record) {
    const std::string_view name = record.name();
    if (name == "w:rPr") {
        // Called for its effect: the index is now cached for all the run writes. The link is
        // opened here too, so it gets its start cell even if the run holds no text.
        attr();
        openHyperlink();
    } else if (name == "w:t") {
        writeText(record);
    } else if (name == "w:instrText") {
        // The paragraph remembers the field, because its instruction, result and end marks usually
        // stand in separate runs.
        paragraph_.readFieldInstruction(record.text());
    } else if (name == "w:drawing" && drawing_ && record.handler == drawing_.get()) {
        // Built only now, when the handler has read the whole drawing; the test above makes sure
        // that the ending element is the one this handler was installed for.
        DocxDrawingBuilder(builder_).buildDrawing(*drawing_);
        drawing_.reset();
    }
    return 1;
}

}  // namespace kx
