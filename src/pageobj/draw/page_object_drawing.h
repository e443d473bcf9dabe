// The drawers of the page-object model: one function per drawn kind, and DrawPageObject, which
// picks the drawer by kind. Each draws one object through the view's device context; anything that
// a document got wrong (an index past its table, a count past its points, a picture shorter than
// its header) skips the object and draws nothing of it.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

struct PageDrawView;
class PageObject;
class PageObjectPage;
class PagePathCommand;
class PagePicture;
class PagePrimitive;
class PageShape;
class PageShapeGroup;
class PageTextBox;
class PageTextString;
class PdfContentObject;
class DeviceContext;

// Draws one object of the page with the view's clip region applied to the kinds that it clips.
void DrawPageObject(const PageDrawView& view, PageObject& object, const PageObjectPage& page);

void DrawPagePrimitive(const PageDrawView& view, const PagePrimitive& primitive);
void DrawPagePathCommand(const PageDrawView& view, const PagePathCommand& command);
void DrawPdfContentObject(const PageDrawView& view, const PageObjectPage& page,
                          const PdfContentObject& object, const Rect& visibleTwips);

void DrawPageTextBox(const PageDrawView& view, PageTextBox& box);
// Lays the box out without drawing: each run's character rectangles and run rectangle, in twips.
void DrawPageTextBoxShaped(const PageDrawView& view, PageTextBox& box);
void DrawPageTextString(const PageDrawView& view, const PageTextString& string);

void DrawPageShape(const PageDrawView& view, PageShape& shape, const PageObjectPage& page);
void DrawPageShapeGroup(const PageDrawView& view, PageShapeGroup& group, const PageObjectPage& page);
// Whether the reflow view draws the shape.
bool IsShapeDrawnInReflow(PageShape& shape);

// Pictures, each from the list that its kind names: kind '8' the page's first image list (a
// placeholder where it names none), kind 'b' the document's pictures, the backquote kind the
// page's second image list. DrawPagePicture hands the other two kinds on to theirs.
void DrawPagePicture(const PageDrawView& view, const PagePicture& picture, const PageObjectPage& page);
void DrawDocumentPicture(const PageDrawView& view, const PagePicture& picture);
void DrawPagePictureAlt(const PageDrawView& view, const PagePicture& picture, const PageObjectPage& page);

// One selection box, turned by `angle` about (cx, cy) when that is not 0.
struct SelectionBox {
    int32_t x1, y1, x2, y2;
    bool highlighted;
    int32_t cx = 0, cy = 0, angle = 0;
};
void DrawPageFrame(const PageDrawView& view, const SelectionBox& box);

// Point helpers of the view and slides. RotatePoint turns clockwise on a y-down screen and
// truncates; ScalePointAbout rounds half away from zero.
void RotatePoint(Point centre, Point& point, double degrees);
void ScalePointAbout(Point origin, Point& point, double sx, double sy);
void ScaleRectAbout(Point origin, Rect& rect, double sx, double sy);
inline void ScalePointAboutUniform(Point origin, Point& point, double s) {
    ScalePointAbout(origin, point, s, s);
}
inline void ScaleRectAboutUniform(Point origin, Rect& rect, double s) {
    ScaleRectAbout(origin, rect, s, s);
}

}  // namespace kx
