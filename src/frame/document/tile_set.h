// Tiles: the bitmaps that together cover one page at one zoom. A page is never drawn to the
// screen directly; it is rendered into the tiles of its TileSet, which are kept while they stay
// valid, stretched into new tiles as a preview when the zoom changes, and blitted onto the screen.
//
// Tile rectangles are in pixels of the page at the set's zoom, the page's top-left at (0, 0),
// with inclusive right and bottom edges as everywhere in the engine. A tile owns its bitmap.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "base/allocator.h"
#include "base/geometry.h"
#include "frame/document/document_reader.h"
#include "frame/document/view_position.h"
#include "graphics/bitmap/dib.h"

namespace kx {

class PageGridInfo;
class ViewerDocument;

struct TileSize {
    int32_t width = 0, height = 0;
};

// Where a tile lands when its page is drawn onto a target, in the target's pixels before any
// turn: `on`, the whole tile, and `part`, what of it shows inside the target area and the target.
struct TileOverlap {
    Rect on = kEmptyRect;
    Rect part = kEmptyRect;
};

// What drawing a tile onto a target came to.
enum class TileDraw {
    Missed,    // nothing of the tile shows there
    NoMemory,  // the tile could not be had in the target's turn
    Partial,   // drawn, stretched or over part of the target only
    Whole,     // copied pixel for pixel over the whole target
};

class TileBuffer : public HeapObject {
  public:
    explicit TileBuffer(const Rect& rect) : rect_(rect) {}
    virtual ~TileBuffer() = default;
    TileBuffer(const TileBuffer&) = delete;
    TileBuffer& operator=(const TileBuffer&) = delete;

    const Rect& rect() const { return rect_; }
    int32_t width() const { return RectWidth(rect_); }
    int32_t height() const { return RectHeight(rect_); }
    Dib* bitmap() const { return bitmap_.get(); }
    bool valid() const { return valid_; }
    void setValid(bool valid) { valid_ = valid; }
    // The quarter turn, clockwise degrees, that the bitmap is turned by; 0 for upright.
    int32_t rotation() const { return rotation_; }
    // Valid and with its bitmap: nothing to draw.
    bool ready() const { return valid_ && bitmap_; }

    // A 16-bit bitmap of the tile's size, filled with `fill` (0x00BBGGRR); null when the heap
    // has no room, and the tile is then left without one.
    Dib* CreateBitmap(uint32_t fill);
    void AttachBitmap(DibPtr dib);
    DibPtr DetachBitmap() { return std::move(bitmap_); }
    // Drops the bitmap and forgets validity and rotation.
    void Reset();
    // Turns the bitmap from the turn it holds to `angle` degrees (a quarter turn), in place, with
    // the pixels of `work` as the turn's memory, or through a turned copy when `work` is null or
    // too small. Nothing to do without a bitmap or at the turn it holds; false, and the tile as
    // it was, when no copy could be made.
    bool SetRotation(int32_t angle, Dib* work);
    // Gives a kept bitmap the upright shape again without turning its pixels, for a drawing
    // that covers it whole.
    void ForgetRotation();

    // Draws what the tile shows inside `targetArea` onto `target`, where the page of the tile's
    // set, `sourcePage` pixels large, is drawn at `targetPage`. Both rectangles are in the
    // target's pixels before its turn: the target holds them turned clockwise by `rotation`. A
    // tile drawn at its own size is copied, any other stretched over its whole rectangle; a tile
    // not in the target's turn is drawn through a turned copy.
    TileDraw DrawInto(Dib& target, TileSize sourcePage, const Rect& targetPage, const Rect& targetArea,
                      int32_t rotation) const;
    // Where the tile lands on such a target; false when nothing of it shows inside the area.
    bool ComputeOverlap(const Dib& target, TileSize sourcePage, const Rect& targetPage,
                        const Rect& targetArea, int32_t rotation, TileOverlap& overlap) const;

    // Points a copy of the view at this tile: the drawing origin becomes the tile's top-left,
    // so that drawing the page into the tile's bitmap draws exactly the tile's part.
    virtual void ApplyToDocument(ViewState& copy) const;

  private:
    Rect rect_;
    DibPtr bitmap_;
    bool valid_ = false;
    int32_t rotation_ = 0;  // degrees the bitmap is turned by
};

// A tile of a grid page, which also knows the grid cell at its top-left corner and hands it to
// the copy of the view it is drawn on, so that the grid is drawn from the tile's own cell.
class GridTile final : public TileBuffer {
  public:
    using TileBuffer::TileBuffer;
    void ApplyToDocument(ViewState& copy) const override;

    ViewPosition position;
};

// A grid page as its tiles see it: the document that shows it and the page's grid information.
// Borrowed for one call.
struct GridPlacement {
    const ViewerDocument& doc;
    const PageGridInfo& grid;
};

// The cells of a tile range, inclusive.
struct TileRange {
    int32_t firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0;
    friend bool operator==(const TileRange&, const TileRange&) = default;
};

// What a render is asked: the previous and the current view rectangle (the same for a render
// without scrolling), in page pixels, and the strips of the current view that a scroll brought
// in (empty when none). Tiles stand on the page, not on the view, so a scroll leaves the tiles
// drawn so far valid and only the tiles it brings in are drawn, whole: those under the strips
// first, so that what came into view is drawn before anything a cancel may cut short.
struct RenderContext {
    Rect previousView;
    Rect currentView;
    Rect horizontalStrip = kEmptyRect;  // whole rows that came in at the top or bottom
    Rect verticalStrip = kEmptyRect;    // whole columns that came in at the left or right
    // The document's scroll-direction bits (1: the view moves right, 2: down). While the view
    // moves, the tiles are drawn from the side it moves towards.
    uint8_t scrollDirection = 0;
};

// The context of a render after the view moved by `delta` from `previousView` to `currentView`:
// the rows and the columns of the current view that the previous one did not show. A move as
// large as the view exposes all of it, as the first strip. A strip equal to the other is left out.
void ComputeScrollExposedRects(RenderContext& context, const Rect& previousView, const Rect& currentView,
                               Point delta);

// Whether the engine heap has room for a render that moves the view: eight screens the size of
// the view it moves from.
bool HasRenderMemory(const RenderContext& context);

// One axis of a tile grid: a first column (or row) that may be cut short so that the grid lines
// up with the area's edge, then whole tiles, the last cut at the page's end.
struct TileAxis {
    int32_t length = 0;  // of the page, in pixels
    int32_t tile = 0;    // a whole tile's extent
    int32_t head = 0;    // the first tile's extent
    int32_t count = 0;

    int32_t start(int32_t i) const { return i == 0 ? 0 : head + (i - 1) * tile; }
    int32_t extent(int32_t i) const { return i == 0 ? head : std::min(tile, length - start(i)); }
    // The tile that holds the pixel, which lies on the page.
    int32_t indexAt(int32_t pixel) const { return pixel < head ? 0 : 1 + (pixel - head) / tile; }
};

// The tiles of one page at one zoom. The grid is pure arithmetic: a tile's record is made only when
// something is drawn into it, and dropped when it is released, so that a page many thousands of
// screens large costs no more than the tiles around the view. Tiles are indexed by column and row.
class TileSet : public HeapObject {
  public:
    TileSet() = default;
    // One tile holding a finished page picture: tile size and page size are the picture's.
    TileSet(DibPtr image, int32_t zoom, bool valid);
    TileSet(const TileSet&) = delete;
    TileSet& operator=(const TileSet&) = delete;

    // Destroys every tile and zeroes the geometry.
    void Reset();
    // Lays out a new grid for the page rectangle (its size is the page's size in pixels),
    // anchored at the area's left and top edges. No tile is made yet.
    void Layout(int32_t zoom, TileSize tileSize, const Rect& pageRect, const Rect& area, bool grid = false);
    // Takes the other set's geometry and tiles, leaving it empty.
    void TakeTiles(TileSet& other);
    // Lays the grid out anew when the zoom, the page size, the tile size or the grid flag (a
    // grid page is given) changed, and keeps what the old tiles showed inside the area (page
    // pixels of the new layout): stretched as a preview, or copied and valid where the old tile
    // matches 1:1. New bitmaps start as `background`.
    void Update(int32_t zoom, TileSize tileSize, const Rect& pageRect, const Rect& area,
                const GridPlacement* grid, uint32_t background);
    // A grid set: stores in every tile made so far, and in the tiles meeting the area (page
    // pixels), which are made for it, the grid cell under the tile's top-left corner at the
    // set's zoom. Nothing for a set that is not a grid set.
    void UpdateGridPositions(const GridPlacement& page, const Rect& area);

    // The first and last cells whose tiles meet the area; all zeros when none does.
    TileRange CoveringRect(const Rect& area) const;
    // Whether every tile that meets the area (in page pixels) is valid and has its bitmap.
    bool CoversArea(const Rect& area) const;
    // Bytes held by tile bitmaps, only those of valid tiles when asked.
    uint64_t GetMemoryUse(bool validOnly) const;
    // Whether any tile holds a bitmap.
    bool HasBitmap() const;
    // Whether any tile's bitmap is turned.
    bool HasTurnedBitmap() const;
    // Drops every tile that does not meet the rectangle, with its bitmap.
    void ReleaseTilesOutside(const Rect& rect);
    // The same for an area given in the view, where the page lies at pageRect: every tile is
    // dropped when the area misses the page.
    void ReleaseOutsideArea(const Rect& pageRect, const Rect& area);
    // Short of memory: drops the tiles outside the area (given as for ReleaseOutsideArea) that are
    // not ready, keeping finished drawings; every tile when the area misses the page.
    void DiscardOutside(const Rect& pageRect, const Rect& area);
    void InvalidateAll();

    // Copies the tiles that show in the view onto the target: the page lies at pageRect in the
    // view, and only the part inside viewRect is drawn. Missing tiles show as `background`. With a
    // rotation the target is the view turned clockwise by it (the view's sides change places for
    // a quarter turn either way), and the tiles land where the turn takes them: a tile already
    // turned so is copied as it stands, any other through a turned copy.
    void BlitTo(Dib& target, const Rect& pageRect, const Rect& viewRect, uint32_t background,
                int32_t rotation = 0) const;
    // Whether the set shows at pageRect's size pixel for pixel: a set of that page size, or one
    // with no tiles at all.
    bool ShowsOneToOne(const Rect& pageRect) const;
    // Turns the tiles that meet the area (page pixels) to the rotation (TileBuffer::SetRotation);
    // false when a tile could not be turned.
    bool RotateTiles(const Rect& area, int32_t rotation, Dib* work);

    // Renders every tile of the current view that is not ready: each gets a bitmap filled with
    // `background` and is drawn through `drawTile` on its own copy of the view. 1 when all were
    // drawn, 0 when a bitmap could not be made even after the hidden tiles were released. A
    // throw from the drawing frees the tile's new bitmap and passes on.
    using TileDrawer = void (*)(const ViewState& view, Dib& target, void* context);
    int RenderTiles(const RenderContext& context, const ViewState& view, TileDrawer drawTile,
                    void* drawContext, uint32_t background);
    // The current view of the last render that drew every tile it was asked for, page pixels;
    // empty until then and after a new layout.
    const Rect& renderedView() const { return renderedView_; }

    // Whether a grid is laid out: a page of some size with a tile size.
    bool laidOut() const { return columns_.count > 0 && rows_.count > 0; }
    // The rectangle of the tile at a cell of the grid; the empty rectangle outside it.
    Rect TileRect(int32_t column, int32_t row) const;
    // The tile at a cell, or null when it was never made (or was released) or lies outside.
    TileBuffer* tileAt(int32_t column, int32_t row) const;
    // The tile at a cell, made when missing; null outside the grid.
    TileBuffer* MakeTileAt(int32_t column, int32_t row);
    // The tiles made so far, row by row.
    size_t madeTileCount() const { return tiles_.size(); }
    TileBuffer* madeTile(size_t i) const { return i < tiles_.size() ? tiles_[i].tile.get() : nullptr; }

    int32_t zoom() const { return zoom_; }
    int32_t pageWidth() const { return columns_.length; }
    int32_t pageHeight() const { return rows_.length; }
    TileSize tileSize() const { return {columns_.tile, rows_.tile}; }
    int32_t columns() const { return columns_.count; }
    int32_t rows() const { return rows_.count; }
    bool grid() const { return grid_; }

  private:
    using TilePtr = std::unique_ptr<TileBuffer>;
    struct MadeTile {
        int64_t cell;  // row x columns + column
        TilePtr tile;
    };
    // The cell's place in row-by-row order; -1 outside the grid.
    int64_t CellIndex(int32_t column, int32_t row) const;
    // The first made tile at or after the cell.
    Vector<MadeTile>::const_iterator Find(int64_t cell) const;
    // The range of the tiles meeting the area; false when none does.
    bool CellsMeeting(const Rect& area, TileRange& range) const;
    // How many of the tiles made in the range are `counted`.
    template <typename Counted>
    int64_t CountIn(const TileRange& range, Counted counted) const;
    void TransferTiles(TileSet& old, const Rect& area, uint32_t background);
    // The part of a view area that shows the page at pageRect, in the set's pixels; false when
    // the area misses the page.
    bool AreaInSetPixels(const Rect& pageRect, const Rect& area, Rect& inSet) const;
    // Draws one tile of a render unless it is ready; false when no bitmap could be had for it.
    bool RenderTile(int32_t column, int32_t row, const RenderContext& context, const ViewState& view,
                    TileDrawer drawTile, void* drawContext, uint32_t background);

    Vector<MadeTile> tiles_;  // by cell
    Rect renderedView_ = kEmptyRect;
    int32_t zoom_ = 0;
    TileAxis columns_, rows_;
    bool grid_ = false;
};

}  // namespace kx
