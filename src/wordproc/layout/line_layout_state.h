// Line layout: the state of one paragraph step and the per-line protocol that turns a node's cells
// into one positioned line.
//
// After layout every ParagraphNode holds exactly one line; a logical paragraph is a run of nodes from
// one that starts it to one that ends it. The page driver lays out one node per paragraph step: the
// step owns a LineLayoutState and runs beginNode, prepareNode, placeLine, snapshotNode,
// FillParagraphLines, finishLine and nextStep in that order (LayoutParagraph runs them). A node that asks
// to be started again is started again at most kMaxNodeRestarts times; after that its line is
// committed as it stands, so that no text is lost or repeated and the step always ends.
//
// The per-cell arrays cover the slice of the node that the line uses: measuring stops at the first
// cell that cannot be on the line, and the arrays grow only as far as the fill reaches.
#pragma once

#include <cstdint>

#include "base/allocator.h"
#include "base/geometry.h"
#include "wordproc/layout/line_status.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/wp_document.h"

namespace kx {

class CharArray;
class CharMeasurer;
class FrameNode;
class ParagraphList;
class ParagraphNode;
class TextAttrTable;
class WpCursor;
class WpDocument;
class WpPage;
struct CharCell;
struct ParaProps;
struct TextAttr;

// How lines of the frame meet floating objects (see decideWrapMode).
struct WrapSituation {
    static constexpr uint8_t kOverlapsLine = 0x01;  // a wrapping object overlaps the line's height
    static constexpr uint8_t kMoreRecordsThanFrames = 2;
    static constexpr uint8_t kRecordsWithinFrames = 4;
};

// A footnote reference found inside a frame anchored on the line.
using NoteReference = FrameNode::NumberedReference;

// How often one paragraph step starts its node again before it commits the line as it stands.
inline constexpr int kMaxNodeRestarts = 8;
// How often a fill places its line again after pulled cells made it taller.
inline constexpr int kMaxFillReplacements = 8;
// How far placeLine moves a line down past blocked bands before it gives up on the frame: every
// step is kWrapStep twips, and the steps jump straight past the obstacle that blocks the band.
inline constexpr int32_t kWrapStep = 100;

// The nodes that hold anchors between a frame's first node and a line, kept with the document so
// that the lines of a long frame do not each walk it from its start.
class AnchorHolderSearch final : public WpDocumentPart {
  public:
    static AnchorHolderSearch& of(WpDocument& document);
    // Fills holders with the anchor-holding nodes from first up to, not including, line, stopping at
    // a node that is not shown; false when that stop or the end of the flow came before the line.
    // While no frame of the document wraps text none of them matters, and none is looked for.
    bool holdersBefore(const WpDocument& document, ParagraphNode* first, ParagraphNode* line);

    Vector<ParagraphNode*> holders;

  private:
    void remember(ParagraphNode* first, ParagraphNode* line, uint64_t epoch);

    ParagraphNode* first_ = nullptr;
    ParagraphNode* reached_ = nullptr;
    uint64_t epoch_ = 0;
};

// The nodes that anchor-holder searches have stepped over since the engine started.
uint64_t AnchorHolderSearchSteps();
// How many searches there were.
uint64_t AnchorHolderSearches();

class LineLayoutState {
  public:
    // The state measures characters through `measurer`; null takes the font engine's measurer.
    explicit LineLayoutState(const CharMeasurer* measurer = nullptr);
    LineLayoutState(const LineLayoutState&) = delete;
    LineLayoutState& operator=(const LineLayoutState&) = delete;
    ~LineLayoutState();

    // Clears the references and the per-line values; the arrays keep their storage.
    void reset();

    // The steps of one line.
    bool beginNode(WpDocument* document, WpPage* page, FrameNode* frame, ParagraphNode* node);
    bool prepareNode();
    LineStatus placeLine();
    void snapshotNode();
    LineStatus finishLine(bool continuing);
    LineStatus nextStep();

    // Cell measurement and line metrics.
    bool measureCells(int32_t from);
    bool remeasureHeights();
    bool summarizeLine();

    // Placement and wrap.
    void placeWrappedFramesFirst();
    void decideWrapMode();
    bool tallerAnchoredTable() const;
    // True when the first in-line table of the node, placed on this line, reaches past the frame's
    // bottom limit.
    bool anchoredTableOverhangs() const;
    int joinTrailingTable(int32_t room, int32_t reserve);
    int splitAnchoredTable(int32_t room, int mode);

    // Alignment and anchored objects of a finished line.
    void alignLine();
    void alignRun(int32_t from, int32_t to, int32_t x0, int32_t width);
    void placeAnchoredObjects();
    // The footnote numbers referenced in an in-line table of the line and the position their
    // footnotes must stay below.
    void noteRange(FrameNode* table, const Vector<NoteReference>& records, int32_t& limit, int32_t& first,
                   int32_t& last);
    void trimNoteRefs(const Vector<NoteReference>& records, int32_t& first, int32_t& last);
    // 1 when the node lies after the line, -1 before it, 0 for the line's own node or when it cannot
    // be told.
    int compareNodeOrder(const ParagraphNode* other) const;

    // Forced breaks.
    void handleForcedBreak(int32_t cell);
    bool moveToMatchingPage(ParagraphNode* node);

    // Text box and vertical limits of the node (prepareNode's parts).
    bool computeTextBox();
    // The end of the frame's text area, frame-relative, past the right indent.
    int32_t textAreaEnd() const;
    // How far past the right indent the paragraph's furthest right tab stop lies when the text area
    // still holds it, else 0: the text that such a stop aligns may stand out to it.
    int32_t rightTabReach() const;
    int32_t startY() const;
    int32_t computeBottomLimit() const;

    // The node before a node in its own list, or null.
    static ParagraphNode* previousInList(const ParagraphNode* node);
    // Grows the cell arrays to hold `count` cells and the end position.
    void ensureCells(int32_t count);
    int32_t cellCount() const;

    const CharMeasurer* measurer;

    Rect frameRect{0, 0, 0, 0};
    Vector<int32_t> advance;
    Vector<int32_t> extra;
    Vector<int32_t> height;
    Vector<int32_t> position;
    Vector<uint16_t> segmentStart;
    WpDocument* document = nullptr;
    WpCursor* cursor = nullptr;
    WpPage* page = nullptr;
    FrameNode* frame = nullptr;
    ParagraphNode* node = nullptr;
    ParagraphNode* nextNode = nullptr;
    ParagraphList* paragraphList = nullptr;
    CharArray* cells = nullptr;
    const TextAttrTable* attrTable = nullptr;
    const ParaProps* paraProps = nullptr;
    Vector<uint16_t> anchorIndexes;
    Vector<uint16_t> spaceIndexes;
    int32_t textLeft = 0;
    int32_t textWidth = 0;
    int32_t y = 0;
    int32_t bottomLimit = 0;
    int32_t lineHeight = 0;
    int32_t objectExtra = 0;
    uint8_t vertical = 0;
    uint8_t wrapSituation = 0;
    int32_t minHeight = 0;
    int32_t maxTextHeight = 0;
    int32_t maxObjectHeight = 0;
    int32_t segmentCount = 0;
    int32_t segment = 0;
    int32_t oldY = 0;
    int32_t oldHeight = 0;
    int32_t oldCount = 0;
    int32_t oldNextCount = 0;
    int32_t firstNoteRef = 0;
    int32_t lastNoteRef = 0;
    int32_t nodeFirstNoteRef = 0;
    int32_t nodeLastNoteRef = 0;
    int32_t noteLimit = 0;
    uint8_t hasTable = 0;
    uint8_t tableRetry = 1;
    uint8_t movedFollowing = 0;
    uint8_t continuedTable = 0;
    uint8_t clearBreak = 0;
    uint8_t forcedBreak = 0;
    // Set when the restarts of the node are used up: the line is committed as it stands.
    uint8_t commitAsIs = 0;
    // Set when an empty table piece lost its anchor cell: the node starts again.
    uint8_t restartForRemovedPiece = 0;
    // How many re-placements the present fill has made.
    int32_t fillReplacements = 0;

  private:
    struct CellMeasure {
        int32_t advance = 0;
        int32_t spacing = 0;
        int32_t height = 0;
    };
    CellMeasure measureTextCell(int32_t k, const CharCell& cell, const TextAttr& attr, char16_t previousUnit,
                                bool& squeeze);
    void verticalTextCell(int32_t k, char16_t c, const TextAttr& attr, char16_t previousUnit, CellMeasure& v);
    CellMeasure measureAnchorCell(const CharCell& cell, const TextAttr& attr, bool word);
    void finishHeights(bool wholeNode);
    void shiftRun(int32_t from, int32_t to, int32_t limit, const int32_t* shifts);
    int32_t trailingCells(int32_t from, int32_t last, bool endsWithLineEnd) const;
    Rect floatingPlace(FrameNode& object);
    void placeFloatingObject(FrameNode& object, int32_t index, int32_t& moved);
    void placeInlineObject(FrameNode& object, int32_t index);
    void takeTableNotes(FrameNode* lastTable, const Vector<NoteReference>& records);
    FrameNode* firstInlineTable(int32_t& index) const;
    FrameNode* continuationFor(FrameNode* piece, int32_t anchorIndex);
    void removeEmptyPiece(FrameNode* table, int32_t index);
    void moveCursorAfterContinuation(ParagraphNode* following, const FrameNode* continuation,
                                     int32_t anchorIndex);
    // The nodes after the line go on to the next frame, after a table split asked for it; repeat
    // asks placeLine to place the line again (footnotes moved with them).
    LineStatus moveFollowingNodes(bool& repeat);
    bool headerObjectReachesLine();
    bool anchoredObjectReachesLine(ParagraphNode* p);
    void walkToLineFrom(ParagraphNode* p);
    bool anchorPushedOffPage(int32_t fit);

    // The steps of placeLine.
    struct PlacementFacts {
        bool word = false;         // opened by a Word reader
        bool body = false;         // the frame is a page body
        bool canGrow = false;      // the frame widens instead of overflowing
        bool singleBreak = false;  // the node is one page or column break
        int32_t height = 0;        // the line's height, 0 for a single break
    };
    struct LineFit {
        int32_t extent = 0;    // the line's height with its objects
        int32_t share = 0;     // the part of it that has to fit
        int32_t reserved = 0;  // spacing below that the frame keeps
        bool misses = false;   // the line does not fit where it stands
    };
    // Restart: an empty piece lost its anchor, and the node is measured again.
    enum class TableSplit { Split, Stopped, Failed, Restart };
    PlacementFacts placementFacts() const;
    // A line that starts at or below the frame's bottom: true with the status when it goes no further.
    bool stopsAtFrameBottom(const PlacementFacts& facts, LineStatus& status);
    Rect lineBand(int32_t h, int32_t reserve) const;
    // The free segments of the band; blockedUntil receives where a blocking obstacle ends.
    int32_t bandSegments(const PlacementFacts& facts, const Rect& band, int32_t& blockedUntil);
    // Moves a blocked line down past the obstacle; false when it cannot go lower.
    bool stepPastObstacle(const PlacementFacts& facts, int32_t blockedUntil);
    bool fitAnchoredTableCells();
    LineFit measureFit(const PlacementFacts& facts, int32_t reserve) const;
    // An anchored table that does not fit is cut to the room left.
    TableSplit splitTableToFit(const PlacementFacts& facts);
    // Where a line goes whose band stayed blocked or that did not fit.
    LineStatus placeStoppedLine(bool body, int32_t y0, const Rect& band);

    // Whether the run alignRun is aligning lies in the line's last segment.
    bool alignsLastSegment_ = true;
    void summarizeTableContinuation();
};

}  // namespace kx
