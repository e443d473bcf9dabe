// A slide's shape tree read from a package: group coordinates in twips and theme colours, and
// the themes of the corpus's presentations.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ooxml/drawingml/shape_tree.h"
#include "ooxml/drawingml/theme.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/opc/opc_package.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/sax/sax_parser.h"
#include "ooxml/zip_builder.h"
#include "support/test_paths.h"

namespace kx {
namespace {

// Ends in a slash so that Relationships() can append the short name of a type, such as "theme".
constexpr const char* kRelationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Builds a .rels part with a single relationship. The arguments are pasted in as they come, so
// they must hold no quotes, ampersands or angle brackets.
std::string Relationships(const std::string& id, const std::string& type, const std::string& target) {
    return std::string(R"(<Relationships xmlns="x"><Relationship Id=")") + id + R"(" Type=")" +
           kRelationships + type + R"(" Target=")" + target + R"("/></Relationships>)";
}

// Both fill styles are painted in phClr, a placeholder that takes the colour of whoever refers to
// the style. Only the second has a shade, which tells the two apart: accent1 comes back unchanged
// from the first and halved from the second.
constexpr const char* kTheme = R"(<a:theme xmlns:a="a"><a:themeElements><a:clrScheme name="c">
  <a:dk1><a:srgbClr val="000000"/></a:dk1><a:lt1><a:srgbClr val="FFFFFF"/></a:lt1>
  <a:accent1><a:srgbClr val="4F81BD"/></a:accent1><a:accent2><a:srgbClr val="C0504D"/></a:accent2>
</a:clrScheme><a:fmtScheme name="f"><a:fillStyleLst><a:solidFill><a:schemeClr val="phClr"/></a:solidFill>
  <a:solidFill><a:schemeClr val="phClr"><a:shade val="50000"/></a:schemeClr></a:solidFill></a:fillStyleLst></a:fmtScheme>
</a:themeElements></a:theme>)";

// Two nested groups; the inner one is turned a quarter. Values are EMU, 914400 to the inch.
constexpr const char* kSlide = R"(<p:sld xmlns:p="p" xmlns:a="a"><p:cSld><p:spTree>
  <p:nvGrpSpPr><p:cNvPr id="1" name=""/></p:nvGrpSpPr><p:grpSpPr/>
  <p:grpSp><p:nvGrpSpPr><p:cNvPr id="2" name="outer"/></p:nvGrpSpPr>
    <p:grpSpPr><a:xfrm><a:off x="914400" y="914400"/><a:ext cx="1828800" cy="1828800"/>
      <a:chOff x="0" y="0"/><a:chExt cx="9999999" cy="9999999"/></a:xfrm></p:grpSpPr>
    <p:sp><p:nvSpPr><p:cNvPr id="3" name="a"/><p:cNvSpPr/><p:nvPr/></p:nvSpPr>
      <p:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm><a:solidFill><a:schemeClr val="accent1"/></a:solidFill></p:spPr></p:sp>
    <p:grpSp><p:nvGrpSpPr><p:cNvPr id="4" name="inner"/></p:nvGrpSpPr>
      <p:grpSpPr><a:xfrm rot="5400000"><a:off x="2286000" y="2286000"/><a:ext cx="1828800" cy="914400"/>
        <a:chOff x="0" y="0"/><a:chExt cx="1828800" cy="914400"/></a:xfrm></p:grpSpPr>
      <p:sp><p:nvSpPr><p:cNvPr id="5" name="b" hidden="1"/><p:cNvSpPr/><p:nvPr><p:ph type="body" idx="2"/></p:nvPr></p:nvSpPr>
        <p:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="457200"/></a:xfrm><a:solidFill><a:schemeClr val="accent2"><a:lumMod val="75000"/></a:schemeClr></a:solidFill></p:spPr>
        <p:style><a:fillRef idx="2"><a:schemeClr val="accent1"/></a:fillRef></p:style></p:sp>
    </p:grpSp>
  </p:grpSp>
</p:spTree></p:cSld></p:sld>)";

// The slide's spTree, as a presentation reader holds it: the tree's own group is the root.
class SlideTree : public SaxHandler {
  public:
    // Nothing here clears the tree, so each parse gets a new SlideTree. Pointers to its nodes are
    // of use only while that object lives.
    GroupNode tree{nullptr};
    // Elements outside spTree are passed over but still entered, so spTree is found under p:sld
    // and p:cSld as well as at the root of the shorter snippets below.
    int start(SaxElementRecord& record) override {
        if (record.localName() == "spTree") record.handler = &tree;
        return 1;
    }

    // Reads a tree of one group and places its members; the group, or null when the tree is not that.
    GroupNode* readGroup(std::string_view xml) {
        // A failed parse and a tree with no member or several all end in null, as a helper that
        // returns a value cannot use ASSERT_ macros; the caller asserts on the pointer.
        if (!SaxParseBytes({reinterpret_cast<const uint8_t*>(xml.data()), xml.size()}, "slide.xml",
                           {.handler = this}) ||
            tree.children().size() != 1)
            return nullptr;
        ShapeNode& group = *tree.children()[0];
        if (group.kind() != ShapeNodeKind::Group) return nullptr;
        // The group stands directly in the tree, so there is no enclosing group to pass. This one
        // call also places the members.
        group.resolveCoordinates(nullptr);
        return static_cast<GroupNode*>(&group);
    }
};

struct Box {
    int32_t x, y, cx, cy;
    friend bool operator==(const Box&, const Box&) = default;
};
// Gives the box as the node holds it at that moment. The tests call it after resolveCoordinates,
// when the values are twips on the slide. The node must have properties.
Box BoxOf(const ShapeNode& node) {
    const ShapeProperties& p = *node.properties();
    return {p.x, p.y, p.cx, p.cy};
}
// gtest picks this up to print a failed comparison as "1440,1440 720x720" rather than as raw
// bytes.
std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << b.x << "," << b.y << " " << b.cx << "x" << b.cy;
}

class DrawingSlideTest : public test::EngineHeapTest {
  protected:
    // gtest destroys the fixture's members only after TearDown, so the package is released by hand
    // while the base fixture is still set up.
    void TearDown() override {
        package.reset();
        test::EngineHeapTest::TearDown();
    }
    // The package is opened over a span of this string. Being a member declared ahead of
    // `package`, the string outlives it.
    std::string bytes;
    std::unique_ptr<OpcPackage> package;
};

TEST_F(DrawingSlideTest, NestedRotatedGroupsGiveBoxesInTwipsAndThemeColours) {
    // The theme is reached in two steps, presentation to master and master to theme, and each
    // .rels part names its one target rId1. No relationship leads to the slide, so it is parsed by
    // part name further down.
    bytes = test::PackageFixture(
                "ppt/presentation.xml",
                {
                    {.name = "ppt/presentation.xml", .data = R"(<p:presentation xmlns:p="p"/>)"},
                    {.name = "ppt/_rels/presentation.xml.rels",
                     .data = Relationships("rId1", "slideMaster", "slideMasters/slideMaster1.xml")},
                    {.name = "ppt/slideMasters/slideMaster1.xml", .data = R"(<p:sldMaster xmlns:p="p"/>)"},
                    {.name = "ppt/slideMasters/_rels/slideMaster1.xml.rels",
                     .data = Relationships("rId1", "theme", "../theme/theme1.xml")},
                    {.name = "ppt/theme/theme1.xml", .data = kTheme},
                    {.name = "ppt/slides/slide1.xml", .data = kSlide},
                })
                .build();
    package = std::make_unique<OpcPackage>();
    ASSERT_TRUE(
        OpcOpenPackageFromMemory(*package, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}));

    ThemePartHolder holder{.package = package.get(), .reader = nullptr};
    // "rId1" is the presentation's relationship to the master. On success holder.reader is set,
    // and `scheme` below refers into it.
    ASSERT_TRUE(ReadMasterTheme(holder, "rId1"));
    const ThemeColorScheme& scheme = holder.reader->colorScheme();

    SlideTree slide;
    ASSERT_TRUE(OpcParsePartByName(*package, {.handler = &slide}, "ppt/slides/slide1.xml"));
    ASSERT_EQ(slide.tree.children().size(), 1u);
    ShapeNode& outer = *slide.tree.children()[0];
    // Only the outer group is resolved here; the inner group and its shape must get their places
    // through it.
    outer.resolveCoordinates(nullptr);

    // The outer group's child box becomes the union of its members (the inner group standing
    // turned), 3657600 EMU square, so members scale by a half into the group's 2 inches.
    ASSERT_EQ(outer.kind(), ShapeNodeKind::Group);
    const auto& members = static_cast<GroupNode&>(outer).children();
    ASSERT_EQ(members.size(), 2u);
    ShapeNode& a = *members[0];
    ShapeNode& inner = *members[1];
    ASSERT_EQ(inner.kind(), ShapeNodeKind::Group);
    ShapeNode& b = *static_cast<GroupNode&>(inner).children()[0];
    // 635 EMU make a twip: 914400 gives 1440 and 1828800 gives 2880. The extra parentheses keep
    // the macro from splitting the braces at their commas.
    EXPECT_EQ(BoxOf(outer), (Box{1440, 1440, 2880, 2880}));
    // The shape's inch is 1440 twips, halved to 720. Had the chExt of 9999999 been used, the scale
    // would be under a fifth.
    EXPECT_EQ(BoxOf(a), (Box{1440, 1440, 720, 720}));
    // The inner group's centre is (3200400, 2743200) EMU. Turned, it covers 914400 by 1828800 from
    // (2743200, 1828800), or 1440 by 2880 twips from (4320, 2880). Halved and moved by 1440, that
    // is 720 by 1440 at (3600, 2880): a turned group holds its exchanged box.
    EXPECT_EQ(BoxOf(inner), (Box{3600, 2880, 720, 1440}));
    // The file counts rotation in 60000ths of a degree, the node in whole degrees.
    EXPECT_EQ(inner.properties()->rotation, 90);
    // As the sole member, the shape is itself the union that maps onto the inner group, so it
    // fills that group's box. By the chExt in the file it would take half of it each way.
    EXPECT_EQ(BoxOf(b), (Box{3600, 2880, 720, 1440}));

    Rgb color;
    ASSERT_NE(a.properties()->fill, nullptr);
    EXPECT_TRUE(a.properties()->fill->resolveColor(color, &scheme, nullptr));
    EXPECT_EQ(color, (Rgb{0x4F, 0x81, 0xBD}));
    EXPECT_TRUE(b.properties()->fill->resolveColor(color, &scheme, nullptr));
    // Accent2 is (192, 80, 77). Three quarters of each channel, cut to whole numbers, is (144, 60,
    // 57).
    EXPECT_EQ(color, (Rgb{144, 60, 57}));

    // The style's fill reference: the theme's second fill style over the reference's colour.
    const StyleMatrixRef* fillRef = b.style()->find(StyleRefKind::Fill);
    ASSERT_NE(fillRef, nullptr);
    // The idx of 2 must come out as the second style of the list, which fillStyleAt counts from
    // zero.
    Fill* style = holder.reader->fillStyleAt(StyleMatrixEntry(fillRef->index));
    ASSERT_NE(style, nullptr);
    ASSERT_TRUE(style->usesPlaceholderColor());
    Rgb base;
    ASSERT_TRUE(fillRef->color->resolveColor(base, &scheme, nullptr));
    // `base` goes in as the colour that stands for phClr and comes out as the result, so the
    // reference's own colour has to be resolved first.
    EXPECT_TRUE(style->resolveColor(base, &scheme, nullptr));
    // Accent1 is (79, 129, 189); the 50% shade halves each channel and drops the fraction: (39,
    // 64, 94).
    EXPECT_EQ(base, (Rgb{0x27, 0x40, 0x5E}));

    EXPECT_TRUE(b.isHidden());
    ASSERT_TRUE(b.hasPlaceholder());
    EXPECT_EQ(b.nonVisual().placeholder->type, PlaceholderType::Body);
    EXPECT_EQ(b.nonVisual().placeholder->index, 2);
    EXPECT_EQ(b.nonVisual().id, 5);
    // The presentation has no relationship of this id. The call comes last because `scheme` and
    // `style` refer into holder.reader, which is handed over again here.
    EXPECT_FALSE(ReadMasterTheme(holder, "rId9"));
}

TEST_F(DrawingSlideTest, GroupMembersLeftOfAndAboveTheOriginKeepTheirPlace) {
    // Members from -1 to 1 inch each way, drawn into a one-inch group at (1, 1) inch: a half scale.
    constexpr std::string_view kTree = R"(<p:spTree xmlns:p="p" xmlns:a="a"><p:grpSp>
      <p:grpSpPr><a:xfrm><a:off x="914400" y="914400"/><a:ext cx="914400" cy="914400"/>
        <a:chOff x="-914400" y="-914400"/><a:chExt cx="1828800" cy="1828800"/></a:xfrm></p:grpSpPr>
      <p:sp><p:spPr><a:xfrm><a:off x="-914400" y="-914400"/><a:ext cx="914400" cy="914400"/></a:xfrm></p:spPr></p:sp>
      <p:sp><p:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm></p:spPr></p:sp>
    </p:grpSp></p:spTree>)";
    SlideTree slide;
    GroupNode* group = slide.readGroup(kTree);
    ASSERT_NE(group, nullptr);
    const auto& members = group->children();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(BoxOf(*group), (Box{1440, 1440, 1440, 1440}));
    // The union starts at -1440 twips, so this member lies 0 from its edge and lands on the
    // group's corner. With a union cut off at zero it would land at 0 instead, at full size.
    EXPECT_EQ(BoxOf(*members[0]), (Box{1440, 1440, 720, 720}));
    // From the union's edge to 0 is 1440 twips, halved to 720 and added to the group's 1440.
    EXPECT_EQ(BoxOf(*members[1]), (Box{2160, 2160, 720, 720}));
}

TEST_F(DrawingSlideTest, AMemberTurnedAQuarterKeepsItsOwnBoxTurned) {
    // The turned member covers 1 by 2 inches of the group's space and the other half an inch
    // square: both are scaled by 2/3 across and 1/2 down into the group's inch. The turned one
    // keeps its own box, 2 by 1 inches before the scale, about the centre of its footprint.
    constexpr std::string_view kTree = R"(<p:spTree xmlns:p="p" xmlns:a="a"><p:grpSp>
      <p:grpSpPr><a:xfrm><a:off x="914400" y="914400"/><a:ext cx="914400" cy="914400"/>
        <a:chOff x="0" y="0"/><a:chExt cx="1828800" cy="1828800"/></a:xfrm></p:grpSpPr>
      <p:sp><p:spPr><a:xfrm rot="5400000"><a:off x="0" y="457200"/><a:ext cx="1828800" cy="914400"/></a:xfrm></p:spPr></p:sp>
      <p:sp><p:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="457200" cy="457200"/></a:xfrm></p:spPr></p:sp>
    </p:grpSp></p:spTree>)";
    SlideTree slide;
    GroupNode* group = slide.readGroup(kTree);
    ASSERT_NE(group, nullptr);
    const auto& members = group->children();
    ASSERT_EQ(members.size(), 2u);
    // The footprint is 960 by 1440 twips at (1920, 1440), centred on (2400, 2160). The own box is
    // 2880 by 1440 before the scale; its width takes the 2/3 and its height the 1/2, giving 1920
    // by 720 about that centre. Unlike a turned group, a turned shape is not stored exchanged.
    EXPECT_EQ(BoxOf(*members[0]), (Box{1440, 1800, 1920, 720}));
    EXPECT_EQ(members[0]->properties()->rotation, 90);
    // Half an inch is 720 twips: 480 across and 360 down.
    EXPECT_EQ(BoxOf(*members[1]), (Box{1440, 1440, 480, 360}));

    // In a group turned a quarter, which stands in its exchanged box, the turned member's footprint
    // maps along the group's axes (half across, twice down) and its own box follows it.
    constexpr std::string_view kTurnedTree = R"(<p:spTree xmlns:p="p" xmlns:a="a"><p:grpSp>
      <p:grpSpPr><a:xfrm rot="5400000"><a:off x="0" y="0"/><a:ext cx="1828800" cy="914400"/>
        <a:chOff x="0" y="0"/><a:chExt cx="1828800" cy="914400"/></a:xfrm></p:grpSpPr>
      <p:sp><p:spPr><a:xfrm rot="5400000"><a:off x="228600" y="0"/><a:ext cx="457200" cy="914400"/></a:xfrm></p:spPr></p:sp>
      <p:sp><p:spPr><a:xfrm><a:off x="914400" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm></p:spPr></p:sp>
    </p:grpSp></p:spTree>)";
    SlideTree turned;
    ASSERT_TRUE(SaxParseBytes({reinterpret_cast<const uint8_t*>(kTurnedTree.data()), kTurnedTree.size()},
                              "slide.xml", {.handler = &turned}));
    ASSERT_EQ(turned.tree.children().size(), 1u);
    ShapeNode& turnedGroup = *turned.tree.children()[0];
    turnedGroup.resolveCoordinates(nullptr);
    const auto& inside = static_cast<GroupNode&>(turnedGroup).children();
    ASSERT_EQ(inside.size(), 2u);
    // The group's exchanged box is 1440 by 2880 at (720, -720). The footprint, 1440 by 720 at (0,
    // 360), becomes 720 by 1440 at (720, 0), centred on (1080, 720). The own box of 720 by 1440
    // turns into 1440 by 720 about that point: here its width takes the scale down and its height
    // the scale across.
    EXPECT_EQ(BoxOf(*inside[0]), (Box{360, 360, 1440, 720}));
}

TEST_F(DrawingSlideTest, CorpusThemesParseCleanly) {
    const auto corpus = test::CorpusDir();
    // Without a corpus the test is reported as skipped, not passed.
    if (!corpus || !std::filesystem::is_directory(*corpus / "pptx")) GTEST_SKIP() << "no corpus";
    int themes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(*corpus / "pptx")) {
        if (entry.path().extension() != ".pptx") continue;
        package = std::make_unique<OpcPackage>();
        if (!OpcOpenPackage(*package, entry.path().c_str())) continue;  // the package tests judge these
        // Theme numbers may have gaps, so a missing one moves on to the next instead of ending the
        // loop.
        for (int i = 1; i < 64; ++i) {
            const std::string name = "ppt/theme/theme" + std::to_string(i) + ".xml";
            if (!OpcHasZipEntry(*package, name)) continue;
            // The reader keeps to this loop body because it is given a bare pointer to the
            // package, which is reset after the loop.
            ThemePartReader theme(package.get());
            EXPECT_TRUE(OpcParsePartByName(*package, {.handler = &theme}, name))
                << entry.path() << " " << name;
            Rgb dark{1, 2, 3};
            // A clrScheme has dk1 and lt1 but no tx1, so this checks that the mapped name leads to
            // a slot too.
            EXPECT_TRUE(theme.colorScheme().resolve("tx1", dark, nullptr)) << entry.path() << " " << name;
            EXPECT_NE(theme.fillStyleAt(0), nullptr) << entry.path() << " " << name;
            EXPECT_NE(theme.lineStyleAt(0), nullptr) << entry.path() << " " << name;
            ++themes;
        }
        package.reset();
    }
    // Packages that do not open are skipped silently, so without this count a corpus where none
    // opened would pass.
    EXPECT_GT(themes, 0);
}

}  // namespace
}  // namespace kx
