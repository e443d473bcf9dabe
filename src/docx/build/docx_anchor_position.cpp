/*
 * Turns an anchor's origin and alignment codes into a reference code and an offset from that
 * reference. Each axis is worked out separately: the origin picks the reference, then the
 * alignment picks the formula. The placement is both input and output, because some cases adjust
 * the coordinate already in it, so the caller must fill it first. An unknown origin leaves its
 * axis untouched, while an unknown alignment sets the reference and keeps the coordinate.
 */
#include "docx/build/docx_anchor_position.h"

namespace kx {
namespace {

void ResolveHorizontal(const DocxPageBox& p, const DocxAnchorRequest& r, DocxAnchorPlacement& out) {
    const int32_t w = r.rect.right - r.rect.left;
    // L and R are margin widths, not edge positions, so W - L - R is the width between the
    // margins.
    const int32_t L = p.left, R = p.right, W = p.width;
    const int32_t from = r.horizontalFrom;
    switch (from) {
        case 0:
        // Origins 5 and 6 are the left and right margin strips. They share the left margin's
        // reference, so their offsets are converted to it below.
        case 5:
        case 6:
            out.horizontalReference = 1;
            break;
        case 1:
            out.horizontalReference = 0;
            break;
        case 2:
            out.horizontalReference = 2;
            break;
        case 3:
            out.horizontalReference = 3;
            break;
        default:
            return;
    }
    int32_t& x = out.x;
    switch (r.horizontalAlign) {
        case 0:
            // With W 600, L 100, R 80 and offset 10, origin 5 gives -90 and origin 6 gives 430,
            // which are 10 and 530 from the page's left edge.
            x = from == 5 ? r.offsetX - L : from == 6 ? r.offsetX + W - L - R : r.offsetX;
            break;
        case 1:
            x = from == 5 ? x - L : from == 6 ? W - L - R : 0;
            break;
        // With W 600, L 100, R 80 and w 50, origin 0 gives 370: the frame ends 520 from the page
        // edge, at the right margin.
        case 3:
            if (from == 0 || from == 2)
                x = W - L - R - w;
            else if (from == 1)
                x = W - w;
            else if (from == 6)
                x = W - L - w;
            else
                x = x - w;
            break;
        case 5:
            // Centred on the margin means centred on the page, measured from the margin.
            if (from == 0 || from == 2)
                x = (W - w) / 2 - L;
            else if (from == 1)
                x = (W - w) / 2;
            else if (from == 3)
                x = x - w / 2;
            else if (from == 5)
                x = (L - w) / 2 - L;
            else
                x = W - L - R + (R - w) / 2;
            break;
        default:
            break;
    }
}

void ResolveVertical(const DocxPageBox& p, const DocxAnchorRequest& r, DocxAnchorPlacement& out) {
    const int32_t h = r.rect.bottom - r.rect.top;
    const int32_t T = p.top, B = p.bottom, H = p.height;
    const int32_t from = r.verticalFrom;
    // Origins 7 and 8 are the top and bottom margin strips, measured from the top margin.
    switch (from) {
        case 0:
        case 7:
        case 8:
            out.verticalReference = 1;
            break;
        case 1:
            out.verticalReference = 0;
            break;
        case 2:
            out.verticalReference = 2;
            break;
        case 4:
            out.verticalReference = 3;
            break;
        default:
            return;
    }
    int32_t& y = out.y;
    switch (r.verticalAlign) {
        case 0:
            y = from == 7 ? r.offsetY - T : from == 8 ? r.offsetY + H - T - B : r.offsetY;
            break;
        case 2:
            if (from == 7)
                y = y - T;
            else if (from == 8)
                y = H - T - B;
            else if (from != 2)
                y = 0;
            break;
        // Origin 2 has no branch here or in the centred case, so y keeps its incoming value.
        case 4:
            if (from == 0)
                y = H - T - B - h;
            else if (from == 1)
                y = H - h;
            else if (from == 4 || from == 7)
                y = y - h;
            else if (from == 8)
                y = H - T - h;
            break;
        // With T 90 and h 40, origin 7 gives -65, which puts the frame 25 below the page's top,
        // midway in the strip.
        case 5:
            if (from == 0)
                y = (H - h) / 2 - T;
            else if (from == 1)
                y = (H - h) / 2;
            else if (from == 4)
                y = y - h / 2;
            else if (from == 7)
                y = (T - h) / 2 - T;
            else if (from == 8)
                y = H - T - B + (B - h) / 2;
            break;
        default:
            break;
    }
}

}  // namespace

void ResolveAnchorPosition(const DocxPageBox& page, const DocxAnchorRequest& request,
                           DocxAnchorPlacement& placement) {
    ResolveHorizontal(page, request, placement);
    ResolveVertical(page, request, placement);
}

}  // namespace kx
