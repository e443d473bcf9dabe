// Text frames into text boxes: one box per stretch of a laid-out line, runs of one character
// format inside it, and the marks, leaders, fields, links, bookmarks and in-line frames between.
#include "wordproc/output/frame_text.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "graphics/text/bidi_layout.h"
#include "graphics/text/font_engine.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/shape_objects.h"
#include "pageobj/model/text_objects.h"
#include "wordproc/layout/cell_metrics.h"
#include "wordproc/layout/line_break_rules.h"
#include "wordproc/model/field_table.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/frame_tree_search.h"
#include "wordproc/model/list_definition.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/para_props.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/text_attr.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/drawing_output.h"
#include "wordproc/output/face_names.h"
#include "wordproc/output/output_layout.h"
#include "wordproc/output/page_output.h"
#include "wordproc/output/rules_output.h"

namespace kx {
namespace {

// A list level whose label is a bullet, and the faces whose bullets may lack a glyph on the device;
// their symbols are mapped from U+F000 on.
constexpr uint16_t kBulletNumberStyle = 127;
constexpr char32_t kSymbolPrivateUse = 0xF000;
constexpr std::u16string_view kSymbolFaces[] = {u"Wingdings", u"Wingdings 2", u"Wingdings 3", u"Webdings",
                                                u"Symbol"};

bool SameFaceName(std::u16string_view a, std::u16string_view b) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char16_t x, char16_t y) { return lower(x) == lower(y); });
}

bool IsSymbolFace(std::u16string_view face) {
    return std::any_of(std::begin(kSymbolFaces), std::end(kSymbolFaces),
                       [&](std::u16string_view f) { return SameFaceName(face, f); });
}

constexpr char16_t kTab = 9, kLineBreak = 11, kPageBreakChar = 12, kSpace = 32, kNoBreakSpace = 160;
constexpr uint8_t kPictureFill = 0x80;  // frame flags1: the frame shows a picture
constexpr uint8_t kRightAligned = 2;
constexpr uint8_t kJustified = 3;
constexpr int32_t kBreakRuleOffset = 15, kBreakRuleWidth = 20;
constexpr int32_t kGreyRule = 0xC0C0C0;
// The right-to-left stretches that one box of a left-to-right line marks; words past them stay as
// they are.
constexpr size_t kMaxRightToLeftStretches = 64;
// A tab in an underlined run is drawn as spaces, one for each half of the font size it spans.
constexpr int32_t kFallbackTabFontSize = 200;
// Document types whose line breaks leave no space behind.
constexpr uint32_t kTypesWithoutBreakSpace[] = {11, 20};
constexpr uint8_t kBoxedBorders = 0x0F, kBoxedBordersWithShadow = 0x2F;
constexpr uint8_t kRulesBetween = 0x10;
constexpr int32_t kMinBorderWidth = 20;
constexpr int32_t kMinShadowWidth = 2;

// A line of one tab, line break or paragraph mark draws nothing. Only a text cell's unit is a
// character: an anchor's unit is the id of its frame, which must still be drawn.
bool IsControlOnly(const ParagraphNode& node) {
    if (node.charCount() != 1 || !node.charAt(0)->isPlainText()) return false;
    const char16_t c = node.charAt(0)->unit;
    return c == kTab || c == kParagraphMarkUnit || c == kLineBreak;
}

// Whether a justified box has somewhere to take the line's spare width: a space between its words,
// or ideographs and kana, which are set apart one from the next. A word that fills a line alone,
// such as a large title word, has neither and stays as it was set.
bool CanSpread(const PageTextBox& box) {
    std::u16string text;
    for (const auto& run : box.runs)
        if (run) text.append(run->chars.begin(), run->chars.end());
    while (!text.empty() && (text.back() == kSpace || text.back() == kNoBreakSpace))
        text.pop_back();
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return c == kSpace || BreaksBesideAnyCharacter(c); });
}

char16_t LeaderChar(int32_t leader) {
    switch (leader) {
        case 0:
            return 0;
        case 1:
            return u'.';
        case 2:
            return u'-';
        case 3:
        case 4:
            return u'_';
        case 5:
            return 0x00B7;
        default:
            return leader >= kSpace && leader <= 0xFFFF ? static_cast<char16_t>(leader) : 0;
    }
}

// One laid-out line written as boxes.
class LineWriter {
  public:
    LineWriter(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
               FrameNode& frame, ParagraphNode& node, const Rect& textArea)
        : output_(output),
          document_(document),
          target_(target),
          page_(page),
          frame_(frame),
          node_(node),
          props_(node.props()),
          left_(textArea.left),
          // The line layout reserves the space that the spacing rule adds below the line's text; the
          // text moves down by half of it, so the space is shared above and below the text and the
          // text stands on the same base as the line's in-line objects.
          bottom_(textArea.top + node.lineBottom + output.layout().spaceAfter(document, node, true) / 2),
          rightEdge_(textArea.right - props_.rightIndent) {}

    void write() {
        const int32_t count = node_.charCount();
        const int32_t text = labelMovesToRight() ? labelEnd() : 0;
        const size_t first = target_ ? target_->objects.size() : 0;
        size_t textFirst = first;
        for (int32_t i = 0; i < count; ++i) {
            if (i == text && text > 0) {
                closeBox(i, true);
                textFirst = target_ ? target_->objects.size() : 0;
            }
            if (startsSegment(i)) closeSegment(i);
            writeCell(i);
        }
        closeBox(count, false);
        if (text > 0) moveLabelToRight(first, textFirst, text);
    }

    PageTextBox* lastBox() const { return lastBox_; }

  private:
    int32_t xOf(int32_t i) const {
        if (i < node_.charCount() && node_.getFlag(ParaFlagNumber::CellXValid) && i < node_.cellX.count())
            return left_ + static_cast<int32_t>(node_.cellX.at(i));
        return i >= node_.charCount() ? rightEdge_ : left_;
    }

    const TextAttr& attrOf(const CharCell& cell) const { return document_.textAttrTable.at(cell.attr); }

    // A right-to-left paragraph reads from its right edge: its list number or bullet stands there,
    // before the text, which the line laid out after the label from the left.
    bool labelMovesToRight() const {
        return (props_.paraFlags2 & kRightToLeftParagraph) && node_.startsParagraph() && target_ &&
               node_.charCount() > 0 && node_.charAt(0)->isLabelText();
    }

    // The first cell after the label and the tab that follows it; 0 when nothing follows them.
    int32_t labelEnd() const {
        const int32_t count = node_.charCount();
        int32_t k = 0;
        while (k < count && node_.charAt(k)->isLabelText())
            ++k;
        const bool tabAfter = k > 0 && node_.charAt(k - 1)->unit != kTab && k < count &&
                              node_.charAt(k)->isPlainText() && node_.charAt(k)->unit == kTab;
        if (tabAfter) ++k;
        return k < count ? k : 0;
    }

    // Where the line's text ends: at its paragraph mark or line break, else at the line's right edge.
    int32_t textEnd() const {
        const CharCell* last = node_.lastChar();
        const bool closed =
            last && last->isPlainText() && (last->unit == kParagraphMarkUnit || last->unit == kLineBreak);
        return closed ? xOf(node_.charCount() - 1) : rightEdge_;
    }

    // Swaps the label, objects [first, textFirst), with the text after it, objects [textFirst, end):
    // the label's characters end where the text ended, and the text ends the label's width, gap
    // included, before them. A line holding in-line frames keeps its order.
    void moveLabelToRight(size_t first, size_t textFirst, int32_t text) {
        auto& objects = target_->objects;
        const auto movable = [](const PageObjectPtr& o) {
            return o && (ObjectAs<PageTextBox>(o.get()) || ObjectAs<PageShape>(o.get()) ||
                         ObjectAs<PageAnchor>(o.get()));
        };
        if (textFirst <= first || textFirst > objects.size() ||
            !std::all_of(objects.begin() + ptrdiff_t(first), objects.end(), movable))
            return;
        int32_t ink = 0;  // the label's own characters, before its tab
        while (ink < text && node_.charAt(ink)->isLabelText() && node_.charAt(ink)->unit != kTab)
            ++ink;
        const int32_t labelWidth = xOf(text) - xOf(0);
        const int32_t end = textEnd();
        if (labelWidth <= 0 || end <= xOf(text)) return;
        for (size_t k = first; k < objects.size(); ++k)
            objects[k]->bounds.left += k < textFirst ? end - xOf(ink) : -labelWidth;
    }

    // The stretches of Hebrew and Arabic in a line read right to left and take the contextual forms
    // that the line was measured with; the Latin words of a right-to-left line keep their order.
    static void markRightToLeftStretches(PageTextBox& box) {
        if (!box.directionRuns.empty()) return;
        const WString text = box.GetText();
        const std::u16string_view units(text.Units() ? text.Units() : u"", text.Units() ? text.Length() : 0);
        const bool hebrewOrArabic =
            std::any_of(units.begin(), units.end(), [](char16_t c) { return c >= 0x590 && c <= 0x6FF; });
        if (units.empty() || (!hebrewOrArabic && !box.rightToLeft)) return;
        LanguageRange ranges[kMaxRightToLeftStretches];
        const size_t n = MarkRightToLeftRanges(units, box.rightToLeft, ranges);
        for (size_t k = 0; k < n; ++k)
            box.AddDirectionRun(1, ranges[k].first, ranges[k].last);
        if (n == 0)
            box.AddDirectionRun(0, 0, static_cast<int16_t>(std::min<size_t>(units.size(), INT16_MAX) - 1));
    }

    // Whether the line laid cell i out with no width.
    bool squeezed(int32_t i) const {
        return node_.getFlag(ParaFlagNumber::CellXValid) && i + 1 < node_.charCount() &&
               i + 1 < node_.cellX.count() && node_.cellX.at(i + 1) == node_.cellX.at(i);
    }

    PageTextBox& box(int32_t i) {
        if (box_) return *box_;
        box_ = ObjectAs<PageTextBox>(
            output_.builder().AddObject(target_, static_cast<uint32_t>(ObjectKind::TextBox)));
        if (!box_) return scratch_;
        box_->bounds = {xOf(i), bottom_, 0, node_.lineAbove + node_.lineBelow};
        setLineMetrics(*box_);
        box_->alignment = static_cast<uint8_t>(props_.alignFlags & 0x0F);
        box_->rightToLeft = (props_.paraFlags2 & kRightToLeftParagraph) != 0;
        run_ = nullptr;
        return *box_;
    }

    // Every box of the line shares the line's spacing, so that its backgrounds and selection boxes
    // reach over the space round the text.
    void setLineMetrics(PageTextBox& box) {
        if (!lineMetrics_) lineMetrics_ = LineMetricsOf(output_, document_, node_);
        box.SetLineMetrics(lineMetrics_->gap, lineMetrics_->descent, lineMetrics_->ascent);
    }

    // A line that wraps round a frame goes on beyond it: its text there starts a box of its own at
    // the place the line gave it, rather than running on under the frame.
    bool startsSegment(int32_t i) const {
        if (i == 0) return false;
        for (int32_t k = 0; k < node_.lineArray.count(); ++k)
            if (int64_t(node_.lineArray.at(k)) == i) return true;
        return false;
    }

    // The box before the frame ends with its last character.
    void closeSegment(int32_t i) {
        if (!box_) return;
        PageTextBox& closing = *box_;
        closeBox(i, true);
        const CharCell& last = *node_.charAt(i - 1);
        const TextAttr& attr = attrOf(last);
        char one[2] = {static_cast<char>(last.unit < 128 ? last.unit : 'n'), 0};
        const int32_t advance =
            output_.layout().measureText(document_, one, attr.latinFace, attr.size, attr.style);
        closing.bounds.width = std::max(0, xOf(i - 1) + advance - closing.bounds.left);
    }

    void closeBox(int32_t end, bool insideLine) {
        if (!box_) return;
        box_->bounds.width = std::max(0, xOf(end) - box_->bounds.left);
        markRightToLeftStretches(*box_);
        if (!insideLine && node_.endsParagraph()) box_->alignment = 0;
        if (box_->alignment == kJustified && !CanSpread(*box_)) box_->alignment = 0;
        lastBox_ = box_;
        box_ = nullptr;
        run_ = nullptr;
        underlined_ = false;
    }

    PageTextLine& run(int32_t i, uint16_t attrIndex, ScriptFace face) {
        if (!run_ || attrIndex != runAttr_ || face != runFace_) {
            PageTextBox& b = box(i);
            run_ = output_.builder().AddTextLine(b);
            if (!run_) return scratchRun_;
            run_->formatIndex = EmitCharFormat(output_, document_,
                                               attrOf(node_.charAt(i) ? *node_.charAt(i) : CharCell{}), face);
            run_->hyperlink = hyperlink_;
            runAttr_ = attrIndex;
            runFace_ = face;
            underlined_ = underlined_ || (attrOf(*node_.charAt(i)).flags & TextFlag::kReaderBit2);
        }
        return *run_;
    }

    void append(int32_t i, char16_t ch) {
        const CharCell& cell = *node_.charAt(i);
        ScriptFace face = ch == kSpace && run_ ? runFace_ : ScriptFaceOf(ch);
        PageTextLine& line = run(i, cell.attr, face);
        line.chars.push_back(ch);
        line.SyncArrays();
    }

    void appendUnits(int32_t i, const char16_t* units, size_t n) {
        for (size_t k = 0; k < n; ++k)
            append(i, units[k]);
    }

    void writeCell(int32_t i) {
        const CharCell& cell = *node_.charAt(i);
        const TextAttr& attr = attrOf(cell);
        switch (attr.kind) {
            case CellKind::Anchor:
                return writeAnchor(i, cell);
            case CellKind::Bookmark:
                if (attr.cellFlags & CellFlag::kFieldStart) writeBookmark(i, cell);
                return;
            case CellKind::Note:
                if (attr.cellFlags) writeNote(i, cell, attr);
                return;
            case CellKind::Field:
                if (!(attr.cellFlags & CellFlag::kCountsAsText)) return writeFieldMarker(cell, attr);
                break;
            case CellKind::Text:
                break;
        }
        if (attr.kind == CellKind::Text && (attr.cellFlags & CellFlag::kPageNumber)) {
            WString text;
            output_.layout().fieldText(document_, output_.pageNumber(), 0, text);
            appendUnits(i, text.Units(), text.Length());
            return;
        }
        if (cell.unit > kSpace && cell.isLabelText() && writeDrawnBullet(i, cell, attr)) return;
        // A space that the line gave no width, as at the start of a line that goes on a paragraph,
        // is not drawn: the text after it stands where the line placed it.
        if (cell.unit == kSpace && squeezed(i)) return;
        switch (cell.unit) {
            case 0:
                return;
            case kTab:
                return writeTab(i, attr);
            case kParagraphMarkUnit:
            case kLineBreak:
                if (run_ && !run_->chars.empty() && !TypeOmitsBreakSpace()) append(i, kNoBreakSpace);
                return;
            case kPageBreakChar:
                return writeBreakRules();
            case kNoBreakSpace:
                // A typed no-break space shows as a space: in a box, a no-break space is the mark
                // that closes a line, which is neither measured nor drawn.
                return append(i, kSpace);
            default:
                append(i, cell.unit);
        }
    }

    // A bullet of a symbol face that the device has no glyph for is drawn as a shape; a "-" stands in
    // when the shape cannot be made.
    bool writeDrawnBullet(int32_t i, const CharCell& cell, const TextAttr& attr) {
        const ListDefinition* list = ListDefinitionOfLabel(&document_, node_);
        const ListLevel* level = list ? list->level(node_.listLevel()) : nullptr;
        if (!level || level->numberStyle != kBulletNumberStyle) return false;
        const std::u16string_view face = DocumentFaceName(document_, attr.latinFace);
        if (!IsSymbolFace(face) || FontFaceHasGlyph(face, char32_t(cell.unit) + kSymbolPrivateUse))
            return false;
        closeBox(i, true);
        // The shape is placed from the top of the character's em, four fifths of which stand above
        // the baseline that the line's boxes stand on.
        const int32_t emTop = bottom_ - attr.size * 4 / 5;
        if (!EmitBulletShape(output_, document_, target_, xOf(i), emTop, attr.size, attr.size, attr.color,
                             cell.unit))
            append(i, u'-');
        return true;
    }

    // Whether the document type is one whose line breaks leave no space behind.
    bool TypeOmitsBreakSpace() const {
        return std::find(std::begin(kTypesWithoutBreakSpace), std::end(kTypesWithoutBreakSpace),
                         output_.documentType()) != std::end(kTypesWithoutBreakSpace);
    }

    void writeTab(int32_t i, const TextAttr& attr) {
        const int32_t from = xOf(i), to = xOf(i + 1);
        const bool underlineRun = underlined_ || (attr.flags & TextFlag::kReaderBit2);
        if (box_ && underlineRun) {
            if (box_->GetFlag()) return closeBox(i, true);
            const int32_t size = attr.size ? attr.size : kFallbackTabFontSize;
            const int32_t spaces =
                std::max<int32_t>(1, static_cast<int32_t>((int64_t(to) - from) * 2 / size));
            run_ = nullptr;
            PageTextLine& line = run(i, node_.charAt(i)->attr, runFace_);
            line.chars.insert(line.chars.end(), static_cast<size_t>(std::min(spaces, 512)), kSpace);
            line.SyncArrays();
            return;
        }
        closeBox(i, true);
        if (const char16_t leader = LeaderChar(props_.tabLeaderAt(from - left_))) {
            char one[2] = {static_cast<char>(leader < 128 ? leader : '.'), 0};
            const int32_t advance =
                output_.layout().measureText(document_, one, attr.latinFace, attr.size, attr.style);
            const int32_t n = advance > 0 ? (to - from) / advance + 1 : 0;
            PageTextBox& b = box(i);
            b.alignment = kRightAligned;
            PageTextLine& line = run(i, node_.charAt(i)->attr, ScriptFace::Latin);
            line.chars.insert(line.chars.end(), static_cast<size_t>(std::clamp(n, 0, 1024)), leader);
            line.SyncArrays();
            closeBox(i + 1, true);
        } else if (attr.style & (TextStyle::kUnderline | TextStyle::kStrike)) {
            append(i, kTab);
            closeBox(i + 1, true);
        }
    }

    void writeBreakRules() {
        const int32_t middle = bottom_ - (node_.lineAbove + node_.lineBelow) / 2;
        const LinePen black{.color = 0, .width = kBreakRuleWidth, .kind = 1, .dash = 1};
        const LinePen grey{.color = kGreyRule, .width = kBreakRuleWidth, .kind = 1, .dash = 1};
        EmitLine(output_, target_, {frame_.rect.left, middle - kBreakRuleOffset},
                 {frame_.rect.right, middle - kBreakRuleOffset}, black);
        EmitLine(output_, target_, {frame_.rect.left, middle + kBreakRuleOffset},
                 {frame_.rect.right, middle + kBreakRuleOffset}, grey);
    }

    void writeAnchor(int32_t i, const CharCell& cell) {
        FrameNode* anchored = cell.frameById(&document_);
        if (!anchored || anchored->positionFlags() == 0) return;
        closeBox(i, true);
        TextEmitState& state = output_.textState();
        const bool wasOpen = state.paragraphMarkOpen;
        if (wasOpen) EmitStructureMark(output_, target_, nullptr, {}, StructureMark::ParagraphEnds, false);
        EmitFrame(output_, document_, target_, page_, *anchored);
        if (wasOpen) EmitStructureMark(output_, target_, &props_, {}, StructureMark::ParagraphBegins, true);
    }

    void writeBookmark(int32_t i, const CharCell& cell) {
        const BookmarkRecord* bookmark =
            document_.engineRecord ? document_.engineRecord->bookmarks.findByChar(cell.unit) : nullptr;
        if (!bookmark) return;
        auto* anchor = ObjectAs<PageAnchor>(
            output_.builder().AddObject(target_, static_cast<uint32_t>(ObjectKind::Anchor)));
        if (!anchor) return;
        anchor->bounds = {xOf(i), bottom_ - node_.lineAbove - node_.lineBelow, 0, 0};
        anchor->name = bookmark->name;
    }

    void writeNote(int32_t i, const CharCell& cell, const TextAttr& attr) {
        char16_t text[kNoteNumberCapacity] = {};
        const size_t n = FormatNoteNumber(document_, cell.unit, text, attr.cellFlags);
        appendUnits(i, text, n);
    }

    void writeFieldMarker(const CharCell& cell, const TextAttr& attr) {
        if (attr.cellFlags & CellFlag::kFieldStart) {
            const FieldRecord* field =
                document_.fieldTable ? document_.fieldTable->findBySlot(cell.unit) : nullptr;
            output_.currentField = field;
            hyperlink_ = EmitHyperlink(output_, field);
            run_ = nullptr;
        } else if (attr.cellFlags & CellFlag::kFieldEnd) {
            output_.currentField = nullptr;
            hyperlink_ = kNoIndex;
            run_ = nullptr;
        }
    }

    WpPageOutput& output_;
    WpDocument& document_;
    PageObjectPage* target_;
    WpPage* page_;
    FrameNode& frame_;
    ParagraphNode& node_;
    const ParaProps& props_;
    int32_t left_, bottom_, rightEdge_;
    PageTextBox* box_ = nullptr;
    PageTextBox* lastBox_ = nullptr;
    PageTextLine* run_ = nullptr;
    uint16_t runAttr_ = 0;
    ScriptFace runFace_ = ScriptFace::Latin;
    int16_t hyperlink_ = kNoIndex;
    bool underlined_ = false;
    PageTextBox scratch_;
    PageTextLine scratchRun_;
    std::optional<LineMetrics> lineMetrics_;
};

// Lines are placed from the frame's rectangle; their positions already hold the insets.
Rect TextAreaOf(const FrameNode& frame) {
    return {frame.rect.left, frame.rect.top, frame.rect.right - frame.textRect.right, frame.rect.bottom};
}

bool OpensMark(const WpDocument& /*document*/, const ParagraphList& list, const ParagraphNode& node) {
    return node.startsParagraph() || &node == list.first();
}

// A line that holds nothing but the break to the next page or column: the paragraph's text goes on
// after the break, and the empty line left behind shows no border.
bool IsBreakOnly(const ParagraphNode& node) {
    return node.charCount() == 1 && (node.charAt(0)->isPageBreak() || node.charAt(0)->isColumnBreak());
}

// The last line of a bordered run that shows its border: the run less its break-only lines at the
// end; null when the run holds nothing else.
ParagraphNode* LastBorderedLine(ParagraphNode* first, ParagraphNode* last) {
    while (last && IsBreakOnly(*last))
        last = last == first ? nullptr : last->prevNode;
    return last;
}

// Borders round runs of lines that share them.
void EmitBorderRuns(WpPageOutput& output, WpDocument& document, PageObjectPage* target,
                    const FrameNode& frame) {
    ParagraphList* list = frame.paragraphs();
    if (!list) return;
    const ParaPropsPool& pool = document.paraPropsPool;
    for (ParagraphNode* first = ParagraphNode::nextWithBorder(pool, list->first()); first;) {
        ParagraphNode* const end = ParagraphNode::lastWithSameBorders(pool, first);
        ParagraphNode* last = LastBorderedLine(first, end);
        const ParaProps& props = pool.at(first->paraIndex);
        Rect a, b, r;
        if (last && props.borderColor != kNoColorValue &&
            output.layout().paragraphBounds(document, frame, *first, a) &&
            output.layout().paragraphBounds(document, frame, *last, b) && RectUnion(r, a, b)) {
            const LinePen pen{.color = static_cast<int32_t>(props.borderColor),
                              .width = std::max(props.borderWidth, kMinBorderWidth),
                              .kind = props.borderStyle2,
                              .dash = props.borderStyle};
            const uint8_t sides = props.borderSides;
            if (sides == kBoxedBorders || sides == kBoxedBordersWithShadow) {
                EmitRectangle(output, target, r, pen, -1);
                if (sides == kBoxedBordersWithShadow && props.borderWidth > 0) {
                    const int32_t w = std::max(props.borderWidth, kMinShadowWidth);
                    const LinePen none{.color = -1, .width = 0, .kind = 0, .dash = 0};
                    EmitRectangle(output, target, {r.left + w, r.bottom, r.right + w, r.bottom + w}, none,
                                  -1);
                    EmitRectangle(output, target, {r.right, r.top + w, r.right + w, r.bottom + w}, none, -1);
                }
            } else {
                if (sides & BorderSide::kTop)
                    EmitLine(output, target, {r.left, r.top}, {r.right, r.top}, pen);
                if (sides & BorderSide::kBottom)
                    EmitLine(output, target, {r.left, r.bottom}, {r.right, r.bottom}, pen);
                if (sides & BorderSide::kLeft)
                    EmitLine(output, target, {r.left, r.top}, {r.left, r.bottom}, pen);
                if (sides & BorderSide::kRight)
                    EmitLine(output, target, {r.right, r.top}, {r.right, r.bottom}, pen);
                if (sides & kRulesBetween)
                    EmitParagraphBorders(output, document, target, frame, first, last, props);
            }
        }
        ParagraphNode* after = end ? end->next : nullptr;
        first = after ? ParagraphNode::nextWithBorder(pool, after) : nullptr;
    }
}

}  // namespace

LineMetrics LineMetricsOf(const WpPageOutput& output, const WpDocument& document, const ParagraphNode& node) {
    const WpOutputLayout& layout = output.layout();
    // The paragraph's space after stays out: it lies wholly below the last line, and half of it
    // above that line would lay its shading over the descenders of the line before.
    return {.gap = layout.spaceAfter(document, node, true),
            .descent = layout.fontMetric(document, node, FontMetric::Descent),
            .ascent = layout.fontMetric(document, node, FontMetric::Ascent)};
}

bool RotateTextRect(int32_t rotation, Rect& rect, Point& centre) {
    const int32_t turn = ((rotation % 360) + 360) % 360;
    centre = {rect.left + (rect.right - rect.left) / 2, rect.top + (rect.bottom - rect.top) / 2};
    if (turn == 0 || turn == 180) return false;
    const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (turn == 90 || turn == 270) {
        rect = {centre.x - h / 2, centre.y - w / 2, centre.x - h / 2 + h, centre.y - w / 2 + w};
        return true;
    }
    const double radians = -turn * 3.14159265358979323846 / 180.0;
    const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    const auto bw = static_cast<int32_t>(std::lround(w * c + h * s)),
               bh = static_cast<int32_t>(std::lround(w * s + h * c));
    rect = {centre.x - bw / 2, centre.y - bh / 2, centre.x - bw / 2 + bw, centre.y - bh / 2 + bh};
    return true;
}

int16_t EmitHyperlink(WpPageOutput& output, const FieldRecord* field) {
    if (!field || !field->isHyperlink()) return kNoIndex;
    const auto& link = static_cast<const HyperlinkField&>(*field);
    constexpr uint8_t kWebLinkType = 5, kMailLinkType = 9;
    if (link.linkKind != HyperlinkField::WebAddress && link.linkKind != HyperlinkField::MailAddress)
        return kNoIndex;
    const uint8_t type = link.linkKind == HyperlinkField::MailAddress ? kMailLinkType : kWebLinkType;
    const WString& target = link.address.IsEmpty() ? link.location : link.address;
    const auto index = output.findOrAddHyperlink(target, type);
    return index ? static_cast<int16_t>(*index) : kNoIndex;
}

int16_t EmitFrameHyperlink(WpPageOutput& output, const WpDocument& document, const FrameNode& frame) {
    if (!frame.hyperlinked() || !document.fieldTable) return kNoIndex;
    for (size_t i = 0; i < document.fieldTable->count(); ++i) {
        const FieldRecord* field = document.fieldTable->at(i);
        if (field && field->isHyperlink() &&
            static_cast<const HyperlinkField*>(field)->linkFrameId == frame.id())
            return EmitHyperlink(output, field);
    }
    return kNoIndex;
}

void EmitTextFrame(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                   FrameNode& frame) {
    if ((frame.flags1 & kPictureFill) && !frame.shape() &&
        EmitFrameShape(output, document, target, frame, nullptr))
        return;
    if (frame.shape()) EmitShapeOutline(output, document, target, page, frame);
    if (!frame.placed()) {
        if (ParagraphList* list = frame.paragraphs(); list && !list->empty())
            output.layout().layoutFrame(document, page, frame, false);
        frame.setPlaced(true);
    }
    EmitFrameText(output, document, target, page, frame);
}

void EmitFrameText(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
                   FrameNode& frame) {
    ParagraphList* list = frame.paragraphs();
    if (!list || list->empty()) return;
    if (frame.direction == TextDirection::Vertical)
        return EmitVerticalFrameText(output, document, target, page, frame);
    Rect area = TextAreaOf(frame);
    if (ShapeBase* shape = frame.shape()) {
        Point centre;
        RotateTextRect(shape->rotation, area, centre);
    }
    EmitParagraphShading(output, document, target, frame);
    TextEmitState saved = output.textState();
    TextEmitState& state = output.textState();
    state = {};
    PageTextBox* lastBox = nullptr;
    for (ParagraphNode* node = list->first(); node; node = node->next) {
        if (node->lineBottom == kParkedLineBottom) continue;
        if (IsControlOnly(*node) && node->props().borderSides == 0) continue;
        if (!state.paragraphMarkOpen && OpensMark(document, *list, *node)) {
            EmitStructureMark(output, target, &node->props(), {}, StructureMark::ParagraphBegins, false);
            state.paragraphMarkOpen = true;
        }
        LineWriter writer(output, document, target, page, frame, *node, area);
        writer.write();
        if (writer.lastBox()) lastBox = writer.lastBox();
        if (state.paragraphMarkOpen && node->endsParagraph()) {
            EmitStructureMark(output, target, nullptr, {}, StructureMark::ParagraphEnds, false);
            state.paragraphMarkOpen = false;
        }
    }
    if (state.paragraphMarkOpen)
        EmitStructureMark(output, target, nullptr, {}, StructureMark::ParagraphEnds, false);
    EmitBorderRuns(output, document, target, frame);
    if (lastBox && (frame.kind == FrameKind::Header || frame.kind == FrameKind::Footer))
        lastBox->layoutFlag = PageTextBox::kNotReflowedFlags;
    output.textState() = saved;
    output.currentField = nullptr;
}

}  // namespace kx
