// The word-processing shape: the preset of a drawing or text-box frame. It keeps the shape type,
// the ten adjust values with their given flags, the flips, an outline and a text rectangle in a
// 1000 x 1000 box, the WordArt record of a text effect and the custom geometry a reader gave. The
// frame places its text through MapTextRect; the page output hands the type, adjust values, flips,
// text effect and custom geometry to the page geometry, which does the drawing.
//
// Shapes are made by ShapeFactory (shape_factory.h) and copied by Clone; the outline and text
// rectangle follow the adjust values only when the shape is built or rebuilt.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

#include "base/allocator.h"
#include "base/geometry.h"
#include "base/typed_array.h"
#include "base/wstring.h"
#include "shapes/geometry_records.h"
#include "shapes/shape_properties.h"
#include "shapes/shape_type.h"
#include "wordproc/model/preset_outline.h"
#include "wordproc/model/shape_graphic.h"
#include "wordproc/model/shape_path.h"

namespace kx {

// The OfficeArt adjust properties adjustValue .. adjust10Value.
inline constexpr uint16_t kFirstAdjustProperty = 327;

// The WordArt text and its settings, as the readers fill them.
struct TextEffectRecord : HeapObject {
    WString text;
    uint32_t option = 0;  // the page output takes the low 16 bits
    WString text2;
    uint32_t pointSize = 36;  // the page output takes the low 16 bits
    uint8_t style[4] = {};
    uint32_t color = 0xFFFFFFFF;
    uint8_t flag = 0;
    int32_t extra[2] = {};

    std::unique_ptr<TextEffectRecord> clone() const;
};

// The kinds of custom geometry a reader attaches, each with its own record type.
enum class GeometryKey : uint16_t {
    Box = 1,       // the geometry rectangle
    Formulas = 2,  // guide formulas
    Vertices = 3,  // path vertices
    Segments = 4,  // path commands
    StretchX = 5,  // the limo points, plain values
    StretchY = 6,
    Shades = 7,  // sub-path shades
};

using GeometryData = std::variant<BoxRect, TypedArray<GuideFormula>, TypedArray<PathVertex>,
                                  TypedArray<PathSegment>, int32_t, TypedArray<SubpathShade>>;

struct GeometryEntry {
    GeometryKey key;
    GeometryData data;
};

class ShapeBase : public ShapeGraphic {
  public:
    // A shape of the class ShapeFactory chose; a preset builds the outline of `builderType` whatever
    // type a reader stores later. The type itself is left to the factory.
    ShapeBase(ShapeObjectKind objectKind, int32_t builderType)
        : objectKind(objectKind), builderType_(builderType) {}
    ~ShapeBase() override;

    // A new shape of this one's type for the rectangle, carrying this one's properties, adjust
    // values, flips, text effect and custom geometry; its outline follows the copied adjust values.
    std::unique_ptr<ShapeBase> Clone(const Rect& rect) const;
    void SetFlipV() { flipV = 1; }
    void SetFlipH() { flipH = 1; }
    // The class's outline builder for the frame rectangle: a preset lays down its text rectangle
    // and outline; the other classes build nothing.
    void BuildPath(const Rect& rect);
    // The line-like presets' record of segment counts (arcs, connectors, callouts, brackets and
    // braces); null for every other class.
    const int32_t* LineRecord() const { return lineRecord ? lineRecord->data() : nullptr; }

    // Stores adjust property id (327..336); other ids are ignored.
    void SetAdjustValue(uint32_t propertyId, int32_t value);
    bool IsTextEffect() const { return IsTextEffectType(type); }
    // The text area for a frame rectangle: with the zero-origin rectangle (0, 0, width, height), the
    // distances of the text from the frame's left, top, right and bottom edges.
    Rect MapTextRect(const Rect& rect) const;
    void SetTextRect(double left, double top, double right, double bottom);
    static double From21600(double value) { return kx::From21600(value); }

    // The box the runs reach, at least (0, 0, 1000, 1000).
    Rect ComputeBounds() const;
    // After every build: the callouts and the other types whose outline leaves the box widen it.
    void Finish();
    // Builds again for the rectangle when any adjust value was given; otherwise nothing.
    void Rebuild(const Rect& rect);

    ShapeObjectKind objectKind;
    int32_t type = 0;  // shapes/shape_type.h; -1 the plain shape
    std::array<int32_t, kShapeAdjustCount> adjust{};
    std::array<uint8_t, kShapeAdjustCount> adjustSet{};  // 1 where the value was given
    uint8_t flipV = 0, flipH = 0;
    // A further turn of the outline alone, in degrees, the text standing as the rotation leaves it:
    // the turn a laid-out diagram gives its connectors and the shapes whose text stays upright.
    int32_t layoutRotation = 0;
    Vector<std::unique_ptr<ShapePathRun>> runs;
    Rect textRect = kShapeBox;
    uint8_t aspectFlag = 0;
    Rect box = kShapeBox;
    std::optional<std::array<int32_t, 4>> lineRecord;
    std::unique_ptr<TextEffectRecord> textEffect;
    Vector<GeometryEntry> geometryList;
    // 1 when a reader made the shape from type 100: the VML shape type, or the OfficeArt one.
    uint8_t fromVmlType100 = 0;

  private:
    int32_t builderType_;
};

// Appends a run of n zero points with the two flag bytes to the shape's outline and returns it.
ShapePathRun& ShapePathAddPoints(ShapeBase& shape, size_t n, uint8_t flag1, uint8_t flag2);

}  // namespace kx
