// An animated GIF opens as one page whose picture steps through its frames, each composed at
// load: a frame's transparent pixels leave the earlier frames showing, and a frame that restores
// the background leaves the background where it stood.
#include "frame/document/animated_gif.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "base/engine_state.h"
#include "base/heap.h"
#include "base/units.h"
#include "frame/document/frame_context.h"
#include "frame/document/viewer_document.h"
#include "image/codecs/gif_decoder.h"
#include "image/image_type.h"
#include "image/picture_fixtures.h"
#include "kxengine/kxengine.h"
#include "support/engine_session.h"
#include "support/heap_ballast.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

constexpr int kScreenWidth = 480, kScreenHeight = 800;
constexpr int kSide = 40;
constexpr uint16_t kRed = 0xF800, kGreen = 0x07E0, kWhite = 0xFFFF;

struct Heard {
    std::vector<uint16_t> screen;
    int width = 0, height = 0;
    int screens = 0;
    bool timer = false;
};
Heard gHeard;

void Listener(const KxResultEvent* result) {
    if (test::TrackTimer(result, gHeard.timer)) return;
    switch (result->nType) {
        case KX_RESULT_DRAW_BITMAP: {
            const auto* bitmap = static_cast<const _tagVELLBITMAPBUFFER*>(result->payload);
            gHeard.width = bitmap->width;
            gHeard.height = bitmap->height;
            gHeard.screen.assign(bitmap->pixels, bitmap->pixels + size_t(bitmap->width) * bitmap->height);
            ++gHeard.screens;
            break;
        }
        default:
            break;
    }
}

// Three frames of 40 x 40: red; green on the left half, transparent on the right, restoring the
// background afterwards; then one that is transparent everywhere.
// `loops` repeats after the first play; 0 repeats for ever.
test::Bytes ThreeFrames(uint8_t loops = 1) {
    constexpr uint8_t kRedIndex = 0, kGreenIndex = 1, kClear = 3;
    std::vector<uint8_t> red(kSide * kSide, kRedIndex), halfGreen(kSide * kSide),
        clear(kSide * kSide, kClear);
    for (int i = 0; i < kSide * kSide; ++i)
        halfGreen[size_t(i)] = i % kSide < kSide / 2 ? kGreenIndex : kClear;
    test::GifSpec gif{
        .width = kSide, .height = kSide, .globalTable = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}};
    gif.images = {
        {.width = kSide, .height = kSide, .delay = 10, .indices = red},
        {.width = kSide,
         .height = kSide,
         .transparentIndex = kClear,
         .delay = 10,
         .disposal = 2,
         .indices = halfGreen},
        {.width = kSide, .height = kSide, .transparentIndex = kClear, .delay = 10, .indices = clear},
    };
    test::Bytes bytes = test::BuildGif(gif);
    const uint8_t loop[] = {0x21, 0xFF, 11,  'N', 'E', 'T', 'S',   'C', 'A', 'P',
                            'E',  '2',  '.', '0', 3,   1,   loops, 0,   0};
    bytes.insert(bytes.begin() + 13 + 12, std::begin(loop), std::end(loop));
    return bytes;
}

class AnimatedGifTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gHeard = Heard{};
        const test::Bytes gif = ThreeFrames();
        path_ = folder_.Write("frames.gif", std::string(gif.begin(), gif.end()));
        ASSERT_EQ(test::InitializeEngine({kScreenWidth, kScreenHeight, 144}, &Listener), KX_OK);
        ASSERT_EQ(test::OpenDocument(path_, &Listener), KX_OK);
        Tick(10000);
        ASSERT_FALSE(gHeard.screen.empty());
    }
    void TearDown() override { test::FinalizeEngine(&Listener); }
    static void Tick(int times) { test::TickWhile(gHeard.timer, &Listener, times); }
    // The colours left and right of the picture's centre.
    static std::pair<uint16_t, uint16_t> Halves() {
        const size_t row = size_t(kScreenHeight / 2) * size_t(gHeard.width);
        return {gHeard.screen[row + kScreenWidth / 2 - 8], gHeard.screen[row + kScreenWidth / 2 + 8]};
    }
    // Ticks for a frame's time and until the screen that follows is drawn.
    static void NextFrame() {
        const int before = gHeard.screens;
        for (int i = 0; i < 50 && gHeard.screens == before && gHeard.timer; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            Tick(200);
        }
    }

    test::ScratchFolder folder_;
    std::string path_;
};

// The host learns the picture's kind and size from the picture, not from the page showing it.
TEST_F(AnimatedGifTest, TheOpenPictureTellsItsKindAndSize) {
    constexpr int32_t kGifType = 2;
    int32_t type = 0, width = 0, height = 0;
    ASSERT_EQ(DvGetImageInfo(&type, &width, &height), 1);
    EXPECT_EQ(type, kGifType);
    EXPECT_EQ(width, kSide);
    EXPECT_EQ(height, kSide);
    EXPECT_EQ(DvGetImageInfo(nullptr, nullptr, &height), 1);
    KxWordEvent close{};
    close.type = KX_EVENT_CLOSE;
    ASSERT_EQ(DvSetGUIEvent(&close, &Listener), KX_OK);
    Tick(10000);
    type = width = -1;
    EXPECT_EQ(DvGetImageInfo(&type, &width, &height), 0) << "no picture is open";
    EXPECT_EQ(type, -1);
    EXPECT_EQ(width, -1);
}

TEST_F(AnimatedGifTest, PlaysItsComposedFramesOnceAndStops) {
    EXPECT_EQ(Halves(), std::make_pair(kRed, kRed));
    ASSERT_EQ(DvPlayAniGif(1, &Listener), 1);
    EXPECT_TRUE(gHeard.timer) << "playing starts the timer";
    NextFrame();
    EXPECT_EQ(Halves(), std::make_pair(kGreen, kRed)) << "the transparent half shows the first frame";
    NextFrame();
    EXPECT_EQ(Halves(), std::make_pair(kWhite, kRed)) << "the green frame was restored to the background";
    // The animation repeats once, from its first frame, and then ends.
    NextFrame();
    EXPECT_EQ(Halves(), std::make_pair(kRed, kRed));
    NextFrame();
    NextFrame();
    NextFrame();
    const int screens = gHeard.screens;
    NextFrame();
    EXPECT_EQ(gHeard.screens, screens) << "no frame after the last loop";
    EXPECT_FALSE(gHeard.timer);
}

// An error that an earlier request left behind does not hold the animation still.
TEST_F(AnimatedGifTest, AnErrorLeftFromBeforeDoesNotHoldTheAnimation) {
    ASSERT_EQ(DvPlayAniGif(1, &Listener), 1);
    GetEngineState().lastError = KX_LAYOUT_STOPPED;
    NextFrame();
    EXPECT_EQ(Halves(), std::make_pair(kGreen, kRed));
}

TEST_F(AnimatedGifTest, StoppedPlaybackDrawsNothingMore) {
    ASSERT_EQ(DvPlayAniGif(0, &Listener), 1);
    const int screens = gHeard.screens;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    Tick(100);
    EXPECT_EQ(gHeard.screens, screens);
}

// Short of memory for a frame's picture, the frames after it are given up from the end of the
// animation, so that the ones before them can still be shown.
TEST(AnimatedGifPage, ShortOfMemoryTheLastFramesGiveWayToTheFirst) {
    constexpr int kFrames = 8, kFrameSide = 200;
    test::GifSpec gif{
        .width = kFrameSide, .height = kFrameSide, .globalTable = {0xFF0000, 0x00FF00, 0x0000FF, 0x000000}};
    for (int i = 0; i < kFrames; ++i)
        gif.images.push_back({.width = kFrameSide,
                              .height = kFrameSide,
                              .delay = 10,
                              .indices = std::vector<uint8_t>(kFrameSide * kFrameSide, uint8_t(i % 4))});
    test::Bytes bytes = test::BuildGif(gif);
    ResetFrameContext();
    SetScreenSize(kScreenWidth, kScreenHeight);
    EngineState& state = GetEngineState();
    state.docCopy = {.data = bytes.data(), .size = int64_t(bytes.size()), .limit = int64_t(bytes.size())};
    const auto load = [] {
        ViewerDocument doc;
        return LoadAnimatedGifPage(doc, true);
    };
    ASSERT_EQ(load(), kFrames);
    // The decoded frames, and room for the canvas and one frame picture but not for its copy.
    const size_t before = GetTotalFree();
    size_t decoded = 0;
    {
        GifAnimationPtr frames = DecodeGifFrames(PictureSource::FromMemory(bytes.data(), bytes.size()), {});
        ASSERT_TRUE(frames);
        decoded = before - GetTotalFree();
    }
    const size_t picture = size_t(kFrameSide) * kFrameSide * 2;
    int32_t kept = 0;
    {
        const test::HeapBallast ballast(decoded + 2 * picture + picture / 2);
        kept = load();
    }
    state.docCopy = {};
    EXPECT_GT(kept, 0);
    EXPECT_LT(kept, kFrames);
}

// The command-line host's view is a still, even of an animation that never ends.
TEST(AnimatedGifView, KxviewCapturesALoopingAnimation) {
    test::ScratchFolder folder;
    const test::Bytes gif = ThreeFrames(0);
    const std::string path = folder.Write("forever.gif", std::string(gif.begin(), gif.end()));
    const std::filesystem::path capture = folder.path() / "screen.png";
    const std::string command =
        "timeout 60 " + std::string(KX_KXVIEW_PATH) + " view " + path + " " + capture.string() + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_TRUE(std::filesystem::exists(capture));
}

}  // namespace
}  // namespace kx
