// The reader against the corpus .docx files: skipped when the corpus is absent. Every package whose
// main part the package layer takes for a word-processing document loads whole without a fault, and
// nearly all of them give text; the others are refused cleanly.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "docx_fixture.h"
#include "ooxml/opc/opc_package.h"
#include "support/test_paths.h"

namespace kx::test {
namespace {

namespace fs = std::filesystem;

class DocxCorpus : public DocxLoadTest {
  protected:
    // A fresh document and loader for each file.
    void restart() {
        TearDown();
        SetUp();
    }
};

TEST_F(DocxCorpus, EveryFileLoadsAndGivesItsText) {
    const auto files = CorpusFiles({"docx"});
    if (files.empty()) GTEST_SKIP() << "no corpus";
    size_t loaded = 0, refused = 0, withText = 0;
    for (const fs::path& path : files) {
        restart();
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!open(bytes)) {
            ADD_FAILURE() << path << ": the package does not open";
            continue;
        }
        if (OpcGetMainDocumentKind(*opc) != OpcMainDocumentKind::Word) {
            ++refused;
            EXPECT_FALSE(load(0x7FFFFFFF)) << path;
            continue;
        }
        if (!load(0x7FFFFFFF)) {
            ADD_FAILURE() << path << ": the load failed";
            continue;
        }
        ++loaded;
        EXPECT_TRUE(whole()) << path;
        const std::string text = bodyText();
        if (text.find_first_not_of(" \n\t") != std::string::npos) ++withText;
    }
    std::printf("docx corpus: %zu files, %zu loaded, %zu with text, %zu refused\n", files.size(), loaded,
                withText, refused);
    EXPECT_EQ(loaded + refused, files.size());
    EXPECT_GT(withText * 10, loaded * 9);
}

// Damaged, fuzzed and protected packages load or fail, but cleanly.
TEST_F(DocxCorpus, HostileFilesEndCleanly) {
    const auto corpus = CorpusDir();
    if (!corpus) GTEST_SKIP() << "no corpus";
    size_t tried = 0;
    for (const auto& item : fs::directory_iterator(*corpus / "hostile")) {
        if (item.path().extension() != ".docx") continue;
        restart();
        std::ifstream in(item.path(), std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (open(bytes)) load(0x7FFFFFFF);
        ++tried;
    }
    EXPECT_GT(tried, 0u);
}

}  // namespace
}  // namespace kx::test
