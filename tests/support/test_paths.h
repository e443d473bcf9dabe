// Where tests find the source tree and, when it is present, the shared corpus.
#pragma once

#include <filesystem>
#include <optional>

namespace kx::test {

// The project's source folder (from KX_SOURCE_DIR, set by CTest).
std::filesystem::path SourceDir();

// The corpus folder beside the project, or nothing when it is absent: tests that need
// it skip themselves, so that ./check passes without it.
std::optional<std::filesystem::path> CorpusDir();

}  // namespace kx::test
