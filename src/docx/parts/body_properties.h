// The run and paragraph properties that the body reads from w:rPr and w:pPr: what a run's character
// attributes and a paragraph's place in the page flow depend on. A property that a run does not give
// stays unset, so that merging keeps the value beneath it, and "off" clears an inherited flag.
//
// Revision records (w:rPrChange, w:pPrChange and their kin) hold the formatting before a tracked
// change: their subtrees are skipped, so the current formatting applies.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/allocator.h"
#include "ooxml/opc/opc_uri.h"
#include "ooxml/sax/sax_handler.h"
#include "wordproc/model/text_attr.h"

namespace kx {

// A revision record: an element whose name ends in "PrChange".
bool IsPropertyChangeRecord(std::string_view name);

// The values of a w:rPr; copied and merged freely.
struct DocxRunFormat {
    // Takes every property that `over` gives.
    void merge(const DocxRunFormat& over);
    // The character attributes: `base` with what this record gives.
    TextAttr toTextAttr(const TextAttr& base) const;
    bool upperCase() const { return caps.value_or(false) || smallCaps.value_or(false); }

    std::optional<bool> bold, italic, underline, strike, caps, smallCaps, hidden;
    std::optional<int32_t> halfPoints;
    std::optional<uint32_t> color;            // 0x00BBGGRR
    std::optional<uint8_t> verticalPosition;  // 0 baseline, 1 superscript, 2 subscript
    bool deleted = false;                     // the w:del of a paragraph mark's properties
};

// The handler of a w:rPr, holding what it read and the attribute the builder interned for it.
class DocxBodyRunProperties : public SaxHandler {
  public:
    static constexpr uint32_t kUnresolved = 0xFFFF;

    int start(SaxElementRecord& record) override;

    DocxRunFormat format;
    uint32_t attrIndex = kUnresolved;
};

class DocxBodyParagraphProperties : public SaxHandler {
  public:
    int start(SaxElementRecord& record) override;

    bool sectionBreak = false;  // a w:sectPr closes the section at this paragraph
    bool hasNumbering = false;
    bool hasFrame = false;
    bool pageBreakBefore = false;
    OpcString styleId;
    // The paragraph mark's own run properties.
    std::unique_ptr<DocxBodyRunProperties> markRun;
};

}  // namespace kx
