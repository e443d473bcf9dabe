// The builder turns what the .docx handlers read into the word-processing model: pages with their
// column frames and headers and footers, paragraph nodes of about one line each, character cells,
// notes, bookmarks and hyperlinks. It is also the handler of the body's stepwise parse: its start
// receives w:body and the block-level elements in it, its end closes paragraphs and tables and
// suspends the parse once the body holds a few pages more than were asked for.
//
// Nested content keeps its handlers on the parse's own element stack (a paragraph in a cell in a
// table in a cell); the builder keeps only what the page flow needs between elements. Header and
// footer parts are parsed once each and copied onto every page that shows them; the copies' page
// numbers stay live.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "base/allocator.h"
#include "base/geometry.h"
#include "base/wstring.h"
#include "docx/build/docx_format_builder.h"
#include "docx/frames/docx_build_context.h"
#include "docx/frames/docx_drawing_state.h"
#include "docx/parts/docx_section.h"
#include "ooxml/opc/opc_relationships.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"
#include "wordproc/model/anchor_link.h"
#include "wordproc/model/char_cell.h"

namespace kx {

class DocxParagraphHandler;
class DocxPropertyStore;
class DocxReaderContext;
class DocxTableHandler;
class FrameNode;
class OpcPackage;
class ParagraphList;
class ParagraphNode;
class WpDocument;
class WpPage;
struct TextAttr;

// The requested page that reads the whole body in one step.
inline constexpr int32_t kDocxWholeDocument = 0x7FFFFFFF;
// Pages read beyond the requested one before the parse is suspended.
inline constexpr int32_t kDocxPagesAhead = 2;
// The most pages one paragraph or table may add to the estimate, however tall it claims to be.
inline constexpr int32_t kDocxMaxPagesPerBlock = 64;
// Milliseconds between two progress steps of the parse.
inline constexpr uint32_t kDocxProgressIntervalMs = 20;

// One piece of run text handed to the builder: a w:t, w:sym, w:tab or w:ptab.
struct DocxRunText {
    uint16_t attr = 0;
    const char* text = nullptr;  // UTF-8; for a symbol the hexadecimal code
    bool symbol = false;
    bool inField = false;  // inside a field or hyperlink result: never split at the column width
    bool plain = false;    // shown without character decoration
    bool upperCase = false;
};

// Hashes a part-relative text by its bytes.
struct OpcStringHash {
    size_t operator()(const OpcString& text) const { return std::hash<std::string_view>()(text); }
};

enum class DocxPageList : uint8_t { Border = 0, Body = 1 };

// A header or footer part read once: its content frame, copied for each page.
struct DocxHeaderFooterPart {
    std::unique_ptr<FrameNode> frame;
    int32_t contentHeight = 0;
    bool parsed = false;
};

class DocxDocumentBuilder : public SaxHandler, public DocxBuildContext {
  public:
    DocxDocumentBuilder(WpDocument& document, OpcPackage& package, DocxReaderContext& context);
    ~DocxDocumentBuilder() override;

    WpDocument& document() const override { return document_; }
    DocxReaderContext& context() const { return context_; }
    // What the styles, numbering, font table, settings and theme parts gave (the context's store).
    DocxPropertyStore& propertyStore() const override;
    // The conversions of the property records into the document's interned records.
    DocxFormatBuilder& formatBuilder() { return *format_; }
    // What the conversions know of the paragraph being read; reset after every paragraph.
    DocxParagraphState& paragraphState() override { return paragraphState_; }

    // The body parse; endElement applies the suspension rule.
    int start(SaxElementRecord& record) override { return startElement(record); }
    int end(SaxElementRecord& record) override { return endElement(record); }
    int startElement(SaxElementRecord& record);
    int endElement(SaxElementRecord& record);

    // Loading.
    void setRequestedPage(int32_t page) { requestedPage_ = page; }
    // DocxLoadStep: the first step lays out page 1 and starts the kept parse; later steps resume it.
    bool docxLoadStep(SaxHandler** handlerSlot);
    bool parseSuspended() const { return parseSuspended_; }

    // Block-level content of the body, of a header or footer, of a note or of a text box.
    int docxBodyHandler(SaxElementRecord& record) override;
    int endBodyChild(SaxElementRecord& record) override;

    // Paragraphs and cells.
    ParagraphList* currentParagraphList() override;
    bool newParagraph(ParagraphList* list) override;
    void addRun(const DocxRunText& run);
    bool appendRunText(ParagraphList* list, const DocxRunText& run);
    // Gives the cell an interned copy of its attributes with this kind and flag byte.
    void setCellKind(CharCell& cell, CellKind kind, uint8_t flags);
    // The reference cell of a note (isReference) or the number mark at its start; `noteId` is the
    // w:id the reference names.
    void makeNoteReference(CharCell& cell, bool isReference, uint8_t noteKind, int32_t noteId);
    void spreadParaProps(int32_t index, ParagraphNode* paragraph);
    void closeSection(ParagraphNode* paragraph);
    void markLogicalParagraphs(ParagraphNode* paragraph);
    // Appends a cell to the last node of the current paragraph list; false without one.
    bool appendCell(CharCell cell);
    ParagraphNode* lastParagraph();

    // A shape's text, through the format builder.
    uint16_t internDrawingParaProps(const ParagraphProperties* properties) override {
        return format_->internDrawingParaProps(properties);
    }
    uint16_t internDrawingRun(const RunProperties& run, const StyleMatrixRefs* style) override {
        return format_->internDrawingRun(run, style);
    }
    uint16_t internResized(uint16_t attr, int32_t halfPoints) override {
        return format_->internResized(attr, halfPoints);
    }
    bool buildDrawingBullet(ParagraphNode& paragraph, const ParagraphProperties& properties,
                            const RunProperties* run, const StyleMatrixRefs* style) override {
        return format_->buildDrawingBullet(paragraph, properties, run, style, paragraphState_);
    }

    // Attributes.
    // Interning is a search for an equal record, then adoption of the new one when none is found.
    uint16_t internTextAttr(const TextAttr& attr);
    int32_t findTextAttr(const TextAttr& attr);
    uint16_t adoptTextAttr(const TextAttr& attr);
    const TextAttr& textAttr(uint16_t index) const;

    // Pages, paragraphs and hyperlinks.
    bool newPage(DocxPageList list, bool firstOfSection);
    // A new page's size and setup, from the section it starts in.
    static void fillPageSetup(WpPage& page, const DocxSection& section);
    void createColumnFrames(WpPage& page);
    void buildPageHeadersFooters(WpPage& page, bool firstOfSection);
    // The section's page borders as line frames of a page of the border list.
    void buildPageBorders(WpPage& page, const DocxSection& section);
    bool buildStyles();
    int8_t parseMainPart(SaxHandler** handlerSlot);
    void applyParagraphProps(ParagraphList* list, DocxParagraphHandler& paragraph);
    void finishParagraph(ParagraphList* list, DocxParagraphHandler& paragraph);
    // The first of the list's last nodes, those that the ending paragraph made; null without any.
    ParagraphNode* firstNodeWithoutProps(ParagraphList* list) const;
    void completeParagraph(ParagraphList* list, DocxParagraphHandler& paragraph);
    void resetParagraphState();
    // The paragraph mark's attribute: the style's mark properties under the paragraph's own w:rPr.
    uint32_t markAttr(DocxParagraphHandler& paragraph);
    void addHyperlink(const OpcString& target, uint16_t attr);
    // The hyperlink target of that id in the relationships of the part being read: the main part's,
    // the notes' or a header or footer part's; empty when the part has no such hyperlink.
    OpcString partHyperlinkTarget(std::string_view partName, std::string_view relationshipId);
    OpcString mainHyperlinkTarget(std::string_view relationshipId);
    OpcString noteHyperlinkTarget(bool isFootnote, std::string_view relationshipId);

    // Frames.
    // DocxCreateShape: a frame on the current page with a new id, not yet in any list; a picture
    // frame when `picture` is set.
    FrameNode* docxCreateShape(uint8_t kind, const Rect& rect, bool inlineFrame, bool picture) override;
    using DocxBuildContext::docxCreateShape;
    WpPage* currentPage() const override { return currentPage_; }
    OpcPackage& package() const override { return package_; }
    // The drawings' paragraph frame and picture-fill state.
    DocxDrawingState& drawingState() override { return drawingState_; }
    void anchorFrame(FrameNode* frame) override;
    bool startNoteArea(bool footnotes);

    // The content of a w:hdr or w:ftr goes into the part's frame, read once for every page.
    void beginHeaderFooter();
    void endHeaderFooter();

    // Section flow.
    void moveToNextSection();
    // Whether the current section begins on a body page of its own. A continuous section goes on
    // below the text before it, and one that starts in the next column goes on in the columns of the
    // section before when it lays its page out as that one does; layout starts both where they begin.
    bool sectionStartsOwnPage() const;
    // Gives the first paragraph of the current section what layout needs to start the section there.
    void attachSectionBreak(ParagraphNode& paragraph);
    const DocxSection* currentSection() const { return section_; }
    void inheritHeaderFooterRefs(const DocxSection& section);
    void applyPageNumbering(const DocxSection& section, bool firstSection);

    // What the handlers test.
    bool inHeaderFooterPart() const override { return inHeaderFooterPart_; }
    bool inHeaderFooterParse() const { return inHeaderFooterParse_; }
    bool inCell() const override { return cellDepth_ > 0; }
    // The end of a table cell: its last paragraph, when it ends with a paragraph mark and took its
    // space after from after-autospacing, gives that space up.
    void endCellParagraphs(ParagraphList& cellParagraphs);
    void enterCell() { ++cellDepth_; }
    void leaveCell() { cellDepth_ = cellDepth_ > 0 ? cellDepth_ - 1 : 0; }
    // Breaks are line breaks in cells, headers, footers and notes.
    bool breaksAreLines() const { return inCell() || inHeaderFooterParse_ || readingNotes_; }
    bool inBody() const { return !inHeaderFooterPart_ && !readingNotes_ && !inCell(); }
    bool fieldResult() const override { return fieldResult_; }
    void setFieldResult(bool on) { fieldResult_ = on; }
    bool hyperlinkOpened() const { return hyperlinkOpened_; }
    void setHyperlinkOpened(bool on) { hyperlinkOpened_ = on; }
    WString& fieldText() { return fieldText_; }
    const TextAttr* tallestRunAttr() const { return tallestRunAttr_; }
    // A run of that attribute joins the paragraph: it becomes the tallest run when it is taller than
    // every run before it.
    void noteRunAttr(uint16_t attr) override;
    bool latinOnly() const { return latinOnly_; }
    void clearLatinOnly() override { latinOnly_ = false; }
    void setPendingBreakParagraph(ParagraphNode* node) override { pendingBreakParagraph_ = node; }
    ParagraphNode* pendingBreakParagraph() const override { return pendingBreakParagraph_.get(); }
    int32_t& largestRunSize() override { return largestRunSize_; }
    void setFootnotesReferenced() { footnotesReferenced_ = true; }
    void setEndnotesReferenced() { endnotesReferenced_ = true; }
    int32_t currentNoteNumber() const { return noteNumber_; }
    // The note of that w:id begins: its paragraphs and number mark take the number its reference got,
    // or `fallback` when no reference named it.
    void beginNote(bool footnote, int32_t noteId, int32_t fallback);
    // Bookmarks: a start cell, and an end cell for the start of that w:id (the last one when none).
    void startBookmark(int32_t id, const WString& name);
    void endBookmark(int32_t id);
    void setOverrideList(ParagraphList* list) override { overrideList_ = list; }
    ParagraphList* overrideList() const override { return overrideList_; }
    int32_t& runningHeight() override { return runningHeight_; }
    int32_t& paragraphCounter() override { return paragraphCounter_; }
    int32_t pageLimit() const { return pageLimit_; }
    // A page break in the body: the paragraph goes on in a new node on a new page.
    void breakPage(ParagraphList* list, DocxParagraphHandler& paragraph);
    // The progress step of the parse, taken only when its interval has passed; a yield otherwise.
    void progressStep();

  private:
    struct SavedFlow;
    class PartReadScope;
    void addBlockPages(bool table);
    void maybeSuspend();
    void markDocumentLoaded();
    int32_t charWidth(const CharCell& cell);
    int32_t nodeWidth(const ParagraphNode& node);
    void readNotes();
    bool firstStep(SaxHandler** handlerSlot);
    // The number style of the current section's footnotes or endnotes.
    uint8_t noteNumberStyle(bool footnote) const;
    bool footnotesRestartEachPage() const;
    // The settings' protection and compatibility flags into the document's.
    void applySettings();
    bool laterStep();
    // Between steps the layout drops the empty pages at the end, the one begun by a page break or
    // a section's end in the last paragraph read among them: that paragraph begins it again.
    void reopenPageAfterBreak();
    // The part of that reference, parsed on first use.
    DocxHeaderFooterPart& headerFooterPartFor(const HeaderFooterRef& ref, uint8_t kind);
    // The reference that applies to a page: the first-page one on a section's title page, the even one
    // on an even page (-1: the current page) when the settings ask for even headers, else the default.
    const HeaderFooterRef* chooseHeaderFooter(const Vector<HeaderFooterRef>& refs, bool firstOfSection,
                                              int32_t pageNumber) const;
    void placeHeaderFooter(WpPage& page, const HeaderFooterRef& ref, uint8_t kind);

    WpDocument& document_;
    OpcPackage& package_;
    DocxReaderContext& context_;
    std::unique_ptr<DocxFormatBuilder> format_;
    DocxParagraphState paragraphState_;
    DocxDrawingState drawingState_;
    DocxDocumentGrid sectionGrid_;  // the current section's, which paragraphState_ points to
    bool bodyParagraphSeen_ = false;

    const DocxSection* section_ = nullptr;
    const DocxSection* previousSection_ = nullptr;
    size_t nextSection_ = 0;
    bool sectionPending_ = true;
    Vector<HeaderFooterRef> headerRefs_;
    Vector<HeaderFooterRef> footerRefs_;
    std::unordered_map<OpcString, DocxHeaderFooterPart, OpcStringHash, std::equal_to<OpcString>,
                       HeapAllocator<std::pair<const OpcString, DocxHeaderFooterPart>>>
        headerFooterParts_;

    WpPage* currentPage_ = nullptr;
    FrameNode* currentBodyFrame_ = nullptr;
    ParagraphList* overrideList_ = nullptr;
    bool firstStep_ = true;
    int32_t requestedPage_ = kDocxWholeDocument;
    int32_t runningHeight_ = 0;
    int32_t columnWidth_ = 0;
    int32_t pageLimit_ = 1;
    int32_t paragraphCounter_ = 0;
    int32_t cellDepth_ = 0;
    // The paragraph count of the cell's list when its last paragraph ended auto-spaced after, else -1.
    int32_t autoSpacedCellCount_ = -1;
    int32_t borderPageIndex_ = 0;  // the border-list page made with the current body page
    bool readingNotes_ = false;
    FrameNode* headerFooterTarget_ = nullptr;
    DocxHeaderFooterPart* headerFooterPart_ = nullptr;
    // Widths of measured characters, by attribute and unit.
    std::unordered_map<uint32_t, int32_t, std::hash<uint32_t>, std::equal_to<uint32_t>,
                       HeapAllocator<std::pair<const uint32_t, int32_t>>>
        widths_;
    std::unordered_map<int32_t, int32_t, std::hash<int32_t>, std::equal_to<int32_t>,
                       HeapAllocator<std::pair<const int32_t, int32_t>>>
        bookmarkIndices_;
    int32_t lastBookmark_ = -1;
    bool footnotesReferenced_ = false;
    bool endnotesReferenced_ = false;
    bool inHeaderFooterParse_ = false;
    bool inHeaderFooterPart_ = false;
    bool parseSuspended_ = false;
    bool pageBreakSeen_ = false;
    bool fieldResult_ = true;
    bool hyperlinkOpened_ = false;
    bool latinOnly_ = true;
    int32_t largestRunSize_ = 0;
    const TextAttr* tallestRunAttr_ = nullptr;
    // The node that the last page break of the body ended, in which a floating frame after the break
    // is anchored. Layout may delete or merge it between the parse's steps, which empties the link.
    AnchorLink pendingBreakParagraph_;
    WString fieldText_;
    uint32_t lastProgressTick_ = 0;
    // The hyperlinks of the main part and of the footnotes and endnotes, listed at their first use.
    std::optional<OpcRelationshipList> mainHyperlinks_;
    std::optional<OpcRelationshipList> noteHyperlinks_[2];

    // Notes: the number each reference got, by the w:id it names.
    int32_t footnoteCount_ = 0;
    int32_t endnoteCount_ = 0;
    std::unordered_map<int32_t, int32_t, std::hash<int32_t>, std::equal_to<int32_t>,
                       HeapAllocator<std::pair<const int32_t, int32_t>>>
        footnoteNumbers_, endnoteNumbers_;
    int32_t noteNumber_ = 0;

    // The handlers of the paragraphs and tables being read in the current part, innermost last (a
    // paragraph of a text box inside a paragraph). They are owned here, not by the parse's element
    // stack, which only borrows them; a part read while the body is open keeps lists of its own.
    Vector<std::unique_ptr<DocxParagraphHandler>> paragraphs_;
    Vector<std::unique_ptr<DocxTableHandler>> tables_;
};

// A part read while another is open (a header or footer first wanted as a body paragraph ends or
// breaks its page, the notes at the body's end) has handler lists and paragraph and drawing state of
// its own for as long as it is read, and starts outside any cell. A part whose XML ends inside a
// paragraph or table leaves its handlers open, and state pointing into them (an open cell's count and
// paragraph list): they go with the part's read, so the open part's paragraph and table stay last in
// its own lists and its state is as it was.
class DocxDocumentBuilder::PartReadScope {
  public:
    explicit PartReadScope(DocxDocumentBuilder& builder);
    ~PartReadScope();
    PartReadScope(const PartReadScope&) = delete;
    PartReadScope& operator=(const PartReadScope&) = delete;

  private:
    // Trades the builder's part state for the scope's: the part's own on the way in, the body's back
    // on the way out.
    void Exchange();

    DocxDocumentBuilder& builder_;
    Vector<std::unique_ptr<DocxParagraphHandler>> paragraphs_;
    Vector<std::unique_ptr<DocxTableHandler>> tables_;
    DocxParagraphState paragraphState_;
    DocxDrawingState drawingState_;
    ParagraphList* overrideList_ = nullptr;
    int32_t cellDepth_ = 0;
    // The paragraph count of the cell's list when its last paragraph ended auto-spaced after, else -1.
    int32_t autoSpacedCellCount_ = -1;
};

// The builder of the document being loaded, for the drawing code; null between loads.
extern DocxDocumentBuilder* gDocxBuilder;

}  // namespace kx
