/*
 * Converts a shape's property tables into the plain format the builder uses: fill, line, shadow,
 * text, crop, wrap distances and WordArt. The primary table is applied property by property in
 * table order, then the parts of the tertiary table that the primary one leaves out. Values that
 * depend on others, such as the back colour, the boolean words and the arrowheads, are set aside
 * and resolved by the finishing steps. Order matters throughout, since later properties refine or
 * replace what earlier ones set.
 */
#include "doc/officeart/shape_format.h"

#include <algorithm>

#include "base/checked.h"

namespace kx {

namespace {

// Several runs of neighbouring ids double as array indexes by subtracting the first id: the text
// insets, the shadow offsets, scales, perspective and origin, and the wrap distances. Their order
// must match the arrays.
enum class Prop : uint16_t {
    Rotation = 0x0004,
    FlipV = 0x003E,
    FlipH = 0x003F,
    TextLeft = 0x0081,
    TextTop = 0x0082,
    TextRight = 0x0083,
    TextBottom = 0x0084,
    WrapText = 0x0085,
    AnchorText = 0x0087,
    TextFlow = 0x0088,
    GtextUnicode = 0x00C0,
    GtextAlign = 0x00C2,
    GtextSize = 0x00C3,
    GtextFont = 0x00C5,
    GtextVertical = 0x00F2,
    GtextBold = 0x00FA,
    GtextItalic = 0x00FB,
    GtextUnderline = 0x00FC,
    GtextBooleans = 0x00FF,
    CropFromTop = 0x0100,
    CropFromBottom = 0x0101,
    CropFromLeft = 0x0102,
    CropFromRight = 0x0103,
    Pib = 0x0104,
    PibName = 0x0105,
    PibFlags = 0x0107,
    GeometryBooleans = 0x017F,
    FillType = 0x0180,
    FillColor = 0x0181,
    FillOpacity = 0x0182,
    FillBackColor = 0x0183,
    FillBlip = 0x0186,
    FillAngle = 0x018B,
    FillFocus = 0x018C,
    FillToLeft = 0x018D,
    FillToTop = 0x018E,
    FillBooleans = 0x01BF,
    LineColor = 0x01C0,
    LineBackColor = 0x01C2,
    LineType = 0x01C4,
    LineWidth = 0x01CB,
    LineStyle = 0x01CD,
    LineDashing = 0x01CE,
    LineStartArrowhead = 0x01D0,
    LineEndArrowhead = 0x01D1,
    LineStartArrowWidth = 0x01D2,
    LineStartArrowLength = 0x01D3,
    LineEndArrowWidth = 0x01D4,
    LineEndArrowLength = 0x01D5,
    LineBooleans = 0x01FF,
    ShadowType = 0x0200,
    ShadowColor = 0x0201,
    ShadowHighlight = 0x0202,
    ShadowOpacity = 0x0204,
    ShadowOffsetX = 0x0205,
    ShadowOffsetY = 0x0206,
    ShadowSecondOffsetX = 0x0207,
    ShadowSecondOffsetY = 0x0208,
    ShadowScaleXToX = 0x0209,
    ShadowScaleYToX = 0x020A,
    ShadowScaleXToY = 0x020B,
    ShadowScaleYToY = 0x020C,
    ShadowPerspectiveX = 0x020D,
    ShadowPerspectiveY = 0x020E,
    ShadowWeight = 0x020F,
    ShadowOriginX = 0x0210,
    ShadowOriginY = 0x0211,
    ShadowVisibility = 0x023E,
    ShadowBooleans = 0x023F,
    ShapeBooleans = 0x033F,
    Description = 0x0381,
    WrapDistLeft = 0x0384,
    WrapDistTop = 0x0385,
    WrapDistRight = 0x0386,
    WrapDistBottom = 0x0387,
    GroupBooleans = 0x03BF,
    DiagramType = 0x0500,
    DiagramBooleans = 0x053F,
};

// Property ids come in blocks of 64, one block for each group of properties.
enum class PropGroup : uint16_t {
    Transform = 0x0000,
    Text = 0x0080,
    GeometryText = 0x00C0,
    Picture = 0x0100,
    Geometry = 0x0140,
    Fill = 0x0180,
    Line = 0x01C0,
    Shadow = 0x0200,
    Shape = 0x0300,
    GroupShape = 0x0380,
    Diagram = 0x0500,
};

constexpr PropGroup GroupOf(uint16_t id) {
    constexpr uint16_t kPropGroupMask = 0xFFC0;
    // Clearing the low six bits gives the block's first id: 0x01CB becomes 0x01C0, a line
    // property.
    return static_cast<PropGroup>(id & kPropGroupMask);
}

// The group-shape list (placement, names, wrap distances) and the diagram list, which a shape may
// keep in its tertiary table instead of its primary one.
constexpr bool InGroupShapeList(uint16_t id) {
    // The range stops short of the group-shape booleans at 0x03BF, which run() therefore tests on
    // their own.
    return id >= 0x0380 && id <= 0x03B8;
}
constexpr bool InDiagramList(uint16_t id) {
    // This spans more blocks than PropGroup::Diagram: ids from 0x0540 up count as part of the
    // list, but apply() has no case for them.
    return id >= 0x0500 && id <= 0x067F;
}

constexpr int64_t kEmuPerInch = 914400;
constexpr int64_t kTwipsPerInch = 1440;
constexpr double kFixedOne = 65536.0;
constexpr uint32_t kWhite = 0x00FFFFFF;

// Value bits of the packed WordArt booleans; the use bits stand sixteen above them.
enum class GtextBit : int {
    Strikethrough = 0,
    Underline = 3,
    Italic = 4,
    Bold = 5,
    Vertical = 13,
};
constexpr int kGtextUseShift = 16;

// 914400 EMU per inch over 1440 twips per inch is 635, and over 72 points per inch is 12700.
constexpr int32_t kEmuPerLineTwip = 635;
constexpr int32_t kEmuPerWordArtLineUnit = 12700;
constexpr int32_t kWordArtShadowUnit = 575;
constexpr int32_t kShadowTransformUnit = 575;  // master units per inch of the shadow's transform
constexpr int32_t kPictureFrameType = 75;
constexpr int32_t kRectangleShapeType = 1;
constexpr std::array<int32_t, 2> kUnfilledShapeTypes = {20, 32};  // line and straight connector

// Boolean property words: each flag has a "use" bit sixteen places above it.
bool FlagSet(uint32_t word, int bit) {
    // For bit 4, 0x00100010 is set. Both 0x00100000 (said to be off) and 0x00000010 (no use bit)
    // give false, so a caller cannot tell off from unsaid here.
    return (word >> bit & 1) && (word >> (bit + 16) & 1);
}

// The fill gradient styles the builder's fills know.
enum GradientStyle : int { Linear = 3, Shape = 16, Path = 24 };

// Picks the variant of a gradient style for the position of its focus. Linear (3) becomes 6 at
// focus 50, 2 at focus 100 and 7 at other values, negative ones included. The incoming style has
// to be settled by then, from the fill type and the angle.
int FocusStyle(int style, int32_t focus) {
    struct Step {
        int from, to;
    };
    static constexpr Step kHalf[] = {{3, 6}, {1, 5}, {9, 13}, {10, 15}};
    static constexpr Step kFull[] = {{9, 8}, {1, 0}, {3, 2}, {10, 11}, {24, 25}};
    static constexpr Step kOther[] = {{3, 7}, {1, 4}, {9, 12}, {10, 14}};
    const std::span<const Step> steps = focus == 50    ? std::span<const Step>(kHalf)
                                        : focus == 100 ? std::span<const Step>(kFull)
                                                       : std::span<const Step>(kOther);
    // At most one step is taken, so a result that is itself a `from` in some list is not mapped
    // again. A style missing from the list is kept.
    for (const Step& step : steps)
        if (step.from == style) return step.to;
    return style;
}

// A colour that names another (a system index): the fill or line colour darkened or lightened.
uint32_t DerivedColor(uint32_t value, std::optional<uint32_t> fill, std::optional<uint32_t> line) {
    constexpr uint32_t kSystemIndexBit = 1u << 28;
    enum : uint8_t { FromFill = 0xF0, FromLine = 0xF2 };
    enum : uint8_t { Darken = 1, Lighten = 2 };
    // The top byte is nonzero for the callers' values, but without the system-index bit there is
    // no base colour to derive from.
    if (!(value & kSystemIndexBit)) return kWhite;
    const uint8_t source = value & 0xFF;
    // The low byte names the base colour, the next the operation and the third its strength p.
    // 0x108001F0 is thus the fill colour, darkened, with p at 128.
    const std::optional<uint32_t> base = source == FromFill ? fill : source == FromLine ? line : std::nullopt;
    if (!base) return kWhite;
    const uint8_t operation = (value >> 8) & 0xFF;
    const uint32_t p = (value >> 16) & 0xFF;
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t channel = (*base >> shift) & 0xFF;
        // With p at 128, a channel of 200 darkens to 100 and lightens to 228. At 255 both leave it
        // alone; at 0 they give black and white. Another operation copies the base colour.
        if (operation == Darken) channel = channel * p / 255;
        if (operation == Lighten) channel = 255 - (255 - channel) * p / 255;
        result |= channel << shift;
    }
    return result;
}

// Widths and lengths are 0 to 2 (narrow to wide, short to long); -1 stands for the medium one.
uint8_t ArrowSize(std::optional<int32_t> width, std::optional<int32_t> length) {
    const auto medium = [](int32_t v) { return v == -1 ? 1 : v; };
    const int32_t w = medium(width.value_or(1));
    const int32_t l = medium(length.value_or(1));
    // A size outside the range falls back to 1, the narrow and short head, whereas an absent one
    // has already become medium.
    if (w < 0 || w > 2 || l < 0 || l > 2) return 1;
    // Packs the pair into 1 to 9: medium by medium is 5, wide and short is 7.
    return static_cast<uint8_t>(3 * w + l + 1);
}

// Indexed by the arrowhead kind in the file, so 5 becomes 2; finishLine turns kinds past the end
// into 0.
constexpr std::array<uint8_t, 6> kArrowKinds = {0, 1, 3, 4, 5, 2};
// Indexed by the file's dash value. The mapping is not one to one: 1 and 6 both give 4, and 3 and
// 8 both give 5.
constexpr std::array<uint8_t, 11> kDashes = {1, 4, 2, 5, 9, 3, 4, 6, 5, 7, 8};

// Holds the state of one decoding. It refers to the shape and the options without owning them, and
// run() moves the result out, so an object serves for a single run. The apply methods write to
// format_ directly where a property stands alone, and to the optional members where the outcome
// needs the whole table.
class Decoder {
  public:
    Decoder(const OfficeArtShape& shape, const ShapeFormatOptions& options)
        : shape_(shape), options_(options) {}

    ShapeFormat run() {
        // The flips start from the shape record's flags; flip properties in the table then
        // override them, also back to false.
        format_.flipH = shape_.has(FspFlag::FlipH);
        format_.flipV = shape_.has(FspFlag::FlipV);
        bool anyFill = false;
        bool anyLine = false;
        bool anyShadow = false;
        bool primaryGroupShape = false;
        bool primaryDiagram = false;
        // The any-flags note that a group has a property at all, even one not handled here,
        // because the finishing steps treat a silent table differently from one that sets
        // defaults.
        for (const OfficeArtProperty& property : shape_.primary.all()) {
            const uint16_t id = property.id;
            anyFill |= GroupOf(id) == PropGroup::Fill;
            anyLine |= GroupOf(id) == PropGroup::Line;
            anyShadow |= GroupOf(id) == PropGroup::Shadow;
            primaryGroupShape |= InGroupShapeList(id);
            primaryDiagram |= InDiagramList(id);
            apply(property);
        }
        // This must follow the primary loop, which has to be complete before it is known which
        // lists the primary table lacks.
        for (const OfficeArtProperty& property : shape_.tertiary.all()) {
            const uint16_t id = property.id;
            // A list is taken whole from one table, not merged: a description in the primary table
            // shuts out wrap distances in the tertiary one. Fill, line and shadow properties found
            // here are not applied.
            const bool fromTertiary =
                (InGroupShapeList(id) && !primaryGroupShape) || (InDiagramList(id) && !primaryDiagram) ||
                (id == static_cast<uint16_t>(Prop::GroupBooleans) && !shape_.primary.find(property.id));
            if (fromTertiary) apply(property);
        }
        // The fill goes first because a derived back colour may read the line colour as the
        // properties left it; finishLine may then set that colour to 0.
        finishFill(anyFill);
        finishLine(anyLine);
        // Colour and offsets alone do not bring a shadow; it is handed over once a property has
        // made it visible.
        if (anyShadow && shadowVisible_) format_.shadow = shadow_;
        // Fill ids come after the WordArt ids in numeric order, so the text's colour is copied at
        // the end, when the fill colour is final.
        if (format_.textEffect) {
            format_.textEffect->fillColor = format_.fill.color;
            format_.textEffect->hasShadow =
                shape_.primary.find(static_cast<uint16_t>(Prop::ShadowColor)) != nullptr;
        }
        // A member is not moved implicitly on return, so the move avoids copying the format and
        // leaves format_ spent.
        return std::move(format_);
    }

  private:
    // Routes a property by its block. An id in a block without a case, or one that a handler does
    // not know, changes nothing.
    void apply(const OfficeArtProperty& property) {
        switch (GroupOf(property.id)) {
            case PropGroup::Transform:
                applyTransform(property);
                break;
            case PropGroup::Text:
                applyText(property);
                break;
            case PropGroup::GeometryText:
                applyGeometryText(property);
                break;
            case PropGroup::Picture:
                applyPicture(property);
                break;
            case PropGroup::Geometry:
                applyGeometry(property);
                break;
            case PropGroup::Fill:
                applyFill(property);
                break;
            case PropGroup::Line:
                applyLine(property);
                break;
            case PropGroup::Shadow:
                applyShadow(property);
                break;
            case PropGroup::Shape:
                if (static_cast<Prop>(property.id) == Prop::ShapeBooleans) format_.behindDocument = true;
                break;
            case PropGroup::GroupShape:
                applyGroupShape(property);
                break;
            case PropGroup::Diagram:
                applyDiagram(property);
                break;
        }
    }

    void applyTransform(const OfficeArtProperty& property) {
        const uint32_t op = property.op;
        switch (static_cast<Prop>(property.id)) {
            case Prop::Rotation:
                // Keeps the whole part of a signed 16.16 value: 0x005A0000 gives 90 and 0xFFA60000
                // gives -90.
                format_.rotation = static_cast<int32_t>(op) >> 16;
                break;
            case Prop::FlipV:
                format_.flipV = op != 0;
                break;
            case Prop::FlipH:
                format_.flipH = op != 0;
                break;
            default:
                break;
        }
    }

    void applyText(const OfficeArtProperty& property) {
        const uint32_t op = property.op;
        switch (static_cast<Prop>(property.id)) {
            case Prop::TextLeft:
            case Prop::TextTop:
            case Prop::TextRight:
            case Prop::TextBottom:
                // The id's distance from TextLeft is the index: left 0, top 1, right 2, bottom 3.
                // An inset of 91440 EMU becomes 144 twips.
                format_.text.insets[property.id - static_cast<uint16_t>(Prop::TextLeft)] =
                    EmuToTwips(static_cast<int32_t>(op));
                break;
            case Prop::WrapText:
                applyWrapText(op);
                break;
            case Prop::AnchorText:
                format_.text.anchor = AnchorOf(op);
                break;
            case Prop::TextFlow:
                applyTextFlow(op);
                break;
            default:
                break;
        }
    }

    // Square, tight, through and top-and-bottom wrapping (0, 1, 3, 4) wrap the text; none (2) does
    // not; a value the format does not name leaves the wrap as it was.
    void applyWrapText(uint32_t mode) {
        constexpr uint32_t kWrapNone = 2, kLastWrapMode = 4;
        if (mode == kWrapNone)
            format_.text.wrap = false;
        else if (mode <= kLastWrapMode)
            format_.text.wrap = true;
    }

    void applyGeometryText(const OfficeArtProperty& property) {
        const auto id = static_cast<Prop>(property.id);
        const uint32_t op = property.op;
        switch (id) {
            case Prop::GtextUnicode:
            case Prop::GtextFont:
                // Strings are in the complex data; the value word is not the text.
                applyTextEffectString(id, property.complex);
                break;
            case Prop::GtextAlign:
                // Swaps 1 and 2 for the builder's numbering, keeps 0 and 3, and sends larger
                // values to 0.
                effect().align = op < 4 ? std::array{0, 2, 1, 3}[op] : 0;
                break;
            case Prop::GtextSize:
                // The fraction is dropped before scaling: 0x00240000 is 36 and gives 360, while
                // 10.5 gives 100.
                effect().size = (static_cast<int32_t>(op) >> 16) * 20 / 2;
                break;
            case Prop::GtextVertical:
                effect().vertical = true;
                break;
            case Prop::GtextBold:
                effect().bold = true;
                break;
            case Prop::GtextItalic:
                effect().italic = true;
                break;
            case Prop::GtextUnderline:
                effect().underline = true;
                break;
            case Prop::GtextBooleans:
                // Applied after the single-flag properties, the packed word can also turn off what
                // they turned on.
                applyGeometryTextBooleans(op);
                break;
            default:
                break;
        }
    }

    // The packed booleans of WordArt text: each value bit counts only where its use bit, sixteen
    // above it, says the shape sets it (MS-ODRAW, geometry text boolean properties).
    void applyGeometryTextBooleans(uint32_t op) {
        // Creates the text effect even when no use bit is set, so the word alone marks the shape
        // as having one.
        ShapeTextEffect& e = effect();
        const auto take = [op](GtextBit bit, bool& field) {
            const uint32_t value = 1u << static_cast<int>(bit);
            // For bold, 0x00200020 sets the field, 0x00200000 clears it and 0x00000020 leaves it
            // as it was.
            if (op & (value << kGtextUseShift)) field = (op & value) != 0;
        };
        take(GtextBit::Strikethrough, e.strike);
        take(GtextBit::Underline, e.underline);
        take(GtextBit::Italic, e.italic);
        take(GtextBit::Bold, e.bold);
        take(GtextBit::Vertical, e.vertical);
    }

    void applyPicture(const OfficeArtProperty& property) {
        const auto value = static_cast<int32_t>(property.op);
        switch (static_cast<Prop>(property.id)) {
            case Prop::CropFromTop:
                // Signed 16.16 as a fraction: 0x4000 gives 0.25, and a negative crop stays
                // negative. The divisor is a double, so nothing is truncated.
                crop().top = value / kFixedOne;
                break;
            case Prop::CropFromBottom:
                crop().bottom = value / kFixedOne;
                break;
            case Prop::CropFromLeft:
                crop().left = value / kFixedOne;
                break;
            case Prop::CropFromRight:
                crop().right = value / kFixedOne;
                break;
            case Prop::Pib:
                // Kept as the raw number; OfficeArtDrawingGroup::blipForPib resolves it to a store
                // entry.
                format_.pib = property.op;
                break;
            case Prop::PibName:
                format_.pictureName = property.complex;
                break;
            case Prop::PibFlags:
                format_.pictureOptions = property.op;
                break;
            default:
                break;
        }
    }

    void applyGeometry(const OfficeArtProperty& property) {
        // White here is a starting colour: a fill colour applied later replaces it. The property
        // is not in the fill block, so it does not count towards anyFill.
        if (static_cast<Prop>(property.id) == Prop::GeometryBooleans && property.op != 0)
            format_.fill.color = kWhite;
    }

    void applyFill(const OfficeArtProperty& property) {
        const uint32_t op = property.op;
        const auto value = static_cast<int32_t>(op);
        ShapeFill& fill = format_.fill;
        switch (static_cast<Prop>(property.id)) {
            case Prop::FillType:
                applyFillType(op);
                break;
            case Prop::FillColor:
                fill.color = op;
                break;
            case Prop::FillOpacity:
                fill.opacity = FillOpacity255(op);
                break;
            case Prop::FillBackColor:
                // Set aside because it may be derived from the fill or line colour, and the line
                // properties have higher ids.
                backColor_ = op;
                break;
            case Prop::FillBlip:
                fill.pib = op;
                break;
            case Prop::FillAngle:
                applyFillAngle(value);
                break;
            case Prop::FillFocus:
                // Works on the style reached so far, so the type and the angle must come first, as
                // they do in id order. A focus also turns a fill of another kind into a gradient.
                fill.gradientStyle = FocusStyle(fill.gradientStyle, value);
                fill.kind = FillKind::Gradient;
                break;
            case Prop::FillToLeft:
                // The centre gradient is 16; a left property makes it 17, a top property 18, and
                // left followed by top 19. Other styles keep their number.
                if (fill.gradientStyle == Shape) fill.gradientStyle = 17;
                fill.kind = FillKind::Gradient;
                break;
            case Prop::FillToTop:
                if (fill.gradientStyle == Shape)
                    fill.gradientStyle = 18;
                else if (fill.gradientStyle == 17)
                    fill.gradientStyle = 19;
                fill.kind = FillKind::Gradient;
                break;
            case Prop::FillBooleans:
                fillBooleans_ = op;
                break;
            default:
                break;
        }
    }

    void applyLine(const OfficeArtProperty& property) {
        const uint32_t op = property.op;
        const auto value = static_cast<int32_t>(op);
        ShapeLine& line = format_.line;
        switch (static_cast<Prop>(property.id)) {
            case Prop::LineColor:
                // A colour also resets style and dash to 1, so the style and dash properties must
                // be applied after it to last, as their higher ids provide.
                line.color = op;
                line.style = 1;
                line.dash = 1;
                break;
            case Prop::LineBackColor:
                // For WordArt the back colour replaces the line colour; for other shapes it is
                // ignored.
                if (options_.wordArt) line.color = op;
                break;
            case Prop::LineType:
                line.style = 1;
                break;
            case Prop::LineWidth:
                // Integer division drops the remainder: 9525 EMU gives 15 twips, and for WordArt
                // 12700 gives 1.
                line.width = value / (options_.wordArt ? kEmuPerWordArtLineUnit : kEmuPerLineTwip);
                break;
            case Prop::LineStyle:
                // Shifts 0 to 4 up to 1 to 5, because a style of 0 marks a line that is not drawn.
                // Larger values leave the style alone.
                if (op <= 4) line.style = static_cast<uint8_t>(op + 1);
                break;
            case Prop::LineDashing:
                if (op < kDashes.size()) line.dash = kDashes[op];
                break;
            case Prop::LineStartArrowhead:
                // An arrowhead needs its kind, width and length together, so the parts are
                // collected here and joined in finishLine.
                startArrow_ = op;
                break;
            case Prop::LineEndArrowhead:
                endArrow_ = op;
                break;
            case Prop::LineStartArrowWidth:
                startWidth_ = value;
                break;
            case Prop::LineStartArrowLength:
                startLength_ = value;
                break;
            case Prop::LineEndArrowWidth:
                endWidth_ = value;
                break;
            case Prop::LineEndArrowLength:
                endLength_ = value;
                break;
            case Prop::LineBooleans:
                lineBooleans_ = op;
                break;
            default:
                break;
        }
    }

    void applyShadow(const OfficeArtProperty& property) {
        const uint32_t op = property.op;
        const auto value = static_cast<int32_t>(op);
        switch (static_cast<Prop>(property.id)) {
            case Prop::ShadowType:
                shadow_.type = value;
                break;
            case Prop::ShadowColor:
                shadow_.color = op;
                break;
            case Prop::ShadowHighlight:
                shadow_.secondColor = op;
                break;
            case Prop::ShadowOpacity:
                shadow_.opacity = FillOpacity255(op);
                break;
            case Prop::ShadowOffsetX:
            case Prop::ShadowOffsetY:
            case Prop::ShadowSecondOffsetX:
            case Prop::ShadowSecondOffsetY:
                // The two offset pairs share one array: the first shadow's x and y at 0 and 1, the
                // second's at 2 and 3. WordArt has its own unit, without rounding.
                shadow_.offsets[property.id - static_cast<uint16_t>(Prop::ShadowOffsetX)] =
                    options_.wordArt ? value / kWordArtShadowUnit : EmuToTwips(value);
                break;
            case Prop::ShadowScaleXToX:
            case Prop::ShadowScaleYToX:
            case Prop::ShadowScaleXToY:
            case Prop::ShadowScaleYToY:
                // The matrix is stored in id order: x to x, y to x, x to y, y to y.
                shadow_.scale[property.id - static_cast<uint16_t>(Prop::ShadowScaleXToX)] =
                    ShadowTransform(value);
                break;
            case Prop::ShadowPerspectiveX:
            case Prop::ShadowPerspectiveY:
                shadow_.perspective[property.id - static_cast<uint16_t>(Prop::ShadowPerspectiveX)] =
                    ShadowTransform(value);
                break;
            case Prop::ShadowWeight:
                shadow_.weight = value;
                break;
            case Prop::ShadowOriginX:
            case Prop::ShadowOriginY:
                shadow_.origin[property.id - static_cast<uint16_t>(Prop::ShadowOriginX)] =
                    ShadowTransform(value);
                break;
            case Prop::ShadowVisibility:
                shadowVisible_ = true;
                break;
            case Prop::ShadowBooleans:
                applyShadowBooleans(op);
                break;
            default:
                break;
        }
    }

    void applyGroupShape(const OfficeArtProperty& property) {
        switch (static_cast<Prop>(property.id)) {
            case Prop::Description:
                format_.description = property.complex;
                break;
            case Prop::WrapDistLeft:
            case Prop::WrapDistTop:
            case Prop::WrapDistRight:
            case Prop::WrapDistBottom:
                // Indexed like the text insets, from left to bottom; 114300 EMU gives 180 twips.
                format_.wrapDistances[property.id - static_cast<uint16_t>(Prop::WrapDistLeft)] =
                    EmuToTwips(static_cast<int32_t>(property.op));
                break;
            case Prop::GroupBooleans:
                // Bit 5 raises both flags; when it is clear, they keep the values they had.
                if (property.op >> 5 & 1) format_.behindDocument = format_.behindText = true;
                break;
            default:
                break;
        }
    }

    // A diagram's shape: a diagram type of 0, and a layout word whose two halves agree.
    void applyDiagram(const OfficeArtProperty& property) {
        switch (static_cast<Prop>(property.id)) {
            case Prop::DiagramType:
                if (property.op == 0) format_.diagram = true;
                break;
            case Prop::DiagramBooleans:
                // 0x00020002 counts as a layout and 0x00020000 does not.
                if ((property.op & 0xFFFF) == property.op >> 16) format_.diagramLayout = true;
                break;
            default:
                break;
        }
    }

    static int32_t ShadowTransform(int32_t value) {
        // The product needs 64 bits, and the result is about two and a half times the input, so
        // large values are clamped. An input of 575 gives 1440.
        return ClampToInt32(int64_t{value} * kTwipsPerInch / kShadowTransformUnit);
    }

    // Reduces the anchor to its vertical position. Values 0, 3, 6 and 8 end at the top, together
    // with unknown ones.
    static ShapeTextAnchor AnchorOf(uint32_t op) {
        switch (op) {
            case 1:
            case 4:
                return ShapeTextAnchor::Middle;
            case 2:
            case 5:
            case 7:
            case 9:
                return ShapeTextAnchor::Bottom;
            default:
                return ShapeTextAnchor::Top;
        }
    }

    void applyTextFlow(uint32_t op) {
        ShapeText& text = format_.text;
        // The raw flow is kept beside the derived fields for 1 to 4; other values leave the text
        // settings untouched.
        if (op >= 1 && op <= 4) text.flow = static_cast<uint8_t>(op);
        switch (op) {
            case 1:
                text.vertical = true, text.direction = 2;
                break;
            case 2:
                text.vertical = true;
                break;
            case 3:
                text.vertical = true, text.direction = 1;
                break;
            case 4:
                // Flow 4 sets a direction yet clears `vertical`, unlike the three cases before it;
                // flow 2 leaves the direction as it was.
                text.vertical = false, text.direction = 2;
                break;
            default:
                break;
        }
    }

    // The font name ends at the first of the marks Word leaves after it.
    void applyTextEffectString(Prop id, std::span<const uint8_t> bytes) {
        Vector<char16_t>& target = id == Prop::GtextUnicode ? effect().text : effect().font;
        // Reads whole pairs of bytes, so an odd byte at the end is ignored and empty data adds
        // nothing.
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            // The units are little-endian: bytes 0x41 0x00 make the letter A.
            const auto unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
            if (id == Prop::GtextFont &&
                (unit == 0 || unit == 0xF0 || unit == u'\u2013' || unit == u'\u201C' || unit == u'\u201D'))
                break;
            if (id == Prop::GtextUnicode && unit == 0) break;
            target.push_back(unit);
        }
    }

    void applyFillType(uint32_t op) {
        ShapeFill& fill = format_.fill;
        enum : uint32_t {
            Pattern = 1,
            Texture = 2,
            Picture = 3,
            Shade = 4,
            ShadeCenter = 5,
            ShadeShape = 6,
            ShadeScale = 7,
            ShadeTitle = 8
        };
        switch (op) {
            case Pattern:
                fill.kind = FillKind::Pattern;
                break;
            case Texture:
                fill.kind = FillKind::Picture;
                // Texture and picture fills share a kind; this flag is what tells a repeated image
                // from a single one.
                fill.tiled = true;
                break;
            case Picture:
                fill.kind = FillKind::Picture;
                break;
            case Shade:
            case ShadeScale:
            case ShadeTitle:
                fill.kind = FillKind::Gradient;
                // A first choice, which a later angle or focus property refines into a more
                // specific style.
                fill.gradientStyle = Linear;
                break;
            case ShadeCenter:
                fill.kind = FillKind::Gradient;
                fill.gradientStyle = Shape;
                break;
            case ShadeShape:
                fill.kind = FillKind::Gradient;
                fill.gradientStyle = Path;
                break;
            default:
                // Type 0 and values beyond the known ones are treated as a solid fill.
                fill.kind = FillKind::Solid;
                break;
        }
    }

    void applyFillAngle(int32_t value) {
        ShapeFill& fill = format_.fill;
        // Centre and path gradients have no direction, so an angle does not alter their style.
        if (fill.gradientStyle != Path && fill.gradientStyle != Shape) {
            // The stored angle runs the other way, hence the sign change: 0xFFD30000 is -45, gives
            // 45 and so style 10, which a focus of 100 then turns into 11. Angles other than these
            // three keep the style.
            const int32_t angle = -(value >> 16);
            if (angle == 90) fill.gradientStyle = 1;
            if (angle == 135) fill.gradientStyle = 9;
            if (angle == 45) fill.gradientStyle = 10;
        }
        fill.kind = FillKind::Gradient;
    }

    void applyShadowBooleans(uint32_t op) {
        if (options_.wordArt) {
            // Shown without a type of its own, the shadow is the plain offset copy, as for other shapes.
            if (op == 0x20002) {
                shadowVisible_ = true;
                if (shadow_.type == -1) shadow_.type = 0;
            }
            // WordArt heeds just these two exact words; another word leaves the visibility as it
            // was.
            if (op == 0x30000) shadowVisible_ = false;
            return;
        }
        // Hidden when the use bit at 17 is set and the low half is empty: 0x00020000 hides the
        // shadow, 0x00020002 shows it.
        shadowVisible_ = !((op & 0x20000) && (op & 0xFFFF) == 0);
        // A type of -1 means none was given; an explicit type set earlier is kept.
        if (shadowVisible_ && shadow_.type == -1) shadow_.type = 0;
    }

    void finishFill(bool anyFill) {
        ShapeFill& fill = format_.fill;
        if (!anyFill) {
            // Without fill properties the shape type decides: lines and connectors stay empty and
            // others are solid, unless the options ask for no fill.
            const bool unfilled =
                options_.noFillByDefault ||
                std::ranges::find(kUnfilledShapeTypes, shape_.shapeType) != kUnfilledShapeTypes.end();
            fill.kind = unfilled ? FillKind::None : FillKind::Solid;
            return;
        }
        if (backColor_) {
            // The top byte tells a plain colour (0) from a reference: 0x108001F0 has 0x10 there
            // and is derived. A top byte of 255 is passed through like a plain colour.
            const uint8_t flags = static_cast<uint8_t>(*backColor_ >> 24);
            fill.backColor = flags >= 1 && flags <= 254
                                 ? DerivedColor(*backColor_, fill.color, format_.line.color)
                                 : *backColor_;
        }
        if (fillBooleans_) {
            // Bit 1 or bit 4 is enough, with its use bit. A word of 0x00100000 therefore removes
            // the fill, whatever type was set, while no word at all leaves the fill alone.
            const bool filled = FlagSet(*fillBooleans_, 1) || FlagSet(*fillBooleans_, 4);
            if (!filled)
                fill.kind = FillKind::None;
            else if (fill.kind == FillKind::None)
                fill.kind = FillKind::Solid;
        }
    }

    void finishLine(bool anyLine) {
        ShapeLine& line = format_.line;
        if (!anyLine) {
            // With no line properties a picture frame gets no outline, and other shapes keep the
            // default line in colour 0.
            if (shape_.shapeType == kPictureFrameType) {
                line.present = false;
                line.style = line.dash = 0;
            } else {
                line.color = 0;
            }
            // Arrow properties belong to the line block, so there can be none to handle here.
            return;
        }
        if (lineBooleans_) {
            const bool drawn = FlagSet(*lineBooleans_, 1) || FlagSet(*lineBooleans_, 3);
            if (!drawn) {
                // Style, dash and `present` are cleared together, so a reader of one of them sees
                // the same answer as a reader of another.
                line.dash = line.style = 0;
                line.present = false;
            } else {
                // A drawn line needs a nonzero style and dash, so zeros become the plain 1; other
                // values stay.
                if (line.style == 0) line.style = 1;
                if (line.dash == 0) line.dash = 1;
            }
        }
        // Arrowheads are not drawn on a shape of type 1, whatever it says.
        const bool arrows = (startArrow_ && *startArrow_ != 0) || (endArrow_ && *endArrow_ != 0);
        if (!arrows || shape_.shapeType == kRectangleShapeType) return;
        const auto head = [](uint32_t kind, std::optional<int32_t> w, std::optional<int32_t> l) {
            return ArrowHeadFormat{.kind = kind < kArrowKinds.size() ? kArrowKinds[kind] : uint8_t{0},
                                   .size = ArrowSize(w, l)};
        };
        // One real arrowhead is enough to fill in both ends; the other then gets kind 0, and
        // medium size 5 if it names no sizes.
        line.start = head(startArrow_.value_or(0), startWidth_, startLength_);
        line.end = head(endArrow_.value_or(0), endWidth_, endLength_);
    }

    ShapeTextEffect& effect() {
        // Created on first use, so the builder sees a text effect only when a WordArt property was
        // handled. The crop below works the same way.
        if (!format_.textEffect) format_.textEffect.emplace();
        return *format_.textEffect;
    }
    ShapeCrop& crop() {
        if (!format_.crop) format_.crop.emplace();
        return *format_.crop;
    }

    const OfficeArtShape& shape_;
    const ShapeFormatOptions& options_;
    ShapeFormat format_;
    ShapeShadow shadow_;
    bool shadowVisible_ = false;
    // Optional, because a word of 0 that is present means something different from a missing one:
    // zero fill booleans switch the fill off.
    std::optional<uint32_t> backColor_;
    std::optional<uint32_t> fillBooleans_;
    std::optional<uint32_t> lineBooleans_;
    std::optional<uint32_t> startArrow_, endArrow_;
    std::optional<int32_t> startWidth_, startLength_, endWidth_, endLength_;
};

}  // namespace

int32_t EmuToTwips(int64_t emu) {
    const int64_t scaled = emu * kTwipsPerInch;
    const int64_t half = kEmuPerInch / 2;
    // Division truncates toward zero, so the half takes the sign of the value and halves round
    // away from zero: 317 EMU gives 0, 318 gives 1 and -318 gives -1.
    return ClampToInt32((scaled >= 0 ? scaled + half : scaled - half) / kEmuPerInch);
}

ShapeFormat DecodeShapeFormat(const OfficeArtShape& shape, const ShapeFormatOptions& options) {
    // The decoder lives for this one expression, so the references it keeps to the shape and the
    // options cannot outlast the call.
    return Decoder(shape, options).run();
}

}  // namespace kx
