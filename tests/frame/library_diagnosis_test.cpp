// The porting layer's self-test, read from its lines, and the category of a file by its name.
#include "frame/document/library_diagnosis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "port/host_settings.h"
#include "support/scratch_folder.h"

namespace kx {
namespace {

// The host's info file and temporary folder point into a scratch folder while the test runs.
class HostPaths {
  public:
    // The initialiser copies the whole settings object before the body changes it, so the
    // destructor has the host's own values to put back.
    explicit HostPaths(const test::ScratchFolder& folder) : saved_(port::GetHostSettings()) {
        port::HostSettings& settings = port::GetHostSettings();
        std::snprintf(settings.bookmarkPath, sizeof settings.bookmarkPath, "%s",
                      (folder / "info.dat").c_str());
        // Unlike the info file's path, this one ends in a slash, which marks it as a folder.
        std::snprintf(settings.tempPath, sizeof settings.tempPath, "%s/", (folder / "temp").c_str());
    }
    // Restores every setting at once, also when a test leaves early, so that later tests in the
    // process don't see the scratch paths.
    ~HostPaths() { port::GetHostSettings() = saved_; }

  private:
    port::HostSettings saved_;
};

// The folder is declared before the paths and so outlives them: the settings stop pointing into it
// before it goes. Each call starts with a fresh folder.
std::vector<std::string> Diagnose(const char* testFile) {
    test::ScratchFolder folder;
    HostPaths paths(folder);
    std::vector<std::string> lines;
    // The callback captures nothing; the vector reaches it through the context pointer.
    RunLibraryDiagnosis(
        testFile,
        [](const char* line, void* context) {
            // Each line is copied into a string, so the caller's buffer may be reused afterwards.
            static_cast<std::vector<std::string>*>(context)->push_back(line);
        },
        &lines);
    return lines;
}

bool HasLineStarting(const std::vector<std::string>& lines, const std::string& start) {
    // Searching backwards from position 0 can match only at the start of the line.
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

TEST(LibraryDiagnosis, WithoutATestFileTheFileChecksFailAndTheReadsAreSkipped) {
    const std::vector<std::string> lines = Diagnose(nullptr);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("Vantor Leafview V3.51 Diagnosis Start[", 0), 0u) << lines.front();
    EXPECT_EQ(lines.back(), "Diagnosis End");
    EXPECT_TRUE(HasLineStarting(lines, "Fail : File Open Test"));
    EXPECT_TRUE(HasLineStarting(lines, "3. BMalloc, BFree time(1000000 count) : "));
    EXPECT_FALSE(HasLineStarting(lines, "4. File read"));
    // The porting layer on this machine passes its own checks, the scratch file's included.
    for (const std::string& line : lines)
        EXPECT_NE(line.rfind("Function error", 0), 0u) << line;
}

TEST(LibraryDiagnosis, ATestFileIsReadAndTimed) {
    test::ScratchFolder folder;
    const std::string file = folder.Write("probe.bin", std::string(2048, 'x'));
    const std::vector<std::string> lines = Diagnose(file.c_str());
    EXPECT_FALSE(HasLineStarting(lines, "Fail : File Open Test"));
    EXPECT_FALSE(HasLineStarting(lines, "Function error"));
    EXPECT_TRUE(HasLineStarting(lines, "6. File read (1024byte * 100000) : "));
    // A path that cannot be opened is reported as a function error naming it, whereas a null path
    // gives no such line.
    const std::vector<std::string> missing = Diagnose((folder / "absent.bin").c_str());
    EXPECT_TRUE(HasLineStarting(missing, "Function error : BFopen[" + folder / "absent.bin" + "]"));
}

// Case is ignored, and an unlisted extension gives 0. In "/a.b/c" the dot belongs to the folder,
// so the file has no extension.
TEST(FileCategory, TheExtensionNamesTheCategory) {
    const struct {
        const char* path;
        int category;
    } cases[] = {
        {"/a/b.DOCX", 1}, {"/a/b.doc", 1},   {"/a/b.htm", 1},  {"/a/b.ppt", 4},  {"/a/b.pptx", 4100},
        {"/a/b.pdf", 8},  {"/a/b.Jpeg", 16}, {"/a/b.pcx", 16}, {"/a/b.txt", 32}, {"/a/b.vnt", 32},
        {"/a/b.qdx", 0},  {"/a/b.xls", 0},   {"/a/b", 0},      {"/a.b/c", 0},
    };
    for (const auto& [path, category] : cases)
        EXPECT_EQ(GetFileCategory(path), category) << path;
}

}  // namespace
}  // namespace kx
