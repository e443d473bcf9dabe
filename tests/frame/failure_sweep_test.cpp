// A small document of every kind the engine reads, opened and drawn through the host's door while
// the nth allocation fails or the nth yield point cancels, for n across the whole run. Every run
// must stop the timer, give back the memory it took, and leave the engine able to open and draw
// the same document cleanly straight afterwards. A failed allocation must end the open in a result
// that the host hears; a cancel is answered by the event that asked for it (a close, a newer
// request, the host's cancel), so a cancelled run need only stop.
//
// By default n walks in strides, so that the sweep takes seconds; KX_SWEEP_STRIDE=1 (as
// tools/failure-sweep sets it) tries every allocation and every yield point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "base/fault_injection.h"
#include "base/heap.h"
#include "base/task.h"
#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "image/picture_fixtures.h"
#include "kxengine/kxengine.h"
#include "present/ppt/deck_builder.h"
#include "present/pptx/deck_builder.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

namespace fs = std::filesystem;
using test::Bytes;

constexpr int kScreenWidth = 360, kScreenHeight = 640;
constexpr int kDrainTicks = 20000;
// Runs per kind and fault in the strided sweep, after the first few: those take the host's event
// into the engine, where every step counts.
constexpr uint32_t kStridedRuns = 6;
constexpr uint32_t kEveryOneUpTo = 4;
// A fault this far off never fires: arming it only counts.
constexpr uint32_t kFarOff = 0xFFFFFFFF;

struct Heard {
    bool timer = false;
    bool loaded = false;
    bool failed = false;
    bool cancelled = false;
    bool terminated = false;
    int screens = 0;
    int openCode = KX_OK;  // what the entry answered the open event

    bool ended() const { return openCode != KX_OK || loaded || failed || cancelled || terminated; }
};
Heard gHeard;

void Listener(const KxResultEvent* result) {
    if (test::TrackTimer(result, gHeard.timer)) return;
    switch (result->nType) {
        case KX_RESULT_LOAD_COMPLETE:
            gHeard.loaded = true;
            break;
        case KX_RESULT_LOAD_FAIL:
            gHeard.failed = true;
            break;
        case KX_RESULT_CANCEL:
            gHeard.cancelled = true;
            break;
        case KX_RESULT_TERMINATE:
            gHeard.terminated = true;
            break;
        case KX_RESULT_DRAW_BITMAP:
            ++gHeard.screens;
            break;
        default:
            break;
    }
}

int Send(const void* event) {
    return DvSetGUIEvent(event, &Listener);
}

// Ticks back to back while the engine asks for it; false when it never stops asking.
bool Drain() {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    for (int i = 0; i < kDrainTicks && gHeard.timer; ++i)
        Send(&tick);
    return !gHeard.timer;
}

Heard OpenAndDraw(const fs::path& path) {
    gHeard = {};
    KxOpenEvent open{};
    open.type = KX_EVENT_OPEN;
    path.string().copy(open.path, sizeof open.path - 1);
    const int code = Send(&open);
    EXPECT_TRUE(Drain()) << "the timer kept running";
    gHeard.openCode = code;
    return gHeard;
}

void Close() {
    KxWordEvent close{};
    close.type = KX_EVENT_CLOSE;
    Send(&close);
    EXPECT_TRUE(Drain()) << "the timer kept running after the close";
}

// The fixtures ---------------------------------------------------------------------------

bool WriteBytes(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return bool(out);
}

DibPtr Checks(int width, int height) {
    DibPtr dib = CreateDib(width, height, 16);
    for (int y = 0; dib && y < height; ++y) {
        uint16_t* row = DibRow16(*dib, y);
        for (int x = 0; x < width; ++x)
            row[x] = ((x / 8 + y / 8) % 2) ? 0xF800 : 0x07E0;
    }
    return dib;
}

bool WritePng(const fs::path& path) {
    const DibPtr dib = Checks(64, 48);
    return dib && SaveDibAsPng(path.c_str(), dib.get());
}

bool WriteJpeg(const fs::path& path) {
    const DibPtr dib = Checks(64, 48);
    return dib && SaveDibAsJpeg(path.c_str(), dib.get());
}

bool WriteBmp(const fs::path& path) {
    constexpr int kSide = 16;
    Bytes pixels;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            pixels.push_back(uint8_t((x + y) % 2));
    return WriteBytes(path, test::BuildBmp({.width = kSide,
                                            .height = kSide,
                                            .bits = 8,
                                            .colorsUsed = 2,
                                            .table = {0xFF0000, 0x0000FF},
                                            .pixels = pixels}));
}

bool WriteGif(const fs::path& path) {
    constexpr uint16_t kSide = 16;
    std::vector<uint8_t> indices;
    for (int i = 0; i < kSide * kSide; ++i)
        indices.push_back(uint8_t(i % 3));
    return WriteBytes(path,
                      test::BuildGif({.width = kSide,
                                      .height = kSide,
                                      .globalTable = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF},
                                      .images = {{.width = kSide, .height = kSide, .indices = indices}}}));
}

// An uncompressed grey TIFF of one strip, little-endian.
bool WriteTiff(const fs::path& path) {
    constexpr uint16_t kShort = 3, kLong = 4;
    constexpr uint32_t kSide = 16, kEntries = 8;
    constexpr uint32_t kStripAt = 8 + 2 + kEntries * 12 + 4;
    Bytes out = {'I', 'I', 42, 0};
    test::Put32(out, 8);
    test::Put16(out, kEntries);
    const struct {
        uint16_t tag, type;
        uint32_t value;
    } entries[kEntries] = {{256, kShort, kSide}, {257, kShort, kSide},       {258, kShort, 8},
                           {259, kShort, 1},     {262, kShort, 1},           {273, kLong, kStripAt},
                           {278, kShort, kSide}, {279, kLong, kSide * kSide}};
    for (const auto& [tag, type, value] : entries) {
        test::Put16(out, tag);
        test::Put16(out, type);
        test::Put32(out, 1);
        test::Put32(out, value);  // a short sits in the low half, as a little-endian file holds it
    }
    test::Put32(out, 0);
    for (uint32_t i = 0; i < kSide * kSide; ++i)
        out.push_back(uint8_t(i * 7));
    return WriteBytes(path, out);
}

// Metafile records: each is its size in words, its function and its parameters.
void WmfRecord(Bytes& out, uint16_t function, std::initializer_list<uint16_t> params) {
    test::Put32(out, uint32_t(3 + params.size()));
    test::Put16(out, function);
    for (uint16_t v : params)
        test::Put16(out, v);
}

// A 100 x 100 window with a red ellipse in it.
bool WriteWmf(const fs::path& path) {
    Bytes out;
    for (uint16_t v : {1, 9, 0x0300})
        test::Put16(out, v);
    test::Put32(out, 0);
    for (uint16_t v : {1, 0, 0, 0})
        test::Put16(out, v);
    WmfRecord(out, 0x0103, {8});                // anisotropic mapping
    WmfRecord(out, 0x020B, {0, 0});             // window origin
    WmfRecord(out, 0x020C, {100, 100});         // window extent
    WmfRecord(out, 0x02FC, {0, 0x00FF, 0, 0});  // solid red brush
    WmfRecord(out, 0x012D, {0});                // selected
    WmfRecord(out, 0x0418, {90, 90, 10, 10});   // ellipse
    WmfRecord(out, 0x0000, {});
    return WriteBytes(path, out);
}

// An EMF frame of 100 x 100 mm with a blue rectangle.
bool WriteEmf(const fs::path& path) {
    Bytes out;
    test::Put32(out, 1);
    test::Put32(out, 88);
    for (uint32_t v : {0u, 0u, 99u, 99u, 0u, 0u, 10000u, 10000u})
        test::Put32(out, v);
    for (uint32_t v : {0x464D4520u, 0x10000u, 0u, 0u})
        test::Put32(out, v);
    test::Put16(out, 4);
    test::Put16(out, 0);
    for (uint32_t v : {0u, 0u, 0u, 100u, 100u, 100u, 100u})
        test::Put32(out, v);
    const auto record = [&](uint32_t type, std::initializer_list<uint32_t> fields) {
        test::Put32(out, type);
        test::Put32(out, uint32_t(8 + 4 * fields.size()));
        for (uint32_t v : fields)
            test::Put32(out, v);
    };
    record(39, {1, 0, 0x00FF0000, 0});  // a solid blue brush as object 1
    record(37, {1});                    // selected
    record(43, {10, 10, 90, 90});       // rectangle
    record(14, {0, 0, 0});              // end of file
    return WriteBytes(path, out);
}

bool WriteQdx(const fs::path& path) {
    test::QdxBuilder builder(SourceKind::Pptx);
    PageObjectPage& page = builder.AddPage(14400, 10800);
    builder.AddText(page, {.left = 720, .top = 720, .width = 9000, .height = 1200}, u"A slide");
    builder.AddPrimitive(page, {.left = 1440, .top = 4000, .width = 6000, .height = 3000},
                         PrimitiveType::Rectangle, 0x000000, 0x3060C0);
    return builder.Write(path);
}

bool WritePpt(const fs::path& path) {
    const test::PlainDeck layout{.slides = 2};
    return WriteBytes(path, test::BuildDeckFile(test::BuildPlainDeck(layout)).bytes);
}

bool WritePptx(const fs::path& path) {
    const std::string box =
        R"(<a:xfrm><a:off x="914400" y="914400"/><a:ext cx="4572000" cy="914400"/></a:xfrm>)"
        R"(<a:prstGeom prst="rect"/><a:solidFill><a:srgbClr val="3060C0"/></a:solidFill>)";
    test::DeckSpec spec{.slides = {{.shapes = test::Shape(2, box, test::Para("A slide of text"))}}};
    const std::string bytes = test::BuildDeck(spec);
    return WriteBytes(path, Bytes(bytes.begin(), bytes.end()));
}

bool WritePdf(const fs::path& path) {
    return test::WriteRectanglesPdf(path, 2);
}

struct Sample {
    const char* file;
    std::function<bool(const fs::path&)> write;
};

void PrintTo(const Sample& sample, std::ostream* out) {
    *out << sample.file;
}

const Sample kSamples[] = {
    {"checks.png", WritePng}, {"checks.jpg", WriteJpeg},    {"checks.bmp", WriteBmp},
    {"checks.gif", WriteGif}, {"grey.tif", WriteTiff},      {"ellipse.wmf", WriteWmf},
    {"square.emf", WriteEmf}, {"slide.qdx", WriteQdx},      {"deck.ppt", WritePpt},
    {"deck.pptx", WritePptx}, {"rectangles.pdf", WritePdf},
};

// The sweep ------------------------------------------------------------------------------

uint32_t StrideFor(uint32_t total) {
    if (const char* forced = std::getenv("KX_SWEEP_STRIDE"); forced && std::atoi(forced) > 0)
        return static_cast<uint32_t>(std::atoi(forced));
    return std::max<uint32_t>(1, total / kStridedRuns);
}

enum class Fault { Allocation, Cancel, Supersede };

const char* NameOf(Fault fault) {
    switch (fault) {
        case Fault::Allocation:
            return "allocation";
        case Fault::Cancel:
            return "cancel";
        case Fault::Supersede:
            return "superseding cancel";
    }
    return "";
}

void Arm(Fault fault, uint32_t n) {
    switch (fault) {
        case Fault::Allocation:
            FailAllocationAt(n);
            break;
        case Fault::Cancel:
            CancelAtYield(n, static_cast<int>(CancelReason::Close));
            break;
        case Fault::Supersede:
            CancelAtYield(n, static_cast<int>(CancelReason::Superseded));
            break;
    }
}

uint32_t Remaining(Fault fault) {
    return fault == Fault::Allocation ? AllocationsBeforeFault() : YieldsBeforeCancel();
}

class FailureSweep : public ::testing::TestWithParam<Sample> {
  protected:
    void SetUp() override {
        gHeard = {};
        KxInitializeEvent init{};
        init.type = KX_EVENT_INITIALIZE;
        init.screenWidth = kScreenWidth;
        init.screenHeight = kScreenHeight;
        ASSERT_EQ(Send(&init), KX_OK);
        path_ = folder_.path() / GetParam().file;
        ASSERT_TRUE(GetParam().write(path_));
    }
    void TearDown() override {
        ClearFaults();
        KxFinalizeEvent finalize{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
        Send(&finalize);
    }

    // A clean open that must load and draw; false (with a failure) when it does not.
    bool OpensCleanly() {
        const Heard heard = OpenAndDraw(path_);
        Close();
        EXPECT_TRUE(heard.loaded && heard.screens > 0)
            << "open answered " << heard.openCode << ", loaded " << heard.loaded << ", screens "
            << heard.screens << ", failed " << heard.failed;
        return heard.loaded && heard.screens > 0;
    }

    // How many of `fault`'s counted events a clean open and draw passes through.
    uint32_t CountFor(Fault fault) {
        Arm(fault, kFarOff);
        const Heard heard = OpenAndDraw(path_);
        const uint32_t counted = kFarOff - Remaining(fault);
        ClearFaults();
        Close();
        EXPECT_TRUE(heard.loaded) << "an armed but distant fault changed the open";
        return counted;
    }

    // Opens and draws with `fault` planted at `n`; true when it fired.
    bool FaultedRun(Fault fault, uint32_t n) {
        Arm(fault, n);
        const Heard heard = OpenAndDraw(path_);
        const bool fired = Remaining(fault) == 0;
        ClearFaults();
        if (fault == Fault::Allocation) {
            EXPECT_TRUE(heard.ended()) << "the open ended without a result";
        }
        Close();
        return fired;
    }

    void Sweep(Fault fault) {
        SCOPED_TRACE(NameOf(fault));
        // The first clean run loads the fonts and caches that outlive documents.
        ASSERT_TRUE(OpensCleanly());
        const uint32_t total = CountFor(fault);
        ASSERT_GT(total, 0u);
        const uint32_t stride = StrideFor(total);
        uint32_t runs = 0;
        for (uint32_t n = 1; n <= total; n += n < kEveryOneUpTo ? 1 : stride, ++runs) {
            SCOPED_TRACE("fault at " + std::to_string(n) + " of " + std::to_string(total));
            if (!FaultedRun(fault, n)) break;  // the run went past what the clean run took
            ASSERT_TRUE(OpensCleanly());
            // The same fault again finds every cache that it may fill already made: whatever the
            // heap holds more afterwards, the run kept.
            const size_t heapBefore = GetHeapUsed();
            FaultedRun(fault, n);
            EXPECT_LE(GetHeapUsed(), heapBefore) << "the failed run kept memory";
            if (HasFatalFailure()) return;
        }
        RecordProperty(std::string(NameOf(fault)) + " runs",
                       std::to_string(runs) + " of " + std::to_string(total));
    }

    test::ScratchFolder folder_;
    fs::path path_;
};

TEST_P(FailureSweep, EveryAllocationMayFail) {
    Sweep(Fault::Allocation);
}

TEST_P(FailureSweep, EveryYieldMayCancel) {
    Sweep(Fault::Cancel);
    Sweep(Fault::Supersede);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailureSweep, ::testing::ValuesIn(kSamples),
                         [](const ::testing::TestParamInfo<Sample>& info) {
                             std::string name = info.param.file;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

}  // namespace
}  // namespace kx
