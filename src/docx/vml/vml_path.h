// The custom geometry of a v:shape: its path text (commands such as m, l, c, x, e and the arcs, with
// plain numbers, formula results "@n" and adjust values "#n") and its v:f formulas, translated into
// the engine's own geometry records (shapes/geometry_records.h).
#pragma once

#include <cstdint>
#include <string_view>

#include "base/allocator.h"
#include "docx/vml/vml_records.h"
#include "shapes/geometry_records.h"

namespace kx {

// The engine's operation of a v:f operation word, by what the word computes.
GuideOp VmlFormulaOp(std::string_view word);

struct VmlPathGeometry {
    Vector<PathVertex> vertices;
    Vector<PathSegment> segments;
};

// DocxDocumentBuilder::parseVmlPath: the commands of the path text (split as docx_vml_path.h
// splits them) with their points; relative commands (t, r, v) become absolute where their points are
// plain numbers.
VmlPathGeometry ParseVmlPath(std::string_view path);
// DocxDocumentBuilder::convertVmlFormulas.
Vector<GuideFormula> ConvertVmlFormulas(const VmlFormulaList& formulas);

}  // namespace kx
