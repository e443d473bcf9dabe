// Drawing strings and single characters: each character becomes a cached glyph placed by the top
// of its em box, advanced by the stored or measured advance, and handed to the sink with its
// shadow and relief copies.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/checked.h"
#include "base/heap.h"
#include "base/math.h"
#include "base/surrogate_pair.h"
#include "graphics/bitmap/color.h"
#include "graphics/text/font_engine_impl.h"

namespace kx {
namespace {

constexpr char32_t kSpace = 0x20;
constexpr char32_t kIdeographicSpace = 0x3000;
constexpr char32_t kWebdingsGlyph = 108;

// The two draw methods ask this only about characters that have no estimated advance. A match
// draws nothing and leaves the pen where it is.
bool IsSkippedControl(char32_t ch) {
    return ch == '\r' || ch == '\n' || ch == '\t' || ch == 0xA0 || ch == 0xE5E5;
}

// StringAdvance and DrawString must use the same list. For a mark with left -6 and width 5,
// DrawString blits at gx + 6, so the blit's own addition of left lands the ink on the pen, and
// StringAdvance charges 5.
bool IsPlacedCombiningMark(char32_t ch) {
    return ch == 0x300 || ch == 0x301 || ch == 0x303 || ch == 0x309 || ch == 0x323;
}

struct Point {
    int32_t x, y;
};

// Halves go away from zero, so 2.5 gives 3 and -2.5 gives -3.
int32_t RoundToInt(double v) {
    return static_cast<int32_t>(std::lround(v));
}

// Turns `point` about `origin` by `degrees`, clockwise on a y-down screen.
Point RotateGlyphPoint(Point origin, Point point, int32_t degrees) {
    const float radians = static_cast<float>(degrees) * kRadiansPerDegreeFloat;
    const double c = std::cos(double(radians)), s = std::sin(double(radians));
    const double dx = point.x - origin.x, dy = point.y - origin.y;
    // Only the offset is rounded, and the whole origin is added afterwards. At 90 degrees an
    // offset of (10, 0) becomes (0, 10), which is below the origin.
    return {RoundToInt(dx * c - dy * s) + origin.x, RoundToInt(dx * s + dy * c) + origin.y};
}

}  // namespace

// Both advances come from the same estimate, once with the engine's pitch setting and once with
// true passed in its place. A character without an estimate gets 0 for both, so the difference
// passed to ResolveGlyph is 0 as well.
FontEngine::PlacedChar FontEngine::EstimatePlacement(char32_t ch) const {
    if (!IsEstimatedChar(ch)) return {ch, 0, 0, false};
    return {ch, AdvanceToPixels(EstimateAdvance(ch, defaultFixedPitch_)),
            AdvanceToPixels(EstimateAdvance(ch, true)), true};
}

char32_t FontEngine::DrawRemap(char32_t ch) const {
    const std::u16string_view name(faceName_.data(), faceNameLength_);
    if (name == u"Webdings" || name == u"webdings") return kWebdingsGlyph;
    return RemapForFaceName(ch);
}

// The first rule that applies wins, so the order of the tests is the precedence. A given advance
// of 0 means that the caller leaves the choice to the rules below.
int32_t FontEngine::StringAdvance(const PlacedChar& c, const ResolvedGlyph& r, int16_t given,
                                  const int32_t* italicAdvance) const {
    if (given != 0) return given;
    // With an angle set, the glyph's own extents play no part. The pen still runs along the
    // unturned line, and PlaceRotated turns each position afterwards.
    if (angle_ != 0) return c.reference ? c.reference : AdvanceToPixels(firstAdvance_);
    if (c.estimated && (bold_ || italic_) && !flowingLayout_) return c.requested;
    if (italicAdvance) return *italicAdvance + extraAdvance_;
    if (c.estimated && !flowingLayout_) return c.requested;
    if (!r.glyph) return std::max(0, r.blankAdvance + extraAdvance_);
    // A placed mark that reaches left of its origin is drawn from the pen onward (DrawString moves
    // it right by its bearing), so it takes its whole width.
    if (IsPlacedCombiningMark(c.ch) && r.glyph->left < 0) return r.glyph->width;
    // The advance reaches the right edge of the ink: left 1, width 8 and an extra of -2 give 7.
    // The floor of 0 keeps a large negative extra from moving the pen back.
    return std::max(0, r.glyph->left + r.glyph->width + extraAdvance_);
}

// Turns gx and gy in place. The result rejects only positions past the right or bottom edge; those
// left of or above the target pass and are left to the blit's clipping.
bool FontEngine::PlaceRotated(const GlyphSink& sink, int32_t x, int32_t y, int32_t& gx, int32_t& gy) const {
    Point at;
    if (rotationOriginX_ != 0 && rotationOriginY_ != 0) {
        const Point p = RotateGlyphPoint({rotationOriginX_, rotationOriginY_}, {gx, gy}, angle_);
        const int32_t drop = pixelHeight_ + 1;
        // The point pixelHeight_ + 1 below p is swung about p and then lifted by the same
        // distance. With a drop of 20 at 90 degrees, (p.x, p.y + 20) turns to (p.x - 20, p.y), and
        // the glyph goes to (p.x - 20, p.y - 20).
        const Point q = RotateGlyphPoint(p, {p.x, p.y + drop}, angle_);
        at = {q.x, q.y - drop};
    } else {
        at = RotateGlyphPoint({x, y}, {gx, gy}, angle_);
    }
    gx = at.x;
    gy = at.y;
    return at.x < sink.Width() && at.y < sink.Height();
}

void FontEngine::DrawGlyphCopies(GlyphSink& sink, int32_t gx, int32_t gy, const GlyphBitmap& glyph,
                                 bool withRelief) {
    if (shadowColor_ != -1) {
        // Integer division gives an offset of 1 below a height of 30, 2 from 30 to 59 and 3 from
        // 60. The shadow is blitted first so that the text covers it.
        const int32_t d = pixelHeight_ / 30 + 1;
        sink.BlitGlyph(gx + d, gy + d, glyph, static_cast<uint32_t>(shadowColor_));
    }
    sink.BlitGlyph(gx, gy, glyph, textColor_);
    if (!withRelief) return;
    // Emboss wins when both flags are set.
    if (emboss_)
        sink.BlitGlyph(gx - 1, gy - 1, glyph, kWhiteColor);
    else if (engrave_)
        sink.BlitGlyph(gx + 1, gy + 1, glyph, kWhiteColor);
}

int32_t FontEngine::DrawString(GlyphSink& sink, int32_t x, int32_t y, std::u16string_view text,
                               const int16_t* advances) {
    baselineShift_ = 0;
    if (text.data() == nullptr) return 0;
    // An italic run advances by its upright glyphs, measured before anything is drawn.
    int32_t* italicAdvances = nullptr;
    if (text.size() >= 2 && italic_) {
        // A failed allocation does not stop the drawing: the pointer stays null and StringAdvance
        // falls through to its later rules.
        italicAdvances = static_cast<int32_t*>(TryMemAlloc(sizeof(int32_t) * text.size()));
        for (size_t i = 0; italicAdvances && i < text.size(); ++i)
            italicAdvances[i] =
                EndsSurrogatePair(text, i) ? 0 : AdvanceToPixels(ItalicCharAdvance(CharacterAt(text, i)));
    }
    const int32_t spaceAdvance = AdvanceToPixels(EstimateAdvance(kSpace, defaultFixedPitch_));
    // The pen may run far past any target on hostile sizes and lengths: it is kept wide and only
    // positions that a target could hold are drawn.
    int64_t pen = 0;
    for (size_t i = 0, next = 0; i < text.size(); i = next) {
        // A surrogate pair is one character; its low unit's given advance, if any, follows the
        // high one's.
        const bool pair = StartsSurrogatePair(text, i);
        next = i + (pair ? 2 : 1);
        const PlacedChar c = EstimatePlacement(CharacterAt(text, i));
        if (c.ch == kSpace) {
            pen += c.requested;
            continue;
        }
        if (!c.estimated && IsSkippedControl(c.ch)) continue;
        if (c.ch == kIdeographicSpace) {
            pen += spaceAdvance;
            continue;
        }
        const GlyphScale scale{c.reference, c.requested};
        ResolvedGlyph r =
            ResolveGlyph(DrawRemap(c.ch), c.requested - c.reference, c.estimated ? &scale : nullptr);
        // An unresolved glyph leaves the pen still, even when the caller gave an advance for it.
        if (!r.found) continue;
        const int16_t given =
            advances ? SaturateCast<int16_t>(double(advances[i]) + (pair ? advances[i + 1] : 0)) : 0;
        const int32_t advance = StringAdvance(c, r, given, italicAdvances ? &italicAdvances[i] : nullptr);
        const int64_t wideX = x + pen;
        int32_t gx = static_cast<int32_t>(std::clamp<int64_t>(wideX, -kFarOutside, kFarOutside));
        const int64_t wideY = int64_t{y} - baselineShift_;
        int32_t gy = static_cast<int32_t>(std::clamp<int64_t>(wideY, -kFarOutside, kFarOutside));
        // Equality shows that clamping changed nothing. A clamped position would put the glyph in
        // a false place, so it is not drawn, but the pen still moves on below.
        if (r.glyph && wideX == gx && wideY == gy) {
            bool visible;
            if (angle_ == 0) {
                const int64_t top = int64_t{gy} + r.glyph->topOffset;
                // With gx at -20, an advance of 8 ends at -12 and the glyph is skipped, while an
                // advance of 25 ends at 5 and it is drawn. The right edge is left to the blit.
                visible =
                    !(gx < 0 && int64_t{gx} + advance < 0) && top + r.glyph->rows > 0 && top < sink.Height();
            } else {
                visible = PlaceRotated(sink, x, y, gx, gy);
            }
            if (visible)
                DrawGlyphCopies(sink, IsPlacedCombiningMark(c.ch) ? gx - r.glyph->left : gx, gy, *r.glyph,
                                true);
        }
        ReleaseResolved(r);
        pen += advance;
    }
    MemFree(italicAdvances);
    baselineShift_ = 0;
    return AdvanceFromPixels(SaturateCast<int32_t>(double(pen)));
}

// Every return is in the caller's units: estimates go back as they are, and ink measured in pixels
// passes through AdvanceFromPixels.
int32_t FontEngine::DrawChar(GlyphSink& sink, int32_t x, int32_t y, char32_t ch) {
    const PlacedChar c = EstimatePlacement(ch);
    if (ch == kSpace) return EstimateAdvance(kSpace, defaultFixedPitch_);
    if (!c.estimated && IsSkippedControl(ch)) return 0;
    if (ch == kIdeographicSpace) return EstimateAdvance(kSpace, defaultFixedPitch_);
    const GlyphScale scale{c.reference, c.requested};
    ResolvedGlyph r = ResolveGlyph(ch, c.requested - c.reference, c.estimated ? &scale : nullptr);
    if (!r.found) return 0;
    int32_t ink = r.blankAdvance + extraAdvance_;
    if (r.glyph) {
        int32_t centring = 0;
        // A glyph 10 wide in a requested 16 moves right by 3. The shift does not enter the
        // returned advance.
        if (faceCode_ != defaultFaceCode_ && angle_ == 0 && r.glyph->width < c.requested)
            centring = (c.requested - r.glyph->width) / 2;
        DrawGlyphCopies(sink, x + centring, y, *r.glyph, false);
        ink = r.glyph->left + r.glyph->width + extraAdvance_;
    }
    ReleaseResolved(r);
    if (c.estimated && italic_) return EstimateAdvance(ch, defaultFixedPitch_);
    return AdvanceFromPixels(ink);
}

}  // namespace kx
