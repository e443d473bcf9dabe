// The host's view of the engine: the configuration record and the viewer properties, which
// the host writes and reads back through the exported functions.
#include <gtest/gtest.h>

#include <cstring>

#include "kxengine/kxengine.h"

namespace kx {
namespace {

// Does nothing with its event: the tests here judge return values and the records read back, so a
// listener is needed only to fill the parameter.
void Listener(const KxResultEvent*) {}

class ViewerPropertiesTest : public ::testing::Test {
  protected:
    // Each test starts from a freshly initialised engine with a 480 by 800 screen. The margin
    // cases rest on these sizes: the smaller side is 480, so the limit is 240. A failed assertion
    // here makes GoogleTest skip the test body.
    void SetUp() override {
        KxInitializeEvent event{};
        event.type = KX_EVENT_INITIALIZE;
        event.screenWidth = 480;
        event.screenHeight = 800;
        ASSERT_EQ(DvSetGUIEvent(&event, &Listener), KX_OK);
    }
    // GoogleTest calls this even when SetUp failed, so the finalize event is sent in that case
    // too.
    void TearDown() override {
        KxFinalizeEvent event{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
        DvSetGUIEvent(&event, &Listener);
    }
    // Writes the properties with one change and reads them back.
    template <class Change>
    static KxViewerProperties RoundTrip(Change change) {
        // Reading first fills the record with the engine's present values, so the write that
        // follows alters only what the change touches. Writing a zeroed record instead would also
        // submit 0 for the other fields.
        KxViewerProperties properties{};
        DvGetViewerProperties(&properties);
        change(properties);
        DvSetViewerProperties(&properties);
        // A second, zeroed record is used so that the result shows what the engine stored and not
        // what the caller wrote.
        KxViewerProperties back{};
        DvGetViewerProperties(&back);
        return back;
    }
};

TEST_F(ViewerPropertiesTest, DefaultsSurviveARoundTrip) {
    KxViewerProperties before{};
    DvGetViewerProperties(&before);
    const KxViewerProperties after = RoundTrip([](KxViewerProperties&) {});
    // Comparing the whole record also covers the fields that have no check of their own below.
    EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
    EXPECT_EQ(after.optionPercent, 25);
    EXPECT_EQ(after.printLayoutWords[1], 180);
    EXPECT_EQ(after.optionFlags112[1], 1);
}

// A rejected value may be rounded, clamped, masked, replaced by a default or ignored, depending on
// the field. Each row writes one field and states what must be read back.
TEST_F(ViewerPropertiesTest, EachFieldKeepsItsSetRule) {
    const struct {
        const char* what;
        // Plain function pointers, so the lambdas in the table must not capture anything.
        void (*write)(KxViewerProperties&);
        bool (*holds)(const KxViewerProperties&);
    } cases[] = {
        {"shadow 1 is 2", [](auto& p) { p.pageShadowWidth = 1; },
         [](auto& p) { return p.pageShadowWidth == 2; }},
        {"shadow 7 is 4", [](auto& p) { p.pageShadowWidth = 7; },
         [](auto& p) { return p.pageShadowWidth == 4; }},
        {"shadow 0 stays", [](auto& p) { p.pageShadowWidth = 0; },
         [](auto& p) { return p.pageShadowWidth == 0; }},
        {"style 9 is 3", [](auto& p) { p.pageShadowStyle = 9; },
         [](auto& p) { return p.pageShadowStyle == 3; }},
        {"reserved colour bits give the default", [](auto& p) { p.colours[4] = 0x10FFFFFF; },
         [](auto& p) { return p.colours[4] == 0x975300; }},
        {"a plain colour is kept", [](auto& p) { p.colours[0] = 0x123456; },
         [](auto& p) { return p.colours[0] == 0x123456; }},
        {"thumbnails at most 100", [](auto& p) { p.maxThumbnails = 500; },
         [](auto& p) { return p.maxThumbnails == 100; }},
        {"percent 0 is 25", [](auto& p) { p.optionPercent = 0; },
         [](auto& p) { return p.optionPercent == 25; }},
        {"percent 99 kept", [](auto& p) { p.optionPercent = 99; },
         [](auto& p) { return p.optionPercent == 99; }},
        {"switch 7 is 1", [](auto& p) { p.optionSwitch48 = 7; },
         [](auto& p) { return p.optionSwitch48 == 1; }},
        {"flag 2 is 0", [](auto& p) { p.optionFlags40[1] = 2; },
         [](auto& p) { return p.optionFlags40[1] == 0; }},
        {"low byte kept", [](auto& p) { p.optionBytes56[0] = 0x1234; },
         [](auto& p) { return p.optionBytes56[0] == 0x34; }},
        {"low word kept", [](auto& p) { p.optionWords64[1] = 0x12345; },
         [](auto& p) { return p.optionWords64[1] == 0x2345; }},
        {"notice cleared", [](auto& p) { p.engineNotice = 1; }, [](auto& p) { return p.engineNotice == 0; }},
        {"margin below half the side kept", [](auto& p) { p.fitMargin = 239; },
         [](auto& p) { return p.fitMargin == 239; }},
        {"margin of half the side ignored, 239 kept", [](auto& p) { p.fitMargin = 240; },
         [](auto& p) { return p.fitMargin == 239; }},
        {"negative margin ignored, 239 kept", [](auto& p) { p.fitMargin = -1; },
         [](auto& p) { return p.fitMargin == 239; }},
        {"device option 2 is 0", [](auto& p) { p.deviceModelOption = 2; },
         [](auto& p) { return p.deviceModelOption == 0; }},
    };
    // The rows share one engine, and each round trip starts from what the previous one left. Their
    // order therefore matters: the two ignored margins read back 239 only because an earlier row
    // stored it.
    for (const auto& c : cases)
        EXPECT_TRUE(c.holds(RoundTrip(c.write))) << c.what;
}

TEST_F(ViewerPropertiesTest, ConfigWithoutADocument) {
    KxConfigInfo config{};
    // A stale count, so that the 0 expected below proves that the call overwrites the field.
    config.totalPages = 99;
    ASSERT_EQ(DvGetConfig(&config), 1);
    EXPECT_EQ(config.totalPages, 0);
    EXPECT_EQ(config.continuousMode, 0);
    EXPECT_EQ(config.slideShowBits, -1);
    EXPECT_EQ(config.onlyOnePage, 0);
    EXPECT_EQ(DvGetConfig(nullptr), 0);
}

TEST_F(ViewerPropertiesTest, AScreenTurnWithoutADocumentIsKeptForTheNextOne) {
    // The sides of SetUp swapped. The smaller one is 480 in both positions, so the margin limit
    // stays at 240.
    int width = 800, height = 480;
    EXPECT_EQ(DvPivotScreen(1, &width, &height, &Listener), nullptr);
    EXPECT_EQ(DvPivotScreen(1, nullptr, &height, &Listener), nullptr);
    int zero = 0;
    // Had a width of 0 been taken as the new screen, the margin of 239 could not be accepted
    // below.
    EXPECT_EQ(DvPivotScreen(0, &zero, &height, &Listener), nullptr);
    EXPECT_EQ(DvShowMasterPage(1, &Listener), 0);
    KxViewerProperties properties{};
    DvGetViewerProperties(&properties);
    properties.fitMargin = 239;  // half the new smaller side, 240, is refused
    DvSetViewerProperties(&properties);
    DvGetViewerProperties(&properties);
    EXPECT_EQ(properties.fitMargin, 239);
    // The record still holds 239 from the last read, so reading 239 again after this write means
    // that 240 was ignored.
    properties.fitMargin = 240;
    DvSetViewerProperties(&properties);
    DvGetViewerProperties(&properties);
    EXPECT_EQ(properties.fitMargin, 239);
}

}  // namespace
}  // namespace kx
