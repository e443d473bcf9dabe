// The custom geometry of a v:shape: its path text (commands such as m, l, c, x, e and the arcs, with
// plain numbers, formula results "@n" and adjust values "#n") and its v:f formulas, translated into
// the engine's own geometry records (shapes/geometry_records.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/typed_array.h"
#include "docx/vml/vml_records.h"
#include "shapes/geometry_records.h"

namespace kx {

struct VmlPathCommandText {
    std::string_view letters;  // "m", "l", "ae", ...
    std::string_view values;   // the text up to the next command
};

// Splits a path text into its commands.
class VmlPathTokenizer {
  public:
    explicit VmlPathTokenizer(std::string_view path) : rest_(path) {}
    // DocxDocumentBuilder::nextVmlPathCommand: false at the end of the text.
    bool next(VmlPathCommandText& command);

  private:
    std::string_view rest_;
};

// The engine's path command of a VML command; None for letters that are no command.
PathCommand VmlPathCommandCode(std::string_view letters);
// The engine's operation of a v:f operation word.
GuideOp VmlFormulaOp(std::string_view word);

struct VmlPathGeometry {
    TypedArray<PathVertex> vertices;
    TypedArray<PathSegment> segments;
};

// DocxDocumentBuilder::parseVmlPath: relative commands (t, r, v) become absolute where their
// points are plain numbers.
VmlPathGeometry ParseVmlPath(std::string_view path);
// DocxDocumentBuilder::convertVmlFormulas.
TypedArray<GuideFormula> ConvertVmlFormulas(const VmlFormulaList& formulas);

}  // namespace kx
