// DrawingML text: a text body's body properties, list style and paragraphs of runs, breaks and
// fields, with the paragraph and run properties that the text readers resolve through their levels.
//
// Lengths are twips (converted from EMU as read), sizes and spacing points, percentages percent.
// std::nullopt means "not given"; the format's defaults apply only where the readers resolve.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "base/allocator.h"
#include "ooxml/drawingml/effect.h"
#include "ooxml/drawingml/fill.h"
#include "ooxml/drawingml/line.h"
#include "ooxml/drawingml/theme.h"

namespace kx {

enum class BodyTextAnchor : uint8_t { Bottom = 2, Center = 3, Distributed = 4, Justified = 5, Top = 6 };
enum class TextVertical : uint8_t {
    EastAsian = 2,
    Horizontal = 3,
    Mongolian = 4,
    Vertical = 5,
    Vertical270 = 6,
    WordArt = 7,
    WordArtRtl = 8
};
enum class TextAutofit : uint8_t { Normal = 1, ShapeToFit = 2 };

struct BodyProperties {
    std::optional<BodyTextAnchor> anchor;
    std::optional<bool> anchorCenter;
    // Insets in twips; each stays empty when the file leaves it to the default (144, 72, 144, 72).
    std::optional<int32_t> leftInset, topInset, rightInset, bottomInset;
    std::optional<bool> wrap;  // wrap="square"; false for "none"
    std::optional<TextVertical> vertical;
    std::optional<TextAutofit> autofit;
    std::optional<int32_t> fontScale, lineSpaceReduction;  // 1000ths of a percent, as written
    int32_t rotation = 0;                                  // whole degrees
    int32_t columns = 1;
    int32_t warpShapeType = 0;  // the text-effect shape of prstTxWarp, 0 for none
};

enum class TextAlign : uint8_t {
    Center = 1,
    Distributed = 2,
    Justified = 3,
    JustifiedLow = 4,
    Left = 5,
    Right = 6,
    Other = 7
};
enum class FontAlign : uint8_t { Auto = 1, Bottom = 2, Baseline = 3, Center = 4, Other = 5 };

struct TextSpacing {
    enum class Unit : uint8_t { Points, Percent } unit;
    int32_t value;
};

// The three spacings of a paragraph.
enum class SpacingKind : uint8_t { Line, Before, After };

struct TabStop {
    enum class Align : uint8_t { Center, Decimal, Left, Other } align = Align::Left;
    int32_t position = 0;  // twips
};

enum class BulletKind : uint8_t { AutoNumber, Picture, Character };

struct BulletProps {
    BulletKind kind = BulletKind::Character;
    std::unique_ptr<SolidFill> color;
    bool colorFollowsText = false, fontFollowsText = false, none = false;
    OpcString typeface;
    int32_t sizePercent = -1, sizePoints = -1;
    int32_t startAt = 1;
    int32_t scheme = 0;  // 1..40 by the auto-number names, 41 for another name
    char16_t character = 0;
    std::unique_ptr<BlipFill> picture;
};

struct HyperlinkInfo {
    OpcString action, target, tooltip, targetFrame, invalidUrl;
    bool endSound = false, highlightClick = false, history = false;
};

class RunProperties : public SaxHandler {
  public:
    explicit RunProperties(DrawingContext context) : context_(context) {}
    void readAttributes(const SaxElementRecord& record);
    int start(SaxElementRecord& record) override;

    std::optional<int32_t> size;  // points
    std::optional<bool> bold, italic;
    std::optional<int32_t> baseline;  // percent
    std::optional<int32_t> spacing;   // points
    std::optional<int32_t> kerning;
    OpcString underline, strike, caps, lang, altLang, bookmark;
    std::unique_ptr<Fill> fill;  // null also after noFill
    bool noFill = false;
    std::unique_ptr<Line> outline;
    std::unique_ptr<EffectContainer> effects;
    std::unique_ptr<TypefaceSet> typefaces;
    std::unique_ptr<HyperlinkInfo> hyperlink;

  private:
    DrawingContext context_;
};

class ParagraphProperties : public SaxHandler {
  public:
    explicit ParagraphProperties(DrawingContext context) : context_(context) {}
    void readAttributes(const SaxElementRecord& record);
    int start(SaxElementRecord& record) override;
    // The spacing of that kind, when these properties give it.
    const std::optional<TextSpacing>& getSpacing(SpacingKind which) const;

    std::optional<TextAlign> align;
    std::optional<FontAlign> fontAlign;
    std::optional<int32_t> defaultTab, indent, marginLeft, marginRight;  // twips
    std::optional<uint8_t> level;
    std::optional<bool> rtl, eastAsianLineBreak, latinLineBreak, hangingPunctuation;
    std::optional<TextSpacing> lineSpacing, spaceBefore, spaceAfter;
    Vector<TabStop> tabs;
    std::unique_ptr<BulletProps> bullet;
    std::unique_ptr<RunProperties> defaultRun;

  private:
    BulletProps& bulletOf(BulletKind kind);
    DrawingContext context_;
};

class TextListStyle : public SaxHandler {
  public:
    explicit TextListStyle(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;
    static constexpr size_t kLevels = 9;
    // The spacing of that kind for a 0-based level: the default properties' when they give it, else
    // the level's; nothing when neither does or the level is past the last.
    std::optional<TextSpacing> getSpacing(size_t level, SpacingKind which) const;

    std::unique_ptr<ParagraphProperties> defaultLevel;
    std::array<std::unique_ptr<ParagraphProperties>, kLevels> levels;  // lvl1pPr .. lvl9pPr

  private:
    DrawingContext context_;
};

// A run, a line break or a field of a paragraph, in the order the paragraph holds them.
struct TextRun {
    enum class Kind : uint8_t { Run, Break, Field } kind = Kind::Run;
    std::unique_ptr<RunProperties> properties;
    OpcString text;                // UTF-8
    OpcString fieldType, fieldId;  // of a field, such as "slidenum"
    std::unique_ptr<ParagraphProperties> fieldParagraph;
};

class TextParagraph : public SaxHandler {
  public:
    explicit TextParagraph(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;
    int end(SaxElementRecord& record) override;

    std::unique_ptr<ParagraphProperties> properties;
    std::unique_ptr<RunProperties> endProperties;
    Vector<TextRun> runs;  // every run, break and field

  private:
    DrawingContext context_;
};

class TextBody : public SaxHandler {
  public:
    explicit TextBody(DrawingContext context) : context_(context) {}
    int start(SaxElementRecord& record) override;

    std::optional<BodyProperties> body;
    std::unique_ptr<TextListStyle> listStyle;
    Vector<std::unique_ptr<TextParagraph>> paragraphs;

  private:
    DrawingContext context_;
};

// A spacing against the line height `base` (twips): percent of the base, points as twips; the base
// itself when the spacing is not given.
int64_t ResolveSpacing(int32_t base, const std::optional<TextSpacing>& spacing);

// The auto-number scheme of a buAutoNum type name: 1..40 in the format's order, 41 otherwise.
int32_t AutoNumberScheme(std::string_view name);

// The face of a run: the first level (run first) that names one, else the theme's, else the last
// resort ("Arial", a Korean face, "Wingdings").
OpcString ResolveLatinTypeface(const TypefaceSet* theme, std::span<const RunProperties* const> levels);
OpcString ResolveEastAsianTypeface(const TypefaceSet* theme, std::span<const RunProperties* const> levels);
OpcString ResolveSymbolTypeface(const TypefaceSet* theme, std::span<const RunProperties* const> levels);
// A theme font reference ("+mj-lt", "+mn-ea", "+mj-cs" and the like) as the latin, east Asian or
// complex-script face of the theme's major or minor set; any other face, or one whose set is
// missing, stands as it is.
OpcString ResolveThemeTypeface(const OpcString& face, const TypefaceSet* major, const TypefaceSet* minor);
// The character set of a run's face: the run's own (the first level) when it gives one, else that
// of the first further level that names a latin face; 0 when none does. A set that names no face
// says nothing of the face it is drawn in.
uint8_t ResolveFontCharset(std::span<const RunProperties* const> levels);

}  // namespace kx
