// The page table's cache and the screen picture: which records a window keeps, pictures
// stored and read back, and a screen change that cannot be had keeping the old size.
#include "frame/document/page_cache.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "base/engine_state.h"
#include "base/heap.h"
#include "base/units.h"
#include "base/zem_try.h"
#include "frame/document/conversion_driver.h"
#include "frame/document/screen_bitmap.h"
#include "frame/document/viewer_document.h"
#include "frame/drawing/page_thumbnails.h"
#include "kxengine/kxengine.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/qdx/page_record.h"

namespace kx {
namespace {

// The callback handed to the engine for both events; it drops every result, since the tests look
// at the document and the engine state directly.
void Ignore(const KxResultEvent*) {}

// Each test starts with the engine initialised at a 480 by 800 screen and a bare document: no
// reader, no content and a page table that the test sizes itself. Later checks for a width of 480
// rest on these numbers.
class PageCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        KxInitializeEvent init{};
        init.type = KX_EVENT_INITIALIZE;
        init.screenWidth = 480;
        init.screenHeight = 800;
        ASSERT_EQ(DvSetGUIEvent(&init, &Ignore), KX_OK);
        document_.reset(new ViewerDocument());
    }
    void TearDown() override {
        // The document goes first, while the engine it was made under is still initialised.
        document_.reset();
        KxFinalizeEvent finalize{.type = KX_EVENT_FINALIZE, .closeFirst = 1};
        DvSetGUIEvent(&finalize, &Ignore);
    }
    std::unique_ptr<ViewerDocument> document_;
};

TEST_F(PageCacheTest, KeepsTheRecordsOfAWindowAroundTheCurrentPage) {
    constexpr int32_t kPages = 300;
    ASSERT_TRUE(document_->resizePageTable(kPages));
    const struct {
        int32_t asked;
        std::vector<int32_t> kept;  // the first and last page that keep their records
    } cases[] = {
        {10, {100, 199}}, {250, {1, 300}},  // a page in the last window releases nothing
    };
    for (const auto& [asked, kept] : cases) {
        PageObjectPage page;
        page.header.width = page.header.height = 1440;
        // The table is filled again for each case, so the pages released by the first case cannot
        // show up as gaps in the second.
        for (int32_t n = 1; n <= kPages; ++n)
            ASSERT_TRUE(StorePageInPageTable(*document_, page, n, 0)) << n;
        document_->currentPage = 150;
        // The window holds 100 records and sits around the current page, not the asked one: with
        // 150 current it starts at 150 - 50 = 100 and ends at 199, so page 10 itself is not kept.
        GetEngineState().maxThumbnails = 100;
        ReleaseDistantPages(*document_, asked);
        std::vector<int32_t> stored;
        for (int32_t n = 1; n <= kPages; ++n)
            if (IsStoredRecord(document_->pageTable[n - 1].pageRecord)) stored.push_back(n);
        ASSERT_FALSE(stored.empty()) << asked;
        EXPECT_EQ((std::vector<int32_t>{stored.front(), stored.back()}), kept) << asked;
        // The ends alone would not show a hole between them, so the count must match too: 199 -
        // 100 + 1 = 100.
        EXPECT_EQ(static_cast<int32_t>(stored.size()), kept[1] - kept[0] + 1) << asked;
    }
}

// Whether the record's objects are stored deflated, and the page it reads back as.
struct StoredPage {
    bool deflated = false;
    size_t dataBytes = 0;
    uint8_t firstByte = 0;
};

// Reads the same block twice: by hand for the sizes in its header, then through the normal loader
// for the content. The page must have a stored record, since the pointer is cast unchecked.
// Unreadable content gives the default result, with no bytes.
StoredPage ReadStoredPage(const ViewerDocument& document, int32_t number) {
    const auto& block = *static_cast<const PageRecordBlock*>(document.pageTable[number - 1].pageRecord);
    ByteReader in(block.data());
    // The record header follows a first chunk, which has to be stepped over before it can be read.
    NextChunk(in);
    const auto objects = ReadRecordHeader(in);
    PageObjectDocument content;
    PageObjectPage page;
    EXPECT_TRUE(LoadPageRecord(page, ByteReader(block.data()), {content, nullptr})) << number;
    const auto* data = page.objects.empty() ? nullptr : ObjectAs<PageDataObject>(page.objects[0].get());
    if (!objects || !data || data->bytes.empty()) return {};
    // A stored size below the raw size marks a deflated record.
    return {objects->storedSize < objects->rawSize, data->bytes.size(), data->bytes[0]};
}

TEST_F(PageCacheTest, TheNewestRecordsWaitForTheirDeflateWithinAShareOfTheHeap) {
    // Each page's objects take a quarter of the share, so the fourth page deflates the first.
    const size_t quarter = GetHeapLimit() / 16 / 4;
    ASSERT_TRUE(document_->resizePageTable(4));
    const auto store = [&](int32_t n) {
        PageObjectPage page;
        // The repeated page number deflates well and also tells, on reading back, whose data it
        // is.
        ObjectAs<PageDataObject>(page.Append(PageObjectFactory('j')))->bytes.assign(quarter, uint8_t(n));
        return StorePageInPageTable(*document_, page, n, 0);
    };
    for (int32_t n = 1; n <= 3; ++n)
        ASSERT_TRUE(store(n)) << n;
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_FALSE(ReadStoredPage(*document_, n).deflated) << n;
    ASSERT_TRUE(store(4));
    for (int32_t n = 1; n <= 4; ++n) {
        const StoredPage stored = ReadStoredPage(*document_, n);
        // Only the oldest record gives way; the two checks below show that its data still inflates
        // to the full length and the right page.
        EXPECT_EQ(stored.deflated, n == 1) << n;
        EXPECT_EQ(stored.dataBytes, quarter) << n;
        EXPECT_EQ(stored.firstByte, n) << n;
    }
    // A record dropped unread takes its share with it: storing page 1 again deflates nothing more.
    ReleasePageCacheEntry(*document_, 3, false);
    // Pages 2 and 4 now hold two quarters, so page 1 makes three and fits. If page 3 were still
    // counted this would be the fourth quarter, and page 2, now the oldest, would be deflated.
    ASSERT_TRUE(store(1));
    EXPECT_FALSE(ReadStoredPage(*document_, 1).deflated);
    EXPECT_FALSE(ReadStoredPage(*document_, 2).deflated);
}

TEST_F(PageCacheTest, StoresPicturesOnlyWhenThumbnailsAreOn) {
    ASSERT_TRUE(document_->resizePageTable(2));
    DibPtr picture = CreateDib(30, 20, 16);
    FillDib(picture.get(), 0x3366CC, 255);
    GetEngineState().thumbnailsEnabled = false;
    EXPECT_FALSE(StorePageImage(*document_, 1, picture.get()));
    // A refused store is counted against its page, yet the store below succeeds with that count at
    // one.
    EXPECT_EQ(document_->pageTable[0].thumbnailFailures, 1);
    GetEngineState().thumbnailsEnabled = true;
    ASSERT_TRUE(StorePageImage(*document_, 1, picture.get()));
    DibPtr back = LoadCachedPageImage(*document_, 1);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 30);
    // The last pixel of the last row shows that the picture came back whole. It is compared with
    // the source picture and not with 0x3366CC, because 16 bits a pixel cannot hold that colour
    // exactly.
    EXPECT_EQ(DibRow16(*back, 19)[29], DibRow16(*picture, 19)[29]);
    // Releasing keeps a record that is asked to stay, and the picture goes.
    PageObjectPage page;
    ASSERT_TRUE(StorePageInPageTable(*document_, page, 1, 0));
    // True keeps the record and drops only the picture; the deflate test passes false to drop the
    // record as well.
    ReleasePageCacheEntry(*document_, 1, true);
    EXPECT_EQ(document_->pageTable[0].thumbnail, nullptr);
    EXPECT_TRUE(IsStoredRecord(document_->pageTable[0].pageRecord));
    EXPECT_EQ(LoadCachedPageImage(*document_, 1), nullptr);
}

TEST_F(PageCacheTest, AScreenChangeThatCannotBeHadKeepsTheOldSize) {
    ASSERT_TRUE(AllocScreenBitmap(*document_, true, 480, 800));
    ASSERT_NE(document_->screenDib, nullptr);
    EXPECT_EQ(GetScreenDibPixels(*document_), nullptr);      // the single layout has no page picture
    EXPECT_EQ(document_->screenBlockCapacity, 800u * 480u);  // the first block's least size
    // 200000 by 300000 is 60,000,000,000 pixels, beyond 32 bits, so a size worked out in 32 bits
    // would wrap to a smaller one.
    EXPECT_FALSE(ChangeScreenSize(*document_, 200000, 300000));
    EXPECT_EQ(GetScreenWidth(), 480);
    EXPECT_EQ(GetScreenHeight(), 800);
    EXPECT_NE(document_->screenDib, nullptr);  // and the screen it had
    // A screen picture of another size is the document's own, never a piece of the block.
    SetScreenSize(200, 100);
    // Only the size was changed, with no new allocation, so the picture is made on this call. The
    // document owns it; the caller must not free it.
    Dib* own = GetScreenDib(*document_);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->width(), 200);
    EXPECT_EQ(own, document_->ownScreenDib.get());
}

TEST_F(PageCacheTest, TheDoubleLayoutKeepsItsTwoPicturesApart) {
    document_->mode = 1;
    // The sizes run on one document, so the block has to serve a small page, then a much larger
    // one, then a smaller one again.
    for (const auto& [width, height] : {std::pair{300, 200}, std::pair{1200, 1600}, std::pair{480, 800}}) {
        ASSERT_TRUE(AllocScreenBitmap(*document_, false, width, height)) << width;
        const auto* page = reinterpret_cast<const uint8_t*>(document_->pageDib);
        const auto* screen = reinterpret_cast<const uint8_t*>(document_->screenDib);
        EXPECT_EQ(document_->pageDib->width(), width);
        // The page picture lies first, and its last byte must come before the screen picture
        // starts, or drawing one would overwrite the other.
        EXPECT_LE(page + GetDibTotalSize(*document_->pageDib), screen) << width;
        EXPECT_EQ(document_->screenDib->width(), 480);
        EXPECT_EQ(GetScreenDibPixels(*document_), GetDibBits(*document_->pageDib)) << width;
    }
}

TEST_F(PageCacheTest, TurningWrapsAtAFullTurn) {
    PageObjectDocument content;
    document_->content = &content;
    ASSERT_TRUE(AllocScreenBitmap(*document_, true, 480, 800));
    document_->rotation = 270;
    // 270 + 90 = 360, which is stored as 0. The sides are passed already swapped for the turned
    // view.
    ASSERT_TRUE(RotateView(*document_, 800, 480, 90));
    EXPECT_EQ(document_->rotation, 0);
    EXPECT_EQ(GetScreenWidth(), 800);
    EXPECT_FALSE(RotateView(*document_, 300000, 200000, 90));
    // The refused turn must leave the angle as well as the size: 0, not 90.
    EXPECT_EQ(document_->rotation, 0);
    EXPECT_EQ(GetScreenWidth(), 800);
    // The content lives on this test's stack, while the document lasts until TearDown, so the
    // pointer is cleared first.
    document_->content = nullptr;
}

// A reader whose every page fails, by answer or by raising.
class FailingReader final : public DocumentReader, public HeapObject {
  public:
    explicit FailingReader(bool raise) : raise_(raise) {}
    int open(const ReaderOpenParameters&) override { return 1; }
    PageObjectDocument* content() override { return &content_; }
    int32_t pageCount() override { return 3; }
    int loadPage(PageLoadRequest& request) override {
        request.pageObject = new PageObjectPage();  // half made when the raise comes
        // A raise skips the delete below, so the page stays in the request for the caller to deal
        // with; the plain failure frees it here and clears the pointer.
        if (raise_) RaiseError(KX_ERROR);
        delete request.pageObject;
        request.pageObject = nullptr;
        return KX_NO_FILE;
    }

  private:
    bool raise_;
    PageObjectDocument content_;
};

TEST_F(PageCacheTest, AFailedConversionLeavesTheJobAtRest) {
    ASSERT_TRUE(document_->resizePageTable(3));
    for (const bool raise : {false, true}) {
        document_->reader = std::make_unique<FailingReader>(raise);
        // The content belongs to the reader, so this pointer must be set again whenever the reader
        // is replaced.
        document_->content = document_->reader->content();
        document_->category = DocumentCategory::Pdf;
        // A raise leaves this unassigned, so it starts at a value that cannot pass for the 1 of a
        // converted page.
        int converted = -1;
        const int landed = CatchApiCall([&] { converted = ConvertPageForCache(*document_, 2); });
        EXPECT_EQ(landed != 0, raise);
        EXPECT_NE(converted, 1) << raise;
        EXPECT_EQ(GetEngineState().jobState, JobState::Done) << raise;
        EXPECT_EQ(document_->convertingPage, 0) << raise;
        EXPECT_FALSE(IsStoredRecord(document_->pageTable[1].pageRecord)) << raise;
    }
}

}  // namespace
}  // namespace kx
