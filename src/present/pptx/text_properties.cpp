/*
 * Turns the level chains built by LevelStyles and RunLevelsOf into single paragraph, bullet and
 * run values. Each function walks its chain afresh and passes over null levels, so nothing is
 * cached and calls may come in any order. Small helpers find the first level that gives a value,
 * and the public functions add the default or translate the result. A spacing is read by two
 * calls, one for the number and one for the unit, which agree only when both get the same levels.
 */
#include "present/pptx/text_properties.h"

#include <algorithm>
#include <utility>

#include "present/model/slide_text.h"

namespace kx {

namespace {

constexpr char16_t kDefaultBullet = 0x2022;
constexpr int32_t kDefaultLineSpacing = 100;  // percent
constexpr int32_t kDefaultTabSize = 1440;
constexpr int32_t kSmallestTabSize = 100;
constexpr int32_t kDefaultTextSize = 18;     // points
constexpr int32_t kLargestTextSize = 32767;  // points: run sizes are kept in 16 bits
constexpr int32_t kFullFontScale = 100000;
// HasBullet counts on these two being the first entries that LevelStyles writes, so a change of
// order there needs a change here.
constexpr size_t kOwnLevels = 2;  // the paragraph's own properties and the shape's own list style

// The first value that `get` gives along the levels' bullets.
template <class Get>
auto FirstBulletGiven(const ParagraphLevels& levels, Get get)
    -> decltype(get(std::declval<const BulletProps&>())) {
    // All levels are searched whatever inheritsBullets says; only HasBullet applies that limit. An
    // empty optional from get sends the search on to the next level.
    for (const ParagraphProperties* p : levels.all())
        if (p && p->bullet)
            if (auto value = get(*p->bullet)) return value;
    return {};
}

std::optional<TextSpacing> SpacingOf(const ParagraphLevels& levels,
                                     std::optional<TextSpacing> ParagraphProperties::*field) {
    // The whole TextSpacing is taken from one level, so a number and its unit come from the same
    // place.
    return FirstGiven(levels.all(), [field](const ParagraphProperties& p) { return p.*field; });
}

int32_t SpacingValue(const ParagraphLevels& levels, std::optional<TextSpacing> ParagraphProperties::*field,
                     int32_t fallback) {
    const std::optional<TextSpacing> given = SpacingOf(levels, field);
    return given ? given->value : fallback;
}

bool SpacingIsPercent(const ParagraphLevels& levels, std::optional<TextSpacing> ParagraphProperties::*field) {
    const std::optional<TextSpacing> given = SpacingOf(levels, field);
    // With nothing given the answer is percent, which suits the line spacing default of 100; the
    // default space before and after is 0, where the unit makes no difference.
    return !given || given->unit == TextSpacing::Unit::Percent;
}

int32_t AlignmentCode(TextAlign align) {
    switch (align) {
        case TextAlign::Right:
            return kAlignRight;
        case TextAlign::Justified:
        case TextAlign::JustifiedLow:
            return kAlignJustify;
        case TextAlign::Left:
            return kAlignLeft;
        // Every alignment without a case of its own becomes centred, including a value later added
        // to TextAlign.
        default:
            return kAlignCentre;
    }
}

// The first text-style value that a level gives ("none", "sngStrike" and the like).
std::string_view FirstNamed(const RunLevels& levels, OpcString RunProperties::*field) {
    // The names "none" and "noStrike" are given values like any other and end the search, which is
    // how a run switches off an inherited underline or strike. The returned view points into the
    // level's string, so it must not outlive that level.
    for (const RunProperties* level : levels.all())
        if (level && !(level->*field).empty()) return level->*field;
    return {};
}

// A text fill's one colour. A gradient gives none.
std::optional<Rgb> TextFillColor(Fill& fill, const ColorSources& colors) {
    if (fill.kind() == DmlFillKind::Gradient) return std::nullopt;
    return ResolveFillColor(fill, colors);
}

}  // namespace

const BulletProps* HasBullet(const ParagraphLevels& levels) {
    for (size_t i = 0; i < levels.levels.size(); ++i) {
        // For other shapes the search ends after the paragraph's own properties and the shape's
        // list style, so a bullet from a layout, master or default style does not show.
        if (i >= kOwnLevels && !levels.inheritsBullets) break;
        const ParagraphProperties* properties = levels.levels[i];
        // The first level that says something is final. An entry of kind Character with character
        // 0 and none unset, such as one that only sets a colour, is passed over so that an
        // inherited bullet can still show.
        const BulletProps* bullet = properties ? properties->bullet.get() : nullptr;
        // A character bullet without its character says nothing.
        if (bullet && (bullet->none || bullet->kind != BulletKind::Character || bullet->character != 0))
            return bullet->none ? nullptr : bullet;
    }
    return nullptr;
}

char16_t BulletChar(const ParagraphLevels& levels) {
    return FirstBulletGiven(levels,
                            [](const BulletProps& b) {
                                return b.character ? std::optional<char16_t>(b.character) : std::nullopt;
                            })
        .value_or(kDefaultBullet);
}

std::optional<Rgb> BulletColor(const ParagraphLevels& levels, const ColorSources& colors) {
    // Only the paragraph's own level is asked whether the bullet follows the text; the same flag
    // on an inherited level does not stop the search below.
    if (const ParagraphProperties* own = levels.levels[0];
        own && own->bullet && own->bullet->colorFollowsText)
        return std::nullopt;
    // The first level with a colour decides even when that colour does not resolve: the empty
    // result is returned and no later level is tried.
    for (const ParagraphProperties* p : levels.all())
        if (p && p->bullet && p->bullet->color) return ResolveFillColor(*p->bullet->color, colors);
    return std::nullopt;
}

int32_t BulletSizePts(const ParagraphLevels& levels) {
    return FirstBulletGiven(levels,
                            [](const BulletProps& b) {
                                // Sizes of 0 or less are passed over, so a returned 0 can only
                                // mean that no level gives points.
                                return b.sizePoints > 0 ? std::optional<int32_t>(b.sizePoints) : std::nullopt;
                            })
        .value_or(0);
}

int32_t BulletSizePct(const ParagraphLevels& levels) {
    return FirstBulletGiven(levels,
                            [](const BulletProps& b) {
                                return b.sizePercent > 0 ? std::optional<int32_t>(b.sizePercent)
                                                         : std::nullopt;
                            })
        .value_or(100);
}

OpcString BulletFontName(const ParagraphLevels& levels) {
    // A level that follows the text's font is passed over and does not end the search, so a less
    // specific level's face can still be returned.
    for (const ParagraphProperties* p : levels.all())
        if (p && p->bullet && !p->bullet->typeface.empty() && !p->bullet->fontFollowsText)
            return p->bullet->typeface;
    return {};
}

int32_t Alignment(const ParagraphLevels& levels) {
    const auto all = levels.all();
    auto align = [](const ParagraphProperties& p) { return p.align; };
    // The master's first paragraph ranks between the placeholder levels and the master's styles,
    // so the walk is split here. If the first four levels give nothing and that paragraph is
    // right-aligned, the result is right even when the master's style says left. The last search
    // repeats the first four, which by then are known to give nothing.
    std::optional<TextAlign> given = FirstGiven(all.first(ParagraphLevels::kPlaceholderLevels), align);
    if (!given && levels.masterFirst) given = levels.masterFirst->align;
    if (!given) given = FirstGiven(all, align);
    return given ? AlignmentCode(*given) : kAlignLeft;
}

int32_t LeftMargin(const ParagraphLevels& levels) {
    return FirstGiven(levels.all(), [](const ParagraphProperties& p) { return p.marginLeft; }).value_or(0);
}

int32_t TextStart(const ParagraphLevels& levels) {
    // Margin and indent come from one level. A margin of 720 with an indent of -360 starts the
    // first line at 360. An indent on a level without a margin is passed over.
    for (const ParagraphProperties* p : levels.all())
        if (p && p->marginLeft) return *p->marginLeft + p->indent.value_or(0);
    return 0;
}

int32_t LineSpacing(const ParagraphLevels& levels) {
    return SpacingValue(levels, &ParagraphProperties::lineSpacing, kDefaultLineSpacing);
}
bool LineSpacingIsPercent(const ParagraphLevels& levels) {
    return SpacingIsPercent(levels, &ParagraphProperties::lineSpacing);
}
int32_t SpaceBefore(const ParagraphLevels& levels) {
    return SpacingValue(levels, &ParagraphProperties::spaceBefore, 0);
}
bool SpaceBeforeIsPercent(const ParagraphLevels& levels) {
    return SpacingIsPercent(levels, &ParagraphProperties::spaceBefore);
}
int32_t SpaceAfter(const ParagraphLevels& levels) {
    return SpacingValue(levels, &ParagraphProperties::spaceAfter, 0);
}
bool SpaceAfterIsPercent(const ParagraphLevels& levels) {
    return SpacingIsPercent(levels, &ParagraphProperties::spaceAfter);
}

int32_t TabSize(const ParagraphLevels& levels) {
    const std::optional<int32_t> tab =
        FirstGiven(levels.all(), [](const ParagraphProperties& p) { return p.defaultTab; });
    // A tab size that is given but not positive becomes 100 and a missing one 1440, so the result
    // is above 0 in each case.
    return tab ? (*tab > 0 ? *tab : kSmallestTabSize) : kDefaultTabSize;
}

bool IsRightToLeft(const ParagraphLevels& levels) {
    return FirstGiven(levels.all(), [](const ParagraphProperties& p) { return p.rtl; }).value_or(false);
}

bool LatinBreak(const ParagraphLevels& levels) {
    bool given = false;
    // The first value does not win here: a single false at any depth settles it, even below a
    // level that says true, so the loop must reach the end before true is returned.
    for (const ParagraphProperties* p : levels.all())
        if (p && p->latinLineBreak) {
            if (!*p->latinLineBreak) return false;
            given = true;
        }
    return given;
}

bool EastAsianBreakAll(const ParagraphLevels& levels) {
    const auto all = levels.all();
    // At index 0 any given value returns false, even true. If the paragraph alone says true, this
    // gives false and EastAsianBreakAny gives true.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] && all[i]->eastAsianLineBreak && (i == 0 || !*all[i]->eastAsianLineBreak)) return false;
    return true;
}

bool EastAsianBreakAny(const ParagraphLevels& levels) {
    for (const ParagraphProperties* p : levels.all())
        if (p && p->eastAsianLineBreak && *p->eastAsianLineBreak) return true;
    return false;
}

bool IsBold(const RunLevels& levels) {
    // FirstGiven tests whether the optional holds a value, not whether that value is true, so an
    // explicit false ends the search and switches off inherited bold.
    return FirstGiven(levels.all(), [](const RunProperties& r) { return r.bold; }).value_or(false);
}

bool IsItalic(const RunLevels& levels) {
    return FirstGiven(levels.all(), [](const RunProperties& r) { return r.italic; }).value_or(false);
}

bool IsUnderlined(const RunLevels& levels) {
    const std::string_view underline = FirstNamed(levels, &RunProperties::underline);
    return !underline.empty() && underline != "none";
}

bool IsStruck(const RunLevels& levels) {
    const std::string_view strike = FirstNamed(levels, &RunProperties::strike);
    return !strike.empty() && strike != "noStrike";
}

int32_t Baseline(const RunLevels& levels) {
    return FirstGiven(levels.all(), [](const RunProperties& r) { return r.baseline; }).value_or(0);
}

int32_t FontSize(const RunLevels& levels, std::optional<int32_t> fontScale) {
    int32_t size = kDefaultTextSize;
    for (const RunProperties* level : levels.all())
        if (level && level->size && *level->size > 0) {
            size = *level->size;
            break;
        }
    // The product needs 64 bits, since 21475 points times 100000 already overflows 32. The
    // division drops the fraction: 18 points at a scale of 90000 gives 16, and 1 point at 50000
    // gives 0, which the clamp raises to 1.
    const int64_t scaled = int64_t(size) * fontScale.value_or(kFullFontScale) / kFullFontScale;
    return int32_t(std::clamp<int64_t>(scaled, 1, kLargestTextSize));
}

std::optional<Rgb> TextColor(const ShapeTextSources& sources, const ColorSources& colors,
                             const RunLevels& levels, const RunProperties* own) {
    // A source counts only when it yields a colour; one that does not resolve leaves the turn to
    // the next.
    if (own && own->fill)
        if (auto color = TextFillColor(*own->fill, colors)) return color;
    if (sources.styleColor)
        if (auto color = ResolveFillColor(*sources.styleColor, colors)) return color;
    if (sources.cellColor) {
        Rgb color;
        if (sources.cellColor->resolve(color, colors.scheme, colors.mapping)) return color;
    }
    // RunLevelsOf puts the run's own properties in this chain too, and the pointer test keeps a
    // fill that has already failed from being tried again.
    for (const RunProperties* level : levels.all())
        if (level && level != own && level->fill)
            if (auto color = TextFillColor(*level->fill, colors)) return color;
    return std::nullopt;
}

}  // namespace kx
