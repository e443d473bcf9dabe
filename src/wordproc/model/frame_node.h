// Frame nodes: the rectangles of a page that hold content of one kind (a text column, a text box, a
// header or footer, a footnote area, a table or one of its cells, a drawing object, a group of frames).
//
// A frame owns its content and its shape; its other pointers (list, page, anchor paragraph, cell) are
// back pointers. Rectangles are twips in page coordinates. A group's members are given in the group's
// child space with their own rotations and flips; the group pipeline (GroupInitMemberTransforms ...
// GroupComposeRotationAndFlip) turns them into page rectangles with composed rotations and flips.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "base/typed_array.h"
#include "base/wstring.h"
#include "wordproc/model/anchor_link.h"

namespace kx {

class DrawingObject;
class FrameContent;
class FrameList;
class ParagraphList;
class ParagraphNode;
class PictureFrameNode;
class ShapeBase;
class TableCell;
class TableContent;
class WpDocument;
class WpPage;

enum class FrameKind : uint8_t {
    None = 0,
    Group = 1,
    Body = 2,     // a text column of a page
    TextBox = 3,  // a shape with text
    Line = 4,
    Shape = 6,  // a shape without text
    PlainDrawing = 7,
    Polyline = 8,
    Corner = 9,
    Arc = 10,
    Table = 15,
    Cell = 16,  // the content of a table cell
    FootnoteArea = 18,
    Header = 19,
    Footer = 20,
};

bool IsTextContainerKind(FrameKind kind);
bool IsDrawingKind(FrameKind kind);

enum class TextDirection : uint8_t { Horizontal = 0, Vertical = 1 };
// How a reader turned the frame's text: down the frame, each glyph on its side in horizontal lines, or
// up the frame. The layout keeps it with the frame.
enum class TextFlow : uint8_t { None = 0, TopToBottom = 1, TurnedGlyphs = 2, BottomToTop = 3 };

// One entry of a group's transform stack.
struct GroupTransform {
    int32_t rotation = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    uint8_t flipH = 0;
    uint8_t flipV = 0;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// What the group pipeline keeps for a group or a member: the group's child space and member bounds,
// its scale and transform stack, and the frame's position, size, rotation and flips as they are turned.
struct GroupTransformState : HeapObject {
    struct ChildSpace {
        int32_t width = -1;  // -1 while not set
        int32_t height = -1;
        int32_t originX = -1;
        int32_t originY = -1;
    } childSpace;
    uint8_t skipMemberTransforms = 0;
    Rect childBounds{0x7FFFFFFF, 0x7FFFFFFF, 0, 0};
    double scaleX = 1.0;
    double scaleY = 1.0;
    TypedArray<GroupTransform> transforms;
    int32_t width = 1440;
    int32_t height = 1440;
    int32_t rotation = 0;  // 0..359 after initTransform
    int32_t shapeValue = 0;
    int32_t left = 0;
    int32_t top = 0;
    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t flipH = 0;
    int32_t flipV = 0;
};

// Which parts of a frame's content setPage passes the page to.
struct SetPageParts {
    static constexpr int kTableCells = 1;
    static constexpr int kAnchoredFrames = 2;
    static constexpr int kGroupMembers = 4;
};

// The modes of boundingRect.
enum class BoundsMode : int { Frame = 0, WithDistances = 1, Drawn = 2 };

class FrameNode : public HeapObject {
  public:
    FrameNode();
    explicit FrameNode(FrameKind kind);
    // Frames are copied through clone and duplicate.
    FrameNode(const FrameNode&) = delete;
    FrameNode& operator=(const FrameNode&) = delete;
    virtual ~FrameNode();

    // Copies the frame's fields into target (a new frame when null). The copy starts with no content,
    // no shape and no list links: the caller gives it its own.
    virtual FrameNode* clone(FrameNode* target) const;
    // A clone with copies of the drawing object and of the shape fitted to the frame.
    FrameNode* duplicate() const;
    // The frame as a picture frame, null for every other frame.
    virtual PictureFrameNode* asPictureFrame() { return nullptr; }
    void takeContentFrom(FrameNode& other);
    // Replaces the frame's shape and content by deep copies of the source's: the shape fitted to the
    // source rectangle, the members of a group, the paragraphs of a text container, the drawing object,
    // the rows and cells of a table. Copied frames keep their ids; anchor cells in copied paragraphs
    // still name the frames they named.
    void copyContent(const FrameNode& source);
    // The source's shape copied and fitted to the source rectangle (none when it has none).
    void copyShapeFrom(const FrameNode& source);
    // The frame's paragraphs replaced by copies of the source's.
    void copyParagraphsFrom(const FrameNode& source);

    // The content object for a kind: a paragraph list (owned by `owner`), a member list, a table or a
    // drawing object; null for kinds without content.
    static std::unique_ptr<FrameContent> createContent(FrameNode* owner, FrameKind kind);

    int32_t id() const { return id_; }
    // Changes the id and the id index of the frame's list.
    void setId(int32_t id);
    // A floating frame's anchor: when the frame does not know the paragraph and cell that anchor it,
    // they are looked for in the body text of its page, then of every page, and recorded. False when
    // no anchor cell names the frame.
    bool findAnchor(const WpDocument* document);

    bool isTextContainer() const { return IsTextContainerKind(kind); }
    bool isGroup() const { return kind == FrameKind::Group; }
    bool isTable() const { return kind == FrameKind::Table; }
    FrameContent* content() const { return content_.get(); }
    void setContent(std::unique_ptr<FrameContent> content);
    std::unique_ptr<FrameContent> takeContent();
    // The content by kind; null when the frame holds none of that kind.
    ParagraphList* paragraphs() const;
    FrameList* members() const;
    TableContent* table() const;
    DrawingObject* drawing() const;
    ParagraphNode* firstParagraph() const;
    ParagraphNode* lastParagraph() const;

    ShapeBase* shape() const { return shape_.get(); }
    void setShape(std::unique_ptr<ShapeBase> shape);
    std::unique_ptr<ShapeBase> takeShape();

    // Geometry.
    void setRect(int32_t left, int32_t top, int32_t right, int32_t bottom, bool updateText);
    void setRect(const Rect& r, bool updateText) { setRect(r.left, r.top, r.right, r.bottom, updateText); }
    void setRectAndText(const Rect& r) { setRect(r, true); }
    void updateTextRect(bool force, bool relayout);
    int32_t extentX(bool withMargins, bool withLineWidth) const;
    int32_t extentY(bool withMargins, bool withLineWidth) const;
    int32_t groupLineWidth() const;
    Rect outerRect() const;
    // A point in the frame's coordinates moved onto the page, and a page rectangle into the frame's.
    void toPage(Point& p) const;
    void toLocal(Rect& r) const;
    Rect boundingRect(BoundsMode mode, bool withText) const;
    void swapExtentAboutCentre();
    bool textOverflows() const;

    // Pages, anchors and links.
    void setPage(WpPage* page, int parts);
    bool attachToAnchor(ParagraphNode* paragraph, int32_t index);
    void detachFromAnchor();
    WpDocument* document() const;
    int32_t tableIdentity() const;
    int32_t hyperlinkSlot() const;
    void markTextChanged(bool on);
    // The footnote references of a text box or cell frame (and of the frames anchored in it), in
    // number order, with their positions measured against pageFrame.
    struct NumberedReference {
        int32_t number = 0;
        int32_t position = 0;
        ParagraphNode* paragraph = nullptr;
        int32_t cellIndex = 0;
    };
    void collectNumberedReferences(WpDocument* document, const FrameNode& pageFrame,
                                   const ParagraphNode* anchorParagraph,
                                   Vector<NumberedReference>& out) const;

    // The group pipeline.
    void initTransform();
    void applyTransform();

    // Named bits of the flag bytes.
    static constexpr uint8_t kAllowsOverlap = 0x10;  // flags4
    bool behindText() const { return flags0 & 0x02; }
    int verticalAlign() const { return (flags0 >> 2) & 3; }  // 0 top, 1 centre, 2 bottom
    void setVerticalAlign(int align) { flags0 = static_cast<uint8_t>((flags0 & ~0x0C) | ((align & 3) << 2)); }
    int wrapMode() const { return (flags0 >> 4) & 3; }
    int positionFlags() const { return flags1 & 3; }
    int horzAlign() const { return (flags1 >> 2) & 3; }
    bool placed() const { return flags1 & 0x40; }
    void setPlaced(bool on) { flags1 = static_cast<uint8_t>(on ? flags1 | 0x40 : flags1 & ~0x40); }
    bool keepInside() const { return flags1 & 0x80; }
    void setKeepInside(bool on) { flags1 = static_cast<uint8_t>(on ? flags1 | 0x80 : flags1 & ~0x80); }
    bool hyperlinked() const { return flags3 & 0x01; }
    bool overflowWidens() const { return flags3 & 0x10; }
    bool tableHandled() const { return flags3 & 0x40; }
    // Set at construction and by the readers' allow-overlap flag: the frame may stand over other
    // wrapped frames, so line layout keeps it where its anchor puts it instead of moving it beside
    // them (and caches no wrap rectangle for it).
    bool allowsOverlap() const { return flags4 & kAllowsOverlap; }
    void setAllowsOverlap(bool on) {
        flags4 = static_cast<uint8_t>(on ? flags4 | kAllowsOverlap : flags4 & ~kAllowsOverlap);
    }
    bool keepInOwner() const { return flags4 & 0x40; }
    bool growsWithText() const { return flags4 & 0x80; }
    bool textChanged() const { return flags5 & 0x10; }
    // A drawing's own settings, as its reader gave them (flags7). Text that does not wrap runs on past
    // the frame's width; behind-document and the diagram bits are kept for the frame's record.
    static constexpr uint8_t kNoTextWrap = 0x01;
    static constexpr uint8_t kBehindDocument = 0x02;
    static constexpr uint8_t kDiagram = 0x04;
    static constexpr uint8_t kDiagramFieldShift = 3;  // two bits
    bool textWraps() const { return !(flags7 & kNoTextWrap); }
    void setTextWraps(bool on) {
        flags7 = static_cast<uint8_t>(on ? flags7 & ~kNoTextWrap : flags7 | kNoTextWrap);
    }
    bool behindDocument() const { return flags7 & kBehindDocument; }
    void setBehindDocument() { flags7 |= kBehindDocument; }
    bool diagram() const { return flags7 & kDiagram; }
    void setDiagram() { flags7 |= kDiagram; }
    int diagramField() const { return (flags7 >> kDiagramFieldShift) & 3; }
    void setDiagramField(int value) {
        flags7 =
            static_cast<uint8_t>((flags7 & ~(3 << kDiagramFieldShift)) | ((value & 3) << kDiagramFieldShift));
    }

    WString label;
    FrameList* ownerList = nullptr;
    FrameNode* next = this;  // list links; the frame itself while in no list
    FrameNode* prev = this;
    int32_t pageNumber = 0;  // kept for a frame without a page
    // For a cell frame that continues a vertical merge, the id of the merge's first frame.
    int32_t linkId = 0;
    FrameKind kind = FrameKind::None;
    TextDirection direction = TextDirection::Horizontal;
    TextFlow textFlow = TextFlow::None;
    uint8_t horzAnchor = 0;
    uint8_t vertAnchor = 0;
    uint8_t flags0 = 0;
    uint8_t flags1 = 0;
    uint8_t flags2 = 0;
    uint8_t flags3 = 0;
    uint8_t flags4 = 0x10;
    uint8_t flags5 = 0;
    uint8_t flags6 = 0;
    uint8_t flags7 = 0;
    WpPage* page = nullptr;
    int32_t horzOffset = 0;  // from the anchor reference; they move with the rectangle
    int32_t vertOffset = 0;
    Rect rect{0, 0, 0, 0};
    int32_t distLeft = 0;
    int32_t distTop = 0;
    int32_t distRight = 0;
    int32_t distBottom = 0;
    // The text area as distances from the frame's left, top, right and bottom edges.
    Rect textRect{0, 0, 0, 0};
    TableCell* ownerCell = nullptr;
    // Emptied when the paragraph is destroyed.
    AnchorLink anchorParagraph;
    int32_t anchorCell = 0;
    int32_t orderKey = -99999;
    int32_t sourceKey = 0;  // the key by which a reader's reference order names the frame
    bool moved = false;     // line layout has moved this floating frame; not copied
    // The cached wrap rectangle: where line layout moved a square-wrapped frame of a Word document
    // so that it stands beside an earlier obstacle instead of over it. The frame is placed there when
    // its line is finished; every collection of obstacles forgets it first. Empty while none.
    Rect extraRect = kEmptyRect;
    // Empties the cached wrap rectangle through its two cached coordinates, its right and bottom.
    void forgetWrapRect() { extraRect.right = extraRect.bottom = kEmptyMark; }

    // The working values of the group pipeline; made by transform() on first use.
    GroupTransformState& transform();
    const GroupTransformState& transform() const;

  protected:
    void copyFieldsInto(FrameNode& target) const;

  public:
  private:
    friend class FrameList;
    friend class TableContent;  // a table's copy copies its cells' frames to the same depth
    void setPage(WpPage* page, int parts, int depth);
    void copyContent(const FrameNode& source, int depth);

    int32_t id_ = 0;
    std::unique_ptr<FrameContent> content_;
    std::unique_ptr<ShapeBase> shape_;
    std::unique_ptr<GroupTransformState> transform_;
};

// Gives a text frame a paragraph list and a first paragraph; a first paragraph without cells gets a
// paragraph mark with the document's default attributes and properties.
void EnsureFrameParagraph(WpDocument* document, FrameNode& frame);

// The group pipeline, run by the readers on the outermost group.
void GroupComputeChildSpace(FrameNode& group);
void GroupMapChildCoordinates(FrameNode& group);
void GroupInitMemberTransforms(FrameNode& group);
void GroupComputeScale(FrameNode& group);
void GroupSwapQuarterTurnExtents(FrameNode& group);
void GroupBuildTransformStack(FrameNode& group, const FrameNode* parent);
void GroupPlaceMembers(FrameNode& group);
void GroupComposeRotationAndFlip(FrameNode& group);
// initTransform on the group, then the member steps above in order.
void GroupRunPipeline(FrameNode& group);

}  // namespace kx
