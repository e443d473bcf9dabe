// The DrawingML shape tree: shapes, pictures, connectors, groups and graphic frames.
//
// Each node is the element handler of its own element's content and owns what it reads. After a
// part is parsed, a reader calls resolveCoordinates() once on each top-level node: group members
// are mapped through their groups' child boxes in EMU, and then every box becomes twips, once.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/allocator.h"
#include "base/geometry.h"
#include "ooxml/drawingml/shape_properties.h"
#include "ooxml/drawingml/text_body.h"

namespace kx {

enum class ShapeNodeKind : uint8_t { Shape = 1, Picture = 2, GraphicFrame = 3, Connector = 4, Group = 5 };

enum class PlaceholderType : uint8_t {
    Other = 0,
    Body,
    Chart,
    ClipArt,
    CenteredTitle,
    Diagram,
    Date,
    Footer,
    Header,
    Media,
    Object,
    Picture,
    SlideImage,
    SlideNumber,
    Subtitle,
    Table,
    Title,
};
enum class PlaceholderSize : uint8_t { NotGiven = 0, Full = 1, Half = 2, Quarter = 3 };

struct PlaceholderInfo {
    PlaceholderType type = PlaceholderType::Body;  // the default of a ph without type
    PlaceholderSize size = PlaceholderSize::NotGiven;
    int32_t index = -1;
    bool horizontal = true;
};

enum class MediaKind : uint8_t { None, Audio, QuickTime, Video };

// cNvPr, cNvSpPr and nvPr of any node, as far as the readers use them.
struct NonVisualProps {
    int32_t id = 0;
    OpcString name, description;
    bool hidden = false;
    bool textBox = false;
    std::unique_ptr<HyperlinkInfo> click;
    std::optional<PlaceholderInfo> placeholder;
    MediaKind media = MediaKind::None;
    OpcString mediaLink;
    bool isPhoto = false, userDrawn = false;
};

enum class StyleRefKind : uint8_t { Fill = 0, Effect = 1, Line = 2, Font = 3 };

struct StyleMatrixRef {
    StyleRefKind kind;
    int32_t index = -1;   // of fill, effect and line references
    OpcString fontIndex;  // "major", "minor" or "none" of a font reference
    std::unique_ptr<SolidFill> color;
};

class StyleMatrixRefs : public SaxHandler {
  public:
    explicit StyleMatrixRefs(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;
    const StyleMatrixRef* find(StyleRefKind kind) const;
    Vector<StyleMatrixRef> refs;

  private:
    DrawingContext context_;
};

class GroupNode;

class ShapeNode : public SaxHandler {
  public:
    ShapeNode(DrawingContext context, ShapeNodeKind kind) : context_(context), kind_(kind) {}
    ShapeNodeKind kind() const { return kind_; }
    DrawingContext context() const { return context_; }

    // The node's own box holder: spPr, a group's grpSpPr, a frame's xfrm.
    ShapeProperties* properties() const { return properties_.get(); }
    const NonVisualProps& nonVisual() const { return nonVisual_; }
    StyleMatrixRefs* style() const { return style_.get(); }
    bool hasPlaceholder() const { return nonVisual_.placeholder.has_value(); }
    // The node's placeholder (its nvPr's ph), null when it is none.
    const PlaceholderInfo* getPlaceholder() const {
        return nonVisual_.placeholder ? &*nonVisual_.placeholder : nullptr;
    }
    bool isHidden() const { return nonVisual_.hidden; }
    // The offset and extent of the node's box, both (0, 0) without one; returns the box's holder,
    // null when there is none.
    const ShapeProperties* getPosSize(Point& offset, Point& extent) const;
    // A placeholder that gives no offset of its own is placed where the one it stands for lies.
    bool needsPlaceholderXfrm() const;
    // The offset and extent of the node's box; false, with nothing written, when it has no box or is
    // a placeholder whose box (no offset given) comes from the one it stands for.
    bool getXfrm(int32_t& x, int32_t& y, int32_t& cx, int32_t& cy) const;
    // Whether the node is the placeholder that a shape with `wanted` stands for: by type alone for
    // dates, footers and slide numbers (and subtitles where matching is not loose); where it is
    // loose, a title for any title, a body for a body, a subtitle or an untyped one with an index;
    // else by type, size and index.
    bool matchesPlaceholder(const PlaceholderInfo& wanted, bool loose) const;
    // The link of the node's audio, QuickTime or video file, with its kind in `kind`; null, and
    // `kind` left, for a node that plays none.
    const OpcString* getMediaLink(MediaKind& kind) const;

    // For nodes made by code rather than read, such as the shapes a diagram lays out.
    void setProperties(std::unique_ptr<ShapeProperties> properties) { properties_ = std::move(properties); }
    void setStyle(std::unique_ptr<StyleMatrixRefs> style) { style_ = std::move(style); }

    // Maps this node into `parent`'s space (EMU) and converts it and what it holds to twips;
    // called with null on each top-level node, once.
    virtual void resolveCoordinates(const GroupNode* parent);

    uint8_t origin = 0;  // which level of the document the reader took the node from

  protected:
    // The state of the children of a node's non-visual holder, which come back to the node.
    static constexpr uint32_t kNonVisualState = 30;

    // The elements every node kind shares: spPr, style and the non-visual properties.
    bool startCommon(SaxElementRecord& record);
    int startNonVisual(SaxElementRecord& record);

    DrawingContext context_;
    std::unique_ptr<ShapeProperties> properties_;
    std::unique_ptr<StyleMatrixRefs> style_;
    NonVisualProps nonVisual_;

  private:
    ShapeNodeKind kind_;
};

class SpNode : public ShapeNode {
  public:
    explicit SpNode(DrawingContext context) : ShapeNode(context, ShapeNodeKind::Shape) {}
    int start(SaxElementRecord& record) override;
    TextBody* textBody() const { return textBody_.get(); }
    void setTextBody(std::unique_ptr<TextBody> body) { textBody_ = std::move(body); }
    bool useBackgroundFill = false;

  private:
    std::unique_ptr<TextBody> textBody_;
};

class PicNode : public ShapeNode {
  public:
    explicit PicNode(DrawingContext context) : ShapeNode(context, ShapeNodeKind::Picture) {}
    int start(SaxElementRecord& record) override;
    Fill* blipFill() const { return blipFill_.get(); }

  private:
    std::unique_ptr<Fill> blipFill_;
};

struct ConnectionEnd {
    int32_t shapeId = 0, site = 0;
};

class CxnSpNode : public ShapeNode {
  public:
    explicit CxnSpNode(DrawingContext context) : ShapeNode(context, ShapeNodeKind::Connector) {}
    int start(SaxElementRecord& record) override;
    ConnectionEnd startConnection, endConnection;
};

class GraphicFrameData;

// A graphic frame: its own transform (kept in properties(), as a shape's is) and the content of its
// graphicData, a table, chart, embedded object or diagram, recognised by element and read into the
// payload (graphic_frame.h). A frame whose content is none of these, or a diagram that cannot be
// read, has no payload.
class GraphicFrameNode : public ShapeNode {
  public:
    explicit GraphicFrameNode(DrawingContext context);
    ~GraphicFrameNode() override;
    int start(SaxElementRecord& record) override;

    GraphicFrameData* payload() const { return payload_.get(); }
    void setPayload(std::unique_ptr<GraphicFrameData> payload);

    OpcString graphicUri;    // the uri of graphicData; it takes no part in recognising the content
    bool xfrmFixed = false;  // set by a reader before parsing: the xfrm's off and ext are not read

  private:
    int startGraphic(SaxElementRecord& record);
    std::unique_ptr<GraphicFrameData> payload_;
};

class GroupNode : public ShapeNode {
  public:
    explicit GroupNode(DrawingContext context) : ShapeNode(context, ShapeNodeKind::Group) {}
    int start(SaxElementRecord& record) override;
    void resolveCoordinates(const GroupNode* parent) override;
    const Vector<std::unique_ptr<ShapeNode>>& children() const { return children_; }

  private:
    void fitChildBox();
    Vector<std::unique_ptr<ShapeNode>> children_;
};

// The node of a shape-tree element (sp, pic, cxnSp, grpSp, graphicFrame), installed for its
// content; null for any other element. Readers' own tree handlers use it for each member.
std::unique_ptr<ShapeNode> CreateShapeNode(DrawingContext context, SaxElementRecord& record);

}  // namespace kx
