// The conversions of what the .docx property handlers read into the model's interned records: run
// properties into TextAttr, paragraph properties into ParaProps, numbering into list definitions and
// the label text at the start of a paragraph, the font entries into the FontTable and styles into
// StyleRecords. Records are interned, never changed: a record that differs gets a new index.
//
// The body's builder owns one and tells it, through DocxParagraphState, what it knows of the
// paragraph being built.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "base/allocator.h"
#include "base/wstring.h"
#include "docx/parts/docx_paragraph_state.h"
#include "docx/parts/docx_run_properties.h"
#include "ooxml/opc/opc_uri.h"
#include "wordproc/model/intern_index.h"

namespace kx {

class DocxParagraphProperties;
class DocxRunProperties;
class DocxPropertyStore;
class DocxStyle;
class DocxNumLevel;
class ListDefinition;
class ParagraphNode;
class ParagraphProperties;
class RunProperties;
class StyleMatrixRefs;
class StyleRecord;
class TypefaceSet;
class WpDocument;
struct DocxDocumentGrid;
struct DocxNumPr;
struct DocxNumberingLevel;
struct ListLevel;
struct DocxShading;
struct ParaProps;
struct TextAttr;

class DocxFormatBuilder {
  public:
    // The label of a list is expanded into at most this many units.
    static constexpr size_t kLabelCapacity = 256;
    // The highest attribute index a label may name; a larger one falls back to the default.
    static constexpr uint16_t kMaxLabelAttr = 65534;

    DocxFormatBuilder(WpDocument& document, DocxPropertyStore& store);

    // Documents whose text is Latin only measure lines by the Latin face.
    void setLatinOnly(bool latinOnly) { latinOnly_ = latinOnly; }

    // Character attributes.
    void fillTextAttr(TextAttr& attr, const DocxRunProperties& run);
    uint16_t internRunProperties(const DocxRunProperties& run);
    // Automatic colour on dark shading and in hyperlinks, then intern; the index is kept in the
    // record and the paragraph's largest run updated.
    uint16_t resolveRunProperties(DocxRunProperties& run, bool inHyperlink, DocxParagraphState& paragraph);
    uint16_t faceIndex(const char16_t* name) const;
    // The theme face that a theme font reference names; empty without a theme.
    OpcString themeFontName(std::string_view name) const;
    static uint32_t shadingColor(const DocxShading* shading);
    // False for no shading: none given, "nil", or "clear" without a fill colour.
    static bool paintsShading(const DocxShading* shading);
    // The grey of a pctNN shading value that has one.
    static std::optional<uint32_t> shadeGrey(std::string_view val);
    static bool isDarkShading(std::string_view color, std::string_view fill, std::string_view val);
    static bool isDarkColor(uint32_t value);
    uint16_t internResized(uint16_t index, int32_t halfPoints);
    // Text in shapes: DrawingML run properties, coloured by their fill or the shape style's font.
    void fillDrawingTextAttr(TextAttr& attr, const RunProperties& run, const StyleMatrixRefs* styleRef);
    uint16_t internDrawingRun(const RunProperties& run, const StyleMatrixRefs* styleRef);
    OpcString drawingTypeface(const RunProperties& run, const StyleMatrixRefs* styleRef,
                              OpcString TypefaceSet::*script) const;
    std::optional<uint16_t> drawingFaceIndex(const OpcString& face);
    void fillStyleRecord(StyleRecord& style, const DocxStyle& parsed, const WString& styleId);

    // Paragraph properties.
    void fillParaProps(ParaProps& props, const DocxParagraphProperties& pPr,
                       const DocxParagraphState& paragraph, bool useGrid);
    // Whether the last paragraph filled took its space after from after-autospacing, which the last
    // paragraph of a table cell gives up when its cell ends.
    bool autoSpacedAfter() const { return autoSpacedAfter_; }
    void forgetAutoSpacedAfter() { autoSpacedAfter_ = false; }
    // The paragraph's own properties, when it has any, into the record.
    void fillParagraphProps(ParaProps& props, const DocxParagraphProperties* pPr,
                            const DocxParagraphState& paragraph, bool useGrid);
    uint16_t internParagraphProps(const DocxParagraphProperties* pPr, const DocxParagraphState& paragraph);
    uint16_t internParaPropsCopy(const ParaProps& props);
    int32_t findParaProps(const ParaProps& props);
    uint16_t adoptParaProps(const ParaProps& props);
    bool fillLineSpacing(ParaProps& props, const DocxParagraphProperties& pPr,
                         const DocxParagraphState& paragraph, bool useGrid);
    bool gridLineSpacing(ParaProps& props, const DocxParagraphProperties& pPr,
                         const DocxParagraphState& paragraph);
    static void paragraphShading(const DocxShading* shading, bool inCell, ParaProps& props);
    int32_t extraLeading(uint16_t index, int32_t halfPoints) const;
    int32_t paragraphHeight(uint16_t index, int32_t halfPoints) const;
    // The model style id of a w:pStyle value: 0 when the style or its model record is missing.
    int32_t styleIdForName(const WString& styleId) const;

    // The level a paragraph's w:numPr names, through numbering-style links; false when none applies.
    bool findNumberingLevel(const DocxNumPr& numPr, DocxNumberingLevel& found) const;
    // Lists: writes the label cells at the start of the paragraph and names the definition; false
    // when the paragraph's numbering names no level.
    bool buildParagraphList(ParagraphNode& paragraph, DocxParagraphProperties& pPr,
                            DocxParagraphState& state);
    // A paragraph of text in a shape: its paragraph record, and the list definition of its bullet with
    // the bullet's cell; false without a bullet.
    bool buildDrawingBullet(ParagraphNode& paragraph, const ParagraphProperties& pPr,
                            const RunProperties* run, const StyleMatrixRefs* styleRef,
                            DocxParagraphState& state);
    uint16_t internDrawingParaProps(const ParagraphProperties* pPr);
    static void fillDrawingParaProps(ParaProps& props, const ParagraphProperties& pPr);
    // The index of an equal definition in the document's list table, or -1.
    int32_t findListDefinition(const ListDefinition& definition) const;

    // The font entries into the document's FontTable: false when the part was read but held none.
    bool buildFontTable();

  private:
    bool autoSpacedAfter_ = false;
    // The line-height percent of the paragraph's tallest run's face.
    double lineHeightPercent(const DocxParagraphState& paragraph) const;
    uint16_t defaultFace() const;
    // The face a run names for that script: its own, its theme font's, else the default face.
    bool chooseFace(const DocxFontNames& names, DocxFontNames::Face face,
                    char16_t (&out)[kDocxFaceUnits]) const;
    void fillBorders(ParaProps& props, const DocxParagraphProperties& pPr);
    uint16_t adoptListDefinition(std::unique_ptr<ListDefinition> definition);
    struct LabelText;
    // The label's character attributes: the paragraph style's, under the level's or the mark's.
    uint16_t labelAttribute(const DocxParagraphProperties& pPr, const DocxNumLevel& level,
                            DocxParagraphState& state);
    void advanceCounter(const DocxNumberingLevel& found);
    void expandLevelText(const DocxNumberingLevel& found, const WString& text, LabelText& label);
    std::unique_ptr<ListLevel> listLevel(const DocxNumLevel& record, bool multilevel,
                                         uint16_t bulletChar) const;

    WpDocument& document_;
    DocxPropertyStore& store_;
    bool latinOnly_ = true;
    // The list table's definitions by their hash, first added first.
    InternIndex listIndex_;
};

}  // namespace kx
