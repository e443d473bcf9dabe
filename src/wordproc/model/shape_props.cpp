/*
 * Copies and resets a shape's drawing properties, giving each object a shadow record of its own.
 */
#include "wordproc/model/shape_props.h"

namespace kx {

ShapeProps::ShapeProps() = default;

ShapeProps::ShapeProps(const ShapeProps& other) : FrameContent() {
    assign(other);
}

ShapeProps& ShapeProps::operator=(const ShapeProps& other) {
    assign(other);
    return *this;
}

ShapeProps::~ShapeProps() = default;

void ShapeProps::assign(const ShapeProps& other) {
    if (&other == this) return;
    fill_.assign(other.fill_);
    line_.assign(other.line_);
    // The shadow is replaced, not updated in place, so a pointer taken earlier from shadow() is no
    // longer valid after this.
    if (other.shadow_) {
        auto copy = std::make_unique<ShadowProps>();
        copy->assign(*other.shadow_);
        shadow_ = std::move(copy);
    } else {
        shadow_.reset();
    }
    flipVByte = other.flipVByte;
    flipHByte = other.flipHByte;
    rotation = other.rotation;
    childSpaceA = other.childSpaceA;
    childSpaceB = other.childSpaceB;
    shapeValue = other.shapeValue;
}

ShadowProps& ShapeProps::ensureShadow() {
    if (!shadow_) shadow_ = std::make_unique<ShadowProps>();
    return *shadow_;
}

// The flips, the rotation and the other transform values keep what they had.
void ShapeProps::reset() {
    fill_.reset();
    line_.reset();
    shadow_.reset();
}

void ShapeProps::removeShadow() {
    shadow_.reset();
}

}  // namespace kx
