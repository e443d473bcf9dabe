// Vertical text frames: every character a box of its own down the column, upright or turned.
#include "pageobj/model/text_objects.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/output/frame_text.h"
#include "wordproc/output/output_layout.h"
#include "wordproc/output/page_output.h"
#include "wordproc/output/rules_output.h"

namespace kx {
namespace {

constexpr char16_t kTab = 9, kLineBreak = 11, kPageBreakChar = 12;
constexpr uint16_t kTurned = 90, kTurnedBack = 270;
constexpr char16_t kLastSymbolFontChar = 255;
constexpr int32_t kBreakRuleOffset = 15, kBreakRuleWidth = 20, kGreyRule = 0xC0C0C0;

bool IsEastAsianVertical(char16_t c) {
    return (c >= 11904 && c < 12256) || (c >= 4352 && c <= 4607) || (c >= 12352 && c <= 55203) ||
           (c >= 63744 && c <= 64255) || (c >= 65072 && c <= 65103);
}

}  // namespace

void EmitVerticalGlyph(WpPageOutput& output, WpDocument& document, PageObjectPage* target,
                       const TextAttr& attr, const VerticalGlyph& glyph) {
    auto* box =
        ObjectAs<PageTextBox>(output.builder().AddObject(target, static_cast<uint32_t>(ObjectKind::TextBox)));
    if (!box) return;
    const int32_t x = glyph.x + (glyph.columnWidth - glyph.glyphWidth) / 2;
    const int32_t centredY = glyph.y + (glyph.advance - glyph.glyphWidth) / 2;
    int32_t top = glyph.y;
    if (glyph.direction == 1 || glyph.ch <= kLastSymbolFontChar) {
        box->rotation = kTurned;
        top = centredY;
    } else if (glyph.direction == 3) {
        box->rotation = kTurnedBack;
        top = centredY;
    }
    box->bounds = {x, top + glyph.advance, glyph.glyphWidth, glyph.advance};
    box->SetLineMetrics(glyph.metrics.gap, glyph.metrics.descent, glyph.metrics.ascent);
    PageTextLine* line = output.builder().AddTextLine(*box);
    if (!line) return;
    const ScriptFace face = IsEastAsianVertical(glyph.ch) ? ScriptFace::EastAsian : ScriptFace::Latin;
    line->formatIndex = EmitCharFormat(output, document, attr, face);
    line->chars.push_back(glyph.ch);
    line->SyncArrays();
}

void EmitVerticalFrameText(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                           FrameNode& frame) {
    ParagraphList* list = frame.paragraphs();
    if (!list) return;
    // A vertical frame's lines are columns from right to left: a line's bottom is its distance from
    // the frame's right edge, and a cell's position its distance down the column.
    const int32_t right = frame.rect.right, top = frame.rect.top;
    for (ParagraphNode* node = list->first(); node; node = node->next) {
        if (node->lineBottom == kParkedLineBottom || node->charCount() == 0) continue;
        const int32_t width = node->lineAbove + node->lineBelow;
        const int32_t x = right - node->lineBottom;
        const LineMetrics metrics = LineMetricsOf(output, document, *node);
        for (int32_t i = 0; i < node->charCount(); ++i) {
            const CharCell& cell = *node->charAt(i);
            const TextAttr& attr = document.textAttrTable.at(cell.attr);
            const int32_t y = top + static_cast<int32_t>(node->cellX.at(i));
            const int32_t next =
                i + 1 < node->charCount() ? top + static_cast<int32_t>(node->cellX.at(i + 1)) : y + attr.size;
            if (cell.isAnchor()) {
                if (FrameNode* anchored = cell.frameById(&document); anchored && anchored->positionFlags())
                    EmitFrame(output, document, target, page, *anchored);
                continue;
            }
            if (!cell.isPlainText() || cell.unit == kTab || cell.unit == kParagraphMarkUnit ||
                cell.unit == kLineBreak)
                continue;
            if (cell.unit == kPageBreakChar) {
                EmitLine(output, target, {x + kBreakRuleOffset, frame.rect.top},
                         {x + kBreakRuleOffset, frame.rect.bottom},
                         {.color = 0, .width = kBreakRuleWidth, .kind = 1, .dash = 1});
                EmitLine(output, target, {x - kBreakRuleOffset, frame.rect.top},
                         {x - kBreakRuleOffset, frame.rect.bottom},
                         {.color = kGreyRule, .width = kBreakRuleWidth, .kind = 1, .dash = 1});
                continue;
            }
            EmitVerticalGlyph(output, document, target, attr,
                              {.ch = cell.unit,
                               .x = x,
                               .y = y,
                               .columnWidth = width,
                               .advance = std::max(1, next - y),
                               .glyphWidth = attr.size ? attr.size : kDefaultFontSize,
                               .metrics = metrics});
        }
    }
}

}  // namespace kx
