// What the drawers of page objects are given: a copyable, non-owning record of the view (target,
// zoom, resolution, drawing origin, flags and the few frame settings that text and pictures
// follow), and the stack of clip regions that path commands build while one page is drawn.
//
// Page coordinates are twips. X and Y map one to a pixel of the target: rounded at the view's zoom
// and the resolution of the axis, less the drawing origin. A far edge is mapped from left + width,
// never as a sum of mapped values, so that objects that meet on the page meet on the screen.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>

#include "base/allocator.h"
#include "base/checked.h"
#include "base/geometry.h"
#include "base/units.h"
#include "graphics/bitmap/dib.h"
#include "pageobj/draw/view_flag.h"

namespace kx {

class ClipRegion;
class DeviceContext;
class PageObjectDocument;
class PageObjectPage;
class PageShape;
class TextLineMarks;

// Regions pushed and popped by path commands. Once an allocation fails the stack is marked failed:
// path commands are ignored and no region clips until the stack is released.
class ClipStack {
  public:
    ClipStack();
    ~ClipStack();
    ClipStack(const ClipStack&) = delete;
    ClipStack& operator=(const ClipStack&) = delete;

    // The region that clips drawing now, or null (also while failed).
    ClipRegion* Current() const;
    bool failed() const { return failed_; }
    bool empty() const { return nodes_.empty(); }
    size_t depth() const { return nodes_.size(); }

    // A new top that starts as a copy of the region below it (or as none).
    void PushClipRegion();
    // The top's region, made for a target of the given size when it has none; null on failure.
    ClipRegion* TopRegionFor(int32_t width, int32_t height);
    void PopClipRegion();
    // Empties the stack and clears the failure.
    void Release();
    void MarkFailed() { failed_ = true; }

  private:
    struct Node {
        std::unique_ptr<ClipRegion> region;
    };
    Vector<Node> nodes_;
    bool failed_ = false;
};

// One pass of a shape's drawing: its built geometry within `box` (twips), every point moved by
// `offset` pixels; with `shadowPass`, its shadow. A text effect draws its shadow (with
// `shadowPass`) and its text in one call.
// Selects a region into the device context for a drawing call and puts back the one before
// however the call ends, a raise passing through included; a null region selects nothing.
class ClipRegionScope {
  public:
    ClipRegionScope(DeviceContext& dc, ClipRegion* region);
    ~ClipRegionScope();
    ClipRegionScope(const ClipRegionScope&) = delete;
    ClipRegionScope& operator=(const ClipRegionScope&) = delete;

  private:
    DeviceContext& dc_;
    ClipRegion* region_;
    ClipRegion* previous_ = nullptr;
};

struct PageDrawView;
struct ShapeDrawPass {
    PageShape* shape = nullptr;
    const PageObjectPage* page = nullptr;
    Rect box;
    Point offset;
    bool shadowPass = false;
};
using ShapeDrawHook = void (*)(const PageDrawView& view, const ShapeDrawPass& pass);
// The shape layer's drawing of the pass, with the pictures of the page's first image list.
void DrawShapeThroughGeometry(const PageDrawView& view, const ShapeDrawPass& pass);

// Draws a PDF page's content into the view; the PDF layer installs it. `page` holds the content
// object and what the reader kept of the page.
using PdfPageDrawHook = void (*)(const PageDrawView& view, const PageObjectPage& page, uint32_t pdfPage,
                                 const Rect& visibleTwips);

// Decodes an encoded picture at a share (quality, percent) of a size.
// `key` receives the result's transparent colour (-1 none).
using PictureDecodeHook = DibPtr (*)(std::span<const uint8_t> data, int32_t width, int32_t height,
                                     int quality, uint32_t* key);

// The host's default colour of highlighted text; the drawers treat it as a translucent mark.
inline constexpr uint32_t kDefaultHighlightColor = 0x969600;

struct PageDrawView {
    DeviceContext* dc = nullptr;
    PageObjectDocument* document = nullptr;
    int32_t zoom = 100;  // percent
    int32_t dpiX = 96, dpiY = 96;
    Point origin{};  // page pixels at the target's top-left corner
    uint16_t viewFlags = 0;
    ClipStack* clipStack = nullptr;
    uint16_t documentCategory = 0;
    uint8_t layoutKind = 0;    // the document's source kind
    uint8_t documentType = 0;  // the frame's document type
    uint32_t firstBackgroundColor = 0xFFFFFF;
    uint32_t secondBackgroundColor = 0xFFFFFF;
    bool selectionBoxes = true;  // the frame's switch for boxes of selected, not highlighted, text
    uint32_t highlightColor = kDefaultHighlightColor;
    int32_t minimumZoom = 100;                            // the fit zoom, for page-filling shapes
    ShapeDrawHook drawShape = &DrawShapeThroughGeometry;  // null draws no shape
    PdfPageDrawHook drawPdfPage = nullptr;
    PictureDecodeHook decodePicture = nullptr;  // null: the image layer's decoding
    bool* animationFrameDrawn = nullptr;        // set by an animated picture: whether its frame drew
    TextLineMarks* lineMarks = nullptr;         // null: decorations of one box never join the next

    static int32_t Far(int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, -kFarPixels, kFarPixels));
    }
    // Slides shown white on black mark their selections in colours of their own.
    bool lightOnDarkSlide() const {
        return documentType == kSlideDocumentType && firstBackgroundColor == 0 &&
               secondBackgroundColor == 0xFFFFFF;
    }
    static constexpr uint8_t kSlideDocumentType = 12;
    bool reflow() const { return HasViewFlag(viewFlags, ViewFlag::Reflow); }
    bool textOnly() const { return HasViewFlag(viewFlags, ViewFlag::TextOnly); }
    // A length or an unshifted coordinate, pixels. Sums of document values are passed wide; the
    // result is held within kFarPixels, far outside any target, so that a few of them add up
    // without overflow.
    static constexpr int32_t kFarPixels = 1 << 28;
    int32_t Tx(int64_t twips) const { return Far(TwipsToPixels(ClampToInt32(twips), zoom, dpiX)); }
    int32_t Ty(int64_t twips) const { return Far(TwipsToPixels(ClampToInt32(twips), zoom, dpiY)); }
    // A page coordinate as a target pixel.
    int32_t X(int64_t twips) const { return Far(int64_t{Tx(twips)} - origin.x); }
    int32_t Y(int64_t twips) const { return Far(int64_t{Ty(twips)} - origin.y); }
    int32_t Px(int32_t pixels) const { return PixelsToTwips(pixels, zoom, dpiX); }
};

}  // namespace kx
