// Axial and radial shadings as cairo gradients, and tiling patterns as one rendered cell repeated.
#include <Gfx.h>
#include <GfxState.h>
#include <PDFDoc.h>
#include <Page.h>

#include <cmath>
#include <utility>

#include "pdf/output_device.h"

namespace kx {
namespace {

// Patterns may refer to themselves, directly or through forms and other patterns.
constexpr int kMaxPatternDepth = 8;
// A cell is rendered at device resolution, but never larger than this on a side; beyond it the
// cell is drawn by the interpreter tile by tile.
constexpr int kMaxCellPixels = 4096;

double Major(const cairo_matrix_t& m, bool alongX) {
    // Length of the unit vector of one axis after the matrix.
    return alongX ? std::hypot(m.xx, m.yx) : std::hypot(m.xy, m.yy);
}

}  // namespace

bool PdfOutputDevice::axialShadedFill(GfxState*, GfxAxialShading* shading, double tMin, double tMax) {
    double x0, y0, x1, y1;
    shading->getCoords(&x0, &y0, &x1, &y1);
    const double dx = x1 - x0, dy = y1 - y0;
    cairo_pattern_destroy(fillPattern_);
    fillPattern_ =
        cairo_pattern_create_linear(x0 + tMin * dx, y0 + tMin * dy, x0 + tMax * dx, y0 + tMax * dy);
    const bool extend = shading->getExtend0() || shading->getExtend1();
    cairo_pattern_set_extend(fillPattern_, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    return false;
}

bool PdfOutputDevice::axialShadedSupportExtend(GfxState*, GfxAxialShading* shading) {
    return shading->getExtend0() == shading->getExtend1();
}

bool PdfOutputDevice::radialShadedFill(GfxState*, GfxRadialShading* shading, double sMin, double sMax) {
    double x0, y0, r0, x1, y1, r1;
    shading->getCoords(&x0, &y0, &r0, &x1, &y1, &r1);
    const double dx = x1 - x0, dy = y1 - y0, dr = r1 - r0;
    cairo_pattern_destroy(fillPattern_);
    fillPattern_ = cairo_pattern_create_radial(x0 + sMin * dx, y0 + sMin * dy, r0 + sMin * dr, x0 + sMax * dx,
                                               y0 + sMax * dy, r0 + sMax * dr);
    const bool extend = shading->getExtend0() && shading->getExtend1();
    cairo_pattern_set_extend(fillPattern_, extend ? CAIRO_EXTEND_PAD : CAIRO_EXTEND_NONE);
    return false;
}

bool PdfOutputDevice::radialShadedSupportExtend(GfxState*, GfxRadialShading* shading) {
    return shading->getExtend0() == shading->getExtend1();
}

void PdfOutputDevice::updateFillColorStop(GfxState* state, double offset) {
    state->getFillRGB(&fillColor_);
    cairo_pattern_add_color_stop_rgba(fillPattern_, offset, colToDbl(fillColor_.r), colToDbl(fillColor_.g),
                                      colToDbl(fillColor_.b), fillOpacity_);
}

// The interpreter fills the shadings that the device does not take (function-based ones and
// meshes) as many small abutting polygons, and turns smoothing off meanwhile: smoothed, every
// shared edge would blend with what lies beneath and leave a grid of seams over the shading.
bool PdfOutputDevice::getVectorAntialias() {
    return cr_ && cairo_get_antialias(cr_) != CAIRO_ANTIALIAS_NONE;
}

void PdfOutputDevice::setVectorAntialias(bool antialias) {
    for (cairo_t* cr : {cr_, shape_})
        if (cr) cairo_set_antialias(cr, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

bool PdfOutputDevice::tilingPatternFill(GfxState* state, Gfx* gfx, Catalog*, GfxTilingPattern* pattern,
                                        const double* mat, int, int, int, int, double xStep, double yStep) {
    // An uncoloured pattern takes its colour from the fill, which the cell's content does not set;
    // the interpreter's own tiling draws it right, as it does any cell this device declines.
    const double* cell = pattern->getBBox();
    if (!cr_ || !doc_ || pattern->getPaintType() != 1 || xStep != cell[2] || yStep != cell[3] ||
        patternDepth_ >= kMaxPatternDepth || !paintingAllowed())
        return false;

    // The cell is drawn at the resolution it will have on the page, not at one pixel per unit.
    cairo_matrix_t patternMatrix, toDevice;
    cairo_matrix_init(&patternMatrix, mat[0], mat[1], mat[2], mat[3], mat[4], mat[5]);
    cairo_get_matrix(cr_, &toDevice);
    cairo_matrix_t cellToDevice;
    cairo_matrix_multiply(&cellToDevice, &patternMatrix, &toDevice);
    const double scaleX = std::fmax(Major(cellToDevice, true), 1e-6);
    const double scaleY = std::fmax(Major(cellToDevice, false), 1e-6);
    const double pixelsX = std::ceil(cell[2] * scaleX), pixelsY = std::ceil(cell[3] * scaleY);
    if (!(pixelsX >= 1 && pixelsY >= 1 && pixelsX <= kMaxCellPixels && pixelsY <= kMaxCellPixels))
        return false;
    const int width = static_cast<int>(pixelsX), height = static_cast<int>(pixelsY);
    cairo_surface_t* surface =
        cairo_surface_create_similar(cairo_get_target(cr_), CAIRO_CONTENT_COLOR_ALPHA, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    const double cellScaleX = width / cell[2], cellScaleY = height / cell[3];

    cairo_t* pageCr = cr_;
    cairo_t* pageShape = shape_;
    cr_ = cairo_create(surface);
    shape_ = nullptr;
    cairo_surface_destroy(surface);
    cairo_scale(cr_, cellScaleX, cellScaleY);
    ++patternDepth_;
    // A stencil being filled with this pattern belongs to the page, not to the cell's own surface.
    cairo_pattern_t* pageStencil = std::exchange(stencilMask_, nullptr);
    {
        const PDFRectangle box(cell[0], cell[1], cell[2], cell[3]);
        // The parent interpreter is passed on, so that its record of the forms and patterns being
        // drawn catches a cell that draws itself.
        Gfx cellGfx(doc_, this, pattern->getResDict(), &box, nullptr, nullptr, nullptr, gfx);
        // The cell starts from the default graphics state, not from the page's.
        updateAll(cellGfx.getState());
        cellGfx.display(pattern->getContentStream());
    }
    --patternDepth_;
    stencilMask_ = pageStencil;
    // The cell's text chose fonts of its own, and may have pushed the page's font out of the font
    // engine: the page's next string asks for its font again.
    currentFont_ = nullptr;
    needFontUpdate_ = true;
    cairo_pattern_t* tile = cairo_pattern_create_for_surface(cairo_get_target(cr_));
    cairo_destroy(cr_);
    cr_ = pageCr;
    shape_ = pageShape;
    if (cairo_pattern_status(tile) != CAIRO_STATUS_SUCCESS || cancelled_) {
        cairo_pattern_destroy(tile);
        return cancelled_;
    }

    double xMin, yMin, xMax, yMax;
    state->getUserClipBBox(&xMin, &yMin, &xMax, &yMax);
    cairo_rectangle(cr_, xMin, yMin, xMax - xMin, yMax - yMin);
    cairo_transform(cr_, &patternMatrix);
    cairo_matrix_t tileMatrix;
    cairo_matrix_init_scale(&tileMatrix, cellScaleX, cellScaleY);
    cairo_pattern_set_matrix(tile, &tileMatrix);
    cairo_pattern_set_extend(tile, CAIRO_EXTEND_REPEAT);
    cairo_set_source(cr_, tile);
    if (stencilMask_) {
        // An image mask filled with the pattern: the pattern shows only where the stencil paints.
        cairo_save(cr_);
        cairo_clip(cr_);
        maskWithStencil(cr_);
        cairo_restore(cr_);
    } else {
        cairo_fill(cr_);
    }
    cairo_pattern_destroy(tile);
    return true;
}

}  // namespace kx
