// The document-wide records that page objects refer to by 16-bit index: character formats, line
// formats, hyperlinks, grid cell formats, pre-rendered glyphs and word pairs, and the document's
// information record.
//
// Each fixed record lists its stored fields once, in stored order, through a static Fields(self, v)
// that calls v on every field; the container codec reads and writes them from that list.
#pragma once

#include <array>
#include <cstdint>

#include "base/allocator.h"
#include "base/wstring.h"

namespace kx {

inline constexpr uint32_t kNoColorValue = 0xFFFFFFFF;  // colours are 0x00BBGGRR; this is "none"
inline constexpr size_t kFaceNameUnits = 32;

enum class SourceKind : uint8_t {
    Unknown = 0,
    WordProcessing = 1,  // pages carry grid information whose page size is scaled on load
    WordDocument = 3,    // the page output of a Word 97-2003 document
    GridDocument = 10,
    Ppt = 11,
    Pdf = 12,
    FlowingText = 14,  // as WordProcessing
    WordPackage = 15,  // the page output of a Word package
    FlowingOther = 17,
    Pptx = 20,
};

struct DocumentInfo {
    uint8_t sourceKind = 0;  // a SourceKind
    int32_t pageCount = 0;
    int32_t resolution = 0;  // 96 from every reader
    int32_t firstSlideNumber = 0;
    WString charset;  // "UNICODE" for UTF-16 text, "KSC-5601" otherwise

    SourceKind Source() const { return SourceKind(sourceKind); }
};

enum class VerticalPosition : uint8_t { Normal = 0, Superscript = 1, Subscript = 2 };

struct CharFormatRecord {
    std::array<char16_t, kFaceNameUnits> faceName{};  // zero-terminated when shorter
    int16_t size = 0;                                 // twips (points x 20)
    uint8_t bold = 0, italic = 0, underline = 0, strikeout = 0;
    int32_t color = 0;
    uint8_t grayMode = 0;
    uint16_t widthPercent = 100;
    int32_t backgroundColor = -1;
    int32_t shadowColor = -1;
    uint8_t emboss = 0, extraFlag = 0;
    uint8_t verticalPosition = 0;  // a VerticalPosition; readers then halve the size

    // In stored order.
    template <class Self, class V>
    static void Fields(Self& self, V&& v) {
        for (auto& unit : self.faceName)
            v(unit);
        v(self.size), v(self.bold), v(self.italic), v(self.underline), v(self.strikeout), v(self.color);
        v(self.grayMode), v(self.shadowColor), v(self.emboss), v(self.extraFlag), v(self.widthPercent);
        v(self.backgroundColor), v(self.verticalPosition);
    }

    // The face name up to its terminator, at most 32 units.
    size_t FaceLength() const;
    bool SameAs(const CharFormatRecord& other) const;
};

struct LineFormatRecord {
    uint16_t width = 0;     // twips
    uint8_t lineStyle = 0;  // the pen's dash pattern
    int32_t penColor = 0;   // -1 no outline
    int32_t fillColor = 0;  // -1 no fill
    int16_t extra = 0;
    uint8_t penStyle = 0;  // 255 no outline

    template <class Self, class V>
    static void Fields(Self& self, V&& v) {
        v(self.width), v(self.lineStyle), v(self.penColor), v(self.fillColor), v(self.extra),
            v(self.penStyle);
    }
    friend bool operator==(const LineFormatRecord&, const LineFormatRecord&) = default;
};

struct HyperlinkRecord {
    WString target;
    uint16_t targetLength = 0;  // recomputed from the target when saved
    uint8_t linkType = 0;
    int16_t linkValue = -1;
};

// The cell format of grid documents, kept in stored order.
struct GridCellFormat {
    uint8_t kind = 0, option = 0;
    int16_t fillPattern = 0;  // 0 none
    int16_t patternValue = 0;
    uint8_t align = 0, valign = 0;
    int32_t foreColor = 0;
    std::array<uint8_t, 5> borders{};
    std::array<int32_t, 4> borderColors{};
    int32_t backColor = 0;
    uint8_t wrap = 0;
    uint8_t indent = 0;
    int32_t numberFormat = 0;
    int16_t fontIndex = 0;
    uint8_t protection = 0;

    template <class Self, class V>
    static void Fields(Self& self, V&& v) {
        v(self.kind), v(self.option), v(self.fillPattern), v(self.patternValue), v(self.align),
            v(self.valign);
        v(self.foreColor);
        for (auto& b : self.borders)
            v(b);
        for (auto& c : self.borderColors)
            v(c);
        v(self.backColor), v(self.wrap), v(self.indent), v(self.numberFormat), v(self.fontIndex);
        v(self.protection);
    }
};

// A pre-rendered glyph drawn by text strings: width x height pixels of bitmap bits.
struct PageGlyph {
    int16_t width = 0, height = 0;
    Vector<uint8_t> bits;
};

struct DocumentWordPair {
    int16_t first = 0, second = 0;
};

}  // namespace kx
