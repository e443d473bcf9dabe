// The paragraph properties of a w:pPr as read, before the builder turns them into an interned
// ParaProps. One record type serves paragraphs, styles, the document defaults and list levels; each
// value has a set flag, so that records layer: a paragraph starts from the defaults, takes its style
// at w:pStyle, and a list level overlays its indents. It is the handler of the w:pPr content.
//
// The tab-stop, border and shading records are shared with runs, sections and tables.
#pragma once

#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/wstring.h"
#include "docx/parts/paragraph_frame_props.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"

namespace kx {

class DocxPropertyStore;
class DocxRunProperties;
struct DocxNumPr;

struct DocxTabStop {
    char kind[10] = {};    // w:val: "left", "center", "right", "decimal", "bar", "clear" ...
    char leader[11] = {};  // w:leader
    int32_t position = 0;  // w:pos
};

struct DocxBorder : HeapObject {
    // Reads w:val, w:sz, w:space and w:color of a border element (paragraph, page or table); the size
    // and the space are held to a page's extent.
    void read(const SaxElementRecord& record);

    char style[30] = "single";
    char color[10] = "auto";
    int32_t size = 0;  // eighths of a point
    int32_t space = 0;
};

// A w:shd: each text absent or the value as written.
struct DocxShading : HeapObject {
    void read(const SaxElementRecord& record);
    // Each text that `other` has replaces this one's.
    void merge(const DocxShading& other);
    bool hasVal() const { return !val.empty(); }

    OpcString val, color, fill;
    bool valGiven = false, colorGiven = false, fillGiven = false;
};

// The values of a w:pPr that have set flags, as bits of DocxParagraphProperties::set.
enum class DocxParaField : uint8_t {
    Justification,
    StyleId,
    FirstLine,
    FirstLineChars,
    Hanging,
    HangingChars,
    Left,
    LeftChars,
    Right,
    RightChars,
    SnapToGrid,
    BeforeAutospacing,
    AfterAutospacing,
    SpaceBefore,
    SpaceAfter,
    Line,
    LineRule,
    Kinsoku,
    WordWrap,
    OverflowPunctuation,
    WidowControl,
    KeepNext,
    KeepLines,
    PageBreakBefore,
    SuppressLineNumbers,
    SuppressAutoHyphens,
    MirrorIndents,
    AdjustRightIndent,
    TextAlignment,
    TableStyleCondition,
    ContextualSpacing,
    RightToLeft,
    kCount,
};

enum class DocxLineRule : uint8_t { Auto = 0, AtLeast = 1, Exact = 2 };

// The sides of w:pBdr, in slot order.
enum class DocxBorderSide : uint8_t { Top = 0, Left = 1, Bottom = 2, Right = 3, kCount = 4 };

// Tab stops a paragraph keeps while reading; the model holds ten of them.
inline constexpr size_t kDocxMaxTabStops = 64;
// An indent of this many twips or more is ignored.
inline constexpr int32_t kDocxIndentLimit = 15001;

class DocxParagraphProperties : public SaxHandler {
  public:
    // With `inherit` and a store, starts from the default paragraph style, or the document defaults
    // when there is none. `paragraphRecord` marks the record of a real paragraph.
    DocxParagraphProperties(DocxPropertyStore* store, bool inherit, bool paragraphRecord);
    explicit DocxParagraphProperties(bool paragraphRecord = false);
    ~DocxParagraphProperties() override;

    // State 7: readElement; state 10: tab stops; state 57: paragraph borders.
    int start(SaxElementRecord& record) override;
    // The end of w:numPr overlays the list level's paragraph properties.
    int end(SaxElementRecord& record) override;
    int readElement(SaxElementRecord& record);

    // Copy (styles, table styles, levels): every value unconditionally, set flags but those of the
    // justification and the style id; tab stops replaced; numbering, mark properties, shading and
    // borders merged into this record's own when `other` has them.
    void assign(const DocxParagraphProperties& other);
    // Overlay (list levels): the indents and the before and after spacing that `other` sets, and its
    // tab stops when it has any.
    void overlay(const DocxParagraphProperties& other);
    // Every value that `other` sets, as though its elements were read after this record's: how a
    // style's own w:pPr goes over what it inherits.
    void layer(const DocxParagraphProperties& other);
    // Drops the "clear" stops, once the paragraph's w:pPr has ended.
    void removeClearedTabStops();
    // Adds a stop in position order; a stop at a taken position replaces it, a "clear" goes before it.
    void addTabStop(const DocxTabStop& stop);

    bool isSet(DocxParaField field) const { return set & (1u << uint8_t(field)); }
    void markSet(DocxParaField field) { set |= 1u << uint8_t(field); }
    DocxRunProperties& ensureMarkProperties();

    DocxPropertyStore* store = nullptr;
    uint8_t justification = 0;  // 0 left, 1 right, 2 centre, 3 both, 6 distribute
    WString styleId;
    int32_t firstLine = 0, firstLineChars = 0;
    int32_t hanging = 0, hangingChars = 0;
    int32_t left = 0, leftChars = 0;
    int32_t right = 0, rightChars = 0;
    uint8_t snapToGrid = 1;
    uint8_t beforeAutospacing = 0;
    uint8_t afterAutospacing = 0;
    int32_t spaceBefore = 0;
    int32_t spaceAfter = 0;
    int32_t line = 240;
    DocxLineRule lineRule = DocxLineRule::Auto;
    uint8_t kinsoku = 1;
    uint8_t wordWrap = 1;
    uint8_t overflowPunctuation = 1;
    uint8_t widowControl = 1;
    uint8_t keepNext = 0;
    uint8_t keepLines = 0;
    uint8_t pageBreakBefore = 0;
    uint8_t suppressLineNumbers = 0;
    uint8_t suppressAutoHyphens = 1;
    uint8_t mirrorIndents = 0;
    uint8_t adjustRightIndent = 1;
    uint8_t contextualSpacing = 0;  // no space between this paragraph and list paragraphs beside it
    uint8_t rightToLeft = 0;        // w:bidi: the paragraph reads right to left
    char textAlignment[10] = "auto";
    char tableStyleCondition[12] = {};  // w:cnfStyle, not terminated
    uint32_t set = 0;                   // DocxParaField bits

    Vector<DocxTabStop> tabStops;
    bool sectionBreak = false;        // a w:sectPr ends the section at this paragraph
    bool hasFrameProperties = false;  // a w:framePr was given
    std::unique_ptr<ParagraphFrameProps> frameProps;
    bool frameParagraph = false;  // the paragraph goes into a paragraph frame
    bool newFrame = false;        // and starts a new one
    bool frameSwitched = false;   // the builder's paragraphs went into the frame for it
    std::unique_ptr<DocxNumPr> numbering;
    // The mark's run properties from defaults and styles, and the w:rPr inside w:pPr.
    std::unique_ptr<DocxRunProperties> markProperties;
    std::unique_ptr<DocxRunProperties> ownMarkProperties;
    bool paragraphRecord = false;
    std::unique_ptr<DocxShading> shading;
    std::unique_ptr<DocxBorder> borders[size_t(DocxBorderSide::kCount)];
    uint16_t paraPropsIndex = 0xFFFF;

  private:
    void inheritDefaults();
    void readIndents(const SaxElementRecord& record);
    void readSpacing(const SaxElementRecord& record);
    void takeStyle(const WString& id);
    void endNumbering();
    // The value fields whose DocxParaField bits are in `mask`.
    void copyValues(const DocxParagraphProperties& other, uint32_t mask);
    void copySubRecords(const DocxParagraphProperties& other, bool withNumbering);
};

}  // namespace kx
