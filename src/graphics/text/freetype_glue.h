// What the font engine needs of FreeType beyond loading faces: a library whose memory comes from
// the auxiliary heap and gives way to the glyph cache, synthetic bold, hard-edged rendering and
// outline tracing.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include "graphics/text/font_engine.h"

namespace kx {

class GlyphCache;

// Creates the library on first use; null when FreeType cannot start.
FT_Library AcquireFontLibrary();
void ReleaseFontLibrary();
// Allocations that fail first evict cached glyphs from here, oldest first.
void SetEvictableGlyphCache(GlyphCache* cache);

// Opens a face from a file read through the porting layer. `stream` must stay in place until
// the face is done; FreeType closes the file with it.
FT_Error OpenFontFile(const char* path, FT_StreamRec& stream, FT_Face* face);

// Synthetic bold strength for a face at `xPpem` pixels per em, 26.6 units.
inline FT_Pos BoldStrength(FT_UShort xPpem) {
    return FT_Pos{xPpem} * 192 / 100;
}

struct GlyphStyle {
    bool bold = false;
    bool aliased = false;
};

// FT_Load_Glyph, emboldening the outline before it renders and rendering it hard-edged
// (every pixel 0 or 255) when asked.
FT_Error LoadGlyphStyled(FT_Face face, FT_UInt glyphIndex, FT_Int32 flags, GlyphStyle style);

// Loads the glyph unrendered and traces its outline into `record`, in pixels with y downward.
FT_Error LoadGlyphOutline(FT_Face face, FT_UInt glyphIndex, FT_Int32 flags, GlyphPathRecord& record);

}  // namespace kx
