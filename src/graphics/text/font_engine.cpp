/*
 * Keeps one process-wide font engine on top of FreeType and turns characters into glyph bitmaps
 * and metrics. The engine is opened at once by CreateFontEngine, or at the first call of Engine()
 * after DeferFontEngine. Setters store size, mapping, style and family as engine state, and later
 * measuring and drawing read that state, so the mapping has to be set before the size. A character
 * goes through ResolveGlyph, which picks a face, looks in the glyph cache under a key built from
 * the state, and on a miss loads the glyph with FreeType and copies its bitmap out. Faces come in
 * two sets, the numbered faces and the script slot faces, which share one index space split at
 * kSlotFaceBase.
 */
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "base/checked.h"
#include "base/code_page.h"
#include "base/engine_state.h"
#include "base/heap.h"
#include "base/math.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "graphics/text/face_codes.h"
#include "graphics/text/font_engine_impl.h"
#include "graphics/text/freetype_glue.h"
#include "port/porting.h"
#include "port/system_root.h"

namespace kx {
namespace {

// Lives in a block from AuxMemAlloc, so it is ended by an explicit destructor call followed by
// AuxMemFree, not by delete.
FontEngine* gEngine = nullptr;
// Set by DeferFontEngine: the default faces open when text first needs them.
bool gDeferred = false;
// The faces were looked for and none was found: text that asks for a font is not drawn.
bool gNoFace = false;
// The error word of text left undrawn for want of a font, as the PDF pages store it too.
constexpr int32_t kFontMissing = 16;

// Does nothing when an engine is already open, even if the sources differ. gEngine is set after
// OpenFonts has succeeded, so no caller sees a half-open engine.
FontEngine::OpenResult OpenEngine(const FontSources& sources) {
    using Result = FontEngine::OpenResult;
    if (gEngine) return Result::Opened;
    void* block = AuxMemAlloc(sizeof(FontEngine));
    if (!block) return Result::OutOfMemory;
    auto* engine = new (block) FontEngine();
    const Result result = engine->OpenFonts(sources);
    if (result != Result::Opened) {
        // The destructor closes whichever faces did open before the failure; the library is
        // released after them because the faces belong to it.
        engine->~FontEngine();
        AuxMemFree(block);
        ReleaseFontLibrary();
        return result;
    }
    gEngine = engine;
    return result;
}

// Deferred faces that cannot open for lack of memory fail the text that wanted them, as any
// allocation of the engine's would, and are tried again at the next text; faces that are not
// there at all leave the engine without text, and every text that asked for one says so in the
// error word, so that the host learns why its pages have no words.
FontEngine* Engine() {
    if (!gEngine && gDeferred) {
        // Cleared before the attempt, so that a search that finds no face is not repeated at each
        // text. Running out of memory is the one result that sets it again.
        gDeferred = false;
        const FontEngine::OpenResult result = OpenEngine(DefaultFontSources());
        if (result == FontEngine::OpenResult::OutOfMemory) {
            // Set before the throw, since control does not come back here afterwards.
            gDeferred = true;
            ThrowException();
        }
        gNoFace = result == FontEngine::OpenResult::NoFace;
    }
    // Runs on every call while there is no face, so the error word is written again for each text
    // and not just for the first.
    if (!gEngine && gNoFace) {
        GetEngineState().lastError = kFontMissing;
        NoteNotDrawn(NotDrawnCause::NoFont);
    }
    return gEngine;
}

constexpr FT_Int32 kGlyphLoadFlags = FT_LOAD_NO_HINTING | FT_LOAD_RENDER;
// FreeType matrices are 16.16 fixed point: 0x10000 is 1.0, and the shear 0x4000 is 0.25, a quarter
// unit to the right for each unit up.
constexpr FT_Fixed kOne = 0x10000;
constexpr FT_Fixed kItalicShear = 0x4000;
// FreeType refuses pixel sizes it cannot store.
constexpr int32_t kMaxPixelSize = 0xFFFF;
constexpr uint16_t kMicrosoftPlatform = 3;

bool SameMatrix(const FT_Matrix& a, const FT_Matrix& b) {
    return a.xx == b.xx && a.xy == b.xy && a.yx == b.yx && a.yy == b.yy;
}

// A null b equals nothing, not even an empty name. The test for '\0' inside the loop stops at the
// end of a shorter b, and the cast keeps bytes above 127 from turning negative before they are
// compared.
bool EqualsAscii(std::u16string_view a, const char* b) {
    if (!b) return false;
    size_t i = 0;
    for (; i < a.size(); ++i)
        if (b[i] == '\0' || a[i] != static_cast<unsigned char>(b[i])) return false;
    return b[i] == '\0';
}

// The families of the script slots, by the faces that stand in for them.
const char* SlotFamilyFile(int slot) {
    // Indexed without a check: slot must be from 0 to kSlotCount - 1.
    static constexpr const char* kFiles[FontSources::kSlotCount] = {
        "LiberationSerif-Regular.ttf",
        "LiberationSans-Regular.ttf",
        "DejaVuSansCondensed.ttf",
        "LiberationMono-Regular.ttf",
        "DejaVuSans.ttf",
        "LiberationSans-Regular.ttf",
        "LiberationSans-Regular.ttf",
        "LiberationSerif-Regular.ttf",
    };
    return kFiles[slot];
}

constexpr int kKoreanCodePage = 949;
constexpr char32_t kFirstNonAscii = 129;

// A face whose charmap is Korean-encoded looks characters up by their two-byte code in that
// code page, first byte high.
char32_t KoreanCharmapCode(const FontFace& face, char32_t ch) {
    // charmapIndex means something only when the face has charmaps, so the count is tested before
    // the array is read.
    const FT_CharMap charmap = face.face->num_charmaps > 0 ? face.face->charmaps[face.charmapIndex] : nullptr;
    if (!charmap || charmap->encoding != FT_ENCODING_WANSUNG || ch < kFirstNonAscii || ch > 0xFFFF) return ch;
    const char16_t unit = static_cast<char16_t>(ch);
    char bytes[4] = {};
    // Anything but exactly two bytes leaves the character as it was. U+AC00 becomes the bytes B0
    // A1 and so the code 0xB0A1; the casts to uint8_t keep the high bytes from being sign-extended
    // in the shift.
    if (WideToMultiByte(kKoreanCodePage, &unit, 1, bytes, sizeof bytes) != 2) return ch;
    return char32_t{static_cast<uint8_t>(bytes[0])} << 8 | static_cast<uint8_t>(bytes[1]);
}

// Letters that a document draws in its run's own family, beyond the slot's range: the rest of
// the Latin alphabets, Greek and Cyrillic, and the punctuation and currency signs set among them.
// Hebrew, Arabic and the scripts of Asia take fonts of their own.
bool InFamilyAlphabets(char32_t ch) {
    // Codes under 0x100 need no entry here, because SelectFaceForChar has already given 0x20 to
    // 0xFF to the slot face.
    return (ch >= 0x100 && ch <= 0x52F) || (ch >= 0x1E00 && ch <= 0x1FFF) || (ch >= 0x2000 && ch <= 0x20CF);
}

}  // namespace

// Built once, at the first call. The returned struct holds bare pointers into the static paths
// array, whose strings are written once each and never moved, so the pointers stay good for as
// long as the program runs.
const FontSources& DefaultFontSources() {
    static const FontSources sources = [] {
        static std::string paths[3 + FontSources::kSlotCount + FontSources::kMaxSystemFaces];
        int next = 0;
        auto resolve = [&](const std::string& systemPath) {
            paths[next] = port::SystemPath(systemPath.c_str());
            return paths[next++].c_str();
        };
        auto own = [&](const char* file) { return resolve(std::string("/system/fonts/") + file); };
        FontSources s;
        s.gothic = own("LiberationSans-Regular.ttf");
        s.symbol = own("StandardSymbolsPS.otf");
        s.dingbat = own("wingding.ttf");
        for (int slot = 0; slot < FontSources::kSlotCount; ++slot)
            s.slots[slot] = own(SlotFamilyFile(slot));
        int count = 0;
        int inMemory[BSYSTEM_FONT_MAX] = {};
        const char* found[BSYSTEM_FONT_MAX] = {};
        int sizes[BSYSTEM_FONT_MAX] = {};
        BGetSystemFont(&count, inMemory, found, sizes);
        // Bounded three ways: by what the host reports, by the size of the local arrays and by the
        // room in s.system. Fonts held in memory are passed over because a source here is a path.
        for (int i = 0; i < count && i < BSYSTEM_FONT_MAX && s.systemCount < FontSources::kMaxSystemFaces;
             ++i)
            if (!inMemory[i] && found[i]) s.system[s.systemCount++] = resolve(found[i]);
        // Without a font folder the host names its font files itself.
        if (count <= 0)
            for (const char* hostFile : {BGetFontFilePath(), BGetFontFilePath2(), BGetFontFilePath3()})
                if (hostFile && *hostFile) s.system[s.systemCount++] = resolve(hostFile);
        return s;
    }();
    return sources;
}

// Returns the engine that is already open, if there is one, and ignores the sources then. Null
// means that opening failed; the reason is not passed on.
FontEngine* CreateFontEngine(const FontSources& sources) {
    OpenEngine(sources);
    return gEngine;
}

// Has no effect on an open engine, but does forget an earlier failed search, so the next text
// looks for the faces again.
void DeferFontEngine() {
    if (!gEngine) gDeferred = true;
    gNoFace = false;
}

// Reads gEngine directly, so asking does not open a deferred engine.
bool FontEngineOpened() {
    return gEngine != nullptr;
}

// Both flags are cleared first, so a later call of Engine() neither reopens the faces nor reports
// a missing font. The faces are closed by the destructor before the library is released.
void DestroyFontEngine() {
    gDeferred = false;
    gNoFace = false;
    if (gEngine) {
        gEngine->~FontEngine();
        AuxMemFree(gEngine);
        gEngine = nullptr;
    }
    ReleaseFontLibrary();
}

FontEngine* GetFontEngine() {
    return Engine();
}

// An engine still deferred has no applied style to forget, so it is not opened for this.
void InvalidateAppliedTextStyle() {
    if (gEngine) gEngine->appliedStyle = nullptr;
}

// Opens a deferred engine; when none can be had, the flag is dropped and not remembered for a
// later one.
void SetFontLookupFlag(bool flag) {
    if (FontEngine* engine = Engine()) engine->SetLookupFlag(flag);
}

bool FontHasGlyph(char32_t ch) {
    FontEngine* engine = Engine();
    return engine && engine->HasGlyph(ch);
}

bool FontFaceHasGlyph(std::u16string_view family, char32_t ch) {
    FontEngine* engine = Engine();
    return engine && engine->FaceHasGlyph(family, ch);
}

// Indices 5 to 7 have a Korean spelling: with koreanLocale, index 6 gives kKoreanNames[1] in place
// of "Dotum". Outside 0 to 7 the result is null.
const char16_t* GetDefaultFaceName(int index, bool koreanLocale) {
    static constexpr const char16_t* kNames[] = {u"Times New Roman", u"Arial", u"Tahoma", u"Courier New",
                                                 u"Verdana",         u"Gulim", u"Dotum",  u"Batang"};
    static constexpr const char16_t* kKoreanNames[] = {u"굴림", u"돋움", u"바탕"};
    if (index < 0 || index >= 8) return nullptr;
    if (koreanLocale && index >= 5) return kKoreanNames[index - 5];
    return kNames[index];
}

const char* GetFontDataSource(FontDataKind kind, int index) {
    FontEngine* engine = Engine();
    return engine ? engine->DataSource(kind, index) : nullptr;
}

// The paths returned are the very pointers handed to OpenFonts, so the strings of the sources must
// outlive the engine. Null stands for a face that did not open.
const char* FontEngine::DataSource(FontDataKind kind, int index) const {
    auto builtin = [&](int which) {
        return builtinIndex_[which] == kNotLoaded ? nullptr : facePaths_[builtinIndex_[which]];
    };
    switch (kind) {
        case FontDataKind::FilePath:
        case FontDataKind::Primary:
            // Entry 0 is the first numbered face that opened, which is the gothic one only if that
            // file could be loaded.
            return facePaths_[0];
        case FontDataKind::Gothic:
            return builtin(0);
        case FontDataKind::Symbol:
            return builtin(1);
        case FontDataKind::SlotFace:
            return index >= 0 && index < kSlotCount ? slotPaths_[index] : nullptr;
    }
    return nullptr;
}

// Leaves r, g and b untouched and returns false when no engine is open; a deferred one is not
// opened. The red byte is the lowest of the packed colour.
bool GetTextColorBytes(uint8_t& r, uint8_t& g, uint8_t& b) {
    if (!gEngine) return false;
    const uint32_t color = gEngine->TextColorRef();
    r = static_cast<uint8_t>(color), g = static_cast<uint8_t>(color >> 8),
    b = static_cast<uint8_t>(color >> 16);
    return true;
}

// The default names are given even when there is no engine. A name passed to add may point into a
// local buffer and has no terminator, so add must copy it, by its length, before it returns.
void ListFaceNames(bool koreanLocale, void (*add)(void* context, std::u16string_view name), void* context) {
    for (int i = 0; i < 8; ++i)
        add(context, GetDefaultFaceName(i, koreanLocale));
    FontEngine* engine = Engine();
    if (!engine) return;
    // Starting at builtinCount() leaves out the engine's own gothic, symbol and dingbat faces.
    for (uint32_t i = engine->builtinCount(); i < engine->faceCount(); ++i) {
        const char* family = engine->FamilyOf(static_cast<int>(i));
        char16_t name[FontEngine::kMaxNameUnits];
        size_t length = 0;
        // Each byte becomes one UTF-16 unit, and a longer family name is cut at kMaxNameUnits. A
        // face without a family name ends with length 0 and is not listed.
        for (; family && family[length] && length < FontEngine::kMaxNameUnits; ++length)
            name[length] = static_cast<unsigned char>(family[length]);
        const std::optional<uint16_t> code = LookUpFaceCode({name, length});
        if (length && !(code && IsKnownFamilyCode(*code))) add(context, {name, length});
    }
}

int32_t GetGlyphAdvanceForOutline(char32_t ch) {
    FontEngine* engine = Engine();
    return engine ? engine->GlyphOutlineAdvance(ch) : 0;
}

int32_t GetGlyphOutlineForWordArt(GlyphPathRecord& out, char32_t ch) {
    FontEngine* engine = Engine();
    return engine ? engine->GlyphOutline(out, ch) : 0;
}

// --- life cycle ---

FontEngine::~FontEngine() {
    // The cache registered in OpenFonts is withdrawn before it is emptied, so no pointer to it is
    // left behind once the engine is gone.
    SetEvictableGlyphCache(nullptr);
    glyphCache_.Clear();
    // Entries below faceCount_ are all open, since a failed load does not advance the count. Slot
    // faces keep their fixed places, so there may be gaps among them and each is tested.
    for (uint32_t i = 0; i < faceCount_; ++i)
        FT_Done_Face(faces_[i].face);
    for (FontFace& slot : slotFaces_)
        if (slot.face) FT_Done_Face(slot.face);
}

FT_Error FontEngine::LoadFace(const char* path, FontFace& into) {
    // A failure leaves the face null, which is how FaceAt and the destructor recognise a slot that
    // did not open.
    if (const FT_Error error = OpenFontFile(path, into.stream, &into.face)) {
        into.face = nullptr;
        return error;
    }
    // The last Microsoft charmap wins: platforms 0, 3, 1, 3 give index 3. With none, charmapIndex
    // keeps the value it had.
    for (int i = 0; i < into.face->num_charmaps; ++i)
        if (into.face->charmaps[i]->platform_id == kMicrosoftPlatform)
            into.charmapIndex = static_cast<uint8_t>(i);
    return 0;
}

FontEngine::OpenResult FontEngine::OpenFonts(const FontSources& sources) {
    if (!AcquireFontLibrary()) return OpenResult::OutOfMemory;
    SetEvictableGlyphCache(&glyphCache_);
    bool outOfMemory = false;
    // True when the face opened; a face that ran out of memory stops the rest.
    auto load = [&](const char* path, FontFace& into) {
        // Once memory has run out, this lambda reports the same error without touching another
        // file, so the flag stays set to the end and the whole opening fails, even if some faces
        // did load.
        const FT_Error error = outOfMemory ? FT_Err_Out_Of_Memory : LoadFace(path, into);
        outOfMemory = error == FT_Err_Out_Of_Memory;
        return error == 0;
    };
    for (int slot = 0; slot < kSlotCount; ++slot)
        if (load(sources.slots[slot], slotFaces_[slot])) slotPaths_[slot] = sources.slots[slot];
    const char* builtins[3] = {sources.gothic, sources.symbol, sources.dingbat};
    for (int i = 0; i < 3; ++i) {
        // A face that fails leaves faceCount_ alone, so the next one takes its entry. If gothic is
        // absent and symbol opens, symbol becomes face 0 and builtinIndex_[1] is 0.
        if (!load(builtins[i], faces_[faceCount_])) continue;
        facePaths_[faceCount_] = builtins[i];
        builtinIndex_[i] = static_cast<uint16_t>(faceCount_++);
    }
    // Marks the border in faces_: built-in faces lie below it, system faces from it upward.
    builtinCount_ = static_cast<uint16_t>(faceCount_);
    for (int i = 0; i < sources.systemCount && faceCount_ < kMaxFaces; ++i)
        if (load(sources.system[i], faces_[faceCount_])) facePaths_[faceCount_++] = sources.system[i];
    if (outOfMemory) return OpenResult::OutOfMemory;
    // Slot faces are not counted here: slots alone, without one numbered face, still give NoFace.
    if (faceCount_ == 0) return OpenResult::NoFace;
    if (defaultFaceCode_ == -1) MeasureDefaultFace();
    // Comes last so that the engine starts with a valid pixelHeight_ and no rotation.
    SetSize(20);
    return OpenResult::Opened;
}

// --- setters ---

void FontEngine::SetMapping(UnitMode mode, int16_t zoom, int16_t dpiX, int16_t dpiY) {
    mappingMode_ = mode;
    zoom_ = zoom;
    dpiX_ = dpiX;
    dpiY_ = dpiY;
    // punctRatio_ depends on how wide the glyphs come out, so the setters for mapping, width,
    // slant, weight, size and family reset it to 0. pixelHeight_ is not recomputed here; a new
    // mapping reaches it at the next SetSize.
    punctRatio_ = 0.0;
}

void FontEngine::SetWidthPercent(uint16_t percent) {
    // Zero stands for the normal width, so widthPercent_ set from here is never 0.
    widthPercent_ = percent == 0 ? 100 : percent;
    punctRatio_ = 0.0;
}

void FontEngine::SetSecondColor(uint8_t r, uint8_t g, uint8_t b) {
    color2_ = r | g << 8 | b << 16;
}

void FontEngine::SetItalic(bool on) {
    italic_ = on;
    punctRatio_ = 0.0;
}

void FontEngine::SetBold(bool on) {
    bold_ = on;
    punctRatio_ = 0.0;
}

void FontEngine::SetTextColor(uint8_t r, uint8_t g, uint8_t b) {
    // Red is the low byte: r = 0x12, g = 0x34, b = 0x56 are stored as 0x563412, the order in which
    // GetTextColorBytes takes them apart.
    textColor_ = r | g << 8 | b << 16;
}

void FontEngine::SetLookupFlag(bool flag) {
    // MapsChar answers differently with the flag on, so remembered face choices are made stale by
    // a new generation; setting the same value again keeps them.
    if (lookupFlag_ != flag) ++faceChoiceGeneration_;
    lookupFlag_ = flag;
}

// Uses the mapping in force now, and sets the angle back to 0, so a turned run has to set its
// angle after its size. In pixel mode a size of 0 gives a height of 1, and 70000 gives 65535.
void FontEngine::SetSize(int32_t size) {
    size_ = size;
    pixelHeight_ = std::clamp(SizeToPixels(size), 1, kMaxPixelSize);
    angle_ = 0;
    punctRatio_ = 0.0;
}

uint16_t FontEngine::SetFaceName(std::u16string_view name) {
    const int8_t previousMatch = matchedFace_;
    // A name that is too long changes nothing and gets the previous code. The later copies into
    // the fixed arrays rely on this check.
    if (name.size() > kMaxNameUnits) return faceCode_;
    // Drops the tag of an embedded subset: "ABCDEF+Arial" is looked up as "Arial".
    if (size_t plus = name.find(u'+'); plus != name.npos) name.remove_prefix(plus + 1);
    if (hasCachedName_ && name == std::u16string_view(cachedName_.data(), cachedNameLength_))
        return faceCode_;
    // Stays -1 unless a face matches. That tells a real match with face 0 from currentFace_ being
    // 0 because nothing matched.
    matchedFace_ = -1;
    std::copy(name.begin(), name.end(), cachedName_.begin());
    cachedNameLength_ = name.size();
    hasCachedName_ = true;
    // The face chosen for a character depends on the family, so the choices remembered under the
    // old name must no longer be used.
    ++faceChoiceGeneration_;
    // The family already in force keeps its current face and its earlier match; the code alone is
    // worked out again.
    if (name == std::u16string_view(faceName_.data(), faceNameLength_)) {
        matchedFace_ = previousMatch;
        return faceCode_ = FaceCodeFromName(name, true);
    }
    std::copy(name.begin(), name.end(), faceName_.begin());
    faceNameLength_ = name.size();
    faceCode_ = 0;
    punctRatio_ = 0.0;
    // An empty name switches the slot face off and returns before the search, so currentFace_
    // stays as it was.
    if (name.empty()) {
        scriptSlot_ = -1;
        return 0;
    }
    currentFace_ = 0;
    for (uint32_t i = 0; i < faceCount_; ++i) {
        if (MatchFaceName(name, static_cast<int>(i))) {
            currentFace_ = i;
            matchedFace_ = static_cast<int8_t>(i);
            break;
        }
    }
    return faceCode_ = FaceCodeFromName(name, true);
}

// --- faces ---

FontFace* FontEngine::FaceAt(int index) {
    // From kSlotFaceBase upward an index means a script slot, below it a numbered face. The slot
    // number is not checked against its upper limit, so callers must pass a slot that exists; an
    // unopened slot gives null.
    if (index >= kSlotFaceBase)
        return slotFaces_[index - kSlotFaceBase].face ? &slotFaces_[index - kSlotFaceBase] : nullptr;
    return index >= 0 && static_cast<uint32_t>(index) < faceCount_ ? &faces_[index] : nullptr;
}

FontFace* FontEngine::SlotFace() {
    return scriptSlot_ >= 0 ? FaceAt(kSlotFaceBase + scriptSlot_) : nullptr;
}

// Prefers the slot face, so line metrics come from the face that draws the basic letters of the
// run, and falls back to the matched face.
FontFace* FontEngine::MetricsFace() {
    FontFace* face = SlotFace();
    return face ? face : FaceAt(static_cast<int>(currentFace_));
}

const char* FontEngine::FamilyOf(int faceIndex) const {
    return const_cast<FontEngine*>(this)->FaceAt(faceIndex)
               ? const_cast<FontEngine*>(this)->FaceAt(faceIndex)->face->family_name
               : nullptr;
}

// Size and transform are stored inside the FreeType face and shared by all its users. What was
// last applied is remembered to avoid repeated calls, so any other code that sets them on the face
// would make that record wrong.
void FontEngine::PrepareFace(FontFace& face, const FT_Matrix& matrix) {
    if (face.appliedPixelSize != pixelHeight_) {
        FT_Set_Pixel_Sizes(face.face, static_cast<FT_UInt>(pixelHeight_), static_cast<FT_UInt>(pixelHeight_));
        face.appliedPixelSize = pixelHeight_;
    }
    if (!SameMatrix(face.appliedMatrix, matrix)) {
        FT_Matrix copy = matrix;
        FT_Set_Transform(face.face, &copy, nullptr);
        face.appliedMatrix = matrix;
    }
    face.boldFlag = bold_;
    face.aliasedFlag = aliased_;
}

FT_Matrix FontEngine::BaseMatrix() const {
    // The slant moves a point right by a quarter of its height: (0, 100) goes to (25, 100). While
    // uprightMeasure_ is set the glyph stays upright.
    return {kOne, italic_ && !uprightMeasure_ ? kItalicShear : 0, 0, kOne};
}

// Glyph outlines have y upward while pen positions turn on the y-down screen, so the outline
// turns the other way round for the glyphs to follow their baseline.
FT_Matrix FontEngine::RotationMatrix() const {
    // At angle 90 the sine is -1, so the baseline direction (1, 0) becomes (0, -1), which is down
    // the screen once y is flipped.
    const double radians = DegreesToRadians(-angle_);
    const double c = std::cos(radians), s = std::sin(radians);
    const FT_Fixed shear = static_cast<FT_Fixed>(-s * 65536.0);
    return {static_cast<FT_Fixed>(c * 65536.0), italic_ ? shear * 2 : shear,
            static_cast<FT_Fixed>(s * 65536.0), static_cast<FT_Fixed>(c * 65536.0)};
}

FT_Matrix FontEngine::LoadMatrix(char32_t ch, const GlyphScale* scale) {
    // Rotation comes first, so turned text is not stretched here. A scale whose two advances agree
    // at 100 percent width falls through to the plain matrix.
    if (angle_ != 0) return RotationMatrix();
    if (scale && (scale->requestedAdvance != scale->defaultAdvance || widthPercent_ != 100))
        return ScaleMatrix(ch, *scale);
    if (!scale && widthPercent_ != 100) return ScaleMatrix(ch, GlyphScale{});
    return BaseMatrix();
}

bool FontEngine::MatchFaceName(std::u16string_view requested, int faceIndex) const {
    // Reads faces_ directly, so faceIndex must be a numbered face below faceCount_, never a slot
    // index.
    const FT_Face face = faces_[faceIndex].face;
    // Does not look at the requested name: a face called this matches any family.
    if (EqualsAscii(u"Droid Sans Japanese", face->family_name) ||
        EqualsAscii(u"Droid Sans Japanese", face->style_name))
        return true;
    if (EqualsAscii(requested, face->family_name) || EqualsAscii(requested, face->style_name)) return true;
    // Japanese documents' two usual faces, the second under its Japanese name, take the rounded face.
    static constexpr std::u16string_view kJapaneseGothic = u"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF";
    return (requested == u"MS Mincho" || requested == kJapaneseGothic) &&
           (EqualsAscii(u"MotoyaLMaru", face->family_name) || EqualsAscii(u"MotoyaLMaru", face->style_name));
}

bool FontEngine::InSlotRange(char32_t ch) const {
    // These codes belong to the range for every slot. Slots above 4 have nothing more, while the
    // others add the letters in the table: U+0105 is in, U+0108 is not.
    if (ch >= 0x20 && ch <= 0xFF) return true;
    if (scriptSlot_ > 4) return false;
    static constexpr char32_t kRanges[][2] = {
        {0x100, 0x107}, {0x10C, 0x113}, {0x116, 0x11B},   {0x11E, 0x11F},   {0x128, 0x12B},
        {0x12E, 0x131}, {0x141, 0x148}, {0x14C, 0x14D},   {0x150, 0x153},   {0x158, 0x15B},
        {0x15E, 0x161}, {0x164, 0x165}, {0x168, 0x16B},   {0x16E, 0x173},   {0x178, 0x17E},
        {0x1A0, 0x1A1}, {0x1AF, 0x1B0}, {0x1EA0, 0x1EF9}, {0x2022, 0x2022},
    };
    for (const auto& [from, to] : kRanges)
        if (ch >= from && ch <= to) return true;
    return false;
}

SymbolKind FontEngine::GetSymbolKind() const {
    const std::u16string_view name(faceName_.data(), faceNameLength_);
    // The code is tested before the names. The comparisons below are exact, so each family is
    // listed in its two usual spellings.
    if (faceCode_ == kFaceCodeWingdings) return SymbolKind::Dingbat;
    if (name == u"Symbol" || name == u"symbol") return SymbolKind::Symbol;
    for (std::u16string_view dingbat : {u"Wingdings", u"wingdings", u"Wingdings 2", u"wingdings 2",
                                        u"Wingdings 3", u"wingdings 3", u"Webdings", u"webdings"})
        if (name == dingbat) return SymbolKind::Dingbat;
    return SymbolKind::None;
}

uint32_t FontEngine::RawGlyphIndex(FontFace& face, char32_t ch) {
    // The active charmap is state of the FreeType face, so it is chosen again before each look-up.
    // Index 0 means that the face has no glyph for the code.
    if (face.face->num_charmaps > 0) FT_Set_Charmap(face.face, face.face->charmaps[face.charmapIndex]);
    return FT_Get_Char_Index(face.face, ch);
}

uint32_t FontEngine::GlyphIndexFor(int faceIndex, char32_t ch) {
    FontFace* face = FaceAt(faceIndex);
    if (!face) return 0;
    // Slot faces are asked through the charmap already active on them, with no symbol or Korean
    // translation.
    if (faceIndex >= kSlotFaceBase) return FT_Get_Char_Index(face->face, ch);
    constexpr char32_t kSymbolCodeBase = 0xF000;
    const bool symbol = GetSymbolKind() != SymbolKind::None && face->face->charmap;
    // For a symbol family, 'A' (0x41) is tried as 0xF041 first and as the plain code after that.
    if (symbol && ch >= 33 && ch <= 254) {
        // Symbol faces map their codes at U+F0xx; some map the plain codes as well.
        const FT_Encoding encoding = face->face->charmaps[face->charmapIndex]->encoding;
        if (encoding == FT_ENCODING_UNICODE || encoding == FT_ENCODING_MS_SYMBOL)
            if (uint32_t index = RawGlyphIndex(*face, kSymbolCodeBase | ch)) return index;
    }
    const uint32_t index = RawGlyphIndex(*face, KoreanCharmapCode(*face, ch));
    // Text that gives a symbol code at U+F0xx draws in a face that maps only the plain codes.
    const char32_t code = ch - kSymbolCodeBase;
    // The reverse case: U+F041 without a glyph is tried again as 0x41. For ch below 0xF000 the
    // subtraction wraps to a huge unsigned number, which these tests reject.
    if (index == 0 && symbol && ch > kSymbolCodeBase && code >= 33 && code <= 254)
        return RawGlyphIndex(*face, code);
    return index;
}

bool FontEngine::MapsChar(int faceIndex, char32_t ch) {
    const uint32_t index = GlyphIndexFor(faceIndex, ch);
    // With the flag on, these two codes count as mapped only when their glyph index is from 1 to
    // 255; HasGlyph applies the same limit whatever the flag says.
    if (lookupFlag_ && (ch == 0xF700 || ch == 0xF70F)) return index != 0 && index < 256;
    return index != 0;
}

// The face standing in for the requested family (a loaded face of that name, else the family's
// slot face) draws the letters of its alphabets that it has; only the others go to the first
// face that maps them.
int FontEngine::SearchFaceForChar(char32_t ch) {
    // The last resort when no face maps the character: the first system face, or face 0 when there
    // are none.
    const int candidate = builtinCount_ < faceCount_ ? builtinCount_ : 0;
    const SymbolKind kind = GetSymbolKind();
    const bool slotMaps = kind == SymbolKind::None && scriptSlot_ >= 0 && InFamilyAlphabets(ch) &&
                          MapsChar(kSlotFaceBase + scriptSlot_, ch);
    if (faceCount_ <= 1) return slotMaps ? kSlotFaceBase + scriptSlot_ : candidate;
    const std::u16string_view name(faceName_.data(), faceNameLength_);
    for (int i = 0; i < static_cast<int>(faceCount_); ++i) {
        const bool taken = MatchFaceName(name, i) || (kind == SymbolKind::Symbol && i == builtinIndex_[1]) ||
                           (kind == SymbolKind::Dingbat && i == builtinIndex_[2]);
        // A symbol family keeps its own face even for a character that face lacks, because the
        // same code in a text face would show a different sign. Other families go on looking.
        if (taken && (kind != SymbolKind::None || MapsChar(i, ch))) return i;
    }
    if (slotMaps) return kSlotFaceBase + scriptSlot_;
    for (int i = 0; i < static_cast<int>(faceCount_); ++i)
        if (MapsChar(i, ch)) return i;
    return candidate;
}

int FontEngine::SelectFaceForChar(char32_t ch) {
    // The shift belongs to the character selected last, so it must be read before the next one is
    // selected.
    baselineShift_ = 0;
    if (scriptSlot_ >= 0 && InSlotRange(ch)) return kSlotFaceBase + scriptSlot_;
    if (faceCount_ == 0) return -1;
    // A table indexed by the low byte: U+4E00 and U+4F00 share entry 0 and push each other out.
    // The full character and the generation are compared to tell a hit from a stale or foreign
    // entry.
    FaceChoice& choice = faceChoices_[ch & 0xFF];
    if (choice.ch != ch || choice.generation != faceChoiceGeneration_)
        choice = {ch, faceChoiceGeneration_, static_cast<int16_t>(SearchFaceForChar(ch))};
    // The slot face sits on its own baseline.
    if (choice.face >= kSlotFaceBase) return choice.face;
    // Done on a remembered choice too, since the shift depends on the current size and family,
    // which the choice does not record.
    UpdateBaselineShift(choice.face);
    return choice.face;
}

void FontEngine::UpdateBaselineShift(int faceIndex) {
    // A face may have no family name: its file lacks one, or FreeType had no memory to read it.
    auto familyOf = [](const FontFace& face) { return face.face->family_name ? face.face->family_name : ""; };
    const char* family = familyOf(faces_[faceIndex]);
    const std::u16string_view name(faceName_.data(), faceNameLength_);
    FontFace* slot = SlotFace();
    bool shift = false;
    if (slot && scriptSlot_ <= 4)
        shift = !EqualsAscii(name, family) && std::strcmp(family, familyOf(*slot)) != 0;
    for (const char* korean : {"TovGothic", "TovMyungjo", "TovPT"})
        shift = shift || std::strstr(family, korean);
    if (!shift) return;
    FontFace* reference = slot ? slot : FaceAt(static_cast<int>(currentFace_));
    auto descent = [&](FontFace& face) {
        // Passing the face's own matrix brings the size up to date and leaves the transform alone.
        PrepareFace(face, face.appliedMatrix);
        return (32 - face.face->size->metrics.descender) >> 6;
    };
    // Lines up the bottoms of the two faces. With descenders of -256 and -384 in 1/64 pixel, the
    // rounded descents are 4 for the reference and 6 for the chosen face, so the shift is -2.
    baselineShift_ = static_cast<int32_t>(descent(*reference) - descent(faces_[faceIndex]));
}

bool FontEngine::HasGlyph(char32_t ch) {
    for (uint32_t i = 0; i < faceCount_; ++i) {
        const uint32_t index = RawGlyphIndex(faces_[i], ch);
        if (index != 0 && (!(ch == 0xF700 || ch == 0xF70F) || index < 256)) return true;
    }
    return false;
}

bool FontEngine::FaceHasGlyph(std::u16string_view family, char32_t ch) {
    // -1 means any face whose name matches; otherwise the search is limited to this one built-in
    // face.
    int only = -1;
    if (family == u"Symbol")
        only = builtinIndex_[1];
    else if (family == u"Wingdings")
        only = builtinIndex_[2];
    if (only == kNotLoaded) return false;
    for (int i = 0; i < static_cast<int>(faceCount_); ++i) {
        // An empty family accepts every numbered face. Slot faces are not searched.
        if (only >= 0 ? i != only : !(family.empty() || MatchFaceName(family, i))) continue;
        FontFace& face = faces_[i];
        if (RawGlyphIndex(face, ch)) return true;
        const bool symbolCharmap =
            face.face->charmap && face.face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
        if ((symbolCharmap || only >= 0) && ch >= 33 && ch <= 254 && RawGlyphIndex(face, 0xF000 | ch))
            return true;
    }
    return false;
}

// --- metrics ---

int32_t FontEngine::GetAscent() {
    FontFace* face = MetricsFace();
    if (!face) return 0;
    PrepareFace(*face, face->appliedMatrix);
    // FreeType gives 1/64 pixels, and adding 32 before the shift rounds to the nearest: 1184 (18.5
    // pixels) gives 19.
    return static_cast<int32_t>((face->face->size->metrics.ascender + 32) >> 6);
}

int32_t FontEngine::GetDescent() {
    FontFace* face = MetricsFace();
    if (!face) return 0;
    PrepareFace(*face, face->appliedMatrix);
    // The descender is negative below the baseline, so it is subtracted to give a positive result:
    // -288 gives 320 >> 6 = 5.
    return static_cast<int32_t>((32 - face->face->size->metrics.descender) >> 6);
}

int32_t FontEngine::GetLineHeight() {
    FontFace* face = MetricsFace();
    if (!face) return 0;
    PrepareFace(*face, face->appliedMatrix);
    const FT_Size_Metrics& m = face->face->size->metrics;
    // Adds first and then cuts off the fraction, so it can differ from GetAscent plus GetDescent:
    // 1184 and -288 give 1472 >> 6 = 23, not 19 + 5.
    return static_cast<int32_t>((m.ascender - m.descender) >> 6);
}

// --- units ---

int32_t FontEngine::SizeToPixels(int32_t v) const {
    // Heights use the vertical resolution, while the two advance conversions use the horizontal
    // one.
    return mappingMode_ == UnitMode::Pixels ? v : TwipsToPixels(v, zoom_, dpiY_);
}

int32_t FontEngine::AdvanceToPixels(int32_t v) const {
    switch (mappingMode_) {
        case UnitMode::Twips:
            // Twenty twips make one point, and zoom and resolution play no part: 250 gives 12.5,
            // rounded to 13, and -250 gives -13.
            return SaturateCast<int32_t>(RoundHalfAwayDouble(v / 20.0));
        case UnitMode::TwipsBothWays:
            return TwipsToPixels(v, zoom_, dpiX_);
        case UnitMode::Pixels:
            break;
    }
    return v;
}

int32_t FontEngine::AdvanceFromPixels(int32_t v) const {
    // Both twip modes use zoom and resolution here, so in Twips mode this does not undo
    // AdvanceToPixels.
    return mappingMode_ == UnitMode::Pixels ? v : PixelsToTwips(v, zoom_, dpiX_);
}

// --- glyphs ---

GlyphKey FontEngine::KeyFor(char32_t ch, int32_t scaleDelta, int renderFace) const {
    // Holds the settings that shape the bitmap. A new setting that changes rendering must be added
    // here, or the cache would hand out glyphs drawn under the old one.
    return GlyphKey::Make({.ch = ch,
                           .pixelHeight = pixelHeight_,
                           .pixelWidth = pixelHeight_,
                           .italic = italic_ && !uprightMeasure_,
                           .angle = angle_,
                           .bold = bold_,
                           .aliased = aliased_,
                           .scaleDelta = scaleDelta,
                           .widthPercent = widthPercent_,
                           .renderFace = static_cast<uint32_t>(renderFace),
                           .currentFace = currentFace_,
                           .scriptSlot = scriptSlot_});
}

FontEngine::LoadResult FontEngine::LoadGlyph(int faceIndex, char32_t ch, const FT_Matrix& matrix,
                                             FT_Int32 extraFlags) {
    FontFace* face = FaceAt(faceIndex);
    if (!face) return LoadResult::Missing;
    // Must come before the load, because FreeType renders with the size and transform the face has
    // at that moment.
    PrepareFace(*face, matrix);
    const uint32_t index = GlyphIndexFor(faceIndex, ch);
    if (index == 0) return LoadResult::Missing;
    if (LoadGlyphStyled(face->face, index, kGlyphLoadFlags | extraFlags,
                        {face->boldFlag, face->aliasedFlag}) != 0)
        return LoadResult::Missing;
    const FT_Bitmap& bitmap = face->face->glyph->bitmap;
    // The glyph exists but has nothing to paint, as with a space. In either case the result stays
    // in the face's glyph slot until the next load on that face.
    return bitmap.width == 0 || bitmap.rows == 0 ? LoadResult::Blank : LoadResult::Rendered;
}

ResolvedGlyph FontEngine::MakeGlyph(FT_GlyphSlot slot, const GlyphKey& key) {
    const FT_Bitmap& source = slot->bitmap;
    const bool mono = source.pixel_mode == FT_PIXEL_MODE_MONO;
    // A mono row packs eight pixels to a byte, rounded up: a width of 10 takes 2 bytes.
    const size_t rowBytes = mono ? (source.width + 7) / 8 : source.width;
    const size_t bitsSize = rowBytes * source.rows;
    ResolvedGlyph result{.found = true};
    GlyphBitmap* glyph = glyphCache_.NewGlyph(bitsSize);
    result.owner = ResolvedGlyph::Owner::CallerBudgeted;
    if (!glyph) {
        // Larger than the whole budget, or the heap is short: draw it once, uncached.
        glyph = GlyphCache::NewUncachedGlyph(bitsSize);
        result.owner = ResolvedGlyph::Owner::CallerUncached;
        // With no memory even for a single use, the empty result counts as not found.
        if (!glyph) return {};
    }
    const int32_t descent = static_cast<int32_t>((std::abs(slot->face->size->metrics.descender) + 32) >> 6);
    glyph->width = static_cast<int32_t>(source.width);
    glyph->rows = static_cast<int32_t>(source.rows);
    glyph->left = slot->bitmap_left;
    // The distance from the top of a box pixelHeight_ high, whose baseline lies descent above its
    // bottom: height 20, descent 4 and bitmap_top 14 give 20 - 18 = 2.
    glyph->topOffset = pixelHeight_ - (slot->bitmap_top + descent);
    glyph->pixelMode = mono ? GlyphBitmap::Mode::Mono : GlyphBitmap::Mode::Gray;
    // Copied row by row because the source pitch may include padding. The cast keeps the product
    // signed, as a pitch can be negative.
    for (unsigned row = 0; row < source.rows; ++row)
        std::memcpy(glyph->bits + row * rowBytes, source.buffer + static_cast<ptrdiff_t>(row) * source.pitch,
                    rowBytes);
    result.glyph = glyph;
    // The cache takes ownership only if Insert accepts the glyph; otherwise the caller still owns
    // it and has to hand it to ReleaseResolved.
    if (result.owner == ResolvedGlyph::Owner::CallerBudgeted && glyphCache_.Insert(key, glyph))
        result.owner = ResolvedGlyph::Owner::Cache;
    return result;
}

// Leaves glyphs owned by the cache alone. Clearing the pointer and the owner at the end makes a
// second call on the same result do nothing.
void FontEngine::ReleaseResolved(ResolvedGlyph& glyph) {
    auto* bitmap = const_cast<GlyphBitmap*>(glyph.glyph);
    if (glyph.owner == ResolvedGlyph::Owner::CallerBudgeted)
        glyphCache_.ReleaseGlyph(bitmap);
    else if (glyph.owner == ResolvedGlyph::Owner::CallerUncached)
        GlyphCache::DeleteUncachedGlyph(bitmap);
    glyph.glyph = nullptr;
    glyph.owner = ResolvedGlyph::Owner::Cache;
}

ResolvedGlyph FontEngine::ResolveOnce(char32_t ch, int32_t scaleDelta, const GlyphScale* scale) {
    const int face = SelectFaceForChar(ch);
    if (face < 0) return {};
    // The key carries scaleDelta but not the scale itself, so callers must pass a different delta
    // for each different stretch, or they would get the same bitmap.
    const GlyphKey key = KeyFor(ch, scaleDelta, face);
    if (const GlyphBitmap* cached = glyphCache_.Find(key))
        return {.glyph = cached, .found = true, .renderFace = face};
    switch (LoadGlyph(face, ch, LoadMatrix(ch, scale))) {
        case LoadResult::Missing:
            return {};
        // Blank glyphs are not cached; they are loaded each time for their advance, rounded from
        // 1/64 pixels: 355 gives 387 >> 6 = 6.
        case LoadResult::Blank: {
            const FT_GlyphSlot slot = FaceAt(face)->face->glyph;
            return {.found = true,
                    .blankAdvance = static_cast<int32_t>((slot->advance.x + 32) >> 6),
                    .renderFace = face};
        }
        case LoadResult::Rendered:
            break;
    }
    // Must follow the load directly, while the rendered bitmap is still in the face's slot.
    ResolvedGlyph result = MakeGlyph(FaceAt(face)->face->glyph, key);
    result.renderFace = face;
    return result;
}

ResolvedGlyph FontEngine::ResolveGlyph(char32_t ch, int32_t scaleDelta, const GlyphScale* scale,
                                       char32_t fallbackFirst) {
    static constexpr char32_t kMissingGlyphBox = 0x25A1;
    // Up to three tries: the character, the caller's fallback if it is not 0, then the box. Each
    // selects a face anew, so baselineShift_ ends up matching the last one tried. If the box is
    // absent too, found stays false and callers have to check it.
    ResolvedGlyph glyph = ResolveOnce(ch, scaleDelta, scale);
    if (!glyph.found && fallbackFirst) glyph = ResolveOnce(fallbackFirst, scaleDelta, scale);
    if (!glyph.found) glyph = ResolveOnce(kMissingGlyphBox, scaleDelta, scale);
    return glyph;
}

}  // namespace kx
