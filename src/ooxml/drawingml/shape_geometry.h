// Custom geometry (a:custGeom) compiled into the engine's outline records.
//
// Guides, paths and the text rectangle are translated as they are read. A DrawingML operation that
// the records have no single form for (angles in 60000ths of a degree, arcs from the current point,
// literals wider than 16 bits) becomes a short chain of extra guides appended in order, so that
// every guide still refers only to guides before it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/allocator.h"
#include "ooxml/sax/sax_handler.h"
#include "shapes/geometry_records.h"

namespace kx {

class ShapeProperties;

// A guide's name packed into 32 bits, as adjust values and guides are keyed. Long names may share
// a key; the first guide with a key wins.
uint32_t PackGuideName(std::string_view name);

struct PathBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

class ShapeGeometry : public SaxHandler {
  public:
    explicit ShapeGeometry(ShapeProperties& owner) : owner_(owner) {}
    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;

    // Compiles a guide's fmla into one or more records, and names its result `name`.
    void addGuide(std::string_view name, std::string_view formula);

    int32_t textLeft = 0, textTop = 0, textRight = 0, textBottom = 0;
    Vector<GuideFormula> guides;
    Vector<PathVertex> vertices;
    Vector<PathSegment> segments;
    Vector<SubpathShade> fillModes;
    std::optional<PathBox> pathBox;
    bool usesReferences = false;

    // Guides compile into at most this many records: the references of a record are 10 bits wide.
    static constexpr size_t kMaxGuideRecords = guide_ref::kGuideIndexMask + 1;

  private:
    // An operand as a guide record sees it: a literal, or a reference with its value.
    struct Operand {
        bool reference;
        int16_t value;
    };
    struct CurrentPoint {
        Operand x, y;
    };

    void readRect(const SaxElementRecord& record);
    void startPath(SaxElementRecord& record);
    void startCommand(SaxElementRecord& record);
    void addPathVertex(const char* x, const char* y);
    void addArc(const SaxElementRecord& record);
    void addPathSegment(PathCommand command, uint16_t count);

    // The records of a guide's fmla; its result.
    Operand parseGuideFormula(std::string_view formula);
    std::optional<Operand> findGuide(std::string_view name) const;
    Operand parseGeometryToken(std::string_view token);
    Operand literal(int64_t value);
    Operand emit(GuideOp op, Operand a, Operand b = {}, Operand c = {});
    Operand operandOf(const GeometryValue& value);
    GeometryValue parsePathCoord(std::string_view token);

    ShapeProperties& owner_;
    Vector<uint32_t> guideKeys_;    // of the file's guides, in order
    Vector<Operand> guideResults_;  // each file guide's result: a record, or 0 past the limit
    std::optional<CurrentPoint> current_, subpathStart_;
    bool inPath_ = false;
};

}  // namespace kx
