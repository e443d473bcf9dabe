// A shape's text as page objects: horizontal text gives a text box per line (or per tab-separated
// part of a line), vertical text a box per character; runs become text lines with interned
// character formats and hyperlinks, and bullets and numbers go before a paragraph's first line.
// Lines of lists are grouped between list markers for the reflow view.
#include <algorithm>
#include <cmath>

#include "base/checked.h"
#include "base/math.h"
#include "graphics/text/font_engine.h"
#include "present/model/group_transform.h"
#include "present/model/slide_emit.h"

namespace kx {
namespace {

using K = ShapePropertyKind;

// Type of the page shape that EmitShapeBullet adds when EmitTextBullet answers 0.
constexpr uint16_t kDrawnBulletShape = 210;
// A page record holds at most this many runs in one text box.
constexpr size_t kMaxRunsPerBox = 255;
// In twips, like the cell advances it is added to. EmitMarks adds it after a bullet, and
// right-to-left lines use it between the end of the text and the mark.
constexpr int32_t kBulletGap = 50;
// A drawn bullet's height over its font size.
constexpr double kBulletHeightRatio = 0.865;
// Width over height of a drawn bullet when BulletFactor has no value (0.0) for its character.
constexpr double kDefaultBulletFactor = 0.296;

// Coordinates are summed in 64 bits and clamped here, so an extreme position sticks at the int32_t
// limit instead of wrapping to the other side of the page.
int32_t Narrow(int64_t v) {
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// The C++ remainder keeps the sign of its left operand, hence the correction: -90 gives 270, and
// 450 gives 90. The result lies in 0..359 and fits the unsigned rotation fields.
uint16_t Degrees(int64_t r) {
    int64_t d = r % 360;
    return uint16_t(d < 0 ? d + 360 : d);
}

// For these anchors EmitHorizontalLine leaves out the shift from HorizontalAlignOffset.
bool IsCentredAnchor(TextAnchor a) {
    return a == TextAnchor::TopCentred || a == TextAnchor::MiddleCentred || a == TextAnchor::BottomCentred;
}

// A paragraph that fits on one line is marked Only rather than First, so both count as the place
// for a bullet or number.
bool IsFirstLine(const SlideParagraph& line) {
    return line.position == LinePosition::Only || line.position == LinePosition::First;
}

// A bullet or number is sized by its percentage only within 25..400 %.
int32_t ScaledByPercent(int32_t value, int32_t percent) {
    // Outside the range the value comes back unscaled, not clamped: 18 at 150 % gives 27, but 18
    // at 500 % stays 18. The division truncates, so 18 at 75 % gives 13.
    if (percent < 25 || percent > 400) return value;
    return Narrow(int64_t{value} * percent / 100);
}

// The page numbers centre and right the other way round from the model: centre goes from 1 to 2
// and right from 2 to 1. Left, justify and distribute keep their values.
uint8_t BoxAlignment(int32_t alignment) {
    return uint8_t(alignment == kAlignCentre ? 2 : alignment == kAlignRight ? 1 : alignment);
}

// The colour of a run's embossed shadow: dark behind light text, light behind dark.
int32_t TextShadowColour(const SlideModel& model, const SlideShape& shape, const SlideRunFormat& run) {
    // -1 stands for no shadow, here and in the character format specs that take this result.
    if (!run.shadow) return -1;
    // Answers -1 without a fill. A pattern is judged by its back colour. The shape's own fill is
    // asked first, and the background of the model only when the shape has none.
    auto behind = [](const SlideFillProps* f) -> int64_t {
        if (!f) return -1;
        return (f->kind == SlideFillKind::Pattern ? f->backColor : f->color).Word();
    };
    int64_t c = behind(shape.fill.get());
    if (c < 0) c = behind(model.background.get());
    const uint32_t t = run.ColorWord();
    // Masks the upper four bits of each channel. A colour is dark when all three channels are
    // below 16 and light when all three are at least 240. On dark, light text gets mid grey and
    // other text white; on light or unknown, the shadow is pale grey. Something between, such as
    // 0x336699, gives a black shadow, or a white one under black text.
    constexpr uint32_t kHigh = 0xF0F0F0;
    if (c >= 0 && (uint32_t(c) & kHigh) == 0) return (t & kHigh) == kHigh ? 0x808080 : 0xFFFFFF;
    if (c < 0 || (uint32_t(c) & kHigh) == kHigh) return 0xC0C0C0;
    return t != 0 ? 0 : 0xFFFFFF;
}

// Arguments of FindOrAddBulletCharFormat. It borrows the face and the run, so both must outlive
// the call. A null face leaves the face name of the format empty; points is the size after the
// bullet's percentage has been applied.
struct BulletFormat {
    const WString* face = nullptr;
    const SlideRunFormat& run;
    int32_t points;
    int32_t color;
};

// Turns the text of one shape into page objects. Emit first rewrites the shape's box, rotation and
// flow, then lays the text out and walks the resulting lines, moving down the page for horizontal
// text and leftwards for vertical. Each line places its mark, then fills text boxes through an
// OpenBox, which holds the box and run being written. The steps share the shape, which they
// change, and listMarker_, which ties the opening of a list group to its close. An emitter is
// meant for one Emit call.
class TextEmitter {
  public:
    // Dereferences shape.text, so the caller must have checked that it is set; EmitSlideText does.
    TextEmitter(SlideEmitContext& c, SlideShape& shape) : c_(c), shape_(shape), text_(*shape.text) {}

    void Emit(bool hasShadow) {
        // Has to come before verticalFlow is read: it can turn vertical text into horizontal text
        // in a rotated box, which then takes the other branch.
        PrepareTextGeometry();
        if (text_.verticalFlow)
            EmitVertical(hasShadow);
        else
            EmitHorizontal(hasShadow);
        // The laid-out lines serve this pass alone. The list of plain pointers is emptied before
        // the list of owned lines, so that it is never left pointing at lines that are gone.
        shape_.laidOutLines.clear();
        shape_.ownedLines.clear();
    }

  private:
    // Text is laid out in the shape's unrotated box.
    void PrepareTextGeometry() {
        SlideShape& s = shape_;
        const Point centre{s.rotationCenterX, s.rotationCenterY};
        // Takes a quarter turn out of the box. With a box at (0, 0), 200 wide and 100 high, and
        // its centre at (100, 50), the top left corner turns to (50, 150), which is the bottom
        // left of the upright box. Subtracting the old width gives top -50, and the swap makes it
        // 100 wide and 200 high around the same centre. The subtraction needs the width from
        // before the swap.
        if (!s.ownExtents) {
            if (IsQuarterTurn(s.rotation)) {
                const Point p = Rotate(centre, {s.left, s.top}, -90);
                s.left = p.x;
                s.top = Narrow(int64_t{p.y} - s.width);
                std::swap(s.width, s.height);
            }
        } else if (s.rotationOffset != 0 && s.rotationOffset != 180) {
            // The turned corner is the bottom left of the new box for an offset of 90 and the top
            // right for 270. That is why the first case moves up by the old width and the second
            // moves left by the old height, both before the swap.
            const Point p = Rotate(centre, {s.left, s.top}, -s.rotationOffset);
            s.left = p.x, s.top = p.y;
            if (s.rotationOffset == 90) s.top = Narrow(int64_t{s.top} - s.width);
            if (s.rotationOffset == 270) s.left = Narrow(int64_t{s.left} - s.height);
            std::swap(s.width, s.height);
        }
        // A flip reverses the sense of the rotation. For 30 degrees, a vertical flip gives 150, a
        // horizontal one -30, stored as 330, and both together -150, stored as 210. Degrees brings
        // the result back into range, which the comparison with 270 below relies on.
        int64_t r = s.rotation;
        if (s.FlipV()) r = (180 - r) % 360;
        if (s.FlipH()) r = -r;
        s.rotation = Degrees(r);
        // Two cases of vertical flow are handled as horizontal text in a box with swapped extents.
        // Text turned by 180 takes a further -90 degrees on the shape. Text turned by 270, or
        // unturned text in a shape at 270, ends with no rotation at all. The text's own rotation
        // is cleared in both, because the line code adds it to the shape's and would count it
        // twice.
        if (text_.verticalFlow) {
            if (text_.rotation == 180) {
                text_.verticalFlow = 0;
                s.rotation = Degrees(int64_t{s.rotation} - 90);
                text_.rotation = 0;
                SwapExtents(s);
            } else if (text_.rotation == 270 || (text_.rotation == 0 && s.rotation == 270)) {
                text_.verticalFlow = 0;
                s.rotation = 0;
                text_.rotation = 0;
                SwapExtents(s);
            }
        }
        s.rotation = Degrees(s.rotation);
        s.textDirection = 0;
    }

    // Turns p about the centre, with the factor converting degrees to radians. As y grows
    // downwards, positive angles go clockwise on the page: about the origin, (10, 0) turned by 90
    // lands at (0, 10).
    static Point Rotate(Point centre, Point p, int32_t degrees) {
        const double a = degrees * 0.017453292;
        const double sn = MathSin(a), cs = MathCos(a);
        const double dx = double(p.x) - centre.x, dy = double(p.y) - centre.y;
        return {SaturateCast<int32_t>(centre.x + dx * cs - dy * sn),
                SaturateCast<int32_t>(centre.y + dx * sn + dy * cs)};
    }

    // --- Horizontal text ---------------------------------------------------------------------

    void EmitHorizontal(bool hasShadow) {
        // Fills laidOutLines and makes the spacings points, so it must run before the lines are
        // counted and y is advanced.
        LayoutHorizontalText(shape_, hasShadow, c_.text);
        int64_t y = VerticalTextStartY(shape_, shape_.top);
        const int32_t baseX = CentredTextStartX(shape_);
        const size_t n = shape_.laidOutLines.size();
        const SlideParagraph* previous = nullptr;
        for (size_t i = 0; i < n; ++i) {
            SlideParagraph& line = *shape_.laidOutLines[i];
            // A group is opened before the line adds its objects, because ListGroupBounds measures
            // the objects that follow the marker on the page.
            if (listMarker_ >= 0 && !line.continues)
                CloseList(line);
            else if (listMarker_ < 0 && (line.continues || line.HasBulletOrNumber()))
                OpenList(line);
            // Spacings are in points and y in twips, hence the 20. Line spacing 20, space before 5
            // and a previous space after of 3 move y by 560. Lines without cells move it too, so
            // blank lines keep their height.
            y += (int64_t{line.lineSpacing} + line.spaceBefore + PreviousAfter(previous)) * 20;
            if (!line.cells.empty()) {
                const int64_t spacing = int64_t{line.lineSpacing} * 20;
                // How far the top of the boxes lies above y: a twelfth of the spacing on the first
                // line, a sixth on later ones. At 20 points that is 33 and 66 twips.
                const int32_t offset = Narrow((i == 0 || n == 1) ? spacing / 12 : spacing / 6);
                EmitHorizontalLine(baseX, Narrow(y), line, offset);
            }
            // Each paragraph is a group of its own, so that the reflow view keeps it a paragraph:
            // a paragraph's last line closes it whether or not a break character ends it.
            if (listMarker_ >= 0 &&
                (line.position == LinePosition::Last || line.position == LinePosition::Only ||
                 (!line.continues && line.HasBulletOrNumber())))
                CloseList(line);
            previous = &line;
        }
        // Lines can run out with a group still open; closing it here keeps the markers paired.
        if (listMarker_ >= 0 && previous) CloseList(*previous);
    }

    // Space after belongs to the end of a paragraph, so a wrapped line that is followed by more of
    // the same paragraph adds none. The first line of the shape has no predecessor and gets 0.
    static int32_t PreviousAfter(const SlideParagraph* previous) {
        if (!previous) return 0;
        const bool ends =
            previous->position == LinePosition::Only || previous->position == LinePosition::Last;
        return ends ? previous->spaceAfter : 0;
    }

    // The marker starts with the shape's box as its bounds, which CloseList replaces once the
    // contents are known. If no marker can be added, listMarker_ stays -1 and no close is written
    // for it.
    void OpenList(const SlideParagraph& line) {
        if (AddGroupMarker(c_, shape_, &line, shape_.left, shape_.top, shape_.width, shape_.height,
                           RegionKind::OpenList))
            listMarker_ = int32_t(c_.page.objects.size() - 1);
    }

    // Needs an open marker, as listMarker_ is used as an index. The bounds are measured before the
    // closing marker is added, so that marker does not count itself.
    void CloseList(const SlideParagraph& line) {
        int32_t left = -1, top = -1, right = -1, fourth = -1;
        ListGroupBounds(left, top, right, fourth, size_t(listMarker_));
        AddGroupMarker(c_, shape_, &line, left, top, Narrow(int64_t{right} - left), fourth,
                       RegionKind::CloseList);
        listMarker_ = -1;
    }

    // Widens the bounds (-1 is unset) over the objects after the list's marker, and gives the
    // marker the result.
    void ListGroupBounds(int32_t& left, int32_t& top, int32_t& right, int32_t& fourth, size_t marker) {
        for (size_t i = marker + 1; i < c_.page.objects.size(); ++i) {
            const ObjectBounds& b = c_.page.objects[i]->bounds;
            left = left == -1 ? b.left : std::min(left, b.left);
            top = top == -1 ? b.top : std::min(top, b.top);
            right = right == -1 ? Narrow(int64_t{b.left} + b.width)
                                : std::max(right, Narrow(int64_t{b.left} + b.width));
            const int32_t f = Narrow(int64_t{b.top} - b.height);
            fourth = fourth == -1 ? f : std::max(fourth, f);
        }
        // The opening marker sits before its contents in the object list, so its bounds can be
        // filled in only now. With no object after it, left and right are both still -1 and the
        // width comes out as 0.
        if (auto* region = ObjectAs<PageRegionObject>(c_.page.objects[marker].get()))
            region->bounds = {left, top, Narrow(int64_t{right} - left), fourth};
    }

    const SlideRunFormat& RunOf(const SlideCharCell& cell) { return c_.text.FormatOf(cell); }

    // Such a line is an empty paragraph, and EmitMarks gives it neither bullet nor number.
    static bool OnlyBreak(const SlideParagraph& line) {
        if (line.cells.size() != 1) return false;
        const char16_t ch = line.cells[0].ch;
        return ch == kCharLineFeed || ch == kCharLineBreak || ch == kCharReturn;
    }

    // Bullet or number before a paragraph's first line; answers the width they take.
    int32_t EmitMarks(const SlideParagraph& line, int32_t bx, int32_t y, int32_t offset) {
        // The test for empty cells also guards the front() call below. Wrapped lines after the
        // first answer 0, so they take no room for a mark.
        if (OnlyBreak(line) || !IsFirstLine(line) || line.cells.empty()) return 0;
        const SlideRunFormat& run = RunOf(line.cells.front());
        // The bullet wins when a paragraph has both. The fixed gap is added for bullets alone; a
        // number brings its own spacing in the width that EmitAutoNumber answers.
        if (line.bullet) return EmitShapeBullet(*line.bullet, bx, y, run) + kBulletGap;
        if (line.autoNumber)
            return EmitAutoNumber(*line.autoNumber, bx, Narrow(int64_t{y} - offset), run,
                                  int32_t(shape_.rotation) + line.rotation);
        return 0;
    }

    // The box being filled and its latest run; the page owns both. Width sums the advances of the
    // box's cells, and rangeStart is -1 while no direction range is open. Width and range belong
    // to one box, so a new box starts from a fresh OpenBox.
    struct OpenBox {
        PageTextBox* box = nullptr;
        PageTextLine* run = nullptr;
        int64_t width = 0;
        int32_t rangeStart = -1;
        uint16_t rangeDirection = 0;
    };

    // Starts with width 0, which the callers fill in, and with the height of one run, which
    // StartRun raises for taller ones. Null means that no box could be made, and the line stops
    // there.
    PageTextBox* NewBox(int64_t x, int64_t y, const SlideParagraph& line, int64_t rotation, int32_t height) {
        auto* box = ObjectAs<PageTextBox>(c_.builder.AddObject(&c_.page, uint32_t(ObjectKind::TextBox)));
        if (!box) return nullptr;
        box->bounds = {Narrow(x), Narrow(y), 0, height};
        box->alignment = BoxAlignment(line.alignment);
        box->rightToLeft = line.rightToLeft != 0;
        box->rotation = Degrees(rotation);
        box->SetRotationCenter(shape_.rotationCenterX, shape_.rotationCenterY);
        box->textDirection = uint8_t(shape_.textDirection);
        return box;
    }

    // Clearing rangeStart makes a second call for the same box harmless: it finds no open range
    // and adds nothing.
    void EndRange(OpenBox& open, bool tracking) {
        if (!tracking || !open.box || open.rangeStart < 0) return;
        const int32_t count = open.box->GetTextLength();
        open.box->AddDirectionRun(int16_t(open.rangeDirection), int16_t(open.rangeStart), int16_t(count));
        open.rangeStart = -1;
    }

    // A box on a distributed line reaches to the right inner edge of the shape; elsewhere it is as
    // wide as the advances it has collected.
    void FinishBox(OpenBox& open, bool tracking, bool distributed, int32_t rightEdge) {
        if (!open.box) return;
        EndRange(open, tracking);
        open.box->bounds.width =
            distributed ? Narrow(int64_t{rightEdge} - open.box->bounds.left) : Narrow(open.width);
    }

    // An empty last box is taken off the page again.
    void RemoveEmptyTextBox(OpenBox& open) {
        // Shrinking the count takes objects off the end, so the box must be the last one or
        // another object would go instead. The pointer is then cleared because its object is no
        // longer on the page.
        if (open.box && open.box->GetLineCount() == 0 && !c_.page.objects.empty() &&
            c_.page.objects.back().get() == open.box) {
            c_.page.SetObjectCount(c_.page.GetObjectCount() - 1);
            open.box = nullptr;
        }
    }

    // Places the mark, then walks the cells with cx as the pen. Ordinary text shares a box until a
    // tab; on a distributed line each character gets its own box so that the gaps can lie between
    // them. The line must have cells, which EmitHorizontal checks, since the first run sets the
    // height of the first box.
    void EmitHorizontalLine(int32_t x0, int32_t y, SlideParagraph& line, int32_t offset) {
        const SlideRunFormat& first = RunOf(line.cells.front());
        int64_t x = TextStartX(shape_, line, x0, false, c_.text);
        const int32_t a = HorizontalAlignOffset(shape_, line, line.textWidth, c_.text);
        // s is the alignment shift, never negative, and b the place of the mark. In a
        // right-to-left paragraph the mark goes past the far end of the text instead of in front
        // of it.
        int64_t s = IsCentredAnchor(text_.anchor) ? 0 : std::max(a, 0);
        int64_t b = BulletAdvance(shape_, line, c_.text) + x + s;
        if (line.rightToLeft && line.HasBulletOrNumber()) b = x + s + line.textWidth + kBulletGap;
        const bool distributed = line.alignment == kAlignDistribute;
        TrailingSpan span;
        int32_t gap = 0;
        if (distributed) {
            span = FindTrailingSpan(line, true, c_.text);
            if (span.count > 0) {
                gap = DistributedGap(shape_, line, span, true, c_.text);
                // The gaps already spread the text over the line, so the alignment shift is
                // dropped, and taken back out of the mark's position as well.
                b -= s;
                s = 0;
            }
        }
        const int32_t w = EmitMarks(line, Narrow(b), y, offset);
        // A mark wider than the indent pushes the text along. With x0 at 1000, x at 1100 and a
        // mark of 250, the text starts at 1250.
        if (x - x0 < w) x = int64_t{x0} + w;
        const int32_t rightEdge = Narrow(int64_t{shape_.left} + shape_.width - text_.insetRight);
        const int64_t rotation = int64_t{shape_.rotation} + text_.rotation + line.rotation;
        const int64_t top = int64_t{y} - offset;
        // The Unicode blocks for Hebrew and Arabic. Direction ranges are recorded only for lines
        // that hold such a character.
        const bool tracking =
            std::any_of(line.cells.begin(), line.cells.end(),
                        [](const SlideCharCell& cell) { return cell.ch >= 0x0590 && cell.ch <= 0x06FF; });
        OpenBox open;
        open.box = NewBox(x + s, top, line, rotation, c_.text.measurer.RunFontHeight(first));
        int64_t cx = x + s;
        int32_t previousFormat = -1;
        for (size_t k = 0; k < line.cells.size(); ++k) {
            const SlideCharCell& cell = line.cells[k];
            // Breaks and paragraph ends have no glyph to draw.
            if (cell.ch == kCharLineBreak || cell.ch == kCharLineFeed || cell.ch == kCharReturn) continue;
            const bool tab = cell.ch == kCharTab;
            // The low unit of a pair stays in its high unit's run: the two are one character.
            const bool tail = IsPairTail(line.cells, k);
            // A tab moves the pen and then starts a box at the next part. A distributed line
            // starts one at each character, but not at the second half of a surrogate pair.
            if (tab || (distributed && !tail)) {
                if (tab) cx += cell.advance;
                if (open.box && open.box->GetLineCount() > 0) {
                    FinishBox(open, tracking, distributed, rightEdge);
                    open = OpenBox{};
                    open.box = NewBox(cx, top, line, rotation, c_.text.measurer.RunFontHeight(RunOf(cell)));
                } else if (open.box) {
                    // The box has no runs yet, as when a line begins with a tab, so it is moved to
                    // the pen instead of leaving an empty one behind.
                    open.box->bounds.left = Narrow(cx);
                }
                // The old run belongs to the earlier box. Clearing it makes the next drawn cell
                // start a run even when its format is unchanged.
                open.run = nullptr;
                previousFormat = -1;
                if (tab) continue;
            }
            if (!open.box) return;
            if ((int32_t(cell.format) != previousFormat && !tail) || !open.run) {
                // A full box is closed and the same line goes on in a new box at the pen. The
                // width is the text's own here, because the rest of the line follows directly.
                if (open.box->GetLineCount() >= kMaxRunsPerBox) {
                    FinishBox(open, tracking, false, rightEdge);
                    open = OpenBox{};
                    open.box = NewBox(cx, top, line, rotation, c_.text.measurer.RunFontHeight(RunOf(cell)));
                    if (!open.box) return;
                }
                StartRun(open, line, int32_t(k), RunOf(cell));
                previousFormat = int32_t(cell.format);
            }
            cx += cell.advance;
            open.width += cell.advance;
            if (open.run) open.run->chars.push_back(cell.ch), open.run->SyncArrays();
            // Runs after the character has been added, so the text length less one is its index in
            // the box.
            if (tracking) Track(open, cell.direction, int32_t(open.box->GetTextLength()) - 1);
            // The gap follows a whole character: looking one cell ahead keeps it from falling
            // between the halves of a pair. It moves the pen but is not part of the box's width.
            if (distributed && int32_t(k) >= span.first && !IsPairTail(line.cells, k + 1)) cx += gap;
        }
        EndRange(open, tracking);
        // The last box of a line does not pass through FinishBox, so it gets its width here.
        if (open.box && open.box->bounds.width == 0)
            open.box->bounds.width =
                distributed ? Narrow(int64_t{rightEdge} - open.box->bounds.left) : Narrow(open.width);
        // A line that ends in a tab has just opened a box with nothing to put in it.
        RemoveEmptyTextBox(open);
    }

    // Extends the open range while the direction stays the same. For directions 0, 0, 1 the third
    // character closes a range from 0 to 1 and opens another at 2.
    void Track(OpenBox& open, uint16_t direction, int32_t index) {
        if (open.rangeStart < 0) {
            open.rangeStart = index, open.rangeDirection = direction;
        } else if (direction != open.rangeDirection) {
            open.box->AddDirectionRun(int16_t(open.rangeDirection), int16_t(open.rangeStart),
                                      int16_t(index - 1));
            open.rangeStart = index, open.rangeDirection = direction;
        }
    }

    // The link is looked up by the cell that starts the run, since a hyperlink range is found by
    // its exact start. The box grows to the tallest of its runs.
    void StartRun(OpenBox& open, const SlideParagraph& line, int32_t cell, const SlideRunFormat& run) {
        PageTextLine* made = c_.builder.AddTextLine(*open.box);
        if (!made) return;
        made->hyperlink = int16_t(RunHyperlinkIndex(c_, line.HyperlinkAt(cell)));
        made->formatIndex = RunCharFormat(run, -1);
        open.box->bounds.height = std::max(open.box->bounds.height, c_.text.measurer.RunFontHeight(run));
        open.run = made;
    }

    // --- Character formats -------------------------------------------------------------------

    // The run's face; the format keeps its first 32 units.
    static std::span<const char16_t> RunFaceName(const SlideRunFormat& run) {
        // A view into the run's own string, not a copy, so the run must stay in place until the
        // format has been added.
        return {run.face.Units(), run.face.Length()};
    }

    // The run's own look; its colours are the caller's.
    static CharFormatSpec FillCharFormatFromRun(const SlideRunFormat& run) {
        // Sizes go out in twentieths of a point. The limit of 1600 points gives 32000, which still
        // fits int16_t. Raised and lowered text is set at half size, so 18 points become 180
        // instead of 360. When both flags are set, superscript decides the position.
        const bool script = run.superscript || run.subscript;
        int32_t size = std::clamp(run.size, 0, 1600) * 20;
        if (script) size /= 2;
        return {.size = int16_t(size),
                .bold = run.bold,
                .italic = run.italic,
                .underline = run.underline,
                .strikeout = run.cfBit8,
                .faceName = RunFaceName(run),
                .emboss = run.emboss,
                .verticalPosition = uint8_t(run.superscript ? 1
                                            : run.subscript ? 2
                                                            : 0)};
    }

    // A colour of -1 means the run's own. When no format can be found or added, index 0 is used.
    uint16_t RunCharFormat(const SlideRunFormat& run, int32_t color) {
        CharFormatSpec spec = FillCharFormatFromRun(run);
        spec.color = color == -1 ? int32_t(run.ColorWord()) : color;
        spec.shadowColor = TextShadowColour(c_.model, shape_, run);
        return c_.builder.FindOrAddCharFormat(spec).value_or(0);
    }

    // Marks follow the run's weight, slant and strikeout but take no underline and no raised or
    // lowered position, so they keep full size beside superscript text.
    uint16_t FindOrAddBulletCharFormat(const BulletFormat& f) {
        const SlideRunFormat& run = f.run;
        CharFormatSpec spec{.size = int16_t(std::clamp(f.points, 0, 1600) * 20),
                            .bold = run.bold,
                            .italic = run.italic,
                            .strikeout = run.cfBit8,
                            .faceName = {},
                            .color = f.color,
                            .shadowColor = TextShadowColour(c_.model, shape_, run),
                            .emboss = run.emboss,
                            .extraFlag = run.extraFlag};
        if (f.face) spec.faceName = {f.face->Units(), f.face->Length()};
        return c_.builder.FindOrAddCharFormat(spec).value_or(0);
    }

    // --- Bullets and numbers -----------------------------------------------------------------

    PageTextBox* MarkBox(int32_t x, int32_t y, int64_t rotation, int32_t height) {
        auto* box = ObjectAs<PageTextBox>(c_.builder.AddObject(&c_.page, uint32_t(ObjectKind::TextBox)));
        if (!box) return nullptr;
        box->bounds = {x, y, 0, height};
        box->alignment = 0;
        box->rotation = Degrees(rotation);
        box->SetRotationCenter(shape_.rotationCenterX, shape_.rotationCenterY);
        box->SetFlag(1);
        return box;
    }

    void AddMarkRun(PageTextBox& box, const WString& text, uint16_t format) {
        PageTextLine* run = c_.builder.AddTextLine(box);
        if (!run) return;
        run->formatIndex = format;
        for (size_t i = 0; i < text.Length(); ++i)
            run->chars.push_back(text.Units()[i]);
        run->SyncArrays();
    }

    // Tries to set the bullet as a character and answers its advance; 0 makes EmitShapeBullet draw
    // a shape.
    int32_t EmitTextBullet(const SlideBullet& bullet, int32_t x, int32_t y, const SlideRunFormat& run) {
        WString face = bullet.font;
        char16_t ch = bullet.ch;
        if (face.IsEmpty() || face.EqualsCStr("Arial")) face = run.face;
        // An en dash is written as a hyphen, and both use the face of the text rather than the
        // bullet's font.
        if (ch == u'-' || ch == 0x2013) ch = u'-', face = run.face;
        if (ch != kCharSpace) {
            const std::u16string_view name =
                ch == 0x2022 ? std::u16string_view{} : std::u16string_view{face.Units(), face.Length()};
            // Tested before MarkBox, so falling back to a drawn shape leaves no text box behind. A
            // space skips the test, having nothing to draw.
            if (!FontFaceHasGlyph(name, ch)) return 0;
        }
        const int32_t points = ScaledByPercent(run.size, bullet.size);
        PageTextBox* box =
            MarkBox(x, y, shape_.rotation, ScaledByPercent(c_.text.measurer.RunFontHeight(run), bullet.size));
        if (!box) return 0;
        const int32_t color = int32_t(
            bullet.useTextColor ? run.ColorWord() : SlideRgb{bullet.red, bullet.green, bullet.blue}.Word());
        AddMarkRun(*box, WString::FromChar(ch), FindOrAddBulletCharFormat({&face, run, points, color}));
        // The advance is asked of the selected face, so the selection has to come first and use
        // the scaled size.
        c_.text.measurer.SelectFace(face, points);
        return c_.text.measurer.SelectedCharAdvance(ch);
    }

    // Goes by the character code alone and not by the bullet's font. Codes that are not listed,
    // the default 0x2022 among them, give 1.
    static uint8_t DrawnBulletKind(char16_t ch) {
        switch (ch) {
            case 0xFC:
                return 8;
            case 0x75:
                return 3;
            case 0x2D:
            case 0x2013:
                return 9;
            case 0x6E:
            case 0xA7:
            case 0x25A0:
            case 0x25A3:
            case 0x25AA:
                return 5;
            case 0xD8:
                return 7;
            case 0x76:
                return 4;
            case 0x25A1:
                return 6;
            case 0x25CB:
                return 2;
            default:
                return 1;
        }
    }

    int32_t EmitShapeBullet(const SlideBullet& bullet, int32_t x, int32_t y, const SlideRunFormat& run) {
        if (int32_t w = EmitTextBullet(bullet, x, y, run); w > 0) return w;
        // Height in twips. For 18 points at 100 % it is about 311; with the default factor the
        // bullet is then about 92 wide.
        const int32_t h =
            SaturateCast<int32_t>(ScaledByPercent(run.size, bullet.size) * 20 * kBulletHeightRatio);
        double f = BulletFactor(bullet.ch);
        if (f == 0.0) f = kDefaultBulletFactor;
        const int32_t w = SaturateCast<int32_t>(h * f);
        auto* out = ObjectAs<PageShape>(c_.builder.AddObject(&c_.page, uint32_t(ObjectKind::Shape)));
        // The width is answered even without a shape, so the text keeps its distance.
        if (!out) return w;
        out->type = kDrawnBulletShape;
        // y lies below the bullet, so the top goes up by the height and a quarter more. The shape
        // is a square of side w, and for factors other than 1 it is centred in the height h. With
        // h 311 and w 92 the top ends about 279 above y.
        Point at{x, Narrow(int64_t{y} - h - h / 4)};
        if (f != 1.0) at.y = Narrow(at.y + SaturateCast<int32_t>((h - h * f) / 2));
        if (shape_.rotation > 0) {
            // The corner is turned about the shape's centre, and the same angle is stored as a
            // property, so the bullet follows rotated text in both place and slant.
            at = Rotate({shape_.rotationCenterX, shape_.rotationCenterY}, at, shape_.rotation);
            if (ShapePropertyRecord* r = out->AddProperty(uint16_t(K::Rotation)))
                r->As<K::Rotation>().value = uint16_t(shape_.rotation);
        }
        out->bounds = {at.x, at.y, w, w};
        if (ShapePropertyRecord* r = out->AddProperty(uint16_t(K::ColorMode))) {
            auto& p = r->As<K::ColorMode>();
            p.color = int32_t(bullet.useTextColor ? run.ColorWord()
                                                  : SlideRgb{bullet.red, bullet.green, bullet.blue}.Word());
            p.mode = DrawnBulletKind(bullet.ch);
        }
        // The check on the run's shadow also ensures that TextShadowColour gives a real colour
        // below and not -1.
        if (run.shadow)
            if (ShapePropertyRecord* r = out->AddProperty(uint16_t(K::Shadow))) {
                auto& p = r->As<K::Shadow>();
                p.type = 1, p.variant = 1;
                p.color = TextShadowColour(c_.model, shape_, run);
                p.color2 = 0xFFFFFF;
                p.offsetX = p.offsetY = 35;
                p.opacity = -1;
            }
        return w;
    }

    int32_t EmitAutoNumber(const SlideAutoNumber& number, int32_t x, int32_t y, const SlideRunFormat& run,
                           int32_t rotation) {
        PageTextBox* box =
            MarkBox(x, y, rotation, ScaledByPercent(c_.text.measurer.RunFontHeight(run), number.size));
        if (!box) return 0;
        const int32_t color = int32_t(
            number.useTextColor ? run.ColorWord() : SlideRgb{number.red, number.green, number.blue}.Word());
        AddMarkRun(
            *box, number.text,
            FindOrAddBulletCharFormat({&run.face, run, ScaledByPercent(run.size, number.size), color}));
        // Advances are summed at the text size, then scaled as a whole. Half a space is added as
        // the gap to the text: glyphs of 200 and a space of 50 give 225, or 450 at 200 %. A text
        // without width gets no gap.
        int64_t width = 0;
        for (size_t i = 0; i < number.text.Length(); ++i)
            width += c_.text.measurer.RunGlyphAdvance(run, number.text.Units()[i]);
        if (width) width += c_.text.measurer.RunGlyphAdvance(run, kCharSpace) / 2;
        return ScaledByPercent(Narrow(width), number.size);
    }

    // --- Vertical text -----------------------------------------------------------------------

    void EmitVertical(bool hasShadow) {
        LayoutVerticalText(shape_, hasShadow, c_.text);
        int64_t x = int64_t{VerticalTextStartX(shape_)} + text_.insetLeft;
        const SlideParagraph* previous = nullptr;
        const int32_t shadowY = hasShadow && shape_.shadow ? shape_.shadow->offsetY : 0;
        for (SlideParagraph* line : shape_.laidOutLines) {
            const int64_t y = int64_t{text_.insetTop} + shape_.top + shadowY;
            // Columns run from right to left. The step is taken before the line is emitted, so x
            // is already the left side of its column: 20 points of spacing and 5 before move it
            // 500 twips.
            x -= (int64_t{line->lineSpacing} + line->spaceBefore + PreviousAfter(previous)) * 20;
            if (!line->cells.empty())
                EmitVerticalLine(Narrow(x), Narrow(y), *line, line->lineSpacing * 20 / 12);
            previous = line;
        }
    }

    static bool IsDigit(char16_t ch) { return ch >= '0' && ch <= '9'; }

    // Gives each drawn character a box of its own, with y as the pen. The helpers named for the
    // start x serve here along the vertical axis.
    void EmitVerticalLine(int32_t x, int32_t y0, SlideParagraph& line, int32_t offset) {
        // Tab stops are measured from here, inside the top inset and without the shadow's offset.
        const int32_t base = text_.insetTop + shape_.top;
        int64_t y = TextStartX(shape_, line, y0, false, c_.text);
        const int32_t align =
            VerticalAlignOffset(shape_, line, VerticalLineLength(shape_, line, 0, c_.text), c_.text);
        EmitMarks(line, x, Narrow(y), offset);
        const bool distributed = line.alignment == kAlignDistribute;
        TrailingSpan span;
        int32_t gap = 0;
        if (distributed) {
            span = FindTrailingSpan(line, false, c_.text);
            gap = DistributedGap(shape_, line, span, false, c_.text);
        }
        const bool tracking =
            std::any_of(line.cells.begin(), line.cells.end(),
                        [](const SlideCharCell& cell) { return cell.ch >= 0x0590 && cell.ch <= 0x06FF; });
        OpenBox open;
        char16_t previousChar = 0;
        for (size_t k = 0; k < line.cells.size(); ++k) {
            const SlideCharCell& cell = line.cells[k];
            if (IsPairTail(line.cells, k)) {
                // The second half of a pair joins the run of the first and does not move the pen.
                if (open.run) open.run->chars.push_back(cell.ch), open.run->SyncArrays();
                continue;
            }
            const SlideRunFormat& run = RunOf(cell);
            const int32_t height = c_.text.measurer.RunFontHeight(run);
            if (cell.ch == kCharTab) {
                // A tab can only move the pen down, never back over text already placed.
                y = std::max<int64_t>(y, NextTabStop(shape_, line, base, Narrow(y)));
                continue;
            }
            if (cell.ch == kCharSpace) {
                // A space makes no box; it moves the pen by a quarter of the font height.
                // previousChar stays as it was, so the digit test below compares the characters on
                // either side of the space.
                y += height / 4;
                continue;
            }
            if (cell.ch == kCharLineFeed || cell.ch == kCharLineBreak || cell.ch == kCharReturn) continue;
            // Characters below 0xFF lie on their side, turned by 90 degrees, and advance by their
            // glyph width. Others stand upright and advance by the font height.
            const bool sideways = cell.ch < 0xFF;
            int32_t advance = height;
            if (sideways) {
                advance = c_.text.measurer.RunGlyphAdvance(run, cell.ch);
                // Sets digits apart from other characters next to them. With a height of 300 and
                // an advance of 120, a digit after a letter starts 180 lower.
                if (previousChar && IsDigit(previousChar) != IsDigit(cell.ch)) y += height - advance;
            }
            // The previous character's box is settled before open is replaced, as its range and
            // pointer would be lost otherwise.
            if (open.box) {
                EndRange(open, tracking);
                RemoveEmptyTextBox(open);
            }
            open = OpenBox{};
            int64_t rotation =
                int64_t{shape_.rotation} + text_.rotation + line.rotation + (sideways ? 90 : 0);
            // The alignment shift is applied to the box and not to y, so the pen and the tab stops
            // stay free of it. In a rotated shape each corner is then turned about the shape's
            // centre.
            Point at{Narrow(int64_t{x} - offset), Narrow(y + align)};
            if (shape_.rotation > 0)
                at = Rotate({shape_.rotationCenterX, shape_.rotationCenterY}, at, shape_.rotation);
            open.box = NewBox(at.x, at.y, line, rotation, height);
            if (!open.box) return;
            open.box->alignment = uint8_t(line.alignment);
            open.box->bounds.width = advance;
            StartRun(open, line, int32_t(k), run);
            if (open.run) open.run->chars.push_back(cell.ch), open.run->SyncArrays();
            if (tracking) Track(open, cell.direction, 0);
            y += advance;
            if (distributed && int32_t(k) >= span.first) y += gap;
            previousChar = cell.ch;
        }
        if (open.box && tracking && open.rangeStart >= 0)
            open.box->AddDirectionRun(int16_t(open.rangeDirection), int16_t(open.rangeStart),
                                      int16_t(std::max<int32_t>(open.box->GetTextLength() - 1, 0)));
        RemoveEmptyTextBox(open);
    }

    SlideEmitContext& c_;
    SlideShape& shape_;
    SlideTextFrame& text_;
    // Index in the page's objects of the open list marker, or -1 when no group is open. It is set
    // by OpenList and cleared by CloseList.
    int32_t listMarker_ = -1;
};

}  // namespace

// Shapes without text or paragraphs are left untouched. For others the shape keeps the box,
// rotation and flow that Emit worked out, so a second call would start from the changed values.
void EmitSlideText(SlideEmitContext& c, SlideShape& shape, bool hasShadow) {
    if (!shape.text || shape.text->paragraphs.empty()) return;
    TextEmitter(c, shape).Emit(hasShadow);
}

}  // namespace kx
