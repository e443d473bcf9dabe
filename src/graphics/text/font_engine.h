// The one font engine of the process: created when the engine initialises, destroyed when it
// finalises. Clients measure and draw through TextStyleState; these free functions are the rest
// of its surface. FreeType stays behind this header.
#pragma once

#include <cstdint>
#include <string_view>

namespace kx {

class FontEngine;

// Where the engine's faces come from: its own faces (the gothic face that draws every unknown
// family, a symbol face, a dingbat face and eight script-slot faces) and the system's faces.
// Paths that do not open are skipped; the ones that do must outlive the engine.
struct FontSources {
    static constexpr int kSlotCount = 8;
    static constexpr int kMaxSystemFaces = 64;
    const char* gothic = nullptr;
    const char* symbol = nullptr;
    const char* dingbat = nullptr;
    const char* slots[kSlotCount] = {};
    const char* system[kMaxSystemFaces] = {};
    int systemCount = 0;
};

// The faces under the platform's system font folder.
const FontSources& DefaultFontSources();

// Null when no face could be loaded: initialisation then fails.
FontEngine* CreateFontEngine(const FontSources& sources = DefaultFontSources());
// Has the default faces opened when text first needs them, through GetFontEngine or a query
// below, so that a document that draws none of its text with them (a picture, a PDF with its
// own fonts) opens no font file.
void DeferFontEngine();
// Whether the faces are open; opens nothing.
bool FontEngineOpened();
void DestroyFontEngine();
// The engine, its deferred faces opened first; null when none could be loaded.
FontEngine* GetFontEngine();

// Forgets the record applied last, so that the next Apply pushes every field. Call it before a
// record that may be current is destroyed or moved.
void InvalidateAppliedTextStyle();
void SetFontLookupFlag(bool flag);
// Whether some loaded face maps the character.
bool FontHasGlyph(char32_t ch);
// Whether a face of the given family maps the character; every face when the name is empty.
bool FontFaceHasGlyph(std::u16string_view family, char32_t ch);
inline int QueryEngineOption() {
    return 0;
}

// Font data for other renderers. This build carries its faces as files, so a source is named by
// its path; kinds: 0 the first face loaded from a file, 1 the primary face, 2 the gothic face,
// 3 the script-slot face `index` (0..7), 4 the symbol face. Null for anything not loaded.
enum class FontDataKind : uint8_t { FilePath = 0, Primary = 1, Gothic = 2, SlotFace = 3, Symbol = 4 };
const char* GetFontDataSource(FontDataKind kind, int index = 0);

// The current text colour; false (and nothing written) without an engine.
bool GetTextColorBytes(uint8_t& r, uint8_t& g, uint8_t& b);

// The names offered in a font list: the eight default names, then the family of every system face
// that no known family code stands for.
void ListFaceNames(bool koreanLocale, void (*add)(void* context, std::u16string_view name), void* context);

// The default family names offered to the user: 0 "Times New Roman" ... 7 "Batang", with the
// Korean names for 5..7 in the Korean locale. Null for other indexes.
const char16_t* GetDefaultFaceName(int index, bool koreanLocale);

// Outline tracing for WordArt: point types are those of a GDI path.
struct GlyphPathRecord {
    enum PointType : uint8_t { kClose = 1, kLine = 2, kBezier = 4, kMove = 6 };
    struct Point {
        int32_t x, y;
    };
    Point* points = nullptr;  // engine heap, owned by the caller: FreeGlyphPath
    uint8_t* types = nullptr;
    int32_t count = 0;
    int32_t capacity = 0;
    int32_t height = 0;  // receives the line height; turns the glyph's y axis downward
    int32_t originX = 0;
    int32_t originY = 0;
};
void FreeGlyphPath(GlyphPathRecord& record);
int32_t GetGlyphAdvanceForOutline(char32_t ch);
int32_t GetGlyphOutlineForWordArt(GlyphPathRecord& out, char32_t ch);

}  // namespace kx
