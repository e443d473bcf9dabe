// Thousands of view events in random order, with timer ticks, cancels, closes and reopenings
// between them, on a PDF, a deck of slides, a picture and a grid, all written here. The engine
// must neither fault nor hang: once the host lets go of what it holds, the timer stops within a
// bounded number of ticks, and afterwards the engine still opens the next file and draws it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "graphics/bitmap/dib.h"
#include "image/codecs/picture_writers.h"
#include "kxengine/kxengine.h"
#include "pageobj/model/grid_info.h"
#include "support/engine_session.h"
#include "support/pdf_builder.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

// Events go in through DvSetGUIEvent, and what the engine reports comes back through Listener into
// gHeard. Drain watches the timer flag there to know when to stop ticking, and Open the loaded
// flag to tell a finished load from a failed one. For each document an EventSource alternates
// SendOne, which builds one event, with Between, which ticks and may interrupt. The engine is
// initialised once for all the documents, so each run starts from whatever the one before left
// behind.
constexpr int kScreenWidth = 360, kScreenHeight = 640, kDpi = 144;
constexpr int kEventsPerDocument = 750;
constexpr int kDrainTicks = 5000;

struct Heard {
    bool timer = false;
    bool loaded = false;
    int screens = 0;
};
Heard gHeard;

void Listener(const KxResultEvent* result) {
    // Timer results only update the flag and end here. A failed load has no case below: Open
    // notices it because loaded stays false.
    if (test::TrackTimer(result, gHeard.timer)) return;
    switch (result->nType) {
        case KX_RESULT_LOAD_COMPLETE:
            gHeard.loaded = true;
            break;
        case KX_RESULT_DRAW_BITMAP:
            ++gHeard.screens;
            break;
        default:
            break;
    }
}

void Tick() {
    KxTimerEvent tick{.type = KX_EVENT_TIMER, .skip = 0};
    DvSetGUIEvent(&tick, &Listener);
}

// Ticks until the timer stops; false when it never does. Past the first ticks they come a
// millisecond apart, as a host's timer would give them, so that a fling has time to slow down.
bool Drain() {
    constexpr int kBackToBack = 200;
    // With the timer already stopped this sends no tick. Otherwise the first 200 ticks cost no
    // waiting and the other 4800 sleep a millisecond each, so an engine that never stops its timer
    // is given at least 4.8 seconds before the answer is false.
    for (int i = 0; i < kDrainTicks && gHeard.timer; ++i) {
        if (i >= kBackToBack) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Tick();
    }
    return !gHeard.timer;
}

void SendWords(uint16_t type, uint16_t parameter, std::initializer_list<int32_t> words) {
    KxWordEvent event{.type = type, .parameter = parameter, .words = {}};
    // Words not given stay zero. The list must fit in event.words, as nothing here checks its
    // length; the longest sent in this file has six.
    std::copy(words.begin(), words.end(), event.words);
    DvSetGUIEvent(&event, &Listener);
}

bool Initialize() {
    return test::InitializeEngine({kScreenWidth, kScreenHeight, kDpi}, &Listener) == KX_OK;
}

bool Open(const std::filesystem::path& path) {
    // Cleared first, so that an earlier load cannot pass for this one. The screens count is left
    // alone, and a caller that wants it from zero resets it.
    gHeard.loaded = false;
    if (test::OpenDocument(path, &Listener) != KX_OK) return false;
    return Drain() && gHeard.loaded;
}

void Finalize() {
    test::FinalizeEngine(&Listener);
}

// The host lets go of held keys and pinches.
void EndGestures() {
    constexpr int32_t kEnd = 2;
    // The phase travels in the fourth word, where SendOne puts it for these two types as well.
    SendWords(12, 0, {0, 0, 0, kEnd});
    SendWords(24, 0, {0, 0, 0, kEnd});
}

// One random event of the view, with words both plausible and wild.
class EventSource {
  public:
    explicit EventSource(uint32_t seed) : random_(seed) {}

    void SendOne() {
        // Repeats are weights: of the 42 entries 27 has three, so it comes once in 14 events,
        // while 12, 14, 23 and 24 have two each and come once in 21.
        static constexpr uint16_t kTypes[] = {5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18,
                                              19, 20, 21, 22, 23, 24, 25, 26, 27, 27, 27, 28, 29, 30,
                                              31, 32, 33, 42, 43, 44, 49, 50, 56, 61, 12, 14, 23, 24};
        const uint16_t type = kTypes[Below(std::size(kTypes))];
        // Drawn for every type, even those that send no phase.
        const int32_t phase = static_cast<int32_t>(Below(4));  // 0 none, 1 step, 2 end, 3 unknown
        switch (type) {
            case 11:
                SendWords(type, 0, {Pick({1, 2, 3, 0, -1, 99, INT32_MAX})});
                break;
            case 12:
            case 13:
            case 14:
                // These types carry their value in the parameter, not in a word, so the picks stay
                // within 16 bits; 65535 is the largest that fits.
                SendWords(type, static_cast<uint16_t>(Pick({50, 100, 150, 400, 0, 1000, 65535})),
                          {0, 0, 0, phase});
                break;
            case 15:
                SendWords(type, 0, {Coordinate(), Coordinate(), Coordinate(), Coordinate()});
                break;
            case 21:
            case 22:
            case 23:
            case 24:
                SendWords(type, 0, {Pick({0, 10, 40, -1, -2, 5, 7777}), 0, 0, phase});
                break;
            case 27:
                // A phase other than 0 is sent in a quarter of these events: one in three takes
                // the drawn phase, and three of its four values are not 0.
                SendWords(type, 0, {0, Coordinate(), Coordinate(), Below(3) == 0 ? phase : 0});
                break;
            case 28:
                SendWords(type, 0, {0, Coordinate(), Coordinate()});
                break;
            case 30:
                SendWords(type, 0, {Pick({0, 90, 180, 270, 360, -90, 45})});
                break;
            case 33:
            case 44:
                // Rarely a new screen: most runs keep the one they have.
                if (Below(4) == 0)
                    SendWords(
                        type, 0,
                        {Pick({kScreenWidth, kScreenHeight, 200, 5}),
                         Pick({kScreenHeight, kScreenWidth, 300, 0}), Pick({0, 90}), 0, 0, Pick({0, 1})});
                else
                    SendWords(type, 0, {kScreenWidth, kScreenHeight, 0, 0, 0, 0});
                break;
            case 42:
            case 43:
                SendWords(type, 0, {0, Pick({0, 65}), Pick({0, 1}), Pick({-1, 0, 1, 2}), Pick({0, 1})});
                break;
            case 56:
                SendWords(type, 0, {Pick({0, 1, 2, 3, -1})});
                break;
            case 61:
                SendWords(type, 0, {Pick({0, 300, -300, 40, 5000}), Pick({0, 300, -300, -40, -5000})});
                break;
            default:
                SendWords(type, 0, {Coordinate(), Coordinate()});
                break;
        }
    }

    // Between events: a few ticks, and now and then a cancel, a pause or a close.
    void Between(const std::filesystem::path& document) {
        // From none to three ticks, so some events arrive before the engine has had any time for
        // the one before.
        for (uint32_t ticks = Below(4); ticks > 0; --ticks)
            Tick();
        switch (Below(60)) {
            case 0:
                SendWords(KX_EVENT_CANCEL, 0, {});
                break;
            case 1:
                SendWords(KX_EVENT_PAUSE, 0, {});
                // Pause and resume are sent together, so the random events themselves never run
                // against a paused engine.
                SendWords(KX_EVENT_ZOOM_FIRST, 0, {});  // refused while paused
                SendWords(KX_EVENT_RESUME, 0, {});
                break;
            case 2:
                SendWords(KX_EVENT_CLOSE, 0, {});
                // The close is ticked to its end before the reopening, which gives the remaining
                // events a document to act on.
                Drain();
                Open(document);
                break;
            default:
                break;
        }
    }

  private:
    uint32_t Below(size_t n) {
        // n must be at least 1: for 0 the upper bound would wrap round to the largest size_t. Pick
        // therefore needs a list that is not empty.
        return static_cast<uint32_t>(std::uniform_int_distribution<size_t>(0, n - 1)(random_));
    }
    int32_t Pick(std::initializer_list<int32_t> values) { return values.begin()[Below(values.size())]; }
    int32_t Coordinate() {
        // Seven in eight lie from -400 to 799, on the 360 x 640 screen or a little off it on
        // either side; the rest are far out, up to the limits of the type, where sums and
        // differences could overflow.
        return Below(8) == 0 ? Pick({INT32_MIN, -100000, 100000, INT32_MAX}) : int32_t(Below(1200)) - 400;
    }

    // All choices draw from this one generator, so adding or removing a draw anywhere changes
    // every event after it.
    std::mt19937 random_;
};

void WritePicture(const std::filesystem::path& path) {
    constexpr int kWidth = 500, kHeight = 700;
    DibPtr dib = CreateDib(kWidth, kHeight, 16);
    ASSERT_TRUE(dib);
    for (int y = 0; y < kHeight; ++y) {
        uint16_t* row = DibRow16(*dib, y);
        // Blocks of 25 x 25 pixels, each of one value: pixel (30, 60) gets 1 * 2113 + 2 * 719 =
        // 3551. The largest, 19 * 2113 + 27 * 719 = 59560, still fits in 16 bits.
        for (int x = 0; x < kWidth; ++x)
            row[x] = static_cast<uint16_t>((x / 25 * 2113 + y / 25 * 719) & 0xFFFF);
    }
    ASSERT_TRUE(SaveDibAsPng(path.c_str(), dib.get()));
}

void WriteDeck(const std::filesystem::path& path) {
    test::QdxBuilder builder(SourceKind::Pptx);
    constexpr int32_t kSlideWidth = 14400, kSlideHeight = 10800;
    for (int slide = 0; slide < 4; ++slide) {
        PageObjectPage& page = builder.AddPage(kSlideWidth, kSlideHeight);
        // The text moves down by 400 a slide and the rectangle's last colour changes too, so no
        // two slides look alike. On the last slide the text box ends at 1920 + 1200 = 3120, still
        // above the rectangle at 4000.
        builder.AddText(page, {.left = 720, .top = 720 + slide * 400, .width = 9000, .height = 1200},
                        u"A slide of the deck");
        builder.AddPrimitive(page, {.left = 1440, .top = 4000, .width = 6000, .height = 3000},
                             PrimitiveType::Rectangle, 0x000000, 0x3060C0 + slide);
    }
    ASSERT_TRUE(builder.Write(path));
}

void WriteGrid(const std::filesystem::path& path) {
    constexpr int kRows = 60, kColumns = 12;
    test::QdxBuilder builder(SourceKind::GridDocument);
    // A grid page is sized in columns and rows, not in lengths.
    PageObjectPage& page = builder.AddPage(kColumns, kRows);
    auto grid = std::make_unique<PageGridInfo>();
    for (int r = 0; r < kRows; ++r) {
        auto row = std::make_unique<GridCellList>();
        // Only the first three of the twelve columns get cells, so most of the grid is empty.
        for (int c = 0; c < 3; ++c) {
            auto cell = std::make_unique<GridCell>();
            cell->text = WString::FromCStr(r % 2 ? "even" : "odd");
            row->cells.push_back(std::move(cell));
        }
        grid->cellLists.push_back(std::move(row));
    }
    // The count is kept apart from the list, so it is set once the last row is in and before the
    // grid is moved into the page.
    grid->cellListCount = static_cast<uint32_t>(grid->cellLists.size());
    page.Append(std::move(grid));
    ASSERT_TRUE(builder.Write(path));
}

TEST(RandomEvents, NoFaultNoHangAndTheNextFileStillOpens) {
    test::ScratchFolder folder;
    const std::filesystem::path pdf = folder.path() / "rectangles.pdf", deck = folder.path() / "deck.qdx",
                                picture = folder.path() / "blocks.png", grid = folder.path() / "sheet.qdx";
    ASSERT_TRUE(test::WriteRectanglesPdf(pdf, 5));
    WriteDeck(deck);
    WritePicture(picture);
    WriteGrid(grid);
    const std::filesystem::path documents[] = {pdf, deck, picture, grid};

    ASSERT_TRUE(Initialize());
    uint32_t seed = 20261228;
    for (const std::filesystem::path& document : documents) {
        SCOPED_TRACE(document.filename().string());
        ASSERT_TRUE(Open(document));
        // Each document starts a generator of its own with the next seed, so its events do not
        // depend on how many draws the earlier documents used.
        EventSource events(seed++);
        for (int i = 0; i < kEventsPerDocument; ++i) {
            events.SendOne();
            events.Between(document);
        }
        // A gesture still held could keep the timer running, so it is ended before the drain that
        // must succeed.
        EndGestures();
        EXPECT_TRUE(Drain()) << "the timer still runs after the host let go";
        SendWords(KX_EVENT_CLOSE, 0, {});
        Drain();
    }
    // Whatever the events left behind, the next file opens and is drawn.
    gHeard.screens = 0;
    ASSERT_TRUE(Open(pdf));
    EXPECT_GT(gHeard.screens, 0);
    KxConfigInfo config{};
    ASSERT_EQ(DvGetConfig(&config), 1);
    // The random events may have left another document on any page; the new one must start on its
    // first.
    EXPECT_EQ(config.currentPage, 1);
    EXPECT_EQ(config.totalPages, 5);
    Finalize();
}

}  // namespace
}  // namespace kx
