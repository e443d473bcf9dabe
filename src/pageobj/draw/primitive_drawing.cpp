// Primitives (rectangles, ellipses, straight lines), path commands with the clip stack they build,
// PDF page content, selection boxes and the small point helpers of the view.
#include <cmath>

#include "base/checked.h"
#include "base/math.h"
#include "graphics/brush.h"
#include "graphics/clip_region.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_document.h"

namespace kx {
namespace {

// A pen style of 255 stands for no outline: HasOutline tests for it, and PaintPathPolygons sets it
// on the pen of a path that has none.
constexpr int32_t kNoOutlineStyle = 255;
constexpr uint8_t kOpaqueByte = 255;
constexpr uint32_t kSelectedBoxColor = 0xBEBEBE;
constexpr uint8_t kTranslucent = 127;
constexpr uint32_t kSlideHighlight = 0x1A6DE0, kSlideSelection = 0x949494;

// Either mark alone suppresses the outline: a colour of -1 or the style 255. Callers test this
// before they cast the colour to unsigned, where -1 would become 0xFFFFFFFF.
bool HasOutline(const LineFormatRecord& format) {
    return format.penColor != -1 && format.penStyle != kNoOutlineStyle;
}

bool HasFill(const LineFormatRecord& format) {
    return format.fillColor != -1;
}

// Selects a pen and a brush for one object and puts the previous ones back after it.
class ToolScope {
  public:
    explicit ToolScope(DeviceContext& dc) : dc_(dc) {}
    // Runs before the members `pen` and `brush` are destroyed, so the previous tools are back in
    // the context while the scope's own still exist.
    ~ToolScope() {
        if (previousPen_) dc_.SelectPen(previousPen_);
        if (previousBrush_) dc_.SelectBrush(previousBrush_);
    }
    ToolScope(const ToolScope&) = delete;
    ToolScope& operator=(const ToolScope&) = delete;

    void UsePen() {
        PatternPen* previous = dc_.SelectPenAlt(&pen);
        // The first tool replaced is the one kept; a second call must not record the scope's own
        // pen as the one to restore.
        if (!previousPen_) previousPen_ = previous;
    }
    void UseBrush() {
        Brush* previous = dc_.SelectBrush(&brush);
        if (!previousBrush_) previousBrush_ = previous;
    }

    PatternPen pen;
    Brush brush;

  private:
    DeviceContext& dc_;
    PatternPen* previousPen_ = nullptr;
    Brush* previousBrush_ = nullptr;
};

// Sets the context's alpha for a block and puts the old value back at its end. The opacity arrives
// as a signed byte and is reread as unsigned: -1 becomes 255 (opaque), while 127 stays 127.
class OpacityScope {
  public:
    OpacityScope(DeviceContext& dc, int8_t opacity) : dc_(dc), saved_(dc.alpha) {
        dc.alpha = static_cast<uint8_t>(opacity);
    }
    ~OpacityScope() { dc_.alpha = saved_; }
    OpacityScope(const OpacityScope&) = delete;
    OpacityScope& operator=(const OpacityScope&) = delete;

  private:
    DeviceContext& dc_;
    uint8_t saved_;
};

void DrawLinePrimitive(const PageDrawView& view, const LineFormatRecord& format, const ObjectBounds& b) {
    if (!HasOutline(format)) return;
    DeviceContext& dc = *view.dc;
    ToolScope tools(dc);
    tools.pen.Set(format.penStyle, view.Tx(format.width), static_cast<uint32_t>(format.penColor));
    tools.pen.SetLineStyle(format.lineStyle);
    tools.UsePen();
    // For a line, the width and height of the bounds are read as the second end point, not as
    // extents: left 100 with width 400 runs from 100 to 400, not to 500.
    dc.DrawLine(view.X(b.left), view.Y(b.top), view.X(b.width), view.Y(b.height));
}

// The polygons of a path command mapped to target pixels; false when its counts claim more points
// than it holds.
bool MapPolygons(const PageDrawView& view, const PagePathCommand& command, Vector<Point>& points,
                 Vector<uint16_t>& counts) {
    // Summed in 64 bits, so a long list of counts cannot wrap round and pass the check against the
    // points held.
    uint64_t total = 0;
    counts.reserve(command.pointCounts.size());
    for (const int16_t n : command.pointCounts) {
        if (n < 0) return false;
        total += static_cast<uint16_t>(n);
        counts.push_back(static_cast<uint16_t>(n));
    }
    // Counts of 4 and 3 need seven points, so a command holding six is refused. Points beyond the
    // total are ignored. On false `counts` may already be filled, and callers must drop it.
    if (total > command.points.size()) return false;
    points.reserve(total);
    for (size_t i = 0; i < total; ++i)
        points.push_back({view.X(command.points[i].x), view.Y(command.points[i].y)});
    return true;
}

// The command's polygons added to the top region, made for the target when the top has none; a
// command whose counts claim more points than it holds leaves the stack as it was.
void AddPolygonsToRegion(const PageDrawView& view, const PagePathCommand& command, ClipStack& stack) {
    Vector<Point> points;
    Vector<uint16_t> counts;
    if (!MapPolygons(view, command, points, counts)) return;
    // Asked for only after the mapping has succeeded, since this call may create a region on the
    // stack.
    ClipRegion* region = stack.TopRegionFor(view.dc->width(), view.dc->height());
    if (!region) return;
    region->AddPolygons(points.data(), counts.data(), static_cast<int>(counts.size()), 1);
}

void AddPathToClipRegion(const PageDrawView& view, const PagePathCommand& command) {
    // Without polygons, return before TopRegionFor can make a region for nothing.
    if (command.pointCounts.empty()) return;
    AddPolygonsToRegion(view, command, *view.clipStack);
}

void PaintPathPolygons(const PageDrawView& view, const PagePathCommand& command,
                       const LineFormatRecord& format) {
    Vector<Point> points;
    Vector<uint16_t> counts;
    if (!MapPolygons(view, command, points, counts)) return;
    DeviceContext& dc = *view.dc;
    ClipRegionScope clip(dc, view.clipStack ? view.clipStack->Current() : nullptr);
    ToolScope tools(dc);
    // Polygon uses whatever pen and brush are selected, so a missing outline or fill needs an
    // explicit empty tool; otherwise the context's previous one would paint.
    if (HasOutline(format))
        tools.pen.Set(format.penStyle, view.Tx(format.width), static_cast<uint32_t>(format.penColor));
    else
        tools.pen.Set(kNoOutlineStyle, 0, 0);
    if (HasFill(format))
        tools.brush.SetColorRef(static_cast<uint32_t>(format.fillColor));
    else
        tools.brush.kind = BrushKind::None;
    tools.UsePen();
    tools.UseBrush();
    // Covers both fill and outline, unlike DrawPagePrimitive, where the opacity applies to the
    // fill alone.
    OpacityScope opacity(dc, command.opacity);
    size_t at = 0;
    // Polygons lie end to end in `points`: counts of 4 and 3 start at 0 and 4. Each is painted by
    // its own call, so an inner one cuts no hole in an outer one.
    for (const uint16_t n : counts) {
        dc.Polygon(points.data() + at, n);
        at += n;
    }
}

}  // namespace

void DrawPagePrimitive(const PageDrawView& view, const PagePrimitive& primitive) {
    // Must come before the cast, which would turn a negative index into a huge one.
    if (primitive.lineFormat < 0) return;
    const LineFormatRecord* format = view.document->GetLineFormat(static_cast<size_t>(primitive.lineFormat));
    if (!format) return;
    const ObjectBounds b = primitive.Placement(view.reflow());
    if (primitive.type == uint8_t(PrimitiveType::Line)) {
        DrawLinePrimitive(view, *format, b);
        return;
    }
    DeviceContext& dc = *view.dc;
    const int32_t left = view.X(b.left), top = view.Y(b.top);
    // The far edge is added in 64 bits and then mapped, rather than mapping the width by itself,
    // so a box near the end of the coordinate range does not overflow.
    const int32_t right = view.X(int64_t{b.left} + b.width), bottom = view.Y(int64_t{b.top} + b.height);
    const bool rectangle = primitive.type == uint8_t(PrimitiveType::Rectangle);
    ToolScope tools(dc);
    if (HasFill(*format)) {
        // Ends with this block, so the outline below is drawn at the context's own alpha, over the
        // finished fill.
        OpacityScope opacity(dc, primitive.opacity);
        tools.brush.SetColorRef(static_cast<uint32_t>(format->fillColor));
        tools.UseBrush();
        rectangle ? dc.FillRect(left, top, right, bottom) : dc.FillEllipse(left, top, right, bottom);
    }
    if (HasOutline(*format)) {
        tools.pen.Set(format->penStyle, view.Tx(format->width), static_cast<uint32_t>(format->penColor));
        tools.pen.SetLineStyle(format->lineStyle);
        tools.UsePen();
        rectangle ? dc.FrameRect(left, top, right, bottom) : dc.FrameEllipse(left, top, right, bottom);
    }
}

// Commands work through the view's shared clip stack, so their order matters: a region pushed and
// filled by earlier calls limits later paints until it is popped. Without a stack, or once it has
// failed, even painting is skipped.
void DrawPagePathCommand(const PageDrawView& view, const PagePathCommand& command) {
    ClipStack* stack = view.clipStack;
    if (!stack || stack->failed()) return;
    const LineFormatRecord* format =
        command.lineFormat < 0 ? nullptr
                               : view.document->GetLineFormat(static_cast<size_t>(command.lineFormat));
    switch (PathOperation(command.command)) {
        // Push and pop ignore the line format, so a missing format cannot unbalance the stack;
        // adding and painting both require one.
        case PathOperation::PushClip:
            stack->PushClipRegion();
            return;
        case PathOperation::AddToClip:
            if (format) AddPathToClipRegion(view, command);
            return;
        case PathOperation::PopClip:
            stack->PopClipRegion();
            return;
        case PathOperation::Paint:
            if (format) PaintPathPolygons(view, command, *format);
            return;
    }
}

void DrawPdfContentObject(const PageDrawView& view, const PageObjectPage& page,
                          const PdfContentObject& object, const Rect& visibleTwips) {
    if (view.layoutKind != uint8_t(SourceKind::Pdf) || !view.drawPdfPage) return;
    view.drawPdfPage(view, page, object.pdfPage, visibleTwips);
}

void DrawPageFrame(const PageDrawView& view, const SelectionBox& box) {
    // Switching selection boxes off hides selected stretches only; highlighted ones are still
    // drawn.
    if (!box.highlighted && !view.selectionBoxes) return;
    DeviceContext& dc = *view.dc;
    uint32_t color = kSelectedBoxColor;
    uint8_t opacity = kTranslucent;
    if (view.lightOnDarkSlide()) {
        color = box.highlighted ? kSlideHighlight : kSlideSelection;
        opacity = kOpaqueByte;
    } else if (box.highlighted) {
        color = view.highlightColor;
        // A highlight colour other than the default is painted opaque. The text stays readable
        // because DrawRun paints these boxes before its characters.
        opacity = color == kDefaultHighlightColor ? kTranslucent : kOpaqueByte;
    }
    ToolScope tools(dc);
    tools.brush.SetColorRef(color);
    tools.UseBrush();
    OpacityScope scope(dc, static_cast<int8_t>(opacity));
    if (box.angle == 0) {
        dc.FillRect(box.x1, box.y1, box.x2, box.y2);
        return;
    }
    // Listed in order round the box, so the turned polygon does not cross itself. The pivot is the
    // whole text box's centre, which keeps every stretch in line with the rotated text.
    Point corners[4] = {{box.x1, box.y1}, {box.x2, box.y1}, {box.x2, box.y2}, {box.x1, box.y2}};
    for (Point& p : corners)
        RotatePoint({box.cx, box.cy}, p, box.angle);
    dc.FillPolygon(corners, 4);
}

// With y growing downwards, positive degrees turn clockwise: (110, 100) about (100, 100) by 90
// gives (100, 110).
void RotatePoint(Point centre, Point& point, double degrees) {
    const double r = DegreesToRadians(degrees);
    // In doubles throughout: a box near the ends of the coordinate range turns past them.
    const double dx = double(point.x) - centre.x, dy = double(point.y) - centre.y;
    const double c = MathCos(r), s = MathSin(r);
    // The offset is truncated before the centre is added, so rounding goes towards the centre on
    // every side.
    point.x = SaturateCast<int32_t>(std::trunc(dx * c - dy * s) + centre.x);
    point.y = SaturateCast<int32_t>(std::trunc(dx * s + dy * c) + centre.y);
}

void ScalePointAbout(Point origin, Point& point, double sx, double sy) {
    auto scale = [](int32_t v, double f) {
        const double s = v * f;
        // Halves round away from zero, alike on both sides of the origin: 5 at 0.5 gives 3 and -5
        // gives -3. Zero stays zero, as -0.5 truncates to it.
        return SaturateCast<int32_t>(std::trunc(s > 0 ? s + 0.5 : s - 0.5));
    };
    point.x = scale(point.x - origin.x, sx) + origin.x;
    point.y = scale(point.y - origin.y, sy) + origin.y;
}

// Scales two opposite corners without reordering them, so a negative factor leaves left greater
// than right: 10 to 20 about 0 by -1 becomes -10 to -20.
void ScaleRectAbout(Point origin, Rect& rect, double sx, double sy) {
    Point a{rect.left, rect.top}, b{rect.right, rect.bottom};
    ScalePointAbout(origin, a, sx, sy);
    ScalePointAbout(origin, b, sx, sy);
    rect = {a.x, a.y, b.x, b.y};
}

}  // namespace kx
