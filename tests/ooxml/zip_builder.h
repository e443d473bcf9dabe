// Builds small zip archives in memory, with ways to make them lie: a declared size that
// differs from the data, a local header that disagrees with the directory, a method the
// reader does not know, a comment, or bytes before the archive.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kx::test {

struct ZipFixtureEntry {
    std::string name = "";
    std::string data = "";
    bool deflate = true;
    // Overrides of what the headers declare.
    std::optional<uint32_t> declaredSize = std::nullopt;
    std::optional<uint32_t> declaredCompressedSize = std::nullopt;
    std::optional<uint16_t> method = std::nullopt;
    std::optional<uint16_t> localNameLength = std::nullopt;
    // Encrypts the entry with the traditional PKWARE cipher.
    std::optional<std::string> password = std::nullopt;
};

struct ZipFixture {
    std::vector<ZipFixtureEntry> entries = {};
    std::string prefix = "";
    size_t commentBytes = 0;

    std::string build() const;
};

// A package with "[Content_Types].xml", "_rels/.rels" naming `mainTarget` as the main
// document, and the given extra parts.
ZipFixture PackageFixture(const std::string& mainTarget, std::vector<ZipFixtureEntry> parts);

std::string RawDeflate(const std::string& data);

}  // namespace kx::test
