// The records of VML drawings as the .docx reader collects them: one record for each shape element
// (v:rect, v:roundrect, v:oval, v:line, v:polyline, v:shape, v:group), each the handler of its own
// subtree, with the sub-records of its fill, stroke, shadow, picture, text path and formulas. The
// builder (vml_builder.h) turns a record into frames when its element ends. Texts are kept whole,
// however long a document writes them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/allocator.h"
#include "docx/vml/vml_style.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxBuildContext;
class FrameNode;

// Element states of the VML readers: the children of a shape element, and of its v:textbox.
inline constexpr uint32_t kVmlShapeChildState = 26;
inline constexpr uint32_t kVmlTextBoxState = 23;

// The w10:wrap type: none 0, around 1, top and bottom 2; kVmlNoWrap when the element gave none.
inline constexpr int32_t kVmlNoWrap = -1;
int32_t VmlWrapCode(std::string_view type);

enum class VmlElement : uint8_t { Rect, RoundRect, Oval, Line, Polyline, Shape, Group };

struct VmlArrowRecord : HeapObject {
    OpcString startArrow, startWidth, startLength;
    OpcString endArrow, endWidth, endLength;
};

// The default weight of a stroke in twips, a quarter point.
inline constexpr int32_t kVmlDefaultStrokeWeight = 5;

struct VmlStrokeRecord : HeapObject {
    std::optional<OpcString> color;
    OpcString dashStyle{"solid"};
    OpcString lineStyle{"single"};
    int32_t weight = kVmlDefaultStrokeWeight;
    std::unique_ptr<VmlArrowRecord> arrows;

    void parse(const SaxElementRecord& record);
};

struct VmlGradientRecord : HeapObject {
    int32_t angle = 0;
    int32_t focusSize = 0;
    int32_t focus = 0;
    OpcString method;
    int32_t focusX = 0, focusY = 0;
};

struct VmlFillRecord : HeapObject {
    OpcString relationshipId;
    OpcString title;
    OpcString color2;
    OpcString type;
    bool rotate = false;
    OpcString opacity;
    std::unique_ptr<VmlGradientRecord> gradient;

    void parse(const SaxElementRecord& record);
    VmlGradientRecord& ensureGradient();
};

struct VmlOFillRecord : HeapObject {
    OpcString extension;
    OpcString type;

    void parse(const SaxElementRecord& record);
};

struct VmlShadowRecord : HeapObject {
    OpcString type;
    OpcString color;
    OpcString offset, offset2, matrix, origin, opacity;
    bool on = false;

    void parse(const SaxElementRecord& record);
};

struct VmlImageDataRecord : HeapObject {
    OpcString relationshipId, title;
    OpcString cropTop, cropBottom, cropLeft, cropRight;
    OpcString blackLevel, gain;

    void parse(const SaxElementRecord& record);
};

struct VmlTextPathRecord : HeapObject {
    OpcString text;  // UTF-8

    void parse(const SaxElementRecord& record);
};

// One v:f equation: its operation and up to three arguments.
struct VmlFormula {
    OpcString tokens[4];
};
using VmlFormulaList = Vector<VmlFormula>;

// What every shape element record has: its style and the sub-records it may own.
class VmlElementRecord : public SaxHandler {
  public:
    VmlElementRecord(VmlElement element, DocxBuildContext* builder, bool inGroup);
    ~VmlElementRecord() override;

    // Reads the element's attributes.
    virtual void readAttributes(const SaxElementRecord& record);
    // The handler of the element's subtree: its children in kVmlShapeChildState.
    int start(SaxElementRecord& record) override;
    // Members of a group are built when they end; other shapes' children need no end.
    int end(SaxElementRecord& record) override;

    VmlElement element;
    DocxBuildContext* builder;
    bool inGroup;
    bool filled = true;
    bool stroked = true;
    bool allowOverlap = true;
    OpcString id, spid;
    std::optional<OpcString> fillColor;
    int32_t wrap = kVmlNoWrap;
    std::unique_ptr<VmlStyle> style;
    std::unique_ptr<VmlStrokeRecord> stroke;
    std::unique_ptr<VmlFillRecord> fill;
    std::unique_ptr<VmlOFillRecord> oFill;
    std::unique_ptr<VmlShadowRecord> shadow;

  protected:
    // One child element of the shape; false for children this kind of record does not read.
    virtual bool readChild(SaxElementRecord& record);
    void readStyle(const char* text, bool withBuilder);
    VmlStrokeRecord& ensureStroke();
    void readCommonAttribute(std::string_view name, const char* value);
};

// v:rect, v:roundrect and v:oval.
class VmlRectRecord : public VmlElementRecord {
  public:
    VmlRectRecord(VmlElement element, DocxBuildContext* builder, bool inGroup)
        : VmlElementRecord(element, builder, inGroup) {}
    void readAttributes(const SaxElementRecord& record) override;

    int32_t arcSize = 0;

  protected:
    bool readChild(SaxElementRecord& record) override;
};

class VmlLineRecord : public VmlElementRecord {
  public:
    VmlLineRecord(DocxBuildContext* builder, bool inGroup)
        : VmlElementRecord(VmlElement::Line, builder, inGroup) {}
    void readAttributes(const SaxElementRecord& record) override;

    int32_t fromX = 0, fromY = 0, toX = 0, toY = 0;

  protected:
    bool readChild(SaxElementRecord& record) override;
};

class VmlPolylineRecord : public VmlElementRecord {
  public:
    VmlPolylineRecord(DocxBuildContext* builder, bool inGroup)
        : VmlElementRecord(VmlElement::Polyline, builder, inGroup) {}
    void readAttributes(const SaxElementRecord& record) override;

    Vector<int32_t> points;  // x and y alternating
    int32_t coordWidth = 0, coordHeight = 0;

  protected:
    bool readChild(SaxElementRecord& record) override;
};

class VmlShapeRecord : public VmlElementRecord {
  public:
    VmlShapeRecord(DocxBuildContext* builder, bool inGroup, bool filledDefault)
        : VmlElementRecord(VmlElement::Shape, builder, inGroup) {
        filled = filledDefault;
    }
    void readAttributes(const SaxElementRecord& record) override;
    // Appends the equation of a v:f.
    void readFormula(const SaxElementRecord& record);

    OpcString type;
    OpcString path;
    int32_t coordWidth = 0, coordHeight = 0;
    Vector<int32_t> adjustValues;
    std::unique_ptr<VmlImageDataRecord> picture;
    std::unique_ptr<VmlTextPathRecord> textPath;
    std::unique_ptr<VmlFormulaList> formulas;
    OpcString borderColor, borderType, borderWidth;
    bool wordArt = false;

  protected:
    bool readChild(SaxElementRecord& record) override;
};

// v:group: its frame is made when the element starts, and each member is built into it when the
// member ends.
class VmlGroupRecord : public VmlElementRecord {
  public:
    VmlGroupRecord(DocxBuildContext* builder, bool inGroup);
    ~VmlGroupRecord() override;
    void readAttributes(const SaxElementRecord& record) override;
    int start(SaxElementRecord& record) override { return startElement(record); }
    int end(SaxElementRecord& record) override { return endElement(record); }
    int startElement(SaxElementRecord& record);
    int endElement(SaxElementRecord& record);

    // A member's style position and size mapped from the group's child space into the group's.
    void mapChildStyle(VmlStyle& member) const;
    // The frame of the group, owned here until the group is anchored or put into its parent.
    std::unique_ptr<FrameNode> takeFrame();

    int32_t coordWidth = 0, coordHeight = 0;
    int32_t originX = 0, originY = 0;
    bool filledDefault = true;
    std::unique_ptr<FrameNode> frame;

  private:
    void buildMember(VmlElementRecord& member, std::string_view partName);
    void mapLinePoints(VmlLineRecord& line) const;

    std::unique_ptr<VmlElementRecord> member_;
};

// Makes the record of a shape element; null for other elements.
std::unique_ptr<VmlElementRecord> MakeVmlRecord(std::string_view name, DocxBuildContext* builder,
                                                bool inGroup, bool filledDefault);
// The element of a shape element's name.
std::optional<VmlElement> VmlElementOf(std::string_view name);

}  // namespace kx
