// The GDI objects a metafile creates, selects and deletes: pens, brushes, fonts, and placeholders
// that only hold an index (palettes, regions, brushes the player cannot use).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "graphics/bitmap/dib.h"

namespace kx {

// Object-table references held by the drawing state besides plain indices.
inline constexpr int32_t kNoObject = -1;
inline constexpr int32_t kDefaultObject = -2;

enum class MetafileObjectKind : uint8_t { Placeholder, Font, Pen, Brush };

enum class MetafilePenStyle : uint8_t { None, Solid, Dash, Dot, DashDot, DashDotDot };

// Solid and hollow, the five hatches (horizontal, vertical, both diagonals, cross), an 8 x 8 one-bit
// pattern and a picture pattern.
enum class MetafileBrushStyle : uint8_t {
    Hollow,
    Solid,
    HatchHorizontal,
    HatchVertical,
    HatchForwardDiagonal,
    HatchBackwardDiagonal,
    HatchCross,
    MonoPattern,
    DibPattern
};

struct MetafilePen {
    uint32_t color = 0;
    int32_t width = 1;
    MetafilePenStyle style = MetafilePenStyle::Solid;
};

struct MetafileBrush {
    uint32_t color = 0xFFFFFF;
    MetafileBrushStyle style = MetafileBrushStyle::Solid;
    std::array<uint8_t, 8> pattern{};  // MonoPattern rows, top first
    DibPtr dib;                        // DibPattern
};

// A LOGFONT's lfCharSet: DEFAULT_CHARSET leaves 8-bit text to the system code page.
inline constexpr uint8_t kDefaultCharSet = 1;
// SYMBOL_CHARSET: the bytes are the face's own glyph codes, in no code page.
inline constexpr uint8_t kSymbolCharSet = 2;

struct MetafileFont {
    int32_t widthPercent = 0;
    int32_t height = 1;
    // A positive LOGFONT height is the cell's, ascent and descent together, not the em's.
    bool cellHeight = false;
    int32_t escapement = 0;  // degrees clockwise
    int32_t weight = 400;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = kDefaultCharSet;  // the code page of the font's 8-bit text
    std::array<char16_t, 32> face{};
};

// The Windows code page of a LOGFONT character set, 0 (the system code page) for the default
// character set and for one without a code page of its own.
int CodePageOfCharSet(uint8_t charSet);

struct MetafileObject : HeapObject {
    MetafileObjectKind kind = MetafileObjectKind::Placeholder;
    MetafilePen pen;
    MetafileBrush brush;
    MetafileFont font;
};
using MetafileObjectPtr = std::unique_ptr<MetafileObject>;

// The style a pen code strokes with on the engine's pens.
int32_t EnginePenStyle(MetafilePenStyle style);
// The WMF and EMF pen style field (PS_*) as a code; styles with cap, join or type bits are solid.
MetafilePenStyle PenStyleOf(uint32_t penStyle);
// The brush style field (BS_*) with its hatch (HS_*) as a code.
MetafileBrushStyle BrushStyleOf(uint32_t brushStyle, uint32_t hatch);
// The font escapement field (tenths of a degree, counterclockwise) as degrees clockwise.
int32_t EscapementDegrees(int32_t tenths);

}  // namespace kx
