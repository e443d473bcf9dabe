/*
 * Converts the reflow view's pixel distances to twips and measures characters in the same unit, so
 * that advances can be added up and compared with the text width. Select must come before Advance,
 * which measures in the style applied last. The distances are fixed at construction, so a new zoom
 * or screen needs a new object.
 */
#include "frame/view/reflow_measure.h"

#include <algorithm>
#include <string_view>

#include "base/units.h"
#include "frame/document/viewer_document.h"
#include "graphics/text/complex_script.h"
#include "pageobj/model/page_records.h"

namespace kx {
namespace {

constexpr int32_t kMarginPixels = 3;
constexpr int32_t kSpacingPixels = 5;
constexpr int32_t kTextInsetPixels = 6;

}  // namespace

// Members initialise in the order they are declared: Twips reads doc_, and textWidth_ needs
// screenWidth_. The floor of 1 keeps the text width positive on a tiny screen.
ReflowMeasure::ReflowMeasure(const ViewerDocument& doc)
    : doc_(doc),
      screenWidth_(GetRotatedScreenWidth(doc.rotation)),
      screenHeight_(GetRotatedScreenHeight(doc.rotation)),
      margin_(Twips(kMarginPixels)),
      spacing_(Twips(kSpacingPixels)),
      textWidth_(std::max<int32_t>(Twips(screenWidth_ - kTextInsetPixels), 1)) {}

int32_t ReflowMeasure::Twips(int32_t pixels) const {
    return PixelsToTwips(pixels, doc_.zoom, doc_.dpiX);
}

int32_t ReflowMeasure::Select(const CharFormatRecord& format, int32_t size) {
    style_.SetMapping(TextStyleState::Mapping::TwipsBothWays, static_cast<int16_t>(doc_.zoom),
                      static_cast<int16_t>(doc_.dpiX), static_cast<int16_t>(doc_.dpiY));
    style_.SetFaceName(std::u16string_view(format.faceName.data(), format.FaceLength()));
    style_.SetWidthPercent(format.widthPercent);
    style_.SetFont(size > 0 ? size : format.size, format.bold, format.underline, format.strikeout,
                   format.italic, format.shadowColor, 0, static_cast<int8_t>(format.grayMode));
    style_.Apply();
    return style_.GetSize();
}

int32_t ReflowMeasure::Advance(char32_t previous, char32_t ch) {
    return ShapedCharWidth(&style_, previous, ch);
}

}  // namespace kx
