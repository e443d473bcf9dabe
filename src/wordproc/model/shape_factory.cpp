/*
 * Turns a shape code into a shape object: ShapeObjectFor picks the kind and type, and the kind
 * decides how much is built here. Presets get an outline for the frame, text effects are only
 * finished, and the other kinds stay as constructed. Clone goes through the same factory and then
 * lays the source's state over the new shape.
 */
#include "wordproc/model/shape_factory.h"

#include <algorithm>
#include <variant>

namespace kx {

namespace {

struct TypeRange {
    int32_t first, last;
};

constexpr bool InRange(std::initializer_list<TypeRange> ranges, int32_t type) {
    return std::ranges::any_of(ranges, [type](TypeRange r) { return type >= r.first && type <= r.last; });
}

// The segment count of the line-like presets' record: arcs and connectors none, the line callouts
// one to three, the brackets three and the braces nine.
std::optional<int32_t> LineSegmentCount(int32_t type) {
    if (type == 19 || type == 34 || type == 38) return 0;
    // The callout types run in groups of three: 41, 42 and 43 give 1, 2 and 3, 44 starts again at
    // 1, and 45 gives (45 - 41) % 3 + 1 = 2.
    if (InRange({{41, 52}}, type)) return (type - 41) % 3 + 1;
    if (InRange({{178, 181}}, type)) return 1;
    if (type == 85 || type == 86) return 3;
    if (type == 87 || type == 88) return 9;
    return std::nullopt;
}

// A copy of a geometry value that owns its own elements, also where the source array is empty.
struct OwnedGeometryCopy {
    GeometryData operator()(const BoxRect& box) const { return box; }
    GeometryData operator()(int32_t value) const { return value; }
    template <class T>
    GeometryData operator()(const TypedArray<T>& array) const {
        TypedArray<T> copy;
        copy.Resize(array.Count());
        std::copy(array.begin(), array.end(), copy.begin());
        return copy;
    }
};

}  // namespace

std::unique_ptr<ShapeBase> ShapeFactory(int32_t code, const Rect& frame, uint8_t flipV, uint8_t flipH) {
    const ShapeObjectChoice choice = ShapeObjectFor(code);
    if (choice.kind == ShapeObjectKind::None) return nullptr;
    auto shape = std::make_unique<ShapeBase>(choice.kind, choice.type);
    shape->type = choice.type;
    switch (choice.kind) {
        case ShapeObjectKind::Preset:
            shape->aspectFlag = PresetUsesAspect(choice.type) ? 1 : 0;
            // Tests for the presence of a count, not for a non-zero one: type 34 has the count 0
            // and still gets the record {1, 1, 0, 0}.
            if (const auto segments = LineSegmentCount(choice.type))
                shape->lineRecord = std::array<int32_t, 4>{1, 1, 0, *segments};
            shape->BuildPath(frame);
            shape->Finish();
            break;
        case ShapeObjectKind::TextEffect:
            shape->Finish();
            break;
        case ShapeObjectKind::Generic:
        case ShapeObjectKind::Plain:
        case ShapeObjectKind::None:
            break;
    }
    if (flipV) shape->SetFlipV();
    if (flipH) shape->SetFlipH();
    return shape;
}

std::unique_ptr<ShapeBase> ShapeBase::Clone(const Rect& rect) const {
    // The factory is asked for no flips; the source's own are applied further down, after the
    // adjust values are in place and Rebuild has run.
    std::unique_ptr<ShapeBase> copy = ShapeFactory(type, rect, 0, 0);
    if (!copy) return nullptr;
    copy->assign(*this);
    copy->adjust = adjust;
    copy->adjustSet = adjustSet;
    copy->layoutRotation = layoutRotation;
    copy->Rebuild(rect);
    if (flipV) copy->SetFlipV();
    if (flipH) copy->SetFlipH();
    if (textEffect) copy->textEffect = textEffect->clone();
    copy->geometryList.reserve(geometryList.size());
    for (const GeometryEntry& entry : geometryList)
        copy->geometryList.push_back({entry.key, std::visit(OwnedGeometryCopy{}, entry.data)});
    return copy;
}

}  // namespace kx
