// The page walk: the drawing order of a page and the dispatch of its frames by kind. The emitters of
// nested frames (group members, in-line frames, cells) come back through EmitFrame.
#include <cstdint>

#include "wordproc/model/frame_list.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/model_limits.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/drawing_output.h"
#include "wordproc/output/frame_text.h"
#include "wordproc/output/output_layout.h"
#include "wordproc/output/page_output.h"
#include "wordproc/output/rules_output.h"

namespace kx {
namespace {

uint32_t PageBackgroundOf(const WpDocument& document) {
    return document.pageBackgroundColor;
}

// A frame that is drawn where its anchor character stands, not in the page's frame passes.
bool IsInline(const FrameNode& frame) {
    return frame.positionFlags() != 0;
}

// Frames of a document list that stand on the page: not in-line, and anchored on the page when
// they have an anchor.
bool StandsOnPage(const FrameNode& frame, const WpPage& page) {
    // The two document lists hold frames of other pages too, so the page pointer is compared
    // first. A frame with an anchor must also have that anchor on this page; one without an anchor
    // needs no more than the matching page pointer.
    if (frame.page != &page || IsInline(frame)) return false;
    return !frame.anchorParagraph || frame.anchorParagraph->page() == &page;
}

// Lays out a frame's text once, before it is emitted.
void EnsureLaidOut(WpPageOutput& output, WpDocument& document, WpPage& page, FrameNode& frame, bool body) {
    if (frame.placed()) return;
    if (ParagraphList* list = frame.paragraphs(); list && !list->empty())
        output.layout().layoutFrame(document, &page, frame, body);
    frame.setPlaced(true);
}

// Counts the frames entered, so that groups, cells and in-line frames nested without end stop at
// the model's depth.
class FrameDepth {
  public:
    // The count lives in the output, so it covers the recursion through emitters outside this
    // function as well. It goes up before tooDeep() is asked: a frame at exactly kMaxNestingDepth
    // is still drawn and the next level is not. The destructor takes the count back on each return
    // path, and copying is deleted because a copy would take it back twice.
    explicit FrameDepth(WpPageOutput& output) : output_(output) { ++output_.frameDepth; }
    ~FrameDepth() { --output_.frameDepth; }
    FrameDepth(const FrameDepth&) = delete;
    FrameDepth& operator=(const FrameDepth&) = delete;
    bool tooDeep() const { return output_.frameDepth > kMaxNestingDepth; }

  private:
    WpPageOutput& output_;
};

// Turns edges into position and size: left 100, top 200, right 400, bottom 500 gives 100, 200,
// 300, 300.
ObjectBounds ExtentOf(const FrameNode& frame) {
    return {frame.rect.left, frame.rect.top, frame.rect.right - frame.rect.left,
            frame.rect.bottom - frame.rect.top};
}

}  // namespace

// The result is written only after the page has been built, so a false return leaves it untouched.
// The page object moves to the caller, while the document pointer is merely lent and its ownership
// stays with the holder.
bool WpPageOutput::renderPage(WpDocument& document, int32_t number, RenderedPage& out) {
    if (!holder_.ensure()) {
        holder_.release();
        return false;
    }
    if (!prepare(document)) return false;
    setDocumentInfo(document, true);
    // Pages are looked up from 1, so the count is itself the number of the last page: with 7 pages
    // the marker becomes 7. A lookup that yields null is turned down by buildPage.
    if (number == kLastPageNumber) number = document.pages->count();
    if (!buildPage(document, holder_.page.get(), document.pages->at1(number))) return false;
    out.document = holder_.document.get();
    out.page = std::move(holder_.page);
    return true;
}

// The calls below are the painting order: what is emitted later lies over what came before.
// Background and template frames come first, then floating frames behind the text, the body, the
// column rules and the margin frames, and last the floating frames in front. Moving a call changes
// what covers what.
bool WpPageOutput::buildPage(WpDocument& document, PageObjectPage* target, WpPage* page) {
    if (!page || !target) return false;
    target->header.width = page->pageSize.width;
    target->header.height = page->pageSize.height;
    layout().placePageFrames(document, *page);
    pageNumber_ = page->pageNumber;
    if (const uint32_t background = PageBackgroundOf(document); background != kNoPageBackground) {
        const auto colour = static_cast<int32_t>(background);
        // Pen and fill share one colour, so the border does not stand out from the page area it
        // surrounds.
        EmitRectangle(*this, target, {0, 0, page->pageSize.width, page->pageSize.height},
                      {.color = colour, .width = 1, .kind = 1, .dash = 1}, colour);
    }
    emitTemplateFrames(document, *target, *page);
    EmitPageNumbers(*this, document, *target, *page);
    emitFloatingFrames(document, *target, *page, true);
    emitBody(document, *target, *page);
    EmitColumnRules(*this, target, *page);
    emitMarginFrames(document, *target, *page);
    emitFloatingFrames(document, *target, *page, false);
    return true;
}

void WpPageOutput::emitTemplateFrames(WpDocument& document, PageObjectPage& target, WpPage& page) {
    WpPage* templatePage = page.sectionPage(&document);
    // When the page is its own template, the floating passes already draw these frames; going on
    // would draw them twice.
    if (!templatePage || templatePage == &page) return;
    for (FrameNode* f = document.pageFrames.first(); f; f = document.pageFrames.next(f))
        if (f->page == templatePage && !IsInline(*f) && !f->behindText())
            EmitFrame(*this, document, &target, &page, *f);
}

// Called twice for a page, before and after the body. The flag has to match exactly, so a frame
// standing on the page is drawn in one of the two passes and not in both.
void WpPageOutput::emitFloatingFrames(WpDocument& document, PageObjectPage& target, WpPage& page,
                                      bool behindText) {
    for (FrameList* list : {&document.pageFrames, &document.floatingFrames})
        for (FrameNode* f = list->first(); f; f = list->next(f))
            if (StandsOnPage(*f, page) && f->behindText() == behindText)
                EmitFrame(*this, document, &target, &page, *f);
}

void WpPageOutput::emitBody(WpDocument& document, PageObjectPage& target, WpPage& page) {
    for (FrameNode* f = page.bodyFrames.first(); f; f = page.bodyFrames.next(f)) {
        EnsureLaidOut(*this, document, page, *f, true);
        EmitFrameText(*this, document, &target, &page, *f);
    }
}

void WpPageOutput::emitMarginFrames(WpDocument& document, PageObjectPage& target, WpPage& page) {
    for (FrameNode* f = page.marginFrames.first(); f; f = page.marginFrames.next(f)) {
        ParagraphList* list = f->paragraphs();
        if (!list) continue;
        // The list is tied to its frame before layout and emission run; an owner already set is
        // kept.
        if (!list->owner) list->owner = f;
        EnsureLaidOut(*this, document, page, *f, false);
        EmitFrameText(*this, document, &target, &page, *f);
        // Comes after the text of the same frame and needs a frame with a paragraph list: one
        // without it was skipped above, separator included.
        EmitSeparatorLine(*this, document, &target, page, *f);
    }
}

void EmitFrame(WpPageOutput& output, WpDocument& document, PageObjectPage* target, WpPage* page,
               FrameNode& frame) {
    // A frame wholly beyond the left or top edge is dropped before it counts towards the depth. An
    // edge at exactly 0 still passes.
    if (frame.rect.right < 0 || frame.rect.bottom < 0) return;
    FrameDepth depth(output);
    if (depth.tooDeep()) return;
    const ObjectBounds extent = ExtentOf(frame);
    if (IsDrawingKind(frame.kind)) return EmitDrawingObject(output, document, target, page, frame, false);
    switch (frame.kind) {
        case FrameKind::Group:
            // A group has the same mark before and after its members, unlike the begin and end
            // pair of tables and text boxes. Both marks are emitted even if the group has no
            // members.
            EmitStructureMark(output, target, nullptr, extent, StructureMark::Group, false);
            if (FrameList* members = frame.members())
                for (FrameNode* m = members->first(); m; m = members->next(m))
                    EmitFrame(output, document, target, page, *m);
            EmitStructureMark(output, target, nullptr, extent, StructureMark::Group, false);
            break;
        case FrameKind::TextBox: {
            // Decided once and used for both marks, so that a beginning is not left without its
            // end. A text box without a shape counts as not outlined.
            const bool outlined = frame.shape() && frame.shape()->line().isOn();
            if (outlined)
                EmitStructureMark(output, target, nullptr, extent, StructureMark::FrameBegins, false);
            EmitTextFrame(output, document, target, page, frame);
            if (outlined) EmitStructureMark(output, target, nullptr, extent, StructureMark::FrameEnds, false);
            break;
        }
        case FrameKind::Table:
            EmitStructureMark(output, target, nullptr, extent, StructureMark::FrameBegins, false);
            EmitTable(output, document, target, page, frame, 0);
            EmitStructureMark(output, target, nullptr, extent, StructureMark::FrameEnds, false);
            break;
        case FrameKind::Cell:
            EmitTextFrame(output, document, target, page, frame);
            break;
        default:
            break;
    }
}

}  // namespace kx
