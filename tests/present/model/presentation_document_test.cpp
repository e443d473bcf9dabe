/*
 * Checks how a presentation is opened, converted one slide at a time and kept between requests.
 * PptLoadSlide gets its deck from OpenFake, and the resulting FakeDeck answers from gPlan, so a
 * test sets the plan first, then loads, then looks at the result and at what the plan recorded.
 * The first call opens the deck and converts the masters; later calls reopen the file and add a
 * slide to the same document. That document outlives each call, so the fixtures release it after
 * every test. Failure, cancellation, encryption and packages without slides are covered as well.
 */
#include "present/model/presentation_document.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/engine_state.h"
#include "base/fault_injection.h"
#include "base/task.h"
#include "base/yield.h"
#include "base/zem_try.h"
#include "graphics/text/font_test_support.h"
#include "pageobj/model/text_objects.h"
#include "present/model/slide_builders.h"
#include "support/engine_job.h"

namespace kx {
namespace {

// A deck of slides and masters built in code; each slide shows one shape whose left edge is its
// number, on master 100 + n % masters.
struct FakeDeckPlan {
    int32_t slides = 3;
    size_t masters = 2;
    // Reported by OpenFake; any value but kPptOk also means that no deck is returned.
    int32_t result = kPptOk;
    int32_t failingSlide = -1;  // parses as damaged
    // Set by opening and reopening and cleared by closeFile, so a test can tell whether the loader
    // left the file open.
    bool fileOpen = false;
    // Counts calls of reopenFile only; the first open through OpenFake is not included.
    int reopens = 0;
    // Words on every master, and the slides that show their master's shapes.
    std::u16string_view masterWords;
    bool slidesFollowMasters = false;
};
// Shared because the deck is created inside the loader, where a test cannot reach it. The fixtures
// reset it before each test.
FakeDeckPlan gPlan;

class FakeDeck : public PptDeck {
  public:
    int32_t slideCount() const override { return gPlan.slides; }
    int32_t slideWidth() const override { return 9000; }
    int32_t slideHeight() const override { return 6000; }
    int32_t firstSlideNumber() const override { return 1; }
    WString documentText() const override { return WString::FromCStr("deck text"); }
    bool parseMaster(size_t index, SlideModel& model) override {
        // Indexes start at 0, and false is the answer for one past the last master.
        if (index >= gPlan.masters) return false;
        model.masterId = int32_t(100 + index);
        model.AddShape(1);
        // Text is added only on request, by tests whose fixture also sets up the font engine.
        if (!gPlan.masterWords.empty())
            test::TextShape(model, 600, 5000, 6000, 600)
                .AddParagraph(test::Paragraph(gPlan.masterWords, test::AddRun(*model.runFormats, 12)));
        return true;
    }
    bool parseSlide(int32_t slide, SlideModel& model) override {
        if (slide == gPlan.failingSlide) return false;
        // With two masters, slide 2 gets 100 + 2 % 2 = 100, while slides 1 and 3 get 101.
        model.masterId = int32_t(100 + size_t(slide) % gPlan.masters);
        // SlideOf reads this edge back to tell which slide was converted.
        model.AddShape(1)->left = slide;
        model.pageKind = gPlan.slidesFollowMasters ? kFollowsMasterPageFlag : 0;
        return true;
    }
    WString slideNotes(int32_t) override { return {}; }
    bool fileIsOpen() const override { return gPlan.fileOpen; }
    bool reopenFile(const char*) override {
        ++gPlan.reopens;
        gPlan.fileOpen = true;
        return true;
    }
    void closeFile() override { gPlan.fileOpen = false; }
};

// Keeps the two results in step: a failure code comes with a null deck, and success with an open
// file.
std::unique_ptr<PptDeck> OpenFake(const char*, int32_t, int32_t& result) {
    result = gPlan.result;
    if (result != kPptOk) return nullptr;
    gPlan.fileOpen = true;
    return std::make_unique<FakeDeck>();
}

SlideLoadRequest PresentationLoadingRequest(int32_t page) {
    // OpenFake and reopenFile ignore the path, so the name need not belong to a real file.
    return {.path = "deck.ppt", .page = page, .noRendering = false, .openDeck = OpenFake};
}

class PresentationLoading : public ::testing::Test {
  protected:
    void SetUp() override {
        gPlan = {};
        // The error and progress values belong to the whole engine and would carry over from an
        // earlier test.
        GetEngineState().lastError = kNoError;
        GetEngineState().progressTotal = GetEngineState().progressDone = 0;
    }
    // Otherwise the next test's first load would find this presentation still current and would
    // not open its own deck.
    void TearDown() override { ReleasePresentationDocument(); }

    static SlideLoadRequest Request(int32_t page) { return PresentationLoadingRequest(page); }
    // Returns the left edge of the first shape on the page, or -1 if there is none. The page must
    // not be null.
    static int32_t SlideOf(const PptxSlideLoadResult& result) {
        for (auto& object : result.page->objects)
            if (object->GetKind() == ObjectKind::Shape) return object->bounds.left;
        return -1;
    }
};

TEST_F(PresentationLoading, FirstCallOpensConvertsMastersAndTheSlide) {
    PptxSlideLoadResult result;
    ASSERT_TRUE(PptLoadSlide(Request(2), result));
    ASSERT_TRUE(result.page);
    EXPECT_EQ(SlideOf(result), 2);
    EXPECT_EQ(result.page->header.width, 9000);
    ASSERT_TRUE(result.masterPage);
    EXPECT_EQ(result.masterPage->header.masterId, 100);
    EXPECT_EQ(result.pageCount, 3);
    EXPECT_EQ(result.documentText, WString::FromCStr("deck text"));
    EXPECT_FALSE(gPlan.fileOpen) << "closed between requests";
    const DocumentInfo& info = result.document->info;
    EXPECT_EQ(info.sourceKind, uint8_t(SourceKind::Ppt));
    EXPECT_EQ(info.pageCount, 3);
    EXPECT_GE(GetEngineState().progressDone, 81) << "past the last milestone";
    EXPECT_LE(GetEngineState().progressDone, GetEngineState().progressTotal);
}

class MasterWords : public test::FontEngineTest {
  protected:
    void SetUp() override {
        // The font engine comes first, because converting the master's words needs it.
        test::FontEngineTest::SetUp();
        gPlan = {};
        GetEngineState().lastError = kNoError;
    }
    void TearDown() override {
        // Released before the base fixture is torn down, in the reverse order of SetUp.
        ReleasePresentationDocument();
        test::FontEngineTest::TearDown();
    }
    // The pointers refer to objects owned by the page, so they must not outlive it.
    static std::vector<const PageTextBox*> Boxes(const PageObjectPage& page) {
        std::vector<const PageTextBox*> boxes;
        for (auto& object : page.objects)
            if (const auto* box = ObjectAs<PageTextBox>(object.get())) boxes.push_back(box);
        return boxes;
    }
};

TEST_F(MasterWords, ASlideOverItsMastersShapesCarriesTheirWordsUndrawn) {
    gPlan.masterWords = u"Company confidential";
    // The first pass follows the master and expects a copied box; the second does not and expects
    // none.
    for (const bool follows : {true, false}) {
        gPlan.slidesFollowMasters = follows;
        PptxSlideLoadResult result;
        ASSERT_TRUE(PptLoadSlide(PresentationLoadingRequest(2), result)) << follows;
        ASSERT_TRUE(result.page && result.masterPage);
        const auto masterBoxes = Boxes(*result.masterPage), boxes = Boxes(*result.page);
        ASSERT_EQ(masterBoxes.size(), 1u);
        if (!follows) {
            EXPECT_TRUE(boxes.empty()) << "the view draws no master beneath the slide";
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        const PageTextBox& copy = *boxes[0];
        EXPECT_EQ(copy.GetText(), masterBoxes[0]->GetText());
        EXPECT_EQ(copy.bounds.left, masterBoxes[0]->bounds.left) << "where the master page shows it";
        EXPECT_EQ(copy.bounds.top, masterBoxes[0]->bounds.top);
        ASSERT_FALSE(copy.runs.empty());
        EXPECT_EQ(copy.runs[0]->formatIndex, masterBoxes[0]->runs[0]->formatIndex);
        // The copied run is marked as belonging to the master page, while the master's own run
        // stays at 0.
        EXPECT_EQ(copy.runs[0]->lineFlag, int16_t(LineDrawing::MasterPage))
            << "the master page draws it beneath the slide, but not in the reflow view";
        EXPECT_EQ(masterBoxes[0]->runs[0]->lineFlag, 0);
        EXPECT_EQ(result.page->objects.back().get(), &copy) << "after the slide's own objects";
        // Turns the next pass into a first call with a newly converted deck. The second pass
        // leaves by continue, so TearDown releases its document.
        ReleasePresentationDocument();
    }
}

TEST_F(PresentationLoading, LaterCallsConvertAnySlideAndClampToTheLast) {
    PptxSlideLoadResult first;
    ASSERT_TRUE(PptLoadSlide(Request(1), first));
    // Goes forwards, backwards and past the end; 99 is clamped to slide 3.
    for (int32_t page : {3, 1, 99}) {
        PptxSlideLoadResult result;
        ASSERT_TRUE(PptLoadSlide(Request(page), result)) << page;
        EXPECT_EQ(SlideOf(result), std::min(page, 3));
        EXPECT_EQ(result.document, first.document);
    }
    // One for each pass of the loop. The call before it opened the deck through OpenFake, which
    // does not count.
    EXPECT_EQ(gPlan.reopens, 3);
}

TEST_F(PresentationLoading, AFailedSlideDropsOnlyItsPage) {
    gPlan.failingSlide = 2;
    PptxSlideLoadResult first;
    ASSERT_TRUE(PptLoadSlide(Request(1), first));
    // Remembered so that the last check can show that the failure did not replace the document.
    PageObjectDocument* document = first.document;
    PptxSlideLoadResult failed;
    EXPECT_FALSE(PptLoadSlide(Request(2), failed));
    EXPECT_FALSE(failed.page);
    EXPECT_EQ(GetEngineState().lastError, kPptDamaged);
    ASSERT_TRUE(CurrentPresentation());
    // 101 is the id of the second master, converted by the first call.
    EXPECT_TRUE(CurrentPresentation()->findPage(101)) << "masters stay";
    PptxSlideLoadResult next;
    ASSERT_TRUE(PptLoadSlide(Request(3), next));
    EXPECT_EQ(next.document, document) << "the document the frame holds survives";
}

TEST_F(PresentationLoading, ASlideAfterACancelledOneOpens) {
    // Each variable starts at the opposite of what is expected, so a job that returns early fails
    // the test.
    bool cancelledHasPage = true, reopened = false;
    int cancelCode = 0;
    int32_t slide = -1;
    test::RunAsJob([&] {
        PptxSlideLoadResult first;
        if (!PptLoadSlide(Request(1), first)) return;
        PptxSlideLoadResult cancelled;
        // Armed only after the first slide has loaded, so that the cancellation strikes while the
        // second is being converted.
        CancelAtYield(1);
        // The cancellation leaves PptLoadSlide without a normal return and surfaces here as a
        // nonzero code. The result object lives outside the call, so it can be checked for a
        // leftover page.
        cancelCode = zem_try([&] { PptLoadSlide(Request(2), cancelled); }, [](int) {});
        cancelledHasPage = bool(cancelled.page);
        PptxSlideLoadResult again;
        reopened = PptLoadSlide(Request(2), again);
        // A failed load leaves no page, and SlideOf would dereference null.
        if (again.page) slide = SlideOf(again);
        ReleasePresentationDocument();
    });
    EXPECT_NE(cancelCode, 0);
    EXPECT_FALSE(cancelledHasPage);
    EXPECT_TRUE(reopened);
    EXPECT_EQ(slide, 2);
}

TEST_F(PresentationLoading, AFileWithoutThePowerPointStreamIsHandedOn) {
    // This outcome is not recorded as an error, since the caller may still open the file as a
    // package.
    gPlan.result = kPptNotPowerPoint;
    PptxSlideLoadResult result;
    EXPECT_FALSE(PptLoadSlide(Request(1), result));
    EXPECT_TRUE(result.retryAsPackage);
    EXPECT_EQ(CurrentPresentation(), nullptr);
    EXPECT_EQ(GetEngineState().lastError, kNoError);

    // An encrypted file is final: the error is recorded and no retry is offered. No release is
    // needed in between, because the failed open left no current presentation.
    gPlan.result = kPptEncrypted;
    PptxSlideLoadResult encrypted;
    EXPECT_FALSE(PptLoadSlide(Request(1), encrypted));
    EXPECT_FALSE(encrypted.retryAsPackage);
    EXPECT_EQ(GetEngineState().lastError, kPptEncrypted);
}

TEST_F(PresentationLoading, WithoutRenderingTheFirstCallOnlyOpens) {
    SlideLoadRequest request = Request(1);
    // The call succeeds without a page, and the opened presentation stays current for later
    // requests.
    request.noRendering = true;
    PptxSlideLoadResult result;
    EXPECT_TRUE(PptLoadSlide(request, result));
    EXPECT_FALSE(result.page);
    EXPECT_TRUE(CurrentPresentation());
}

// Opens successfully but never sets a page count, which is how a package without slides looks to
// the loader.
class BlankPackage : public PresentationDocument {
  public:
    int open(const char*) override { return 1; }
    int loadPresentation() override { return 1; }
    int loadSlideContent(int32_t page, int32_t, PptxSlideLoadResult& result) override {
        // Passes the requested page back through the page count, so the test can see which number
        // the loader settled on.
        result.pageCount = page;
        return 1;
    }
};

TEST_F(PresentationLoading, APackageWithoutSlidesHasOneBlankPage) {
    PptxSlideLoadResult result;
    // Page 5 is asked for, but the blank presentation has one page, so loadSlideContent receives
    // 1.
    ASSERT_TRUE(PptxLoadSlide(Request(5), result,
                              [] { return std::unique_ptr<PresentationDocument>(new BlankPackage); }));
    EXPECT_EQ(CurrentPresentation()->pageCount, 1);
    EXPECT_EQ(CurrentPresentation()->blankDocument, 1u);
    EXPECT_EQ(result.pageCount, 1) << "the page is clamped to the last";
}

}  // namespace
}  // namespace kx
