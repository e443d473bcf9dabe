// Where tests find the source tree and, when it is present, the shared corpus.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <vector>

namespace kx::test {

// The project's source folder (from KX_SOURCE_DIR, set by CTest).
std::filesystem::path SourceDir();

// The corpus folder beside the project, or nothing when it is absent: tests that need
// it skip themselves, so that ./check passes without it.
std::optional<std::filesystem::path> CorpusDir();

// The files of the corpus's folders of these kinds ("pptx"), sorted by path; none without the
// corpus.
std::vector<std::filesystem::path> CorpusFiles(std::initializer_list<const char*> kinds);

}  // namespace kx::test
