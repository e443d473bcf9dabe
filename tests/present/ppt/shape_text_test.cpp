// The text of slide shapes, read from decks built in code: paragraphs and runs, fields,
// hyperlinks, colours, bullets and the master's text styles.
#include <gtest/gtest.h>

#include "deck_text.h"
#include "present/ppt/text_style.h"

namespace kx {
namespace {

using namespace kx::test;

// Text type numbers, used both in a shape's text header and as the instance of the master's style
// atoms, so a shape's text and its master style meet through the same value.
constexpr uint32_t kBodyText = 1;
constexpr uint32_t kOtherText = 4;

// Packs 16-bit fields back to back without padding, as the style records store them.
Bytes U16s(std::initializer_list<uint16_t> values) {
    Bytes out;
    for (uint16_t v : values)
        PutU16(out, v);
    return out;
}

// The position is the index of the character the field replaces, counted in the stored text: in "*
// of *" the two marks stand at 0 and 5.
Bytes SlideNumberField(uint32_t position) {
    return Atom(4056, Words({position}));
}

// Puts one text shape on the slides and a colour scheme on the master. Tests that need more master
// records append to masterExtras; assigning to it drops this scheme.
PlainDeck DeckWithSlideText(const std::vector<Bytes>& textRecords, int slides = 3) {
    return {.slides = slides,
            .slideDrawingMembers = {TextShape(3074, textRecords)},
            .masterExtras = {ColorScheme()}};
}

TEST(ShapeText, EveryFieldTakesItsPlace) {
    const struct {
        const char* name;
        std::vector<Bytes> records;
        std::u16string text;
    } cases[] = {
        {"slide number", {TextHeader(kOtherText), TextChars(u"Page *"), SlideNumberField(5)}, u"Page 2"},
        {"two fields in one run",
         {TextHeader(kOtherText), TextChars(u"* of *"), SlideNumberField(0), SlideNumberField(5)},
         u"2 of 2"},
        {"text after the field",
         {TextHeader(kOtherText), TextChars(u"*: slide"), SlideNumberField(0)},
         u"2: slide"},
    };
    for (const auto& c : cases) {
        // Slide 2 of three is parsed, so a number taken from the first slide or from the slide
        // count would show up as a wrong text.
        auto parsed = ParseSlide(DeckWithSlideText(c.records), 2);
        ASSERT_TRUE(parsed->parsed) << c.name;
        EXPECT_EQ(parsed->texts(), std::vector<std::u16string>{c.text}) << c.name;
    }
}

TEST(ShapeText, AnEmptyFooterShowsASpace) {
    PlainDeck layout = DeckWithSlideText({TextHeader(kOtherText), TextChars(u"*"), Atom(4090, Words({0}))});
    // The flags fill the upper half of the 32-bit word, so bit 21 is bit 5 of the flags. The
    // container holds this atom alone: the footer is switched on but has no text.
    constexpr uint32_t kShowFooter = 1u << 21;
    layout.slideExtras = {Container(4057, {Atom(4058, Words({kShowFooter}))})};
    auto parsed = ParseSlide(layout);
    ASSERT_TRUE(parsed->parsed);
    EXPECT_EQ(parsed->texts(), std::vector<std::u16string>{u" "});
    // The footer atom in the text, not a placeholder record on the shape, is what makes this shape
    // count as the footer.
    EXPECT_EQ(parsed->model.shapes.back()->masterPlaceholder, MasterPlaceholder::Footer);
}

// The font direction counts quarter turns of the text, whatever number the file holds.
TEST(ShapeText, TheFontDirectionTurnsTheTextByQuarters) {
    constexpr uint16_t kFontDirection = 0x89;
    const struct {
        uint32_t direction;
        int32_t rotation;
    } cases[] = {{1, 90}, {2, 180}, {3, 270}, {5, 90}, {uint32_t(-7), 90}, {1073741825, 90}};
    // The turn is the direction modulo 4, times 90. As an unsigned word -7 leaves remainder 1, and
    // so does 1073741825, which is 2^30 + 1; multiplying by 90 before reducing it would overflow
    // 32 bits.
    for (const auto& c : cases) {
        Bytes anchor;
        // Order is top, left, right, bottom, which makes a box 3456 units wide and 1152 high.
        for (uint16_t v : {576, 576, 4032, 1728})
            PutU16(anchor, v);
        const Bytes shape =
            Container(0xF004, {Atom(0xF00A, Words({3074, 0xA00}), 1),
                               FoptRecord({{kFontDirection, c.direction}}), Atom(0xF010, anchor),
                               Container(0xF00D, {TextHeader(kOtherText), TextChars(u"Turned")})});
        auto parsed =
            ParseSlide({.slides = 1, .slideDrawingMembers = {shape}, .masterExtras = {ColorScheme()}});
        ASSERT_TRUE(parsed->parsed) << c.direction;
        ASSERT_TRUE(parsed->model.shapes.back()->text) << c.direction;
        EXPECT_EQ(parsed->model.shapes.back()->text->rotation, c.rotation) << c.direction;
    }
}

TEST(ShapeText, ParagraphsAndRunsFollowTheStyleRuns) {
    // Bits of the character mask. A field is stored only when its bit is set, so mask and fields
    // have to agree or the reader takes later bytes for the wrong field.
    constexpr uint32_t kBold = 1u << 0, kSize = 1u << 17;
    const struct {
        const char* name;
        std::u16string chars;
        Bytes style;
        // The expected text joins paragraphs with "|" and shows an empty paragraph as a line
        // break. Style counts include the closing break of the last paragraph: "Hello\rWorld" has
        // 11 characters and a count of 12.
        std::u16string text;
    } cases[] = {
        {"one paragraph run over two paragraphs", u"Hello\rWorld",
         StyleTextProps({{.count = 12}}, {{.count = 12}}), u"Hello|World"},
        {"two breaks in a row", u"a\r\rb", StyleTextProps({{.count = 5}}, {{.count = 5}}), u"a|\n|b"},
        {"a leading break", u"\rb", StyleTextProps({{.count = 3}}, {{.count = 3}}), u"\n|b"},
        {"a paragraph run of no characters", u"ab\rc", StyleTextProps({{.count = 0}}, {{.count = 5}}),
         u"ab|c"},
        {"breaks past the styled paragraphs", u"a\rb\rc", StyleTextProps({{.count = 2}, {.count = 99}}, {}),
         u"a|b|c"},
        {"a level past the five a style has", u"x",
         StyleTextProps({{.count = 2, .level = 9}}, {{.count = 2}}), u"x"},
        {"character runs that run past the text", u"ab",
         StyleTextProps({{.count = 3}}, {{.count = 99, .mask = kBold | kSize, .fields = U16s({1, 20})}}),
         u"ab"},
    };
    for (const auto& c : cases) {
        // These cases check how the text is split and that odd counts do not make the parse fail;
        // the formats themselves are checked in the tests below.
        auto parsed = ParseSlide(DeckWithSlideText({TextHeader(kOtherText), TextChars(c.chars), c.style}));
        ASSERT_TRUE(parsed->parsed) << c.name;
        EXPECT_EQ(parsed->texts(), std::vector<std::u16string>{c.text}) << c.name;
    }
}

TEST(ShapeText, RunFormatsComeFromTheirExceptions) {
    constexpr uint32_t kBold = 1u << 0, kSize = 1u << 17, kColor = 1u << 18;
    // "ab" bold at 20 points in RGB (1, 2, 3); "cd" plain.
    Bytes fields = U16s({1, 20});
    // The top byte 0xFE marks a plain RGB value; below it red is the lowest byte, so 0x030201
    // means red 1, green 2, blue 3.
    PutU32(fields, 0xFE030201);
    auto parsed = ParseSlide(DeckWithSlideText(
        {TextHeader(kOtherText), TextChars(u"abcd"),
         StyleTextProps({{.count = 5}},
                        {{.count = 2, .mask = kBold | kSize | kColor, .fields = fields}, {.count = 3}})}));
    ASSERT_TRUE(parsed->parsed);
    const SlideParagraph& paragraph = *parsed->model.shapes.back()->text->paragraphs.at(0);
    ASSERT_EQ(paragraph.cells.size(), 4u);
    const SlideRunFormat& bold = parsed->formatOf(paragraph.cells[0]);
    EXPECT_EQ(bold.bold, 1);
    EXPECT_EQ(bold.size, 20);
    EXPECT_EQ(bold.ColorWord(), 0x030201u);
    // Cell 3 is the "d", covered by the second run. That run has an empty mask, so its format
    // comes entirely from the master's defaults.
    const SlideRunFormat& plain = parsed->formatOf(paragraph.cells[3]);
    EXPECT_EQ(plain.bold, 0);
    EXPECT_EQ(plain.size, 24);  // the "other" text type's default
    // Cells hold a reference to a shared format: characters of the same run compare equal here,
    // and the border between the runs lies between cells 1 and 2.
    EXPECT_EQ(paragraph.cells[0].format, paragraph.cells[1].format);
    EXPECT_NE(paragraph.cells[1].format, paragraph.cells[2].format);
}

// A paragraph run that claims more characters than the text holds makes the style atom
// untrustworthy: its character runs are not read, and the text keeps the type's defaults.
TEST(ShapeText, AParagraphRunPastTheTextEndsTheStyleReading) {
    constexpr uint32_t kBold = 1u << 0, kSize = 1u << 17;
    const struct {
        const char* name;
        // "ab" needs a count of 3, two characters and the closing break. The character run is the
        // same valid one in each case, so bold and size show whether the reader got as far as
        // reading it.
        uint32_t paragraphCount;
        uint8_t bold;
        uint16_t size;
    } cases[] = {
        {"a run that ends with the text", 3, 1, 20},
        {"a run three characters past the text", 6, 0, 24},
        {"a run of no characters", 0, 0, 24},
    };
    for (const auto& c : cases) {
        auto parsed = ParseSlide(DeckWithSlideText(
            {TextHeader(kOtherText), TextChars(u"ab"),
             StyleTextProps({{.count = c.paragraphCount}},
                            {{.count = 3, .mask = kBold | kSize, .fields = U16s({1, 20})}})}));
        ASSERT_TRUE(parsed->parsed) << c.name;
        const SlideParagraph& paragraph = *parsed->model.shapes.back()->text->paragraphs.at(0);
        const SlideRunFormat& format = parsed->formatOf(paragraph.cells.at(0));
        EXPECT_EQ(format.bold, c.bold) << c.name;
        EXPECT_EQ(format.size, c.size) << c.name;
    }
}

// A paragraph is left out only from 65536 characters on; a byte atom holds at most 65535.
TEST(ShapeText, TheLongestParagraphAByteAtomHoldsIsKept) {
    // With no style atom behind it, the whole text is one paragraph in default formats. 65535 is
    // also the largest value 16 bits can hold, so a length kept with the closing break included
    // needs a wider type.
    const Bytes letters(65535, uint8_t('a'));
    auto parsed = ParseSlide(DeckWithSlideText({TextHeader(kOtherText), Atom(4008, letters)}));
    ASSERT_TRUE(parsed->parsed);
    ASSERT_TRUE(parsed->model.shapes.back()->text);
    ASSERT_EQ(parsed->model.shapes.back()->text->paragraphs.size(), 1u);
    EXPECT_EQ(parsed->model.shapes.back()->text->paragraphs[0]->cells.size(), 65535u);
}

// The text of a title or body can stand in the slide list, which the shape names by index; its
// PowerPoint 2000 entries are the StyleTextProp9Atom after the header that names the slide and
// the index, wherever that header stands among the deck's others.
TEST(ShapeText, OutlineTextTakesTheEntriesAfterItsOwnHeader) {
    // This has to be the id the built deck gives its first slide, because the header finds its
    // text through it.
    constexpr uint32_t kFirstSlideId = 256, kBidiGiven = 1u << 6;
    // One entry is three masks, each followed by its fields: paragraph, character and special
    // info. The first two are empty; the third announces the direction value written next, where 1
    // means right to left.
    Bytes rightToLeft = Words({0, 0, kBidiGiven});
    PutU16(rightToLeft, 1);
    const Bytes header = Atom(4015, Words({kFirstSlideId}));
    // The same header stands here twice. Behind the first comes an unrelated string atom, so a
    // reader that stopped at the first match would find no entries and lose the direction.
    const Bytes extensions =
        Container(4014, {header, Atom(4026, Units(u"other")), header, Atom(4012, rightToLeft)});
    // Extension data sits deep in the document's tags: the name "___PPT9" in container 5002 tells
    // the reader what the 5003 block beside it holds.
    const Bytes tags = Container(
        2000,
        {Container(5000, {Container(5002, {Atom(4026, Units(u"___PPT9")), Container(5003, {extensions})})})});
    // The shape carries no characters of its own, just index 0 into the slide's texts; the
    // characters are in slideListText.
    PlainDeck layout = DeckWithSlideText({Atom(3998, Words({0}))}, 1);
    layout.documentExtras = {tags};
    layout.slideListText = {TextHeader(kOtherText), TextChars(u"ab")};
    auto parsed = ParseSlide(layout, 1);
    ASSERT_TRUE(parsed->parsed);
    ASSERT_TRUE(parsed->model.shapes.back()->text);
    const SlideParagraph& paragraph = *parsed->model.shapes.back()->text->paragraphs.at(0);
    ASSERT_EQ(paragraph.cells.size(), 2u);
    EXPECT_EQ(paragraph.cells[0].ch, u'a');
    EXPECT_EQ(paragraph.cells[0].direction, 1);
}

TEST(ShapeText, DefaultColoursAndBulletsTakeTheSchemeColours) {
    // Body text: the master's default text colour is scheme entry 1, and its bullet follows the text.
    auto parsed = ParseSlide(DeckWithSlideText({TextHeader(kBodyText), TextChars(u"Point")}));
    ASSERT_TRUE(parsed->parsed);
    const SlideParagraph& paragraph = *parsed->model.shapes.back()->text->paragraphs.at(0);
    EXPECT_EQ(parsed->formatOf(paragraph.cells.at(0)).ColorWord(), SlideRgb({10, 11, 12}).Word());
    ASSERT_NE(paragraph.bullet, nullptr);
    // Both forms give the same picture: a bullet that follows its text, or one that stores the
    // text's colour outright.
    EXPECT_TRUE(
        paragraph.bullet->useTextColor ||
        (paragraph.bullet->red == 10 && paragraph.bullet->green == 11 && paragraph.bullet->blue == 12));
}

TEST(ShapeText, TextTakesTheMastersOwnSchemeNotOneOfItsOthers) {
    PlainDeck layout = DeckWithSlideText({TextHeader(kBodyText), TextChars(u"Point")});
    // Replaces the default scheme. The scheme that must be ignored stands first, so a reader that
    // took the first colour scheme it met would pick up the wrong colours.
    layout.masterExtras = {ColorScheme(100, 6), ColorScheme(0, 1)};
    auto parsed = ParseSlide(layout);
    ASSERT_TRUE(parsed->parsed);
    const SlideParagraph& paragraph = *parsed->model.shapes.back()->text->paragraphs.at(0);
    EXPECT_EQ(parsed->formatOf(paragraph.cells.at(0)).ColorWord(), SlideRgb({10, 11, 12}).Word());
}

TEST(ShapeText, AHyperlinkBecomesARunOfItsOwn) {
    Bytes target = Units(u"https://example.com/");
    // The link spans characters 4 up to but not including 12, "the site". The 7 in atom 4083 is
    // the link's id, and the document's list is searched for the entry with the same id.
    PlainDeck layout = DeckWithSlideText({TextHeader(kOtherText), TextChars(u"see the site now"),
                                          Container(4082, {Atom(4083, Words({0, 7, 0x08000004, 0}))}),
                                          Atom(4063, Words({4, 12}))});
    layout.documentExtras = {
        Container(1033, {Container(4055, {Atom(4051, Words({7})), Atom(4026, target, 1)})})};
    auto parsed = ParseSlide(layout);
    ASSERT_TRUE(parsed->parsed);
    const SlideParagraph& paragraph = *parsed->model.shapes.back()->text->paragraphs.at(0);
    ASSERT_EQ(paragraph.cells.size(), 16u);
    ASSERT_EQ(paragraph.links.size(), 1u);
    EXPECT_EQ(paragraph.links[0].start, 4);
    EXPECT_TRUE(paragraph.links[0].target.EqualsCStr("https://example.com/"));
    const SlideRunFormat& linked = parsed->formatOf(paragraph.cells[4]);
    EXPECT_EQ(linked.underline, 1);
    // Red is the lowest byte of a colour word, so 0xFF0000 is blue.
    EXPECT_EQ(linked.ColorWord(), 0xFF0000u);
    // Cell 12 is the space after "site", the first character outside the link; it shows that the
    // end position is exclusive.
    EXPECT_EQ(parsed->formatOf(paragraph.cells[12]).underline, 0);
}

TEST(ShapeText, AutomaticNumbersCountOnThroughTheList) {
    constexpr uint32_t kHasBullet = 1u << 0, kScheme = 1u << 24, kHasAutoNumber = 1u << 25;
    // The low half is the numbering scheme, 3 for Arabic digits with a period, and the high half
    // is the number to start from.
    constexpr uint32_t kArabicPeriodFromOne = 3 | 1u << 16;
    Bytes entry;
    PutU32(entry, kScheme | kHasAutoNumber);
    // The 16-bit flag is stored before the 32-bit scheme although its mask bit is the higher one.
    // Writing them in bit order would garble both.
    PutU16(entry, 1);  // has an automatic number
    PutU32(entry, kArabicPeriodFromOne);
    PutU32(entry, 0);  // CF9 mask
    PutU32(entry, 0);  // SI mask
    const Bytes tag = Container(
        5000, {Container(5002, {Atom(4026, Units(u"___PPT9")), Container(5003, {Atom(4012, entry)})})});
    // The master's body style shows a bullet at level 0.
    Bytes masterBody = U16s({1});
    PutU32(masterBody, kHasBullet);
    PutU16(masterBody, 1);  // bullet flags
    PutU32(masterBody, 0);  // no character exception
    // A number appears on a paragraph that shows a bullet. Other text has none from its master and
    // must switch it on itself; body text sets nothing and relies on the master's.
    const struct {
        const char* name;
        uint32_t textType, mask;
        Bytes fields;
    } cases[] = {
        {"own bullet", kOtherText, kHasBullet, U16s({1})},
        {"the master's bullet", kBodyText, 0, {}},
    };
    for (const auto& c : cases) {
        const Bytes shape =
            TextShape(3074,
                      {TextHeader(c.textType), TextChars(u"a\rb\rc"),
                       StyleTextProps({{.count = 6, .mask = c.mask, .fields = c.fields}}, {{.count = 6}})},
                      {tag});
        auto parsed = ParseSlide({.slides = 1,
                                  .slideDrawingMembers = {shape},
                                  .masterExtras = {ColorScheme(), Atom(4003, masterBody, kBodyText)}});
        ASSERT_TRUE(parsed->parsed) << c.name;
        std::vector<int32_t> numbers;
        for (const auto& paragraph : parsed->model.shapes.back()->text->paragraphs)
            numbers.push_back(paragraph->autoNumber ? paragraph->autoNumber->number : -1);
        EXPECT_EQ(numbers, (std::vector<int32_t>{1, 2, 3})) << c.name;
    }
}

// A master's level gives its bullet's colour and size without the flags that say it has them;
// flags given and off leave the bullet in its text's colour and size.
TEST(MasterTextStyles, BulletColoursAndSizesCountUnlessTheirFlagsTurnThemOff) {
    // The low four mask bits announce switches that share one flags word, while bits 5 and 6
    // announce the colour and size values themselves. A value can therefore be present while its
    // switch is absent, or be off.
    constexpr uint32_t kHasColor = 1u << 2, kHasSize = 1u << 3, kColor = 1u << 5, kSize = 1u << 6;
    constexpr uint32_t kRed = 0xFE0000FF;
    const struct {
        uint32_t mask;
        uint16_t flags;
        uint32_t color;
        int16_t size;
    } cases[] = {
        {kColor | kSize, 0, kRed, 75},
        {kHasColor | kHasSize | kColor | kSize, uint16_t(kHasColor | kHasSize), kRed, 75},
        {kHasColor | kHasSize | kColor | kSize, 0, kFollowTextColor, 100},
    };
    for (const auto& c : cases) {
        Bytes bytes;
        PutU32(bytes, c.mask);
        // The flags word exists only if one of the four switch bits is in the mask. Writing it in
        // the first case would make the reader take the flags for the size.
        if (c.mask & 0xF) PutU16(bytes, c.flags);
        // The size is stored before the colour, although its mask bit is the higher.
        PutU16(bytes, 75);
        PutU32(bytes, kRed);
        PptParaLevel level;
        // The level starts with the values that mean "like the text", 100 percent and the follow
        // colour, so the last case also has them as its expected result.
        level.bulletSize = 100;
        level.bulletColor = kFollowTextColor;
        ByteReader in{std::span<const uint8_t>(bytes)};
        ReadParaException(in, level);
        // A reader that expected more fields than the mask announces would run off the end and
        // fail here.
        EXPECT_FALSE(in.failed());
        EXPECT_EQ(level.bulletColor, c.color) << std::hex << c.mask << " " << c.flags;
        EXPECT_EQ(level.bulletSize, c.size) << std::hex << c.mask << " " << c.flags;
    }

    // On a slide: the body text's bullet takes the master body style's red and size.
    Bytes style = U16s({1});  // one level
    PutU32(style, 1u | kColor | kSize);
    PutU16(style, 1);  // has bullet
    PutU16(style, 150);
    PutU32(style, kRed);
    PutU32(style, 0);  // no character fields
    PlainDeck layout = DeckWithSlideText({TextHeader(kBodyText), TextChars(u"Point")});
    // Appended, not assigned, so that the master keeps its colour scheme.
    layout.masterExtras.push_back(Atom(4003, style, kBodyText));
    auto parsed = ParseSlide(layout);
    ASSERT_TRUE(parsed->parsed);
    const SlideParagraph& paragraph = *parsed->model.shapes.back()->text->paragraphs.at(0);
    ASSERT_NE(paragraph.bullet, nullptr);
    EXPECT_FALSE(paragraph.bullet->useTextColor);
    EXPECT_EQ(SlideRgb({paragraph.bullet->red, paragraph.bullet->green, paragraph.bullet->blue}),
              SlideRgb({255, 0, 0}));
    EXPECT_EQ(paragraph.bullet->size, 150);

    // A second level starts as a copy of the first; where its flags turn the size off, its bullet
    // takes its text's size, not the first level's.
    Bytes levels = U16s({2});
    PutU32(levels, 1u | kSize);
    PutU16(levels, 1);  // has bullet
    PutU16(levels, 150);
    PutU32(levels, 0);
    // The second level's mask gives both the switch and the value. The 75 is still in the bytes
    // and has to be read past, or the character mask after it would be misplaced.
    PutU32(levels, kHasSize | kSize);
    PutU16(levels, 0);  // has-size off
    PutU16(levels, 75);
    PutU32(levels, 0);
    // Level 1 in the paragraph run selects the second of the two master levels.
    PlainDeck second = DeckWithSlideText({TextHeader(kBodyText), TextChars(u"Point"),
                                          StyleTextProps({{.count = 6, .level = 1}}, {{.count = 6}})});
    second.masterExtras.push_back(Atom(4003, levels, kBodyText));
    auto offSize = ParseSlide(second);
    ASSERT_TRUE(offSize->parsed);
    const SlideParagraph& sized = *offSize->model.shapes.back()->text->paragraphs.at(0);
    ASSERT_NE(sized.bullet, nullptr);
    // 100, neither the 150 copied from the first level nor the stored 75: switching the size off
    // resets an inherited value instead of just leaving it alone.
    EXPECT_EQ(sized.bullet->size, 100);
}

TEST(MasterTextStyles, TabStopsInAParagraphExceptionDoNotShiftWhatFollows) {
    constexpr uint32_t kTabStops = 1u << 20, kIndent = 1u << 10, kSize = 1u << 17;
    Bytes body = U16s({1});  // one level
    PutU32(body, kTabStops | kIndent);
    PutU16(body, 288);  // indent
    // A count of 2, then a position and a kind for each stop: 10 bytes in total. If the reader
    // skipped too few or too many, the character mask written next would be read from the wrong
    // place and the size of 40 would be lost.
    Bytes tabs = U16s({2, 100, 0, 200, 1});
    body.insert(body.end(), tabs.begin(), tabs.end());
    PutU32(body, kSize);
    PutU16(body, 40);
    const Bytes atom = Atom(4003, body, kBodyText);
    const std::span<const uint8_t> stream(atom);
    ByteReader in(stream);
    MasterStyleRecords records;
    // The header is read at position 0 of the same span that ReadMasterTextStyles gets, because
    // its offsets are used to find the body there.
    records.atoms[kBodyText] = ReadPptRecordHeader(in);
    MasterTextStyles styles;
    ReadMasterTextStyles(stream, records, styles);
    EXPECT_EQ(styles.paraLevel(kBodyText, 0).indent, 288);
    EXPECT_EQ(styles.charLevel(kBodyText, 0).size, 40);
    // Centred and partial bodies start as copies of the body.
    EXPECT_EQ(styles.charLevel(uint32_t(PptTextType::HalfBody), 0).size, 40);
}

// A master's numbering levels are PF9 and CF9 parts only: read as text entries, with their SI
// part, every level after the first would start four bytes late.
TEST(MasterTextStyles, NumberingLevelsFollowEachOther) {
    constexpr uint32_t kPicture = 1u << 23, kScheme = 1u << 24, kHasAutoNumber = 1u << 25;
    // Scheme 1, upper-case letters with a period, starting from 4, which is the letter D.
    constexpr uint32_t kUpperLettersFromFour = 1 | 4u << 16;
    Bytes body = U16s({3});  // three levels
    PutU32(body, kPicture | kScheme | kHasAutoNumber);
    body.insert(body.end(), {0, 0, 0, 0});  // no picture, no automatic number
    // The scheme word is stored because the mask announces it, even though the flag before it says
    // there is no automatic number. Leaving it out would shift the levels that follow.
    PutU32(body, 3 | 1u << 16);
    PutU32(body, 0);  // CF9 mask
    // An empty level still takes 8 bytes, one paragraph mask and one character mask; it is not
    // left out.
    PutU32(body, 0);  // level 1: nothing
    PutU32(body, 0);
    PutU32(body, kScheme | kHasAutoNumber);
    PutU16(body, 1);
    PutU32(body, kUpperLettersFromFour);
    PutU32(body, 0);
    const Bytes atom = Atom(4013, body, kBodyText);
    const std::span<const uint8_t> stream(atom);
    ByteReader in(stream);
    MasterStyleRecords records;
    records.extensionAtoms[kBodyText] = ReadPptRecordHeader(in);
    MasterTextStyles styles;
    ReadMasterTextStyles(stream, records, styles);
    const Pp9Level* third = styles.numberingLevel(kBodyText, 2);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->hasAutoNumber, 1);
    EXPECT_EQ(third->scheme, kUpperLettersFromFour);
    // The atom defines levels 0 to 2. Asking for one beyond them gives null, which callers must
    // check before they use the result.
    EXPECT_EQ(styles.numberingLevel(kBodyText, 3), nullptr);  // not in the atom
}

// A property comes from the exception where its mask gives it, else from the master; an inherited
// value counts as set against no type, not against its own type, and against another type where
// that type's master differs (title 44 points, body and other 32 and 24).
TEST(MasterTextStyles, APropertyResolvesThroughItsLayers) {
    // No atoms are read into it, so it holds the built-in defaults of each text type.
    const MasterTextStyles styles;
    const CharException own{.mask = Bit(CharBit::Size), .format = {.size = 18}};
    const CharException none{};
    const uint32_t title = uint32_t(PptTextType::Title), centreTitle = uint32_t(PptTextType::CentreTitle);
    const struct {
        const CharException& exception;
        int32_t comparison;
        int32_t size;
        bool set;
    } cases[] = {
        {own, int32_t(title), 18, true},         {none, kNoComparison, 44, true},
        {none, int32_t(title), 44, false},       {none, int32_t(kBodyText), 44, true},
        {none, int32_t(centreTitle), 44, false},
    };
    for (const auto& c : cases) {
        // The value is filled in whether or not the property counts as set; the two results answer
        // different questions. Centre title has the same 44 points as title, so against it the
        // size does not count as set, while against body text with 32 it does.
        int32_t size = 0;
        const bool set =
            ResolveCharProperty({.styles = styles, .textType = title, .own = c.exception, .level = 0},
                                CharBit::Size, size, c.comparison);
        EXPECT_EQ(size, c.size) << c.comparison;
        EXPECT_EQ(set, c.set) << c.comparison;
    }
    // The mask alone decides which values count. Indent is in it, so 288 is the paragraph's own
    // and counts as set even against its own text type; HasBullet is not, so that one is looked up
    // in the master.
    const ParaException indented{.mask = Bit(ParaBit::Indent), .level = 1, .values = {.indent = 288}};
    // Starts at -1, a value the property cannot yield here, so that the check for 1 proves the
    // call wrote to it.
    int32_t indent = 0, bullet = -1;
    const ParaContext body{.styles = styles, .textType = kBodyText, .own = indented};
    EXPECT_TRUE(ResolveParaProperty(body, ParaBit::Indent, indent, int32_t(kBodyText)));
    EXPECT_EQ(indent, 288);
    EXPECT_TRUE(ResolveParaProperty(body, ParaBit::HasBullet, bullet, int32_t(kOtherText)));
    EXPECT_EQ(bullet, 1);  // the body's levels show bullets, other text's none
}

TEST(TextColor, SchemeWordsAndRgbWordsResolve) {
    std::array<RgbColor, 8> scheme{};
    // Entry n is (10n, 10n + 1, 10n + 2), so a wrong index or swapped channels give a visibly
    // different colour.
    for (uint8_t n = 0; n < 8; ++n)
        scheme[n] = {uint8_t(n * 10), uint8_t(n * 10 + 1), uint8_t(n * 10 + 2)};
    const struct {
        uint32_t word;
        SlideRgb rgb;
    } cases[] = {
        {SchemeColor(0), {0, 1, 2}}, {SchemeColor(3), {30, 31, 32}}, {0x05000000, {50, 51, 52}},
        {0xFE0000FF, {255, 0, 0}},   {0x00FF0000, {0, 0, 255}},      {SchemeColor(1) | 0x10000, {1, 0, 1}},
    };
    // A word with a zero top byte but other bits set is plain RGB: 0x00FF0000 is blue, not scheme
    // entry 0. In the last case the extra bit 16 turns a scheme word for entry 1 into RGB too,
    // with red 1, green 0 and blue 1.
    for (const auto& [word, rgb] : cases)
        EXPECT_EQ(ResolveTextColor(word, &scheme), rgb) << std::hex << word;
    // Following the text is not a colour by itself, so the result is empty and the caller has to
    // supply the text's colour.
    EXPECT_FALSE(ResolveTextColor(kFollowTextColor, &scheme).has_value());
}

TEST(AutoNumberScheme, LettersKeepTheirClosingParenthesis) {
    using S = AutoNumberStyle;
    const struct {
        uint32_t scheme;
        S style;
        const char16_t* third;
    } cases[] = {
        {0, S::AlphaLowerPeriod, u"c. "}, {9 | 4u << 16, S::AlphaLowerParen, u"c) "},
        {1, S::AlphaUpperPeriod, u"C. "}, {2, S::ArabicParen, u"3) "},
        {3, S::ArabicPeriod, u"3. "},     {7, S::RomanUpperPeriod, u"III. "},
    };
    // The style depends on the low half of the scheme word alone: 9 | 4 << 16 still gives letters
    // with a parenthesis. The start number is not added when formatting, so number 3 becomes "c) "
    // there as well, and the closing space is part of the text.
    for (const auto& [scheme, style, third] : cases) {
        EXPECT_EQ(AutoNumberStyleOf(scheme), style) << scheme;
        const WString text = FormatAutoNumber(AutoNumberStyleOf(scheme), 3, false);
        EXPECT_EQ(std::u16string(text.Units(), text.Length()), third) << scheme;
    }
}

}  // namespace
}  // namespace kx
