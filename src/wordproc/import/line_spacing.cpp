/*
 * Turns a spacing rule and a font size into extra line height, which is negative when the rule
 * gives less than the size.
 */
#include "wordproc/import/line_spacing.h"

#include <cmath>

#include "wordproc/import/open_document.h"
#include "wordproc/model/para_props.h"

namespace kx {

double LineSpacingExtra(int32_t rule, double value, int32_t size) {
    const double s = size;
    switch (SpacingRule(rule)) {
        case SpacingRule::Additive:
            return value > s ? value - s : 0.0;
        case SpacingRule::Proportional:
            // Size 240 at 150 percent gives 360.5 - 240 = 120.5, cut to 120.
            return std::trunc(s * value / 100.0 + 0.5 - s);
        case SpacingRule::Exact:
            return value - s;
        case SpacingRule::AtLeast:
            break;
    }
    // At-least spacing and unknown rule numbers end here.
    return 0.0;
}

double ParaLineSpacingExtra(int32_t index, int32_t size) {
    const ParaProps& props = OpenParaProps(index);
    return LineSpacingExtra(int32_t(props.spacingRule), props.lineSpacing, size);
}

}  // namespace kx
