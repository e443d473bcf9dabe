// The reader against the corpus .docx files: skipped when the corpus is absent. Every package whose
// main part the package layer takes for a word-processing document loads whole without a fault, and
// nearly all of those that hold text give it; the others are refused cleanly.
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

bool HasText(const std::string& text) {
    return text.find_first_not_of(" \n\t\r\f") != std::string::npos;
}

// Whether the file holds text, as its reference says; a file without a reference is taken to.
bool ReferenceHoldsText(const fs::path& file) {
    const auto corpus = CorpusDir();
    if (!corpus) return true;
    std::ifstream in(*corpus / "reference" / "docx" / file.filename() / "text.txt", std::ios::binary);
    if (!in) return true;
    return HasText({std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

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
    size_t loaded = 0, refused = 0, holdingText = 0, withText = 0;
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
        // A document of charts or pictures alone has no text to give.
        if (!ReferenceHoldsText(path)) continue;
        ++holdingText;
        if (HasText(bodyText())) ++withText;
    }
    std::printf("docx corpus: %zu files, %zu loaded, %zu of %zu holding text give it, %zu refused\n",
                files.size(), loaded, withText, holdingText, refused);
    EXPECT_EQ(loaded + refused, files.size());
    if (holdingText > 0) {
        EXPECT_GT(withText * 10, holdingText * 9);
    }
}

// Damaged, fuzzed and protected packages load or fail, but cleanly.
TEST_F(DocxCorpus, HostileFilesEndCleanly) {
    const auto corpus = CorpusDir();
    if (!corpus || !fs::is_directory(*corpus / "hostile")) GTEST_SKIP() << "no hostile files in the corpus";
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
