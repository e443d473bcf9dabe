/*
 * Turns the paragraphs of a shape's text frame into positioned lines, either across the page or
 * top to bottom. Each driver empties the list of laid-out lines, measures a paragraph, cuts it,
 * and converts spacing only after the last paragraph, because that step must know the first and
 * last line of the frame. Horizontal breaking passes its result through the line number in each
 * cell, from which line objects are then cut; vertical breaking cuts cell ranges directly. The
 * alignment, anchor and tab functions work out starts and offsets from lines and frame, and the
 * ones that sum line heights or widths need a finished layout. Positions are mostly summed in 64
 * bits and narrowed at the end.
 */
#include "present/model/text_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/checked.h"
#include "graphics/text/complex_script.h"
#include "graphics/text/font_engine.h"

namespace kx {
namespace {

// Sizes at 100 % and 200 dpi, in twips.
constexpr int16_t kMeasureZoom = 100;
constexpr int16_t kMeasureDpi = 200;
// Its advance stands in for a character whose own advance comes back as 0.
constexpr char16_t kWidestLetter = u'W';
// Spacing percentages become points as size x value / 83.
constexpr double kSpacingDivisor = 83.0;

// The characters after which NumberCellLines starts a new line. They add nothing to a vertical
// line's length and are trimmed from a trailing span.
bool IsBreak(char16_t ch) {
    return ch == kCharLineFeed || ch == kCharLineBreak || ch == kCharReturn;
}

bool IsWordEnd(char16_t ch) {
    return ch == kCharTab || ch == kCharLineBreak || ch == kCharReturn || ch == kCharSpace ||
           ch == kCharHyphen || ch == kCharNoBreakSpace;
}

bool IsThai(char16_t ch) {
    return (ch >= 0x0E01 && ch <= 0x0E5B) || ch == 0xF700 || ch == 0xF70F;
}

bool IsRightToLeftScript(char16_t ch) {
    return ch >= 0x0590 && ch <= 0x06FF;
}

// Saturates instead of wrapping round: 3,000,000,000 becomes 2,147,483,647.
int32_t Narrow(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// One static object, so its address stays the same and the measurer, which recognises formats by
// address, can keep its style between cells without a format.
const SlideRunFormat& DefaultRunFormat() {
    static const SlideRunFormat format;
    return format;
}

// A break cell keeps the number of the line it ends: a, break, b become 1, 1, 2. The numbers stop
// rising at INT16_MAX.
void NumberCellLines(SlideParagraph& p) {
    int16_t line = 1;
    for (SlideCharCell& cell : p.cells) {
        cell.line = line;
        if (IsBreak(cell.ch) && line < INT16_MAX) ++line;
    }
}

// Raises every later cell too, not just those of the current line, so breaks further on are kept:
// numbers 1, 1, 1, 2 shifted from index 2 become 1, 1, 2, 3.
void ShiftCellLines(SlideParagraph& p, size_t first) {
    for (size_t i = first; i < p.cells.size(); ++i)
        if (p.cells[i].line < INT16_MAX) ++p.cells[i].line;
}

// The result is inclusive: the cell before the next word end, or `first` itself when that cell is
// a word end. Without a word end it is the last cell.
size_t FindWordEnd(const SlideParagraph& p, size_t first) {
    for (size_t i = first; i < p.cells.size(); ++i)
        if (IsWordEnd(p.cells[i].ch)) return i > first ? i - 1 : first;
    return p.cells.empty() ? 0 : p.cells.size() - 1;
}

// False also for a shape without a text frame.
bool Wraps(const SlideShape& shape) {
    return shape.text && shape.text->wrap;
}

// Breaks one paragraph into numbered lines that fit between its starts and the limit.
class ParagraphBreaker {
  public:
    // Keeps references to the shape and paragraph, so both must outlive the breaker. The
    // paragraph's cells are changed in place.
    ParagraphBreaker(const SlideShape& shape, SlideParagraph& p, int32_t laterStart, int32_t limit)
        : shape_(shape), p_(p), laterStart_(laterStart), limit_(limit) {}

    void Run(int32_t firstStart) {
        int64_t x = firstStart;
        lineStart_ = firstStart;
        int16_t current = 1;
        lineFirst_ = 0;
        const int32_t tabBase = shape_.text->insetLeft + shape_.left;
        for (size_t i = 0; i < p_.cells.size();) {
            SlideCharCell& cell = p_.cells[i];
            if (cell.line != current) {
                x = lineStart_ = laterStart_;
                lineFirst_ = i;
                current = cell.line;
                // The first space of a later line loses its width but stays in the text, so the
                // line's text begins flush. A second space keeps its advance.
                if (cell.ch == kCharSpace) {
                    cell.advance = 0;
                    ++i;
                    continue;
                }
            }
            switch (cell.ch) {
                case kCharReturn:
                case kCharLineFeed:
                case kCharLineBreak:
                case kCharNoBreakSpace:
                    ++i;
                    break;
                // A space or hyphen never starts a new line, even past the limit; the word after
                // it then overflows at its first character and moves down.
                case kCharSpace:
                case kCharHyphen:
                    x += cell.advance;
                    ++i;
                    break;
                case kCharTab: {
                    x = Tab(cell, i, x, tabBase);
                    // Tab may have moved this cell to the next line. Without this update the
                    // following cell would look like a line change, and x would go back to the
                    // line start and lose the tab.
                    current = cell.line;
                    ++i;
                    break;
                }
                default:
                    i = Word(i, x);
                    break;
            }
        }
    }

  private:
    // Stores the distance to the stop as the tab's advance, which depends on where the tab falls
    // and so can't be measured beforehand. A tab past the limit moves to a new line with all that
    // follows and is worked out again from there. A tab that already opens its line stays, since
    // moving it would gain nothing.
    int64_t Tab(SlideCharCell& cell, size_t i, int64_t x, int32_t tabBase) {
        int64_t next = NextTabStop(shape_, p_, tabBase, Narrow(x));
        cell.advance = Narrow(std::max<int64_t>(next - x, 0));
        if (next > limit_ && Wraps(shape_) && i > lineFirst_) {
            ShiftCellLines(p_, i);
            x = lineStart_ = laterStart_;
            lineFirst_ = i;
            next = NextTabStop(shape_, p_, tabBase, Narrow(x));
            cell.advance = Narrow(std::max<int64_t>(next - x, 0));
        }
        return std::max(next, x);
    }

    // Adds a word's advances; on overflow moves the line break and answers where to go on.
    size_t Word(size_t i, int64_t& x) {
        const size_t end = FindWordEnd(p_, i);
        // With nothing of any width before it, the word gains no room by moving down, so it is
        // split where it overflows. Otherwise BreakInside decides between moving and splitting it.
        const bool atLineStart = x == lineStart_;
        for (size_t j = i; j <= end; ++j) {
            x += p_.cells[j].advance;
            if (x <= limit_ || !Wraps(shape_) || p_.cells.size() == 1) continue;
            // For a word of four cells of 500 from x = 0 and a limit of 1200, x reaches 1500 at
            // the third cell, so the break goes before index 2. If the line's first cell is itself
            // too wide, the break goes after it.
            size_t breakAt = atLineStart ? (j == lineFirst_ ? j + 1 : j) : BreakInside(i, j);
            // A break never leaves a line empty, so the walk always moves on, nor parts a pair.
            if (breakAt <= lineFirst_) breakAt = lineFirst_ + 1;
            if (IsPairTail(p_.cells, breakAt)) ++breakAt;
            // The break would fall behind the last cell, so there is nothing to move down.
            if (breakAt >= p_.cells.size()) return end + 1;
            ShiftCellLines(p_, breakAt);
            // The cell at this index now has a higher line number, which makes Run reset x to the
            // later start before going on.
            return breakAt;
        }
        return end + 1;
    }

    // Picks the break for a word that has text before it: `wordStart` moves the whole word down,
    // `j` splits it at the overflowing character. Two neighbours below 0x80 follow the paragraph's
    // Latin setting, with the end of the paragraph counting as such a neighbour. Right-to-left
    // words move whole, Thai is split between clusters, and the rest follows the East Asian
    // setting.
    size_t BreakInside(size_t wordStart, size_t j) {
        const char16_t c = p_.cells[j].ch;
        const char16_t n = j + 1 < p_.cells.size() ? p_.cells[j + 1].ch : 0;
        if (c < 0x80 && n < 0x80) return p_.BreaksLatinWords() ? j : wordStart;
        if (IsRightToLeftScript(c)) return wordStart;
        if (IsThai(c)) {
            // The cells keep the advances they were measured with beside their neighbours, and a
            // break never parts a cluster, so nothing is measured again.
            size_t b = j;
            // Steps back while the two cells around the break would combine, but leaves at least
            // one cell on the line.
            while (b > lineFirst_ + 1 && ThaiCanCombine(p_.cells[b - 1].ch, p_.cells[b].ch))
                --b;
            return b;
        }
        return p_.BreaksEastAsianText() ? j : wordStart;
    }

    const SlideShape& shape_;
    SlideParagraph& p_;
    // Later lines begin at laterStart_; limit_ is the furthest x that text may reach before it
    // wraps.
    int32_t laterStart_, limit_;
    // The x at which the current line began, compared with x to tell whether anything has been
    // placed on it.
    int32_t lineStart_ = 0;
    // Index of the current line's first cell; each break must lie after it.
    size_t lineFirst_ = 0;
};

// Makes no line objects. The result is in the cells: their line numbers and the advances of tabs
// and leading spaces.
void BreakParagraphLines(const SlideShape& shape, SlideParagraph& p, int32_t firstStart, int32_t laterStart,
                         int32_t limit) {
    ParagraphBreaker(shape, p, laterStart, limit).Run(firstStart);
}

// The cells from `first` on that lie on its line.
size_t CountCellsOfLine(const SlideParagraph& p, size_t first) {
    // Starts at 1 because `first` must be a valid index, which also guarantees that a caller
    // stepping by the result moves on. Line numbers never fall along a paragraph, so a line's
    // cells are contiguous.
    size_t n = 1;
    while (first + n < p.cells.size() && p.cells[first + n].line == p.cells[first].line)
        ++n;
    return n;
}

// The shape holds each line twice: ownedLines keeps it alive and laidOutLines gives the order. The
// plain pointer is taken before the move empties `line`, and it stays valid when the vectors grow.
SlideParagraph* AdoptLine(SlideShape& shape, std::unique_ptr<SlideParagraph> line) {
    SlideParagraph* made = line.get();
    shape.ownedLines.push_back(std::move(line));
    shape.laidOutLines.push_back(made);
    return made;
}

// Copies the cells, so it must run after breaking, when tabs and leading spaces have their final
// advances. The width is summed from those. The range must lie within the paragraph.
std::unique_ptr<SlideParagraph> NewLineOf(const SlideParagraph& p, size_t first, size_t count) {
    auto line = std::make_unique<SlideParagraph>(count);
    SlideParagraph::CopyFormat(p, *line);
    SlideParagraph::CopyHyperlinkRanges(p, *line, int32_t(first), int32_t(count));
    int64_t width = 0;
    for (size_t i = first; i < first + count; ++i) {
        line->cells.push_back(p.cells[i]);
        width += p.cells[i].advance;
    }
    line->textWidth = Narrow(width);
    return line;
}

// Numbers the cells at their explicit breaks, lets the breaker add the wrapped ones, then copies
// each run of equal line numbers into a line of its own. An empty paragraph adds no line.
void SplitParagraphLines(SlideShape& shape, int32_t leftStart, int32_t limit, SlideParagraph& p,
                         SlideTextContext& context) {
    NumberCellLines(p);
    const int32_t firstStart = TextStartX(shape, p, leftStart, true, context);
    BreakParagraphLines(shape, p, firstStart, Narrow(int64_t{leftStart} + p.leftMargin), limit);
    // Earlier paragraphs already have lines in the list, so first, last and count are taken
    // relative to this index.
    const size_t firstMade = shape.laidOutLines.size();
    bool wrapped = false;
    for (size_t i = 0; i < p.cells.size();) {
        const size_t n = CountCellsOfLine(p, i);
        SlideParagraph* line = AdoptLine(shape, NewLineOf(p, i, n));
        line->position =
            shape.laidOutLines.size() - 1 == firstMade ? LinePosition::First : LinePosition::Middle;
        const char16_t last = line->cells.back().ch;
        // A line that ends in neither a line break nor a return runs on into the next; a line feed
        // counts as running on.
        if (last != kCharLineBreak && last != kCharReturn) line->continues = 1, wrapped = true;
        i += n;
    }
    // A closing return or line break gets one more line, holding a copy of that cell: a, b, return
    // gives two lines, the second with only the return.
    if (!p.cells.empty() && (p.cells.back().ch == kCharReturn || p.cells.back().ch == kCharLineBreak)) {
        SlideParagraph* line = AdoptLine(shape, NewLineOf(p, p.cells.size() - 1, 1));
        line->position = LinePosition::Middle;
    }
    const size_t made = shape.laidOutLines.size() - firstMade;
    if (made == 0) return;
    SlideParagraph* last = shape.laidOutLines.back();
    // Overwrites the First or Middle set in the loop, which couldn't know which line would be the
    // last.
    last->position = made == 1 ? LinePosition::Only : LinePosition::Last;
    if (wrapped) last->continues = 1;
}

// Percentages are taken of the largest run size on the line: size 18 at 100 gives 18 x 100 / 83,
// about 21.7 points before the cast.
void ConvertLineSpacing(SlideParagraph& line, const SlideRunFormatTable& formats, bool firstLine,
                        bool lastLine) {
    int32_t size = 0;
    size_t n = line.cells.size();
    // A closing break doesn't count towards the size, unless it is the only cell on the line.
    if (n > 1 && (line.cells[n - 1].ch == kCharLineBreak || line.cells[n - 1].ch == kCharReturn)) --n;
    for (size_t i = 0; i < n; ++i)
        if (const SlideRunFormat* f = formats.At(line.cells[i].format)) size = std::max(size, f->size);
    auto convert = [&](int32_t& value, uint8_t& absolute) {
        // The flag stops a second conversion. This matters for paragraphs listed without being
        // copied, since they keep the converted values when the shape is laid out again.
        if (absolute) return;
        value = SaturateCast<int32_t>(size * double(value) / kSpacingDivisor);
        absolute = 1;
    };
    convert(line.lineSpacing, line.lineSpacingAbsolute);
    convert(line.spaceBefore, line.spaceBeforeAbsolute);
    convert(line.spaceAfter, line.spaceAfterAbsolute);
    // Space before belongs to the start of a paragraph, so lines further in lose it, as does the
    // very first line of the frame.
    if (firstLine || line.position == LinePosition::Middle || line.position == LinePosition::Last)
        line.spaceBefore = 0;
    if (lastLine || line.position == LinePosition::Middle) line.spaceAfter = 0;
}

void ConvertAllSpacing(SlideShape& shape, SlideTextContext& context) {
    const size_t n = shape.laidOutLines.size();
    for (size_t i = 0; i < n; ++i)
        ConvertLineSpacing(*shape.laidOutLines[i], context.formats, i == 0, i + 1 == n);
}

// A return isn't counted, so a paragraph that merely ends in one stays whole when the frame
// doesn't wrap.
bool HasBreakCell(const SlideParagraph& p) {
    return std::any_of(p.cells.begin(), p.cells.end(), [](const SlideCharCell& c) {
        return c.ch == kCharLineFeed || c.ch == kCharLineBreak;
    });
}

// The vertical advance of a character of a top-to-bottom line.
int32_t VerticalAdvance(SlideTextContext& context, const Vector<SlideCharCell>& cells, size_t i) {
    // The first half of a pair already stands for the whole character.
    if (IsPairTail(cells, i)) return 0;
    const SlideCharCell& cell = cells[i];
    const SlideRunFormat& f = context.FormatOf(cell);
    // A space takes a quarter of the font height, other characters below 0xFF their glyph advance,
    // and the rest the full height. With a height of 360 a space takes 90.
    if (cell.ch == kCharSpace) return context.measurer.RunFontHeight(f) / 4;
    if (cell.ch < 0xFF) return context.measurer.RunGlyphAdvance(f, cell.ch);
    return context.measurer.RunFontHeight(f);
}

// Fills a line until a cell passes the limit, then cuts there and goes on from the cut. Cell line
// numbers are neither read nor set.
void BreakVerticalLines(SlideShape& shape, SlideParagraph& p, int32_t topStart, int32_t limit,
                        SlideTextContext& context) {
    const int32_t tabBase = shape.text->insetTop + shape.top;
    const size_t firstMade = shape.laidOutLines.size();
    int32_t start = TextStartX(shape, p, topStart, false, context);
    for (size_t i = 0; i < p.cells.size();) {
        const size_t lineFirst = i;
        int64_t y = start;
        size_t lastTab = SIZE_MAX;
        // Stands when nothing overflows: the rest of the paragraph becomes the last line.
        size_t end = p.cells.size();
        for (size_t j = i; j < p.cells.size(); ++j) {
            const SlideCharCell& cell = p.cells[j];
            if (cell.ch == kCharTab) {
                lastTab = j;
                y = std::max<int64_t>(y, NextTabStop(shape, p, tabBase, Narrow(y)));
            } else {
                y += VerticalAdvance(context, p.cells, j);
            }
            // The first cell stays however long it is, because a cut there would make an empty
            // line and the outer loop would never end. A cut at the second half would part a pair.
            if (y <= limit || j == lineFirst || IsPairTail(p.cells, j)) continue;
            // When a Latin letter overflows, the cut goes back to the last tab, which moves down
            // with the text after it. Other characters are cut right where they overflow.
            const bool latin = (cell.ch >= 'A' && cell.ch <= 'Z') || (cell.ch >= 'a' && cell.ch <= 'z');
            // A line that starts with its tab keeps the tab, so the walk always moves on.
            end = latin && lastTab != SIZE_MAX && lastTab > lineFirst ? lastTab : j;
            break;
        }
        SlideParagraph* line = AdoptLine(shape, NewLineOf(p, lineFirst, end - lineFirst));
        line->position =
            shape.laidOutLines.size() - 1 == firstMade ? LinePosition::First : LinePosition::Middle;
        i = end;
        // Only the first line uses the first indent or bullet; later ones start at the left
        // margin.
        start = Narrow(int64_t{topStart} + p.leftMargin);
    }
    const size_t made = shape.laidOutLines.size() - firstMade;
    if (made) shape.laidOutLines.back()->position = made == 1 ? LinePosition::Only : LinePosition::Last;
}

// Spacing must already be in points, so this is valid only after ConvertAllSpacing. Each point is
// 20 twips: spacing 22 with 6 before and 0 after adds 560.
int32_t LinesTotalHeight(const SlideShape& shape) {
    int64_t total = 0;
    for (const SlideParagraph* line : shape.laidOutLines)
        total += (int64_t{line->lineSpacing} + line->spaceBefore + line->spaceAfter) * 20;
    return Narrow(total);
}

}  // namespace

SlideTextMeasurer::SlideTextMeasurer() {
    style_.SetMapping(TextStyleState::Mapping::Twips, kMeasureZoom, kMeasureDpi, kMeasureDpi);
}

SlideTextMeasurer::~SlideTextMeasurer() {
    InvalidateAppliedTextStyle();
}

// The run is recognised by the address of its format, not its contents, so a format must not
// change in place while it is the selected one. The halving flag is part of the check because the
// same format can be asked for at both sizes.
void SlideTextMeasurer::Select(const SlideRunFormat& f, bool halveScripts) {
    if (selected_ == &f && selectedHalved_ == halveScripts) return;
    selected_ = &f;
    selectedHalved_ = halveScripts;
    style_.SetFaceName({f.face.Units(), f.face.Length()});
    // Points are clamped to 1 to 4000 and become twips: 18 gives 360, or 180 for a halved
    // superscript.
    int32_t size = std::clamp(f.size, 1, 4000) * 20;
    if (halveScripts && (f.superscript || f.subscript)) size /= 2;
    style_.SetFont(size, f.bold, f.underline, f.cfBit8, f.italic, -1, 0, 0);
}

void SlideTextMeasurer::SelectFace(const WString& face, int32_t points) {
    // Forgets the run format, so that the next Select sets the style up again even for the run
    // used before.
    selected_ = nullptr;
    style_.SetFaceName({face.Units(), face.Length()});
    style_.SetFont(std::clamp(points, 1, 4000) * 20, false, 0, 0, false, -1, 0, 0);
}

// Without a font engine the answer is the nominal size, so heights stay usable while advances are
// 0.
int32_t SlideTextMeasurer::RunFontHeight(const SlideRunFormat& f) {
    Select(f, false);
    return GetFontEngine() ? style_.GetSize() : std::clamp(f.size, 1, 4000) * 20;
}

// Depends on whichever Select or SelectFace ran last. Negative advances are returned as positive
// ones.
int32_t SlideTextMeasurer::SelectedCharAdvance(char16_t ch) {
    if (!GetFontEngine()) return 0;
    int32_t a = style_.CharAdvance(ch);
    if (a == 0) a = style_.CharAdvance(kWidestLetter);
    return std::abs(a);
}

int32_t SlideTextMeasurer::RunCharAdvance(const SlideRunFormat& f, char16_t ch) {
    Select(f, false);
    return SelectedCharAdvance(ch);
}

int32_t SlideTextMeasurer::RunGlyphAdvance(const SlideRunFormat& f, char16_t ch) {
    Select(f, false);
    if (!GetFontEngine()) return 0;
    int32_t a = style_.GlyphAdvance(ch);
    if (a == 0) a = style_.CharAdvanceRaw(kWidestLetter);
    return std::abs(a);
}

// Must run before a paragraph is broken, since breaking adds up these advances. Tabs get their
// real advance later.
void SlideTextMeasurer::MeasureParagraph(SlideParagraph& p, const SlideRunFormatTable& formats) {
    int64_t width = 0;
    const size_t n = p.cells.size();
    for (size_t i = 0; i < n; ++i) {
        SlideCharCell& cell = p.cells[i];
        // Changes the text itself, so that all later steps see an ordinary space, at which a line
        // may end.
        if (cell.ch == kCharNoBreakSpace) cell.ch = kCharSpace;
        const SlideRunFormat* f = formats.At(cell.format);
        Select(f ? *f : DefaultRunFormat(), true);
        // Without a font engine the cells keep the advances they had and the paragraph's width
        // becomes 0.
        if (!GetFontEngine()) continue;
        // The first half carries the advance of the whole pair, so the second must add nothing.
        if (IsPairTail(p.cells, i)) {
            cell.advance = 0;
            continue;
        }
        // Neighbours beyond either end of the paragraph read as 0; they are needed because shaping
        // can depend on two characters on each side.
        auto at = [&](size_t k) -> char32_t { return k < n ? p.cells[k].ch : 0; };
        ShapingContext around{.previous = i ? at(i - 1) : 0,
                              .beforePrevious = i > 1 ? at(i - 2) : 0,
                              .next = at(i + 1),
                              .afterNext = at(i + 2)};
        int32_t advance = 0;
        char32_t ch = IsPairTail(p.cells, i + 1) ? CombineSurrogates(cell.ch, p.cells[i + 1].ch) : cell.ch;
        // If no advance can be worked out, the cell keeps its old one and is left out of the
        // width.
        if (ShapedCharAdvance(style_, advance, ch, around)) {
            cell.advance = std::max(advance, 0);
            width += cell.advance;
        }
    }
    p.textWidth = Narrow(width);
}

// Falls back to the default format when the table has none for the cell, so the result can be used
// without a check.
const SlideRunFormat& SlideTextContext::FormatOf(const SlideCharCell& cell) const {
    const SlideRunFormat* f = formats.At(cell.format);
    return f ? *f : DefaultRunFormat();
}

double BulletFactor(char16_t ch) {
    struct Entry {
        char16_t ch;
        double factor;
    };
    static constexpr Entry kFactors[] = {
        {0x2022, 0.296}, {0x0076, 0.785}, {0x0075, 1.0},   {0x00D8, 0.777}, {0x00A7, 0.37}, {0x00FC, 0.814},
        {0x25CB, 0.703}, {0x25A1, 0.9},   {0x006C, 0.703}, {0x25A0, 0.9},   {0x25CF, 0.5},  {0x25A3, 0.5},
        {0x006E, 0.7},   {0x25AA, 0.37},  {0x2013, 0.7},   {0x002D, 0.36},
    };
    for (const Entry& e : kFactors)
        if (e.ch == ch) return e.factor;
    return 0.0;
}

// The size comes from the line's first cell, so an empty line gives 0. A number label is the sum
// of its characters and takes precedence over a bullet. A bullet is size x 20 x factor + 10, with
// factor 1 for characters not in the table: 18 points at factor 0.5 gives 180 + 10 = 190.
int32_t BulletWidth(const SlideShape&, const SlideParagraph& line, SlideTextContext& context) {
    if (line.cells.empty()) return 0;
    const SlideRunFormat& f = context.FormatOf(line.cells.front());
    if (line.autoNumber) {
        int64_t w = 0;
        const WString& text = line.autoNumber->text;
        for (size_t i = 0; i < text.Length(); ++i)
            w += context.measurer.RunCharAdvance(f, text.Units()[i]);
        return Narrow(w);
    }
    if (!line.bullet) return 0;
    int32_t w = SaturateCast<int32_t>(float(f.size) * 20.0f);
    double factor = BulletFactor(line.bullet->ch);
    if (factor == 0.0) factor = 1.0;
    return Narrow(int64_t(SaturateCast<int32_t>(w * factor)) + 10);
}

// Relies on line.position being set, as only first lines use the first indent. With base 1000,
// first indent -300 and left margin 500, a later line starts at 1500, a first line with a bullet
// at 1000 + 500 + 300 = 1800, and one without at 700, which is raised to 1000.
int32_t TextStartX(const SlideShape& shape, const SlideParagraph& line, int32_t base, bool wholeBullet,
                   SlideTextContext& context) {
    const int64_t f = line.firstIndent, m = line.leftMargin;
    int64_t x;
    const bool firstLine = line.position == LinePosition::Only || line.position == LinePosition::First;
    // The cases are tried in this order; two of them end alike.
    if (!firstLine)
        x = base + m;
    else if (!line.HasBulletOrNumber())
        x = base + f;  // NOLINT(bugprone-branch-clone)
    else if (f < m)
        x = base + m - (f < 0 ? f : 0);
    else if (f > m)
        x = base + f;
    else {
        // Indent and margin are equal, so the bullet has no room of its own and pushes the text
        // along by its whole or half width.
        const int32_t w = BulletWidth(shape, line, context);
        x = base + f + (wholeBullet ? w : w / 2);
    }
    return Narrow(std::max<int64_t>(x, base));
}

// Gives the distance between first indent and left margin as a negative number: 300 and 500 give
// -200 either way round. If they are equal, the bullet's own width takes its place.
int32_t BulletAdvance(const SlideShape& shape, const SlideParagraph& line, SlideTextContext& context) {
    if (!line.HasBulletOrNumber()) return 0;
    const int64_t f = line.firstIndent, m = line.leftMargin;
    if (f > m) return Narrow(m - f);
    if (f < m) return Narrow(std::llabs(f) > m ? -(std::llabs(f) + m) : f - m);
    return -BulletWidth(shape, line, context);
}

// Looks only at the first listed stop past x. If that stop is of kind 1 or 2, sits at position 0,
// or the line has a left margin, the search ends and the hanging indent or default grid decides.
int32_t NextTabStop(const SlideShape& shape, const SlideParagraph& line, int32_t base, int32_t x) {
    if (shape.text) {
        for (const SlideTabStop& stop : shape.text->tabStops) {
            if (int64_t{base} + stop.position <= x) continue;
            if (stop.kind == 1 || stop.kind == 2) break;
            if (line.leftMargin <= 0 && stop.position != 0) return Narrow(int64_t{base} + stop.position);
            break;
        }
    }
    // A hanging first line tabs to where the later lines start, so that a label and its text
    // line up with the lines that follow.
    if (!line.HasBulletOrNumber() && line.leftMargin > 0) {
        const int64_t hanging = int64_t{base} + line.leftMargin;
        if (hanging > x) return Narrow(hanging);
    }
    const int64_t d = line.defaultTabSize;
    // Without a default tab size x comes back unchanged, so the tab has no width.
    if (d <= 0) return x;
    // The grid counts from base: base 500, size 720 and x 2000 give a remainder of 60 and the stop
    // 2660. An x already on the grid goes on to the next stop.
    int64_t into = (int64_t{x} - base) % d;
    // The remainder is negative when x lies left of base; adding d keeps the result on the grid.
    if (into < 0) into += d;
    return Narrow(x + d - into);
}

// TextStartX is called with base 0 and so gives just the indent to take off the room. With 4800 of
// room and a line of 2800, right alignment gives 2000 and centring 1000. A line wider than the
// room gives a negative offset. The shape must have a text frame.
int32_t HorizontalAlignOffset(const SlideShape& shape, const SlideParagraph& line, int32_t lineWidth,
                              SlideTextContext& context) {
    const SlideTextFrame& t = *shape.text;
    const int64_t room =
        int64_t{shape.width} - t.insetLeft - t.insetRight - TextStartX(shape, line, 0, false, context);
    switch (line.alignment) {
        case kAlignRight:
            return Narrow(room - lineWidth);
        case kAlignCentre:
        case kAlignDistribute:
            return Narrow((room - lineWidth) / 2);
        default:
            return 0;
    }
}

// The same along the height, so right alignment moves a vertical line to the bottom.
int32_t VerticalAlignOffset(const SlideShape& shape, const SlideParagraph& line, int32_t lineLength,
                            SlideTextContext& context) {
    const SlideTextFrame& t = *shape.text;
    const int64_t room =
        int64_t{shape.height} - t.insetTop - t.insetBottom - TextStartX(shape, line, 0, false, context);
    switch (line.alignment) {
        case kAlignRight:
            return Narrow(room - lineLength);
        case kAlignCentre:
        case kAlignDistribute:
            return Narrow((room - lineLength) / 2);
        default:
            return 0;
    }
}

// Returns a y for vertical lines. An index past the end gives the end of the line. Tabs are worked
// out again from the current position instead of using their stored advance.
int32_t CellX(const SlideShape& shape, const SlideParagraph& line, int32_t index, bool horizontal,
              SlideTextContext& context) {
    const SlideTextFrame& t = *shape.text;
    const int32_t base = horizontal ? t.insetLeft + shape.left : t.insetTop + shape.top;
    int64_t x = TextStartX(shape, line, base, false, context);
    for (int32_t i = 0; i < index && size_t(i) < line.cells.size(); ++i) {
        const SlideCharCell& cell = line.cells[size_t(i)];
        if (cell.ch == kCharTab)
            x = std::max<int64_t>(x, NextTabStop(shape, line, base, Narrow(x)));
        else
            x += horizontal ? cell.advance : VerticalAdvance(context, line.cells, size_t(i));
    }
    return Narrow(x);
}

int32_t VerticalLineLength(const SlideShape& shape, const SlideParagraph& line, int32_t start,
                           SlideTextContext& context) {
    const int32_t base = shape.text->insetTop + shape.top;
    // Spaces wait here until text or a tab follows, so trailing ones are not counted: with
    // characters of 360 and spaces of 90, character, space, character, space gives 810.
    int64_t y = start, pendingSpaces = 0;
    for (size_t i = 0; i < line.cells.size(); ++i) {
        const SlideCharCell& cell = line.cells[i];
        if (cell.ch == kCharSpace) {
            pendingSpaces += VerticalAdvance(context, line.cells, i);
        } else if (cell.ch == kCharTab) {
            y = std::max<int64_t>(y + pendingSpaces,
                                  NextTabStop(shape, line, base, Narrow(y + pendingSpaces)));
            pendingSpaces = 0;
        } else if (!IsBreak(cell.ch)) {
            y += pendingSpaces + VerticalAdvance(context, line.cells, i);
            pendingSpaces = 0;
        }
    }
    return Narrow(y - start);
}

// Cells a, tab, b, c, space give first 2 and count 2. Without a tab the span starts at 0, and an
// empty line gives zeros.
TrailingSpan FindTrailingSpan(const SlideParagraph& line, bool horizontal, SlideTextContext& context) {
    TrailingSpan span;
    int64_t n = int64_t(line.cells.size());
    while (n > 0 && (line.cells[size_t(n - 1)].ch == kCharSpace || IsBreak(line.cells[size_t(n - 1)].ch)))
        --n;
    int64_t first = 0;
    for (int64_t i = n - 1; i >= 0; --i)
        if (line.cells[size_t(i)].ch == kCharTab) {
            // When the tab is the last cell left after trimming, the span starts on the tab
            // itself, which keeps `first` a valid index.
            first = std::min<int64_t>(i + 1, std::max<int64_t>(n - 1, 0));
            break;
        }
    int64_t width = 0;
    for (int64_t i = first; i < n; ++i) {
        width += horizontal ? line.cells[size_t(i)].advance : VerticalAdvance(context, line.cells, size_t(i));
    }
    span.first = Narrow(first);
    span.count = Narrow(std::max<int64_t>(n - first, 0));
    span.width = Narrow(width);
    return span;
}

// A line with no gap to spread (one character) gets none, never a division by zero.
int32_t DistributedGap(const SlideShape& shape, const SlideParagraph& line, const TrailingSpan& span,
                       bool horizontal, SlideTextContext& context) {
    const SlideTextFrame& t = *shape.text;
    const int64_t edge = horizontal ? int64_t{shape.left} + shape.width - t.insetRight
                                    : int64_t{shape.top} + shape.height - t.insetBottom;
    const int64_t gaps = int64_t{span.count} - 1;
    if (gaps <= 0) return 0;
    // With the edge at 5000, the span starting at 1000, a width of 3400 and four characters, 600
    // is left over and each of the three gaps gets 200. A span that is too wide gets 0.
    const int64_t extra = edge - span.width - CellX(shape, line, span.first, horizontal, context);
    return Narrow(std::max<int64_t>(extra / gaps, 0));
}

int32_t VerticalTextStartY(const SlideShape& shape, int32_t) {
    const SlideTextFrame& t = *shape.text;
    int64_t y = int64_t{shape.top} + t.insetTop;
    const int64_t room = int64_t{shape.height} - t.insetTop - t.insetBottom;
    // Needs the finished lines with their spacing in points. The slack is negative when the text
    // is taller than the frame, and bottom or middle anchoring then starts above the inset. With a
    // slack of 2000, middle adds 1000.
    const int64_t slack = room - LinesTotalHeight(shape);
    switch (t.anchor) {
        case TextAnchor::Bottom:
        case TextAnchor::BottomCentred:
        case TextAnchor::BottomBaseline:
            y += slack;
            break;
        case TextAnchor::Middle:
        case TextAnchor::MiddleCentred:
            y += slack / 2;
            break;
        default:
            break;
    }
    return Narrow(y);
}

// Centres the block by its widest line, so the lines must be laid out first. A block wider than
// the room stays at the left inset.
int32_t CentredTextStartX(const SlideShape& shape) {
    const SlideTextFrame& t = *shape.text;
    int64_t x = int64_t{t.insetLeft} + shape.left;
    if (t.anchor == TextAnchor::TopCentred || t.anchor == TextAnchor::MiddleCentred ||
        t.anchor == TextAnchor::BottomCentred) {
        int32_t widest = 0;
        for (const SlideParagraph* line : shape.laidOutLines)
            widest = std::max(widest, line->textWidth);
        const int64_t room = int64_t{shape.width} - t.insetLeft - t.insetRight;
        if (widest < room) x += (room - widest) / 2;
    }
    return Narrow(x);
}

// The result is the right edge of the block of lines. For left 0, width 4000, insets of 100 and a
// total of 1800 it is 3900 by default, 2900 for middle, which leaves 1000 on both sides, and 1900
// for bottom, which sets the block against the left inset.
int32_t VerticalTextStartX(const SlideShape& shape) {
    const SlideTextFrame& t = *shape.text;
    const int64_t total = LinesTotalHeight(shape);
    const int64_t right = int64_t{shape.left} + shape.width - t.insetRight;
    switch (t.anchor) {
        case TextAnchor::Bottom:
        case TextAnchor::BottomCentred:
        case TextAnchor::BottomBaseline:
            return Narrow(int64_t{shape.left} + t.insetLeft + total);
        case TextAnchor::Middle:
        case TextAnchor::MiddleCentred:
            return Narrow(right - (int64_t{shape.width} - t.insetLeft - t.insetRight - total) / 2);
        default:
            return Narrow(right);
    }
}

void LayoutHorizontalText(SlideShape& shape, bool withShadow, SlideTextContext& context) {
    SlideTextFrame& t = *shape.text;
    shape.laidOutLines.clear();
    // Must come before front() is read below.
    if (t.paragraphs.empty()) return;
    int64_t limit = int64_t{shape.left} + shape.width - t.insetRight;
    SlideParagraph& first = *t.paragraphs.front();
    // Worked out once from the first paragraph, but the shorter limit holds for all paragraphs of
    // the frame.
    if (!first.cells.empty() && first.cells.front().direction != 0 && first.HasBulletOrNumber())
        limit = limit - 50 + BulletAdvance(shape, first, context);
    // The shadow offset moves the start but not the limit, so lines have that much less room.
    const int32_t shadowX = withShadow && shape.shadow ? shape.shadow->offsetX : 0;
    const int32_t leftStart = Narrow(int64_t{t.insetLeft} + shape.left + shadowX);
    for (auto& paragraph : t.paragraphs) {
        SlideParagraph& p = *paragraph;
        context.measurer.MeasureParagraph(p, context.formats);
        // Explicit breaks need separate lines even in a frame that doesn't wrap; the breaker then
        // adds no others.
        if (t.wrap || HasBreakCell(p)) {
            SplitParagraphLines(shape, leftStart, Narrow(limit), p, context);
        } else {
            // The paragraph itself goes into the list, not a copy, so it must outlive the list.
            // The position has to be set before TextStartX reads it, and the breaker runs here
            // only to give tabs and leading spaces their advances.
            NumberCellLines(p);
            p.position = LinePosition::Only;
            BreakParagraphLines(shape, p, TextStartX(shape, p, leftStart, true, context), leftStart,
                                Narrow(limit));
            shape.laidOutLines.push_back(&p);
        }
    }
    ConvertAllSpacing(shape, context);
}

void LayoutVerticalText(SlideShape& shape, bool withShadow, SlideTextContext& context) {
    SlideTextFrame& t = *shape.text;
    shape.laidOutLines.clear();
    const int32_t shadowY = withShadow && shape.shadow ? shape.shadow->offsetY : 0;
    const int32_t topStart = Narrow(int64_t{t.insetTop} + shape.top + shadowY);
    const int32_t limit = Narrow(int64_t{shape.top} + shape.height - t.insetBottom);
    for (auto& paragraph : t.paragraphs) {
        SlideParagraph& p = *paragraph;
        context.measurer.MeasureParagraph(p, context.formats);
        // An empty paragraph is listed as it is, because BreakVerticalLines would make no line for
        // it and its height would be lost.
        if (!t.wrap || p.cells.empty()) {
            p.position = LinePosition::Only;
            shape.laidOutLines.push_back(&p);
        } else {
            BreakVerticalLines(shape, p, topStart, limit, context);
        }
    }
    ConvertAllSpacing(shape, context);
}

}  // namespace kx
