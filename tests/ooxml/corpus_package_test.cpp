// The packages of the shared corpus: every entry inflates to what the system's unzip
// gives, and every XML part parses.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "ooxml/engine_heap_fixture.h"
#include "ooxml/opc/opc_package.h"
#include "ooxml/opc/opc_part_access.h"
#include "support/test_paths.h"

namespace kx {
namespace {

std::vector<std::filesystem::path> CorpusPackages() {
    std::vector<std::filesystem::path> files;
    const auto corpus = test::CorpusDir();
    if (!corpus) return files;
    for (const char* kind : {"docx", "pptx"}) {
        if (!std::filesystem::is_directory(*corpus / kind)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(*corpus / kind))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every file of the archive, in directory order, as `unzip -p` writes them.
std::string UnzipAll(const std::filesystem::path& file) {
    const std::string command = "unzip -p -qq '" + file.string() + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

class NullHandler : public SaxHandler {
  public:
    int start(SaxElementRecord&) override { return 1; }
};

class CorpusPackageTest : public test::EngineHeapTest {};

TEST_F(CorpusPackageTest, EveryEntryEqualsWhatUnzipGives) {
    const std::vector<std::filesystem::path> files = CorpusPackages();
    if (files.empty()) GTEST_SKIP() << "no corpus";
    if (std::system("unzip -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "no unzip";
    for (const std::filesystem::path& file : files) {
        auto package = std::make_unique<OpcPackage>();
        ASSERT_EQ(OpcOpenPackage(*package, file.c_str()), 1) << file;
        std::string ours;
        for (int32_t i = 0; i < package->entryCount(); ++i) {
            const ZipEntryInfo& entry = package->entry(i);
            if (entry.attributes & ZipAttribute::Folder) continue;
            ZipBlock bytes;
            ASSERT_TRUE(OpcExtractPart(*package, entry.name, bytes)) << file << " " << entry.name;
            ours.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
            const std::string_view name = entry.name;
            if (name.ends_with(".xml") || name.ends_with(".rels")) {
                NullHandler handler;
                EXPECT_EQ(OpcParsePart(*package, name, {.handler = &handler}, false), 1)
                    << file << " " << name;
            }
        }
        EXPECT_TRUE(ours == UnzipAll(file)) << file;
    }
}

}  // namespace
}  // namespace kx
