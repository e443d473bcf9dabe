#include "pageobj/qdx/codec_parts.h"

namespace kx {

namespace {

enum GridTag : uint8_t { kHeader = ';', kRun = '<', kCellList = '=', kCell = '>', kMerged = '?' };

// More rows than a spreadsheet holds is a damaged header.
constexpr uint32_t kMaxGridRows = 1u << 20;

void SaveHeader(const PageGridInfo& g, RecordWriter& out) {
    out.Chunk(kHeader, [&] {
        out.Put(g.defaultColumnWidth), out.Put(g.defaultRowHeight), out.Put(g.headerByte);
        for (int16_t w : g.headerWords)
            out.Put(w);
        out.Put(g.cellListCount), out.Put(g.headerFlag), out.Put(g.runFormatMode), out.Put(g.headerFlag2);
        for (int32_t inset : g.insets)
            out.Put(inset);
        out.Put(g.extra1), out.Put(g.extra2);
        PutText(out, g.title);
        PutText(out, g.subtitle);
    });
}

bool LoadHeader(PageGridInfo& g, ByteReader in) {
    constexpr size_t kFixedBytes = 17;
    if (in.remaining() < kFixedBytes) return false;
    g.defaultColumnWidth = in.u16(), g.defaultRowHeight = in.u16(), g.headerByte = in.u8();
    for (int16_t& w : g.headerWords)
        w = in.i16();
    const uint32_t count = in.u32();
    // Cell sizes divide the view's geometry.
    if (g.defaultColumnWidth == 0 || g.defaultRowHeight == 0 || count > kMaxGridRows) return false;
    g.TruncateCellLists(count);
    const FieldReader read{in};
    read(g.headerFlag), read(g.runFormatMode), read(g.headerFlag2);
    if (in.remaining() == 0) return true;
    for (int32_t& inset : g.insets)
        read(inset);
    read(g.extra1), read(g.extra2);
    for (WString* text : {&g.title, &g.subtitle}) {
        if (in.remaining() < 2) break;
        if (!GetText(in, in.u16(), *text)) return false;
    }
    return true;
}

void SaveRun(const GridRun& r, RecordWriter& out) {
    out.Chunk(kRun, [&] {
        out.Put(r.axis), out.Put(r.first), out.Put(r.last), out.Put(r.size16), out.Put(r.format),
            out.Put(r.hidden);
        out.Put(r.size);
    });
}

bool LoadRun(PageGridInfo& g, ByteReader in) {
    constexpr size_t kFixedBytes = 14;
    if (in.size() == 0) return true;
    if (in.remaining() < kFixedBytes) return false;
    auto run = std::make_unique<GridRun>();
    run->axis = in.u8(), run->first = in.u32(), run->last = in.u32();
    run->size16 = in.i16(), run->format = in.i16(), run->hidden = in.u8();
    run->size = in.remaining() >= 4 ? in.i32() : run->size16;
    g.runs.push_back(std::move(run));
    return true;
}

void SaveCell(const GridCell* cell, RecordWriter& out) {
    if (!cell) return out.EmptyChunk(kCell);
    out.Chunk(kCell, [&] {
        out.Put(cell->formatWord);
        out.PutCount<uint16_t>(cell->text.Length());
        out.Put(cell->cellFlag);
        out.PutUnits({cell->text.Units(), cell->text.Length()});
        out.PutCount<int32_t>(cell->pairs ? cell->pairs->size() : 0);
        if (cell->pairs)
            for (const auto& pair : *cell->pairs)
                out.Put(pair[0]), out.Put(pair[1]);
        out.Put(cell->savedWord);
    });
}

std::unique_ptr<GridCell> LoadCell(ByteReader in) {
    auto cell = std::make_unique<GridCell>();
    cell->formatWord = in.u16();
    const uint16_t n = in.u16();
    cell->cellFlag = in.u8();
    if (in.failed() || !GetText(in, n, cell->text)) return nullptr;
    if (in.remaining() >= 4) {
        const int32_t pairs = in.i32();
        if (pairs < 0 || size_t(pairs) > in.remaining() / 4) return nullptr;
        if (pairs > 0) {
            cell->pairs = std::make_unique<Vector<std::array<int16_t, 2>>>(size_t(pairs));
            for (auto& pair : *cell->pairs)
                pair = {in.i16(), in.i16()};
        }
    }
    FieldReader{in}(cell->savedWord);
    return cell;
}

void SaveCellList(const GridCellList* list, RecordWriter& out) {
    if (!list) return out.EmptyChunk(kCellList);
    out.Chunk(kCellList, [&] {
        out.PutCount<int16_t>(list->cells.size());
        for (const auto& cell : list->cells)
            SaveCell(cell.get(), out);
    });
}

bool LoadCellList(PageGridInfo& g, ByteReader in) {
    const uint32_t row = g.fillCursor++;
    if (row >= g.cellListCount) return true;
    if (g.cellLists.size() <= row) g.cellLists.resize(row + 1);
    if (in.size() == 0) return true;
    auto list = std::make_unique<GridCellList>();
    const int16_t count = in.i16();
    if (in.failed() || count < 0) return false;
    for (int16_t i = 0; i < count; ++i) {
        const auto chunk = NextChunk(in);
        if (!chunk) return false;
        std::unique_ptr<GridCell> cell;
        if (chunk->payload.size() != 0 && !(cell = LoadCell(chunk->payload))) return false;
        list->cells.push_back(std::move(cell));
    }
    g.cellLists[row] = std::move(list);
    return true;
}

void SaveMerged(const MergedCell& m, RecordWriter& out) {
    out.Chunk(kMerged, [&] {
        out.Put(m.firstColumn), out.Put(m.firstRow), out.Put(m.lastColumn), out.Put(m.lastRow);
    });
}

bool LoadMerged(PageGridInfo& g, ByteReader in) {
    if (in.size() == 0) return true;
    auto m = std::make_unique<MergedCell>();
    m->firstColumn = in.i32(), m->firstRow = in.i32(), m->lastColumn = in.i32(), m->lastRow = in.i32();
    if (in.failed()) return false;
    // An inverted rectangle names no cell.
    if (m->firstColumn <= m->lastColumn && m->firstRow <= m->lastRow) g.mergedCells.Add(std::move(m));
    return true;
}

}  // namespace

void SaveGridBody(const PageGridInfo& g, RecordWriter& out) {
    SaveHeader(g, out);
    if (g.runs.empty()) out.EmptyChunk(kRun);
    for (const auto& run : g.runs)
        SaveRun(*run, out);
    for (uint32_t row = 0; row < g.cellListCount; ++row)
        SaveCellList(row < g.cellLists.size() ? g.cellLists[row].get() : nullptr, out);
    if (g.mergedCells.Count() == 0) out.EmptyChunk(kMerged);
    for (size_t i = 0; i < g.mergedCells.Count(); ++i)
        SaveMerged(g.mergedCells.At(i), out);
}

bool LoadGridBody(PageGridInfo& g, ByteReader in) {
    while (auto chunk = NextChunk(in)) {
        bool ok = true;
        switch (chunk->tag) {
            case kHeader:
                ok = LoadHeader(g, chunk->payload);
                break;
            case kRun:
                ok = LoadRun(g, chunk->payload);
                break;
            case kCellList:
                ok = LoadCellList(g, chunk->payload);
                break;
            case kMerged:
                ok = LoadMerged(g, chunk->payload);
                break;
            default:
                break;
        }
        if (!ok) return false;
    }
    g.mergedCells.Build();
    return true;
}

}  // namespace kx
