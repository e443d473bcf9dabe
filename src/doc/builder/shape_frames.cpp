/*
 * Builds the model's frames for the drawn objects of a document from their anchors and OfficeArt
 * shapes. makeDrawnObject looks the shape up, has makeShapeFrameAt pick a builder for its type,
 * then applies defaults, the shape's own properties and the position. Groups come back to
 * makeShapeFrameAt for each member, with anchors already scaled to the group's rectangle. Text
 * boxes read their story through the context's reader, and pictures are kept as references to an
 * offset in a stream. The page, section and stream all come from the shared context_, and the
 * depth limit and the list of open text boxes stop nested content from recursing without end.
 */
#include "doc/builder/shape_frames.h"

#include <algorithm>
#include <optional>

#include "base/checked.h"
#include "base/ole_file.h"
#include "doc/builder/frame_position.h"
#include "doc/builder/shape_geometry.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/drawing_objects.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/picture_store.h"
#include "wordproc/model/shape_factory.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {

namespace {

// OfficeArt shape types with a meaning of their own here.
constexpr int32_t kNotPrimitive = 0;
constexpr int32_t kRectangle = 1;
constexpr int32_t kLine = 20;
constexpr int32_t kStraightConnector = 32;
constexpr int32_t kPictureFrame = 75;
constexpr int32_t kHostControl = 100;
constexpr int32_t kFirstTextEffect = 136;
constexpr int32_t kLastTextEffect = 175;
constexpr int32_t kTextBox = 202;
// Shapes with a higher type get no frame at all, unless they are groups.
constexpr int32_t kLastDrawnType = 203;
// OfficeArt property ids of the placement.
constexpr uint16_t kPosRelH = 0x390, kPosRelV = 0x392;

// A drawn object's margins, and a text container's insets: 0.25 cm and 0.13 cm.
constexpr Rect kShapeMargins{180, 0, 180, 0};
constexpr Rect kShapeTextInsets{142, 74, 142, 74};
// FrameNode bits.
constexpr uint8_t kAutoHeight = 0x10, kAutoWidth = 0x20;  // flags1
constexpr uint8_t kPictureFill = 0x80;                    // flags1
constexpr uint8_t kHasShapeText = 0x08;                   // flags3
constexpr int kCentreAlign = 1;
constexpr uint8_t kCentredParagraph = 1;
// A pattern fill's picture is an 8 x 8 one-bit DIB: its header, two colours and eight rows of four
// bytes are all that is read of it.
constexpr size_t kPatternBitmapBytes = 40 + 2 * 4 + 8 * 4;

// FSPA coordinates with all top nibbles set are Word's "no placement".
bool Unplaced(const ShapeAnchor& a) {
    // Any bit of the top nibble counts, so each negative coordinate passes this test. An anchor is
    // unplaced only when all four do; one with just its left edge at -200 is still placed.
    auto set = [](int32_t v) { return (static_cast<uint32_t>(v) >> 28) != 0; };
    return set(a.xaLeft) && set(a.yaTop) && set(a.xaRight) && set(a.yaBottom);
}

ChildAnchor AnchorOf(const ShapeAnchor& fspa) {
    return ChildAnchor{
        .left = fspa.xaLeft, .top = fspa.yaTop, .right = fspa.xaRight, .bottom = fspa.yaBottom};
}

bool IsTextEffect(int32_t type) {
    return type >= kFirstTextEffect && type <= kLastTextEffect;
}

// The kind alone isn't enough: without a picture id there is nothing to fill with.
bool HasPictureFill(const ShapeFormat& format) {
    return format.fill.pib &&
           (format.fill.kind == FillKind::Picture || format.fill.kind == FillKind::TiledPicture);
}

ShapeFormat FormatOf(const OfficeArtShape& shape) {
    // Lines and straight connectors enclose no area, so they are decoded as unfilled unless the
    // shape says otherwise.
    const bool unfilled = shape.shapeType == kLine || shape.shapeType == kStraightConnector;
    return DecodeShapeFormat(
        shape, ShapeFormatOptions{.wordArt = IsTextEffect(shape.shapeType), .noFillByDefault = unfilled});
}

// The drawing properties a frame's look lives in: a drawing object's own, else the frame's shape.
ShapeProps* PropsOf(FrameNode& frame) {
    if (IsDrawingFrameKind(frame) && frame.drawing()) return frame.drawing();
    if (frame.shape()) return frame.shape();
    // The result may be null, so callers test it.
    return frame.drawing();
}

// Reads little-endian units up to the first zero; an odd last byte is ignored.
WString StringOfUtf16(std::span<const uint8_t> bytes) {
    Vector<char16_t> units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
        if (unit == 0) break;
        units.push_back(unit);
    }
    return WString::FromUnits(units.data(), units.size());
}

void ApplyFill(FillProps& fill, const ShapeFill& from) {
    switch (from.kind) {
        case FillKind::None:
            fill.kind = int32_t(WpFillKind::None);
            break;
        case FillKind::Pattern:
            fill.kind = int32_t(WpFillKind::Pattern);
            break;
        case FillKind::Gradient:
            fill.kind = int32_t(WpFillKind::Gradient);
            break;
        case FillKind::Picture:
        case FillKind::TiledPicture:
            fill.kind = int32_t(WpFillKind::Picture);
            break;
        default:
            // Kinds without a case of their own become a solid fill.
            fill.kind = int32_t(WpFillKind::Solid);
            break;
    }
    // Colours and opacity are written only when the shape gives them, so the frame's earlier
    // values act as defaults. The kind and the tile flag are always written.
    if (from.color) fill.color = *from.color;
    if (from.backColor) fill.backColor = *from.backColor;
    if (from.opacity) fill.opacity = *from.opacity;
    fill.tileFlag = from.tiled ? 1 : 0;
    if (from.kind == FillKind::Gradient) fill.gradientStyle = from.gradientStyle;
}

void ApplyLine(LineProps& line, const ShapeLine& from) {
    // A dash or compound style of 0 switches the line off just as a missing line does. The width
    // and arrows then keep their earlier values.
    if (!from.present || from.dash == 0 || from.style == 0) {
        line.lineState = kLineOff;
        line.dash = 0;
        line.color = -1;
        return;
    }
    constexpr int32_t kDrawnLine = 1;
    line.lineState = kDrawnLine;
    line.width = from.width;
    line.dash = from.dash;
    line.compound = from.style;
    // A drawn line without a colour is black, unlike the -1 of a line that is off.
    line.color = from.color ? static_cast<int32_t>(*from.color) : 0;
    if (from.start) {
        line.setStartArrowHead(from.start->kind);
        line.setStartArrowSize(from.start->size);
    }
    if (from.end) {
        line.setEndArrowHead(from.end->kind);
        line.setEndArrowSize(from.end->size);
    }
    // Must come after both ends are set, since it works on the stored arrow heads.
    line.pruneArrowHeads();
}

void ApplyShadow(ShapeProps& props, const ShapeShadow& from) {
    ShadowProps& shadow = props.ensureShadow();
    shadow.shadowType = from.type;
    if (from.color) shadow.color = *from.color;
    if (from.secondColor) shadow.backColor = *from.secondColor;
    if (from.opacity) shadow.opacity = *from.opacity;
    shadow.offsetX = from.offsets[0];
    shadow.offsetY = from.offsets[1];
    shadow.offset2X = from.offsets[2];
    shadow.offset2Y = from.offsets[3];
    std::copy(from.scale.begin(), from.scale.end(), std::begin(shadow.matrix));
    std::copy(from.perspective.begin(), from.perspective.end(), std::begin(shadow.perspective));
    shadow.readerValues[0] = from.weight;
    shadow.readerValues[1] = from.origin[0];
    shadow.readerValues[2] = from.origin[1];
    // The page output sends the shadow's origin from its point.
    shadow.point = Point{from.origin[0], from.origin[1]};
}

void ApplyTextEffect(ShapeBase& shape, const ShapeTextEffect& from) {
    auto effect = std::make_unique<TextEffectRecord>();
    effect->text = WString::FromUnits(from.text.data(), from.text.size());
    effect->text2 = WString::FromUnits(from.font.data(), from.font.size());
    // A size given as zero or negative becomes 1, which also keeps the unsigned conversion from
    // giving a huge number.
    if (from.size) effect->pointSize = static_cast<uint32_t>(std::max(1, *from.size));
    effect->style[0] = from.bold ? 1 : 0;
    effect->style[1] = from.italic ? 1 : 0;
    effect->style[2] = from.underline ? 1 : 0;
    effect->style[3] = from.strike ? 1 : 0;
    effect->option = static_cast<uint32_t>(from.align);
    effect->flag = from.vertical ? 1 : 0;
    if (from.fillColor) effect->color = *from.fillColor;
    effect->extra[0] = from.hasShadow ? 1 : 0;
    shape.textEffect = std::move(effect);
}

// The flips are held twice, in the frame's drawing properties and in its shape, and both are
// written so that they agree. False is written too, clearing an earlier flip.
void SetFlips(FrameNode& frame, bool flipH, bool flipV) {
    ShapeProps* props = PropsOf(frame);
    if (!props) return;
    props->flipHByte = flipH ? 1 : 0;
    props->flipVByte = flipV ? 1 : 0;
    if (ShapeBase* shape = frame.shape()) {
        shape->flipH = flipH ? 1 : 0;
        shape->flipV = flipV ? 1 : 0;
    }
}

// A text box whose story is missing shows one empty centred paragraph, its text in the middle.
void FillEmptyTextBox(FrameNode& frame) {
    WpDocument* document = frame.document();
    if (!frame.paragraphs()) frame.setContent(FrameNode::createContent(&frame, FrameKind::TextBox));
    ParagraphList* list = frame.paragraphs();
    // Paragraphs already in the list are left alone, so a story that was partly read isn't
    // overwritten.
    if (!list || !list->empty() || !document) return;
    auto* node = new ParagraphNode;
    list->append(node);
    ParaProps centred;
    // The alignment is in the low four bits; the high ones keep their defaults.
    centred.alignFlags = static_cast<uint8_t>((centred.alignFlags & 0xF0) | kCentredParagraph);
    node->paraIndex = document->paraPropsPool.intern(centred);
    node->cells().append(CharCell::make(kParagraphMarkUnit, 0, CellKind::Text, 0));
    // The node is both the first and the last line of its paragraph, as it is the only one.
    node->flags40 |= ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph;
    frame.setVerticalAlign(kCentreAlign);
}

// The first `limit` bytes (or fewer) of a BSE's picture: of the BLIP record the BSE holds itself,
// else of the one at its offset in the stream. Empty when there is no such picture.
Vector<uint8_t> BlipPictureHead(const Fbse& blip, OleStream* stream, size_t limit) {
    Vector<uint8_t> bytes;
    if (!blip.embeddedBlip.empty()) {
        ByteReader in(blip.embeddedBlip);
        const auto header = ReadOfficeArtRecordHeader(in);
        const auto payload =
            header ? OfficeArtBlipPayloadOf(*header, 0, blip.embeddedBlip.size()) : std::nullopt;
        if (!payload) return bytes;
        // The limit cuts the copy, not the record: a picture shorter than the limit gives just its
        // own bytes.
        const auto picture =
            blip.embeddedBlip.subspan(payload->offset, std::min<size_t>(payload->length, limit));
        bytes.assign(picture.begin(), picture.end());
        return bytes;
    }
    const auto payload = stream ? LoadBlip(*stream, blip.foDelay, blip) : std::nullopt;
    if (!payload) return bytes;
    bytes.resize(std::min<size_t>(payload->length, limit));
    // The stream is shared with other readers, so its position is put back after the read.
    const uint32_t kept = stream->Tell();
    stream->Seek(payload->offset);
    // The buffer shrinks to what was really read, so a truncated stream gives fewer bytes and not
    // zero padding.
    bytes.resize(stream->Read(bytes.data(), bytes.size()));
    stream->TakeError();
    stream->Seek(kept);
    return bytes;
}

}  // namespace

std::optional<OfficeArtBlipPayload> LoadBlip(OleStream& stream, uint32_t offset, const Fbse& fbse) {
    const auto payload = LocateOfficeArtBlip(stream, offset);
    if (!payload) return std::nullopt;
    // A BSE that points into the middle of another record, or at a longer one, names no picture.
    const uint64_t recordBytes = uint64_t{payload->offset} + payload->length - offset;
    if (fbse.size != 0 && recordBytes > fbse.size) return std::nullopt;
    return payload;
}

// The picture is changed only after the checks have passed, so a false result leaves it as it was.
bool LoadBsePicture(PictureFrameNode& picture, const Fbse& fbse, const BsePictureSource& source,
                    WpDocument& document) {
    if (source.kind == DocPictureStream::None) return false;
    const uint32_t offset = source.position.value_or(fbse.foDelay);
    // Without a stream the record can't be checked, and the reference is stored on the strength of
    // the offset alone.
    if (source.stream && !LoadBlip(*source.stream, offset, fbse)) return false;
    picture.streamKind = source.kind;
    picture.blipOffset = offset;
    picture.pictureType = kDocPictureType;
    // What is stored is the stream's kind and the offset, not the picture's bytes, so the picture
    // has to be read from the file later.
    picture.pictureId = document.pictureStore.add(std::make_unique<DocPictureReference>(source.kind, offset),
                                                  kDocPictureType, false);
    return true;
}

// open_ holds the ids of the boxes now being read, outermost first. An id may be read again once
// its earlier read has ended; only nested repeats and too deep a nesting are refused.
bool DocTextBoxReader::readOnce(FrameNode& frame, uint32_t spid) {
    // A story that anchors its own text box again would read itself without end.
    if (std::find(open_.begin(), open_.end(), spid) != open_.end() || open_.size() >= kMaxOpenTextBoxes)
        return false;
    // The id must be on the list before the read, because readTextBox may come back here for a box
    // anchored in the story.
    open_.push_back(spid);
    const bool read = readTextBox(frame, spid);
    open_.pop_back();
    return read;
}

const ShapeAnchor* FindShapeAnchor(const Vector<ShapeAnchor>& anchors, uint32_t cp) {
    // The binary search needs the anchors sorted by cp. If several share one cp, only the first is
    // looked at.
    const auto it = std::lower_bound(anchors.begin(), anchors.end(), cp,
                                     [](const ShapeAnchor& a, uint32_t value) { return a.cp < value; });
    if (it == anchors.end() || it->cp != cp || Unplaced(*it)) return nullptr;
    // Points into the caller's vector, so it is valid only until that vector changes.
    return &*it;
}

// Maps the children from their own coordinates to the group's. The source box is the union of the
// children, not a stored one. For children spanning 0 to 1000 and a group from 100 to 600 the
// scale is 0.5, so a child at 200 moves to 100 and, with the shift, to 200.
void ScaleGroupChildren(Vector<ChildAnchor>& children, const ChildAnchor& group) {
    if (children.empty()) return;
    ChildAnchor box = children.front();
    for (const ChildAnchor& c : children) {
        box.left = std::min(box.left, c.left);
        box.top = std::min(box.top, c.top);
        box.right = std::max(box.right, c.right);
        box.bottom = std::max(box.bottom, c.bottom);
    }
    const int64_t boxWidth = int64_t{box.right} - box.left, boxHeight = int64_t{box.bottom} - box.top;
    // Children without width or height as a whole, such as a single straight line, would divide by
    // zero; they are moved but not scaled on that axis.
    const double scaleX = boxWidth > 0 ? double(int64_t{group.right} - group.left) / double(boxWidth) : 1.0;
    const double scaleY = boxHeight > 0 ? double(int64_t{group.bottom} - group.top) / double(boxHeight) : 1.0;
    auto map = [](int32_t v, int32_t origin, double scale) {
        // Keeps the integer as it is, without a trip through double, when there is nothing to
        // scale.
        if (scale == 1.0) return v;
        return SaturateCast<int32_t>(double(origin) + double(int64_t{v} - origin) * scale);
    };
    const int64_t dx = int64_t{group.left} - box.left, dy = int64_t{group.top} - box.top;
    for (ChildAnchor& c : children) {
        c.left = ClampToInt32(map(c.left, box.left, scaleX) + dx);
        c.right = ClampToInt32(map(c.right, box.left, scaleX) + dx);
        c.top = ClampToInt32(map(c.top, box.top, scaleY) + dy);
        c.bottom = ClampToInt32(map(c.bottom, box.top, scaleY) + dy);
    }
}

// The stored text flow: 1 and 3 run the text down the frame (1 with its glyphs turned), 2 keeps the
// flow the frame has and only turns it vertical, and 4 keeps the lines across with turned glyphs.
void ApplyTextFlow(FrameNode& frame, uint8_t flow) {
    struct Flow {
        TextDirection direction;
        std::optional<TextFlow> glyphs;  // none keeps the flow the frame has
    };
    static constexpr Flow kFlows[] = {
        {TextDirection::Vertical, TextFlow::TurnedGlyphs},    // 1
        {TextDirection::Vertical, std::nullopt},              // 2
        {TextDirection::Vertical, TextFlow::TopToBottom},     // 3
        {TextDirection::Horizontal, TextFlow::TurnedGlyphs},  // 4
    };
    // Flow 0 and values above 4 leave the frame's direction and flow as they are.
    if (flow == 0 || flow > std::size(kFlows)) return;
    const Flow& stored = kFlows[flow - 1];
    frame.direction = stored.direction;
    if (stored.glyphs) frame.textFlow = *stored.glyphs;
}

bool IsDrawingFrameKind(const FrameNode& frame) {
    return IsDrawingKind(frame.kind);
}

// Mostly writes only what the shape states, so defaults such as margins and insets must be in the
// frame before this call, as in applyShapeDefaults.
void ApplyShapeProperties(FrameNode& frame, const ShapeFormat& format) {
    if (ShapeProps* props = PropsOf(frame)) {
        props->rotation = format.rotation;
        ApplyFill(props->fill(), format.fill);
        ApplyLine(props->line(), format.line);
        if (format.shadow) ApplyShadow(*props, *format.shadow);
    }
    if (HasPictureFill(format)) frame.flags1 |= kPictureFill;
    SetFlips(frame, format.flipH, format.flipV);
    if (format.behindDocument) frame.setBehindDocument();
    if (format.behindText) SetFrameBehindText(frame, true);
    if (format.diagram) frame.setDiagram();
    if (format.diagramLayout) frame.setDiagramField(1);
    if (frame.isTextContainer()) {
        // In the order left, top, right, bottom; each side may be missing and then keeps its
        // default.
        const auto& insets = format.text.insets;
        if (insets[0]) frame.textRect.left = *insets[0];
        if (insets[1]) frame.textRect.top = *insets[1];
        if (insets[2]) frame.textRect.right = *insets[2];
        if (insets[3]) frame.textRect.bottom = *insets[3];
        if (format.text.anchor) frame.setVerticalAlign(int(*format.text.anchor));
        if (format.text.wrap) frame.setTextWraps(*format.text.wrap);
        if (format.text.flow) ApplyTextFlow(frame, *format.text.flow);
    }
    const auto& wrap = format.wrapDistances;
    if (wrap[0]) frame.distLeft = *wrap[0];
    if (wrap[1]) frame.distTop = *wrap[1];
    if (wrap[2]) frame.distRight = *wrap[2];
    if (wrap[3]) frame.distBottom = *wrap[3];
    if (format.textEffect && frame.shape()) ApplyTextEffect(*frame.shape(), *format.textEffect);
    if (PictureFrameNode* picture = frame.asPictureFrame()) {
        // The shape's description is the picture's alternative text before the picture's own name.
        if (!format.description.empty())
            picture->name = StringOfUtf16(format.description);
        else if (!format.pictureName.empty())
            picture->name = StringOfUtf16(format.pictureName);
        if (format.pictureOptions != 0) picture->pictureWord = format.pictureOptions;
    }
}

// Anchors count from the text area, so the left margin and gutter are added across and the body's
// top down. The height already used on the page is added for top-level shapes only; group members
// leave it out. Without a section the horizontal origin is 0.
Rect DocShapeFrames::anchorRect(const ChildAnchor& anchor, bool child) const {
    const int64_t x = context_.sep ? int64_t{context_.sep->dzaGutter} + context_.sep->dxaLeft : 0;
    int64_t y = context_.bodyTop.value_or(0);
    if (!child) y += context_.heightUsed;
    return Rect{ClampToInt32(x + anchor.left), ClampToInt32(y + anchor.top), ClampToInt32(x + anchor.right),
                ClampToInt32(y + anchor.bottom)};
}

std::unique_ptr<FrameNode> DocShapeFrames::makeFrame(int kind, const Rect& rect, bool picture) {
    std::unique_ptr<FrameNode> frame =
        picture ? std::make_unique<PictureFrameNode>() : std::make_unique<FrameNode>(FrameKind(kind));
    // A PictureFrameNode is made without a kind, so it is set here for both classes, and before
    // createContent, which depends on it.
    frame->kind = FrameKind(kind);
    frame->setId(context_.document->newFrameId());
    frame->page = context_.page;
    frame->pageNumber = context_.pageNumber;
    frame->setRect(rect, false);
    frame->setContent(FrameNode::createContent(frame.get(), frame->kind));
    return frame;
}

// Returns null for an anchor without placement, an unknown shape id or a shape that can't be
// built.
std::unique_ptr<FrameNode> DocShapeFrames::makeDrawnObject(const ShapeAnchor& fspa) {
    if (!context_.document || !context_.drawings || Unplaced(fspa)) return nullptr;
    const OfficeArtShape* shape = context_.drawings->shapeById(static_cast<uint32_t>(fspa.spid));
    if (!shape) return nullptr;
    // A copy, because makeShapeFrameAt may change the anchor by the shape's position properties.
    // PositionFromFspa below must see the changed one, not the file's.
    ShapeAnchor placed = fspa;
    std::unique_ptr<FrameNode> frame = makeShapeFrameAt(placed, *shape, false, 0);
    if (!frame) return nullptr;
    applyShapeDefaults(*frame, *shape);
    const FspaPlacement placement{.pageNumber = context_.pageNumber,
                                  .referenceWidth = context_.referenceWidth,
                                  .leftMargin = context_.sep ? context_.sep->dxaLeft : 0,
                                  .headerStory = context_.headerStory,
                                  .inShapeField = context_.inShapeField};
    PositionFromFspa(*frame, placed, placement);
    if (shape->has(FspFlag::Background)) SetFrameBehindText(*frame, true);
    // Runs once for the outermost group, after its members are built and the group itself is
    // positioned.
    if (frame->isGroup()) GroupRunPipeline(*frame);
    return frame;
}

// Gives the bare frame: unlike makeDrawnObject it applies neither defaults nor position, and the
// changes to the anchor are dropped with the copy.
std::unique_ptr<FrameNode> DocShapeFrames::makeShapeFrame(const ShapeAnchor& fspa,
                                                          const OfficeArtShape& shape, bool child) {
    ShapeAnchor placed = fspa;
    return makeShapeFrameAt(placed, shape, child, 0);
}

std::unique_ptr<FrameNode> DocShapeFrames::makeShapeFrameAt(ShapeAnchor& fspa, const OfficeArtShape& shape,
                                                            bool child, int depth) {
    static const Sep kDefaultSep;
    const Sep& sep = context_.sep ? *context_.sep : kDefaultSep;
    // The tertiary table is applied after the primary one. Both come before the rectangle is
    // computed, since they may alter the anchor.
    for (const OfficeArtPropertyTable* table : {&shape.primary, &shape.tertiary})
        for (uint16_t id : {kPosRelH, kPosRelV})
            if (const OfficeArtProperty* property = table->find(id))
                ApplyPositionProperty(fspa, {.id = id, .value = property->op}, sep, context_.headerStory);
    // The group flag is tested before the type, so a group is built as one whatever its type
    // number says.
    std::unique_ptr<FrameNode> frame;
    const Rect rect = anchorRect(AnchorOf(fspa), child);
    if (shape.has(FspFlag::Group))
        frame = makeGroupFrame(fspa, shape, depth);
    else if (shape.shapeType > kLastDrawnType)
        return nullptr;
    else if (shape.shapeType == kLine || shape.shapeType == kStraightConnector)
        frame = makeLineFrame(rect, shape);
    else if (shape.shapeType == kPictureFrame)
        frame = makePictureFrame(rect, shape, int(FrameKind::Shape));
    else
        frame = makeTextShapeFrame(rect, shape);
    if (frame) frame->sourceKey = static_cast<int32_t>(shape.spid);
    return frame;
}

std::unique_ptr<FrameNode> DocShapeFrames::makeGroupFrame(const ShapeAnchor& fspa,
                                                          const OfficeArtShape& group, int depth) {
    // The depth limit stops recursion in deeply nested files. A null result makes the parent group
    // skip this one.
    if (group.children.empty() || depth >= kMaxShapeGroupNesting) return nullptr;
    // A member without an anchor of its own counts as an empty rectangle at 0, 0, which also takes
    // part in the union that sets the scale.
    Vector<ChildAnchor> anchors;
    for (const auto& child : group.children)
        anchors.push_back(child->childAnchor.value_or(ChildAnchor{}));
    ScaleGroupChildren(anchors, AnchorOf(fspa));

    std::unique_ptr<FrameNode> frame =
        makeFrame(int(FrameKind::Group), anchorRect(AnchorOf(fspa), depth > 0), false);
    frame->setShape(ShapeFactory(kNotPrimitive, frame->rect, 0, 0));
    FrameList* members = frame->members();
    for (size_t i = 0; i < group.children.size(); ++i) {
        const OfficeArtShape& shape = *group.children[i];
        // The member starts as a copy of the group's anchor and so shares its other fields; only
        // the id and the scaled rectangle are its own. A nested group passes this scaled rectangle
        // down, so the scales combine.
        ShapeAnchor member = fspa;
        member.spid = static_cast<int32_t>(shape.spid);
        member.xaLeft = anchors[i].left;
        member.yaTop = anchors[i].top;
        member.xaRight = anchors[i].right;
        member.yaBottom = anchors[i].bottom;
        // A member that cannot be made is left out; the rest of the group stands.
        std::unique_ptr<FrameNode> child = makeShapeFrameAt(member, shape, true, depth + 1);
        if (!child) continue;
        // makeShapeFrameAt leaves this to its caller, so each member gets its defaults and
        // position here, in the same order as in makeDrawnObject.
        applyShapeDefaults(*child, shape);
        PositionFromFspa(*child, member,
                         FspaPlacement{.pageNumber = context_.pageNumber,
                                       .referenceWidth = context_.referenceWidth,
                                       .leftMargin = context_.sep ? context_.sep->dxaLeft : 0,
                                       .headerStory = context_.headerStory});
        // release() hands the frame over to the member list.
        members->insertOrdered(child.release(), kAppendOrderKey);
    }
    // A group whose members all failed is dropped instead of leaving an empty frame.
    if (members->empty()) return nullptr;
    return frame;
}

std::unique_ptr<FrameNode> DocShapeFrames::makeLineFrame(const Rect& rect, const OfficeArtShape& shape) {
    std::unique_ptr<FrameNode> frame = makeFrame(int(FrameKind::Line), rect, false);
    auto* line = static_cast<LineObject*>(frame->drawing());
    if (!line) return nullptr;
    const int32_t w = ClampToInt32(int64_t{rect.right} - rect.left);
    const int32_t h = ClampToInt32(int64_t{rect.bottom} - rect.top);
    const bool flipH = shape.has(FspFlag::FlipH), flipV = shape.has(FspFlag::FlipV);
    // The points are relative to the rectangle's corner. A width of 300 and a height of 100 with a
    // horizontal flip run from (300, 0) to (0, 100).
    line->start = Point{flipH ? w : 0, flipV ? h : 0};
    line->end = Point{flipH ? 0 : w, flipV ? 0 : h};
    return frame;
}

std::unique_ptr<FrameNode> DocShapeFrames::makePictureFrame(const Rect& rect, const OfficeArtShape& shape,
                                                            int kind) {
    std::unique_ptr<FrameNode> frame = makeFrame(kind, rect, true);
    PictureFrameNode* picture = frame->asPictureFrame();
    const ShapeFormat format = FormatOf(shape);
    // The shape's own picture comes first, and the picture of its fill serves when it has none.
    const std::optional<uint32_t> pib = format.pib ? format.pib : format.fill.pib;
    const Fbse* blip = pib && context_.drawings ? context_.drawings->blipForPib(*pib) : nullptr;
    // The drawing group's pictures lie in "WordDocument", at the offset their store entry gives.
    if (picture && blip && blip->embeddedBlip.empty() &&
        LoadBsePicture(*picture, *blip,
                       {.kind = DocPictureStream::WordDocument, .stream = context_.blipStream},
                       *context_.document)) {
        if (format.crop)
            picture->crop = PictureCrop{.given = true,
                                        .left = format.crop->left,
                                        .top = format.crop->top,
                                        .right = format.crop->right,
                                        .bottom = format.crop->bottom};
        if (format.fill.tiled) picture->pictureFlags |= PictureFrameNode::kTiled;
    }
    // The frame is returned even when no picture was found or accepted, so the object keeps its
    // place on the page.
    return frame;
}

std::unique_ptr<FrameNode> DocShapeFrames::makeTextShapeFrame(const Rect& rect, const OfficeArtShape& shape) {
    const ShapeFormat format = FormatOf(shape);
    const bool pictureFill = HasPictureFill(format);
    if (pictureFill && shape.shapeType == kPictureFrame)
        return makePictureFrame(rect, shape, int(FrameKind::Shape));
    // A text box filled with a picture is a picture node of text box kind, so it can hold both the
    // image reference and the text.
    std::unique_ptr<FrameNode> frame = pictureFill ? makePictureFrame(rect, shape, int(FrameKind::TextBox))
                                                   : makeFrame(int(FrameKind::TextBox), rect, false);
    frame->setVerticalAlign(kCentreAlign);
    int32_t type = shape.shapeType;
    // The type is mapped for drawing only: a shape without a primitive type is made like type 100,
    // and a text box like a rectangle. The tests below still use the file's own type.
    if (type == kNotPrimitive || type == kHostControl) type = kHostControl;
    if (type == kTextBox) type = kRectangle;
    std::unique_ptr<ShapeBase> made = ShapeFactory(type, rect, 0, 0);
    // Types the factory doesn't know fall back to a rectangle, so their text still has a shape to
    // lie in.
    if (!made) made = ShapeFactory(kRectangle, rect, 0, 0);
    if (!made) return nullptr;
    if (shape.shapeType == kHostControl) made->fromVmlType100 = 1;
    if (shape.has(FspFlag::FlipV)) made->SetFlipV();
    if (shape.has(FspFlag::FlipH)) made->SetFlipH();
    frame->setShape(std::move(made));
    frame->flags3 |= kHasShapeText;
    // Needs the shape in place, so it follows setShape.
    frame->updateTextRect(true, false);
    if (shape.shapeType != kNotPrimitive && shape.shapeType != kPictureFrame)
        fillTextBox(*frame, shape, IsTextEffect(shape.shapeType));
    return frame;
}

void DocShapeFrames::fillTextBox(FrameNode& frame, const OfficeArtShape& shape, bool textEffect) {
    // Text effects carry their text in the effect record, so no story is read; the frame sizes
    // itself instead.
    if (textEffect) {
        frame.flags1 |= kAutoHeight | kAutoWidth;
        return;
    }
    if (context_.textBoxes) {
        // The paragraph list must exist before the read, which fills it.
        if (!frame.paragraphs()) frame.setContent(FrameNode::createContent(&frame, FrameKind::TextBox));
        if (context_.textBoxes->readOnce(frame, shape.spid)) {
            // A box with a real story starts its text at the top, replacing the centring set in
            // makeTextShapeFrame; the shape's own anchor may still change it in
            // ApplyShapeProperties.
            frame.setVerticalAlign(0);
            return;
        }
    }
    FillEmptyTextBox(frame);
}

// The order is part of the result: fixed margins and insets first, then the shape's own values
// over them, then the pattern, which needs the fill, and last the geometry on the finished shape.
void DocShapeFrames::applyShapeDefaults(FrameNode& frame, const OfficeArtShape& shape) {
    frame.distLeft = kShapeMargins.left;
    frame.distTop = kShapeMargins.top;
    frame.distRight = kShapeMargins.right;
    frame.distBottom = kShapeMargins.bottom;
    if (frame.isTextContainer()) frame.textRect = kShapeTextInsets;
    if (frame.isGroup() && !frame.shape()) frame.setShape(ShapeFactory(kNotPrimitive, frame.rect, 0, 0));
    const ShapeFormat format = FormatOf(shape);
    ApplyShapeProperties(frame, format);
    applyPatternPicture(frame, format);
    if (ShapeBase* base = frame.shape()) ApplyShapeGeometry(*base, frame.rect, DecodeShapeGeometry(shape));
}

// A pattern fill names its pattern by a picture: the 8 x 8 one-bit bitmap of one of the model's
// patterns. One that is none of them, or that cannot be read, leaves a solid fill.
void DocShapeFrames::applyPatternPicture(FrameNode& frame, const ShapeFormat& format) {
    if (format.fill.kind != FillKind::Pattern || !format.fill.pib || !context_.drawings) return;
    ShapeProps* props = PropsOf(frame);
    const Fbse* blip = context_.drawings->blipForPib(*format.fill.pib);
    if (!props || !blip) return;
    // 80 bytes are enough, 40 of header, 8 of colours and 32 of rows, so a larger picture isn't
    // loaded whole. An unreadable one gives an empty vector.
    const Vector<uint8_t> bitmap = BlipPictureHead(*blip, context_.blipStream, kPatternBitmapBytes);
    props->fill().setPattern(FillProps::patternFromBitmap(bitmap));
}

}  // namespace kx
