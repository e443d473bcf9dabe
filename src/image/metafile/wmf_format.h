// The layout of a Windows Metafile: the optional placeable header, the standard header and the
// record framing (MS-WMF). Sizes in the standard header and in records count 16-bit words.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace kx {

inline constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
inline constexpr size_t kPlaceableHeaderSize = 22;
inline constexpr size_t kWmfHeaderSize = 18;
inline constexpr size_t kWmfRecordHeaderSize = 6;

struct PlaceableBounds {
    int16_t left = 0, top = 0, right = 0, bottom = 0;
    uint16_t unitsPerInch = 0;
};

struct WmfLayout {
    std::optional<PlaceableBounds> placeable;
    size_t firstRecord = 0;  // offset of the first record
};

// The headers, or nothing when the bytes are not a WMF.
std::optional<WmfLayout> ReadWmfHeader(std::span<const uint8_t> bytes);

// The side of the square a WMF is taken to be when neither a placeable header nor its window
// records give its size.
inline constexpr int32_t kWmfFallbackSide = 400;

enum class WmfFunction : uint16_t {
    Eof = 0x0000,
    SaveDc = 0x001E,
    CreatePalette = 0x00F7,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106,
    RestoreDc = 0x0127,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DibCreatePatternBrush = 0x0142,
    DeleteObject = 0x01F0,
    CreatePatternBrush = 0x01F9,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    SelectPalette = 0x0234,
    CreatePenIndirect = 0x02FA,
    CreateFontIndirect = 0x02FB,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    ScaleViewportExt = 0x0412,
    IntersectClipRect = 0x0416,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    SetPixel = 0x041F,
    TextOut = 0x0521,
    PolyPolygon = 0x0538,
    RoundRect = 0x061C,
    PatBlt = 0x061D,
    CreateRegion = 0x06FF,
    Arc = 0x0817,
    Pie = 0x081A,
    DibBitBlt = 0x0940,
    ExtTextOut = 0x0A32,
    StretchBlt = 0x0B23,
    DibStretchBlt = 0x0B41,
    StretchDib = 0x0F43,
};

// Function codes from here on end a play.
inline constexpr uint16_t kWmfFunctionLimit = 0x1000;

}  // namespace kx
