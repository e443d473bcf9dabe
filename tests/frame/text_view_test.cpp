// The text of the view through the engine's events and queries: text runs (event 57), search,
// touch selection and hyperlinks, on a container of text boxes written here, and `kxview text`.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/engine_state.h"
#include "base/units.h"
#include "frame/dispatcher.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/document/zoom.h"
#include "frame/drawing/page_drawing.h"
#include "frame/requests/reading_views.h"
#include "frame/text/page_text.h"
#include "frame/text/text_lookup.h"
#include "frame/text/text_search.h"
#include "frame/text/touch_text.h"
#include "frame/view/page_view.h"
#include "kxengine/kxengine.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/text_objects.h"
#include "present/pptx/deck_builder.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

constexpr int kScreenWidth = 480, kScreenHeight = 800;
constexpr int kDpi = 144;  // ten twips a pixel at 100 percent
constexpr int32_t kPageWidth = 4800, kPageHeight = 6400;
constexpr int32_t kBoxLeft = 400, kBoxWidth = 4000, kBoxHeight = 300;

// Each page's text boxes, top to bottom.
const std::vector<std::vector<std::u16string>> kPages = {
    {u"alpha beta gamma", u"Hello, world", u"   "},
    {u"aaaa", u"The second page"},
    {u"last alpha"},
};
constexpr int16_t kLinkedBox = 1;  // page 1's "Hello, world" is a link
const std::string kLinkTarget = "https://example.com/target";
// A named place low on page 2.
constexpr const char* kAnchorName = "details";
constexpr int32_t kAnchorTop = 2000;

struct Heard {
    bool timer = false;
    bool runAnswered = false;
    std::string run;
    bool hasText = false;
    int more = -1;
    int draws = 0;
    const uint16_t* screen = nullptr;  // the pixels of the last screen sent
    uint16_t firstPixel = 0;
    std::vector<int> infoCodes;  // kind 13
    int infoPage = 0;            // the page the last kind 13 named
    std::vector<KxTouchStringResult> touches;
    std::vector<KxHyperlinkResult> links;
    int noteReports = 0;
    std::vector<std::string> thumbnailFiles;  // kind 23
};
Heard gHeard;

void Listener(const KxResultEvent* result) {
    if (test::TrackTimer(result, gHeard.timer)) return;
    switch (result->nType) {
        case KX_RESULT_DRAW_BITMAP: {
            const auto* bitmap = static_cast<const _tagVELLBITMAPBUFFER*>(result->payload);
            ++gHeard.draws;
            gHeard.screen = bitmap->pixels;
            gHeard.firstPixel = bitmap->pixels ? bitmap->pixels[0] : 0;
            break;
        }
        case KX_RESULT_INFO: {
            const auto* info = static_cast<const KxInfoResult*>(result->payload);
            gHeard.infoCodes.push_back(info->code);
            gHeard.infoPage = info->words[0];
            break;
        }
        case KX_RESULT_TOUCH_STRING:
            gHeard.touches.push_back(*static_cast<const KxTouchStringResult*>(result->payload));
            break;
        case KX_RESULT_HYPERLINK:
            gHeard.links.push_back(*static_cast<const KxHyperlinkResult*>(result->payload));
            break;
        case KX_RESULT_NOTE_OBJECTS:
            ++gHeard.noteReports;
            break;
        case KX_RESULT_THUMBNAIL: {
            const auto* thumbnail = static_cast<const KxThumbnailResult*>(result->payload);
            gHeard.thumbnailFiles.push_back(thumbnail->code ? static_cast<const char*>(thumbnail->name) : "");
            break;
        }
        case KX_RESULT_TEXT_RUN: {
            const auto* run = static_cast<const KxTextRunResult*>(result->payload);
            gHeard.runAnswered = true;
            gHeard.hasText = run->text != nullptr;
            gHeard.run.assign(run->text ? run->text : "", size_t(run->length));
            gHeard.more = run->more;
            break;
        }
        default:
            break;
    }
}

int32_t BoxBottom(size_t index) {
    return 1000 + int32_t(index) * 800;
}

class TextViewTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gHeard = Heard{};
        path_ = folder_ / "text.qdx";
        WriteDocument(target_);
        ASSERT_EQ(test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener), KX_OK);
        Open();
    }
    void TearDown() override { test::FinalizeEngine(&Listener); }

    void WriteDocument(const std::string& target) {
        test::QdxBuilder builder;
        const auto link =
            builder.Document().FindOrAddHyperlink({.target = WString::FromCStr(target.c_str())});
        for (const auto& texts : kPages) {
            PageObjectPage& page = builder.AddPage(kPageWidth, kPageHeight);
            for (size_t i = 0; i < texts.size(); ++i) {
                PageTextBox& box =
                    builder.AddText(page, {kBoxLeft, BoxBottom(i), kBoxWidth, kBoxHeight}, texts[i]);
                box.touchable = 0;
                if (&texts == &kPages[0] && i == size_t(kLinkedBox)) box.runs[0]->hyperlink = int16_t(*link);
            }
            if (&texts == &kPages[1]) {
                auto anchor = std::make_unique<PageAnchor>();
                anchor->name = WString::FromCStr(kAnchorName);
                anchor->bounds = {kBoxLeft, kAnchorTop, 0, 0};
                page.Append(std::move(anchor));
            }
        }
        ASSERT_TRUE(builder.Write(path_));
    }
    void Open() {
        ASSERT_EQ(test::OpenDocument(path_, &Listener), KX_OK);
        RunTimer();
        ASSERT_NE(GetCurrentDocument(), nullptr);
        ASSERT_EQ(GetCurrentDocument()->currentPage, 1);
    }

    static void RunTimer() { test::TickWhile(gHeard.timer, &Listener, 10000); }
    // Event 57; the run's text, or "<none>" for the empty answer.
    static std::string Run(uint16_t flags, int32_t limit, int32_t mode, Point at = {}, Point to = {}) {
        gHeard.runAnswered = false;
        KxWordEvent event{
            .type = KX_EVENT_TOUCH_TEXT, .parameter = flags, .words = {limit, mode, at.x, at.y, to.x, to.y}};
        EXPECT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        RunTimer();
        EXPECT_TRUE(gHeard.runAnswered);
        return gHeard.hasText ? gHeard.run : "<none>";
    }
    static ViewerDocument& Doc() { return *GetCurrentDocument(); }
    // Event 56 with 1: the pages one below the other.
    static void SwitchToContinuousLayout() {
        KxWordEvent layout{.type = KX_EVENT_LAYOUT_MODE, .parameter = 0, .words = {1}};
        ASSERT_EQ(DvSetGUIEvent(&layout, &Listener), KX_OK);
        RunTimer();
        ASSERT_TRUE(Doc().layout.continuous());
    }
    // The screen pixel over a page point (twips).
    static Point ScreenAt(int32_t x, int32_t y) {
        constexpr int32_t kSpan = 100;
        const Point a = ScreenPointToPage(Doc(), 0, 0, false).point;
        const Point b = ScreenPointToPage(Doc(), kSpan, kSpan, false).point;
        return {int32_t(int64_t{x - a.x} * kSpan / (b.x - a.x)),
                int32_t(int64_t{y - a.y} * kSpan / (b.y - a.y))};
    }
    // The screen pixel over the middle of unit `unit` of box `box` on the current page.
    static Point ScreenAtUnit(size_t box, size_t unit) {
        auto* text = ObjectAs<PageTextBox>(Doc().currentPageObject->GetObject(box));
        MeasureTextBox(Doc(), *text);
        const Rect& r = text->runs[0]->charRects[unit];
        return ScreenAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
    static std::vector<int> MarkedUnits(int32_t page, size_t box, uint8_t mark) {
        std::vector<int> marked;
        if (Doc().currentPage != page) return marked;
        auto* text = ObjectAs<PageTextBox>(Doc().currentPageObject->GetObject(box));
        for (size_t i = 0; i < text->runs[0]->marks.size(); ++i)
            if (text->runs[0]->marks[i] == mark) marked.push_back(int(i));
        return marked;
    }

    test::ScratchFolder folder_;
    std::string path_;
    std::string target_ = kLinkTarget;
};

TEST_F(TextViewTest, ParagraphRunsGiveEveryTextBoxPageByPageAndSkipBoxesOfSeparators) {
    std::vector<std::string> boxes;
    for (int mode = KX_TEXT_RUN_FROM_START;; mode = KX_TEXT_RUN_NEXT) {
        const std::string text = Run(KX_TEXT_RUN_PARAGRAPHS, -1, mode);
        if (text == "<none>") break;
        boxes.push_back(text);
        ASSERT_LT(boxes.size(), 10u);
    }
    EXPECT_EQ(boxes, (std::vector<std::string>{"alpha beta gamma", "Hello, world", "aaaa", "The second page",
                                               "last alpha"}));
    // Past the last page the answer stays empty and the document stays on its last page.
    EXPECT_EQ(Doc().currentPage, 3);
}

// A run that leaves the page as it shows is sent the screen as it stands, without drawing it
// again; one that turns the page or marks its text has the screen drawn anew.
TEST_F(TextViewTest, OnlyARunThatChangesTheViewDrawsTheScreenAgain) {
    // A pixel that no drawing leaves, put into the screen the host was last sent.
    constexpr uint16_t kScribble = 0x1234;
    const auto scribble = [] {
        ASSERT_NE(gHeard.screen, nullptr);
        const_cast<uint16_t*>(gHeard.screen)[0] = kScribble;
    };
    const struct {
        uint16_t flags;
        const char* text;
        bool drawn;
    } cases[] = {
        {KX_TEXT_RUN_PARAGRAPHS, "Hello, world", false},
        {KX_TEXT_RUN_PARAGRAPHS, "aaaa", true},  // on page 2
        {KX_TEXT_RUN_PARAGRAPHS | KX_TEXT_RUN_MARK, "The second page", true},
        {KX_TEXT_RUN_PARAGRAPHS, "last alpha", true},  // the marks cleared, on page 3
    };
    EXPECT_EQ(Run(KX_TEXT_RUN_PARAGRAPHS, -1, KX_TEXT_RUN_FROM_START), "alpha beta gamma");
    for (const auto& c : cases) {
        scribble();
        const int draws = gHeard.draws;
        EXPECT_EQ(Run(c.flags, -1, KX_TEXT_RUN_NEXT), c.text);
        EXPECT_GT(gHeard.draws, draws) << c.text;
        EXPECT_EQ(gHeard.firstPixel != kScribble, c.drawn) << c.text;
    }
}

TEST_F(TextViewTest, BoundedRunsContinueBackUpAndKeepWordsWhole) {
    const struct {
        uint16_t flags;
        int32_t limit;
        int32_t mode;
        const char* text;
        int more;
    } steps[] = {
        // Eleven units of a limit of 10, then on from the twelfth; the end of the page carries no
        // more flag, and the next run is the next page's.
        {0, 10, KX_TEXT_RUN_FROM_START, "alpha beta ", 1},
        {0, 10, KX_TEXT_RUN_NEXT, "gammaHello,", 1},
        {0, 100, KX_TEXT_RUN_NEXT, " world   ", 0},
        {0, 100, KX_TEXT_RUN_NEXT, "aaaaThe second page", 0},
        // A limit of 0 forgets the run.
        {0, 0, KX_TEXT_RUN_NEXT, "<none>", 0},
        // Word bounds give back a cut word, and the next run begins with the separator before it.
        {KX_TEXT_RUN_WORD_BOUNDS, 10, KX_TEXT_RUN_FROM_START, "aaaaThe", 1},
        {KX_TEXT_RUN_WORD_BOUNDS, 100, KX_TEXT_RUN_NEXT, " second page", 0},
    };
    for (const auto& step : steps) {
        EXPECT_EQ(Run(step.flags, step.limit, step.mode), step.text) << step.text;
        EXPECT_EQ(gHeard.more, step.more) << step.text;
    }
}

TEST_F(TextViewTest, WordBoundsOnOneLineAndMarkedRuns) {
    EXPECT_EQ(Run(KX_TEXT_RUN_WORD_BOUNDS | KX_TEXT_RUN_MARK, 10, KX_TEXT_RUN_FROM_START), "alpha beta");
    EXPECT_EQ(MarkedUnits(1, 0, 2), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(Run(KX_TEXT_RUN_WORD_BOUNDS | KX_TEXT_RUN_MARK, 10, KX_TEXT_RUN_NEXT), " gammaHello");
    EXPECT_EQ(MarkedUnits(1, 0, 2), (std::vector<int>{10, 11, 12, 13, 14, 15}));
    // Back before the run: the eleven units that end where it began.
    EXPECT_EQ(Run(0, 10, KX_TEXT_RUN_PREVIOUS), "alpha beta");
    EXPECT_GT(gHeard.draws, 0);
}

// A run leaves no touch selection behind: neither its boxes on the screen nor its text for the
// host, whether it gives text or clears.
TEST_F(TextViewTest, ARunForgetsTheTouchSelection) {
    for (const int32_t limit : {10, 0}) {
        SCOPED_TRACE(limit);
        EXPECT_EQ(Run(0, 0, 0), "<none>");
        const Point word = ScreenAtUnit(0, 7);  // in "beta"
        KxWordEvent touch{.type = KX_EVENT_TOUCH_STRING, .parameter = 0, .words = {0, word.x, word.y}};
        ASSERT_EQ(DvSetGUIEvent(&touch, &Listener), KX_OK);
        RunTimer();
        ASSERT_EQ(Doc().text.touch.touchStringPage, 1);
        ASSERT_NE(Doc().text.touch.resultText, nullptr);
        const int draws = gHeard.draws;
        Run(0, limit, KX_TEXT_RUN_FROM_START);
        EXPECT_EQ(Doc().text.touch.touchStringPage, 0);
        EXPECT_EQ(Doc().text.touch.resultText, nullptr);
        EXPECT_TRUE(MarkedUnits(1, 0, 2).empty());
        EXPECT_GT(gHeard.draws, draws);
    }
}

// A run between two points goes from the start of the word at the first to the first separator
// at or after the second on its row, whatever the limit, in whichever order the points come.
TEST_F(TextViewTest, ARunBetweenTwoPointsTakesTheWordsFromOneToTheOther) {
    EXPECT_EQ(Run(0, 0, 0), "<none>");  // draws the page: its characters get their places
    const struct {
        size_t fromBox, fromUnit, toBox, toUnit;
        const char* text;
    } cases[] = {
        {0, 7, 1, 3, "beta gammaHello,"},
        {1, 3, 0, 7, "beta gammaHello,"},
        {0, 1, 0, 7, "alpha beta "},
        {0, 12, 0, 13, "gamma"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(KX_TEXT_RUN_BETWEEN_POINTS | KX_TEXT_RUN_MARK, 2, KX_TEXT_RUN_FROM_START,
                      ScreenAtUnit(c.fromBox, c.fromUnit), ScreenAtUnit(c.toBox, c.toUnit)),
                  c.text)
            << c.text;
        EXPECT_EQ(gHeard.more, 0) << c.text;
    }
    EXPECT_EQ(MarkedUnits(1, 0, 2), (std::vector<int>{11, 12, 13, 14, 15}));
}

// In continuous layout a run that goes on to the next page, or scrolls to its text, leaves the
// pages laid out around the page of the run, where the run put it.
TEST_F(TextViewTest, InContinuousLayoutTheRunsPageIsWhereTheViewIs) {
    ASSERT_NO_FATAL_FAILURE(SwitchToContinuousLayout());
    PageView view(Doc());
    const auto shown = [&] {
        const PageViewEntry* entry = view.FindViewEntryForPage(Doc().currentPage);
        return entry && entry->rect.top <= view.viewRect().top && entry->rect.bottom >= view.viewRect().top;
    };
    const uint16_t paragraphs = KX_TEXT_RUN_PARAGRAPHS | KX_TEXT_RUN_SCROLL;
    EXPECT_EQ(Run(paragraphs, 100, KX_TEXT_RUN_FROM_START), "alpha beta gamma");
    EXPECT_EQ(Run(paragraphs, 100, KX_TEXT_RUN_NEXT), "Hello, world");
    EXPECT_EQ(Run(paragraphs, 100, KX_TEXT_RUN_NEXT), "aaaa");
    EXPECT_EQ(Doc().currentPage, 2);
    EXPECT_TRUE(view.continuous());
    EXPECT_TRUE(shown()) << "the view shows page 2, which the run went on to";
}

// In continuous layout the search reads the single page it is on, and the pages are laid out
// again around the hit's page, or around the page left showing when nothing more is found.
TEST_F(TextViewTest, InContinuousLayoutTheSearchLeavesThePagesLaidOutAroundItsPage) {
    ASSERT_NO_FATAL_FAILURE(SwitchToContinuousLayout());
    PageView view(Doc());
    const auto search = [&](const char* text) {
        gHeard.infoCodes.clear();
        KxSearchEvent event{};
        event.type = KX_EVENT_SEARCH;
        std::snprintf(event.text, sizeof event.text, "%s", text);
        EXPECT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        RunTimer();
        return gHeard.infoCodes.empty() ? -1 : gHeard.infoCodes.back();
    };
    const auto shown = [&](int32_t page) {
        const PageViewEntry* entry = view.FindViewEntryForPage(page);
        Rect part;
        return entry && RectIntersect(part, entry->rect, view.viewRect());
    };
    const struct {
        int answer;
        int32_t page;
    } steps[] = {{1, 1}, {1, 3}, {16, 3}};
    for (const auto& [answer, page] : steps) {
        EXPECT_EQ(search("alpha"), answer);
        EXPECT_EQ(Doc().currentPage, page);
        EXPECT_TRUE(view.continuous()) << answer;
        EXPECT_TRUE(shown(page)) << "the page searched is among the pages shown, " << page;
    }
}

// In continuous layout a touch on the page below the current one names that page's place: it
// never answers with the text or the link that the current page holds at the same place.
TEST_F(TextViewTest, ATouchOnAnotherPageOfTheContinuousLayoutFindsNothingOfTheCurrentPage) {
    // Page 1's "alpha" and "Hello, world" (a link) stand where page 2's "aaaa" and "The second
    // page" do.
    const Point word = ScreenAtUnit(0, 0), link = ScreenAtUnit(size_t(kLinkedBox), 2);
    const Point inPage1[] = {ScreenPointToPage(Doc(), word.x, word.y, false).point,
                             ScreenPointToPage(Doc(), link.x, link.y, false).point};
    ASSERT_NO_FATAL_FAILURE(SwitchToContinuousLayout());
    PageView(Doc()).ScrollBy(0, 150);  // page 2's first lines come up onto the screen
    ASSERT_EQ(Doc().currentPage, 1);
    Point onPage2[2];
    for (size_t i = 0; i < 2; ++i) {
        int x = inPage1[i].x, y = inPage1[i].y, page = 2;
        ASSERT_EQ(DvGetTouchInfo(&x, &y, &page, 0), 1);
        ASSERT_LT(y, kScreenHeight) << "page 2 is on the screen";
        onPage2[i] = {x, y};
    }
    char text[KX_TEXT_BUFFER_BYTES] = {};
    EXPECT_EQ(DvGetTouchStringInfo(onPage2[0].x, onPage2[0].y, text, &Listener), 0);
    EXPECT_STREQ(text, "");
    int result = -1;
    uint8_t byte = 9;
    char target[KX_TEXT_BUFFER_BYTES] = {};
    EXPECT_EQ(DvGetHyperLinkInfo(onPage2[1].x, onPage2[1].y, &result, text, target, &byte, &Listener), 0);
    EXPECT_EQ(Doc().text.touch.markedLink, -1) << "page 2 has no link there";
}

TEST_F(TextViewTest, SearchVisitsEveryHitInBothDirections) {
    ViewerDocument& doc = Doc();
    const auto find = [&](const char* text, bool backward) {
        const SearchAnswer answer = FindText(doc, text, {.backward = backward});
        return std::pair{int(answer), answer == SearchAnswer::Found ? doc.currentPage : 0};
    };
    using Step = std::pair<int, int>;  // answer, page shown
    const Step forward[] = {{1, 1}, {1, 3}, {16, 0}};
    for (const Step& step : forward)
        EXPECT_EQ(find("ALPHA", false), step);
    EXPECT_EQ(doc.currentPage, 3) << "a search that ran through returns to the page it started on";
    ResetSearch(doc);
    KxWordEvent first{.type = KX_EVENT_GO_TO_PAGE, .parameter = 0, .words = {1}};
    ASSERT_EQ(DvSetGUIEvent(&first, &Listener), KX_OK);
    RunTimer();
    // Backward from page 1: its hit, then on from the last page.
    const Step backward[] = {{1, 1}, {1, 3}, {16, 0}};
    for (const Step& step : backward)
        EXPECT_EQ(find("alpha", true), step);
    ResetSearch(doc);
    EXPECT_EQ(find("nowhere", false), (Step{0, 0}));
    EXPECT_EQ(find("", false), (Step{0, 0}));
}

// The host's search event: the worker answers that it started (3), then with the search's answer,
// and draws the page of the hit.
TEST_F(TextViewTest, TheSearchEventAnswersEachStepAndShowsTheHitsPage) {
    const auto search = [](const char* text, int32_t backward) {
        gHeard.infoCodes.clear();
        const int draws = gHeard.draws;
        KxSearchEvent event{};
        event.type = KX_EVENT_SEARCH;
        std::snprintf(event.text, sizeof event.text, "%s", text);
        event.options[2] = backward;
        EXPECT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        RunTimer();
        EXPECT_GT(gHeard.draws, draws) << text;
        EXPECT_EQ(gHeard.infoCodes.size(), 2u) << text;
        EXPECT_EQ(gHeard.infoCodes.empty() ? -1 : gHeard.infoCodes.front(), 3) << text;
        EXPECT_EQ(gHeard.infoPage, Doc().currentPage) << text;
        return std::pair{gHeard.infoCodes.empty() ? -1 : gHeard.infoCodes.back(), Doc().currentPage};
    };
    using Step = std::pair<int, int>;  // answer, current page
    const struct {
        const char* text;
        int32_t backward;
        Step step;
    } steps[] = {
        {"nowhere", 0, {0, 1}}, {"alpha", 0, {1, 1}}, {"alpha", 0, {1, 3}},
        {"alpha", 0, {16, 3}},  {"alpha", 1, {1, 1}}, {"alpha", 1, {1, 3}},
    };
    for (const auto& [text, backward, step] : steps)
        EXPECT_EQ(search(text, backward), step) << text << (backward ? " backward" : " forward");
    // A hit is not shown smaller than 100 percent.
    KxWordEvent zoom{.type = KX_EVENT_ZOOM_FIRST + 2, .parameter = 50, .words = {}};
    ASSERT_EQ(DvSetGUIEvent(&zoom, &Listener), KX_OK);
    RunTimer();
    ASSERT_LT(Doc().zoom, 100);
    EXPECT_EQ(search("second", 0), (Step{1, 2}));
    EXPECT_EQ(Doc().zoom, 100);
    // Stopping the search takes its marks off the page and draws it again.
    ASSERT_FALSE(MarkedUnits(2, 1, 2).empty());
    const int draws = gHeard.draws;
    const uint16_t stop = KX_EVENT_STOP_SEARCH;
    EXPECT_EQ(DvSetGUIEvent(&stop, &Listener), KX_OK);
    RunTimer();
    EXPECT_TRUE(MarkedUnits(2, 1, 2).empty());
    EXPECT_GT(gHeard.draws, draws);
    // The engine takes further requests at once.
    KxWordEvent redraw{.type = KX_EVENT_REDRAW, .parameter = 0, .words = {}};
    EXPECT_EQ(DvSetGUIEvent(&redraw, &Listener), KX_OK);
}

// A search cancelled before its worker ran leaves the engine taking requests.
TEST_F(TextViewTest, ACancelledSearchLeavesTheEngineIdle) {
    KxSearchEvent event{};
    event.type = KX_EVENT_SEARCH;
    std::snprintf(event.text, sizeof event.text, "alpha");
    ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int i = 0; i < 100 && GetEngineState().searchJobState != SearchJobState::Searching; ++i)
        DvSetGUIEvent(&tick, &Listener);
    ASSERT_EQ(GetEngineState().searchJobState, SearchJobState::Searching);
    const uint16_t cancel = KX_EVENT_CANCEL;
    ASSERT_EQ(DvSetGUIEvent(&cancel, &Listener), KX_OK);
    RunTimer();
    EXPECT_TRUE(IsEngineIdle());
    const int draws = gHeard.draws;
    KxWordEvent redraw{.type = KX_EVENT_REDRAW, .parameter = 0, .words = {}};
    ASSERT_EQ(DvSetGUIEvent(&redraw, &Listener), KX_OK);
    RunTimer();
    EXPECT_GT(gHeard.draws, draws);
}

// Events 52, 53 and 59 answer through the callback: the touched word, the tapped link, the notes.
TEST_F(TextViewTest, TouchLinkAndNoteEventsAnswerThroughTheCallback) {
    EXPECT_EQ(Run(0, 0, 0), "<none>");
    const Point word = ScreenAtUnit(0, 7);  // in "beta"
    KxWordEvent touch{.type = KX_EVENT_TOUCH_STRING, .parameter = 0, .words = {0, word.x, word.y}};
    ASSERT_EQ(DvSetGUIEvent(&touch, &Listener), KX_OK);
    RunTimer();
    ASSERT_EQ(gHeard.touches.size(), 1u);
    EXPECT_EQ(gHeard.touches[0].found, 1);
    EXPECT_EQ(gHeard.touches[0].first, 6);
    EXPECT_EQ(gHeard.touches[0].length, 4);
    EXPECT_EQ(MarkedUnits(1, 0, 2), (std::vector<int>{6, 7, 8, 9}));

    // Taps find links once event 53 has switched the lookup on; origin 2 looks one up.
    const Point link = ScreenAtUnit(size_t(kLinkedBox), 2);
    const Point plain = ScreenAtUnit(0, 2);
    constexpr int32_t kSwitchOn = 1, kLookUp = 2;
    const auto hyperlink = [](int32_t origin, Point at) {
        KxWordEvent event{.type = KX_EVENT_HYPERLINK, .parameter = 0, .words = {origin, 0, at.x, at.y}};
        EXPECT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        RunTimer();
    };
    hyperlink(kLookUp, link);
    ASSERT_EQ(gHeard.links.size(), 1u);
    EXPECT_EQ(gHeard.links[0].found, 0) << "the lookup is off";
    hyperlink(kSwitchOn, link);
    EXPECT_EQ(gHeard.links.size(), 1u) << "switching sends nothing";
    hyperlink(kLookUp, plain);
    hyperlink(kLookUp, link);
    ASSERT_EQ(gHeard.links.size(), 3u);
    EXPECT_EQ(gHeard.links[1].found, 0);
    EXPECT_EQ(gHeard.links[2].found, 1);
    EXPECT_EQ(gHeard.links[2].value, 1) << "the target is kept as the result text";
    // The continuous layout answers no lookup request.
    ASSERT_NO_FATAL_FAILURE(SwitchToContinuousLayout());
    hyperlink(kLookUp, link);
    EXPECT_EQ(gHeard.links.size(), 3u);

    KxWordEvent notes{.type = KX_EVENT_NOTE_OBJECTS, .parameter = 0, .words = {}};
    ASSERT_EQ(DvSetGUIEvent(&notes, &Listener), KX_OK);
    RunTimer();
    EXPECT_EQ(gHeard.noteReports, 1);
}

TEST_F(TextViewTest, SearchMarksEveryHitOfAPageAndMovesTheCurrentOne) {
    ViewerDocument& doc = Doc();
    ASSERT_EQ(FindText(doc, "aa", {}), SearchAnswer::Found);
    ASSERT_EQ(doc.currentPage, 2);
    EXPECT_EQ(MarkedUnits(2, 0, 2), (std::vector<int>{0, 1}));
    EXPECT_EQ(MarkedUnits(2, 0, 1), (std::vector<int>{2, 3}));
    ASSERT_EQ(FindText(doc, "aa", {}), SearchAnswer::Found);
    EXPECT_EQ(MarkedUnits(2, 0, 2), (std::vector<int>{1, 2}));
    // Turning round steps back over the current hit instead of finding it again.
    ASSERT_EQ(FindText(doc, "aa", {.backward = true}), SearchAnswer::Found);
    EXPECT_EQ(MarkedUnits(2, 0, 2), (std::vector<int>{0, 1}));
}

// On a page larger than the screen the hit's first character comes to the middle of the screen,
// unless that would show past the page's start.
TEST_F(TextViewTest, AHitIsCentredOnTheScreenWhereThePageAllows) {
    constexpr uint16_t kZoomTo = 14, kZoom = 300;
    KxWordEvent zoom{.type = kZoomTo, .parameter = kZoom, .words = {}};
    ASSERT_EQ(DvSetGUIEvent(&zoom, &Listener), KX_OK);
    RunTimer();
    ViewerDocument& doc = Doc();
    ASSERT_EQ(doc.zoom, kZoom);
    ASSERT_EQ(FindText(doc, "second", {}), SearchAnswer::Found);
    ASSERT_EQ(doc.currentPage, 2);
    auto* box = ObjectAs<PageTextBox>(doc.currentPageObject->GetObject(1));
    MeasureTextBox(doc, *box);
    const Rect& s = box->runs[0]->charRects[4];  // the s of "second"
    int x = s.left, y = 0, page = 2;
    ASSERT_EQ(DvGetTouchInfo(&x, &y, &page, 0), 1);
    const int width = TwipsToPixels(s.right, kZoom, kDpi) - TwipsToPixels(s.left, kZoom, kDpi);
    EXPECT_NEAR(x, (kScreenWidth - width) / 2, 1) << "across";
    // Down the page: the line's top stands as far below the screen's middle as half its height.
    constexpr int32_t kLineHeight = 240;
    const int lineTop = TwipsToPixelsEx(BoxBottom(1) - kLineHeight, kZoom, false, kDpi);
    const int lineHeight = TwipsToPixelsEx(BoxBottom(1), kZoom, false, kDpi) - lineTop;
    EXPECT_EQ(doc.scrollOrigin.y, lineTop - (kScreenHeight - lineHeight) / 2);
    // A hit near the page's top-left corner leaves the page at its start.
    ResetSearch(doc);
    ASSERT_EQ(FindText(doc, "last", {}), SearchAnswer::Found);
    ASSERT_EQ(doc.currentPage, 3);
    EXPECT_EQ(doc.scrollOrigin.x, 0);
    EXPECT_EQ(doc.scrollOrigin.y, 0);
}

// A link to a named place: the page that the move shows is scrolled to the place, within the page.
TEST_F(TextViewTest, APageMoveScrollsToThePendingAnchor) {
    constexpr uint16_t kZoomTo = 14, kNext = 8, kPrevious = 6, kZoom = 300;
    KxWordEvent zoom{.type = kZoomTo, .parameter = kZoom, .words = {}};
    ASSERT_EQ(DvSetGUIEvent(&zoom, &Listener), KX_OK);
    RunTimer();
    const auto move = [](uint16_t type, const char* anchor) {
        Doc().text.touch.pendingAnchor = WString::FromCStr(anchor);
        KxWordEvent event{.type = type, .parameter = 0, .words = {}};
        EXPECT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        RunTimer();
        EXPECT_TRUE(Doc().text.touch.pendingAnchor.IsEmpty()) << "the name is used once";
        return Doc().scrollOrigin;
    };
    // A name that the page does not hold leaves the view where the move put it.
    const Point plain = move(kNext, "nowhere");
    ASSERT_EQ(Doc().currentPage, 2);
    move(kPrevious, "");
    const Point at = move(kNext, kAnchorName);
    ASSERT_EQ(Doc().currentPage, 2);
    EXPECT_EQ(at.x, TwipsToPixels(kBoxLeft, kZoom, kDpi));
    EXPECT_EQ(at.y, TwipsToPixelsEx(kAnchorTop, kZoom, false, kDpi));
    EXPECT_NE(plain.y, at.y);
}

// "aa" is found at each of the first three places of "aaaa": the search steps by whole hits, and
// the hits that overlap one are marked and counted with it, so that counting and stepping agree.
TEST_F(TextViewTest, AnOverlappingHitIsMarkedCountedAndVisited) {
    ViewerDocument& doc = Doc();
    std::vector<SearchAnswer> answers;
    for (int i = 0; i < 3; ++i) {
        answers.push_back(FindText(doc, "aa", {.mode = 1}));
        EXPECT_EQ(doc.text.search.hitCount, 3);
    }
    EXPECT_EQ(answers, (std::vector{SearchAnswer::Found, SearchAnswer::Found, SearchAnswer::CountReached}))
        << "the third hit is the last counted";

    ResetSearch(doc);
    KxWordEvent first{.type = KX_EVENT_GO_TO_PAGE, .parameter = 0, .words = {1}};
    ASSERT_EQ(DvSetGUIEvent(&first, &Listener), KX_OK);
    RunTimer();
    auto* box = ObjectAs<PageTextBox>(doc.currentPageObject->GetObject(2));
    box->runs[0]->chars = {u'a', u'a', u'a'};
    ASSERT_EQ(FindText(doc, "aa", {}), SearchAnswer::Found);
    EXPECT_EQ(MarkedUnits(1, 2, 2), (std::vector<int>{0, 1}));
    EXPECT_EQ(MarkedUnits(1, 2, 1), (std::vector<int>{2})) << "the hit at 1 overlaps the current one";
}

TEST_F(TextViewTest, SwitchingTheReflowViewForgetsTheSearchAndItsMarks) {
    ViewerDocument& doc = Doc();
    for (auto toggle : {&ToggleReflowView, &ToggleTextOnlyView}) {
        for (int turn = 0; turn < 2; ++turn) {
            SCOPED_TRACE(testing::Message()
                         << (toggle == &ToggleReflowView ? "reflow " : "text only ") << turn);
            ASSERT_EQ(FindText(doc, "aa", {}), SearchAnswer::Found);
            ASSERT_FALSE(MarkedUnits(2, 0, 2).empty());
            toggle(doc);
            EXPECT_TRUE(doc.text.search.text.IsEmpty());
            EXPECT_EQ(doc.text.search.state, SearchState::Idle);
            EXPECT_TRUE(MarkedUnits(2, 0, 1).empty());
            EXPECT_TRUE(MarkedUnits(2, 0, 2).empty());
        }
    }
}

TEST_F(TextViewTest, FullWidthLettersAreFoundByTheirAsciiForms) {
    ViewerDocument& doc = Doc();
    auto* box = ObjectAs<PageTextBox>(doc.currentPageObject->GetObject(2));
    box->runs[0]->chars = {u'\uFF21', u'\uFF22', u' '};  // full-width A and B
    EXPECT_EQ(FindText(doc, "ab", {}), SearchAnswer::Found);
    EXPECT_EQ(MarkedUnits(1, 2, 2), (std::vector<int>{0, 1}));
}

TEST_F(TextViewTest, ATouchSelectsTheWordUnderTheFinger) {
    char text[KX_TEXT_BUFFER_BYTES];
    // Draw the page so that the characters have their screen rectangles.
    EXPECT_EQ(Run(0, 0, 0), "<none>");
    const Point world = ScreenAtUnit(1, 9);  // the r of world
    ASSERT_EQ(DvGetTouchStringInfo(world.x, world.y, text, &Listener), 1);
    EXPECT_STREQ(text, "world");
    EXPECT_EQ(MarkedUnits(1, 1, 2), (std::vector<int>{7, 8, 9, 10, 11}));
    EXPECT_GT(gHeard.draws, 0);
    EXPECT_EQ(Doc().text.touch.resultText, nullptr);
    EXPECT_EQ(Doc().text.touch.touchStringPage, 0);
    // Between the words, on the comma, nothing is selected.
    const Point comma = ScreenAtUnit(1, 5);
    EXPECT_EQ(DvGetTouchStringInfo(comma.x, comma.y, text, &Listener), 0);
    // Off the text.
    const Point below = ScreenAt(kBoxLeft + 10, BoxBottom(2) + 400);
    EXPECT_EQ(DvGetTouchStringInfo(below.x, below.y, text, &Listener), 0);
}

// In continuous layout the screen sent after a touch shows the boxes of the selection over the
// marked word: the same view composed once the touch is over differs from it only there.
TEST_F(TextViewTest, TheContinuousLayoutShowsTheTouchSelectionsBoxes) {
    const Point world = ScreenAtUnit(1, 9);
    const Point onPage = ScreenPointToPage(Doc(), world.x, world.y, false).point;
    ASSERT_NO_FATAL_FAILURE(SwitchToContinuousLayout());
    int x = onPage.x, y = onPage.y, page = 1;
    ASSERT_EQ(DvGetTouchInfo(&x, &y, &page, 0), 1);
    char text[KX_TEXT_BUFFER_BYTES];
    ASSERT_EQ(DvGetTouchStringInfo(x, y, text, &Listener), 1);
    ASSERT_STREQ(text, "world");
    ASSERT_NE(gHeard.screen, nullptr);
    const size_t pixels = size_t(kScreenWidth) * kScreenHeight;
    const std::vector<uint16_t> touched(gHeard.screen, gHeard.screen + pixels);
    const ComposedScreen after = ComposeViewScreen(Doc(), false);
    ASSERT_NE(after.pixels, nullptr);
    const auto* plain = reinterpret_cast<const uint16_t*>(after.pixels);
    int changed = 0, outside = 0;
    for (size_t i = 0; i < pixels; ++i) {
        if (touched[i] == plain[i]) continue;
        ++changed;
        const int px = int(i % kScreenWidth), py = int(i / kScreenWidth);
        if (std::abs(py - y) > 40 || px > x + 60 || px < x - 100) ++outside;
    }
    EXPECT_GT(changed, 0) << "the selection's boxes are drawn";
    EXPECT_EQ(outside, 0) << "and nothing away from the word";
}

// The next and the previous word are the nearest ones on another row, not the next in reading
// order: "Hello, world" is drawn shifted left, so that "world" lies under "alpha".
TEST_F(TextViewTest, NextAndPreviousWordsAreTheNearestOnAnotherRow) {
    const auto lay = [](size_t box, int32_t left, int32_t top) {
        PageTextLine& line = *ObjectAs<PageTextBox>(Doc().currentPageObject->GetObject(box))->runs[0];
        line.SyncArrays();
        for (size_t i = 0; i < line.charRects.size(); ++i) {
            const int32_t x = left + int32_t(i) * 10;
            line.charRects[i] = {x, top, x + 10, top + 100};
        }
    };
    lay(0, 0, 0);
    lay(1, -70, 200);
    TouchState& touch = Doc().text.touch;
    const auto select = [&](size_t box, int32_t first, int32_t length) {
        touch.object = int32_t(box);
        touch.line = 0;
        touch.first = first;
        touch.length = length;
        touch.startMark = {first * 10, 0, (first + length) * 10, 100};
        touch.endMark = {};
    };
    select(0, 0, 5);  // alpha
    ASSERT_TRUE(TouchTextSelect(Doc(), TouchMode::NextWord, std::nullopt));
    EXPECT_STREQ(touch.resultText, "world");
    EXPECT_EQ(MarkedUnits(1, 1, 2), (std::vector<int>{7, 8, 9, 10, 11}));
    ASSERT_TRUE(TouchTextSelect(Doc(), TouchMode::PreviousWord, std::nullopt));
    EXPECT_STREQ(touch.resultText, "alpha");
    EXPECT_EQ(MarkedUnits(1, 1, 2), std::vector<int>{}) << "the previous selection's marks are cleared";
    // Nothing lies below the last row.
    select(0, 0, 5);
    touch.startMark = {0, 200, 50, 300};
    touch.object = 1;
    touch.first = 7;
    EXPECT_FALSE(TouchTextSelect(Doc(), TouchMode::NextWord, std::nullopt));
    // A line never drawn has nothing to measure: its first word is taken.
    select(0, 0, 5);
    auto& hello = *ObjectAs<PageTextBox>(Doc().currentPageObject->GetObject(1))->runs[0];
    std::fill(hello.charRects.begin(), hello.charRects.end(), Rect{0, 0, 0, 0});
    ASSERT_TRUE(TouchTextSelect(Doc(), TouchMode::NextWord, std::nullopt));
    EXPECT_STREQ(touch.resultText, "Hello");
}

TEST_F(TextViewTest, ATouchedWordLongerThanTheHostBufferIsCutBetweenCharacters) {
    // A word of two-byte characters that ends a byte past the buffer's capacity.
    auto* box = ObjectAs<PageTextBox>(Doc().currentPageObject->GetObject(2));
    box->runs[0]->chars.assign(KX_TEXT_BUFFER_BYTES / 2, u'\u00E9');
    box->runs[0]->SyncArrays();
    struct {
        char text[KX_TEXT_BUFFER_BYTES];
        char guard[64];
    } buffer;
    std::memset(&buffer, 0x5A, sizeof buffer);
    const Point first = ScreenAtUnit(2, 0);
    ASSERT_EQ(DvGetTouchStringInfo(first.x, first.y, buffer.text, &Listener), 1);
    EXPECT_EQ(std::strlen(buffer.text), size_t(KX_TEXT_BUFFER_BYTES - 2));
    for (char c : buffer.guard)
        ASSERT_EQ(c, 0x5A);
}

TEST_F(TextViewTest, TheFirstTapMarksALinkAndTheSecondGivesIt) {
    char text[KX_TEXT_BUFFER_BYTES] = {}, target[KX_TEXT_BUFFER_BYTES] = {};
    int result = -1;
    uint8_t byte = 9;
    EXPECT_EQ(Run(0, 0, 0), "<none>");
    const Point link = ScreenAtUnit(size_t(kLinkedBox), 2);
    const Point plain = ScreenAtUnit(0, 2);
    EXPECT_EQ(DvGetHyperLinkInfo(link.x, link.y, &result, text, target, &byte, &Listener), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(byte, 0);
    EXPECT_EQ(Doc().text.touch.markedLink, 0);
    EXPECT_EQ(DvGetHyperLinkInfo(link.x, link.y, &result, text, target, &byte, &Listener), 1);
    EXPECT_STREQ(text, "Hello, world");
    EXPECT_EQ(target, kLinkTarget);
    EXPECT_EQ(Doc().text.touch.markedLink, -1);
    // A tap beside the link clears the mark.
    EXPECT_EQ(DvGetHyperLinkInfo(link.x, link.y, &result, text, target, &byte, &Listener), 0);
    EXPECT_EQ(DvGetHyperLinkInfo(plain.x, plain.y, &result, text, target, &byte, &Listener), 0);
    EXPECT_EQ(Doc().text.touch.markedLink, -1);
}

TEST_F(TextViewTest, ALinkTargetLongerThanTheHostBufferIsCut) {
    TearDown();
    target_ = std::string(3 * KX_TEXT_BUFFER_BYTES, 'x');
    SetUp();
    struct {
        char target[KX_TEXT_BUFFER_BYTES];
        char guard[64];
    } buffer;
    std::memset(&buffer, 0x5A, sizeof buffer);
    char text[KX_TEXT_BUFFER_BYTES];
    int result = 0;
    EXPECT_EQ(Run(0, 0, 0), "<none>");
    const Point link = ScreenAtUnit(size_t(kLinkedBox), 2);
    DvGetHyperLinkInfo(link.x, link.y, &result, text, buffer.target, nullptr, &Listener);
    EXPECT_EQ(DvGetHyperLinkInfo(link.x, link.y, &result, text, buffer.target, nullptr, &Listener), 1);
    EXPECT_EQ(std::strlen(buffer.target), size_t(KX_TEXT_BUFFER_BYTES - 1));
    for (char c : buffer.guard)
        ASSERT_EQ(c, 0x5A);
}

TEST_F(TextViewTest, KxviewTextPrintsALineForEachTextBox) {
    const std::string command = std::string(KX_KXVIEW_PATH) + " text " + path_;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[256];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe))
        out.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, "alpha beta gamma\nHello, world\naaaa\nThe second page\nlast alpha\n");
}

// A PDF of two pages, each line of each page one text box.
const std::vector<std::vector<std::string>> kPdfPages = {
    {"Apples and pears", "more apples"},
    {"no fruit here", "apples again"},
};

// With an outline, its one item leads to the second page.
std::string TextPdf(bool withOutline = false) {
    std::vector<std::string> objects = {
        withOutline ? "<< /Type /Catalog /Pages 2 0 R /Outlines 8 0 R >>"
                    : "<< /Type /Catalog /Pages 2 0 R >>",
        "",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    std::string kids;
    for (const auto& lines : kPdfPages) {
        std::string content = "BT /F1 18 Tf";
        for (size_t i = 0; i < lines.size(); ++i)
            content += " 1 0 0 1 72 " + std::to_string(700 - 100 * int(i)) + " Tm (" + lines[i] + ") Tj";
        content += " ET";
        const size_t page = objects.size() + 1;
        objects.push_back(
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R "
            ">> >> /Contents " +
            std::to_string(page + 1) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content +
                          "\nendstream");
        kids += std::to_string(page) + " 0 R ";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPdfPages.size()) + " >>";
    if (withOutline) {
        objects.push_back("<< /Type /Outlines /First 9 0 R /Last 9 0 R /Count 1 >>");
        objects.push_back("<< /Title (Second page) /Parent 8 0 R /Dest [6 0 R /XYZ 0 792 0] >>");
    }
    return test::AssemblePdf(objects);
}

class PdfTextTest : public TextViewTest {
  protected:
    void SetUp() override {
        gHeard = Heard{};
        path_ = folder_.Write("fruit.pdf", TextPdf());
        ASSERT_EQ(test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener), KX_OK);
        Open();
    }
};

TEST_F(PdfTextTest, SearchVisitsTheKnownHitsInBothDirections) {
    ViewerDocument& doc = Doc();
    const auto find = [&](bool backward) {
        const SearchAnswer answer = FindText(doc, "apples", {.backward = backward});
        return std::pair{int(answer), answer == SearchAnswer::Found ? doc.currentPage : 0};
    };
    using Step = std::pair<int, int>;  // answer, page shown
    for (const Step& step : {Step{1, 1}, Step{1, 1}, Step{1, 2}, Step{16, 0}})
        EXPECT_EQ(find(false), step);
    ResetSearch(doc);
    KxWordEvent first{.type = KX_EVENT_GO_TO_PAGE, .parameter = 0, .words = {1}};
    ASSERT_EQ(DvSetGUIEvent(&first, &Listener), KX_OK);
    RunTimer();
    for (const Step& step : {Step{1, 1}, Step{1, 1}, Step{1, 2}, Step{16, 0}})
        EXPECT_EQ(find(true), step);
}

// A deck of three slides; the search event finds its hits slide by slide, both ways round.
class DeckTextTest : public TextViewTest {
  protected:
    void SetUp() override {
        gHeard = Heard{};
        const std::string box =
            R"(<a:xfrm><a:off x="914400" y="914400"/><a:ext cx="6400800" cy="914400"/></a:xfrm>)";
        test::DeckSpec deck;
        for (const char* text : {"Pears for all", "Apples and more apples", "no fruit", "apples at last"})
            deck.slides.push_back({.shapes = test::Shape(2, box, test::Para(text))});
        const std::string footer =
            R"(<a:xfrm><a:off x="914400" y="4572000"/><a:ext cx="6400800" cy="457200"/></a:xfrm>)";
        deck.masterShapes = test::Shape(3, footer, test::Para("Orchard Ltd"));
        path_ = folder_.Write("fruit.pptx", test::BuildDeck(deck));
        ASSERT_EQ(test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener), KX_OK);
        Open();
    }
    static std::pair<int, int> Search(const char* text, int32_t backward) {
        gHeard.infoCodes.clear();
        KxSearchEvent event{};
        event.type = KX_EVENT_SEARCH;
        std::snprintf(event.text, sizeof event.text, "%s", text);
        event.options[2] = backward;
        EXPECT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        RunTimer();
        return {gHeard.infoCodes.empty() ? -1 : gHeard.infoCodes.back(), Doc().currentPage};
    }
};

// The master page of every slide shown is kept with the view, where the content lookups find it.
TEST_F(DeckTextTest, TheViewKeepsTheMasterPageOfTheSlidesItShows) {
    ASSERT_NE(Doc().currentPageObject, nullptr);
    const int32_t masterId = Doc().currentPageObject->header.masterId;
    ASSERT_GE(masterId, 0);
    const PageObjectPage* master = FindMasterPage(Doc(), masterId);
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->header.masterId, masterId);
}

TEST_F(DeckTextTest, TheSearchEventVisitsTheKnownHitsInBothDirections) {
    using Step = std::pair<int, int>;  // answer, slide shown
    for (const Step& step : {Step{1, 2}, Step{1, 2}, Step{1, 4}, Step{16, 4}})
        EXPECT_EQ(Search("apples", 0), step);
    for (const Step& step : {Step{1, 2}, Step{1, 2}, Step{1, 4}, Step{16, 4}})
        EXPECT_EQ(Search("APPLES", 1), step);
}

// The words of the master page are the slide's while the view draws the master page beneath it,
// and leave its text when the host hides master pages.
TEST_F(DeckTextTest, MasterWordsAreInThePageTextOnlyWhileMasterPagesShow) {
    const auto pageText = [] {
        const PageUnits units(Doc(), *Doc().currentPageObject);
        std::u16string text;
        for (size_t i = 0; i < units.size(); ++i)
            text += units[i].unit;
        return text;
    };
    EXPECT_NE(pageText().find(u"Orchard Ltd"), std::u16string::npos);
    EXPECT_EQ(Search("orchard", 0), std::make_pair(1, 1));
    ASSERT_EQ(DvShowMasterPage(0, &Listener), 1);
    RunTimer();
    EXPECT_EQ(pageText(), u"Pears for all");
    EXPECT_NE(Search("orchard", 0).first, 1);
    ASSERT_EQ(DvShowMasterPage(1, &Listener), 1);
    RunTimer();
    EXPECT_EQ(Search("orchard", 0).first, 1);
}

// A range pass of thumbnails writes a PNG of the page it names and tells the host its name; the
// host asks for each page of its range in turn.
TEST_F(PdfTextTest, AThumbnailPassWritesAFileForEachPage) {
    KxViewerProperties properties{};
    DvGetViewerProperties(&properties);
    properties.thumbnailsEnabled = 1;
    DvSetViewerProperties(&properties);
    constexpr uint16_t kRangePass = 5, kPng = 1;
    KxThumbnailEvent event{};
    event.type = KX_EVENT_THUMBNAILS;
    event.mode = kRangePass;
    event.count = 2;
    event.width = 60;
    event.height = 80;
    event.format = kPng;
    const std::string folder = folder_ / "thumbs";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    folder.copy(event.folder, sizeof event.folder - 1);
    for (const int32_t page : {1, 2}) {
        event.page = page;
        ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
        RunTimer();
        EXPECT_EQ(GetEngineState().thumbnailMode, 0) << "the pass is over with its page";
    }
    std::vector<std::string> expected;
    for (const char* name : {"thumb_img001.png", "thumb_img002.png"}) {
        expected.push_back(folder + "/" + name);
        EXPECT_TRUE(std::filesystem::exists(expected.back())) << name;
    }
    EXPECT_EQ(gHeard.thumbnailFiles, expected);
}

// A page event whose destination word names an outline item goes to the item's page.
TEST_F(PdfTextTest, APageEventWithAnOutlineItemGoesToItsPage) {
    path_ = folder_.Write("outlined.pdf", TextPdf(true));
    Open();
    int32_t count = 0;
    KxPdfBookmarkRecord* items = nullptr;
    DvGetPDFBookmarkList(0, &count, &items);
    ASSERT_EQ(count, 1);
    const uint32_t handle = items[0].handle;
    DvReleasePDFBookmarkList(count, items);
    KxWordEvent go{.type = KX_EVENT_GO_TO_PAGE, .parameter = 0, .words = {0, int32_t(handle)}};
    ASSERT_EQ(DvSetGUIEvent(&go, &Listener), KX_OK);
    RunTimer();
    EXPECT_EQ(Doc().currentPage, 2);
    KxConfigInfo config{};
    ASSERT_EQ(DvGetConfig(&config), 1);
    EXPECT_EQ(config.currentPage, 2);
}

TEST_F(PdfTextTest, KxviewTextPrintsTheTextBoxesOfAPdf) {
    FILE* pipe = popen((std::string(KX_KXVIEW_PATH) + " text " + path_).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char chunk[256];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, pipe))
        out.append(chunk, n);
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(out, "Apples and pears\nmore apples\nno fruit here\napples again\n");
}

}  // namespace
}  // namespace kx
