// Page objects drawn through the device context: the mapping from twips, primitives, the clip
// stack of path commands, text boxes, text strings, shapes and pictures, and the objects that a
// damaged document names wrongly, which are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>

#include "../graphics/sheet_writer.h"
#include "../graphics/text/font_test_support.h"
#include "base/engine_state.h"
#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "graphics/text/font_engine.h"
#include "graphics/text/text_style.h"
#include "image/decode.h"
#include "image/page_source.h"
#include "pageobj/draw/display_order_box.h"
#include "pageobj/draw/page_draw_view.h"
#include "pageobj/draw/page_object_drawing.h"
#include "pageobj/draw/text_box_script.h"
#include "pageobj/draw/text_line_marks.h"
#include "pageobj/model/page_object_document.h"
#include "pageobj/model/page_object_kinds.h"
#include "pageobj/model/shape_property_record.h"
#include "shapes/shape_drawing.h"

namespace kx {
namespace {

constexpr uint16_t kWhite = 0xFFFF;
constexpr int32_t kTwipsPerPixel = 15;  // at 96 dpi and 100 %

struct PageCanvas {
    DibPtr dib;
    DeviceContext dc;
    PageObjectDocument document;
    PageObjectPage* page;
    ClipStack clips;
    PageDrawView view;

    PageCanvas(int w, int h, int zoom = 100) : dib(CreateDib(w, h)), page(document.AddPage()) {
        Clear();
        dc.SelectBitmap(dib);
        page->header.width = w * kTwipsPerPixel;
        page->header.height = h * kTwipsPerPixel;
        view = {.dc = &dc, .document = &document, .zoom = zoom, .clipStack = &clips};
    }
    void Clear() {
        for (int y = 0; y < dib->height(); ++y)
            for (int x = 0; x < dib->width(); ++x)
                DibRow16(*dib, y)[x] = kWhite;
    }
    uint16_t At(int x, int y) const { return DibRow16(*dib, y)[x]; }
    int Ink() const {
        int n = 0;
        for (int y = 0; y < dib->height(); ++y)
            for (int x = 0; x < dib->width(); ++x)
                n += At(x, y) != kWhite;
        return n;
    }
    int16_t LineFormat(int32_t pen, int32_t fill, uint16_t width = 15) {
        LineFormatRecord format{
            .width = width, .lineStyle = 1, .penColor = pen, .fillColor = fill, .penStyle = 1};
        return static_cast<int16_t>(*document.FindOrAddLineFormat(format));
    }
    template <class T>
    T& Add(ObjectBounds bounds) {
        auto object = std::make_unique<T>();
        object->bounds = bounds;
        return static_cast<T&>(*page->Append(std::move(object)));
    }
    void Draw() {
        for (size_t i = 0; i < page->GetObjectCount(); ++i)
            if (PageObject* object = page->GetObject(i)) DrawPageObject(view, *object, *page);
        clips.Release();
    }
};

PagePrimitive& AddRect(PageCanvas& c, ObjectBounds b, int16_t format, uint8_t type = 1) {
    auto& p = c.Add<PagePrimitive>(b);
    p.lineFormat = format;
    p.type = type;
    return p;
}

// Two rectangles that meet on the page meet on the screen at every zoom: far edges are mapped from
// the page, not summed from mapped sizes.
TEST(PageDrawing, AdjacentRectanglesMeetAtEveryZoom) {
    for (const int zoom : {37, 100, 133, 213}) {
        PageCanvas c(200, 20, zoom);
        const int16_t red = c.LineFormat(-1, 0x0000FF), blue = c.LineFormat(-1, 0xFF0000);
        for (int i = 0; i < 12; ++i)
            AddRect(c, {i * 107, 0, 107, 150}, i % 2 ? blue : red);
        c.Draw();
        int last = 0;
        while (last < 199 && c.At(last + 1, 2) != kWhite)
            ++last;
        for (int x = 0; x < last; ++x)
            ASSERT_NE(c.At(x, 2), kWhite) << "gap at " << x << " zoom " << zoom;
        EXPECT_GE(last, TwipsToPixels(12 * 107, zoom, 96) - 2) << zoom;
    }
}

TEST(PageDrawing, PrimitivesWithoutOutlineOrFormatDrawNothing) {
    PageCanvas c(50, 50);
    const int16_t fillOnly = c.LineFormat(-1, 0x00FF00);
    AddRect(c, {0, 0, 600, 600}, fillOnly, uint8_t(PrimitiveType::Line));
    AddRect(c, {0, 0, 600, 600}, int16_t(c.document.lineFormats.size()));
    AddRect(c, {0, 0, 600, 600}, kNoIndex);
    c.Draw();
    EXPECT_EQ(c.Ink(), 0);
}

TEST(PageDrawing, TranslucentFillUnderAnOpaqueOutline) {
    PageCanvas c(60, 60);
    AddRect(c, {150, 150, 600, 600}, c.LineFormat(0x000000, 0x000000, 30)).opacity = static_cast<int8_t>(128);
    c.Draw();
    const uint16_t inside = c.At(25, 25), edge = c.At(10, 25);
    EXPECT_NE(inside, kWhite);
    EXPECT_NE(inside, 0x0000) << "the fill blends";
    EXPECT_EQ(edge, 0x0000) << "the outline is opaque";
}

PagePathCommand& AddPath(PageCanvas& c, PathOperation op, int16_t format, std::vector<Point> points = {}) {
    auto& p = c.Add<PagePathCommand>({});
    p.command = uint8_t(op);
    p.lineFormat = format;
    if (!points.empty()) {
        p.pointCounts.push_back(static_cast<int16_t>(points.size()));
        for (const Point& pt : points)
            p.points.push_back(pt);
    }
    return p;
}

TEST(PageDrawing, PathCommandsClipWhatTheyPaintAndPopBack) {
    PageCanvas c(40, 40);
    const int16_t black = c.LineFormat(-1, 0x000000);
    ClipRegion* before = c.dc.clipRegion();
    AddPath(c, PathOperation::PopClip, black);  // on an empty stack: nothing
    AddPath(c, PathOperation::PushClip, black);
    AddPath(c, PathOperation::AddToClip, black, {{0, 0}, {300, 0}, {300, 600}, {0, 600}});
    AddPath(c, PathOperation::Paint, black, {{0, 0}, {600, 0}, {600, 600}, {0, 600}});
    AddRect(c, {0, 0, 600, 600}, black);  // clipped too
    AddPath(c, PathOperation::PopClip, black);
    for (size_t i = 0; i < c.page->GetObjectCount(); ++i)
        DrawPageObject(c.view, *c.page->GetObject(i), *c.page);
    EXPECT_TRUE(c.clips.empty());
    EXPECT_EQ(c.dc.clipRegion(), before);
    EXPECT_EQ(c.At(5, 20), 0x0000);
    EXPECT_EQ(c.At(30, 20), kWhite);
}

TEST(PageDrawing, PathCountsPastTheirPointsAreSkipped) {
    PageCanvas c(40, 40);
    auto& path = AddPath(c, PathOperation::Paint, c.LineFormat(-1, 0), {{0, 0}, {600, 0}, {600, 600}});
    path.pointCounts[0] = 3000;
    auto& negative = AddPath(c, PathOperation::Paint, c.LineFormat(-1, 0), {{0, 0}, {600, 0}, {600, 600}});
    negative.pointCounts[0] = -2;
    c.Draw();
    EXPECT_EQ(c.Ink(), 0);
}

// A one-bit glyph of 4 x 4 pixels, rows padded to 2 bytes: its left half set.
void AddGlyph(PageObjectDocument& document) {
    PageGlyph glyph;
    glyph.width = 4, glyph.height = 4;
    for (int row = 0; row < 4; ++row)
        glyph.bits.push_back(0xC0), glyph.bits.push_back(0);
    document.glyphs.push_back(std::move(glyph));
}

TEST(PageDrawing, TextStringsScaleTheirGlyphsAndSkipBadIndexes) {
    const struct {
        uint16_t glyph;
        int zoom;
        int ink;
    } cases[] = {{0, 100, 8}, {0, 200, 32}, {1, 100, 0}, {65535, 100, 0}};
    for (const auto& t : cases) {
        PageCanvas c(40, 40, t.zoom);
        AddGlyph(c.document);
        auto& string = c.Add<PageTextString>({150, 150, 300, 300});
        auto segment = std::make_unique<PageTextSegment>();
        segment->color = 0x001F;
        segment->glyphs.push_back(t.glyph);
        segment->glyphPositions.push_back({0, 0});
        string.segments.push_back(std::move(segment));
        c.Draw();
        EXPECT_EQ(c.Ink(), t.ink) << "glyph " << t.glyph << " zoom " << t.zoom;
    }
}

TEST(PageDrawing, StoredBitmapsAreHeldAgainstTheirLength) {
    DibPtr source = CreateDib(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            DibRow16(*source, y)[x] = 0xF800;
    const auto* bytes = reinterpret_cast<const uint8_t*>(source.get());
    const size_t whole = GetDibTotalSize(*source);
    // Only a sound bitmap is drawn in place; the others go to the decoder, refused here, or to the
    // image layer's bounded one.
    auto refuse = [](std::span<const uint8_t>, int32_t, int32_t, int, uint32_t*) { return DibPtr(); };
    for (const size_t length : {whole, whole - 1, size_t{40}, size_t{12}}) {
        PageCanvas c(40, 40);
        c.view.decodePicture = refuse;
        auto image = std::make_unique<PageImage>();
        ASSERT_TRUE(image->CopyData({bytes, length}));
        c.page->images.push_back(std::move(image));
        auto& picture = c.Add<PagePicture>({0, 0, 300, 300});
        picture.imageIndex = 0;
        c.Draw();
        EXPECT_EQ(c.Ink() > 0, length == whole) << length;
        c.view.decodePicture = nullptr;
        c.Draw();
    }
}

PageShape& AddShape(PageCanvas& c, uint16_t type, ObjectBounds b, uint32_t fill) {
    auto& shape = c.Add<PageShape>(b);
    shape.type = type;
    using K = ShapePropertyKind;
    shape.AddProperty(uint16_t(K::FillType))->As<K::FillType>().value = 1;
    shape.AddProperty(uint16_t(K::FillColor))->As<K::FillColor>().value = fill;
    return shape;
}

// A shape fills its own frame; one of the page's size (or the page-background type) fills the
// page; text effects are left to the WordArt renderer.
TEST(PageDrawing, ShapesFillTheirFrameOrThePage) {
    const struct {
        uint16_t type;
        ObjectBounds bounds;
        int ink;
    } cases[] = {
        {1, {150, 150, 300, 300}, 400},
        {kPageBackgroundShape, {150, 150, 300, 300}, 1600},
        {1, {0, 0, 600, 600}, 1600},
        {150, {150, 150, 300, 300}, 0},
    };
    for (const auto& t : cases) {
        PageCanvas c(40, 40);
        AddShape(c, t.type, t.bounds, 0x000000);
        c.Draw();
        EXPECT_NEAR(c.Ink(), t.ink, t.ink / 10) << t.type;
    }
    GetEngineState().lastError = kNoError;  // the text effect without text said so
}

// The page-background shape of a page as large as a twips count can say still fills the page.
TEST(PageDrawing, TheLargestPageTakesItsBackgroundShape) {
    PageCanvas c(40, 40);
    c.page->header.width = c.page->header.height = std::numeric_limits<int32_t>::max();
    AddShape(c, kPageBackgroundShape, {0, 0, 600, 600}, 0x000000);
    c.Draw();
    EXPECT_GT(c.Ink(), 0);
}

// What a shape asks of the shape layer: its shadow a shadow's offset away, then the shape; a text
// effect in one call that carries its shadow.
TEST(PageDrawing, ShapesDrawTheirShadowThenThemselves) {
    static std::vector<ShapeDrawPass> passes;
    const auto record = [](const PageDrawView&, const ShapeDrawPass& pass) { passes.push_back(pass); };
    using K = ShapePropertyKind;
    for (const uint16_t type : {uint16_t{1}, uint16_t{136}}) {
        passes.clear();
        PageCanvas c(40, 40);
        c.view.drawShape = record;
        c.view.origin = {3, 4};
        PageShape& shape = AddShape(c, type, {150, 150, 300, 300}, 0x000000);
        auto& shadow = shape.AddProperty(uint16_t(K::Shadow))->As<K::Shadow>();
        shadow.type = 1;
        shadow.offsetX = 45, shadow.offsetY = 30;
        c.Draw();
        const Rect box{150, 150, 450, 450};
        if (type == 136) {
            ASSERT_EQ(passes.size(), 1u);
            EXPECT_TRUE(passes[0].shadowPass);
            EXPECT_EQ(passes[0].box, box);
            EXPECT_EQ(passes[0].offset, (Point{-3, -4}));
            continue;
        }
        ASSERT_EQ(passes.size(), 2u);
        EXPECT_TRUE(passes[0].shadowPass);
        EXPECT_EQ(passes[0].offset, (Point{3 - 3, 2 - 4}));
        EXPECT_FALSE(passes[1].shadowPass);
        EXPECT_EQ(passes[1].offset, (Point{-3, -4}));
        EXPECT_EQ(passes[1].box, box);
    }
}

DibPtr SolidDib(int width, int height, uint16_t color) {
    DibPtr dib = CreateDib(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            DibRow16(*dib, y)[x] = color;
    return dib;
}

void AddStoredImage(PageObjectPage& page, const Dib& dib) {
    auto image = std::make_unique<PageImage>();
    ASSERT_TRUE(image->CopyData({reinterpret_cast<const uint8_t*>(&dib), GetDibTotalSize(dib)}));
    page.images.push_back(std::move(image));
}

PictureProperty& AddPictureSlot(PageShape& shape, int16_t index, bool fillSlot) {
    auto& slot = shape.AddProperty(uint16_t(ShapePropertyKind::Picture))->As<ShapePropertyKind::Picture>();
    slot.index = index;
    slot.fillSlot = fillSlot;
    return slot;
}

// Picture fills and the picture of a picture frame come from the page's first image list; a slot
// past the list draws the shape without a picture.
TEST(PageDrawing, ShapePicturesComeFromThePageImages) {
    using K = ShapePropertyKind;
    constexpr uint16_t kRed = 0xF800;
    const struct {
        uint16_t type;
        int16_t index;
        bool fillSlot;
        bool red;
    } cases[] = {
        {1, 0, true, true},
        {1, 3, true, false},
        {75, 0, false, true},
        {75, -1, false, false},
    };
    DibPtr red = SolidDib(4, 4, kRed);
    for (const auto& t : cases) {
        PageCanvas c(40, 40);
        AddStoredImage(*c.page, *red);
        PageShape& shape = c.Add<PageShape>({150, 150, 300, 300});
        shape.type = t.type;
        if (t.fillSlot)
            shape.AddProperty(uint16_t(K::FillType))->As<K::FillType>().value = int16_t(FillKind::Picture);
        AddPictureSlot(shape, t.index, t.fillSlot);
        c.Draw();
        EXPECT_EQ(c.At(20, 20) == kRed, t.red) << t.type << " slot " << t.index;
        EXPECT_EQ(c.At(5, 5), kWhite) << "outside the shape";
    }
}

int shapeDecodes = 0;
DibPtr DecodeBlue(std::span<const uint8_t>, int32_t width, int32_t height, int, uint32_t* key) {
    ++shapeDecodes;
    *key = kNoColor;
    return SolidDib(width, height, 0x001F);
}

// An encoded picture is decoded at the size the shape asks for, once for every tile at that size.
TEST(PageDrawing, ShapePicturesKeepTheirDecodeAcrossTiles) {
    PageCanvas c(40, 40);
    c.view.decodePicture = DecodeBlue;
    const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0};
    auto image = std::make_unique<PageImage>();
    ASSERT_TRUE(image->CopyData(png));
    c.page->images.push_back(std::move(image));
    PageShape& shape = AddShape(c, 1, {150, 150, 300, 300}, 0);
    shape.properties[0]->As<ShapePropertyKind::FillType>().value = int16_t(FillKind::Picture);
    AddPictureSlot(shape, 0, true);
    shapeDecodes = 0;
    c.Draw();
    c.view.origin = {5, 0};
    c.Draw();
    EXPECT_EQ(c.At(20, 20), 0x001F);
    EXPECT_EQ(shapeDecodes, 1);
    EXPECT_EQ(c.page->images[0]->decoded->width(), 20);
}

// A shape fills with its source's bitmap: the encoded bytes of a cropped picture hold more than
// it shows, and those of a recoloured one other colours, so only the source, which cuts and
// recolours, can give them; a plain one is loaded.
TEST(PageDrawing, ShapesTakeACroppedOrRecolouredPictureFromItsSource) {
    struct CroppingSource final : PageSource {
        SourcePicture draw(const PictureTarget& target, uint32_t& colour, bool) override {
            ++draws;
            EXPECT_EQ(target.dc, nullptr) << "a shape's picture is never played into the context";
            colour = kNoColor;
            return {.owned = SolidDib(target.right - target.left, target.bottom - target.top, 0x07E0)};
        }
        Vector<uint8_t> load() override {
            ++loads;
            return {};
        }
        void releaseCache() override {}
        CropFractions crop() const override { return cut; }
        bool recolours() const override { return duotone; }
        CropFractions cut;
        bool duotone = false;
        int draws = 0, loads = 0;
    };
    const struct { bool cropped, recoloured; } cases[] = {{true, false}, {false, true}, {false, false}};
    for (const auto& [cropped, recoloured] : cases) {
        const bool fromSource = cropped || recoloured;
        CroppingSource source;
        if (cropped) source.cut.left = 0.25;
        source.duotone = recoloured;
        PageCanvas c(40, 40);
        auto image = std::make_unique<PageImage>();
        image->source = &source;
        c.page->images.push_back(std::move(image));
        PageShape& shape = AddShape(c, 1, {150, 150, 300, 300}, 0);
        shape.properties[0]->As<ShapePropertyKind::FillType>().value = int16_t(FillKind::Picture);
        AddPictureSlot(shape, 0, true);
        c.Draw();
        EXPECT_EQ(source.draws, fromSource ? 1 : 0) << cropped << recoloured;
        EXPECT_EQ(source.loads, fromSource ? 0 : 1) << cropped << recoloured;
        if (fromSource) {
            EXPECT_EQ(c.At(20, 20), 0x07E0);
        }
    }
}

// A frame's picture takes the adjustments of its slot once: a source that holds the document's own
// adjustments of the picture applies them as it draws, a picture loaded from its bytes gets the slot's.
TEST(PageDrawing, FramePicturesAreAdjustedOnce) {
    struct LookSource final : PageSource {
        SourcePicture draw(const PictureTarget& target, uint32_t& colour, bool) override {
            ++draws;
            colour = kNoColor;
            return {.owned = SolidDib(target.right - target.left, target.bottom - target.top, 0x4208)};
        }
        Vector<uint8_t> load() override {
            ++loads;
            return {};
        }
        void releaseCache() override {}
        int colourMode() const override { return mode; }
        int mode = 0, draws = 0, loads = 0;
    };
    const struct {
        int colourMode;
        int draws, loads;
        uint16_t pixel;
    } cases[] = {
        {2, 1, 0, 0x4208},  // greyscale, drawn by the source: the slot's brightness is not added
        {0, 0, 1, 0xC61F},  // blue decoded from the bytes, lifted by the slot's brightness 100
    };
    for (const auto& t : cases) {
        LookSource source;
        source.mode = t.colourMode;
        PageCanvas c(40, 40);
        c.view.decodePicture = DecodeBlue;
        auto image = std::make_unique<PageImage>();
        image->source = &source;
        c.page->images.push_back(std::move(image));
        PageShape& shape = c.Add<PageShape>({150, 150, 300, 300});
        shape.type = 75;
        AddPictureSlot(shape, 0, false).adjustSigned[0] = 100;
        c.Draw();
        EXPECT_EQ(source.draws, t.draws) << t.colourMode;
        EXPECT_EQ(source.loads, t.loads) << t.colourMode;
        EXPECT_EQ(c.At(20, 20), t.pixel) << t.colourMode;
    }
}

// A reader's source decodes its picture when it is drawn, keeps it for the next tile, and decodes
// again at another zoom.
TEST(PageDrawing, PicturesFromASourceFollowTheZoom) {
    struct CountingSource final : PageSource {
        SourcePicture draw(const PictureTarget& target, uint32_t& colour, bool keep) override {
            ++draws;
            EXPECT_TRUE(keep);
            if (!kept) kept = SolidDib(target.right - target.left, target.bottom - target.top, 0x07E0);
            colour = kNoColor;
            return {.owned = nullptr, .kept = kept.get()};
        }
        Vector<uint8_t> load() override { return {}; }
        void releaseCache() override { kept.reset(), ++releases; }
        DibPtr kept;
        int draws = 0, releases = 0;
    } source;
    PageCanvas c(80, 80);
    auto image = std::make_unique<PageImage>();
    image->source = &source;
    c.page->images.push_back(std::move(image));
    c.Add<PagePicture>({150, 150, 300, 300}).imageIndex = 0;
    for (const int zoom : {100, 100, 200}) {
        c.view.zoom = zoom;
        c.Clear();
        c.Draw();
        EXPECT_EQ(c.At(TwipsToPixels(300, zoom, 96), TwipsToPixels(300, zoom, 96)), 0x07E0) << zoom;
    }
    EXPECT_EQ(source.draws, 3);
    EXPECT_EQ(source.releases, 2) << "the first draw, then a new zoom";
    ASSERT_TRUE(source.kept);
    EXPECT_EQ(source.kept->width(), 40);
}

// An animated picture shows the frame that its image holds, as it stands; a frame that cannot be
// had is reported.
TEST(PageDrawing, AnimatedPicturesDrawTheirCurrentFrame) {
    constexpr int32_t kFrameNotDrawn = 16;
    DibPtr frame = SolidDib(6, 6, 0x001F);
    for (const int16_t index : {int16_t{0}, int16_t{1}}) {
        PageCanvas c(40, 40);
        bool drawn = !index;
        c.view.animationFrameDrawn = &drawn;
        AddStoredImage(*c.page, *frame);
        c.page->images.push_back(nullptr);
        auto& picture = c.Add<PagePicture>({150, 150, 300, 300});
        picture.imageIndex = index;
        picture.firstFrame = 0, picture.lastFrame = 1;
        GetEngineState().lastError = kNoError;
        c.Draw();
        EXPECT_EQ(drawn, index == 0);
        EXPECT_EQ(c.At(20, 20) == 0x001F, index == 0);
        EXPECT_EQ(GetEngineState().lastError, index == 0 ? kNoError : kFrameNotDrawn);
    }
    GetEngineState().lastError = kNoError;
}

int decodeCalls = 0;
DibPtr DecodeRed(std::span<const uint8_t>, int32_t width, int32_t height, int quality, uint32_t* key) {
    ++decodeCalls;
    if (quality > 75) return nullptr;  // fails at the first quality, as when memory runs short
    DibPtr dib = CreateDib(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            DibRow16(*dib, y)[x] = 0xF800;
    *key = 0xFFFFFFFF;
    return dib;
}

TEST(PageDrawing, PicturesKeepTheirLastDecodeAndMirror) {
    PageCanvas c(40, 40);
    c.view.decodePicture = DecodeRed;
    const uint8_t png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0};
    auto image = std::make_unique<PageImage>();
    ASSERT_TRUE(image->CopyData(png));
    c.page->images.push_back(std::move(image));
    auto& picture = c.Add<PagePicture>({15, 15, 300, 150});
    picture.imageIndex = 0;
    picture.flipHorizontal = 1;
    decodeCalls = 0;
    c.Draw();
    c.Draw();
    EXPECT_EQ(decodeCalls, 2) << "80 fails, 75 is kept for the second tile";
    EXPECT_EQ(c.At(1, 1), 0xF800);
    EXPECT_EQ(c.At(20, 10), 0xF800);
    EXPECT_EQ(c.At(25, 20), kWhite);
    c.view.viewFlags = static_cast<uint16_t>(ViewFlag::TextOnly);
    c.Clear();
    c.Draw();
    EXPECT_EQ(c.Ink(), 0) << "the text-only view hides pictures";
}

class PageTextDrawing : public test::FontEngineTest {};

void SetFace(CharFormatRecord& format, std::u16string_view face) {
    for (size_t i = 0; i < face.size(); ++i)
        format.faceName[i] = face[i];
}

PageTextBox& AddBox(PageCanvas& c, ObjectBounds b, uint16_t format, std::u16string_view text) {
    auto& box = c.Add<PageTextBox>(b);
    PageTextLine* run = box.AddRun();
    run->formatIndex = format;
    for (const char16_t ch : text)
        run->chars.push_back(ch);
    run->SyncArrays();
    return box;
}

uint16_t AddFormat(PageCanvas& c, int16_t size, int32_t color = 0, uint8_t underline = 0) {
    CharFormatRecord format;
    SetFace(format, u"Arial");
    format.size = size;
    format.color = color;
    format.underline = underline;
    return *c.document.FindOrAddCharFormat(format);
}

TEST_F(PageTextDrawing, TextBoxesDrawAboveTheirBottomAndSkipUnknownFormats) {
    PageCanvas c(200, 60);
    AddBox(c, {150, 600, 2400, 360}, AddFormat(c, 240), u"Hello");
    c.Draw();
    const int ink = c.Ink();
    EXPECT_GT(ink, 50);
    for (int y = 41; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(c.At(x, y), kWhite) << "below the box bottom at " << x << "," << y;

    PageCanvas bad(200, 60);
    AddFormat(bad, 240);
    AddBox(bad, {150, 600, 2400, 360}, 7, u"Hello");
    bad.Draw();
    EXPECT_EQ(bad.Ink(), 0);
}

TEST_F(PageTextDrawing, SelectedCharactersGetBoxesAndUnderlinesRunUnderTheText) {
    PageCanvas plain(200, 60), marked(200, 60);
    AddBox(plain, {150, 600, 2400, 360}, AddFormat(plain, 240), u"ab cd");
    PageTextBox& box = AddBox(marked, {150, 600, 2400, 360}, AddFormat(marked, 240, 0, 1), u"ab cd");
    box.runs[0]->marks[1] = 1;
    box.runs[0]->marks[2] = 1;
    plain.Draw();
    marked.Draw();
    EXPECT_GT(marked.Ink(), plain.Ink() + 40);
}

TEST_F(PageTextDrawing, AnUnderlinedTabRulesTheWholeGapToItsBoxEnd) {
    // The box spans pixels 10 to 170; a rule under the tab's one glyph width would stop near 40. A
    // run's leading tab draws no rule of its own, but a box of nothing but the tab, as the page
    // output makes for an underlined tab after text that is not, draws it (a form's blank line).
    for (const std::u16string_view text : {u"ab\t", u"\t"}) {
        PageCanvas c(200, 60);
        AddBox(c, {150, 600, 2400, 360}, AddFormat(c, 240, 0, 1), text);
        c.Draw();
        int left = 200, right = -1;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (c.At(x, y) != kWhite) left = std::min(left, x), right = std::max(right, x);
        EXPECT_LE(left, 11) << text.size();
        EXPECT_GE(right, 165) << text.size();
        EXPECT_LE(right, 171) << text.size();
        if (text.size() == 1) {
            EXPECT_TRUE(test::WriteSheet(*c.dib, "underlined_tab_alone"));
        }
    }
}

TEST_F(PageTextDrawing, WordsShownByOtherMeansAreNotDrawn) {
    // The reflow view draws the words that only the page's own drawing shows; a shape's own words
    // stay undrawn in every view. Marked, each still gets its selection box.
    const struct {
        LineDrawing drawing;
        bool reflow, drawn;
    } cases[] = {
        {LineDrawing::Drawn, false, true},          {LineDrawing::Drawn, true, true},
        {LineDrawing::OutsideReflow, false, false}, {LineDrawing::OutsideReflow, true, true},
        {LineDrawing::ByShape, false, false},       {LineDrawing::ByShape, true, false},
        {LineDrawing::MasterPage, false, false},    {LineDrawing::MasterPage, true, true},
    };
    for (const auto& [drawing, reflow, drawn] : cases) {
        for (const bool marked : {false, true}) {
            PageCanvas c(200, 60);
            if (reflow) c.view.viewFlags = static_cast<uint16_t>(ViewFlag::Reflow);
            PageTextBox& box = AddBox(c, {150, 600, 2400, 360}, AddFormat(c, 240), u"Hello");
            box.runs[0]->lineFlag = int16_t(drawing);
            if (marked) box.runs[0]->marks[0] = 1;
            EXPECT_EQ(box.DrawnByShape(), drawing == LineDrawing::ByShape);
            EXPECT_EQ(box.HoldsMasterWords(), drawing == LineDrawing::MasterPage);
            c.Draw();
            EXPECT_EQ(c.Ink() > 0, drawn || marked)
                << int(drawing) << " reflow " << reflow << " marked " << marked;
        }
    }
}

// A PDF word read right to left keeps each letter at its place on the page, so its positions
// fall; selected, its box still spans the word from its leftmost letter to its right end, though
// the line reads right to left.
TEST_F(PageTextDrawing, ASelectedPdfWordReadRightToLeftIsBoxedWhole) {
    PageCanvas c(200, 60);
    c.view.layoutKind = uint8_t(SourceKind::Pdf);
    PageTextBox& box = AddBox(c, {1500, 600, 720, 360}, AddFormat(c, 240), u"\u05E9\u05DC\u05D5\u05DD ");
    box.rightToLeft = 1;  // as the reflow view is to set it
    PageTextLine& run = *box.runs[0];
    run.lineFlag = int16_t(LineDrawing::OutsideReflow);
    run.positions = {1500 + 540, 1500 + 360, 1500 + 180, 1500, 2220, 2220};
    for (size_t i = 0; i < 4; ++i)
        run.marks[i] = 1;
    c.Draw();
    int left = 200, right = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x)
            if (c.At(x, y) != kWhite) left = std::min(left, x), right = std::max(right, x);
    EXPECT_NEAR(left, 1500 / kTwipsPerPixel, 1);
    EXPECT_NEAR(right, 2220 / kTwipsPerPixel, 1);
}

// The touch-text pass measures in twips and draws nothing.
TEST_F(PageTextDrawing, MeasuringPassGivesTwipsRectanglesWithoutDrawing) {
    PageCanvas c(200, 60, 200);
    PageTextBox& box = AddBox(c, {150, 600, 2400, 360}, AddFormat(c, 240), u"abc");
    DrawPageTextBoxShaped(c.view, box);
    EXPECT_EQ(c.Ink(), 0);
    const PageTextLine& run = *box.runs[0];
    ASSERT_EQ(run.charRects.size(), 3u);
    EXPECT_NEAR(run.charRects[0].left, 150, 15);
    EXPECT_EQ(run.charRects[0].top, 600 - 360);
    EXPECT_EQ(run.charRects[0].bottom, 600);
    EXPECT_EQ(run.charRects[1].left, run.charRects[0].right);
    EXPECT_EQ(run.runRect.right, run.charRects[2].right);
    EXPECT_GT(run.runRect.right - run.runRect.left, 240) << "three characters of 12 points";
}

// The text-only view draws letters in its own colour, and their underline with them.
TEST_F(PageTextDrawing, TheTextOnlyViewUnderlinesInItsTextColour) {
    PageCanvas c(200, 60);
    AddBox(c, {150, 600, 2400, 360}, AddFormat(c, 240, 0x000000, 1), u"abc");
    c.view.viewFlags = static_cast<uint16_t>(ViewFlag::TextOnly);
    c.view.secondBackgroundColor = 0x0000FF;
    c.Draw();
    int black = 0, red = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            black += c.At(x, y) == 0x0000;
            red += c.At(x, y) == 0xF800;
        }
    EXPECT_GT(red, 10);
    EXPECT_EQ(black, 0) << "an underline in the format's black";
}

// A box a page output measured far smaller than its letters grows to hold them once drawn, so
// that touching the letters finds it; a box that holds its letters keeps its height.
TEST_F(PageTextDrawing, ABoxGrowsToLettersOverTwiceItsHeight) {
    PageCanvas c(200, 80);
    PageTextBox& small = AddBox(c, {150, 700, 2400, 100}, AddFormat(c, 480), u"Ab");
    PageTextBox& fitting = AddBox(c, {150, 1400, 2400, 480}, AddFormat(c, 480), u"Ab");
    c.Draw();
    EXPECT_GT(c.Ink(), 50);
    EXPECT_GE(small.bounds.height, 400) << "a 24-point letter stands in a box of 5 points";
    EXPECT_LE(small.bounds.height, 520);
    EXPECT_EQ(fitting.bounds.height, 480);
    DrawPageTextBoxShaped(c.view, small);
    EXPECT_LE(small.runs[0]->charRects[0].top, 700 - 400) << "its letters are found where they stand";
}

// A box's line gap widens its backgrounds and selection boxes by half of it above and below; a
// selection box covers the line's height: a raised run's as much as a normal one's, and at least
// the box's minimum descent where the document's kind takes it.
TEST_F(PageTextDrawing, BackgroundsAndSelectionBoxesCoverTheLine) {
    struct Extent {
        int top = -1, bottom = -1;
    };
    struct Setup {
        bool shaded = false, raised = false;
        int16_t lineGap = 0, minimumDescent = 0;
        uint8_t kind = 0;
        bool rightToLeft = false;  // drawn through its display-order copy
    };
    const auto extent = [](const Setup& setup) {
        PageCanvas c(200, 120);
        c.view.layoutKind = setup.kind;
        CharFormatRecord format;
        SetFace(format, u"Arial");
        format.size = setup.raised ? 120 : 240;
        format.verticalPosition =
            uint8_t(setup.raised ? VerticalPosition::Superscript : VerticalPosition::Normal);
        if (setup.shaded) format.backgroundColor = 0x00FF00;
        PageTextBox& box = AddBox(c, {150, 1200, 2400, 360}, *c.document.FindOrAddCharFormat(format), u"ab");
        box.SetLineMetrics(setup.lineGap, setup.minimumDescent, 0);
        box.rightToLeft = setup.rightToLeft;
        if (!setup.shaded) box.runs[0]->marks.assign(2, uint8_t(SelectionMark::Kept));
        c.Draw();
        // The rows of the fill's colour, the one that most pixels took.
        std::map<uint16_t, int> counts;
        for (int y = 0; y < c.dib->height(); ++y)
            for (int x = 0; x < c.dib->width(); ++x)
                if (c.At(x, y) != kWhite) ++counts[c.At(x, y)];
        const auto fill = std::max_element(counts.begin(), counts.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
        Extent e;
        for (int y = 0; fill != counts.end() && y < c.dib->height(); ++y)
            for (int x = 0; x < c.dib->width(); ++x)
                if (c.At(x, y) == fill->first) e.bottom = y, e.top = e.top < 0 ? y : e.top;
        return e;
    };
    constexpr int kHalfGap = 20;  // 600 twips at 15 twips a pixel, halved
    for (const bool shaded : {true, false}) {
        const Extent plain = extent({.shaded = shaded});
        const Extent gapped = extent({.shaded = shaded, .lineGap = 600});
        ASSERT_GT(plain.bottom, plain.top);
        EXPECT_EQ(gapped.top, plain.top - kHalfGap) << "shaded " << shaded;
        EXPECT_EQ(gapped.bottom, plain.bottom + kHalfGap) << "shaded " << shaded;
        const Extent turned = extent({.shaded = shaded, .lineGap = 600, .rightToLeft = true});
        EXPECT_EQ(turned.top, gapped.top) << "right to left, shaded " << shaded;
        EXPECT_EQ(turned.bottom, gapped.bottom) << "right to left, shaded " << shaded;
    }
    const Extent selected = extent({});
    const Extent raised = extent({.raised = true});
    EXPECT_NEAR(raised.bottom - raised.top, selected.bottom - selected.top, 2) << "a superscript's box";
    const Extent deep = extent({.minimumDescent = 300});
    EXPECT_LT(deep.top, selected.top - 10) << "the minimum descent deepens the line";
    EXPECT_EQ(deep.bottom, selected.bottom);
    const Extent deepTurned = extent({.minimumDescent = 300, .rightToLeft = true});
    EXPECT_EQ(deepTurned.top, deep.top) << "right to left";
    const Extent word = extent({.minimumDescent = 300, .kind = uint8_t(SourceKind::WordPackage)});
    const Extent wordPlain = extent({.kind = uint8_t(SourceKind::WordPackage)});
    EXPECT_EQ(word.top, wordPlain.top) << "a Word document's lines take their runs' own descent";
}

// Characters that no stored table measures advance by the widths that the layouts measured,
// whatever the resolution: a line takes the same room drawn small as drawn large, so a line
// that the layout fitted to its margins stays inside them.
TEST_F(PageTextDrawing, LettersTakeTheSameRoomAtEveryResolution) {
    struct Script {
        const char* name;
        std::u16string_view word;
        bool rightToLeft;
    };
    const Script scripts[] = {
        {"hebrew", u"\u05DE\u05E8\u05D2\u05E2 \u05E0\u05D7\u05D9\u05EA\u05EA\u05DB\u05DD ", true},
        {"arabic", u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u0644\u063A\u0629 ", true},
        {"cyrillic", u"\u041F\u0440\u0438\u043B\u043E\u0436\u0435\u043D\u0438\u0435 \u043E\u0442 ", false},
        {"cjk", u"\u6F22\u5B57\u306E\u6587\u5B57 ", false},
    };
    for (const Script& script : scripts) {
        std::u16string text;
        for (int i = 0; i < 6; ++i)
            text += script.word;
        // The inked extent, in twips of the page.
        const auto inkWidth = [&](int dpi) {
            PageCanvas c(24000 * dpi / 1440, 600 * dpi / 1440);
            c.view.dpiX = c.view.dpiY = dpi;
            AddBox(c, {0, 450, 24000, 360}, AddFormat(c, 240), text).rightToLeft = script.rightToLeft;
            c.Draw();
            int left = c.dib->width(), right = 0;
            for (int y = 0; y < c.dib->height(); ++y)
                for (int x = 0; x < c.dib->width(); ++x)
                    if (c.At(x, y) != kWhite) left = std::min(left, x), right = std::max(right, x);
            if (dpi == 72) {
                EXPECT_TRUE(test::WriteSheet(*c.dib, std::string("letters_72dpi_") + script.name));
            }
            return (right - left + 1) * 1440 / dpi;
        };
        const int fine = inkWidth(600);
        ASSERT_GT(fine, 2000) << script.name;
        for (const int dpi : {72, 100, 150})
            EXPECT_NEAR(inkWidth(dpi), fine, fine / 50) << script.name << " at " << dpi << " dpi";
    }
}

// The reflow view flows a text string's characters as text in its reflow rectangle, over a box
// that shows its marks; outside that rectangle nothing is drawn.
TEST_F(PageTextDrawing, TextStringsFlowAsTextInReflow) {
    const uint16_t teal = PackRgbToRgb565(0, 150, 150);
    for (const uint8_t mark : {uint8_t{0}, uint8_t{2}}) {
        PageCanvas c(200, 60);
        c.view.viewFlags = static_cast<uint16_t>(ViewFlag::Reflow);
        auto& string = c.Add<PageTextString>({1500, 600, 300, 300});
        string.SetReflowRect(150, 150, 2400, 300);
        auto segment = std::make_unique<PageTextSegment>();
        segment->color = 0x001F;
        for (const char16_t ch : std::u16string_view(u"Flow\u00A0text"))
            segment->chars.push_back(ch), segment->marks.push_back(mark);
        string.segments.push_back(std::move(segment));
        c.Draw();
        int inside = 0, outside = 0, boxed = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x) {
                const bool in = x >= 10 && x < 170 && y >= 10 && y < 30;
                (in ? inside : outside) += c.At(x, y) != kWhite;
                boxed += c.At(x, y) == teal;
            }
        EXPECT_GT(inside, 40) << int(mark);
        EXPECT_EQ(outside, 0) << int(mark);
        EXPECT_EQ(boxed > 1000, mark == 2);
    }
}

// Turning truncates toward zero, so a quarter turn lands exactly; scaling rounds half away from zero.
TEST(PagePointHelpers, RotateAndScale) {
    const struct {
        Point point;
        double degrees;
        Point turned;
    } turns[] = {
        {{10, 0}, 90, {0, 10}}, {{7, -3}, 0, {7, -3}}, {{10, 0}, 180, {-10, 0}}, {{0, 10}, 90, {-10, 0}}};
    for (const auto& t : turns) {
        Point p = t.point;
        RotatePoint({0, 0}, p, t.degrees);
        EXPECT_EQ(p, t.turned) << t.degrees;
    }
    Point far{INT32_MAX, 0};
    RotatePoint({-10, 0}, far, 180);
    EXPECT_EQ(far.x, INT32_MIN) << "a point turned past the end of the range stops there";
    const struct {
        int32_t v;
        double factor;
        int32_t scaled;
    } scales[] = {{3, 0.5, 2}, {-3, 0.5, -2}, {4, 0.5, 2}, {0, 3.0, 0}};
    for (const auto& t : scales) {
        Point p{t.v + 100, 100};
        ScalePointAboutUniform({100, 100}, p, t.factor);
        EXPECT_EQ(p.x, t.scaled + 100) << t.v;
    }
    Rect r{0, 0, 10, 20};
    ScaleRectAbout({10, 0}, r, 2.0, 0.5);
    EXPECT_EQ(r, (Rect{-10, 0, 10, 10}));
}

TEST(PageDrawing, SelectionBoxesFollowTheFrameSwitch) {
    const struct {
        bool highlighted, switchOn;
        bool drawn;
    } cases[] = {{false, true, true}, {false, false, false}, {true, false, true}};
    for (const auto& t : cases) {
        PageCanvas c(20, 20);
        c.view.selectionBoxes = t.switchOn;
        DrawPageFrame(c.view, {.x1 = 2, .y1 = 2, .x2 = 10, .y2 = 10, .highlighted = t.highlighted});
        EXPECT_EQ(c.Ink() > 0, t.drawn) << t.highlighted << t.switchOn;
    }
}

// A right-to-left paragraph is drawn in display order: as the same letters stored reversed.
TEST_F(PageTextDrawing, RightToLeftBoxesDrawInDisplayOrder) {
    PageCanvas rtl(200, 60), reversed(200, 60);
    AddBox(rtl, {150, 600, 2400, 360}, AddFormat(rtl, 240), u"\u05D0\u05D1\u05D2 \u05D3").rightToLeft = 1;
    AddBox(reversed, {150, 600, 2400, 360}, AddFormat(reversed, 240), u"\u05D3 \u05D2\u05D1\u05D0");
    rtl.Draw();
    reversed.Draw();
    ASSERT_GT(rtl.Ink(), 50);
    EXPECT_EQ(std::memcmp(GetDibBits(*rtl.dib), GetDibBits(*reversed.dib), GetDibImageSize(*rtl.dib)), 0);
}

// The display copy of a right-to-left box keeps the box's line properties and reflow rows, which
// its drawing in the reflow view reads in place of the source's.
TEST_F(PageTextDrawing, DisplayCopiesKeepLinePropertiesAndRows) {
    PageTextBox box;
    PageTextLine* run = box.AddRun();
    run->chars = {0x5D0, u' ', 0x5D1};
    run->SyncArrays();
    box.rightToLeft = 1;
    box.SetLineMetrics(120, 40, 200);
    box.reflowRows.push_back({.startX = 10, .endX = 900, .height = 280, .endRun = 0, .endChar = 2});
    box.reflowRows.push_back({.startX = 15, .endX = 400, .height = 300, .endRun = 0, .endChar = 3});
    DisplayOrderBox display(box);
    ASSERT_TRUE(ReorderForDisplay(box, display));
    EXPECT_EQ(display.box.layout, box.layout);
    ASSERT_EQ(display.box.reflowRows.size(), 2u);
    EXPECT_EQ(display.box.reflowRows[1].startX, 15);
    EXPECT_EQ(display.box.reflowRows[1].height, 300);
    EXPECT_EQ(display.box.reflowRows[0].endChar, 2);
}

// A base letter and the combining mark after it are drawn as the precomposed letter, and the box
// keeps what it holds per character, or by character position, in step with the shorter text.
TEST_F(PageTextDrawing, CombiningMarksDrawAsThePrecomposedLetter) {
    PageCanvas decomposed(200, 60), precomposed(200, 60);
    PageTextBox& box =
        AddBox(decomposed, {150, 600, 2400, 360}, AddFormat(decomposed, 240), u"Vie\u0302t a\u0301 o\u031B");
    AddBox(precomposed, {150, 600, 2400, 360}, AddFormat(precomposed, 240), u"Vi\u00EAt \u00E1 \u01A1");
    decomposed.Draw();
    precomposed.Draw();
    ASSERT_GT(precomposed.Ink(), 50);
    EXPECT_EQ(std::memcmp(GetDibBits(*decomposed.dib), GetDibBits(*precomposed.dib),
                          GetDibImageSize(*decomposed.dib)),
              0);
    EXPECT_EQ(std::u16string_view(box.runs[0]->chars.data(), box.runs[0]->chars.size()),
              u"Vi\u00EAt \u00E1 \u01A1");
    EXPECT_EQ(box.runs[0]->charRects.size(), box.runs[0]->chars.size());
}

TEST_F(PageTextDrawing, ComposingKeepsABoxsCharacterDataInStep) {
    PageTextBox box;
    PageTextLine* first = box.AddRun();
    first->chars = {u'x', u'a', 0x301, u'b'};
    first->marks = {0, 1, 2, 0};
    first->positions = {0, 100, 200, 300};
    PageTextLine* second = box.AddRun();
    second->chars = {u'o', 0x31B, u'c'};
    second->breakWidths = {90, 10, 80};
    box.AddDirectionRun(1, 1, 4);  // from the a to the o
    box.reflowRows = {{.endRun = 0, .endChar = 3}, {.endRun = 1, .endChar = 2}};
    ASSERT_TRUE(ComposeTextBoxMarks(box));
    EXPECT_EQ(first->chars, (Vector<char16_t>{u'x', 0xE1, u'b'}));
    EXPECT_EQ(first->marks, (Vector<uint8_t>{0, 2, 0})) << "a composed letter takes its mark's";
    EXPECT_EQ(first->positions, (Vector<uint16_t>{0, 100, 300})) << "and its base's position";
    EXPECT_EQ(second->chars, (Vector<char16_t>{0x1A1, u'c'}));
    EXPECT_EQ(second->breakWidths, (Vector<int32_t>{100, 80}));
    EXPECT_EQ(box.directionRuns[0]->first, 1);
    EXPECT_EQ(box.directionRuns[0]->last, 3);
    EXPECT_EQ(box.reflowRows[0].endChar, 2);
    EXPECT_EQ(box.reflowRows[1].endChar, 1);
    EXPECT_FALSE(ComposeTextBoxMarks(box));
}

// Every drawable kind, at several zooms and rotations, written as sheets to look at.
TEST_F(PageTextDrawing, PageSheet) {
    for (const int zoom : {50, 100, 200}) {
        PageCanvas c(300 * zoom / 100 + 20, 300 * zoom / 100 + 20, zoom);
        c.document.info.sourceKind = uint8_t(SourceKind::Ppt);
        AddRect(c, {150, 150, 1500, 900}, c.LineFormat(0x000000, 0xA0E0FF, 30));
        AddRect(c, {1800, 150, 2400, 900}, c.LineFormat(0x0000C0, 0x80FF80, 15), 3);
        AddRect(c, {150, 1050, 4200, 1050}, c.LineFormat(0x808080, -1, 30), uint8_t(PrimitiveType::Line));
        AddPath(c, PathOperation::Paint, c.LineFormat(0x000000, 0xFF8040, 15),
                {{2700, 150}, {4200, 450}, {3000, 900}});
        PageShape& shape = c.Add<PageShape>({150, 2700, 1200, 900});
        shape.type = 5;  // a triangle
        using K = ShapePropertyKind;
        shape.AddProperty(uint16_t(K::FillType))->As<K::FillType>().value = 1;
        shape.AddProperty(uint16_t(K::FillColor))->As<K::FillColor>().value = 0x4080FF;
        shape.AddProperty(uint16_t(K::LineColor))->As<K::LineColor>().value = 0x000000;
        shape.AddProperty(uint16_t(K::LineWidth))->As<K::LineWidth>().value = 30;
        auto group = std::make_unique<PageShapeGroup>();
        auto star = std::make_unique<PageShape>();
        star->type = 12;
        star->bounds = {1500, 2700, 900, 900};
        star->AddProperty(uint16_t(K::FillType))->As<K::FillType>().value = 1;
        star->AddProperty(uint16_t(K::FillColor))->As<K::FillColor>().value = 0x00C0FF;
        group->children.push_back(std::move(star));
        auto turnedShape = std::make_unique<PageShape>();
        turnedShape->type = 12;
        turnedShape->bounds = {3600, 2700, 900, 450};
        turnedShape->AddProperty(uint16_t(K::FillType))->As<K::FillType>().value = 1;
        turnedShape->AddProperty(uint16_t(K::FillColor))->As<K::FillColor>().value = 0xC000C0;
        turnedShape->AddProperty(uint16_t(K::Rotation))->As<K::Rotation>().value = 45;
        group->children.push_back(std::move(turnedShape));
        c.page->Append(std::move(group));
        AddGlyph(c.document);
        auto& string = c.Add<PageTextString>({2700, 2700, 600, 300});
        auto segment = std::make_unique<PageTextSegment>();
        segment->color = 0x07E0;
        for (int i = 0; i < 6; ++i)
            segment->glyphs.push_back(0), segment->glyphPositions.push_back({i * 90, 0});
        string.segments.push_back(std::move(segment));
        const uint16_t text = AddFormat(c, 200);
        AddBox(c, {150, 1600, 4000, 300}, text, u"\u2022 Text box \uD55C\uAD6D\uC5B4 \u6F22\u5B57");
        AddBox(c, {150, 2100, 4000, 300}, AddFormat(c, 200, 0x0000C0, 1), u"Underlined, justified")
            .alignment = uint8_t(TextAlignment::Justified);
        PageTextBox& turned = AddBox(c, {3300, 4300, 1200, 300}, text, u"Turned 90");
        turned.rotation = 90;
        AddBox(c, {150, 2500, 2400, 300}, text,
               u"\u0627\u0644\u0639\u0631\u0628\u064A\u0629 \u05E2\u05D1\u05E8\u05D9\u05EA")
            .rightToLeft = 1;
        PageTextBox& tilted = AddBox(c, {2700, 3900, 1500, 300}, text, u"Tilted 30");
        tilted.rotation = 30;
        DibPtr pictureDib = CreateDib(4, 4);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                DibRow16(*pictureDib, y)[x] = (x + y) % 2 ? 0xF800 : 0x001F;
        auto image = std::make_unique<PageImage>();
        image->CopyData({reinterpret_cast<const uint8_t*>(pictureDib.get()), GetDibTotalSize(*pictureDib)});
        c.page->images.push_back(std::move(image));
        c.Add<PagePicture>({150, 3750, 600, 600}).imageIndex = 0;
        c.Add<PagePicture>({900, 3750, 600, 600}).imageIndex = kNoIndex;
        c.Draw();
        EXPECT_GT(c.Ink(), 1000 * zoom / 100);
        EXPECT_TRUE(test::WriteSheet(*c.dib, "page_objects_" + std::to_string(zoom)));
    }
}

PageShape& AddTextEffect(PageCanvas& c, ObjectBounds b, std::u16string_view text) {
    using K = ShapePropertyKind;
    PageShape& shape = AddShape(c, 136, b, 0x2070D0);
    auto& effect = shape.AddProperty(uint16_t(K::TextEffect))->As<K::TextEffect>();
    effect.text.assign(text.begin(), text.end());
    effect.pointSize = 720;
    return shape;
}

// WordArt draws its text in the shape's fill; one without text draws nothing and says so.
TEST_F(PageTextDrawing, TextEffectsDrawAsWordArt) {
    for (const std::u16string_view text : {u"WordArt", u""}) {
        PageCanvas c(120, 60);
        AddTextEffect(c, {150, 150, 1500, 600}, text);
        GetEngineState().lastError = kNoError;
        c.Draw();
        EXPECT_EQ(c.Ink() > 100, !text.empty());
        EXPECT_EQ(GetEngineState().lastError, text.empty() ? kShapeDrawingFailed : kNoError);
    }
    GetEngineState().lastError = kNoError;
}

// Shapes of many kinds, turned and not, at several zooms, written as sheets to look at: presets,
// custom paths, line ends, gradients, patterns, shadows, picture fills and frames, and WordArt.
TEST_F(PageTextDrawing, ShapeSheet) {
    using K = ShapePropertyKind;
    const uint16_t types[] = {1, 2, 3, 4, 5, 12, 13, 15, 22, 56, 61, 66, 92, 16, 23, 306};
    constexpr uint16_t kFirstDrawingMLPreset = 300;
    DibPtr checks = CreateDib(8, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            DibRow16(*checks, y)[x] = (x / 2 + y / 2) % 2 ? 0xF800 : 0xFFE0;
    for (const int zoom : {50, 100, 200})
        for (const uint16_t rotation : {uint16_t{0}, uint16_t{30}, uint16_t{90}}) {
            PageCanvas c(5100 * zoom / 1500, 4800 * zoom / 1500, zoom);
            AddStoredImage(*c.page, *checks);
            int i = 0;
            for (const uint16_t type : types) {
                const int32_t x = 150 + (i % 4) * 1200, y = 150 + (i / 4) * 900;
                PageShape& shape = AddShape(c, type, {x, y, 900, 600}, 0x30A0F0);
                shape.drawingMLSource = type >= kFirstDrawingMLPreset;
                shape.AddProperty(uint16_t(K::LineDash));
                shape.AddProperty(uint16_t(K::LineCompound));
                shape.AddProperty(uint16_t(K::LineColor))->As<K::LineColor>().value = 0x202020;
                shape.AddProperty(uint16_t(K::LineWidth))->As<K::LineWidth>().value = 30;
                shape.AddProperty(uint16_t(K::Rotation))->As<K::Rotation>().value = rotation;
                auto& fill = shape.properties[0]->As<K::FillType>().value;
                switch (i % 4) {
                    case 1:
                        fill = int16_t(FillKind::Gradient);
                        shape.AddProperty(uint16_t(K::FillBackColor))->As<K::FillBackColor>().value =
                            0xFFFFFF;
                        shape.AddProperty(uint16_t(K::Gradient))->As<K::Gradient>() = {.first = 1,
                                                                                       .second = 1};
                        break;
                    case 2:
                        fill = int16_t(FillKind::Pattern);
                        shape.AddProperty(uint16_t(K::Pattern))->As<K::Pattern>().value = 5;
                        shape.AddProperty(uint16_t(K::FillBackColor))->As<K::FillBackColor>().value =
                            0xFFFFFF;
                        break;
                    case 3:
                        fill = int16_t(FillKind::Picture);
                        AddPictureSlot(shape, 0, true);
                        break;
                }
                if (i % 3 == 0) {
                    auto& shadow = shape.AddProperty(uint16_t(K::Shadow))->As<K::Shadow>();
                    shadow.type = 1, shadow.color = 0x808080, shadow.offsetX = 60, shadow.offsetY = 60;
                }
                ++i;
            }
            PageShape& arrow = AddShape(c, 20, {150, 3750, 1800, 300}, 0);
            arrow.AddProperty(uint16_t(K::LineDash));
            arrow.AddProperty(uint16_t(K::LineCompound));
            arrow.AddProperty(uint16_t(K::LineColor))->As<K::LineColor>().value = 0x0000C0;
            arrow.AddProperty(uint16_t(K::LineWidth))->As<K::LineWidth>().value = 45;
            auto& end = arrow.AddProperty(uint16_t(K::EndArrow))->As<K::EndArrow>();
            end.first = 1, end.second = 1;
            PageShape& frame = c.Add<PageShape>({2100, 3750, 900, 900});
            frame.type = 75;
            AddPictureSlot(frame, 0, false);
            frame.AddProperty(uint16_t(K::Rotation))->As<K::Rotation>().value = rotation;
            AddTextEffect(c, {3150, 3750, 1800, 900}, u"WordArt")
                .AddProperty(uint16_t(K::Rotation))
                ->As<K::Rotation>()
                .value = rotation;
            c.Draw();
            EXPECT_GT(c.Ink(), c.dib->width() * c.dib->height() / 5) << zoom << " " << rotation;
            EXPECT_TRUE(test::WriteSheet(
                *c.dib, "page_shapes_" + std::to_string(zoom) + "_" + std::to_string(rotation)));
        }
}

}  // namespace
}  // namespace kx

namespace kx {
namespace {

// Boxes of one text line drawn in turn carry their decoration over the gap between them: an
// underline across a box with nothing to underline, a strike-out straight on to the next box;
// without the page's marks, or with an underlined box in between, each box keeps its own line.
TEST_F(PageTextDrawing, DecorationsJoinAcrossTheBoxesOfOneLine) {
    struct Case {
        const char* what;
        bool underline, blankBetween, marks;
        bool joins;
    };
    const Case cases[] = {
        {"underline over a blank box", true, true, true, true},
        {"underline beside an underlined box", true, false, true, false},
        {"strike-out", false, false, true, true},
        {"no marks", true, true, false, false},
    };
    for (const Case& k : cases) {
        PageCanvas c(200, 60);
        TextLineMarks marks;
        if (k.marks) c.view.lineMarks = &marks;
        CharFormatRecord format;
        SetFace(format, u"Arial");
        format.size = 240;
        (k.underline ? format.underline : format.strikeout) = 1;
        const uint16_t decorated = *c.document.FindOrAddCharFormat(format);
        AddBox(c, {150, 600, 600, 360}, decorated, u"ab");
        if (k.blankBetween) AddBox(c, {1050, 600, 300, 360}, decorated, u"   ");
        AddBox(c, {1950, 600, 600, 360}, decorated, u"cd");
        c.Draw();
        int gapInk = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 60; x < 125; ++x)
                gapInk += c.At(x, y) != kWhite;
        if (k.joins)
            EXPECT_GE(gapInk, 60) << k.what;
        else
            EXPECT_EQ(gapInk, 0) << k.what;
    }
}

}  // namespace
}  // namespace kx
