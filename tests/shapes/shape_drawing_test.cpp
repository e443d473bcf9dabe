/*
 * Draws preset shapes into small bitmaps and checks the pixels that come out, or calls SetupFill
 * directly and checks the brush. A geometry goes from Shape() or CreateShapeGeometry through
 * SetProperty and Build to Draw, which hands it to DrawShapeGeometry with a Canvas as the target.
 * Shape() has already built its result, so the drawing tests that change a property afterwards
 * call Build again before they draw. Frames are given in twips and pixels are read back as 16-bit
 * 565 values, so expected positions rest on 15 twips to a pixel. Picture tests add a picture
 * source that stands beside the geometry and is passed in at draw time.
 */
#include "shapes/shape_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "../graphics/sheet_writer.h"
#include "graphics/bitmap/blit.h"
#include "graphics/bitmap/dib.h"
#include "graphics/brush.h"
#include "graphics/device_context.h"
#include "graphics/pen.h"
#include "shapes/outline.h"
#include "shapes/preset_shape_geometry.h"
#include "shapes/shape_type.h"

namespace kx {
namespace {

// An inch is 1440 twips, and 1440 / 96 = 15. A 40 pixel frame is therefore 600 twips.
// Canvas::target() sets nothing but the context, so the pixel positions expected below also rely
// on the target's default resolution and zoom.
constexpr int32_t kTwipsPerPixel = 15;  // at 96 dpi and 100 %
constexpr uint32_t kBlue = 0x00E0A040;  // 0x00BBGGRR
// White has all 16 bits set in 565. It is the page colour, so anything drawn in white counts as
// blank in Canvas::inked.
constexpr uint16_t kWhite565 = 0xFFFF;

// A white page with a device context drawing into it. The bitmap is declared before the context,
// so it is constructed first and the context is destroyed first.
struct Canvas {
    DibPtr dib;
    DeviceContext dc;
    // No depth is passed to CreateDib, and at() reads the rows as 16-bit pixels, so the default
    // depth has to stay 16 bits.
    explicit Canvas(int w, int h) : dib(CreateDib(w, h)) {
        FillDib(dib.get(), 0xFFFFFF);
        dc.SelectBitmap(dib);
    }
    // The target points at this canvas's own context and must not be used after the canvas is
    // gone.
    ShapeDrawTarget target() { return {.dc = &dc}; }
    // x and y are pixels from the top left and must lie inside the bitmap.
    uint16_t at(int x, int y) const { return DibRow16(*dib, y)[x]; }
    // Counts the pixels that differ from white. Right and bottom are excluded, so inked(4, 4, 20,
    // 20) looks at 16 x 16 = 256 pixels.
    int inked(int left, int top, int right, int bottom) const {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += at(x, y) != kWhite565;
        return n;
    }
};

// Builds a shape with a solid fill and a black line. The result is null when the factory has no
// geometry for the type, and callers that pass an arbitrary type have to check for that.
std::unique_ptr<PresetShapeGeometry> Shape(int32_t type, int32_t width, int32_t height,
                                           bool drawingML = false) {
    auto g = CreateShapeGeometry(type);
    if (!g) return g;
    // Chooses how adjust values are read, as fractions or as box units, so it is set before the
    // Build below.
    g->drawingMLSource = drawingML;
    g->SetFrame(0, 0, width, height);
    g->SetProperty(prop::Fill{FillKind::Solid});
    g->SetProperty(prop::FillColor{kBlue});
    g->SetProperty(prop::LineDash{1});
    g->SetProperty(prop::LineCompound{1});
    g->SetProperty(prop::LineColor{0});
    // 15 twips, one pixel at the scale used here.
    g->SetProperty(prop::LineWidth{15});
    g->Build();
    return g;
}

// x and y are the pixel position of the shape's origin on the canvas. The box comes from the built
// geometry, so Build has to run first.
void Draw(Canvas& c, const PresetShapeGeometry& g, int x, int y, bool shadow = false,
          ShapePictures pictures = {}) {
    DrawShapeGeometry(g, c.target(), pictures,
                      {.box = g.GetBounds(), .originX = x, .originY = y, .shadowPass = shadow});
}

// Collects the type codes from 0 up to and including OpenPolyline, leaving out unsupported codes
// and text effects. Callers expect CreateShapeGeometry to succeed for the codes listed here.
std::vector<int32_t> DrawnTypes() {
    std::vector<int32_t> types;
    for (int32_t t = 0; t <= Code(ShapeType::OpenPolyline); ++t)
        if (IsSupportedShapeType(t) && !IsTextEffectType(t)) types.push_back(t);
    return types;
}

// Every drawn type in a square, a wide and a tall frame, with adjust values in box units and in
// fractions, for looking at.
TEST(ShapeDrawing, ContactSheetOfEveryType) {
    const std::vector<int32_t> types = DrawnTypes();
    // The longest frame side is 60 pixels, which together with the 4 pixel margin just fills a 64
    // pixel cell.
    constexpr int kCell = 64, kColumns = 16;
    const struct {
        const char* name;
        int32_t w, h;
    } frames[] = {{"square", 54, 54}, {"wide", 60, 30}, {"tall", 30, 60}};
    for (const bool drawingML : {false, true}) {
        for (const auto& frame : frames) {
            // Rounds up so that a part-filled last row gets its space: 16 types give 31 / 16 = 1
            // row, 17 give 32 / 16 = 2.
            const int rows = int(types.size() + kColumns - 1) / kColumns;
            Canvas c(kCell * kColumns, kCell * rows);
            int blank = 0;  // types with an outline of their own that drew nothing
            for (size_t i = 0; i < types.size(); ++i) {
                const auto g = Shape(types[i], frame.w * kTwipsPerPixel, frame.h * kTwipsPerPixel, drawingML);
                ASSERT_TRUE(g) << types[i];
                // Index 17 falls in column 1 of row 1, so its shape starts at (68, 68). The margin
                // leaves room for a line that reaches over the top or left edge of the frame.
                const int x = int(i % kColumns) * kCell + 4, y = int(i / kColumns) * kCell + 4;
                Draw(c, *g, x, y);
                // Types without a builder may rightly draw nothing, so they are not counted. The
                // whole cell is examined straight after its own draw, before shapes in later cells
                // can spill ink into it.
                if (FindOutlineBuilder(types[i]))
                    blank += c.inked(x - 4, y - 4, x + kCell - 4, y + kCell - 4) == 0;
            }
            const std::string name = std::string(drawingML ? "shapes-fractions-" : "shapes-") + frame.name;
            // The sheet is written before the check on blanks, so it is there to look at when that
            // check fails.
            test::WriteSheet(*c.dib, name);
            EXPECT_EQ(blank, 0) << name;
        }
    }
}

// There are no expectations here: the test passes when each combination builds and draws to the
// end. Pixels are not read, which is why one canvas can serve them all.
TEST(ShapeDrawing, DegenerateFramesAndExtremeAdjustsEndCleanly) {
    Canvas c(200, 200);
    // The two ends of the 32-bit range provoke overflow in scaling and subtraction, -1 falls just
    // below zero, and 21600 is the full side of the usual coordinate box.
    const int32_t extremes[] = {INT32_MIN, -1, 0, 21600, INT32_MAX};
    for (const int32_t type : DrawnTypes()) {
        // Sizes in twips: 0 leaves a side empty, 1 is less than a pixel, and 900 is 60 pixels.
        for (const auto& [w, h] : {std::pair{0, 0}, {0, 900}, {900, 0}, {1, 1}, {900, 900}, {1, 900}}) {
            for (const int32_t a : extremes) {
                for (const bool drawingML : {false, true}) {
                    // A new geometry for each combination, so no adjust value is left over from
                    // the one before. The factory is called directly because the adjusts must be
                    // in place before the first Build.
                    auto g = CreateShapeGeometry(type);
                    g->drawingMLSource = drawingML;
                    g->SetFrame(0, 0, w, h);
                    // Slots 0 to 7 get the same value whether or not the type reads them.
                    for (uint8_t slot = 0; slot < 8; ++slot)
                        g->SetProperty(prop::Adjust{slot, a});
                    g->SetProperty(prop::Fill{FillKind::Solid});
                    g->SetProperty(prop::LineDash{1});
                    g->SetProperty(prop::LineCompound{1});
                    g->Build();
                    Draw(c, *g, 10, 10);
                }
            }
        }
    }
}

TEST(ShapeDrawing, PatternFillsTakeTheBackColourForOneBitsAndRefuseUnknownCodes) {
    for (const int16_t code : {int16_t(0), int16_t(7), int16_t(55), int16_t(-3)}) {
        Canvas c(40, 40);
        auto g = Shape(Code(ShapeType::Rect), 30 * kTwipsPerPixel, 30 * kTwipsPerPixel);
        g->SetProperty(prop::Fill{FillKind::Pattern});
        g->SetProperty(prop::FillColor{0x000000});
        g->SetProperty(prop::FillBackColor{0xFFFFFF});
        g->SetProperty(prop::Pattern{code});
        g->SetProperty(prop::LineDash{0});
        g->Build();
        Draw(c, *g, 0, 0);
        // The window lies well inside the 30 pixel square, clear of its border. Black pattern
        // pixels count as ink and white back-colour ones do not, so a checkerboard inks 128 of the
        // 256 pixels wherever its phase falls.
        const int inside = c.inked(4, 4, 20, 20);
        if (code == 7)
            EXPECT_EQ(inside, 16 * 16 / 2) << "a checkerboard";
        else
            EXPECT_EQ(inside, 0) << "no fill for code " << code;
    }
}

TEST(ShapeDrawing, ConnectorsAreNeverFilledAndShadowsOfFilledShapesHaveNoOutline) {
    Canvas c(120, 60);
    auto connector = Shape(Code(ShapeType::StraightConnector), 40 * kTwipsPerPixel, 40 * kTwipsPerPixel);
    Draw(c, *connector, 0, 0);
    // The point is inside the frame but off both of its diagonals, so a line alone cannot reach it
    // and ink there would mean a fill.
    EXPECT_EQ(c.at(20, 5), kWhite565);

    auto rect = Shape(Code(ShapeType::Rect), 40 * kTwipsPerPixel, 40 * kTwipsPerPixel);
    rect->SetProperty(prop::Shadow{{.type = 1, .color = 0x00000080}});
    rect->SetProperty(prop::LineColor{0x0000FF00});
    rect->SetProperty(prop::LineWidth{60});
    rect->Build();
    Draw(c, *rect, 60, 0, /*shadow=*/true);
    // The rectangle starts at x = 60, so (80, 20) is its middle and (61, 1) sits by its corner,
    // where the line would show.
    EXPECT_EQ(c.at(80, 20), c.at(61, 1)) << "the border has the shadow colour, not the line's";
}

// A filled polygon's points in page twips; a custom geometry of one quadratic piece at vertex 0.
TEST(ShapeDrawing, QuadraticAtTheFirstVertexStaysInsideItsPoints) {
    static constexpr PathVertex vertices[] = {
        {{ValueKind::Coordinate, 0}, {ValueKind::Coordinate, 0}},
        {{ValueKind::Coordinate, 21600}, {ValueKind::Coordinate, 0}},
        {{ValueKind::Coordinate, 21600}, {ValueKind::Coordinate, 21600}}};
    // No move comes before the curve, so there is no vertex ahead of it to start from, and its
    // count of 5 asks for more than the three vertices supply. Drawing has to stop at the end of
    // the array.
    static constexpr PathSegment segments[] = {{PathCommand::QuadTo, 5, 0}, {PathCommand::End, 0, 0}};
    Canvas c(60, 60);
    auto g = CreateShapeGeometry(Code(ShapeType::NotPrimitive));
    g->SetFrame(0, 0, 40 * kTwipsPerPixel, 40 * kTwipsPerPixel);
    g->SetProperty(prop::Geometry{{.vertices = vertices, .segments = segments}});
    g->SetProperty(prop::Fill{FillKind::Solid});
    g->SetProperty(prop::FillColor{0});
    g->Build();
    Draw(c, *g, 0, 0);
    EXPECT_GT(c.inked(0, 0, 60, 60), 0);
}

// A teardrop with its default tip fills the top-right quarter of its box: its quadratic pieces start
// where the arc before them ends, on the top edge, and run along the edges to the corner.
TEST(ShapeDrawing, QuadraticsAfterAnArcStartAtTheArcsEnd) {
    Canvas c(40, 40);
    auto g = Shape(318, 40 * kTwipsPerPixel, 40 * kTwipsPerPixel, /*drawingML=*/true);
    g->SetProperty(prop::LineDash{0});
    g->Build();
    Draw(c, *g, 0, 0);
    // The top-right quarter covers x 20 to 40 and y 0 to 20, and the window stays one pixel inside
    // it. All 324 pixels must be inked, so a curve starting anywhere but the arc's end would leave
    // a white gap and fail the count.
    EXPECT_EQ(c.inked(21, 1, 39, 19), 18 * 18);
}

// A move to the top centre, then quarter curves through the other three side centres and back: the
// horizontal-first command bends out to the box's corners (an ellipse), the vertical-first one in.
TEST(ShapeDrawing, QuadrantCurvesChooseTheirCornersByCommand) {
    static constexpr PathVertex diamond[] = {{{ValueKind::Coordinate, 10800}, {ValueKind::Coordinate, 0}},
                                             {{ValueKind::Coordinate, 21600}, {ValueKind::Coordinate, 10800}},
                                             {{ValueKind::Coordinate, 10800}, {ValueKind::Coordinate, 21600}},
                                             {{ValueKind::Coordinate, 0}, {ValueKind::Coordinate, 10800}},
                                             {{ValueKind::Coordinate, 10800}, {ValueKind::Coordinate, 0}}};
    for (const auto& [command, bulges] :
         {std::pair{PathCommand::QuadrantX, true}, {PathCommand::QuadrantY, false}}) {
        const PathSegment segments[] = {
            {PathCommand::MoveTo, 1, 0}, {command, 4, 0}, {PathCommand::End, 0, 0}};
        Canvas c(60, 60);
        auto g = CreateShapeGeometry(Code(ShapeType::NotPrimitive));
        g->SetFrame(0, 0, 40 * kTwipsPerPixel, 40 * kTwipsPerPixel);
        g->SetProperty(prop::Geometry{{.vertices = diamond, .segments = segments}});
        g->SetProperty(prop::Fill{FillKind::Solid});
        g->SetProperty(prop::FillColor{0});
        g->Build();
        Draw(c, *g, 0, 0);
        EXPECT_NE(c.at(20, 20), kWhite565);
        // From the centre (20, 20) this point is 11 pixels right and 11 up. That is about 15.6
        // away, inside the ellipse of radius 20, but 11 + 11 = 22 puts it outside the
        // straight-sided diamond, and so outside curves that bend inwards.
        EXPECT_EQ(c.at(31, 9) != kWhite565, bulges) << int(command);
    }
}

// The bitmap belongs to `owner`; the returned pointer is the same bitmap and is valid while
// `owner` holds it.
Dib* SolidPicture(DibPtr& owner) {
    owner = CreateDib(8, 8);
    FillDib(owner.get(), 0x000000FF);  // red
    return owner.get();
}

TEST(ShapeDrawing, PictureFramesGetNoBackingOutsideTheShadowAndASilhouetteInside) {
    DibPtr picture;
    SolidPicture(picture);
    // The source is given a raw pointer, so the picture is declared first and outlives it.
    DibPictureSource source(picture.get(), GetDibTotalSize(*picture));
    auto frame = Shape(Code(ShapeType::PictureFrame), 40 * kTwipsPerPixel, 40 * kTwipsPerPixel);
    static constexpr PathVertex corners[] = {{{ValueKind::Coordinate, 0}, {ValueKind::Coordinate, 0}},
                                             {{ValueKind::Coordinate, 21600}, {ValueKind::Coordinate, 0}},
                                             {{ValueKind::Coordinate, 21600}, {ValueKind::Coordinate, 21600}},
                                             {{ValueKind::Coordinate, 0}, {ValueKind::Coordinate, 21600}}};
    frame->SetProperty(prop::Geometry{{.vertices = corners}});
    frame->SetProperty(prop::Fill{FillKind::None});
    PictureSlot slot;
    slot.transparentColor = 0x00FFFFFF;
    // With false the slot describes the frame's own picture, drawn from the `frame` source. The
    // fill tests pass true and supply a `fill` source.
    frame->SetProperty(prop::Picture{slot, false});
    frame->SetProperty(prop::Shadow{{.type = 1, .color = 0x00FF0000}});  // blue
    frame->Build();

    Canvas main(50, 50);
    Draw(main, *frame, 0, 0, false, {.frame = &source});
    EXPECT_EQ(main.at(20, 20), 0xF800) << "the picture itself, red";

    // A second canvas, so that the silhouette cannot be confused with the picture drawn by the
    // main pass.
    Canvas shadow(50, 50);
    Draw(shadow, *frame, 0, 0, true, {.frame = &source});
    EXPECT_EQ(shadow.at(20, 20), 0x001F) << "the silhouette in the shadow colour, blue";
}

// A picture frame over the whole of a 40 x 40 pixel box.
std::unique_ptr<PresetShapeGeometry> PictureFrame(const PictureSlot& slot, uint16_t flip = 0) {
    auto frame = Shape(Code(ShapeType::PictureFrame), 40 * kTwipsPerPixel, 40 * kTwipsPerPixel);
    // Static storage keeps the corners valid after the frame has been returned to the caller.
    static constexpr PathVertex corners[] = {{{ValueKind::Coordinate, 0}, {ValueKind::Coordinate, 0}},
                                             {{ValueKind::Coordinate, 21600}, {ValueKind::Coordinate, 0}},
                                             {{ValueKind::Coordinate, 21600}, {ValueKind::Coordinate, 21600}},
                                             {{ValueKind::Coordinate, 0}, {ValueKind::Coordinate, 21600}}};
    frame->SetProperty(prop::Geometry{{.vertices = corners}});
    frame->SetProperty(prop::Fill{FillKind::None});
    frame->SetProperty(prop::LineDash{0});
    frame->SetProperty(prop::Picture{slot, false});
    // 1 flips vertically, 2 horizontally, and 3 does both.
    frame->SetProperty(prop::Flip{flip});
    frame->Build();
    return frame;
}

// 8 x 8 pixels: the left half `left`, the right half `right` (0x00BBGGRR).
DibPtr TwoColourPicture(uint32_t left, uint32_t right) {
    DibPtr dib = CreateDib(8, 8);
    // The whole bitmap takes the right colour first, then a 4 pixel wide block is copied over its
    // left half.
    FillDib(dib.get(), right);
    DibPtr half = CreateDib(4, 8);
    FillDib(half.get(), left);
    BlitDib(*dib, *half, {.width = 4, .height = 8});
    return dib;
}

// The adjustments stored in a frame's slot, and the mirroring of a flipped frame, reach the pixels;
// the bitmap that the source keeps is left as it was decoded.
TEST(ShapeDrawing, FramePicturesTakeTheirSlotsAdjustmentsAndTheShapesFlips) {
    constexpr uint32_t kGrey64 = 0x00404040, kRed = 0x000000FF, kBlueColour = 0x00FF0000;
    constexpr uint16_t kRed565 = 0xF800, kBlue565 = 0x001F, kGrey565 = 0x4208;
    const struct {
        const char* what;
        // Slot 0 is brightness and slot 1 contrast, held unsigned, so -100 is stored as its 16-bit
        // two's complement. Brightness 100 adds 192 to a channel and clamps: grey 64 becomes
        // white, and pure red becomes (255, 192, 192), which is 0xFE18. At -100, red falls to 255
        // - 192 = 63, which is 0x3800.
        uint16_t adjust[4];
        uint8_t invert, washOut;
        uint16_t flip;
        uint32_t left, right;
        // Expected 565 values. Grey 64 keeps 8, 16 and 8 in its 5, 6 and 5 bits, which gives
        // 0x4208; inverting a colour flips all 16 bits, so red 0xF800 turns into 0x07FF.
        uint16_t atLeft, atRight;
    } cases[] = {
        {"none", {}, 0, 0, 0, kGrey64, kRed, kGrey565, kRed565},
        {"brightness 100 lifts 64 to white", {100, 0, 0, 0}, 0, 0, 0, kGrey64, kRed, 0xFFFF, 0xFE18},
        {"contrast 100 drops 64 to black", {0, 100, 0, 0}, 0, 0, 0, kGrey64, kRed, 0x0000, kRed565},
        {"brightness -100 takes 192 off", {uint16_t(-100), 0, 0, 0}, 0, 0, 0, kGrey64, kRed, 0x0000, 0x3800},
        {"invert", {}, 1, 0, 0, kGrey64, kRed, uint16_t(~kGrey565), uint16_t(~kRed565)},
        {"wash-out", {}, 0, 1, 0, kRed, kRed, 0xFF1C, 0xFF1C},
        {"invert wins over wash-out", {}, 1, 1, 0, kRed, kRed, 0x07FF, 0x07FF},
        {"a horizontal flip mirrors", {}, 0, 0, 2, kRed, kBlueColour, kBlue565, kRed565},
        {"a vertical flip keeps the sides", {}, 0, 0, 1, kRed, kBlueColour, kRed565, kBlue565},
    };
    for (const auto& c : cases) {
        DibPtr picture = TwoColourPicture(c.left, c.right);
        // A copy of the pixel bytes taken before any drawing, compared with the source's bitmap
        // after both draws.
        const std::vector<uint8_t> decoded(GetDibBits(*picture),
                                           GetDibBits(*picture) + GetDibImageSize(*picture));
        DibPictureSource source(picture.get(), GetDibTotalSize(*picture));
        PictureSlot slot;
        std::copy(std::begin(c.adjust), std::end(c.adjust), slot.adjust);
        slot.flags[0] = c.invert;
        slot.flags[3] = c.washOut;
        auto frame = PictureFrame(slot, c.flip);
        // The second draw reuses the same source. If the first had adjusted the kept bitmap in
        // place, a second inversion would bring back the original colours and a second darkening
        // would take red from 63 to 0.
        for (int draw = 0; draw < 2; ++draw) {
            Canvas canvas(50, 50);
            Draw(canvas, *frame, 0, 0, false, {.frame = &source});
            // Eight picture pixels are stretched over 40, five each, so the halves meet at x = 20.
            // Columns 5 and 34 fall well to either side, in picture columns 1 and 6.
            EXPECT_EQ(canvas.at(5, 20), c.atLeft) << c.what << ", draw " << draw;
            EXPECT_EQ(canvas.at(34, 20), c.atRight) << c.what << ", draw " << draw;
        }
        EXPECT_TRUE(std::equal(decoded.begin(), decoded.end(), GetDibBits(*picture))) << c.what;
    }
}

// A source that hands over a bitmap it has already adjusted.
class AdjustedPictureSource final : public ShapePictureSource {
  public:
    explicit AdjustedPictureSource(uint32_t colour) : colour_(colour) {}
    // Ignores the slot and the size asked for. The bitmap is owned by the returned value, and
    // `adjusted` tells the drawing code to leave the slot's adjustments alone.
    PreparedPicture Prepare(const PictureSlot&, int32_t, int32_t, bool) override {
        PreparedPicture out;
        out.owned = TwoColourPicture(colour_, colour_);
        out.adjusted = true;
        return out;
    }

  private:
    uint32_t colour_;
};

TEST(ShapeDrawing, AdjustmentsThatTheSourceAppliedAreNotAppliedAgain) {
    AdjustedPictureSource source(0x00404040);
    PictureSlot slot;
    slot.adjust[0] = 100;
    slot.flags[0] = 1;
    auto frame = PictureFrame(slot);
    Canvas canvas(50, 50);
    Draw(canvas, *frame, 0, 0, false, {.frame = &source});
    // The grey comes through unchanged. Brightness applied again would lift it to white, and the
    // inversion after that would make it black.
    EXPECT_EQ(canvas.at(20, 20), 0x4208);
}

// A paletted picture is adjusted as a copy at the screen's depth, in which its colour-table key
// becomes the colour of that entry: keyed pixels stay transparent, the others are adjusted.
TEST(ShapeDrawing, AnAdjustedPalettedPictureKeepsItsIndexKey) {
    DibPtr picture = CreateDib(8, 8, 8);
    // The span refers to the picture's own colour table, so these assignments change the bitmap
    // itself.
    const std::span<RgbQuad> table = DibColorTable(*picture);
    table[0] = {.blue = 0, .green = 0xFF, .red = 0, .reserved = 0};        // green, keyed
    table[1] = {.blue = 0x40, .green = 0x40, .red = 0x40, .reserved = 0};  // grey 64
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            DibRow(*picture, y)[x] = x < 4 ? 0 : 1;
    DibPictureSource source(picture.get(), GetDibTotalSize(*picture));
    PictureSlot slot;
    // The high bit marks the key as a table index instead of a 0x00BBGGRR colour.
    slot.transparentColor = 0x80000000;  // colour-table entry 0
    slot.adjust[0] = 100;
    auto frame = PictureFrame(slot);
    Canvas canvas(50, 50);
    // A black page keeps the two results apart: on a white one, a transparent pixel and a grey
    // lifted to white would both read 0xFFFF.
    FillDib(canvas.dib.get(), 0);
    Draw(canvas, *frame, 0, 0, false, {.frame = &source});
    EXPECT_EQ(canvas.at(5, 20), 0x0000) << "the keyed entry shows the page";
    EXPECT_EQ(canvas.at(34, 20), 0xFFFF) << "grey 64 lifted to white";
}

// A picture fill turns with a rotated shape when its record asks; a tiled one always does.
TEST(ShapeDrawing, PictureFillsTurnWithTheShapeAsTheirRecordSays) {
    DibPtr picture;
    SolidPicture(picture);
    DibPictureSource source(picture.get(), GetDibTotalSize(*picture));
    const struct {
        FillKind kind;
        uint8_t tiledFlag, brushFlag;
        bool turns;
    } cases[] = {
        {FillKind::Picture, 0, 0, false},
        {FillKind::Picture, 0, 1, true},
        {FillKind::TiledPicture, 0, 0, true},
        {FillKind::TiledPicture, 1, 0, true},
    };
    for (const auto& [kind, tiledFlag, brushFlag, turns] : cases) {
        auto g = Shape(Code(ShapeType::Rect), 40 * kTwipsPerPixel, 40 * kTwipsPerPixel);
        PictureSlot slot;
        slot.flags[2] = tiledFlag;
        slot.brushFlag = brushFlag;
        g->SetProperty(prop::Fill{kind});
        g->SetProperty(prop::Picture{slot, true});
        Brush brush;
        PreparedPicture prepared;
        // The fill is set up without drawing, and the shape itself is not rotated: what is checked
        // is the brush's answer on whether it would turn.
        SetupFill(*g, {}, {.fill = &source}, brush, Rect{0, 0, 40, 40}, false, prepared);
        EXPECT_TRUE(brush.fills());
        EXPECT_EQ(brush.RotatesWithShape(), turns) << int(kind) << " " << int(tiledFlag) << int(brushFlag);
    }
}

// A tile whose slot carries its scale keeps the size its file gives, a picture pixel to a 96 dpi
// pixel at that scale, at every zoom and resolution; one without keeps a pixel to a pixel.
TEST(ShapeDrawing, ATileThatCarriesItsScaleKeepsItsSize) {
    DibPtr picture;
    SolidPicture(picture);
    DibPictureSource source(picture.get(), GetDibTotalSize(*picture));
    const struct {
        uint32_t scale;
        int32_t dpi, zoom, percent;
    } cases[] = {
        {0, 192, 150, 150},     {100000, 96, 100, 100}, {100000, 192, 100, 200},
        {50000, 192, 100, 100}, {200000, 96, 50, 100},  {100000, 144, 200, 300},
    };
    for (const auto& [scale, dpi, zoom, percent] : cases) {
        auto g = Shape(Code(ShapeType::Rect), 40 * kTwipsPerPixel, 40 * kTwipsPerPixel);
        PictureSlot slot;
        slot.flags[2] = 1;
        // In thousandths of a percent, so 100000 is full size; 0 means the slot carries no scale.
        // With a scale the brush percent is scale / 1000 x dpi / 96 x zoom / 100: 100000 at 144
        // dpi and zoom 200 gives 100 x 1.5 x 2 = 300. Without one it equals the zoom, whatever the
        // resolution.
        slot.value = scale;
        g->SetProperty(prop::Fill{FillKind::TiledPicture});
        g->SetProperty(prop::Picture{slot, true});
        Brush brush;
        PreparedPicture prepared;
        SetupFill(*g, {.dpiX = dpi, .dpiY = dpi, .zoom = zoom}, {.fill = &source}, brush, Rect{0, 0, 40, 40},
                  false, prepared);
        ASSERT_EQ(brush.kind, BrushKind::DibPattern);
        EXPECT_EQ(brush.percent, percent) << scale << " " << dpi << " " << zoom;
    }
}

TEST(ShapeDrawing, BitmapsWhoseHeaderLiesAreRefused) {
    DibPtr picture;
    SolidPicture(picture);
    // One byte less than the header calls for is enough to be refused; the source must then give
    // no bitmap, just as it does for a null one.
    DibPictureSource truncated(picture.get(), GetDibTotalSize(*picture) - 1);
    DibPictureSource none(nullptr, 0);
    for (ShapePictureSource* source :
         {static_cast<ShapePictureSource*>(&truncated), static_cast<ShapePictureSource*>(&none)})
        EXPECT_EQ(source->Prepare(PictureSlot{}, 8, 8, false).bitmap(), nullptr);
}

TEST(ShapeDrawing, TheContextComesBackAsItWas) {
    Canvas c(60, 60);
    Brush* brush = c.dc.brush();
    PatternPen* pen = c.dc.pen();
    // Values unlike the usual defaults, so that merely resetting the context, instead of restoring
    // it, would be noticed.
    c.dc.rotation = 7;
    c.dc.alpha = 200;
    auto g = Shape(Code(ShapeType::Star5), 40 * kTwipsPerPixel, 40 * kTwipsPerPixel);
    // The rotation and the double flip give the drawing code reason to change the context's state,
    // which the checks below need back as it was.
    g->SetProperty(prop::Rotation{30});
    g->SetProperty(prop::Flip{3});
    g->Build();
    Draw(c, *g, 0, 0);
    EXPECT_EQ(c.dc.brush(), brush);
    EXPECT_EQ(c.dc.pen(), pen);
    EXPECT_EQ(c.dc.rotation, 7);
    EXPECT_EQ(c.dc.alpha, 200);
    EXPECT_EQ(c.dc.flipMode, kFlipNone);
    EXPECT_EQ(c.dc.fillRefRect(), nullptr);
}

}  // namespace
}  // namespace kx
