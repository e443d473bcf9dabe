/*
 * Routes the elements of the package's parts by the state code in each record: a part's root
 * element sets a state or installs a dedicated handler, and the elements below follow that choice.
 * The pre-scan of the main part needs no builder and fills the section list. Header, footer and
 * note parts need one set beforehand, or they are skipped whole. Each nested parse borrows the
 * shared handler slot and gives it back when it ends.
 */
#include "docx/build/docx_reader_context.h"

#include "base/checked.h"
#include "docx/build/docx_document_builder.h"
#include "docx/parts/docx_colors.h"
#include "docx/vml/docx_page_background.h"
#include "ooxml/drawingml/theme.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/sax/sax_attributes.h"
#include "ooxml/sax/sax_parser.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/wp_document.h"

namespace kx {
namespace {

enum class PartRoot {
    Fonts,
    Styles,
    Numbering,
    Theme,
    Settings,
    Document,
    Header,
    Footer,
    Footnotes,
    Endnotes
};

constexpr SaxNameTable kPartRoots{{
    SaxName<PartRoot>{"w:fonts", PartRoot::Fonts},
    {"w:styles", PartRoot::Styles},
    {"w:numbering", PartRoot::Numbering},
    {"a:theme", PartRoot::Theme},
    {"w:settings", PartRoot::Settings},
    {"w:document", PartRoot::Document},
    {"w:hdr", PartRoot::Header},
    {"w:ftr", PartRoot::Footer},
    {"w:footnotes", PartRoot::Footnotes},
    {"w:endnotes", PartRoot::Endnotes},
}};

// A note without a type is an ordinary one, so null gives false. The three types hold the
// separator lines and the notice, not the text of a note.
bool IsSeparatorNote(const char* type) {
    if (!type) return false;
    const std::string_view t(type);
    return t == "separator" || t == "continuationSeparator" || t == "continuationNotice";
}

// Restores the handler slot when a nested part parse ends, however it ends.
class SlotSwap {
  public:
    // A null slot is allowed: both the swap and the restore then do nothing.
    SlotSwap(SaxHandler** slot, SaxHandler* handler) : slot_(slot), saved_(slot ? *slot : nullptr) {
        if (slot_) *slot_ = handler;
    }
    ~SlotSwap() {
        if (slot_) *slot_ = saved_;
    }
    // A copy would write the saved handler back a second time, perhaps into a slot already given
    // to another parse.
    SlotSwap(const SlotSwap&) = delete;
    SlotSwap& operator=(const SlotSwap&) = delete;

  private:
    SaxHandler** slot_;
    SaxHandler* saved_;
};

}  // namespace

// Only elements still in a note state are block-level content for the builder. Those in a state
// set further down are accepted without action.
int DocxNoteHandler::start(SaxElementRecord& record) {
    record.handler = this;
    if (record.state == kDocxFootnotesState || record.state == kDocxEndnotesState)
        return builder_.docxBodyHandler(record);
    return 1;
}

int DocxNoteHandler::end(SaxElementRecord& record) {
    return builder_.endBodyChild(record);
}

DocxReaderContext::DocxReaderContext(OpcPackage& package, SaxHandler** handlerSlot)
    : package_(package), handlerSlot_(handlerSlot) {}

DocxReaderContext::~DocxReaderContext() = default;

// Property parts do not pass through here below their root, since startPart installs their own
// handlers. For headers and footers the body handler's result is dropped and 1 is returned.
int DocxReaderContext::docxPartDispatch(SaxElementRecord& record) {
    record.handler = this;
    switch (record.state) {
        case kDocxPrescanState:
            return scanDocument(record);
        case kDocxFootnotesState:
        case kDocxEndnotesState:
            return startNote(record);
        case kDocxHeaderState:
        case kDocxFooterState:
            if (builder_) builder_->docxBodyHandler(record);
            return 1;
        case kDocxRootState:
            return startPart(record);
        default:
            return 1;
    }
}

int DocxReaderContext::startPart(SaxElementRecord& record) {
    const auto root = kPartRoots.lookup(record.name());
    // The cases for these four roots use builder_ without testing it, so the check below must come
    // before the switch.
    const bool needsBuilder = root && (*root == PartRoot::Header || *root == PartRoot::Footer ||
                                       *root == PartRoot::Footnotes || *root == PartRoot::Endnotes);
    if (!root || (needsBuilder && !builder_)) {
        record.skipContent();
        return 1;
    }
    switch (*root) {
        case PartRoot::Document:
            // No end is asked for here: scanDocument asks for those it needs.
            record.state = kDocxPrescanState;
            break;
        case PartRoot::Header:
        case PartRoot::Footer:
            builder_->beginHeaderFooter();
            record.state = *root == PartRoot::Header ? kDocxHeaderState : kDocxFooterState;
            // endElement closes the header or footer at this root's end, so that end must be
            // reported.
            record.wantEnd();
            break;
        case PartRoot::Footnotes:
        case PartRoot::Endnotes: {
            const bool footnotes = *root == PartRoot::Footnotes;
            builder_->startNoteArea(footnotes);
            record.state = footnotes ? kDocxFootnotesState : kDocxEndnotesState;
            record.wantEnd();
            break;
        }
        case PartRoot::Fonts:
            // Assigning partHandler_ frees the handler of the property part read before; what it
            // read stays in store_.
            partHandler_ = std::make_unique<DocxFontTableHandler>(store_);
            return startPropertyPart(record, *partHandler_);
        case PartRoot::Styles:
            partHandler_ = std::make_unique<DocxStylesHandler>(store_);
            return startPropertyPart(record, *partHandler_);
        case PartRoot::Numbering:
            partHandler_ = std::make_unique<DocxNumberingHandler>(store_);
            return startPropertyPart(record, *partHandler_);
        case PartRoot::Settings:
            record.install(&store_.ensureSettings());
            break;
        case PartRoot::Theme:
            // The theme reader has a member of its own because store_.theme points to it: in
            // partHandler_ the next property part would free it.
            theme_ = std::make_unique<ThemePartReader>(&package_);
            store_.theme = theme_.get();
            return startPropertyPart(record, *theme_);
    }
    return 1;
}

// The root's start call has already come to this context, so after the install the new handler is
// given the same record by hand; otherwise it would see only the children.
int DocxReaderContext::startPropertyPart(SaxElementRecord& record, SaxHandler& handler) {
    record.install(&handler);
    return handler.start(record);
}

// Walks only the elements that can lead to a w:sectPr and skips the rest with their content. A
// w:sectPr inside a paragraph's w:pPr followed by one at the end of w:body gives sections 0 and 1,
// in that order.
int DocxReaderContext::scanDocument(SaxElementRecord& record) {
    const std::string_view name = record.name();
    if (name == "w:body") {
        prescanning_ = true;
        record.wantEnd();
    } else if (name == "w:background") {
        background_ = std::make_unique<DocxBackground>();
        background_->readAttributes(record);
        background_->partName = OpcString(record.partName);
        record.install(background_.get());
        record.state = kDocxBackgroundState;
        record.wantEnd();
    } else if (name == "w:sectPr") {
        // The vector holds pointers, so the installed section keeps its address when later
        // sections make the vector grow.
        sections_.push_back(std::make_unique<DocxSection>());
        record.install(sections_.back().get());
        record.state = kDocxPrescanSectionState;
    } else if (name != "w:p" && name != "w:pPr" && name != "w:sdt" && name != "w:sdtContent") {
        record.skipContent();
    }
    return 1;
}

// builder_ is set whenever this runs, since startPart grants the note states only with one.
int DocxReaderContext::startNote(SaxElementRecord& record) {
    const std::string_view name = record.name();
    const bool footnote = name == "w:footnote";
    if (!footnote && name != "w:endnote") return 1;
    noteId_ = StrToInt(record.attribute("w:id"));
    if (IsSeparatorNote(record.attribute("w:type"))) {
        // Separators with ids 0 and 1 leave 1 here, so a note with id 2 gets the number 2 - 1 = 1
        // below.
        separatorNoteId_ = noteId_;
        record.skipContent();
        return 1;
    }
    // One handler serves every note, as it holds nothing but the builder.
    if (!noteHandler_) noteHandler_ = std::make_unique<DocxNoteHandler>(*builder_);
    // The note's number when the numbering pass found none: its place after the separator, which a
    // hostile id may put beyond the integer range.
    builder_->beginNote(footnote, noteId_, ClampToInt32(int64_t{noteId_} - separatorNoteId_));
    record.install(noteHandler_.get());
    record.state = footnote ? kDocxFootnotesState : kDocxEndnotesState;
    record.wantEnd();
    return 1;
}

// The order of the tests matters: ends met during the pre-scan must return before any reaches the
// builder as body content.
int DocxReaderContext::endElement(SaxElementRecord& record) {
    const std::string_view name = record.name();
    if (name == "w:background" && background_ && record.handler == background_.get()) {
        if (!background_->color.empty() && builder_)
            builder_->document().pageBackgroundColor = ParseWordColor(background_->color);
        return 1;
    }
    if (prescanning_) {
        if (name == "w:body") {
            // The default section lets prescan() succeed for a body without w:sectPr; a main part
            // without w:body leaves the list empty and fails.
            if (sections_.empty()) sections_.push_back(std::make_unique<DocxSection>());
            prescanning_ = false;
        }
        return 1;
    }
    if (!builder_) return 1;
    // The builder sees the element's end first, while the header or footer is still open.
    builder_->endBodyChild(record);
    if (name == "w:footnotes" || name == "w:endnotes") {
        // Without the reset, the next notes part would count from this part's separator.
        noteId_ = separatorNoteId_ = 0;
    } else if (name == "w:hdr" || name == "w:ftr") {
        builder_->endHeaderFooter();
    }
    return 1;
}

int8_t DocxReaderContext::readNotesPart(bool footnotes) {
    SlotSwap swap(handlerSlot_, this);
    const SaxRootFrame root{.handler = this};
    return footnotes ? OpcParseFootnotesPart(package_, root) : OpcParseEndnotesPart(package_, root);
}

// Any kind other than Header is read as a footer.
int8_t DocxReaderContext::readHeaderFooterPart(std::string_view relationshipId, uint8_t kind) {
    SlotSwap swap(handlerSlot_, this);
    const SaxRootFrame root{.handler = this};
    return kind == uint8_t(FrameKind::Header) ? OpcParseHeaderPart(package_, root, relationshipId)
                                              : OpcParseFooterPart(package_, root, relationshipId);
}

// Sections are appended, never cleared, so a second call would list them twice.
bool DocxReaderContext::prescan() {
    SlotSwap swap(handlerSlot_, this);
    if (!OpcExtractPart(package_, kDocxMainPartName, mainPart_)) return false;
    return SaxParseBytes(mainPart_.span(), kDocxMainPartName, SaxRootFrame{.handler = this}) &&
           !sections_.empty();
}

}  // namespace kx
