/*
 * Finds test folders from environment variables first and from the file system second. CorpusFiles
 * builds on CorpusDir, which falls back on a path beside SourceDir, so an absent corpus ends as an
 * empty list.
 */
#include "support/test_paths.h"

#include <algorithm>
#include <cstdlib>

namespace kx::test {

std::filesystem::path SourceDir() {
    const char* dir = std::getenv("KX_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::current_path();
}

std::optional<std::filesystem::path> CorpusDir() {
    // The variable's path is returned without a check that it exists; only the fallback is
    // checked.
    if (const char* dir = std::getenv("KX_CORPUS_DIR")) return std::filesystem::path(dir);
    auto corpus = SourceDir().parent_path() / "shared" / "corpus";
    if (std::filesystem::is_directory(corpus)) return corpus;
    return std::nullopt;
}

std::vector<std::filesystem::path> CorpusFiles(std::initializer_list<const char*> kinds) {
    std::vector<std::filesystem::path> files;
    const auto corpus = CorpusDir();
    if (!corpus) return files;
    for (const char* kind : kinds) {
        if (!std::filesystem::is_directory(*corpus / kind)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(*corpus / kind))
            if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // directory_iterator promises no order, so sorting keeps runs comparable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace kx::test
