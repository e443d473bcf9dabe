/*
 * Runs FreeType on the auxiliary heap and turns font files into faces, styled bitmaps and traced
 * outlines. The library, its memory record and the registered glyph cache are globals shared by
 * the functions below. Every FreeType allocation passes through FtAlloc or FtRealloc, which
 * sacrifice cached glyphs before they fail, so a FreeType call can free cache entries.
 * AcquireFontLibrary has to succeed before OpenFontFile, and the faces that come from it feed
 * LoadGlyphStyled for drawing and LoadGlyphOutline for paths.
 */
#include "graphics/text/freetype_glue.h"

#include FT_MODULE_H
#include FT_OUTLINE_H

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/heap.h"
#include "graphics/text/glyph_cache.h"
#include "port/porting.h"

namespace kx {
namespace {

FT_Library gLibrary = nullptr;
FT_Memory gMemory = nullptr;
GlyphCache* gEvictable = nullptr;

// Ends because each successful eviction removes one entry, and an empty cache makes EvictOldest
// return false. With no cache registered the attempt runs once.
template <class Attempt>
void* RetryEvicting(Attempt attempt) {
    void* block = attempt();
    while (!block && gEvictable && gEvictable->EvictOldest())
        block = attempt();
    return block;
}

void* AllocEvicting(size_t size) {
    return RetryEvicting([&] { return AuxMemAlloc(size); });
}

// Each retry passes the same block again, so this relies on a failed AuxMemRealloc leaving the
// block intact.
void* ReallocEvicting(void* block, size_t size) {
    return RetryEvicting([&] { return AuxMemRealloc(block, size); });
}

void* FtAlloc(FT_Memory, long size) {
    return AllocEvicting(static_cast<size_t>(size));
}

void* FtRealloc(FT_Memory, long, long newSize, void* block) {
    return ReallocEvicting(block, static_cast<size_t>(newSize));
}

void FtFree(FT_Memory, void* block) {
    AuxMemFree(block);
}

// Any coverage at all becomes full: 1 turns into 255 and only 0 stays 0. The row is made signed
// before the multiplication because a FreeType pitch can be negative, and an unsigned product
// would wrap.
void ForceFullCoverage(FT_Bitmap& bitmap) {
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        uint8_t* line = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        for (unsigned x = 0; x < bitmap.width; ++x)
            line[x] = line[x] ? 255 : 0;
    }
}

unsigned long ReadFontFile(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                           unsigned long count) {
    void* file = stream->descriptor.pointer;
    // BFseek takes a signed long, so an offset beyond LONG_MAX counts as a failed seek instead of
    // turning negative in the cast.
    const bool seeked = offset <= static_cast<unsigned long>(LONG_MAX) &&
                        BFseek(file, static_cast<long>(offset), SEEK_SET) == 0;
    // A read of nothing is a seek, which reports failure by a non-zero result.
    if (count == 0) return seeked ? 0 : 1;
    return seeked ? BFread(buffer, 1, count, file) : 0;
}

// FreeType calls this when the face is done or when opening it fails, so nothing else may close
// the file after FT_Open_Face has been called.
void CloseFontFile(FT_Stream stream) {
    BFclose(stream->descriptor.pointer);
    stream->descriptor.pointer = nullptr;
    stream->size = 0;
    stream->base = nullptr;
}

}  // namespace

FT_Error OpenFontFile(const char* path, FT_StreamRec& stream, FT_Face* face) {
    if (!path) return FT_Err_Invalid_Stream_Handle;
    void* file = BFopen(path, "rb");
    if (!file) return FT_Err_Cannot_Open_Resource;
    // The size is found by seeking to the end. It stays -1 when that seek fails, so a failed seek,
    // a failed tell and an empty file all leave through the one check below, which still has to
    // close the file itself.
    long size = -1;
    if (BFseek(file, 0, SEEK_END) == 0) size = BFtell(file);
    if (size <= 0 || BFseek(file, 0, SEEK_SET) != 0) {
        BFclose(file);
        return FT_Err_Cannot_Open_Resource;
    }
    // Wipes whatever the record held, so it must not belong to a face that is still open. The null
    // base that results makes FreeType read through the callback instead of from memory.
    stream = FT_StreamRec{};
    stream.size = static_cast<unsigned long>(size);
    stream.descriptor.pointer = file;
    stream.pathname.pointer = const_cast<char*>(path);
    stream.read = ReadFontFile;
    stream.close = CloseFontFile;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream;
    // On failure FreeType closes the stream itself.
    return FT_Open_Face(gLibrary, &args, 0, face);
}

FT_Library AcquireFontLibrary() {
    if (gLibrary) return gLibrary;
    void* block = AuxMemAlloc(sizeof(FT_MemoryRec_));
    if (!block) return nullptr;
    gMemory = new (block) FT_MemoryRec_{nullptr, FtAlloc, FtFree, FtRealloc};
    // FT_New_Library accepts our memory record, which FT_Init_FreeType would not, but it registers
    // no modules. Without FT_Add_Default_Modules below there would be no font drivers and no
    // renderers.
    if (FT_New_Library(gMemory, &gLibrary) != 0) {
        gLibrary = nullptr;
        AuxMemFree(gMemory);
        gMemory = nullptr;
        return nullptr;
    }
    FT_Add_Default_Modules(gLibrary);
    return gLibrary;
}

// The library goes first because it frees its own blocks through gMemory. FT_Done_Library also
// closes faces that are still open, so their stream records must still exist at this point.
void ReleaseFontLibrary() {
    if (gLibrary) FT_Done_Library(gLibrary);
    gLibrary = nullptr;
    AuxMemFree(gMemory);
    gMemory = nullptr;
}

void SetEvictableGlyphCache(GlyphCache* cache) {
    gEvictable = cache;
}

FT_Error LoadGlyphStyled(FT_Face face, FT_UInt glyphIndex, FT_Int32 flags, GlyphStyle style) {
    if (!face) return FT_Err_Invalid_Face_Handle;
    const bool render = (flags & FT_LOAD_RENDER) != 0;
    // Rendering is held back so that the outline can still be changed; once rendered, the slot
    // holds only a bitmap.
    if (FT_Error error = FT_Load_Glyph(face, glyphIndex, flags & ~FT_LOAD_RENDER)) return error;
    FT_GlyphSlot slot = face->glyph;
    // A bitmap embedded in the font is returned as it is, with neither bold nor hard edges
    // applied.
    if (!render || slot->format == FT_GLYPH_FORMAT_BITMAP) return 0;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return FT_Err_Invalid_Glyph_Format;
    // At 20 pixels per em the strength is 20 * 192 / 100 = 38, about 0.6 pixel in 26.6 units. Only
    // the outline changes; the slot's advance stays as loaded.
    if (style.bold) FT_Outline_Embolden(&slot->outline, BoldStrength(face->size->metrics.x_ppem));
    if (FT_Error error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL)) return error;
    if (style.aliased && slot->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) ForceFullCoverage(slot->bitmap);
    return 0;
}

namespace {

// Receives the callbacks of FT_Outline_Decompose. A full record drops the point and sets overflow
// while the walk goes on, so the result counts only if overflow is still false at the end.
struct Tracer {
    GlyphPathRecord& record;
    FT_Vector pen{};  // where the last segment ended, for turning conic segments into cubic ones
    bool overflow = false;

    void Add(const FT_Vector* p, uint8_t type) {
        if (record.count >= record.capacity) {
            overflow = true;
            return;
        }
        // Divides 26.6 units down to whole pixels, truncating toward zero, and flips y. With
        // height 20 and zero origins, the point (640, 320) becomes (10, 15).
        record.points[record.count] = {static_cast<int32_t>(p->x / 64) + record.originX,
                                       record.height + record.originY - static_cast<int32_t>(p->y / 64)};
        record.types[record.count++] = type;
    }
};

Tracer& TracerOf(void* user) {
    return *static_cast<Tracer*>(user);
}

// Contours start with kMove and are never marked with kClose here; FreeType ends each one back at
// its starting point.
int MoveTo(const FT_Vector* to, void* user) {
    TracerOf(user).Add(to, GlyphPathRecord::kMove);
    TracerOf(user).pen = *to;
    return 0;
}

int LineTo(const FT_Vector* to, void* user) {
    TracerOf(user).Add(to, GlyphPathRecord::kLine);
    TracerOf(user).pen = *to;
    return 0;
}

// Two thirds of the way from an end point to the conic control point, which is where the equal
// cubic has its control. From 0 through 30 to 60, the cubic controls are 20 and 40.
FT_Vector Lerp23(const FT_Vector& from, const FT_Vector& control) {
    return {from.x + 2 * (control.x - from.x) / 3, from.y + 2 * (control.y - from.y) / 3};
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    Tracer& t = TracerOf(user);
    // The pen must still be the start of this segment here, so it moves only after all three
    // points are added.
    const FT_Vector c1 = Lerp23(t.pen, *control);
    const FT_Vector c2 = Lerp23(*to, *control);
    t.Add(&c1, GlyphPathRecord::kBezier);
    t.Add(&c2, GlyphPathRecord::kBezier);
    t.Add(to, GlyphPathRecord::kBezier);
    t.pen = *to;
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    Tracer& t = TracerOf(user);
    t.Add(c1, GlyphPathRecord::kBezier);
    t.Add(c2, GlyphPathRecord::kBezier);
    t.Add(to, GlyphPathRecord::kBezier);
    t.pen = *to;
    return 0;
}

// Drops any earlier path and sets count to 0, so each attempt traces from the beginning. If either
// array cannot be had, both are released and the record is left empty.
bool Reserve(GlyphPathRecord& record, int32_t capacity) {
    FreeGlyphPath(record);
    record.points =
        static_cast<GlyphPathRecord::Point*>(TryMemAlloc(sizeof(GlyphPathRecord::Point) * capacity));
    record.types = static_cast<uint8_t*>(TryMemAlloc(static_cast<size_t>(capacity)));
    if (!record.points || !record.types) {
        FreeGlyphPath(record);
        return false;
    }
    record.capacity = capacity;
    return true;
}

}  // namespace

// Height and origin are kept, since they are the caller's input to the tracing and must survive a
// retry.
void FreeGlyphPath(GlyphPathRecord& record) {
    MemFree(record.points);
    MemFree(record.types);
    record.points = nullptr;
    record.types = nullptr;
    record.count = 0;
    record.capacity = 0;
}

// Height and origin must be set beforehand, as each traced point uses them. Errors returned before
// the first Reserve leave the old path in the record; later ones leave it empty.
FT_Error LoadGlyphOutline(FT_Face face, FT_UInt glyphIndex, FT_Int32 flags, GlyphPathRecord& record) {
    if (!face) return FT_Err_Invalid_Face_Handle;
    if (FT_Error error = FT_Load_Glyph(face, glyphIndex, (flags & ~FT_LOAD_RENDER) | FT_LOAD_NO_BITMAP))
        return error;
    FT_Outline& outline = face->glyph->outline;
    if (face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return FT_Err_Invalid_Glyph_Format;
    // Each conic segment becomes three cubic points, so three times the point count always fits;
    // the loop only guards against a tracer that emits more.
    static constexpr int kMaxGrowth = 8;
    const int32_t pointCount = outline.n_points + outline.n_contours;
    const FT_Outline_Funcs funcs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    for (int factor = 2; factor <= kMaxGrowth; ++factor) {
        // A glyph with 10 points and 1 contour gets room for 11 * 2 + 1 = 23 points first, then
        // 34. The extra one keeps the allocation above zero bytes for an empty outline, which
        // succeeds with a count of 0.
        if (!Reserve(record, pointCount * factor + 1)) return FT_Err_Out_Of_Memory;
        Tracer tracer{record};
        FT_Outline_Decompose(&outline, &funcs, &tracer);
        if (!tracer.overflow) return 0;
    }
    FreeGlyphPath(record);
    return FT_Err_Out_Of_Memory;
}

}  // namespace kx
