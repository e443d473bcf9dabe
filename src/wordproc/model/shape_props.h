// ShapeProps: the drawing properties that every drawing object and shape carries (outline, fill,
// optional shadow) and the transform values that the group pipeline reads from and writes back to a
// frame's shape. The outline and fill records always exist; the shadow only when the shape has one.
#pragma once

#include <cstdint>
#include <memory>

#include "wordproc/model/fill_props.h"
#include "wordproc/model/frame_content.h"
#include "wordproc/model/line_props.h"
#include "wordproc/model/shadow_props.h"

namespace kx {

class ShapeProps : public FrameContent {
  public:
    ShapeProps();
    // Copies start from fresh records and take the other's values through assign.
    ShapeProps(const ShapeProps& other);
    ShapeProps& operator=(const ShapeProps& other);
    ~ShapeProps() override;
    FrameContentType contentType() const override { return FrameContentType::Drawing; }

    // Copies the fill, the line, the shadow (or its absence) and the transform values.
    void assign(const ShapeProps& other);
    ShadowProps& ensureShadow();
    // The fill and line back to their defaults, and no shadow.
    void reset();

    LineProps& line() { return line_; }
    const LineProps& line() const { return line_; }
    FillProps& fill() { return fill_; }
    const FillProps& fill() const { return fill_; }
    ShadowProps* shadow() const { return shadow_.get(); }
    void removeShadow();

    uint8_t flipVByte = 0;
    uint8_t flipHByte = 0;
    int32_t rotation = 0;  // degrees
    // Set by the readers when the shape's members are given in a child space of their own.
    uint8_t childSpaceA = 0;
    uint8_t childSpaceB = 0;
    int32_t shapeValue = 0;  // carried between a frame and its shape

  private:
    LineProps line_;
    FillProps fill_;
    std::unique_ptr<ShadowProps> shadow_;
};

// The document's own drawing properties.
class DocShapeProps : public ShapeProps {
  public:
    static constexpr int32_t kDefaultValue = 30;
    void reset() {
        ShapeProps::reset();
        defaultValue = kDefaultValue;
    }
    int32_t defaultValue = kDefaultValue;
};

}  // namespace kx
