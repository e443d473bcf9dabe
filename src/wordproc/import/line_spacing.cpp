#include "wordproc/import/line_spacing.h"

#include <cmath>

namespace kx {

double LineSpacingExtra(int32_t kind, double value, int32_t size) {
    const double s = size;
    switch (LineSpacingKind(kind)) {
        case LineSpacingKind::AtLeast:
            return value > s ? value - s : 0.0;
        case LineSpacingKind::Multiple:
            return std::trunc(s * value / 100.0 + 0.5 - s);
        case LineSpacingKind::Exact:
            return value - s;
    }
    return 0.0;
}

}  // namespace kx
