// The packages of the shared corpus: every entry inflates to what the system's unzip
// gives, and every XML part parses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "graphics/text/font_test_support.h"
#include "ooxml/drawingml/graphic_frame.h"
#include "ooxml/drawingml/table_style.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/opc/opc_package.h"
#include "ooxml/opc/opc_part_access.h"
#include "support/test_paths.h"

namespace kx {
namespace {

std::vector<std::filesystem::path> CorpusPackages() {
    return test::CorpusFiles({"docx", "pptx"});
}

// Every file of the archive, in directory order, as `unzip -p` writes them.
std::string UnzipAll(const std::filesystem::path& file) {
    const std::string command = "unzip -p -qq '" + file.string() + "' 2>/dev/null";
    std::string out;
    // If the pipe cannot be opened the result is empty, which the caller's comparison then reports
    // as a mismatch for any package holding data.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        // Appends by the count read, not as a C string, so zero bytes inside images and other
        // binary entries survive.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class NullHandler : public SaxHandler {
  public:
    // Accepts every element unseen, so the outcome of the parse depends on the part and the reader
    // and not on a handler.
    int start(SaxElementRecord&) override { return 1; }
};

class CorpusPackageTest : public test::EngineHeapTest {};

TEST_F(CorpusPackageTest, EveryEntryEqualsWhatUnzipGives) {
    const std::vector<std::filesystem::path> files = CorpusPackages();
    if (files.empty()) GTEST_SKIP() << "no corpus";
    // Runs unzip once only to learn whether it can be started; a non-zero status skips the test,
    // where going on would report every package as different.
    if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no unzip";
    for (const std::filesystem::path& file : files) {
        auto package = std::make_unique<OpcPackage>();
        ASSERT_EQ(OpcOpenPackage(*package, file.c_str()), 1) << file;
        std::string ours;
        for (int32_t i = 0; i < package->entryCount(); ++i) {
            const ZipEntryInfo& entry = package->entry(i);
            // Folder entries hold no data, so leaving them out does not change the joined bytes.
            if (entry.attributes & ZipAttribute::Folder) continue;
            ZipBlock bytes;
            ASSERT_TRUE(OpcExtractPart(*package, entry.name, bytes)) << file << " " << entry.name;
            // Entries are joined in index order, which has to be the archive's directory order for
            // the comparison below to hold. A wrong order therefore fails just as wrong bytes do.
            ours.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            const std::string_view name = entry.name;
            if (name.ends_with(".xml") || name.ends_with(".rels")) {
                // The parse goes through the package by name, apart from the bytes extracted
                // above. EXPECT lets the remaining parts be tried after one fails to parse, while
                // a failed extraction ends the test.
                NullHandler handler;
                EXPECT_EQ(OpcParsePart(*package, name, {.handler = &handler}, false), 1)
                    << file << " " << name;
            }
        }
        // Compares inside EXPECT_TRUE because EXPECT_EQ would print both strings, whole packages
        // of binary data, when they differ.
        EXPECT_TRUE(ours == UnzipAll(file)) << file;
    }
}

// The graphic frames of a slide or document, wherever they stand in it.
class FrameCollector : public SaxHandler {
  public:
    // Keeps a reference, so the package must outlive the collector.
    explicit FrameCollector(OpcPackage& package) : package_(package) {}
    int start(SaxElementRecord& record) override {
        // The node is made at the opening tag, before the frame's content has been read, so its
        // payload is to be looked at only after the parse has returned.
        if (record.localName() == "graphicFrame") frames.push_back(CreateShapeNode(&package_, record));
        return 1;
    }
    Vector<std::unique_ptr<ShapeNode>> frames;

  private:
    OpcPackage& package_;
};

// Takes "ppt/slides/slide3.xml" but not "ppt/slides/_rels/slide3.xml.rels", which fails both the
// prefix and the ending. Slide masters match none of the prefixes.
bool HoldsDrawing(std::string_view name) {
    return (name.starts_with("ppt/slides/slide") || name.starts_with("ppt/slideLayouts/slideLayout") ||
            name.starts_with("word/document")) &&
           name.ends_with(".xml");
}

// Asks every lookup the slide reader asks of each cell, and fits the rows.
void AskEveryCell(DmlTable& table) {
    for (int32_t row = 0; row < table.rowCount(); ++row) {
        for (int32_t col = 0; col < table.columnCount(); ++col) {
            // The table's background is asked for only where the cell itself yields no fill.
            if (!TableStyle::cellFill(table, row, col)) TableStyle::backgroundFill(table);
            TableStyle::cellTextColor(table, row, col);
            for (CellSide side : {CellSide::Left, CellSide::Top, CellSide::Right, CellSide::Bottom})
                TableStyle::cellBorder(table, row, col, side);
        }
    }
    table.fitRowHeights(nullptr, nullptr);
}

class CorpusFrameTest : public CorpusPackageTest {
  protected:
    // A fatal failure here makes GoogleTest skip the test body but still run TearDown, so no table
    // is measured without a font engine.
    void SetUp() override {
        CorpusPackageTest::SetUp();
        ASSERT_NE(CreateFontEngine(test::DebianFontSources()), nullptr);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the font engine goes while the base fixture is still in place.
        DestroyFontEngine();
        CorpusPackageTest::TearDown();
    }
};

TEST_F(CorpusFrameTest, TablesAndGraphicFramesRead) {
    const std::vector<std::filesystem::path> files = CorpusPackages();
    if (files.empty()) GTEST_SKIP() << "no corpus";
    int tables = 0, frames = 0;
    for (const std::filesystem::path& file : files) {
        auto package = std::make_unique<OpcPackage>();
        ASSERT_EQ(OpcOpenPackage(*package, file.c_str()), 1) << file;
        // Declared after the package, so the styles, which were built with the package as their
        // context, are destroyed before it.
        Vector<std::unique_ptr<TableStyle>> styles;
        for (int32_t i = 0; i < package->entryCount(); ++i) {
            const std::string_view name = package->entry(i).name;
            // A package without this part, such as a document, simply leaves the list empty.
            if (name != "ppt/tableStyles.xml") continue;
            // Makes one TableStyle for each tblStyle element and hands the element's content over
            // to it.
            struct StyleList : SaxHandler {
                Vector<std::unique_ptr<TableStyle>>* styles;
                DrawingContext context;
                int start(SaxElementRecord& record) override {
                    // Other elements, the enclosing list among them, are accepted so that the
                    // parse goes on to the styles inside.
                    if (record.localName() != "tblStyle") return 1;
                    styles->push_back(std::make_unique<TableStyle>(context));
                    if (const char* id = record.attribute("styleId")) styles->back()->styleId = OpcString(id);
                    // From here the style itself receives the events for its element. The list
                    // holds pointers, so its growth does not move a style that is being read or
                    // was read earlier.
                    record.handler = styles->back().get();
                    return 1;
                }
            } list;
            list.styles = &styles;
            list.context = package.get();
            EXPECT_EQ(OpcParsePart(*package, name, {.handler = &list}, false), 1) << file;
        }
        for (int32_t i = 0; i < package->entryCount(); ++i) {
            const std::string_view name = package->entry(i).name;
            if (!HoldsDrawing(name)) continue;
            FrameCollector collector(*package);
            ASSERT_EQ(OpcParsePart(*package, name, {.handler = &collector}, false), 1) << file << " " << name;
            for (std::unique_ptr<ShapeNode>& node : collector.frames) {
                ++frames;
                node->resolveCoordinates(nullptr);
                // The cast rests on FrameCollector, which makes nodes for graphicFrame elements
                // and nothing else.
                auto& frame = static_cast<GraphicFrameNode&>(*node);
                // Frames with no payload or another kind of content count as frames but not as
                // tables; the kind must be checked before the cast to TableFrameData below.
                if (!frame.payload() || frame.payload()->kind() != GraphicFrameKind::Table) continue;
                ++tables;
                DmlTable& table = static_cast<TableFrameData&>(*frame.payload()).table;
                // The lookups need the styles in place first. They were read in a separate pass
                // above, so it does not matter where the styles part stands in the archive.
                table.tableStyles = styles;
                AskEveryCell(table);
            }
        }
    }
    RecordProperty("graphicFrames", frames);
    RecordProperty("tables", tables);
    // Without this the test would pass on a corpus, or a reader, that yields no table at all.
    EXPECT_GT(tables, 0);
}

}  // namespace
}  // namespace kx
