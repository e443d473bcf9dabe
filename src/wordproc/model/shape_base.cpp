/*
 * Turns a shape's adjust values and frame rectangle into an outline and a text rectangle in box
 * units, and maps that text rectangle back onto a frame. BuildPath stores what BuildPresetOutline
 * answers, Finish then sets the box from the stored runs, and MapTextRect scales by that box, so
 * the order matters. Rebuild repeats the first two steps once adjust values have been given.
 */
#include "wordproc/model/shape_base.h"

#include <algorithm>

#include "base/checked.h"

namespace kx {

namespace {

struct TypeRange {
    int32_t first, last;
};

// The types whose outline may leave the box, so that Finish measures it: the callouts, the
// circular arrow, the cloud callout and the four line callouts of the later numbering.
constexpr TypeRange kMeasuredTypes[] = {{41, 52}, {61, 63}, {99, 99}, {106, 106}, {178, 181}};

bool IsMeasured(int32_t type) {
    return std::ranges::any_of(kMeasuredTypes,
                               [type](TypeRange r) { return type >= r.first && type <= r.last; });
}

void Widen(Rect& r, double x, double y) {
    RectExtendToPoint(r, SaturateCast<int32_t>(x), SaturateCast<int32_t>(y));
}

}  // namespace

// Copies field by field, so a field added to the record keeps its default in the copy until it
// gets a line here.
std::unique_ptr<TextEffectRecord> TextEffectRecord::clone() const {
    auto copy = std::make_unique<TextEffectRecord>();
    copy->text = text;
    copy->option = option;
    copy->text2 = text2;
    copy->pointSize = pointSize;
    std::copy(std::begin(style), std::end(style), copy->style);
    copy->color = color;
    copy->flag = flag;
    std::copy(std::begin(extra), std::end(extra), copy->extra);
    return copy;
}

ShapeBase::~ShapeBase() = default;

void ShapeBase::SetAdjustValue(uint32_t propertyId, int32_t value) {
    // An id below the first one wraps to a large slot, so one test refuses both sides: 326 gives
    // 65535, 336 gives 9, the last slot, and 337 gives 10.
    const uint16_t slot = uint16_t(propertyId - kFirstAdjustProperty);
    if (slot >= kShapeAdjustCount) return;
    adjust[slot] = value;
    adjustSet[slot] = 1;
}

Rect ShapeBase::MapTextRect(const Rect& rect) const {
    // The box is never narrower than the 1000 units it starts with; a degenerate one counts as 1.
    const double boxWidth = std::max<int64_t>(int64_t(box.right) - box.left, 1);
    const double boxHeight = std::max<int64_t>(int64_t(box.bottom) - box.top, 1);
    const double sx = (double(rect.right) - rect.left) / boxWidth;
    const double sy = (double(rect.bottom) - rect.top) / boxHeight;
    // Right and bottom are measured inward from the far edge. With a box from -200 to 1000, text
    // from 0 to 1000 and a frame from 0 to 2400, the scale is 2, left is 400 and right is 2400 -
    // 2400 = 0.
    auto edge = [](int32_t from, double units, double scale, int sign) {
        return ClampToInt32(int64_t(from) + sign * int64_t(SaturateCast<int32_t>(units * scale)));
    };
    return {edge(rect.left, double(textRect.left) - box.left, sx, 1),
            edge(rect.top, double(textRect.top) - box.top, sy, 1),
            edge(rect.right, double(textRect.right) - box.left, sx, -1),
            edge(rect.bottom, double(textRect.bottom) - box.top, sy, -1)};
}

void ShapeBase::SetTextRect(double left, double top, double right, double bottom) {
    textRect = {SaturateCast<int32_t>(left), SaturateCast<int32_t>(top), SaturateCast<int32_t>(right),
                SaturateCast<int32_t>(bottom)};
}

// Appends to the runs without clearing them, and keeps the earlier text rectangle when the builder
// answers none.
void ShapeBase::BuildPath(const Rect& rect) {
    if (objectKind != ShapeObjectKind::Preset) return;
    PresetOutline outline =
        BuildPresetOutline({.type = builderType_, .adjust = adjust, .adjustSet = adjustSet, .frame = rect});
    if (outline.textRect)
        SetTextRect(outline.textRect->left, outline.textRect->top, outline.textRect->right,
                    outline.textRect->bottom);
    if (outline.figure.empty()) return;
    ShapePathRun& run = ShapePathAddPoints(*this, outline.figure.size(), 1, 0);
    for (size_t i = 0; i < outline.figure.size(); ++i)
        run.SetPoint(i, outline.figure[i]);
}

ShapePathRun& ShapePathAddPoints(ShapeBase& shape, size_t n, uint8_t flag1, uint8_t flag2) {
    shape.runs.push_back(std::make_unique<ShapePathRun>(n, flag1, flag2));
    return *shape.runs.back();
}

Rect ShapeBase::ComputeBounds() const {
    Rect bounds = kShapeBox;
    for (const auto& run : runs) {
        const auto& p = run->points;
        for (size_t i = 0; i < p.size();) {
            Widen(bounds, p[i].x, p[i].y);
            // Null where the run ends inside a record, which then widens the bounds only by the
            // points it has.
            const auto next = [&](size_t k) -> const ShapePathPoint* {
                return i + k < p.size() ? &p[i + k] : nullptr;
            };
            size_t used = 1;
            switch (p[i].kind) {
                case PathPointKind::SpanRecord:
                    // The second point is an extent from the first: (900, 100) with (300, 200)
                    // reaches (1200, 300).
                    if (auto* n = next(1)) Widen(bounds, p[i].x + n->x, p[i].y + n->y);
                    used = 2;
                    break;
                case PathPointKind::EllipseArc:
                case PathPointKind::EllipseArcAlt:
                    if (auto* n = next(1)) Widen(bounds, n->x, n->y);
                    // The third point is not measured, but is stepped over so that it isn't read
                    // as the start of a record.
                    used = 3;
                    break;
                case PathPointKind::WideRecord:
                    if (auto* n = next(1)) Widen(bounds, p[i].x + n->x, p[i].y + n->y);
                    if (auto* n = next(3)) Widen(bounds, n->x, n->y);
                    used = 5;
                    break;
                default:
                    break;
            }
            i += used;
        }
    }
    return bounds;
}

void ShapeBase::Finish() {
    box = IsMeasured(type) ? ComputeBounds() : kShapeBox;
}

void ShapeBase::Rebuild(const Rect& rect) {
    // With no adjust value given, the outline, text rectangle and box stay as they were, whatever
    // the new rectangle.
    if (std::ranges::none_of(adjustSet, [](uint8_t set) { return set != 0; })) return;
    runs.clear();
    BuildPath(rect);
    Finish();
}

}  // namespace kx
