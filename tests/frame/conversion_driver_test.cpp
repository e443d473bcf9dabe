// Where the conversion driver takes a page from: a QDX container opened as the document.
#include "frame/document/conversion_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/engine_state.h"
#include "base/zem_try.h"
#include "frame/document/document_kind.h"
#include "frame/document/frame_context.h"
#include "frame/document/page_geometry.h"
#include "frame/document/viewer_document.h"
#include "frame/view/shown_page.h"
#include "kxengine/kxengine.h"
#include "pageobj/model/page_object_document.h"
#include "support/qdx_builder.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

// Page sizes are in twips, 1440 to the inch.
constexpr int32_t kInch = 1440;
constexpr int32_t kMasterId = 7;

// The results sent to the callback are dropped; the test reads return codes and the engine state
// instead.
void Ignore(const KxResultEvent*) {}

TEST(ConversionDriver, AQdxDocumentKnowsItsPagesAndAMissingPageFails) {
    test::ScratchFolder folder;
    const std::string path = folder / "three.qdx";
    {
        // The builder lives only in this block, so what is checked later comes from the written
        // file and not from its memory.
        test::QdxBuilder builder;
        // Each page gets its own width, so the width alone tells which page came back: page 2 is 2
        // x 1440 = 2880 wide.
        for (int page = 1; page <= 3; ++page)
            builder.AddPage(page * kInch, kInch);
        auto master = std::make_unique<PageObjectPage>();
        master->header.masterId = kMasterId;
        builder.Document().AddMasterPage(master);
        ASSERT_TRUE(builder.Write(path));
    }
    KxInitializeEvent init{};
    init.type = KX_EVENT_INITIALIZE;
    init.screenWidth = 480;
    init.screenHeight = 800;
    ASSERT_EQ(DvSetGUIEvent(&init, &Ignore), KX_OK);
    ASSERT_EQ(DetectViewerDocumentKind(path.c_str()), 1);
    {
        // This block destroys the document before the finalize event is sent.
        auto document = std::unique_ptr<ViewerDocument>(new ViewerDocument());
        ASSERT_EQ(OpenQdxContent(*document, path.c_str()), 1);
        EXPECT_EQ(GetFrameContext().pageCount, 3);
        EXPECT_EQ(document->pageTableCount, 3);
        // Its master pages are the view's, where the content lookups find them.
        const PageObjectPage* master = FindMasterPage(*document, kMasterId);
        ASSERT_NE(master, nullptr);
        EXPECT_EQ(master->header.masterId, kMasterId);
        // Starting at page 2 and ending on page 1 shows that pages are found by number, not by
        // reading on from the last one.
        for (int32_t page : {2, 3, 1}) {
            int32_t asked = page;
            const PageObjectPage* shown = ConvertDocument(*document, asked);
            ASSERT_NE(shown, nullptr) << page;
            EXPECT_EQ(shown->header.width, page * kInch);
        }
        // The container has no page 9: that is a failure, never the last page shown again.
        int32_t missing = 9;
        // The failure is expected to leave the conversion through the engine's error exit, which
        // gives a nonzero result here, with a negative code in lastError.
        const int landed = CatchApiCall([&] { ConvertDocument(*document, missing); });
        EXPECT_NE(landed, 0);
        EXPECT_LT(GetEngineState().lastError, 0);
    }
    KxFinalizeEvent finalize{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
    DvSetGUIEvent(&finalize, &Ignore);
}

}  // namespace
}  // namespace kx
