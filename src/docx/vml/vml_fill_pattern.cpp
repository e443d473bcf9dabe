/*
 * Recognises a pattern fill by its picture. VmlFillPatternIndex loads and decodes the related
 * image, and PatternIndexOfBitmap reduces its top left 8 x 8 pixels to eight bytes to compare with
 * the model's patterns. A failure at any step yields no index.
 */
#include "docx/vml/vml_fill_pattern.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "graphics/bitmap/dib.h"
#include "image/decode.h"
#include "ooxml/opc/opc_part_access.h"
#include "shapes/fill_patterns.h"
#include "wordproc/model/fill_props.h"

namespace kx {
namespace {

constexpr int kPatternSize = 8;
// Pictures that match a later pattern are not taken as patterns.
constexpr int32_t kRecognisedPatterns = 48;
// A pixel lighter than half of the full 0..3 x 255 sum of its channels.
constexpr int kLightSum = 3 * 255 / 2;

// The threshold is 382: a grey of 128 sums to 384 and is light, 127 sums to 381 and is dark.
bool IsLight(const RgbQuad& c) {
    return int{c.red} + c.green + c.blue > kLightSum;
}

// Channels are widened to 0..255 first, so the same threshold applies.
bool IsLight565(uint16_t pixel) {
    const int r = ((pixel >> 11) & 0x1F) * 255 / 31;
    const int g = ((pixel >> 5) & 0x3F) * 255 / 63;
    const int b = (pixel & 0x1F) * 255 / 31;
    return r + g + b > kLightSum;
}

}  // namespace

std::optional<int32_t> PatternIndexOfBitmap(const Dib& dib) {
    const int height = std::abs(dib.height());
    if (dib.width() < kPatternSize || height < kPatternSize) return std::nullopt;
    // Other pixel formats are not matched.
    if (!dib.isPaletted() && !dib.isRgb565()) return std::nullopt;
    const std::span<const RgbQuad> palette = DibColorTable(dib);
    std::array<uint8_t, kPatternSize> rows{};
    for (int i = 0; i < kPatternSize; ++i) {
        // Rows are stored bottom row first unless the height is negative.
        const int y = dib.height() > 0 ? height - 1 - i : i;
        const uint8_t* row = DibRow(dib, y);
        for (int x = 0; x < kPatternSize; ++x) {
            bool light = false;
            if (dib.isRgb565()) {
                light = IsLight565(DibRow16(dib, y)[x]);
            } else {
                const unsigned index = DibIndexAt(row, dib.bitCount(), x);
                // An index beyond the colour table counts as dark and is not looked up.
                light = index < palette.size() && IsLight(palette[index]);
            }
            // The leftmost pixel is the top bit: x 0 sets 0x80, x 7 sets 0x01.
            if (light) rows[static_cast<size_t>(i)] |= static_cast<uint8_t>(0x80 >> x);
        }
    }
    // The lowest matching index wins.
    for (int32_t index = 0; index < kRecognisedPatterns; ++index) {
        const auto pattern = FillPatternRows(PatternCodeOfIndex(index));
        if (pattern && std::equal(pattern->begin(), pattern->end(), rows.begin())) return index;
    }
    return std::nullopt;
}

std::optional<int32_t> VmlFillPatternIndex(const VmlPictureContext& pictures,
                                           std::string_view relationshipId) {
    if (!pictures.package) return std::nullopt;
    ZipBlock bytes;
    if (!OpcLoadPartImageEx(*pictures.package, pictures.partName, relationshipId, bytes)) return std::nullopt;
    const DibPtr dib = DecodeImageFromMemoryNoCancel({.data = bytes.data(), .length = bytes.size()});
    return dib ? PatternIndexOfBitmap(*dib) : std::nullopt;
}

}  // namespace kx
