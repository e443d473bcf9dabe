#include "docx/frames/docx_frame_placement.h"

#include <algorithm>
#include <cstdlib>

#include "base/units.h"
#include "docx/frames/docx_build_context.h"
#include "docx/frames/paragraph_frame.h"
#include "docx/parts/docx_paragraph_properties.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"

namespace kx {
namespace {

constexpr uint8_t kBehindText = 0x02;    // flags0
constexpr uint8_t kFitToText = 0x10;     // flags1
constexpr uint8_t kAllowOverlap = 0x10;  // flags4
constexpr int32_t kPageRelative = 1;

// Beyond these gaps to the page's edge a square or tight wrap keeps its own distance.
constexpr int32_t kSquareWrapEdgeGap = 370;
constexpr int32_t kTightWrapEdgeGap = 200;

void SetWrap(FrameNode& frame, int32_t code) {
    frame.flags0 = static_cast<uint8_t>((frame.flags0 & ~0x30) | ((code & 3) << 4));
}

void SetBehindText(FrameNode& frame, bool on) {
    frame.flags0 = static_cast<uint8_t>(on ? frame.flags0 | kBehindText : frame.flags0 & ~kBehindText);
}

void Store(FrameNode& frame, const DocxAnchorPlacement& placement) {
    frame.horzAnchor = placement.horizontalReference;
    frame.vertAnchor = placement.verticalReference;
    frame.horzOffset = placement.x;
    frame.vertOffset = placement.y;
}

// Word's wrap distance for a gap between a frame and the page's edge, as it computes it.
int32_t EdgeGapDistance(int32_t gap) {
    return MulDivRound(gap, 14400, 2540);
}

}  // namespace

DocxPageBox DocxFramePlacement::pageBox() const {
    const WpPage* page = builder_.currentPage();
    if (!page)
        return {.width = kDefaultPageWidth,
                .height = kDefaultPageHeight,
                .left = 1440,
                .top = 1440,
                .right = 1440,
                .bottom = 1440};
    const PageSetup& setup = page->pageSetup;
    return {.width = page->pageSize.width,
            .height = page->pageSize.height,
            .left = setup.marginLeft,
            .top = std::abs(setup.marginTop),
            .right = setup.marginRight,
            .bottom = std::abs(setup.marginBottom)};
}

void DocxFramePlacement::positionFromFrameProps(const ParagraphFrameProps* props,
                                                DocxAnchorPlacement& placement) const {
    const FrameNode* frame = builder_.drawingState().paragraphFrame;
    if (!props || !frame) return;
    const DocxAnchorRequest request{.offsetX = props->x,
                                    .offsetY = props->y,
                                    .horizontalAlign = static_cast<uint8_t>(props->xAlign),
                                    .verticalAlign = static_cast<uint8_t>(props->yAlign),
                                    .horizontalFrom = static_cast<uint8_t>(props->hAnchor),
                                    .verticalFrom = static_cast<uint8_t>(props->vAnchor & 0xFF),
                                    .rect = frame->rect};
    ResolveAnchorPosition(pageBox(), request, placement);
}

void DocxFramePlacement::positionFromVmlStyle(const FrameNode* frame, const DocxVmlPlacement* style,
                                              DocxAnchorPlacement& placement) const {
    if (!frame || !style) return;
    const DocxAnchorRequest request{.offsetX = style->marginLeft,
                                    .offsetY = style->marginTop,
                                    .horizontalAlign = style->horizontalAlign,
                                    .verticalAlign = style->verticalAlign,
                                    .horizontalFrom = style->horizontalFrom,
                                    .verticalFrom = style->verticalFrom,
                                    .rect = frame->rect};
    ResolveAnchorPosition(pageBox(), request, placement);
}

void DocxFramePlacement::placeParagraphFrame(const DocxParagraphProperties* properties) {
    FrameNode* frame = builder_.drawingState().paragraphFrame;
    const ParagraphFrameProps* props = properties ? properties->frameProps.get() : nullptr;
    if (!props || !frame) return;
    DocxAnchorPlacement placement;
    positionFromFrameProps(props, placement);
    Store(*frame, placement);
    if (builder_.inHeaderFooterPart()) {
        SetWrap(*frame, int32_t(FrameWrap::None));
        SetBehindText(*frame, true);
    } else {
        SetWrap(*frame, props->wrap % 4);
    }
}

void DocxFramePlacement::sizeParagraphFrame(const DocxParagraphProperties* properties) {
    FrameNode* frame = builder_.drawingState().paragraphFrame;
    if (!frame) return;
    int64_t width = 0, height = 0;
    const ParagraphNode* last = frame->lastParagraph();
    WpDocument& document = builder_.document();
    for (int32_t i = 0, n = last ? last->charCount() : 0; i < n; ++i) {
        const CharCell& cell = *last->charAt(i);
        const int32_t size = document.textAttrTable.at(cell.attr).size;
        // The mark takes no width of its own, but its line is as tall as it: a frame that holds only
        // floating shapes is still a line high.
        if (cell.isParagraphMark()) {
            height = std::max<int64_t>(height, size);
            continue;
        }
        if (cell.unit >= 256 && cell.unit <= 61439 && !cell.isAnchor()) {
            width += size;
            height = std::max<int64_t>(height, size);
        } else if (cell.isAnchor()) {
            const FrameNode* anchored = document.floatingFrames.findById(cell.unit);
            if (anchored && anchored->positionFlags() != 0) {
                width += anchored->extentX(false, false);
                height = std::max<int64_t>(height, anchored->extentY(false, false));
            }
        } else {
            width += size / 2;
            height = std::max<int64_t>(height, size);
        }
    }
    height = std::max<int64_t>(height, 0);
    Rect r = frame->rect;
    const ParagraphFrameProps* props = properties ? properties->frameProps.get() : nullptr;
    if (props) {
        const int64_t pageWidth = pageBox().width;
        if (props->width == 0 && r.right < width)
            r.right = static_cast<int32_t>(width > pageWidth ? pageWidth - frame->horzOffset : width);
        if (props->height == 0 && r.bottom < height) r.bottom = static_cast<int32_t>(height);
    }
    frame->setRect(r, false);
}

int DocxFramePlacement::applyVmlPlacement(FrameNode* frame, const DocxVmlPlacement* style, int32_t wrap) {
    if (!frame) return 1;
    DocxAnchorPlacement placement;
    positionFromVmlStyle(frame, style, placement);
    Store(*frame, placement);
    if (wrap >= 0) SetWrap(*frame, wrap % 4);
    if (builder_.inHeaderFooterPart()) SetBehindText(*frame, true);
    if (style && style->textLayout) {
        const DocxVmlPlacement::TextLayout& layout = *style->textLayout;
        frame->setVerticalAlign(layout.anchor % 4);
        frame->textRect = layout.insets;
        frame->flags1 = static_cast<uint8_t>(layout.fitShapeToText ? frame->flags1 | kFitToText
                                                                   : frame->flags1 & ~kFitToText);
    } else {
        frame->setVerticalAlign(0);
        frame->textRect = kDocxDefaultTextInsets;
    }
    if (!style) return 1;
    frame->distLeft = style->wrapLeft;
    frame->distTop = style->wrapTop;
    frame->distRight = style->wrapRight;
    frame->distBottom = style->wrapBottom;
    return 1;
}

void DocxFramePlacement::applyDrawingAnchoring(FrameNode* frame, const DrawingPlacement* anchor) {
    if (!frame || !anchor) return;
    const DocxAnchorRequest request{.offsetX = anchor->horizontalOffset,
                                    .offsetY = anchor->verticalOffset,
                                    .horizontalAlign = anchor->horizontalAlign,
                                    .verticalAlign = anchor->verticalAlign,
                                    .horizontalFrom = anchor->horizontalFrom,
                                    .verticalFrom = anchor->verticalFrom,
                                    .rect = frame->rect};
    DocxAnchorPlacement placement;
    const DocxPageBox page = pageBox();
    ResolveAnchorPosition(page, request, placement);
    Store(*frame, placement);
    frame->flags4 = static_cast<uint8_t>(anchor->allowOverlap ? frame->flags4 | kAllowOverlap
                                                              : frame->flags4 & ~kAllowOverlap);
    switch (anchor->wrap) {
        case DrawingWrap::TopAndBottom:
            SetWrap(*frame, int32_t(FrameWrap::TopAndBottom));
            break;
        case DrawingWrap::Square:
        case DrawingWrap::Tight:
        case DrawingWrap::Through:
            SetWrap(*frame, int32_t(FrameWrap::Around));
            break;
        case DrawingWrap::None:
            SetWrap(*frame, int32_t(FrameWrap::None));
            SetBehindText(*frame, anchor->behindDocument || builder_.inHeaderFooterPart());
            break;
        default:
            break;
    }
    // A frame close to the page's right edge, or whose effects reach close to its left, leaves no room
    // for text there: the distance grows to cover the gap.
    Rect distances = anchor->wrapDistances;
    const bool square = anchor->wrap == DrawingWrap::Square, tight = anchor->wrap == DrawingWrap::Tight;
    if (square || tight) {
        const int64_t gap = int64_t{page.width} - frame->rect.right;
        const int32_t limit = square ? kSquareWrapEdgeGap : kTightWrapEdgeGap;
        const bool rightClose = square ? page.width > frame->rect.right && distances.left < gap && gap < limit
                                       : gap >= 1 && gap < limit;
        if (rightClose) distances.right = EdgeGapDistance(static_cast<int32_t>(gap));
        int32_t effect = anchor->effectExtent.left;
        if (anchor->verticalFrom == kPageRelative && effect > page.left) effect -= page.left;
        if (distances.left < effect && effect < limit) distances.left = EdgeGapDistance(effect);
    }
    frame->distLeft = distances.left;
    frame->distTop = distances.top;
    frame->distRight = distances.right;
    frame->distBottom = distances.bottom;
}

}  // namespace kx
