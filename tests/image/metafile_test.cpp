// The metafile player: picture sizes, what records draw, where text lands, the words a picture
// shows, files that lie about their sizes, and the cancel of a play in a background task.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <vector>

#include "../graphics/sheet_writer.h"
#include "base/engine_state.h"
#include "base/fault_injection.h"
#include "base/heap.h"
#include "base/task.h"
#include "base/zem_try.h"
#include "graphics/bitmap/color.h"
#include "graphics/bitmap/crop.h"
#include "graphics/bitmap/dib.h"
#include "graphics/device_context.h"
#include "graphics/text/font_test_support.h"
#include "image/codecs/picture_writers.h"
#include "image/decode.h"
#include "image/metafile/metafile_words.h"
#include "picture_fixtures.h"
#include "support/engine_job.h"
#include "support/scratch_folder.h"
#include "support/test_paths.h"

namespace kx {
namespace {

using Bytes = std::vector<uint8_t>;

void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(Bytes& b, uint32_t v) {
    Put16(b, uint16_t(v));
    Put16(b, uint16_t(v >> 16));
}

// A WMF built record by record; parameters are 16-bit words in file order.
class Wmf {
  public:
    explicit Wmf(bool placeable = false, int16_t right = 0, int16_t bottom = 0, uint16_t inch = 0) {
        if (placeable) {
            Put32(bytes_, 0x9AC6CDD7);
            Put16(bytes_, 0);
            for (int16_t v : {int16_t(0), int16_t(0), right, bottom})
                Put16(bytes_, uint16_t(v));
            Put16(bytes_, inch);
            Put32(bytes_, 0);
            Put16(bytes_, 0);
        }
        for (uint16_t v : {1, 9, 0x0300})
            Put16(bytes_, v);
        Put32(bytes_, 0);  // file size, unchecked
        for (uint16_t v : {0, 0, 0, 0})
            Put16(bytes_, v);
    }
    Wmf& Record(uint16_t function, std::initializer_list<uint16_t> params) {
        return Raw(uint32_t(3 + params.size()), function, params);
    }
    Wmf& Record(uint16_t function, const std::vector<uint16_t>& params) {
        Put32(bytes_, uint32_t(3 + params.size()));
        Put16(bytes_, function);
        for (uint16_t v : params)
            Put16(bytes_, v);
        return *this;
    }
    // A record whose size word says whatever the test wants.
    Wmf& Raw(uint32_t sizeWords, uint16_t function, std::initializer_list<uint16_t> params) {
        Put32(bytes_, sizeWords);
        Put16(bytes_, function);
        for (uint16_t v : params)
            Put16(bytes_, v);
        return *this;
    }
    Bytes Done() {
        Record(0, {});
        return bytes_;
    }

  private:
    Bytes bytes_;
};

constexpr uint16_t Lo(uint32_t v) {
    return uint16_t(v);
}
constexpr uint16_t Hi(uint32_t v) {
    return uint16_t(v >> 16);
}
constexpr uint16_t W(int v) {
    return uint16_t(int16_t(v));
}

// A window of 100 x 100 logical units over the whole picture.
Wmf HundredUnitWindow() {
    Wmf wmf;
    wmf.Record(0x0103, {8}).Record(0x020B, {0, 0}).Record(0x020C, {100, 100});
    return wmf;
}

Wmf& SolidBrush(Wmf& wmf, uint32_t colour) {
    return wmf.Record(0x02FC, {0, Lo(colour), Hi(colour), 0}).Record(0x012D, {0});
}

// An EMF whose logical units are the pixels of a 100 x 100 picture.
class Emf {
  public:
    // A frame of 100 x 100 mm on a reference device of `pixelsPerMm`.
    explicit Emf(uint32_t handles = 4, int32_t pixelsPerMm = 1) {
        Put32(bytes_, 1);
        Put32(bytes_, 88);
        for (int32_t v : {0, 0, 99, 99, 0, 0, 10000, 10000})
            Put32(bytes_, uint32_t(v));
        Put32(bytes_, 0x464D4520);
        Put32(bytes_, 0x10000);
        Put32(bytes_, 0);  // bytes
        Put32(bytes_, 0);  // records
        Put16(bytes_, uint16_t(handles));
        Put16(bytes_, 0);
        for (int i = 0; i < 3; ++i)
            Put32(bytes_, 0);
        for (int32_t v : {100 * pixelsPerMm, 100 * pixelsPerMm, 100, 100})
            Put32(bytes_, uint32_t(v));
    }
    Emf& Record(uint32_t type, std::initializer_list<uint32_t> fields) {
        Put32(bytes_, type);
        Put32(bytes_, uint32_t(8 + 4 * fields.size()));
        for (uint32_t v : fields)
            Put32(bytes_, v);
        return *this;
    }
    Emf& Fields(uint32_t type, const std::vector<uint32_t>& fields) {
        Put32(bytes_, type);
        Put32(bytes_, uint32_t(8 + 4 * fields.size()));
        for (uint32_t v : fields)
            Put32(bytes_, v);
        return *this;
    }
    Emf& Raw(uint32_t type, uint32_t size) {
        Put32(bytes_, type);
        Put32(bytes_, size);
        return *this;
    }
    Bytes Done() {
        Record(14, {0, 0, 0});
        return bytes_;
    }

  private:
    Bytes bytes_;
};

class MetafileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(CreateEngineHeap(60u << 20));
        ResetEngineState();
    }
    void TearDown() override {
        ClearFaults();
        DestroyEngineHeap();
    }

    static DibPtr Render(const Bytes& bytes, int width = 200, int height = 200) {
        DecodeArgs args{.width = width, .height = height};
        return RenderMetafile(PictureSource::FromMemory(bytes.data(), bytes.size()), args);
    }
    static uint16_t PixelAt(const Dib& dib, int x, int y) { return DibRow16(dib, dib.height() - 1 - y)[x]; }
    // The pixel at (x, y) with y counted from the top, as the context draws.
    static uint16_t ScreenPixel(const Dib& dib, int x, int y) { return DibRow16(dib, y)[x]; }
};

constexpr uint16_t kBackground = ColorToRgb565(0xF7F7F7);
constexpr uint16_t kRed = ColorToRgb565(0x0000FF);
constexpr uint16_t kBlack = 0;

TEST_F(MetafileTest, ReportsThePictureSize) {
    const struct {
        const char* what;
        Bytes bytes;
        ImageType type;
        int width, height;
    } cases[] = {
        // 2000 x 1000 twips is 133 x 67 pixels, doubled while the area stays below 40,000.
        {"placeable", Wmf(true, 2000, 1000, 1440).Done(), ImageType::Wmf, 532, 268},
        {"no window records", Wmf().Record(0x0103, {8}).Done(), ImageType::Wmf, 400, 400},
        {"anisotropic window", Wmf().Record(0x020B, {0, 0}).Record(0x020C, {400, 800}).Done(), ImageType::Wmf,
         400, 200},
        {"twips window", Wmf().Record(0x0103, {6}).Record(0x020B, {0, 0}).Record(0x020C, {720, 1440}).Done(),
         ImageType::Wmf, 96, 48},
        {"emf frame of 100 mm", Emf().Done(), ImageType::Emf, 378, 378},
    };
    for (const auto& c : cases) {
        ImageInfo info;
        ASSERT_TRUE(GetMetafileInfo(PictureSource::FromMemory(c.bytes.data(), c.bytes.size()), info))
            << c.what;
        EXPECT_EQ(info.type, c.type) << c.what;
        EXPECT_EQ(info.width, c.width) << c.what;
        EXPECT_EQ(info.height, c.height) << c.what;
    }
    const Bytes junk(200, 0x41);
    ImageInfo info;
    EXPECT_FALSE(GetMetafileInfo(PictureSource::FromMemory(junk.data(), junk.size()), info));
    EXPECT_EQ(Render(junk), nullptr);
}

TEST_F(MetafileTest, WmfRecordsDrawThroughTheMapping) {
    Wmf wmf = HundredUnitWindow();
    SolidBrush(wmf, 0x0000FF).Record(0x041B, {W(90), W(90), W(10), W(10)});
    const DibPtr dib = Render(wmf.Done(), 200, 200);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(PixelAt(*dib, 100, 100), kRed);
    EXPECT_EQ(PixelAt(*dib, 5, 5), kBackground);
    EXPECT_EQ(PixelAt(*dib, 190, 100), kBackground);
}

TEST_F(MetafileTest, WmfFiguresAndTheirStateDrawWhereTheyShould) {
    // A 100 x 100 window on a 200 x 200 picture, a red brush and the black pen; the probes are in
    // the picture's pixels, two to a logical unit.
    const auto points = [](std::initializer_list<int> xy) {
        std::vector<uint16_t> params{uint16_t(xy.size() / 2)};
        for (int v : xy)
            params.push_back(W(v));
        return params;
    };
    constexpr uint16_t kInk = 1;  // anything but the background: a line's smoothed pixels
    const std::vector<uint16_t> star = points({50, 5, 79, 95, 2, 40, 98, 40, 21, 95});
    const struct {
        const char* what;
        std::vector<std::pair<uint16_t, std::vector<uint16_t>>> records;
        std::vector<std::tuple<int, int, uint16_t>> probes;
    } cases[] = {
        {"ellipse", {{0x0418, {W(90), W(90), W(10), W(10)}}}, {{100, 100, kRed}, {26, 26, kBackground}}},
        {"rounded rectangle",
         {{0x061C, {W(40), W(40), W(90), W(90), W(10), W(10)}}},
         {{100, 100, kRed}, {23, 23, kBackground}, {100, 24, kRed}}},
        // From 3 o'clock counterclockwise to 12 o'clock: the upper right quarter.
        {"pie",
         {{0x081A, {W(10), W(50), W(50), W(90), W(90), W(90), W(10), W(10)}}},
         {{140, 60, kRed}, {60, 140, kBackground}, {60, 60, kBackground}}},
        {"pixel",
         {{0x041F, {Lo(0x0000FF), Hi(0x0000FF), W(50), W(50)}}},
         {{100, 100, kRed}, {104, 104, kBackground}}},
        {"clip rectangle",
         {{0x0416, {W(50), W(50), W(0), W(0)}}, {0x041B, {W(90), W(90), W(10), W(10)}}},
         {{40, 40, kRed}, {140, 140, kBackground}, {140, 40, kBackground}}},
        // A five-pointed star: its middle is inside once by the winding rule, twice by the other.
        {"alternate fill", {{0x0106, {1}}, {0x0324, star}}, {{100, 110, kBackground}, {100, 40, kRed}}},
        {"winding fill", {{0x0106, {2}}, {0x0324, star}}, {{100, 110, kRed}, {100, 40, kRed}}},
        // An empty string's opaque box is filled with the background colour, whatever the mode.
        {"opaque text box",
         {{0x0102, {1}},
          {0x0201, {Lo(0x0000FF), Hi(0x0000FF)}},
          {0x0A32, {0, 0, 0, 2, W(10), W(10), W(90), W(90)}}},
         {{100, 100, kRed}, {10, 10, kBackground}}},
        // A repeated point is dropped: two points are left, and they make a line, not a shape.
        {"polygon with a repeated point",
         {{0x0324, points({10, 10, 10, 10, 90, 90})}},
         {{100, 100, kInk}, {120, 100, kBackground}}},
    };
    for (const auto& c : cases) {
        Wmf wmf = HundredUnitWindow();
        SolidBrush(wmf, 0x0000FF);
        for (const auto& [function, params] : c.records)
            wmf.Record(function, params);
        const DibPtr dib = Render(wmf.Done());
        ASSERT_NE(dib, nullptr) << c.what;
        for (const auto& [x, y, colour] : c.probes) {
            if (colour == kInk)
                EXPECT_NE(ScreenPixel(*dib, x, y), kBackground) << c.what << " at " << x << ", " << y;
            else
                EXPECT_EQ(ScreenPixel(*dib, x, y), colour) << c.what << " at " << x << ", " << y;
        }
    }
}

TEST_F(MetafileTest, EmfStockBrushesFillOrNot) {
    const Bytes black = Emf().Record(37, {0x80000004}).Record(43, {10, 10, 90, 90}).Done();
    const Bytes hollow = Emf().Record(37, {0x80000005}).Record(43, {10, 10, 90, 90}).Done();
    const DibPtr filled = Render(black), unfilled = Render(hollow);
    ASSERT_NE(filled, nullptr);
    ASSERT_NE(unfilled, nullptr);
    EXPECT_EQ(PixelAt(*filled, 100, 100), kBlack);
    EXPECT_EQ(PixelAt(*unfilled, 100, 100), kBackground);
}

TEST_F(MetafileTest, EmfRecordsDrawWhereTheyShould) {
    // The picture's logical units are its pixels at half the 200 x 200 rendering.
    const auto f = [](float v) { return std::bit_cast<uint32_t>(v); };
    const auto xy16 = [](int x, int y) { return uint32_t(uint16_t(x)) | uint32_t(uint16_t(y)) << 16; };
    const auto rectangle = [](Emf& emf) -> Emf& { return emf.Record(43, {10, 10, 50, 50}); };
    constexpr uint16_t kInk = 1;  // anything but the background: a line's smoothed pixels
    // A 1 x 1 red DIB of 24 bits after the 100 bytes of EMR_BITBLT's fields, into a 70 x 70 box.
    std::vector<uint32_t> bitBlt{
        0, 0,   0,  0,   10, 10, 70, 70, 0xCC0020,     0, 0, f(1), 0, 0, f(1), 0,         0, 0,
        0, 100, 40, 140, 4,  40, 1,  1,  1 | 24 << 16, 0, 4, 0,    0, 0, 0,    0x00FF0000};
    // EMR_EXTCREATEPEN of a geometric pen with a square cap: its line style is in its low bits.
    const auto extPen = [](uint32_t lineStyle) {
        return std::vector<uint32_t>{1, 0, 0, 0, 0, 0x10000 | 0x100 | lineStyle, 2, 0, 0x000000, 0};
    };
    const struct {
        const char* what;
        std::function<Emf&(Emf&)> records;
        std::vector<std::tuple<int, int, uint16_t>> probes;
        int inked = -1;  // how many pixels differ from the background, when that is what counts
    } cases[] = {
        {"polygon of two distinct points",
         [](Emf& e) -> Emf& {
             return e.Record(3, {0, 0, 0, 0, 2, 10, 10, 90, 90});
         },
         {},
         0},
        {"16-bit polygon of two points",
         [&](Emf& e) -> Emf& {
             return e.Record(86, {0, 0, 0, 0, 2, xy16(10, 10), xy16(90, 90)});
         },
         {{100, 100, kInk}}},
        {"world transform of unknown mode",
         [&](Emf& e) -> Emf& {
             return rectangle(e.Record(36, {f(2), 0, 0, f(2), 0, 0, 4}).Record(37, {0x80000004}));
         },
         {{60, 60, kBlack}, {150, 150, kBackground}}},
        {"world transform multiplied",
         [&](Emf& e) -> Emf& {
             return rectangle(e.Record(36, {f(2), 0, 0, f(2), 0, 0, 1}).Record(37, {0x80000004}));
         },
         {{60, 60, kBlack}, {150, 150, kBlack}}},
        {"bit-block transfer stretching its whole bitmap",
         [&](Emf& e) -> Emf& { return e.Fields(76, bitBlt); },
         {{30, 30, kRed}, {150, 150, kRed}, {170, 170, kBackground}}},
        // EMR_EXTTEXTOUTW of no characters: its box is filled when it is opaque, not when it clips.
        {"opaque text box",
         [](Emf& e) -> Emf& {
             return e.Record(25, {0x0000FF})
                 .Record(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 2, 10, 10, 90, 90, 0});
         },
         {{100, 100, kRed}, {10, 10, kBackground}}},
        {"clipping text box",
         [](Emf& e) -> Emf& {
             return e.Record(25, {0x0000FF})
                 .Record(84, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 4, 10, 10, 90, 90, 0});
         },
         {},
         0},
        {"null geometric pen",
         [&](Emf& e) -> Emf& {
             return e.Fields(95, extPen(5))
                 .Record(37, {1})
                 .Record(37, {0x80000005})
                 .Record(43, {10, 10, 90, 90});
         },
         {},
         0},
    };
    for (const auto& c : cases) {
        Emf emf;
        const DibPtr dib = Render(c.records(emf).Done());
        ASSERT_NE(dib, nullptr) << c.what;
        for (const auto& [x, y, colour] : c.probes) {
            if (colour == kInk)
                EXPECT_NE(ScreenPixel(*dib, x, y), kBackground) << c.what << " at " << x << ", " << y;
            else
                EXPECT_EQ(ScreenPixel(*dib, x, y), colour) << c.what << " at " << x << ", " << y;
        }
        if (c.inked < 0) continue;
        int inked = 0;
        for (int y = 0; y < dib->height(); ++y)
            for (int x = 0; x < dib->width(); ++x)
                inked += ScreenPixel(*dib, x, y) != kBackground;
        EXPECT_EQ(inked, c.inked) << c.what;
    }

    // A dashed geometric pen keeps its dashes: the box's left side is inked in some rows only.
    Emf dashed;
    const DibPtr outline = Render(dashed.Fields(95, extPen(1))
                                      .Record(37, {1})
                                      .Record(37, {0x80000005})
                                      .Record(43, {10, 10, 90, 90})
                                      .Done());
    ASSERT_NE(outline, nullptr);
    int dashes = 0, gaps = 0;
    for (int y = 30; y < 170; ++y) {
        bool ink = false;
        for (int x = 16; x <= 24; ++x)
            ink |= ScreenPixel(*outline, x, y) != kBackground;
        ++(ink ? dashes : gaps);
    }
    EXPECT_GT(dashes, 10);
    EXPECT_GT(gaps, 10);

    // A header whose bounds exceed its frame fits the window straight onto the picture: the window
    // from (1000, 1000) to (3000, 3000) fills it, and a box over its top left quarter covers that.
    Bytes fitted = Emf()
                       .Record(10, {1000, 1000})
                       .Record(9, {2000, 2000})
                       .Record(37, {0x80000004})
                       .Record(43, {1000, 1000, 2000, 2000})
                       .Done();
    for (size_t at : {16u, 20u})  // the bounds' right and bottom
        for (int i = 0; i < 4; ++i)
            fitted[at + size_t(i)] = uint8_t(20000 >> (8 * i));
    const DibPtr dib = Render(fitted);
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(ScreenPixel(*dib, 5, 5), kBlack);
    EXPECT_EQ(ScreenPixel(*dib, 95, 95), kBlack);
    EXPECT_EQ(ScreenPixel(*dib, 105, 105), kBackground);
}

TEST_F(MetafileTest, AnEmfWindowWithoutAViewportKeepsItsUnits) {
    // Only the window has an extent: there is nothing to scale it onto, so the units stay pixels.
    const DibPtr dib =
        Render(Emf().Record(9, {624, 468}).Record(37, {0x80000004}).Record(43, {10, 10, 90, 90}).Done());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(PixelAt(*dib, 100, 100), kBlack);
    EXPECT_EQ(PixelAt(*dib, 5, 5), kBackground);
}

TEST_F(MetafileTest, AWmfWithoutWindowRecordsFillsItsPictureAtEverySize) {
    // The placeable box, or the 400-unit square of a picture that gives no size, is the window
    // until the records name one: a box over its top left quarter covers that quarter of the
    // target, however large the target is.
    const auto quarter = [](Wmf wmf, int16_t right, int16_t bottom) {
        SolidBrush(wmf, 0x0000FF).Record(0x041B, {W(bottom), W(right), W(0), W(0)});
        return wmf.Done();
    };
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"placeable", quarter(Wmf(true, 1000, 1000, 1000), 500, 500)},
        {"no size", quarter(Wmf(), 200, 200)},
    };
    for (const auto& c : cases) {
        for (int side : {100, 400}) {
            const DibPtr dib = Render(c.bytes, side, side);
            ASSERT_NE(dib, nullptr) << c.what;
            EXPECT_EQ(ScreenPixel(*dib, side / 2 - 2, side / 2 - 2), kRed) << c.what << " at " << side;
            EXPECT_EQ(ScreenPixel(*dib, side / 2 + 2, side / 2 + 2), kBackground) << c.what << " at " << side;
        }
    }
}

TEST_F(MetafileTest, AnEmfRegionCopyReplacesTheClip) {
    // A clip to the top left, then a region selected over it: a copy without a region gives the
    // picture back whole, a copy of a region's box clips to that box (in device pixels, so (50, 50)
    // to (100, 100) on the doubled picture), and an and keeps only what both clips share.
    const auto region = [](uint32_t mode, std::vector<uint32_t> box) {
        std::vector<uint32_t> fields{box.empty() ? 0u : 48u, mode};
        if (!box.empty()) {
            fields.insert(fields.end(), {32, 1, 1, 16});
            fields.insert(fields.end(), box.begin(), box.end());
            fields.insert(fields.end(), box.begin(), box.end());
        }
        return Emf()
            .Record(30, {0, 0, 50, 50})
            .Fields(75, fields)
            .Record(37, {0x80000004})
            .Record(43, {0, 0, 100, 100})
            .Done();
    };
    const struct {
        const char* what;
        Bytes bytes;
        Point inside, outside;
    } cases[] = {
        {"copy of nothing", region(5, {}), {150, 150}, {-1, -1}},
        {"copy of a box", region(5, {25, 25, 50, 50}), {75, 75}, {20, 20}},
        {"and of a box", region(1, {25, 25, 50, 50}), {75, 75}, {110, 110}},
    };
    for (const auto& c : cases) {
        const DibPtr dib = Render(c.bytes);
        ASSERT_NE(dib, nullptr) << c.what;
        EXPECT_EQ(ScreenPixel(*dib, c.inside.x, c.inside.y), kBlack) << c.what;
        if (c.outside.x >= 0) {
            EXPECT_EQ(ScreenPixel(*dib, c.outside.x, c.outside.y), kBackground) << c.what;
        }
    }
}

TEST_F(MetafileTest, EmfMetricUnitsAreTheReferenceDevicesMillimetres) {
    // Tenths of a millimetre, y up, taking effect with the next window record: 50 x 50 mm is half
    // the 100 mm frame, whatever the device's resolution.
    const DibPtr dib = Render(Emf(4, 2)
                                  .Record(17, {2})
                                  .Record(10, {0, 0})
                                  .Record(37, {0x80000004})
                                  .Record(43, {0, 0, 500, uint32_t(-500)})
                                  .Done());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(ScreenPixel(*dib, 50, 50), kBlack);
    EXPECT_EQ(ScreenPixel(*dib, 90, 90), kBlack);
    EXPECT_EQ(ScreenPixel(*dib, 110, 110), kBackground);
    // A clip box given bottom up in those units still clips to where it lies.
    const DibPtr clipped = Render(Emf(4, 2)
                                      .Record(17, {2})
                                      .Record(10, {0, 0})
                                      .Record(30, {0, uint32_t(-500), 500, 0})
                                      .Record(37, {0x80000004})
                                      .Record(43, {0, 0, 1000, uint32_t(-1000)})
                                      .Done());
    ASSERT_NE(clipped, nullptr);
    EXPECT_EQ(ScreenPixel(*clipped, 50, 50), kBlack);
    EXPECT_EQ(ScreenPixel(*clipped, 150, 150), kBackground);
}

TEST_F(MetafileTest, ExtremeScalesStillCoverThePicture) {
    // A window of 30,000 units onto 100 pixels, and one of 2 units stretched 32,767 times: neither
    // may vanish nor wrap around.
    Wmf tiny;
    tiny.Record(0x020B, {0, 0}).Record(0x020C, {30000, 30000});
    SolidBrush(tiny, 0x0000FF).Record(0x041B, {W(30000), W(30000), 0, 0});
    Wmf huge;
    huge.Record(0x020B, {0, 0}).Record(0x020C, {2, 2}).Record(0x0412, {1, 32767, 1, 32767});
    SolidBrush(huge, 0x0000FF).Record(0x041B, {W(1), W(1), W(-1), W(-1)});
    for (Bytes bytes : {tiny.Done(), huge.Done()}) {
        const DibPtr dib = Render(bytes);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(PixelAt(*dib, 100, 100), kRed);
    }
}

TEST_F(MetafileTest, AScaledViewportRoundsToTheNearestPixel) {
    // A sixteenth of the 200-pixel picture is 12.5 pixels: the two-unit window fills 13 of them.
    Wmf wmf;
    wmf.Record(0x020B, {0, 0}).Record(0x020C, {2, 2}).Record(0x0412, {16, 1, 16, 1});
    SolidBrush(wmf, 0x0000FF).Record(0x061D, {Lo(0xF00021), Hi(0xF00021), W(2), W(2), 0, 0});
    const DibPtr dib = Render(wmf.Done());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(ScreenPixel(*dib, 12, 12), kRed);
    EXPECT_EQ(ScreenPixel(*dib, 13, 13), kBackground);
}

// A record that ends the play is damage, and the picture is noted as drawn in part; a record
// that is only skipped is not.
TEST_F(MetafileTest, LyingRecordsEndOrAreSkipped) {
    const auto brushAndBox = [](Wmf& wmf) -> Wmf& {
        return SolidBrush(wmf, 0x0000FF).Record(0x041B, {W(90), W(90), W(10), W(10)});
    };
    const struct {
        const char* what;
        Bytes bytes;
        bool drawn;
        bool inPart = false;
    } cases[] = {
        {"zero-size record",
         [&] {
             Wmf w = HundredUnitWindow();
             w.Raw(0, 0x041B, {});
             return brushAndBox(w).Done();
         }(),
         false, true},
        {"record past the end",
         [&] {
             Wmf w = HundredUnitWindow();
             brushAndBox(w);
             w.Raw(0x7FFFFFFF, 0x0324, {2, 0, 0});
             return w.Done();
         }(),
         true, true},
        {"polygon count beyond its points",
         [&] {
             Wmf w = HundredUnitWindow();
             w.Record(0x0324, {32767, 0, 0, 5, 5});
             return brushAndBox(w).Done();
         }(),
         true},
        {"poly-polygon counts beyond its points",
         [&] {
             Wmf w = HundredUnitWindow();
             w.Record(0x0538, {3, 60000, 60000, 60000, 0, 0});
             return brushAndBox(w).Done();
         }(),
         true},
        {"truncated parameters",
         [&] {
             Wmf w = HundredUnitWindow();
             SolidBrush(w, 0x0000FF).Record(0x0817, {1, 2}).Record(0x0F43, {1, 2, 3}).Record(0x02FB, {10});
             return w.Record(0x041B, {W(90), W(90), W(10), W(10)}).Done();
         }(),
         true},
        {"handles that name nothing",
         [&] {
             Wmf w = HundredUnitWindow();
             w.Record(0x012D, {65535}).Record(0x01F0, {65535}).Record(0x01F0, {0});
             return brushAndBox(w).Done();
         }(),
         true},
        {"zero window extent",
         [&] {
             Wmf w;
             w.Record(0x020C, {0, 0}).Record(0x0412, {0, 1, 0, 1});
             // The empty window is refused: the picture's own square of 400 units stays.
             SolidBrush(w, 0x0000FF).Record(0x041B, {W(390), W(390), W(10), W(10)});
             return w.Done();
         }(),
         true},
        {"deleted objects and saved states",
         [&] {
             Wmf w = HundredUnitWindow();
             SolidBrush(w, 0x00FF00).Record(0x001E, {}).Record(0x01F0, {0});
             w.Record(0x02FA, {1, 3, 0, 0, 0})
                 .Record(0x0127, {W(-1)})
                 .Record(0x0127, {W(-1)})
                 .Record(0x01F0, {0});
             return brushAndBox(w).Done();
         }(),
         true},
        {"bitmap records without a bitmap",
         [&] {
             Wmf w = HundredUnitWindow();
             w.Record(0x0940, {Lo(0xCC0020), Hi(0xCC0020), 0, 0, 10, 10, 0, 0, 0, 0});
             w.Record(0x0F43,
                      {Lo(0xCC0020), Hi(0xCC0020), 0, 1, 1, 0, 0, 10, 10, 0, 0, 40, 0, 0xFFFF, 0x7FFF});
             return brushAndBox(w).Done();
         }(),
         true},
    };
    for (const auto& c : cases) {
        const uint32_t damagedBefore = PicturesInPart();
        const DibPtr dib = Render(c.bytes);
        ASSERT_NE(dib, nullptr) << c.what;
        EXPECT_EQ(PixelAt(*dib, 100, 100) == kRed, c.drawn) << c.what;
        EXPECT_EQ(PicturesInPart() != damagedBefore, c.inPart) << c.what;
    }
}

TEST_F(MetafileTest, LyingEmfRecordsEndOrAreSkipped) {
    const struct {
        const char* what;
        Bytes bytes;
        bool drawn;
        bool inPart = false;
    } cases[] = {
        {"zero-size record", Emf().Raw(43, 0).Record(37, {0x80000004}).Record(43, {10, 10, 90, 90}).Done(),
         false, true},
        {"record past the end",
         Emf().Record(37, {0x80000004}).Record(43, {10, 10, 90, 90}).Raw(3, 0x7FFFFFF0).Done(), true, true},
        {"data that ends before the end-of-file record",
         [] {
             Bytes cut = Emf().Record(37, {0x80000004}).Record(43, {10, 10, 90, 90}).Done();
             cut.resize(cut.size() - 20);
             return cut;
         }(),
         true, true},
        {"point count beyond its points",
         Emf()
             .Record(3, {0, 0, 0, 0, 0x40000000, 1, 1})
             .Record(37, {0x80000004})
             .Record(43, {10, 10, 90, 90})
             .Done(),
         true},
        {"poly-polygon counts that do not add up",
         Emf()
             .Record(8, {0, 0, 0, 0, 2, 3, 0xFFFFFFFF, 4, 0, 0})
             .Record(37, {0x80000004})
             .Record(43, {10, 10, 90, 90})
             .Done(),
         true},
        {"handles beyond the table",
         Emf(0xFFFF)
             .Record(39, {0x7FFFFFFF, 0, 0xFF, 0})
             .Record(37, {70000})
             .Record(40, {0xFFFFFFFF})
             .Record(37, {0x80000004})
             .Record(43, {10, 10, 90, 90})
             .Done(),
         true},
        {"bitmap offsets outside the record",
         Emf()
             .Record(81, {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0xFFFFFF00, 40, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0xCC0020,
                          50, 50})
             .Record(37, {0x80000004})
             .Record(43, {10, 10, 90, 90})
             .Done(),
         true},
        {"zero window extent with a huge transform",
         Emf()
             .Record(9, {0, 0})
             .Record(35, {0x7F7FFFFF, 0, 0, 0x7F7FFFFF, 0, 0})
             .Record(37, {0x80000004})
             .Record(43, {10, 10, 90, 90})
             .Done(),
         false},
    };
    for (const auto& c : cases) {
        const uint32_t damagedBefore = PicturesInPart();
        const DibPtr dib = Render(c.bytes);
        ASSERT_NE(dib, nullptr) << c.what;
        EXPECT_EQ(PixelAt(*dib, 100, 100) == kBlack, c.drawn) << c.what;
        EXPECT_EQ(PicturesInPart() != damagedBefore, c.inPart) << c.what;
    }
}

TEST_F(MetafileTest, PlaysIntoATargetRectangleInsideItsClip) {
    Wmf wmf = HundredUnitWindow();
    SolidBrush(wmf, 0x0000FF).Record(0x041B, {W(100), W(100), W(0), W(0)});
    const Bytes bytes = wmf.Done();
    DibPtr screen = CreateDib(100, 100);
    ASSERT_NE(screen, nullptr);
    FillDib(screen.get(), 0xFFFFFF, 255);
    DeviceContext dc;
    dc.SelectBitmap(screen.get());
    const Rect clip{0, 0, 30, 100};
    dc.SelectClipRect(&clip);
    // The box runs off the left edge; only the part inside the clip is painted.
    PictureTarget target{.dc = &dc, .left = -20, .top = 10, .right = 60, .bottom = 50};
    ASSERT_TRUE(DrawMetafileInDc(PictureSource::FromMemory(bytes.data(), bytes.size()), target, nullptr,
                                 nullptr, nullptr));
    const uint16_t white = ColorToRgb565(0xFFFFFF);
    EXPECT_EQ(ScreenPixel(*screen, 10, 30), kRed);
    EXPECT_EQ(ScreenPixel(*screen, 45, 30), white) << "outside the clip";
    EXPECT_EQ(ScreenPixel(*screen, 10, 70), white) << "below the box";
}

TEST_F(MetafileTest, ACancelEndsABackgroundPlayAndFreesItsMemory) {
    Wmf wmf = HundredUnitWindow();
    for (int i = 0; i < 200; ++i)
        wmf.Record(0x041B, {W(90), W(90), W(10), W(10)});
    const Bytes bytes = wmf.Done();
    GetTaskScheduler().start();
    const size_t heapBefore = GetHeapUsed();
    int code = 0;
    bool rendered = false;
    auto body = [&] {
        code = zem_try(
            [&] {
                CancelAtYield(20, static_cast<int>(CancelReason::Superseded));
                rendered = Render(bytes) != nullptr;
            },
            [](int) {});
    };
    ASSERT_TRUE(GetTaskScheduler().startJob(TaskId::Worker,
                                            std::make_unique<test::FunctionTask>(TaskId::Worker, body)));
    for (int tick = 0; tick < 1000 && GetTaskScheduler().isTaskActive(TaskId::Worker); ++tick)
        GetTaskScheduler().runBackgroundTasks(20);
    GetTaskScheduler().stop();
    EXPECT_EQ(code, static_cast<int>(CancelReason::Superseded));
    EXPECT_FALSE(rendered);
    EXPECT_EQ(GetHeapUsed(), heapBefore);
}

// The box around the pixels that differ from the background; empty when there are none.
struct Ink {
    int left = INT32_MAX, top = INT32_MAX, right = INT32_MIN, bottom = INT32_MIN;
    bool empty() const { return left > right; }
};
Ink InkOf(const Dib& dib, uint16_t background) {
    Ink ink;
    for (int y = 0; y < dib.height(); ++y)
        for (int x = 0; x < dib.width(); ++x)
            if (DibRow16(dib, y)[x] != background) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

// The 32 face units of a LOGFONTW, two to a field.
void PutFace(std::vector<uint32_t>& fields, std::u16string_view face) {
    for (size_t i = 0; i < 32; i += 2) {
        const uint32_t lo = i < face.size() ? face[i] : 0, hi = i + 1 < face.size() ? face[i + 1] : 0;
        fields.push_back(lo | hi << 16);
    }
}

class MetafileTextTest : public MetafileTest {
  protected:
    void SetUp() override {
        MetafileTest::SetUp();
        ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr);
    }
    void TearDown() override {
        DestroyFontEngine();
        MetafileTest::TearDown();
    }
};

// An EMF that draws "HH" 20 pixels high at its reference point (10, 50) with the given alignment,
// rendered at twice its size.
Bytes EmfText(uint32_t align) {
    std::vector<uint32_t> font{1, uint32_t(-20), 0, 0, 0, 400, 0, 0};
    PutFace(font, u"Arial");
    Emf emf;
    emf.Fields(82, font).Record(37, {1}).Record(22, {align}).Record(24, {0x0000FF});
    const std::vector<uint32_t> text{0, 0, 0, 0, 1, 0, 0, 10, 50, 2, 76, 0, 0, 0, 0, 0, 0, 'H' | 'H' << 16};
    return emf.Fields(84, text).Done();
}

TEST_F(MetafileTextTest, EmfTextStandsWhereItsAlignmentPutsTheReferencePoint) {
    // The reference point lands at (20, 100); the text is 40 pixels high and about 60 wide.
    const struct {
        const char* what;
        uint32_t align;
        std::function<bool(const Ink&)> placed;
    } cases[] = {
        {"top left", 0, [](const Ink& i) { return i.top >= 100 && i.bottom < 140 && i.left >= 20; }},
        {"baseline", 0x18, [](const Ink& i) { return i.bottom <= 100 && i.top > 60; }},
        {"bottom", 0x08, [](const Ink& i) { return i.bottom <= 100 && i.top > 60; }},
        {"right", 0x02, [](const Ink& i) { return i.right <= 21 && i.left < 10 && i.top >= 100; }},
        {"centre", 0x06, [](const Ink& i) { return i.left < 10 && i.right > 30 && i.right < 60; }},
    };
    for (const auto& c : cases) {
        const DibPtr dib = Render(EmfText(c.align));
        ASSERT_NE(dib, nullptr) << c.what;
        const Ink ink = InkOf(*dib, kBackground);
        ASSERT_FALSE(ink.empty()) << c.what;
        EXPECT_TRUE(c.placed(ink)) << c.what << ": ink " << ink.left << "," << ink.top << " - " << ink.right
                                   << "," << ink.bottom;
    }
}

TEST_F(MetafileTextTest, AnEmfFontsWidthKeepsItsProportionsAtEverySize) {
    // "HHHH" in Arial 20 units high, with the width of its average character: 9 units is about the
    // face's own, 0 leaves the face alone. Drawn at twice and four times the picture's size, the
    // given width neither stretches nor squeezes the text.
    const auto text = [](int32_t width) {
        std::vector<uint32_t> font{1, uint32_t(-20), uint32_t(width), 0, 0, 400, 0, 0};
        PutFace(font, u"Arial");
        const std::vector<uint32_t> record{
            0, 0, 0, 0, 1, 0, 0, 10, 50, 4, 76, 0, 0, 0, 0, 0, 0, 'H' | 'H' << 16, 'H' | 'H' << 16};
        return Emf().Fields(82, font).Record(37, {1}).Fields(84, record).Done();
    };
    for (int size : {200, 400}) {
        const DibPtr given = Render(text(9), size, size), natural = Render(text(0), size, size);
        ASSERT_TRUE(given && natural) << size;
        const Ink a = InkOf(*given, kBackground), b = InkOf(*natural, kBackground);
        ASSERT_FALSE(a.empty() || b.empty()) << size;
        EXPECT_NEAR(double(a.right - a.left) / (b.right - b.left), 0.9, 0.15) << size;
    }
}

// A WMF font of 20 units, 40 pixels, over the hundred-unit window.
Wmf& WmfFont(Wmf& wmf) {
    wmf.Record(0x02FB, {W(-20), 0, 0, 0, 400, 0, 0, 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l', 0, 0, 0, 0,
                        0,      0, 0, 0, 0,   0, 0, 0, 0});
    return wmf.Record(0x012D, {0});
}

TEST_F(MetafileTextTest, WmfTextOutsDrawAtTheirPointOrGoOnFromTheCurrentOne) {
    Wmf plain = HundredUnitWindow();
    WmfFont(plain).Record(0x0521, {2, 'H' | 'H' << 8, W(50), W(10)});
    const DibPtr dib = Render(plain.Done());
    ASSERT_NE(dib, nullptr);
    const Ink ink = InkOf(*dib, kBackground);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, 20);
    EXPECT_GE(ink.top, 100);
    EXPECT_LT(ink.bottom, 140);

    // At (0, 0) the text starts at the current point, (60, 100) on the canvas; its advances of 10
    // units each then leave the current point at x = 100, where the next line starts.
    Wmf following = HundredUnitWindow();
    WmfFont(following)
        .Record(0x0209, {Lo(0x0000FF), Hi(0x0000FF)})
        .Record(0x0214, {W(50), W(30)})
        .Record(0x0A32, {0, 0, 2, 0, 'H' | 'H' << 8, W(10), W(10)})
        .Record(0x0213, {W(90), W(90)});
    const DibPtr moved = Render(following.Done());
    ASSERT_NE(moved, nullptr);
    const Ink text = InkOf(*moved, kBackground);
    EXPECT_GE(text.left, 60);
    EXPECT_NE(ScreenPixel(*moved, 130, 130), kBackground) << "the line starts after the text";
    EXPECT_NE(ScreenPixel(*moved, 150, 150), kBackground);
    EXPECT_EQ(ScreenPixel(*moved, 150, 160), kBackground) << "not from where the text began";
}

TEST_F(MetafileTextTest, APositiveFontHeightIsTheCellsNotTheEms) {
    // "HH" 20 units high as an em (negative) and as a cell of ascent and descent (positive): the
    // cell holds more than the em, so its letters come out smaller, and keep their proportions.
    const auto inkOf = [&](int16_t height) {
        Wmf wmf = HundredUnitWindow();
        wmf.Record(0x02FB,
                   {W(height), 0, 0, 0, 400, 0, 0, 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l', 0, 0, 0, 0,
                    0,         0, 0, 0, 0,   0, 0, 0, 0})
            .Record(0x012D, {0})
            .Record(0x0521, {2, 'H' | 'H' << 8, W(30), W(10)});
        const DibPtr dib = Render(wmf.Done());
        return dib ? InkOf(*dib, kBackground) : Ink{};
    };
    const Ink em = inkOf(-20), cell = inkOf(20);
    ASSERT_FALSE(em.empty() || cell.empty());
    const double tall = double(cell.bottom - cell.top) / (em.bottom - em.top);
    const double wide = double(cell.right - cell.left) / (em.right - em.left);
    EXPECT_GT(tall, 0.75);
    EXPECT_LT(tall, 0.95);
    EXPECT_NEAR(wide, tall, 0.08);
}

TEST_F(MetafileTextTest, AWmfEscapementTurnsTextTowardsTheLogicalTop) {
    // "HHHH" 40 pixels high from (100, 100), about 115 long, turned by a quarter towards logical
    // negative y: up the screen where y runs down, and where the window turns y upwards, by the
    // three quarters that point that way. Turned the other way round, it would run down to y = 215.
    const auto turned = [](Wmf wmf, uint16_t escapement) {
        wmf.Record(0x02FB, {W(-20),
                            0,
                            escapement,
                            escapement,
                            400,
                            0,
                            0,
                            0,
                            0,
                            'A' | 'r' << 8,
                            'i' | 'a' << 8,
                            'l',
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0})
            .Record(0x012D, {0})
            .Record(0x0521, {4, 'H' | 'H' << 8, 'H' | 'H' << 8, W(50), W(50)});
        return wmf.Done();
    };
    Wmf yUp;
    yUp.Record(0x0103, {8}).Record(0x020B, {100, 0}).Record(0x020C, {W(-100), 100});
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"y down", turned(HundredUnitWindow(), 900)},
        {"y up", turned(yUp, 2700)},
    };
    for (const auto& c : cases) {
        const DibPtr dib = Render(c.bytes);
        ASSERT_NE(dib, nullptr) << c.what;
        const Ink ink = InkOf(*dib, kBackground);
        ASSERT_FALSE(ink.empty()) << c.what;
        EXPECT_GT(ink.bottom - ink.top, 2 * (ink.right - ink.left)) << c.what << ": standing upright";
        EXPECT_LT(ink.top, 40) << c.what;
        EXPECT_LT(ink.bottom, 140) << c.what;
    }
}

TEST_F(MetafileTextTest, AWmfFontsWidthKeepsItsProportionsAtEverySize) {
    // A font 20 units high whose characters average 10 units: a face of usual width. Drawn at
    // twice the size, the text is twice as wide, neither stretched nor squeezed by the scale.
    Wmf wmf = HundredUnitWindow();
    wmf.Record(0x02FB, {W(-20), W(10), 0, 0, 400, 0, 0, 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l', 0, 0, 0, 0,
                        0,      0,     0, 0, 0,   0, 0, 0, 0})
        .Record(0x012D, {0})
        .Record(0x0521, {4, 'H' | 'H' << 8, 'H' | 'H' << 8, W(10), W(0)});
    const Bytes bytes = wmf.Done();
    const DibPtr small = Render(bytes, 200, 200), large = Render(bytes, 400, 400);
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    const Ink a = InkOf(*small, kBackground), b = InkOf(*large, kBackground);
    ASSERT_FALSE(a.empty());
    const int smallWidth = a.right - a.left, largeWidth = b.right - b.left;
    EXPECT_NEAR(largeWidth, 2 * smallWidth, 6);
    // Four capitals of a 40-pixel face of usual width: about 115 pixels, as without a width.
    EXPECT_NEAR(smallWidth, 110, 25);
}

TEST_F(MetafileTextTest, AWmfFaceNameIsReadInTheSystemCodePage) {
    // "Hl" in a font 20 units high whose face name is given in the file's bytes. The Korean serif
    // family, two bytes a letter, draws with the serif face, as Times New Roman does.
    const auto draw = [&](std::string_view face) {
        std::vector<uint16_t> words{W(-20), 0, 0, 0, 400, 0, 0, 0, 0};
        std::string name(face);
        name.resize(32);
        for (size_t i = 0; i < name.size(); i += 2)
            words.push_back(uint16_t(uint8_t(name[i]) | uint8_t(name[i + 1]) << 8));
        Wmf wmf = HundredUnitWindow();
        wmf.Record(0x02FB, words).Record(0x012D, {0}).Record(0x0521, {2, 'H' | 'l' << 8, W(30), W(10)});
        return Render(wmf.Done());
    };
    const DibPtr korean = draw("\xB9\xD9\xC5\xC1"), serif = draw("Times New Roman"), sans = draw("Arial");
    ASSERT_TRUE(korean && serif && sans);
    ASSERT_FALSE(InkOf(*korean, kBackground).empty());
    const auto same = [](const Dib& a, const Dib& b) {
        for (int32_t y = 0; y < a.height(); ++y)
            for (int32_t x = 0; x < a.width(); ++x)
                if (ScreenPixel(a, x, y) != ScreenPixel(b, x, y)) return false;
        return true;
    };
    EXPECT_TRUE(same(*korean, *serif));
    EXPECT_FALSE(same(*serif, *sans)) << "the faces must tell apart";
}

// The strings a gathering reports, in record order.
class GatheredWords final : public MetafileWordsSink {
  public:
    struct Words {
        std::u16string text, face;
        Rect box;
        bool bold;
    };
    void OnWords(const MetafileWords& words) override {
        all.push_back({std::u16string(words.text), std::u16string(words.face), words.box, words.bold});
    }
    std::vector<Words> all;
};

GatheredWords Gather(const Bytes& bytes, const Rect& target, const CropFractions* crop = nullptr) {
    GatheredWords words;
    EXPECT_TRUE(
        GatherMetafileWords(PictureSource::FromMemory(bytes.data(), bytes.size()), target, crop, words));
    return words;
}

TEST_F(MetafileTextTest, GatheredWordsStandWhereThePlayDrawsThem) {
    // "HH" at its reference point with each alignment: the box a gathering reports holds the ink
    // that a play into the same 200-pixel box leaves.
    constexpr int kSlack = 2;
    for (uint32_t align : {0u, 0x18u, 0x08u, 0x02u, 0x06u}) {
        const Bytes bytes = EmfText(align);
        const GatheredWords words = Gather(bytes, {0, 0, 200, 200});
        ASSERT_EQ(words.all.size(), 1u) << align;
        const auto& [text, face, box, bold] = words.all[0];
        EXPECT_EQ(text, u"HH");
        EXPECT_EQ(face, u"Arial");
        EXPECT_EQ(box.bottom - box.top, 40) << "the font's height at twice the picture's size";
        const DibPtr dib = Render(bytes);
        ASSERT_NE(dib, nullptr);
        const Ink ink = InkOf(*dib, kBackground);
        EXPECT_TRUE(ink.left >= box.left - kSlack && ink.right <= box.right + kSlack &&
                    ink.top >= box.top - kSlack && ink.bottom <= box.bottom + kSlack)
            << align << ": ink " << ink.left << "," << ink.top << " - " << ink.right << "," << ink.bottom
            << ", words " << box.left << "," << box.top << " - " << box.right << "," << box.bottom;
    }
}

TEST_F(MetafileTextTest, EightBitTextIsReadInItsFontsCharacterSet) {
    const struct {
        uint8_t charSet;
        std::string bytes;
        std::u16string text;
    } cases[] = {
        {0, "F\xF6retag", u"F\u00F6retag"},  // ANSI: Windows-1252
        {204, "\xC4\xE0", u"\u0414\u0430"},  // Cyrillic: Windows-1251
        {161, "\xE1\xE2", u"\u03B1\u03B2"},  // Greek: Windows-1253
        {0, "\x93Q\x94", u"\u201CQ\u201D"},  // the quotation marks of an ANSI font
        // Symbol text is one glyph a byte, never pairs of the system's double-byte code page,
        // whatever the face is called.
        {2, "p\xB9\xD9", u"p\u00B9\u00D9"},
    };
    for (const auto& [charSet, bytes, text] : cases) {
        Wmf wmf = HundredUnitWindow();
        wmf.Record(0x02FB, {W(-20),
                            0,
                            0,
                            0,
                            400,
                            0,
                            uint16_t(charSet << 8),
                            0,
                            0,
                            'A' | 'r' << 8,
                            'i' | 'a' << 8,
                            'l',
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0,
                            0})
            .Record(0x012D, {0});
        std::vector<uint16_t> words{W(10), W(60), uint16_t(bytes.size()), 0};
        for (size_t i = 0; i < bytes.size(); i += 2)
            words.push_back(
                uint16_t(uint8_t(bytes[i]) | (i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) << 8 : 0)));
        wmf.Record(0x0A32, words);
        const GatheredWords gathered = Gather(wmf.Done(), {0, 0, 200, 200});
        ASSERT_EQ(gathered.all.size(), 1u) << int(charSet);
        EXPECT_EQ(gathered.all[0].text, text) << int(charSet);
    }
}

TEST_F(MetafileTextTest, ASymbolFontThatIsMissingDrawsWithSymbol) {
    // "abp" in a face of the symbol character set that no system has: drawn as Symbol draws it
    // (alpha, beta, pi), not as Latin letters of some other face.
    if (!FontFaceHasGlyph(u"Symbol", u'a')) GTEST_SKIP() << "no Symbol face";
    const auto draw = [&](std::u16string_view face, uint8_t charSet) {
        std::vector<uint32_t> font{1, uint32_t(-20), 0, 0, 0, 400, uint32_t(charSet) << 24, 0};
        PutFace(font, face);
        const std::vector<uint32_t> text{0, 0,  0, 0, 1, 0, 0, 10, 30,
                                         3, 76, 0, 0, 0, 0, 0, 0,  'a' | 'b' << 8 | 'p' << 16};
        return Render(Emf().Fields(82, font).Record(37, {1}).Fields(83, text).Done());
    };
    const DibPtr missing = draw(u"Euclid Symbol", 2), symbol = draw(u"Symbol", 2), latin = draw(u"Arial", 0);
    ASSERT_TRUE(missing && symbol && latin);
    const auto same = [](const Dib& a, const Dib& b) {
        for (int32_t y = 0; y < a.height(); ++y)
            for (int32_t x = 0; x < a.width(); ++x)
                if (ScreenPixel(a, x, y) != ScreenPixel(b, x, y)) return false;
        return true;
    };
    ASSERT_FALSE(InkOf(*missing, kBackground).empty());
    EXPECT_TRUE(same(*missing, *symbol));
    EXPECT_FALSE(same(*symbol, *latin)) << "the faces must tell apart";
}

TEST_F(MetafileTextTest, AGatheringKeepsEveryStringAndTheCropOfThePicture) {
    // Two WMF strings among painted records, the second bold and at the current point that the
    // first one's advances leave; a crop of the picture's left half moves both left by the half.
    Wmf wmf = HundredUnitWindow();
    WmfFont(wmf);
    SolidBrush(wmf, 0x0000FF).Record(0x041B, {W(90), W(90), W(0), W(0)});
    wmf.Record(0x0A32, {W(10), W(60), 2, 0, 'H' | 'H' << 8, W(10), W(10)});
    wmf.Record(0x02FB, {W(-20), 0, 0, 0, 700, 0, 0, 0, 0, 'A' | 'r' << 8, 'i' | 'a' << 8, 'l', 0, 0, 0, 0,
                        0,      0, 0, 0, 0,   0, 0, 0, 0})
        .Record(0x012D, {2})
        .Record(0x0A32, {0, 0, 2, 0, 'l' | 'l' << 8});
    const Bytes bytes = wmf.Done();

    const GatheredWords whole = Gather(bytes, {0, 0, 200, 200});
    ASSERT_EQ(whole.all.size(), 2u);
    EXPECT_EQ(whole.all[0].text, u"HH");
    EXPECT_EQ(whole.all[0].box.left, 120);
    EXPECT_EQ(whole.all[0].box.top, 20);
    EXPECT_FALSE(whole.all[0].bold);
    EXPECT_EQ(whole.all[1].text, u"ll");
    EXPECT_EQ(whole.all[1].box.left, 160) << "on from the first string's advances";
    EXPECT_TRUE(whole.all[1].bold);

    const CropFractions leftHalf{.left = 0.5};
    const GatheredWords cropped = Gather(bytes, {0, 0, 200, 200}, &leftHalf);
    ASSERT_EQ(cropped.all.size(), 2u);
    EXPECT_EQ(cropped.all[0].box.left, 40) << "the kept half fills the box's width";
    EXPECT_EQ(cropped.all[0].box.top, 20) << "and leaves its height alone";

    GatheredWords none;
    const Bytes notAPicture(64, 0x41);
    EXPECT_FALSE(GatherMetafileWords(PictureSource::FromMemory(notAPicture.data(), notAPicture.size()),
                                     {0, 0, 200, 200}, nullptr, none));
    EXPECT_TRUE(none.all.empty());
}

TEST_F(MetafileTest, APathCurvesThroughItsBezierTo) {
    // A dome: from (10, 50) a curve through control points at y = 10 back down to (90, 50). Its top
    // is at y = 20; a control polygon taken for the curve would fill up to y = 10.
    const DibPtr dib = Render(Emf()
                                  .Record(37, {0x80000004})
                                  .Record(59, {})
                                  .Record(27, {10, 50})
                                  .Record(5, {0, 0, 0, 0, 3, 10, 10, 90, 10, 90, 50})
                                  .Record(61, {})
                                  .Record(60, {})
                                  .Record(62, {0, 0, 0, 0})
                                  .Done());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(ScreenPixel(*dib, 100, 90), kBlack);
    EXPECT_EQ(ScreenPixel(*dib, 100, 30), kBackground) << "above the curve's top";
    EXPECT_EQ(ScreenPixel(*dib, 24, 24), kBackground) << "the corner of the control polygon";
}

TEST_F(MetafileTest, AnEmfPathStartsAtTheCurrentPosition) {
    // A move outside the bracket, then a figure that opens with a line: it starts at (50, 50), not
    // at the origin.
    const DibPtr dib = Render(Emf()
                                  .Record(27, {50, 50})
                                  .Record(59, {})
                                  .Record(54, {90, 50})
                                  .Record(54, {90, 90})
                                  .Record(61, {})
                                  .Record(60, {})
                                  .Record(64, {0, 0, 0, 0})
                                  .Done());
    ASSERT_NE(dib, nullptr);
    const auto inkNear = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            if (ScreenPixel(*dib, x, y + dy) != kBackground) return true;
        return false;
    };
    EXPECT_TRUE(inkNear(140, 100)) << "the figure's first side";
    EXPECT_TRUE(inkNear(140, 140)) << "its closing side, back to the start";
    for (int y = 48; y <= 52; ++y)
        for (int x = 88; x <= 92; ++x)
            EXPECT_EQ(ScreenPixel(*dib, x, y), kBackground) << "a line from the origin at " << x << "," << y;
}

// The 16-bit words of a record parameter block made of bytes.
std::vector<uint16_t> Words(const Bytes& bytes) {
    std::vector<uint16_t> words;
    for (size_t i = 0; i < bytes.size(); i += 2)
        words.push_back(uint16_t(bytes[i] | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0)));
    return words;
}

TEST_F(MetafileTest, AHatchsGapsShowTheBackgroundOrWhatLiesBelow) {
    constexpr uint16_t kGreen = ColorToRgb565(0x00FF00), kWhite = 0xFFFF;
    constexpr uint16_t kSetBkMode = 0x0102, kSetBkColor = 0x0201, kTransparent = 1, kOpaque = 2;
    const struct {
        const char* what;
        std::vector<std::pair<uint16_t, std::vector<uint16_t>>> background;
        uint16_t gaps;
        const char* sheet;
    } cases[] = {
        {"transparent on black", {{kSetBkMode, {kTransparent}}, {kSetBkColor, {0, 0}}}, kRed, "transparent"},
        {"opaque on green",
         {{kSetBkMode, {kOpaque}}, {kSetBkColor, {Lo(0x00FF00), Hi(0x00FF00)}}},
         kGreen,
         "opaque-green"},
        {"the default, opaque on white", {}, kWhite, "opaque-white"},
        // The mode counts when the shape is drawn, not when the brush was chosen.
        {"made transparent after the choice", {{0x012D, {1}}, {kSetBkMode, {kTransparent}}}, kRed, "late"},
    };
    for (const auto& c : cases) {
        Wmf wmf = HundredUnitWindow();
        SolidBrush(wmf, 0x0000FF).Record(0x041B, {W(90), W(90), W(10), W(10)});
        for (const auto& [function, params] : c.background)
            if (function != 0x012D) wmf.Record(function, params);
        // A black diagonal cross hatch over the red square.
        wmf.Record(0x02FC, {2, 0, 0, 5}).Record(0x012D, {1});
        for (const auto& [function, params] : c.background)
            if (function == 0x012D) wmf.Record(kSetBkMode, {kTransparent});
        wmf.Record(0x041B, {W(80), W(80), W(20), W(20)});
        const DibPtr dib = Render(wmf.Done());
        ASSERT_NE(dib, nullptr);
        test::WriteSheet(*dib, std::string("wmf-hatch-") + c.sheet);
        int lines = 0, gaps = 0, other = 0;
        for (int y = 50; y < 150; ++y)
            for (int x = 50; x < 150; ++x) {
                const uint16_t p = ScreenPixel(*dib, x, y);
                (p == kBlack ? lines : p == c.gaps ? gaps : other)++;
            }
        EXPECT_GT(lines, 1000) << c.what;
        EXPECT_GT(gaps, 5000) << c.what;
        EXPECT_EQ(other, 0) << c.what;
    }
}

TEST_F(MetafileTest, WmfPatternBrushesPaintTheirBitmap) {
    // White with one light grey line in every eight rows, as a one-bit DIB with its own colours
    // and as a device bitmap whose 0 bits take the text colour and 1 bits the background colour.
    constexpr uint32_t kGrey = 0xC0C0C0;
    Bytes dib;
    for (uint32_t v : {40u, 8u, 8u})
        Put32(dib, v);
    Put16(dib, 1);
    Put16(dib, 1);
    for (uint32_t v : {0u, 0u, 0u, 0u, 2u, 0u, 0xFFFFFFu, kGrey})
        Put32(dib, v);
    for (int row = 0; row < 8; ++row)
        Put32(dib, row == 3 ? 0xFF : 0);
    std::vector<uint16_t> dibBrush{5, 0};
    for (uint16_t w : Words(dib))
        dibBrush.push_back(w);

    std::vector<uint16_t> deviceBrush{0, 8, 8, 2, 1 | 1 << 8, 0, 0};
    deviceBrush.resize(deviceBrush.size() + 9, 0);
    for (int row = 0; row < 8; ++row)
        deviceBrush.push_back(row == 3 ? 0x0000 : 0xFFFF);

    const struct {
        const char* what;
        uint16_t function;
        std::vector<uint16_t> params;
    } cases[] = {{"DIB pattern", 0x0142, dibBrush}, {"device bitmap pattern", 0x01F9, deviceBrush}};
    // A shape filled with the pattern: white with light grey lines, nothing of the black brush
    // selected before it.
    const auto expectHatched = [&](const Bytes& bytes, const char* what) {
        const DibPtr picture = Render(bytes);
        ASSERT_NE(picture, nullptr) << what;
        int white = 0, grey = 0, other = 0;
        for (int y = 40; y < 160; ++y)
            for (int x = 40; x < 160; ++x) {
                const uint16_t p = ScreenPixel(*picture, x, y);
                ++(p == ColorToRgb565(0xFFFFFF) ? white : p == ColorToRgb565(kGrey) ? grey : other);
            }
        EXPECT_EQ(other, 0) << what << ": not the previous brush";
        EXPECT_GT(white, 5 * grey) << what;
        EXPECT_GT(grey, 0) << what;
    };
    for (const auto& c : cases) {
        Wmf wmf = HundredUnitWindow();
        SolidBrush(wmf, 0x000000)
            .Record(0x0209, {Lo(kGrey), Hi(kGrey)})
            .Record(0x0201, {Lo(0xFFFFFF), Hi(0xFFFFFF)})
            .Record(c.function, c.params)
            .Record(0x012D, {1})
            .Record(0x041B, {W(90), W(90), W(10), W(10)});
        expectHatched(wmf.Done(), c.what);
    }

    // GDI keeps a selected brush that is deleted until another takes its place.
    Wmf deleted = HundredUnitWindow();
    SolidBrush(deleted, 0x000000)
        .Record(0x0142, dibBrush)
        .Record(0x012D, {1})
        .Record(0x01F0, {1})
        .Record(0x041B, {W(90), W(90), W(10), W(10)});
    expectHatched(deleted.Done(), "deleted while selected");

    // EMF's monochrome brush paints its bits as the WMF device bitmap does.
    std::vector<uint32_t> mono{1, 2, 32, 48, 80, 32, 40, 8, 8, 1 | 1 << 16, 0, 0, 0, 0, 2, 0, 0, 0xFFFFFF};
    for (int row = 0; row < 8; ++row)
        mono.push_back(row == 3 ? 0x00 : 0xFF);
    expectHatched(Emf()
                      .Record(37, {0x80000004})
                      .Record(24, {kGrey})
                      .Record(25, {0xFFFFFF})
                      .Fields(93, mono)
                      .Record(37, {1})
                      .Record(43, {10, 10, 90, 90})
                      .Done(),
                  "EMF monochrome brush");
}

TEST(MetafileStream, AFileLargerThanTheHeapPlaysRecordByRecord) {
    // 12 MB of heap, and pictures of 16 MB: a bitmap record that holds a green 4096 x 4096 DIB of
    // 8 bits, drawn into the left half, then a red square in the right half.
    ASSERT_TRUE(CreateEngineHeap(12u << 20));
    ResetEngineState();
    constexpr int32_t kSide = 4096;
    Bytes dib;
    for (uint32_t v : {40u, uint32_t(kSide), uint32_t(kSide), 1u | 8u << 16, 0u, 0u, 0u, 0u, 256u, 0u})
        Put32(dib, v);
    Put32(dib, 0x0000FF00);  // colour 0: green
    constexpr uint32_t kHeaderAndColours = 40 + 256 * 4;
    dib.resize(kHeaderAndColours + size_t(kSide) * kSide, 0);

    Wmf wmf = HundredUnitWindow();
    std::vector<uint16_t> stretch{Lo(0xCC0020), Hi(0xCC0020), 0, W(kSide), W(kSide), 0, 0, 80, 40, 10, 10};
    const std::vector<uint16_t> words = Words(dib);
    stretch.insert(stretch.end(), words.begin(), words.end());
    wmf.Record(0x0F43, stretch);
    const Bytes bigWmf = SolidBrush(wmf, 0x0000FF).Record(0x041B, {W(90), W(90), W(60), W(60)}).Done();

    // EMR_STRETCHDIBITS: bounds, destination, source, where the header and the bits lie, usage,
    // operation and destination size; the DIB follows its 72 bytes of fields.
    constexpr uint32_t kFieldsEnd = 8 + 72;
    std::vector<uint32_t> fields{0,
                                 0,
                                 0,
                                 0,
                                 10,
                                 10,
                                 0,
                                 0,
                                 kSide,
                                 kSide,
                                 kFieldsEnd,
                                 kHeaderAndColours,
                                 kFieldsEnd + kHeaderAndColours,
                                 uint32_t(kSide) * kSide,
                                 0,
                                 0xCC0020,
                                 40,
                                 80};
    for (size_t i = 0; i < dib.size(); i += 4)
        fields.push_back(uint32_t(dib[i] | dib[i + 1] << 8 | dib[i + 2] << 16 | uint32_t(dib[i + 3]) << 24));
    Emf emf;
    emf.Fields(81, fields).Record(39, {1, 0, 0x0000FF, 0}).Record(37, {1}).Record(43, {60, 60, 90, 90});
    const Bytes bigEmf = emf.Done();
    const struct {
        const char* what;
        Bytes file;
        ImageType type;
    } cases[] = {
        {"WMF", bigWmf, ImageType::Wmf},
        {"EMF", bigEmf, ImageType::Emf},
        {"zlib-wrapped EMF", test::Deflate(bigEmf), ImageType::Emf},
    };
    ASSERT_GT(std::min(bigWmf.size(), bigEmf.size()), size_t(16u << 20));
    const test::ScratchFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.Write("big", std::string(c.file.begin(), c.file.end()));
        DibPtr picture;
        zem_try(
            [&] {
                picture = DecodeImage(
                    {.path = path.c_str(), .type = c.type, .args = {.width = 200, .height = 200}});
            },
            [](int) {});
        ASSERT_NE(picture, nullptr) << c.what;
        const auto at = [&](int x, int y) { return DibRow16(*picture, y)[x]; };
        EXPECT_EQ(at(50, 100), ColorToRgb565(0x00FF00)) << c.what << ": the bitmap, drawn from the file";
        EXPECT_EQ(at(150, 150), kRed) << c.what << ": the record after it";
        EXPECT_EQ(at(100, 5), kBackground) << c.what;
    }
    DestroyEngineHeap();
}

TEST_F(MetafileTest, StreamedMetafilesPlayAsInMemory) {
    Wmf wmf = HundredUnitWindow();
    const Bytes square = SolidBrush(wmf, 0x0000FF).Record(0x041B, {W(90), W(90), W(10), W(10)}).Done();
    const Bytes emf = Emf().Record(37, {0x80000004}).Record(43, {10, 10, 90, 90}).Done();
    Bytes cut = square;
    cut.resize(cut.size() - 12);  // the square's record runs past the end of the file
    const struct {
        const char* what;
        Bytes file;
        ImageType type;
        uint16_t middle;
    } cases[] = {
        {"WMF file", square, ImageType::Wmf, kRed},
        {"EMF file", emf, ImageType::Emf, kBlack},
        {"zlib-wrapped WMF file", test::Deflate(square), ImageType::Wmf, kRed},
        {"zlib-wrapped EMF file", test::Deflate(emf), ImageType::Emf, kBlack},
        {"truncated WMF file", cut, ImageType::Wmf, kBackground},
    };
    const test::ScratchFolder folder;
    for (const auto& c : cases) {
        const std::string path = folder.Write("picture", std::string(c.file.begin(), c.file.end()));
        const DibPtr dib =
            DecodeImage({.path = path.c_str(), .type = c.type, .args = {.width = 200, .height = 200}});
        ASSERT_NE(dib, nullptr) << c.what;
        EXPECT_EQ(PixelAt(*dib, 100, 100), c.middle) << c.what;
        EXPECT_EQ(PixelAt(*dib, 5, 5), kBackground) << c.what;
    }
}

TEST_F(MetafileTest, AReducedPictureKeepsItsTransparentKey) {
    // Played at three times its size and scaled down: the background that the caller takes for
    // transparent must be the key itself everywhere the picture does not draw.
    Wmf wmf = HundredUnitWindow();
    SolidBrush(wmf, 0x0000FF).Record(0x041B, {W(60), W(60), W(40), W(40)});
    const Bytes bytes = wmf.Done();
    uint32_t key = kNoColor;
    DecodeArgs args{.width = 50, .height = 50, .colourKey = &key};
    const DibPtr dib = RenderMetafile(PictureSource::FromMemory(bytes.data(), bytes.size()), args);
    ASSERT_NE(dib, nullptr);
    ASSERT_EQ(dib->width(), 50);
    const uint16_t keyPixel = ResolveRgb565(key);
    EXPECT_EQ(keyPixel, kBackground);
    int off = 0;
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            if ((x < 18 || x > 32 || y < 18 || y > 32) && ScreenPixel(*dib, x, y) != keyPixel) ++off;
    EXPECT_EQ(off, 0);
    EXPECT_GE(ScreenPixel(*dib, 25, 25) >> 11, 28) << "the red square";
    EXPECT_NE(ScreenPixel(*dib, 25, 25), keyPixel);
}

// Every metafile of the shared corpus plays; with KX_METAFILE_PNG_DIR set, each is written there as
// a PNG to be looked at beside the corpus's references.
TEST_F(MetafileTest, CorpusMetafilesPlay) {
    const auto corpus = test::CorpusDir();
    if (!corpus) GTEST_SKIP() << "no corpus";
    const char* out = std::getenv("KX_METAFILE_PNG_DIR");
    int played = 0;
    for (const char* kind : {"wmf", "emf"}) {
        if (!std::filesystem::is_directory(*corpus / kind)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(*corpus / kind)) {
            std::ifstream file(entry.path(), std::ios::binary);
            const Bytes bytes{std::istreambuf_iterator<char>(file), {}};
            ResetEngineState();
            const DibPtr dib = Render(bytes, 0, 0);
            EXPECT_NE(dib, nullptr) << entry.path();
            if (dib && out) {
                const auto png =
                    std::filesystem::path(out) / (entry.path().stem().string() + "." + kind + ".png");
                SaveDibAsPng(png.c_str(), dib.get());
            }
            ++played;
        }
    }
    if (played == 0) GTEST_SKIP() << "no metafiles in the corpus";
}

}  // namespace
}  // namespace kx
