/*
 * Creates property records with the defaults of their kind and converts stored records into the
 * settings the shape geometry takes. A record's kind number is also the index of its alternative
 * in the value variant; MakeShapeProperty sets both together, and ToGeometryProperty relies on
 * their agreement when it reads the value. The helpers before them convert the larger records
 * field by field. Text, points and custom-geometry lists are passed on by pointer and size, so the
 * record must outlive the setting and its lists must not be resized meanwhile.
 */
#include "pageobj/model/shape_property_record.h"

#include <cstring>
#include <utility>

namespace kx {

namespace {

template <size_t... I>
ShapePropertyValue DefaultValue(size_t kind, std::index_sequence<I...>) {
    ShapePropertyValue value;
    ((kind == I ? (value.emplace<I>(), 0) : 0), ...);
    return value;
}

// The casts between signed and unsigned keep the bits, so a transparentColor of -1 becomes
// 0xFFFFFFFF. The record's fillSlot has no place in the slot and travels beside it in
// prop::Picture.
PictureSlot ToSlot(const PictureProperty& p) {
    PictureSlot slot;
    slot.value = p.value;
    slot.index = p.index;
    slot.imageType = static_cast<uint16_t>(p.imageType);
    slot.word = p.word;
    slot.transparentColor = static_cast<uint32_t>(p.transparentColor);
    for (int i = 0; i < 4; ++i)
        slot.words[i] = static_cast<int32_t>(p.crop[i]);
    // The two signed values take places 0 and 1, the two unsigned ones 2 and 3.
    slot.adjust[0] = static_cast<uint16_t>(p.adjustSigned[0]);
    slot.adjust[1] = static_cast<uint16_t>(p.adjustSigned[1]);
    slot.adjust[2] = p.adjustUnsigned[0];
    slot.adjust[3] = p.adjustUnsigned[1];
    slot.word2 = p.word2;
    for (int i = 0; i < 4; ++i)
        slot.flags[i] = p.flags[i];
    slot.brushFlag = p.brushFlag;
    return slot;
}

ShadowBlock ToShadow(const ShadowProperty& p) {
    ShadowBlock block;
    block.type = p.type;
    block.variant = p.variant;
    block.color = static_cast<uint32_t>(p.color);
    block.color2 = static_cast<uint32_t>(p.color2);
    block.offsetX = p.offsetX;
    block.offsetY = p.offsetY;
    for (int i = 0; i < 10; ++i)
        block.wordArtWords[i] = p.wordArtWords[i];
    block.extra = static_cast<uint16_t>(p.extra);
    // The stored byte is signed: the default -1 becomes 255.
    block.alpha = static_cast<uint8_t>(p.opacity);
    return block;
}

TextEffectBlock ToTextEffect(const TextEffectProperty& p) {
    TextEffectBlock block;
    block.text = {p.text.data(), p.text.size()};
    block.option = p.option;
    // The copy is by bytes, 64 for the 32 units of the record's face; the assert stops the build
    // if the target were smaller.
    static_assert(sizeof p.face <= sizeof block.face);
    std::memcpy(block.face, p.face.data(), sizeof p.face);
    block.pointSize = static_cast<uint16_t>(p.pointSize);
    for (int i = 0; i < 4; ++i)
        block.style[i] = p.style[i];
    block.flag = p.flag;
    block.color = static_cast<uint32_t>(p.color);
    return block;
}

// The box is copied, while the lists are only viewed in place. A list or box that is not present
// leaves the member as CustomGeometry initialises it.
CustomGeometry ToCustomGeometry(const ShapeKeyedValues& p) {
    CustomGeometry geometry;
    if (p.box) geometry.box = BoxRect{(*p.box)[0], (*p.box)[1], (*p.box)[2], (*p.box)[3]};
    if (p.guides) geometry.guides = std::span<const GuideFormula>(p.guides->data(), p.guides->size());
    if (p.vertices) geometry.vertices = std::span<const PathVertex>(p.vertices->data(), p.vertices->size());
    if (p.segments) geometry.segments = std::span<const PathSegment>(p.segments->data(), p.segments->size());
    geometry.stretchX = p.stretchX;
    geometry.stretchY = p.stretchY;
    if (p.shades) geometry.shades = std::span<const SubpathShade>(p.shades->data(), p.shades->size());
    return geometry;
}

// A pair's value, moved out when the pairs are taken.
template <class T>
T PairValue(T& value, bool take) {
    // The result is a new T either way. Without take it is a copy, and the pair keeps its value.
    return take ? std::move(value) : value;
}

}  // namespace

void ShapeKeyedValues::SetFromPairs(Vector<ShapeKeyedValue>& pairs, bool take) {
    for (ShapeKeyedValue& pair : pairs) {
        // The choice goes by index and not by type, because alternatives 4 and 5 are both int32_t.
        // The index is one less than the key: key 5 arrives as 4 and sets stretchX. Slots that no
        // pair names keep what they held.
        switch (pair.index()) {
            case 0:
                box = std::get<0>(pair);
                break;
            case 1:
                guides = PairValue(std::get<1>(pair), take);
                break;
            case 2:
                vertices = PairValue(std::get<2>(pair), take);
                break;
            case 3:
                segments = PairValue(std::get<3>(pair), take);
                break;
            case 4:
                stretchX = std::get<4>(pair);
                break;
            case 5:
                stretchY = std::get<5>(pair);
                break;
            case 6:
                shades = PairValue(std::get<6>(pair), take);
                break;
            default:
                // Indexes 0 to 6 are handled above, so this is reached only by a variant left
                // without a value.
                break;
        }
    }
    // The lists in the pairs have been moved from by now, so the pairs are dropped as well.
    if (take) pairs.clear();
}

std::unique_ptr<ShapePropertyRecord> MakeShapeProperty(uint16_t kind) {
    if (kind >= kShapePropertyKinds) return nullptr;
    auto record = std::make_unique<ShapePropertyRecord>();
    record->kind = ShapePropertyKind(kind);
    // The alternative must match the kind set above, or As would throw std::bad_variant_access.
    record->value = DefaultValue(kind, std::make_index_sequence<kShapePropertyKinds>());
    return record;
}

// Each case reads the alternative that belongs to its kind. Most only wrap the value, with casts
// where the setting differs in sign, such as a color of -1 that becomes 0xFFFFFFFF.
ShapeProperty ToGeometryProperty(const ShapePropertyRecord& r) {
    using K = ShapePropertyKind;
    switch (r.kind) {
        case K::Rotation:
            return prop::Rotation{r.As<K::Rotation>().value};
        case K::Flip:
            return prop::Flip{r.As<K::Flip>().value};
        case K::FillType:
            return prop::Fill{FillKind(r.As<K::FillType>().value)};
        case K::FillColor:
            return prop::FillColor{uint32_t(r.As<K::FillColor>().value)};
        case K::FillBackColor:
            return prop::FillBackColor{uint32_t(r.As<K::FillBackColor>().value)};
        case K::Picture: {
            const auto& p = r.As<K::Picture>();
            return prop::Picture{ToSlot(p), p.fillSlot != 0};
        }
        case K::Gradient: {
            const auto& p = r.As<K::Gradient>();
            return prop::Gradient{p.first, p.second};
        }
        case K::Shadow:
            return prop::Shadow{ToShadow(r.As<K::Shadow>())};
        case K::Adjust: {
            const auto& p = r.As<K::Adjust>();
            // Stored unsigned but applied signed: 0xFFFFFFFF becomes -1.
            return prop::Adjust{p.slot, int32_t(p.value)};
        }
        case K::Pattern:
            return prop::Pattern{r.As<K::Pattern>().value};
        case K::Alpha:
            return prop::Alpha{uint8_t(r.As<K::Alpha>().value)};
        case K::LineDash:
            return prop::LineDash{r.As<K::LineDash>().value};
        case K::LineCompound:
            return prop::LineCompound{r.As<K::LineCompound>().value};
        case K::LineColor:
            return prop::LineColor{uint32_t(r.As<K::LineColor>().value)};
        case K::LineBackColor:
            return prop::LineBackColor{uint32_t(r.As<K::LineBackColor>().value)};
        case K::LineWidth:
            return prop::LineWidth{r.As<K::LineWidth>().value};
        case K::StartArrow: {
            const auto& p = r.As<K::StartArrow>();
            return prop::StartArrow{p.first, p.second};
        }
        case K::EndArrow: {
            const auto& p = r.As<K::EndArrow>();
            return prop::EndArrow{p.first, p.second};
        }
        case K::PathPoints: {
            const auto& points = r.As<K::PathPoints>().points;
            // Only the points are passed on; closed and extra stay behind in the record.
            return prop::Polyline{{points.data(), points.size()}};
        }
        case K::TextEffect:
            return prop::TextEffect{ToTextEffect(r.As<K::TextEffect>())};
        case K::SegmentWords:
            return prop::Ignored{};
        case K::LineExtra:
            return prop::LineExtra{r.As<K::LineExtra>().value};
        case K::ColorMode: {
            const auto& p = r.As<K::ColorMode>();
            return prop::ColorMode{p.mode, uint32_t(p.color), p.extra};
        }
        case K::CustomGeometry:
            return prop::Geometry{ToCustomGeometry(r.As<K::CustomGeometry>())};
    }
    // Reached for a kind value that is none of the enumerators.
    return prop::Ignored{};
}

}  // namespace kx
