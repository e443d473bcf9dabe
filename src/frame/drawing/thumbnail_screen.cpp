// The screen of the thumbnail pass: the current page and its neighbour one above the other, each
// scaled into a box framed in black with its page number beside it. Touch lookups find a page
// by the box stored in its page-table entry.
#include <algorithm>
#include <cstdio>

#include "base/engine_state.h"
#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_decorations.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_drawing.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/resample.h"
#include "graphics/bitmap/scaled_copy.h"
#include "graphics/device_context.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"

namespace kx {

namespace {

constexpr uint32_t kThumbnailBackground = 0xDCDCDC;
constexpr uint32_t kBlack = 0;
constexpr int32_t kSideMargin = 40;   // the box leaves this much of the screen's width
constexpr int32_t kHalfMargin = 10;   // and this much of half the screen's height
constexpr int32_t kNumberOffset = 5;  // the page number's place right of and below the box's corner
constexpr int32_t kNumberWidth = 30, kNumberHeight = 10;
constexpr int32_t kNumberSize = 14;

struct BoxSize {
    int32_t width = 0, height = 0;
};

// The box that keeps the page's proportions inside the screen's width less a margin and half
// its height less a margin.
BoxSize ThumbnailBox(int32_t pageWidth, int32_t pageHeight, int32_t screenWidth, int32_t screenHeight) {
    const int64_t W = std::max(pageWidth, 1), H = std::max(pageHeight, 1);
    const int64_t maxWidth = screenWidth - kSideMargin, maxHeight = screenHeight / 2 - kHalfMargin;
    int64_t width, height;
    if (W >= H) {
        width = maxWidth;
        height = width * H / W;
        if (height > maxHeight) {
            height = maxHeight;
            width = height * W / H;
        }
    } else {
        height = maxHeight;
        width = height * W / H;
        if (width > maxWidth) {
            width = maxWidth;
            height = width * H / W;
        }
    }
    return {static_cast<int32_t>(std::max<int64_t>(width, 1)),
            static_cast<int32_t>(std::max<int64_t>(height, 1))};
}

void FrameBox(Dib& dib, const Rect& box) {
    const uint16_t black = ColorToRgb565(kBlack);
    const auto put = [&](int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < dib.width() && y < dib.height()) DibRow16(dib, y)[x] = black;
    };
    for (int32_t x = box.left - 1; x <= box.right + 1; ++x) {
        put(x, box.top - 1);
        put(x, box.bottom + 1);
    }
    for (int32_t y = box.top - 1; y <= box.bottom + 1; ++y) {
        put(box.left - 1, y);
        put(box.right + 1, y);
    }
}

void DrawPageNumber(Dib& dib, const Rect& box, int32_t page) {
    // Without fonts (before the engine has loaded them) the number is left out.
    if (!GetFontEngine()) return;
    DeviceContext dc;
    if (!dc.SelectBitmap(&dib)) return;
    TextStyleState style;
    style.SetFontBasic(kNumberSize, true, false, 0, 0, 0, 1000);
    TextStyleState* previous = dc.SelectTextStyle(&style);
    const int32_t left = box.right + 1 + kNumberOffset, top = box.top + kNumberOffset;
    dc.IntersectClipRect(left, top, left + kNumberWidth, top + kNumberHeight);
    char text[16];
    std::snprintf(text, sizeof text, "%d", page);
    char16_t wide[16] = {};
    for (int i = 0; text[i]; ++i)
        wide[i] = static_cast<char16_t>(text[i]);
    dc.TextOut(wide, left, top);
    dc.SelectTextStyle(previous);
}

// The page's picture: the current page drawn afresh, any other from its stored thumbnail.
DibPtr PagePicture(ViewerDocument& doc, int32_t page, bool current, BoxSize box) {
    if (!current) return LoadCachedPageImage(doc, page);
    const int32_t zoom =
        std::max<int32_t>(1, static_cast<int32_t>(int64_t{box.width} * 100 / std::max(doc.basePageWidth, 1)));
    return RenderPageBitmap(doc, false, zoom);
}

void ShowPage(ViewerDocument& doc, Dib& screen, int32_t page, bool current, const Rect& box) {
    if (page >= 1 && page <= doc.pageTableCount && doc.pageTable) doc.pageTable[page - 1].boxRect = box;
    const BoxSize size{RectWidth(box), RectHeight(box)};
    if (DibPtr picture = PagePicture(doc, page, current, size))
        if (DibPtr scaled = ScaleDib(*picture, size.width, size.height))
            BlitDibScaled(screen, {box.left, box.top, size.width, size.height}, *scaled,
                          {0, 0, scaled->width(), scaled->height()});
    FrameBox(screen, box);
    DrawPageNumber(screen, box, page);
}

}  // namespace

ComposedScreen ComposeTwoPageThumbnails(ViewerDocument& doc) {
    Dib* picture = GetFrameContext().reducedFrame() && doc.pageDib ? doc.pageDib : GetScreenDib(doc);
    if (!picture) return {};
    FillDib(picture, kThumbnailBackground, 255);
    const int32_t sw = picture->width(), sh = picture->height();
    const BoxSize box = ThumbnailBox(doc.basePageWidth, doc.basePageHeight, sw, sh);
    const int32_t left = (sw - box.width) / 2;
    const int32_t t = (sh - 2 * box.height) / 3;
    const Rect first{left, t, left + box.width - 1, t + box.height - 1};
    const Rect second{left, 2 * t + box.height, left + box.width - 1, 2 * t + 2 * box.height - 1};
    const int32_t page = doc.currentPage;
    if (page >= GetFrameContext().pageCount) {
        ShowPage(doc, *picture, page - 1, false, first);
        ShowPage(doc, *picture, page, true, second);
    } else {
        ShowPage(doc, *picture, page, true, first);
        ShowPage(doc, *picture, page + 1, false, second);
    }
    const Dib* out = picture;
    if (GetEngineState().initOption && !(out = SwappedScreenCopy(doc, *picture))) return {};
    return {GetDibBits(*out), out->width(), out->height()};
}

}  // namespace kx
