// The slide model: one slide or master as both deck readers hand it to the slide converter.
//
// A SlideModel holds its shapes in drawing order, an optional background fill and the slide size.
// Groups are QbGroup shapes whose members follow them in the flat list; the group records its
// members (borrowed) so that the group transforms can move them into slide coordinates once the
// group is read. Every record is owned by the shape or model that holds it, and SlideModel::Reset
// frees the whole slide. Lengths are twips unless a field says otherwise; line widths are points
// and shadow offsets stay in the units the setters give them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/allocator.h"
#include "base/wstring.h"
#include "graphics/bitmap/dib.h"
#include "pageobj/model/shape_property_record.h"
#include "present/model/slide_text.h"

namespace kx {

class PageSource;
class QbGroup;
class SlidePictureStore;

// Marks an enumerated field that no property has set.
inline constexpr int32_t kSlideUnset = 4095;

// A colour as the model keeps it; the page objects take it as a 0x00BBGGRR word.
struct SlideRgb {
    uint8_t red = 0, green = 0, blue = 0;
    constexpr uint32_t Word() const { return uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16; }
    static constexpr SlideRgb FromWord(uint32_t word) {
        return {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16)};
    }
    friend constexpr bool operator==(const SlideRgb&, const SlideRgb&) = default;
};

// The OfficeArt shape-flag bits the converter reads.
enum SlideShapeFlag : uint32_t {
    kShapeFlagGroup = 1u << 0,
    kShapeFlagMember = 1u << 1,
    kShapeFlagFlipH = 1u << 6,
    kShapeFlagFlipV = 1u << 7,
};

enum class SlideFillKind : int32_t {
    Unset = kSlideUnset,
    Gradient = 1,
    Pattern = 2,
    Texture = 3,
    Picture = 4,
    Solid = 5
};

// What a master's header or footer placeholder shows; hidden on slides that hide master shapes.
enum class MasterPlaceholder : int32_t { None = 0, Date = 1, Footer = 2, SlideNumber = 3 };

struct SlidePattern : HeapObject {
    uint32_t index = kSlideUnset;  // 1-based into the shared 8 x 8 pattern table
    SlideRgb foreground, background;
};

struct SlideGradient : HeapObject {
    int32_t style = 1, variant = 2;
    SlideRgb color1, color2;
};

// The fill's pattern, gradient or picture.
struct SlideFillDetail : HeapObject {
    SlideFillKind kind = SlideFillKind::Unset;
    std::unique_ptr<SlideGradient> gradient;
    std::unique_ptr<SlidePattern> pattern;
    // From the deck's picture store, for texture and picture fills.
    int32_t pictureKind = -1;  // a BLIP type or image-type code; -1 for gradients and patterns
    DibPtr picture;            // moved into a page image when the fill is emitted
    uint32_t transparentColor = 0xFFFFFFFF;
    uint32_t byteSize = 0;
    uint32_t reserved = 0;
    // A texture whose file gives its tile's size: the tile over the picture's own size, in
    // thousandths of a percent. 0: the tile is drawn a picture pixel to a screen pixel.
    uint32_t tileScale = 0;
    int32_t pageImageIndex = -1;  // the background's page image once emitted
    uint8_t brushFlag = 0;
    uint8_t fromPictureStore = 0;  // 1 for texture and picture fills
};

struct SlideFillProps : HeapObject {
    SlideFillKind kind = SlideFillKind::Unset;
    SlideRgb backColor{255, 255, 255};
    SlideRgb color{0, 255, 0};  // until a colour is set
    uint8_t opacity = 255;
    std::unique_ptr<SlideFillDetail> detail;
    int32_t gradientStyle = 1, gradientVariant = 2;
    PageSource* source = nullptr;  // the deck's lazily decoded picture, borrowed

    void SetDetail(std::unique_ptr<SlideFillDetail> next) { detail = std::move(next); }
};

struct SlideShadowProps : HeapObject {
    int32_t type = 0;  // 0..5
    int32_t preset = kSlideUnset;
    SlideRgb color;
    SlideRgb highlight{190, 190, 190};
    int32_t offsetX = 0, offsetY = 0;
    int32_t secondOffsetX = 0, secondOffsetY = 0;
    int32_t scaleXToX = 0, scaleYToX = 0, scaleXToY = 0, scaleYToY = 0;
    int32_t perspectiveX = 0, perspectiveY = 0;
    int32_t weight = 0;
    int32_t originX = 0, originY = 0;
    uint8_t opacity = 255;
};

struct SlideArrowHeads : HeapObject {
    int32_t startKind = 1, startSize = 5, endKind = 1, endSize = 5;
};

// A line's pattern: the index into the shared pattern table.
struct SlideLinePattern : HeapObject {
    uint32_t index = kSlideUnset;
};

struct SlideLineProps {
    int32_t endCap = 0;
    int32_t lineType = 0;
    SlideRgb color;
    SlideRgb backColor{255, 255, 255};
    std::unique_ptr<SlideLinePattern> pattern;
    int32_t compoundStyle = kSlideUnset;  // 1..5 when set
    int32_t dash = 0;                     // 1..8 when set
    double width = 0.75;                  // points
    int32_t miterLimit = 0;
    int32_t join = kSlideUnset;  // 1 round, 2 bevel, 3 miter
    uint8_t styleSet = 0, dashSet = 0;
    int32_t dashCategory = 0;  // 1 solid, 2 dotted, 3 dashed, 4 dash-dot, 5 dash-dot-dot
};

// Text frame anchors, 1..10.
enum class TextAnchor : int32_t {
    Top = 1,
    Middle,
    Bottom,
    TopCentred,
    MiddleCentred,
    BottomCentred,
    TopBaseline,
    BottomBaseline,
    TopCentredBaseline,
    BottomCentredBaseline,
};

struct SlideTabStop {
    uint16_t position = 0;  // twips
    uint16_t kind = 0;
};

struct SlideTextFrame : HeapObject {
    int32_t fontDirection = 0;  // OfficeArt cdirFont
    int32_t textDirection = 0;  // OfficeArt txdir
    uint8_t paragraphsMissing = 1;
    TextAnchor anchor = TextAnchor::Middle;
    int32_t property86 = 0;  // OfficeArt property 0x86, kept as given
    uint8_t wrap = 0;        // 1: wrap at the frame width
    uint8_t fitShapeToText = 0, fitTextToShape = 0, rotateText = 0;
    uint8_t verticalFlow = 0;
    int32_t rotation = 0;  // added to every text box of the frame
    SlideLineList paragraphs;
    int32_t insetLeft = 141, insetTop = 73, insetRight = 141, insetBottom = 73;
    Vector<SlideTabStop> tabStops;
};

// The picture of a picture frame.
struct SlidePicture : HeapObject {
    double crop[4] = {};  // as the reader stores them; emitted in the order 0, 2, 1, 3
    int32_t mode = 0;     // 4 sets the mode flag of the emitted picture
    double adjust[2] = {};
    DibPtr decoded;
    int32_t value1 = 0;
    int32_t kind = 0;  // a BLIP type or image-type code
    uint32_t byteSize = 0;
    int32_t value2 = 0;
    Vector<uint8_t> data;  // the encoded picture, moved into a page image when emitted
    PageSource* source = nullptr;
    uint32_t transparentColor = 0xFFFFFFFF;  // 0x00BBGGRR drawn as clear; -1: the picture's own
};

class SlideShape : public HeapObject {
  public:
    SlideShape() = default;
    virtual ~SlideShape();
    SlideShape(const SlideShape&) = delete;
    SlideShape& operator=(const SlideShape&) = delete;

    // The engine has no RTTI: a group answers for itself.
    virtual QbGroup* AsGroup() { return nullptr; }
    const QbGroup* AsGroup() const { return const_cast<SlideShape*>(this)->AsGroup(); }
    bool IsKindOf(std::string_view name) const;
    // A group's overrides place its members; other shapes have nothing to do.
    virtual void ApplyGroupFlips() {}
    virtual void MapMembers() {}
    bool IsWordArt() const { return shapeType >= 136 && shapeType <= 175; }
    bool IsGroupShape() const { return (flags & kShapeFlagGroup) != 0; }
    bool IsMember() const { return (flags & kShapeFlagMember) != 0; }
    bool FlipH() const { return (flags & kShapeFlagFlipH) != 0; }
    bool FlipV() const { return (flags & kShapeFlagFlipV) != 0; }

    // Property setters by OfficeArt property id; ids a setter does not handle are ignored.
    static void SetLineProperty(SlideLineProps& line, uint32_t id, int32_t value);
    static void SetLineDash(SlideLineProps& line, int32_t dash);
    // fillBlip asks `pictures`; without a store it is ignored.
    void SetFillProperty(uint32_t id, int32_t value, SlidePictureStore* pictures = nullptr);
    // Builds the gradient detail once the fill's properties are read (angle in whole degrees).
    void FinishGradient(int32_t angle);
    void SetShadowProperty(uint32_t id, int32_t value);
    void SetArrowHead(uint32_t id, int32_t kind, int32_t widthCode, int32_t lengthCode);
    // The text frame must exist.
    void SetTextProperty(uint32_t id, int32_t value);
    SlideTextFrame* CreateTextFrame(bool wanted);
    void SetAdjustValue(uint32_t id, int32_t value);
    // Appends to the text frame's paragraphs; the text frame must exist.
    void AddParagraph(std::unique_ptr<SlideParagraph> paragraph);
    void SetHyperlink(const WString& target) { hyperlink = target; }

    std::unique_ptr<SlideFillProps> fill;
    std::unique_ptr<SlideArrowHeads> arrows;
    std::unique_ptr<SlidePicture> picture;
    std::unique_ptr<SlideTextFrame> text;
    std::unique_ptr<SlideShadowProps> shadow;
    int32_t shapeType = 0;  // OfficeArt shape type; 75 picture frame, 136..175 WordArt
    uint32_t flags = 0;     // SlideShapeFlag bits
    SlideLineProps line;
    int32_t width = 1440, height = 1440;
    int32_t rotation = 0;
    int32_t rotationOffset = 0;  // added to the rotation when emitted
    int32_t left = 0, top = 0;
    int32_t rotationCenterX = 0, rotationCenterY = 0;
    int32_t adjust[10] = {};
    uint8_t adjustSet[10] = {};
    uint8_t shadowCreated = 0, fillCreated = 0, arrowsCreated = 0;
    uint8_t visible = 1;
    uint8_t gradientPending = 0;
    uint8_t followBackground = 0;
    Vector<SlideParagraph*> laidOutLines;  // the lines of the text layout, borrowed from ownedLines
    SlideLineList ownedLines;
    WString wordArtText;
    WString wordArtFont = WString::FromCStr("Times New Roman");
    int32_t wordArtSize = 36;  // points
    uint8_t wordArtStyle[4] = {};
    uint8_t wordArtFlag = 0;
    SlideRgb wordArtColor;
    int32_t wordArtAlignment = 1;  // 0..5
    MasterPlaceholder masterPlaceholder = MasterPlaceholder::None;
    WString hyperlink;
    // The shape's own rectangle is its geometry's space (DrawingML shapes); for a group, its
    // member space.
    uint8_t ownExtents = 0;
    int32_t textDirection = 3;
    // Custom geometry, emitted as one keyed-value property.
    std::unique_ptr<ShapeKeyedValues> keyedValues;
    WString mediaLink;
    uint8_t mediaKind = 0;
};

// One step of a group's transform chain.
struct SlideGroupTransform {
    int32_t rotation = 0;
    int32_t x = 0, y = 0;
    int32_t width = 0, height = 0;
    uint8_t flipH = 0, flipV = 0;
    double scaleX = 1.0, scaleY = 1.0;
};

class QbGroup : public SlideShape {
  public:
    // A plain container maps no coordinates: its members keep their own positions.
    explicit QbGroup(bool plainContainer = false) : plainContainer(plainContainer) {}
    ~QbGroup() override;

    QbGroup* AsGroup() override { return this; }
    // Mirrors the members of a flipped group about its rotation centre (member groups first).
    void ApplyGroupFlips() override;
    // Maps the members from the group's member extents into its rectangle, then their members.
    void MapMembers() override;
    // Every member of the group tree that is not a group.
    void CollectMembers(Vector<SlideShape*>& out) const;
    void AddMember(SlideShape* shape) { members.push_back(shape); }

    Vector<SlideShape*> members;  // borrowed; may hold the group itself, which every walk skips
    uint8_t plainContainer = 0;
    int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = 0, maxY = 0;
    double scaleX = 1.0, scaleY = 1.0;
    Vector<SlideGroupTransform> chain;  // own transform first, then the enclosing groups', innermost first
};

// Helpers of the readers that fill shapes from OfficeArt properties.

// The shadow's preset, derived from its type, offsets, scales and origin.
void ClassifyShadow(SlideShape& shape);
// The integer part of a 16.16 angle, brought into -359..360.
int32_t FixedToDegrees(int32_t fixed);
// Starts a shape record: clears the created and pending flags, takes the record's shape flags.
void ResetShapeRecordFlags(SlideShape& shape, uint32_t shapeFlags);
bool ShapeTypeIsNotPictureFrame(int32_t shapeType);
// False for the open shapes (arcs, lines, connectors, brackets and the like).
bool ShapeTypeIsFillable(int32_t shapeType);
// The 1-based index of the shared 8 x 8 pattern that a 1-bit bitmap shows, stored in the pattern;
// 4095 when none matches or the bitmap is not a plain 1-bit picture.
uint32_t MatchFillPattern(SlidePattern& pattern, const Dib* bitmap);

class SlideModel : public HeapObject {
  public:
    SlideModel() = default;
    virtual ~SlideModel();
    SlideModel(const SlideModel&) = delete;
    SlideModel& operator=(const SlideModel&) = delete;

    // A new shape of the type, appended and made current. A reader with its own shape class
    // overrides MakeShape.
    SlideShape* AddShape(int32_t shapeType);
    // A new group, appended and made current.
    QbGroup* AddGroup(bool plainContainer);
    void SetBackground(std::unique_ptr<SlideFillProps> fill) { background = std::move(fill); }
    // Frees every shape and the background.
    void Reset();

    Vector<std::unique_ptr<SlideShape>> shapes;  // drawing order
    uint32_t kind = 1;
    std::unique_ptr<SlideFillProps> background;
    int32_t width = 14400, height = 10800;
    SlideShape* current = nullptr;
    int32_t masterId = -1;
    uint16_t pageKind = 7;  // the low four bits become the page's flags
    uint8_t hideMasterShapes = 0;
    // The deck's run formats, which the text cells index and the deck's reader adds to; borrowed.
    SlideRunFormatTable* runFormats = nullptr;

  protected:
    virtual std::unique_ptr<SlideShape> MakeShape();

  private:
    SlideShape* Append(std::unique_ptr<SlideShape> shape, int32_t shapeType);
};

}  // namespace kx
