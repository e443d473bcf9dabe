// Text nodes: for the first point of a text node the engine chooses a font size, margins,
// anchoring, alignment and bullets that fit the node's box, and keeps them in the group for the
// output to write into the text of every point of the group.
#include <algorithm>
#include <string>

#include "base/checked.h"
#include "base/code_page.h"
#include "base/units.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"
#include "ooxml/diagram/diagram_engine.h"

namespace kx {
namespace {

using CT = DiagramConstraintType;

constexpr int32_t kOnePoint = 20;  // twentieths of a point
// 65 points, or 1300 in the unit used here. It limits the font size when the group has no primary
// font size constraint.
constexpr int32_t kDefaultFontCap = 65 * kOnePoint;
constexpr double kDefaultMarginFactor = 0.56;  // of the font size
constexpr double kLineHeightFactor = 1.35;     // of the font size
// Kinds of margin, compared with what ResolveMargin returns: a factor of the font size, or a
// length that does not depend on it.
constexpr int32_t kMarginFactor = 2, kMarginLength = 5;

namespace Align {
// Unset and Centre share the value 1, so an explicit centre cannot be told from no choice, and
// text without a choice is centred. The value 0 is outside this list and means that no paragraph
// alignment is written.
constexpr uint8_t Unset = 1, Centre = 1, Left = 5, Right = 6;
}
namespace Anchor {
constexpr uint8_t None = 0, Bottom = 2, Middle = 3, Top = 6;
}
// Gravity swaps the box's sides at quarter turns, None turns the text back at right angles, and
// Upright does neither.
enum class RotationMode : int32_t { None = 0, Gravity = 1, Upright = 2 };

struct Margin {
    int32_t kind = kMarginFactor;
    double value = kDefaultMarginFactor;

    // A factor margin follows the font: at size 400 (20 points) the default 0.56 gives 224 twips.
    // A length ignores fontSize.
    int32_t twips(int32_t fontSize) const {
        return kind == kMarginFactor ? DiagramLength(fontSize * value) : DiagramLength(value);
    }
};

// The working record of one text fit.
struct TextFit {
    int32_t fontSize = 0;   // twentieths of a point
    int32_t lineWidth = 0;  // twips
    Margin left, top, right, bottom;
};

struct TextParams {
    uint8_t align = Align::Unset;
    int32_t bulletLevel = 0;
    RotationMode rotation = RotationMode::None;
    int8_t horizontalCentring = -1;
    uint8_t verticalAnchor = Anchor::Middle;
};

// Without an algorithm the defaults stand: centred, no bullet, anchored in the middle.
TextParams ReadTextParams(const DiagramLayoutNode& node) {
    TextParams t;
    if (!node.algorithm) return t;
    // "ctr" 0, "l" 1, "r" 2 of the paragraph alignments; "ctr" 1 of the horizontal anchors;
    // "mid" 1, "t" 2 of the vertical ones.
    for (const DiagramParamEntry& entry : node.algorithm->params) {
        switch (entry.id) {
            case DiagramParam::ParTxLTRAlign:
                // The first alignment other than centre wins, whichever of the two parameters
                // holds it, because later ones no longer find Unset.
                if (t.align == Align::Unset && entry.value != 0)
                    t.align = entry.value == 1 ? Align::Left : Align::Right;
                break;
            case DiagramParam::ParTxRTLAlign:
                if (t.align == Align::Unset && entry.value != 0)
                    t.align = entry.value == 1 ? Align::Right : Align::Left;
                break;
            case DiagramParam::StBulletLvl:
                // Zero both drops an alignment read earlier and blocks one read later, so the
                // order of the parameters does not matter. This happens even when bullets are
                // disabled for the node.
                t.align = 0;
                if (node.variables.bulletEnabled != 0) t.bulletLevel = entry.value;
                break;
            case DiagramParam::AutoTxRot:
                t.rotation = static_cast<RotationMode>(entry.value);
                break;
            case DiagramParam::TxAnchorHorz:
            case DiagramParam::TxAnchorHorzCh:
                // Any other value leaves -1, which is passed on to the group as it is.
                if (entry.value == 1) t.horizontalCentring = 1;
                break;
            case DiagramParam::TxAnchorVert:
            case DiagramParam::TxAnchorVertCh:
                t.verticalAnchor = entry.value == 1   ? Anchor::Middle
                                   : entry.value == 2 ? Anchor::Top
                                                      : Anchor::Bottom;
                break;
            default:
                break;
        }
    }
    return t;
}

// The first call, with no buffer, asks only for the length; the second fills the string. A zero or
// negative length gives an empty string.
std::u16string Utf16(const OpcString& text) {
    const int units = Utf8ToWide(text.c_str(), static_cast<int>(text.size()), nullptr, 0);
    std::u16string wide(static_cast<size_t>(std::max(units, 0)), u'\0');
    if (units > 0) Utf8ToWide(text.c_str(), static_cast<int>(text.size()), wide.data(), units);
    return wide;
}

struct MeasuredRun {
    const TextRun* run = nullptr;
    int32_t width = 0;
};

// The run of the group's text that measures widest at the state's size.
MeasuredRun WidestRun(const DiagramPresGroup& group, TextStyleState& state) {
    MeasuredRun widest;
    // All of the group's points are measured, not just the first, because one set of text settings
    // serves the whole group.
    for (const DiagramPresPoint* point : group.points) {
        if (point->flags & DiagramPointFlag::PresParOf) continue;
        const DiagramPoint* data = point->associatedPoint();
        if (!data || !data->text) continue;
        for (const std::unique_ptr<TextParagraph>& paragraph : data->text->paragraphs)
            for (const TextRun& run : paragraph->runs) {
                if (run.kind != TextRun::Kind::Run || run.text.empty()) continue;
                const int32_t width = state.TextAdvance(Utf16(run.text));
                // The first run is taken even at width 0, so a caller that divides by the width
                // must test it. Among equal widths the earliest run stays.
                if (!widest.run || width > widest.width) widest = {&run, width};
            }
    }
    return widest;
}

// Depends on the current font size through factor margins: a 4000 twip line at size 400 with
// default margins leaves 3552. Wide margins can make it negative.
int32_t Available(const TextFit& fit) {
    return fit.lineWidth - fit.left.twips(fit.fontSize) - fit.right.twips(fit.fontSize);
}

// Leaves the state set to this size.
int32_t Measure(TextStyleState& state, const TextRun& run, int32_t size) {
    state.SetSize(size, 1000);
    return state.TextAdvance(Utf16(run.text));
}

// A run wider than the line shrinks the font in proportion, and then point by point to the largest
// size at which it fits: the margins shrink with the font, so the proportional size is often a
// point or two smaller than the line holds. A run that fits keeps the size the height gave, which
// is already the largest the box holds.
void ShrinkToWidestRun(TextStyleState& state, const TextRun& run, int32_t width, TextFit& fit) {
    const int32_t heightFit = fit.fontSize;
    // For a run of 7104 at size 400 with 3552 available, this gives 200. The margins then shrink
    // too, leaving 3776, which is why larger sizes are tried below. The lower limit of one point
    // also covers a negative available width.
    fit.fontSize = std::max(kOnePoint, DiagramLength(double(fit.fontSize) * Available(fit) / width));
    if (Measure(state, run, fit.fontSize) > Available(fit)) {
        // The size test ends the loop even if the run never fits.
        while (fit.fontSize > kOnePoint && Measure(state, run, fit.fontSize) > Available(fit))
            fit.fontSize -= kOnePoint;
        return;
    }
    while (fit.fontSize + kOnePoint <= heightFit) {
        fit.fontSize += kOnePoint;
        if (Measure(state, run, fit.fontSize) >= Available(fit)) {
            fit.fontSize -= kOnePoint;
            break;
        }
    }
}

// Without a font engine or a positive size nothing is measured, and the size found from the height
// is stored as it is.
void FitTextWidth(DiagramPresGroup& group, TextFit& fit) {
    if (GetFontEngine() && fit.fontSize > 0) {
        TextStyleState state;
        state.SetMapping(TextStyleState::Mapping::Twips, 100, 200, 200);
        state.SetSize(fit.fontSize, 1000);
        const MeasuredRun widest = WidestRun(group, state);
        if (widest.run && Available(fit) < widest.width && widest.width > 0)
            ShrinkToWidestRun(state, *widest.run, widest.width, fit);
    }
    auto settings = std::make_unique<DiagramTextSettings>();
    // Stored in whole points, so 1300 becomes 65; the clamp keeps the cast to 16 bits from
    // wrapping. The margins below use the unrounded size.
    settings->fontSize =
        static_cast<uint16_t>(std::clamp(MulDivRound(fit.fontSize, 1, kOnePoint), 0, 0xFFFF));
    settings->leftMargin = fit.left.twips(fit.fontSize);
    settings->topMargin = fit.top.twips(fit.fontSize);
    settings->rightMargin = fit.right.twips(fit.fontSize);
    settings->bottomMargin = fit.bottom.twips(fit.fontSize);
    group.textSettings = std::move(settings);
    group.textFlags |= DiagramTextFlag::Settings;
}

void SetBulletLevel(DiagramPresGroup& group, int32_t level) {
    // Only level 1 gets a bullet; other levels leave the group untouched.
    if (level != 1) return;
    group.bulletLevel = 1;
    auto bullet = std::make_unique<BulletProps>();
    bullet->kind = BulletKind::Character;
    bullet->character = u'\u2022';
    group.bullet = std::move(bullet);
    group.textFlags |= DiagramTextFlag::Bullet;
}

bool IsQuarterTurn(int32_t degrees) {
    // The remainder keeps the sign in C++, so 180 is added before the second one: -90 and 270 both
    // end as 90.
    return ((degrees % 180) + 180) % 180 == 90;
}

}  // namespace

// The node must have a group. Top and bottom margins come first because the font size from the
// height depends on them; left and right margins must be set before FitTextWidth, which narrows
// the line by them.
void ComputeTextSettings(DiagramLayoutNode& node, const DiagramRect& rect) {
    DiagramPresGroup& group = *node.group;
    const DiagramPresPoint* first = group.point(0);
    const int32_t k = first ? first->constraintListIndex : 0;
    TextParams params = ReadTextParams(node);
    const DiagramConstraintValue* capValue = FindConstraintValue(&group, k, CT::PrimFontSz);
    const int32_t cap = capValue ? PrimaryFontSize(node.model, capValue) : kDefaultFontCap;

    const int32_t rotation = group.currentShapeRotation();
    // Text that turns with the shape runs along the box's other side: a box 3000 wide and 1000
    // high then has lines of 1000 and a height of 3000.
    const bool sideways = params.rotation == RotationMode::Gravity && IsQuarterTurn(rotation);
    int32_t height = sideways ? rect.width : rect.height;
    TextFit fit;
    fit.lineWidth = sideways ? rect.height : rect.width;
    for (auto [type, margin] : {std::pair{CT::TMarg, &fit.top}, std::pair{CT::BMarg, &fit.bottom}}) {
        const DiagramConstraintValue* v = FindConstraintValue(&group, k, type);
        if (!v) continue;
        double out = 0.0;
        if (ResolveMargin(node, *v, out, sideways) == kMarginFactor) {
            margin->value = out;
        } else {
            // A fixed length is taken off the height once. The factor then becomes 0, so the
            // margin is not counted again in the line height, and the stored margin is 0.
            height -= DiagramLength(out);
            margin->value = 0.0;
            params.verticalAnchor = Anchor::None;
        }
    }
    // Each paragraph counts as one line. With default margins a paragraph takes 2.862 times the
    // font size, so a height of 2862 gives 1000 for one paragraph and 500 for two. With no
    // paragraphs the divisor is 0 and the cap is used instead.
    const double lines =
        (1.0 + fit.top.value + fit.bottom.value) * kLineHeightFactor * group.assocParagraphCount();
    fit.fontSize = std::min(lines > 0.0 ? DiagramLength(height / lines) : cap, cap);
    for (auto [type, margin] : {std::pair{CT::LMarg, &fit.left}, std::pair{CT::RMarg, &fit.right}}) {
        const DiagramConstraintValue* v = FindConstraintValue(&group, k, type);
        if (!v) continue;
        double out = 0.0;
        // Unlike the vertical margins, the kind is kept, so a fixed length stays the same while
        // the font shrinks.
        margin->kind = ResolveMargin(node, *v, out, !sideways);
        margin->value = out;
        // A fixed side margin also cancels the default centring; a left or right alignment already
        // chosen stays.
        if (margin->kind == kMarginLength && params.align == Align::Unset) params.align = 0;
    }
    FitTextWidth(group, fit);
    // A shape turned by 90 gets text turned by -90, which cancels it. Angles such as 45 are left
    // alone.
    if (rotation != 0 && params.rotation == RotationMode::None && rotation % 90 == 0) {
        group.textCounterRotation = -rotation;
        group.textFlags |= DiagramTextFlag::CounterRotation;
    }
    if (params.align != 0) {
        group.paragraphAlign = params.align;
        group.textFlags |= DiagramTextFlag::ParagraphAlign;
    }
    group.verticalAnchor = params.verticalAnchor;
    group.horizontalCentring = params.horizontalCentring;
    group.textFlags |= DiagramTextFlag::Anchors;
    if (params.bulletLevel != 0) SetBulletLevel(group, params.bulletLevel);
}

}  // namespace kx
