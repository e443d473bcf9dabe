// A .doc read in steps reaches its end however its pages are asked for.
#include <gtest/gtest.h>

#include <string>

#include "doc/load/doc_loader.h"
#include "doc_fixture.h"
#include "support/scratch_folder.h"
#include "wordproc/engine_entry.h"
#include "wordproc/model/wp_document.h"
#include "wordproc/model/wp_page.h"
#include "wordproc/output/page_output.h"
#include "wordproc/word_readers.h"
#include "wordproc/wp_engine.h"

namespace kx::test {
namespace {

// The page count once the file is read: opened at `first`, then asked for each page of `then`.
int32_t PagesRead(const std::string& path, int32_t first, std::initializer_list<int32_t> then) {
    DestroyWpEngine();
    int32_t pages = -1;
    {
        RenderedPage shown;
        EXPECT_TRUE(LoadWpPage(0, path.c_str(), first, shown));
        for (int32_t page : then) {
            RenderedPage next;
            EXPECT_TRUE(LoadWpPage(0, path.c_str(), page, next)) << page;
        }
        if (IsWpLayoutFinished()) pages = gWpEngine->document()->pages->count();
    }
    DestroyWpEngine();
    return pages;
}

// Paragraphs broken over two pages each, every one in a piece of its own: the reader pauses a few
// pages past the page asked for, and a step that reads to the end leaves one more that says so.
TEST(DocPaging, AskingForTheLastPageReadsTheDocumentToItsEnd) {
    DocFixture fixture;
    for (int i = 0; i < 120; ++i)
        fixture.pieces.push_back({u"x\fy\r"});
    ScratchFolder folder;
    const auto bytes = fixture.Build();
    const std::string path = folder.Write("pages.doc", std::string(bytes.begin(), bytes.end()));
    InstallWpWordReaders({.makeDocLoader = &MakeDocLoader});
    const int32_t whole = PagesRead(path, kWpLastPage, {});
    EXPECT_GE(whole, 100);
    EXPECT_EQ(PagesRead(path, 1, {kWpLastPage}), whole) << "the last page after the first";
    EXPECT_EQ(PagesRead(path, 1, {20, kWpLastPage}), whole) << "the last page after a later one";
    InstallWpWordReaders({});
}

}  // namespace
}  // namespace kx::test
