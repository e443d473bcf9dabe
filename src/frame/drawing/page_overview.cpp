#include "frame/drawing/page_overview.h"

#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "base/engine_state.h"
#include "base/no_yield_scope.h"
#include "base/units.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/frame_accessors.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_decorations.h"
#include "frame/document/page_geometry.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/view_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/page_thumbnails.h"
#include "frame/view/page_view.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/resample.h"
#include "graphics/bitmap/rotate.h"
#include "graphics/bitmap/scaled_copy.h"

namespace kx {

namespace {

constexpr int32_t kMinOverviewSide = 3;
constexpr uint32_t kPlainOverview = 0xEBEBEB;
constexpr uint16_t kPlainOverviewKey = 0xEF5D;  // kPlainOverview in RGB565
constexpr uint8_t kNoOverviewModeA = 1, kNoOverviewModeB = 3;
constexpr int32_t kMaxConversionTries = 2;
constexpr int32_t kFullTurn = 360;
constexpr uint16_t kHorizontalPart = kOverviewLeft | kOverviewCentre | kOverviewRight;
constexpr uint16_t kVerticalPart = kOverviewTop | kOverviewMiddle | kOverviewBottom;

int32_t Trunc(double v) {
    return SaturateCast<int32_t>(std::trunc(v));
}

// The alignment code the box keeps at the same physical corner after a turn, by quarter turns.
uint16_t TurnAlignment(uint16_t code, int32_t rotation) {
    struct Turn {
        uint16_t code, at90, at180, at270;
    };
    static constexpr Turn kTurns[] = {
        {17, 20, 68, 65}, {18, 36, 66, 33}, {20, 68, 65, 17}, {33, 18, 36, 66},
        {34, 34, 34, 34}, {36, 66, 33, 18}, {65, 17, 20, 68}, {66, 33, 18, 36},
    };
    constexpr Turn kOther{0, 65, 17, 20};
    Turn turn = kOther;
    for (const Turn& t : kTurns)
        if (t.code == code) turn = t;
    switch (rotation) {
        case 90:
            return turn.at90;
        case 180:
            return turn.at180;
        case 270:
            return turn.at270;
        default:
            return code;
    }
}

// The position along one screen axis: near edge, centre or far edge.
int32_t Along(bool nearSide, bool centre, int32_t screen, int32_t size, int32_t margin) {
    if (nearSide) return margin;
    if (centre) return screen / 2 - size / 2;
    return screen - size - margin;
}

// The outline of a rectangle of the view, clipped to it; with a turn the bitmap shows the view
// turned clockwise by it, and each pixel goes where the turn takes it.
void FrameRect(Dib& dib, Rect r, uint16_t pixel, int32_t turnedBy = 0) {
    const bool swaps = turnedBy % 180 != 0;
    const ViewPageSize view =
        swaps ? ViewPageSize{dib.height(), dib.width()} : ViewPageSize{dib.width(), dib.height()};
    const auto put = [&](int32_t x, int32_t y) {
        if (x < 0 || y < 0 || x >= view.width || y >= view.height) return;
        const Rect at = TurnPixelRect({x, y, x, y}, turnedBy, view);
        DibRow16(dib, at.top)[at.left] = pixel;
    };
    for (int32_t x = r.left; x <= r.right; ++x) {
        put(x, r.top);
        put(x, r.bottom);
    }
    for (int32_t y = r.top; y <= r.bottom; ++y) {
        put(r.left, y);
        put(r.right, y);
    }
}

// The viewport frame inside the overview picture: three nested outlines.
void DrawOverviewViewportFrame(const ViewerDocument& doc, Dib& picture) {
    const Rect& v = doc.overview.viewport;
    const uint16_t pixel = ColorToRgb565(GetViewColour(ViewColour::Overview));
    for (int32_t inset = 1; inset <= 3; ++inset) {
        const int32_t left = v.left + inset, top = v.top + inset;
        const int32_t right = std::max(v.right - inset + 1, left),
                      bottom = std::max(v.bottom - inset + 1, top);
        FrameRect(picture, {left, top, right, bottom}, pixel);
    }
}

}  // namespace

void SetOverviewFlag(ViewerDocument& doc, int32_t mode) {
    constexpr auto kBit = static_cast<uint16_t>(ViewFlag::PageOverview);
    if (mode == -1)
        doc.viewFlags ^= kBit;
    else if (mode == 0)
        doc.viewFlags &= static_cast<uint16_t>(~kBit);
    else
        doc.viewFlags |= kBit;
    doc.overview.atFitZoom = mode == 2;
    // The thumbnail of a page turned to with the overview off is made now that it shows.
    PageOverviewState& overview = doc.overview;
    if (doc.hasViewFlag(ViewFlag::PageOverview) && !overview.image && overview.source &&
        overview.page == doc.currentPage)
        BuildPageOverviewImage(doc, overview.source.get());
}

bool RenderCurrentPagePicture(ViewerDocument& doc) {
    if (doc.layout.continuous()) return PageView(doc).CacheVisiblePageBitmaps(PageView(doc).GetViewRect());
    if (!doc.currentPageObject) return false;
    PageOverviewState& overview = doc.overview;
    if (overview.page != doc.currentPage) {
        overview.source.reset();
        overview.image.reset();
        overview.page = doc.currentPage;
    }
    if (!overview.source && IsPageOverviewAvailable(doc)) {
        overview.source = LoadCachedPageImage(doc, doc.currentPage);
        if (!overview.source) {
            const int32_t fit = std::max(GetFrameContext().minZoom, 1);
            overview.source = RenderPageBitmap(doc, doc.zoom == fit, fit);
            if (overview.source && !doc.stateFlag)
                StoreGivenPageThumbnail(doc, doc.currentPage, overview.source.get());
        }
        overview.image.reset();
    }
    // The thumbnail shows only with the overview on: a page turned to with it off keeps its
    // picture, and the thumbnail is made when the overview is turned on or drawn.
    if (overview.image || !overview.source || !doc.hasViewFlag(ViewFlag::PageOverview)) return false;
    // The screen shows the overview anew once there is one.
    doc.shownScreen = {};
    return BuildPageOverviewImage(doc, overview.source.get()) != 0;
}

void FollowCurrentPage(ViewerDocument& doc) {
    if (!doc.overview.behindPage) return;
    doc.overview.behindPage = false;
    if (doc.hasViewFlag(ViewFlag::PageOverview)) {
        LoadPageOverview(doc);
    } else {
        FreeOverviewSource(doc);
        doc.overview.image.reset();
    }
}

void FreeOverviewSource(ViewerDocument& doc) {
    doc.overview.source.reset();
    GetFrameContext().view.overviewShown = false;
}

void LoadPageOverview(ViewerDocument& doc) {
    if (!IsPageOverviewAvailable(doc)) return;
    FreeOverviewSource(doc);
    doc.overview.page = doc.currentPage;
    doc.overview.source = LoadCachedPageImage(doc, doc.currentPage);
    if (doc.overview.source)
        BuildPageOverviewImage(doc, doc.overview.source.get());
    else
        doc.overview.image.reset();
}

OverviewSize ComputeOverviewSize(ViewerDocument& doc) {
    doc.overview.image.reset();
    doc.overview.box = {0, 0, -1, -1};
    const double f = std::clamp(doc.overview.settings.percent, 1, 100) / 100.0;
    const double bw = std::max(doc.basePageWidth, 1), bh = std::max(doc.basePageHeight, 1);
    OverviewSize size;
    int32_t sw, sh;
    if (doc.hasViewFlag(ViewFlag::Reflow)) {
        const PixelSize screen = GetRotatedScreenSize(doc);
        sw = screen.width, sh = screen.height;
        size.width = sw / 8;
        size.height = Trunc(sh * f);
        size.scale = std::max(1.0, 100.0 * size.height / bh);
    } else {
        sw = GetScreenWidth(), sh = GetScreenHeight();
        size.scale = std::max(1.0, std::min(sw * 100 * f / bw, sh * 100 * f / bh));
        size.width = Trunc(bw * size.scale / 100 + 0.5);
        size.height = Trunc(bh * size.scale / 100 + 0.5);
    }
    if (Trunc(sw * f) < size.width) {
        const int32_t width = std::min(Trunc(sw * f), Trunc(bw * size.scale / 100 + 0.5));
        size.height = Trunc(double(size.height) * width / std::max(size.width, 1));
        size.width = width;
    }
    if (Trunc(sh * f) < size.height) {
        const int32_t height = Trunc(sh * f);
        size.width = Trunc(double(size.width) * height / std::max(size.height, 1));
        size.height = height;
    }
    size.width = std::max(size.width, kMinOverviewSide);
    size.height = std::max(size.height, kMinOverviewSide);
    doc.overview.scale = size.scale;
    return size;
}

int BuildPageOverviewImage(ViewerDocument& doc, const Dib* source) {
    if (doc.noThrow) return 0;
    // No other task sees the overview half built.
    const NoYieldScope whole;
    const OverviewSize size = ComputeOverviewSize(doc);
    DibPtr image;
    if (IsFlowLayoutPage(doc) || doc.hasViewFlag(ViewFlag::Reflow)) {
        image = CreateDib(size.width, size.height);
        if (image) FillDib(image.get(), 0xFFFFFF, 255);
    } else if (source && source->width() == size.width && source->height() == size.height) {
        image = CreateDib(size.width, size.height);
        if (image)
            BlitDib(*image, *source,
                    {.dx = 0, .dy = 0, .sx = 0, .sy = 0, .width = size.width, .height = size.height});
    } else if (source) {
        image = ScaleDib(*source, size.width, size.height);
    } else if ((image = CreateDib(size.width, size.height))) {
        FillDib(image.get(), GetFrameContext().view.textBackgroundColour, 255);
    }
    if (!image) return 0;
    doc.overview.image = std::move(image);
    PlaceOverview(doc, size.width, size.height, doc.rotation);
    return 1;
}

void PlaceOverview(ViewerDocument& doc, int32_t width, int32_t height, int32_t rotation) {
    const OverviewSettings& settings = doc.overview.settings;
    const int32_t sw = GetScreenWidth(), sh = GetScreenHeight();
    int32_t w = width, h = height, mx = settings.marginX, my = settings.marginY;
    uint16_t code = settings.alignment;
    const bool quarter = rotation == 90 || rotation == 270;
    if (quarter) std::swap(w, h);
    if (code & kFollowRotation) {
        code = TurnAlignment(static_cast<uint16_t>(code & ~kFollowRotation), rotation);
        if (quarter) std::swap(mx, my);
    }
    const uint16_t horizontal = code & kHorizontalPart, vertical = code & kVerticalPart;
    int32_t left = 0, top = 0;
    switch (rotation) {
        case 90:
            left = vertical == kOverviewTop ? sw - w - my : vertical == kOverviewMiddle ? sw / 2 - w / 2 : my;
            top = Along(horizontal == kOverviewLeft, horizontal == kOverviewCentre, sh, h, mx);
            break;
        case 180:
            left = horizontal == kOverviewLeft     ? sw - w - mx
                   : horizontal == kOverviewCentre ? sw / 2 - w / 2
                                                   : mx;
            top = vertical == kOverviewTop ? sh - h - my : vertical == kOverviewMiddle ? sh / 2 - h / 2 : my;
            break;
        case 270:
            left = Along(vertical == kOverviewTop, vertical == kOverviewMiddle, sw, w, my);
            top = horizontal == kOverviewLeft     ? sh - h - mx
                  : horizontal == kOverviewCentre ? sh / 2 - h / 2
                                                  : mx;
            break;
        default:
            left = Along(horizontal == kOverviewLeft, horizontal == kOverviewCentre, sw, w, mx);
            top = Along(vertical == kOverviewTop, vertical == kOverviewMiddle, sh, h, my);
            break;
    }
    doc.overview.box = {left, top, left + w, top + h};
}

void ComputeOverviewViewport(ViewerDocument& doc) {
    const Dib* image = doc.overview.image.get();
    if (!image) return;
    const int32_t ow = image->width(), oh = image->height();
    Rect frame{0, 0, ow, oh};
    if (doc.currentPageObject && !doc.overview.fullExtent) {
        const PixelSize page = GetPageSizePixels(doc, doc.zoom, doc.currentPage);
        const PixelSize screen = GetRotatedScreenSize(doc);
        const Rect shown{doc.scrollOrigin.x, doc.scrollOrigin.y, doc.scrollOrigin.x + screen.width - 1,
                         doc.scrollOrigin.y + screen.height - 1};
        Rect visible;
        if (RectIntersect(visible, shown, {0, 0, page.width - 1, page.height - 1}) && !RectIsEmpty(visible)) {
            const double sx = double(ow) / std::max(page.width, 1),
                         sy = double(oh) / std::max(page.height, 1);
            frame = {Trunc(visible.left * sx), Trunc(visible.top * sy), Trunc((visible.right + 1) * sx),
                     Trunc((visible.bottom + 1) * sy)};
        }
    }
    frame.right = std::min(frame.right, ow);
    frame.bottom = std::min(frame.bottom, oh);
    frame.right = std::max(frame.right, frame.left + kMinOverviewSide);
    frame.bottom = std::max(frame.bottom, frame.top + kMinOverviewSide);
    // Shifted back inside the overview.
    if (frame.right > ow) RectOffset(frame, ow - frame.right, 0);
    if (frame.bottom > oh) RectOffset(frame, 0, oh - frame.bottom);
    if (frame.left < 0) RectOffset(frame, -frame.left, 0);
    if (frame.top < 0) RectOffset(frame, 0, -frame.top);
    doc.overview.viewport = frame;
}

bool DrawPageOverview(ViewerDocument& doc, Dib& screen, int32_t turnedBy) {
    if (doc.mode != 0 || !doc.hasContent() || !doc.hasViewFlag(ViewFlag::PageOverview) ||
        !IsPageOverviewAvailable(doc))
        return false;
    PageOverviewState& overview = doc.overview;
    if (doc.zoom <= ComputeFitZoom(doc, FitMode::Page) && !overview.settings.forced && !overview.atFitZoom)
        return false;
    if (!doc.layout.continuous()) RenderCurrentPagePicture(doc);
    const Dib* source = overview.page == doc.currentPage ? overview.source.get() : nullptr;
    if (!overview.image && !BuildPageOverviewImage(doc, source)) return false;
    const Dib& image = *overview.image;
    DibPtr picture = CreateDib(image.width(), image.height());
    if (!picture) return false;
    const bool plain = overview.settings.plain || !source;
    if (plain)
        FillDib(picture.get(), kPlainOverview, 255);
    else
        BlitDib(*picture, image,
                {.dx = 0, .dy = 0, .sx = 0, .sy = 0, .width = image.width(), .height = image.height()});
    ComputeOverviewViewport(doc);
    DrawOverviewViewportFrame(doc, *picture);
    PlaceOverview(doc, image.width(), image.height(), doc.rotation);
    // The box lies on the host's screen; the view is drawn upright and turned as a whole when it
    // is sent, so the picture goes in upright, at the box turned back into the view.
    const Rect box = doc.rotation == 0 ? overview.box
                                       : RotateRectInPage(overview.box, kFullTurn - doc.rotation,
                                                          {GetScreenWidth(), GetScreenHeight()});
    // On a screen composed turned, the upright picture's place in the view is turned, and the
    // picture with it.
    Point at{box.left, box.top};
    if (turnedBy != 0) {
        const bool swaps = turnedBy % 180 != 0;
        const ViewPageSize view = swaps ? ViewPageSize{screen.height(), screen.width()}
                                        : ViewPageSize{screen.width(), screen.height()};
        const Rect placed = TurnPixelRect(
            {box.left, box.top, box.left + picture->width() - 1, box.top + picture->height() - 1}, turnedBy,
            view);
        at = {placed.left, placed.top};
        if (!(picture = RotateDib(*picture, turnedBy))) return false;
    }
    // A plain box is only its frame: its grey is the copy's transparent key, so the page shows through.
    if (plain)
        CopyDibTransparent(screen, *picture, at.x, at.y, kPlainOverviewKey);
    else
        BlitDibScaled(screen, {at.x, at.y, picture->width(), picture->height()}, *picture,
                      {0, 0, picture->width(), picture->height()});
    const uint16_t pixel = ColorToRgb565(GetViewColour(ViewColour::Overview));
    FrameRect(screen, {box.left - 1, box.top - 1, box.right, box.bottom}, pixel, turnedBy);
    FrameRect(screen, {box.left - 2, box.top - 2, box.right + 1, box.bottom + 1}, pixel, turnedBy);
    return true;
}

PageThumbnail GetPageThumbnail(ViewerDocument& doc, int32_t page) {
    if (page < 1 || page > GetFrameContext().pageCount) return {};
    // The page shown lends the picture its overview was made from.
    if (page == doc.currentPage && doc.overview.page == page && doc.overview.source)
        StoreGivenPageThumbnail(doc, page, doc.overview.source.get());
    DibPtr image = LoadCachedPageImage(doc, page);
    if (!image) return {};
    const EngineState& state = GetEngineState();
    const OverviewSettings& settings = doc.overview.settings;
    const int32_t tw = state.thumbnailOption1, th = state.thumbnailOption2;
    const int32_t iw = image->width(), ih = image->height();
    const auto result = [](DibPtr dib) {
        PageThumbnail thumbnail;
        if (dib) thumbnail.width = dib->width(), thumbnail.height = dib->height();
        thumbnail.dib = std::move(dib);
        return thumbnail;
    };
    if (tw <= 0 || th <= 0 || (iw == tw && ih == th)) return result(std::move(image));
    if (settings.keepAspect) {
        if (settings.asIs) return result(std::move(image));
        if (iw > ih) return result(ScaleDib(*image, tw, std::max(Trunc(double(ih) * tw / iw), 1)));
        if (iw < ih) return result(ScaleDib(*image, std::max(Trunc(double(iw) * th / ih), 1), th));
        const int32_t side = std::max(tw, th);
        return result(ScaleDib(*image, side, side));
    }
    DibPtr thumbnail = CreateDib(tw, th);
    if (!thumbnail) return {};
    if (IsFlowLayoutPage(doc) || doc.hasViewFlag(ViewFlag::Reflow)) {
        StretchDibResampled(*thumbnail, {0, 0, tw, th}, *image, {0, 0, iw, ih});
        return result(std::move(thumbnail));
    }
    const int32_t margin =
        std::max(1, static_cast<int32_t>(std::lround(double(tw) * GetFrameContext().fitMargin /
                                                     std::max(GetScreenWidth(), 1))));
    const double scale = std::min(double(tw - 2 * margin) / iw, double(th - 2 * margin) / ih);
    const int32_t w = std::max(Trunc(iw * scale), 1), h = std::max(Trunc(ih * scale), 1);
    if (w < tw || h < th) FillDib(thumbnail.get(), GetViewColour(ViewColour::Background), 255);
    StretchDibResampled(*thumbnail, {(tw - w) / 2, (th - h) / 2, w, h}, *image, {0, 0, iw, ih});
    return result(std::move(thumbnail));
}

int32_t PageImageNeedsWork(const ViewerDocument& doc, int32_t index) {
    if (!doc.pageTable || index < 0 || index >= doc.pageTableCount) return index;
    const PageTableEntry& entry = doc.pageTable[index];
    if (!IsStoredRecord(entry.pageRecord)) return index;
    if (!doc.overview.settings.cachePageImages || entry.thumbnail) return -1;
    return entry.thumbnailFailures < kMaxConversionTries ? index : -1;
}

int PrefetchPageImages(ViewerDocument& doc) {
    const int32_t pages = GetFrameContext().pageCount;
    if (doc.mode == kNoOverviewModeA || !doc.hasContent() || pages <= 1) return 0;
    if (doc.mode == kNoOverviewModeB) return 1;
    const int32_t n = std::min(pages, std::max(GetEngineState().prefetchWindow, 0));
    int32_t start = std::max(0, doc.currentPage - 1 - n / 2);
    if (start + n > pages) start = pages - n;
    const int32_t end = start + n, current = std::clamp(doc.currentPage - 1, start, std::max(end - 1, start));
    const auto prepare = [&](int32_t index) { return ConvertPageForCache(doc, index + 1) != 0; };
    bool done = false;
    for (int32_t i = current; i < end && !done; ++i)
        if (PageImageNeedsWork(doc, i) == i) {
            if (!prepare(i)) return 0;
            done = true;
        }
    for (int32_t i = current; i >= start && !done; --i)
        if (PageImageNeedsWork(doc, i) == i) {
            if (!prepare(i)) return 0;
            done = true;
        }
    for (int32_t i = start; i < end; ++i)
        if (PageImageNeedsWork(doc, i) == i) return 2;
    return 1;
}

}  // namespace kx
