// The package deck as the frame's presentation entry drives it: opening, its failures, slides in
// any order, the master page a slide shows, and a cancel in the middle of a slide.
#include "present/pptx/pptx_document.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/engine_state.h"
#include "base/fault_injection.h"
#include "base/task.h"
#include "base/zem_try.h"
#include "graphics/text/font_test_support.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/zip_builder.h"
#include "present/pptx/deck_builder.h"
#include "support/compound_file_builder.h"
#include "support/engine_job.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

using test::DeckSpec;

// Each test writes a deck to the scratch folder and loads pages by path. The open presentation is
// state outside the fixture, reached through CurrentPresentation, so it has to be released between
// tests.
class PptxDocumentTest : public test::EngineHeapTest {
  protected:
    // The base comes first. A failed assertion here makes gtest skip the test body, though
    // TearDown still runs.
    void SetUp() override {
        EngineHeapTest::SetUp();
        ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr);
    }
    // Undoes the set-up in reverse: the document goes while the font engine and the base fixture's
    // heap still exist.
    void TearDown() override {
        ReleasePresentationDocument();
        DestroyFontEngine();
        EngineHeapTest::TearDown();
    }

    // Loads a page; the first call opens the file.
    bool Load(const std::string& path, int32_t page, PptxSlideLoadResult& result) {
        // The request borrows the characters of path, which outlives the call.
        const SlideLoadRequest request{.path = path.c_str(), .page = page};
        return PptxLoadSlide(request, result, &MakePptxDocument);
    }

    // A deck whose slide n holds n filled boxes, so that its page tells which slide it is.
    static DeckSpec CountedSlides(int count) {
        // The boxes all lie at the same spot, one inch square; only their number matters, since
        // the tests compare object counts. Slide 3 holds ids 10, 11 and 12, clear of the tree's id
        // 1.
        DeckSpec spec;
        for (int n = 1; n <= count; ++n) {
            std::string shapes;
            for (int i = 0; i < n; ++i)
                shapes +=
                    test::Shape(10 + i, R"(<a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/>)"
                                        R"(</a:xfrm><a:prstGeom prst="rect"/><a:solidFill>)"
                                        R"(<a:srgbClr val="FF0000"/></a:solidFill>)");
            spec.slides.push_back({.shapes = shapes});
        }
        return spec;
    }

    test::ScratchFolder folder_;
};

// Every failure must leave its own error code and no current presentation. The first case is just
// the four signature bytes of a zip, with no archive behind them.
TEST_F(PptxDocumentTest, OpenFailuresSayWhy) {
    // The two compound files differ only in their stream's name, which is what separates -5 from
    // -4.
    const auto encrypted = test::BuildCompoundFile({{.name = "EncryptedPackage", .data = {1, 2, 3}}});
    const auto otherCompound = test::BuildCompoundFile({{.name = "WordDocument", .data = {1, 2, 3}}});
    const test::ZipFixture word =
        test::PackageFixture("word/document.xml", {{.name = "word/document.xml", .data = "<w:document/>"}});
    // The package names a main part but has no such entry, hence -2 rather than the -4 of a
    // package whose main part is a Word document.
    const test::ZipFixture missing = test::PackageFixture("ppt/presentation.xml", {});
    // A deck of the Strict conformance names its main part with the strict relationship type.
    test::ZipFixture strict = test::PackageFixture(
        "ppt/presentation.xml",
        {{.name = "ppt/presentation.xml",
          .data = R"(<p:presentation xmlns:p="http://purl.oclc.org/ooxml/presentationml/main"/>)"}});
    // The fixture puts its own entries ahead of the given one, and index 1 is the package
    // relationships. Were that order to change, find would return npos and replace would throw.
    std::string& rels = strict.entries[1].data;
    const std::string transitional = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // Swaps just the prefix, so the type's last word stays, and does so before build() turns the
    // entries into bytes.
    rels.replace(rels.find(transitional), transitional.size(),
                 "http://purl.oclc.org/ooxml/officeDocument/relationships/");
    const struct {
        const char* name;
        std::string bytes;
        int32_t code;
    } cases[] = {
        {"short.pptx", "PK\3\4", -4},
        {"encrypted.pptx", std::string(encrypted.bytes.begin(), encrypted.bytes.end()), -5},
        {"compound.pptx", std::string(otherCompound.bytes.begin(), otherCompound.bytes.end()), -4},
        {"word.pptx", word.build(), -4},
        {"missing.pptx", missing.build(), -2},
        {"strict.pptx", strict.build(), -3},
    };
    for (const auto& c : cases) {
        // Clears the error code and variant text left by the previous case, which could otherwise
        // satisfy the checks below.
        ResetEngineState();
        PptxSlideLoadResult result;
        EXPECT_FALSE(Load(folder_.Write(c.name, c.bytes), 1, result)) << c.name;
        EXPECT_EQ(GetEngineState().lastError, c.code) << c.name;
        EXPECT_EQ(CurrentPresentation(), nullptr) << c.name;
        // The variant text belongs to -3 alone; the other codes must leave it empty.
        EXPECT_STREQ(GetEngineState().unreadVariant,
                     c.code == -3 ? "decks in Strict Open XML (the namespaces of ISO/IEC 29500 Strict)" : "")
            << c.name;
    }
}

TEST_F(PptxDocumentTest, SlidesOpenInAnyOrderAndPastTheEndGiveTheLast) {
    const std::string path = folder_.Write("deck.pptx", test::BuildDeck(CountedSlides(3)));
    // Four slots let the page number serve as the index; slot 0 stays unused.
    size_t objects[4] = {};
    // Starting at page 3 makes the last slide the one that opens the file.
    for (const int32_t page : {3, 1, 2}) {
        PptxSlideLoadResult result;
        ASSERT_TRUE(Load(path, page, result)) << page;
        ASSERT_TRUE(result.page) << page;
        // 9144000 EMU is 10 inches, and at 1440 units to the inch that is 14400.
        EXPECT_EQ(result.page->header.width, 14400);
        EXPECT_EQ(result.pageCount, 3);
        objects[page] = result.page->GetObjectCount();
    }
    // Growing counts show that each page came from its own slide, without fixing how many objects
    // a box converts to.
    EXPECT_LT(objects[1], objects[2]);
    EXPECT_LT(objects[2], objects[3]);
    PptxSlideLoadResult beyond;
    ASSERT_TRUE(Load(path, 9, beyond));
    // Page 9 of a three-slide deck has to match slide 3.
    EXPECT_EQ(beyond.page->GetObjectCount(), objects[3]);
}

// A slide's notes are the text body of the body placeholder on the notes slide it relates to:
// not a slide number's, not an unmarked shape's, and nothing when there is no such slide.
TEST_F(PptxDocumentTest, ASlidesNotesAreTheBodyOfItsNotesSlide) {
    const std::string box = R"(<a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm>)";
    // The id rId5 can repeat because each slide has its own relationships, but the target needs
    // the number to keep zip names distinct.
    const auto notesSlide = [&](int n, const std::string& shapes) {
        return test::DeckSlide::Related{
            .id = "rId5",
            .type = "notesSlide",
            .target = "notesSlides/notesSlide" + std::to_string(n) + ".xml",
            .data = R"(<p:notes xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main")"
                    R"( xmlns:p="http://schemas.openxmlformats.org/presentationml/2006/main">)"
                    "<p:cSld><p:spTree>" +
                    shapes + "</p:spTree></p:cSld></p:notes>"};
    };
    const std::string number = test::Shape(2, box, test::Para("7"), R"(<p:ph type="sldNum" idx="5"/>)");
    const std::string loose = test::Shape(3, box, test::Para("a shape of its own"));
    // The break and the paragraph ends each give a newline, and the empty paragraph a blank line:
    // "One", "two", "", "three". The trailing empty paragraph must add nothing.
    const std::string body =
        test::Shape(4, box,
                    "<a:p><a:r><a:t>One</a:t></a:r><a:br/><a:r><a:t>two</a:t></a:r></a:p><a:p/>" +
                        test::Para("three") + "<a:p/>",
                    R"(<p:ph type="body" idx="1"/>)");
    DeckSpec spec = CountedSlides(4);
    // The number and the loose shape precede the body, so taking the first text found would give
    // "7". Slide 2 has no body placeholder, slide 3 no notes slide, and slide 4 a body placeholder
    // without text.
    spec.slides[0].related = {notesSlide(1, number + loose + body)};
    spec.slides[1].related = {notesSlide(2, number + loose)};
    spec.slides[3].related = {notesSlide(4, test::Shape(5, box, "", R"(<p:ph type="body"/>)"))};
    const std::string path = folder_.Write("notes.pptx", test::BuildDeck(spec));
    PptxSlideLoadResult result;
    // Loading page 1 opens the deck; the notes of the other slides are then read without loading
    // their pages.
    ASSERT_TRUE(Load(path, 1, result));
    // Indexed by slide number from one, so entries 0 and 5 lie outside the four slides and must
    // give empty text.
    const std::u16string expected[] = {u"", u"One\ntwo\n\nthree", u"", u"", u"", u""};
    for (int32_t slide = 0; slide <= 5; ++slide) {
        const WString text = CurrentPresentation()->slideNotes(slide);
        EXPECT_EQ(std::u16string(text.Units(), text.Length()), expected[slide]) << slide;
    }
}

TEST_F(PptxDocumentTest, ADeckWithoutSlidesShowsOneBlankPage) {
    const std::string path = folder_.Write("empty.pptx", test::BuildDeck({}));
    PptxSlideLoadResult result;
    ASSERT_TRUE(Load(path, 1, result));
    ASSERT_TRUE(result.page);
    EXPECT_EQ(result.pageCount, 1);
    // 6858000 EMU is 7.5 inches, or 10800 units: the blank page still takes the deck's size.
    EXPECT_EQ(result.page->header.height, 10800);
}

TEST_F(PptxDocumentTest, TheMasterIsConvertedOnceAndHiddenWhereTheSlideSaysSo) {
    DeckSpec spec = CountedSlides(2);
    spec.masterShapes = test::Shape(
        2, R"(<a:xfrm><a:off x="0" y="0"/><a:ext cx="914400" cy="914400"/></a:xfrm>)", test::Para("logo"));
    // Index 1 is page 2.
    spec.slides[1].attributes = R"(showMasterSp="0")";
    const std::string path = folder_.Write("master.pptx", test::BuildDeck(spec));
    PptxSlideLoadResult first, second, again;
    ASSERT_TRUE(Load(path, 1, first));
    ASSERT_TRUE(Load(path, 2, second));
    ASSERT_TRUE(Load(path, 1, again));
    ASSERT_NE(first.masterPage, nullptr);
    // The same pointer after another slide was loaded in between shows that the converted master
    // was kept.
    EXPECT_EQ(first.masterPage, again.masterPage);
    EXPECT_EQ(first.page->header.masterId, first.masterPage->header.masterId);
    ASSERT_NE(second.masterPage, nullptr);
    EXPECT_NE(second.masterPage, first.masterPage)
        << "a slide that hides master shapes shows only its background";
    // The slide refers to a separate page whose id derives from the full master's id.
    EXPECT_EQ(second.page->header.masterId, BackgroundPageId(first.page->header.masterId));
    // The full master and its background-only form; the third load added nothing.
    EXPECT_EQ(first.document->masterPages.size(), 2u);
}

TEST_F(PptxDocumentTest, ASlideAfterACancelledOneConverts) {
    const std::string path = folder_.Write("deck.pptx", test::BuildDeck(CountedSlides(2)));
    // Starts as true so that the check below fails if the job never reaches the cancelled load.
    bool opened = false, cancelledHasPage = true, reopened = false;
    int code = 0;
    test::RunAsJob([&] {
        PptxSlideLoadResult first;
        opened = Load(path, 1, first);
        PptxSlideLoadResult cancelled;
        // Armed after page 1 has loaded, so the cancel strikes the conversion of page 2 and not
        // the opening of the file.
        CancelAtYield(1);
        // The cancel leaves Load by a throw, which zem_try turns into a non-zero code; the empty
        // handler lets the job carry on.
        code = zem_try([&] { Load(path, 2, cancelled); }, [](int) {});
        // Disarms the injection before page 2 is tried again.
        ClearFaults();
        cancelledHasPage = bool(cancelled.page);
        PptxSlideLoadResult later;
        reopened = Load(path, 2, later) && later.page;
        // Releases the document inside the job that opened it. TearDown releases again, so a
        // second call must be harmless.
        ReleasePresentationDocument();
    });
    EXPECT_TRUE(opened);
    EXPECT_NE(code, 0);
    EXPECT_FALSE(cancelledHasPage);
    EXPECT_TRUE(reopened);
}

}  // namespace
}  // namespace kx
