// A fixture's file opened from memory and handed to a model builder, as the loader does it: the
// bytes, the compound file and the reader stay alive as long as the builder that reads them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "base/ole_file.h"
#include "doc/builder/doc_model_builder.h"
#include "doc/file/doc_reader.h"
#include "doc_fixture.h"
#include "wordproc/model/wp_document.h"

namespace kx::test {

struct DocBuildSession {
    std::vector<uint8_t> bytes;
    OleFile ole;
    std::unique_ptr<DocReader> reader;
    WpDocument document;
    std::unique_ptr<DocModelBuilder> builder;

    explicit DocBuildSession(DocFixture& fixture) : bytes(fixture.Build()) {
        EXPECT_TRUE(ole.OpenMemory(bytes));
        reader = std::make_unique<DocReader>(ole);
        EXPECT_EQ(reader->open(), DocError::None);
        builder = std::make_unique<DocModelBuilder>(*reader, document);
    }
};

}  // namespace kx::test
