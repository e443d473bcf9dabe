// Text boxes: one visual line of runs, laid out character by character at the view's zoom, with
// backgrounds, selection boxes, the characters, underlines and strikeouts. A box stores its bottom
// edge as its top coordinate and extends upward by its height.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/checked.h"
#include "base/surrogate_pair.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "graphics/text/complex_script.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"
#include "pageobj/draw/display_order_box.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/draw/text_box_script.h"
#include "pageobj/draw/text_line_marks.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/text_objects.h"

namespace kx {
namespace {

constexpr int32_t kTextGapTwips = 30;
constexpr int32_t kStrikeJoinTwips = 100;  // how far apart in height two strike-outs still join
// The resolution at which the flowing and slide layouts measure their characters.
constexpr int16_t kLayoutMeasureZoom = 100;
constexpr int16_t kLayoutMeasureDpi = 200;
constexpr uint32_t kBlack = 0x000000;
constexpr char16_t kNoBreakSpace = 0xA0, kTab = 9;

// One character of the box in drawing order: its x (page pixels at the zoom), width, and the
// reflow row it stands in (0 outside the reflow view).
struct CharPlacement {
    int32_t x = 0, width = 0;
    size_t row = 0;
};

// A PDF word read right to left keeps each character at its own left edge, so its positions
// fall; a character then ends where the nearest character to its right begins (the last position
// is the word's right end). Nothing for a run whose positions rise, as those of words read left
// to right do.
std::optional<int32_t> RightEdgeInFallingRun(const PageTextLine& run, size_t i) {
    const auto& positions = run.positions;
    if (std::is_sorted(positions.begin(), positions.end())) return std::nullopt;
    std::optional<int32_t> right;
    for (const uint16_t position : positions)
        if (position > positions[i] && (!right || position < *right)) right = position;
    return right;
}

bool IsThai(char32_t ch) {
    return (ch >= 0x0E01 && ch <= 0x0E5B) || ch == 0xF700 || ch == 0xF70F;
}

// A document may name formats it never stored, or give PDF positions for fewer characters than it
// holds: such a box is not drawn.
bool IsBoxSound(const PageDrawView& view, const PageTextBox& box) {
    const bool pdf = view.layoutKind == uint8_t(SourceKind::Pdf);
    for (const auto& run : box.runs) {
        if (!run || run->chars.empty()) continue;
        if (run->formatIndex >= view.document->GetCharFormatCount()) return false;
        if (pdf && !run->positions.empty() && run->positions.size() < run->chars.size()) return false;
    }
    return true;
}

void ApplyFormat(TextStyleState& style, const CharFormatRecord& format, int32_t size, uint32_t color) {
    style.SetFaceName(std::u16string_view(format.faceName.data(), format.FaceLength()));
    style.SetColorRef(color);
    style.SetWidthPercent(format.widthPercent);
    style.SetEmboss(format.emboss);
    style.SetEngrave(format.extraFlag);
    style.SetFont(size, format.bold, format.underline, format.strikeout, format.italic, format.shadowColor, 0,
                  static_cast<int8_t>(format.grayMode));
}

// The style a run is drawn with, and the metrics that place its characters.
struct RunStyle {
    int32_t size = 0, ascent = 0, descent = 0;
};

RunStyle SetupRunTextStyle(const PageDrawView& view, const PageTextBox& box, const CharFormatRecord& format,
                           TextStyleState& style) {
    style.SetWidthPerMille(box.lineScale);
    const bool reflow = view.reflow();
    style.SetMapping(reflow ? TextStyleState::Mapping::Pixels : TextStyleState::Mapping::TwipsBothWays,
                     static_cast<int16_t>(view.zoom), static_cast<int16_t>(view.dpiX),
                     static_cast<int16_t>(view.dpiY));
    const uint32_t color = view.textOnly() ? view.secondBackgroundColor : static_cast<uint32_t>(format.color);
    ApplyFormat(style, format, reflow ? view.Tx(format.size) : format.size, color);
    RunStyle metrics;
    style.Apply();
    metrics.size = view.Ty(format.size);
    metrics.descent = style.GetDescent();
    metrics.ascent = std::min(style.GetAscent(), metrics.size - metrics.descent);
    return metrics;
}

class TextBoxDrawer {
  public:
    TextBoxDrawer(const PageDrawView& view, PageTextBox& box)
        : view_(view), box_(box), dc_(*view.dc), reflow_(view.reflow()) {}

    void Draw() {
        angle_ = box_.rotation % 360;
        gap_ = view_.Ty(kTextGapTwips);
        halfLineGap_ = reflow_ ? 0 : view_.Ty(box_.LineGap()) / 2;
        const ObjectBounds b = box_.Placement(reflow_);
        bottom_ = view_.Y(b.top);
        top_ = view_.Y(int64_t{b.top} - b.height);
        centre_ = (box_.rotationCenterX == 0 && box_.rotationCenterY == 0)
                      ? Point{view_.X(int64_t{b.left} + b.width / 2), view_.Y(int64_t{b.top} - b.height / 2)}
                      : Point{view_.X(box_.rotationCenterX), view_.Y(box_.rotationCenterY)};
        heightPixels_ = view_.Ty(b.height);
        RowOffsets();
        if (!LayoutTextBoxChars(b)) return;
        TextStyleState style;
        TextStyleState* previous = dc_.SelectTextStyle(&style);
        size_t first = 0, runIndex = 0;
        for (const auto& run : box_.runs) {
            if (!run || run->chars.empty()) continue;
            const size_t count = DrawnLength(*run);
            DrawRun(*run, style, first, count, runIndex++);
            first += count;
        }
        dc_.SelectTextStyle(previous);
        InvalidateAppliedTextStyle();
        GrowToTallRows(b);
    }

    // The characters' and runs' rectangles in page twips, without drawing: what touch text looks up.
    void Measure() {
        const ObjectBounds b = box_.Placement(reflow_);
        drawBackgrounds_ = false;
        LayoutTextBoxChars(b);
        const int32_t top = ClampToInt32(int64_t{b.top} - b.height);
        size_t first = 0;
        for (const auto& run : box_.runs) {
            if (!run || run->chars.empty()) continue;
            const size_t count = DrawnLength(*run);
            run->SyncArrays();
            for (size_t i = 0; i < count && i < run->charRects.size(); ++i) {
                const CharPlacement& c = chars_[first + i];
                run->charRects[i] = {view_.Px(c.x), top, view_.Px(c.x + c.width), b.top};
            }
            if (count) {
                const CharPlacement& a = chars_[first];
                const CharPlacement& z = chars_[first + count - 1];
                run->runRect = {view_.Px(a.x), top, view_.Px(z.x + z.width), b.top};
            }
            first += count;
        }
    }

  private:
    // A no-break space that ends the last run is neither measured nor drawn.
    size_t DrawnLength(const PageTextLine& run) const {
        size_t n = run.chars.size();
        if (&run == LastRun() && n && run.chars[n - 1] == kNoBreakSpace) --n;
        return n;
    }

    bool HoldsTabsAlone() const {
        bool any = false;
        for (const auto& run : box_.runs) {
            if (!run) continue;
            const size_t n = DrawnLength(*run);
            for (size_t i = 0; i < n; ++i)
                if (run->chars[i] != kTab) return false;
            any = any || n > 0;
        }
        return any;
    }

    const PageTextLine* LastRun() const {
        for (auto it = box_.runs.rbegin(); it != box_.runs.rend(); ++it)
            if (*it && !(*it)->chars.empty()) return it->get();
        return nullptr;
    }

    // Where the next reflow row starts: the run and character that end the current one.
    bool StartsNextRow(size_t row, size_t run, size_t character) const {
        if (!reflow_ || row + 1 >= box_.reflowRows.size()) return false;
        const size_t endRun = size_t(box_.GetListValue(row));
        return run > endRun || (run == endRun && character >= size_t(box_.GetRowBreakChar(row)));
    }

    // Underlines and strike-outs leave out the tabs that start a run and the spaces that start a
    // box; a run of nothing else has nothing to decorate. A box of tabs alone is the one the page
    // output makes for an underlined or struck tab, and is drawn for its rule.
    size_t DecorationStart(const PageTextLine& run, size_t n, bool& onlyBlanks) const {
        if (HoldsTabsAlone()) return 0;
        size_t start = 0;
        while (start < n && (run.chars[start] == u'\t' || (onlyBlanks && run.chars[start] == u' ')))
            ++start;
        for (size_t i = 0; i < n && onlyBlanks; ++i)
            onlyBlanks = run.chars[i] == u' ' || run.chars[i] == u'\t';
        return start;
    }

    // How far each reflow row's bottom lies above the box's bottom, pixels.
    void RowOffsets() {
        rowOffsets_.clear();
        if (!reflow_) return;
        int64_t total = 0, before = 0;
        for (size_t row = 0; row < box_.reflowRows.size(); ++row)
            total += box_.GetRowHeight(row);
        for (size_t row = 0; row < box_.reflowRows.size(); ++row) {
            before += box_.GetRowHeight(row);
            rowOffsets_.push_back(view_.Ty(total - before));
        }
    }

    int32_t RowOffset(size_t row) const { return row < rowOffsets_.size() ? rowOffsets_[row] : 0; }

    bool LayoutTextBoxChars(const ObjectBounds& b) {
        const bool pdf = view_.layoutKind == uint8_t(SourceKind::Pdf) && !reflow_;
        const bool breakWidths = reflow_ && box_.alignment == uint8_t(TextAlignment::Justified);
        TextStyleState measure;
        size_t row = 0;
        bool onlyBlanks = true;
        decorationStarts_.clear();
        int64_t x = reflow_ && !box_.reflowRows.empty() ? box_.GetRowStartX(0) : b.left;
        for (size_t r = 0; r < box_.runs.size(); ++r) {
            const auto& run = box_.runs[r];
            if (!run || run->chars.empty()) continue;
            const CharFormatRecord& format = *view_.document->GetCharFormat(run->formatIndex);
            // Characters advance as the documents' layouts measured them, at one resolution,
            // whatever the resolution they are drawn at; PDF text keeps the device's.
            if (pdf)
                measure.SetMapping(TextStyleState::Mapping::TwipsBothWays, 100,
                                   static_cast<int16_t>(view_.dpiX), static_cast<int16_t>(view_.dpiY));
            else
                measure.SetMapping(TextStyleState::Mapping::Twips, kLayoutMeasureZoom, kLayoutMeasureDpi,
                                   kLayoutMeasureDpi);
            ApplyFormat(measure, format, format.size, static_cast<uint32_t>(format.color));
            const size_t n = DrawnLength(*run);
            const size_t runStart = chars_.size();
            decorationStarts_.push_back(DecorationStart(*run, n, onlyBlanks));
            for (size_t i = 0; i < n; ++i) {
                const char16_t ch = run->chars[i];
                while (StartsNextRow(row, r, i))
                    x = box_.GetRowStartX(++row);
                int32_t width;
                int64_t at = x;
                if (pdf && !run->positions.empty()) {
                    at = run->positions[i];
                    if (const auto right = RightEdgeInFallingRun(*run, i)) {
                        width = *right - static_cast<int32_t>(at);
                    } else {
                        const int64_t next = i + 1 < run->positions.size() ? run->positions[i + 1] : at;
                        width = static_cast<int32_t>(std::max<int64_t>(0, next - at));
                        if (i + 1 == n) width = ShapedCharWidth(&measure, i ? run->chars[i - 1] : 0, ch);
                    }
                } else {
                    // A surrogate pair is measured as one character on its high unit.
                    width = EndsSurrogatePair(run->chars, i)
                                ? 0
                                : ShapedCharWidth(&measure, i ? run->chars[i - 1] : 0,
                                                  CharacterAt(run->chars, i));
                    if (breakWidths && ch == u' ' && run->breakWidths.size() == run->chars.size())
                        width = run->breakWidths[i];
                    // A tab that ends its box stands for the gap up to the box's right edge, so
                    // an underline or strikeout drawn under it spans that gap.
                    if (ch == kTab && !reflow_ && i + 1 == n && run.get() == LastRun())
                        width = static_cast<int32_t>(
                            std::clamp<int64_t>(int64_t{b.left} + b.width - x, width, INT32_MAX / 2));
                }
                const int32_t px =
                    view_.Tx(static_cast<int32_t>(std::clamp<int64_t>(at, INT32_MIN / 2, INT32_MAX / 2)));
                chars_.push_back({px, view_.Tx(width), row});
                x = at + width;
            }
            // A run that ends in such a tab already reaches the box's edge.
            const bool endsAtEdge = n > 0 && run->chars[n - 1] == kTab;
            if (box_.alignment == uint8_t(TextAlignment::Justified) && !reflow_ && box_.runs.size() == 1 &&
                !endsAtEdge)
                Justify(runStart, *run, view_.Tx(b.width),
                        view_.Tx(MeasureShapedText(&measure, std::u16string_view(run->chars.data(), n), n)));
            DrawBackground(format, runStart);
        }
        InvalidateAppliedTextStyle();
        return true;
    }

    // Stretches or squeezes the one run of a justified box from its measured width (pixels) to the
    // box width: spaces take the extra when there are any (trailing ones do not count), else every
    // character.
    void Justify(size_t start, const PageTextLine& run, int32_t target, int32_t measured) {
        const size_t n = chars_.size() - start;
        if (n < 2) return;
        size_t end = n;
        while (end > 0 && run.chars[end - 1] == u' ')
            --end;
        int32_t spaces = 0;
        for (size_t i = 0; i < end; ++i)
            spaces += run.chars[i] == u' ';
        const LineJustification j = ComputeLineJustification(
            {.targetWidth = target, .measuredWidth = measured, .characters = int32_t(n), .spaces = spaces});
        int32_t shift = 0, remainder = j.spaces ? j.spaceRemainder : j.charRemainder;
        for (size_t i = 0; i < n; ++i) {
            CharPlacement& c = chars_[start + i];
            c.x += shift;
            int32_t extra = 0;
            if (j.spaces == 0) {
                extra = j.extraPerChar;
            } else if (i < end && run.chars[i] == u' ') {
                extra = j.extraPerSpace + j.extraPerChar;
            } else {
                continue;
            }
            if (remainder > 0) ++extra, --remainder;
            if (remainder < 0) --extra, ++remainder;
            c.width += extra;
            shift += extra;
        }
    }

    void DrawBackground(const CharFormatRecord& format, size_t start) {
        if (!drawBackgrounds_ || format.backgroundColor == -1) return;
        Brush brush;
        brush.SetColorRef(static_cast<uint32_t>(format.backgroundColor));
        Brush* previous = dc_.SelectBrush(&brush);
        for (size_t i = start; i < chars_.size(); ++i) {
            const CharPlacement& c = chars_[i];
            const int32_t lift = RowOffset(c.row);
            const int32_t top = c.row < box_.reflowRows.size() && reflow_
                                    ? bottom_ - lift - view_.Ty(box_.GetRowHeight(c.row))
                                    : top_;
            dc_.FillRect(c.x - view_.origin.x, top - halfLineGap_, c.x + c.width + 1 - view_.origin.x,
                         bottom_ - lift + halfLineGap_);
        }
        dc_.SelectBrush(previous);
    }

    uint32_t MarkedTextColor() const {
        if (view_.lightOnDarkSlide()) return 0xFFFFFF;
        return view_.highlightColor == kDefaultHighlightColor ? kBlack : (~view_.highlightColor & 0xFFFFFF);
    }

    int32_t CharTop(const CharFormatRecord& format, const RunStyle& m, int32_t dy) const {
        switch (VerticalPosition(format.verticalPosition)) {
            case VerticalPosition::Superscript:
                return bottom_ + 2 * (m.descent - m.size) + dy - gap_;
            case VerticalPosition::Subscript:
                return bottom_ - m.size - m.descent + dy + static_cast<int32_t>(0.2 * (m.descent + m.ascent));
            case VerticalPosition::Normal:
                break;
        }
        return bottom_ + m.descent - m.size + dy - gap_;
    }

    // The height a selection box of the run covers: the deepest descent of the box's runs so far,
    // at least the box's minimum descent, over the run's ascent. Word's own documents and slides
    // take each run's descent alone. A raised or lowered run is drawn at half size, so its line
    // is twice its own height.
    int32_t LineHeight(const CharFormatRecord& format, const RunStyle& m) {
        const auto kind = SourceKind(view_.layoutKind);
        const bool ownDescent = kind == SourceKind::WordDocument || kind == SourceKind::Ppt ||
                                kind == SourceKind::WordPackage || kind == SourceKind::Pptx;
        if (ownDescent) {
            lineDescent_ = m.descent;
        } else {
            lineDescent_ = std::max({lineDescent_, m.descent, view_.Ty(box_.MinimumDescent())});
        }
        const int32_t height = lineDescent_ + m.ascent;
        if (VerticalPosition(format.verticalPosition) == VerticalPosition::Normal) return height;
        return std::min(2 * height, int32_t{INT16_MAX});
    }

    // A stretch of one run's marked characters on one row: selected or highlighted.
    struct MarkedStretch {
        size_t first = 0, last = 0;  // within the run
        bool highlighted = false;
    };

    // The run's selected stretches, then its highlighted ones (the current search hit).
    Vector<MarkedStretch> CollectRunTextAndMarks(const PageTextLine& run, size_t first, size_t count) const {
        Vector<MarkedStretch> stretches;
        for (const bool highlighted : {false, true}) {
            const uint8_t wanted = highlighted ? 2 : 1;
            for (size_t i = 0; i < count && i < run.marks.size();) {
                if (run.marks[i] != wanted) {
                    ++i;
                    continue;
                }
                size_t j = i;
                while (j + 1 < count && j + 1 < run.marks.size() && run.marks[j + 1] == wanted &&
                       chars_[first + j + 1].row == chars_[first + i].row)
                    ++j;
                stretches.push_back({.first = i, .last = j, .highlighted = highlighted});
                i = j + 1;
            }
        }
        return stretches;
    }

    void DrawSelectionBoxes(const Vector<MarkedStretch>& stretches, size_t first,
                            const CharFormatRecord& format, const RunStyle& m) {
        const int32_t lower = bottom_ + m.descent - gap_ + halfLineGap_;
        const int32_t top = bottom_ + m.descent - gap_ - LineHeight(format, m) - halfLineGap_;
        for (const MarkedStretch& stretch : stretches) {
            // A stretch of a word read right to left runs leftwards.
            const CharPlacement& a = chars_[first + stretch.first];
            int32_t left = a.x, right = a.x + a.width;
            for (size_t k = stretch.first + 1; k <= stretch.last; ++k) {
                left = std::min(left, chars_[first + k].x);
                right = std::max(right, chars_[first + k].x + chars_[first + k].width);
            }
            const int32_t lift = RowOffset(a.row);
            DrawPageFrame(view_, {.x1 = left - view_.origin.x,
                                  .y1 = top - lift,
                                  .x2 = right - view_.origin.x,
                                  .y2 = lower - lift,
                                  .highlighted = stretch.highlighted,
                                  .cx = centre_.x,
                                  .cy = centre_.y,
                                  .angle = angle_});
        }
    }

    void DrawRotatedChar(std::u16string_view ch, int32_t x, const RunStyle& m) {
        Point q{x - view_.origin.x, bottom_ - m.ascent - m.descent};
        RotatePoint(centre_, q, angle_);
        Point r{q.x, q.y + m.ascent};
        RotatePoint(q, r, angle_);
        TextStyleState* style = dc_.textStyle();
        // A box turns clockwise on the screen; the font engine's escapement runs counter-clockwise.
        style->SetAngle(static_cast<uint16_t>((360 - angle_) % 360));
        dc_.TextOut(ch, r.x, r.y - m.ascent);
        style->SetAngle(0);
    }

    // Letters far taller than the box they stand in (a large letter in a box that a page output
    // measured small): the box grows to hold them, so that touching the letters finds it. The
    // reflow view's rows give a box its height there.
    void GrowToTallRows(const ObjectBounds& b) {
        if (reflow_ || !tallTop_ || !tallLower_) return;
        const int32_t tall = view_.Px(*tallLower_ - *tallTop_);
        if (tall > b.height) box_.bounds.height = tall;
    }

    // The underline and strike-out of a run in `color`, from its first character to decorate. The first
    // stretch of a run carries on a line that the page's previous run left: an underline when that
    // run had nothing to decorate and ended at the same height, a strike-out when it ended within
    // 100 twips of this one's height.
    void DrawRunDecorations(const CharFormatRecord& format, size_t first, size_t count, size_t start,
                            int32_t y, const RunStyle& m, uint32_t color) {
        TextLineMarks* marks = view_.lineMarks;
        const bool decorated = format.underline || format.strikeout;
        if (!decorated || start >= count) {
            if (marks) marks->setBlankRun(decorated);
            return;
        }
        PatternPen pen(1, 1, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
        PatternPen* previous = dc_.SelectPen(&pen);
        const int32_t strikeReach = view_.Ty(kStrikeJoinTwips);
        // One stretch a reflow row.
        for (size_t i = start; i < count;) {
            size_t j = i;
            while (j + 1 < count && chars_[first + j + 1].row == chars_[first + i].row)
                ++j;
            const CharPlacement& a = chars_[first + i];
            const CharPlacement& z = chars_[first + j];
            const int32_t lift = RowOffset(a.row);
            // A line from the stretch, or from `from` when it joins the line a run before left.
            auto line = [&](int32_t ly, const std::optional<TextMarkPoint>& from) {
                Point p{a.x - view_.origin.x, ly - lift}, q{z.x + z.width + 1 - view_.origin.x, ly - lift};
                if (from && from->x <= p.x) p.x = from->x;
                const Point end = q;
                if (angle_) RotatePoint(centre_, p, angle_), RotatePoint(centre_, q, angle_);
                dc_.DrawLine(p.x, p.y, q.x, q.y);
                return end;
            };
            const bool startsRun = i == start;
            if (format.underline) {
                const int32_t ly = y + m.size;
                std::optional<TextMarkPoint> from;
                if (startsRun && marks && marks->blankRun())
                    if (const auto& last = marks->firstMarkPoint(); last && last->y == ly - lift) from = last;
                const Point end = line(ly, from);
                if (marks) marks->SetFirstMarkPoint(format.underline, end.x, end.y);
            }
            if (format.strikeout) {
                const int32_t ly = y + m.size / 2;
                std::optional<TextMarkPoint> from;
                if (startsRun && marks)
                    if (const auto& last = marks->secondMarkPoint();
                        last && std::abs(last->y - (ly - lift)) <= strikeReach)
                        from = last;
                const Point end = line(ly, from);
                if (marks) marks->SetSecondMarkPoint(format.strikeout, end.x, end.y);
            }
            i = j + 1;
        }
        dc_.SelectPen(previous);
        if (marks) marks->setBlankRun(false);
    }

    void DrawRun(PageTextLine& run, TextStyleState& style, size_t first, size_t count, size_t runIndex) {
        const CharFormatRecord& format = *view_.document->GetCharFormat(run.formatIndex);
        const RunStyle m = SetupRunTextStyle(view_, box_, format, style);
        const Vector<MarkedStretch> marked = CollectRunTextAndMarks(run, first, count);
        DrawSelectionBoxes(marked, first, format, m);
        const uint32_t runColor = view_.textOnly() ? view_.secondBackgroundColor : uint32_t(format.color);
        const std::u16string_view text(run.chars.data(), count);
        const bool hidden = run.lineFlag == int16_t(LineDrawing::ByShape) ||
                            (run.lineFlag != int16_t(LineDrawing::Drawn) && !reflow_);
        const bool keepRects = run.charRects.size() == run.chars.size();
        int32_t normalTop = CharTop(format, m, 0);
        for (size_t i = 0; i < count; ++i) {
            const CharPlacement& c = chars_[first + i];
            const uint8_t mark = i < run.marks.size() ? run.marks[i] : 0;
            style.SetColorRef(mark == 0 ? runColor : MarkedTextColor());
            MarkOffset offset{};
            const bool thai =
                IsThai(text[i]) && ((i > 0 && IsThai(text[i - 1])) || (i + 1 < count && IsThai(text[i + 1])));
            SetFontLookupFlag(thai);
            if (thai) offset = ThaiMarkOffset(style, text, i);
            const int32_t y = CharTop(format, m, offset.dy) - RowOffset(c.row);
            if (!hidden && !EndsSurrogatePair(text, i)) {
                const std::u16string_view ch = text.substr(i, StartsSurrogatePair(text, i) ? 2 : 1);
                if (angle_ == 0)
                    dc_.TextOut(ch, c.x + offset.dx - view_.origin.x, y);
                else
                    DrawRotatedChar(ch, c.x + offset.dx, m);
            }
            const int32_t charTop = bottom_ - m.ascent - m.descent - 2 - RowOffset(c.row);
            const int32_t charLower = bottom_ + m.size - m.descent - m.ascent - 2 - RowOffset(c.row);
            if (keepRects)
                run.charRects[i] = {c.x - view_.origin.x, charTop, c.x + c.width - view_.origin.x, charLower};
            if (!hidden && int64_t{charLower} - charTop > 2 * int64_t{heightPixels_}) {
                tallTop_ = std::min(tallTop_.value_or(charTop), charTop);
                tallLower_ = std::max(tallLower_.value_or(charLower), charLower);
            }
        }
        SetFontLookupFlag(false);
        const size_t start = runIndex < decorationStarts_.size() ? decorationStarts_[runIndex] : 0;
        // The lines take the run's letters' colour (the text-only view's own there); a marked
        // last letter does not recolour the line of the whole run.
        DrawRunDecorations(format, first, count, hidden ? count : start, normalTop, m, runColor);
    }

    const PageDrawView& view_;
    PageTextBox& box_;
    DeviceContext& dc_;
    const bool reflow_;
    int32_t angle_ = 0, gap_ = 0, bottom_ = 0, top_ = 0;
    int32_t halfLineGap_ = 0;                     // half the box's line gap, pixels
    int32_t lineDescent_ = 0;                     // the deepest descent of the runs drawn so far, pixels
    int32_t heightPixels_ = 0;                    // the box's height as drawn
    std::optional<int32_t> tallTop_, tallLower_;  // the extent of letters over twice that height
    Point centre_{};
    bool drawBackgrounds_ = true;
    Vector<CharPlacement> chars_;
    Vector<size_t> decorationStarts_;  // one a drawn run
    Vector<int32_t> rowOffsets_;
};

// The characters a box is measured and drawn with: composed letters and the Thai forms that the
// fonts have.
void ShapeBoxText(PageTextBox& box) {
    ComposeTextBoxMarks(box);
    SubstituteTextBoxThaiForms(box);
}

}  // namespace

void DrawPageTextBoxShaped(const PageDrawView& view, PageTextBox& box) {
    if (!view.dc || !view.document || !IsBoxSound(view, box)) return;
    ShapeBoxText(box);
    TextBoxDrawer(view, box).Measure();
}

void DrawPageTextBox(const PageDrawView& view, PageTextBox& box) {
    if (!view.dc || !view.document || !IsBoxSound(view, box)) return;
    // The reflow view breaks a right-to-left box into rows over this same display order, so its
    // rows name the copy's characters.
    // A PDF page's words lie where the page draws them, each character at its own position, so
    // outside the reflow view they keep the order they are read in.
    const bool placedByPage = view.layoutKind == uint8_t(SourceKind::Pdf) && !view.reflow();
    ShapeBoxText(box);
    DisplayOrderBox display(box);
    const bool reordered = !placedByPage && ReorderForDisplay(box, display);
    TextBoxDrawer(view, reordered ? display.box : box).Draw();
    if (reordered) box.bounds.height = display.box.bounds.height;
}

}  // namespace kx
