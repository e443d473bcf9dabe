// The geometry of the open document's view: page sizes in pixels at a zoom, the base page
// size at 100 percent, the visible area, the anchor of zooming, the scroll origin and how it
// moves, the scroll possibilities the host is told, screen points mapped to pages, the tile
// area worth keeping, and the master pages that content lookups consult.
//
// Every operation reads the ViewerDocument and the FrameContext and never fails: a missing
// page object falls back to the frame's default page size, an unknown key or page to no
// change. Sizes are computed in 64 bits and saturate, so a page or a scroll from a document
// never overflows the origin.
#pragma once

#include <cstdint>

#include "base/geometry.h"

namespace kx {

class ViewerDocument;
class PageObjectPage;

// Keys of ScrollByKey.
enum class ScrollKey : int32_t { Up = 11, Down = 12, Left = 308, Right = 309 };

// How far a key scrolls (the document's scroll-unit byte).
enum class ScrollUnit : uint8_t { Step = 0, Screen = 1, ToEnd = 2 };

// Bits of GetScrollPossibilities, as the configuration record carries them.
enum ScrollPossibility : uint32_t {
    kCanScrollLeft = 1,
    kCanScrollUp = 2,
    kCanScrollRight = 4,
    kCanScrollDown = 8,
    kHasPreviousPage = 16,
    kHasNextPage = 32,
};

struct PixelSize {
    int32_t width = 0;
    int32_t height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Source-kind predicates.
bool IsFlowLayoutPage(const ViewerDocument& doc);
bool IsFlowSourceKind(const ViewerDocument* doc);
bool IsPagedSourceKind();
bool IsGridSourceKind();
// A grid document printed outside reflow: its page picture is the window being printed.
bool IsPrintedGridPage(const ViewerDocument& doc);
// The page pixel where a printed grid's window starts: the scroll origin and the offset into
// the window's first cell.
Point GridWindowOrigin(const ViewerDocument& doc);
// Where the page picture (pageDib) starts on the page: a printed grid page's picture is its
// window, every other one starts at the page's corner.
Point GetPagePictureOrigin(const ViewerDocument& doc);

// Page sizes in pixels, each rounded up to an even number.
int32_t GetPageWidthPixels(const ViewerDocument& doc, int32_t zoom);
int32_t GetPageHeightPixels(const ViewerDocument& doc, int32_t zoom);
PixelSize GetPageSizePixels(const ViewerDocument& doc, int32_t zoom, int32_t page);
void UpdateDefaultPageSize(const ViewerDocument& doc);
void UpdateBasePageSize(ViewerDocument& doc);
// The screen as the rotation turns it, less a printed grid's header insets.
int32_t GetViewWidthPixels(const ViewerDocument& doc);
int32_t GetViewHeightPixels(const ViewerDocument& doc);
// The screen turned by the document's rotation.
PixelSize GetRotatedScreenSize(const ViewerDocument& doc);

// The point that stays in place while zooming.
Point GetViewAnchorPoint(const ViewerDocument& doc);

// The scroll origin (the page pixel at the screen's top-left) moves by (-dx, -dy) and is
// kept on the page.
void ScrollBy(ViewerDocument& doc, int32_t dx, int32_t dy);
// 1 when a non-zero move was asked for by a known key.
int ScrollByKey(ViewerDocument& doc, ScrollKey key);
int ScrollIfMoved(ViewerDocument& doc, int32_t dx, int32_t dy);
// The change of the origin that a drag by (dx, dy) made.
Point ScrollByDelta(ViewerDocument& doc, int32_t dx, int32_t dy);
Point ScrollByKeyDelta(ViewerDocument& doc, ScrollKey key);
// The origin raised to (minX, minY) and kept on the page; returns the page height in pixels.
int32_t ClampScrollOrigin(ViewerDocument& doc, int32_t minX, int32_t minY);
void RecentreOriginAfterResize(ViewerDocument& doc, PixelSize newSize, PixelSize oldSize);
// Scroll positions along a screen axis (0 horizontal, 1 vertical).
int32_t GetScrollStepCount(const ViewerDocument& doc, int axis);
uint16_t AdjustScrollOptions(const ViewerDocument& doc, uint32_t possibilities, uint16_t options);
// The ways the single page (or the grid page shown by cells) can scroll, before the rotation;
// whether there is a page before or after it is added to pageBits.
uint32_t GridScrollPossibilities(const ViewerDocument& doc, uint32_t& pageBits);
uint32_t SinglePageScrollPossibilities(const ViewerDocument& doc, uint32_t& pageBits);
// Turns the four direction bits by quarter turns: left becomes up at 90 degrees.
uint32_t RotateScrollBits(uint32_t directions, int32_t rotation);
void ResetGridScrollState(ViewerDocument& doc);
// The top-left of the page's content, less a margin, at the current zoom.
Point ComputeContentOrigin(const ViewerDocument& doc);
void ScrollToContent(ViewerDocument& doc);

// Coordinates.
Rect PageRectFromOrigin(Point origin, PixelSize size);
// Where a page of `page` pixels along one axis starts in a view of `view`: where it is smaller,
// centred with its shadow (moved by half the shadow's width away from the side the shadow falls
// on; only centred in the reflow view and on grid pages); else 0.
int32_t ComputePageOrigin(const ViewerDocument& doc, int32_t page, int32_t view);
// The page's place on the rotated screen: at its origin where it is smaller than the screen.
Rect ComputePageScreenRect(const ViewerDocument& doc, PixelSize page);
struct PagePoint {
    int32_t page = 0;
    Point point;
    PageObjectPage* pageObject = nullptr;
};
// The page under a screen point and the point on it: twips unless keepPixels.
PagePoint ScreenPointToPage(const ViewerDocument& doc, int32_t x, int32_t y, bool keepPixels);
// The screen-coordinate rectangle whose tiles are worth keeping.
Rect ComputeTileArea(const ViewerDocument& doc);

// Forgets the text position of the content (the selection or hit of the page shown); with
// `all` also the search's hits, place and text.
void ResetCurrentPageState(ViewerDocument& doc, bool all);

// Master pages: at most kMaxMasterPages distinct master ids.
inline constexpr int kMaxMasterPages = 256;
void AddMasterPage(ViewerDocument& doc, PageObjectPage* page);
PageObjectPage* FindMasterPage(const ViewerDocument& doc, int32_t masterId);

// Orders text frames by top, then left: 1 when a comes later, else -1.
int CompareFramesByPosition(const Rect& a, const Rect& b);

}  // namespace kx
