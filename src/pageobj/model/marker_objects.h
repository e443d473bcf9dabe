// The kinds that are not drawn by the page-object drawing: anchors and link areas, the PDF page
// content, and the data kinds that readers leave on a page for the view and the reflow layout.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/wstring.h"
#include "pageobj/model/page_object.h"

namespace kx {

// A named place that a link scrolls to; only its left and top matter.
class PageAnchor : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::Anchor; }
    PageAnchor() : PageObject(ObjectKind::Anchor) {}
    WString name;
};

class PageLinkArea : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::LinkArea; }
    PageLinkArea() : PageObject(ObjectKind::LinkArea) {}
    int16_t hyperlink = kNoIndex;
};

// A PDF page, drawn by the PDF glue into the object's rectangle.
class PdfContentObject : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::PdfContent; }
    PdfContentObject() : PageObject(ObjectKind::PdfContent) {}
    uint32_t pdfPage = 0;
};

// The bytes of one decoded PDF stream, by its object number.
class PageDataObject : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::Data; }
    PageDataObject() : PageObject(ObjectKind::Data) {}
    uint32_t key = 0;
    Vector<uint8_t> bytes;
};

enum class ValueType : uint32_t { Int = 0, UInt = 1, Int64 = 2, Bytes = 3, Text = 4, Pair = 9, Blob = 10 };

class PageValueObject : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::Value; }
    PageValueObject() : PageObject(ObjectKind::Value) {}
    static bool HoldsBytes(uint32_t type) {
        return type == uint32_t(ValueType::Bytes) || type == uint32_t(ValueType::Text) ||
               type == uint32_t(ValueType::Blob);
    }

    uint32_t type = 0;              // a ValueType; other types carry no value
    int32_t first = 0, second = 0;  // Int and UInt: first; Int64: low, high; Pair: both
    Vector<uint8_t> bytes;          // Bytes, Text and Blob
};

enum class RegionKind : uint32_t { OpenGroup = 0, CloseGroup = 1, OpenList = 4, CloseList = 5, Plain = 8 };

// The list detail of an open-list region, as the slide converter fills it.
struct RegionListDetail : HeapObject {
    int32_t level = 0;
    uint32_t words[4] = {};
    int8_t bulletKind = 0;
    int32_t indent[3] = {};
    int8_t flag = 0;
};

// A mark that groups the objects between an opening and a closing region for the reflow view.
class PageRegionObject : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::Region; }
    PageRegionObject() : PageObject(ObjectKind::Region) {}
    uint32_t regionKind = uint32_t(RegionKind::Plain);  // a RegionKind
    int8_t hasDetail = 0;
    std::unique_ptr<RegionListDetail> detail;  // present for an open list when hasDetail is set
};

// A slide shape's label: its rectangle, a kind byte and a text of the shape.
class PageLabelObject : public PageObject {
  public:
    static constexpr bool IsKind(ObjectKind kind) { return kind == ObjectKind::Label; }
    PageLabelObject() : PageObject(ObjectKind::Label) {}
    int8_t labelKind = 0;
    WString text;
};

}  // namespace kx
