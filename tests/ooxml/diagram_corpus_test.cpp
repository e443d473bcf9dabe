// The diagrams of the corpus's documents and presentations read whole: every part parses, and what
// the layout and style parts find in the data model holds together.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ooxml/diagram/diagram_support.h"
#include "ooxml/diagram_fixture.h"
#include "ooxml/opc/opc_package.h"
#include "ooxml/opc/opc_part_access.h"
#include "support/test_paths.h"

namespace kx {
namespace {

std::vector<std::filesystem::path> CorpusPackages() {
    return test::CorpusFiles({"docx", "pptx"});
}

// The four parts of one diagram, by the number its data part carries ("diagrams/data3.xml").
struct DiagramParts {
    // Full part names within the package; all but data are derived from it and may name parts that
    // do not exist.
    std::string data, layout, style, colors;
};

std::vector<DiagramParts> DiagramsOf(const OpcPackage& package) {
    std::vector<DiagramParts> diagrams;
    for (int32_t i = 0; i < package.entryCount(); ++i) {
        const std::string name = package.entry(i).name;
        const size_t at = name.find("diagrams/data");
        if (at == std::string::npos || !name.ends_with(".xml") || name.find("_rels") != std::string::npos)
            continue;
        // "diagrams/" is 9 characters and "diagrams/data" 13. For "ppt/diagrams/data3.xml" the
        // match is at 4, so the folder is "ppt/diagrams/" and the number "3.xml", ending included,
        // which gives "ppt/diagrams/layout3.xml".
        const std::string folder = name.substr(0, at + 9), number = name.substr(at + 13);
        diagrams.push_back(
            {name, folder + "layout" + number, folder + "quickStyle" + number, folder + "colors" + number});
    }
    return diagrams;
}

class DiagramCorpusTest : public test::DiagramTest {};

TEST_F(DiagramCorpusTest, EveryDiagramReadsWhole) {
    int diagrams = 0, rooted = 0, styled = 0;
    for (const std::filesystem::path& file : CorpusPackages()) {
        auto package = std::make_unique<OpcPackage>();
        if (OpcOpenPackage(*package, file.c_str()) != 1) continue;
        for (const DiagramParts& parts : DiagramsOf(*package)) {
            // The fixture's readers from the previous diagram go first, dependents before what
            // they refer to: colors uses styles, and styles and layout use the model that is
            // replaced next.
            colors.reset();
            styles.reset();
            layout.reset();
            model = std::make_unique<DiagramDataModel>(package.get());
            layout = std::make_unique<DiagramLayoutDef>(*model);
            styles = std::make_unique<DiagramStyleDef>(package.get(), *model);
            colors = std::make_unique<DiagramColorsDefReader>(*styles);
            // The data model has to be filled before the other parts, whose readers were built on
            // it. A failure here ends the whole test.
            ASSERT_EQ(OpcParsePart(*package, parts.data, {.handler = model.get()}, false), 1)
                << file << parts.data;
            ++diagrams;
            // Some saved diagrams lack their definitions; what exists must read.
            if (OpcParsePart(*package, parts.layout, {.handler = layout.get()}, false) != 1) continue;
            // Reached only when the layout part was read; a diagram without one has already been
            // counted and so weighs against the shares at the end. Styles are read before colors,
            // whose reader works on them.
            EXPECT_EQ(OpcParsePart(*package, parts.style, {.handler = styles.get()}, false), 1) << file;
            EXPECT_EQ(OpcParsePart(*package, parts.colors, {.handler = colors.get()}, false), 1) << file;

            EXPECT_FALSE(model->presPoints.empty()) << file << " " << parts.data;
            for (const auto& point : model->presPoints) {
                const DiagramPresSet* set = point->set();
                // Points without a set, or with a negative name id, belong to no group and are
                // passed over.
                if (!set || set->nameId < 0) continue;
                const DiagramPresGroup* group = model->group(set->nameId);
                // Must be fatal, because the group is dereferenced in the next check.
                ASSERT_NE(group, nullptr) << file;
                // Searches by address: the group must list this very point, not an equal one, so
                // the id on the point and the group's list agree in both directions.
                EXPECT_NE(std::find(group->points.begin(), group->points.end(), point.get()),
                          group->points.end());
            }
            if (layout->root) {
                ++rooted;
                // The link between a layout node and its group must lead back to the same node.
                EXPECT_EQ(layout->root->group->layoutNode, layout->root.get()) << file;
                layout->root->buildChildOrder();
            }
            if (!styles->labels.empty()) ++styled;
            // The cast turns a negative id into a huge number, so this one comparison rejects ids
            // below zero as well as those past the end.
            for (const auto& label : styles->labels)
                EXPECT_LT(static_cast<size_t>(label->labelId), model->styleLabels.size()) << file;
        }
    }
    if (diagrams == 0) GTEST_SKIP() << "no corpus";
    // Almost every saved diagram names its root node after its first presentation point.
    EXPECT_GE(rooted * 10, diagrams * 8) << rooted << " of " << diagrams;
    // The same whole-number 80 percent: of 20 diagrams, 16 must have at least one style label.
    EXPECT_GE(styled * 10, diagrams * 8) << styled << " of " << diagrams;
}

}  // namespace
}  // namespace kx
