#include "frame/view/text_frame_order.h"

#include <algorithm>

#include "frame/document/page_geometry.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/page_records.h"
#include "pageobj/model/shape_objects.h"

namespace kx {
namespace {

constexpr uint16_t kTextFrameShape = 211;
constexpr uint16_t kPictureFrameShape = 75;

bool IsTextFrame(const PageObject& object) {
    if (object.GetKind() != ObjectKind::Shape) return false;
    const uint16_t type = ObjectAs<PageShape>(&object)->type;
    return type == kTextFrameShape || type == kPictureFrameShape;
}

Rect FrameRect(const PageObject& frame) {
    const ObjectBounds& b = frame.bounds;
    return {b.left, b.top, b.left + b.width, b.top + b.height};
}

// Above comes first; on one height, left first. The order of positions answers that b comes
// later only when it lies strictly below or right, so the stable sort keeps frames at equal
// positions in their list order (the order alone, which never answers "equal", would not).
bool ReadsBefore(const PageObjectPtr& a, const PageObjectPtr& b) {
    return CompareFramesByPosition(FrameRect(*b), FrameRect(*a)) > 0;
}

}  // namespace

void SortTextFramesByPosition(PageObjectPage& page, uint8_t layoutKind) {
    if (page.objects.empty() || layoutKind != static_cast<uint8_t>(SourceKind::GridDocument)) return;
    Vector<size_t> places;
    Vector<PageObjectPtr> frames;
    for (size_t i = 0; i < page.objects.size(); ++i) {
        if (!page.objects[i] || !IsTextFrame(*page.objects[i])) continue;
        places.push_back(i);
        frames.push_back(std::move(page.objects[i]));
    }
    std::stable_sort(frames.begin(), frames.end(), ReadsBefore);
    for (size_t i = 0; i < places.size(); ++i)
        page.objects[places[i]] = std::move(frames[i]);
}

}  // namespace kx
