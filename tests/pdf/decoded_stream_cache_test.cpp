// A converted PDF page keeps its inflated content streams, and drawing the page reads them from
// there: the bytes a data object holds are what the page draws, whatever the file says.
#include "pdf/decoded_stream_cache.h"

#include <PDFDoc.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/engine_state.h"
#include "base/heap.h"
#include "ooxml/engine_heap_fixture.h"
#include "pageobj/model/marker_objects.h"
#include "pageobj/model/page_object_page.h"
#include "pdf/content_guard.h"
#include "pdf/pdf_fixture.h"
#include "pdf/pdf_reader.h"
#include "pdf/pdf_render.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

std::string Deflated(const std::string& bytes) {
    uLongf size = compressBound(uLong(bytes.size()));
    std::string packed(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                        reinterpret_cast<const Bytef*>(bytes.data()), uLong(bytes.size()), 9),
              Z_OK);
    packed.resize(size);
    return packed;
}

// A stream object of `bytes` stored with the given filter entries (none: as they stand), its
// dictionary opened by `dict`.
std::string StreamObject(const std::string& bytes, const std::string& filters = "/Filter /FlateDecode",
                         const std::string& dict = "") {
    std::string stored = bytes;
    if (filters.find("FlateDecode") != std::string::npos) stored = Deflated(stored);
    if (filters.find("[/FlateDecode /FlateDecode]") != std::string::npos) stored = Deflated(stored);
    return "<< " + dict + filters + " /Length " + std::to_string(stored.size()) + " >>\nstream\n" + stored +
           "\nendstream";
}

const std::string kRedSquare = "1 0 0 rg 0 0 20 20 re f /Fm0 Do 1 0 0 1 0 20 cm /Fm0 Do";
const std::string kGreenSquare = "0 1 0 rg 0 0 20 20 re f /Fm0 Do 1 0 0 1 0 20 cm /Fm0 Do";
const std::string kBlueForm = "0 0 1 rg 20 0 10 10 re f";

// A 40-point page whose content (object 4) and form (object 5) are stored as given.
std::string PageWithForm(const std::string& contentFilters, const std::string& formFilters) {
    return test::AssemblePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 40 40] /Resources << /XObject << /Fm0 5 0 R >> >> "
        "/Contents 4 0 R >>",
        StreamObject(kRedSquare, contentFilters),
        StreamObject(kBlueForm, formFilters, "/Type /XObject /Subtype /Form /BBox [0 0 40 40] "),
    });
}

struct Pixels {
    std::vector<uint16_t> pixels = std::vector<uint16_t>(40 * 40, 0x1234);
    PdfRgb565Target target() { return {pixels.data(), 40, 40, 40}; }
    uint16_t at(int x, int y) const { return pixels[size_t(y) * 40 + x]; }
};

constexpr uint16_t kRed565 = 0xF800, kGreen565 = 0x07E0, kBlue565 = 0x001F;

class DecodedStreams : public test::EngineHeapTest {
  protected:
    void TearDown() override {
        PdfCloseDocument(reader_);
        EngineHeapTest::TearDown();
    }
    std::unique_ptr<PageObjectPage> convert(const std::string& pdf) {
        const std::string path = folder_.Write("page" + std::to_string(files_++) + ".pdf", pdf);
        if (reader_.open(path.c_str(), "") != 1) return nullptr;
        int error = 0;
        return std::unique_ptr<PageObjectPage>(reader_.loadPage(1, "", &error));
    }
    // Object number and bytes of each data object of the page.
    static std::vector<std::pair<uint32_t, std::string>> Kept(const PageObjectPage& page) {
        std::vector<std::pair<uint32_t, std::string>> kept;
        for (const auto& object : page.objects)
            if (const auto* data = ObjectAs<PageDataObject>(object.get()))
                kept.emplace_back(data->key, std::string(data->bytes.begin(), data->bytes.end()));
        return kept;
    }
    test::ScratchFolder folder_;
    int files_ = 0;
    PdfReader reader_;
};

TEST_F(DecodedStreams, APageKeepsItsContentAndFormsOnceAndIsDrawnFromThem) {
    auto page = convert(PageWithForm("/Filter /FlateDecode", "/Filter /FlateDecode"));
    ASSERT_NE(page, nullptr);
    const auto kept = Kept(*page);
    ASSERT_EQ(kept.size(), 2u) << "the form is drawn twice and kept once";
    EXPECT_EQ(kept[0], std::make_pair(4u, kRedSquare));
    EXPECT_EQ(kept[1], std::make_pair(5u, kBlueForm));

    PdfDocument& document = *reader_.document();
    Pixels asStored;
    ASSERT_EQ(PdfRenderPage(document, {}, asStored.target()), 0);
    EXPECT_EQ(asStored.at(5, 35), kRed565);
    EXPECT_EQ(asStored.at(25, 35), kBlue565);
    EXPECT_EQ(asStored.at(25, 15), kBlue565) << "the form's second use";

    // The page's bytes are what its drawing reads: changed in the page, the drawing follows them,
    // again and again, and the file is read as stored once the drawing is over.
    for (const auto& object : page->objects)
        if (auto* data = ObjectAs<PageDataObject>(object.get()); data && data->key == 4)
            data->bytes.assign(kGreenSquare.begin(), kGreenSquare.end());
    for (int draw = 0; draw < 2; ++draw) {
        Pixels fromPage;
        ASSERT_EQ(PdfRenderPage(document, {.streams = page.get()}, fromPage.target()), 0);
        EXPECT_EQ(fromPage.at(5, 35), kGreen565) << draw;
        EXPECT_EQ(fromPage.at(25, 35), kBlue565) << draw;
    }
    Pixels again;
    ASSERT_EQ(PdfRenderPage(document, {}, again.target()), 0);
    EXPECT_EQ(again.at(5, 35), kRed565);
}

// The page's check reads its streams before the words pass does; what the page keeps is still
// what the words pass read, in the order it read them: a form that the content never draws is
// not kept.
TEST_F(DecodedStreams, APageKeepsWhatItsWordsPassReadInTheOrderItReadIt) {
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 40 40] ";
    auto page = convert(test::AssemblePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 40 40] "
        "/Resources << /XObject << /Fa 5 0 R /Fb 6 0 R /Unused 7 0 R >> >> /Contents 4 0 R >>",
        StreamObject("/Fa Do /Fb Do"),
        StreamObject("1 0 0 rg 0 0 10 10 re f", "/Filter /FlateDecode", form),
        StreamObject("0 0 1 rg 20 0 10 10 re f", "/Filter /FlateDecode", form),
        StreamObject("0 1 0 rg 0 20 10 10 re f", "/Filter /FlateDecode", form),
    }));
    ASSERT_NE(page, nullptr);
    const auto kept = Kept(*page);
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept[0].first, 4u);
    EXPECT_EQ(kept[1], std::make_pair(5u, std::string("1 0 0 rg 0 0 10 10 re f")));
    EXPECT_EQ(kept[2], std::make_pair(6u, std::string("0 0 1 rg 20 0 10 10 re f")));
}

// What the page's check reads ahead for the words pass stays within a page's share, however many
// forms the page's resources hold; the forms drawn are still kept, recorded as they are read.
TEST_F(DecodedStreams, WhatIsReadAheadStaysWithinAPagesShare) {
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 40 40] ";
    const std::string large(PageStreamShare() * 3 / 4, ' ');
    const std::string pdf = test::AssemblePdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 40 40] "
        "/Resources << /XObject << /Fa 5 0 R /Fb 6 0 R /Fc 7 0 R >> >> /Contents 4 0 R >>",
        StreamObject("/Fa Do"),
        StreamObject(large + "1 0 0 rg 0 0 10 10 re f", "/Filter /FlateDecode", form),
        StreamObject(large, "/Filter /FlateDecode", form),
        StreamObject(large, "/Filter /FlateDecode", form),
    });
    const std::string path = folder_.Write("ahead.pdf", pdf);
    ASSERT_EQ(reader_.open(path.c_str(), ""), 1);
    PdfDocument& document = *reader_.document();
    PDFDoc& doc = document.doc();
    DecodedStreamCache& cache = document.streams();
    {
        StreamRecording recording(cache, *doc.getXRef(), doc.getBaseStream());
        Vector<Ref> streams;
        document.guardPage(0, {.streams = &streams, .decoded = &cache});
        EXPECT_EQ(streams.size(), 4u);
        size_t held = 0;
        for (const auto& item : *cache.records())
            held += item->length;
        EXPECT_LE(held, PageStreamShare());
    }
    PdfCloseDocument(reader_);
    auto page = convert(pdf);
    ASSERT_NE(page, nullptr);
    const auto kept = Kept(*page);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[1].first, 5u) << "the form drawn";
}

TEST_F(DecodedStreams, StreamsThatAreNotPlainFlateAreReadAsStored) {
    const struct {
        const char* what;
        std::string content, form;
        size_t kept;
    } cases[] = {
        {"stored as they stand", "", "", 0},
        {"named", "/Filter /FlateDecode /Name /X", "/Filter /FlateDecode", 1},
        {"with a predictor", "/Filter /FlateDecode",
         "/Filter /FlateDecode /DecodeParms << /Predictor 12 /Columns 4 >>", 1},
        {"two filters", "/Filter [/FlateDecode /FlateDecode]", "/Filter /FlateDecode", 1},
    };
    for (const auto& c : cases) {
        auto page = convert(PageWithForm(c.content, c.form));
        ASSERT_NE(page, nullptr) << c.what;
        EXPECT_EQ(Kept(*page).size(), c.kept) << c.what;
        PdfCloseDocument(reader_);
    }
}

TEST_F(DecodedStreams, LongStreamsAreNotKeptAndDrawWhole) {
    // A comment of bytes that do not compress, longer stored than the cache takes; and spaces that
    // inflate past what a page keeps.
    std::mt19937 random(7);
    std::string noise(kMaxCachedEncodedBytes * 3 / 2, ' ');
    for (char& c : noise)
        c = char('!' + random() % 90);
    const std::string spaces(PageStreamShare() + kRecordWindowBytes, ' ');
    for (const std::string& lead : {"%" + noise + "\n", spaces}) {
        auto page = convert(test::AssemblePdf({
            "<< /Type /Catalog /Pages 2 0 R >>",
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 40 40] /Contents 4 0 R >>",
            StreamObject(lead + "1 0 0 rg 0 0 20 20 re f"),
        }));
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(Kept(*page).empty()) << lead.size();
        Pixels drawn;
        ASSERT_EQ(PdfRenderPage(*reader_.document(), {.streams = page.get()}, drawn.target()), 0);
        EXPECT_EQ(drawn.at(5, 35), kRed565) << lead.size();
        PdfCloseDocument(reader_);
    }
}

// Pages the view passed through keep their records: their streams are kept only while half the
// heap stays free for the drawing.
TEST_F(DecodedStreams, AHeapHalfTakenKeepsNoMore) {
    void* taken = TryMemAlloc(GetHeapLimit() / 2);
    ASSERT_NE(taken, nullptr);
    auto page = convert(PageWithForm("/Filter /FlateDecode", "/Filter /FlateDecode"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(Kept(*page).empty());
    MemFree(taken);
    PdfCloseDocument(reader_);
    page = convert(PageWithForm("/Filter /FlateDecode", "/Filter /FlateDecode"));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Kept(*page).size(), 2u);
}

// The pass that records: a stream read in part is never kept, and a stream that poppler still
// holds once the pass is over reads the file.
TEST_F(DecodedStreams, OnlyStreamsReadToTheirEndAreKept) {
    const std::string path =
        folder_.Write("form.pdf", PageWithForm("/Filter /FlateDecode", "/Filter /FlateDecode"));
    ASSERT_EQ(reader_.open(path.c_str(), ""), 1);
    PDFDoc& doc = reader_.document()->doc();
    XRef& xref = *doc.getXRef();
    DecodedStreamCache& cache = reader_.document()->streams();
    for (const bool whole : {false, true}) {
        PageObjectPage page;
        Object held;
        {
            StreamRecording recording(cache, xref, doc.getBaseStream(), Vector<Ref>{Ref{4, 0}, Ref{5, 0}});
            held = xref.fetch(Ref{4, 0});
            held.streamReset();
            std::string read;
            for (int c; (c = held.streamGetChar()) != EOF && (whole || read.size() < 5);)
                read += char(c);
            EXPECT_EQ(read, whole ? kRedSquare : kRedSquare.substr(0, 5));
            recording.end();
            PdfStoreRecordedStreams(cache, page);
        }
        EXPECT_EQ(Kept(page).size(), whole ? 1u : 0u);
        std::string after;
        held.getStream()->fillString(after);
        EXPECT_EQ(after, kRedSquare) << "read as stored";
    }
}

}  // namespace
}  // namespace kx
