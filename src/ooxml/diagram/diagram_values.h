// The small value records of the diagram engine: boxes in twips, evaluated constraint values and
// the size requests that a layout node passes to its children.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/checked.h"
#include "ooxml/diagram/diagram_codes.h"

namespace kx {

// Lengths the engine computes stay within this many twips (some 11,000 inches), and running
// positions within kMaxDiagramPosition, so that no sum overflows whatever a layout's factors say.
inline constexpr double kMaxDiagramLength = 1 << 24;
inline constexpr int64_t kMaxDiagramPosition = 1 << 28;

// A length computed in floating point, truncated toward zero (NaN gives 0).
inline int32_t DiagramLength(double value) {
    return SaturateCast<int32_t>(std::clamp(value, -kMaxDiagramLength, kMaxDiagramLength));
}
// Moves a running position by `by`, within the bounds.
inline void DiagramAdvance(int32_t& position, int64_t by) {
    position = static_cast<int32_t>(std::clamp(position + by, -kMaxDiagramPosition, kMaxDiagramPosition));
}

struct DiagramPosition {
    int32_t x = 0, y = 0;
    friend constexpr bool operator==(const DiagramPosition&, const DiagramPosition&) = default;
};

struct DiagramSize {
    int32_t width = 0, height = 0;
    friend constexpr bool operator==(const DiagramSize&, const DiagramSize&) = default;
};

struct DiagramRect {
    int32_t x = 0, y = 0, width = 0, height = 0;
    friend constexpr bool operator==(const DiagramRect&, const DiagramRect&) = default;
};

// What an evaluated constraint value means.
enum class DiagramValueKind : uint8_t {
    Factor = 2,     // multiplies a referenced quantity or the unit of a size request
    FactOnly = 4,   // a constraint with neither val nor op: the value is its fact
    Explicit = 5,   // the constraint's val
    Unbounded = 6,  // val "INF"; the value is 0
};

// A reference word: low byte the referenced constraint type, high byte the referenced node's
// name id (so only name ids below 256 can be referred to).
constexpr uint16_t DiagramReference(DiagramConstraintType type, int32_t nameId) {
    return static_cast<uint16_t>(((nameId & 0xFF) << 8) | static_cast<uint8_t>(type));
}

struct DiagramConstraintValue {
    DiagramConstraintType type = DiagramConstraintType::None;
    DiagramValueKind kind = DiagramValueKind::Factor;
    uint16_t reference = 0;
    uint16_t statedReference = 0;  // the constraint's own, kept when evaluation repoints `reference`
    double value = 0.0;

    DiagramConstraintType referenceType() const {
        return static_cast<DiagramConstraintType>(reference & 0xFF);
    }
    int16_t referenceNode() const { return static_cast<int16_t>(reference >> 8); }
    DiagramConstraintType statedType() const {
        return static_cast<DiagramConstraintType>(statedReference & 0xFF);
    }
    int16_t statedNode() const { return static_cast<int16_t>(statedReference >> 8); }
};

class DiagramLayoutNode;

// What a parent tells its children about the shared unit of size.
struct DiagramSizeRequest {
    // A new request: a copy of `parent`'s, or one whose three types are `dimension` and whose
    // reference node is the node's own name; the unit is 0 either way.
    static std::unique_ptr<DiagramSizeRequest> create(const DiagramLayoutNode& node,
                                                      DiagramConstraintType dimension,
                                                      const DiagramSizeRequest* parent);

    DiagramConstraintType primaryType = DiagramConstraintType::None;  // w, h or primFontSz
    DiagramConstraintType unitType = DiagramConstraintType::None;     // whose factors the unit multiplies
    DiagramConstraintType thirdType = DiagramConstraintType::None;    // a further type the unit serves
    uint16_t referenceNode = 0;                                       // name id of the requesting node
    int32_t unit = 0;  // twips (or a font size) for a factor of 1.0; 0 until computed
};

}  // namespace kx
