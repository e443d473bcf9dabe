#include "frame/view/tile_set.h"

#include <algorithm>

#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/resample.h"

namespace kx {

namespace {

constexpr int kScreenBytesPerPixel = 2;

bool Meets(const Rect& a, const Rect& b) {
    Rect overlap;
    return RectIntersectStrict(overlap, a, b) || (RectIntersect(overlap, a, b) && !RectIsEmpty(overlap));
}

// Fills a rectangle of a 16-bit bitmap, clipped to it.
void FillRect565(Dib& target, const Rect& rect, uint32_t colour) {
    const int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
    const int32_t right = std::min(rect.right, target.width() - 1);
    const int32_t bottom = std::min(rect.bottom, target.height() - 1);
    if (RectIsEmpty(rect) || left > right || top > bottom || !target.isRgb565()) return;
    const uint16_t pixel = ResolveRgb565(colour);
    for (int32_t y = top; y <= bottom; ++y)
        std::fill(DibRow16(target, y) + left, DibRow16(target, y) + right + 1, pixel);
}

// A position along one axis of the set's page mapped onto a page drawn `to` pixels long.
int32_t Scale(int32_t v, int32_t from, int32_t to) {
    return from == to || from == 0 ? v : static_cast<int32_t>(int64_t(v) * to / from);
}

}  // namespace

Dib* TileBuffer::CreateBitmap(uint32_t fill) {
    DibPtr dib = CreateDib(width(), height(), 16);
    if (!dib) return nullptr;
    FillDib(dib.get(), fill, 255);
    bitmap_ = std::move(dib);
    return bitmap_.get();
}

void TileBuffer::AttachBitmap(DibPtr dib) {
    Reset();
    bitmap_ = std::move(dib);
}

void TileBuffer::Reset() {
    bitmap_.reset();
    valid_ = false;
    rotation_ = 0;
}

void TileBuffer::ApplyToView(ViewState& view) const {
    view.originX = rect_.left;
    view.originY = rect_.top;
}

TileSet::TileSet(DibPtr image, int32_t zoom, bool valid) {
    if (!image) return;
    zoom_ = zoom;
    pageWidth_ = tileWidth_ = image->width();
    pageHeight_ = tileHeight_ = image->height();
    columns_ = rows_ = 1;
    AddTile({0, 0, pageWidth_ - 1, pageHeight_ - 1});
    tiles_.back()->AttachBitmap(std::move(image));
    tiles_.back()->setValid(valid);
}

void TileSet::Reset() {
    tiles_.clear();
    zoom_ = pageWidth_ = pageHeight_ = tileWidth_ = tileHeight_ = columns_ = rows_ = 0;
    grid_ = false;
}

void TileSet::AddTile(const Rect& rect) {
    if (grid_)
        tiles_.push_back(TilePtr(new GridTile(rect)));
    else
        tiles_.push_back(TilePtr(new TileBuffer(rect)));
}

// The widths of the columns (or heights of the rows) along one axis: a first partial one when
// the page starts before the area, then whole tiles, the last cut at the page's end.
static Vector<int32_t> AxisSpans(int32_t pageStart, int32_t pageLength, int32_t areaStart, bool pageInArea,
                                 int32_t tile) {
    Vector<int32_t> spans;
    int32_t remaining = pageLength;
    if (!pageInArea && pageStart < areaStart && pageLength > tile) {
        const int32_t first = static_cast<int32_t>((int64_t(areaStart) - pageStart) % tile);
        if (first != 0) {
            spans.push_back(first);
            remaining -= first;
        }
    }
    while (remaining > 0) {
        spans.push_back(std::min(tile, remaining));
        remaining -= tile;
    }
    return spans;
}

void TileSet::Layout(int32_t zoom, TileSize tileSize, const Rect& pageRect, const Rect& area, bool grid) {
    Reset();
    zoom_ = zoom;
    grid_ = grid;
    tileWidth_ = tileSize.width;
    tileHeight_ = tileSize.height;
    pageWidth_ = RectWidth(pageRect);
    pageHeight_ = RectHeight(pageRect);
    if (tileWidth_ <= 0 || tileHeight_ <= 0 || pageWidth_ <= 0 || pageHeight_ <= 0) return;
    const bool inArea = RectContainsRect(area, pageRect);
    const Vector<int32_t> widths = AxisSpans(pageRect.left, pageWidth_, area.left, inArea, tileWidth_);
    const Vector<int32_t> heights = AxisSpans(pageRect.top, pageHeight_, area.top, inArea, tileHeight_);
    columns_ = static_cast<int32_t>(widths.size());
    rows_ = static_cast<int32_t>(heights.size());
    tiles_.reserve(widths.size() * heights.size());
    for (int32_t top = 0; int32_t h : heights) {
        for (int32_t left = 0; int32_t w : widths) {
            AddTile({left, top, left + w - 1, top + h - 1});
            left += w;
        }
        top += h;
    }
}

void TileSet::TakeTiles(TileSet& other) {
    tiles_ = std::move(other.tiles_);
    zoom_ = other.zoom_;
    pageWidth_ = other.pageWidth_;
    pageHeight_ = other.pageHeight_;
    tileWidth_ = other.tileWidth_;
    tileHeight_ = other.tileHeight_;
    columns_ = other.columns_;
    rows_ = other.rows_;
    grid_ = other.grid_;
    other.tiles_.clear();
    other.Reset();
}

void TileSet::Update(int32_t zoom, TileSize tileSize, const Rect& pageRect, const Rect& area, bool grid,
                     uint32_t background) {
    if (zoom == zoom_ && RectWidth(pageRect) == pageWidth_ && RectHeight(pageRect) == pageHeight_ &&
        tileSize.width == tileWidth_ && tileSize.height == tileHeight_ && grid == grid_)
        return;
    TileSet old;
    old.TakeTiles(*this);
    Layout(zoom, tileSize, pageRect, area, grid);
    Rect kept;
    if (!RectIntersect(kept, area, pageRect)) return;
    RectOffset(kept, -pageRect.left, -pageRect.top);
    TransferTiles(old, kept, background);
}

// Draws what the old tiles show inside the area into the new tiles that meet it.
void TileSet::TransferTiles(TileSet& old, const Rect& area, uint32_t background) {
    const Rect oldArea{
        Scale(area.left, pageWidth_, old.pageWidth_), Scale(area.top, pageHeight_, old.pageHeight_),
        Scale(area.right, pageWidth_, old.pageWidth_), Scale(area.bottom, pageHeight_, old.pageHeight_)};
    old.ReleaseTilesOutside(oldArea);
    const bool sameScale = old.pageWidth_ == pageWidth_ && old.pageHeight_ == pageHeight_;
    for (const TilePtr& source : old.tiles_) {
        if (!source->bitmap()) continue;
        const Rect& r = source->rect();
        // The old tile in the new layout's pixels.
        const Rect placed{Scale(r.left, old.pageWidth_, pageWidth_),
                          Scale(r.top, old.pageHeight_, pageHeight_),
                          Scale(r.right + 1, old.pageWidth_, pageWidth_) - 1,
                          Scale(r.bottom + 1, old.pageHeight_, pageHeight_) - 1};
        for (const TilePtr& target : tiles_) {
            Rect part;
            if (!RectIntersect(part, placed, target->rect()) || !RectIntersect(part, part, area) ||
                RectIsEmpty(part))
                continue;
            if (!target->bitmap() && !target->CreateBitmap(background)) return;
            const Rect& t = target->rect();
            Dib& into = *target->bitmap();
            if (sameScale) {
                BlitDib(into, *source->bitmap(),
                        {.dx = part.left - t.left,
                         .dy = part.top - t.top,
                         .sx = part.left - r.left,
                         .sy = part.top - r.top,
                         .width = RectWidth(part),
                         .height = RectHeight(part)});
                // Only a copy that fills the whole tile from a finished one is finished too.
                if (part == t && source->valid()) target->setValid(true);
            } else {
                StretchDibResampled(
                    into, {placed.left - t.left, placed.top - t.top, RectWidth(placed), RectHeight(placed)},
                    *source->bitmap(), {0, 0, source->width(), source->height()});
            }
            target->setRotationMark(source->rotation());
        }
    }
}

TileBuffer* TileSet::tileAt(int32_t column, int32_t row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return nullptr;
    return tile(static_cast<size_t>(row) * columns_ + column);
}

TileRange TileSet::CoveringRect(const Rect& area) const {
    if (columns_ <= 0) return {};
    const auto meets = [&](const TilePtr& t) { return Meets(t->rect(), area); };
    const auto first = std::find_if(tiles_.begin(), tiles_.end(), meets);
    if (first == tiles_.end()) return {};
    const auto last = std::find_if(tiles_.rbegin(), tiles_.rend(), meets);
    const auto firstIndex = static_cast<int32_t>(first - tiles_.begin());
    const auto lastIndex = static_cast<int32_t>(tiles_.rend() - last - 1);
    return {firstIndex % columns_, firstIndex / columns_, lastIndex % columns_, lastIndex / columns_};
}

bool TileSet::CoversArea(const Rect& area) const {
    return std::all_of(tiles_.begin(), tiles_.end(),
                       [&](const TilePtr& t) { return !Meets(t->rect(), area) || t->ready(); });
}

uint64_t TileSet::GetMemoryUse(bool validOnly) const {
    uint64_t bytes = 0;
    for (const TilePtr& t : tiles_)
        if (t->bitmap() && (!validOnly || t->valid()))
            bytes += uint64_t(t->width()) * uint64_t(t->height()) * kScreenBytesPerPixel;
    return bytes;
}

void TileSet::ReleaseTilesOutside(const Rect& rect) {
    for (const TilePtr& t : tiles_)
        if (t->bitmap() && !Meets(t->rect(), rect)) t->Reset();
}

void TileSet::InvalidateTiles() {
    for (const TilePtr& t : tiles_)
        t->setValid(false);
}

void TileSet::BlitTo(Dib& target, const Rect& pageRect, const Rect& viewRect, uint32_t background) const {
    Rect visible;
    if (!RectIntersect(visible, pageRect, viewRect)) return;
    const int32_t drawnWidth = RectWidth(pageRect), drawnHeight = RectHeight(pageRect);
    const bool anyMissing = tiles_.empty() || std::any_of(tiles_.begin(), tiles_.end(),
                                                          [](const TilePtr& t) { return !t->bitmap(); });
    if (anyMissing) FillRect565(target, visible, background);
    for (const TilePtr& t : tiles_) {
        if (!t->bitmap()) continue;
        const Rect& r = t->rect();
        // Where the tile lands when the set's page is drawn at pageRect's size.
        const Rect on{pageRect.left + Scale(r.left, pageWidth_, drawnWidth),
                      pageRect.top + Scale(r.top, pageHeight_, drawnHeight),
                      pageRect.left + Scale(r.right + 1, pageWidth_, drawnWidth) - 1,
                      pageRect.top + Scale(r.bottom + 1, pageHeight_, drawnHeight) - 1};
        Rect part;
        if (!RectIntersect(part, on, visible) || RectIsEmpty(part)) continue;
        const Dib& source = *t->bitmap();
        if (RectWidth(on) == t->width() && RectHeight(on) == t->height()) {
            BlitDib(target, source,
                    {.dx = part.left,
                     .dy = part.top,
                     .sx = part.left - on.left,
                     .sy = part.top - on.top,
                     .width = RectWidth(part),
                     .height = RectHeight(part)});
        } else {
            StretchDibResampled(target, {on.left, on.top, RectWidth(on), RectHeight(on)}, source,
                                {0, 0, source.width(), source.height()});
        }
    }
}

int TileSet::RenderTiles(const RenderContext& context, const ViewState& view, TileDrawer drawTile,
                         void* drawContext, uint32_t background) {
    for (const TilePtr& t : tiles_) {
        if (t->ready() || !Meets(t->rect(), context.currentView)) continue;
        const bool fresh = !t->bitmap();
        if (fresh && !t->CreateBitmap(background)) {
            ReleaseTilesOutside(context.currentView);
            if (!t->CreateBitmap(background)) return 0;
        } else if (!fresh) {
            FillDib(t->bitmap(), background, 255);
        }
        ViewState tileView = view;
        t->ApplyToView(tileView);
        TileBuffer& tile = *t;
        // A throw from the drawing unwinds through here: a bitmap made for it goes with it.
        struct DropUnfinished {
            TileBuffer& tile;
            bool fresh, done = false;
            ~DropUnfinished() {
                if (fresh && !done) tile.Reset();
            }
        } guard{tile, fresh};
        drawTile(tileView, *tile.bitmap(), drawContext);
        guard.done = true;
        tile.setRotationMark(view.rotation);
        tile.setValid(true);
    }
    return 1;
}

}  // namespace kx
