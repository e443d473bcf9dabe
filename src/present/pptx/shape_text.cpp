/*
 * Turns the text of shapes and table cells into slide-model paragraphs made of one cell per UTF-16
 * unit, where a cell holds an index into a run format table reached through the slide.
 * ConvertShapeText and ConvertCellText first gather the places a property may come from in a
 * ShapeTextSources and merge the frame settings, then pass one TextContext down to
 * ConvertParagraph. That context also carries the running list numbers, so paragraphs have to be
 * converted in document order. Within a paragraph the levels come first, then each run's formats
 * and cells, and the bullet last. WordArt leaves this path early and ends as one string with one
 * format.
 */
#include "present/pptx/shape_text.h"

#include <algorithm>

#include "base/checked.h"
#include "base/yield.h"
#include "ooxml/drawingml/table_style.h"
#include "present/pptx/fill_colors.h"
#include "present/pptx/pptx_slide.h"
#include "present/pptx/text_properties.h"
#include "present/pptx/utf16_text.h"

namespace kx {

namespace {

constexpr int32_t kDefaultTextSize = 18;  // points
constexpr char16_t kDefaultBullet = 0x2022;
constexpr char16_t kWordArtParagraphBreak = 0x000B;
// There are 1440 twips to an inch, so these are 0.1 inch at the left and right and 0.05 inch at
// the top and bottom.
constexpr int32_t kDefaultInsetX = 144, kDefaultInsetY = 72;  // twips

// The frame settings that the master's, the layout's and the shape's own bodyPr give in turn.
struct MergedBody {
    // The initial values are what a frame gets when no bodyPr in the chain says otherwise:
    // horizontal, wrapped, anchored at the top.
    bool vertical = false;
    std::optional<TextAutofit> autofit;
    bool wrap = true;
    int32_t anchor = 0;  // OfficeArt anchorText
    int32_t insets[4] = {kDefaultInsetX, kDefaultInsetY, kDefaultInsetX, kDefaultInsetY};
    std::optional<int32_t> fontScale;
};

// OfficeArt anchors: top, middle, bottom, each also centred (+3); baselines (6..9) keep theirs.
int32_t CentredAnchor(int32_t anchor, bool centred) {
    // Centring can be switched off as well as on, so a nearer bodyPr can undo an inherited one: 2
    // (bottom) centred gives 5, and 5 not centred gives 2 again. The baselines pair up as 6 with 8
    // and 7 with 9.
    if (anchor <= 2) return centred ? anchor + 3 : anchor;
    if (anchor <= 5) return centred ? anchor : anchor - 3;
    if (anchor == 6 || anchor == 8) return centred ? 8 : 6;
    return centred ? 9 : 7;
}

// Lays one bodyPr over what is merged so far. Only the settings it gives are replaced, so callers
// go from the farthest source to the nearest; a missing text or bodyPr changes nothing.
void MergeBodyProperties(MergedBody& merged, const TextBody* text) {
    if (!text || !text->body) return;
    const BodyProperties& body = *text->body;
    if (body.vertical) merged.vertical = *body.vertical != TextVertical::Horizontal;
    if (body.autofit) merged.autofit = body.autofit;
    if (body.wrap) merged.wrap = *body.wrap;
    if (body.anchor) {
        switch (*body.anchor) {
            case BodyTextAnchor::Top:
                merged.anchor = 0;
                break;
            case BodyTextAnchor::Bottom:
                merged.anchor = 2;
                break;
            // Every anchor other than top and bottom is taken as middle.
            default:
                merged.anchor = 1;
                break;
        }
        merged.anchor = CentredAnchor(merged.anchor, body.anchorCenter.value_or(false));
    } else if (body.anchorCenter) {
        // With centring alone the inherited vertical position is kept: an inherited 1 (middle)
        // with centring on becomes 4.
        merged.anchor = CentredAnchor(merged.anchor, *body.anchorCenter);
    }
    // Each inset is inherited by itself, so a shape that gives just its left inset keeps the other
    // three from the levels behind it.
    const std::optional<int32_t>* insets[4] = {&body.leftInset, &body.topInset, &body.rightInset,
                                               &body.bottomInset};
    for (int i = 0; i < 4; ++i)
        if (*insets[i]) merged.insets[i] = **insets[i];
    // The scale belongs to the normal autofit that comes with it: a level with that autofit
    // replaces the inherited scale even when it gives none, which clears it.
    if (body.autofit == TextAutofit::Normal) merged.fontScale = body.fontScale;
}

// Called for each paragraph, but the settings are written only when the frame is created. A frame
// that already exists is returned as it stands, so the merge has to be complete before the first
// paragraph is converted.
SlideTextFrame& EnsureTextFrame(SlideShape& shape, const MergedBody& body) {
    if (shape.text) return *shape.text;
    SlideTextFrame& frame = *shape.CreateTextFrame(true);
    frame.wrap = body.wrap ? 1 : 0;
    frame.verticalFlow = body.vertical ? 1 : 0;
    // The model's anchors count from one where the merged value counts from zero: middle, merged
    // as 1, is stored as 2.
    frame.anchor = TextAnchor(body.anchor + 1);
    frame.fitShapeToText = body.autofit == TextAutofit::ShapeToFit ? 1 : 0;
    frame.fitTextToShape = body.autofit == TextAutofit::Normal ? 1 : 0;
    frame.insetLeft = body.insets[0];
    frame.insetTop = body.insets[1];
    frame.insetRight = body.insets[2];
    frame.insetBottom = body.insets[3];
    return frame;
}

// Picks the first range whose last scheme is not below the given one, so the table must stay in
// ascending order. Scheme 16 passes the ranges ending at 3, 6, 10, 12 and 14 and stops at 17,
// Circled; a scheme above 35 falls through to ArabicPeriod.
AutoNumberStyle NumberStyleOfScheme(int32_t scheme) {
    struct Range {
        int32_t last;
        AutoNumberStyle style;
    };
    static constexpr Range kRanges[] = {
        {3, AutoNumberStyle::AlphaLowerPeriod},  {6, AutoNumberStyle::AlphaUpperPeriod},
        {10, AutoNumberStyle::ArabicPeriod},     {12, AutoNumberStyle::ArabicParen},
        {14, AutoNumberStyle::ArabicPeriod},     {17, AutoNumberStyle::Circled},
        {21, AutoNumberStyle::CjkPeriod},        {22, AutoNumberStyle::CjkPeriod3},
        {24, AutoNumberStyle::CjkPeriod2},       {29, AutoNumberStyle::ArabicPeriod},
        {32, AutoNumberStyle::RomanLowerPeriod}, {35, AutoNumberStyle::RomanUpperPeriod},
    };
    for (const Range& range : kRanges)
        if (scheme <= range.last) return range.style;
    return AutoNumberStyle::ArabicPeriod;
}

// Automatic numbers count per level: a paragraph at a level without a number, or one numbered in
// another scheme, restarts that level, and a paragraph ends the runs of the levels below it.
class Numbering {
  public:
    // The level indexes levels_ unchecked, so the caller must keep it below kLevels. The count
    // starts at 0 and is added to startAt: two items in a row with startAt 5 get 5 and 6. An item
    // of a deeper level in between leaves this level's count running, so the next one here gets 7.
    int32_t next(uint8_t level, int32_t scheme, int32_t startAt) {
        Level& current = levels_[level];
        current.count = current.active && current.scheme == scheme ? current.count + 1 : 0;
        current.scheme = scheme;
        current.active = true;
        endBelow(level);
        const std::optional<int64_t> number = CheckedAdd(int64_t(startAt), int64_t(current.count));
        // The result is held within 0 to 32767, whatever start the document gives.
        return number ? int32_t(std::clamp<int64_t>(*number, 0, kLargestNumber)) : 0;
    }
    void plain(uint8_t level) {
        levels_[level].active = false;
        endBelow(level);
    }

  private:
    static constexpr int64_t kLargestNumber = 32767;
    struct Level {
        bool active = false;
        int32_t scheme = 0;
        int32_t count = 0;
    };
    // Clearing the flag is enough, since next() sets the count back to 0 on an inactive level. The
    // given level and those above it are left alone.
    void endBelow(uint8_t level) {
        for (size_t i = size_t(level) + 1; i < levels_.size(); ++i)
            levels_[i].active = false;
    }
    std::array<Level, TextListStyle::kLevels> levels_{};
};

// Made once for each shape or cell, so list numbers start afresh there. It holds the slide and the
// sources by reference, and both must outlive it.
struct TextContext {
    PptxSlide& slide;
    ColorSources colors;
    const ShapeTextSources& sources;
    MergedBody body;
    Numbering numbering;
};

// Faces given as theme fonts ("+mj-lt", "+mn-ea") name the theme's major or minor font.
OpcString ThemeFace(const TextContext& context, OpcString face, OpcString TypefaceSet::*slot) {
    // Only the "+mj" or "+mn" prefix is read; the script comes from the slot the caller passes.
    // "+mj-ea" asked for with the latin slot gives the major Latin face. A theme name whose set or
    // slot is missing becomes Arial.
    if (face.size() < 3 || face[0] != '+') return face;
    const TypefaceSet* set = face.compare(0, 3, "+mj") == 0   ? context.sources.majorFont
                             : face.compare(0, 3, "+mn") == 0 ? context.sources.minorFont
                                                              : nullptr;
    if (set && !(set->*slot).empty()) return set->*slot;
    return OpcString("Arial");
}

// A run's formats by the script of its characters.
struct RunFormatChoice {
    // The three start as copies of one format and differ in the face alone.
    SlideRunFormat latin, eastAsian, symbol;
};

// Whether a level names a symbol face (a:sym): only then do symbol codes leave the Latin face.
bool NamesSymbolFace(std::span<const RunProperties* const> levels) {
    for (const RunProperties* level : levels)
        if (level && level->typefaces && !level->typefaces->symbol.empty()) return true;
    return false;
}

// A run whose first level to give a capitalisation gives "all" is shown in capitals.
bool ShownInCapitals(const RunLevels& levels) {
    // The first value found decides, even if it is not "all", so an earlier level can switch off
    // the capitals that a later one asks for.
    for (const RunProperties* level : levels.all())
        if (level && !level->caps.empty()) return level->caps == "all";
    return false;
}

// The capital of a small letter of the Latin, Greek and Cyrillic alphabets; any other unit stands.
char16_t CapitalOf(char16_t c) {
    constexpr char16_t kCaseOffset = 0x20;
    // 0x00F7 is the division sign; taking 0x20 from it would give 0x00D7, the multiplication sign.
    // The sharp s, 0x00DF, lies below the range and stays, as its capital form would take two
    // letters and the text is changed unit for unit.
    if ((c >= u'a' && c <= u'z') || (c >= 0x00E0 && c <= 0x00FE && c != 0x00F7))
        return char16_t(c - kCaseOffset);
    // The capital of this letter lies outside its own block, so the fixed offset cannot reach it.
    if (c == 0x00FF) return 0x0178;
    if (c == 0x0131) return u'I';  // dotless i
    if (c == 0x017F) return u'S';  // long s
    // Latin Extended-A pairs each capital with the small letter after it, from an even unit in two
    // stretches and from an odd one in the two between.
    const bool evenPairs = (c >= 0x0100 && c <= 0x0137) || (c >= 0x014A && c <= 0x0177);
    const bool oddPairs = (c >= 0x0139 && c <= 0x0148) || (c >= 0x0179 && c <= 0x017E);
    // In an even stretch the small letters are odd: 0x0101 gives 0x0100. In an odd stretch they
    // are even: 0x013A gives 0x0139. Units that are capitals already fail the test and stand.
    if ((evenPairs && (c & 1)) || (oddPairs && !(c & 1))) return char16_t(c - 1);
    // Has to come before the Greek range, where the offset would give 0x03A2, which is no letter.
    if (c == 0x03C2) return 0x03A3;  // final sigma
    if (c >= 0x03B1 && c <= 0x03C9) return char16_t(c - kCaseOffset);
    if (c >= 0x0430 && c <= 0x044F) return char16_t(c - kCaseOffset);
    // This second Cyrillic row lies 0x50 above its capitals, not 0x20: 0x0451 gives 0x0401.
    if (c >= 0x0450 && c <= 0x045F) return char16_t(c - 0x50);
    return c;
}

// Resolves size, style and colour once through the run's levels, then copies the result for the
// three scripts and gives each its face. `own` is the run's own properties and may be null;
// hyperlink and shadow are read from it alone, not from the inherited levels.
RunFormatChoice FormatOfRun(TextContext& context, const RunLevels& levels, const RunProperties* own) {
    SlideRunFormat format;
    const auto all = levels.all();
    format.size = FontSize(levels, context.body.fontScale);
    format.bold = IsBold(levels);
    format.italic = IsItalic(levels);
    format.underline = IsUnderlined(levels);
    // The slide model keeps strike-through in the character format's eighth flag.
    format.cfBit8 = IsStruck(levels);
    // Only the sign of the baseline matters here: its height is not kept, and zero leaves both
    // flags off.
    const int32_t baseline = Baseline(levels);
    format.superscript = baseline > 0;
    format.subscript = baseline < 0;
    // Only the first of the run's effects is looked at, and only an outer shadow counts.
    if (const Effect* first = own && own->effects ? own->effects->at(0) : nullptr;
        first && first->kind == EffectKind::OuterShadow)
        format.shadow = 1;
    // Text for which no source gives a colour takes the default Rgb.
    Rgb color = TextColor(context.sources, context.colors, levels, own).value_or(Rgb{});
    // The theme's hyperlink colour is resolved after the text colour, into the same variable, so
    // that a link can take it in place of the colour found above. This needs the theme's colour
    // scheme.
    if (own && own->hyperlink && context.colors.scheme)
        context.colors.scheme->resolve("hlink", color, context.colors.mapping);
    format.red = color.red, format.green = color.green, format.blue = color.blue;

    RunFormatChoice choice{format, format, format};
    choice.latin.face = Utf8ToWString(
        ThemeFace(context, ResolveLatinTypeface(context.sources.themeFont, all), &TypefaceSet::latin));
    choice.eastAsian.face = Utf8ToWString(ThemeFace(
        context, ResolveEastAsianTypeface(context.sources.themeFont, all), &TypefaceSet::eastAsian));
    // Without a named symbol face, private-area codes are shown in the Latin face, the same as the
    // letters around them.
    choice.symbol.face =
        NamesSymbolFace(all)
            ? Utf8ToWString(ThemeFace(context, ResolveSymbolTypeface(context.sources.themeFont, all),
                                      &TypefaceSet::symbol))
            : choice.latin.face;
    return choice;
}

// Covers the Hangul Jamo, the stretch from the CJK radicals through kana and ideographs to the
// Hangul syllables, the compatibility ideographs, and the half-width and full-width forms.
bool IsEastAsian(char16_t ch) {
    return (ch >= 0x1100 && ch <= 0x11FF) || (ch >= 0x2E80 && ch <= 0xD7FF) ||
           (ch >= 0xF900 && ch <= 0xFAFF) || (ch >= 0xFF00 && ch <= 0xFFEF);
}

// Codes of the private area where symbol faces keep their characters.
bool IsSymbolCode(char16_t ch) {
    return ch >= 0xF000 && ch <= 0xF0FF;
}

// Splits a run by script without splitting the paragraph: neighbouring cells may point to
// different formats. The East Asian test comes first, then symbol codes, and the rest is Latin.
void AppendCells(SlideParagraph& paragraph, std::span<const char16_t> units, const RunFormatChoice& format,
                 SlideRunFormatTable& formats) {
    std::optional<uint32_t> latin, eastAsian, symbol;
    for (char16_t ch : units) {
        const bool wide = IsEastAsian(ch), coded = IsSymbolCode(ch);
        std::optional<uint32_t>& index = wide ? eastAsian : coded ? symbol : latin;
        // A format is entered in the table when its script first turns up in the run and its index
        // is reused after that, so a purely Latin run adds no East Asian or symbol format.
        if (!index) index = formats.Intern(wide ? format.eastAsian : coded ? format.symbol : format.latin);
        // Hebrew and Arabic letters run right to left; a run's language alone turns no Latin text.
        const bool script = ch >= 0x0590 && ch <= 0x06FF;
        // ConvertParagraph reads the direction back to decide whether the whole paragraph runs
        // right to left.
        paragraph.cells.push_back({.format = *index, .ch = ch, .direction = uint16_t(script ? 1 : 0)});
    }
}

// Every path through here tells the numbering about the paragraph exactly once, by plain() or
// next(). A new path must do the same, or later numbers at this level would go on as if this
// paragraph were not there.
void SetBullet(TextContext& context, SlideParagraph& paragraph, const ParagraphLevels& levels,
               const SlideRunFormat* firstRun, uint8_t level, bool rightToLeft) {
    const BulletProps* shown = HasBullet(levels);
    if (!shown) {
        context.numbering.plain(level);
        return;
    }
    const std::optional<Rgb> color = BulletColor(levels, context.colors);
    // There is no first run when the paragraph holds nothing but line breaks.
    const int32_t textSize = firstRun ? firstRun->size : kDefaultTextSize;
    int32_t sizePercent = BulletSizePct(levels);
    // A size in points wins over the percentage and is turned into one, relative to the first
    // run's size: 9 points beside 18-point text gives 50. The divisor is at least 1, so a zero
    // text size cannot divide by zero, and the result stays within 1 to 400.
    if (const int32_t points = BulletSizePts(levels))
        sizePercent = std::clamp<int32_t>(points * 100 / std::max(textSize, 1), 1, 400);

    if (shown->kind == BulletKind::AutoNumber) {
        auto number = std::make_unique<SlideAutoNumber>();
        const Rgb rgb = color.value_or(Rgb{});
        number->Set(NumberStyleOfScheme(shown->scheme), rgb.red, rgb.green, rgb.blue, sizePercent,
                    context.numbering.next(level, shown->scheme, shown->startAt), rightToLeft);
        // Records that no bullet colour was given, since the default Rgb stored above cannot be
        // told from a real colour.
        number->useTextColor = color ? 0 : 1;
        paragraph.autoNumber = std::move(number);
        return;
    }
    // A character or picture bullet ends the run of numbers at its level, just as a paragraph
    // without a bullet does.
    context.numbering.plain(level);
    auto bullet = std::make_unique<SlideBullet>();
    // A picture bullet is not drawn: a round bullet in the text's font stands for it, since the
    // symbol font that files name beside the picture has no round bullet.
    const bool picture = shown->kind == BulletKind::Picture;
    char16_t ch = picture ? kDefaultBullet : BulletChar(levels);
    OpcString face = picture ? OpcString() : BulletFontName(levels);
    // A bullet that names no face takes the Latin face of the first run; Arial stands in only when
    // there is no such run.
    if (face.empty() && firstRun) {
        bullet->font = firstRun->face;
    } else {
        // The bullet's face may itself be a theme font, so it is resolved before the comparison
        // with the font names below. For those fonts a code such as 0xF0A7 then becomes 0x00A7.
        face = ThemeFace(context, face.empty() ? OpcString("Arial") : face, &TypefaceSet::latin);
        // Symbol fonts keep their characters in the private area; the face maps them back.
        if ((face == "Wingdings" || face == "Wingdings 2" || face == "Wingdings 3") && ch >= 0xF000)
            ch &= 0x0FFF;
        bullet->font = Utf8ToWString(face);
    }
    bullet->ch = ch;
    bullet->size = sizePercent;
    if (color) {
        bullet->red = color->red, bullet->green = color->green, bullet->blue = color->blue;
    } else {
        bullet->useTextColor = 1;
    }
    paragraph.bullet = std::move(bullet);
}

void SetParagraphFormat(SlideParagraph& paragraph, const ParagraphLevels& levels) {
    paragraph.alignment = Alignment(levels);
    // Negative margins and text starts are cut to zero.
    paragraph.leftMargin = std::max(LeftMargin(levels), 0);
    paragraph.firstIndent = std::max(TextStart(levels), 0);
    paragraph.lineSpacing = LineSpacing(levels);
    // The model's flags are the reverse of the source's: a percentage is stored as not absolute.
    // The spacing before and after follows the same pattern.
    paragraph.lineSpacingAbsolute = LineSpacingIsPercent(levels) ? 0 : 1;
    paragraph.spaceBefore = SpaceBefore(levels);
    paragraph.spaceBeforeAbsolute = SpaceBeforeIsPercent(levels) ? 0 : 1;
    paragraph.spaceAfter = SpaceAfter(levels);
    paragraph.spaceAfterAbsolute = SpaceAfterIsPercent(levels) ? 0 : 1;
    paragraph.defaultTabSize = TabSize(levels);
    paragraph.rightToLeft = IsRightToLeft(levels);
    paragraph.latinBreak = LatinBreak(levels) ? 1 : 0;
    paragraph.eastAsianBreakAll = EastAsianBreakAll(levels) ? 1 : 0;
    paragraph.eastAsianBreakAny = EastAsianBreakAny(levels) ? 1 : 0;
}

void ConvertParagraph(TextContext& context, SlideShape& shape, const TextParagraph& source) {
    const ParagraphProperties* own = source.properties.get();
    // A missing level counts as 0, and one beyond the last is held to the last, which keeps the
    // index into the numbering's levels within bounds.
    const uint8_t level = std::min<uint8_t>(own && own->level ? *own->level : 0, TextListStyle::kLevels - 1);
    const ParagraphLevels levels = LevelStyles(context.sources, own, level);
    // The frame must exist before AddParagraph at the end; the first paragraph of the shape
    // creates it.
    SlideTextFrame& frame = EnsureTextFrame(shape, context.body);
    (void)frame;

    auto paragraph = std::make_unique<SlideParagraph>();
    SetParagraphFormat(*paragraph, levels);
    SlideRunFormatTable& formats = context.slide.info().runFormats;

    std::optional<SlideRunFormat> firstRun;
    for (const TextRun& run : source.runs) {
        const RunProperties* properties = run.properties.get();
        const RunLevels runLevels = RunLevelsOf(levels, properties, context.sources.styleRun);
        const RunFormatChoice format = FormatOfRun(context, runLevels, properties);
        Vector<char16_t> units = RunUnits(run);
        // A run without text is passed over before it can become the first run, so its format does
        // not reach the bullet.
        if (units.empty()) continue;
        if (ShownInCapitals(runLevels)) std::transform(units.begin(), units.end(), units.begin(), CapitalOf);
        // Line breaks do not count as the first run, so the bullet takes its size and face from
        // real text. A field does count.
        if (!firstRun && run.kind != TextRun::Kind::Break) firstRun = format.latin;
        if (run.kind == TextRun::Kind::Field && run.fieldType == "slidenum")
            shape.masterPlaceholder = MasterPlaceholder::SlideNumber;
        // The hyperlink range starts at the run's first cell, so the position is taken before the
        // cells are added.
        const int32_t start = int32_t(paragraph->cells.size());
        AppendCells(*paragraph, units, format, formats);
        if (properties && properties->hyperlink && !properties->hyperlink->target.empty())
            paragraph->AddHyperlinkRange(Utf8ToWString(properties->hyperlink->target), start, 0);
    }
    // Only right-to-left letters turn a paragraph: in one of Latin words they keep their order.
    if (paragraph->rightToLeft)
        paragraph->rightToLeft = std::any_of(paragraph->cells.begin(), paragraph->cells.end(),
                                             [](const SlideCharCell& cell) { return cell.direction != 0; });
    if (paragraph->cells.empty()) {
        // An empty paragraph is one empty line in the size of its end mark. The mark is a line
        // feed, as in binary decks: a closing return would add a line of its own below it.
        const RunLevels runLevels = RunLevelsOf(levels, source.endProperties.get(), context.sources.styleRun);
        const RunFormatChoice format = FormatOfRun(context, runLevels, source.endProperties.get());
        const char16_t mark[] = {kCharLineFeed};
        AppendCells(*paragraph, mark, format, formats);
        // An empty paragraph gets no bullet, even if its levels give one, and it restarts the
        // numbers at its level.
        context.numbering.plain(level);
    } else {
        // Done once the cells are there, because the bullet needs the first run's format and the
        // direction as narrowed above.
        SetBullet(context, *paragraph, levels, firstRun ? &*firstRun : nullptr, level,
                  paragraph->rightToLeft != 0);
    }
    shape.AddParagraph(std::move(paragraph));
}

// Joins all paragraphs into one string and formats it by the first run that has text; the formats
// of later runs are not kept.
void ConvertWordArt(TextContext& context, SlideShape& shape, const TextBody& body) {
    Vector<char16_t> text;
    const TextRun* first = nullptr;
    const TextParagraph* firstParagraph = nullptr;
    for (const auto& paragraph : body.paragraphs) {
        // The break goes before every paragraph but the first, so two paragraphs "A" and "B" give
        // A, 0x000B, B with nothing after the last.
        if (&paragraph != &body.paragraphs.front()) text.push_back(kWordArtParagraphBreak);
        for (const TextRun& run : paragraph->runs) {
            const Vector<char16_t> units = RunUnits(run);
            // Tests the run's text and not its units, since a break yields a unit even when it has
            // no text.
            if (!first && !run.text.empty()) first = &run, firstParagraph = paragraph.get();
            text.insert(text.end(), units.begin(), units.end());
        }
    }
    shape.wordArtText = WString::FromUnits(text.data(), text.size());
    // The string is stored by now, but with no run to take a format from, the font, size, style
    // and colour of the shape are left untouched.
    if (!first) return;
    const ParagraphProperties* own = firstParagraph->properties.get();
    const ParagraphLevels levels = LevelStyles(context.sources, own, 0);
    const RunLevels runLevels = RunLevelsOf(levels, first->properties.get(), context.sources.styleRun);
    const RunFormatChoice format = FormatOfRun(context, runLevels, first->properties.get());
    shape.wordArtFont = format.latin.face;
    shape.wordArtSize = format.latin.size;
    shape.wordArtStyle[0] = format.latin.bold;
    shape.wordArtStyle[1] = format.latin.italic;
    shape.wordArtStyle[2] = format.latin.underline;
    shape.wordArtStyle[3] = format.latin.cfBit8;
    shape.wordArtColor = {format.latin.red, format.latin.green, format.latin.blue};
    shape.wordArtFlag = context.body.vertical ? 1 : 0;
}

const TextListStyle* MasterStyleOf(const MasterTextStylesHandler* styles, ShapeClass shapeClass) {
    if (!styles) return nullptr;
    switch (shapeClass) {
        case ShapeClass::Title:
        case ShapeClass::CentredTitle:
            return styles->titleStyle.get();
        case ShapeClass::Body:
            return styles->bodyStyle.get();
        default:
            return styles->otherStyle.get();
    }
}

const TextListStyle* ListStyleOf(const ShapeNode* node) {
    const TextBody* body = TextBodyOf(node);
    return body ? body->listStyle.get() : nullptr;
}

// Reads the shape class, which the caller must set first: titles take the theme's major font and
// other classes the minor one. Without a theme no major or minor font is filled in.
void FillThemeFonts(ShapeTextSources& sources, const PptxSlide& slide) {
    if (const ThemePartReader* theme = slide.theme()) {
        sources.majorFont = theme->majorFont();
        sources.minorFont = theme->minorFont();
    }
    const bool title =
        sources.shapeClass == ShapeClass::Title || sources.shapeClass == ShapeClass::CentredTitle;
    sources.themeFont = title ? sources.majorFont : sources.minorFont;
}

}  // namespace

// Collects pointers and does not resolve anything yet. They lead into the node, the slide's
// placeholders, the master's styles and the theme, all of which must outlive the result.
ShapeTextSources TextSourcesOfShape(const PptxSlide& slide, const ShapeNode& node) {
    ShapeTextSources sources;
    sources.shapeClass = ClassOfShape(node);
    sources.own = ListStyleOf(&node);
    sources.defaults = slide.info().defaultTextStyle.get();
    sources.masterStyle = MasterStyleOf(slide.masterTextStyles(), sources.shapeClass);
    if (const PlaceholderInfo* placeholder = node.getPlaceholder()) {
        // A node of a master, or one whose origin is not 0, has no layout behind it.
        const ShapeNode* layout = slide.isMaster() || node.origin != 0
                                      ? nullptr
                                      : FindPlaceholder(slide.ownEntry(), *placeholder, false);
        const ShapeNode* master =
            slide.isMaster() ? nullptr : FindPlaceholder(slide.masterEntry(), *placeholder, true);
        // The lookup may find the very node being converted; it must not stand behind itself as
        // its own source.
        if (layout != &node) sources.layout = ListStyleOf(layout);
        if (master != &node) sources.master = ListStyleOf(master);
        // For dates, footers and slide numbers the properties of the master's first paragraph
        // serve as a further source, besides its list style.
        const PlaceholderType type = placeholder->type;
        if (type == PlaceholderType::Date || type == PlaceholderType::Footer ||
            type == PlaceholderType::SlideNumber)
            if (const TextBody* body = TextBodyOf(master); body && !body->paragraphs.empty())
                sources.masterFirstParagraph = body->paragraphs.front()->properties.get();
    }
    if (const StyleMatrixRefs* style = node.style())
        if (const StyleMatrixRef* font = style->find(StyleRefKind::Font))
            sources.styleColor = font->color.get();
    FillThemeFonts(sources, slide);
    // Has to follow FillThemeFonts, which sets the theme font by shape class and would overwrite
    // this choice.
    if (const StyleMatrixRefs* style = node.style())
        if (const StyleMatrixRef* font = style->find(StyleRefKind::Font); font && font->fontIndex == "major")
            sources.themeFont = sources.majorFont;
    return sources;
}

void ConvertShapeText(SlideShape& shape, PptxSlide& slide, const SpNode& node) {
    const PlaceholderInfo* placeholder = node.getPlaceholder();
    // These marks are set before the test for text, so a placeholder with an empty body still gets
    // its role and visibility.
    if (placeholder) {
        // Placeholders of masters and layouts hold prompts: slides show their own text.
        shape.visible = !(slide.isMaster() || node.origin != 0);
        if (placeholder->type == PlaceholderType::SlideNumber)
            shape.masterPlaceholder = MasterPlaceholder::SlideNumber;
        if (placeholder->type == PlaceholderType::Date) shape.masterPlaceholder = MasterPlaceholder::Date;
        if (placeholder->type == PlaceholderType::Footer) shape.masterPlaceholder = MasterPlaceholder::Footer;
    }
    const TextBody* body = node.textBody();
    if (!body || body->paragraphs.empty()) return;

    const ShapeTextSources sources = TextSourcesOfShape(slide, node);
    TextContext context{
        .slide = slide, .colors = ColorSourcesOf(slide), .sources = sources, .body = {}, .numbering = {}};
    // The merge runs master, layout, shape, and the later one wins: if the master anchors at the
    // bottom and neither of the others gives an anchor, bottom stays. A shape that is no
    // placeholder starts from the defaults.
    if (placeholder) {
        if (!slide.isMaster())
            MergeBodyProperties(context.body,
                                TextBodyOf(FindPlaceholder(slide.masterEntry(), *placeholder, true)));
        if (!slide.isMaster() && node.origin == 0)
            MergeBodyProperties(context.body,
                                TextBodyOf(FindPlaceholder(slide.ownEntry(), *placeholder, false)));
    }
    MergeBodyProperties(context.body, body);
    if (shape.IsWordArt()) {
        ConvertWordArt(context, shape, *body);
        return;
    }
    for (const auto& paragraph : body->paragraphs) {
        YieldPoint();
        ConvertParagraph(context, shape, *paragraph);
    }
}

// A cell has no placeholder to inherit from, so its sources are its own list style, the master's
// style for other text, the presentation's defaults and the table style.
void ConvertCellText(SlideShape& shape, PptxSlide& slide, const TextBody& body,
                     const TableCellTextStyle* cellStyle, ColorChoice* styleColor) {
    if (body.paragraphs.empty()) return;
    ShapeTextSources sources;
    sources.shapeClass = ShapeClass::Other;
    sources.own = body.listStyle.get();
    sources.defaults = slide.info().defaultTextStyle.get();
    sources.masterStyle = MasterStyleOf(slide.masterTextStyles(), ShapeClass::Other);
    // The table style's bold and italic stand behind every level of the cell's own text.
    RunProperties styleRun(slide.package());
    sources.cellColor = styleColor;
    if (cellStyle) {
        styleRun.bold = cellStyle->bold;
        styleRun.italic = cellStyle->italic;
        sources.styleRun = &styleRun;
    }
    FillThemeFonts(sources, slide);
    if (cellStyle && cellStyle->fontRef && cellStyle->fontRef->fontIndex == "major")
        sources.themeFont = sources.majorFont;
    TextContext context{
        .slide = slide, .colors = ColorSourcesOf(slide), .sources = sources, .body = {}, .numbering = {}};
    // Only the cell's own bodyPr lies over the defaults here.
    MergeBodyProperties(context.body, &body);
    for (const auto& paragraph : body.paragraphs) {
        YieldPoint();
        ConvertParagraph(context, shape, *paragraph);
    }
}

Vector<char16_t> RunUnits(const TextRun& run) {
    // A break is always a single unit, whatever text its run holds. Both the paragraph and the
    // WordArt path get their units here, so they treat breaks alike.
    if (run.kind == TextRun::Kind::Break) return Vector<char16_t>(1, kCharLineBreak);
    return DecodeUtf8(run.text);
}

}  // namespace kx
