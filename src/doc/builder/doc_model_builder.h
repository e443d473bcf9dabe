// DocModelBuilder: turns what the DocReader resolves into the word-processing model's records. This
// part of it fills the document's font and style tables once, converts each run's Chp into an
// interned TextAttr and each paragraph's Pap into an interned ParaProps, and numbers list paragraphs.
//
// The builder borrows the reader and the document; both outlive it. Interning answers the first
// equal record of the document's pools, so identical runs share one TextAttr.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "base/allocator.h"
#include "doc/builder/list_label.h"
#include "doc/file/property_records.h"

namespace kx {

class DocReader;
class WpDocument;
struct FontRecord;
struct ParaProps;
struct TextAttr;
enum class SpacingRule : uint8_t;

// What the paragraph being built tells the property conversions.
struct DocParagraphState {
    uint16_t styleId = 0;          // the paragraph style's id in the model
    int32_t largestFontSize = 0;   // twentieths of a point; 0 before the first run
    uint16_t largestFontAttr = 0;  // the TextAttr of that run
    bool eastAsianText = false;    // the paragraph holds Hangul, CJK or kana
    bool inTableCell = false;
    bool firstInCell = false;
    bool lastInCell = false;
    bool hasPreviousParagraph = false;
    bool headerOrFooter = false;
    bool sizingTextBox = false;
    int32_t anchoredFrameHeight = 0;  // twips of a frame anchored at the paragraph's start; 0 none
};

struct DocLineSpacing {
    SpacingRule rule;
    double value;
};

// The document's list label of one paragraph: its units, and the records it is drawn with.
struct DocListLabel {
    Vector<char16_t> units;
    uint16_t textAttr = 0;
    uint16_t paraProps = 0;
    int32_t listId = 0;  // the document's 1-based list reference
    uint8_t level = 0;
    int32_t number = 0;  // the level's count; 0 for a bullet
};

class DocModelBuilder {
  public:
    DocModelBuilder(const DocReader& reader, WpDocument& document);
    ~DocModelBuilder();
    DocModelBuilder(const DocModelBuilder&) = delete;
    DocModelBuilder& operator=(const DocModelBuilder&) = delete;

    DocParagraphState& paragraph() { return paragraph_; }

    // The first build step's set-up: the document's fonts, then its styles.
    void loadFonts();
    void loadStyles();
    // The document font of a reader font index; 0 (the default font) when it has none.
    uint16_t fontIndex(int32_t readerFontIndex) const;
    // The model's style id of an istd; 0 when the file has no such style.
    int16_t styleId(uint16_t istd) const;

    uint16_t internTextAttr(const Pap& pap, const Chp& chp);
    uint16_t internParaProps(const Pap& pap);
    void textAttrFromChp(TextAttr& attr, const Pap& pap, const Chp& chp) const;
    void paraPropsFromPap(ParaProps& props, const Pap& pap) const;
    DocLineSpacing lineSpacing(const Pap& pap, int32_t size) const;

    // A list paragraph's label, counted on its level; nothing for a paragraph outside a list or a
    // level without text.
    std::optional<DocListLabel> listLabel(const Pap& pap, const Chp& paragraphChp);
    // A section break: every numbered level starts again.
    void restartListNumbers();

  private:
    struct GridHeight {
        float height;
        bool severalPitches;
    };

    bool onGrid(const Pap& pap) const;
    GridHeight gridLineHeight(int32_t size, float factor, double percent) const;
    double lineHeightPercent() const;
    void tabsFromPap(ParaProps& props, const Pap& pap) const;
    void bordersFromPap(ParaProps& props, const Pap& pap) const;
    void shadingToBorderRecord(const std::optional<Shading>& shd, ParaProps& props) const;
    uint32_t textColour(const TextAttr& attr, const Pap& pap, const Chp& chp) const;
    void makeStyle(int32_t id, uint16_t istd);
    uint16_t listNumberAttr(const ListDef& list, ListLevelCounts& counters, uint8_t ilvl,
                            const Chp& paragraphChp, const Pap& paragraphPap, uint16_t& paraProps);

    const DocReader& reader_;
    WpDocument& document_;
    DocParagraphState paragraph_;
    Vector<uint16_t> fontIndexes_;          // by reader font index
    Vector<int16_t> styleIds_;              // by istd
    Vector<ListLevelCounts> listCounters_;  // by the reader's list
};

}  // namespace kx
