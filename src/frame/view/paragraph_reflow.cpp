/*
 * Flows one group of page objects into lines as wide as the reflow text area and returns the
 * height at which the next group can start. Neighbouring text boxes are merged into a paragraph
 * box appended to the page, its characters are measured and broken into lines, and the finished
 * paragraph is split into one box a row. Slots join the two halves of the work: while lines are
 * being filled a slot records only line numbers and offsets, and these become positions once every
 * line has its height and top. Objects that are not text take a place in the current line without
 * using up any of its width.
 */
#include "frame/view/paragraph_reflow.h"

#include <algorithm>

#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/viewer_document.h"
#include "frame/view/reflow_measure.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_page.h"
#include "pageobj/model/page_records.h"
#include "pageobj/model/shape_objects.h"
#include "pageobj/model/text_objects.h"

namespace kx {

// A null detail gives the default format. The spacing mode is cast unchecked from the flag: a
// value that no case in LineHeight names leaves the line at its plain measured size.
ParagraphFormat ParagraphFormat::From(const RegionListDetail* detail) {
    ParagraphFormat format;
    if (!detail) return format;
    format.firstIndent = detail->level;
    format.leftIndent = static_cast<int32_t>(detail->words[0]);
    format.rightIndent = static_cast<int32_t>(detail->words[2]);
    format.alignment = static_cast<uint8_t>(detail->bulletKind);
    format.lineSpacing = detail->indent[0];
    format.spaceBefore = detail->indent[1];
    format.spaceAfter = detail->indent[2];
    format.spacingMode = static_cast<Spacing>(detail->flag);
    return format;
}

namespace {

// As the last character of a paragraph box this closes the line, so whatever follows in the group
// starts on a new one.
constexpr char16_t kNoBreakSpace = 0xA0;
// An alignment other than these three is laid out from the left, with no offset and no stretching.
constexpr uint8_t kAlignRight = 1, kAlignCentre = 2, kAlignJustified = 3;
constexpr int32_t kJustifiedInsetPixels = 3;
// In twips; less free room than this is not spread over a justified line.
constexpr int32_t kMinimumFreeWidth = 2;
constexpr uint16_t kConditionalShape = 401;
constexpr uint16_t kLineLeadShape = 210;  // stands at the start of the text that follows it

// Where a box's part of one paragraph line starts and ends (twips from the line's start), and
// the run and character that start its next part.
struct LineSpan {
    // Index into lines_. While the line is still being filled it equals lines_.size(), so it must
    // not be used to index before the line is added.
    size_t line = 0;
    int32_t x = 0, right = 0;
    // The end is exclusive: the next part starts at exactly this run and character, so the parts
    // neither overlap nor leave a gap.
    int32_t endRun = 0, endChar = 0;
};

// Width and height are set when the line is closed; offset, the shift made by the alignment, and
// top stay 0 until PlaceLines.
struct ParagraphLine {
    int32_t width = 0, height = 0, offset = 0, top = 0;
};

// A paragraph box and the lines it has a part in; or another object and the line it stands in.
struct GroupSlot {
    // Neither pointer owns its object; the page does. For a paragraph box both point to the same
    // object, and a null paragraph marks any other object.
    PageObject* object = nullptr;
    PageTextBox* paragraph = nullptr;
    Vector<LineSpan> spans;
};

// Good for one Run only, since lines, slots and the open line's counters pile up in the members.
// It keeps references to its arguments, so they must outlive it.
class ParagraphLayout {
  public:
    ParagraphLayout(ViewerDocument& doc, PageObjectPage& page, ReflowMeasure& measure,
                    const ParagraphGroup& group)
        : doc_(doc), page_(page), measure_(measure), content_(*doc.content), group_(group) {}

    // The order matters: the width must be known before text is broken, all lines must be closed
    // before they are placed, and rows can be cut only from a placed paragraph. Splitting also
    // appends to the page, which would upset the links MergeParagraphBoxes takes from the page's
    // last index if it came earlier.
    int32_t Run(int32_t y) {
        Prepare();
        y += format_.spaceBefore;
        CollectSlots();
        for (GroupSlot& slot : slots_)
            slot.paragraph ? BreakParagraphBox(slot) : StandInLine(slot);
        // Text left in an open line becomes the last line. A group that produced no line still
        // gets one, so that its objects have a line to stand in.
        if (lineChars_ > 0 || lines_.empty()) AddLinePlacement();
        PlaceLines(y);
        for (size_t i = 0; i < slots_.size(); ++i)
            slots_[i].paragraph ? PlaceParagraphBox(slots_[i]) : PlaceObject(i);
        for (GroupSlot& slot : slots_)
            if (slot.paragraph) SplitParagraphBox(*slot.paragraph);
        const int32_t bottom = lines_.empty() ? y : lines_.back().top + lines_.back().height;
        return std::max(bottom, objectsBottom_) + format_.spaceAfter;
    }

  private:
    void Prepare() {
        // A copy, because the indents and alignment are adjusted below while the group stays as it
        // was given.
        format_ = group_.format;
        if (group_.rightToLeft && content_.info.sourceKind == uint8_t(SourceKind::Pdf))
            format_.alignment = kAlignRight;
        // A hanging first line is recast so that the left indent belongs to the later lines and
        // the first line steps back from it. Left 300 and first -200 become left 500 and first
        // -200: line one starts at 300, the others at 500. Left 0 and first -200 become left 200
        // and first -200, so line one starts at 0.
        if (format_.firstIndent < 0) {
            if (format_.leftIndent <= 0) {
                format_.leftIndent = 2 * format_.leftIndent - format_.firstIndent;
                format_.firstIndent = -format_.leftIndent;
            } else {
                format_.leftIndent -= format_.firstIndent;
            }
        }
        // The right indent keeps its size on the screen at every zoom.
        const int32_t rightPixels = TwipsToPixels(format_.rightIndent, 100, doc_.dpiX);
        width_ = measure_.textWidth() - format_.leftIndent - measure_.Twips(rightPixels);
        if (format_.alignment == kAlignJustified && format_.firstIndent != 0)
            width_ -= measure_.Twips(kJustifiedInsetPixels);
        // Indents wider than the text area would leave nothing or less; one twip keeps the width
        // positive for breaking and for scaling objects.
        width_ = std::max(width_, 1);
    }

    // Consecutive text boxes become one paragraph box; every other object keeps a slot of its own.
    void CollectSlots() {
        // Goes by index because NewParagraphBox appends to this same list during the loop, which
        // could invalidate an iterator.
        for (size_t i = group_.first; i <= group_.last && i < page_.objects.size(); ++i) {
            PageObject* object = page_.objects[i].get();
            if (!object || object->GetKind() == ObjectKind::Region) continue;
            if (auto* shape = ObjectAs<PageShape>(object);
                shape && shape->type == kConditionalShape && !IsShapeDrawnInReflow(*shape))
                continue;
            auto* box = ObjectAs<PageTextBox>(object);
            if (!box) {
                slots_.push_back({.object = object, .paragraph = nullptr, .spans = {}});
                continue;
            }
            // A skipped box does not end the current paragraph: the text boxes before and after it
            // still merge into one.
            if (box->runs.empty() || !ShowsWordsOf(*box)) continue;
            // After an object that is not text a new paragraph box begins, but not a new line: its
            // text carries on where the earlier text stopped.
            if (slots_.empty() || !slots_.back().paragraph) {
                PageTextBox* paragraph = NewParagraphBox(*box, i);
                // Collecting stops here, and the slots gathered so far are still laid out.
                if (!paragraph) return;
                slots_.push_back({.object = paragraph, .paragraph = paragraph, .spans = {}});
            }
            MergeParagraphBoxes(*slots_.back().paragraph, *box);
        }
    }

    // Starts with the bounds of the first box and no runs; MergeParagraphBoxes then adds every
    // box, the first included. The link index names that first box, and the row boxes inherit it.
    PageTextBox* NewParagraphBox(const PageTextBox& first, size_t firstIndex) {
        auto paragraph = std::make_unique<PageTextBox>();
        paragraph->bounds = first.bounds;
        paragraph->lineScale = first.lineScale;
        paragraph->linkKind = ReflowLink::Paragraph;
        paragraph->linkIndex = static_cast<int32_t>(firstIndex);
        paragraph->alignment = format_.alignment;
        return static_cast<PageTextBox*>(page_.Append(std::move(paragraph)));
    }

    // The box's runs are copied to the paragraph box, which the box now stands for. Text that
    // reads right to left makes the paragraph's rows do so: each row is put in display order
    // on its own when it is drawn, so that the rows follow one another in reading order.
    void MergeParagraphBoxes(PageTextBox& paragraph, PageTextBox& box) {
        // Top is the upper edge and grows upward, so top minus height is the lower edge. Boxes
        // with top 1000, height 200 and top 780, height 200 have lower edges 800 and 580, and join
        // as top 1000, height 420.
        ObjectBounds& u = paragraph.bounds;
        const int32_t right = std::max(u.left + u.width, box.bounds.left + box.bounds.width);
        const int32_t top = std::min(u.top - u.height, box.bounds.top - box.bounds.height);
        u.left = std::min(u.left, box.bounds.left);
        u.top = std::max(u.top, box.bounds.top);
        u.width = right - u.left;
        u.height = u.top - top;
        if (box.NeedsBidi()) paragraph.rightToLeft = 1;
        for (const auto& run : box.runs) {
            if (!run) continue;
            PageTextLine& copy = *paragraph.AddRun();
            copy.formatIndex = run->formatIndex;
            copy.hyperlink = run->hyperlink;
            copy.chars = run->chars;
            copy.SyncArrays();
        }
        box.linkKind = ReflowLink::Merged;
        // The paragraph box is the page's last object at this point, since nothing else is
        // appended while slots are collected. Appending anything in between would make this link
        // point to the wrong object.
        box.linkIndex = static_cast<int32_t>(page_.objects.size()) - 1;
        box.reflowRows.clear();
        box.SetReflowRect(0, 0, 0, 0);
    }

    // The first indent counts only while the first line is being filled. A negative one widens
    // that line: width 5000 with first indent -200 gives 5200.
    int32_t Available() const { return lines_.empty() ? width_ - format_.firstIndent : width_; }

    void SelectRunFormat(const PageTextLine& run) {
        const CharFormatRecord* format = content_.GetCharFormat(run.formatIndex);
        if (!format) return;
        // Set once, from the larger of the group's largest size and this run's size, so all lines
        // of the group share one measured size. The second Select then goes back to the run's own
        // format, in which its characters must be measured.
        if (lineSize_ == 0)
            lineSize_ = measure_.Select(*format, std::max<int32_t>(group_.largestSize, format->size));
        measure_.Select(*format);
        const int32_t space = measure_.Advance(0, u' ');
        spaceWidth_ = spaceWidth_ == 0 ? space : std::min(spaceWidth_, space);
    }

    // Adds the box's characters to the open line one by one and wraps when the line overflows. The
    // line may already hold text from an earlier slot, so this box's first span starts at the
    // width used so far.
    void BreakParagraphBox(GroupSlot& slot) {
        PageTextBox& box = *slot.paragraph;
        box.reflowRows.clear();
        const bool justified = format_.alignment == kAlignJustified;
        spanStart_ = lineWidth_;
        // A break point holds run and character numbers of one box, so one left from an earlier
        // slot would mean nothing here.
        breakPoint_ = {};
        int32_t previousFormat = -1;
        char32_t previous = 0;
        for (size_t r = 0; r < box.runs.size(); ++r) {
            PageTextLine& run = *box.runs[r];
            if (previousFormat != run.formatIndex) SelectRunFormat(run), previousFormat = run.formatIndex;
            // The start of a run is a place to break too, and replaces an earlier break after a
            // space. For the first run this lets the whole box move to the next line, leaving an
            // empty span behind on the current one.
            if (lineChars_ > 0)
                breakPoint_ = {
                    .set = true, .run = r, .character = 0, .width = lineWidth_, .chars = lineChars_};
            // One width for each character, which JustifyLine later enlarges at the spaces.
            if (justified) run.breakWidths.assign(run.chars.size(), 0);
            for (size_t c = 0; c < run.chars.size(); ++c) {
                const char16_t ch = run.chars[c];
                // The previous character is kept across runs, so the advance at a run's start also
                // depends on the character before it.
                int32_t width = measure_.Advance(previous, ch);
                previous = ch;
                // Spaces that would start a wrapped line take no room.
                if (IsBreakSpace(ch) && !lines_.empty() && lineChars_ == lineSpaces_)
                    width = 0, ++lineSpaces_;
                if (justified) SetBreakWidth(run, c, width);
                lineWidth_ += width;
                ++lineChars_;
                // A line keeps at least one character, however narrow it is; otherwise a glyph
                // wider than the line would wrap without end.
                if (lineWidth_ > Available() && lineChars_ > 1) WrapLine(slot, r, c, width);
                if (IsBreakSpace(ch))
                    breakPoint_ = {
                        .set = true, .run = r, .character = c + 1, .width = lineWidth_, .chars = lineChars_};
            }
        }
        const PageTextLine* last = box.runs.empty() ? nullptr : box.runs.back().get();
        const bool closes = last && !last->chars.empty() && last->chars.back() == kNoBreakSpace;
        const int32_t lastRun = static_cast<int32_t>(box.runs.size()) - 1;
        const int32_t lastChar = last ? static_cast<int32_t>(last->chars.size()) : 0;
        // The text left after the last wrap takes its span in the line still open, which a
        // following slot may go on filling.
        OpenSpan(slot).right = lineWidth_;
        OpenSpan(slot).endRun = lastRun, OpenSpan(slot).endChar = lastChar;
        if (closes) AddLinePlacement();
    }

    // The line ends at the last break, or before the character that overflowed.
    void WrapLine(GroupSlot& slot, size_t run, size_t character, int32_t width) {
        int32_t used = lineWidth_ - width, chars = lineChars_ - 1;
        size_t endRun = run, endChar = character;
        if (breakPoint_.set && breakPoint_.chars > 0) {
            used = breakPoint_.width, chars = breakPoint_.chars;
            endRun = breakPoint_.run, endChar = breakPoint_.character;
        }
        const int32_t carried = lineWidth_ - used, carriedChars = lineChars_ - chars;
        // The width and the span must be settled before AddLinePlacement, which records
        // lineWidth_, clears the counters and moves lines_.size() on to the next line.
        lineWidth_ = used;
        LineSpan& span = OpenSpan(slot);
        span.right = used;
        span.endRun = static_cast<int32_t>(endRun), span.endChar = static_cast<int32_t>(endChar);
        AddLinePlacement();
        lineWidth_ = carried, lineChars_ = carriedChars, lineSpaces_ = 0;
        spanStart_ = 0;
        breakPoint_ = {};
    }

    // Gives a slot one span for each line it reaches: a second call in the same line returns the
    // same span.
    LineSpan& OpenSpan(GroupSlot& slot) {
        if (slot.spans.empty() || slot.spans.back().line != lines_.size())
            slot.spans.push_back({.line = lines_.size(), .x = spanStart_, .right = spanStart_});
        return slot.spans.back();
    }

    // The object gets a point in the line, not a width, so text after it continues from the same
    // place.
    void StandInLine(GroupSlot& slot) {
        slot.spans.push_back({.line = lines_.size(), .x = lineWidth_, .right = lineWidth_});
    }

    void AddLinePlacement() {
        lines_.push_back({.width = lineWidth_, .height = LineHeight()});
        lineWidth_ = 0, lineChars_ = 0, lineSpaces_ = 0;
    }

    int32_t LineHeight() const {
        // Without any selected character format, as in a group of objects only, the line is one
        // pixel high before the spacing rule applies.
        const int32_t size = lineSize_ > 0 ? lineSize_ : measure_.Twips(1);
        switch (format_.spacingMode) {
            case ParagraphFormat::Spacing::Percent:
                // Size 240 at 150 percent gives 360. The product is taken in 64 bits so that a
                // large size and percentage do not overflow.
                return std::max(static_cast<int32_t>(int64_t{size} * format_.lineSpacing / 100), 1);
            case ParagraphFormat::Spacing::AtLeast:
                return std::max(size, format_.lineSpacing);
            case ParagraphFormat::Spacing::Exactly:
                return std::max(format_.lineSpacing, 1);
        }
        return size;
    }

    void PlaceLines(int32_t y) {
        for (size_t k = 0; k < lines_.size(); ++k) {
            ParagraphLine& line = lines_[k];
            line.top = y;
            y += line.height;
            // With width 5000, first indent 200 and a first line of 3000, the room is 1800: the
            // offset is 1800 when aligned right and 900 when centred. A line wider than its room
            // keeps offset 0 and does not move left of its indent.
            const int32_t room = width_ - (k == 0 ? format_.firstIndent : 0) - line.width;
            line.offset = format_.alignment == kAlignRight    ? std::max(room, 0)
                          : format_.alignment == kAlignCentre ? std::max(room / 2, 0)
                                                              : 0;
        }
    }

    int32_t LineLeft(size_t k) const {
        return measure_.margin() + format_.leftIndent + lines_[k].offset + (k == 0 ? format_.firstIndent : 0);
    }

    void PlaceParagraphBox(GroupSlot& slot) {
        PageTextBox& box = *slot.paragraph;
        if (slot.spans.empty()) return;
        const ParagraphLine& first = lines_[slot.spans.front().line];
        const ParagraphLine& last = lines_[slot.spans.back().line];
        const int32_t bottom = last.top + last.height;
        // A text box's rectangle is given by its lower edge, with y growing downward: lines from
        // 100 to 400 give bottom 400 and height 300. PlaceObject passes the upper edge instead.
        box.SetReflowRect(measure_.margin() + format_.leftIndent, bottom, width_, bottom - first.top);
        // Makes one row for each span in the same order; JustifyRows relies on both having the
        // same index.
        for (const LineSpan& span : slot.spans) {
            const int32_t left = LineLeft(span.line);
            box.reflowRows.push_back({.startX = left + span.x,
                                      .endX = left + span.right,
                                      .height = lines_[span.line].height,
                                      .endRun = span.endRun,
                                      .endChar = span.endChar});
        }
        if (format_.alignment == kAlignJustified) JustifyRows(box, slot);
    }

    // Every line but the last of a justified paragraph ends at the paragraph's width: the free
    // room goes in equal shares to the spaces inside the line.
    void JustifyRows(PageTextBox& box, const GroupSlot& slot) {
        // Each row starts where the one before it ended, so the walk has to pass through every
        // row, even one with no room to share.
        size_t run = 0, character = 0;
        for (size_t i = 0; i + 1 < box.reflowRows.size(); ++i) {
            ReflowRow& row = box.reflowRows[i];
            const size_t k = slot.spans[i].line;
            const int32_t free = width_ - (k == 0 ? format_.firstIndent : 0) - lines_[k].width;
            JustifyLine(box, run, character, size_t(row.endRun), size_t(row.endChar), free);
            if (free >= kMinimumFreeWidth)
                row.endX = LineLeft(k) + width_ - (k == 0 ? format_.firstIndent : 0);
            run = size_t(row.endRun), character = size_t(row.endChar);
        }
    }

    // Only spaces between words are widened. Those before the first text are not collected and
    // those after the last are dropped by the resize. The share is rounded down: 9 free twips over
    // 2 spaces add 4 to each and leave 1 unused.
    static void JustifyLine(PageTextBox& box, size_t run, size_t character, size_t endRun, size_t endChar,
                            int32_t free) {
        struct Place {
            size_t run, character;
        };
        Vector<Place> spaces;
        bool seenText = false;
        size_t trailing = 0, count = 0;
        for (size_t r = run, c = character;
             r < box.runs.size() && (r < endRun || (r == endRun && c < endChar));) {
            const PageTextLine& line = *box.runs[r];
            if (c >= line.chars.size()) {
                ++r, c = 0;
                continue;
            }
            const bool space = IsBreakSpace(line.chars[c]);
            ++count;
            if (space && seenText) spaces.push_back({r, c}), ++trailing;
            if (!space) seenText = true, trailing = 0;
            ++c;
        }
        spaces.resize(spaces.size() - std::min(trailing, spaces.size()));
        if (free < kMinimumFreeWidth || count < 2 || spaces.empty()) return;
        const int32_t share = free / static_cast<int32_t>(spaces.size());
        for (const Place& p : spaces) {
            Vector<int32_t>& widths = box.runs[p.run]->breakWidths;
            if (p.character < widths.size()) widths[p.character] += share;
        }
    }

    // An object that is not text stands where its line is, no wider than the paragraph; a shape
    // that leads a line stands where the text after it starts. A line keeps its length and
    // direction: its four values are its two end points.
    void PlaceObject(size_t index) {
        const GroupSlot& slot = slots_[index];
        if (slot.spans.empty()) return;
        LineSpan span = slot.spans.back();
        PageObject& object = *slot.object;
        // A wrap at the start of the following text leaves an empty span on this line, so the
        // first span with any width is taken. If all are empty the last one serves.
        if (const auto* shape = ObjectAs<PageShape>(&object);
            shape && shape->type == kLineLeadShape && index + 1 < slots_.size())
            for (const LineSpan& next : slots_[index + 1].spans)
                if (next.right > next.x || &next == &slots_[index + 1].spans.back()) {
                    span = next;
                    break;
                }
        // An object after a closed last line was given the number of a line that never came; it
        // stands in the last one instead.
        const size_t k = std::min(span.line, lines_.size() - 1);
        const int32_t x = LineLeft(k) + span.x, top = lines_[k].top;
        const ObjectBounds& b = object.bounds;
        if (const auto* primitive = ObjectAs<PagePrimitive>(&object);
            primitive && primitive->type == uint8_t(PrimitiveType::Line)) {
            // For a line, width and height hold the second end point, so left 100 and width 700
            // mean a run of 600 to the right. The end may lie above the start, hence both count
            // for the bottom below.
            const int32_t endX = x + (b.width - b.left), endY = top + (b.height - b.top);
            object.SetReflowRect(x, top, endX, endY);
            objectsBottom_ = std::max({objectsBottom_, top, endY});
            return;
        }
        int32_t width = std::max(b.width, 0), height = std::max(b.height, 0);
        // Shrinks in proportion: 6000 by 3000 in a width of 4500 becomes 4500 by 2250.
        if (width > width_) {
            height = static_cast<int32_t>(height * (double(width_) / width));
            width = width_;
        }
        object.SetReflowRect(x, top, width, height);
        if (object.GetKind() == ObjectKind::Primitive)
            objectsBottom_ = std::max(objectsBottom_, top + height);
    }

    // One row box a line, each holding its line's part of the runs.
    void SplitParagraphBox(PageTextBox& paragraph) {
        size_t run = 0, character = 0;
        // Starts at the paragraph's upper edge; each row's height is added first, which gives that
        // row's lower edge.
        int32_t bottom = paragraph.GetTop(true) - paragraph.GetHeight(true);
        for (const ReflowRow& row : paragraph.reflowRows) {
            bottom += row.height;
            auto box = std::make_unique<PageTextBox>();
            box->linkKind = ReflowLink::Row;
            box->linkIndex = paragraph.linkIndex;
            box->alignment = paragraph.alignment;
            box->lineScale = paragraph.lineScale;
            box->rightToLeft = paragraph.rightToLeft;
            box->bounds = paragraph.bounds;
            for (; run < paragraph.runs.size() &&
                   (run < size_t(row.endRun) || character < size_t(row.endChar));) {
                const PageTextLine& from = *paragraph.runs[run];
                const size_t end = run == size_t(row.endRun)
                                       ? std::min(size_t(row.endChar), from.chars.size())
                                       : from.chars.size();
                // When a line ended exactly at the end of a run, the next row begins with nothing
                // left in it; no empty part is made and the walk goes on to the next run.
                if (end > character) {
                    PageTextLine& part = *box->AddRun();
                    part.formatIndex = from.formatIndex;
                    part.hyperlink = from.hyperlink;
                    part.chars.assign(from.chars.begin() + long(character), from.chars.begin() + long(end));
                    if (from.breakWidths.size() == from.chars.size())
                        part.breakWidths.assign(from.breakWidths.begin() + long(character),
                                                from.breakWidths.begin() + long(end));
                    part.SyncArrays();
                }
                if (run == size_t(row.endRun)) {
                    character = end;
                    break;
                }
                ++run, character = 0;
            }
            // The row's height has already been counted, so the rows after an empty one still
            // stand on their own lines.
            if (box->runs.empty()) continue;
            box->SetReflowRect(row.startX, bottom, std::max(row.endX - row.startX, 0), row.height);
            // The row box carries a single row, whose end is counted in its own runs and not in
            // the paragraph's.
            box->reflowRows.push_back({.startX = row.startX,
                                       .endX = row.endX,
                                       .height = row.height,
                                       .endRun = static_cast<int32_t>(box->runs.size()) - 1,
                                       .endChar = static_cast<int32_t>(box->runs.back()->chars.size())});
            page_.Append(std::move(box));
            const int32_t index = static_cast<int32_t>(page_.objects.size()) - 1;
            // The rows of one paragraph are appended one after another, so first and last enclose
            // an unbroken range of page indices.
            if (paragraph.rowBoxFirst < 0) paragraph.rowBoxFirst = index;
            paragraph.rowBoxLast = index;
        }
    }

    // Run and character name the first position of the next line; width and chars are what the
    // current line keeps if it breaks here.
    struct BreakPoint {
        bool set = false;
        size_t run = 0, character = 0;
        int32_t width = 0, chars = 0;
    };

    ViewerDocument& doc_;
    PageObjectPage& page_;
    ReflowMeasure& measure_;
    PageObjectDocument& content_;
    const ParagraphGroup& group_;
    ParagraphFormat format_;
    int32_t width_ = 1;
    int32_t lineSize_ = 0, spaceWidth_ = 0;
    // State of the line being filled: its width, its characters, the leading spaces given no room,
    // and where the current box's part starts.
    int32_t lineWidth_ = 0, lineChars_ = 0, lineSpaces_ = 0, spanStart_ = 0;
    int32_t objectsBottom_ = 0;  // of the primitives, which the paragraph's height covers
    BreakPoint breakPoint_;
    Vector<GroupSlot> slots_;
    Vector<ParagraphLine> lines_;
};

}  // namespace

// Takes and returns heights in twips, spacing before and after included. An empty range or a
// document without content leaves y unchanged and touches nothing on the page.
int32_t ReflowParagraphGroup(ViewerDocument& doc, PageObjectPage& page, ReflowMeasure& measure,
                             const ParagraphGroup& group, int32_t y) {
    if (group.last < group.first || !doc.content) return y;
    return ParagraphLayout(doc, page, measure, group).Run(y);
}

}  // namespace kx
