// The compound-file reader against the shared corpus: skipped when the corpus is absent.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "base/ole_file.h"
#include "support/test_paths.h"

namespace kx {
namespace {

namespace fs = std::filesystem;

bool IsBinaryOfficeFile(const fs::path& path) {
    std::string extension = path.extension().string();
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII names.
    std::ranges::transform(extension, extension.begin(), [](unsigned char c) { return std::tolower(c); });
    return extension == ".doc" || extension == ".ppt";
}

// Returns an empty list when there is no corpus, which the tests turn into a skip. A file counts
// as hostile only if its immediate folder is named "hostile". Sorting gives a fixed order, as
// directory iteration promises none.
std::vector<fs::path> CorpusFiles(bool hostile) {
    std::vector<fs::path> files;
    const auto corpus = test::CorpusDir();
    if (!corpus) return files;
    for (const auto& item : fs::recursive_directory_iterator(*corpus)) {
        const bool inHostile = item.path().parent_path().filename() == "hostile";
        if (item.is_regular_file() && inHostile == hostile && IsBinaryOfficeFile(item.path()))
            files.push_back(item.path());
    }
    std::ranges::sort(files);
    return files;
}

TEST(CompoundFileCorpus, EveryStreamReadsToItsStatedLength) {
    const auto files = CorpusFiles(false);
    if (files.empty()) GTEST_SKIP() << "no corpus";
    size_t streams = 0;
    for (const fs::path& path : files) {
        OleFile ole;
        // A file that does not open is recorded as a failure and passed over, so one bad file does
        // not hide the results of the rest.
        if (!ole.OpenPath(path.c_str())) {
            ADD_FAILURE() << path << " does not open: " << static_cast<int>(ole.error());
            continue;
        }
        for (const auto& stream : ole.streams()) {
            // A storage's size field is not a length: some writers leave garbage there.
            if (stream->type() != OleEntryType::Stream) continue;
            stream->Seek(0);
            std::vector<uint8_t> bytes(stream->size());
            EXPECT_EQ(stream->Read(bytes.data(), bytes.size()), stream->size())
                << path << " " << stream->name();
            EXPECT_TRUE(stream->AtEnd());
            // The error is taken after every stream, so a failure is reported against the stream
            // that caused it.
            EXPECT_EQ(ole.TakeError(), OleError::None) << path << " " << stream->name();
            ++streams;
        }
    }
    // Guards against passing with little or nothing read: on average a file must give more than
    // one stream.
    EXPECT_GT(streams, files.size());
}

TEST(CompoundFileCorpus, HostileFilesOpenOrFailAtOnce) {
    const auto files = CorpusFiles(true);
    if (files.empty()) GTEST_SKIP() << "no corpus";
    for (const fs::path& path : files) {
        const auto started = std::chrono::steady_clock::now();
        OleFile ole;
        // Refusing to open is an accepted outcome here; only the time taken is checked then.
        if (ole.OpenPath(path.c_str())) {
            for (const auto& stream : ole.streams()) {
                // The stated size may be far larger than the data, so it must not set the
                // allocation alone. With a stated size of 1,000,000 and a length of 1,000 the
                // buffer is 1,064 bytes, and the read must stop at 1,000.
                std::vector<uint8_t> bytes(std::min<size_t>(stream->size(), stream->length() + 64));
                EXPECT_EQ(stream->Read(bytes.data(), bytes.size()),
                          std::min<size_t>(bytes.size(), stream->length()));
            }
        }
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10)) << path;
    }
}

}  // namespace
}  // namespace kx
