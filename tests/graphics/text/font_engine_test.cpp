#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>

#include "base/fault_injection.h"
#include "base/zem_try.h"
#include "font_test_support.h"
#include "graphics/text/font_engine_impl.h"
#include "graphics/text/freetype_glue.h"
#include "graphics/text/text_style.h"

namespace kx::test {
namespace {

// Advance of a character in a face file, in pixels at `pixelsPerEm`, from the face's own metrics.
double FaceAdvance(const char* path, char32_t ch, int pixelsPerEm) {
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    EXPECT_EQ(FT_New_Face(library, path, 0, &face), 0) << path;
    FT_Load_Char(face, ch, FT_LOAD_NO_SCALE);
    const double advance = double(face->glyph->advance.x) * pixelsPerEm / face->units_per_EM;
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return advance;
}

TEST_F(FontEngineTest, KnownFamiliesMeasureLikeTheirMetricCompatibleFaces) {
    const struct {
        const char16_t* family;
        const char* face;
        bool bold;
    } cases[] = {
        {u"Arial", "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", false},
        {u"Arial", "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf", true},
        {u"Times New Roman", "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf", false},
        {u"Courier New", "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf", false},
        {u"Calibri", "/usr/share/fonts/truetype/crosextra/Carlito-Regular.ttf", false},
        {u"Calibri", "/usr/share/fonts/truetype/crosextra/Carlito-Bold.ttf", true},
    };
    constexpr int kEm = 2000;
    constexpr double kTolerance = kEm / 200.0;
    for (const auto& c : cases) {
        TextStyleState style;
        style.SetFaceName(c.family);
        style.SetFont(kEm, c.bold, 0, 0, false, -1, 0, 0);
        for (char32_t ch = 0x20; ch < 0x7F; ++ch)
            EXPECT_NEAR(style.CharAdvance(ch), FaceAdvance(c.face, ch, kEm), kTolerance)
                << std::string(c.family, c.family + std::char_traits<char16_t>::length(c.family)) << " U+"
                << std::hex << uint32_t(ch);
    }
}

TEST_F(FontEngineTest, EveryScriptFindsAFaceWithoutTheMissingGlyphBox) {
    TextStyleState style;
    style.SetFaceName(u"Arial");
    style.SetFont(40, false, 0, 0, false, -1, 0, 0);
    RecordingSink boxSink;
    style.DrawText(boxSink, 0, 0, u"\u25A1", nullptr);
    ASSERT_EQ(boxSink.blits.size(), 1u);
    // Latin, Korean, Han, kana, Thai, Arabic, Hebrew, a bullet.
    const std::u16string text = u"A\uAC00\u6F22\u3042\u0E01\u0628\u05D0\u2022";
    RecordingSink sink;
    style.DrawText(sink, 0, 0, text, nullptr);
    ASSERT_EQ(sink.blits.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i)
        EXPECT_NE(sink.blits[i].bits, boxSink.blits[0].bits) << "character " << i;
}

// The coverage that a face file gives a character at a pixel size, as the engine renders it.
std::vector<uint8_t> FaceCoverage(const char* path, char32_t ch, int pixels) {
    FT_Library library;
    FT_Init_FreeType(&library);
    FT_Face face;
    EXPECT_EQ(FT_New_Face(library, path, 0, &face), 0) << path;
    FT_Set_Pixel_Sizes(face, pixels, pixels);
    EXPECT_EQ(FT_Load_Char(face, ch, FT_LOAD_NO_HINTING | FT_LOAD_RENDER), 0);
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    std::vector<uint8_t> bits;
    for (unsigned row = 0; row < bitmap.rows; ++row)
        bits.insert(bits.end(), bitmap.buffer + row * bitmap.pitch,
                    bitmap.buffer + row * bitmap.pitch + bitmap.width);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return bits;
}

// Greek, Cyrillic and the quotation marks of a serif or a fixed-pitch family keep that family's
// face; Hebrew, which takes a font of its own, and a letter that the family's face lacks come
// from the first face that has them.
TEST_F(FontEngineTest, LettersBeyondLatinKeepTheirFamilysFace) {
    const char* serif = "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf";
    const char* sans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    const char* mono = "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf";
    const struct {
        const char16_t* family;
        char32_t ch;
        const char* face;
    } cases[] = {
        {u"Times New Roman", 0x0414, serif},  // Cyrillic De
        {u"Times New Roman", 0x03BB, serif},  // Greek lambda
        {u"Courier New", 0x0416, mono},
        {u"Arial", 0x0414, sans},
        {u"Batang", 0x0431, serif},
        {u"Times New Roman", 0x201C, serif},  // left double quotation mark
        {u"Times New Roman", 0x05D0, sans},   // Hebrew alef
        {u"Times New Roman", 0x0E01, "/usr/share/fonts/truetype/tlwg/Loma.ttf"},  // Thai
    };
    constexpr int kPixels = 48;
    for (const auto& c : cases) {
        TextStyleState style;
        style.SetFaceName(c.family);
        style.SetFont(kPixels, false, 0, 0, false, -1, 0, 0);
        RecordingSink sink;
        const std::u16string text(1, static_cast<char16_t>(c.ch));
        style.DrawText(sink, 0, 0, text, nullptr);
        ASSERT_EQ(sink.blits.size(), 1u);
        EXPECT_EQ(sink.blits[0].bits, FaceCoverage(c.face, c.ch, kPixels))
            << c.face << " U+" << std::hex << uint32_t(c.ch);
    }
}

TEST_F(FontEngineTest, MappedBlankGlyphsOnlyAdvance) {
    TextStyleState style;
    style.SetFaceName(u"Arial");
    style.SetFont(40, false, 0, 0, false, -1, 0, 0);
    RecordingSink sink;
    const int32_t enSpace = style.DrawText(sink, 0, 0, u"\u2002", nullptr);
    const int32_t zeroWidth = style.DrawText(sink, 0, 0, u"\u200B", nullptr);
    EXPECT_TRUE(sink.blits.empty());
    EXPECT_EQ(enSpace, 20);  // half an em
    EXPECT_EQ(zeroWidth, 0);
    EXPECT_EQ(style.CharAdvance(0x2002), 20);
}

TEST_F(FontEngineTest, UnmappedCharacterMeasuresAndDrawsAsTheBox) {
    TextStyleState style;
    style.SetFont(40, false, 0, 0, false, -1, 0, 0);
    RecordingSink box, unmapped;
    const int32_t boxAdvance = style.DrawText(box, 0, 0, u"\u25A1", nullptr);
    EXPECT_EQ(style.DrawText(unmapped, 0, 0, u"\uE123", nullptr), boxAdvance);
    ASSERT_EQ(unmapped.blits.size(), 1u);
    EXPECT_EQ(unmapped.blits[0].bits, box.blits[0].bits);
    EXPECT_EQ(style.CharAdvance(0xE123), boxAdvance);
}

// A character beyond U+FFFF comes as a surrogate pair: one glyph (here the box, for the faces
// of the test have no such letter), not a box for each unit; a unit without its partner stands
// for itself.
TEST_F(FontEngineTest, ASurrogatePairDrawsAsOneCharacter) {
    TextStyleState style;
    style.SetFont(40, false, 0, 0, false, -1, 0, 0);
    RecordingSink pair, lone;
    const std::u16string_view letter = u"\U0001D400";  // mathematical bold capital A
    ASSERT_EQ(letter.size(), 2u);
    const int32_t advance = style.DrawText(pair, 0, 0, letter, nullptr);
    ASSERT_EQ(pair.blits.size(), 1u);
    EXPECT_EQ(advance, style.GlyphAdvance(U'\U0001D400'));
    EXPECT_EQ(style.DrawText(lone, 0, 0, letter.substr(0, 1), nullptr), style.GlyphAdvance(letter[0]));
    EXPECT_EQ(lone.blits.size(), 1u);
}

TEST_F(FontEngineTest, SpacesAdvanceWithoutDrawing) {
    TextStyleState style;
    style.SetFaceName(u"Arial");
    style.SetFont(200, false, 0, 0, false, -1, 0, 0);
    RecordingSink sink;
    EXPECT_EQ(style.DrawText(sink, 0, 0, u"   ", nullptr), 3 * 56);
    EXPECT_TRUE(sink.blits.empty());
}

TEST_F(FontEngineTest, GivenAdvancesOverrideComputedOnes) {
    TextStyleState style;
    style.SetFaceName(u"Arial");
    style.SetFont(40, false, 0, 0, false, -1, 0, 0);
    RecordingSink sink;
    const int16_t advances[] = {7, 0, 9};
    const int32_t total = style.DrawText(sink, 10, 0, u"WiW", advances);
    ASSERT_EQ(sink.blits.size(), 3u);
    EXPECT_EQ(sink.blits[1].x, 17);
    EXPECT_EQ(total, 7 + style.CharAdvance('i') + 9);
}

TEST_F(FontEngineTest, ShadowComesFirstAndEmbossAfter) {
    TextStyleState style;
    style.SetFaceName(u"Arial");
    style.SetFont(30, false, 0, 0, false, /*shadowColor=*/0x000000, 0, 0);
    style.SetColorRef(0x0000FF);
    style.SetEmboss(true);
    RecordingSink sink;
    style.DrawText(sink, 100, 100, u"H", nullptr);
    ASSERT_EQ(sink.blits.size(), 3u);
    EXPECT_EQ(sink.blits[0].color, 0x000000u);
    EXPECT_EQ(sink.blits[0].x, 102);  // 30 / 30 + 1
    EXPECT_EQ(sink.blits[1].color, 0x0000FFu);
    EXPECT_EQ(sink.blits[2].color, 0xFFFFFFu);
    EXPECT_EQ(sink.blits[2].x, 99);
}

// A single character draws its shadow and itself, never the relief copy, and a space only
// advances.
TEST_F(FontEngineTest, SingleCharactersDrawNoReliefCopy) {
    TextStyleState style;
    style.SetFaceName(u"Arial");
    style.SetFont(30, false, 0, 0, false, /*shadowColor=*/0x000000, 0, 0);
    style.SetColorRef(0x0000FF);
    style.SetEmboss(true);
    RecordingSink applied, sink;
    style.DrawText(applied, 100, 100, u"H", nullptr);
    FontEngine* engine = GetFontEngine();
    ASSERT_NE(engine, nullptr);
    const int32_t advance = engine->DrawChar(sink, 100, 100, 'H');
    ASSERT_EQ(sink.blits.size(), 2u);
    const Blit& glyph = sink.blits[1];
    EXPECT_EQ(sink.blits[0].color, 0x000000u);
    EXPECT_EQ(sink.blits[0].x, glyph.x + 2);
    EXPECT_EQ(glyph.color, 0x0000FFu);
    // Not the engine's default face: a glyph narrower than its stored advance is centred in it.
    EXPECT_GE(glyph.x, 100);
    EXPECT_EQ(advance, glyph.left + glyph.width) << "measured on its ink";
    sink.blits.clear();
    EXPECT_GT(engine->DrawChar(sink, 100, 100, ' '), 0);
    EXPECT_TRUE(sink.blits.empty());
}

TEST_F(FontEngineTest, RotatedGlyphsFollowTheirBaseline) {
    TextStyleState style;
    style.SetFaceName(u"Arial");
    style.SetFont(40, false, 0, 0, false, -1, /*angle=*/90, 0);
    RecordingSink sink;
    style.DrawText(sink, 500, 500, u"II", nullptr);
    ASSERT_EQ(sink.blits.size(), 2u);
    // Turned a quarter counter-clockwise: the line runs up the screen, each I lies flat.
    EXPECT_EQ(sink.blits[1].x, sink.blits[0].x);
    EXPECT_LT(sink.blits[1].y, sink.blits[0].y);
    EXPECT_GT(sink.blits[0].width, 3 * sink.blits[0].rows);
}

TEST_F(FontEngineTest, HardEdgedGlyphsHaveOnlyFullOrNoCoverage) {
    TextStyleState style;
    style.SetFont(33, false, 0, 0, false, -1, 0, /*aliased=*/1);
    RecordingSink sink;
    style.DrawText(sink, 0, 0, u"@", nullptr);
    ASSERT_EQ(sink.blits.size(), 1u);
    for (uint8_t coverage : sink.blits[0].bits)
        ASSERT_TRUE(coverage == 0 || coverage == 255);
}

TEST_F(FontEngineTest, SyntheticBoldWidensTheInk) {
    TextStyleState style;
    style.SetFaceName(u"Tahoma");
    style.SetFont(60, false, 0, 0, false, -1, 0, 0);
    RecordingSink regular, bold;
    style.DrawText(regular, 0, 0, u"\u0416", nullptr);  // no stored advance: measured on the glyph
    style.SetFont(60, true, 0, 0, false, -1, 0, 0);
    style.DrawText(bold, 0, 0, u"\u0416", nullptr);
    ASSERT_EQ(regular.blits.size(), 1u);
    ASSERT_EQ(bold.blits.size(), 1u);
    EXPECT_GE(bold.blits[0].width, regular.blits[0].width + 1);
}

TEST_F(FontEngineTest, GlyphsHangFromTheTopOfTheEmBox) {
    TextStyleState style;
    style.SetFaceName(u"Arial");
    style.SetFont(100, false, 0, 0, false, -1, 0, 0);
    RecordingSink sink;
    style.DrawText(sink, 0, 0, u"Hg", nullptr);
    ASSERT_EQ(sink.blits.size(), 2u);
    const Blit& h = sink.blits[0];
    const Blit& g = sink.blits[1];
    // Both stand on one baseline, and capitals start in the upper part of the em.
    EXPECT_EQ(h.topOffset + h.rows, 100 - style.GetDescent());
    EXPECT_GT(g.topOffset + g.rows, h.topOffset + h.rows);
    EXPECT_GT(h.topOffset, 0);
    EXPECT_LT(h.topOffset, 40);
}

TEST_F(FontEngineTest, SymbolFamiliesReadTheirTablesOnlyInRange) {
    TextStyleState style;
    style.SetFaceName(u"Wingdings");
    style.SetFont(200, false, 0, 0, false, -1, 0, 0);
    EXPECT_GT(style.CharAdvance(0xF06C), 0);
    EXPECT_EQ(style.CharAdvance(0xF06C), style.CharAdvance(0x6C));
    // Outside 32..254 the character is measured on its glyph instead.
    EXPECT_GE(style.CharAdvance(0x2460), 0);
    EXPECT_GE(style.CharAdvance(0xFF), 0);
}

// Text in a symbol family comes with its codes at their own values or at U+F0xx (as Unicode text
// of metafiles gives them); a face that maps only one of the two forms draws both.
TEST_F(FontEngineTest, SymbolCodesDrawAtTheirOwnValueAndAtU_F0xx) {
    TextStyleState style;
    style.SetFaceName(u"Symbol");
    style.SetFont(40, false, 0, 0, false, -1, 0, 0);
    for (const char16_t code : {u'\u00E6', u'\u00E7', u'\u00EC', u'a'}) {
        RecordingSink plain, privateUse;
        const char16_t own[] = {code, 0}, shifted[] = {char16_t(0xF000 | code), 0};
        style.DrawText(plain, 0, 0, own, nullptr);
        style.DrawText(privateUse, 0, 0, shifted, nullptr);
        ASSERT_EQ(plain.blits.size(), 1u) << int(code);
        ASSERT_EQ(privateUse.blits.size(), 1u) << int(code);
        EXPECT_EQ(privateUse.blits[0].bits, plain.blits[0].bits) << int(code);
    }
}

TEST_F(FontEngineTest, WingdingsTwoAndThreeMeasureEveryUnmappedCharacterAsOneGlyph) {
    // These faces draw every character but four as glyph 108, and are measured so: 'l' itself
    // included, which is no estimated letter here.
    for (const char16_t* name : {u"Wingdings 2", u"wingdings 3"}) {
        TextStyleState style;
        style.SetFaceName(name);
        style.SetFont(200, false, 0, 0, false, -1, 0, 0);
        EXPECT_EQ(style.CharAdvance(108), style.CharAdvance('a'));
        EXPECT_EQ(style.CharWidth(108), style.CharWidth('a'));
    }
}

// Webdings draws every character as one glyph; Wingdings 2 and 3 every one but their four own.
TEST_F(FontEngineTest, RemappingFacesDrawTheirOneGlyph) {
    const auto bitsOf = [](const char16_t* face, char16_t ch) {
        TextStyleState style;
        style.SetFaceName(face);
        style.SetFont(60, false, 0, 0, false, -1, 0, 0);
        RecordingSink sink;
        const char16_t text[] = {ch, 0};
        style.DrawText(sink, 0, 0, text, nullptr);
        return sink.blits.size() == 1 ? sink.blits[0].bits : std::vector<uint8_t>{};
    };
    for (const char16_t* face : {u"Webdings", u"webdings", u"Wingdings 2", u"wingdings 3"}) {
        const std::vector<uint8_t> one = bitsOf(face, u'A');
        ASSERT_FALSE(one.empty());
        EXPECT_EQ(bitsOf(face, u'z'), one);
        EXPECT_EQ(bitsOf(face, 0x416), one);
        const bool keepsOwnCodes = face[1] == u'i';
        EXPECT_EQ(bitsOf(face, 113) != one, keepsOwnCodes) << "113 in the face of " << int(face[3]);
    }
}

TEST_F(FontEngineTest, FaceQueries) {
    EXPECT_TRUE(FontHasGlyph(0xAC00));
    EXPECT_TRUE(FontHasGlyph(0x0E01));
    EXPECT_FALSE(FontHasGlyph(0xE123));
    EXPECT_TRUE(FontFaceHasGlyph(u"NanumGothic", 0xAC00));
    EXPECT_FALSE(FontFaceHasGlyph(u"Loma", 0xAC00));
    EXPECT_TRUE(FontFaceHasGlyph(u"", 0x05D0));
    EXPECT_TRUE(FontFaceHasGlyph(u"Wingdings", 0x6C));  // the round bullet
    EXPECT_FALSE(FontFaceHasGlyph(u"Wingdings", 0x21));
    EXPECT_STREQ(GetFontDataSource(FontDataKind::SlotFace, 3),
                 "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf");
    EXPECT_EQ(GetFontDataSource(FontDataKind::SlotFace, 8), nullptr);
    std::vector<std::u16string> names;
    ListFaceNames(
        false,
        [](void* list, std::u16string_view name) {
            static_cast<std::vector<std::u16string>*>(list)->emplace_back(name);
        },
        &names);
    EXPECT_EQ(names, (std::vector<std::u16string>{u"Times New Roman", u"Arial", u"Tahoma", u"Courier New",
                                                  u"Verdana", u"Gulim", u"Dotum", u"Batang", u"DejaVu Sans",
                                                  u"Droid Sans Fallback", u"Loma", u"NanumGothic"}));
}

TEST_F(FontEngineTest, OutlinesTraceIntoFiguresInPixels) {
    TextStyleState style;
    style.SetFont(100, false, 0, 0, false, -1, 0, 0);
    style.Apply();
    GlyphPathRecord path;
    const int32_t advance = GetGlyphOutlineForWordArt(path, 'O');
    EXPECT_GT(advance, 40);
    ASSERT_GT(path.count, 8);
    EXPECT_EQ(path.types[0], GlyphPathRecord::kMove);
    int figures = 0;
    for (int i = 0; i < path.count; ++i) {
        figures += path.types[i] == GlyphPathRecord::kMove;
        EXPECT_GE(path.points[i].y, 0);
        EXPECT_LE(path.points[i].y, path.height);
    }
    EXPECT_EQ(figures, 2);  // outer and inner contour
    FreeGlyphPath(path);
}

TEST(FontEngineLifecycle, MissingFontFileCannotBeOpened) {
    ASSERT_NE(AcquireFontLibrary(), nullptr);
    FT_StreamRec stream{};
    FT_Face face = nullptr;
    EXPECT_EQ(OpenFontFile("/nonexistent/font.ttf", stream, &face), FT_Err_Cannot_Open_Resource);
    EXPECT_EQ(face, nullptr);
    EXPECT_EQ(stream.descriptor.pointer, nullptr);
    ReleaseFontLibrary();
}

TEST(FontEngineLifecycle, NoLoadableFaceFailsCreation) {
    FontSources none;
    none.system[none.systemCount++] = "/nonexistent/font.ttf";
    EXPECT_EQ(CreateFontEngine(none), nullptr);
    EXPECT_EQ(GetFontEngine(), nullptr);
    EXPECT_EQ(GetGlyphAdvanceForOutline('a'), 0);
    // Text without faces measures as nothing rather than reaching for an engine that is not there.
    TextStyleState style;
    EXPECT_EQ(style.GetAscent() + style.GetDescent() + style.GetLineHeight(), 0);
    EXPECT_EQ(style.TextAdvance(u"text") + style.TextWidth(u"text") + style.TextGlyphAdvance(u"text"), 0);
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

TEST(FontEngineLifecycle, DeferredFacesOpenWhenTextFirstNeedsThem) {
    DeferFontEngine();
    { TextStyleState unused; }  // a style that comes and goes needs no face
    InvalidateAppliedTextStyle();
    EXPECT_FALSE(FontEngineOpened());
    EXPECT_TRUE(FontHasGlyph(U'A'));
    EXPECT_TRUE(FontEngineOpened());
    DestroyFontEngine();
    EXPECT_EQ(GetFontEngine(), nullptr) << "closed faces stay closed until they are deferred again";
}

// Every face and script slot that the engine has open.
int OpenFaces() {
    const FontEngine* engine = GetFontEngine();
    if (!engine) return 0;
    int open = static_cast<int>(engine->faceCount());
    for (int slot = 0; slot < FontSources::kSlotCount; ++slot)
        open += engine->DataSource(FontDataKind::SlotFace, slot) != nullptr;
    return open;
}

TEST(FontEngineLifecycle, DeferredFacesShortOfMemoryFailTheirTextAndOpenLater) {
    constexpr uint32_t kFarOff = 0xFFFFFFFF, kRuns = 24;
    DeferFontEngine();
    FailAllocationAt(kFarOff);
    ASSERT_TRUE(FontHasGlyph(U'A'));
    const uint32_t allocations = kFarOff - AllocationsBeforeFault();
    ClearFaults();
    const int faces = OpenFaces();
    ASSERT_GT(faces, 1);
    for (uint32_t n = 1; n <= allocations; n += std::max(1u, allocations / kRuns)) {
        SCOPED_TRACE("allocation " + std::to_string(n) + " of " + std::to_string(allocations));
        DestroyFontEngine();
        DeferFontEngine();
        FailAllocationAt(n);
        const int landed = CatchInitialisation([] { FontHasGlyph(U'A'); });
        ClearFaults();
        if (!landed) {
            EXPECT_EQ(OpenFaces(), faces) << "the text went on with a face short";
            continue;
        }
        EXPECT_FALSE(FontEngineOpened());
        EXPECT_TRUE(FontHasGlyph(U'A')) << "the faces were not tried again";
        EXPECT_EQ(OpenFaces(), faces);
    }
    DestroyFontEngine();
}

TEST(FontEngineLifecycle, ThePlatformsFontFolderServesEveryRole) {
    ASSERT_NE(CreateFontEngine(), nullptr);
    EXPECT_TRUE(FontFaceHasGlyph(u"Wingdings", 0x6C));
    for (char32_t ch : {U'A', U'\uAC00', U'\u6F22', U'\u0E01', U'\u0628', U'\u05D0'})
        EXPECT_TRUE(FontHasGlyph(ch)) << std::hex << uint32_t(ch);
    TextStyleState style;
    for (const char16_t* family : {u"Times New Roman", u"Arial", u"Tahoma", u"Courier New", u"Verdana"}) {
        style.SetFaceName(family);
        style.Apply();
        EXPECT_GE(GetFontEngine()->scriptSlot(), 0);
    }
    DestroyFontEngine();
}

}  // namespace
}  // namespace kx::test

namespace kx::test {
namespace {

TEST_F(FontEngineTest, HostileSizesAndPositionsStaySafe) {
    const struct {
        int32_t size;
        int32_t x, y;
    } cases[] = {
        {0x7FFFFFFF, 0, 0}, {-5, 0, 0}, {40, 0x7FFFFFF0, 0x7FFFFFF0}, {40, -0x7FFFFFF0, 10}, {70000, 0, 0}};
    const std::u16string text(2000, u'W');
    for (const auto& c : cases) {
        TextStyleState style;
        style.SetFaceName(u"Arial");
        style.SetFont(1, false, 0, 0, false, -1, 0, 0);
        style.SetSize(c.size, 1000);
        style.SetWidthPercent(60000);
        RecordingSink sink;
        style.DrawText(sink, c.x, c.y, std::u16string_view(text).substr(0, 50), nullptr);
        style.TextAdvance(text);
        style.CharAdvance(0x0416);
    }
}

// A placed combining mark whose ink starts left of its origin is drawn from the pen onward and
// advances by its whole width, also where its ink ends right of the origin (the tilde and the dot
// below of these faces).
TEST_F(FontEngineTest, CombiningMarksWithANegativeBearingAdvanceByTheirWidth) {
    for (const char16_t* face : {u"Arial", u"Times New Roman"})
        for (char16_t mark : {u'\u0300', u'\u0301', u'\u0303', u'\u0309', u'\u0323'}) {
            TextStyleState style;
            style.SetFaceName(face);
            style.SetFont(200, false, 0, 0, false, -1, 0, 0);
            RecordingSink sink;
            const char16_t text[] = {mark, 0};
            const int32_t advance = style.DrawText(sink, 100, 0, text, nullptr);
            ASSERT_EQ(sink.blits.size(), 1u);
            const Blit& b = sink.blits[0];
            if (b.left >= 0) continue;
            EXPECT_EQ(advance, b.width) << int(mark);
            EXPECT_EQ(b.x, 100 - b.left) << int(mark);
        }
}

}  // namespace
}  // namespace kx::test
