// Scripted runs of page moves, zooms, scrolls and turns through the public events, on a picture,
// a PDF, a deck and a grid document written here, in single-page and continuous layout. After each script the
// screen the host was last sent must equal a fresh draw of the same view: the document opened again and taken
// straight to the script's page, rotation and zoom, then moved to the same place. What DvGetConfig reports
// must agree as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/engine_state.h"
#include "base/heap.h"
#include "frame/document/engine_request.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_cache.h"
#include "frame/document/page_geometry.h"
#include "frame/document/view_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_drawing.h"
#include "frame/drawing/page_overview.h"
#include "frame/requests/gestures.h"
#include "frame/requests/view_requests.h"
#include "frame/view/page_view.h"
#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "kxengine/kxengine.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"
#include "tile_mark.h"

namespace kx {
namespace {

constexpr int kScreenWidth = 480, kScreenHeight = 800;
constexpr int kDpi = 144;

enum : uint16_t {
    kNext = 8,
    kPrevious = 6,
    kGoTo = 11,
    kZoomIn = 12,
    kZoomOut = 13,
    kZoomTo = 14,
    kZoomRect = 15,
    kFitWidth = 16,
    kFitPage = 19,
    kLeft = 21,
    kRight = 22,
    kUp = 23,
    kDown = 24,
    kToEnd = 26,
    kDrag = 27,
    kRotateTo = 30,
    kClockwise = 31,
    kCounterClockwise = 32,
    kLayout = 56,
};
constexpr int32_t kGestureStep = 1;  // the phase word of a pinch
// An intermediate view comes with this content flag and draw reason.
constexpr uint16_t kPreviewContent = 2;
constexpr int kIntermediateView = 1, kPreview = -1;

struct Step {
    uint16_t type;
    uint16_t parameter = 0;
    int32_t words[4] = {};
};

struct Heard {
    std::vector<uint16_t> screen;
    int width = 0, height = 0;
    bool timer = false;
    bool loaded = false;
    std::vector<uint16_t> refreshes;  // of every screen sent
    std::vector<int> reasons;         // of every screen sent: its draw reason, or kPreview
    bool keepScreens = false;         // keep every screen that is not a preview in `screens`
    std::vector<std::vector<uint16_t>> screens;
};
Heard gHeard;

void Listener(const KxResultEvent* result) {
    if (test::TrackTimer(result, gHeard.timer)) return;
    switch (result->nType) {
        case KX_RESULT_LOAD_COMPLETE:
            gHeard.loaded = true;
            break;
        case KX_RESULT_DRAW_BITMAP: {
            const auto* bitmap = static_cast<const _tagVELLBITMAPBUFFER*>(result->payload);
            gHeard.refreshes.push_back(bitmap->refresh);
            gHeard.reasons.push_back(bitmap->content == kPreviewContent && result->detail == kIntermediateView
                                         ? kPreview
                                         : result->detail);
            gHeard.width = bitmap->width;
            gHeard.height = bitmap->height;
            gHeard.screen.assign(bitmap->pixels, bitmap->pixels + size_t(bitmap->width) * bitmap->height);
            if (gHeard.keepScreens && gHeard.reasons.back() != kPreview)
                gHeard.screens.push_back(gHeard.screen);
            break;
        }
        default:
            break;
    }
}

void RunTimer() {
    test::TickWhile(gHeard.timer, &Listener, 100000);
}

void Send(const Step& step) {
    KxWordEvent event{.type = step.type, .parameter = step.parameter, .words = {}};
    std::copy_n(step.words, 4, event.words);
    DvSetGUIEvent(&event, &Listener);
    RunTimer();
}

bool Open(const std::filesystem::path& path) {
    gHeard = Heard{};
    if (test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener) != KX_OK) return false;
    if (test::OpenDocument(path, &Listener) != KX_OK) return false;
    RunTimer();
    return gHeard.loaded && !gHeard.screen.empty();
}

void Close() {
    test::FinalizeEngine(&Listener);
}

// What the host can read of the view.
struct ViewState {
    KxConfigInfo config{};
    int pageLeft = 0, pageTop = 0;  // the current page's top-left on the screen
};

// A page's top-left on the screen.
Point PageTopLeft(int page) {
    int x = 0, y = 0;
    EXPECT_EQ(DvGetTouchInfo(&x, &y, &page, 0), 1);
    return {x, y};
}

ViewState ReadView() {
    ViewState view;
    EXPECT_EQ(DvGetConfig(&view.config), 1);
    const Point at = PageTopLeft(view.config.currentPage);
    view.pageLeft = at.x;
    view.pageTop = at.y;
    return view;
}

// A move of the page on the turned view by (vx, vy), as a drag on the host's screen.
Step DragFor(int vx, int vy, int rotation) {
    switch (rotation) {
        case 90:
            return {kDrag, 0, {0, -vy, vx}};
        case 180:
            return {kDrag, 0, {0, -vx, -vy}};
        case 270:
            return {kDrag, 0, {0, vy, -vx}};
        default:
            return {kDrag, 0, {0, vx, vy}};
    }
}

// Straight to the view: layout, page, rotation, zoom, then the page dragged into place.
void ReachView(const ViewState& target) {
    if (target.config.continuousMode) Send({kLayout, 0, {1}});
    if (target.config.currentPage != 1) Send({kGoTo, 0, {target.config.currentPage}});
    if (target.config.rotateAngle != 0) Send({kRotateTo, 0, {target.config.rotateAngle}});
    Send({kZoomTo, static_cast<uint16_t>(target.config.zoomRatio)});
    // In the continuous layout the page gone to need not be the one that shows most of itself.
    const Point now = PageTopLeft(target.config.currentPage);
    if (now.x != target.pageLeft || now.y != target.pageTop)
        Send(DragFor(target.pageLeft - now.x, target.pageTop - now.y, target.config.rotateAngle));
}

std::string Describe(const KxConfigInfo& c) {
    char text[200];
    std::snprintf(text, sizeof text, "page %d/%d zoom %d [%d, %d] rotation %d scroll %d continuous %d",
                  c.currentPage, c.totalPages, c.zoomRatio, c.minZoom, c.maxZoom, c.rotateAngle,
                  c.scrollFlags, c.continuousMode);
    return text;
}

void SaveScreen(const std::vector<uint16_t>& pixels, int width, int height, const std::string& name) {
    DibPtr dib = CreateDib(width, height, 16);
    ASSERT_TRUE(dib);
    for (int y = 0; y < height; ++y)
        std::copy_n(&pixels[size_t(y) * size_t(width)], width, DibRow16(*dib, y));
    SaveDibAsPng((std::filesystem::path(testing::TempDir()) / name).c_str(), dib.get());
}

// Runs the script, then the fresh draw of where it ended, and compares them.
void ExpectScriptMatchesFreshDraw(const std::filesystem::path& document, const std::vector<Step>& script,
                                  const std::string& name) {
    ASSERT_TRUE(Open(document)) << name;
    for (const Step& step : script)
        Send(step);
    const ViewState scripted = ReadView();
    const std::vector<uint16_t> screen = gHeard.screen;
    const int width = gHeard.width, height = gHeard.height;
    Close();

    ASSERT_TRUE(Open(document)) << name;
    ReachView(scripted);
    const ViewState fresh = ReadView();
    EXPECT_EQ(Describe(scripted.config), Describe(fresh.config)) << name;
    EXPECT_EQ(scripted.pageLeft, fresh.pageLeft) << name;
    EXPECT_EQ(scripted.pageTop, fresh.pageTop) << name;
    EXPECT_EQ(width, gHeard.width) << name;
    EXPECT_EQ(height, gHeard.height) << name;
    size_t differing = 0;
    for (size_t i = 0; i < std::min(screen.size(), gHeard.screen.size()); ++i)
        differing += screen[i] != gHeard.screen[i];
    EXPECT_EQ(differing, 0u) << name << ": " << Describe(scripted.config) << " at (" << scripted.pageLeft
                             << ", " << scripted.pageTop << ")";
    if (differing != 0) {
        SaveScreen(screen, width, height, name + "_scripted.png");
        SaveScreen(gHeard.screen, gHeard.width, gHeard.height, name + "_fresh.png");
    }
    Close();
}

// A picture whose blocks of colour differ by place, so that any shift of the view shows.
void WritePicture(const std::filesystem::path& path) {
    constexpr int kWidth = 600, kHeight = 900, kBlock = 30;
    DibPtr dib = CreateDib(kWidth, kHeight, 16);
    ASSERT_TRUE(dib);
    for (int y = 0; y < kHeight; ++y) {
        uint16_t* row = DibRow16(*dib, y);
        for (int x = 0; x < kWidth; ++x) {
            const int bx = x / kBlock, by = y / kBlock;
            row[x] = static_cast<uint16_t>(((bx * 7 + by * 3) & 31) << 11 | ((bx * 5 + by * 11) & 63) << 5 |
                                           ((bx + by * 13) & 31));
        }
    }
    ASSERT_TRUE(SaveDibAsPng(path.c_str(), dib.get()));
}

constexpr int32_t kGridCell = 255;  // twips, a grid's default column width and row height

// Three pages of coloured blocks and a line of text each, as a converted deck or a grid document
// keeps them. A grid page counts its size in cells: one for every `twipsPerCell` twips of the deck's
// page, so that the grid covers the deck's page when the cell's own size is taken.
void WriteDeck(const std::filesystem::path& path, SourceKind source, int32_t twipsPerCell = kGridCell) {
    constexpr int32_t kWidth = 9144, kHeight = 6858, kBlock = 1143;
    const bool grid = source == SourceKind::GridDocument;
    test::QdxBuilder builder(source);
    for (int slide = 0; slide < 3; ++slide) {
        PageObjectPage& page = grid ? builder.AddPage(kWidth / twipsPerCell, kHeight / twipsPerCell)
                                    : builder.AddPage(kWidth, kHeight);
        for (int32_t y = 0; y < kHeight; y += kBlock)
            for (int32_t x = 0; x < kWidth; x += kBlock)
                builder.AddPrimitive(page, {x, y, kBlock, kBlock}, PrimitiveType::Rectangle, -1,
                                     int32_t((x / kBlock * 40 + y / kBlock * 70 + slide * 90) & 0xFFFFFF));
        builder.AddText(page, {600, 1200, 6000, 400}, u"A line of slide text");
    }
    ASSERT_TRUE(builder.Write(path));
}

void WritePdf(const std::filesystem::path& path) {
    ASSERT_TRUE(test::WriteRectanglesPdf(path, 3));
}

const struct Script {
    const char* name;
    bool continuous;
    std::vector<Step> steps;
} kScripts[] = {
    {"zoom_scroll_turn",
     false,
     {{kZoomIn},
      {kZoomIn},
      {kDrag, 0, {0, -60, -150}},
      {kNext},
      {kZoomOut},
      {kClockwise},
      {kDown},
      {kRight}}},
    {"turned_then_back",
     false,
     {{kRotateTo, 0, {90}},
      {kZoomTo, 200},
      {kRight},
      {kRight},
      {kDown},
      {kCounterClockwise},
      {kDrag, 0, {0, 35, -80}}}},
    {"fit_and_edges",
     false,
     {{kZoomTo, 250},
      {kToEnd},
      {kFitWidth},
      {kDrag, 0, {0, -500, -500}},
      {kPrevious},
      {kZoomRect, 0, {40, 100, 280, 400}}}},
    {"half_turn_keys",
     false,
     {{kRotateTo, 0, {180}},
      {kZoomIn},
      {kZoomIn},
      {kZoomIn},
      {kLeft},
      {kUp},
      {kUp},
      {kNext},
      {kFitPage},
      {kZoomIn}}},
    {"pinch_and_edges",
     false,
     {{kZoomTo, 180, {0, 0, 0, kGestureStep}},
      {kDrag, 0, {0, -40, -90}},
      {kFitPage},
      {kDown},
      {kUp},
      {kZoomTo, 120, {0, 0, 0, kGestureStep}},
      {kDrag, 0, {0, 30, -400}}}},
    {"continuous_scroll",
     true,
     {{kLayout, 0, {1}},
      {kDrag, 0, {0, 0, -700}},
      {kZoomIn},
      {kDrag, 0, {0, -50, -300}},
      {kDown},
      {kZoomTo, 150}}},
    {"continuous_turn",
     true,
     {{kLayout, 0, {1}},
      {kNext},
      {kClockwise},
      {kDrag, 0, {0, 120, 40}},
      {kZoomIn},
      {kCounterClockwise},
      {kDown}}},
};

class ViewNavigationTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const std::string kind = GetParam();
        document_ = folder_ / (kind == "picture" ? "blocks.png"
                               : kind == "pdf"   ? "rectangles.pdf"
                                                 : kind + ".qdx");
        if (kind == "picture")
            WritePicture(document_);
        else if (kind == "pdf")
            WritePdf(document_);
        else
            WriteDeck(document_, kind == "grid" ? SourceKind::GridDocument : SourceKind::Pptx);
    }
    test::ScratchFolder folder_;
    std::filesystem::path document_;
};

TEST_P(ViewNavigationTest, AScriptedRunEndsOnTheScreenOfAFreshDraw) {
    for (const Script& script : kScripts)
        ExpectScriptMatchesFreshDraw(document_, script.steps, std::string(GetParam()) + "_" + script.name);
}

// The touch conversions on the PDF's first page, fitted and centred on the screen.
class TouchQueryTest : public ::testing::Test {
  protected:
    void SetUp() override { WritePdf(document_); }
    test::ScratchFolder folder_;
    std::filesystem::path document_ = folder_ / "rectangles.pdf";
};

TEST_F(TouchQueryTest, TouchesMapToThePageAndBack) {
    ASSERT_TRUE(Open(document_));
    KxScreenPosRecord onScreen{};
    ASSERT_EQ(DvGetScreenPosFromLCDRoot(&onScreen), 1);
    const int left = onScreen.x, top = onScreen.y, right = left + onScreen.width,
              bottom = top + onScreen.height;
    EXPECT_GT(onScreen.width, 0);
    EXPECT_EQ(onScreen.overviewWidth, 0) << "no overview box is shown";
    constexpr int kOutside = KX_TOUCH_OUTSIDE_PAGE | 1;
    const struct {
        int x, y, mode;
        int converted;
    } touches[] = {
        {left, top, 1, 1},              // the page's first pixel
        {right - 1, bottom - 1, 1, 1},  // its last
        {right, top + 5, 1, 0},         // the right edge is outside the page
        {left + 5, bottom, 1, 0},       // so is the bottom edge
        {right, top + 5, kOutside, 1},  // unless the caller accepts points off the page
        {left - 1, top - 1, 1, 0},
    };
    for (const auto& touch : touches) {
        int x = touch.x, y = touch.y, page = 0;
        EXPECT_EQ(DvGetTouchInfo(&x, &y, &page, touch.mode), touch.converted) << touch.x << ", " << touch.y;
        if (!touch.converted) continue;
        EXPECT_EQ(page, 1);
        // Back to the screen: the same pixel, whichever page the caller names.
        int page2 = 3;
        EXPECT_EQ(DvGetTouchInfo(&x, &y, &page2, 0), 1);
        EXPECT_NEAR(x, touch.x, 1);
        EXPECT_NEAR(y, touch.y, 1);
        EXPECT_EQ(page2, 1);
    }
    // A page rectangle of the caller's: without width nothing is on it.
    int x = 10, y = 10;
    EXPECT_EQ(DvGetTouchInfoEX(&x, &y, 1, 10, 10, 0, 100, 100), 0);
    EXPECT_EQ(DvGetTouchInfoEX(&x, &y, kOutside, 10, 10, 0, 100, 100), 1);
    EXPECT_EQ(x, 0);
    // Continuous layout: a touch in the gap below page 1 goes to page 1 only when accepted.
    Send({kLayout, 0, {1}});
    KxConfigInfo config{};
    DvGetConfig(&config);
    ASSERT_EQ(config.continuousMode, 1);
    int gx = 0, gy = 0, page = 2;
    ASSERT_EQ(DvGetTouchInfo(&gx, &gy, &page, 0), 1);  // page 2's top-left
    int tx = gx + 10, ty = gy - 2;
    EXPECT_EQ(DvGetTouchInfo(&tx, &ty, &page, 1), 0);
    tx = gx + 10;
    ty = gy - 2;
    EXPECT_EQ(DvGetTouchInfo(&tx, &ty, &page, kOutside), 1);
    EXPECT_EQ(page, 1);
    Close();
}

// An outline item of a PDF names a line of its page: in continuous layout, going to it brings
// that line to the top of the view, whatever page the view showed.
TEST(PdfDestinationTest, BringsTheItemsLineToTheTopOfTheView) {
    test::ScratchFolder folder;
    const std::filesystem::path document = folder / "outlined.pdf";
    // 400 points is the top of a page, 200 its middle.
    const test::OutlineLink links[] = {{.page = 2, .top = 400}, {.page = 3, .top = 200}};
    ASSERT_TRUE(test::WriteRectanglesPdf(document, 3, links));
    ASSERT_TRUE(Open(document));
    Send({kLayout, 0, {1}});
    int32_t count = 0;
    KxPdfBookmarkRecord* items = nullptr;
    DvGetPDFBookmarkList(0, &count, &items);
    ASSERT_EQ(count, 2);
    const struct {
        uint32_t handle;
        int page;
        double shown;  // how much of the page lies above the view's top
    } cases[] = {{items[0].handle, 2, 0.0}, {items[1].handle, 3, 0.5}};
    for (const auto& c : cases) {
        Send({kGoTo, 0, {0, static_cast<int32_t>(c.handle)}});
        KxConfigInfo config{};
        DvGetConfig(&config);
        EXPECT_EQ(config.currentPage, c.page);
        // The view as a column of the three pages, without gaps: how far down it stands.
        KxScreenPosRecord column{};
        ASSERT_EQ(DvGetScreenPos(&column), 1);
        const double pageHeight = column.height / 3.0;
        EXPECT_NEAR(column.y - (c.page - 1) * pageHeight, c.shown * pageHeight, 2) << "page " << c.page;
    }
    DvReleasePDFBookmarkList(count, items);
    Close();
}

// During a page-turn gesture the move to the next page is first shown as both pages side by
// side, then the new page is drawn.
TEST(PageTurnTest, AGestureShowsTheTurnBeforeTheNewPage) {
    test::ScratchFolder folder;
    const std::filesystem::path document = folder / "pages.qdx";
    {
        test::QdxBuilder builder;
        for (int page = 0; page < 3; ++page)
            builder.AddPage(2880, 4320);
        ASSERT_TRUE(builder.Write(document));
    }
    ASSERT_TRUE(Open(document));
    constexpr uint16_t kTurnRefresh = 1;
    for (const bool turning : {false, true}) {
        gHeard.refreshes.clear();
        if (turning) GetGestureState().type = kNext;
        Send({kNext});
        ASSERT_FALSE(gHeard.refreshes.empty());
        EXPECT_EQ(gHeard.refreshes.front() == kTurnRefresh, turning);
        EXPECT_EQ(GetGestureState().type, 0) << "the turn ends the gesture";
    }
    Close();
}

// A pivot answers at once with a picture of the new screen, and the relayout it posts draws the
// view again for the host.
TEST_F(TouchQueryTest, APivotDrawsTheViewAgainAtTheNewSize) {
    ASSERT_TRUE(Open(document_));
    for (const int continuous : {0, 1}) {
        Send({kLayout, 0, {continuous}});
        int width = kScreenHeight, height = kScreenWidth;
        gHeard.screen.clear();
        ASSERT_NE(DvPivotScreen(1, &width, &height, &Listener), nullptr) << continuous;
        RunTimer();
        ASSERT_FALSE(gHeard.screen.empty()) << continuous;
        EXPECT_EQ(gHeard.width, kScreenHeight);
        EXPECT_EQ(gHeard.height, kScreenWidth);
        width = kScreenWidth;
        height = kScreenHeight;
        DvPivotScreen(0, &width, &height, &Listener);
        RunTimer();
    }
    Close();
}

// In continuous layout a pivot keeps the page that was read in place: its top does not jump to
// the view's top, neither in the screen the pivot answers with nor once the view is drawn again.
TEST_F(TouchQueryTest, InContinuousLayoutAPivotKeepsThePageReadInPlace) {
    ASSERT_TRUE(Open(document_));
    Send({kLayout, 0, {1}});
    Send({kZoomTo, 200});
    Send({kDown});
    ViewerDocument& doc = *GetCurrentDocument();
    ASSERT_TRUE(doc.layout.continuous());
    const PageView view(doc);
    const int32_t page = doc.currentPage;
    const int32_t top = view.FindViewEntryForPage(page)->rect.top;
    ASSERT_LT(top, 0) << "the page was scrolled into";
    int width = kScreenHeight, height = kScreenWidth;
    gHeard.screen.clear();
    ASSERT_NE(DvPivotScreen(1, &width, &height, &Listener), nullptr);
    ASSERT_NE(view.FindViewEntryForPage(page), nullptr);
    EXPECT_EQ(view.FindViewEntryForPage(page)->rect.top, top);
    RunTimer();
    EXPECT_FALSE(gHeard.screen.empty()) << "the relayout drew the view again";
    EXPECT_EQ(doc.currentPage, page);
    ASSERT_NE(view.FindViewEntryForPage(page), nullptr);
    EXPECT_EQ(view.FindViewEntryForPage(page)->rect.top, top);
    Close();
}

// A turn that keeps the zoom keeps the tiles drawn before and draws none of them again: they are
// turned with the screen, the tile's first pixel going where the turn takes it.
TEST_F(TouchQueryTest, ATurnKeepsTheTilesDrawnBefore) {
    ASSERT_TRUE(Open(document_));
    Send({kZoomTo, 200});
    ViewerDocument& doc = *GetCurrentDocument();
    TileBuffer* marked = test::MarkFirstTile(doc.tiles);
    ASSERT_NE(marked, nullptr);
    TileBuffer& tile = *marked;
    for (int turn = 1; turn <= 4; ++turn) {
        gHeard.screen.clear();
        Send({kClockwise});
        ASSERT_FALSE(gHeard.screen.empty()) << turn;
        EXPECT_EQ(doc.rotation, turn * 90 % 360);
        EXPECT_EQ(doc.zoom, 200);
        ASSERT_EQ(doc.tiles.madeTile(0), &tile) << turn;
        EXPECT_TRUE(tile.ready());
        EXPECT_EQ(tile.rotation(), doc.rotation) << "turned once, for the screen it was sent to";
        const Rect first = TurnPixelRect({0, 0, 0, 0}, tile.rotation(), {tile.width(), tile.height()});
        EXPECT_EQ(DibRow16(*tile.bitmap(), first.top)[first.left], test::kUndrawnMark)
            << "turn " << turn << ": the tile was not drawn again";
    }
    Close();
}

TEST_F(TouchQueryTest, APinchShowsTheStretchedOldViewBeforeTheNewOneIsDrawn) {
    ASSERT_TRUE(Open(document_));
    for (const int continuous : {0, 1}) {
        Send({kLayout, 0, {continuous}});
        gHeard.reasons.clear();
        Send({kZoomTo, 180, {0, 0, 0, kGestureStep}});
        ASSERT_GE(gHeard.reasons.size(), 2u) << continuous;
        EXPECT_EQ(gHeard.reasons.front(), kPreview) << continuous;
        EXPECT_NE(gHeard.reasons.back(), kPreview) << "the drawn view comes last";
        Send({kFitPage});
    }
    // With intermediate views turned off only the drawn view is sent.
    KxViewerProperties properties{};
    DvGetViewerProperties(&properties);
    properties.sendViewBitmaps = 0;
    DvSetViewerProperties(&properties);
    gHeard.reasons.clear();
    Send({kZoomTo, 150, {0, 0, 0, kGestureStep}});
    ASSERT_FALSE(gHeard.reasons.empty());
    EXPECT_EQ(std::count(gHeard.reasons.begin(), gHeard.reasons.end(), kPreview), 0);
    Close();
}

// A turn, a new screen, a tap on the overview and a layout switch show the view at once, before
// the worker has drawn it; a scroll that moves nothing is still answered with the screen.
TEST_F(TouchQueryTest, ViewChangesShowTheViewAtOnceAndEveryScrollIsAnswered) {
    ASSERT_TRUE(Open(document_));
    ViewerDocument& doc = *GetCurrentDocument();
    SetOverviewFlag(doc, 1);
    Send({kZoomTo, 200});
    constexpr uint16_t kScreenChange = 33, kPointZoom = 28;
    const struct {
        const char* what;
        Step step;
        bool previewFirst;
    } cases[] = {
        {"a drag to the left edge", {kDrag, 0, {0, 100000, 0}}, false},
        {"a scroll that moves nothing", {kLeft}, false},
        {"a turn", {kClockwise}, true},
        {"a new screen", {kScreenChange, 0, {kScreenWidth - 40, kScreenHeight}}, true},
        {"a tap on the overview", {kPointZoom, 0, {0, 100, 150}}, true},
        {"a switch to the continuous layout", {kLayout, 0, {1}}, true},
    };
    for (const auto& c : cases) {
        gHeard.reasons.clear();
        // The overview's box where the tap finds it, whatever box the view gave it.
        doc.overview.box = {0, 0, 120, 200};
        Send(c.step);
        ASSERT_FALSE(gHeard.reasons.empty()) << c.what << ": a screen is sent";
        EXPECT_EQ(gHeard.reasons.front() == kPreview, c.previewFirst) << c.what;
        EXPECT_NE(gHeard.reasons.back(), kPreview) << c.what << ": the drawn view comes last";
    }
    Close();
}

// With the overview shown, the view sent at once for a turn asks the host to refresh the
// overview; the one for a new page is that page alone.
TEST_F(TouchQueryTest, ThePreviewOfANewPageAsksForNoOverviewRefresh) {
    ASSERT_TRUE(Open(document_));
    SetOverviewFlag(*GetCurrentDocument(), 1);
    Send({kZoomTo, 200});
    const struct {
        const char* what;
        Step step;
        uint16_t refresh;
    } cases[] = {{"a turn", {kClockwise}, 1}, {"a page move", {kNext}, 0}};
    for (const auto& c : cases) {
        gHeard.reasons.clear();
        gHeard.refreshes.clear();
        Send(c.step);
        ASSERT_FALSE(gHeard.reasons.empty()) << c.what;
        ASSERT_EQ(gHeard.reasons.front(), kPreview) << c.what;
        EXPECT_EQ(gHeard.refreshes.front(), c.refresh) << c.what;
    }
    Close();
}

// A view left below the least zoom of the page just loaded shows the page's cached picture at
// that least zoom, the zoom the page is then drawn at.
TEST_F(TouchQueryTest, ACachedPictureShowsAtTheLeastZoomOfThePage) {
    ASSERT_TRUE(Open(document_));
    ViewerDocument& doc = *GetCurrentDocument();
    GetEngineState().thumbnailsEnabled = true;
    const int32_t least = GetFrameContext().minZoom;
    ASSERT_GT(least, 10);
    const PixelSize size = GetPageSizePixels(doc, least, doc.currentPage);
    DibPtr picture = CreateDib(size.width, size.height, 16);
    ASSERT_TRUE(StorePageImage(doc, doc.currentPage, picture.get()));
    doc.zoom = least - 10;
    doc.tiles.Reset();
    EngineRequest zoom{};
    zoom.kind = RequestKind::Zoom;
    EXPECT_TRUE(PrefillPageFromCache(doc, zoom));
    EXPECT_EQ(doc.zoom, least);
    picture.reset();
    Close();
}

// A redraw draws the pages of the continuous layout anew, from the pages converted again: what
// their tiles held may show a search's marks, or a page that has changed since. The host's own
// redraw does so as well as the one after a search stopped.
TEST_F(TouchQueryTest, ARedrawDrawsTheContinuousPagesAnew) {
    for (const uint16_t redraw : {uint16_t(KX_EVENT_STOP_SEARCH), uint16_t(KX_EVENT_REDRAW)}) {
        ASSERT_TRUE(Open(document_));
        Send({kLayout, 0, {1}});
        ViewerDocument& doc = *GetCurrentDocument();
        ASSERT_TRUE(doc.layout.continuous());
        PageViewEntry* entry = doc.layout.FindViewEntryForPage(doc.currentPage);
        ASSERT_TRUE(entry);
        ASSERT_NE(test::MarkFirstTile(entry->tiles), nullptr);
        const PageObjectPage* before = doc.currentPageObject;
        ASSERT_NE(before, nullptr);
        Send({redraw});
        entry = doc.layout.FindViewEntryForPage(doc.currentPage);
        ASSERT_TRUE(entry && entry->tiles.madeTileCount() > 0);
        const TileBuffer& drawn = *entry->tiles.madeTile(0);
        EXPECT_TRUE(drawn.ready()) << redraw;
        EXPECT_NE(DibRow16(*drawn.bitmap(), 0)[0], test::kUndrawnMark)
            << redraw << ": the tile was drawn again";
        EXPECT_NE(doc.currentPageObject, nullptr) << redraw << ": the current page is converted again";
        Close();
    }
}

// In the continuous layout the page moved to is sent as soon as it is drawn, before the pages
// beside it: the first screen shows the page as the last does, the pages coming into view
// follow, each in a screen of its own.
TEST_F(TouchQueryTest, TheContinuousLayoutSendsThePageReadFirst) {
    ASSERT_TRUE(Open(document_));
    Send({kLayout, 0, {1}});
    ViewerDocument& doc = *GetCurrentDocument();
    ASSERT_TRUE(doc.layout.continuous());
    gHeard.keepScreens = true;
    gHeard.screens.clear();
    Send({kGoTo, 0, {2}});
    ASSERT_EQ(doc.currentPage, 2);
    ASSERT_GE(gHeard.screens.size(), 2u) << "the page, then the pages beside it";
    const std::vector<uint16_t>&first = gHeard.screens.front(), &last = gHeard.screens.back();
    EXPECT_NE(first, last) << "the first screen was sent before every page was drawn";
    const PageViewEntry* read = doc.layout.FindViewEntryForPage(2);
    ASSERT_NE(read, nullptr);
    const int top = std::max(read->rect.top, 0), bottom = std::min(read->rect.bottom, kScreenHeight - 1);
    const int left = std::max(read->rect.left, 0), right = std::min(read->rect.right, kScreenWidth - 1);
    ASSERT_LT(top, bottom);
    for (int y = top; y <= bottom; y += 7)
        for (int x = left; x <= right; x += 7)
            ASSERT_EQ(first[size_t(y) * kScreenWidth + x], last[size_t(y) * kScreenWidth + x])
                << "the page read is drawn in the first screen, at " << x << ", " << y;
    Close();
}

// On a screen three pages tall, each page beside the one read is sent as soon as it is drawn,
// not all of them together once the last is.
TEST_F(TouchQueryTest, TheContinuousLayoutSendsEachPageBesideAsItIsDrawn) {
    const std::filesystem::path pages = folder_ / "eight.pdf";
    ASSERT_TRUE(test::WriteRectanglesPdf(pages, 8));
    constexpr int kTallScreen = 3 * kScreenHeight;
    gHeard = Heard{};
    ASSERT_EQ(test::InitializeEngine({kScreenWidth, kTallScreen, kDpi}, &Listener), KX_OK);
    ASSERT_EQ(test::OpenDocument(pages, &Listener), KX_OK);
    RunTimer();
    ASSERT_TRUE(gHeard.loaded);
    Send({kLayout, 0, {1}});
    ViewerDocument& doc = *GetCurrentDocument();
    ASSERT_TRUE(doc.layout.continuous());
    gHeard.keepScreens = true;
    gHeard.screens.clear();
    Send({kGoTo, 0, {4}});
    ASSERT_EQ(doc.currentPage, 4);
    const Rect screen{0, 0, kScreenWidth - 1, kTallScreen - 1};
    size_t beside = 0;
    for (size_t i = 0; i < doc.layout.entryCount(); ++i)
        beside += doc.layout.entry(i)->page != 4 && RectsOverlap(doc.layout.entry(i)->rect, screen);
    ASSERT_GE(beside, 2u) << "pages beside the one read show";
    EXPECT_GE(gHeard.screens.size(), 1 + beside)
        << "a screen for the page read, then one for each page beside it";
    Close();
}

// The overview thumbnail shows the page as the view last drew it: switched to the reflowed
// text, or turned or zoomed in it, the view keeps no picture of the page's own layout for it.
TEST_F(TouchQueryTest, TheReflowViewKeepsNoOverviewOfThePageLayout) {
    constexpr uint16_t kReflow = KX_EVENT_REFLOW;
    const struct {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"the switch", {{kReflow}}},
        {"a turn", {{kReflow}, {kClockwise}}},
        {"a zoom", {{kReflow}, {kZoomIn}}},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Open(document_));
        ViewerDocument& doc = *GetCurrentDocument();
        SetOverviewFlag(doc, 1);
        Send({kZoomTo, 200});
        ASSERT_TRUE(doc.overview.image) << c.what << ": the page's overview is drawn";
        for (const Step& step : c.steps) {
            // A picture of the page layout held until this step, which alone must let it go.
            if (step.type != kReflow) {
                doc.overview.image = CreateDib(40, 40);
                FillDib(doc.overview.image.get(), 0x0000FF, 255);
            }
            Send(step);
        }
        ASSERT_TRUE(doc.hasViewFlag(ViewFlag::Reflow)) << c.what;
        const Dib* kept = doc.overview.image.get();
        if (kept) {
            bool plain = true;
            for (int y = 0; y < kept->height(); ++y)
                for (int x = 0; x < kept->width(); ++x)
                    plain = plain && DibRow16(*kept, y)[x] == 0xFFFF;
            EXPECT_TRUE(plain) << c.what << ": only the reflow view's own plain overview";
        }
        Close();
    }
}

// A turn of the device ends a search under way; a pivot to the screen as it is leaves it going.
TEST_F(TouchQueryTest, ATurnEndsASearchUnderWay) {
    ASSERT_TRUE(Open(document_));
    EngineState& state = GetEngineState();
    int width = kScreenWidth, height = kScreenHeight;
    state.searchJobState = SearchJobState::Searching;
    DvPivotScreen(0, &width, &height, &Listener);
    EXPECT_EQ(state.searchJobState, SearchJobState::Searching);
    width = kScreenHeight;
    height = kScreenWidth;
    DvPivotScreen(1, &width, &height, &Listener);
    EXPECT_EQ(state.searchJobState, SearchJobState::Ended);
    RunTimer();
    // The same for a turn that the screen event tells; a new size alone leaves the search going.
    const auto screen = [&](int w, int h, int orientation) {
        state.searchJobState = SearchJobState::Searching;
        KxWordEvent event{
            .type = KX_EVENT_SCREEN_SIZE, .parameter = 0, .words = {w, h, 0, 0, 0, orientation}};
        DvSetGUIEvent(&event, &Listener);
        const SearchJobState after = state.searchJobState;
        state.searchJobState = SearchJobState::Idle;
        RunTimer();
        return after;
    };
    EXPECT_EQ(screen(kScreenWidth, kScreenHeight, 0), SearchJobState::Ended);
    EXPECT_EQ(screen(kScreenWidth - 20, kScreenHeight, 0), SearchJobState::Searching);
    Close();
}

// The device turns to landscape: the screen takes the new shape and a portrait page is read
// at its width; turned back, the view returns to the zoom it had.
TEST_F(TouchQueryTest, TurningTheDeviceReadsAPortraitPageAtItsWidth) {
    ASSERT_TRUE(Open(document_));
    KxConfigInfo portrait{};
    DvGetConfig(&portrait);
    constexpr int kLandscape = 1, kPortrait = 0;
    // Event 44: width, height, rotation step, frame mode, -, orientation.
    KxWordEvent event{.type = KX_EVENT_SCREEN_SIZE,
                      .parameter = 0,
                      .words = {kScreenHeight, kScreenWidth, 0, 0, 0, kLandscape}};
    DvSetGUIEvent(&event, &Listener);
    RunTimer();
    EXPECT_EQ(gHeard.width, kScreenHeight);
    EXPECT_EQ(gHeard.height, kScreenWidth);
    KxConfigInfo turned{};
    DvGetConfig(&turned);
    EXPECT_EQ(turned.zoomRatio, turned.fitToWidthZoom);
    EXPECT_GT(turned.zoomRatio, portrait.zoomRatio);
    event.words[0] = kScreenWidth;
    event.words[1] = kScreenHeight;
    event.words[5] = kPortrait;
    DvSetGUIEvent(&event, &Listener);
    RunTimer();
    KxConfigInfo back{};
    DvGetConfig(&back);
    EXPECT_EQ(back.zoomRatio, portrait.zoomRatio);
    EXPECT_EQ(gHeard.width, kScreenWidth);
    Close();
}

// Pages of many screens. A grid of 9144 x 6858 cells is 582,930 x 437,198 pixels at zoom 250, some
// 660,000 tiles of this screen; the largest page a PDF may have is 86,400 pixels square at the
// greatest zoom. Each must show, and cost no more memory than the tiles around the view.
bool Greenish(uint16_t pixel) {
    return (pixel >> 11) < 4 && ((pixel >> 5) & 63) > 24 && (pixel & 31) < 4;
}
bool Reddish(uint16_t pixel) {
    return (pixel >> 11) > 28 && ((pixel >> 5) & 63) < 8 && (pixel & 31) < 4;
}

TEST(LargePageTest, AGridPageOfManyThousandScreensShowsAtZoom250) {
    test::ScratchFolder folder;
    const std::filesystem::path document = folder / "grid.qdx";
    WriteDeck(document, SourceKind::GridDocument, /*twipsPerCell=*/1);
    ASSERT_TRUE(Open(document));
    Send({kZoomTo, 250});
    KxConfigInfo config{};
    ASSERT_EQ(DvGetConfig(&config), 1) << "the engine is still there";
    EXPECT_EQ(config.zoomRatio, 250);
    // The zoom kept the screen's centre in place, far from the blocks: back to the page's top-left.
    Send({kDrag, 0, {0, 30000, 30000}});
    ASSERT_EQ(gHeard.screen.size(), size_t(kScreenWidth) * kScreenHeight);
    const size_t painted = std::count_if(gHeard.screen.begin(), gHeard.screen.end(),
                                         [&](uint16_t p) { return p != gHeard.screen[0]; });
    EXPECT_GT(painted, 0u) << "the blocks at the page's top-left show";
    Close();
    ExpectScriptMatchesFreshDraw(document, {{kZoomTo, 250}, {kDrag, 0, {0, -300, -500}}, {kDown}, {kRight}},
                                 "large_grid");
}

TEST(LargePageTest, ThePdfPageOfTheLargestSizeShowsAtTheGreatestZoomForTheHeapOfASmallOne) {
    test::ScratchFolder folder;
    constexpr int kLargestSide = 14400, kSmallSide = 400;  // points
    constexpr int kGreatestZoom = 400;
    size_t heapUsed[2] = {};
    for (const int side : {kSmallSide, kLargestSide}) {
        const std::filesystem::path document = folder / ("square" + std::to_string(side) + ".pdf");
        ASSERT_TRUE(test::WriteSquarePagePdf(document, side));
        ASSERT_TRUE(Open(document)) << side;
        Send({kZoomTo, kGreatestZoom});
        KxConfigInfo config{};
        ASSERT_EQ(DvGetConfig(&config), 1) << side;
        EXPECT_EQ(config.zoomRatio, kGreatestZoom) << side;
        EXPECT_TRUE(Greenish(gHeard.screen.at(0))) << side;
        heapUsed[side == kLargestSide] = GetHeapUsed();
        // To the page's bottom-right corner, in the longest drags there are.
        constexpr int32_t kLongestDrag = -32767;
        for (int drag = 0; drag < 3; ++drag)
            Send({kDrag, 0, {0, kLongestDrag, kLongestDrag}});
        EXPECT_TRUE(Reddish(gHeard.screen.at(gHeard.screen.size() - 1))) << side;
        Close();
    }
    // The tiles in view are the same few for both pages; no record is kept for the others.
    constexpr size_t kSlack = 256 * 1024;
    EXPECT_LT(heapUsed[1], heapUsed[0] + kSlack);
}

INSTANTIATE_TEST_SUITE_P(Documents, ViewNavigationTest, ::testing::Values("picture", "pdf", "deck", "grid"));

}  // namespace

// On the two-page thumbnail screen a tap on the other page's picture turns to it, a tap beside
// both redraws the view without them, and a tap on the current page does nothing; other scrolls
// are refused.
TEST_F(TouchQueryTest, TapsOnTheTwoPageThumbnailScreenTurnToTheTappedPage) {
    ASSERT_TRUE(Open(document_));
    ViewerDocument& doc = *GetCurrentDocument();
    constexpr uint16_t kTwoPageThumbnails = 2;
    GetEngineState().thumbnailMode = kTwoPageThumbnails;
    const auto tap = [&](int32_t page) {
        EXPECT_TRUE(ComposeTwoPageThumbnails(doc).pixels);
        const Rect box = page ? doc.pageTable[page - 1].boxRect : Rect{0, 0, 0, 0};
        KxWordEvent event{
            .type = 27, .parameter = 0, .words = {0, (box.left + box.right) / 2, (box.top + box.bottom) / 2}};
        if (!page) event.words[1] = event.words[2] = 0;
        return DvSetGUIEvent(&event, &Listener);
    };
    EXPECT_EQ(tap(1), KX_BUSY);
    EXPECT_EQ(tap(2), KX_OK);
    RunTimer();
    EXPECT_EQ(doc.currentPage, 2);
    EXPECT_EQ(GetEngineState().thumbnailMode, 0) << "the tapped page is shown by itself";
    GetEngineState().thumbnailMode = kTwoPageThumbnails;
    EXPECT_EQ(tap(3), KX_OK);
    RunTimer();
    EXPECT_EQ(doc.currentPage, 3);
    GetEngineState().thumbnailMode = kTwoPageThumbnails;
    EXPECT_EQ(tap(2), KX_OK) << "the last page shows the previous one above it";
    RunTimer();
    EXPECT_EQ(doc.currentPage, 2);
    GetEngineState().thumbnailMode = kTwoPageThumbnails;
    KxWordEvent down{.type = 24, .parameter = 0, .words = {}};
    EXPECT_EQ(DvSetGUIEvent(&down, &Listener), KX_BUSY);
    EXPECT_EQ(tap(0), KX_OK) << "beside the pictures";
    RunTimer();
    EXPECT_EQ(doc.currentPage, 2);
    EXPECT_EQ(GetEngineState().thumbnailMode, 0) << "the redraw leaves the thumbnail screen";
    Close();
}

}  // namespace kx
