// The diagrams of the corpus's presentations and documents laid out through their graphic frames,
// as the readers meet them: every frame loads, what is drawn lies within reach of its frame, and
// one diagram is drawn to a sheet to be looked at.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ooxml/diagram/diagram_layout.h"
#include "ooxml/diagram_sheet.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/opc/opc_package.h"
#include "ooxml/opc/opc_part_access.h"
#include "support/test_paths.h"

namespace kx {
namespace {

// Collects a part's graphic frames; a document's drawings name their diagram outside any frame,
// and are given one here with the drawing's extent, as the document reader does.
class FrameCollector : public SaxHandler {
  public:
    explicit FrameCollector(DrawingContext context) : context_(context) {}
    // Works by document order: an extent is remembered until a relIds element needs it, so the
    // size must come before the diagram it belongs to.
    int start(SaxElementRecord& record) override {
        const std::string_view name = record.localName();
        if (name == "graphicFrame") {
            if (auto node = CreateShapeNode(context_, record)) frames.push_back(std::move(node));
        } else if (name == "extent") {
            // A missing attribute reads as 0, because atol must not be given a null pointer.
            extentCx = std::atol(record.attribute("cx") ? record.attribute("cx") : "0");
            extentCy = std::atol(record.attribute("cy") ? record.attribute("cy") : "0");
        } else if (name == "relIds") {
            auto frame = std::make_unique<GraphicFrameNode>(context_);
            // Only the size is taken from the drawing; the frame is set at the origin, so shapes
            // are later measured from 0,0.
            frame->properties()->x = frame->properties()->y = 0;
            // The narrowing holds for extents up to 2147483647 EMU, about 2348 inches.
            frame->properties()->cx = static_cast<int32_t>(extentCx);
            frame->properties()->cy = static_cast<int32_t>(extentCy);
            auto data = std::make_unique<DiagramFrameData>(context_, *frame);
            // Pairs each id field with the relationship attribute that fills it; an absent
            // attribute leaves its field as constructed.
            for (auto [field, attribute] :
                 {std::pair{&data->dataId, "r:dm"}, std::pair{&data->layoutId, "r:lo"},
                  std::pair{&data->styleId, "r:qs"}, std::pair{&data->colorsId, "r:cs"}})
                if (const char* value = record.attribute(attribute)) *field = OpcString(value);
            // The payload is attached only if its parts load. The frame is kept either way, so
            // after a failure ContentOf finds no content in it.
            if (LoadDiagramParts(*data, record.partName)) frame->setPayload(std::move(data));
            frames.push_back(std::move(frame));
            record.skipContent();
        }
        return 1;
    }

    Vector<std::unique_ptr<ShapeNode>> frames;

  private:
    DrawingContext context_;
    int64_t extentCx = 0, extentCy = 0;
};

// Gives null for another kind of node, a frame without payload, a payload that is no diagram, or a
// diagram without content. Each kind check must precede the cast it guards. The result still
// belongs to the node and is valid only as long as the node is.
const DiagramContent* ContentOf(const ShapeNode& node) {
    if (node.kind() != ShapeNodeKind::GraphicFrame) return nullptr;
    const GraphicFrameData* payload = static_cast<const GraphicFrameNode&>(node).payload();
    if (!payload || payload->kind() != GraphicFrameKind::Diagram) return nullptr;
    return static_cast<const DiagramFrameData*>(payload)->content.get();
}

bool HoldsDrawing(const std::string& name) {
    return name.ends_with(".xml") && name.find("_rels") == std::string::npos &&
           (name.starts_with("ppt/slides/") || name == "word/document.xml");
}

// Theme colours without the theme: the default office scheme's, enough to tell shapes apart.
uint32_t ColorOf(const Fill* fill) {
    // Gradients, pictures and other fills that are not solid are treated like no fill, since the
    // sheet takes one colour per shape.
    if (!fill || fill->kind() != FillKind::Solid) return test::kNoSheetColor;
    ColorChoice* color = static_cast<const SolidFill*>(fill)->color();
    if (!color) return test::kNoSheetColor;
    Rgb rgb;
    // Scheme colours are answered from the small table here, as there is no theme to pass to
    // resolve(); "accent3" gives 4F8 1BD blue like every accent, and "dk2" falls through to grey.
    if (color->model() == ColorModel::Scheme) {
        const std::string_view name = color->value.c_str();
        rgb = name == "lt1" || name == "bg1"   ? Rgb{255, 255, 255}
              : name == "dk1" || name == "tx1" ? Rgb{0, 0, 0}
              : name.starts_with("accent")     ? Rgb{0x4F, 0x81, 0xBD}
                                               : Rgb{0x80, 0x80, 0x80};
        // Transforms modify a base colour, so they must follow the choice above.
        color->applyTransforms(rgb);
    } else if (!color->resolve(rgb, nullptr, nullptr)) {
        return test::kNoSheetColor;
    }
    // Red goes in the lowest byte: the accent colour 4F, 81, BD becomes 0xBD814F.
    return rgb.red | rgb.green << 8 | rgb.blue << 16;
}

class DiagramCorpusLayoutTest : public test::EngineHeapTest {
  protected:
    void SetUp() override {
        test::EngineHeapTest::SetUp();
        InstallDiagramLayout();
    }
    void TearDown() override {
        // Clears the loader before the base fixture is torn down, so that later tests in the same
        // process do not inherit it.
        SetDiagramPartsLoader(nullptr);
        test::EngineHeapTest::TearDown();
    }
};

TEST_F(DiagramCorpusLayoutTest, EveryDiagramLaysOutThroughItsFrame) {
    const auto corpus = test::CorpusDir();
    if (!corpus) GTEST_SKIP() << "no corpus";
    int diagrams = 0, loaded = 0, drawn = 0;
    bool sheetWritten = false;
    for (const char* kind : {"pptx", "docx"}) {
        if (!std::filesystem::is_directory(*corpus / kind)) continue;
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(*corpus / kind))
            files.push_back(entry.path());
        // Directory iteration has no fixed order; sorting keeps the output and the running numbers
        // in sheet names the same from run to run.
        std::sort(files.begin(), files.end());
        for (const auto& file : files) {
            auto package = std::make_unique<OpcPackage>();
            if (OpcOpenPackage(*package, file.c_str()) != 1) continue;
            for (int32_t i = 0; i < package->entryCount(); ++i) {
                const std::string name = package->entry(i).name;
                if (!HoldsDrawing(name)) continue;
                FrameCollector collector(package.get());
                OpcParsePartByName(*package, {.handler = &collector}, name);
                for (const auto& frame : collector.frames) {
                    // Goes by the frame's URI and not its payload, so a diagram whose parts fail
                    // to load still counts in the total and lowers the loaded share.
                    const bool isDiagram = frame->kind() == ShapeNodeKind::GraphicFrame &&
                                           static_cast<const GraphicFrameNode&>(*frame).graphicUri.find(
                                               "diagram") != std::string::npos;
                    if (!isDiagram) continue;
                    ++diagrams;
                    const DiagramContent* content = ContentOf(*frame);
                    if (!content) continue;
                    ++loaded;
                    // Content without shapes counts as loaded but not as drawn.
                    if (!content->shapes.empty()) ++drawn;
                    const ShapeProperties& box = *frame->properties();
                    // Converts EMU to twips, 914400 and 1440 to the inch. A width of 9144000 gives
                    // 14400, but the product on the way is over 13 billion, hence the 64-bit
                    // arithmetic.
                    const int32_t width = static_cast<int32_t>(int64_t(box.cx) * 1440 / 914400);
                    const int32_t height = static_cast<int32_t>(int64_t(box.cy) * 1440 / 914400);
                    // A frame starting off the page to the left or above is taken to start at 0.
                    const int32_t left = static_cast<int32_t>(int64_t(std::max(box.x, 0)) * 1440 / 914400);
                    const int32_t top = static_cast<int32_t>(int64_t(std::max(box.y, 0)) * 1440 / 914400);
                    std::vector<test::SheetShape> sheet;
                    for (const auto& shape : content->shapes) {
                        const ShapeProperties& p = *shape->properties();
                        // Nothing is placed far outside its frame.
                        EXPECT_GE(p.x, left - width) << file << " " << name;
                        // With the bound above, a shape may stray by one frame width on either
                        // side: for left 1000 and width 4000, x may be as low as -3000 and the
                        // right edge as high as 9000.
                        EXPECT_LE(p.x + p.cx, left + 2 * width) << file << " " << name;
                        EXPECT_GE(p.cx, 0) << file;
                        // Positions become relative to the frame, so the sheet starts at 0,0.
                        // noFill wins over any fill present, and the two rotations are added and
                        // wrapped: 270 + 180 gives 90.
                        sheet.push_back({.type = p.presetType.value_or(1),
                                         .x = p.x - left,
                                         .y = p.y - top,
                                         .cx = p.cx,
                                         .cy = p.cy,
                                         .fill = p.noFill ? test::kNoSheetColor : ColorOf(p.fill.get()),
                                         .line = p.line ? ColorOf(p.line->fill.get()) : test::kNoSheetColor,
                                         .rotation = (p.rotation + p.secondRotation) % 360});
                    }
                    // The flag keeps the sheet to the first diagram with shapes; later ones in the
                    // same file would otherwise overwrite it under the same name.
                    if (!sheetWritten && file.filename() == "smartart-simple.pptx" && !sheet.empty()) {
                        test::DrawDiagramSheet(sheet, width, height, "diagram_smartart_simple");
                        sheetWritten = true;
                    }
                    // Only the variable's presence counts, so setting it to 0 also turns the
                    // listing on.
                    if (std::getenv("KX_DIAGRAM_DUMP"))
                        for (const test::SheetShape& s : sheet)
                            std::printf("%s %s: type %d at %d,%d %dx%d turned %d\n", file.filename().c_str(),
                                        name.c_str(), s.type, s.x, s.y, s.cx, s.cy, s.rotation);
                    // The running total goes into the name, which keeps apart several diagrams of
                    // one file and files of the same stem in the two folders.
                    if (std::getenv("KX_DIAGRAM_SHEETS"))
                        test::DrawDiagramSheet(
                            sheet, width, height,
                            "diagram_" + file.stem().string() + "_" + std::to_string(diagrams));
                }
            }
        }
    }
    if (diagrams == 0) GTEST_SKIP() << "no diagrams";
    std::printf("diagrams %d, loaded %d, drawn %d\n", diagrams, loaded, drawn);
    // Asks for at least 80 percent in whole numbers: of 11 diagrams 9 must load, as 90 reaches 88
    // and 80 does not.
    EXPECT_GE(loaded * 10, diagrams * 8) << loaded << " of " << diagrams;
    EXPECT_GT(drawn, 0);
}

}  // namespace
}  // namespace kx
