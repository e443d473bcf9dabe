// The notes text of a slide as the host asks for it: its length in UTF-16 units and its UTF-8
// text, for a binary deck and a package deck with notes on one slide and none on the other.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/document/viewer_document.h"
#include "kxengine/kxengine.h"
#include "present/ppt/deck_builder.h"
#include "present/ppt/deck_text.h"
#include "present/pptx/deck_builder.h"
#include "support/engine_session.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

// "Pack the café" and a line of its own, the way each deck kind marks its paragraphs and breaks.
const std::string kNotesUtf8 =
    "Pack the caf\xC3\xA9\nBring \xE2\x82\xAC"
    "5\nand a map";
constexpr int kNotesUnits = 32;
constexpr uint32_t kNotesText = 2, kOtherText = 4;

bool gTimer = false;

void Listener(const KxResultEvent* result) {
    test::TrackTimer(result, gTimer);
}

std::string BinaryDeckWithNotesOnSlideOne() {
    using namespace test;
    const Bytes notesBody =
        TextShape(4097, {TextHeader(kNotesText), TextChars(u"Pack the caf\u00E9\rBring \u20AC"
                                                           u"5\vand a map\r")});
    const Bytes slideImage = TextShape(4098, {TextHeader(kOtherText), TextChars(u"not the notes")});
    const DeckFile deck = BuildPlainDeck({.slides = 2, .notesDrawingMembers = {{slideImage, notesBody}}});
    const CompoundFile file = BuildDeckFile(deck);
    return {file.bytes.begin(), file.bytes.end()};
}

std::string PackageDeckWithNotesOnSlideOne() {
    const std::string box = R"(<a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm>)";
    const std::string notes =
        R"(<p:notes xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
        R"( xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main"><p:cSld><p:spTree>)" +
        test::Shape(2, box, "", R"(<p:ph type="sldImg"/>)") +
        test::Shape(3, box,
                    test::Para("Pack the caf\xC3\xA9") +
                        "<a:p><a:r><a:t>Bring \xE2\x82\xAC"
                        "5</a:t></a:r><a:br/><a:r><a:t>and a map</a:t></a:r>"
                        "</a:p><a:p/>",
                    R"(<p:ph type="body" idx="1"/>)") +
        "</p:spTree></p:cSld></p:notes>";
    test::DeckSpec spec;
    spec.slides.push_back(
        {.shapes = test::Shape(4, box, test::Para("Slide one")),
         .related = {
             {.id = "rId7", .type = "notesSlide", .target = "notesSlides/notesSlide1.xml", .data = notes}}});
    spec.slides.push_back({.shapes = test::Shape(4, box, test::Para("Slide two"))});
    return test::BuildDeck(spec);
}

class SlideNotesTest : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        const std::string kind = GetParam();
        const std::string bytes =
            kind == "ppt" ? BinaryDeckWithNotesOnSlideOne() : PackageDeckWithNotesOnSlideOne();
        ASSERT_EQ(test::InitializeEngine({480, 800, 160}, &Listener), KX_OK);
        ASSERT_EQ(test::OpenDocument(folder_.Write("notes." + kind, bytes), &Listener), KX_OK);
        test::TickWhile(gTimer, &Listener);
        ASSERT_NE(GetCurrentDocument(), nullptr);
    }
    void TearDown() override { test::FinalizeEngine(&Listener); }

    test::ScratchFolder folder_;
};

TEST_P(SlideNotesTest, TheNotesOfASlideReachTheHostAsUtf8) {
    EXPECT_EQ(DvGetSlideNoteStringLength(1), kNotesUnits);
    char text[64];
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(DvGetSlideNoteString(text, sizeof text, 1), 1);
    EXPECT_EQ(std::string(text), kNotesUtf8);
    // Asked again, the slide's notes come from what the document keeps.
    EXPECT_EQ(DvGetSlideNoteStringLength(1), kNotesUnits);
    EXPECT_EQ(GetCurrentDocument()->slideNotes.size(), 1u);
}

// A slide without notes, one outside the deck and a buffer too small all answer 0 and leave the
// buffer as it was.
TEST_P(SlideNotesTest, NoNotesOrNoRoomLeaveTheBufferAlone) {
    const struct {
        int slide;
        int size;
    } cases[] = {{2, 64}, {0, 64}, {3, 64}, {-1, 64}, {1, int(kNotesUtf8.size())}, {1, 1}};
    for (const auto& [slide, size] : cases) {
        if (slide != 1) {
            EXPECT_EQ(DvGetSlideNoteStringLength(slide), 0) << slide;
        }
        char text[64];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(DvGetSlideNoteString(text, size, slide), 0) << slide << " " << size;
        EXPECT_EQ(std::string(text, sizeof text), std::string(sizeof text, 'x')) << slide << " " << size;
    }
    char text[64];
    EXPECT_EQ(DvGetSlideNoteString(text, int(kNotesUtf8.size()) + 1, 1), 1);
}

INSTANTIATE_TEST_SUITE_P(DeckKinds, SlideNotesTest, ::testing::Values("ppt", "pptx"));

}  // namespace
}  // namespace kx
