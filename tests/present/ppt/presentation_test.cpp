/*
 * Checks how a deck is opened and indexed, from the current user record through the edit chain and
 * persist directory to the masters, the requested slide and the document's lists. Most tests build
 * a plain deck in memory, change one part of it, open it through OpenDeck and look at what the
 * presentation reports. Others call the record search and the connector binding directly, or go
 * through PptOpenPresentation with files on disk. The expected ids follow from the numbering of
 * BuildPlainDeck, so a change there shows up here.
 */
#include "present/ppt/presentation.h"

#include <gtest/gtest.h>

#include "deck_fixture.h"
#include "present/model/slide_model.h"
#include "present/ppt/slide_drawing.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

using namespace kx::test;

// Copies the face into a u16string so that it can be compared with a literal.
std::u16string Face(const FontEntry& font) {
    return {font.face.begin(), font.face.end()};
}

TEST(PptPresentation, ReadsTheMastersAndOnlyTheRequestedSlide) {
    auto opened = OpenDeck(BuildDeckFile(BuildPlainDeck({.slides = 3})), 2);
    ASSERT_TRUE(opened.readOk);
    const PptPresentation& deck = *opened.deck;

    ASSERT_EQ(deck.masters().size(), 1u);
    EXPECT_EQ(deck.masters()[0].persist.slideId, kMasterSlideId);
    EXPECT_TRUE(deck.masters()[0].read);
    EXPECT_TRUE(deck.masters()[0].styles.has_value());

    // The notes pages' list comes after the slides' and is never taken for them.
    EXPECT_EQ(deck.slideCount(), 3u);
    ASSERT_NE(deck.requestedSlide(), nullptr);
    const SlideEntry& slide = *deck.requestedSlide();
    // Slide ids start at 256, so the second slide has 256 + 1 = 257. Its drawing is number 3,
    // because the master's drawing takes number 1 and the slides follow from 2.
    EXPECT_EQ(slide.persist.slideId, 257u);
    EXPECT_EQ(slide.slide.masterId, kMasterSlideId);
    EXPECT_EQ(slide.drawingId, 3u);
    EXPECT_TRUE(slide.followsEverything());
    // The styles are compared by address: the lookup must return the master's own object, not an
    // equal one.
    EXPECT_EQ(MasterStylesFor(deck, slide), &*deck.masters()[0].styles);

    ASSERT_EQ(deck.fonts().size(), 3u);
    EXPECT_EQ(Face(deck.fonts()[1]), u"Times New Roman");
    EXPECT_EQ(deck.documentAtom().slideWidth, 5760);
    EXPECT_TRUE(deck.drawingContainer(1).has_value());
}

// The number is passed by reference and comes back clamped: 0 becomes 1 and 9 becomes 3 in a deck
// of three. The slide id shows that the slide read is the one reported.
TEST(PptPresentation, RequestedSlideIsClampedToTheDeck) {
    const struct {
        uint16_t asked, taken;
        uint32_t slideId;
    } cases[] = {{0, 1, 256}, {1, 1, 256}, {3, 3, 258}, {9, 3, 258}};
    const CompoundFile file = BuildDeckFile(BuildPlainDeck({.slides = 3}));
    for (const auto& [asked, taken, slideId] : cases) {
        auto opened = OpenDeck(file, asked);
        ASSERT_TRUE(opened.readOk) << asked;
        EXPECT_EQ(opened.slide, taken) << asked;
        EXPECT_EQ(opened.deck->requestedSlide()->persist.slideId, slideId) << asked;
    }
}

TEST(PptPresentation, TheSelectionAnswersForItsEntryAndNothingForAnotherList) {
    auto opened = OpenDeck(BuildDeckFile(BuildPlainDeck({.slides = 3})), 2);
    ASSERT_TRUE(opened.readOk);
    PptPresentation& deck = *opened.deck;
    constexpr uint32_t kMasters = 0, kSlides = 1, kNoList = 2;

    // The slide list holds only the requested slide, so index 0 is slide 2 of the deck, with id
    // 257.
    deck.selectEntry(0, kSlides);
    EXPECT_EQ(deck.selectedSlideId(), 257u);
    EXPECT_TRUE(deck.entryHasMaster(0, kSlides));
    EXPECT_FALSE(deck.entryHasMaster(0, kMasters));
    EXPECT_EQ(deck.masterIndexOf(0, kSlides), 0u);
    SlideModel model;
    deck.prepareSlideModel(0, kSlides, model);
    // The model keeps the id in a signed field without its top bit: 0x80000001 becomes 1.
    EXPECT_EQ(model.masterId, int32_t(kMasterSlideId & 0x7FFFFFFF));
    EXPECT_EQ(model.pageKind, 7);
    ByteReader in(deck.stream());
    PptRecordHeader header;
    ASSERT_TRUE(deck.seekSelectedEntry(in, &header));
    EXPECT_EQ(header.type, RecordType::Slide);
    // Seeking consumes the record header as well, so the caller can read the body at once.
    EXPECT_EQ(in.position(), header.bodyStart());

    // Past the end of a list, or in a list that does not exist, nothing answers.
    for (const auto& [index, list] : {std::pair<size_t, uint32_t>{1, kSlides}, {0, kNoList}}) {
        // Index 1 is past the end although the deck has three slides, because a single entry was
        // read into the list.
        deck.selectEntry(index, list);
        EXPECT_EQ(deck.selectedSlideId(), 0u) << list;
        EXPECT_EQ(deck.entryMasterId(index, list), 0u) << list;
        EXPECT_FALSE(deck.entryHasMaster(index, list)) << list;
        EXPECT_FALSE(deck.seekSelectedEntry(in, nullptr)) << list;
    }
    EXPECT_EQ(deck.slideList(kNoList), nullptr);
    EXPECT_EQ(deck.masterIndexOf(0, kNoList), 2u);
}

// Each record is an 8-byte header and one 4-byte word, so they start at 0, 12, 24 and 36 in a
// stream of 48 bytes. The word tells which record was found.
TEST(PptPresentation, FindNthRecordSkipsOtherTypesAndReturnsWhenNoneIsLeft) {
    Bytes stream;
    for (const Bytes& record : {Atom(0x0FA0, Words({1})), Atom(0x03EF, Words({2})), Atom(0x0FA8, Words({3})),
                                Atom(0x03EF, Words({4}))})
        stream.insert(stream.end(), record.begin(), record.end());
    const auto a = RecordType(0x03EF), b = RecordType(0x0FA8);
    // `n` counts from 0 over records of either wanted type together. The first record matches
    // neither and is passed over, so n = 0 gives the value 2, n = 1 the 0x0FA8 record with 3, and
    // n = 3 finds nothing.
    const struct {
        uint32_t n;
        bool found;
        uint32_t value;
    } cases[] = {{0, true, 2}, {1, true, 3}, {2, true, 4}, {3, false, 0}};
    for (const auto& c : cases) {
        ByteReader in(stream);
        PptRecordHeader header;
        EXPECT_EQ(PptPresentation::findNthRecord(in, a, b, uint32_t(stream.size()), &header, c.n), c.found)
            << c.n;
        if (c.found) {
            EXPECT_EQ(in.u32(), c.value) << c.n;  // the reader stands at the body
        } else {
            // A failed search puts the reader back where it began and leaves it usable, so a
            // caller can go on to search for something else.
            EXPECT_EQ(in.position(), 0u);
            EXPECT_FALSE(in.failed());
        }
    }
    // Without a header the reader is left at the record's start; a record past the end is not found.
    ByteReader in(stream);
    ASSERT_TRUE(PptPresentation::findNthRecord(in, b, b, uint32_t(stream.size()), nullptr, 0));
    EXPECT_EQ(in.position(), 24u);
    ByteReader cut(stream);
    // The wanted record starts at 24 and its header alone runs to 32, so an end of 30 cuts it off.
    EXPECT_FALSE(PptPresentation::findNthRecord(cut, b, b, 30, nullptr, 0));
    EXPECT_EQ(cut.position(), 0u);
}

TEST(PptPresentation, LaterRequestsRebuildOnlyTheSlideList) {
    auto opened = OpenDeck(BuildDeckFile(BuildPlainDeck({.slides = 3})), 1);
    ASSERT_TRUE(opened.readOk);
    const SlideEntry* master = opened.deck->masters().data();
    uint16_t slide = 3;
    ASSERT_TRUE(opened.deck->readSlideLists(slide));
    ASSERT_TRUE(opened.deck->readSlides(slide));
    // The same address means that the master list was neither rebuilt nor moved, so pointers into
    // it outlive a change of slide.
    EXPECT_EQ(opened.deck->masters().data(), master);
    EXPECT_EQ(opened.deck->requestedSlide()->persist.slideId, 258u);
    EXPECT_EQ(opened.deck->requestedSlide()->drawingId, 4u);
}

// The second edit is appended to the finished stream and names the first as its predecessor. Its
// directory lists only persist id 3, so the document and the master must still be found through
// the older edit.
TEST(PptPresentation, NewerEditWins) {
    DeckFile file = BuildPlainDeck({.slides = 1});
    DeckStream stream;
    stream.bytes = file.document;
    // The second edit saves slide 1 again with another drawing.
    stream.placePersist(3, Container(1006, {SlideAtomRecord(kMasterSlideId), DrawingRecord(9, {})}));
    ByteReader user(file.currentUser);
    // The record header, a size field and the token take 8 + 4 + 4 = 16 bytes; the offset of the
    // current edit comes next.
    user.skip(16);
    const uint32_t firstEdit = user.u32();
    const uint32_t edit = stream.addEdit(1, firstEdit);
    file.document = stream.bytes;
    file.currentUser = CurrentUser(edit);

    auto opened = OpenDeck(BuildDeckFile(file));
    ASSERT_TRUE(opened.readOk);
    EXPECT_EQ(opened.deck->requestedSlide()->drawingId, 9u);
    // Both directories are counted in full, four entries and one, so the replaced entry for id 3
    // stays in the count.
    EXPECT_EQ(opened.deck->persistDirectory().entryCount(), 4u + 1u);
}

// Each hostile or foreign deck ends in its result code.
TEST(PptPresentation, DamagedDecksEndInAResultCode) {
    // Swaps only the current user stream of an otherwise sound deck, so a refusal can come from
    // nothing else.
    auto withCurrentUser = [](Bytes user) {
        DeckFile file = BuildPlainDeck({});
        file.currentUser = std::move(user);
        return BuildDeckFile(file);
    };
    auto withEditLoop = [] {
        DeckFile file = BuildPlainDeck({.slides = 1});
        DeckStream stream;
        stream.bytes = file.document;
        // An edit whose previous edit is itself.
        const auto at = static_cast<uint32_t>(stream.bytes.size()) + 8;  // after its empty directory
        // The loop depends on addEdit writing the directory before the edit and on nothing being
        // pending. A placePersist on this stream would lengthen the directory, and `at` would no
        // longer be the edit's own offset.
        const uint32_t edit = stream.addEdit(1, at);
        file.document = stream.bytes;
        file.currentUser = CurrentUser(edit);
        return BuildDeckFile(file);
    };
    auto withLastView = [] {
        DeckStream stream;
        stream.placePersist(1, Container(1000, {DocumentAtomRecord()}));
        const uint32_t edit = stream.addEdit(1, 0, 17);
        return BuildDeckFile({.document = stream.bytes, .currentUser = CurrentUser(edit)});
    };
    auto withoutDocument = [] {
        DeckStream stream;
        stream.placePersist(1, Container(1000, {DocumentAtomRecord()}));
        // The edit names document persist id 7, while the directory lists only id 1.
        const uint32_t edit = stream.addEdit(7);
        return BuildDeckFile({.document = stream.bytes, .currentUser = CurrentUser(edit)});
    };
    auto withoutFonts = [] {
        DeckStream stream;
        stream.placePersist(1, Container(1000, {DocumentAtomRecord()}));
        const uint32_t edit = stream.addEdit(1);
        return BuildDeckFile({.document = stream.bytes, .currentUser = CurrentUser(edit)});
    };
    // The directory and edit are written by hand because addEdit would produce a matching pair.
    // The first directory word packs the first id into its low 20 bits and the count into the 12
    // above them: 1 | (200 << 20) announces ids 1 to 200, but a single offset follows.
    auto withOverlongRun = [] {
        DeckStream stream;
        stream.place(Container(1000, {DocumentAtomRecord()}));
        // A run of 200 offsets in a directory that holds one.
        const uint32_t directory = stream.place(Atom(6002, Words({1 | (200u << 20), 0})));
        // The third word is the previous edit, where 0 ends the chain; then come the directory's
        // offset and the document's persist id. The 16-bit value after the words is the last view.
        Bytes edit = Words({0, 0x03000000, 0, directory, 1, 2});
        PutU16(edit, 1);
        PutU16(edit, 0);
        const uint32_t at = stream.place(Atom(4085, edit));
        return BuildDeckFile({.document = stream.bytes, .currentUser = CurrentUser(at)});
    };
    auto withEncryptedSummary = [] {
        DeckFile file = BuildPlainDeck({});
        // The stream's presence is enough for the Encrypted result; its three bytes are no real
        // summary.
        file.extra.push_back({"EncryptedSummary", {1, 2, 3}});
        return BuildDeckFile(file);
    };
    auto withoutPowerPoint = [] { return BuildCompoundFile({{"WordDocument", Bytes(600, 0)}}); };

    const struct {
        const char* name;
        CompoundFile file;
        PptResult result;
    } cases[] = {
        {"encrypted current user", withCurrentUser(CurrentUser(0, 0xF3D1C4DF)), PptResult::Encrypted},
        {"encrypted summary", withEncryptedSummary(), PptResult::Encrypted},
        {"bad token", withCurrentUser(CurrentUser(40, 0x12345678)), PptResult::Damaged},
        {"no current user", withCurrentUser({}), PptResult::Damaged},
        {"edit past the stream", withCurrentUser(CurrentUser(0x7FFFFFF0)), PptResult::Damaged},
        {"edit chain loop", withEditLoop(), PptResult::Damaged},
        {"last view above 16", withLastView(), PptResult::Damaged},
        {"document persist id unknown", withoutDocument(), PptResult::Damaged},
        {"no fonts", withoutFonts(), PptResult::Damaged},
        {"persist run past its record", withOverlongRun(), PptResult::Damaged},
    };
    for (const auto& c : cases) {
        auto opened = OpenDeck(c.file);
        EXPECT_FALSE(opened.readOk) << c.name;
        EXPECT_EQ(opened.result(), c.result) << c.name;
    }
    // Stands apart from the table because a foreign file is recognised by its lack of a document
    // stream, not by the deck's status.
    auto foreign = OpenDeck(withoutPowerPoint());
    EXPECT_FALSE(foreign.deck->hasDocumentStream());
}

// The slot is replaced only when the new deck opens. The encrypted and the foreign file each
// return their code, and the pointer to the first deck must be the same afterwards.
TEST(PptOpenPresentation, KeepsThePreviousDeckOnFailure) {
    ScratchFolder folder;
    auto write = [&](const std::string& name, const CompoundFile& file) {
        return folder.Write(name, std::string(file.bytes.begin(), file.bytes.end()));
    };
    const std::string good = write("good.ppt", BuildDeckFile(BuildPlainDeck({.slides = 2})));
    DeckFile encrypted = BuildPlainDeck({});
    encrypted.currentUser = CurrentUser(0, 0xF3D1C4DF);
    const std::string locked = write("locked.ppt", BuildDeckFile(encrypted));
    const std::string foreign = write("foreign.ppt", BuildCompoundFile({{"WordDocument", Bytes(600, 0)}}));

    std::unique_ptr<PptPresentation> slot;
    // The deck has two slides, so the request for 5 comes back as 2.
    uint16_t slide = 5;
    ASSERT_EQ(PptOpenPresentation(slot, good.c_str(), slide), PptResult::Ok);
    EXPECT_EQ(slide, 2);
    PptPresentation* first = slot.get();
    slide = 1;
    EXPECT_EQ(PptOpenPresentation(slot, locked.c_str(), slide), PptResult::Encrypted);
    EXPECT_EQ(PptOpenPresentation(slot, foreign.c_str(), slide), PptResult::NotPowerPoint);
    EXPECT_EQ(slot.get(), first);
}

// Binary tags are found by name and number; other tags and malformed names are passed over.
TEST(PptPresentation, ProgrammableTagsByNumber) {
    auto tag = [](std::u16string_view name, std::vector<Bytes> data) {
        return Container(5002, {Atom(4026, Units(name)), Container(5003, data)});
    };
    const Bytes props9 = Container(4014, {Atom(4015, Words({1}))});
    // The tag names must match in full: the 4014 record under "___PPT9x" must not join the two
    // under "___PPT9". The tag numbered 12 is well formed but holds nothing these getters return.
    const Bytes list =
        Container(2000, {Container(5000, {tag(u"___PPT9x", {Atom(4014, {})}), tag(u"___PPT12", {}),
                                          tag(u"___PPT9", {props9, props9}),
                                          tag(u"___PPT10", {Atom(1037, {}), Atom(4026, Units(u"Deck"))})})});
    auto opened = OpenDeck(BuildDeckFile(BuildPlainDeck({.documentExtras = {list}})));
    ASSERT_TRUE(opened.readOk);
    EXPECT_EQ(opened.deck->outlineTextProps9().size(), 2u);
    const auto text = opened.deck->documentText();
    EXPECT_EQ(std::u16string(text.begin(), text.end()), u"Deck");
}

TEST(PptPresentation, HyperlinksAndTheirTargets) {
    // Both strings have the same record type and are told apart only by their instance: 0 is the
    // friendly name, 1 the target.
    auto link = [](uint32_t id, std::u16string_view target) {
        return Container(
            4055, {Atom(4051, Words({id})), Atom(4026, Units(u"friendly"), 0), Atom(4026, Units(target), 1)});
    };
    auto opened = OpenDeck(BuildDeckFile(BuildPlainDeck(
        {.documentExtras = {
             Container(1033, {Atom(1034, Words({2})), link(4, u"https://a.test/"), link(7, u"#slide")})}})));
    ASSERT_TRUE(opened.readOk);
    const auto links = opened.deck->hyperlinks();
    ASSERT_EQ(links.size(), 2u);
    // The ids 4 and 7 are deliberately not consecutive, which shows that they come from the
    // records and not from the position in the list.
    EXPECT_EQ(links[0].id, 4u);
    EXPECT_EQ(std::u16string(links[0].target.begin(), links[0].target.end()), u"https://a.test/");
    EXPECT_EQ(links[1].id, 7u);
}

TEST(ConnectorRules, AreReadFromTheDrawingAndARuleCutShortIsDropped) {
    // The first rule's words are the rule id, the two joined shapes, the connector and the two
    // sites. The middle record is of another type and is passed over, and the last stops after
    // three of its six words.
    const Bytes solver = Container(0xF005, {Atom(0xF012, Words({1, 10, 11, 12, 0, 2})),
                                            Atom(0xF00B, Words({7})), Atom(0xF012, Words({2, 10, 11}))});
    // The solver travels as the master's background because DrawingRecord places that argument
    // after the top group, inside the drawing, where the rules are looked for.
    auto opened = OpenDeck(BuildDeckFile(BuildPlainDeck({.slides = 1, .masterBackground = solver})), 1);
    ASSERT_TRUE(opened.readOk);
    const auto& rules = opened.deck->masters()[0].connectorRules;
    ASSERT_EQ(rules.size(), 1u);
    EXPECT_EQ(rules[0].connectorShapeId, 12u);
    EXPECT_EQ(rules[0].secondSite, 2u);
}

TEST(ConnectorRules, BindTheShapesTheyNameAsTheyAreRead) {
    const Vector<ConnectorRule> rules = {
        {.ruleId = 1, .firstShapeId = 10, .secondShapeId = 11, .connectorShapeId = 12},
        {.ruleId = 2, .firstShapeId = 11, .secondShapeId = 13, .connectorShapeId = 14},
    };
    // One binding is made for each rule, in the same order and with no shape set yet.
    Vector<ConnectorBinding> bindings = UnboundConnectorRules(rules);
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_EQ(bindings[1].rule.connectorShapeId, 14u);

    SlideShape box, arrow, hidden;
    // Shape 11 is the second end of rule 1 and the first end of rule 2, so one call must fill both
    // bindings.
    BindConnectorShape(bindings, 11, &box);
    BindConnectorShape(bindings, 12, &arrow);
    BindConnectorShape(bindings, 13, &hidden);
    BindConnectorShape(bindings, 13, nullptr);  // a shape the slide does not show
    BindConnectorShape(bindings, 99, &hidden);  // named by no rule

    // Shape 10 was never offered, so its end stays null. The second binding's end for shape 13 is
    // null for another reason: the later null call replaced the shape bound before it.
    EXPECT_EQ(bindings[0].firstShape, nullptr);
    EXPECT_EQ(bindings[0].secondShape, &box);
    EXPECT_EQ(bindings[0].connector, &arrow);
    EXPECT_EQ(bindings[1].firstShape, &box);
    EXPECT_EQ(bindings[1].secondShape, nullptr);
    EXPECT_EQ(bindings[1].connector, nullptr);
}

}  // namespace
}  // namespace kx
