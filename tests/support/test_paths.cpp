#include "support/test_paths.h"

#include <cstdlib>

namespace kx::test {

std::filesystem::path SourceDir() {
    const char* dir = std::getenv("KX_SOURCE_DIR");
    return dir ? std::filesystem::path(dir) : std::filesystem::current_path();
}

std::optional<std::filesystem::path> CorpusDir() {
    if (const char* dir = std::getenv("KX_CORPUS_DIR")) return std::filesystem::path(dir);
    auto corpus = SourceDir().parent_path() / "shared" / "corpus";
    if (std::filesystem::is_directory(corpus)) return corpus;
    return std::nullopt;
}

}  // namespace kx::test
