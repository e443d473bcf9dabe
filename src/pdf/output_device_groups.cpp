// Transparency groups through cairo's group redirection; knockout groups also track their shape
// on an alpha-only context; luminosity soft masks are computed from an image of the group.
#include <GfxState.h>

#include <cmath>

#include "pdf/output_device.h"

namespace kx {
namespace {

// Luminosity in 16.16 fixed point: 0.30, 0.59 and 0.11, summing to 65536 so that white gives 255.
constexpr uint32_t kRedWeight = 19661, kGreenWeight = 38666, kBlueWeight = 7209, kRound = 32829;

// The result holds the luminosity in the alpha byte and zero colour, which is the part
// cairo_mask() reads. The added constant rounds: pure red gives 255 * 19661 + 32829 = 5046384, and
// shifting by 16 leaves 77.
uint32_t LuminosityAlpha(uint32_t pixel) {
    const uint32_t r = (pixel >> 16) & 0xff, g = (pixel >> 8) & 0xff, b = pixel & 0xff;
    return ((r * kRedWeight + g * kGreenWeight + b * kBlueWeight + kRound) >> 16) << 24;
}

struct DeviceBox {
    double x1, y1, x2, y2;
};

// cairo gives the clip extents in user space, so two opposite corners are moved to device space. A
// matrix that flips an axis swaps them there, hence the ordering afterwards.
DeviceBox ClipInDevice(cairo_t* cr) {
    DeviceBox box;
    cairo_clip_extents(cr, &box.x1, &box.y1, &box.x2, &box.y2);
    cairo_user_to_device(cr, &box.x1, &box.y1);
    cairo_user_to_device(cr, &box.x2, &box.y2);
    if (box.x1 > box.x2) std::swap(box.x1, box.x2);
    if (box.y1 > box.y2) std::swap(box.y1, box.y2);
    return box;
}

// Counts the whole pixels a range touches: from 10.2 to 20.5 gives 21 - 10 = 11.
int SpanOf(double from, double to) {
    return static_cast<int>(std::ceil(to) - std::floor(from));
}

}  // namespace

// Pushes an entry that endTransparencyGroup() leaves in place; popGroupColorSpace() removes it
// once the group has been painted or made into a soft mask.
void PdfOutputDevice::beginTransparencyGroup(GfxState*, const double*, GfxColorSpace* blendingColorSpace,
                                             bool, bool knockout, bool) {
    if (!cr_) return;
    // Read before the push, since back() is the new group afterwards.
    const bool insideKnockout = !groups_.empty() && groups_.back().knockout;
    groups_.push_back({knockout, blendingColorSpace});
    if (knockout) {
        ++knockoutCount_;
        // The outermost knockout group makes the shape context, as large as the clip; a nested one
        // shares it.
        if (!shape_) {
            cairo_surface_t* target = cairo_get_target(cr_);
            const DeviceBox box = ClipInDevice(cr_);
            cairo_surface_t* surface = cairo_surface_create_similar(
                target, CAIRO_CONTENT_ALPHA, SpanOf(box.x1, box.x2), SpanOf(box.y1, box.y2));
            double dx, dy;
            cairo_surface_get_device_offset(target, &dx, &dy);
            // With the target's device offset and, below, the drawing context's matrix, the same
            // user coordinates land on the same pixels in both contexts.
            cairo_surface_set_device_offset(surface, dx, dy);
            shape_ = cairo_create(surface);
            cairo_surface_destroy(surface);
            cairo_set_source_rgb(shape_, 0, 0, 0);
            cairo_matrix_t matrix;
            cairo_get_matrix(cr_, &matrix);
            cairo_set_matrix(shape_, &matrix);
        } else {
            // Each nested knockout group holds one reference, which popGroupColorSpace() gives
            // back.
            cairo_reference(shape_);
        }
    }
    // The shape is redirected only when the parent group is knockout. endTransparencyGroup()
    // repeats this test, so that pushes and pops on shape_ stay paired.
    if (insideKnockout && shape_) cairo_push_group(shape_);
    cairo_push_group(cr_);
    // In a knockout group each element replaces what earlier ones left instead of blending over
    // it. The push saved the graphics state, so the pop brings the former operator back.
    cairo_set_operator(cr_, knockout ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
}

void PdfOutputDevice::endTransparencyGroup(GfxState*) {
    if (!cr_ || groups_.empty()) return;
    cairo_pattern_destroy(group_);
    group_ = cairo_pop_group(cr_);
    // The ended group is still on top of the stack, so its parent is the entry below it.
    const bool insideKnockout = groups_.size() > 1 && groups_[groups_.size() - 2].knockout;
    if (insideKnockout && shape_) {
        cairo_pattern_destroy(shapePattern_);
        shapePattern_ = cairo_pop_group(shape_);
    }
}

// The finished group goes down through the soft mask, which is used up here, or else by knocking
// out its shape, or else with the fill opacity.
void PdfOutputDevice::paintTransparencyGroup(GfxState*, const double*) {
    if (!cr_ || !group_) return;
    if (paintingAllowed()) {
        cairo_set_source(cr_, group_);
        if (mask_) {
            cairo_mask(cr_, mask_);
            cairo_pattern_destroy(mask_);
            mask_ = nullptr;
        } else if (shapePattern_) {
            // DEST_OUT first removes the backdrop in proportion to the shape's coverage, then ADD
            // puts the group into the space made. Coverage of 0.25 keeps three quarters of the
            // backdrop.
            cairo_save(cr_);
            cairo_set_operator(cr_, CAIRO_OPERATOR_DEST_OUT);
            cairo_set_source(cr_, shapePattern_);
            cairo_paint(cr_);
            cairo_set_operator(cr_, CAIRO_OPERATOR_ADD);
            cairo_set_source(cr_, group_);
            cairo_paint(cr_);
            cairo_restore(cr_);
            cairo_pattern_destroy(shapePattern_);
            shapePattern_ = nullptr;
        } else {
            cairo_paint_with_alpha(cr_, fillOpacity_);
        }
    }
    // The entry goes even when painting was skipped, which keeps the stack in step with the
    // interpreter's groups.
    popGroupColorSpace();
}

// An alpha mask is the group pattern itself with one more reference; a luminosity mask needs an
// image computed from it.
void PdfOutputDevice::setSoftMask(GfxState* state, const double*, bool alpha, Function*,
                                  GfxColor* backdropColor) {
    cairo_pattern_destroy(mask_);
    mask_ = nullptr;
    if (cr_ && group_) {
        if (alpha)
            mask_ = cairo_pattern_reference(group_);
        else
            setLuminosityMask(state, backdropColor);
    }
    popGroupColorSpace();
}

// Paints the group over its backdrop in an image as large as the clip, then turns each pixel's
// brightness into alpha. On an early return mask_ stays null, as the caller left it.
void PdfOutputDevice::setLuminosityMask(GfxState*, GfxColor* backdrop) {
    const DeviceBox box = ClipInDevice(cr_);
    const int width = SpanOf(box.x1, box.x2), height = SpanOf(box.y1, box.y2);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(image);
        return;
    }
    // A group without a colour space of its own has a black backdrop, as with no backdrop at all.
    GfxRGB rgb{0, 0, 0};
    GfxColorSpace* space = groups_.empty() ? nullptr : groups_.back().blendingColorSpace;
    if (space && backdrop) space->getRGB(backdrop, &rgb);
    cairo_t* maskCr = cairo_create(image);
    cairo_set_source_rgb(maskCr, rgb.r / 65536.0, rgb.g / 65536.0, rgb.b / 65536.0);
    cairo_paint(maskCr);
    cairo_matrix_t matrix;
    cairo_get_matrix(cr_, &matrix);
    cairo_set_matrix(maskCr, &matrix);

    // Without an enclosing group the image takes its offset from the target; otherwise it takes
    // the offset of the surface behind group_.
    const bool drawingOnTarget = cairo_get_group_target(cr_) == cairo_get_target(cr_);
    cairo_surface_t* offsetSource = cairo_get_group_target(cr_);
    if (!drawingOnTarget && cairo_pattern_get_surface(group_, &offsetSource) != CAIRO_STATUS_SUCCESS) {
        cairo_destroy(maskCr);
        cairo_surface_destroy(image);
        return;
    }
    double dx, dy;
    cairo_surface_get_device_offset(offsetSource, &dx, &dy);
    cairo_surface_set_device_offset(image, dx, dy);
    cairo_set_source(maskCr, group_);
    cairo_paint(maskCr);
    cairo_destroy(maskCr);

    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < width; ++x)
            row[x] = LuminosityAlpha(row[x]);
    }
    cairo_surface_mark_dirty(image);
    mask_ = cairo_pattern_create_for_surface(image);
    // The mask needs the same mapping as the group it came from: the current matrix when drawing
    // on the target, else the matrix the popped group carries.
    if (drawingOnTarget)
        cairo_pattern_set_matrix(mask_, &matrix);
    else {
        cairo_matrix_t groupMatrix;
        cairo_pattern_get_matrix(group_, &groupMatrix);
        cairo_pattern_set_matrix(mask_, &groupMatrix);
    }
    cairo_surface_destroy(image);
}

void PdfOutputDevice::clearSoftMask(GfxState*) {
    cairo_pattern_destroy(mask_);
    mask_ = nullptr;
}

// The first condition lowers knockoutCount_ even when it then fails, so the second branch must not
// count again. With two nested knockout groups, the first call goes from 2 to 1 and drops a
// reference; the second reaches 0 and clears shape_.
void PdfOutputDevice::popGroupColorSpace() {
    if (groups_.empty()) return;
    if (groups_.back().knockout && --knockoutCount_ == 0 && shape_) {
        cairo_destroy(shape_);
        shape_ = nullptr;
    } else if (groups_.back().knockout && shape_) {
        cairo_destroy(shape_);  // the reference taken when the group began
    }
    groups_.pop_back();
}

}  // namespace kx
