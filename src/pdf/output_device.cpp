#include "pdf/output_device.h"

#include <GfxState.h>
#include <PDFDoc.h>

#include <algorithm>
#include <cmath>

#include "base/heap.h"
#include "pdf/cairo_path.h"
#include "pdf/icc_space_store.h"

namespace kx {

PdfOutputDevice::PdfOutputDevice() = default;

PdfOutputDevice::~PdfOutputDevice() {
    // cairo's global caches are left alone: another render may be suspended in mid-page and still
    // hold fonts and patterns from them.
    setCairoContext(nullptr);
    for (cairo_pattern_t* pattern :
         {strokePattern_, fillPattern_, group_, mask_, shapePattern_, stencilMask_})
        cairo_pattern_destroy(pattern);
    for (cairo_pattern_t* pattern : maskStack_)
        cairo_pattern_destroy(pattern);
    if (textClipPath_) cairo_path_destroy(textClipPath_);
}

void PdfOutputDevice::attachDocument(PDFDoc* doc, PdfCairoFontEngine* fonts) {
    doc_ = doc;
    fonts_ = fonts;
}

void PdfOutputDevice::setCairoContext(cairo_t* cr) {
    if (cr_) cairo_destroy(cr_);
    cr_ = cr ? cairo_reference(cr) : nullptr;
    if (!cr && shape_) {
        // A render abandoned inside knockout groups still holds one reference for each of them.
        for (int open = std::max(knockoutCount_, 1); open > 0; --open)
            cairo_destroy(shape_);
        shape_ = nullptr;
        knockoutCount_ = 0;
        groups_.clear();
    }
}

int PdfOutputDevice::finish() {
    if (cr_ && cairo_status(cr_) != CAIRO_STATUS_SUCCESS) recordError(kPdfDrawError);
    return error_;
}

bool PdfOutputDevice::paintingAllowed() {
    if (!cancelled_ && tick_.tick && !tick_.tick(tick_.context)) cancelled_ = true;
    return !cancelled_ && cr_;
}

// poppler builds every path in memory of its own, outside the engine's heap: a path may hold a
// few dozen subpaths for each megabyte the heap has free. Past that the page's later paths are
// not drawn.
constexpr size_t kSubpathsPerFreeMegabyte = 80;
constexpr size_t kMegabyte = size_t{1} << 20;

int PdfOutputDevice::paintableSubpaths(const GfxPath* path) {
    if (pathsOff_) return 0;
    const int count = path->getNumSubpaths();
    if (GetHeapLimit() == 0) return count;
    const size_t cap = GetTotalFree() / kMegabyte * kSubpathsPerFreeMegabyte;
    if (size_t(count) <= cap + 1) return count;
    pathsOff_ = true;
    return int(cap + 1);
}

void PdfOutputDevice::beginForm(Ref) {
    // The interpreter's own abort counter restarts in every form, so a page made of many small
    // forms would never see a cancel without this tick.
    paintingAllowed();
}

void PdfOutputDevice::setDefaultCTM(const double* ctm) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
    if (cr_) cairo_transform(cr_, &matrix);
    if (shape_) cairo_transform(shape_, &matrix);
    OutputDev::setDefaultCTM(ctm);
}

void PdfOutputDevice::startPage(int, GfxState* state, XRef*) {
    if (state) pagePixels_ = state->getPageWidth() * state->getPageHeight();
    cairo_pattern_destroy(fillPattern_);
    cairo_pattern_destroy(strokePattern_);
    fillPattern_ = cairo_pattern_create_rgb(0, 0, 0);
    strokePattern_ = cairo_pattern_create_rgb(0, 0, 0);
}

void PdfOutputDevice::dump() {
    // Inside a glyph or a tiling cell the context draws on a surface of its own, not the page.
    if (progress_.copy && cr_ && !inType3Char_ && patternDepth_ == 0)
        progress_.copy(progress_.context, cairo_get_target(cr_));
}

// ----- graphics state

void PdfOutputDevice::saveState(GfxState*) {
    if (!cr_) return;
    cairo_save(cr_);
    if (shape_) cairo_save(shape_);
    maskStack_.push_back(mask_ ? cairo_pattern_reference(mask_) : nullptr);
}

void PdfOutputDevice::restoreState(GfxState* state) {
    if (!cr_) return;
    cairo_restore(cr_);
    if (shape_) cairo_restore(shape_);
    // cairo keeps none of these, so they are taken again from the restored state. It keeps the
    // font face, but that of its own saved level: a font first used inside the saved level is
    // gone from cairo while the restored state still names it, and the next string would be
    // drawn in cairo's default face, so the font is taken again too.
    needFontUpdate_ = true;
    updateFillColor(state);
    updateStrokeColor(state);
    updateFillOpacity(state);
    updateStrokeOpacity(state);
    updateBlendMode(state);
    cairo_pattern_destroy(mask_);
    mask_ = nullptr;
    if (!maskStack_.empty()) {
        mask_ = maskStack_.back();
        maskStack_.pop_back();
    }
}

void PdfOutputDevice::updateAll(GfxState* state) {
    updateLineDash(state);
    updateLineJoin(state);
    updateLineCap(state);
    updateLineWidth(state);
    updateMiterLimit(state);
    updateFillColor(state);
    updateStrokeColor(state);
    updateFillOpacity(state);
    updateStrokeOpacity(state);
    updateBlendMode(state);
    needFontUpdate_ = true;
}

void PdfOutputDevice::updateCTM(GfxState* state, double m11, double m12, double m21, double m22, double m31,
                                double m32) {
    if (!cr_) return;
    cairo_matrix_t matrix, inverse;
    cairo_matrix_init(&matrix, m11, m12, m21, m22, m31, m32);
    inverse = matrix;
    if (cairo_matrix_invert(&inverse) != CAIRO_STATUS_SUCCESS) return;
    cairo_transform(cr_, &matrix);
    if (shape_) cairo_transform(shape_, &matrix);
    // Line parameters are in user space, so they must be given again under the new matrix.
    updateLineDash(state);
    updateLineJoin(state);
    updateLineCap(state);
    updateLineWidth(state);
}

void PdfOutputDevice::updateLineDash(GfxState* state) {
    if (!cr_) return;
    double phase = 0;
    const std::vector<double>& dash = state->getLineDash(&phase);
    // cairo refuses a dash whose lengths are negative or all zero and then draws nothing more on
    // the page; such a dash is drawn solid.
    double total = 0;
    bool negative = false;
    for (double length : dash) {
        total += length;
        negative |= length < 0;
    }
    const bool usable = !dash.empty() && !negative && total > 0 && std::isfinite(total);
    for (cairo_t* cr : {cr_, shape_}) {
        if (!cr) continue;
        if (usable)
            cairo_set_dash(cr, dash.data(), static_cast<int>(dash.size()), phase);
        else
            cairo_set_dash(cr, nullptr, 0, 0);
    }
}

void PdfOutputDevice::updateLineJoin(GfxState* state) {
    if (!cr_) return;
    static constexpr cairo_line_join_t kJoins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND,
                                                   CAIRO_LINE_JOIN_BEVEL};
    const int join = state->getLineJoin();
    if (join >= 0 && join <= 2) cairo_set_line_join(cr_, kJoins[join]);
    if (shape_) cairo_set_line_join(shape_, cairo_get_line_join(cr_));
}

void PdfOutputDevice::updateLineCap(GfxState* state) {
    if (!cr_) return;
    static constexpr cairo_line_cap_t kCaps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND,
                                                 CAIRO_LINE_CAP_SQUARE};
    const int cap = state->getLineCap();
    if (cap >= 0 && cap <= 2) cairo_set_line_cap(cr_, kCaps[cap]);
    if (shape_) cairo_set_line_cap(shape_, cairo_get_line_cap(cr_));
}

void PdfOutputDevice::updateMiterLimit(GfxState* state) {
    for (cairo_t* cr : {cr_, shape_})
        if (cr) cairo_set_miter_limit(cr, state->getMiterLimit());
}

void PdfOutputDevice::updateLineWidth(GfxState* state) {
    if (!cr_) return;
    double width = state->getLineWidth();
    if (width == 0) {
        // The thinnest line the device can show: one device pixel.
        double x = 1, y = 1;
        cairo_device_to_user_distance(cr_, &x, &y);
        width = std::fmin(std::fabs(x), std::fabs(y));
    }
    cairo_set_line_width(cr_, width);
    if (shape_) cairo_set_line_width(shape_, cairo_get_line_width(cr_));
}

void PdfOutputDevice::replacePattern(cairo_pattern_t*& pattern, const GfxRGB& rgb, double opacity) {
    cairo_pattern_destroy(pattern);
    pattern = cairo_pattern_create_rgba(colToDbl(rgb.r), colToDbl(rgb.g), colToDbl(rgb.b), opacity);
}

void PdfOutputDevice::setIccSpaces(IccSpaceStore* spaces) {
    iccSpaces_ = spaces;
    if (spaces) spaces->LendTo(*this);
}

void PdfOutputDevice::updateFillColorSpace(GfxState* state) {
    if (iccSpaces_) iccSpaces_->Note(state->getFillColorSpace());
}

void PdfOutputDevice::updateStrokeColorSpace(GfxState* state) {
    if (iccSpaces_) iccSpaces_->Note(state->getStrokeColorSpace());
}

void PdfOutputDevice::noteImageSpace(GfxImageColorMap* colorMap) {
    if (iccSpaces_ && colorMap) iccSpaces_->Note(colorMap->getColorSpace());
}

void PdfOutputDevice::updateFillColor(GfxState* state) {
    state->getFillRGB(&fillColor_);
    replacePattern(fillPattern_, fillColor_, fillOpacity_);
}

void PdfOutputDevice::updateStrokeColor(GfxState* state) {
    state->getStrokeRGB(&strokeColor_);
    replacePattern(strokePattern_, strokeColor_, strokeOpacity_);
}

void PdfOutputDevice::updateFillOpacity(GfxState* state) {
    fillOpacity_ = state->getFillOpacity();
    replacePattern(fillPattern_, fillColor_, fillOpacity_);
}

void PdfOutputDevice::updateStrokeOpacity(GfxState* state) {
    strokeOpacity_ = state->getStrokeOpacity();
    replacePattern(strokePattern_, strokeColor_, strokeOpacity_);
}

void PdfOutputDevice::updateBlendMode(GfxState* state) {
    // Multiply is honoured so that highlight marks leave the text under them readable; the other
    // blend modes are drawn as Normal. A knockout group's Source operator is kept.
    if (!cr_) return;
    const cairo_operator_t current = cairo_get_operator(cr_);
    if (state->getBlendMode() == gfxBlendMultiply)
        cairo_set_operator(cr_, CAIRO_OPERATOR_MULTIPLY);
    else if (current == CAIRO_OPERATOR_MULTIPLY)
        cairo_set_operator(cr_, CAIRO_OPERATOR_OVER);
}

// ----- painting

void PdfOutputDevice::paintPath(GfxState* state, cairo_fill_rule_t rule) {
    if (!paintingAllowed()) return;
    const int subpaths = paintableSubpaths(state->getPath());
    if (subpaths == 0) return;
    AppendPath(cr_, state->getPath(), subpaths);
    cairo_set_fill_rule(cr_, rule);
    cairo_set_source(cr_, fillPattern_);
    paintCurrentPath(PathPaint::Fill);
    if (shape_) {
        cairo_set_fill_rule(shape_, rule);
        AppendPath(shape_, state->getPath(), subpaths);
        cairo_fill(shape_);
    }
}

void PdfOutputDevice::paintCurrentPath(PathPaint paint) {
    if (!mask_ && !stencilMask_) {
        if (paint == PathPaint::Fill)
            cairo_fill(cr_);
        else
            cairo_stroke(cr_);
        return;
    }
    // Under a soft mask the path only bounds where the mask lets the source through.
    cairo_save(cr_);
    if (paint == PathPaint::Fill) {
        cairo_clip(cr_);
    } else {
        cairo_push_group(cr_);
        cairo_stroke_preserve(cr_);
        cairo_new_path(cr_);
        cairo_pop_group_to_source(cr_);
    }
    if (stencilMask_)
        maskWithStencil(cr_);
    else
        cairo_mask(cr_, mask_);
    cairo_restore(cr_);
}

void PdfOutputDevice::fill(GfxState* state) {
    paintPath(state, CAIRO_FILL_RULE_WINDING);
}
void PdfOutputDevice::eoFill(GfxState* state) {
    paintPath(state, CAIRO_FILL_RULE_EVEN_ODD);
}

void PdfOutputDevice::stroke(GfxState* state) {
    if (!paintingAllowed()) return;
    const int subpaths = paintableSubpaths(state->getPath());
    if (subpaths == 0) return;
    AppendPath(cr_, state->getPath(), subpaths);
    cairo_set_source(cr_, strokePattern_);
    paintCurrentPath(PathPaint::Stroke);
    if (shape_) {
        AppendPath(shape_, state->getPath(), subpaths);
        cairo_stroke(shape_);
    }
}

void PdfOutputDevice::clipPath(GfxState* state, cairo_fill_rule_t rule) {
    if (!cr_) return;
    for (cairo_t* cr : {cr_, shape_}) {
        if (!cr) continue;
        AppendPath(cr, state->getPath());
        cairo_set_fill_rule(cr, rule);
        cairo_clip(cr);
    }
}

void PdfOutputDevice::clip(GfxState* state) {
    clipPath(state, CAIRO_FILL_RULE_WINDING);
}
void PdfOutputDevice::eoClip(GfxState* state) {
    clipPath(state, CAIRO_FILL_RULE_EVEN_ODD);
}

void PdfOutputDevice::clipToStrokePath(GfxState* state) {
    if (!cr_) return;
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    double phase = 0;
    const std::vector<double>& dash = state->getLineDash(&phase);
    const StrokeStyle style{.width = state->getLineWidth(),
                            .cap = state->getLineCap(),
                            .join = state->getLineJoin(),
                            .miterLimit = state->getMiterLimit(),
                            .flatness = static_cast<double>(state->getFlatness()),
                            .dash = dash,
                            .dashPhase = phase};
    const std::optional<OutlinePath> path = CopyPopplerPath(state->getPath());
    if (!path) return;
    const std::optional<OutlinePath> outline = StrokeOutline(*path, style, matrix);
    if (!outline) return;
    for (cairo_t* cr : {cr_, shape_}) {
        if (!cr) continue;
        AppendOutline(cr, *outline);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_clip(cr);
    }
}

}  // namespace kx
