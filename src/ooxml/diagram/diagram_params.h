// The parameters of a layout algorithm ("param" elements), decoded into the engine's codes.
#pragma once

#include <optional>
#include <string_view>

#include "ooxml/diagram/diagram_layout_def.h"

namespace kx {

// Appends the parameter `name` with `value`; false (and nothing added) for an unlisted name.
bool AddDiagramParam(DiagramAlgorithm& algorithm, std::string_view name, const char* value);

// The anchor mask of begPts and endPts.
int32_t ParseDiagramAnchorMask(std::string_view value);

}  // namespace kx
