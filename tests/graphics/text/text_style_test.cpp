/*
 * Checks that style records keep text settings, track changes in dirty bits and push them to the
 * one shared engine. Most tests set values on a record, call Apply or a measuring method, and read
 * the result back from the engine. The engine remembers which record was applied last, and that
 * link decides between a full push and a partial one, so switching, destroying and assigning
 * records are covered too. The face code and default name tests need no engine.
 */
#include "graphics/text/text_style.h"

#include <cmath>

#include "font_test_support.h"
#include "graphics/text/face_codes.h"
#include "graphics/text/font_engine_impl.h"

namespace kx::test {
namespace {

using TextStyle = FontEngineTest;

// Dereferences without a check, so it may be called only while the fixture's engine exists.
FontEngine& Engine() {
    return *GetFontEngine();
}

TEST_F(TextStyle, ANewRecordPushesEverythingAndACurrentOneOnlyItsChanges) {
    TextStyleState courier, plain;
    courier.SetFaceName(u"Courier New");
    courier.Apply();
    EXPECT_EQ(Engine().faceCode(), kFaceCodeCourierNew);
    EXPECT_EQ(Engine().scriptSlot(), 3);
    plain.Apply();  // nothing is dirty, yet its empty face name travels
    EXPECT_EQ(Engine().faceCode(), 0);
    EXPECT_EQ(Engine().scriptSlot(), -1);
    courier.Apply();
    EXPECT_EQ(Engine().faceCode(), kFaceCodeCourierNew);
    EXPECT_EQ(courier.dirty(), 0u);
}

TEST_F(TextStyle, PartialApplyKeepsTheAngle) {
    TextStyleState style;
    style.SetFont(20, false, 0, 0, false, -1, /*angle=*/90, 0);
    style.Apply();
    // The engine holds 360 - 90 = 270 for a style angle of 90.
    EXPECT_EQ(Engine().angle(), 270);
    style.SetColor(255, 0, 0);
    // Only the colour has changed since the last Apply, so this push must leave the engine's angle
    // as it was.
    style.Apply();
    EXPECT_EQ(Engine().angle(), 270);
    style.GlyphAdvance('A');
    EXPECT_EQ(Engine().angle(), 270);
}

TEST_F(TextStyle, DestroyedRecordIsNoLongerCurrent) {
    {
        TextStyleState gone;
        gone.Apply();
        EXPECT_EQ(Engine().appliedStyle, &gone);
    }
    // The engine holds a plain pointer to the record, so destruction has to clear it or it would
    // dangle.
    EXPECT_EQ(Engine().appliedStyle, nullptr);
    TextStyleState a, b;
    a.Apply();
    // Overwriting the current record also drops the link, since its new contents are not what the
    // engine was last given.
    a = b;
    EXPECT_EQ(Engine().appliedStyle, nullptr);
}

TEST_F(TextStyle, SettersNormaliseTheirValues) {
    TextStyleState style;
    style.SetFaceName(u"");
    EXPECT_EQ(style.dirty() & TextStyleState::kFaceName, 0u);
    // The explicit length of 6 carries the leading zero into the view; a name ends at its first
    // zero, so this one counts as empty.
    style.SetFaceName(std::u16string_view(u"\0Arial", 6));
    EXPECT_EQ(style.dirty() & TextStyleState::kFaceName, 0u);
    style.SetFaceName(u"An extremely long family name that goes past thirty-two units");
    EXPECT_EQ(style.faceName().size(), TextStyleState::kMaxFaceNameUnits);
    style.SetFont(0, false, 0, 0, false, -1, 0, 0);
    EXPECT_EQ(style.GetSize(), 1);
    EXPECT_EQ(style.SetAngle(0), 0);
    EXPECT_EQ(style.dirty(), 0u);
    EXPECT_EQ(style.SetColor(1, 2, 3), 0u);
    // Red sits in the low byte: 1 + (2 << 8) + (3 << 16) = 0x030201.
    EXPECT_EQ(style.GetColor(), 0x030201u);
    EXPECT_EQ(QueryEngineOption(), 0);
}

TEST_F(TextStyle, WideCharactersAreEstimatedWithoutLoadingGlyphs) {
    TextStyleState style;
    style.SetFont(240, false, 0, 0, false, -1, 0, 0);
    style.SetWidthPercent(50);
    // Estimated as size times width percent: 240 * 50 / 100 = 120.
    EXPECT_EQ(style.CharAdvance(0xAC00), 120);
    EXPECT_EQ(style.CharWidth(0x4E00), 120);
    EXPECT_EQ(Engine().glyphCache().EntryCount(), 0u);
    // Zero percent behaves as 100, giving the full 240.
    style.SetWidthPercent(0);
    EXPECT_EQ(style.CharAdvance(0xAC00), 240);
    EXPECT_GT(style.CharAdvance(0x4DC0), 0);  // measured on its glyph
}

TEST_F(TextStyle, TwipsInAndOut) {
    TextStyleState style;
    style.SetFaceName(u"Arial");
    style.SetMapping(TextStyleState::Mapping::TwipsBothWays, 100, 200, 200);
    style.SetFont(240, false, 0, 0, false, -1, 0, 0);
    style.Apply();
    // 240 * 200 / 1440 = 33.3, rounded to 33.
    EXPECT_EQ(Engine().pixelHeight(), 33);  // 240 twips at 200 dpi
    // W has a stored advance, scaled in integers: 240 * 189 / 200 = 226.
    EXPECT_EQ(style.CharAdvance('W'), 240 * 189 / 200);
    TextStyleState pixels;
    // Must match the 33 pixels the twips style resolves to, or the two measurements would not be
    // comparable.
    pixels.SetFont(33, false, 0, 0, false, -1, 0, 0);
    const int32_t inPixels = pixels.CharAdvance(0x0416);  // no stored advance: measured, then to twips
    EXPECT_EQ(style.CharAdvance(0x0416), std::lround(inPixels * 7.2));  // 7.2 twips a pixel at 200 dpi
}

// A code does not imply a slot: 102 has none. Nor is case ignored throughout, as "BATANG" fails
// where "Batang" matches, and "Arialx" shows that a known prefix is not enough.
TEST(FaceCodes, NamesGiveCodesAndSlots) {
    const struct {
        const char16_t* name;
        std::optional<uint16_t> code;
        int8_t slot;
    } cases[] = {
        {u"times new roman", 3, 0},    {u"Times New Roman", 3, 0},
        {u"굴림체", 102, -1},          {u"Batang", 1, 7},
        {u"BATANG", std::nullopt, -1}, {u"맑은 고딕 Semilight", 15, -1},
        {u"Wingdings", 107, -1},       {u"Courier New", 100, 3},
        {u"Calibri", 27, -1},          {u"Arialx", std::nullopt, -1},
    };
    for (const auto& c : cases) {
        const std::optional<uint16_t> code = LookUpFaceCode(c.name);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(code ? ScriptSlotForFaceCode(*code) : -1, c.slot);
    }
}

TEST_F(TextStyle, SubsetPrefixAndRepeatedNames) {
    // The six-letter tag and plus sign are skipped, so the name resolves as Arial does, to slot 1.
    EXPECT_EQ(Engine().SetFaceName(u"ABCDEF+Arial"), 4);
    EXPECT_EQ(Engine().scriptSlot(), 1);
    const uint32_t face = Engine().currentFace();
    EXPECT_EQ(Engine().SetFaceName(u"ABCDEF+Arial"), 4);
    EXPECT_EQ(Engine().currentFace(), face);
    // Loma is supplied through the system list in DebianFontSources, not through a script slot.
    Engine().SetFaceName(u"Loma");
    EXPECT_STREQ(Engine().FamilyOf(static_cast<int>(Engine().currentFace())), "Loma");
}

TEST(DefaultFaceNames, ByIndexAndLocale) {
    EXPECT_EQ(std::u16string_view(GetDefaultFaceName(6, true)), u"돋움");
    EXPECT_EQ(std::u16string_view(GetDefaultFaceName(6, false)), u"Dotum");
    EXPECT_EQ(std::u16string_view(GetDefaultFaceName(0, true)), u"Times New Roman");
    // An index without a name yields null, so callers have to check before building a string view.
    EXPECT_EQ(GetDefaultFaceName(8, false), nullptr);
}

}  // namespace
}  // namespace kx::test
