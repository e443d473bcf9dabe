/*
 * Works out the room the cells of a node take along and across the line and sums it up for the
 * line. measureCells comes first and fills advance, extra and height by cell index.
 * remeasureHeights and summarizeLine then build on these arrays instead of measuring text again,
 * and all three finish in finishHeights, which turns the greatest heights into lineHeight and
 * objectExtra. The shared minHeight is built up in cell order, because blanks take their height
 * from the cells before them. The free functions answer for single characters or nodes and leave
 * the layout state alone.
 */
#include "wordproc/layout/cell_metrics.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/wide_text.h"
#include "graphics/text/text_style.h"
#include "wordproc/layout/cell_measure.h"
#include "wordproc/layout/char_advance.h"
#include "wordproc/layout/line_layout_state.h"
#include "wordproc/layout/line_nodes.h"
#include "wordproc/layout/page_layout_services.h"
#include "wordproc/model/char_cell.h"
#include "wordproc/model/font_table.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"

namespace kx {

namespace {

constexpr uint8_t kHoldsAnchors = 0x01;    // flags40
constexpr uint8_t kValue22Text = 0x08;     // flags42
constexpr uint8_t kLineAnchorBits = 0xC0;  // FrameNode::flags0: the anchor counts in the object height
constexpr uint8_t kUprightDigits = 0x40;
constexpr uint8_t kRotateFlag = 0x80;

// Some fields are laid out like ordinary characters; their flag decides, not their kind.
bool IsTextAttr(const TextAttr& a) {
    return a.kind == CellKind::Text || (a.kind == CellKind::Field && (a.cellFlags & CellFlag::kCountsAsText));
}

// Both codes end a line, but summarizeLine lets only code 10 end the paragraph.
bool IsLineEnd(char16_t c) {
    return c == 10 || c == 11;
}

// The height of a space, a tab or a line end, which take the lowest height on the line before
// them; a line end right after an anchor keeps its own size as well.
int32_t BlankCellHeight(char16_t c, const TextAttr& attr, int32_t minHeight, bool endAfterAnchor) {
    // A lowest height of 0 means no cell has had a height yet, so the blank falls back on its own
    // size.
    if (!IsLineEnd(c)) return minHeight >= 1 ? minHeight : attr.size;
    // For a line end a lowest height of 1 counts as none too, since finishHeights puts 1 where no
    // height was found. With size 240 and a lowest height of 1, a line end is 240 high but a space
    // 1.
    const int32_t h = minHeight >= 2 ? minHeight : attr.size;
    return endAfterAnchor ? std::max<int32_t>(h, attr.size) : h;
}

// Letter spacing after a cell of advance a.
int32_t LetterSpacing(const TextAttr& attr, int32_t a) {
    if (attr.spacing == 0) return 0;
    if (attr.flags & TextFlag::kSpacingInTwips) return attr.spacing;
    // Here the spacing is a percentage of the advance, rounded to the nearest twip: 10 on an
    // advance of 125 gives 13.
    return static_cast<int32_t>(std::lround(static_cast<double>(a) * attr.spacing / 100.0));
}

// These are floating frames with one of the line anchor bits. Their height is gathered in
// maxObjectHeight, so that it does not raise the height of the text.
bool CountsAsObject(const FrameNode& frame) {
    return frame.positionFlags() == 0 && (frame.flags0 & kLineAnchorBits) != 0;
}

// A node whose previous node in flow continues the same logical paragraph without a line end: its
// leading spaces take no room.
bool ContinuesLine(const ParagraphNode* node) {
    const ParagraphNode* previous = node->prev();
    if (!previous || previous->endsParagraph()) return false;
    const CharCell* last = previous->charAt(previous->charCount() - 1);
    // A previous node without a last cell also counts as continuing, as it cannot have ended the
    // line.
    return !last || !(last->isPlainText() && IsLineEnd(last->unit));
}

}  // namespace

// Gives the upright forms: a comma becomes the ideographic comma and a full stop the ideographic
// full stop, but after a digit a middle dot, so that 3.5 still reads as a number.
char16_t VerticalPunctuation(char16_t c, char16_t previous) {
    if (c == 0x2C) return 0x3001;
    if (c == 0x2E) return previous >= u'0' && previous <= u'9' ? 0x00B7 : 0x3002;
    return c;
}

bool IsUprightInVertical(char16_t c, uint8_t flags) {
    const bool alnum = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    // Both conditions on the flags must hold: the upright bit set and the rotate bit clear.
    return alnum && (flags & kUprightDigits) && !(flags & kRotateFlag);
}

// The order of the tests sets the priority. Brackets, dashes and quotes in the table are rotated
// whatever the flags say, the middle dot and the ideographic comma and full stop are never
// rotated, and for the rest the rotate flag decides. The letter A is thus rotated with flag 0x80
// and upright with 0.
bool IsRotatedInVertical(char16_t c, uint8_t flags, int count) {
    (void)count;
    static constexpr char16_t kRotated[] = {0x002D, 0x005F, 0x0060, 0x007B, 0x007D, 0x007E, 0x0022, 0x0027,
                                            0x0028, 0x0029, 0x003C, 0x003D, 0x003E, 0x005B, 0x005D, 0x00A8,
                                            0x00B0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2025, 0x2026, 0x2032,
                                            0x2033, 0x2103, 0x212B, 0x223C, 0x3014, 0x3015, 0x30FC, 0xA2D0,
                                            0xA2D1, 0xFF08, 0xFF09, 0xFFE0, 0xFFE1, 0xFFE5};
    if (c >= 0x3008 && c <= 0x3011) return true;
    for (char16_t r : kRotated)
        if (c == r) return true;
    if (c == 0x00B7 || c == 0x3001 || c == 0x3002) return false;
    return (flags & kRotateFlag) != 0;
}

// The symbol character whose advance is the full East Asian size.
constexpr char16_t kFullWidthSymbol = 0xC778;

int32_t GlyphAdvanceForCharacter(char16_t c, int32_t size) {
    return c == kFullWidthSymbol ? size : size / 2;
}

int32_t CellHeight(const WpDocument* document, const ParagraphNode* node, int32_t index) {
    const CharCell* cell = node ? node->charAt(index) : nullptr;
    if (!cell || !document) return 0;
    if (cell->isAnchor()) {
        const FrameNode* frame = cell->frameById(document);
        // An in-line frame has a height here if the node belongs to a list with an owner;
        // otherwise, and for a floating frame, the anchor gives 0.
        const bool owned = node->list && node->list->owner;
        return frame && frame->positionFlags() != 0 && owned ? frame->extentY(true, false) : 0;
    }
    const TextAttr& attr = document->textAttrTable.at(cell->attr);
    return cell->unit < 0xFF ? attr.smallCapsSize : attr.size;
}

// Measured at one pixel a twip, a face's metrics come out in twips.
constexpr int16_t kTwipResolution = 1440;  // dots an inch

// Looks at runs of cells with one attribute and asks the font once for a run. The first cell of a
// run picks the East Asian or the Latin face for the whole run. A node without plain text besides
// its paragraph mark gives 0.
int32_t MaxAscentOrDescent(const WpDocument* document, const ParagraphNode* node, FontMetric metric) {
    if (!document || !node) return 0;
    int32_t best = 0;
    int32_t largestSize = 0;
    int32_t previousAttr = -1;
    TextStyleState style;
    for (int32_t i = 0, n = node->charCount(); i < n; ++i) {
        const CharCell& cell = *node->charAt(i);
        if (!cell.isPlainText() || cell.isParagraphMark() || cell.attr == previousAttr) continue;
        previousAttr = cell.attr;
        const TextAttr& attr = document->textAttrTable.at(cell.attr);
        // Only a run larger than all before it is measured: with sizes 200, 240 and 240 the font
        // is asked for the first two. The comparison uses the full size, also for raised text,
        // which is halved afterwards.
        if (attr.size <= largestSize) continue;
        largestSize = attr.size;
        const char16_t c = cell.unit;
        const bool eastAsian = (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x2FDF) ||
                               (c >= 0x3040 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
                               (c >= 0xFE30 && c <= 0xFE4F);
        int32_t size = attr.size;
        if (attr.style & TextStyle::kVerticalPosition) size /= 2;
        const char16_t* face =
            document->fontTable
                ? document->fontTable->faceName(eastAsian ? attr.eastAsianFace : attr.latinFace)
                : nullptr;
        style.SetMapping(TextStyleState::Mapping::Twips, 100, kTwipResolution, kTwipResolution);
        style.SetFaceName(face ? std::u16string_view(face, WideStrLen(face)) : std::u16string_view());
        style.SetFontBasic(size, attr.style & TextStyle::kBold, attr.style & TextStyle::kItalic, 0, 0, 0,
                           1000);
        best = std::max(best, metric == FontMetric::Ascent ? style.GetAscent() : style.GetDescent());
    }
    return best;
}

// Measures from the given cell on and keeps what is stored before it. Starting at 0 clears the
// sums; starting later carries them on, and position[from] must then already be valid, because the
// width used so far is taken from it.
bool LineLayoutState::measureCells(int32_t from) {
    const int32_t n = cellCount();
    const bool word = document->fromWordReader();
    const bool body = frame->kind == FrameKind::Body;
    // Body text and wrapping frames of fixed size break at the text width, so measuring can end
    // there. In other frames the line may grow, and measuring goes on past the width.
    const bool stopsAtWidth = body || (!frame->growsWithText() && frame->textWraps());
    int32_t running = 0;
    // Text aligned at a right tab stop past the right indent may stand out to the stop.
    const int32_t reach = rightTabReach();
    bool squeeze = false;
    if (from <= 0) {
        from = 0;
        segmentStart.clear();
        hasTable = 0;
        minHeight = maxTextHeight = maxObjectHeight = 0;
        squeeze = ContinuesLine(node);
    } else {
        ensureCells(from);
        running = position[static_cast<size_t>(from)] - textLeft;
    }
    ensureCells(std::min(n, from + 1));
    int32_t lastAttr = -1;
    const TextAttr* attr = nullptr;
    int32_t lastLineEnd = -1;
    char16_t previousUnit = 0;
    for (int32_t k = from; k < n; ++k) {
        const CharCell& cell = *cells->at(k);
        // Neighbouring cells mostly share an attribute, so the table is asked again only when the
        // index changes.
        if (cell.attr != lastAttr) {
            attr = &attrTable->at(cell.attr);
            lastAttr = cell.attr;
        }
        CellMeasure v;
        if (IsTextAttr(*attr)) {
            v = measureTextCell(k, cell, *attr, previousUnit, squeeze);
            if (IsLineEnd(cell.unit)) lastLineEnd = k;
        } else if (attr->kind == CellKind::Anchor) {
            v = measureAnchorCell(cell, *attr, word);
        } else if (attr->kind == CellKind::Note && attr->cellFlags != 0) {
            // A note number is as high as the small size of its attribute, like Latin text.
            v.advance = MeasureCell(document, frame, cell, vertical, cells, k, measurer);
            v.spacing = LetterSpacing(*attr, v.advance);
            v.height = attr->smallCapsSize;
            maxTextHeight = std::max(maxTextHeight, v.height);
        }
        previousUnit = cell.unit;
        // Updated after the cell is measured, so a blank sees the lowest height of the cells
        // before it and not its own. Cells without height are left out, or the minimum would stay
        // 0.
        if (v.height > 0 && (minHeight == 0 || v.height < minHeight)) minHeight = v.height;
        // The arrays must reach index k before the three writes below.
        ensureCells(k + 1);
        advance[size_t(k)] = v.advance;
        extra[size_t(k)] = v.spacing;
        height[size_t(k)] = v.height;
        running += v.advance + v.spacing;
        // The test follows the writes, so the cell that overflows is stored as well: with a text
        // width of 9000 and no reach, the cell that brings the sum to 9120 is kept and the next is
        // not measured.
        if (running > textWidth + reach) {
            // The cells after this one cannot be on the line: they stay unmeasured, which reads as 0.
            if (stopsAtWidth) break;
            if (lastLineEnd >= 0) {
                // The node is cut behind its last line end seen in this run: with line end 4 among
                // 10 cells, cells 5 to 9 go to another node. If the line end is the last cell
                // there is nothing to cut.
                if (lastLineEnd < n - 1) SplitParagraphAt(node, lastLineEnd + 1, nullptr, cursor);
                // The split changes the node's cells, so the pointer is fetched again before
                // finishHeights counts and reads them.
                cells = node->chars.get();
                break;
            }
        }
    }
    finishHeights(from == 0);
    return true;
}

LineLayoutState::CellMeasure LineLayoutState::measureTextCell(int32_t k, const CharCell& cell,
                                                              const TextAttr& attr, char16_t previousUnit,
                                                              bool& squeeze) {
    const char16_t c = cell.unit;
    CellMeasure v;
    if (c == 32 || c == 9 || IsLineEnd(c)) {
        const CharCell* first = cells->at(0);
        // A line end in second place behind an anchor is the mark of a paragraph holding just that
        // anchor, and it keeps at least its own size.
        v.height = BlankCellHeight(c, attr, minHeight, IsLineEnd(c) && k == 1 && first && first->isAnchor());
    } else {
        v.height = c <= 0xFF ? attr.smallCapsSize : attr.size;
    }
    const bool fieldCell = CharCell::isPageOrHiddenField(attr);
    v.advance = fieldCell ? MeasureFieldCell(document, frame, attr, cell)
                          : measurer->advance(document, cell.attr, attr, c, cells, k, node);
    // Comes before the letter spacing, since a percentage must be taken of the advance along the
    // vertical line, after any exchange with the height.
    if (vertical) verticalTextCell(k, c, attr, previousUnit, v);
    // At the start of a continued line the spaces lose their width but keep their height. squeeze
    // belongs to the caller and lasts over several cells, until the first text cell that is not a
    // space turns it off.
    if (squeeze && c == 32) {
        v.advance = 0;
        v.spacing = 0;
    } else {
        squeeze = false;
        if (c == 9 || IsLineEnd(c))
            v.spacing = 0;
        else
            v.spacing = LetterSpacing(attr, v.advance);
    }
    maxTextHeight = std::max(maxTextHeight, v.height);
    return v;
}

// Text in a vertical frame: characters that stand upright exchange advance and height, those that
// are drawn rotated keep them. The attribute bytes that could stand Latin letters upright are never
// written, so only the rotation table and the Word readers' rule decide.
void LineLayoutState::verticalTextCell(int32_t k, char16_t c, const TextAttr& attr, char16_t previousUnit,
                                       CellMeasure& v) {
    if (c == 32) {
        v.advance = v.height = attr.size / 2;
        return;
    }
    if (c == 12) {
        // This character takes the whole text width, so nothing after it fits on the same line.
        v.advance = textWidth;
        v.height = attr.size;
        return;
    }
    if (c == 9 || IsLineEnd(c)) {
        // A tab or line end keeps its measures if it is the first cell, or if it is a line end and
        // no text height is known yet; otherwise the line could end up without any height.
        // Elsewhere it takes no room.
        const bool keeps = k == 0 || (IsLineEnd(c) && maxTextHeight == 0);
        if (!keeps) v.advance = v.height = 0;
        return;
    }
    if (document->fromWordReader() && c < 0xFF) {
        // With the rotate flag passed in, the middle dot is the one code below 0xFF that changes
        // its measures; Latin letters and digits keep theirs and lie on their side.
        if (!IsRotatedInVertical(c, kRotateFlag, 0)) std::swap(v.advance, v.height);
        return;
    }
    if (c == 0x2C || c == 0x2E) {
        const char16_t shown = VerticalPunctuation(c, previousUnit);
        // The advance is that of the character shown in vertical text, not of the stored comma or
        // full stop.
        v.advance = measurer->advance(document, 0, attr, shown, nullptr, 0, nullptr);
    }
    // Halved before the exchange, so for an upright raised character the half height becomes its
    // advance along the line.
    if (attr.style & TextStyle::kVerticalPosition) v.height /= 2;
    // An upright character with advance 120 and height 240 takes 240 along the line and 120 across
    // it.
    if (!IsRotatedInVertical(c, 0, 0)) std::swap(v.advance, v.height);
}

LineLayoutState::CellMeasure LineLayoutState::measureAnchorCell(const CharCell& cell, const TextAttr& attr,
                                                                bool word) {
    CellMeasure v;
    FrameNode* anchored = cell.frameById(document);
    if (!anchored) return v;
    const bool inCell = frame->kind == FrameKind::Cell;
    // A floating table that stands in a cell's sole node, in a document from the Word readers,
    // gets the low two bits of flags1 set to 1, with the others kept: 0x06 becomes 0x05. This must
    // happen before positionFlags is read again below.
    if (word && inCell && anchored->isTable() && anchored->positionFlags() == 0 && !node->prev() &&
        !node->nextInFlow())
        anchored->flags1 = static_cast<uint8_t>((anchored->flags1 & ~3) | 1);
    if (anchored->positionFlags() != 0) {
        const int32_t w = anchored->extentX(true, word);
        const int32_t h = anchored->extentY(true, word);
        // In a vertical frame the line runs downwards, so the object's height is its advance and
        // its width counts as the height of the line.
        v.advance = vertical ? h : w;
        v.height = vertical ? w : h;
        if (anchored->isTable()) hasTable = 1;
    }
    v.spacing = LetterSpacing(attr, v.advance);
    // A floating frame has height 0 at this point; the split matters for keeping in-line frames in
    // the text height.
    if (CountsAsObject(*anchored))
        maxObjectHeight = std::max(maxObjectHeight, v.height);
    else
        maxTextHeight = std::max(maxTextHeight, v.height);
    node->flags40 |= kHoldsAnchors;
    return v;
}

void LineLayoutState::finishHeights(bool wholeNode) {
    const int32_t n = cellCount();
    // A node with a single cell, such as an empty paragraph, must still have some extent. A line
    // end without advance gets 1, and a cell without height gets its attribute's size if it is a
    // line end, else 1.
    if (wholeNode && n == 1) {
        const CharCell& cell = *cells->at(0);
        const TextAttr& attr = attrTable->at(cell.attr);
        const bool lineEnd = cell.isPlainText() && IsLineEnd(cell.unit);
        ensureCells(1);
        if (lineEnd && advance[0] == 0) advance[0] = 1;
        if (height[0] == 0) {
            const int32_t h = lineEnd && attr.size != 0 ? attr.size : 1;
            height[0] = h;
            maxTextHeight = std::max(maxTextHeight, h);
            if (minHeight == 0) minHeight = h;
        }
    }
    // From here on neither minimum nor text height is 0, so lineHeight is at least 1.
    if (minHeight == 0) minHeight = 1;
    if (maxTextHeight == 0) maxTextHeight = minHeight;
    lineHeight = maxTextHeight;
    // The part by which objects stand out above the text: objects of 500 over text of 240 give
    // 260, and lower objects give 0.
    objectExtra = std::max(0, maxObjectHeight - maxTextHeight);
}

// Builds the heights again from the stored ones after frames on the line have changed. Tables and
// blanks are worked out anew, other cells keep what measureCells stored. A missing anchored frame
// gives false at once, before finishHeights, so lineHeight and objectExtra then keep their old
// values.
bool LineLayoutState::remeasureHeights() {
    const int32_t n = cellCount();
    hasTable = 0;
    minHeight = maxTextHeight = maxObjectHeight = 0;
    ensureCells(n);
    for (int32_t k = 0; k < n; ++k) {
        const CharCell& cell = *cells->at(k);
        int32_t h = height[size_t(k)];
        bool object = false;
        if (cell.isAnchor()) {
            const FrameNode* anchored = cell.frameById(document);
            if (!anchored) return false;
            if (anchored->isTable()) {
                if (anchored->positionFlags() != 0) {
                    // Takes the extent across the line, as in measureAnchorCell, so a table that
                    // was cut shows its present size.
                    h = vertical ? anchored->extentX(true, false) : anchored->extentY(true, false);
                    hasTable = 1;
                } else {
                    h = 0;
                }
                height[size_t(k)] = h;
            }
            object = CountsAsObject(*anchored);
        } else if (h > 0 && !vertical && cell.isPlainText() &&
                   (cell.unit == 32 || cell.unit == 9 || IsLineEnd(cell.unit))) {
            // Blanks took their height from the cells before them, which may have changed: a
            // paragraph mark after a table that was cut would keep the whole table's height.
            const CharCell* first = cells->at(0);
            h = BlankCellHeight(cell.unit, attrTable->at(cell.attr), minHeight,
                                IsLineEnd(cell.unit) && k == 1 && first && first->isAnchor());
            height[size_t(k)] = h;
        }
        if (object)
            maxObjectHeight = std::max(maxObjectHeight, h);
        else
            maxTextHeight = std::max(maxTextHeight, h);
        // Must stay at the end of the loop body, because the next blank reads the minimum of the
        // cells up to here.
        if (h > 0 && (minHeight == 0 || h < minHeight)) minHeight = h;
    }
    finishHeights(false);
    return true;
}

// Reads the stored heights and advances and records in the node what the line contains. It
// therefore needs the arrays filled for the cells it covers.
bool LineLayoutState::summarizeLine() {
    const int32_t n = cellCount();
    hasTable = 0;
    minHeight = maxTextHeight = maxObjectHeight = 0;
    anchorIndexes.clear();
    spaceIndexes.clear();
    // The start and end bits are cleared first, since a node may have been split or joined since
    // they were set; the other bits stay.
    node->flags40 = static_cast<uint8_t>(node->flags40 &
                                         ~(ParagraphNode::kStartsParagraph | ParagraphNode::kEndsParagraph));
    const ParagraphNode* previous = node->prev();
    // The start depends on the node before: the first node, or one behind a finished paragraph,
    // begins a paragraph.
    if (!previous || previous->endsParagraph()) node->flags40 |= ParagraphNode::kStartsParagraph;
    ensureCells(n);
    int32_t lastAttr = -1;
    const TextAttr* attr = nullptr;
    for (int32_t k = 0; k < n; ++k) {
        const CharCell& cell = *cells->at(k);
        if (cell.attr != lastAttr) {
            attr = &attrTable->at(cell.attr);
            lastAttr = cell.attr;
        }
        const int32_t h = height[size_t(k)];
        bool object = false;
        if (attr->kind == CellKind::Anchor) {
            if (const FrameNode* anchored = cell.frameById(document)) {
                anchorIndexes.push_back(static_cast<uint16_t>(k));
                node->flags40 |= kHoldsAnchors;
                if (anchored->isTable()) hasTable = 1;
                object = CountsAsObject(*anchored);
            }
        } else if (attr->kind == CellKind::Field && attr->cellFlags != 0) {
            node->setFlag(ParaFlagNumber::FieldMarker, 1);
            if (attr->cellFlags & CellFlag::kCountsAsText) {
                if (attr->value22 != 0) node->flags42 |= kValue22Text;
                if (cell.unit == 10) node->flags40 |= ParagraphNode::kEndsParagraph;
            }
        } else if (attr->kind == CellKind::Bookmark && attr->cellFlags != 0) {
            node->setFlag(ParaFlagNumber::Bit2, 1);
        } else if (attr->kind == CellKind::Note) {
            switch (attr->cellFlags) {
                case CellFlag::kFootnoteReference:
                    node->setFlag(ParaFlagNumber::Bit3, 1);
                    // 0 means that no reference has been met yet. Neither value is reset here, so
                    // a first reference found earlier stays.
                    if (firstNoteRef == 0) firstNoteRef = cell.unit;
                    lastNoteRef = cell.unit;
                    break;
                case CellFlag::kFootnoteNumber:
                    node->setFlag(ParaFlagNumber::Bit12, 1);
                    break;
                case CellFlag::kEndnoteReference:
                    node->setFlag(ParaFlagNumber::Bit4, 1);
                    break;
                case CellFlag::kEndnoteNumber:
                    node->setFlag(ParaFlagNumber::Bit13, 1);
                    break;
                default:
                    break;
            }
        } else if (IsTextAttr(*attr)) {
            if (cell.unit == 10) node->flags40 |= ParagraphNode::kEndsParagraph;
            // Spaces squeezed to nothing at the start of a continued line have advance 0 and are
            // left out of the list.
            if (cell.unit == 32 && advance[size_t(k)] != 0 && attr->cellFlags == 0)
                spaceIndexes.push_back(static_cast<uint16_t>(k));
            if (attr->value22 != 0) node->flags42 |= kValue22Text;
        }
        if (h > 0 && (minHeight == 0 || h < minHeight)) minHeight = h;
        if (object)
            maxObjectHeight = std::max(maxObjectHeight, h);
        else
            maxTextHeight = std::max(maxTextHeight, h);
    }
    finishHeights(false);
    // Comes last because it relies on hasTable, which the loop has just settled.
    summarizeTableContinuation();
    return true;
}

void LineLayoutState::summarizeTableContinuation() {
    // The value is built from bits: 1 for a line with a table, 2 added when its first table goes
    // on from the previous node, 4 when its last table goes on in the next. A middle piece of a
    // long table ends with 7, the first piece with 5 and the last with 3.
    node->flags41 = 0;
    if (!hasTable) return;
    node->flags41 = 1;
    const CharCell* first = node->firstChar();
    const FrameNode* firstFrame = first && first->isAnchor() ? first->frameById(document) : nullptr;
    const ParagraphNode* previous = node->prev();
    const CharCell* previousLast = previous ? previous->charAt(previous->charCount() - 1) : nullptr;
    const FrameNode* previousFrame =
        previousLast && previousLast->isAnchor() ? previousLast->frameById(document) : nullptr;
    // The plain assignment is enough, because 3 still contains the table bit and nothing else has
    // been set yet.
    if (SameTable(previousFrame, firstFrame)) node->flags41 = 3;
    const CharCell* last = node->lastChar();
    const FrameNode* lastFrame = last && last->isAnchor() ? last->frameById(document) : nullptr;
    const ParagraphNode* next = NextNonEmpty(node);
    const CharCell* nextFirst = next ? next->charAt(0) : nullptr;
    const FrameNode* nextFrame =
        nextFirst && nextFirst->isAnchor() ? nextFirst->frameById(document) : nullptr;
    if (SameTable(lastFrame, nextFrame)) node->flags41 |= 0x04;
}

}  // namespace kx
