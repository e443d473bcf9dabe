// The property records of a page-object shape, as they are stored: one struct per property kind,
// in the order of their kind numbers. ToGeometryProperty turns a record into the setting that the
// shape geometry applies.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "base/allocator.h"
#include "base/geometry.h"
#include "shapes/geometry_records.h"
#include "shapes/shape_properties.h"

namespace kx {

enum class ShapePropertyKind : uint16_t {
    Rotation = 0,
    Flip = 1,
    FillType = 2,
    FillColor = 3,
    FillBackColor = 4,
    Picture = 5,
    Gradient = 6,
    Shadow = 7,
    Adjust = 8,
    Pattern = 9,
    Alpha = 10,
    LineDash = 11,
    LineCompound = 12,
    LineColor = 13,
    LineBackColor = 14,
    LineWidth = 15,
    StartArrow = 16,
    EndArrow = 17,
    PathPoints = 18,
    TextEffect = 19,
    SegmentWords = 20,
    LineExtra = 21,
    ColorMode = 22,
    CustomGeometry = 23,
};
inline constexpr uint16_t kShapePropertyKinds = 24;

// A record of one value, for the kinds that hold a single integer.
template <class T, T kDefault>
struct ScalarProperty {
    T value = kDefault;
    template <class Self, class V>
    static void Fields(Self& self, V&& v) {
        v(self.value);
    }
};
struct BytePairProperty {
    uint8_t first = 0, second = 0;
    template <class Self, class V>
    static void Fields(Self& self, V&& v) {
        v(self.first), v(self.second);
    }
};
struct PictureProperty {
    uint32_t value = 0;
    int16_t index = -1;  // into the page's first image list
    int16_t imageType = 0;
    uint32_t word = 0;
    int32_t transparentColor = -1;
    std::array<uint32_t, 4> crop{};
    std::array<int16_t, 2> adjustSigned{};
    std::array<uint16_t, 2> adjustUnsigned{};
    uint32_t word2 = 0;
    std::array<uint8_t, 4> flags{};
    uint8_t fillSlot = 1;   // nonzero the fill's picture, 0 the picture frame's
    uint8_t brushFlag = 0;  // the fill's picture only
    template <class Self, class V>
    static void Fields(Self& self, V&& v) {
        v(self.value), v(self.index), v(self.imageType), v(self.word), v(self.transparentColor);
        for (auto& c : self.crop)
            v(c);
        for (auto& a : self.adjustSigned)
            v(a);
        for (auto& a : self.adjustUnsigned)
            v(a);
        v(self.word2);
        for (auto& f : self.flags)
            v(f);
        v(self.fillSlot), v(self.brushFlag);
    }
};
struct ShadowProperty {
    uint8_t type = 0, variant = 0;
    int32_t color = 0, color2 = 0, offsetX = 0, offsetY = 0;
    std::array<int32_t, 10> wordArtWords{};
    int16_t extra = 0;
    int8_t opacity = -1;  // 255, opaque
    template <class Self, class V>
    static void Fields(Self& self, V&& v) {
        v(self.type), v(self.variant), v(self.color), v(self.color2), v(self.offsetX), v(self.offsetY);
        for (auto& w : self.wordArtWords)
            v(w);
        v(self.extra), v(self.opacity);
    }
};
struct AdjustProperty {
    uint8_t slot = 0;  // 0..9
    uint32_t value = 0;
    template <class Self, class V>
    static void Fields(Self& self, V&& v) {
        v(self.slot), v(self.value);
    }
};
struct PathPointsProperty {
    uint8_t closed = 0;
    Vector<Point> points;  // page twips
    int32_t extra = 0;
};
struct TextEffectProperty {
    uint16_t option = 0;
    std::array<char16_t, 32> face{};
    int16_t pointSize = 0;
    std::array<uint8_t, 4> style{};
    uint8_t flag = 0;
    int32_t color = -1;
    Vector<uint16_t> text;
};
struct SegmentWordsProperty {
    Vector<uint32_t> words;
};
struct ColorModeProperty {
    uint8_t mode = 1;
    int32_t color = 0;
    uint16_t extra = 0;
    template <class Self, class V>
    static void Fields(Self& self, V&& v) {
        v(self.mode), v(self.color), v(self.extra);
    }
};
// One slot of a custom geometry, keyed by its alternative: key 1 the box, 2 the guides, 3 the
// vertices, 4 the segments, 5 and 6 the two stretches, 7 the shades.
using ShapeKeyedValue = std::variant<std::array<int32_t, 4>, Vector<GuideFormula>, Vector<PathVertex>,
                                     Vector<PathSegment>, int32_t, int32_t, Vector<SubpathShade>>;
inline constexpr size_t kShapeKeyCount = 7;
static_assert(std::variant_size_v<ShapeKeyedValue> == kShapeKeyCount);

// Custom geometry: each slot present replaces the shape type's own.
struct ShapeKeyedValues {
    std::optional<std::array<int32_t, 4>> box;
    std::optional<Vector<GuideFormula>> guides;
    std::optional<Vector<PathVertex>> vertices;
    std::optional<Vector<PathSegment>> segments;
    std::optional<int32_t> stretchX, stretchY;
    std::optional<Vector<SubpathShade>> shades;

    // Fills the slot of each pair, a later pair of a key replacing an earlier one. With `take` the
    // values are moved out and the pair list is emptied; without it they are copied.
    void SetFromPairs(Vector<ShapeKeyedValue>& pairs, bool take);
};

// In the order of ShapePropertyKind.
using ShapePropertyValue =
    std::variant<ScalarProperty<uint16_t, 0>, ScalarProperty<uint16_t, 0>, ScalarProperty<int16_t, 0>,
                 ScalarProperty<int32_t, -1>, ScalarProperty<int32_t, -1>, PictureProperty, BytePairProperty,
                 ShadowProperty, AdjustProperty, ScalarProperty<int16_t, -1>, ScalarProperty<int8_t, -1>,
                 ScalarProperty<uint8_t, 1>, ScalarProperty<uint8_t, 1>, ScalarProperty<int32_t, -1>,
                 ScalarProperty<int32_t, -1>, ScalarProperty<uint16_t, 1>, BytePairProperty, BytePairProperty,
                 PathPointsProperty, TextEffectProperty, SegmentWordsProperty,
                 ScalarProperty<uint16_t, 65535>, ColorModeProperty, ShapeKeyedValues>;
static_assert(std::variant_size_v<ShapePropertyValue> == kShapePropertyKinds);

struct ShapePropertyRecord : HeapObject {
    ShapePropertyKind kind;
    ShapePropertyValue value;

    template <ShapePropertyKind K>
    auto& As() {
        return std::get<size_t(K)>(value);
    }
    template <ShapePropertyKind K>
    const auto& As() const {
        return std::get<size_t(K)>(value);
    }
};

// The record of the kind with its defaults; null for a kind above 23.
std::unique_ptr<ShapePropertyRecord> MakeShapeProperty(uint16_t kind);

// The setting the geometry applies for the record. It borrows the record's arrays.
ShapeProperty ToGeometryProperty(const ShapePropertyRecord& record);

}  // namespace kx
