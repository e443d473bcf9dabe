// The build steps of a .doc: where the text loop stands in the document's text and on its pages, and
// the structure steps it hands over to: tables, pages and sections with their headers, footers and
// notes, drawings, pictures, text boxes and positioned frames.
//
// The text loop (DocModelBuilder) reads the text piece by piece and paragraph by paragraph and turns
// each character into cells. It calls a DocStructureSteps at the marks that need more than cells: a
// paragraph in a table or a positioned frame, a drop cap, a section break, a new page, a note
// reference, the picture (0x01) and drawn-object (0x08) characters, the endnote story. The base
// class's own answers keep a document readable without them (a page of the current section's size
// with one body column, tables read as plain paragraphs, no notes, pictures or drawings); the
// document's real steps derive from it.
#pragma once

#include <cstdint>
#include <memory>

namespace kx {

class DocModelBuilder;
class FrameNode;
class ParagraphList;
class ParagraphNode;
class WpPage;
struct CharCell;
struct Chp;
struct Pap;

// The document's two page lists: list 0 (WpDocument::altPages) holds the template page that carries
// the page background and borders; list 1 (WpDocument::pages) is the document's page sequence.
enum class DocPageList : uint8_t { Template = 0, Body = 1 };

// What a range of paragraphs is read as; decides where reading stops and which field list applies.
enum class DocStoryMode : uint8_t {
    Main = 0,
    DropCap = 1,       // stops at the first paragraph that is no drop cap
    Frame = 2,         // stops at the first paragraph outside the positioned frame given
    TextBox = 3,       // with a limit: the story's last paragraph mark is not built
    HeaderFooter = 4,  // likewise
    Footnote = 5,      // likewise
    Endnote = 6,       // likewise
};

// Where the loop stands in the text. All stories share one CP space; the pieces map it to bytes.
struct DocTextPosition {
    uint32_t cp = 0;         // the next character's CP
    size_t piece = 0;        // the piece being read
    uint32_t fc = 0;         // the FC of the piece's next character, as the bin tables count
    int64_t remaining = -1;  // characters left in the piece; negative before the first piece
    bool unicode = false;    // the piece holds 16-bit characters
    // Note texts count their characters from the start of their story and stop at storyEnd.
    bool storyOffsetMode = false;
    int32_t storyOffset = 0;
    int32_t storyEnd = 0;
};

// The next note reference and note text of each kind, as indices into the reader's note PLCs.
struct DocNoteIndices {
    int32_t footnoteReference = 0;
    int32_t footnoteText = 0;
    int32_t endnoteReference = 0;
    int32_t endnoteText = 0;
};

// The page the loop is filling and its rough pagination.
struct DocPageFlow {
    WpPage* page = nullptr;
    FrameNode* bodyFrame = nullptr;         // of kind page body: the column being filled
    ParagraphList* list = nullptr;          // the body frame's paragraphs
    ParagraphList* overrideList = nullptr;  // a new page's list that replaces `list` after the paragraph
    int32_t columnWidth = 0;                // twips, of the page's first body frame
    int32_t bodyHeight = 0;                 // twips
    int32_t heightUsed = 0;                 // estimated height of the page's paragraphs so far
    int32_t finishedParagraphs = 0;         // nodes of `list` already given their properties
    int32_t noteNumber = 0;                 // the id of the note whose text new nodes carry
    bool newPagePending = false;            // a page break or full page: a page after the paragraph
    bool sectionStart = true;               // the next node opens a section: it gets the record
    bool sectionEnd = false;                // a section break was met in the paragraph
};

// The loop's reading modes.
struct DocBuildModes {
    bool sizingTextBox = false;  // character widths are estimated and the widest line measured
    int32_t measuredWidth = 0;
    bool dropCap = false;
    bool inTableCell = false;
    bool floatingAnchorInCell = false;  // a floating drawn object was met in the cell
    bool firstInCell = false;
    bool lastInCell = false;
    bool headerFooter = false;  // a header or footer story: no new pages, tabs counted
    bool endnoteStory = false;  // with story-offset mode: an endnote's text (else a footnote's)
    bool textBoxStory = false;
    bool skippingSeparator = false;  // between the separator characters 3 and 4 of a header story
};

// The field kinds open at the moment; the drawing steps read `shape` (a drawn object inside a SHAPE
// field is placed inline).
struct DocFieldKinds {
    bool fieldMode = false;
    bool toc = false;
    bool includePicture = false;
    bool shape = false;
    bool embed = false;
};

class DocStructureSteps {
  public:
    explicit DocStructureSteps(DocModelBuilder& builder) : builder_(builder) {}
    virtual ~DocStructureSteps() = default;
    DocStructureSteps(const DocStructureSteps&) = delete;
    DocStructureSteps& operator=(const DocStructureSteps&) = delete;

    // Pages and sections.

    // Appends a page to the list with the current section's setup. A body page comes with its body
    // frames and its headers and footers, and becomes the flow's page: flow().page, bodyFrame, list
    // (created), columnWidth and bodyHeight are set and heightUsed and finishedParagraphs are 0. The
    // template page carries the page background and borders. Null when it cannot be made.
    virtual WpPage* newPage(DocPageList list);
    // Gives the first node of a section its section-break record (from the builder's saved Sep).
    // Called when flow().sectionStart is set; the loop clears the flag afterwards.
    virtual void attachSectionBreak(ParagraphNode& node);
    // The section ends with that paragraph (null: the document has none); raises flow().sectionStart.
    virtual void closeSection(ParagraphNode* last);

    // Notes.

    // At the current position of the main text (a note reference) or of a note text (its number):
    // makes the cell the note mark, building the note's text at its reference. False when no note
    // is there; `special` tells a special character 2 from an ordinary one.
    virtual bool noteMark(CharCell& cell, bool special);
    // At the start of the endnote story: builds the endnotes; the characters consumed, -1 on failure.
    virtual int32_t buildEndnotes();

    // Paragraphs that are more than text. Each reads from the current position and answers the
    // characters consumed (-1 on failure); the base class reads them as plain paragraphs.

    // A paragraph with fInTable: the whole table that it starts.
    virtual int32_t readTable(Pap& pap, ParagraphList& list);
    // A drop cap (dcs not 0), read into its frame.
    virtual int32_t readDropCap(Pap& pap, ParagraphList& list);
    // The paragraphs of a positioned frame, read into a text frame.
    virtual int32_t readFramedParagraphs(Pap& pap, ParagraphList& list);

    // Drawings and pictures.

    // The special character 1: the inline picture of the run, its frame appended to the document's
    // floating frames; null when there is none to show.
    virtual FrameNode* makeInlinePicture(const Chp& chp);
    // The special character 8: the drawn object anchored here, its frame placed in the floating
    // frames in the drawing's order (inline inside a SHAPE field). Frames of drawn shapes carry
    // their spid as FrameNode::sourceKey: each step puts the floating frames in the drawing's order. Null
    // with `failed` unset when nothing is drawn here; null with `failed` set when making it failed.
    virtual FrameNode* drawnObject(const Chp& chp, bool& failed);
    // Before an inline anchor is appended to the node.
    virtual void fixInlineNeighbour(ParagraphNode& node, FrameNode& frame);
    // A text frame of the positioned paragraph that holds `content` (a PAGE field's number); it is
    // appended to the floating frames. Null: the number stays in the line.
    virtual FrameNode* positionedTextFrame(const Pap& pap, std::unique_ptr<ParagraphList> content,
                                           int32_t width, int32_t height);

  protected:
    DocModelBuilder& builder_;
};

// The document's structure steps (the base class until they are built).
std::unique_ptr<DocStructureSteps> MakeDocStructureSteps(DocModelBuilder& builder);

}  // namespace kx
