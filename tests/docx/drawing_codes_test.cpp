// The drawing helpers the readers share: VML path text split into commands and kept as runs, the
// operations of VML formulas, arrow codes, adjust values and the custom-geometry hand-over.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../ooxml/engine_heap_fixture.h"
#include "docx/frames/docx_custom_geometry.h"
#include "docx/frames/docx_shape_codes.h"
#include "docx/vml/docx_vml_path.h"
#include "wordproc/model/shape_base.h"
#include "wordproc/model/shape_factory.h"

namespace kx::test {
namespace {

std::vector<std::string> Commands(const std::string& path, std::vector<bool>* relative = nullptr) {
    std::vector<std::string> out;
    VmlPathSplitter splitter(path);
    while (auto command = splitter.nextVmlPathCommand()) {
        out.emplace_back(command->text);
        if (relative) relative->push_back(command->relative);
        if (out.size() > path.size() + 1) break;  // a split that does not move on
    }
    return out;
}

TEST(VmlPath, SplitsAPathIntoItsCommands) {
    const struct {
        std::string path;
        std::vector<std::string> commands;
    } cases[] = {
        {"m0,0l100,0l100,100xe", {"m0,0", "l100,0", "l100,100", "x", "e"}},
        {"m10,10wr0,0,20,20,20,10,10,20e", {"m10,10", "wr0,0,20,20,20,10,10,20", "e"}},
        {"m0,0ar0,0,9,9,1,2,3,4qx5,5nfns", {"m0,0", "ar0,0,9,9,1,2,3,4", "qx5,5", "nf", "ns"}},
        {"m0,0 l 5,5 e", {"m0,0 ", "l 5,5 ", "e"}},
        {"", {}},
    };
    for (const auto& [path, commands] : cases)
        EXPECT_EQ(Commands(path), commands) << path;
    std::vector<bool> relative;
    Commands("m0,0r5,5v1,1,2,2,3,3l1,1", &relative);
    EXPECT_EQ(relative, (std::vector<bool>{false, true, true, false}));
}

TEST(VmlPath, ALongCommandIsCutIntoWholeSegmentsAndEveryValueIsKept) {
    // 700 values of one curve command, far past what one command holds.
    std::string values;
    for (int i = 0; i < 700; ++i)
        values += (i ? "," : "") + std::to_string(1000 + i);
    const std::vector<std::string> commands = Commands("c" + values + "e");
    ASSERT_GT(commands.size(), 2u);
    std::string joined;
    for (size_t i = 0; i + 1 < commands.size(); ++i) {
        const std::string& c = commands[i];
        EXPECT_LE(c.size(), VmlPathSplitter::kMaxCommandText) << i;
        ASSERT_EQ(c[0], 'c') << i;
        const size_t count = size_t(std::count(c.begin(), c.end(), ',')) + 1;
        if (i + 2 < commands.size()) {
            EXPECT_EQ(count % 6, 0u) << "cut after whole segments: " << i;
        }
        joined += (joined.empty() ? "" : ",") + c.substr(1);
    }
    EXPECT_EQ(joined, values);
    EXPECT_EQ(commands.back(), "e");
    // Values without commas cannot be cut between values; the split still moves on to the end.
    const std::vector<std::string> spaced = Commands("l" + std::string(3000, '7'));
    EXPECT_GE(spaced.size(), 3u);
    EXPECT_LE(spaced.size(), 4u);
}

TEST(VmlShapeCodes, ArrowsAndAdjustValues) {
    EXPECT_EQ(ArrowHeadCode("classic"), 3);
    EXPECT_EQ(ArrowHeadCode("none"), 0);
    EXPECT_EQ(ArrowSizeCode("narrow", "short"), 1);
    EXPECT_EQ(ArrowSizeCode("medium", "medium"), 5);
    EXPECT_EQ(ArrowSizeCode("wide", "long"), 9);
}

class CustomGeometry : public EngineHeapTest {};

TEST_F(CustomGeometry, ReachesTheShapeByKeyWithFormulasAsKeyTwoAndVerticesAsKeyThree) {
    std::unique_ptr<ShapeBase> shape = ShapeFactory(206, Rect{0, 0, 1000, 1000}, 0, 0);
    ASSERT_TRUE(shape);
    SetShapeAdjustValue(0, 1, *shape);
    EXPECT_EQ(shape->adjustSet[1], 0) << "an adjust value of 0 is not given";
    SetShapeAdjustValue(5400, 1, *shape);
    EXPECT_EQ(shape->adjust[1], 5400);
    DocxCustomGeometry geometry;
    geometry.coordinateBox = BoxRect{0, 0, 21600, 21600};
    geometry.formulas.push_back(GuideFormula{.opWord = 0x2000, .operand = {327, 0, 0}});
    geometry.vertices.push_back(PathVertex{{ValueKind::CoordinateGuide, 0}, {ValueKind::Coordinate, 0}});
    geometry.segments.push_back(PathSegment{PathCommand::MoveTo, 1, 0});
    geometry.textBox = BoxRect{0, 10800, 21600, 21600};
    ASSERT_TRUE(AttachCustomGeometry(*shape, std::move(geometry)));
    std::vector<GeometryKey> keys;
    for (const GeometryEntry& entry : shape->geometryList)
        keys.push_back(entry.key);
    EXPECT_EQ(keys, (std::vector<GeometryKey>{GeometryKey::Box, GeometryKey::Formulas, GeometryKey::Vertices,
                                              GeometryKey::Segments}));
    EXPECT_EQ(int(GeometryKey::Formulas), 2);
    EXPECT_EQ(int(GeometryKey::Vertices), 3);
    EXPECT_EQ(std::get<TypedArray<GuideFormula>>(shape->geometryList[1].data)[0].operand[0], 327);
    EXPECT_EQ(shape->textRect, (Rect{0, 500, 1000, 1000})) << "the text box on the shape's own side";
}

}  // namespace
}  // namespace kx::test
