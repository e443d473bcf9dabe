/*
 * Collects a drawing's position, wrapping, size and content while the document is parsed, for the
 * builder that later turns them into frames. start() passes each element met in the drawing state
 * to readElement, which picks the action from a name table. Pictures, canvases, charts and
 * diagrams become objects owned here and installed on the record to read their own content.
 * Offsets and alignments are element text, so they wait for endElement, where two flags set by the
 * enclosing position element tell the axis. Extents stay in EMU until a diagram converts them, and
 * extentInTwips records which unit they are in.
 */
#include "docx/drawingml/drawing_anchor_handler.h"

#include <cmath>

#include "base/chars.h"
#include "base/checked.h"
#include "docx/frames/docx_build_context.h"
#include "docx/parts/docx_attribute_values.h"
#include "docx/parts/docx_states.h"
#include "ooxml/diagram/diagram_layout.h"
#include "ooxml/drawingml/drawingml_units.h"
#include "ooxml/drawingml/graphic_frame.h"
#include "ooxml/drawingml/shape_tree.h"
#include "ooxml/sax/sax_attributes.h"

namespace kx {
namespace {

enum class AnchorElement {
    Inline,
    Anchor,
    PositionH,
    PositionV,
    Value,
    WrapNone,
    WrapSquare,
    WrapThrough,
    WrapTight,
    WrapTopAndBottom,
    Extent,
    EffectExtent,
    Picture,
    LockedCanvas,
    Chart,
    DiagramIds,
};

// wp:posOffset and wp:align share one value because both only ask for their end call here;
// endElement tells them apart by name.
constexpr SaxNameTable kAnchorElements{{
    SaxName<AnchorElement>{"wp:inline", AnchorElement::Inline},
    {"wp:anchor", AnchorElement::Anchor},
    {"wp:positionH", AnchorElement::PositionH},
    {"wp:positionV", AnchorElement::PositionV},
    {"wp:posOffset", AnchorElement::Value},
    {"wp:align", AnchorElement::Value},
    {"wp:wrapNone", AnchorElement::WrapNone},
    {"wp:wrapSquare", AnchorElement::WrapSquare},
    {"wp:wrapThrough", AnchorElement::WrapThrough},
    {"wp:wrapTight", AnchorElement::WrapTight},
    {"wp:wrapTopAndBottom", AnchorElement::WrapTopAndBottom},
    {"wp:extent", AnchorElement::Extent},
    {"wp:effectExtent", AnchorElement::EffectExtent},
    {"pic:pic", AnchorElement::Picture},
    {"lc:lockedCanvas", AnchorElement::LockedCanvas},
    {"c:chart", AnchorElement::Chart},
    {"dgm:relIds", AnchorElement::DiagramIds},
}};

// The inside and outside margins share the codes of the left and right ones, so the difference is
// lost from here on.
constexpr SaxNameTable kHorizontalFrom{{
    SaxName<uint8_t>{"margin", 0},
    {"page", 1},
    {"column", 2},
    {"character", 3},
    {"leftMargin", 5},
    {"insideMargin", 5},
    {"rightMargin", 6},
    {"outsideMargin", 6},
}};
// As in the horizontal table, inside and outside share codes, here with the top and bottom
// margins.
constexpr SaxNameTable kVerticalFrom{{
    SaxName<uint8_t>{"margin", 0},
    {"page", 1},
    {"paragraph", 2},
    {"line", 4},
    {"topMargin", 7},
    {"insideMargin", 7},
    {"bottomMargin", 8},
    {"outsideMargin", 8},
}};
constexpr SaxNameTable kHorizontalAlign{{
    SaxName<uint8_t>{"left", 1},
    {"right", 3},
    {"center", 5},
    {"inside", 6},
    {"outside", 7},
}};
constexpr SaxNameTable kVerticalAlign{{
    SaxName<uint8_t>{"top", 2},
    {"bottom", 4},
    {"center", 5},
    {"inside", 6},
    {"outside", 7},
}};

// A twips value back in EMU for a diagram's frame box, as Word converts it.
int32_t DiagramEmu(int32_t twips) {
    // A twip is 635 EMU, and half a twip is taken off before truncating: 1440 twips give 1439.5 *
    // 635 = 914082.5, cut to 914082 and not 914400. A length of 0 gives -317.
    return SaturateCast<int32_t>(std::trunc((double(twips) - 0.5) * 254 * 3600 / 1440));
}

// An EMU length of the drawing in twips, held to a page's size.
int32_t Twips(const char* text, DocxLengthRange range) {
    return HeldLength(EmuToTwips(double(StrToInt(text))), range);
}

int32_t Emu(const SaxElementRecord& record, std::string_view name) {
    return Twips(record.attribute(name), kDocxExtentRange);
}

}  // namespace

DrawingAnchorHandler::DrawingAnchorHandler(DocxBuildContext& builder) : builder_(builder) {}

DrawingAnchorHandler::~DrawingAnchorHandler() = default;

// The record gets this handler in every state, but elements outside the drawing state are passed
// over without being read.
int DrawingAnchorHandler::start(SaxElementRecord& record) {
    record.handler = this;
    return record.state == kDocxDrawingState ? readElement(record) : 1;
}

int DrawingAnchorHandler::readElement(SaxElementRecord& record) {
    const auto element = kAnchorElements.lookup(record.name());
    // Elements that are not in the table are no error; they are passed over with the same result
    // as the ones that were read.
    if (!element) return 1;
    DrawingContext context = &builder_.package();
    switch (*element) {
        case AnchorElement::Inline:
            anchored = false;
            break;
        case AnchorElement::Anchor:
            readAnchor(record);
            break;
        case AnchorElement::PositionH:
        case AnchorElement::PositionV:
            readPosition(record, *element == AnchorElement::PositionH);
            break;
        case AnchorElement::Value:
            // The text is not complete at the start of the element, so the value is read in
            // endElement.
            record.wantEnd();
            break;
        case AnchorElement::WrapTopAndBottom:
            wrap = DrawingWrap::TopAndBottom;
            break;
        case AnchorElement::WrapSquare:
            wrap = DrawingWrap::Square;
            break;
        case AnchorElement::WrapNone:
            wrap = DrawingWrap::None;
            break;
        case AnchorElement::WrapTight:
            wrap = DrawingWrap::Tight;
            break;
        case AnchorElement::WrapThrough:
            wrap = DrawingWrap::Through;
            break;
        case AnchorElement::Extent:
            readExtent(record);
            break;
        case AnchorElement::EffectExtent:
            // Converted to twips at once, unlike the extent, which stays in EMU.
            effectExtent = {Emu(record, "l"), Emu(record, "t"), Emu(record, "r"), Emu(record, "b")};
            break;
        case AnchorElement::Picture:
            // The node is owned here and the record gets a bare pointer, so the node has to stay
            // in place while the picture's content is read.
            picture_ = std::make_unique<PicNode>(context);
            record.install(picture_.get());
            record.wantEnd();
            break;
        case AnchorElement::LockedCanvas:
            canvasGroup_ = std::make_unique<GroupNode>(context);
            record.install(canvasGroup_.get());
            record.wantEnd();
            break;
        case AnchorElement::Chart:
            startChart(record);
            break;
        case AnchorElement::DiagramIds:
            startDiagram(record);
            break;
    }
    return 1;
}

void DrawingAnchorHandler::readAnchor(const SaxElementRecord& record) {
    // Each attribute that is missing leaves its member at the value it had.
    anchored = true;
    // Both are xsd:boolean: "true" and "1" alike.
    if (const char* behind = record.attribute("behindDoc")) behindDocument = ParseXsdBoolean(behind);
    if (const char* height = record.attribute("relativeHeight")) relativeHeight = StrToInt(height);
    if (const char* overlap = record.attribute("allowOverlap")) allowOverlap = ParseXsdBoolean(overlap);
}

void DrawingAnchorHandler::readPosition(SaxElementRecord& record, bool horizontal) {
    // Asked for before the early returns, so that endElement can clear the flag set below.
    record.wantEnd();
    const char* const* attributes = record.element->attributes;
    // A position element without attributes sets no flag, so an offset or alignment inside it is
    // ignored.
    if (!attributes || !attributes[0]) return;
    (horizontal ? inHorizontalPosition_ : inVerticalPosition_) = true;
    const char* from = record.attribute("relativeFrom");
    if (!from) return;
    if (horizontal) {
        // An unknown name leaves the earlier code in place.
        if (auto code = kHorizontalFrom.lookup(from)) horizontalFrom = *code;
    } else if (auto code = kVerticalFrom.lookup(from)) {
        verticalFrom = *code;
    }
}

// The numbers are stored as written, in EMU. Code that needs twips has to look at extentInTwips
// first, as startDiagram does.
void DrawingAnchorHandler::readExtent(const SaxElementRecord& record) {
    if (const char* cx = record.attribute("cx")) extentX = StrToInt(cx);
    if (const char* cy = record.attribute("cy")) extentY = StrToInt(cy);
}

void DrawingAnchorHandler::startChart(SaxElementRecord& record) {
    chart_ = std::make_unique<ChartFrameData>(&builder_.package());
    // A relationship id has meaning only within its own part, so the part's name is kept with it.
    chart_->partName = OpcString(record.partName);
    // The attributes are an array of name and value pairs ended by a null, hence the step of two.
    // The prefix is dropped before comparing, so the id is found whatever prefix the document
    // binds to the relationships namespace.
    const char* const* attributes = record.element->attributes;
    for (size_t i = 0; attributes && attributes[i]; i += 2)
        if (SkipNamespacePrefix(attributes[i]) == "id") chart_->relationshipId = OpcString(attributes[i + 1]);
    record.install(chart_.get());
}

// Sizes a frame node for the diagram, then loads the diagram's parts by the four relationship ids.
// The box uses the offsets and extent collected so far, which works because the position and
// extent elements come before the graphic in the schema's order.
void DrawingAnchorHandler::startDiagram(SaxElementRecord& record) {
    DrawingContext context = &builder_.package();
    diagramFrame_ = std::make_unique<GraphicFrameNode>(context);
    ShapeProperties& box = *diagramFrame_->properties();
    // The flag keeps the extent from being converted twice; a second pass would divide it by 635
    // again.
    if (!extentInTwips) {
        extentX = EmuToTwips(double(extentX));
        extentY = EmuToTwips(double(extentY));
        extentInTwips = true;
    }
    box.x = DiagramEmu(horizontalOffset);
    box.y = DiagramEmu(verticalOffset);
    box.cx = DiagramEmu(extentX);
    box.cy = DiagramEmu(extentY);
    // The diagram data gets the frame node by reference, so the node is made and given its box
    // first.
    diagram_ = std::make_unique<DiagramFrameData>(context, *diagramFrame_);
    const auto read = [&](OpcString& field, std::string_view name) {
        if (const char* value = record.attribute(name)) field = OpcString(value);
    };
    read(diagram_->dataId, "r:dm");
    read(diagram_->layoutId, "r:lo");
    read(diagram_->styleId, "r:qs");
    read(diagram_->colorsId, "r:cs");
    // If the parts cannot be loaded, diagram_ is null again and the element's content is skipped.
    // The frame node stays, and a null diagram_ is the sign that there is no diagram to lay out.
    if (!LoadDiagramParts(*diagram_, record.partName)) diagram_.reset();
    if (diagram_) {
        record.install(diagram_.get());
    } else {
        record.skipContent();
    }
}

// Finishes what the start calls left open. Offsets and alignments go to the axis whose position
// element is still open, and to none when no flag is set.
int DrawingAnchorHandler::endElement(SaxElementRecord& record) {
    const std::string_view name = record.name();
    if (name == "wp:posOffset") {
        // The text is in EMU and is stored in twips, held to the range for offsets.
        const int32_t offset = Twips(record.element->text, kDocxOffsetRange);
        if (inHorizontalPosition_) horizontalOffset = offset;
        if (inVerticalPosition_) verticalOffset = offset;
    } else if (name == "wp:align") {
        const std::string_view text = record.text();
        if (inHorizontalPosition_) {
            // An alignment that is not in the table leaves the earlier one unchanged.
            if (auto code = kHorizontalAlign.lookup(text)) horizontalAlign = *code;
        } else if (inVerticalPosition_) {
            if (auto code = kVerticalAlign.lookup(text)) verticalAlign = *code;
        }
    } else if (name == "wp:positionH") {
        // Without this reset, a value inside a following wp:positionV would also be taken for the
        // horizontal axis.
        inHorizontalPosition_ = false;
    } else if (name == "wp:positionV") {
        inVerticalPosition_ = false;
    }
    return 1;
}

}  // namespace kx
