// A section's w:sectPr as read: the A4 defaults, columns with their own spaces, the gutter, note
// properties and page borders, and the page setup the builder takes from it.
#include "docx/parts/docx_section.h"

#include <gtest/gtest.h>

#include "docx/docx_props_fixture.h"
#include "docx/parts/docx_states.h"

namespace kx {
namespace {

// Lets a test write just the children of a section; the base class does the parsing, and the state
// passed to it makes w:sectPr the expected root.
class DocxSectionTest : public test::DocxPropsTest {
  protected:
    // Wraps the children in w:sectPr and gives the caller ownership of the section. In
    // ReadSection(x)->setup() the section dies at the end of that statement, so the tests copy the
    // setup out or compare a number on the spot and keep no pointer into it.
    static std::unique_ptr<DocxSection> ReadSection(const std::string& children) {
        auto section = std::make_unique<DocxSection>();
        Parse(*section, "<w:sectPr>" + children + "</w:sectPr>", kDocxPrescanSectionState);
        return section;
    }
};

TEST_F(DocxSectionTest, ASectionThatGivesNothingIsAnA4Page) {
    const std::unique_ptr<DocxSection> section = ReadSection("");
    const SectionSetup setup = section->setup();
    EXPECT_EQ(setup.pageWidth, 11906);
    EXPECT_EQ(setup.pageHeight, 16838);
    EXPECT_EQ(setup.marginLeft, 1440);
    // The top default differs from the other three margins, 1701 against 1440, so one default
    // shared by the four sides would fail here.
    EXPECT_EQ(setup.marginTop, 1701);
    EXPECT_EQ(setup.marginRight, 1440);
    EXPECT_EQ(setup.marginBottom, 1440);
    EXPECT_EQ(section->headerDistance, 851);
    EXPECT_EQ(section->footerDistance, 992);
    EXPECT_EQ(section->columnSpace, 425);
    // An absent element leaves no object at all, which differs from an empty one: an empty
    // w:endnotePr does make properties, filled with defaults.
    EXPECT_FALSE(section->footnoteProperties);
    EXPECT_FALSE(section->pageBorder(DocxPageSide::Left));
}

// A pitch reaches the document grid when the type is given and is not "default". A typed grid
// without a pitch also reads as 0, so 0 does not tell the two situations apart.
TEST_F(DocxSectionTest, OnlyAGridWithATypeSnapsLines) {
    const struct {
        const char* grid;
        int32_t pitch;
    } cases[] = {
        {"<w:docGrid w:linePitch=\"360\"/>", 0},  // the default type records a pitch it never uses
        {"<w:docGrid w:type=\"default\" w:linePitch=\"360\"/>", 0},
        {"<w:docGrid w:type=\"lines\" w:linePitch=\"360\"/>", 360},
        {"<w:docGrid w:type=\"linesAndChars\" w:linePitch=\"312\" w:charSpace=\"4\"/>", 312},
        {"<w:docGrid w:type=\"snapToChars\" w:linePitch=\"300\"/>", 300},
        {"<w:docGrid w:type=\"lines\"/>", 0},
    };
    for (const auto& [grid, pitch] : cases)
        EXPECT_EQ(ReadSection(grid)->documentGrid().linePitch, pitch) << grid;
}

// The text width is 11906 - 1440 - 1440 = 9026 twips. Two equal columns share 9026 - 425 = 8601,
// and integer halving gives 4300 with one twip dropped. In the last case 9026 - 2000 - 100 - 425 =
// 6501 is left for two columns, 3250 each.
TEST_F(DocxSectionTest, ColumnsTakeTheirWidthsAndSpaces) {
    const struct {
        const char* what;
        std::string children;
        // Gaps run parallel to widths, one entry per column. Equal columns carry 425 after the
        // last one too, while a listed column without w:space gets 0, even where w:cols itself
        // gives 700.
        std::vector<int32_t> widths, gaps;
    } cases[] = {
        {"two equal columns share the text width less one space",
         "<w:cols w:num=\"2\"/>",
         {4300, 4300},
         {425, 425}},
        {"listed columns keep their own spaces",
         "<w:cols w:num=\"2\" w:equalWidth=\"0\"><w:col w:w=\"3000\" w:space=\"500\"/><w:col w:w=\"5000\"/>"
         "</w:cols>",
         {3000, 5000},
         {500, 0}},
        {"a listed column without a width starts at the section's spacing",
         "<w:cols w:num=\"2\" w:space=\"700\" w:equalWidth=\"false\"><w:col/><w:col w:w=\"4000\"/></w:cols>",
         {700, 4000},
         {0, 0}},
        {"columns the list leaves out share what it leaves",
         "<w:cols w:num=\"3\" w:equalWidth=\"0\"><w:col w:w=\"2000\" w:space=\"100\"/></w:cols>",
         {2000, (11906 - 2880 - 2000 - 100 - 425) / 2, (11906 - 2880 - 2000 - 100 - 425) / 2},
         {100, 425, 425}},
    };
    for (const auto& [what, children, widths, gaps] : cases) {
        const SectionSetup setup = ReadSection(children)->setup();
        // The counts must agree before the loop indexes the setup's lists by the expected ones.
        ASSERT_EQ(setup.columns(), int(widths.size())) << what;
        for (size_t i = 0; i < widths.size(); ++i) {
            EXPECT_EQ(setup.columnWidths[i], widths[i]) << what << ", column " << i;
            EXPECT_EQ(setup.columnGaps[i], gaps[i]) << what << ", column " << i;
        }
    }
}

// The gutter is added to the signed margin and the setup shows the size of the sum: -1440 + 360 =
// -1080 gives 1080, not 1800. Two values of 2147483647 have a sum beyond 32 bits, and the result
// is held to 31680.
TEST_F(DocxSectionTest, TheGutterJoinsTheLeftMarginWithItsSign) {
    const struct {
        const char* margins;
        int32_t left;
    } cases[] = {
        {"<w:pgMar w:left=\"1440\" w:gutter=\"360\"/>", 1800},
        {"<w:pgMar w:left=\"-1440\" w:gutter=\"360\"/>", 1080},
        {"<w:pgMar w:left=\"2147483647\" w:gutter=\"2147483647\"/>", 31680},
    };
    for (const auto& [margins, left] : cases)
        EXPECT_EQ(ReadSection(margins)->setup().marginLeft, left) << margins;
}

// Unless it is bound at the top, a portrait page takes the gutter on the left (1440 + 360 = 1800)
// and a landscape page at the bottom (1200 + 360 = 1560). Bound at the top, portrait takes it
// there (1360) and landscape on the left. The margins that do not take it must keep their values.
TEST_F(DocxSectionTest, TheGutterGoesToTheMarginOfTheBinding) {
    const struct {
        const char* orient;
        bool atTop;
        int32_t left, top, bottom;
    } cases[] = {
        {"portrait", false, 1800, 1000, 1200},
        {"portrait", true, 1440, 1360, 1200},
        {"landscape", false, 1440, 1000, 1560},
        {"landscape", true, 1800, 1000, 1200},
    };
    for (const auto& [orient, atTop, left, top, bottom] : cases) {
        auto section = ReadSection(std::string("<w:pgSz w:orient=\"") + orient +
                                   "\"/><w:pgMar w:left=\"1440\" w:top=\"1000\" w:bottom=\"1200\" "
                                   "w:gutter=\"360\"/>");
        // placeGutter changes the section itself, so it has to run before the setup is copied out.
        section->placeGutter(atTop);
        const SectionSetup setup = section->setup();
        EXPECT_EQ(setup.marginLeft, left) << orient << atTop;
        EXPECT_EQ(setup.marginTop, top) << orient << atTop;
        EXPECT_EQ(setup.marginBottom, bottom) << orient << atTop;
    }
    // A fixed top margin stays fixed when it takes the gutter.
    auto fixed = ReadSection("<w:pgMar w:top=\"-1000\" w:gutter=\"360\"/>");
    // Here the gutter moves the margin away from zero, -1000 - 360 = -1360, whereas a negative
    // left margin has the gutter added to its signed value.
    fixed->placeGutter(true);
    EXPECT_EQ(fixed->setup().marginTop, -1360);
}

TEST_F(DocxSectionTest, OnlyAGridOfSomeTypeSnapsLines) {
    const struct {
        const char* grid;
        int32_t pitch;
    } cases[] = {
        {"<w:docGrid w:linePitch=\"360\"/>", 0},
        {"<w:docGrid w:type=\"default\" w:linePitch=\"360\"/>", 0},
        {"<w:docGrid w:type=\"lines\" w:linePitch=\"312\"/>", 312},
        {"<w:docGrid w:type=\"linesAndChars\" w:linePitch=\"360\"/>", 360},
    };
    for (const auto& [grid, pitch] : cases)
        EXPECT_EQ(ReadSection(grid)->documentGrid().linePitch, pitch) << grid;
}

TEST_F(DocxSectionTest, NotePropertiesAndPageBorders) {
    const std::unique_ptr<DocxSection> section = ReadSection(
        "<w:footnotePr><w:numFmt w:val=\"upperLetter\"/><w:numRestart w:val=\"eachPage\"/>"
        "<w:numStart w:val=\"4\"/></w:footnotePr><w:endnotePr/>"
        "<w:pgBorders w:offsetFrom=\"page\"><w:top w:val=\"double\" w:sz=\"4\" w:color=\"FF0000\"/>"
        "<w:left w:val=\"nil\"/><w:insideH w:val=\"single\"/></w:pgBorders><w:titlePg/>");
    // Both pointers are followed below, so the test stops here if either is missing.
    ASSERT_TRUE(section->footnoteProperties && section->endnoteProperties);
    EXPECT_EQ(section->footnoteProperties->numberFormat, "upperLetter");
    EXPECT_EQ(section->footnoteProperties->restart, "eachPage");
    EXPECT_EQ(section->footnoteProperties->startNumber, 4);
    // These are the defaults of an empty element; -1 marks a start number that was not given.
    EXPECT_EQ(section->endnoteProperties->numberFormat, "lowerRoman");
    EXPECT_EQ(section->endnoteProperties->startNumber, -1);
    const DocxBorder* top = section->pageBorder(DocxPageSide::Top);
    ASSERT_TRUE(top);
    EXPECT_STREQ(top->style, "double");
    EXPECT_EQ(top->size, 4);
    EXPECT_STREQ(top->color, "FF0000");
    // A side given as nil has a border object with that style, while a side not mentioned gives
    // null, so a non-null pointer alone does not mean that a line is drawn.
    ASSERT_TRUE(section->pageBorder(DocxPageSide::Left));
    EXPECT_STREQ(section->pageBorder(DocxPageSide::Left)->style, "nil");
    EXPECT_FALSE(section->pageBorder(DocxPageSide::Bottom));
    EXPECT_TRUE(section->titlePage) << "read after the borders";
}

}  // namespace
}  // namespace kx
