// A place on a grid page: its cell (x the column, y the row), where that cell starts (twips from
// the page's origin) and how far into the cell the place lies (twips).
#pragma once

#include "base/geometry.h"

namespace kx {

struct ViewPosition {
    Point cell;
    Point cellStart;
    Point offset;
};

}  // namespace kx
