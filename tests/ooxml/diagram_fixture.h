// Diagram parts written in the test, parsed in the order the engine reads them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ooxml/diagram/diagram_layout_def.h"
#include "ooxml/diagram/diagram_style_def.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/sax/sax_parser.h"

namespace kx::test {

// Builds diagram parts as XML strings and parses them into the engine's diagram objects. The
// string helpers nest: points and connections go into DataModelXml, layout nodes into LayoutXml,
// and the finished text goes through ParseXml into the handler that is its root. DiagramTest owns
// the parsed objects and hands out references to them. The layout and the styles are constructed
// on the model, so ReadModel has to run before ReadLayout, ReadStyles or Group.
inline bool ParseXml(const std::string& xml, SaxHandler& root) {
    const std::span<const uint8_t> bytes{reinterpret_cast<const uint8_t*>(xml.data()), xml.size()};
    return SaxParseBytes(bytes, "ppt/diagrams/part.xml", {.handler = &root});
}

// A presentation point: <pt type="pres"> with a prSet of the given attributes.
inline std::string PresPoint(const std::string& id, const std::string& prSet) {
    return "<dgm:pt modelId=\"" + id + "\" type=\"pres\"><dgm:prSet " + prSet + "/></dgm:pt>";
}

// A data point with one paragraph of text per word given.
inline std::string DataPoint(const std::string& id, std::initializer_list<const char*> paragraphs,
                             const std::string& type = "") {
    std::string xml =
        "<dgm:pt modelId=\"" + id + "\"" + (type.empty() ? "" : " type=\"" + type + "\"") + "><dgm:t>";
    for (const char* text : paragraphs)
        xml += std::string("<a:p><a:r><a:t>") + text + "</a:t></a:r></a:p>";
    return xml + "</dgm:t></dgm:pt>";
}

inline std::string DataModelXml(const std::string& points, const std::string& connections = "") {
    return "<dgm:dataModel xmlns:dgm=\"d\" xmlns:a=\"a\"><dgm:ptLst>" + points + "</dgm:ptLst><dgm:cxnLst>" +
           connections + "</dgm:cxnLst></dgm:dataModel>";
}

// An empty type leaves the attribute out altogether, so the reader's own default applies, as with
// DataPoint.
inline std::string Connection(const std::string& type, const std::string& src, const std::string& dest,
                              int destOrd = 0) {
    return "<dgm:cxn " + (type.empty() ? std::string() : "type=\"" + type + "\" ") + "srcId=\"" + src +
           "\" destId=\"" + dest + "\" destOrd=\"" + std::to_string(destOrd) + "\"/>";
}

inline std::string LayoutXml(const std::string& body) {
    return "<dgm:layoutDef xmlns:dgm=\"d\" xmlns:a=\"a\">" + body + "</dgm:layoutDef>";
}

class DiagramTest : public EngineHeapTest {
  protected:
    void TearDown() override {
        // Released in reverse order of dependence: colors was built on styles, and styles and
        // layout on the model. All go before the base TearDown, since members left alone would be
        // destroyed only after it.
        colors.reset();
        styles.reset();
        layout.reset();
        model.reset();
        EngineHeapTest::TearDown();
    }

    DiagramDataModel& ReadModel(const std::string& xml) {
        model = std::make_unique<DiagramDataModel>(nullptr);
        // EXPECT_TRUE, because ASSERT_TRUE returns without a value and cannot be used in a
        // function that returns a reference.
        EXPECT_TRUE(ParseXml(xml, *model));
        return *model;
    }
    DiagramLayoutDef& ReadLayout(const std::string& body) {
        layout = std::make_unique<DiagramLayoutDef>(*model);
        EXPECT_TRUE(ParseXml(LayoutXml(body), *layout));
        return *layout;
    }
    DiagramStyleDef& ReadStyles(const std::string& styleXml, const std::string& colorXml) {
        styles = std::make_unique<DiagramStyleDef>(nullptr, *model);
        colors = std::make_unique<DiagramColorsDefReader>(*styles);
        // An empty string skips that part, so a test can give styles, colours or neither; both
        // objects exist in any case.
        if (!styleXml.empty()) {
            EXPECT_TRUE(ParseXml(styleXml, *styles));
        }
        if (!colorXml.empty()) {
            EXPECT_TRUE(ParseXml(colorXml, *colors));
        }
        return *styles;
    }
    DiagramPresGroup& Group(const char* name) {
        // Groups are found by the index of their name in the model's presNames, not by the string
        // itself.
        DiagramPresGroup* group = model->group(FindNameIndex(model->presNames, name));
        EXPECT_NE(group, nullptr) << name;
        return *group;
    }

    std::unique_ptr<DiagramDataModel> model;
    std::unique_ptr<DiagramLayoutDef> layout;
    std::unique_ptr<DiagramStyleDef> styles;
    std::unique_ptr<DiagramColorsDefReader> colors;
};

}  // namespace kx::test
