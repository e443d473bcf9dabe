// Binary decks through the presentation document: slides in any order, after a cancel, on their
// master pages; masters that repeat their header and footer placeholders; encrypted decks refused.
#include "present/ppt/binary_deck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "base/engine_state.h"
#include "base/fault_injection.h"
#include "base/task.h"
#include "base/zem_try.h"
#include "deck_text.h"
#include "present/model/presentation_document.h"
#include "support/engine_job.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

using namespace kx::test;

constexpr uint32_t kOtherText = 4;
constexpr uint8_t kMasterSlideNumberPlacement = 8;
constexpr uint32_t kShowSlideNumber = 1u << 19;

Bytes NumberShape(uint32_t shapeId) {
    return TextShape(shapeId, {TextHeader(kOtherText), TextChars(u"#*"), Atom(4056, Words({1}))});
}

std::string WriteDeck(const ScratchFolder& folder, const DeckFile& deck) {
    const CompoundFile file = BuildDeckFile(deck);
    return folder.Write("deck.ppt", std::string(file.bytes.begin(), file.bytes.end()));
}

TEST(BinaryDeck, SlidesParseInAnyOrder) {
    auto parsed = ParseSlide({.slides = 3, .slideDrawingMembers = {NumberShape(3074)}}, 3);
    ASSERT_TRUE(parsed->parsed);
    for (int32_t slide : {3, 1, 2, 3}) {
        SlideModel model;
        model.runFormats = &parsed->formats;
        ASSERT_TRUE(parsed->deck->parseSlide(slide, model)) << slide;
        ASSERT_FALSE(model.shapes.empty());
        const SlideParagraph& paragraph = *model.shapes.back()->text->paragraphs.at(0);
        EXPECT_EQ(paragraph.cells.at(1).ch, u'0' + slide);
    }
}

// Anchors at the ends of the 32-bit range: sides and centres are held wide and saturate.
TEST(BinaryDeck, AnchorsAtTheEndsOfTheRangeStayInIt) {
    constexpr int32_t kLow = INT32_MIN + 1, kHigh = INT32_MAX;
    const auto anchor = [](uint16_t type, std::initializer_list<int32_t> sides) {
        Bytes body;
        for (int32_t v : sides)
            PutU32(body, static_cast<uint32_t>(v));
        return Atom(type, body);
    };
    constexpr uint16_t kClientAnchor = 0xF010, kChildAnchor = 0xF00F, kRectangle = 1;
    auto parsed = ParseSlide(
        {.slides = 1,
         .slideDrawingMembers = {
             ShapeContainer(0x801, kRectangle, {},
                            anchor(kClientAnchor, {0, kLow, kHigh, 0})),  // top, left, ...
             ShapeContainer(0x802, kRectangle, {}, anchor(kChildAnchor, {kHigh, kHigh, kLow, kLow})),
         }});
    ASSERT_TRUE(parsed->parsed);
    ASSERT_EQ(parsed->model.shapes.size(), 2u);
    const SlideShape& across = *parsed->model.shapes[0];
    EXPECT_EQ(across.width, INT32_MAX);
    EXPECT_EQ(across.rotationCenterX, int64_t{across.left} + across.width / 2);
    const SlideShape& reversed = *parsed->model.shapes[1];
    EXPECT_EQ(reversed.width, INT32_MAX);
    EXPECT_EQ(reversed.rotationCenterX, INT32_MAX) << "the centre saturates";
}

// A shape's external object reference names its movie or sound in the deck's object list; a shape
// whose client data names nothing takes what its master shape's names.
TEST(BinaryDeck, MoviesAndSoundsNameTheirFiles) {
    const auto reference = [](uint32_t objectId) { return Atom(3009, Words({objectId})); };
    const auto shape = [](uint32_t shapeId, const std::vector<Bytes>& clientData, const Bytes& fopt = {}) {
        std::vector<Bytes> children{Atom(0xF00A, Words({shapeId, 0xA00}), 1)};
        if (!fopt.empty()) children.push_back(fopt);
        children.push_back(Atom(0xF010, Words({576 | 576u << 16, 4032 | 1728u << 16})));
        if (!clientData.empty()) children.push_back(Container(0xF011, clientData));
        return Container(0xF004, children);
    };
    const Bytes objects = Container(
        1033,
        {Atom(1034, Words({2})),
         Container(4102, {Container(4101, {Atom(4100, Words({5, 0})), Atom(4026, Units(u"clip.avi"))})}),
         Container(4109, {Atom(4026, Units(u"tune.mid")), Atom(4100, Words({6, 0}))})});
    const Bytes clusters =
        Container(1035, {Container(0xF000, {Atom(0xF006, Words({0x1000, 3, 4, 2, 1, 0x402, 2, 0x801}))})});
    auto parsed =
        ParseSlide({.slides = 1,
                    .documentExtras = {clusters, objects},
                    .slideDrawingMembers = {shape(0x801, {reference(5)}), shape(0x802, {reference(6)}),
                                            shape(0x803, {reference(9)}),
                                            shape(0x804, {}, FoptRecord({{0x301, 0x401}}))},
                    .masterDrawingMembers = {shape(0x401, {reference(5)})}});
    ASSERT_TRUE(parsed->parsed);
    ASSERT_EQ(parsed->model.shapes.size(), 4u);
    const struct {
        uint8_t kind;
        const char* name;
    } expected[] = {{3, "clip.avi"}, {1, "tune.mid"}, {0, ""}, {3, "clip.avi"}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const SlideShape& s = *parsed->model.shapes[i];
        EXPECT_EQ(s.mediaKind, expected[i].kind) << i;
        const char* name = s.mediaLink.ToCStr();
        EXPECT_STREQ(name ? name : "", expected[i].name) << i;
    }
}

TEST(BinaryDeck, AMasterSlideNumberShowsOnEverySlideThatAsksForIt) {
    // The master's slide-number placeholder is hidden on the master page and drawn on the slide
    // with the slide's number, when the slide's headers and footers show numbers.
    Bytes placeholder;
    PutU32(placeholder, 0);
    placeholder.push_back(kMasterSlideNumberPlacement);
    placeholder.push_back(0);
    placeholder.resize(8, 0);
    const Bytes masterShape = TextShape(
        1026, {TextHeader(kOtherText), TextChars(u"*"), Atom(4056, Words({0}))}, {Atom(3011, placeholder)});
    const struct {
        uint32_t fieldWord;
        std::vector<std::u16string> texts;
    } cases[] = {{kShowSlideNumber, {u"2"}}, {0, {}}};
    for (const auto& [fieldWord, texts] : cases) {
        PlainDeck layout{.slides = 3,
                         .masterDrawingMembers = {masterShape},
                         .slideExtras = {Container(4057, {Atom(4058, Words({fieldWord}))})}};
        auto master = ParseSlide(layout, 0);
        ASSERT_TRUE(master->parsed);
        ASSERT_EQ(master->model.shapes.size(), 1u);
        EXPECT_EQ(master->model.shapes[0]->visible, 0);
        auto slide = ParseSlide(layout, 2);
        ASSERT_TRUE(slide->deck->parseMaster(0, master->model));
        SlideModel model;
        model.runFormats = &slide->formats;
        ASSERT_TRUE(slide->deck->parseSlide(2, model));
        std::vector<std::u16string> shown;
        for (const auto& shape : model.shapes)
            if (shape->text && shape->visible)
                shown.push_back(u"" + std::u16string(1, shape->text->paragraphs.at(0)->cells.at(0).ch));
        EXPECT_EQ(shown, texts) << fieldWord;
    }
}

TEST(BinaryDeck, AMissingBackgroundPictureLeavesTheRestOfTheMaster) {
    constexpr uint16_t kFillType = 0x180, kFillColor = 0x181, kFillBlip = 0x4186, kFillSet = 0x1BF;
    constexpr uint32_t kPictureFill = 3, kFilled = 0x00100010, kBackgroundShape = 0xA00 | 1u << 10;
    const Bytes background = Container(
        0xF004,
        {Atom(0xF00A, Words({1025, kBackgroundShape}), 1),
         FoptRecord(
             {{kFillType, kPictureFill}, {kFillColor, 0x0000FF}, {kFillBlip, 9}, {kFillSet, kFilled}})});
    auto master = ParseSlide(
        {.slides = 1, .masterDrawingMembers = {NumberShape(1026)}, .masterBackground = background}, 0);
    ASSERT_TRUE(master->parsed);
    EXPECT_EQ(master->model.shapes.size(), 1u);
    ASSERT_NE(master->model.background, nullptr);
    EXPECT_EQ(master->model.background->kind, SlideFillKind::Solid);
    EXPECT_EQ(master->model.background->color, SlideRgb({255, 0, 0}));
}

// Gives the NotesAtom that names slide `from` the slide id `to`.
void RenameNotesSlide(Bytes& document, uint32_t from, uint32_t to) {
    Bytes pattern;
    PutU16(pattern, 0);
    PutU16(pattern, 1009);
    PutU32(pattern, 8);  // the slide id and the flags
    PutU32(pattern, from);
    const auto at = std::search(document.begin(), document.end(), pattern.begin(), pattern.end());
    ASSERT_NE(at, document.end());
    for (int i = 0; i < 4; ++i)
        at[8 + i] = uint8_t(to >> (8 * i));
}

// A slide's notes are the first notes text on the notes page that its SlideAtom names and that
// names the slide back, with its paragraph and line marks as line feeds.
TEST(BinaryDeck, ASlidesNotesAreTheNotesTextOfItsNotesPage) {
    constexpr uint32_t kNotesText = 2;
    const Bytes number = TextShape(4097, {TextHeader(kOtherText), TextChars(u"12")});
    const Bytes notes = TextShape(4098, {TextHeader(kNotesText), TextChars(u"One\rTwo\vthree\r\r")});
    const Bytes bytes = TextShape(4099, {TextHeader(kNotesText), Atom(4008, {'P', 'l', 'a', 'i', 'n'})});
    DeckFile file =
        BuildPlainDeck({.slides = 4, .notesDrawingMembers = {{number, notes}, {}, {bytes}, {notes}}});
    // Slide 4's notes page says it belongs to slide 3.
    RenameNotesSlide(file.document, 256 + 3, 256 + 2);
    OpenedDeck opened = OpenDeck(BuildDeckFile(file));
    ASSERT_TRUE(opened.readOk);
    const std::unique_ptr<PptDeck> deck = MakeBinaryDeck(std::move(opened.deck));
    const std::u16string expected[] = {u"", u"One\nTwo\nthree", u"", u"Plain", u"", u""};
    for (int32_t slide = 0; slide <= 5; ++slide) {
        const WString text = deck->slideNotes(slide);
        EXPECT_EQ(std::u16string(text.Units(), text.Length()), expected[slide]) << slide;
    }
}

class BinaryDeckLoading : public ::testing::Test {
  protected:
    void SetUp() override { GetEngineState().lastError = kNoError; }
    void TearDown() override {
        ReleasePresentationDocument();
        ClearFaults();
    }
    SlideLoadRequest request(int32_t page) const {
        return {.path = path.c_str(), .page = page, .noRendering = false, .openDeck = &OpenBinaryDeck};
    }
    ScratchFolder folder;
    std::string path;
};

TEST_F(BinaryDeckLoading, SlidesOpenInAnyOrderAndAfterACancel) {
    path = WriteDeck(folder, BuildPlainDeck({.slides = 3, .slideDrawingMembers = {NumberShape(3074)}}));
    for (int32_t page : {3, 1}) {
        PptxSlideLoadResult result;
        ASSERT_TRUE(PptLoadSlide(request(page), result)) << page;
        ASSERT_TRUE(result.page);
        EXPECT_EQ(result.pageCount, 3);
        EXPECT_NE(result.masterPage, nullptr) << "every slide finds its master's page";
        EXPECT_FALSE(CurrentPresentation()->deck()->fileIsOpen()) << "no file is held between requests";
    }
    int cancelCode = 0;
    bool reopened = false, cancelledHasPage = true, closedAfterCancel = false;
    test::RunAsJob([&] {
        PptxSlideLoadResult cancelled;
        CancelAtYield(1);
        cancelCode = zem_try([&] { PptLoadSlide(request(2), cancelled); }, [](int) {});
        cancelledHasPage = bool(cancelled.page);
        closedAfterCancel = !CurrentPresentation()->deck()->fileIsOpen();
        PptxSlideLoadResult again;
        reopened = PptLoadSlide(request(2), again) && again.page;
    });
    EXPECT_NE(cancelCode, 0);
    EXPECT_FALSE(cancelledHasPage);
    EXPECT_TRUE(closedAfterCancel);
    EXPECT_TRUE(reopened);
}

TEST_F(BinaryDeckLoading, ADeckWithoutSlidesShowsOnePageOnItsMaster) {
    path = WriteDeck(folder, BuildPlainDeck({.slides = 0}));
    PptxSlideLoadResult result;
    ASSERT_TRUE(PptLoadSlide(request(1), result));
    EXPECT_EQ(CurrentPresentation()->pageCount, 1);
    EXPECT_EQ(CurrentPresentation()->builder().Document().masterPages.size(), 2u)
        << "the master's page and its background's";
}

TEST_F(BinaryDeckLoading, ASlideThatLeavesOutItsMastersShapesShowsOnlyItsBackground) {
    constexpr uint16_t kFillColor = 0x181, kFillSet = 0x1BF;
    constexpr uint32_t kFilled = 0x00100010, kBackgroundShape = 0xA00 | 1u << 10;
    const Bytes background = Container(0xF004, {Atom(0xF00A, Words({1025, kBackgroundShape}), 1),
                                                FoptRecord({{kFillColor, 0x0000FF}, {kFillSet, kFilled}})});
    const auto countOf = [](const PageObjectPage& page, uint16_t type) {
        int n = 0;
        for (size_t i = 0; i < page.GetObjectCount(); ++i)
            if (auto* shape = ObjectAs<PageShape>(page.GetObject(i)); shape && shape->type == type) ++n;
        return n;
    };
    constexpr uint16_t kSlideBackground = 401, kRectangle = 1;
    const struct {
        uint16_t slideFlags;
        int masterShapes;
    } cases[] = {{7, 1}, {6, 0}};
    for (const auto& [slideFlags, masterShapes] : cases) {
        ReleasePresentationDocument();
        path = WriteDeck(folder, BuildPlainDeck({.slides = 1,
                                                 .masterDrawingMembers = {ShapeContainer(1026, kRectangle)},
                                                 .masterBackground = background,
                                                 .slideFlags = slideFlags}));
        PptxSlideLoadResult result;
        ASSERT_TRUE(PptLoadSlide(request(1), result)) << slideFlags;
        ASSERT_NE(result.masterPage, nullptr) << slideFlags;
        EXPECT_EQ(countOf(*result.masterPage, kRectangle), masterShapes) << slideFlags;
        EXPECT_EQ(countOf(*result.masterPage, kSlideBackground), 1) << slideFlags;
    }
}

TEST_F(BinaryDeckLoading, AnEncryptedDeckIsRefused) {
    DeckFile deck = BuildPlainDeck({.slides = 1});
    deck.currentUser = CurrentUser(0, 0xF3D1C4DF);
    path = WriteDeck(folder, deck);
    PptxSlideLoadResult result;
    EXPECT_FALSE(PptLoadSlide(request(1), result));
    EXPECT_EQ(GetEngineState().lastError, kPptEncrypted);
    EXPECT_FALSE(result.page);
}

}  // namespace
}  // namespace kx
