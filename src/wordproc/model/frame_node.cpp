/*
 * Builds a frame's content by kind, copies and measures frames, and ties them to pages and to
 * anchor cells in paragraphs. The content accessors go by the content object's own type, and most
 * other methods branch on which accessor answers. Walks down into tables, groups and anchored
 * frames carry a depth held to kMaxNestingDepth. The document is reached through the frame's page,
 * so anchoring and the hyperlink lookup need the page set first. An anchor is kept on both sides,
 * as a cell holding the frame's id and as the frame's anchorParagraph with anchorCell; attaching
 * and detaching change the two together.
 */
#include "wordproc/model/frame_node.h"

#include <algorithm>
#include <memory>

#include "base/checked.h"
#include "wordproc/model/drawing_object.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/table_content.h"
#include "wordproc/model/table_row.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// A rectangle's reach grows by this much on every side when distances are asked for.
constexpr int32_t kBoundsMargin = 452;
// Line widths above this carry a style code in their hundreds.
constexpr int32_t kLineWidthStyleStep = 100;

// The bit of flags1 that placed() reads; copyFieldsInto drops it, so a copy starts as not yet
// placed.
constexpr uint8_t kPlacedBit = 0x40;
// The bit of flags5 that textChanged() reads; the two must stay the same value.
constexpr uint8_t kTextChangedBit = 0x10;

// Compares like edges only, and exactly: a left edge equal to the other's right does not count,
// nor does an edge one twip off.
bool SharesAnEdge(const Rect& a, const Rect& b) {
    return a.top == b.top || a.bottom == b.bottom || a.left == b.left || a.right == b.right;
}

// Zero without a shape, so callers add or compare the result with no null check.
int32_t ShapeLineWidth(const ShapeBase* shape) {
    return shape ? shape->line().width : 0;
}

// The space below a node: its extra line space and, at the end of a logical paragraph, the space after.
int32_t SpaceBelow(const ParagraphNode& node) {
    const ParaProps& props = node.props();
    int32_t space = props.extraLineSpace(&node, false, false);
    if (node.endsParagraph()) space += props.spaceAfter;
    return space;
}

// The frames anchored in the paragraph at a cell index of `firstMoved` or above, whose cells now stand
// from `from` on: each one's index moves by `delta`.
void ShiftLaterAnchors(const WpDocument* document, ParagraphNode* paragraph, int32_t from, int32_t firstMoved,
                       int32_t delta, const FrameNode* except) {
    if (!document) return;
    // On removal `from` and `firstMoved` differ. With cell 5 taken out, the cell once at 6 stands
    // at 5 while its frame still says 6, so the walk starts at 5 and moves the frames that say 6
    // or more.
    for (int32_t i = std::max(from, 0); i < paragraph->charCount(); ++i) {
        const CharCell& cell = *paragraph->charAt(i);
        // A cell names its frame by id alone, so the frame must also point back to this paragraph
        // before its index is touched.
        FrameNode* frame = cell.isAnchor() ? cell.frameById(document) : nullptr;
        if (frame && frame != except && frame->anchorParagraph == paragraph &&
            frame->anchorCell >= firstMoved)
            frame->anchorCell += delta;
    }
}

// Declared ahead because tables and frames call each other: a table hands its cells' frames back
// to this function.
void CollectReferences(const FrameNode& frame, WpDocument* document, const FrameNode& pageFrame,
                       const ParagraphNode* anchorParagraph, Vector<FrameNode::NumberedReference>& out,
                       int depth);

// Passes the depth on unchanged, as the caller has already counted the table as a level.
void CollectTableReferences(const TableContent& table, WpDocument* document, const FrameNode& pageFrame,
                            const ParagraphNode* anchorParagraph, Vector<FrameNode::NumberedReference>& out,
                            int depth) {
    for (const TableRow* row = table.firstRow; row; row = row->next)
        for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
            if (cell->frame())
                CollectReferences(*cell->frame(), document, pageFrame, anchorParagraph, out, depth);
}

// Where a line of `paragraph` in `frame` lies against the page frame, along the page frame's advance.
int32_t ReferencePosition(const FrameNode& frame, const FrameNode& pageFrame, const ParagraphNode& paragraph,
                          bool displaced, const ParagraphNode* anchor) {
    const bool verticalPage = pageFrame.direction == TextDirection::Vertical;
    if (displaced && anchor) {
        return verticalPage ? pageFrame.rect.right - anchor->lineBottom
                            : pageFrame.rect.top + anchor->lineBottom;
    }
    // Only lines that run the same way as the page frame's add their own offset. With the page
    // frame's top at 1000, the frame's at 1500 and a line bottom of 240, horizontal text answers
    // 740 and vertical text 500.
    if (!verticalPage) {
        const int32_t offset = frame.rect.top - pageFrame.rect.top;
        return frame.direction == TextDirection::Vertical ? offset : offset + paragraph.lineBottom;
    }
    // A vertical page is measured leftwards from its right edge: right edges at 9000 and 8000 give
    // an offset of 1000.
    const int32_t offset = pageFrame.rect.right - frame.rect.right;
    return frame.direction == TextDirection::Vertical ? offset + paragraph.lineBottom : offset;
}

// Goes in before the first greater number, so `out` must already be sorted; entries with equal
// numbers keep the order in which they were found.
void InsertByNumber(Vector<FrameNode::NumberedReference>& out, const FrameNode::NumberedReference& entry) {
    auto at = std::find_if(out.begin(), out.end(), [&](const auto& e) { return e.number > entry.number; });
    out.insert(at, entry);
}

void CollectReferences(const FrameNode& frame, WpDocument* document, const FrameNode& pageFrame,
                       const ParagraphNode* anchorParagraph, Vector<FrameNode::NumberedReference>& out,
                       int depth) {
    // The bound also ends the walk when anchor cells lead back to a frame already being visited.
    if (depth > kMaxNestingDepth) return;
    // Tables are taken before the kind test below, which would turn them away.
    if (const TableContent* table = frame.table()) {
        CollectTableReferences(*table, document, pageFrame, anchorParagraph, out, depth + 1);
        return;
    }
    if (frame.kind != FrameKind::TextBox && frame.kind != FrameKind::Cell) return;
    // A cell frame is judged by the anchor of its table's frame; a text box by its own.
    const FrameNode* anchored =
        frame.kind == FrameKind::Cell ? frame.ownerCell ? frame.ownerCell->tableFrame() : nullptr : &frame;
    const ParagraphNode* anchor = anchored ? anchored->anchorParagraph.get() : nullptr;
    // A frame with no known anchor is not displaced and is measured by its own rectangle.
    const bool displaced = anchor && anchor != anchorParagraph;
    const ParagraphList* paragraphs = frame.paragraphs();
    for (ParagraphNode* p = paragraphs ? paragraphs->first() : nullptr; p; p = paragraphs->next(p)) {
        // A paragraph of a table cell may hold footnote references and no anchor at all.
        if (!p->getFlag(ParaFlagNumber::HoldsAnchors) && p->flags41 == 0 &&
            !p->getFlag(ParaFlagNumber::HoldsFootnoteReferences))
            continue;
        for (int32_t i = 0; i < p->charCount(); ++i) {
            const CharCell& cell = *p->charAt(i);
            // The unit of a reference cell is the note's number, while that of an anchor cell is a
            // frame id, so the kind decides how it is read.
            if (cell.attrKind() == CellKind::Note && cell.attrFlags() == CellFlag::kFootnoteReference) {
                InsertByNumber(out,
                               {cell.unit, ReferencePosition(frame, pageFrame, *p, displaced, anchor), p, i});
            } else if (const FrameNode* nested = cell.isAnchor() ? cell.frameById(document) : nullptr) {
                // The page frame and anchor paragraph stay those of the outermost call, so
                // positions from all depths are measured against the same page frame.
                CollectReferences(*nested, document, pageFrame, anchorParagraph, out, depth + 1);
            }
        }
    }
}

}  // namespace

// createContent gives exactly these kinds a paragraph list, and firstParagraph and lastParagraph
// answer null for the others.
bool IsTextContainerKind(FrameKind kind) {
    switch (kind) {
        case FrameKind::Body:
        case FrameKind::TextBox:
        case FrameKind::Cell:
        case FrameKind::FootnoteArea:
        case FrameKind::Header:
        case FrameKind::Footer:
            return true;
        default:
            return false;
    }
}

// These are the kinds for which createContent makes a drawing object; a new drawing kind has to be
// added in both places.
bool IsDrawingKind(FrameKind kind) {
    switch (kind) {
        case FrameKind::Line:
        case FrameKind::Shape:
        case FrameKind::PlainDrawing:
        case FrameKind::Polyline:
        case FrameKind::Corner:
        case FrameKind::Arc:
            return true;
        default:
            return false;
    }
}

FrameNode::FrameNode() = default;

FrameNode::FrameNode(FrameKind frameKind) : kind(frameKind) {}

// Defined here because the header only forward-declares the content and shape types, which must be
// complete where the owning pointers delete them.
FrameNode::~FrameNode() = default;

// Lists and tables are given `owner` as their back pointer, but it is not theirs for good:
// setContent writes it again for the frame that finally holds them. Drawing objects get none.
std::unique_ptr<FrameContent> FrameNode::createContent(FrameNode* owner, FrameKind kind) {
    if (IsTextContainerKind(kind)) {
        auto paragraphs = std::make_unique<ParagraphList>();
        paragraphs->owner = owner;
        return paragraphs;
    }
    switch (kind) {
        case FrameKind::Group: {
            auto members = std::make_unique<FrameList>();
            members->ownerFrame = owner;
            return members;
        }
        case FrameKind::Table: {
            auto table = std::make_unique<TableContent>();
            table->tableFrame = owner;
            return table;
        }
        case FrameKind::Line:
            return std::make_unique<LineObject>();
        case FrameKind::Shape:
            return std::make_unique<BoxObject>();
        case FrameKind::PlainDrawing:
            return std::make_unique<BasicDrawingObject>();
        case FrameKind::Polyline:
            return std::make_unique<PolylineObject>();
        case FrameKind::Corner:
            return std::make_unique<CornerObject>();
        case FrameKind::Arc:
            return std::make_unique<ArcObject>();
        default:
            return nullptr;
    }
}

void FrameNode::setId(int32_t id) {
    if (id == id_) return;
    FrameList* list = ownerList;
    // The list indexes by id, so the frame has to leave the index under the old id before it
    // changes and return under the new one.
    if (list) list->unindexFrame(this);
    id_ = id;
    if (list) list->indexFrame(this);
}

void FrameNode::setContent(std::unique_ptr<FrameContent> content) {
    // The former content is destroyed here, so pointers into its paragraphs, members or cells end
    // with it.
    content_ = std::move(content);
    // Content taken from another frame still names that frame as its owner; these three lines
    // re-point it. Drawing objects and null content pass through untouched.
    if (ParagraphList* list = paragraphs()) list->owner = this;
    if (FrameList* list = members()) list->ownerFrame = this;
    if (TableContent* t = table()) t->tableFrame = this;
}

// Leaves the frame with no content. The returned object keeps its back pointer to this frame until
// setContent gives it to another.
std::unique_ptr<FrameContent> FrameNode::takeContent() {
    return std::move(content_);
}

// Tests the content's type and not the frame's kind, which is what makes the cast valid:
// copyParagraphsFrom may give a paragraph list to a frame of any kind.
ParagraphList* FrameNode::paragraphs() const {
    if (!content_ || content_->contentType() != FrameContentType::Paragraphs) return nullptr;
    return static_cast<ParagraphList*>(content_.get());
}

FrameList* FrameNode::members() const {
    if (!content_ || content_->contentType() != FrameContentType::Members) return nullptr;
    return static_cast<FrameList*>(content_.get());
}

TableContent* FrameNode::table() const {
    if (!content_ || content_->contentType() != FrameContentType::Table) return nullptr;
    return static_cast<TableContent*>(content_.get());
}

DrawingObject* FrameNode::drawing() const {
    if (!content_ || content_->contentType() != FrameContentType::Drawing) return nullptr;
    return static_cast<DrawingObject*>(static_cast<ShapeProps*>(content_.get()));
}

// Stricter than paragraphs(): the frame's kind must be a text container as well, otherwise the
// answer is null even if a list is held.
ParagraphNode* FrameNode::firstParagraph() const {
    const ParagraphList* list = isTextContainer() ? paragraphs() : nullptr;
    return list ? list->first() : nullptr;
}

ParagraphNode* FrameNode::lastParagraph() const {
    const ParagraphList* list = isTextContainer() ? paragraphs() : nullptr;
    return list ? list->last() : nullptr;
}

// Leaves textRect as it was; call updateTextRect when the new shape has a different text area.
void FrameNode::setShape(std::unique_ptr<ShapeBase> shape) {
    shape_ = std::move(shape);
}

std::unique_ptr<ShapeBase> FrameNode::takeShape() {
    return std::move(shape_);
}

void FrameNode::copyFieldsInto(FrameNode& target) const {
    target.pageNumber = pageNumber;
    // Written directly, without the index update of setId, so the target must not be in a list
    // yet.
    target.id_ = id_;
    target.linkId = linkId;
    target.direction = direction;
    target.textFlow = textFlow;
    target.horzAnchor = horzAnchor;
    target.vertAnchor = vertAnchor;
    target.flags0 = flags0;
    // The placed bit belongs to the source's own layout and is not passed on.
    target.flags1 = static_cast<uint8_t>(flags1 & ~kPlacedBit);
    target.flags2 = flags2;
    target.flags3 = flags3;
    target.flags4 = flags4;
    target.flags5 = flags5;
    target.flags6 = flags6;
    target.flags7 = flags7;
    target.page = page;
    target.horzOffset = horzOffset;
    target.vertOffset = vertOffset;
    target.rect = rect;
    target.distLeft = distLeft;
    target.distTop = distTop;
    target.distRight = distRight;
    target.distBottom = distBottom;
    target.textRect = textRect;
    target.ownerCell = ownerCell;
    // Anchor and id are both copied, so source and copy answer to the same anchor cell in the
    // paragraph.
    target.anchorParagraph = anchorParagraph;
    target.anchorCell = anchorCell;
    target.orderKey = orderKey;
    target.sourceKey = sourceKey;
    target.label = label;
    // A member without a shape keeps its composed rotation and flips only here.
    if (transform_) target.transform() = *transform_;
}

FrameNode* FrameNode::clone(FrameNode* target) const {
    // A given target keeps its own kind, as copyFieldsInto does not copy it. A new frame belongs
    // to the caller.
    FrameNode* copy = target ? target : new FrameNode(kind);
    if (copy == this) return copy;
    copyFieldsInto(*copy);
    return copy;
}

FrameNode* FrameNode::duplicate() const {
    // Held by a unique_ptr until the drawing object and shape are in, so nothing leaks if a copy
    // throws.
    std::unique_ptr<FrameNode> copy(clone(nullptr));
    // Only a drawing object is copied. Paragraphs, group members and tables are left out, and the
    // duplicate of such a frame has no content.
    if (const DrawingObject* object = drawing()) copy->setContent(object->clone());
    copy->copyShapeFrom(*this);
    return copy.release();
}

void FrameNode::copyShapeFrom(const FrameNode& source) {
    shape_ = source.shape_ ? source.shape_->Clone(source.rect) : nullptr;
}

void FrameNode::copyParagraphsFrom(const FrameNode& source) {
    const ParagraphList* from = source.paragraphs();
    if (!from) return;
    // Cell is named only to get a paragraph list, since this frame's own kind may not be a text
    // container; content of another type is replaced.
    if (!paragraphs()) setContent(createContent(this, FrameKind::Cell));
    ParagraphList* to = paragraphs();
    // The source must be another frame: clearing comes first and would empty the list about to be
    // read.
    to->clear();
    for (const ParagraphNode* p = from->first(); p; p = from->next(p))
        to->append(new ParagraphNode(*p));
}

void FrameNode::takeContentFrom(FrameNode& other) {
    if (&other == this) return;
    // An empty frame takes over content of any type whole. Otherwise only paragraphs join
    // paragraphs, appended after those already here; with any other pairing nothing moves and
    // `other` keeps what it has.
    if (!content_) {
        setContent(other.takeContent());
        return;
    }
    ParagraphList* mine = paragraphs();
    ParagraphList* theirs = other.paragraphs();
    if (mine && theirs) mine->appendAll(*theirs);
}

void FrameNode::setRect(int32_t l, int32_t t, int32_t r, int32_t b, bool updateText) {
    rect = {l, t, r, b};
    // A text box's text area follows from its shape and size, so it is mapped anew with the
    // rectangle. Other kinds keep the textRect they were given.
    if (kind == FrameKind::TextBox && shape_ && shape_->type != -1 && updateText) updateTextRect(false, true);
}

void FrameNode::updateTextRect(bool force, bool relayout) {
    if (!shape_) return;
    // A shape of this type keeps its textRect unless the caller forces the change.
    if (!force && shape_->type == 1) return;
    // The shape gets the size alone, starting at 0,0, so the result does not depend on the place
    // on the page: {1000, 500, 4000, 2500} is passed as {0, 0, 3000, 2000}.
    textRect = shape_->MapTextRect({0, 0, rect.right - rect.left, rect.bottom - rect.top});
    // The text is laid out again by the next layout pass over the frame.
    if (relayout)
        if (ParagraphNode* first = firstParagraph()) first->setFlag(ParaFlagNumber::NeedsLayout, 1);
}

int32_t FrameNode::extentX(bool withMargins, bool withLineWidth) const {
    // Without margins the line width is ignored too, even if asked for. A frame from 1000 to 4000
    // with distances of 100 and a line of 20 is 3000 wide here and 3220 with both.
    if (!withMargins) return rect.right - rect.left;
    int32_t extent = distLeft + rect.right + distRight - rect.left;
    if (withLineWidth) extent += isGroup() ? groupLineWidth() : ShapeLineWidth(shape_.get());
    return extent;
}

int32_t FrameNode::extentY(bool withMargins, bool withLineWidth) const {
    if (!withMargins) return rect.bottom - rect.top;
    int32_t extent = distTop + rect.bottom + distBottom - rect.top;
    if (withLineWidth) extent += isGroup() ? groupLineWidth() : ShapeLineWidth(shape_.get());
    return extent;
}

int32_t FrameNode::groupLineWidth() const {
    const FrameList* list = isGroup() ? members() : nullptr;
    if (!list) return 0;
    int32_t widest = 0;
    // Only members that reach the group's own border can widen it with their lines; those inside
    // are skipped.
    for (const FrameNode* m = list->first(); m; m = list->next(m))
        if (SharesAnEdge(m->rect, rect)) widest = std::max(widest, ShapeLineWidth(m->shape()));
    // A width of 140 answers 40, while 100 is not above the step and stays 100.
    return widest > kLineWidthStyleStep ? widest - kLineWidthStyleStep : widest;
}

Rect FrameNode::outerRect() const {
    return {rect.left - distLeft, rect.top - distTop, rect.right + distRight, rect.bottom + distBottom};
}

void FrameNode::toPage(Point& p) const {
    // Added in 64 bits and clamped, so a point near the end of the range stops at the limit
    // instead of wrapping round.
    p = {ClampToInt32(int64_t(p.x) + rect.left), ClampToInt32(int64_t(p.y) + rect.top)};
}

void FrameNode::toLocal(Rect& r) const {
    r.left -= rect.left;
    r.right -= rect.left;
    r.top -= rect.top;
    r.bottom -= rect.top;
}

Rect FrameNode::boundingRect(BoundsMode mode, bool withText) const {
    Rect out = rect;
    // The bare rectangle, whatever withText says: no line, shadow, member or overflowing text is
    // added.
    if (mode == BoundsMode::Frame) return out;
    if (const DrawingObject* object = drawing()) {
        object->growBounds(out);
    } else if (isTextContainer() && kind != FrameKind::Cell && shape_ && shape_->shadow() &&
               shape_->shadow()->shadowType != kNoShadowType) {
        // A shadow widens one side per axis, chosen by sign: an offsetX of 60 moves the right edge
        // out by 60, and -60 moves the left edge out by 60.
        const ShadowProps& shadow = *shape_->shadow();
        (shadow.offsetX > 0 ? out.right : out.left) += shadow.offsetX;
        (shadow.offsetY > 0 ? out.bottom : out.top) += shadow.offsetY;
    } else if (const FrameList* list = isGroup() ? members() : nullptr) {
        for (const FrameNode* m = list->first(); m; m = list->next(m)) {
            // Members answer as drawn, without their distances or overflowing text; a nested group
            // goes through its own members in the same way.
            const Rect r = m->boundingRect(BoundsMode::Drawn, false);
            out = {std::min(out.left, r.left), std::min(out.top, r.top), std::max(out.right, r.right),
                   std::max(out.bottom, r.bottom)};
        }
    }
    // Joined with the frame's rectangle again so that the steps above can only widen it. The extra
    // unit is added at each level: a member ending at 100 answers 101, and a group that also ends
    // at 100 then answers 102.
    out = {std::min(out.left, rect.left), std::min(out.top, rect.top), std::max(out.right, rect.right) + 1,
           std::max(out.bottom, rect.bottom) + 1};
    if (mode != BoundsMode::Drawn) {
        // A left edge at 1000 with a distance of 100 becomes 448.
        out.left -= distLeft + kBoundsMargin;
        out.top -= distTop + kBoundsMargin;
        out.right += distRight + kBoundsMargin;
        out.bottom += distBottom + kBoundsMargin;
    }
    if (withText && isTextContainer() && overflowWidens()) {
        if (const ParagraphNode* first = firstParagraph()) {
            // The top of the first line, relative to the frame. A line bottom of 200 with 180
            // above and 60 below gives -40, so the bounds reach 40 over the frame's top.
            const int32_t lineTop = first->lineBottom - first->lineAbove - first->lineBelow;
            if (lineTop < 0) out.top = std::min(out.top, rect.top + lineTop);
        }
        if (const ParagraphNode* last = lastParagraph()) {
            // A parked paragraph is left out, as its line bottom does not say where text stands in
            // this frame.
            if (!last->isParked() && last->lineBottom > rect.bottom - rect.top)
                out.bottom = std::max(out.bottom, rect.top + last->lineBottom);
        }
    }
    return out;
}

void FrameNode::swapExtentAboutCentre() {
    // In 64 bits: a rectangle from a file may span the whole coordinate range.
    const int64_t w = int64_t{rect.right} - rect.left;
    const int64_t h = int64_t{rect.bottom} - rect.top;
    // Halves are rounded the same way in both terms, so dy is always -dx and a second swap
    // restores the rectangle unless clamping cut it. {0, 0, 300, 100} gives dx 100 and dy -100,
    // hence {100, -100, 200, 200}, with the centre still at 150, 50.
    const int64_t dx = (w + 1) / 2 - (h + 1) / 2;
    const int64_t dy = (h + 1) / 2 - (w + 1) / 2;
    rect = {ClampToInt32(rect.left + dx), ClampToInt32(rect.top + dy), ClampToInt32(rect.left + dx + h),
            ClampToInt32(rect.top + dy + w)};
    horzOffset = ClampToInt32(horzOffset + dx);
    vertOffset = ClampToInt32(vertOffset + dy);
}

bool FrameNode::textOverflows() const {
    const ParagraphNode* last = lastParagraph();
    if (!last) return false;
    // A parked last paragraph counts as overflow without any measuring.
    if (last->isParked()) return true;
    const int32_t reach = last->lineBottom + SpaceBelow(*last);
    // Vertical text advances from the right edge to the left, so its far side is the left edge. In
    // the horizontal case below, a frame from 1000 to 2000 with a bottom inset of 100 holds a
    // reach of 900 exactly; 901 overflows.
    if (direction == TextDirection::Vertical) return rect.left > rect.right - textRect.left - reach;
    return rect.bottom < rect.top + textRect.bottom + reach;
}

// Null while the frame has no page or its page is in no list; attachToAnchor then refuses and
// hyperlinkSlot answers 0.
WpDocument* FrameNode::document() const {
    return page && page->ownerList ? page->ownerList->document : nullptr;
}

void FrameNode::setPage(WpPage* newPage, int parts) {
    setPage(newPage, parts, 0);
}

void FrameNode::setPage(WpPage* newPage, int parts, int depth) {
    // A frame already on the page ends the walk, and nothing below it is visited. Content added
    // after the page was set therefore needs its own setPage call.
    if (page == newPage) return;
    // Set before going down, so an anchor cell that leads back to this frame stops at the test
    // above.
    page = newPage;
    if (parts == 0 || !content_ || depth >= kMaxNestingDepth) return;
    if (const TableContent* t = (parts & SetPageParts::kTableCells) ? table() : nullptr) {
        for (const TableRow* row = t->firstRow; row; row = row->next)
            for (const TableCell* cell = row->firstCell; cell; cell = cell->next)
                if (cell->frame()) cell->frame()->setPage(newPage, parts, depth + 1);
    }
    if (FrameList* list = (parts & SetPageParts::kGroupMembers) ? members() : nullptr) {
        // The loop below visits members only, so the list's sentinel is given the page separately.
        list->sentinel_->page = newPage;
        for (FrameNode* m = list->first(); m; m = list->next(m))
            m->setPage(newPage, parts, depth + 1);
    }
    const ParagraphList* list = (parts & SetPageParts::kAnchoredFrames) ? paragraphs() : nullptr;
    // Anchored frames are found by id through the document. With a null page, or one in no list,
    // there is none to ask, so they keep their page, while table cells and group members have
    // already been changed.
    const WpDocument* owner = newPage && newPage->ownerList ? newPage->ownerList->document : nullptr;
    if (!list || !owner) return;
    for (const ParagraphNode* p = list->first(); p; p = list->next(p))
        for (int32_t i = 0; i < p->charCount(); ++i)
            if (FrameNode* anchored = p->charAt(i)->isAnchor() ? p->charAt(i)->frameById(owner) : nullptr)
                anchored->setPage(newPage, parts, depth + 1);
}

bool FrameNode::attachToAnchor(ParagraphNode* paragraph, int32_t index) {
    WpDocument* owner = document();
    if (!paragraph || !owner) return false;
    if (anchorParagraph == paragraph && anchorCell == index) return true;
    // Anchor cells hold the id in 16 bits; a frame beyond them cannot be anchored.
    if (id_ <= 0 || id_ > kMaxAnchorableFrameId) return false;
    // An index equal to the cell count is allowed and puts the anchor at the end.
    if (index < 0 || index > paragraph->charCount()) return false;
    // Comes after the checks, so a refused call leaves the former anchor in place.
    detachFromAnchor();
    const CharCell cell = CharCell::make(static_cast<char16_t>(id_), 0, CellKind::Anchor, 0);
    paragraph->cells().insertAt(index, cell);
    // cellX runs parallel to the cells but may be shorter: with 3 entries, an anchor at index 5
    // gets its entry at 3.
    paragraph->cellX.insertAt(std::min(index, paragraph->cellX.count()), 0);
    paragraph->setFlag(ParaFlagNumber::HoldsAnchors, 1);
    paragraph->setFlag(ParaFlagNumber::NeedsLayout, 1);
    // The frame itself is excepted because the new cell already names it; its own index is set
    // just below.
    ShiftLaterAnchors(owner, paragraph, index, index, 1, this);
    anchorParagraph = paragraph;
    anchorCell = index;
    return true;
}

void FrameNode::detachFromAnchor() {
    ParagraphNode* paragraph = anchorParagraph;
    if (!paragraph) return;
    const CharCell* cell = paragraph->charAt(anchorCell);
    // Removes a cell only if it still names this frame. If the text has changed underneath,
    // neither the paragraph nor the recorded anchor is touched.
    if (!cell || !cell->isAnchor() || cell->unit != id_) return;
    paragraph->chars->removeAt(anchorCell);
    paragraph->cellX.removeAt(anchorCell);
    paragraph->setFlag(ParaFlagNumber::NeedsLayout, 1);
    // The cells after the removed one now stand from its index on; their frames still name the next.
    ShiftLaterAnchors(document(), paragraph, anchorCell, anchorCell + 1, -1, this);
    anchorParagraph = nullptr;
}

int32_t FrameNode::tableIdentity() const {
    const TableContent* t = isTable() ? table() : nullptr;
    return t ? t->tableKey : 0;
}

int32_t FrameNode::hyperlinkSlot() const {
    const WpDocument* owner = document();
    if (!hyperlinked() || !owner || !owner->fieldTable) return 0;
    const FieldTable& fields = *owner->fieldTable;
    for (size_t i = 0; i < fields.count(); ++i) {
        const FieldRecord* record = fields.at(i);
        if (!record || !record->isHyperlink()) continue;
        // The cast relies on the isHyperlink test above. The first matching record in table order
        // wins, and 0 means none.
        if (static_cast<const HyperlinkField*>(record)->linkFrameId == id_) return record->slot;
    }
    return 0;
}

void FrameNode::markTextChanged(bool on) {
    FrameNode* frame = this;
    for (int depth = 0; frame && depth <= kMaxNestingDepth; ++depth) {
        frame->flags5 =
            static_cast<uint8_t>(on ? frame->flags5 | kTextChangedBit : frame->flags5 & ~kTextChangedBit);
        // The climb goes on only from cells. A text box or body frame gets its own flag and ends
        // it, even if it is itself anchored in a cell.
        if (frame->kind != FrameKind::Cell || !frame->ownerCell) return;
        FrameNode* tableFrame = frame->ownerCell->tableFrame();
        if (tableFrame) {
            tableFrame->flags5 = static_cast<uint8_t>(on ? tableFrame->flags5 | kTextChangedBit
                                                         : tableFrame->flags5 & ~kTextChangedBit);
        }
        // A table anchored in a cell is nested: the change reaches the outer table too.
        frame =
            tableFrame && tableFrame->anchorParagraph ? tableFrame->anchorParagraph->ownerFrame() : nullptr;
    }
}

void FrameNode::collectNumberedReferences(WpDocument* document, const FrameNode& pageFrame,
                                          const ParagraphNode* anchorParagraph,
                                          Vector<NumberedReference>& out) const {
    // `out` is not cleared: new entries are merged by number into those already there, so one
    // vector can gather several frames.
    CollectReferences(*this, document, pageFrame, anchorParagraph, out, 0);
}

void EnsureFrameParagraph(WpDocument* document, FrameNode& frame) {
    if (!frame.isTextContainer()) return;
    // Content of another type is replaced by an empty paragraph list; an existing list is kept.
    if (!frame.paragraphs()) frame.setContent(FrameNode::createContent(&frame, frame.kind));
    ParagraphList& list = *frame.paragraphs();
    if (list.empty()) list.append(new ParagraphNode());
    ParagraphNode& first = *list.first();
    // Existing text is left alone. A second call adds neither a paragraph nor a mark, but still
    // asks for a new layout.
    if (first.charCount() == 0) {
        first.cells().append({0, kParagraphMarkUnit});
        first.paraIndex = 0;
    }
    (void)document;
    first.flags40 |= ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph;
    first.setFlag(ParaFlagNumber::NeedsLayout, 1);
}

}  // namespace kx
