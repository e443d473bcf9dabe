// The property tests' fixture: an engine heap, a word-processing document, the store the property
// parts fill and the builder that converts what they read. Parts are XML written by the test.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "docx/build/docx_format_builder.h"
#include "docx/parts/docx_property_store.h"
#include "docx/parts/docx_states.h"
#include "ooxml/engine_heap_fixture.h"
#include "ooxml/sax/sax_parser.h"
#include "wordproc/model/wp_document.h"

namespace kx::test {

class DocxPropsTest : public EngineHeapTest {
  protected:
    void SetUp() override {
        EngineHeapTest::SetUp();
        document = std::make_unique<WpDocument>();
        document->documentType = WpDocumentType::Docx;
        store = std::make_unique<DocxPropertyStore>();
        builder = std::make_unique<DocxFormatBuilder>(*document, *store);
    }
    void TearDown() override {
        builder.reset();
        store.reset();
        document.reset();
        EngineHeapTest::TearDown();
    }

    // Parses `xml` with `handler` as the handler of its root element, which begins in `state`.
    static void Parse(SaxHandler& handler, std::string_view xml, uint32_t state = 0) {
        const std::string text(xml);
        const std::span<const uint8_t> bytes{reinterpret_cast<const uint8_t*>(text.data()), text.size()};
        ASSERT_TRUE(SaxParseBytes(bytes, "word/part.xml", {.handler = &handler, .state = state})) << xml;
    }
    void ParseStyles(std::string_view body) {
        DocxStylesHandler handler(*store);
        Parse(handler, "<w:styles>" + std::string(body) + "</w:styles>");
    }
    void ParseNumbering(std::string_view body) {
        DocxNumberingHandler handler(*store);
        Parse(handler, "<w:numbering>" + std::string(body) + "</w:numbering>");
    }

    std::unique_ptr<WpDocument> document;
    std::unique_ptr<DocxPropertyStore> store;
    std::unique_ptr<DocxFormatBuilder> builder;
};

}  // namespace kx::test
