// Primitives with interned line formats, and the rules and borders built from them.
#include "wordproc/output/rules_output.h"

#include <algorithm>

#include "pageobj/model/drawn_objects.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/output_layout.h"
#include "wordproc/output/page_output.h"

namespace kx {
namespace {

// Dash values outside this range are drawn by EmitLine as the first one; 0 is not drawn at all.
constexpr uint8_t kFirstDash = 1, kLastDash = 12;

// Looks up or adds the line format first and then the object that refers to it by index. If no
// format is available the primitive is still made, with kNoIndex. A null target or a missing
// object gives null.
PagePrimitive* AddPrimitive(WpPageOutput& output, PageObjectPage* target, PrimitiveType type,
                            const ObjectBounds& bounds, const LinePen& pen, int32_t fillColor) {
    if (!target) return nullptr;
    // The format stores the width in 16 bits, so it is held between 0 and 65535 before the cast.
    const auto format = output.findOrAddLineFormat(static_cast<uint16_t>(std::clamp(pen.width, 0, 0xFFFF)),
                                                   pen.kind, pen.dash, pen.color, fillColor);
    auto* primitive = ObjectAs<PagePrimitive>(
        output.builder().AddObject(target, static_cast<uint32_t>(ObjectKind::Primitive)));
    if (!primitive) return nullptr;
    primitive->bounds = bounds;
    primitive->lineFormat = format ? static_cast<int16_t>(*format) : kNoIndex;
    primitive->type = static_cast<uint8_t>(type);
    return primitive;
}

ObjectBounds BoxOf(const Rect& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

}  // namespace

void EmitLine(WpPageOutput& output, PageObjectPage* target, Point from, Point to, const LinePen& pen) {
    if (pen.dash == 0 || pen.color == kNoLineColor) return;
    LinePen drawn = pen;
    if (drawn.dash < kFirstDash || drawn.dash > kLastDash) drawn.dash = kFirstDash;
    // For a line the bounds hold the two end points, not a position and a size. From 100, 50 to
    // 400, 50 is stored as just those four numbers, where a rectangle with left 100 and right 400
    // would store a width of 300.
    AddPrimitive(output, target, PrimitiveType::Line, {from.x, from.y, to.x, to.y}, drawn, kNoLineColor);
}

// Unlike EmitLine, the pen is not checked: a pen with dash 0 and no colour still gives a filled
// area, which paragraph shading relies on.
PagePrimitive* EmitRectangle(WpPageOutput& output, PageObjectPage* target, const Rect& rect,
                             const LinePen& pen, int32_t fillColor) {
    return AddPrimitive(output, target, PrimitiveType::Rectangle, BoxOf(rect), pen, fillColor);
}

PagePrimitive* EmitEllipse(WpPageOutput& output, PageObjectPage* target, const Rect& rect, const LinePen& pen,
                           int32_t fillColor) {
    return AddPrimitive(output, target, PrimitiveType::Ellipse, BoxOf(rect), pen, fillColor);
}

namespace {

// A separator's border as a pen: its style byte is the dash (0 draws nothing).
LinePen SeparatorPen(const SeparatorBorder& border) {
    return {
        .color = static_cast<int32_t>(border.color), .width = border.width, .kind = 1, .dash = border.style};
}

struct Separator {
    int32_t offset = 0;  // from the frame's edge
    int32_t length = 0;
    LinePen pen;
};

// A header's or footer's separator; the page's text width when no length is given.
bool BandSeparator(const WpPage& page, const FrameNode& frame, Separator& out) {
    const bool header = frame.kind == FrameKind::Header;
    // Only the frame that the page itself names as its header or footer gets the line. A false
    // result leaves the output as it was.
    if (&frame != (header ? page.headerFrame() : page.footerFrame())) return false;
    const HeaderFooterSettings& band = header ? page.headerBand : page.footerBand;
    if (!band.separatorLine) return false;
    const PageSetup& setup = page.pageSetup;
    // The text extent runs along the line: page width less side margins for horizontal text,
    // height less top and bottom margins otherwise. A width of 12240 with margins of 1440 on both
    // sides gives 9360.
    const int32_t textExtent = setup.direction ? page.pageSize.height - setup.marginTop - setup.marginBottom
                                               : page.pageSize.width - setup.marginLeft - setup.marginRight;
    // The offset is to the middle of the line, so half its width is added to the spacing: width 20
    // and spacing 100 give 110.
    out.offset = band.separatorBorder.width / 2 + band.secondSpacing;
    out.length = band.separatorLength > 0 ? band.separatorLength : textExtent;
    out.pen = SeparatorPen(band.separatorBorder);
    return true;
}

// Works like the band separator, but the settings come from the document's engine record, and
// without that record there is no line. When no length is given, the line takes the extent of the
// frame rather than that of the page's text.
bool NoteSeparator(const WpDocument& document, const FrameNode& frame, bool vertical, Separator& out) {
    if (!document.engineRecord) return false;
    const NoteSettings& notes = document.engineRecord->footnotes;
    if (!notes.separatorLine) return false;
    const int32_t extent = vertical ? frame.rect.bottom - frame.rect.top : frame.rect.right - frame.rect.left;
    out.offset = notes.separatorBorder.width / 2 + notes.spaceBelowSeparator;
    out.length = notes.separatorLength > 0 ? notes.separatorLength : extent;
    out.pen = SeparatorPen(notes.separatorBorder);
    return true;
}

}  // namespace

void EmitSeparatorLine(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage& page,
                       const FrameNode& frame) {
    const uint8_t direction = page.pageSetup.direction;
    // Only directions 0 and 1 have a placement here; for other values nothing is drawn.
    if (direction > 1) return;
    const bool vertical = direction == 1;
    Separator s;
    int32_t line = 0;  // y of a horizontal separator, x of a vertical one
    switch (frame.kind) {
        case FrameKind::Header:
            if (!BandSeparator(page, frame, s)) return;
            // The header's line lies outside the frame, on the side towards the body: with a
            // bottom edge of 1000 and an offset of 110 it is drawn at 1110. The footer below does
            // the same on its opposite side.
            line = vertical ? frame.rect.left - s.offset : frame.rect.bottom + s.offset;
            break;
        case FrameKind::Footer:
            if (!BandSeparator(page, frame, s)) return;
            line = vertical ? frame.rect.right + s.offset : frame.rect.top - s.offset;
            break;
        case FrameKind::FootnoteArea:
            // The area holds its separator's space above its text: the line sits in it, clear of the body.
            if (!NoteSeparator(document, frame, vertical, s)) return;
            // The text rectangle counts from the frame, so the frame's own edge is added. With a
            // frame top of 9000, a text top of 300 and an offset of 110 the line is at 9190, above
            // the text that begins at 9300.
            line = vertical ? frame.rect.right - frame.textRect.right + s.offset
                            : frame.rect.top + frame.textRect.top - s.offset;
            break;
        default:
            return;
    }
    // The line starts at the frame's top or left edge and runs for its length from there; a
    // shorter line is not centred.
    if (vertical)
        EmitLine(output, target, {line, frame.rect.top}, {line, frame.rect.top + s.length}, s.pen);
    else
        EmitLine(output, target, {frame.rect.left, line}, {frame.rect.left + s.length, line}, s.pen);
}

// Draws the lines between bands and then those between the columns of each band, limited to the
// text area of the page. The two rules are switched on separately, so either can appear without
// the other.
void EmitColumnRules(WpPageOutput& output, PageObjectPage* target, const WpPage& page) {
    const PageSetup& setup = page.pageSetup;
    const SeparatorRule& bandRule = setup.bandRule;
    const SeparatorRule& columnRule = setup.columnRule;
    const int bands = setup.bandCount();
    if (bands == 0 || setup.columnCounts[0] == 0) return;
    const Rect clip = page.textRect();
    const bool vertical = setup.direction != 0;
    if (bands > 1 && bandRule.shown()) {
        const LinePen pen{.color = static_cast<int32_t>(bandRule.color),
                          .width = bandRule.width,
                          .kind = bandRule.style,
                          .dash = 1};
        // There is one line fewer than there are bands: 3 bands have gaps 0 and 1.
        for (int b = 0; b + 1 < bands; ++b) {
            Point a, z;
            if (!setup.bandSeparator(b, page.pageSize.width, a, z)) continue;
            if (!vertical) {
                // A line that lies on the edge of the text area or beyond it is dropped, as it
                // would not separate anything there. One inside is kept and only its ends are cut
                // to the area.
                if (a.y <= clip.top || a.y >= clip.bottom) continue;
                a.x = std::max(a.x, clip.left), z.x = std::min(z.x, clip.right);
            } else {
                if (a.x <= clip.left || a.x >= clip.right) continue;
                a.y = std::max(a.y, clip.top), z.y = std::min(z.y, clip.bottom);
            }
            EmitLine(output, target, a, z, pen);
        }
    }
    if (!columnRule.shown()) return;
    // The rule's dash goes into the pen here, while the band pen above has a fixed dash and takes
    // its kind from the rule's style. A column rule with dash 0 is therefore dropped by EmitLine.
    const LinePen pen{.color = static_cast<int32_t>(columnRule.color),
                      .width = columnRule.width,
                      .kind = 1,
                      .dash = columnRule.dash};
    for (int b = 0; b < bands; ++b)
        for (int g = 0; g + 1 < setup.columnCounts[b]; ++g) {
            Point a, z;
            if (!setup.columnSeparator(b, g, a, z)) continue;
            // Columns stand beside each other where bands are stacked, so the axes of the two
            // tests are swapped compared with the band lines.
            if (!vertical) {
                if (a.x <= clip.left || a.x >= clip.right) continue;
                a.y = std::max(a.y, clip.top), z.y = std::min(z.y, clip.bottom);
            } else {
                if (a.y <= clip.top || a.y >= clip.bottom) continue;
                a.x = std::max(a.x, clip.left), z.x = std::min(z.x, clip.right);
            }
            EmitLine(output, target, a, z, pen);
        }
}

// Draws a line near the bottom of each paragraph from first to last, with one set of properties
// for the whole run.
void EmitParagraphBorders(WpPageOutput& output, WpDocument& document, PageObjectPage* target,
                          const FrameNode& frame, ParagraphNode* first, ParagraphNode* last,
                          const ParaProps& props) {
    if (props.borderColor == kNoColorValue) return;
    // Half the line's width plus 1 lifts the line off the bottom edge so that it stays inside the
    // paragraph: a width of 20 puts its middle 11 above.
    const int32_t h = props.borderWidth / 2 + 1;
    const LinePen pen{.color = static_cast<int32_t>(props.borderColor),
                      .width = props.borderWidth,
                      .kind = props.borderStyle2,
                      .dash = props.borderStyle};
    // The walk ends after last has been handled; if last is null or not reached, it ends with the
    // chain. A paragraph without bounds is passed over and does not stop the others.
    for (ParagraphNode* p = first; p; p = p == last ? nullptr : p->next) {
        Rect r;
        if (output.layout().paragraphBounds(document, frame, *p, r))
            EmitLine(output, target, {r.left, r.bottom - h}, {r.right, r.bottom - h}, pen);
    }
}

// Neighbouring paragraphs with the same shading are drawn as one rectangle, so no seams show
// between them. If paragraphs 2 to 4 match, the area is the union of the bounds of 2 and 4.
void EmitParagraphShading(WpPageOutput& output, WpDocument& document, PageObjectPage* target,
                          const FrameNode& frame) {
    ParagraphList* list = frame.paragraphs();
    if (!list) return;
    const ParaPropsPool& pool = document.paraPropsPool;
    const LinePen noPen{.color = kNoLineColor, .width = 0, .kind = 1, .dash = 0};
    ParagraphNode* first = list->first();
    for (ParagraphNode* start = ParagraphNode::nextWithShading(pool, first, first); start;) {
        ParagraphNode* end = ParagraphNode::lastWithSameShading(pool, first, start);
        Rect a, b, both;
        // If either end of the run has no bounds, or the union fails, the run is left unshaded and
        // the walk still goes on behind it.
        if (end && output.layout().paragraphBounds(document, frame, *start, a) &&
            output.layout().paragraphBounds(document, frame, *end, b) && RectUnion(both, a, b))
            EmitRectangle(output, target, both, noPen, pool.at(end->paraIndex).shadeColor);
        // Going on from the paragraph behind the run makes sure that the loop moves forward. No
        // end, or nothing behind it, finishes the walk.
        ParagraphNode* after = end ? end->next : nullptr;
        start = after ? ParagraphNode::nextWithShading(pool, first, after) : nullptr;
    }
}

}  // namespace kx
