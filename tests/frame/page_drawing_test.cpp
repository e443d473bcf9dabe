// The single-page screen composed from a page built with the QDX builder: the page centred on
// the screen in its tiles, the surround around it, and the pixels byte-swapped for a host that
// asked for it. A stand-in drawer paints each object's box, so that where the tiles put the
// page's content can be seen on the screen (and in page_drawing.png beside the test).
#include "frame/drawing/page_drawing.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "base/engine_state.h"
#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_objects_drawer.h"
#include "graphics/bitmap/color.h"
#include "graphics/text/font_test_support.h"
#include "image/codecs/picture_writers.h"
#include "kxengine/porting.h"
#include "pageobj/model/drawn_objects.h"
#include "pageobj/model/shape_objects.h"
#include "pageobj/model/text_objects.h"
#include "shapes/shape_type.h"
#include "support/qdx_builder.h"

namespace kx {
namespace {

constexpr int kDpi = 144;  // ten twips a pixel at 100 percent
constexpr uint32_t kBoxColour = 0x0000FF;

// Paints each object's box, as the page's drawers would paint the object there.
void PaintBoxes(const PageDrawRequest& request) {
    const ViewState& view = request.view;
    for (size_t i = 0; i < request.page.GetObjectCount(); ++i) {
        const ObjectBounds& b = request.page.GetObject(i)->bounds;
        const int left = TwipsToPixels(b.left, view.zoom, view.dpiX) - view.originX;
        const int top = TwipsToPixels(b.top, view.zoom, view.dpiY) - view.originY;
        const int right = TwipsToPixels(b.left + b.width, view.zoom, view.dpiX) - view.originX;
        const int bottom = TwipsToPixels(b.top + b.height, view.zoom, view.dpiY) - view.originY;
        for (int y = std::max(top, 0); y < std::min(bottom, request.target.height()); ++y)
            for (int x = std::max(left, 0); x < std::min(right, request.target.width()); ++x)
                DibRow16(request.target, y)[x] = ColorToRgb565(kBoxColour);
    }
}

uint16_t PixelAt(const ComposedScreen& screen, int x, int y) {
    const auto* row = reinterpret_cast<const uint16_t*>(screen.pixels) + size_t(y) * size_t(screen.width);
    return row[x];
}

class PageDrawingTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ResetFrameContext();
        GetEngineState().initOption = 0;
        SetScreenSize(480, 800);
        SetPageObjectsDrawer(&PaintBoxes);
        // A 600 x 800-pixel page with one box from (100, 100) to (300, 300) pixels.
        PageObjectPage& page = builder_.AddPage(6000, 8000);
        builder_.AddPrimitive(page, {1000, 1000, 2000, 2000}, PrimitiveType::Rectangle, 0, 0xFF);
        doc_ = std::make_unique<ViewerDocument>();
        doc_->dpiX = doc_->dpiY = kDpi;
        doc_->content = &builder_.Document();
        doc_->currentPageObject = &page;
        doc_->currentPage = 1;
        doc_->layout = ViewLayout();
        GetFrameContext().pageCount = 1;
        GetFrameContext().fitMargin = 4;
    }
    void TearDown() override {
        SetPageObjectsDrawer(nullptr);
        GetEngineState().initOption = 0;
    }

    test::QdxBuilder builder_;
    std::unique_ptr<ViewerDocument> doc_;
};

// A stored box may reach to the limits of its fields; whether it meets the view is still answered.
TEST_F(PageDrawingTest, BoxesToTheIntegerLimitsMeetTheView) {
    constexpr int32_t kLargest = INT32_MAX;
    PageObjectPage& page = builder_.AddPage(6000, 8000);
    const Rect area{0, 0, 6000, 8000};
    const PagePrimitive& wide =
        builder_.AddPrimitive(page, {100, 100, kLargest, kLargest}, PrimitiveType::Rectangle, 0, 0xFF);
    EXPECT_TRUE(ObjectIntersectsArea(wide, area, false));
    // A text box's stored top is its bottom edge: this one rises from y = 6000 past the page.
    const PageTextBox& tall = builder_.AddText(page, {100, 6000, kLargest, kLargest}, u"x");
    EXPECT_TRUE(ObjectIntersectsArea(tall, area, false));
    const PageTextBox& above = builder_.AddText(page, {100, -100, kLargest, kLargest}, u"x");
    EXPECT_FALSE(ObjectIntersectsArea(above, area, false));
}

TEST_F(PageDrawingTest, APageSmallerThanTheScreenIsCentredWithItsBorderAndShadow) {
    doc_->zoom = 1;  // below the fit zoom: the redraw raises it to 78
    RedrawView(*doc_);
    ASSERT_EQ(doc_->zoom, 78);
    const ComposedScreen screen = ComposeSinglePageScreen(*doc_);
    ASSERT_NE(screen.pixels, nullptr);
    ASSERT_EQ(screen.width, 480);
    ASSERT_EQ(screen.height, 800);
    // The 468 x 624 page stands at (4, 86): centred with its 4-pixel shadow, which falls to the
    // right and below. The box runs from 78 to 234 pixels inside it. The frame lines run down its
    // left column, along its second row and just beyond its right and bottom edges; the shadow
    // bands lie beside and below it, starting a shadow's width down and in.
    const uint16_t surround = ColorToRgb565(GetFrameContext().view.colours[0]);
    const uint16_t line = ColorToRgb565(GetFrameContext().view.colours[2]);
    const uint16_t shadow = ColorToRgb565(GetFrameContext().view.colours[1]);
    const uint16_t paper = ColorToRgb565(GetFrameContext().view.textBackgroundColour);
    const uint16_t box = ColorToRgb565(kBoxColour);
    constexpr int x = 4, y = 86, right = x + 467, bottom = y + 623;
    const struct {
        int x, y;
        uint16_t pixel;
    } probes[] = {
        {0, 0, surround},
        {x - 1, 400, surround},
        {x, 400, line},
        {x + 1, y + 2, paper},
        {right, bottom, paper},
        {right + 1, 400, line},
        {right + 3, 400, shadow},
        {right + 3, y + 1, surround},
        {right + 5, 400, surround},
        {240, bottom + 1, line},
        {240, bottom + 2, shadow},
        {240, bottom + 5, surround},
        {x + 2, bottom + 3, surround},
        {x + 150, y + 150, box},
        {x + 77, y + 150, paper},
        {x + 78, y + 78, box},
        {479 - (x - 1), 400, surround},  // as much background beyond the shadow as before the page
    };
    for (const auto& p : probes)
        EXPECT_EQ(PixelAt(screen, p.x, p.y), p.pixel) << p.x << "," << p.y;
    Dib* dib = GetScreenDib(*doc_);
    const auto png = std::filesystem::path(testing::TempDir()) / "page_drawing.png";
    EXPECT_TRUE(SaveDibAsPng(png.c_str(), dib));
}

TEST_F(PageDrawingTest, ScrolledAtHighZoomTheTilesFollowTheOrigin) {
    doc_->zoom = 200;
    doc_->scrollOrigin = {150, 150};
    RedrawView(*doc_);
    const ComposedScreen screen = ComposeSinglePageScreen(*doc_);
    ASSERT_NE(screen.pixels, nullptr);
    // The box spans 200 to 600 page pixels: 50 to 450 on the screen; no surround anywhere.
    EXPECT_EQ(PixelAt(screen, 60, 60), ColorToRgb565(kBoxColour));
    EXPECT_EQ(PixelAt(screen, 460, 460), ColorToRgb565(GetFrameContext().view.textBackgroundColour));
    EXPECT_EQ(PixelAt(screen, 0, 799), ColorToRgb565(GetFrameContext().view.textBackgroundColour));
    // Scrolling reuses the tiles of the zoom, and the box moves with the origin.
    ScrollBy(*doc_, 40, 40);
    RedrawView(*doc_);
    const ComposedScreen moved = ComposeSinglePageScreen(*doc_);
    EXPECT_EQ(PixelAt(moved, 95, 95), ColorToRgb565(kBoxColour));
    EXPECT_EQ(PixelAt(moved, 85, 85), ColorToRgb565(GetFrameContext().view.textBackgroundColour));
}

// A page of another size at the zoom the tiles were drawn at is laid out in tiles of its own
// size, not drawn into the old page's grid and stretched onto the new one.
TEST_F(PageDrawingTest, APageOfAnotherSizeAtTheSameZoomGetsItsOwnTiles) {
    doc_->zoom = 200;
    doc_->scrollOrigin = {150, 150};
    RedrawView(*doc_);
    ASSERT_EQ(doc_->tiles.pageWidth(), 1200);
    // A 1000 x 1600-pixel page at this zoom, its box from 300 to 500 pixels: 150 to 350 on the screen.
    PageObjectPage& narrower = builder_.AddPage(5000, 8000);
    builder_.AddPrimitive(narrower, {1500, 1500, 1000, 1000}, PrimitiveType::Rectangle, 0, 0xFF);
    doc_->currentPageObject = &narrower;
    doc_->tiles.InvalidateAll();
    RedrawView(*doc_);
    ASSERT_EQ(doc_->zoom, 200);
    EXPECT_EQ(doc_->tiles.pageWidth(), 1000);
    const ComposedScreen screen = ComposeSinglePageScreen(*doc_);
    ASSERT_NE(screen.pixels, nullptr);
    const uint16_t box = ColorToRgb565(kBoxColour);
    const uint16_t paper = ColorToRgb565(GetFrameContext().view.textBackgroundColour);
    const struct {
        int x, y;
        uint16_t pixel;
    } probes[] = {{60, 60, paper}, {145, 200, paper}, {155, 200, box}, {345, 345, box}, {355, 200, paper}};
    for (const auto& p : probes)
        EXPECT_EQ(PixelAt(screen, p.x, p.y), p.pixel) << p.x << "," << p.y;
}

// Zoomed in past the fit, the page overview stands over the single-page screen.
TEST_F(PageDrawingTest, TheSinglePageScreenShowsThePageOverview) {
    constexpr uint32_t kOverviewFill = 0x00FF00;
    DibPtr source = CreateDib(600, 800);
    ASSERT_TRUE(source);
    FillDib(source.get(), kOverviewFill, 255);
    doc_->overview.page = 1;
    doc_->overview.source = std::move(source);
    doc_->viewFlags |= static_cast<uint16_t>(ViewFlag::PageOverview);
    doc_->zoom = 300;
    RedrawView(*doc_);
    const ComposedScreen screen = ComposeSinglePageScreen(*doc_);
    ASSERT_NE(screen.pixels, nullptr);
    const Rect box = doc_->overview.box;
    ASSERT_TRUE(RectWidth(box) > 4 && RectHeight(box) > 4 && box.left >= 0 && box.top >= 0 &&
                box.right < screen.width && box.bottom < screen.height)
        << "the overview was placed on the screen";
    EXPECT_EQ(PixelAt(screen, (box.left + box.right) / 2, box.bottom - 2), ColorToRgb565(kOverviewFill));
}

TEST_F(PageDrawingTest, SwappedPixelsLeaveTheScreenPictureAlone) {
    RedrawView(*doc_);
    const ComposedScreen plain = ComposeSinglePageScreen(*doc_);
    const uint16_t corner = PixelAt(plain, 0, 0);
    GetEngineState().initOption = 1;
    const ComposedScreen swapped = ComposeSinglePageScreen(*doc_);
    ASSERT_NE(swapped.pixels, plain.pixels);
    EXPECT_EQ(PixelAt(swapped, 0, 0), uint16_t((corner >> 8) | (corner << 8)));
    EXPECT_EQ(PixelAt(plain, 0, 0), corner);
}

// The zoom preview goes to a turned host in the host's shape, as the finished screen does.
TEST_F(PageDrawingTest, AZoomPreviewOnATurnedScreenIsTurnedLikeTheScreen) {
    doc_->rotation = 90;
    doc_->zoom = 100;
    RedrawView(*doc_);
    const ComposedScreen finished = ComposeViewScreen(*doc_, false);
    ASSERT_NE(finished.pixels, nullptr);
    ASSERT_EQ(finished.width, 480);
    const std::vector<uint16_t> shown(reinterpret_cast<const uint16_t*>(finished.pixels),
                                      reinterpret_cast<const uint16_t*>(finished.pixels) + 480 * 800);
    const ComposedScreen preview = ComposeScaledScreen(*doc_, false, doc_->zoom);
    ASSERT_NE(preview.pixels, nullptr);
    ASSERT_EQ(preview.width, 480);
    ASSERT_EQ(preview.height, 800);
    const auto* pixels = reinterpret_cast<const uint16_t*>(preview.pixels);
    EXPECT_EQ(std::vector<uint16_t>(pixels, pixels + 480 * 800), shown) << "at its own zoom, the same screen";
}

// With the frame's own drawer: the page's background shape goes under everything, wherever the
// page lists it, and nothing of the page shows outside the part being drawn.
TEST_F(PageDrawingTest, TheBackgroundShapeIsDrawnUnderThePage) {
    constexpr uint32_t kBackgroundFill = 0x00FF00;
    PageObjectPage& page = *doc_->currentPageObject;
    builder_.AddShape(page, {0, 0, 6000, 8000}, static_cast<uint16_t>(ShapeType::PageBackground),
                      kBackgroundFill);
    GetFrameContext().sourceKind = static_cast<uint8_t>(SourceKind::Pptx);
    SetPageObjectsDrawer(&DrawPageObjects);
    doc_->zoom = 100;
    RedrawView(*doc_);
    const ComposedScreen screen = ComposeSinglePageScreen(*doc_);
    ASSERT_NE(screen.pixels, nullptr);
    // The 600 x 800 page is wider than the screen: it starts at the screen's left edge.
    EXPECT_EQ(PixelAt(screen, 50, 50), ColorToRgb565(kBackgroundFill));
    EXPECT_EQ(PixelAt(screen, 150, 150), ColorToRgb565(0xFF));
}

// The master page lies beneath a page whose header flag says it follows its master, and only then.
TEST_F(PageDrawingTest, TheMasterPageIsDrawnOnlyUnderAPageThatFollowsIt) {
    constexpr int32_t kMasterId = 9;
    auto master = std::make_unique<PageObjectPage>();
    master->header = {.width = 6000, .height = 8000, .masterId = kMasterId};
    builder_.AddPrimitive(*master, {3000, 4000, 1000, 1000}, PrimitiveType::Rectangle, 0, 0xFF);
    // The reader hands the master over with the slide that uses it.
    AddMasterPage(*doc_, master.get());
    builder_.Document().masterPages.push_back(std::move(master));
    PageObjectPage& page = *doc_->currentPageObject;
    page.header.masterId = kMasterId;
    GetFrameContext().sourceKind = static_cast<uint8_t>(SourceKind::Pptx);
    const struct {
        uint8_t pageFlags;
        bool masterShown;
    } cases[] = {{7, true}, {1, true}, {6, false}, {0, false}};
    for (const auto& [pageFlags, masterShown] : cases) {
        page.header.pageFlags = pageFlags;
        DibPtr dib = CreateDib(600, 800, 16);
        ASSERT_TRUE(dib);
        FillDib(dib.get(), 0xFFFFFF, 255);
        ViewState view = doc_->viewState();
        view.zoom = 100;
        view.originX = view.originY = 0;
        DrawPageContent(*doc_, view, *dib);
        EXPECT_EQ(DibRow16(*dib, 450)[350] == ColorToRgb565(0xFF), masterShown) << int(pageFlags);
        EXPECT_EQ(DibRow16(*dib, 150)[150], ColorToRgb565(0xFF)) << int(pageFlags);
    }
}

// The region a page's path commands build clips that page's groups; a master page's groups are
// drawn whole over the page.
TEST_F(PageDrawingTest, AMasterPagesGroupIsNotClippedByItsPaths) {
    constexpr int32_t kMasterId = 9;
    constexpr uint32_t kGroupFill = 0x00C000;
    SetPageObjectsDrawer(&DrawPageObjects);
    GetFrameContext().sourceKind = static_cast<uint8_t>(SourceKind::Pptx);
    const auto addClippedGroup = [&](PageObjectPage& page) {
        LineFormatRecord line{.width = 15, .lineStyle = 1, .penColor = -1, .fillColor = 0, .penStyle = 1};
        const auto format = static_cast<int16_t>(*builder_.Document().FindOrAddLineFormat(line));
        const auto addPath = [&](PathOperation op, std::vector<Point> points) {
            auto path = std::make_unique<PagePathCommand>();
            path->command = uint8_t(op);
            path->lineFormat = format;
            if (!points.empty()) path->pointCounts.push_back(static_cast<int16_t>(points.size()));
            for (const Point& point : points)
                path->points.push_back(point);
            page.Append(std::move(path));
        };
        // The region is the page's left half.
        addPath(PathOperation::PushClip, {});
        addPath(PathOperation::AddToClip, {{0, 0}, {3000, 0}, {3000, 8000}, {0, 8000}});
        auto shape = std::make_unique<PageShape>();
        shape->type = 1;  // a rectangle
        shape->bounds = {0, 5000, 6000, 2000};
        using K = ShapePropertyKind;
        shape->AddProperty(uint16_t(K::FillType))->As<K::FillType>().value = 1;
        shape->AddProperty(uint16_t(K::FillColor))->As<K::FillColor>().value = kGroupFill;
        auto group = std::make_unique<PageShapeGroup>();
        group->bounds = shape->bounds;
        group->children.push_back(std::move(shape));
        page.Append(std::move(group));
        addPath(PathOperation::PopClip, {});
    };
    const auto draw = [&] {
        DibPtr dib = CreateDib(600, 800, 16);
        EXPECT_TRUE(dib);
        if (!dib) return dib;
        FillDib(dib.get(), 0xFFFFFF, 255);
        ViewState view = doc_->viewState();
        view.zoom = 100;
        view.originX = view.originY = 0;
        DrawPageContent(*doc_, view, *dib);
        return dib;
    };
    PageObjectPage& page = *doc_->currentPageObject;
    page.header.pageFlags = 1;
    page.header.masterId = kMasterId;
    auto master = std::make_unique<PageObjectPage>();
    master->header = {.width = 6000, .height = 8000, .masterId = kMasterId};
    addClippedGroup(*master);
    AddMasterPage(*doc_, master.get());
    builder_.Document().masterPages.push_back(std::move(master));
    DibPtr underMaster = draw();
    ASSERT_TRUE(underMaster);
    EXPECT_EQ(DibRow16(*underMaster, 600)[100], ColorToRgb565(kGroupFill));
    EXPECT_EQ(DibRow16(*underMaster, 600)[500], ColorToRgb565(kGroupFill)) << "past the master's region";

    page.header.masterId = -1;
    addClippedGroup(page);
    DibPtr onPage = draw();
    ASSERT_TRUE(onPage);
    EXPECT_EQ(DibRow16(*onPage, 600)[100], ColorToRgb565(kGroupFill));
    EXPECT_EQ(DibRow16(*onPage, 600)[500], ColorToRgb565(0xFFFFFF)) << "the page's own region clips";
}

// A document that shows its pages as pictures draws each page on fresh paper, whether its
// picture is made anew or kept at the size it had: nothing of the page before shows through.
TEST_F(PageDrawingTest, APagePictureIsDrawnOnFreshPaper) {
    doc_->mode = 1;
    doc_->zoom = 100;
    constexpr uint32_t kPaper = 0xE0E0E0;
    const uint16_t box = ColorToRgb565(kBoxColour), paper = ColorToRgb565(kPaper);
    GetFrameContext().view.textBackgroundColour = kPaper;
    DrawPagePicture(*doc_);
    ASSERT_NE(doc_->pageDib, nullptr);
    ASSERT_EQ(DibRow16(*doc_->pageDib, 150)[150], box);
    EXPECT_EQ(DibRow16(*doc_->pageDib, 50)[50], paper);
    const Dib* kept = doc_->pageDib;
    doc_->currentPageObject = &builder_.AddPage(6000, 8000);  // the same size, with nothing on it
    DrawPagePicture(*doc_);
    ASSERT_EQ(doc_->pageDib, kept);
    EXPECT_EQ(DibRow16(*doc_->pageDib, 150)[150], paper);
}

// Once a page is drawn the load that brought it reads as complete.
TEST_F(PageDrawingTest, ADrawnPageCompletesTheProgress) {
    EngineState& state = GetEngineState();
    state.progressTotal = 100;
    state.progressDone = 30;
    doc_->mode = 1;
    DrawPagePicture(*doc_);
    EXPECT_EQ(state.progressDone, 100);
    EXPECT_EQ(state.progressTotal, 100);
    state.progressTotal = state.progressDone = 0;
}

// The page picture is made at the size the page needs: a page cut to the turned screen unless
// it is printed, a flow page at the screen, and a printed grid at its window, the grid drawn
// from the window's first pixel. The picture starts at the page's corner, so the box from
// (100, 100) to (300, 300) lies there to the pixel.
TEST_F(PageDrawingTest, APagePictureIsMadeAtTheSizeThePageNeeds) {
    const struct {
        const char* what;
        bool printing;
        int32_t rotation;
        bool grid;
        PixelSize size;
        int32_t boxLeft;
    } cases[] = {
        {"a page wider than the screen", false, 0, false, {480, 800}, 100},
        {"the same page turned", false, 90, false, {600, 480}, 100},
        {"the same page printed", true, 0, false, {600, 800}, 100},
        {"a grid page shown", false, 0, true, {480, 800}, 100},
        {"a grid page printed from (50, 40)", true, 0, true, {480, 800}, 50},
    };
    const uint16_t box = ColorToRgb565(kBoxColour),
                   paper = ColorToRgb565(GetFrameContext().view.textBackgroundColour);
    for (const auto& c : cases) {
        doc_->mode = 1;
        doc_->zoom = 100;
        doc_->printing = c.printing;
        doc_->rotation = c.rotation;
        doc_->flowWidth = 20000, doc_->flowHeight = 30000;
        GetFrameContext().sourceKind = uint8_t(c.grid ? SourceKind::GridDocument : SourceKind{});
        doc_->scrollOrigin = c.boxLeft == 100 ? Point{0, 0} : Point{50, 40};
        DrawPagePicture(*doc_);
        ASSERT_NE(doc_->pageDib, nullptr) << c.what;
        EXPECT_EQ((PixelSize{doc_->pageDib->width(), doc_->pageDib->height()}), c.size) << c.what;
        EXPECT_EQ(doc_->viewRect, (Rect{0, 0, c.size.width - 1, c.size.height - 1})) << c.what;
        const int32_t left = c.boxLeft, top = c.boxLeft == 100 ? 100 : 60;
        EXPECT_EQ(DibRow16(*doc_->pageDib, top)[left], box) << c.what;
        EXPECT_EQ(DibRow16(*doc_->pageDib, top - 1)[left - 1], paper) << c.what;
        EXPECT_EQ(DibRow16(*doc_->pageDib, top + 199)[left + 199], box) << c.what;
        EXPECT_EQ(DibRow16(*doc_->pageDib, top + 200)[left + 200], paper) << c.what;
    }
}

// The thumbnail pass shows page 1 drawn afresh and page 2 from its stored thumbnail, which this
// document has none of: its box stays empty but framed.
TEST_F(PageDrawingTest, TwoPageThumbnailsStandInTwoFramedBoxes) {
    GetFrameContext().pageCount = 2;
    ASSERT_TRUE(doc_->resizePageTable(2));
    UpdateBasePageSize(*doc_);
    const ComposedScreen screen = ComposeTwoPageThumbnails(*doc_);
    ASSERT_NE(screen.pixels, nullptr);
    // A 600 x 800 page on a 480 x 800 screen: boxes of 292 x 390 at left 94, tops 6 and 402.
    EXPECT_EQ(doc_->pageTable[0].boxRect, (Rect{94, 6, 385, 395}));
    EXPECT_EQ(doc_->pageTable[1].boxRect, (Rect{94, 402, 385, 791}));
    const uint16_t black = ColorToRgb565(0), grey = ColorToRgb565(0xDCDCDC);
    EXPECT_EQ(PixelAt(screen, 93, 100), black);
    EXPECT_EQ(PixelAt(screen, 386, 500), black);
    EXPECT_EQ(PixelAt(screen, 94 + 97, 6 + 97), ColorToRgb565(kBoxColour));
    EXPECT_EQ(PixelAt(screen, 94 + 200, 6 + 300), ColorToRgb565(GetFrameContext().view.textBackgroundColour));
    EXPECT_EQ(PixelAt(screen, 240, 600), grey);
    EXPECT_EQ(PixelAt(screen, 240, 398), grey);
}

// Text boxes at the ends of the twips range are held against an area without overflowing.
TEST(ObjectIntersectsArea, TextBoxesAtTheEndsOfTheRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
    const Rect whole{kMin, kMin, kMax, kMax};
    const struct {
        ObjectBounds bounds;
        Rect area;
        bool meets;
    } cases[] = {
        {{kMax - 10, kMax, kMax, kMax}, whole, true},
        {{kMin, kMin, kMax, kMax}, whole, true},
        {{0, 500, 1000, 500}, {0, kMax - 10, 1000, kMax}, false},
        {{0, 500, 1000, 500}, {0, 0, 1000, 1000}, true},
    };
    for (const auto& [bounds, area, meets] : cases) {
        PageTextBox box;
        box.bounds = bounds;
        EXPECT_EQ(ObjectIntersectsArea(box, area, false), meets) << bounds.left << "," << bounds.top;
    }
}

// Each kind's bounds as the drawing reads them, against the area (0, 0)-(1000, 1000).
TEST(ObjectIntersectsArea, EachKindMeasuresItsOwnBounds) {
    const Rect area{0, 0, 1000, 1000};
    const auto primitive = [](PrimitiveType type, ObjectBounds bounds) {
        auto object = std::make_unique<PagePrimitive>();
        object->type = static_cast<uint8_t>(type);
        object->bounds = bounds;
        return std::unique_ptr<PageObject>(std::move(object));
    };
    const auto path = [](uint8_t command) {
        auto object = std::make_unique<PagePathCommand>();
        object->command = command;
        object->bounds = {5000, 5000, 10, 10};
        return std::unique_ptr<PageObject>(std::move(object));
    };
    const struct {
        const char* what;
        std::unique_ptr<PageObject> object;
        bool reflow, meets;
    } cases[] = {
        // A line keeps its second end point where the others keep their size.
        {"line back across the area", primitive(PrimitiveType::Line, {2000, 100, 100, 2000}), false, true},
        {"rectangle right of it", primitive(PrimitiveType::Rectangle, {2000, 100, 100, 2000}), false, false},
        {"rectangle touching its edge", primitive(PrimitiveType::Rectangle, {1000, 1000, 50, 50}), false,
         true},
        {"bounds all zero", primitive(PrimitiveType::Rectangle, {0, 0, 0, 0}), false, false},
        // Path operations that only begin, add to or end a path hold no paint of their own.
        {"path begun far away", path(1), false, true},
        {"path painted far away", path(4), false, false},
        {"path in the reflow view", path(1), true, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ObjectIntersectsArea(*c.object, area, c.reflow), c.meets) << c.what;
}

// While a tile is drawn the tick handler may show the screen as it stands: first after 500 ms,
// then after 100 ms more each time, up to 800 ms; the window closes with the render.
TEST_F(PageDrawingTest, ATileBeingDrawnOpensTheRefreshWindow) {
    static uint32_t seenTick, seenDelay;
    seenTick = seenDelay = 0;
    SetPageObjectsDrawer([](const PageDrawRequest& request) {
        seenTick = GetFrameContext().refreshTick;
        seenDelay = GetFrameContext().refreshDelay;
        PaintBoxes(request);
    });
    RedrawView(*doc_);
    EXPECT_NE(seenTick, 0u);
    EXPECT_EQ(seenDelay, 500u);
    EXPECT_EQ(GetFrameContext().refreshTick, 0u) << "closed once the tiles are done";
    EXPECT_FALSE(TakeTileRefreshTurn()) << "no turns outside a tile render";

    FrameContext& frame = GetFrameContext();
    OpenTileRefreshWindow();
    EXPECT_FALSE(TakeTileRefreshTurn()) << "not before the first delay";
    constexpr uint32_t kMicrosecondsPerMs = 1000;
    for (const uint32_t next : {600u, 700u, 800u, 800u}) {
        frame.refreshTick = BGetTickCount() - frame.refreshDelay * kMicrosecondsPerMs;
        EXPECT_TRUE(TakeTileRefreshTurn());
        EXPECT_EQ(frame.refreshDelay, next);
        EXPECT_FALSE(TakeTileRefreshTurn()) << "the turn starts the next delay";
    }
    { const TileRefreshScope closing; }
    EXPECT_EQ(frame.refreshTick, 0u);
    EXPECT_EQ(frame.refreshDelay, 0u);
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// A page drawn by the engine's own drawers carries an underline from box to box of one text
// line: the boxes "ab", "   " and "cd" stand apart, and the blank box between them is ruled
// under, so the gaps on either side of it hold the line as well.
class PageLineDecorations : public test::FontEngineTest {
  protected:
    void SetUp() override {
        test::FontEngineTest::SetUp();
        ResetFrameContext();
        GetEngineState().initOption = 0;
        SetScreenSize(480, 800);
        SetPageObjectsDrawer(&DrawPageObjects);
    }
    void TearDown() override {
        SetPageObjectsDrawer(nullptr);
        test::FontEngineTest::TearDown();
    }
};

TEST_F(PageLineDecorations, AnUnderlineJoinsTheBoxesOfOneLine) {
    test::QdxBuilder builder;
    PageObjectPage& page = builder.AddPage(3000, 1000);
    const struct {
        int32_t left, width;
        std::u16string_view text;
    } boxes[] = {{150, 600, u"ab"}, {1050, 300, u"   "}, {1950, 600, u"cd"}};
    std::vector<PageTextLine*> runs;
    for (const auto& box : boxes)
        runs.push_back(builder.AddText(page, {box.left, 600, box.width, 360}, box.text).runs[0].get());
    CharFormatRecord underlined = *builder.Document().GetCharFormat(runs[0]->formatIndex);
    underlined.underline = 1;
    const uint16_t format = *builder.Document().FindOrAddCharFormat(underlined);
    for (PageTextLine* run : runs)
        run->formatIndex = format;
    ViewerDocument doc;
    doc.dpiX = doc.dpiY = kDpi;
    doc.content = &builder.Document();
    doc.currentPageObject = &page;
    doc.currentPage = 1;
    doc.zoom = 100;
    const DibPtr picture = RenderPageBitmap(doc, false, 100);
    ASSERT_TRUE(picture);
    // The first box ends near x = 75, the blank one stands from 105 to 135.
    const uint16_t paper = ColorToRgb565(GetFrameContext().view.textBackgroundColour);
    int gapInk = 0;
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 80; x < 104; ++x)
            gapInk += DibRow16(*picture, y)[x] != paper;
    EXPECT_GE(gapInk, 20) << "the underline crosses the gap before the blank box";
}

}  // namespace
}  // namespace kx
