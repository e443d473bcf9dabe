// Kept apart from the other record tests: a picture source's header and the shape headers do not
// meet in one translation unit.
#include <gtest/gtest.h>

#include "image/page_source.h"
#include "pageobj/qdx/page_record.h"
#include "pageobj/qdx/qdx_file.h"

namespace kx {
namespace {

// With a registry the record names each image's source by its id; with null it names none, so one
// page can give both forms.
Vector<uint8_t> PagePayload(const PageObjectPage& page, const PictureSourceRegistry* sources) {
    RecordWriter out;
    EXPECT_TRUE(WritePageRecord(page, 1, out, sources));
    const auto payload = out.bytes().subspan(kQdxRecordHeaderBytes);
    return Vector<uint8_t>(payload.begin(), payload.end());
}

// The registry turns a stored id back into a pointer. An id it does not hold gives a null source
// and not a failed load.
std::unique_ptr<PageObjectPage> Reload(const PageObjectDocument& document, std::span<const uint8_t> payload,
                                       const PictureSourceRegistry* sources) {
    auto page = std::make_unique<PageObjectPage>();
    EXPECT_TRUE(LoadPageRecord(*page, ByteReader(payload), {document, sources}));
    return page;
}

TEST(PageRecord, PictureSourcesAreNamedOnlyWithinTheOpenDocument) {
    // Draws and loads nothing and only counts the releases. It is declared before both documents,
    // so it outlives the images that point to it.
    struct StillSource : PageSource {
        SourcePicture draw(const PictureTarget&, uint32_t&, bool) override { return {}; }
        Vector<uint8_t> load() override { return {}; }
        void releaseCache() override { ++released; }
        int released = 0;
    } still;
    PageSource* source = &still;
    PageObjectDocument document;
    PageObjectPage& page = *document.AddPage();
    PageImage& image = *page.images.emplace_back(std::make_unique<PageImage>());
    image.source = source;
    image.sourceId = document.pictureSources.Register(source);

    const auto cached = PagePayload(page, &document.pictureSources);
    // The reloaded page is a temporary, so it and its image are gone when this statement ends.
    EXPECT_EQ(Reload(document, cached, &document.pictureSources)->images[0]->source, source);
    EXPECT_EQ(Reload(document, PagePayload(page, nullptr), &document.pictureSources)->images[0]->source,
              nullptr)
        << "a container's records name no source";
    EXPECT_EQ(document.pictureSources.Register(source), image.sourceId) << "one id a source";
    // `cached` still carries the id, but from here on the registry can't resolve it.
    document.pictureSources.Withdraw(image.sourceId);
    EXPECT_EQ(Reload(document, cached, &document.pictureSources)->images[0]->source, nullptr)
        << "a source the document no longer holds";
    EXPECT_EQ(still.released, 1) << "the image that named the source let its decoded picture go";
    // A second document can resolve the id in `cached` because its fresh registry gives the source
    // the same first id.
    PageObjectDocument cache;
    cache.pictureSources.Register(source);
    cache.pages.clear();
    ASSERT_TRUE(QdxFile::LoadPageRecord(cache, cached));
    EXPECT_EQ(cache.pages[0]->images[0]->source, source) << "a page loaded back from the page cache";
    // The images go while the source and both registries still exist.
    cache.pages.clear();
    page.images.clear();
}

}  // namespace
}  // namespace kx
