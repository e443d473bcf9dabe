// Shared by the text tests: the engine over Debian's installed faces, and a sink that records
// what the engine hands it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/text/font_engine.h"
#include "graphics/text/glyph_bitmap.h"

namespace kx::test {

// Builds the engine's inputs from fixed absolute paths, so tests that expect a given slot, family
// or glyph measurement depend on these faces being installed. Slot order matters: the text tests
// expect Arial in slot 1 and Courier New in slot 3.
inline FontSources DebianFontSources() {
    FontSources s;
    s.gothic = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
    s.symbol = "/usr/share/fonts/opentype/urw-base35/StandardSymbolsPS.otf";
    s.dingbat = "/usr/share/wine/fonts/wingding.ttf";
    const char* slots[] = {
        "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationMono-Regular.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
    };
    // The bound is kSlotCount rather than the array's length, so raising it means adding paths
    // above, or this loop reads past the end.
    for (int i = 0; i < FontSources::kSlotCount; ++i)
        s.slots[i] = slots[i];
    // systemCount serves as write index and final count, so it has to start at zero.
    for (const char* path :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
          "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
          "/usr/share/fonts/truetype/tlwg/Loma.ttf", "/usr/share/fonts/truetype/nanum/NanumGothic.ttf"})
        s.system[s.systemCount++] = path;
    return s;
}

// Creates the engine for one test and destroys it afterwards.
class FontEngineTest : public ::testing::Test {
  protected:
    // A fatal failure here makes GoogleTest skip the test body, so tests can use the engine
    // without a null check; TearDown still runs.
    void SetUp() override { ASSERT_NE(CreateFontEngine(DebianFontSources()), nullptr); }
    void TearDown() override { DestroyFontEngine(); }
};

struct Blit {
    int32_t x, y;
    uint32_t color;
    int32_t width, rows, left, topOffset;
    // Own copy of the ByteSize() bytes, so a record stays comparable after the cache has dropped
    // or reused the glyph it came from.
    std::vector<uint8_t> bits;
};

class RecordingSink : public GlyphSink {
  public:
    int32_t Width() const override { return 2000; }
    int32_t Height() const override { return 2000; }
    void BlitGlyph(int32_t x, int32_t y, const GlyphBitmap& g, uint32_t color) override {
        blits.push_back({x, y, color, g.width, g.rows, g.left, g.topOffset,
                         std::vector<uint8_t>(g.bits, g.bits + g.ByteSize())});
    }
    std::vector<Blit> blits;
};

}  // namespace kx::test
