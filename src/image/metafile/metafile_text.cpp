// Text records: the conversion of 8-bit strings, the alignment of a string about its reference
// point, and the rotation of the font's escapement.
#include <algorithm>
#include <array>
#include <cmath>

#include "base/checked.h"
#include "base/code_page.h"
#include "base/math.h"
#include "graphics/device_context.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"
#include "image/metafile/metafile_player.h"

namespace kx {
namespace {

// TA_* fields of the text alignment.
constexpr uint32_t kVerticalAlignMask = 0x18, kAlignBottom = 0x08, kAlignBaseline = 0x18;
constexpr uint32_t kHorizontalAlignMask = 0x06, kAlignRight = 0x02, kAlignCentre = 0x06;

constexpr int32_t kFullTurn = 360;
// The weight above which the font is drawn bold.
constexpr int32_t kBoldWeight = 500;

// Western punctuation that faces of the locale's double-byte code page hold at other codes: the
// curly double quotes, the ellipsis, and two letters that double-byte text uses as lead bytes.
struct BytePair {
    uint8_t from, first, second;
};
constexpr std::array<BytePair, 5> kWesternPunctuation{{
    {0x93, 0xA1, 0xB0},
    {0x94, 0xA1, 0xB1},
    {0x85, 0xA1, 0xA6},
    {0xC4, 0xA5, 0xC4},
    {0xE5, 0xA5, 0xE5},
}};

const BytePair* PunctuationFor(uint8_t byte) {
    for (const BytePair& pair : kWesternPunctuation)
        if (pair.from == byte) return &pair;
    return nullptr;
}

bool FaceIs(std::u16string_view face, std::u16string_view name) {
    return face == name;
}

}  // namespace

const MetafileFont* MetafilePlayer::SelectedFont() const {
    if (state_.font < 0 || size_t(state_.font) >= objects_.size() || !objects_[size_t(state_.font)])
        return nullptr;
    return &objects_[size_t(state_.font)]->font;
}

std::u16string_view MetafilePlayer::SelectedFace() const {
    const MetafileFont* font = SelectedFont();
    if (!font) return {};
    const auto& face = font->face;
    const std::u16string_view all(face.data(), face.size());
    return all.substr(0, std::min(all.find(u'\0'), all.size()));
}

int CodePageOfCharSet(uint8_t charSet) {
    struct CharSetCodePage {
        uint8_t charSet;
        int codePage;
    };
    static constexpr CharSetCodePage kCodePages[] = {
        {0, 1252},    // ANSI
        {128, 932},   // Shift JIS
        {129, 949},   // Hangul
        {134, 936},   // GB 2312
        {136, 950},   // Big5
        {161, 1253},  // Greek
        {162, 1254},  // Turkish
        {163, 1258},  // Vietnamese
        {177, 1255},  // Hebrew
        {178, 1256},  // Arabic
        {186, 1257},  // Baltic
        {204, 1251},  // Cyrillic
        {222, 874},   // Thai
        {238, 1250},  // Central European
    };
    for (const CharSetCodePage& entry : kCodePages)
        if (entry.charSet == charSet) return entry.codePage;
    return kLocaleCodePage;
}

void MetafilePlayer::MetafileTextOut(std::span<const uint8_t> bytes, Point at,
                                     std::span<const int32_t> advances) {
    if (bytes.empty()) return;
    const std::u16string_view face = SelectedFace();
    const MetafileFont* font = SelectedFont();
    const int codePage = CodePageOfCharSet(font ? font->charSet : kDefaultCharSet);
    Vector<char16_t>& units = textUnits_;
    units.clear();
    // Symbol text is one glyph a byte whatever its face is called: equation faces name themselves
    // in many ways but all say SYMBOL_CHARSET.
    if ((font && font->charSet == kSymbolCharSet) || FaceIs(face, u"Symbol")) {
        for (uint8_t b : bytes)
            units.push_back(char16_t(b));
    } else if (codePage != kLocaleCodePage) {
        // The font names the code page of its text, as GDI reads it.
        units.resize(bytes.size());
        const int n = MultiByteToWide(codePage, reinterpret_cast<const char*>(bytes.data()),
                                      int(bytes.size()), units.data(), int(units.size()));
        units.resize(size_t(std::max(0, n)));
    } else {
        Vector<uint8_t>& source = textBytes_;
        source.assign(bytes.begin(), bytes.end());
        if (FaceIs(face, u"Times New Roman") || FaceIs(face, u"Arial")) {
            source.clear();
            for (uint8_t b : bytes) {
                if (const BytePair* pair = PunctuationFor(b)) {
                    source.push_back(pair->first);
                    source.push_back(pair->second);
                } else {
                    source.push_back(b);
                }
            }
        }
        units.resize(source.size());
        const int n = MultiByteToWide(kLocaleCodePage, reinterpret_cast<const char*>(source.data()),
                                      int(source.size()), units.data(), int(units.size()));
        units.resize(size_t(std::max(0, n)));
    }
    // One advance for each character; a double-byte character's second byte has an advance of 0.
    Vector<int32_t>& perChar = textAdvances_;
    perChar.clear();
    for (size_t i = 0; i < advances.size() && perChar.size() < units.size(); ++i) {
        perChar.push_back(advances[i]);
        if (i + 1 < advances.size() && advances[i + 1] == 0) ++i;
    }
    DrawMetafileText({units.data(), units.size()}, at, perChar);
}

void MetafilePlayer::ReportWords(std::u16string_view text, Point corner, int64_t advance) {
    const MetafileFont* font = SelectedFont();
    const int32_t size = dc_->textStyle()->GetSize();
    wordsSink_->OnWords({.text = text,
                         .box = {corner.x, corner.y, SaturateCast<int32_t>(corner.x + advance),
                                 SaturateCast<int32_t>(int64_t{corner.y} + size)},
                         .face = SelectedFace(),
                         .bold = font && font->weight > kBoldWeight,
                         .italic = font && font->italic});
}

void MetafilePlayer::DrawMetafileText(std::u16string_view text, Point at, std::span<const int32_t> advances) {
    TextStyleState* style = dc_->textStyle();
    if (text.empty() || !style || !GetFontEngine()) return;
    Vector<int16_t>& given = textGiven_;
    given.clear();
    int64_t advance = 0;
    if (!advances.empty()) {
        given.resize(text.size(), 0);
        for (size_t i = 0; i < text.size() && i < advances.size(); ++i) {
            given[i] = SaturateCast<int16_t>(advances[i]);
            advance += given[i];
        }
        // A 0 asks the engine for its own advance: measure those characters.
        for (size_t i = 0; i < text.size(); ++i)
            if (given[i] == 0) advance += style->TextAdvance(text.substr(i, 1));
    } else {
        advance = style->TextAdvance(text);
    }
    // The offset of the em box's top left from the reference point, along the text's own axes.
    double dx = 0, dy = 0;
    const int32_t size = style->GetSize();
    switch (state_.textAlign & kVerticalAlignMask) {
        case kAlignBottom:
            dy = -size;
            break;
        case kAlignBaseline:
            dy = double(style->GetDescent()) - size;
            break;
        default:
            break;
    }
    switch (state_.textAlign & kHorizontalAlignMask) {
        case kAlignRight:
            dx = -double(advance);
            break;
        case kAlignCentre:
            dx = -double(advance / 2);
            break;
        default:
            break;
    }
    // Turned text turns about its reference point: the offset turns with it, as the engine turns
    // the text (the style holds the engine's counterclockwise angle).
    const int32_t angle = style->GetAngle();
    if (angle != 0) {
        const double theta = (kFullTurn - angle) * kRadiansPerDegreeShort, c = std::cos(theta),
                     s = std::sin(theta);
        const double turnedX = dx * c - dy * s, turnedY = dx * s + dy * c;
        dx = turnedX;
        dy = turnedY;
        style->SetRotationOrigin(0, 0);
    }
    const int32_t x = SaturateCast<int32_t>(std::lround(at.x + dx));
    const int32_t y = SaturateCast<int32_t>(std::lround(at.y + dy));
    if (wordsSink_) return ReportWords(text, {x, y}, advance);
    dc_->TextOut(text, x, y, given.empty() ? nullptr : given.data());
}

}  // namespace kx
