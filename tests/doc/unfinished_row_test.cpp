// A .doc whose text ends inside a table row, before any cell mark or row end, with a drawn object
// anchored in the row: the row's paragraphs stay as text, the object stays anchored in them, and
// every page lays out and draws.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../wordproc/output/rendered_page_drawing.h"
#include "base/ole_file.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "doc_fixture.h"
#include "frame_text.h"
#include "graphics/text/font_test_support.h"
#include "wordproc/layout/document_layout.h"
#include "wordproc/model/frame_node.h"
#include "wordproc/model/note_settings.h"
#include "wordproc/model/paragraph_node.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/page_output.h"

namespace kx {
namespace {

using test::FrameText;
using test::OfficeArtRecordBytes;
using test::PutU16;
using test::PutU32;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kShapeId = 1025;

// The drawing group and the main text's drawing: the patriarch and one rectangle.
Bytes DrawingsWithOneRectangle() {
    Bytes fdgg;
    for (uint32_t word : {kShapeId + 1, 2u, 2u, 1u, 1u, 2u})  // spidMax, cidcl, shapes, drawings; one cluster
        PutU32(fdgg, word);
    Bytes info = OfficeArtRecordBytes(0xF000, 0, OfficeArtRecordBytes(0xF006, 0, fdgg), 0xF);
    Bytes shapes;
    const struct {
        uint32_t spid;
        uint16_t type;
        uint32_t flags;
    } records[] = {{1024, 0, 1 | 4}, {kShapeId, 1, 0xA00}};  // group and patriarch; anchored, with a type
    for (const auto& r : records) {
        Bytes fsp;
        PutU32(fsp, r.spid);
        PutU32(fsp, r.flags);
        const Bytes shape =
            OfficeArtRecordBytes(0xF004, 0, OfficeArtRecordBytes(0xF00A, r.type, fsp, 2), 0xF);
        shapes.insert(shapes.end(), shape.begin(), shape.end());
    }
    info.push_back(0);  // the main text's drawing
    const Bytes drawing = OfficeArtRecordBytes(0xF002, 0, OfficeArtRecordBytes(0xF003, 0, shapes, 0xF), 0xF);
    info.insert(info.end(), drawing.begin(), drawing.end());
    return info;
}

// The object's placement at CP `at`: on the page, in front of the text.
Bytes PlacementAt(uint32_t at, uint32_t textEnd) {
    Bytes plc;
    PutU32(plc, at);
    PutU32(plc, textEnd);
    for (int32_t v : {int32_t(kShapeId), 1440, 2880, 2880, 4320})
        PutU32(plc, static_cast<uint32_t>(v));
    PutU16(plc, 1 << 1 | 1 << 3 | 3 << 5);
    PutU32(plc, 0);
    return plc;
}

class UnfinishedRow : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr); }
};

TEST_F(UnfinishedRow, KeepsItsTextAndTheObjectAnchoredInIt) {
    // Two paragraphs in a table (sprmPFInTable 1, sprmPItap 1) and then the end of the text: no cell
    // mark, no row end, no row before them. The first holds the drawn object's character.
    const Bytes inTable = {0x00, 0x00, 0x16, 0x24, 0x01, 0x49, 0x66, 0x01, 0x00, 0x00, 0x00};
    test::DocFixture fixture;
    fixture.text =
        "A\x08"
        "B\rC\r";
    fixture.paragraphEnds = {4, 6};
    fixture.paragraphPapx = {inTable, inTable};
    fixture.runs = {{1, {}}, {2, {0x55, 0x08, 0x01}}, {6, {}}};  // sprmCFSpec over the object
    fixture.Layout();
    const Bytes drawings = DrawingsWithOneRectangle();
    fixture.AppendPair(FibPair::DggInfo, drawings);
    fixture.AppendPair(FibPair::PlcSpaMom, PlacementAt(1, 6));

    const Bytes bytes = fixture.Build();
    OleFile ole;
    ASSERT_TRUE(ole.OpenMemory(bytes));
    DocReader reader(ole);
    ASSERT_EQ(reader.open(), DocError::None);
    auto document = std::make_unique<WpDocument>();
    document->engineRecord = std::make_unique<NoteSettingsBlock>();
    {
        DocModelBuilder builder(reader, *document);
        for (int steps = 0; !builder.complete() && steps < 20; ++steps) {
            builder.setTargetPage(kDocNoTargetPage);
            builder.buildStep();
        }
        ASSERT_TRUE(builder.complete());
    }
    EXPECT_EQ(document->errorWord, kWpNoError);
    EXPECT_EQ(FrameText(*document->pages->at1(1)->bodyFrames.first()), u"AB\nC\n");

    FrameNode* object = nullptr;
    for (FrameNode* f = document->floatingFrames.first(); f; f = document->floatingFrames.next(f)) {
        EXPECT_FALSE(f->isTable());
        if (!f->isTable()) object = f;
    }
    ASSERT_TRUE(object);
    ASSERT_TRUE(object->anchorParagraph);
    ASSERT_TRUE(object->anchorParagraph->ownerFrame());
    EXPECT_EQ(object->anchorParagraph->ownerFrame()->kind, FrameKind::Body);

    for (int32_t n = 1; !IsLayoutFinished(*document) && n < 10; ++n)
        LayoutDocumentPage(document.get(), n);
    ASSERT_GE(document->pages->count(), 1);
    WpPageOutput output;
    for (int32_t n = 1; n <= document->pages->count(); ++n) {
        RenderedPage rendered;
        ASSERT_TRUE(output.renderPage(*document, n, rendered)) << n;
        EXPECT_TRUE(test::DrawRenderedPage(rendered, 15)) << n;
    }
    document.reset();
}

}  // namespace
}  // namespace kx
