// Fitting a table's row heights to its cells' text.
//
// The text is measured roughly, as the slide's table is later laid out: runs in their own face,
// size and weight, broken where a line passes the cell's width. A row only ever grows.
#include <algorithm>
#include <array>
#include <optional>

#include "base/checked.h"
#include "base/code_page.h"
#include "graphics/device_context.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"
#include "ooxml/drawingml/table.h"

namespace kx {
namespace {

constexpr int32_t kDefaultFontPoints = 18;
constexpr int32_t kTwipsPerPoint = 20;
constexpr int16_t kMeasureDpi = 200;
// Percent spacing is taken against the font size with the leading of a typical face.
constexpr double kPercentSpacingDivisor = 83.0;
// Body insets when the text leaves them to the format's defaults.
constexpr int32_t kDefaultSideInset = 144, kDefaultTopBottomInset = 72;
// Sizes beyond any real face are measured at this size.
constexpr int32_t kLargestMeasuredPoints = 4000;

// What measuring takes from a paragraph's properties and the presentation's text styles.
struct ParagraphMetrics {
    // Used when neither the paragraph nor the text styles give a positive size.
    int32_t fontPoints = kDefaultFontPoints;
    std::optional<TextSpacing> lineSpacing, spaceBefore, spaceAfter;
    int32_t leftMargin = 0;
    const RunProperties* levelRuns[3] = {};  // the default runs of the paragraph and the two styles
};

// Gives null for missing styles and for a level past the last one, so callers need to check only
// the result. With `defaults` set the level plays no part.
const ParagraphProperties* LevelOf(const TextListStyle* styles, size_t level, bool defaults) {
    if (!styles) return nullptr;
    if (defaults) return styles->defaultLevel.get();
    return level < TextListStyle::kLevels ? styles->levels[level].get() : nullptr;
}

ParagraphMetrics MetricsOf(const TextParagraph& paragraph, const TextListStyle* a, const TextListStyle* b) {
    const ParagraphProperties* own = paragraph.properties.get();
    const size_t level = own && own->level ? *own->level : 0;
    // A style's default properties come before its level's, as the text styles are resolved.
    const ParagraphProperties* sources[] = {own, LevelOf(a, level, true), LevelOf(a, level, false),
                                            LevelOf(b, level, true), LevelOf(b, level, false)};
    ParagraphMetrics metrics;
    // Text with no properties anywhere has no space around its paragraphs; its lines still take
    // their own height.
    if (!own && !a && !b) metrics.spaceBefore = metrics.spaceAfter = TextSpacing{};
    // The first source with a positive size wins and the later ones are passed over. If the
    // paragraph has none, the first style's defaults say 24 and its level says 32, the size is 24.
    bool sized = false;
    for (const ParagraphProperties* source : sources) {
        if (!source) continue;
        if (!sized && source->defaultRun && source->defaultRun->size.value_or(0) > 0) {
            metrics.fontPoints = *source->defaultRun->size;
            sized = true;
        }
    }
    // The paragraph's own spacing goes first, then style a, then style b. An empty result means
    // that nobody gave one, which is different from a given spacing of zero.
    const auto spacing = [&](SpacingKind which) -> std::optional<TextSpacing> {
        if (own && own->getSpacing(which)) return own->getSpacing(which);
        for (const TextListStyle* styles : {a, b})
            if (auto given = styles ? styles->getSpacing(level, which) : std::nullopt) return given;
        return std::nullopt;
    };
    // The tests keep the zero spacing set above for text without any properties from being looked
    // up again.
    if (!metrics.lineSpacing) metrics.lineSpacing = spacing(SpacingKind::Line);
    if (!metrics.spaceBefore) metrics.spaceBefore = spacing(SpacingKind::Before);
    if (!metrics.spaceAfter) metrics.spaceAfter = spacing(SpacingKind::After);
    // The left margin narrows the lines only for a paragraph with a visible bullet; others are
    // measured over the full width.
    if (own && own->bullet && !own->bullet->none) metrics.leftMargin = own->marginLeft.value_or(0);
    metrics.levelRuns[0] = own ? own->defaultRun.get() : nullptr;
    const ParagraphProperties* levelA = LevelOf(a, level, false);
    const ParagraphProperties* levelB = LevelOf(b, level, false);
    metrics.levelRuns[1] = levelA ? levelA->defaultRun.get() : nullptr;
    metrics.levelRuns[2] = levelB ? levelB->defaultRun.get() : nullptr;
    return metrics;
}

// Space before a paragraph only where some source gives it.
int64_t SpaceBefore(int32_t lineHeight, const ParagraphMetrics& metrics) {
    // The test is needed because ResolveSpacing also takes an empty spacing, as measure passes it
    // for lines, and here an absent value has to add nothing.
    return metrics.spaceBefore ? ResolveSpacing(lineHeight, metrics.spaceBefore) : 0;
}

// Puts a run's face, size and weight into the shared style. The face is sought in the run first,
// then in the paragraph's default run and those of the two styles. It must run before any GetSize
// or CharAdvance for that run, as both read this style.
void SetRunFont(TextStyleState& style, const RunProperties& run, const ParagraphMetrics& metrics) {
    const RunProperties* levels[] = {&run, metrics.levelRuns[0], metrics.levelRuns[1], metrics.levelRuns[2]};
    const OpcString face = ResolveLatinTypeface(nullptr, levels);
    std::array<char16_t, TextStyleState::kMaxFaceNameUnits> wide{};
    const int units = Utf8ToWide(face.data(), int(face.size()), wide.data(), int(wide.size()));
    // A negative result from the conversion counts as zero units and gives an empty name instead
    // of a huge length.
    style.SetFaceName({wide.data(), size_t(std::max(units, 0))});
    // A run without a size takes the paragraph's. The clamp keeps the product with 20 small: 18
    // points become 360 twips, and 5000 points are measured as 4000, or 80000 twips.
    const int32_t points = std::clamp(run.size.value_or(metrics.fontPoints), 1, kLargestMeasuredPoints);
    style.SetFont(points * kTwipsPerPoint, run.bold.value_or(false), 0, 0, false, -1, 0, 0);
}

// The text of a run as UTF-16 units.
Vector<char16_t> WideText(const OpcString& text) {
    // The first call has no buffer and returns only the number of units needed; the second fills
    // the vector made to that size.
    Vector<char16_t> wide(size_t(Utf8ToWide(text.data(), int(text.size()), nullptr, 0)));
    Utf8ToWide(text.data(), int(text.size()), wide.data(), int(wide.size()));
    return wide;
}

// Holds one device context and one text style for a whole table, with the style selected for as
// long as the object lives. Each run overwrites the style's font, so measurements can't be
// interleaved.
class CellTextMeasure {
  public:
    CellTextMeasure() {
        style_.SetMapping(TextStyleState::Mapping::Twips, 100, kMeasureDpi, kMeasureDpi);
        previous_ = dc_.SelectTextStyle(&style_);
    }
    ~CellTextMeasure() {
        // The old style must go back before the members are destroyed: style_ is declared after
        // dc_ and dies first, which would leave the context pointing at a dead style.
        if (previous_) dc_.SelectTextStyle(previous_);
        InvalidateAppliedTextStyle();
    }
    // The context holds the address of this object's style_, so a copy would be tied to the wrong
    // object.
    CellTextMeasure(const CellTextMeasure&) = delete;
    CellTextMeasure& operator=(const CellTextMeasure&) = delete;

    // The height the text needs at `width` twips.
    int32_t height(const TextBody& text, int32_t width, const TextListStyle* a, const TextListStyle* b);

  private:
    struct Paragraph {
        int64_t height = 0;
        // Starts at one line, because an empty paragraph still takes up a line.
        int32_t lines = 1, largestPoints = 0;
    };
    Paragraph measure(const TextParagraph& paragraph, const ParagraphMetrics& metrics, int32_t width,
                      bool last);

    DeviceContext dc_;
    TextStyleState style_;
    TextStyleState* previous_ = nullptr;
};

// Adds up character advances over the runs and starts a new line when the sum passes the limit.
// With a limit of 100 and four characters of 40, the third reaches 120 and opens line two at 40,
// and the fourth brings that to 80. Breaks fall between any two characters, not at words.
CellTextMeasure::Paragraph CellTextMeasure::measure(const TextParagraph& paragraph,
                                                    const ParagraphMetrics& metrics, int32_t width,
                                                    bool last) {
    Paragraph out;
    const int32_t limit = width - metrics.leftMargin;
    // The run count matches no index, so it stands for "no run has both properties and text".
    size_t lastMeasured = paragraph.runs.size();
    for (size_t i = 0; i < paragraph.runs.size(); ++i)
        if (paragraph.runs[i].properties && !paragraph.runs[i].text.empty()) lastMeasured = i;

    int32_t lineHeight = 0, lineWidth = 0;
    for (size_t i = 0; i < paragraph.runs.size(); ++i) {
        const TextRun& run = paragraph.runs[i];
        if (!run.properties) continue;
        SetRunFont(style_, *run.properties, metrics);
        out.largestPoints = std::max(out.largestPoints, run.properties->size.value_or(metrics.fontPoints));
        // The height is the largest seen so far in the paragraph and isn't reset at a break. A
        // bigger run later on doesn't change what earlier breaks have already added.
        lineHeight = std::max(lineHeight, style_.GetSize());
        const Vector<char16_t> text = WideText(run.text);
        for (size_t k = 0; k < text.size(); ++k) {
            const int32_t advance = style_.CharAdvance(text[k]);
            lineWidth += advance;
            // The paragraph's final character never opens a line: three characters of 40 within
            // 100 stay on one line, though they add up to 120.
            const bool veryLast = i == lastMeasured && k + 1 == text.size();
            if (lineWidth <= limit || veryLast) continue;
            // The line count is 1 only until the first break, so the space before is added once:
            // here, or after the loop if nothing broke.
            if (out.lines == 1) out.height += lineHeight + SpaceBefore(lineHeight, metrics);
            out.height += ResolveSpacing(lineHeight, metrics.lineSpacing);
            ++out.lines;
            lineWidth = advance;
        }
    }
    // Still zero when no run was measured. The size then comes from the paragraph's end properties
    // if positive, else from its metrics: 18 points give 360 twips.
    if (lineHeight == 0) {
        const int32_t endPoints = paragraph.endProperties ? paragraph.endProperties->size.value_or(0) : 0;
        lineHeight = kTwipsPerPoint * (endPoints > 0 ? endPoints : metrics.fontPoints);
    }
    out.height += lineHeight;
    if (out.lines == 1) out.height += SpaceBefore(lineHeight, metrics);
    if (!last && metrics.spaceAfter) out.height += ResolveSpacing(lineHeight, metrics.spaceAfter);
    return out;
}

int32_t CellTextMeasure::height(const TextBody& text, int32_t width, const TextListStyle* a,
                                const TextListStyle* b) {
    // Both totals are kept in 64 bits and clamped only on return, so a long text can't overflow on
    // the way.
    int64_t measured = 0, byLines = 0;
    for (size_t i = 0; i < text.paragraphs.size(); ++i) {
        const bool last = i + 1 == text.paragraphs.size();
        const ParagraphMetrics metrics = MetricsOf(*text.paragraphs[i], a, b);
        const Paragraph p = measure(*text.paragraphs[i], metrics, width, last);
        measured += p.height;
        const auto scaled = [&](const std::optional<TextSpacing>& s) -> int64_t {
            if (!s) return 0;
            // Spacing in points is used as it stands. Percent spacing is scaled by the paragraph's
            // largest size, so a value of 83 at 18 points gives 18.
            if (s->unit == TextSpacing::Unit::Points) return s->value;
            return SaturateCast<int64_t>(double(p.largestPoints) * s->value / kPercentSpacingDivisor);
        };
        const int64_t after = last && p.lines == 1 ? scaled(metrics.spaceAfter)
                                                   : (metrics.spaceAfter ? metrics.spaceAfter->value : 0);
        byLines += int64_t(p.lines) * kTwipsPerPoint *
                   (scaled(metrics.lineSpacing) + scaled(metrics.spaceBefore) + after);
    }
    // A single paragraph returns the height that measure added up; with several, the total worked
    // out from line counts is used.
    return ClampToInt32(text.paragraphs.size() > 1 ? byLines : measured);
}

struct CellBox {
    int32_t width = 0, height = 0;
    // The last row the cell covers, which is the one that grows when the text doesn't fit.
    size_t lastRow = 0;
};

// The caller must pass a `col` that is valid both in the row's cells and in the grid, since
// neither is checked here.
CellBox BoxOf(const DmlTable& table, size_t row, size_t col) {
    const DmlTableCell& cell = *table.rows[row]->cells[col];
    int64_t width = table.grid[col], height = table.rows[row]->height;
    // A span of 0 means not given and counts as one column. A span past the grid stops at its
    // edge: from column 1 with a span of 3 in a grid of three, only column 2 is added.
    const size_t columns = size_t(std::max(cell.gridSpan, 1));
    for (size_t c = col + 1; c < col + columns && c < table.grid.size(); ++c)
        width += table.grid[c];
    size_t lastRow = row;
    // From row 2 with a span of 3 in a table of four rows, the heights of rows 2 and 3 are added
    // and lastRow is 3, not 4.
    if (cell.rowSpan > 0) {
        const size_t rows = size_t(cell.rowSpan);
        for (size_t r = row + 1; r < row + rows && r < table.rows.size(); ++r)
            height += table.rows[r]->height;
        lastRow = std::min(row + rows - 1, table.rows.size() - 1);
    }
    return {.width = ClampToInt32(width), .height = ClampToInt32(height), .lastRow = lastRow};
}

// A cell margin, or the text's inset where the cell gives none.
int32_t Margin(int32_t margin, const std::optional<int32_t>& inset, int32_t defaultInset) {
    return margin != 0 ? margin : inset.value_or(defaultInset);
}

}  // namespace

// Goes through the rows from the top and changes heights in place, so a box measured later already
// includes what earlier cells added. The order therefore affects which rows grow.
void DmlTable::fitRowHeights(const TextListStyle* textStylesA, const TextListStyle* textStylesB) {
    CellTextMeasure measure;
    for (size_t r = 0; r < rows.size(); ++r) {
        // The cell's index also serves as its grid column, so cells beyond the last grid column
        // are not measured.
        for (size_t c = 0; c < rows[r]->cells.size() && c < grid.size(); ++c) {
            const DmlTableCell& cell = *rows[r]->cells[c];
            // Cells marked as merged into a neighbour are passed over; the cell that carries the
            // span is measured over the whole box.
            if (cell.hMerge || cell.vMerge || !cell.text) continue;
            const CellBox box = BoxOf(*this, r, c);
            const BodyProperties body = cell.text->body.value_or(BodyProperties{});
            // Stands in for a missing tcPr: its margins are all 0, so the text's insets or the
            // defaults apply.
            const DmlCellProperties none(nullptr);
            const DmlCellProperties& p = cell.properties ? *cell.properties : none;
            const int32_t left = Margin(p.marL, body.leftInset, kDefaultSideInset);
            const int32_t right = Margin(p.marR, body.rightInset, kDefaultSideInset);
            const int32_t top = Margin(p.marT, body.topInset, kDefaultTopBottomInset);
            const int32_t bottom = Margin(p.marB, body.bottomInset, kDefaultTopBottomInset);
            // The subtraction is done in 64 bits and stops at zero, so margins wider than the cell
            // leave no width instead of a negative one.
            const int32_t width = ClampToInt32(std::max<int64_t>(int64_t(box.width) - left - right, 0));
            const int32_t room = ClampToInt32(std::max<int64_t>(int64_t(box.height) - top - bottom, 0));
            const int32_t needed = measure.height(*cell.text, width, textStylesA, textStylesB);
            // Only the shortfall is added, and only to the last row covered: with 500 needed, room
            // for 360 and a last row of 400, that row becomes 540.
            if (needed > room)
                rows[box.lastRow]->height = ClampToInt32(int64_t(rows[box.lastRow]->height) + needed - room);
        }
    }
}

}  // namespace kx
