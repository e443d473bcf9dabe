// The word-processing model: one WpDocument holding a flowing document as a tree of nodes, which the
// Word readers and the plain-text reader fill, layout arranges into pages and the page output turns
// into page objects.
//
// The tree, from the top: the document's page lists (pages and altPages) hold WpPages, each with a
// list of body frames and a list of header, footer and footnote-area frames; the document also holds
// the frames tied to pages (pageFrames) and the frames that float in the text (floatingFrames), which
// anchor cells name by id. A FrameNode holds content by kind: a text container (body, text box, cell,
// footnote area, header, footer) a ParagraphList of ParagraphNodes, each a CharArray of CharCells; a
// group a FrameList of members; a table a TableContent of TableRows and TableCells, each cell owning a
// frame with its own paragraphs; a drawing frame a DrawingObject. Character and paragraph properties are
// interned records (TextAttrTable, ParaPropsPool) named by 16-bit index.
//
// Ownership runs down the tree: the document owns its members and, through the page lists, every page;
// a list owns its frames or paragraphs; a frame owns its content and shape; a table its rows, a row its
// cells, a cell its frame. Back pointers (frame to list, page and anchor paragraph; list to frame;
// paragraph to list; cell to row; row to table) never own.
//
// Ids: every frame that text can anchor takes an id in 1..kMaxAnchorableFrameId from newFrameId; the
// content frames of table cells take ids from newCellFrameId, above that range, so ids never alias.
// When the anchorable ids run out, newFrameId stops the load with the unreadable-file error.
//
// Names used for the model's operations elsewhere, and the names they have in the code:
//   the node split: SplitParagraphAt (answers the node that took the cells); removing empty nodes:
//   RemoveEmptyParagraphs; closing a frame's overflow: ParkOverflow; the successor of a frame in
//   layout: NextFrameInFlow; the frame after one in layout: NextFrameInDocument; pulling content back:
//   PullBackFromNextFrame; moving nodes on: ContinueInNextFrame, ContinueOnNewPage; removing empty pages
//   from the end: RemoveTrailingPages; moving and placing footnotes: MoveFootnoteForward,
//   LayoutFootnotes; the space below a node: ParagraphSpaceAfter; the bottom of a line: ParagraphBottom;
//   measuring a cell: MeasureCell, MeasureCellAt, MeasureFieldCell; the body's text area and its
//   overlaps: ClipToHeaderFooter, OverlapWithHeader, OverlapWithAreaBelow; the wrap segments of a line:
//   FindLineObstacles, the wrap records of a page AddWrapRegion, the obstacles of a page region
//   CollectPageWrapObstacles and the segments between them ComputeLineSegments; a frame's text laid out
//   and measured: LayoutFrameParagraphs, FrameTextHeight; an anchor found: ResolveAnchor; a page's frames
//   and a frame's first paragraph: CreatePageFrames, EnsureFrameParagraph; copies for a page:
//   CloneFrameForPage, CloneParagraphList; a header or footer laid out again: RelayoutAfterChange; the
//   row-height adjuster: TableLayoutContext; a frame's text aligned vertically and back:
//   AlignFrameTextVertically, MoveTextToFrameTop; table queries: FindMultiRowTable, TableAnchorsJoin,
//   FindJoinedTableAfter; the document's note settings: NoteSettingsBlock (engineRecord).
//   The per-line steps: beginNode, prepareNode, placeLine, snapshotNode, finishLine, nextStep (callers
//   may say begin, place, checkRoom, prepareCommit, commit, finish). Anchored placement:
//   PlaceAnchoredFrame; the group steps: GroupBuildTransformStack (scaling the members) and
//   GroupPlaceMembers (rotating them); sections: SectionBreak::apply, inheritPreviousSetup, mergeBands,
//   createColumnFrames, sectionPage, pageLabel; cells: neededHeight, partitionCells, findContinuation,
//   findMergeAbove.
// What the names mean: a laid-out ParagraphNode is one line, whose top is its bottom less its height
// above and below; kParkedLineBottom marks any node that is not shown; findById never advances the id
// counter; a cell of kind Bookmark marks a bookmark, and a note cell with kFootnoteNumber the number
// at the start of a footnote; spacing rule Additive adds the line spacing; a cell's mergeState is its
// state when a page splits the merge (the readers merge cells by stretching one frame);
// TextAttr::smallCapsSize is the Latin size; FormatListNumber takes (number, out, style); the flag of
// WpDocument::clear means pictures; entry 0 of every pool always exists and records never change;
// ParaPropsCopy3, the copy of a three-word position record, is ModelPosition's own assignment.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "base/wstring.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/text_attr.h"

namespace kx {

class DocPictureStreams;
class DocShapeProps;
class FieldTable;
class FontTable;
class ListTable;
class NoteSettingsBlock;
class OpcPackage;
class PageList;
class PageNumberRanges;
class ParagraphNode;
class StyleTable;
class WpCursor;
class WpDefaults;
class WpDeviceMetrics;
class WpDocView;
class WpEngine;
class WpFontCatalog;

// A part that a higher layer keeps with the document (a Word reader's state between load steps, the
// table layout's queue); deleted with the document after close().
class WpDocumentPart : public HeapObject {
  public:
    virtual ~WpDocumentPart() = default;
    // Releases what the part holds open.
    virtual void close() {}
};

// Document types: the type codes of the document manager (which names the rest of them).
enum class WpDocumentType : uint32_t {
    None = 0,
    Doc = 3,
    PlainText = 4,
    Docx = 15,
};

// What the Word readers take from a document's settings and protection.
struct WpDocumentFlags {
    bool rightToLeft = false;  // paragraphs run right to left unless they say otherwise
    bool readOnlyRecommended = false;
    bool writeReserved = false;
    bool passwordProtected = false;  // protected or encrypted
    bool readOnly = false;
    // Single-byte characters beside double-byte ones are widened to balance them.
    bool balanceSingleDoubleByteWidths = false;
    bool hasHeadersFootersOrNotes = false;
    uint8_t lineBreakRuleLevel = 0;  // 0..3: how strictly East Asian line-break rules apply
};

// Rules that change how the page output draws a document; all off unless a reader turns them on.
struct WpViewRules {
    // Paragraph marks are emitted only inside frames with an outlined shape.
    bool outlineOnlyMarks = false;
    // The page background colour shows only on pages that carry their own background.
    bool perPageBackground = false;
    // A table cell that reaches past the frame of its table's anchor is cut at that frame's edge.
    bool clipCellsToAnchorFrame = false;
    // The section sign is drawn as a black square, and narrow characters are turned in vertical text.
    bool symbolRule = false;
};

inline constexpr uint32_t kNoPageBackground = 0xFFFFFF;

class WpDocument : public HeapObject {
  public:
    // Bits of optionBits, by byte.
    // Byte 0: the template pages are shown in place of the document's (a page-number field on them
    // stands for every page).
    static constexpr uint8_t kAltPagesActive = 0x02;
    static constexpr uint8_t kApplyLineBreakLists = 0x04;  // byte 0
    static constexpr uint8_t kFromWordReader = 0x40;       // byte 2
    static constexpr uint8_t kHangingPunctuation = 0x80;   // byte 2
    static constexpr uint8_t kWordReaderMark = 0x20;       // byte 3

    // Makes itself the global document.
    WpDocument();
    WpDocument(const WpDocument&) = delete;
    WpDocument& operator=(const WpDocument&) = delete;
    virtual ~WpDocument();

    // The next anchorable frame id; stops the load with kWpErrorUnreadable when none is left.
    int32_t newFrameId();
    // An id for a frame that no cell anchors (the content of a table cell).
    int32_t newCellFrameId();
    int32_t lastFrameId() const { return nextFrameId; }

    bool fromWordReader() const { return optionBits[2] & kFromWordReader; }
    bool altPagesActive() const { return optionBits[0] & kAltPagesActive; }
    // The last paragraph of the last page that holds one; null when no page does.
    ParagraphNode* lastLaidOutParagraph() const;
    // Clears what a reader takes from a file (flags, view rules, the page background) for an open.
    void resetReaderSettings();
    bool isDocx() const { return documentType == WpDocumentType::Docx; }

    std::unique_ptr<OpcPackage> package;
    std::unique_ptr<PageNumberRanges> pageNumberRanges;
    std::unique_ptr<NoteSettingsBlock> engineRecord;
    std::unique_ptr<FontTable> fontTable;
    ParaPropsPool paraPropsPool;
    TextAttrTable textAttrTable;
    std::unique_ptr<StyleTable> styleTable;
    std::unique_ptr<FieldTable> fieldTable;
    std::unique_ptr<DocShapeProps> documentShapeProps;
    FrameList pageFrames;      // tied to a page; drawn in the page output's frame passes
    FrameList floatingFrames;  // anchored in the text; found by id from anchor cells
    std::unique_ptr<PageList> altPages;
    std::unique_ptr<PageList> pages;  // its count is the page count
    std::unique_ptr<ListTable> listTable;
    PictureStore pictureStore;
    std::unique_ptr<WpDocView> view;
    // The cells gathered for table layout (a TableLayoutQueue, made by the table layout).
    std::unique_ptr<WpDocumentPart> tableLayout;
    // What line layout remembers of its last search for wrapping objects above a line.
    std::unique_ptr<WpDocumentPart> wrapSearch;
    std::unique_ptr<WpCursor> cursor;
    uint8_t optionBits[4] = {};
    Rect viewRect = kEmptyRect;
    int32_t pendingLayoutPage = 0;  // 0 none
    // A page that a table relayout leaves as the end of the next body pass without a page limit;
    // 0 none.
    int32_t layoutTargetPage = 0;
    int32_t currentLayoutPage = 0;  // the page of the paragraph the driver last laid out
    int32_t nextFrameId = 0;        // the last anchorable id given out
    int32_t nextCellFrameId = kFirstUnanchoredFrameId - 1;
    WpDocumentType documentType = WpDocumentType::None;
    int32_t loadedToPage = 0;
    std::unique_ptr<WpDocumentPart> docLoader;   // the Word 97-2003 reader between steps
    std::unique_ptr<WpDocumentPart> docxLoader;  // the WordprocessingML reader between steps
    WString fileName;
    uint8_t stateBits[4] = {};
    int16_t openPage = 0;
    int32_t errorWord = kWpNoError;
    WpDocumentFlags flags;
    WpViewRules viewRules;
    uint32_t pageBackgroundColor = kNoPageBackground;  // 0x00BBGGRR
    // The open .doc file's picture streams, lent by its reader while the file is open; null otherwise.
    DocPictureStreams* pictureStreams = nullptr;
};

// The engine's singletons, set by the engine when it creates each part and cleared when it destroys
// it; null while the part does not exist.
extern WpEngine* gWpEngine;
extern WpDocument* gWpDocument;
extern WpDefaults* gWpDefaults;
extern WpDeviceMetrics* gWpDeviceMetrics;
extern WpFontCatalog* gWpFontCatalog;

}  // namespace kx
