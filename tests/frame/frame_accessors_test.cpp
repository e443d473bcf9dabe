// The frame's small helpers that the host sees through: the note objects of a page with text
// that takes three UTF-8 bytes a character, the print progress, and the range lookups.
#include "frame/document/frame_accessors.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/engine_state.h"
#include "frame/document/frame_context.h"
#include "frame/document/viewer_document.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_page.h"

namespace kx {
namespace {

struct HeardNote {
    int32_t left, top, right, bottom;
    std::string text;
};
std::vector<HeardNote> gNotes;
int gReports = 0;

void Listener(const KxResultEvent* result) {
    if (result->nType != KX_RESULT_NOTE_OBJECTS) return;
    ++gReports;
    const auto* notes = static_cast<const KxNoteObjectsResult*>(result->payload);
    for (int32_t i = 0; i < notes->count; ++i) {
        const KxNoteObject& n = *notes->objects[i];
        gNotes.push_back({n.left, n.top, n.right, n.bottom, n.text});
    }
}

TEST(FrameAccessors, NoteObjectsKeepTheirWholeTextInUtf8) {
    ViewerDocument doc;
    PageObjectPage page;
    doc.currentPageObject = &page;
    gNotes.clear();
    gReports = 0;
    ReportNoteObjects(doc, &Listener);
    EXPECT_EQ(gReports, 1);  // a page without notes still answers, with none
    EXPECT_TRUE(gNotes.empty());

    auto label = std::make_unique<PageLabelObject>();
    label->bounds = {100, 200, 300, 400};
    const std::u16string text = u"\uD55C\uAE00\u00E9 note \u20AC\u20AC\u20AC";
    label->text = WString::FromUnits(text.data(), text.size());
    page.Append(std::move(label));
    ReportNoteObjects(doc, &Listener);
    ASSERT_EQ(gNotes.size(), 1u);
    EXPECT_EQ(gNotes[0].text, "\xED\x95\x9C\xEA\xB8\x80\xC3\xA9 note \xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC");
    EXPECT_EQ(gNotes[0].right, 400);
    EXPECT_EQ(gNotes[0].bottom, 600);
    doc.currentPageObject = nullptr;
}

TEST(FrameAccessors, PrintProgressCountsPagesOfTheRange) {
    EngineState& state = GetEngineState();
    GetFrameContext().progressSource = ProgressSource::Print;
    state.printJobState = PrintJobState::Printing;
    state.progressTotal = 2;
    state.progressDone = 1;
    int32_t percent = -1;
    EXPECT_TRUE(ComputeProgressPercent({.firstPage = 3, .lastPage = 5, .currentPage = 4}, percent));
    EXPECT_EQ(percent, 33);
    EXPECT_FALSE(ComputeProgressPercent({.firstPage = 3, .lastPage = 5, .currentPage = 4}, percent));
    state.progressTotal = 0;  // no divisor: 0, never a fault
    EXPECT_TRUE(ComputeProgressPercent({.firstPage = 3, .lastPage = 5, .currentPage = 4}, percent));
    EXPECT_EQ(percent, 0);
    ResetEngineState();
    ResetFrameContext();
}

TEST(FrameAccessors, RangeListsAnswerTheFirstListFirst) {
    const PageSpan first[] = {{1, 3}, {7, 7}};
    const PageSpan second[] = {{2, 9}};
    const struct {
        int32_t value;
        int found;
    } cases[] = {{2, 1}, {7, 1}, {5, 2}, {10, 0}, {0, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(FindValueInRangeLists(c.value, first, second), c.found) << c.value;
}

}  // namespace
}  // namespace kx
