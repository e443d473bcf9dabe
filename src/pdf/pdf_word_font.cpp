#include "pdf/pdf_word_font.h"

#include <GfxFont.h>
#include <GfxState.h>
#include <XRef.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string_view>

#include "base/checked.h"
#include "pdf/icc_space_store.h"

namespace kx {
namespace {

constexpr std::string_view kCorporateLogoFont = "AdobeCorpID-Adobe";
constexpr int kSymbolicOnly = fontSymbolic;

std::string_view WithoutSubsetTag(std::string_view name) {
    if (auto plus = name.find('+'); plus != std::string_view::npos) name.remove_prefix(plus + 1);
    return name;
}

// The font's own dictionary, when it is an object of the file. A font written inline has none:
// poppler numbers it with a generation above the legal ones, which a compressed object (whose
// generation the cross-reference table ignores) could otherwise answer.
constexpr int kMaxGeneration = 65535;

Object FontDictionary(XRef& xref, const GfxFont& font) {
    const Ref id = *font.getID();
    return id.gen <= kMaxGeneration ? xref.fetch(id) : Object(objNull);
}

// Whether the font's Unicode map came from a named character collection's file: the font has no
// ToUnicode stream of its own, and its collection is neither the identity nor Unicode itself.
bool MapsThroughNamedCollection(XRef& xref, const GfxCIDFont& font) {
    const GooString* collection = font.getCollection();
    if (!font.getToUnicode() || !collection || collection->toStr() == "Adobe-Identity" ||
        collection->toStr() == "Adobe-UCS")
        return false;
    const Object dict = FontDictionary(xref, font);
    return !dict.isDict() || !dict.dictLookup("ToUnicode").isStream();
}

WordRule CidFontRule(XRef& xref, const GfxCIDFont& font) {
    if (font.getFlags() == kSymbolicOnly && font.getName() &&
        WithoutSubsetTag(*font.getName()) == kCorporateLogoFont)
        return WordRule::Skip;
    Ref embedded;
    if (font.getEmbeddedFontID(&embedded) && embedded.num >= 0) return WordRule::Emit;
    return MapsThroughNamedCollection(xref, font) ? WordRule::Overprint : WordRule::Emit;
}

// Whether the font dictionary's /Encoding is itself a dictionary (of differences).
bool HasEncodingDictionary(XRef& xref, const GfxFont& font) {
    const Object dict = FontDictionary(xref, font);
    return dict.isDict() && dict.dictLookup("Encoding").isDict();
}

WordRule SimpleFontRule(XRef& xref, const Gfx8BitFont& font) {
    if (!font.getHasEncoding() || HasEncodingDictionary(xref, font)) return WordRule::Emit;
    // Two families whose WinAnsi text is taken as it stands.
    const GooString* family = font.getFamily();
    if (family && font.getEncodingName() == "WinAnsi" &&
        (family->toStr() == "FZ DING 33" || family->toStr() == "Arial"))
        return WordRule::Emit;
    return WordRule::Overprint;
}

constexpr int kFullWidthPercent = 100;

int ScaleOf(double scaling) {
    const int percent = SaturateCast<int>(scaling * 100);
    return percent == 0 ? kFullWidthPercent : percent;
}

constexpr double kOverprintPoints = 1;

}  // namespace

WordRule WordRuleFor(XRef& xref, const GfxFont* font) {
    if (!font) return WordRule::Skip;
    if (font->isCIDFont()) return CidFontRule(xref, static_cast<const GfxCIDFont&>(*font));
    return SimpleFontRule(xref, static_cast<const Gfx8BitFont&>(*font));
}

WordRule WordRules::ruleOf(XRef& xref, const GfxFont* font) {
    if (!font) return WordRule::Skip;
    const Ref id = *font->getID();
    if (id.gen > kMaxGeneration || id.num < 0) return WordRuleFor(xref, font);
    const uint64_t key = (uint64_t(uint32_t(id.num)) << 32) | uint32_t(id.gen);
    if (const auto known = byObject_.find(key); known != byObject_.end()) return known->second;
    return byObject_.emplace(key, WordRuleFor(xref, font)).first->second;
}

WordFontDevice::WordFontDevice() : TextOutputDev(nullptr, false, 0, /*rawOrderA=*/false, false) {}

// A glyph drawn again over itself has the same unit and stands less than a point away, so its
// first copy is listed under the bucket of its unit and whole point across, or of a point beside.
size_t WordFontDevice::bucketOf(Unicode unit, uint64_t column) {
    constexpr uint64_t kMix = 0x9E3779B97F4A7C15ull;
    return size_t(((uint64_t{unit} << 32 | (column & 0xFFFFFFFFu)) * kMix) >> (64 - kBucketBits));
}

void WordFontDevice::noteOverprint(GfxState* state, double x, double y, const Unicode* u, int uLen) {
    if (uLen < 1 || u[0] == ' ') return;
    double deviceX = 0, deviceY = 0;
    state->transform(x, y, &deviceX, &deviceY);
    // Oldest first: the first copy of the glyph is the one kept. Only the slots listed under the
    // buckets of the glyph's unit and its column or one beside are looked at, turned so that the
    // oldest slot comes first. Truncation leaves glyphs less than a point apart at most a column apart.
    const size_t oldest = recentCount_ < kRecentGlyphs ? 0 : recentNext_;
    const Unicode unit = u[0];
    const auto column = static_cast<uint64_t>(SaturateCast<int64_t>(deviceX));
    const uint64_t near = slotsByBucket_[bucketOf(unit, column - 1)] |
                          slotsByBucket_[bucketOf(unit, column)] | slotsByBucket_[bucketOf(unit, column + 1)];
    for (uint64_t slots = std::rotr(near, int(oldest)); slots; slots &= slots - 1) {
        const size_t slot = (oldest + size_t(std::countr_zero(slots))) % kRecentGlyphs;
        const DrawnGlyph& glyph = recent_[slot];
        if (recentUnits_[slot] == unit && std::abs(glyph.x - deviceX) < kOverprintPoints &&
            std::abs(glyph.y - deviceY) < kOverprintPoints) {
            const auto at =
                std::lower_bound(overprintedPositions_.begin(), overprintedPositions_.end(), glyph.charPos);
            if (at == overprintedPositions_.end() || *at != glyph.charPos)
                overprintedPositions_.insert(at, glyph.charPos);
            break;
        }
    }
    const uint64_t next = uint64_t{1} << recentNext_;
    if (recentCount_ == kRecentGlyphs) slotsByBucket_[recentBuckets_[recentNext_]] &= ~next;
    const size_t bucket = bucketOf(unit, column);
    slotsByBucket_[bucket] |= next;
    recentBuckets_[recentNext_] = static_cast<uint16_t>(bucket);
    recent_[recentNext_] = {deviceX, deviceY, charPos_};
    recentUnits_[recentNext_] = unit;
    recentNext_ = (recentNext_ + 1) % kRecentGlyphs;
    recentCount_ = std::min(recentCount_ + 1, kRecentGlyphs);
}

bool WordFontDevice::overprinted(const TextWord& word) const {
    const auto at =
        std::lower_bound(overprintedPositions_.begin(), overprintedPositions_.end(), word.getCharPos());
    return at != overprintedPositions_.end() && *at < word.getCharPos() + word.getCharLen();
}

void WordFontDevice::setIccSpaces(IccSpaceStore* spaces) {
    iccSpaces_ = spaces;
    if (spaces) spaces->LendTo(*this);
}

void WordFontDevice::updateFillColorSpace(GfxState* state) {
    if (iccSpaces_) iccSpaces_->Note(state->getFillColorSpace());
}

void WordFontDevice::updateStrokeColorSpace(GfxState* state) {
    if (iccSpaces_) iccSpaces_->Note(state->getStrokeColorSpace());
}

void WordFontDevice::updateFont(GfxState* state) {
    if (const std::shared_ptr<GfxFont>& font = state->getFont();
        font && std::find(fonts_.begin(), fonts_.end(), font) == fonts_.end())
        fonts_.push_back(font);
    TextOutputDev::updateFont(state);
}

void WordFontDevice::drawChar(GfxState* state, double x, double y, double dx, double dy, double originX,
                              double originY, CharCode c, int nBytes, const Unicode* u, int uLen) {
    // The text page numbers characters by their bytes, as counted here.
    const int scale = ScaleOf(state->getHorizScaling());
    if (scales_.empty() || scales_.back().second != scale) scales_.emplace_back(charPos_, scale);
    noteOverprint(state, x, y, u, uLen);
    charPos_ += nBytes;
    TextOutputDev::drawChar(state, x, y, dx, dy, originX, originY, c, nBytes, u, uLen);
}

const GfxFont* WordFontDevice::fontOf(const TextWord& word) const {
    const TextFontInfo* info = word.getFontInfo(0);
    if (!info) return nullptr;
    for (const std::shared_ptr<GfxFont>& font : fonts_)
        if (info->matches(font->getID())) return font.get();
    return nullptr;
}

int WordFontDevice::scaleOf(const TextWord& word) const {
    auto after = std::upper_bound(scales_.begin(), scales_.end(), word.getCharPos(),
                                  [](int pos, const auto& change) { return pos < change.first; });
    return after == scales_.begin() ? kFullWidthPercent : std::prev(after)->second;
}

}  // namespace kx
