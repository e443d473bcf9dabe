/*
 * Builds small OPC packages as zips in memory, opens them, and checks what the package layer makes
 * of them: document kind, relationships, parsed parts, custom properties and extracted files. Open
 * is the common way in: it builds a fixture's bytes and hands them to a fresh package, so a loop
 * over cases can call it again and again. What a parse reached is seen through the SAX handlers,
 * one counting elements and one collecting paragraphs and pausing after each. The relationship ids
 * that the tests pass count within one source part's relationships, so the same rId2 can mean
 * different targets in one test.
 */
#include "ooxml/opc/opc_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "ooxml/engine_heap_fixture.h"
#include "ooxml/opc/opc_part_access.h"
#include "ooxml/zip_builder.h"
#include "port/host_settings.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

using test::PackageFixture;
using test::ZipFixtureEntry;

// Ends in a slash, so that a bare type name such as "image" can be appended to give the full
// relationship type.
constexpr const char* kTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

// Pastes the texts into single-quoted attributes without escaping, so an argument must not hold a
// quote, an ampersand or an opening angle bracket. An empty id still writes Id='', which the tests
// use for relationships that have to be given an id on loading. Further attributes go in extra,
// written out in full as in TargetMode='External'.
std::string Relationship(const std::string& id, const std::string& type, const std::string& target,
                         const std::string& extra = "") {
    return "<Relationship Id='" + id + "' Type='" + kTypes + type + "' Target='" + target + "' " + extra +
           "/>";
}

// An empty body gives a well-formed part without relationships, which lets a broken-package case
// keep this part good while another one is bad.
std::string Relationships(const std::string& body) {
    return "<Relationships xmlns='x'>" + body + "</Relationships>";
}

// Counts the elements of a part.
class CountingHandler : public SaxHandler {
  public:
    // Runs on over every parse that uses the same handler, so compare it before the next parse
    // adds to it.
    int elements = 0;
    int start(SaxElementRecord&) override {
        ++elements;
        // Returning 1 lets the parse go on: for <sld><a/><b/></sld> the count reaches 3 rather
        // than stopping at the root.
        return 1;
    }
};

class OpcPackageTest : public test::EngineHeapTest {
  protected:
    // The opener receives just a pointer and a size, so the zip's bytes are held in the fixture
    // and not in a local of Open, where they would be gone before the test body read a part.
    std::string bytes;
    std::unique_ptr<OpcPackage> package;

    // The return value tells whether the package opened. Tests that go on to use the package
    // assert it first.
    bool Open(const test::ZipFixture& fixture) {
        bytes = fixture.build();
        package = std::make_unique<OpcPackage>();
        return OpcOpenPackageFromMemory(*package,
                                        {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    }
    // The package has to go before the base class destroys the engine heap. Left to the member's
    // own destructor it would be freed after TearDown, when that heap no longer exists.
    void TearDown() override {
        package.reset();
        test::EngineHeapTest::TearDown();
    }
};

// The main document's target may be written with or without a leading slash and must give the same
// kind. An empty target stands for a package that opens and yet has no main document.
TEST_F(OpcPackageTest, TellsTheMainDocumentKind) {
    const struct {
        std::string target;
        OpcMainDocumentKind kind;
    } cases[] = {
        {"word/document.xml", OpcMainDocumentKind::Word},
        {"/word/document.xml", OpcMainDocumentKind::Word},
        {"ppt/presentation.xml", OpcMainDocumentKind::Presentation},
        {"xl/workbook.xml", OpcMainDocumentKind::Spreadsheet},
        {"other/main.xml", OpcMainDocumentKind::Other},
        {"", OpcMainDocumentKind::None},
    };
    for (const auto& [target, kind] : cases) {
        ASSERT_TRUE(Open(PackageFixture(target, {}))) << target;
        EXPECT_EQ(OpcGetMainDocumentKind(*package), kind) << target;
        // Other still counts as having a main document: "other/main.xml" expects true here, and of
        // these rows just the empty target expects false.
        EXPECT_EQ(OpcHasMainDocument(*package), kind != OpcMainDocumentKind::None) << target;
    }
}

// Targets are joined to the folder of the source part, ppt/slides. "../media/a.png" steps out of
// slides and gives ppt/media/a.png; four climbs from a folder two levels deep stop at the root and
// give outside.png; a leading slash starts from the root and is dropped from the stored name.
// External targets skip all this, so the doubled slash in the hyperlink survives.
TEST_F(OpcPackageTest, ResolvesRelationshipTargetsAgainstTheirSourcePart) {
    const std::string slideRels = Relationships(
        Relationship("rId1", "image", "../media/a.png") +
        Relationship("rId2", "hyperlink", "http://example.com//doubled/path", "TargetMode='External'") +
        Relationship("rId3", "image", "../../../../outside.png") + Relationship("", "image", "b.png") +
        Relationship("", "image", "c.png") + Relationship("rId9", "image", "/ppt/media/rooted.png"));
    ASSERT_TRUE(Open(PackageFixture("ppt/presentation.xml",
                                    {{.name = "ppt/presentation.xml", .data = "<p/>"},
                                     {.name = "ppt/slides/slide1.xml", .data = "<sld/>"},
                                     {.name = "ppt/slides/_rels/slide1.xml.rels", .data = slideRels}})));
    const OpcPart* slide = OpcLoadPartRelationships(*package, "ppt/slides/slide1.xml");
    ASSERT_TRUE(slide && slide->relationships());
    const OpcRelationshipSet& set = *slide->relationships();
    const struct {
        const char* id;
        const char* target;
    } cases[] = {
        {"rId1", "ppt/media/a.png"},
        {"rId4", "ppt/slides/b.png"},  // the first free number once the set holds rId1 to rId3
        {"rId3", "outside.png"},
        {"rId2", "http://example.com//doubled/path"},
        {"rId5", "ppt/slides/c.png"},
        {"rId9", "ppt/media/rooted.png"},
    };
    // The count is checked as well as the ids, so a dropped relationship or one registered twice
    // fails here. The two without an id become rId4 and rId5 in reading order, and rId9 follows
    // them with its own id kept.
    ASSERT_EQ(set.count(), std::size(cases));
    for (const auto& [id, target] : cases) {
        const OpcRelationship* r = set.byId(id);
        ASSERT_TRUE(r) << id;
        EXPECT_EQ(r->target.text(), target) << id;
    }
    EXPECT_TRUE(set.byId("rId2")->external);
    EXPECT_EQ(OpcGetHyperlinkTarget(*package, "ppt/slides/slide1.xml", "rId2"),
              "http://example.com//doubled/path");
}

// Compares addresses, not names: asking again in another case must return the part already
// registered instead of making a second one. A name that is in no zip entry gives null, even
// though the package itself opened well.
TEST_F(OpcPackageTest, RegistersEachPartOnceWhateverItsCase) {
    ASSERT_TRUE(Open(PackageFixture("word/document.xml", {{.name = "word/document.xml", .data = "<d/>"}})));
    OpcPart* part = OpcLoadPartRelationships(*package, "word/document.xml");
    ASSERT_TRUE(part);
    EXPECT_EQ(OpcLoadPartRelationships(*package, "Word/Document.xml"), part);
    EXPECT_EQ(part->contentType().mediaType, "doc");
    EXPECT_EQ(OpcLoadPartRelationships(*package, "word/missing.xml"), nullptr);
}

// Both the property's name and its value count: _MarkAsFinal with "false" is not final, nor is
// another property with "true". The mark is read right after Open, with no call to load the custom
// properties in between.
TEST_F(OpcPackageTest, ReadsTheFinalMarkOfTheCustomProperties) {
    const struct {
        const char* name;
        const char* value;
        bool final;
    } cases[] = {{"_MarkAsFinal", "true", true}, {"_MarkAsFinal", "false", false}, {"Other", "true", false}};
    for (const auto& [name, value, final] : cases) {
        const std::string custom = std::string("<Properties><property name='") + name + "'><vt:bool>" +
                                   value + "</vt:bool></property></Properties>";
        ASSERT_TRUE(
            Open(PackageFixture("word/document.xml", {{.name = "docProps/custom.xml", .data = custom}})));
        EXPECT_EQ(package->markedFinal(), final) << name << " " << value;
    }
}

// The id given to the slide, layout and chain calls is the slide's id in the presentation's
// relationships, here rId2 for slide1 and rId3 for slide2. The layout and master are then reached
// through the relationships of the slide and of the layout.
TEST_F(OpcPackageTest, FollowsThePresentationsRelationships) {
    const std::string presentationRels =
        Relationships(Relationship("rId1", "slideMaster", "slideMasters/slideMaster1.xml") +
                      Relationship("rId2", "slide", "slides/slide1.xml") +
                      Relationship("rId3", "slide", "slides/slide2.xml"));
    ASSERT_TRUE(Open(PackageFixture(
        "ppt/presentation.xml",
        {{.name = "ppt/presentation.xml", .data = "<p/>"},
         {.name = "ppt/_rels/presentation.xml.rels", .data = presentationRels},
         {.name = "ppt/slides/slide1.xml", .data = "<sld><a/><b/></sld>"},
         {.name = "ppt/slides/_rels/slide1.xml.rels",
          .data = Relationships(
              Relationship("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") +
              Relationship("rId2", "video", "file:///C:/Movies/a%20b.mp4", "TargetMode='External'"))},
         {.name = "ppt/slides/slide2.xml", .data = "<sld/>"},
         {.name = "ppt/slideLayouts/slideLayout1.xml", .data = "<lay/>"},
         {.name = "ppt/slideLayouts/_rels/slideLayout1.xml.rels",
          .data = Relationships(Relationship("rId1", "slideMaster", "../slideMasters/slideMaster1.xml"))},
         {.name = "ppt/slideMasters/slideMaster1.xml", .data = "<m/>"}})));
    CountingHandler handler;
    EXPECT_EQ(OpcParseSlidePart(*package, {.handler = &handler}, "rId2"), 1);
    // Read before the layout is parsed with the same handler, which would raise the count above
    // the slide's sld, a and b.
    EXPECT_EQ(handler.elements, 3);
    // An id the presentation does not hold gives 0, the same result as a slide that has no layout.
    EXPECT_EQ(OpcParseSlidePart(*package, {.handler = &handler}, "rId7"), 0);
    EXPECT_EQ(OpcParseSlideLayoutPart(*package, {.handler = &handler}, "rId2"), 1);
    EXPECT_EQ(OpcParseSlideLayoutPart(*package, {.handler = &handler}, "rId3"), 0) << "slide 2 has no layout";
    // Walks from slide1 to slideLayout1 to slideMaster1 and returns an id for the master. That id
    // is rId1 both in the presentation's relationships and in the layout's. Slide 2 has no
    // relationships, so its chain breaks at the first step and gives null.
    const char* master = OpcLoadSlideChain(*package, "rId2");
    ASSERT_TRUE(master);
    EXPECT_STREQ(master, "rId1");
    EXPECT_EQ(OpcLoadSlideChain(*package, "rId3"), nullptr);
    // Here the id belongs to the slide itself, whose rId2 is the video. The file scheme and its
    // slashes are taken off and %20 becomes a space, which leaves a plain path.
    EXPECT_EQ(OpcGetMediaTarget(*package, "ppt/slides/slide1.xml", "rId2", false), "C:/Movies/a b.mp4");
    EXPECT_EQ(OpcParsePresentationPart(*package, {}, true), 1);
}

// Suspends the parse at the end of every paragraph, as a reader that loads in steps does.
class SteppingHandler : public SaxHandler {
  public:
    std::vector<std::string> paragraphs;
    int start(SaxElementRecord& r) override {
        // The end callback is asked for element by element. Body and document do not ask, so end
        // sees paragraphs and nothing else; the prefix of w:p does not matter to localName.
        if (r.localName() == "p") r.wantEnd();
        return 1;
    }
    int end(SaxElementRecord& r) override {
        paragraphs.emplace_back(r.text());
        // Called from inside the callback, with the handler as the key to the running parse. The
        // same handler is later passed to resume and to free it.
        EXPECT_EQ(OpcSuspendParse(*this), 1);
        return 1;
    }
};

// The first parse call stops after paragraph 0, so one paragraph is there when it returns. Each
// resume adds exactly one more, and 1999 resumes bring the total to 2000.
TEST_F(OpcPackageTest, AKeptParseOfTheMainDocumentReadsInSteps) {
    std::string document = "<w:document><w:body>";
    for (int i = 0; i < 2000; ++i)
        document += "<w:p>paragraph " + std::to_string(i) + "</w:p>";
    document += "</w:body></w:document>";
    ASSERT_TRUE(Open(PackageFixture("word/document.xml", {{.name = "word/document.xml", .data = document}})));
    SteppingHandler handler;
    ASSERT_EQ(OpcParseMainDocumentPart(*package, {.handler = &handler}, true), 1);
    EXPECT_EQ(handler.paragraphs.size(), 1u);
    int steps = 1;
    // The second condition bounds the loop should the paragraphs stop coming.
    while (handler.paragraphs.size() < 2000 && steps < 5000) {
        ASSERT_EQ(OpcResumeParse(handler), 1);
        ++steps;
        ASSERT_EQ(handler.paragraphs.size(), static_cast<size_t>(steps));
    }
    EXPECT_EQ(handler.paragraphs.back(), "paragraph 1999");
    // After the last paragraph just the closing tags of body and document are left. This resume
    // reads them and still returns 1; the 0 comes once the suspended parse has been freed.
    EXPECT_EQ(OpcResumeParse(handler), 1) << "the end of the part";
    OpcFreeSuspendedParse(handler);
    EXPECT_EQ(OpcResumeParse(handler), 0);
}

// Looks up a missing id first and then a good one, so the failed lookup must not get in the way of
// the next. An id must also have the right type: rId1 is a footer, so asking for it as a header
// gives 0.
TEST_F(OpcPackageTest, AMissingRelationshipRegistersNothing) {
    ASSERT_TRUE(Open(PackageFixture(
        "word/document.xml",
        {{.name = "word/document.xml", .data = "<d/>"},
         {.name = "word/_rels/document.xml.rels",
          .data = Relationships(Relationship("rId1", "footer", "footer1.xml") +
                                Relationship("rId5", "hyperlink", "http://x/", "TargetMode='External'"))},
         {.name = "word/footer1.xml", .data = "<ftr/>"}})));
    CountingHandler handler;
    EXPECT_EQ(OpcParseFooterPart(*package, {.handler = &handler}, "rId2"), 0);
    EXPECT_EQ(OpcParseFooterPart(*package, {.handler = &handler}, "rId1"), 1);
    EXPECT_EQ(OpcParseHeaderPart(*package, {.handler = &handler}, "rId1"), 0);
    EXPECT_EQ(OpcParsePresentationPart(*package, {}, true), 0) << "a word-processing package";
    // Lists by relationship type, so the footer is left out and rId5 is the one entry.
    const auto links = OpcListMainHyperlinks(*package);
    ASSERT_TRUE(links);
    ASSERT_EQ(links->size(), 1u);
    EXPECT_EQ((*links)[0]->id, "rId5");
}

// A zip's directory lies at its end, so a file cut short anywhere has lost at least part of it.
// The cuts start at 0 bytes and go up in sevens, and stop short of the whole length, which would
// open.
TEST_F(OpcPackageTest, BrokenPackagesFailToOpen) {
    const std::string good =
        PackageFixture("word/document.xml", {{.name = "word/document.xml", .data = "<d/>"}}).build();
    for (size_t cut = 0; cut < good.size(); cut += 7) {
        package = std::make_unique<OpcPackage>();
        EXPECT_EQ(OpcOpenPackageFromMemory(*package, {reinterpret_cast<const uint8_t*>(good.data()), cut}), 0)
            << cut;
    }
    // Each row spoils one thing and keeps the rest plain, so that the failure comes from what its
    // label names. In the zip bomb row 1 MiB of spaces is declared as 0xF0000000 bytes, 3.75 GiB,
    // far more than the 60 MB engine heap could hold.
    const struct {
        const char* what;
        test::ZipFixture fixture;
    } cases[] = {
        {"no content types", {.entries = {{.name = "_rels/.rels", .data = Relationships("")}}}},
        {"no package relationships", {.entries = {{.name = "[Content_Types].xml", .data = "<Types/>"}}}},
        {"broken relationships",
         {.entries = {{.name = "[Content_Types].xml", .data = "<Types/>"},
                      {.name = "_rels/.rels", .data = "<R>"}}}},
        {"relationships with a document type",
         {.entries = {{.name = "[Content_Types].xml", .data = "<Types/>"},
                      {.name = "_rels/.rels", .data = "<!DOCTYPE R [<!ENTITY a 'b'>]><R>&a;</R>"}}}},
        {"a zip bomb for content types",
         {.entries =
              {{.name = "[Content_Types].xml", .data = std::string(1 << 20, ' '), .declaredSize = 0xF0000000},
               {.name = "_rels/.rels", .data = Relationships("")}}}},
        {"an entry of unknown method",
         {.entries = {{.name = "[Content_Types].xml", .data = "<Types/>", .method = 14},
                      {.name = "_rels/.rels", .data = Relationships("")}}}},
    };
    for (const auto& [what, fixture] : cases)
        EXPECT_FALSE(Open(fixture)) << what;
}

// Entry names that climb, with slashes or with backslashes, are listed under the name left after
// the climb, and the file is written under its last segment in the temporary folder.
TEST_F(OpcPackageTest, ExtractsPartsIntoTheTemporaryFolderOnly) {
    test::ScratchFolder root;
    const std::string temp = root / "temp";
    std::filesystem::create_directory(temp);
    // The path is stored with its trailing slash, and the expected results below are this folder
    // followed directly by the file name.
    port::SetPath(port::GetHostSettings().tempPath, (temp + "/").c_str());
    ASSERT_TRUE(
        Open(PackageFixture("word/document.xml", {{.name = "word/media/image1.png", .data = "PNG"},
                                                  {.name = "../../evil.png", .data = "up"},
                                                  {.name = "word/..\\..\\back.png", .data = "back"}})));
    const auto extract = [&](std::string_view name) {
        return std::string(OpcExtractPartToFile(*package, name));
    };
    EXPECT_EQ(extract("word/media/image1.png"), temp + "/image1.png");
    // A second extraction neither overwrites nor picks another name: it returns an empty path.
    EXPECT_EQ(extract("word/media/image1.png"), "") << "an existing file stays";
    EXPECT_EQ(extract("evil.png"), temp + "/evil.png") << "listed without its climb";
    EXPECT_EQ(extract("back.png"), temp + "/back.png");
    size_t files = 0;
    // Walks the parent of the temporary folder too, so a file written one level up would be found.
    // One that climbed further would be missing from the count of three.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root.path())) {
        if (!entry.is_regular_file()) continue;
        ++files;
        EXPECT_EQ(entry.path().parent_path(), std::filesystem::path(temp)) << entry.path();
    }
    EXPECT_EQ(files, 3u);
}

}  // namespace
}  // namespace kx
