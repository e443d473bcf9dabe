// DocModelBuilder: turns what the DocReader resolves into the word-processing model, a few pages per
// build step. It fills the document's font and style tables once, converts each run's Chp into an
// interned TextAttr and each paragraph's Pap into an interned ParaProps, numbers list paragraphs,
// and reads the text piece by piece and paragraph by paragraph into paragraph nodes of about one
// line each, paginating roughly as it goes (layout refines the pages later). Tables, sections,
// notes and drawings go through its DocStructureSteps.
//
// The builder borrows the reader and the document; both outlive it. Interning answers the first
// equal record of the document's pools, so identical runs share one TextAttr.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/allocator.h"
#include "doc/builder/doc_build_steps.h"
#include "doc/builder/list_label.h"
#include "doc/file/property_records.h"
#include "wordproc/model/char_cell.h"

namespace kx {

class DocFieldStack;
class DocReader;
struct FieldBegin;
class FrameNode;
class ParagraphList;
class ParagraphNode;
class WpDocument;
struct FontRecord;
struct ParaProps;
class StyleRecord;
struct TextAttr;
enum class SpacingRule : uint8_t;

// What the paragraph being built tells the property conversions.
struct DocParagraphState {
    uint16_t styleId = 0;          // the paragraph style's id in the model
    int32_t largestFontSize = 0;   // twentieths of a point; 0 before the first run
    uint16_t largestFontAttr = 0;  // the TextAttr of that run
    bool eastAsianText = false;    // the paragraph holds Hangul, CJK or kana
    bool inTableCell = false;
    bool firstInCell = false;
    bool lastInCell = false;
    bool hasPreviousParagraph = false;
    bool headerOrFooter = false;
    bool sizingTextBox = false;
    int32_t anchoredFrameHeight = 0;  // twips of a frame anchored at the paragraph's start; 0 none
};

struct DocLineSpacing {
    SpacingRule rule;
    double value;
};

// The document's list label of one paragraph: its units, and the records it is drawn with.
struct DocListLabel {
    Vector<char16_t> units;
    uint16_t textAttr = 0;
    uint16_t paraProps = 0;
    int32_t listId = 0;  // the document's 1-based list reference
    uint8_t level = 0;
    int32_t number = 0;  // the level's count; 0 for a bullet
};

// The target page that reads the whole text in one step.
inline constexpr int32_t kDocNoTargetPage = 0x7FFFFFFF;

// The builder's yield point, reached after each of its progress steps: another task that is due
// runs, and a cancel of the loading task is thrown from here.
void CheckBuildCancel();

// What a story read elsewhere (a header, a note, a text box) sets aside of the loop and gets back.
struct DocStoryState {
    DocStoryState();
    ~DocStoryState();
    DocStoryState(const DocStoryState&) = delete;
    DocStoryState& operator=(const DocStoryState&) = delete;

    DocTextPosition position;
    DocPageFlow flow;
    DocBuildModes modes;
    DocFieldKinds fieldKinds;
    DocParagraphState paragraph;
    std::unique_ptr<DocFieldStack> fieldStack;
    std::unique_ptr<Pap> keptPap;
    FrameNode* anchorFirstFrame = nullptr;
    int32_t lineWidth = 0;
    int32_t tabCount = 0;
    int32_t currentParaProps = -1;
    uint16_t currentTextAttr = 0xFFFF;
    char16_t largestFontChar = 0;
    bool paragraphStart = true;
    bool paragraphEnd = false;
    bool latinOnly = true;
    bool anchorFirst = false;
};

class DocModelBuilder {
  public:
    // Uses the document's structure steps (MakeDocStructureSteps).
    DocModelBuilder(DocReader& reader, WpDocument& document);
    ~DocModelBuilder();
    DocModelBuilder(const DocModelBuilder&) = delete;
    DocModelBuilder& operator=(const DocModelBuilder&) = delete;

    DocReader& reader() const { return reader_; }
    WpDocument& document() const { return document_; }
    DocStructureSteps& structure() { return *structure_; }
    void setStructureSteps(std::unique_ptr<DocStructureSteps> steps);

    // The build step: builds paragraphs until the model holds a few pages beyond the target page or
    // the text ends. 1 when it built what it could (also once the text is finished), 0 on failure.
    void setTargetPage(int32_t page) { targetPage_ = page; }
    uint32_t buildStep();
    // The text has been read to its end and the document marked complete.
    bool complete() const { return complete_; }

    // The loop's state, shared with the structure steps.
    DocTextPosition& position() { return position_; }
    DocPageFlow& flow() { return flow_; }
    DocBuildModes& modes() { return modes_; }
    DocNoteIndices& notes() { return notes_; }
    DocFieldKinds& fieldKinds() { return fieldKinds_; }
    DocParagraphState& paragraph() { return paragraph_; }
    // The section properties that the next section-break record describes.
    Sep& savedSep() { return *savedSep_; }
    // The line width of the node being filled (twips).
    int32_t& lineWidth() { return lineWidth_; }
    // The next character starts a paragraph, which reads its own Pap.
    bool& paragraphStart() { return paragraphStart_; }
    uint16_t currentTextAttr() const { return currentTextAttr_; }
    int32_t currentParaProps() const { return currentParaProps_; }

    // Reading. Each answers the characters consumed, -1 on failure.

    // The paragraph at the current position, by its kind: a drop cap, a positioned frame, a table
    // or plain text; without a list it is skipped.
    int32_t readParagraph(Pap& pap, ParagraphList* list);
    // The paragraph's characters, ending at fcLimit, into the list (skipped without one).
    int32_t readPlainParagraph(Pap& pap, ParagraphList* list, uint32_t fcLimit);
    // Paragraphs from the current position until `limit` characters (0: no limit) or a stop of the
    // mode; framePap is the frame's first paragraph in mode Frame.
    int32_t readStory(DocStoryMode mode, ParagraphList* list, int32_t limit, const Pap* framePap = nullptr);
    // The FC where the paragraph at the current position ends (its PAPX page made current).
    std::optional<uint32_t> paragraphLimit();
    // The characters of the current piece up to fcLimit, at most the piece's remaining length.
    int32_t paragraphCharCount(uint32_t fcLimit) const;
    // Makes the current piece's start the position; false past the last piece.
    bool selectPiece();
    // Moves to the piece holding cp; false when no piece holds it.
    bool seekToCp(uint32_t cp);
    // Sets aside the loop's position, page flow, modes, fields and paragraph state, and gives them
    // back; the reader's current piece follows. The fields and the paragraph start afresh; the
    // position, flow and modes stay as they were until the caller sets them for its story (a header:
    // seekToCp to its start, modes().headerFooter, flow().list to the header's list, then readStory).
    std::unique_ptr<DocStoryState> saveStoryState();
    void restoreStoryState(std::unique_ptr<DocStoryState> state);

    // Paragraphs and cells.

    // The node that holds a frame's anchor: a new node, or while sizing a text box the list's open
    // last node. The caller appends a new one (its list is null). With closeWithMark a paragraph mark
    // follows the anchor.
    ParagraphNode* anchorParagraph(FrameNode& frame, ParagraphList& list, bool closeWithMark);
    // Gives the cell an interned copy of its attributes with this kind and flag byte.
    void setCellKind(CharCell& cell, CellKind kind, uint8_t flags);
    // Closes the paragraph whose last cell is `cell`: properties, list label, heights, page breaks.
    void endParagraph(CharCell* cell, ParagraphList& list, const Pap& pap, const Chp* chp);
    // The current body frame's paragraph list, created when missing; with recount the finished
    // count becomes its paragraph count.
    ParagraphList& currentParagraphList(bool recount);
    // New pages for a body that the height used has overrun; their list, or null when none was
    // needed.
    ParagraphList* flowToNewPages();
    // Appends a page through the structure steps; false when it could not be made.
    bool appendPage(DocPageList list);

    // The progress step of the build: advances the progress counters, then `CheckBuildCancel`.
    void progressStep();
    // The frames made so far; the drawing steps count each frame they make.
    int32_t& frameCounter() { return frameCounter_; }

    // The first build step's set-up: the document's fonts, then its styles.
    void loadFonts();
    void loadStyles();
    // The document font of a reader font index; 0 (the default font) when it has none.
    uint16_t fontIndex(int32_t readerFontIndex) const;
    // The model's style id of an istd; 0 when the file has no such style.
    int16_t styleId(uint16_t istd) const;

    uint16_t internTextAttr(const Pap& pap, const Chp& chp);
    uint16_t internParaProps(const Pap& pap);
    void textAttrFromChp(TextAttr& attr, const Pap& pap, const Chp& chp) const;
    void paraPropsFromPap(ParaProps& props, const Pap& pap) const;
    DocLineSpacing lineSpacing(const Pap& pap, int32_t size) const;

    // A list paragraph's label, counted on its level; nothing for a paragraph outside a list or a
    // level without text.
    std::optional<DocListLabel> listLabel(const Pap& pap, const Chp& paragraphChp);
    // A section break: every numbered level starts again.
    void restartListNumbers();

  private:
    // The loop (doc_build_loop.cpp).
    uint32_t step();
    void applyDocumentSettings();
    bool buildPages();
    void resumeOnLastPage();
    void finishDocument();
    void advance(int32_t n);
    int32_t readOtherStory();
    int32_t skipStory(int32_t n);
    void orderFloatingFrames();

    // The text (doc_text.cpp).
    Vector<char16_t> readParagraphText(int32_t n);
    bool buildRuns(int32_t n, ParagraphList& list, Pap& pap, const Vector<char16_t>& text);
    // Puts a converted cell into its paragraph node, an anchor through its frame; false when an
    // anchor could not be placed.
    bool appendCell(CharCell& cell, ParagraphNode*& node, ParagraphList& target, const Pap& pap);
    // Moves the running line width on by the cell's width in the attribute it is shown in.
    void advanceLine(const CharCell& cell, uint16_t shownAttr);
    ParagraphNode* nodeForChar(ParagraphList& list, char16_t c);
    bool needsNewNode(ParagraphList& list, char16_t c);
    // 0: the cell is used; -1: nothing is appended.
    int convertChar(CharCell& cell, char16_t c, ParagraphNode& node, const Chp& chp, const Pap& pap);
    int convertSpecialChar(CharCell& cell, char16_t c, ParagraphNode& node, const Chp& chp, const Pap& pap);
    int pageOrSectionBreak(CharCell& cell, ParagraphNode& node, bool special);
    int columnBreak(CharCell& cell, ParagraphNode& node);
    void countChar();
    void countChars(int32_t count);
    bool appendAnchor(CharCell& cell, ParagraphNode*& node, ParagraphList& list, const Pap& pap);
    void newPageAfterParagraph();
    // Puts the paragraph's list label at the start of its first node, after the anchors there; the
    // ParaProps the level gives the paragraph, nothing without a label.
    std::optional<uint16_t> insertListNumber(ParagraphList& list, const Pap& pap, const Chp* chp);
    // The steps of endParagraph. The paragraph's state from the modes, then its ParaProps index with
    // its list label inserted.
    void describeEndingParagraph(const Pap& pap, const Chp* chp);
    int32_t endingParagraphProps(CharCell* cell, ParagraphList& list, const Pap& pap, const Chp* chp);
    int32_t withoutBordersAcrossBreak(int32_t props);
    // The first node kept; empty nodes outside a table cell are removed.
    ParagraphNode* measureParagraphNodes(ParagraphList& list, int32_t props, const ParaProps& paraProps);
    // Whether a node's height counts towards the height used; clears a header's tab count.
    bool nodeHeightCounts(const ParaProps& paraProps);
    void addHeaderFooterBorders(const ParaProps& paraProps);
    void breakPageBefore(ParagraphList& list, ParagraphNode* firstKept);
    // Clears the state of the paragraph that ended.
    void startNextParagraph();
    bool inOtherStory() const {
        return modes_.headerFooter || modes_.textBoxStory || position_.storyOffsetMode;
    }

    // Fields (doc_fields.cpp).
    int fieldChar(char16_t c, ParagraphNode& node, const Chp& chp, const Pap& pap);
    void openField(const Chp& chp);
    void closeField(ParagraphNode& node, const Pap& pap);
    void fieldResultChar(ParagraphNode& node, const Chp& chp, const Pap& pap, char16_t c);
    bool makeHyperlink(int32_t& index);
    const Vector<FieldBegin>& fieldList() const;
    int64_t fieldStoryStart() const;

    struct GridHeight {
        float height;
        bool severalPitches;
    };

    bool onGrid(const Pap& pap) const;
    GridHeight gridLineHeight(int32_t size, float factor, double percent) const;
    double lineHeightPercent() const;
    void tabsFromPap(ParaProps& props, const Pap& pap) const;
    void bordersFromPap(ParaProps& props, const Pap& pap) const;
    void shadingToBorderRecord(const std::optional<Shading>& shd, ParaProps& props) const;
    uint32_t textColour(const TextAttr& attr, const Pap& pap, const Chp& chp) const;
    void fillStyle(StyleRecord& record, uint16_t istd);
    uint16_t listNumberAttr(const ListDef& list, ListLevelCounts& counters, uint8_t ilvl,
                            const Chp& paragraphChp, const Pap& paragraphPap, uint16_t& paraProps);

    DocReader& reader_;
    WpDocument& document_;
    DocParagraphState paragraph_;

    // The build steps' state (doc_build_loop.cpp, doc_text.cpp, doc_fields.cpp).
    std::unique_ptr<DocStructureSteps> structure_;
    std::unique_ptr<Sep> savedSep_;
    std::unique_ptr<DocFieldStack> fieldStack_;
    DocTextPosition position_;
    DocPageFlow flow_;
    DocBuildModes modes_;
    DocNoteIndices notes_;
    DocFieldKinds fieldKinds_;
    int32_t targetPage_ = kDocNoTargetPage;
    int32_t savedResult_ = 0;
    int32_t lineWidth_ = 0;
    int32_t tabCount_ = 0;
    int32_t frameCounter_ = 0;
    int32_t currentParaProps_ = -1;
    uint16_t currentTextAttr_ = 0xFFFF;
    bool firstStep_ = true;
    bool finished_ = false;
    bool complete_ = false;
    bool interrupted_ = false;  // a cancel cut the last step short: the text ends there
    bool paragraphStart_ = true;
    bool paragraphEnd_ = false;
    bool latinOnly_ = true;
    bool anchorFirst_ = false;
    FrameNode* anchorFirstFrame_ = nullptr;
    char16_t largestFontChar_ = 0;
    std::unique_ptr<Pap> keptPap_;              // the open paragraph's, across pieces
    std::unique_ptr<ParagraphList> spareList_;  // where text goes when a page has no body
    int64_t charCap_ = -1;                      // the most characters the next paragraph may take; -1 no cap
    Vector<uint16_t> fontIndexes_;              // by reader font index
    Vector<int16_t> styleIds_;                  // by istd
    Vector<ListLevelCounts> listCounters_;      // by the reader's list
};

}  // namespace kx
