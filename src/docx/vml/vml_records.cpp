/*
 * Collects the VML shape elements of a .docx into records. MakeVmlRecord picks the class for an
 * element name, readAttributes fills the record, and start makes it the handler for the elements
 * inside and passes a child in kVmlShapeChildState to readChild. A class first tries the children
 * it knows itself and then falls back to VmlElementRecord, which reads the stroke and the wrap.
 * Sub-records are made when an attribute or child first needs them, so a null pointer means the
 * document gave nothing of that kind. The attributes have to be read before the children, because
 * a text box is read only when the style already exists.
 */
#include "docx/vml/vml_records.h"

#include "base/checked.h"
#include "docx/vml/vml_builder.h"
#include "docx/vml/vml_values.h"
#include "ooxml/sax/sax_attributes.h"
#include "wordproc/model/frame_node.h"

namespace kx {
namespace {

constexpr double kTwipsPerPoint = 20;

constexpr SaxNameTable kElements{{
    SaxName<VmlElement>{"v:rect", VmlElement::Rect},
    {"v:roundrect", VmlElement::RoundRect},
    {"v:oval", VmlElement::Oval},
    {"v:line", VmlElement::Line},
    {"v:polyline", VmlElement::Polyline},
    {"v:shape", VmlElement::Shape},
    {"v:group", VmlElement::Group},
}};

enum class Child { Fill, OFill, Stroke, Shadow, ImageData, TextPath, Formula, TextBox, Wrap, BorderTop };

// Being listed here does not mean that a given shape reads the child. The switches in the
// readChild methods and in ReadFilledChild decide that, and a name they do not handle gives false.
constexpr SaxNameTable kChildren{{
    SaxName<Child>{"v:fill", Child::Fill},
    {"o:fill", Child::OFill},
    {"v:stroke", Child::Stroke},
    {"v:shadow", Child::Shadow},
    {"v:imagedata", Child::ImageData},
    {"v:textpath", Child::TextPath},
    {"v:f", Child::Formula},
    {"v:textbox", Child::TextBox},
    {"w10:wrap", Child::Wrap},
    {"w10:bordertop", Child::BorderTop},
}};

// The number is taken as points and held within the int32_t range: 0.75 gives 0.75 * 20 = 15
// twips, and kVmlDefaultStrokeWeight, 5, is 0.25 points.
int32_t StrokeWeightTwips(std::string_view value) {
    return SaturateCast<int32_t>(VmlNumber(VmlTrim(value)) * kTwipsPerPoint);
}

// A number beyond the int32_t range is held at its limit instead of overflowing.
int32_t IntegerOf(std::string_view value) {
    return SaturateCast<int32_t>(VmlNumber(VmlTrim(value)));
}

// Calls read(name, value) for every attribute of the element.
template <class Read>
void ForEachAttribute(const SaxElementRecord& record, Read&& read) {
    const char* const* attributes = record.element->attributes;
    // Names and values alternate in one array that ends with a null name, so the step is 2 and the
    // value sits at i + 1. The array itself may be null when there are no attributes.
    for (size_t i = 0; attributes && attributes[i]; i += 2)
        read(std::string_view(attributes[i]), attributes[i + 1]);
}

// Two lengths "x,y"; a text that starts with "," gives x 0 and takes its first length as y.
void ReadPoint(std::string_view text, int32_t& x, int32_t& y) {
    VmlListReader items(text);
    std::string_view item;
    // A missing item writes 0, so a point given a second time leaves nothing of the first.
    x = items.next(item) ? VmlStyleLength(item) : 0;
    y = items.next(item) ? VmlStyleLength(item) : 0;
}

// The next blank-separated token of `text` into `token`; the rest after it, or an empty view at the end.
std::string_view VmlNextToken(std::string_view text, OpcString& token) {
    // For "sum @0 0 10800" the token is "sum" and the rest " @0 0 10800"; the blank in front of
    // the rest goes with the trim of the next call. Empty text gives an empty token and an empty
    // rest, so a caller may go on asking after the end.
    text = VmlTrim(text);
    const size_t blank = text.find_first_of(" \t\r\n");
    token = text.substr(0, blank);
    return blank == std::string_view::npos ? std::string_view() : text.substr(blank);
}

}  // namespace

int32_t VmlWrapCode(std::string_view type) {
    if (type == "topAndBottom") return 2;
    if (type == "none") return 0;
    // Every other word, an empty one included, counts as around. kVmlNoWrap never comes from here:
    // it stays in the record when no type was read.
    return 1;
}

std::optional<VmlElement> VmlElementOf(std::string_view name) {
    return kElements.lookup(name);
}

// Makes the record but does not read the element: the attributes are still to be read by
// readAttributes. Rectangles, round rectangles and ovals share one class and differ by the stored
// element. filledDefault reaches only v:shape; the other records start out filled.
std::unique_ptr<VmlElementRecord> MakeVmlRecord(std::string_view name, DocxBuildContext* builder,
                                                bool inGroup, bool filledDefault) {
    const auto element = kElements.lookup(name);
    if (!element) return nullptr;
    switch (*element) {
        case VmlElement::Rect:
        case VmlElement::RoundRect:
        case VmlElement::Oval:
            return std::make_unique<VmlRectRecord>(*element, builder, inGroup);
        case VmlElement::Line:
            return std::make_unique<VmlLineRecord>(builder, inGroup);
        case VmlElement::Polyline:
            return std::make_unique<VmlPolylineRecord>(builder, inGroup);
        case VmlElement::Shape:
            return std::make_unique<VmlShapeRecord>(builder, inGroup, filledDefault);
        case VmlElement::Group:
            return std::make_unique<VmlGroupRecord>(builder, inGroup);
    }
    return nullptr;
}

// Sub-records.

void VmlStrokeRecord::parse(const SaxElementRecord& record) {
    // Only the attributes present are written. The record may already hold the strokecolor and
    // strokeweight of the shape element, and these stay unless v:stroke gives its own color or
    // weight.
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        // Gives the field for an arrow attribute, or null. It is asked last, after the plain names
        // have failed, and the test of the endings comes before the record is made, so that an
        // unrelated attribute does not leave a stroke with an empty arrow record.
        const auto arrowText = [&]() -> OpcString* {
            if (!name.ends_with("arrow") && !name.ends_with("arrowwidth") && !name.ends_with("arrowlength"))
                return nullptr;
            if (!arrows) arrows = std::make_unique<VmlArrowRecord>();
            if (name == "startarrow") return &arrows->startArrow;
            if (name == "startarrowwidth") return &arrows->startWidth;
            if (name == "startarrowlength") return &arrows->startLength;
            if (name == "endarrow") return &arrows->endArrow;
            if (name == "endarrowwidth") return &arrows->endWidth;
            if (name == "endarrowlength") return &arrows->endLength;
            return nullptr;
        };
        if (name == "dashstyle")
            dashStyle = value;
        else if (name == "linestyle")
            lineStyle = value;
        else if (name == "color")
            color = OpcString(value);
        else if (name == "weight")
            weight = StrokeWeightTwips(value);
        else if (OpcString* text = arrowText())
            *text = value;
    });
}

// The gradient exists once one of angle, focus, focussize, method or focusposition was read. A
// type attribute alone does not make it, so readers of the fill have to allow for null.
VmlGradientRecord& VmlFillRecord::ensureGradient() {
    if (!gradient) gradient = std::make_unique<VmlGradientRecord>();
    return *gradient;
}

void VmlFillRecord::parse(const SaxElementRecord& record) {
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "r:id")
            relationshipId = value;
        else if (name == "o:title")
            title = value;
        else if (name == "type")
            type = value;
        else if (name == "color2")
            color2 = value;
        else if (name == "rotate")
            rotate = VmlBoolean(value);
        else if (name == "opacity")
            opacity = value;
        else if (name == "angle")
            ensureGradient().angle = IntegerOf(value);
        else if (name == "focus")
            ensureGradient().focus = IntegerOf(value);
        else if (name == "focussize")
            ensureGradient().focusSize = IntegerOf(value);
        else if (name == "method")
            ensureGradient().method = value;
        else if (name == "focusposition") {
            // With a single item only focusX is set and focusY keeps its value, 0 in a new
            // gradient.
            VmlGradientRecord& g = ensureGradient();
            VmlListReader items(value);
            std::string_view item;
            if (items.next(item)) g.focusX = IntegerOf(item);
            if (items.next(item)) g.focusY = IntegerOf(item);
        }
    });
}

void VmlOFillRecord::parse(const SaxElementRecord& record) {
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "v:ext")
            extension = value;
        else if (name == "type")
            type = value;
    });
}

// Writes only the attributes that are present and clears nothing. ReadFilledChild and
// VmlPolylineRecord rely on this when a second v:shadow adds to the first.
void VmlShadowRecord::parse(const SaxElementRecord& record) {
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "type")
            type = value;
        else if (name == "color")
            color = value;
        else if (name == "offset")
            offset = value;
        else if (name == "offset2")
            offset2 = value;
        else if (name == "matrix")
            matrix = value;
        else if (name == "origin")
            origin = value;
        else if (name == "opacity")
            opacity = value;
        else if (name == "on")
            on = VmlTrim(value) == "t" || VmlTrim(value) == "true";
    });
}

// The crops, the black level and the gain are kept as the text of the document; no number is
// worked out here.
void VmlImageDataRecord::parse(const SaxElementRecord& record) {
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "r:id")
            relationshipId = value;
        else if (name == "o:title")
            title = value;
        else if (name == "croptop")
            cropTop = value;
        else if (name == "cropbottom")
            cropBottom = value;
        else if (name == "cropleft")
            cropLeft = value;
        else if (name == "cropright")
            cropRight = value;
        else if (name == "blacklevel")
            blackLevel = value;
        else if (name == "gain")
            gain = value;
    });
}

void VmlTextPathRecord::parse(const SaxElementRecord& record) {
    if (const char* string = record.attribute("string")) text = string;
}

// Shape element records.

VmlElementRecord::VmlElementRecord(VmlElement element, DocxBuildContext* builder, bool inGroup)
    : element(element), builder(builder), inGroup(inGroup) {}

VmlElementRecord::~VmlElementRecord() = default;

// Lines and polylines pass false and get a style without a builder. They read no v:textbox, so
// their style has no text flow to take over or give back. A second call replaces the whole style
// and does not merge with the old one.
void VmlElementRecord::readStyle(const char* text, bool withBuilder) {
    style = std::make_unique<VmlStyle>(withBuilder ? builder : nullptr);
    style->parse(text);
}

// The stroke attributes of the shape element and its v:stroke child both come through here, so
// they fill one record.
VmlStrokeRecord& VmlElementRecord::ensureStroke() {
    if (!stroke) stroke = std::make_unique<VmlStrokeRecord>();
    return *stroke;
}

// Takes the attributes that the shape elements have in common. The style is left to the callers,
// since they differ in whether it gets the builder. strokecolor or strokeweight alone is enough to
// make a stroke record, with its other fields at their defaults.
void VmlElementRecord::readCommonAttribute(std::string_view name, const char* value) {
    if (name == "id")
        id = value;
    else if (name == "o:spid")
        spid = value;
    else if (name == "fillcolor")
        fillColor = OpcString(value);
    else if (name == "filled")
        filled = VmlBoolean(value);
    else if (name == "stroked")
        stroked = VmlBoolean(value);
    else if (name == "o:allowoverlap")
        allowOverlap = VmlBoolean(value);
    else if (name == "strokecolor")
        ensureStroke().color = OpcString(value);
    else if (name == "strokeweight")
        ensureStroke().weight = StrokeWeightTwips(value);
}

void VmlElementRecord::readAttributes(const SaxElementRecord& record) {
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "style")
            readStyle(value, true);
        else
            readCommonAttribute(name, value);
    });
    // This waits until the loop is over because style and fillcolor may come in either order, and
    // it needs both.
    if (style && fillColor) style->textBoxFill = fillColor->c_str();
}

int VmlElementRecord::start(SaxElementRecord& record) {
    // The handler has to be set before readChild runs: for a v:textbox, readChild puts the style
    // in its place, and setting it afterwards would send the text to the shape instead.
    record.handler = this;
    if (record.state == kVmlShapeChildState) readChild(record);
    return 1;
}

int VmlElementRecord::end(SaxElementRecord&) {
    return 1;
}

bool VmlElementRecord::readChild(SaxElementRecord& record) {
    const auto child = kChildren.lookup(record.name());
    if (!child) return false;
    switch (*child) {
        case Child::Stroke:
            ensureStroke().parse(record);
            return true;
        case Child::Wrap:
            // A w10:wrap without a type leaves the wrap as it was.
            if (const char* type = record.attribute("type")) wrap = VmlWrapCode(type);
            return true;
        default:
            return false;
    }
}

void VmlRectRecord::readAttributes(const SaxElementRecord& record) {
    VmlElementRecord::readAttributes(record);
    // A fraction ("0.1") or a 16.16 value ("10923f"): any size but 0 rounds the corners.
    if (const char* arc = record.attribute("arcsize")) arcSize = VmlFixedValue(arc);
}

// The children that rectangles and shapes share: fills, shadows and the text box.
static bool ReadFilledChild(VmlElementRecord& shape, SaxElementRecord& record) {
    const auto child = kChildren.lookup(record.name());
    if (!child) return false;
    switch (*child) {
        case Child::Fill:
            // A second v:fill replaces the first completely, gradient included; the same goes for
            // o:fill.
            shape.fill = std::make_unique<VmlFillRecord>();
            shape.fill->parse(record);
            return true;
        case Child::OFill:
            shape.oFill = std::make_unique<VmlOFillRecord>();
            shape.oFill->parse(record);
            return true;
        case Child::Shadow:
            // A rectangle's second shadow starts afresh; a shape's adds to the one it has.
            if (!shape.shadow || shape.element != VmlElement::Shape)
                shape.shadow = std::make_unique<VmlShadowRecord>();
            shape.shadow->parse(record);
            return true;
        case Child::TextBox:
            // Without a style there is no shape to show the text in.
            if (!shape.style) {
                record.skipContent();
                return true;
            }
            // From here the style, not the shape, handles what is inside the text box. The end is
            // asked for as well, since the style has to leave the text box there and give the
            // builder its own flow back.
            shape.style->readTextBox(record);
            record.handler = shape.style.get();
            record.state = kVmlTextBoxState;
            record.wantEnd();
            return true;
        default:
            return false;
    }
}

bool VmlRectRecord::readChild(SaxElementRecord& record) {
    // The order is free of conflicts: ReadFilledChild returns false for v:stroke and w10:wrap, the
    // two children that the base class reads.
    return ReadFilledChild(*this, record) || VmlElementRecord::readChild(record);
}

void VmlLineRecord::readAttributes(const SaxElementRecord& record) {
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "style")
            readStyle(value, false);
        else if (name == "from")
            ReadPoint(value, fromX, fromY);
        else if (name == "to")
            ReadPoint(value, toX, toY);
        else
            readCommonAttribute(name, value);
    });
}

// A line reads only its stroke and its wrap; fills, shadows and text boxes inside it are passed
// over.
bool VmlLineRecord::readChild(SaxElementRecord& record) {
    return VmlElementRecord::readChild(record);
}

void VmlPolylineRecord::readAttributes(const SaxElementRecord& record) {
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "style") {
            readStyle(value, false);
        } else if (name == "coordsize") {
            const VmlPair size = VmlReadPair(value);
            coordWidth = size.x, coordHeight = size.y;
        } else if (name == "points") {
            // Cleared first, so a repeated list replaces the old one. "0,0,10pt,5pt" gives four
            // entries, with x at the even and y at the odd indexes.
            points.clear();
            VmlListReader items(value);
            std::string_view item;
            while (items.next(item))
                points.push_back(VmlStyleLength(item));
        } else {
            readCommonAttribute(name, value);
        }
    });
}

bool VmlPolylineRecord::readChild(SaxElementRecord& record) {
    if (record.name() == "v:shadow") {
        // A second shadow adds to the first, as it does for v:shape and unlike v:rect. Other fill
        // children and text boxes are not read for a polyline.
        if (!shadow) shadow = std::make_unique<VmlShadowRecord>();
        shadow->parse(record);
        return true;
    }
    return VmlElementRecord::readChild(record);
}

void VmlShapeRecord::readAttributes(const SaxElementRecord& record) {
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "style") {
            readStyle(value, true);
        } else if (name == "type") {
            type = value;
        } else if (name == "path") {
            // An empty attribute does not erase a path that the record already holds.
            if (*value) path = value;
        } else if (name == "coordsize") {
            const VmlPair size = VmlReadPair(value);
            coordWidth = size.x, coordHeight = size.y;
        } else if (name == "adj") {
            // The values are found by their position in the list, so they are stored in document
            // order, and a repeated adj starts the list again.
            adjustValues.clear();
            VmlListReader items(value);
            std::string_view item;
            while (items.next(item))
                adjustValues.push_back(IntegerOf(item));
        } else if (name == "o:bordertopcolor") {
            borderColor = value;
        } else {
            readCommonAttribute(name, value);
        }
    });
    // Repeated from VmlElementRecord::readAttributes because this override does not call it. Here
    // too it has to follow the loop.
    if (style && fillColor) style->textBoxFill = fillColor->c_str();
}

void VmlShapeRecord::readFormula(const SaxElementRecord& record) {
    const char* equation = record.attribute("eqn");
    // A v:f without an equation adds no entry, and the list itself is made only for the first real
    // equation.
    if (!equation) return;
    if (!formulas) formulas = std::make_unique<VmlFormulaList>();
    // The operation and its three arguments; further tokens are dropped.
    VmlFormula formula;
    std::string_view rest = equation;
    // The loop runs four times whatever the length: "val #0" gives "val", "#0" and two empty
    // tokens. An unused argument is therefore an empty text.
    for (OpcString& token : formula.tokens)
        rest = VmlNextToken(rest, token);
    formulas->push_back(std::move(formula));
}

bool VmlShapeRecord::readChild(SaxElementRecord& record) {
    // Shared children come first, then those only v:shape has, and the default case hands v:stroke
    // and w10:wrap to the base class.
    if (ReadFilledChild(*this, record)) return true;
    const auto child = kChildren.lookup(record.name());
    if (!child) return false;
    switch (*child) {
        case Child::ImageData:
            // Unlike v:fill, a second v:imagedata is merged: it overwrites just the attributes it
            // gives.
            if (!picture) picture = std::make_unique<VmlImageDataRecord>();
            picture->parse(record);
            return true;
        case Child::TextPath:
            if (!textPath) textPath = std::make_unique<VmlTextPathRecord>();
            textPath->parse(record);
            return true;
        case Child::Formula:
            readFormula(record);
            return true;
        case Child::BorderTop:
            // The top border comes from two places: type and width from this child, the colour
            // from the shape's own o:bordertopcolor attribute.
            if (const char* t = record.attribute("type")) borderType = t;
            if (const char* w = record.attribute("width")) borderWidth = w;
            return true;
        default:
            return VmlElementRecord::readChild(record);
    }
}

// coordsize and coordorigin describe the space in which the members are placed, which
// mapChildStyle maps to the group's own. Both stay 0 when the element does not give them. The fill
// colour is not passed to the style here, as it is for rectangles and shapes.
void VmlGroupRecord::readAttributes(const SaxElementRecord& record) {
    ForEachAttribute(record, [&](std::string_view name, const char* value) {
        if (name == "style") {
            readStyle(value, true);
        } else if (name == "coordsize") {
            const VmlPair size = VmlReadPair(value);
            coordWidth = size.x, coordHeight = size.y;
        } else if (name == "coordorigin") {
            const VmlPair origin = VmlReadPair(value);
            originX = origin.x, originY = origin.y;
        } else {
            readCommonAttribute(name, value);
        }
    });
}

}  // namespace kx
