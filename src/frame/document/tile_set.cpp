/*
 * Keeps one page as a sparse grid of tile bitmaps, renders the tiles a view lacks and copies them
 * to a target. Layout fixes the two axes; after that MakeTileAt adds tiles and keeps them sorted
 * by cell, which the binary search in Find relies on. Update lays a changed page out anew and
 * carries old pixels over as a preview, RenderTiles draws what is not ready, and BlitTo shows
 * whatever bitmaps exist, finished or not. Tile rectangles start at the page's corner, so a view
 * area is shifted, and scaled where sizes differ, before it is compared with them.
 */
#include "frame/document/tile_set.h"

#include <algorithm>
#include <cstdlib>

#include "base/heap.h"
#include "frame/document/grid_view.h"
#include "frame/document/view_geometry.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/resample.h"
#include "graphics/bitmap/rotate.h"

namespace kx {

namespace {

// Goes with the 16-bit bitmaps of CreateBitmap; both the memory count and the room asked for
// before a render are reckoned with it.
constexpr int kScreenBytesPerPixel = 2;

bool Meets(const Rect& a, const Rect& b) {
    Rect overlap;
    return RectIntersectStrict(overlap, a, b) || (RectIntersect(overlap, a, b) && !RectIsEmpty(overlap));
}

// Fills a rectangle of a 16-bit bitmap, clipped to it.
void FillRect565(Dib& target, const Rect& rect, uint32_t colour) {
    const int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    // Edges are inclusive: on a target 100 pixels wide the right edge is clipped to 99, and the
    // fill therefore ends at right + 1. A target that is not RGB565 is left as it is.
    const int32_t right = std::min(rect.right, target.width() - 1);
    const int32_t bottom = std::min(rect.bottom, target.height() - 1);
    if (RectIsEmpty(rect) || left > right || top > bottom || !target.isRgb565()) return;
    const uint16_t pixel = ResolveRgb565(colour);
    for (int32_t y = top; y <= bottom; ++y)
        std::fill(DibRow16(target, y) + left, DibRow16(target, y) + right + 1, pixel);
}

// A position along one axis of the set's page mapped onto a page drawn `to` pixels long.
int32_t Scale(int32_t v, int32_t from, int32_t to) {
    // The product is taken in 64 bits because position times length can pass 32. The division
    // drops the fraction, so 100 on a page of 300 drawn 200 long gives 66; a zero `from` returns
    // the position unchanged instead of dividing by it.
    return from == to || from == 0 ? v : static_cast<int32_t>(int64_t(v) * to / from);
}

// How many tiles a range holds, made or not.
int64_t CellCount(const TileRange& range) {
    // Both ends count: columns 2 to 4 and rows 1 to 2 hold 6 tiles.
    return int64_t(range.lastColumn - range.firstColumn + 1) * (range.lastRow - range.firstRow + 1);
}

constexpr int32_t kFullTurn = 360;

int32_t NormalTurn(int32_t angle) {
    // The remainder of a negative angle is negative in C++, hence the added turn: -90 becomes 270,
    // and 450 becomes 90.
    return (angle % kFullTurn + kFullTurn) % kFullTurn;
}

bool SwapsSides(int32_t angle) {
    return NormalTurn(angle) % 180 != 0;
}

// The tile's bitmap as turned by `angle`: the bitmap itself when it is, else a turned copy held
// in `copy`; null when the copy could not be made.
const Dib* BitmapTurnedTo(const TileBuffer& tile, int32_t angle, DibPtr& copy) {
    // The turn still owed, not the angle itself: a bitmap held at 90 and wanted at 0 is turned by
    // 270. The result points into the tile or into `copy`, so both must outlive its use.
    const int32_t turn = NormalTurn(angle - tile.rotation());
    if (turn == 0) return tile.bitmap();
    copy = RotateDib(*tile.bitmap(), turn);
    return copy.get();
}

}  // namespace

// The new bitmap is stored only once it is made and filled. Validity is left alone, since a filled
// bitmap is not yet a drawing; the code that draws into it sets that afterwards.
Dib* TileBuffer::CreateBitmap(uint32_t fill) {
    DibPtr dib = CreateDib(width(), height(), 16);
    if (!dib) return nullptr;
    FillDib(dib.get(), fill, 255);
    bitmap_ = std::move(dib);
    rotation_ = 0;
    return bitmap_.get();
}

bool TileBuffer::SetRotation(int32_t angle, Dib* work) {
    angle = NormalTurn(angle);
    if (!bitmap_ || angle == rotation_) return true;
    // The bitmap turns by the difference, from 90 to 270 by 180. rotation_ changes only after the
    // pixels have turned, so a failed copy leaves the two in agreement.
    const int32_t turn = NormalTurn(angle - rotation_);
    if (!work || !RotateDibInPlace(*bitmap_, turn, *work)) {
        DibPtr turned = RotateDib(*bitmap_, turn);
        if (!turned) return false;
        bitmap_ = std::move(turned);
    }
    rotation_ = angle;
    return true;
}

void TileBuffer::ForgetRotation() {
    // A 200 by 100 tile turned by 90 holds a 100 by 200 bitmap, whose header is put back to 200 by
    // 100 here. The pixels then make no picture in that shape, so the caller must paint over all
    // of them, as RenderTile does with its fill.
    if (bitmap_ && SwapsSides(rotation_)) {
        std::swap(bitmap_->biWidth, bitmap_->biHeight);
        std::swap(bitmap_->biXPelsPerMeter, bitmap_->biYPelsPerMeter);
    }
    rotation_ = 0;
}

void TileBuffer::AttachBitmap(DibPtr dib) {
    // The reset also clears validity and rotation, so setValid has to come after the attach, never
    // before it; the new bitmap is taken to be upright.
    Reset();
    bitmap_ = std::move(dib);
}

void TileBuffer::Reset() {
    bitmap_.reset();
    valid_ = false;
    rotation_ = 0;
}

void TileBuffer::ApplyToDocument(ViewState& copy) const {
    copy.originX = rect_.left;
    copy.originY = rect_.top;
}

// RenderTile gets here through the virtual call. `position` is what UpdateGridPositions last
// stored, and a tile from MakeTileAt alone still has the default one, so positions must be set
// before a grid tile is drawn.
void GridTile::ApplyToDocument(ViewState& copy) const {
    TileBuffer::ApplyToDocument(copy);
    SetGridPosition(copy, position);
}

namespace {

// The target's pixels as they stand before its turn: its sides change places for a quarter turn.
ViewPageSize UnturnedSize(const Dib& target, int32_t rotation) {
    // A 480 by 800 target at 90 or 270 counts as 800 by 480; at 0 or 180 it keeps its sides.
    return SwapsSides(rotation) ? ViewPageSize{target.height(), target.width()}
                                : ViewPageSize{target.width(), target.height()};
}

}  // namespace

bool TileBuffer::ComputeOverlap(const Dib& target, TileSize sourcePage, const Rect& targetPage,
                                const Rect& targetArea, int32_t rotation, TileOverlap& overlap) const {
    const int32_t drawnWidth = RectWidth(targetPage), drawnHeight = RectHeight(targetPage);
    // The far edge is scaled as the start of the next tile, less one, so neighbours meet without a
    // gap or an overlap. On a page of 300 drawn 200 wide, tile 0..99 lands on 0..65 and tile
    // 100..199 on 66..132.
    overlap.on = {targetPage.left + Scale(rect_.left, sourcePage.width, drawnWidth),
                  targetPage.top + Scale(rect_.top, sourcePage.height, drawnHeight),
                  targetPage.left + Scale(rect_.right + 1, sourcePage.width, drawnWidth) - 1,
                  targetPage.top + Scale(rect_.bottom + 1, sourcePage.height, drawnHeight) - 1};
    // The area is clipped to the target in unturned pixels, because all the rectangles here are in
    // those; turning comes last, in DrawInto.
    const ViewPageSize size = UnturnedSize(target, rotation);
    Rect shown;
    return RectIntersect(shown, targetArea, {0, 0, size.width - 1, size.height - 1}) &&
           RectIntersect(overlap.part, overlap.on, shown) && !RectIsEmpty(overlap.part);
}

TileDraw TileBuffer::DrawInto(Dib& target, TileSize sourcePage, const Rect& targetPage,
                              const Rect& targetArea, int32_t rotation) const {
    TileOverlap overlap;
    if (!bitmap_ || !ComputeOverlap(target, sourcePage, targetPage, targetArea, rotation, overlap))
        return TileDraw::Missed;
    // The overlap is tested before this, so a tile that does not show never costs a turned copy.
    DibPtr turnedCopy;
    const Dib* source = BitmapTurnedTo(*this, rotation, turnedCopy);
    if (!source) return TileDraw::NoMemory;
    const ViewPageSize size = UnturnedSize(target, rotation);
    const Rect& on = overlap.on;
    // A change of size means the page is drawn at another scale. The tile is then stretched over
    // all of `on`, not just the part inside the area, and the result is Partial even if it fills
    // the target, so TransferTiles never takes a stretched preview for a finished tile.
    if (RectWidth(on) != width() || RectHeight(on) != height()) {
        const Rect to = TurnPixelRect(on, rotation, size);
        StretchDibResampled(target, {to.left, to.top, RectWidth(to), RectHeight(to)}, *source,
                            {0, 0, source->width(), source->height()});
        return TileDraw::Partial;
    }
    // The same pixels seen from the tile's corner: a tile landing at -30 whose visible part starts
    // at 0 is read from its pixel 30. Each rectangle is turned within its own surface, one within
    // the target and the other within the tile, so that source and destination still match after
    // the turn.
    Rect inTile = overlap.part;
    RectOffset(inTile, -on.left, -on.top);
    const Rect to = TurnPixelRect(overlap.part, rotation, size);
    const Rect from = TurnPixelRect(inTile, rotation, {width(), height()});
    BlitDib(target, *source,
            {.dx = to.left,
             .dy = to.top,
             .sx = from.left,
             .sy = from.top,
             .width = RectWidth(to),
             .height = RectHeight(to)});
    return RectWidth(to) == target.width() && RectHeight(to) == target.height() ? TileDraw::Whole
                                                                                : TileDraw::Partial;
}

// The axis of a grid anchored at the area's edge: when the page starts before the area and is
// longer than a tile, the first tile ends where the area's tiles begin.
static TileAxis LayOutAxis(int32_t pageStart, int32_t pageLength, int32_t areaStart, bool pageInArea,
                           int32_t tile) {
    TileAxis axis{.length = pageLength, .tile = tile, .head = std::min(tile, pageLength)};
    // A page longer than a tile guarantees that a shortened head still leaves something for the
    // tiles after it. A page inside the area, or starting at or after its edge, keeps a full first
    // tile.
    if (!pageInArea && pageStart < areaStart && pageLength > tile) {
        // With the page at -250, the area at 0 and tiles of 100, the head becomes 50. The next
        // tiles start at page pixels 50, 150 and 250, and the last of these lies on the area's
        // edge. A remainder of 0 means the edges already line up.
        const auto partial = static_cast<int32_t>((int64_t(areaStart) - pageStart) % tile);
        if (partial != 0) axis.head = partial;
    }
    const int32_t rest = pageLength - axis.head;
    // A page of 1000 with a head of 50 and tiles of 100 has 950 left: nine whole tiles and a cut
    // one, 11 with the head. A page of 80 is all head and counts 1.
    axis.count = 1 + rest / tile + (rest % tile != 0 ? 1 : 0);
    return axis;
}

TileSet::TileSet(DibPtr image, int32_t zoom, bool valid) {
    // Without a picture the set stays empty and not laid out.
    if (!image) return;
    zoom_ = zoom;
    columns_ = {.length = image->width(), .tile = image->width(), .head = image->width(), .count = 1};
    rows_ = {.length = image->height(), .tile = image->height(), .head = image->height(), .count = 1};
    // The axes must be filled in before this call, as MakeTileAt returns null for a cell outside
    // the grid. Validity is set last because AttachBitmap clears it.
    TileBuffer& only = *MakeTileAt(0, 0);
    only.AttachBitmap(std::move(image));
    only.setValid(valid);
}

void TileSet::Reset() {
    tiles_.clear();
    renderedView_ = kEmptyRect;
    zoom_ = 0;
    columns_ = rows_ = {};
    grid_ = false;
}

void TileSet::Layout(int32_t zoom, TileSize tileSize, const Rect& pageRect, const Rect& area, bool grid) {
    Reset();
    zoom_ = zoom;
    grid_ = grid;
    columns_ = {.length = RectWidth(pageRect), .tile = tileSize.width};
    rows_ = {.length = RectHeight(pageRect), .tile = tileSize.height};
    // The counts stay 0 here, so laidOut() is false and no cell can be found or made. The lengths
    // and tile sizes are kept all the same, and Update can still compare against them.
    if (columns_.tile <= 0 || rows_.tile <= 0 || columns_.length <= 0 || rows_.length <= 0) return;
    const bool inArea = RectContainsRect(area, pageRect);
    columns_ = LayOutAxis(pageRect.left, columns_.length, area.left, inArea, columns_.tile);
    rows_ = LayOutAxis(pageRect.top, rows_.length, area.top, inArea, rows_.tile);
}

Rect TileSet::TileRect(int32_t column, int32_t row) const {
    if (CellIndex(column, row) < 0) return kEmptyRect;
    // With a head of 50 and tiles of 100, column 2 runs from 150 to 249.
    const int32_t left = columns_.start(column), top = rows_.start(row);
    return {left, top, left + columns_.extent(column) - 1, top + rows_.extent(row) - 1};
}

// Where the cell has no tile yet, the result is also the place to insert it without breaking the
// order.
Vector<TileSet::MadeTile>::const_iterator TileSet::Find(int64_t cell) const {
    return std::lower_bound(tiles_.begin(), tiles_.end(), cell,
                            [](const MadeTile& made, int64_t c) { return made.cell < c; });
}

int64_t TileSet::CellIndex(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= columns_.count || row >= rows_.count) return -1;
    // 64 bits, because a huge page with small tiles can have more cells than 32 bits count. With 5
    // columns, row 2 and column 1 give 11; the number depends on the column count, so tiles cannot
    // be kept under a new layout.
    return int64_t(row) * columns_.count + column;
}

TileBuffer* TileSet::tileAt(int32_t column, int32_t row) const {
    const int64_t cell = CellIndex(column, row);
    const auto at = Find(cell);
    return cell >= 0 && at != tiles_.end() && at->cell == cell ? at->tile.get() : nullptr;
}

TileBuffer* TileSet::MakeTileAt(int32_t column, int32_t row) {
    const int64_t cell = CellIndex(column, row);
    if (cell < 0) return nullptr;
    const auto at = Find(cell);
    if (at != tiles_.end() && at->cell == cell) return at->tile.get();
    const Rect rect = TileRect(column, row);
    TilePtr tile(grid_ ? new GridTile(rect) : new TileBuffer(rect));
    // The insert may move the records, so iterators and references into tiles_ end here. Pointers
    // to the tiles themselves stay good, as each tile is a heap object of its own.
    return tiles_.insert(at, MadeTile{cell, std::move(tile)})->tile.get();
}

bool TileSet::CellsMeeting(const Rect& area, TileRange& range) const {
    Rect onPage;
    // The area is clipped to the page first because indexAt holds only for pixels on the page. On
    // false `range` is left as it was.
    if (!laidOut() || RectIsEmpty(area) ||
        !RectIntersect(onPage, area, {0, 0, columns_.length - 1, rows_.length - 1}))
        return false;
    range = {columns_.indexAt(onPage.left), rows_.indexAt(onPage.top), columns_.indexAt(onPage.right),
             rows_.indexAt(onPage.bottom)};
    return true;
}

// Walks the tiles made rather than the cells of the range, so a large range over a sparse grid
// stays cheap. The cell number is split back into its place: 11 with 5 columns is column 1, row 2.
template <typename Counted>
int64_t TileSet::CountIn(const TileRange& range, Counted counted) const {
    int64_t count = 0;
    for (const MadeTile& made : tiles_) {
        const auto column = static_cast<int32_t>(made.cell % columns_.count);
        const auto row = static_cast<int32_t>(made.cell / columns_.count);
        if (column >= range.firstColumn && column <= range.lastColumn && row >= range.firstRow &&
            row <= range.lastRow && counted(*made.tile))
            ++count;
    }
    return count;
}

void TileSet::TakeTiles(TileSet& other) {
    // The geometry has to travel with the tiles, since their cell numbers mean nothing without the
    // column count. Tiles this set held before are destroyed.
    tiles_ = std::move(other.tiles_);
    zoom_ = other.zoom_;
    columns_ = other.columns_;
    rows_ = other.rows_;
    grid_ = other.grid_;
    renderedView_ = other.renderedView_;
    other.tiles_.clear();
    other.Reset();
}

void TileSet::Update(int32_t zoom, TileSize tileSize, const Rect& pageRect, const Rect& area,
                     const GridPlacement* grid, uint32_t background) {
    // A scroll alone ends here: `area` is not compared, so the grid keeps its first anchor and the
    // drawn tiles stay usable.
    if (zoom == zoom_ && RectWidth(pageRect) == pageWidth() && RectHeight(pageRect) == pageHeight() &&
        tileSize.width == columns_.tile && tileSize.height == rows_.tile && (grid != nullptr) == grid_)
        return;
    TileSet old;
    // The old tiles are moved out first because Layout begins by destroying what the set holds.
    // Whatever TransferTiles does not carry over is freed with `old` on return.
    old.TakeTiles(*this);
    Layout(zoom, tileSize, pageRect, area, grid != nullptr);
    Rect kept;
    if (!RectIntersect(kept, area, pageRect)) return;
    // From view to page pixels: with the page at -250, an area starting at 0 starts at page pixel
    // 250.
    RectOffset(kept, -pageRect.left, -pageRect.top);
    if (grid) UpdateGridPositions(*grid, kept);
    TransferTiles(old, kept, background);
}

void TileSet::UpdateGridPositions(const GridPlacement& page, const Rect& area) {
    if (!grid_) return;
    // Tiles are made before the walk below, which sees only the tiles that exist.
    if (TileRange range; CellsMeeting(area, range))
        for (int32_t row = range.firstRow; row <= range.lastRow; ++row)
            for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column)
                MakeTileAt(column, row);
    // Every tile of a grid set is a grid tile: MakeTileAt makes nothing else while grid_ is set.
    // The tiles come row by row, so the walk to a corner starts from the last corner found above
    // and left of it rather than from the page's first cell.
    ViewPosition start{};
    Point startCorner{0, 0};
    for (const MadeTile& made : tiles_) {
        auto& tile = static_cast<GridTile&>(*made.tile);
        const Point corner{tile.rect().left, tile.rect().top};
        // At a new row x falls back, so the last corner may lie to the right of this one. After
        // (100, 0) the corner (0, 100) starts over from the page's first cell, and (100, 100) then
        // goes on from (0, 100).
        const bool fromStart = startCorner.x <= corner.x && startCorner.y <= corner.y;
        tile.position =
            PointToGridCell(page.doc, page.grid, fromStart ? start : ViewPosition{}, corner, zoom_);
        start = tile.position;
        startCorner = corner;
    }
}

// Draws what the old tiles show inside the area into the new tiles that meet it.
void TileSet::TransferTiles(TileSet& old, const Rect& area, uint32_t background) {
    const int32_t width = pageWidth(), height = pageHeight();
    const TileSize oldPage{old.pageWidth(), old.pageHeight()};
    const Rect oldArea{Scale(area.left, width, oldPage.width), Scale(area.top, height, oldPage.height),
                       Scale(area.right, width, oldPage.width), Scale(area.bottom, height, oldPage.height)};
    // Old tiles that cannot contribute go first, which frees their bitmaps before new ones are
    // asked for.
    old.ReleaseTilesOutside(oldArea);
    for (const MadeTile& made : old.tiles_) {
        const TileBuffer& source = *made.tile;
        if (!source.bitmap()) continue;
        const Rect& r = source.rect();
        // The old tile in the new layout's pixels.
        const Rect placed{Scale(r.left, oldPage.width, width), Scale(r.top, oldPage.height, height),
                          Scale(r.right + 1, oldPage.width, width) - 1,
                          Scale(r.bottom + 1, oldPage.height, height) - 1};
        Rect reach;
        TileRange range;
        // One old tile may feed several new ones. When a page grows from 300 to 600 wide, old tile
        // 0..99 is placed at 0..199 and reaches two columns of 100-pixel tiles.
        if (!RectIntersect(reach, placed, area) || !CellsMeeting(reach, range)) continue;
        for (int32_t row = range.firstRow; row <= range.lastRow; ++row) {
            for (int32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
                Rect part;
                const Rect t = TileRect(column, row);
                if (!RectIntersect(part, reach, t) || RectIsEmpty(part)) continue;
                // Not null: the range comes from CellsMeeting and so lies within the grid. Several
                // old tiles may draw into one target, which is filled with the background only
                // when its bitmap is made.
                TileBuffer& target = *MakeTileAt(column, row);
                // Running out of memory ends the preview but is no error. The tiles reached so far
                // keep their pixels, and the rest are left for RenderTiles to draw.
                if (!target.bitmap() && !target.CreateBitmap(background)) return;
                // The new page and the area in the new tile's pixels; the new tiles start upright.
                Rect page{0, 0, width - 1, height - 1}, inTile = area;
                RectOffset(page, -t.left, -t.top);
                RectOffset(inTile, -t.left, -t.top);
                // Only a copy that fills the whole tile from a finished one is finished too.
                if (source.DrawInto(*target.bitmap(), oldPage, page, inTile, 0) == TileDraw::Whole &&
                    source.valid())
                    target.setValid(true);
            }
        }
    }
}

TileRange TileSet::CoveringRect(const Rect& area) const {
    TileRange range;
    // All zeros is also the answer when just the first tile is met, so the result alone does not
    // tell that case from a miss.
    return CellsMeeting(area, range) ? range : TileRange{};
}

bool TileSet::CoversArea(const Rect& area) const {
    TileRange range;
    // An area off the page needs no tile and so counts as covered. Otherwise a cell never made is
    // missing from the count and makes it fall short.
    if (!CellsMeeting(area, range)) return true;
    return CountIn(range, [](const TileBuffer& t) { return t.ready(); }) == CellCount(range);
}

uint64_t TileSet::GetMemoryUse(bool validOnly) const {
    uint64_t bytes = 0;
    for (const MadeTile& made : tiles_) {
        const TileBuffer& t = *made.tile;
        // Reckoned from the tile's size and not from the bitmap: 100 by 50 counts as 10000 bytes.
        if (t.bitmap() && (!validOnly || t.valid()))
            bytes += uint64_t(t.width()) * uint64_t(t.height()) * kScreenBytesPerPixel;
    }
    return bytes;
}

bool TileSet::HasBitmap() const {
    return std::any_of(tiles_.begin(), tiles_.end(),
                       [](const MadeTile& made) { return made.tile->bitmap(); });
}

bool TileSet::HasTurnedBitmap() const {
    return std::any_of(tiles_.begin(), tiles_.end(), [](const MadeTile& made) {
        return made.tile->bitmap() && made.tile->rotation() != 0;
    });
}

// A tile with neither bitmap nor finished drawing is as good as none: its record goes too.
void TileSet::ReleaseTilesOutside(const Rect& rect) {
    // A pointer got earlier from tileAt or MakeTileAt is dead after this if its tile was dropped.
    std::erase_if(tiles_, [&](const MadeTile& made) { return !Meets(made.tile->rect(), rect); });
}

bool TileSet::AreaInSetPixels(const Rect& pageRect, const Rect& area, Rect& inSet) const {
    Rect part;
    if (!RectIntersect(part, pageRect, area)) return false;
    RectOffset(part, -pageRect.left, -pageRect.top);
    // The set may still stand at an older zoom than the page rectangle's.
    const int32_t width = RectWidth(pageRect), height = RectHeight(pageRect);
    // With the page rectangle 600 wide and the set still at 300, a left edge of 200 becomes 100.
    // `inSet` is written only when the area meets the page.
    inSet = {Scale(part.left, width, pageWidth()), Scale(part.top, height, pageHeight()),
             Scale(part.right, width, pageWidth()), Scale(part.bottom, height, pageHeight())};
    return true;
}

void TileSet::ReleaseOutsideArea(const Rect& pageRect, const Rect& area) {
    Rect inSet;
    if (!AreaInSetPixels(pageRect, area, inSet)) {
        // Only the tiles go; the layout stays, so the same cells can be made again.
        tiles_.clear();
        return;
    }
    ReleaseTilesOutside(inSet);
}

void TileSet::DiscardOutside(const Rect& pageRect, const Rect& area) {
    Rect inSet;
    if (!AreaInSetPixels(pageRect, area, inSet)) {
        tiles_.clear();
        return;
    }
    std::erase_if(tiles_, [&](const MadeTile& made) {
        // Previews and invalidated tiles hold a bitmap but are not ready, so they are dropped as
        // well.
        return !made.tile->ready() && !Meets(made.tile->rect(), inSet);
    });
}

bool HasRenderMemory(const RenderContext& context) {
    constexpr uint64_t kRenderScreens = 8;
    const Rect& view = context.previousView;
    // A view of 480 by 800 asks for 6144000 bytes. Sizes are held at 0 from below because a
    // negative one would turn into a huge number when made unsigned; an empty previous view asks
    // for nothing.
    const uint64_t needed = kRenderScreens * kScreenBytesPerPixel * uint64_t(std::max(0, RectWidth(view))) *
                            uint64_t(std::max(0, RectHeight(view)));
    return GetTotalFree() >= needed;
}

void TileSet::InvalidateAll() {
    // The bitmaps stay, so BlitTo goes on showing the old picture until RenderTiles has drawn over
    // it.
    for (const MadeTile& made : tiles_)
        made.tile->setValid(false);
}

bool TileSet::ShowsOneToOne(const Rect& pageRect) const {
    return tiles_.empty() || (RectWidth(pageRect) == pageWidth() && RectHeight(pageRect) == pageHeight());
}

bool TileSet::RotateTiles(const Rect& area, int32_t rotation, Dib* work) {
    TileRange range;
    if (!CellsMeeting(area, range)) return true;
    bool turned = true;
    for (const MadeTile& made : tiles_) {
        const auto column = static_cast<int32_t>(made.cell % columns_.count);
        const auto row = static_cast<int32_t>(made.cell / columns_.count);
        // SetRotation stands before `&& turned` so that it still runs for the remaining tiles
        // after one has failed.
        if (column >= range.firstColumn && column <= range.lastColumn && row >= range.firstRow &&
            row <= range.lastRow)
            turned = made.tile->SetRotation(rotation, work) && turned;
    }
    return turned;
}

void TileSet::BlitTo(Dib& target, const Rect& pageRect, const Rect& viewRect, uint32_t background,
                     int32_t rotation) const {
    Rect visible;
    if (!RectIntersect(visible, pageRect, viewRect)) return;
    const ViewPageSize view = UnturnedSize(target, rotation);
    // Everything below is worked out in the unturned view's pixels and turned only when it is
    // filled on the target.
    const auto onTarget = [&](const Rect& r) { return TurnPixelRect(r, rotation, view); };
    const int32_t drawnWidth = RectWidth(pageRect), drawnHeight = RectHeight(pageRect);
    // The visible part in the set's pixels, a pixel wider on each side so that no tile that
    // lands on it is missed for the rounding.
    const Rect shown{Scale(visible.left - pageRect.left, drawnWidth, pageWidth()) - 1,
                     Scale(visible.top - pageRect.top, drawnHeight, pageHeight()) - 1,
                     Scale(visible.right - pageRect.left + 1, drawnWidth, pageWidth()),
                     Scale(visible.bottom - pageRect.top + 1, drawnHeight, pageHeight())};
    TileRange range;
    // A tile with a bitmap counts as present even when it is not valid, so previews are shown
    // rather than background. A missing cell makes the whole visible part be filled, and the fill
    // must come before the tiles, which are drawn over it.
    const bool anyMissing = !CellsMeeting(shown, range) || CountIn(range, [](const TileBuffer& t) {
                                                               return t.bitmap() != nullptr;
                                                           }) < CellCount(range);
    if (anyMissing) FillRect565(target, onTarget(visible), background);
    const TileSize page{pageWidth(), pageHeight()};
    for (const MadeTile& made : tiles_) {
        const TileBuffer& t = *made.tile;
        // Tiles outside the visible part come back as Missed without drawing, so the loop needs no
        // test of its own.
        if (t.DrawInto(target, page, pageRect, visible, rotation) != TileDraw::NoMemory) continue;
        // A tile that cannot be had in the screen's turn, for want of memory, shows as missing.
        if (TileOverlap overlap; t.ComputeOverlap(target, page, pageRect, visible, rotation, overlap))
            FillRect565(target, onTarget(overlap.part), background);
    }
}

void ComputeScrollExposedRects(RenderContext& context, const Rect& previousView, const Rect& currentView,
                               Point delta) {
    context.previousView = previousView;
    context.currentView = currentView;
    context.horizontalStrip = context.verticalStrip = kEmptyRect;
    const Rect& v = currentView;
    if (RectIsEmpty(v) || (delta.x == 0 && delta.y == 0)) return;
    // Widened first, since the absolute value of the lowest 32-bit number does not fit in 32 bits.
    // Past this point each strip is narrower than the view, so its edges stay inside it.
    if (std::abs(int64_t{delta.x}) >= RectWidth(v) || std::abs(int64_t{delta.y}) >= RectHeight(v)) {
        context.horizontalStrip = v;
        return;
    }
    // For a view with rows 1000 to 1799, moving down by 100 exposes rows 1700 to 1799 and moving
    // up by 100 exposes rows 1000 to 1099. The columns below follow the same rule; after a
    // slanting move the two strips share a corner.
    if (delta.y > 0) context.horizontalStrip = {v.left, v.bottom - delta.y + 1, v.right, v.bottom};
    if (delta.y < 0) context.horizontalStrip = {v.left, v.top, v.right, v.top - delta.y - 1};
    if (delta.x > 0) context.verticalStrip = {v.right - delta.x + 1, v.top, v.right, v.bottom};
    if (delta.x < 0) context.verticalStrip = {v.left, v.top, v.left - delta.x - 1, v.bottom};
    if (context.verticalStrip == context.horizontalStrip) context.verticalStrip = kEmptyRect;
}

bool TileSet::RenderTile(int32_t column, int32_t row, const RenderContext& context, const ViewState& view,
                         TileDrawer drawTile, void* drawContext, uint32_t background) {
    if (const TileBuffer* made = tileAt(column, row); made && made->ready()) return true;
    // A render that moves the view makes room first, at the cost of the tiles it does not show.
    if (!(context.previousView == context.currentView) && !HasRenderMemory(context)) {
        // The current view is already in this set's page pixels, so the page is given at (0, 0) in
        // its own size and nothing is shifted or scaled. This comes before MakeTileAt, so the tile
        // about to be drawn cannot be among those dropped.
        DiscardOutside({0, 0, pageWidth() - 1, pageHeight() - 1}, context.currentView);
        if (!HasRenderMemory(context)) return false;
    }
    TileBuffer& tile = *MakeTileAt(column, row);
    const bool fresh = !tile.bitmap();
    if (fresh && !tile.CreateBitmap(background)) {
        // RenderTiles asks only for cells that the current view meets, so this tile survives the
        // release and the reference stays good for the second try.
        ReleaseTilesOutside(context.currentView);
        if (!tile.CreateBitmap(background)) return false;
    } else if (!fresh) {
        // The shape is put right before the fill, since the drawing expects a bitmap with the
        // tile's own sides.
        tile.ForgetRotation();
        FillDib(tile.bitmap(), background, 255);
    }
    // A copy for each tile, so that one tile's origin and grid cell do not leak into the next.
    ViewState tileView = view;
    tile.ApplyToDocument(tileView);
    // A throw from the drawing unwinds through here: a bitmap made for it goes with it.
    struct DropUnfinished {
        TileBuffer& tile;
        bool fresh, done = false;
        // A reused bitmap is kept after a throw, perhaps half drawn. Its tile was not valid on
        // entry and is marked so only at the end, so the next render draws it again.
        ~DropUnfinished() {
            if (fresh && !done) tile.Reset();
        }
    } guard{tile, fresh};
    // The callback must not drop or lay out this set's tiles, because `tile` is used again once it
    // returns.
    drawTile(tileView, *tile.bitmap(), drawContext);
    guard.done = true;
    tile.setValid(true);
    return true;
}

int TileSet::RenderTiles(const RenderContext& context, const ViewState& view, TileDrawer drawTile,
                         void* drawContext, uint32_t background) {
    TileRange range;
    // A view that misses the page has nothing to draw and succeeds, but renderedView_ keeps its
    // earlier value.
    if (!CellsMeeting(context.currentView, range)) return 1;
    const auto exposed = [&](int32_t column, int32_t row) {
        const Rect tile = TileRect(column, row);
        return (!RectIsEmpty(context.horizontalStrip) && Meets(tile, context.horizontalStrip)) ||
               (!RectIsEmpty(context.verticalStrip) && Meets(tile, context.verticalStrip));
    };
    constexpr uint8_t kMovingRight = 1, kMovingDown = 2;
    const bool moving = !(context.previousView == context.currentView);
    // With columns 2 to 4 and the view moving right, the order is 4, 3, 2.
    const bool rightToLeft = moving && (context.scrollDirection & kMovingRight);
    const bool bottomUp = moving && (context.scrollDirection & kMovingDown);
    const int32_t rows = range.lastRow - range.firstRow + 1;
    const int32_t columns = range.lastColumn - range.firstColumn + 1;
    // The tiles under the strips first, then the rest of the view.
    for (const bool strips : {true, false}) {
        for (int32_t r = 0; r < rows; ++r) {
            const int32_t row = bottomUp ? range.lastRow - r : range.firstRow + r;
            for (int32_t c = 0; c < columns; ++c) {
                const int32_t column = rightToLeft ? range.lastColumn - c : range.firstColumn + c;
                // Each cell matches one of the two passes, so none is drawn twice. Without strips
                // the first pass draws nothing and the second takes the whole range.
                if (exposed(column, row) != strips) continue;
                // Tiles finished before a failure stay valid, so a later call goes on with those
                // still lacking. renderedView_ is not moved, as the view is not complete.
                if (!RenderTile(column, row, context, view, drawTile, drawContext, background)) return 0;
            }
        }
    }
    renderedView_ = context.currentView;
    return 1;
}

}  // namespace kx
