#include "docx/frames/docx_anchor_position.h"

namespace kx {
namespace {

// The readers' codes, as the request's comments list them.
namespace align {
inline constexpr int32_t kNone = 0, kLeft = 1, kTop = 2, kRight = 3, kBottom = 4, kCentre = 5;
}
namespace horizontal_from {
inline constexpr int32_t kMargin = 0, kPage = 1, kColumn = 2, kCharacter = 3, kLeftMargin = 5,
                         kRightMargin = 6;
}
namespace vertical_from {
inline constexpr int32_t kMargin = 0, kPage = 1, kParagraph = 2, kLine = 4, kTopMargin = 7, kBottomMargin = 8;
}
// The model's reference codes.
namespace reference {
inline constexpr uint8_t kPage = 0, kMargin = 1, kColumnOrParagraph = 2, kCharacterOrLine = 3;
}

void ResolveHorizontal(const DocxPageBox& p, const DocxAnchorRequest& r, DocxAnchorPlacement& out) {
    using namespace horizontal_from;
    const int32_t w = r.rect.right - r.rect.left;
    const int32_t L = p.left, R = p.right, W = p.width;
    const int32_t from = r.horizontalFrom;
    switch (from) {
        case kMargin:
        case kLeftMargin:
        case kRightMargin:
            out.horizontalReference = reference::kMargin;
            break;
        case kPage:
            out.horizontalReference = reference::kPage;
            break;
        case kColumn:
            out.horizontalReference = reference::kColumnOrParagraph;
            break;
        case kCharacter:
            out.horizontalReference = reference::kCharacterOrLine;
            break;
        default:
            return;
    }
    int32_t& x = out.x;
    switch (r.horizontalAlign) {
        case align::kNone:
            x = from == kLeftMargin    ? r.offsetX - L
                : from == kRightMargin ? r.offsetX + W - L - R
                                       : r.offsetX;
            break;
        case align::kLeft:
            x = from == kLeftMargin ? x - L : from == kRightMargin ? W - L - R : 0;
            break;
        case align::kRight:
            if (from == kMargin || from == kColumn)
                x = W - L - R - w;
            else if (from == kPage)
                x = W - w;
            else if (from == kRightMargin)
                x = W - L - w;
            else
                x = x - w;
            break;
        case align::kCentre:
            // Centred on the margin means centred on the page, measured from the margin.
            if (from == kMargin || from == kColumn)
                x = (W - w) / 2 - L;
            else if (from == kPage)
                x = (W - w) / 2;
            else if (from == kCharacter)
                x = x - w / 2;
            else if (from == kLeftMargin)
                x = (L - w) / 2 - L;
            else
                x = W - L - R + (R - w) / 2;
            break;
        default:
            break;
    }
}

void ResolveVertical(const DocxPageBox& p, const DocxAnchorRequest& r, DocxAnchorPlacement& out) {
    using namespace vertical_from;
    const int32_t h = r.rect.bottom - r.rect.top;
    const int32_t T = p.top, B = p.bottom, H = p.height;
    const int32_t from = r.verticalFrom;
    switch (from) {
        case kMargin:
        case kTopMargin:
        case kBottomMargin:
            out.verticalReference = reference::kMargin;
            break;
        case kPage:
            out.verticalReference = reference::kPage;
            break;
        case kParagraph:
            out.verticalReference = reference::kColumnOrParagraph;
            break;
        case kLine:
            out.verticalReference = reference::kCharacterOrLine;
            break;
        default:
            return;
    }
    int32_t& y = out.y;
    switch (r.verticalAlign) {
        case align::kNone:
            y = from == kTopMargin      ? r.offsetY - T
                : from == kBottomMargin ? r.offsetY + H - T - B
                                        : r.offsetY;
            break;
        case align::kTop:
            if (from == kTopMargin)
                y = y - T;
            else if (from == kBottomMargin)
                y = H - T - B;
            else if (from != kParagraph)
                y = 0;
            break;
        case align::kBottom:
            if (from == kMargin)
                y = H - T - B - h;
            else if (from == kPage)
                y = H - h;
            else if (from == kLine || from == kTopMargin)
                y = y - h;
            else if (from == kBottomMargin)
                y = H - T - h;
            break;
        case align::kCentre:
            if (from == kMargin)
                y = (H - h) / 2 - T;
            else if (from == kPage)
                y = (H - h) / 2;
            else if (from == kLine)
                y = y - h / 2;
            else if (from == kTopMargin)
                y = (T - h) / 2 - T;
            else if (from == kBottomMargin)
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
