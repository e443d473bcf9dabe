// Opening a .doc and resolving the properties at a position of its text, on documents built in code.
#include "doc/file/doc_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "base/engine_state.h"
#include "base/ole_file.h"
#include "doc/file/doc_container.h"
#include "doc_fixture.h"

namespace kx {
namespace {

using test::DocFixture;
using test::PutU16;
using test::PutU32;
using test::SetU32;
using test::StyleSheetOf;

constexpr uint32_t kTextFc = 1024;

struct OpenedDoc {
    std::vector<uint8_t> bytes;
    OleFile ole;
    std::unique_ptr<DocReader> reader;
    DocError error = DocError::None;

    explicit OpenedDoc(DocFixture& fixture) : bytes(fixture.Build()) {
        EXPECT_TRUE(ole.OpenMemory(bytes));
        reader = std::make_unique<DocReader>(ole);
        error = reader->open();
    }
};

TEST(DocReader, ResolvesTheRunAndParagraphOfASmallDocument) {
    DocFixture fixture;
    OpenedDoc doc(fixture);
    ASSERT_EQ(doc.error, DocError::None);
    DocReader& reader = *doc.reader;
    EXPECT_EQ(reader.stories().of(Story::Footnotes), 6);
    EXPECT_EQ(reader.dop().dxaTab(), 720);
    // A SED without a SEPX (fcSepx 0xFFFFFFFF) gives the default section.
    ASSERT_EQ(reader.sections().size(), 1u);
    EXPECT_EQ(reader.currentSep().xaPage, 12240);
    EXPECT_EQ(reader.currentSep().dxaLeft, 1800);

    EXPECT_EQ(reader.loadPapxPage(kTextFc + 2, 0), kTextFc + 6);
    EXPECT_EQ(reader.paragraphPap().jc, 1);
    EXPECT_EQ(reader.loadChpxPage(kTextFc + 2), kTextFc + 6);
    const Chp chp = reader.runChp();
    EXPECT_TRUE(chp.fBold);
    EXPECT_EQ(chp.hps, 20);
    EXPECT_EQ(reader.loadChpxPage(kTextFc + 6), std::nullopt);

    const auto font = reader.fontInfo(0);
    ASSERT_TRUE(font);
    EXPECT_EQ(std::u16string_view(font->name.data(), font->nameLength), u"ArialBold");
    EXPECT_EQ(font->weight, 400);
    EXPECT_FALSE(reader.fontInfo(1));
}

TEST(DocReader, StoryStartsFollowEachOtherInCpSpace) {
    Fib fib;
    fib.ccp = {100, 10, 20, 0, 0, 0, 0, 0};
    const StoryStarts starts = StoryStartsOf(fib);
    EXPECT_EQ(starts.of(Story::Footnotes), 100);
    EXPECT_EQ(starts.of(Story::Headers), 110);
    EXPECT_EQ(starts.of(Story::TextBoxes), 130);
    EXPECT_EQ(starts.of(Story::HeaderTextBoxes), 130);
    EXPECT_EQ(starts.total, 130);
    fib.ccp.fill(0xFFFFFFFF);
    EXPECT_EQ(StoryStartsOf(fib).total, 8 * int64_t{0xFFFFFFFF});
}

// What refuses a file, and with which code.
TEST(DocReader, RefusesWhatItMayNotRead) {
    const struct {
        const char* name;
        std::function<void(DocFixture&)> change;
        DocError error;
        bool isProtected;
    } cases[] = {
        {"encrypted", [](DocFixture& f) { f.fibFlags = 0x03; }, DocError::Protected, true},
        {"write-reserved", [](DocFixture& f) { f.fibFlags = 0x0A; }, DocError::Protected, true},
        {"missing table stream", [](DocFixture& f) { f.omitTableStream = true; }, DocError::NoTableStream,
         false},
        {"Word 95", [](DocFixture& f) { f.nFib = 104; }, DocError::OlderVersion, false},
        {"no Word version", [](DocFixture& f) { f.nFib = 7; }, DocError::NotReadable, false},
        {"short FIB",
         [](DocFixture& f) {
             f.Layout();
             f.main.resize(800);
         },
         DocError::NotReadable, false},
        {"no sections",
         [](DocFixture& f) {
             f.Layout();
             f.SetPair(FibPair::PlcfSed, 0, 0);
         },
         DocError::Malformed, false},
        {"no Dop",
         [](DocFixture& f) {
             f.Layout();
             f.SetPair(FibPair::Dop, 0, 0);
         },
         DocError::Malformed, false},
        {"empty bin table",
         [](DocFixture& f) {
             f.Layout();
             f.SetPair(FibPair::PlcfBtePapx, 0, 0);
         },
         DocError::NotReadable, false},
        {"Clx shorter than its first CP",
         [](DocFixture& f) {
             f.Layout();
             SetU32(f.table, f.Pair(FibPair::Clx).fc + 1, 3);
         },
         DocError::NotReadable, false},
        {"piece table past the stream",
         [](DocFixture& f) {
             f.Layout();
             SetU32(f.table, f.Pair(FibPair::Clx).fc + 1, 0x7FFFFFF0);
         },
         DocError::NotReadable, false},
        {"negative Prc length",
         [](DocFixture& f) {
             f.prcs = {1, 0xFE, 0xFF, 0, 0};
         },
         DocError::NotReadable, false},
        {"font count beyond the table",
         [](DocFixture& f) {
             f.Layout();
             f.table[f.Pair(FibPair::SttbfFfn).fc] = 0xFF;
             f.table[f.Pair(FibPair::SttbfFfn).fc + 1] = 0xFF;
         },
         DocError::NotReadable, false},
        {"section table past the stream",
         [](DocFixture& f) {
             f.Layout();
             f.SetPair(FibPair::PlcfSed, 0xFFFFFFF0, 0x20);
         },
         DocError::Malformed, false},
    };
    for (const auto& c : cases) {
        ResetEngineState();
        DocFixture fixture;
        c.change(fixture);
        OpenedDoc doc(fixture);
        EXPECT_EQ(doc.error, c.error) << c.name;
        EXPECT_EQ(doc.reader->flags().isProtected, c.isProtected) << c.name;
        // Only a Word version before Word 97 is named to the host as the variant not read.
        EXPECT_EQ(GetEngineState().unreadVariant[0] != '\0', c.error == DocError::OlderVersion) << c.name;
    }
}

TEST(DocReader, ReadOnlyRecommendedOpensAndMarksTheDocument) {
    DocFixture fixture;
    fixture.fibFlags = 0x02 | 0x04;
    OpenedDoc doc(fixture);
    ASSERT_EQ(doc.error, DocError::None);
    EXPECT_TRUE(doc.reader->flags().readOnlyRecommended);
    EXPECT_TRUE(doc.reader->flags().readOnly);
}

// A style without a name keeps its istd and, with a name of length 0, its properties: the paragraphs
// in it and the styles based on it take them. A STD that ends before its name, or gives a name
// length out of range, is a style without properties.
TEST(DocReader, AStyleWithoutANameKeepsItsPlaceAndProperties) {
    DocFixture fixture;
    fixture.styleSheet = StyleSheetOf({
        {u"Normal", 0x0FFF, 1, {}, {0x61, 0x24, 2}},    // sprmPJc 2
        {u"", 0, 1, {0x35, 0x08, 1}, {0x61, 0x24, 1}},  // bold, sprmPJc 1
        {u"Child", 1, 1, {0x36, 0x08, 1}, {}},          // italic
    });
    // Two more STDs: one that ends before its name, based on the unnamed style, and one whose name
    // length is out of range.
    const auto appendStd = [&](uint16_t kindAndBase, std::optional<uint16_t> nameLength) {
        std::vector<uint8_t> entry;
        for (uint16_t word : {uint16_t{0}, kindAndBase, uint16_t{2}, uint16_t{0}, uint16_t{0}})
            PutU16(entry, word);
        if (nameLength) PutU16(entry, *nameLength), PutU16(entry, 0), PutU16(entry, 0);
        PutU16(fixture.styleSheet, static_cast<uint16_t>(entry.size()));
        fixture.styleSheet.insert(fixture.styleSheet.end(), entry.begin(), entry.end());
        fixture.styleSheet[2] = static_cast<uint8_t>(fixture.styleSheet[2] + 1);  // cstd
    };
    appendStd(1 | 1 << 4, std::nullopt);
    appendStd(1 | 0x0FFF << 4, 300);
    fixture.papx = {0x01, 0x00};  // the paragraph is in the unnamed style
    OpenedDoc doc(fixture);
    ASSERT_EQ(doc.error, DocError::None);
    const StyleSheet& styles = doc.reader->styles();
    ASSERT_EQ(styles.size(), 5u);
    const DocStyle* unnamed = styles.byIstd(1);
    ASSERT_TRUE(unnamed && unnamed->chp && unnamed->pap);
    EXPECT_TRUE(unnamed->name.empty());
    EXPECT_TRUE(unnamed->chp->fBold);
    EXPECT_EQ(unnamed->pap->jc, 1);
    const DocStyle* child = doc.reader->styleByName(u"Child");
    ASSERT_TRUE(child && child->chp && child->pap);
    EXPECT_TRUE(child->chp->fBold && child->chp->fItalic);
    EXPECT_EQ(child->pap->jc, 1);
    for (const uint16_t istd : {3, 4}) {
        const DocStyle* bare = styles.byIstd(istd);
        ASSERT_TRUE(bare && bare->chp) << istd;
        EXPECT_TRUE(bare->name.empty() && bare->chpx.empty() && bare->papx.empty()) << istd;
    }
    EXPECT_TRUE(styles.byIstd(3)->chp->fBold) << "it still takes its base's properties";
    EXPECT_FALSE(styles.byIstd(4)->chp->fBold);
    EXPECT_EQ(doc.reader->styleByName(u""), nullptr);

    ASSERT_TRUE(doc.reader->loadPapxPage(kTextFc, 0));
    const Pap pap = doc.reader->paragraphPap();
    EXPECT_EQ(pap.istd, 1);
    EXPECT_EQ(pap.jc, 1);
}

// A STD's name follows a base of 10 bytes, or of 18 where the file keeps the fields added after
// Word 97. The STSHI states which; where it states neither, each STD's own bytes tell, also when the
// first added field would read as the length of a name at 10 that ends in a terminator.
TEST(DocReader, StyleNamesFollowEitherBaseSize) {
    const struct {
        uint16_t stdBase;
        uint16_t statedBase;
    } cases[] = {{10, 10}, {18, 18}, {10, 0}, {18, 0}, {18, 0x20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "base " << c.stdBase << ", stated " << c.statedBase);
        DocFixture fixture;
        fixture.styleSheet = StyleSheetOf(
            {{u"Normal", 0x0FFF, 1, {0x35, 0x08, 1}, {0x61, 0x24, 2}}, {u"Child", 0, 1, {0x36, 0x08, 1}, {}}},
            c.stdBase, c.statedBase);
        OpenedDoc doc(fixture);
        ASSERT_EQ(doc.error, DocError::None);
        const DocStyle* child = doc.reader->styleByName(u"Child");
        ASSERT_TRUE(doc.reader->styleByName(u"Normal") && child && child->chp && child->pap);
        EXPECT_TRUE(child->chp->fBold && child->chp->fItalic);
        EXPECT_EQ(child->pap->jc, 2);
    }
}

// A UPX longer than what is left of its STD costs that style its own properties only: it keeps its
// name and its base's properties, and the styles before it and based on it are read as ever.
TEST(DocReader, AStyleWithAnOverlongUpxKeepsItsPlace) {
    DocFixture fixture;
    fixture.styleSheet = StyleSheetOf({
        {u"Normal", 0x0FFF, 1, {0x35, 0x08, 1}, {0x61, 0x24, 2}},  // bold, sprmPJc 2
        {u"Child", 2, 1, {0x36, 0x08, 1}, {}},                     // italic, based on the damaged style
    });
    // istd 2, based on Normal: its PAPX fits, its CHPX claims 0x100 bytes of the 3 it has.
    std::vector<uint8_t> entry;
    for (uint16_t word : {uint16_t{0}, uint16_t{1}, uint16_t{2}, uint16_t{0}, uint16_t{0}})
        PutU16(entry, word);
    PutU16(entry, 6);
    for (char16_t unit : std::u16string_view(u"Broken"))
        PutU16(entry, unit);
    PutU16(entry, 0);
    for (uint8_t b : {5, 0, 2, 0, 0x61, 0x24, 1, 0})  // PAPX: istd 2, sprmPJc 1; then the pad byte
        entry.push_back(b);
    PutU16(entry, 0x100);
    for (uint8_t b : {0x3C, 0x08, 1})  // sprmCFStrike
        entry.push_back(b);
    PutU16(fixture.styleSheet, static_cast<uint16_t>(entry.size()));
    fixture.styleSheet.insert(fixture.styleSheet.end(), entry.begin(), entry.end());
    fixture.styleSheet[2] = 3;    // cstd
    fixture.papx = {0x02, 0x00};  // the paragraph is in the damaged style
    OpenedDoc doc(fixture);
    ASSERT_EQ(doc.error, DocError::None);
    const DocStyle* normal = doc.reader->styleByName(u"Normal");
    const DocStyle* broken = doc.reader->styleByName(u"Broken");
    const DocStyle* child = doc.reader->styleByName(u"Child");
    ASSERT_TRUE(normal && broken && child && broken->chp && broken->pap && child->chp && child->pap);
    EXPECT_EQ(broken->istd, 2);
    EXPECT_TRUE(broken->chpx.empty() && broken->papx.empty());
    EXPECT_TRUE(broken->chp->fBold);
    EXPECT_FALSE(broken->chp->fStrike);
    EXPECT_EQ(broken->pap->jc, 2);
    EXPECT_TRUE(child->chp->fBold && child->chp->fItalic);
    ASSERT_TRUE(doc.reader->loadPapxPage(kTextFc, 0));
    const Pap pap = doc.reader->paragraphPap();
    EXPECT_EQ(pap.istd, 2);
    EXPECT_EQ(pap.jc, 2);
}

// A last STD whose length runs past the style sheet keeps its place, kind and base, and its name
// when the name is whole; its own properties are lost, and the document still opens.
TEST(DocReader, AStyleRunningPastTheSheetKeepsItsPlace) {
    for (const size_t nameUnitsPresent : {size_t{3}, size_t{1}}) {
        SCOPED_TRACE(testing::Message() << nameUnitsPresent << " name units present");
        DocFixture fixture;
        fixture.styleSheet = StyleSheetOf({{u"Normal", 0x0FFF, 1, {0x35, 0x08, 1}, {0x61, 0x24, 2}}});
        // istd 1, a paragraph style based on Normal, with one UPX it never reaches.
        std::vector<uint8_t> entry;
        for (uint16_t word : {uint16_t{0}, uint16_t{0x01}, uint16_t{0x11}, uint16_t{0}, uint16_t{0}})
            PutU16(entry, word);
        PutU16(entry, 3);
        for (char16_t unit : std::u16string_view(u"Cut").substr(0, nameUnitsPresent))
            PutU16(entry, unit);
        if (nameUnitsPresent == 3) PutU16(entry, 0);
        PutU16(fixture.styleSheet, static_cast<uint16_t>(entry.size() + 0x40));
        fixture.styleSheet.insert(fixture.styleSheet.end(), entry.begin(), entry.end());
        fixture.styleSheet[2] = 2;    // cstd
        fixture.papx = {0x01, 0x00};  // the paragraph is in the cut style
        OpenedDoc doc(fixture);
        ASSERT_EQ(doc.error, DocError::None);
        ASSERT_TRUE(doc.reader->styleByName(u"Normal"));
        const DocStyle* cut = doc.reader->styles().byIstd(1);
        ASSERT_TRUE(cut && cut->chp && cut->pap);
        EXPECT_EQ(cut->nameView(), nameUnitsPresent == 3 ? u"Cut" : u"");
        EXPECT_EQ(cut->istdBase, 0);
        EXPECT_EQ(cut->kind, StyleKind::Paragraph);
        EXPECT_TRUE(cut->chpx.empty() && cut->papx.empty());
        EXPECT_TRUE(cut->chp->fBold);
        ASSERT_TRUE(doc.reader->loadPapxPage(kTextFc, 0));
        const Pap pap = doc.reader->paragraphPap();
        EXPECT_EQ(pap.istd, 1);
        EXPECT_EQ(pap.jc, 2);
    }
}

TEST(DocReader, StylesResolveThroughTheirBaseChain) {
    DocFixture fixture;
    const std::vector<uint8_t> hps32 = {0x43, 0x4A, 32, 0};  // sprmCHps 32
    const std::vector<uint8_t> italic = {0x36, 0x08, 1};     // sprmCFItalic 1
    const std::vector<uint8_t> bold = {0x35, 0x08, 1};
    const std::vector<uint8_t> jc2 = {0x61, 0x24, 2};
    fixture.styleSheet = StyleSheetOf({
        {u"Normal", 0x0FFF, 1, hps32, jc2},
        {u"Link", 0x0FFF, 2, italic, {}},  // a character style
        {u"Heading", 0, 1, bold, {}},
        {u"RingA", 4, 1, bold, {}},  // based on each other
        {u"RingB", 3, 1, italic, {}},
    });
    // The paragraph is in Heading; its run takes the character style Link.
    fixture.papx = {0x02, 0x00};
    fixture.chpx = {0x30, 0x4A, 0x01, 0x00};  // sprmCIstd 1
    OpenedDoc doc(fixture);
    ASSERT_EQ(doc.error, DocError::None);
    DocReader& reader = *doc.reader;
    const DocStyle* heading = reader.styleByName(u"Heading");
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->istd, 2);
    ASSERT_TRUE(heading->chp && heading->pap);
    EXPECT_TRUE(heading->chp->fBold);
    EXPECT_EQ(heading->chp->hps, 32);
    EXPECT_EQ(heading->pap->jc, 2);
    for (const char16_t* ring : {u"RingA", u"RingB"}) {
        const DocStyle* style = reader.styleByName(ring);
        ASSERT_TRUE(style && style->chp);
        EXPECT_TRUE(style->chp->fItalic);
    }
    EXPECT_TRUE(reader.styleByName(u"RingA")->chp->fBold);

    ASSERT_TRUE(reader.loadPapxPage(kTextFc, 0));
    EXPECT_EQ(reader.paragraphPap().istd, 2);
    ASSERT_TRUE(reader.loadChpxPage(kTextFc));
    const Chp chp = reader.runChp();
    // The character style adds italic and keeps what the paragraph style gave.
    EXPECT_TRUE(chp.fItalic);
    EXPECT_TRUE(chp.fBold);
    EXPECT_EQ(chp.hps, 32);
    EXPECT_EQ(chp.istd, 1);
}

std::vector<uint8_t> OneListTables(uint8_t overrides, std::vector<uint8_t>& lfo) {
    std::vector<uint8_t> lst;
    PutU16(lst, 1);
    PutU32(lst, 77);  // lsid
    PutU32(lst, 0);
    for (int i = 0; i < 9; ++i)
        PutU16(lst, 0x0FFF);
    lst.push_back(1);  // a simple list: one level
    lst.push_back(0);
    std::vector<uint8_t> lvl(28);
    lvl[25] = 4;  // cbGrpprlPapx
    lst.insert(lst.end(), lvl.begin(), lvl.end());
    for (uint8_t b : {0x5E, 0x84, 0x68, 0x01})  // sprmPDxaLeft 360
        lst.push_back(b);
    PutU16(lst, 0);
    lfo.clear();
    PutU32(lfo, overrides);
    for (uint8_t i = 0; i < overrides; ++i) {
        PutU32(lfo, i + 1 == overrides ? 77 : 99);
        PutU32(lfo, 0);
        PutU32(lfo, 0);
        PutU32(lfo, 0);
    }
    return lst;
}

// ilfo counts the overrides from 1, so the last override is ilfo lfoMac itself.
TEST(DocReader, TheLastListOverrideKeepsItsIndents) {
    DocFixture fixture;
    fixture.lists = OneListTables(2, fixture.overrides);
    fixture.papx = {0x00, 0x00, 0x0B, 0x46, 0x02, 0x00};  // sprmPIlfo 2
    OpenedDoc doc(fixture);
    ASSERT_EQ(doc.error, DocError::None);
    ASSERT_TRUE(doc.reader->loadPapxPage(kTextFc, 0));
    const Pap pap = doc.reader->paragraphPap();
    EXPECT_EQ(pap.ilfo, 2);
    EXPECT_EQ(pap.dxaLeft, 360);
    Pap beyond;
    beyond.ilfo = 3;
    EXPECT_FALSE(doc.reader->applyListLevelPapx(beyond));
}

TEST(DocReader, HostileListCountsFailCleanly) {
    const struct {
        const char* name;
        uint32_t lfoMac;
        int16_t lists;
    } cases[] = {{"lfoMac past the bytes", 0x10000000, 1}, {"list count past the bytes", 1, 0x7000}};
    for (const auto& c : cases) {
        DocFixture fixture;
        fixture.lists = OneListTables(1, fixture.overrides);
        test::SetU32(fixture.overrides, 0, c.lfoMac);
        fixture.lists[0] = static_cast<uint8_t>(c.lists);
        fixture.lists[1] = static_cast<uint8_t>(c.lists >> 8);
        OpenedDoc doc(fixture);
        EXPECT_EQ(doc.error, DocError::Malformed) << c.name;
    }
}

// A piece's Prm1 names a Prc; an igrpprl past the Prcs names nothing.
TEST(DocReader, PieceModifiersApplyAndAreBounded) {
    DocFixture fixture;
    fixture.prcs = {1, 3, 0, 0x36, 0x08, 0x01};  // one Prc: sprmCFItalic 1
    fixture.prm = 1;                             // Prm1, igrpprl 0
    OpenedDoc doc(fixture);
    ASSERT_EQ(doc.error, DocError::None);
    ASSERT_TRUE(doc.reader->loadChpxPage(kTextFc));
    EXPECT_TRUE(doc.reader->runChp().fItalic);

    DocFixture beyond;
    beyond.prcs = fixture.prcs;
    beyond.prm = 1 | 5 << 1;
    OpenedDoc other(beyond);
    ASSERT_EQ(other.error, DocError::None);
    ASSERT_TRUE(other.reader->loadChpxPage(kTextFc));
    EXPECT_FALSE(other.reader->runChp().fItalic);
}

// A PrcData that names itself is followed a bounded number of times.
TEST(DocReader, PrcDataNamingItselfEnds) {
    DocFixture fixture;
    fixture.dataStream = {9, 0, 0x61, 0x24, 0x02, 0x46, 0x66, 0x00, 0x00, 0x00, 0x00};
    fixture.dataStream.resize(64);
    fixture.papx = {0x00, 0x00, 0x46, 0x66, 0x00, 0x00, 0x00, 0x00};  // sprmPHugePapx at 0
    OpenedDoc doc(fixture);
    ASSERT_EQ(doc.error, DocError::None);
    ASSERT_TRUE(doc.reader->loadPapxPage(kTextFc, 0));
    EXPECT_EQ(doc.reader->paragraphPap().jc, 2);
}

TEST(DocReader, SectionsTakeTheirSepxAndSwitchOnce) {
    DocFixture fixture;
    fixture.text = "One\x0cTwo\r";
    fixture.sections = {{4, {}}, {8, {0x1F, 0xB0, 0x40, 0x2F, 0x09, 0x30, 0x00}}};  // xaPage 12096, bkc 0
    OpenedDoc doc(fixture);
    ASSERT_EQ(doc.error, DocError::None);
    DocReader& reader = *doc.reader;
    ASSERT_EQ(reader.sections().size(), 2u);
    EXPECT_EQ(reader.currentSep().xaPage, 12240);
    EXPECT_FALSE(reader.enterSectionAt(2, 1));
    EXPECT_TRUE(reader.enterSectionAt(3, 1));
    EXPECT_EQ(reader.currentSep().xaPage, 12096);
    EXPECT_EQ(reader.currentSep().bkc, 0);
    EXPECT_EQ(reader.sectionStartPage(1), 1);
    EXPECT_FALSE(reader.enterSectionAt(3, 1));
}

// A Prc against a paragraph applies its paragraph sprms, variable ones included, up to its first
// character sprm.
TEST(DocReader, PrcGrpprlsStopAtTheFirstCharacterSprm) {
    DocFixture fixture;
    fixture.prcs = {1,    15,   0, 0x0D, 0xC6, 5, 0, 1, 0xD0, 0x02, 0,  // sprmPChgTabsPapx: add 720
                    0x61, 0x24, 2,                                      // sprmPJc 2
                    0x35, 0x08, 1,  // sprmCFBold: the paragraph side ends here
                    0x5E, 0x84};
    fixture.prcs.push_back(0x68);
    fixture.prcs.push_back(0x01);  // sprmPDxaLeft 360, not applied
    fixture.prcs[1] = static_cast<uint8_t>(fixture.prcs.size() - 3);
    fixture.prm = 1;
    OpenedDoc doc(fixture);
    ASSERT_EQ(doc.error, DocError::None);
    ASSERT_TRUE(doc.reader->loadPapxPage(kTextFc, 0));
    const Pap pap = doc.reader->paragraphPap();
    EXPECT_EQ(pap.jc, 2);
    EXPECT_EQ(pap.tabPositions, (Vector<int16_t>{720}));
    EXPECT_EQ(pap.dxaLeft, 0);
}

// Damaged copies of a document with styles, lists and a Prc: whatever the reader makes of them,
// it reads nothing outside the bytes it holds (the sanitizer build sees any such read).
TEST(DocReader, DamagedTablesAndPagesStayInTheirBytes) {
    DocFixture pristine;
    pristine.styleSheet = StyleSheetOf({{u"Normal", 0x0FFF, 1, {0x43, 0x4A, 24, 0}, {0x61, 0x24, 1}},
                                        {u"Link", 0x0FFF, 2, {0x36, 0x08, 1}, {}}});
    pristine.lists = OneListTables(1, pristine.overrides);
    pristine.prcs = {1, 3, 0, 0x36, 0x08, 0x01};
    pristine.prm = 1;
    pristine.Layout();
    uint32_t state = 12345;
    const auto next = [&] { return state = state * 1103515245 + 12345, state >> 8; };
    for (int round = 0; round < 3000; ++round) {
        DocFixture fixture = pristine;
        for (int flips = 0; flips < 4; ++flips) {
            fixture.table[next() % fixture.table.size()] = static_cast<uint8_t>(next());
            // The FKP pages and the FIB's pairs.
            fixture.main[1536 + next() % 1024] = static_cast<uint8_t>(next());
            fixture.main[154 + next() % (8 * 75)] = static_cast<uint8_t>(next());
        }
        OpenedDoc doc(fixture);
        if (doc.error != DocError::None) continue;
        for (uint32_t fc = kTextFc; fc < kTextFc + 8; ++fc) {
            if (doc.reader->loadPapxPage(fc, 0)) doc.reader->paragraphPap();
            if (doc.reader->loadChpxPage(fc)) doc.reader->runChp();
        }
    }
}

TEST(DocContainer, TellsACompoundFileFromAZipPackage) {
    DocFixture fixture;
    EXPECT_EQ(DocContainerOf(fixture.Build()), DocContainer::CompoundFile);
    const std::vector<uint8_t> zip = {'P', 'K', 3, 4, 20, 0, 0, 0};
    EXPECT_EQ(DocContainerOf(zip), DocContainer::ZipPackage);
    EXPECT_EQ(DocContainerOf(std::vector<uint8_t>{'P', 'K'}), DocContainer::Unknown);
    EXPECT_EQ(DocContainerOfFile("/nonexistent/file.doc"), DocContainer::Unknown);
}

// A field PLC holds n + 1 CPs and n two-byte FLDs, n from its length: only begins are kept.
TEST(DocReader, FieldBeginsComeFromTheirPlc) {
    DocFixture fixture;
    fixture.Layout();
    std::vector<uint8_t> plc;
    for (uint32_t cp : {0u, 2u, 4u, 5u})
        PutU32(plc, cp);
    for (uint8_t b : {0x13, 0x58, 0x14, 0x00, 0x15, 0x80})  // begin (HYPERLINK), separator, end
        plc.push_back(b);
    fixture.SetPair(FibPair::PlcfFldMom, static_cast<uint32_t>(fixture.table.size()),
                    static_cast<uint32_t>(plc.size()));
    fixture.table.insert(fixture.table.end(), plc.begin(), plc.end());
    OpenedDoc doc(fixture);
    ASSERT_EQ(doc.error, DocError::None);
    const auto& fields = doc.reader->fields().main;
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0].cp, 0u);
    EXPECT_EQ(fields[0].type, 0x58);
}

TEST(Picf, NeedsItsWholeDescriptor) {
    std::vector<uint8_t> picf(kPicfBytes);
    SetU32(picf, 0, kPicfBytes);
    picf[28] = 0xA0;
    picf[29] = 0x05;  // dxaGoal 1440
    Pic pic;
    ASSERT_TRUE(ReadPicf(pic, picf));
    EXPECT_EQ(pic.dxaGoal, 1440);
    SetU32(picf, 0, kPicfBytes - 1);
    EXPECT_FALSE(ReadPicf(pic, picf));
    SetU32(picf, 0, 1000);
    EXPECT_FALSE(ReadPicf(pic, std::span(picf).first(60)));
}

}  // namespace
}  // namespace kx
